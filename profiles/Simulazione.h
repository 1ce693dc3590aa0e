// The cut simulation's program-wide speed and the step arithmetic it shares with its callers.
#pragma once

class CQuadrotto;

// Heads held for a multi-head cut; a member asking for more draws this many.
constexpr int TESTE_MASSIME = 10;
constexpr int VELOCITA_SIMULAZIONE_MASSIMA = 1000;
// Steps of one member when its length decides.
constexpr int PASSI_MEMBRO_MASSIMI = 2000;

// Steps the animation advances at a time (1 to 1000); it outlives each simulation.
int VelocitaSimulazione();
void ImpostaVelocitaSimulazione(int velocita);

// World length of one step: the longer side of the extents / 2000, at least 0.001; negative
// passi take |passi| of those.
double PassoBaseSimulazione(const CQuadrotto& ingombro, int passi);
// Steps of a member: passi when positive, otherwise its length in steps held within 1 to 2000.
int PassiMembro(double lunghezza, double passo, int passi);
// Device length of the bevel line of an inclined cut: angle in degrees (held short of 90),
// material thickness, profile orientation and view scale.
double OffsetSmussoSchermo(double gradi, double spessore, int verso, double scala);
