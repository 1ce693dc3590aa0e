#include "geometry/RegoleNumeriche.h"

#include <climits>
#include <cmath>

#include "geometry/CPuntoXYZ.h"
#include "platform/core/CArchive.h"

namespace {
char g_separatoreDecimale = '.';
char g_separatoreMigliaia = ',';
}

double NormalizzaAngoloFuoriGiro(double angolo)
{
    if (!std::isfinite(angolo)) return 0;
    // Far from one turn the repeated subtraction would never end (or take ages): reduce first.
    if (angolo >= 64 * DUE_PI || angolo < -64 * DUE_PI) angolo = std::fmod(angolo, DUE_PI);
    while (angolo >= DUE_PI) angolo -= DUE_PI;
    while (angolo < 0) angolo += DUE_PI;
    if (std::fabs(angolo - DUE_PI) < 1e-10) angolo = 0;
    // Adding 2π to a tiny negative value can round to exactly 2π.
    if (angolo >= DUE_PI) angolo = 0;
    return angolo;
}

double AngoloDopo(double a, double b)
{
    if (b > a || !std::isfinite(a) || !std::isfinite(b)) return b;
    b += DUE_PI * (std::floor((a - b) / DUE_PI) + 1);
    if (b <= a) b += DUE_PI;
    return b;
}

int Segno(double x)
{
    if (std::fabs(x) >= 1e-8) return x > 0 ? 1 : -1;
    return 0;
}

void ScambiaDouble(double* a, double* b)
{
    const double t = *a;
    *a = *b;
    *b = t;
}

bool AggiungiPuntoArrotondato(POINT* punti, int* conta, double x, double y)
{
    const int ix = Arrotonda(x);
    const int iy = Arrotonda(y);
    if (*conta > 0 && punti[*conta - 1].x == ix && punti[*conta - 1].y == iy) return false;
    punti[*conta].x = ix;
    punti[*conta].y = iy;
    ++*conta;
    return true;
}

bool AngoloInArco(double angolo, double inizio, double fine, double tolleranza)
{
    if (inizio < fine) return inizio - tolleranza <= angolo && angolo <= fine + tolleranza;
    if (inizio > fine) return !(inizio - tolleranza > angolo && fine + tolleranza < angolo);
    return true;
}

double Distanza3D(CPuntoXYZ a, CPuntoXYZ b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

int AreaBaricentroPoligono(const POINT* punti, int n, double* cx, double* cy, double* area)
{
    *cx = *cy = *area = 0;
    if (n < 3) return 1;
    double a = 0, sx = 0, sy = 0;
    for (int i = 0; i < n; ++i) {
        const int j = i == 0 ? n - 1 : i - 1;
        if (punti[j].x >= 999999999) break;
        const double xi = punti[i].x, yi = punti[i].y, xj = punti[j].x, yj = punti[j].y;
        const double c = xj * yi - xi * yj;
        a += c;
        sy += c * (yi + yj);
        sx += c * (xi + xj);
    }
    *area = a / 2;
    if (a == 0) return 2;
    *cx = sx / (3 * a);
    *cy = sy / (3 * a);
    return 0;
}

char SeparatoreDecimale() { return g_separatoreDecimale; }
char SeparatoreMigliaia() { return g_separatoreMigliaia; }

void ImpostaSeparatori(char decimale, char migliaia)
{
    g_separatoreDecimale = decimale;
    g_separatoreMigliaia = migliaia;
}

bool CPuntoXYZ::Uguale(CPuntoXYZ p) const
{
    return std::fabs(x - p.x) <= TOLLERANZA_PUNTI && std::fabs(y - p.y) <= TOLLERANZA_PUNTI &&
           std::fabs(z - p.z) <= TOLLERANZA_PUNTI;
}

void CPuntoXYZ::Scambia(CPuntoXYZ& p)
{
    CPuntoXYZ t = *this;
    *this = p;
    p = t;
}

CArchive& operator<<(CArchive& ar, const CPuntoXYZ& p)
{
    return ar << p.x << p.y << p.z;
}

CArchive& operator>>(CArchive& ar, CPuntoXYZ& p)
{
    return ar >> p.x >> p.y >> p.z;
}
