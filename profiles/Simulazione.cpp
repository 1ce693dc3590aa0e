// The animated cut simulation of a profile: the tool travels along each member leaving the path,
// with its heads and the bevel line of an inclined cut; the bevel-face mode paints the strips.
#include "profiles/Simulazione.h"

#include <algorithm>
#include <cmath>

#include "geometry/CPenna.h"
#include "geometry/CScala.h"
#include "geometry/DisegnoClippato.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/VirtualKeys.h"
#include "profiles/CProfilo.h"
#include "profiles/Smussi.h"
#include "integration/Sfondo.h"

namespace {

// Shared by all simulations and kept from one to the next. It is the increment of the step loop,
// so it must stay at least 1 or the loop would never advance.
int g_velocita = 1;

constexpr int ATTR_TESTE = -10;
constexpr int ATTR_MASCHERA_TESTE = -11;
constexpr int ATTR_PASSO_TESTE_X = -12;
constexpr int ATTR_PASSO_TESTE_Y = -13;
constexpr int ATTR_LATO_SMUSSO = -57;
constexpr int ATTR_ANGOLO_INIZIO = -58;
constexpr int ATTR_ANGOLO_FINE = -59;
constexpr int ATTR_ROTAZIONE_UTENSILE = -63;

constexpr int ATTESA_PASSO_MS = 10;
// Each half of a blink lasts 50 turns of 2 ms, at least 100 ms, with messages pumped on every turn
// so that the window stays responsive.
constexpr int GIRI_PAUSA = 50;
constexpr int ATTESA_PAUSA_MS = 2;

// Device coordinates far outside any window are held where an int carries them.
int InteroSchermo(double v)
{
    // Only NaN differs from itself; it must be caught here because clamp would let it through to
    // lround.
    if (!(v == v)) return 0;
    v = std::clamp(v, -1e9, 1e9);
    return static_cast<int>(std::lround(v));
}

// Pressed since the last question (the question clears it).
bool Premuto(int tasto) { return (GetAsyncKeyState(tasto) & 1) != 0; }

// The high bit means held down now, the low bit pressed since the last question, so a short tap
// between two steps also stops the simulation.
bool EscRichiesto() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8001) != 0; }

double RaggioUtensile(const CScala& scala) { return scala.Marcatore() != 0 ? scala.Marcatore() : 10; }

} // namespace

int VelocitaSimulazione() { return g_velocita; }

// The clamp lets the plus and minus keys simply add or subtract 1 at either end of the range.
void ImpostaVelocitaSimulazione(int velocita) { g_velocita = std::clamp(velocita, 1, VELOCITA_SIMULAZIONE_MASSIMA); }

// One two-thousandth of the longer side, but at least 0.001, which also replaces NaN. A negative
// passi multiplies it: a side of 1000 gives 0.5, and with passi -4 gives 2.
double PassoBaseSimulazione(const CQuadrotto& ingombro, int passi)
{
    double passo = ingombro.LatoMaggiore() / 2000.0;
    if (!(passo >= 0.001)) passo = 0.001;
    if (passi < 0) passo = std::fabs(passi * passo);
    return passo;
}

int PassiMembro(double lunghezza, double passo, int passi)
{
    if (passi > 0) return passi;
    const double n = passo > 0 ? lunghezza / passo : 0;
    if (!(n >= 1)) return 1;
    if (n >= PASSI_MEMBRO_MASSIMI) return PASSI_MEMBRO_MASSIMI;
    return static_cast<int>(n);
}

// The sign of verso turns the offset to the other side when the profile runs the other way.
double OffsetSmussoSchermo(double gradi, double spessore, int verso, double scala)
{
    return TangenteSmusso(gradi) * spessore * verso * scala;
}

// Samples each member in turn and, at every sample, either draws the path with the tool over it
// or, with passi -1, paints one strip of the bevel face. Returns true when the user or a closing
// message loop stopped it.
bool CProfilo::SimulaLavorazione(CDC* pDC, CScala& scala, int passi, bool multiTesta)
{
    if (!pDC) return false;
    const bool soloFacce = passi == -1;
    const double passo = PassoBaseSimulazione(Ingombro, passi);
    // The marker size is changed at every step to carry the tool's radius to DisegnaUtensile, so
    // the caller's value is put back at the end.
    const int marcatoreSalvato = scala.Marcatore();
    const CRect client = scala.Client();
    const double fattore = scala.Scala();

    // The head settings live outside the member loop: a member without the head attributes goes on
    // with those of the last member that had them.
    int teste = 0;
    int maschera = 0;
    double passoX = 0, passoY = 0;
    // Last device position of each head (the single tool is head 0).
    double xPrecedente[TESTE_MASSIME] = {}, yPrecedente[TESTE_MASSIME] = {};
    // Until a head has a first position there is nothing to draw a line from.
    bool conPrecedente[TESTE_MASSIME] = {};
    POINT faccia[2] = {};
    bool conFaccia = false;
    bool fermato = false;

    for (INT_PTR i = 0; i < GetSize() && !fermato; ++i) {
        CEnte* membro = GetAt(i);
        if (!membro) continue;
        const int n = PassiMembro(membro->geometria.lunghezza, passo, passi);

        if (multiTesta) {
            int conta = 0;
            if (membro->LeggiAttributoIntero(ATTR_TESTE, conta) >= 0) {
                // Bounded by the size of the position arrays. A count of 0 means the single tool,
                // which ignores the mask.
                teste = std::clamp(conta, 0, TESTE_MASSIME);
                membro->LeggiAttributoIntero(ATTR_MASCHERA_TESTE, maschera);
                membro->LeggiAttributoReale(ATTR_PASSO_TESTE_X, passoX);
                membro->LeggiAttributoReale(ATTR_PASSO_TESTE_Y, passoY);
            }
        }
        double angoloInizio = 0, angoloFine = 0;
        // Both angles must be present; with only one the member is drawn as a straight cut.
        const bool smusso = membro->LeggiAttributoReale(ATTR_ANGOLO_INIZIO, angoloInizio) >= 0 &&
                            membro->LeggiAttributoReale(ATTR_ANGOLO_FINE, angoloFine) >= 0;
        int lato = 0;
        membro->LeggiAttributoIntero(ATTR_LATO_SMUSSO, lato);
        // Turns the tangent by 90 degrees to the side on which the bevel lies.
        const double quartoDiGiro = (lato == 2 || lato == -1) ? -MEZZO_PI : MEZZO_PI;

        HPEN penna = nullptr;
        HGDIOBJ pennaPrecedente = nullptr;
        // The strips of the bevel-face mode use whatever pen and brush the caller has selected.
        if (!soloFacce) {
            penna = CreaPennaStile(membro->Stile(), membro->Spessore(), ColorePrincipale());
            if (penna) pennaPrecedente = pDC->SelectObject(static_cast<HGDIOBJ>(penna));
        }

        // Only the first member starts at 0; the others start at 1, since the last positions carry
        // over and parameter 0 would repeat the joint. The speed is read afresh on each turn, so a
        // key press takes effect at once, and the wide counter cannot overflow when it is added.
        for (long long k = i == 0 ? 0 : 1; k <= n; k += g_velocita) {
            const double t = static_cast<double>(k) / n;
            CPuntoXYZ p;
            membro->PuntoAParametro(t, p);
            double offset = p.z;
            double direzione = 0;
            if (smusso) {
                // The angle changes linearly along the member: from 0 to 30 degrees it is 15 at
                // the middle.
                const double angolo = angoloInizio + (angoloFine - angoloInizio) * t;
                offset = OffsetSmussoSchermo(angolo, QuotaZ, Verso, fattore);
                double tangente = 0;
                membro->AngoloTangente(t, tangente);
                direzione = tangente + quartoDiGiro;
            }
            const double utensile = p.z * fattore;
            double x = 0, y = 0;
            scala.MondoASchermo(p.x, p.y, &x, &y);

            const int posizioni = teste > 0 ? teste : 1;
            double xTesta[TESTE_MASSIME], yTesta[TESTE_MASSIME];
            int xIntero[TESTE_MASSIME], yIntero[TESTE_MASSIME];
            for (int j = 0; j < posizioni; ++j) {
                xTesta[j] = x + j * passoX * fattore;
                // Subtracted because device y grows downwards, while the spacing of the heads is
                // given with y upwards.
                yTesta[j] = y - j * passoY * fattore;
                xIntero[j] = InteroSchermo(xTesta[j]);
                yIntero[j] = InteroSchermo(yTesta[j]);
            }

            if (!soloFacce) {
                for (int j = 0; j < posizioni; ++j) {
                    // Bit j of the mask switches head j on: with three heads and mask 5, heads 0
                    // and 2 draw.
                    const bool acceso = teste == 0 || ((maschera >> j) & 1) != 0;
                    if (acceso && conPrecedente[j])
                        DisegnaLineaClippata(xPrecedente[j], yPrecedente[j], xTesta[j], yTesta[j], &client, pDC);
                }
            }
            // Heads that are off are tracked too, so one switched on by a later member starts
            // drawing from its real place and not from where it was last on.
            for (int j = 0; j < posizioni; ++j) {
                xPrecedente[j] = xTesta[j];
                yPrecedente[j] = yTesta[j];
                conPrecedente[j] = true;
            }

            if (soloFacce) {
                const POINT posizione{xIntero[0], yIntero[0]};
                POINT bordo = posizione;
                if (std::fabs(offset) > 0)
                    bordo = POINT{InteroSchermo(x + std::cos(direzione) * offset),
                                  InteroSchermo(y - std::sin(direzione) * offset)};
                if (conFaccia) {
                    // The corners go round the strip, back along the old edge and forward along
                    // the new one; another order would make the polygon cross itself.
                    const POINT striscia[4] = {faccia[1], faccia[0], posizione, bordo};
                    pDC->Polygon(striscia, 4);
                }
                // The current edge becomes the start of the next strip, also across members, which
                // keeps the face continuous at the joints.
                faccia[0] = posizione;
                faccia[1] = bordo;
                conFaccia = true;
                // Skips the tool, the wait and the key checks, so this mode runs through without
                // pause or stop.
                continue;
            }

            // DisegnaUtensile takes its radius from the marker; a value that rounds to 0 makes it
            // use 10.
            scala.ImpostaMarcatore(InteroSchermo(utensile));
            DisegnaUtensile(pDC, scala, teste, maschera, passoX, passoY, xIntero, yIntero, direzione, offset);
            // The path and the tool are seen while the tool waits, as the machine would cut.
            GdiFlush();
            Sleep(ATTESA_PASSO_MS);
            // The tool is drawn by inverting pixels, so an identical second drawing removes it.
            // The arguments and the marker must not change between the two calls.
            DisegnaUtensile(pDC, scala, teste, maschera, passoX, passoY, xIntero, yIntero, direzione, offset);
            // Asked after the tool has been removed, so a stop leaves only the path on the screen.
            if (!PompaMessaggi() || EscRichiesto()) {
                fermato = true;
                break;
            }
            // Both keys of a pair are asked, so neither keeps a stale press.
            const bool piu = Premuto(VK_ADD) | Premuto(VK_OEM_PLUS);
            const bool meno = Premuto(VK_SUBTRACT) | Premuto(VK_OEM_MINUS);
            if (piu) ImpostaVelocitaSimulazione(g_velocita + 1);
            if (meno) ImpostaVelocitaSimulazione(g_velocita - 1);
            if (Premuto('P')) {
                // The tool blinks until P resumes; a stop asked meanwhile ends the simulation with
                // this member.
                bool fine = false;
                // Every turn draws the tool twice, once to show and once to hide it. Setting fine
                // cuts the waits short but never skips the second drawing, so no tool is left
                // behind on leaving.
                while (!fine) {
                    DisegnaUtensile(pDC, scala, teste, maschera, passoX, passoY, xIntero, yIntero, direzione, offset);
                    GdiFlush();
                    for (int g = 0; g < GIRI_PAUSA && !fine; ++g) {
                        if (!PompaMessaggi()) fine = fermato = true;
                        Sleep(ATTESA_PAUSA_MS);
                    }
                    DisegnaUtensile(pDC, scala, teste, maschera, passoX, passoY, xIntero, yIntero, direzione, offset);
                    GdiFlush();
                    for (int g = 0; g < GIRI_PAUSA && !fine; ++g) {
                        const bool chiusura = !PompaMessaggi();
                        Sleep(ATTESA_PAUSA_MS);
                        // Esc and P are asked only in the hidden half; a press made in the shown
                        // half is still reported by the low bit.
                        if (chiusura || EscRichiesto())
                            fine = fermato = true;
                        else if (Premuto('P'))
                            fine = true;
                    }
                }
            }
        }

        if (!soloFacce && !fermato) {
            int rotazione = 0;
            if (membro->LeggiAttributoIntero(ATTR_ROTAZIONE_UTENSILE, rotazione) >= 0 && rotazione > 0) {
                CPuntoXYZ fine;
                double direzione = 0;
                membro->PuntoFinale(fine);
                membro->AngoloTangente(0, direzione);
                // The tangent is converted from radians to degrees, and the added 90 sets the line
                // square to it.
                AnimaRotazione(fine, direzione * 180.0 / PI_GRECO + 90.0, pDC, scala, -1);
            }
        }
        if (penna) {
            // The pen must leave the device context before it is deleted. A stop breaks only the
            // step loop, so this runs then as well.
            pDC->SelectObject(pennaPrecedente);
            DeleteObject(static_cast<HGDIOBJ>(penna));
        }
    }
    scala.ImpostaMarcatore(marcatoreSalvato);
    return fermato;
}

// Inverts the pixels under the tool, so calls must come in pairs. The positions arrive already
// spaced for each head, in device units.
void CProfilo::DisegnaUtensile(CDC* pDC, const CScala& scala, int teste, int mascheraTeste, double, double,
                               const int* xTeste, const int* yTeste, double direzioneSmusso, double offsetSmusso)
{
    if (!pDC || !xTeste || !yTeste) return;
    const int modo = pDC->SetROP2(R2_NOT);
    const double raggio = RaggioUtensile(scala);
    const CRect client = scala.Client();
    const double dx = std::cos(direzioneSmusso) * offsetSmusso;
    const double dy = -std::sin(direzioneSmusso) * offsetSmusso;
    teste = std::clamp(teste, 0, TESTE_MASSIME);
    if (teste == 0) {
        if (offsetSmusso != 0 && direzioneSmusso != 0)
            DisegnaLineaClippata(xTeste[0], yTeste[0], xTeste[0] + dx, yTeste[0] + dy, &client, pDC);
        DisegnaCerchioClippato(xTeste[0], yTeste[0], raggio, 0, 0, &client, pDC);
    } else {
        for (int j = 0; j < teste; ++j) {
            if (((mascheraTeste >> j) & 1) == 0) continue;
            if (offsetSmusso != 0)
                DisegnaLineaClippata(xTeste[j], yTeste[j], xTeste[j] + dx, yTeste[j] + dy, &client, pDC);
            DisegnaCerchioClippato(xTeste[j], yTeste[j], raggio, 0, 0, &client, pDC);
        }
    }
    pDC->SetROP2(modo);
}

// Turns a diameter of the tool about the point through 36 positions, 10 degrees apart, showing
// each for at least 10 ms and then inverting it away.
void CProfilo::AnimaRotazione(CPuntoXYZ punto, double angoloIniziale, CDC* pDC, const CScala& scala, int verso)
{
    if (!pDC) return;
    // With R2_NOT the colour of the pen has no effect; its width of 2 does.
    CPen penna(PS_SOLID, 2, RGB(255, 255, 255));
    CPen* pennaPrecedente = pDC->SelectObject(&penna);
    const int modo = pDC->SetROP2(R2_NOT);
    const double raggio = RaggioUtensile(scala);
    const CRect client = scala.Client();
    double cx = 0, cy = 0;
    scala.MondoASchermo(punto.x, punto.y, &cx, &cy);
    for (int a = 0; a <= 350; a += 10) {
        // The sign of verso sets the direction: from 90 degrees with verso -1 the second position
        // is at 80.
        const double theta = (a * verso + angoloIniziale) * PI_GRECO / 180.0;
        const double dx = raggio * std::cos(theta), dy = raggio * std::sin(theta);
        DisegnaLineaClippata(cx + dx, cy - dy, cx - dx, cy + dy, &client, pDC);
        GdiFlush();
        Sleep(ATTESA_PASSO_MS);
        DisegnaLineaClippata(cx + dx, cy - dy, cx - dx, cy + dy, &client, pDC);
    }
    pDC->SetROP2(modo);
    // The local pen is destroyed on return, so the former one must be selected again first.
    pDC->SelectObject(pennaPrecedente);
}
