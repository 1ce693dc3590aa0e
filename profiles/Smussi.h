// Bevel faces of inclined cuts and loops at sharp corners: the values these operations share
// with the simulation and with their callers.
#pragma once

// Bevel angles are held within this many degrees of the vertical: at 90 the other face of the
// cut would lie at infinity.
constexpr double ANGOLO_SMUSSO_MASSIMO = 89.0;

// Shorter extensions are not valid segments and are left out.
constexpr double LUNGHEZZA_MINIMA_LACCIO = 0.00001;

// tan of a bevel angle in degrees, the angle held within ±ANGOLO_SMUSSO_MASSIMO; a value that
// is not a number counts as 0.
double TangenteSmusso(double gradi);

// Heights of a bevelled member and of its segment on the other face, by depth group and cut
// type; spessore is the material thickness, b and c the two depths.
void QuoteSmusso(int gruppo, int tipo, double spessore, double b, double c, double& zMembro, double& zNuovo);
