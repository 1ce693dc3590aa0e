// Numeric rules shared by every computation on coordinates and angles.
#pragma once

#include <cmath>

#include "platform/core/CRect.h"
#include "platform/core/WinTypes.h"

constexpr double DUE_PI = 6.283185307179586;
constexpr double PI_GRECO = 3.141592653589793;
constexpr double MEZZO_PI = 1.5707963267948966;

// Geometric comparisons and point equality.
constexpr double TOLLERANZA_GEOMETRICA = 0.0002;
constexpr double TOLLERANZA_PUNTI = 0.0001;
// No distance; unbounded side of an extents box.
constexpr double DISTANZA_NESSUNA = 1e300;
// Length of an infinite line or half-line.
constexpr double LUNGHEZZA_INFINITA = 1e30;

// Rounds to a device integer: halves away from zero, slightly favouring positive values.
// Values beyond the 32-bit range are clamped; not-a-number gives 0. Inline: a repaint rounds
// every end of every line.
inline int Arrotonda(double x)
{
    const double v = x > 0 ? x + 0.5000000001 : x - 0.50000000001;
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}
// A zero written without its sign ("-0" of a direction's sine reads as an error to other programs).
constexpr double SenzaZeroNegativo(double v) { return v == 0 ? 0.0 : v; }
// The reduction of NormalizzaAngolo for angles outside [0, 6.28).
double NormalizzaAngoloFuoriGiro(double angolo);
// Brings an angle into [0, 2π); a non-finite angle gives 0. Inline: every arc built asks it
// several times, nearly always of an angle already inside the turn, which it returns as it is.
inline double NormalizzaAngolo(double angolo)
{
    if (angolo >= 0 && angolo < 6.28) return angolo;
    return NormalizzaAngoloFuoriGiro(angolo);
}
// b moved on by whole turns to the first value above a, as adding 2π while b <= a does, in one
// step: the loop never ends where a dwarfs a turn (an angle read from a file). The result stays
// <= a only where a turn is below a's rounding; non-finite values come back as they are.
double AngoloDopo(double a, double b);
inline double DifferenzaAngoloAntiorario(double a, double b)
{
    double d = b - a;
    if (d < 0) d += DUE_PI;
    return d;
}
inline double Ipotenusa(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }
// −1, 0 or +1 with a dead band of 1e-8.
int Segno(double x);
inline double Massimo(double a, double b) { return a > b ? a : b; }
inline double Minimo(double a, double b) { return a >= b ? b : a; }
inline double MassimoTre(double a, double b, double c) { return Massimo(Massimo(a, b), c); }
inline double MinimoDi3(double a, double b, double c) { return Minimo(Minimo(a, b), c); }
inline double MinimoDi4(double a, double b, double c, double d) { return Minimo(MinimoDi3(a, b, c), d); }
inline double MassimoDi4(double a, double b, double c, double d) { return Massimo(MassimoTre(a, b, c), d); }
void ScambiaDouble(double* a, double* b);
// Appends the rounded point unless it equals the last one stored.
bool AggiungiPuntoArrotondato(POINT* punti, int* conta, double x, double y);
// Whether an angle lies in the counter-clockwise sweep from inizio to fine, widened by tolleranza.
bool AngoloInArco(double angolo, double inizio, double fine, double tolleranza);

class CPuntoXYZ;
double Distanza3D(CPuntoXYZ a, CPuntoXYZ b);

// Status 0 done, 1 fewer than three points, 2 zero area.
int AreaBaricentroPoligono(const POINT* punti, int n, double* cx, double* cy, double* area);

// The user's separators, kept for every formatter.
char SeparatoreDecimale();
char SeparatoreMigliaia();
void ImpostaSeparatori(char decimale, char migliaia);
