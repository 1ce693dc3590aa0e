// The ball tool's contact geometry of the sole machines.
#include "cam/ContattoSfera.h"

#include <cmath>

#include "document/CDatiSuole.h"
#include "entities/CEnte.h"
#include "geometry/ElementoGeometrico.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/RegoleNumeriche.h"
#include "profiles/CProfilo.h"

bool CContattoSfera::Carica(const CDatiSuole& suole, int macchina)
{
    const MacchinaSuole& m = suole.macchine[macchina == 1 ? 1 : 0];
    a = -std::fabs(m.l[4]);
    b = -std::fabs(m.l[5]);
    c = -std::fabs(m.l[5]) - m.diametro / 2 - std::fabs(m.l[7]) + m.raggioSfera;
    l1 = std::fabs(m.l[0]);
    e = -std::fabs(m.l[6]) + b;
    diametro = m.diametro;
    raggioSfera = m.raggioSfera;
    diametroSfera = m.diametroSfera;
    if (suole.livelloProfiloY < 0) {
        R = std::sqrt(m.l[5] * m.l[5] + m.l[4] * m.l[4]);
        alfa0 = NormalizzaAngolo(std::atan2(b, a));
    } else {
        R = std::sqrt(c * c + m.l[4] * m.l[4]);
        alfa0 = NormalizzaAngolo(std::atan2(c, a));
    }
    l3 = std::fabs(m.l[2]);
    m4 = -std::fabs(m.l[3]);
    l2 = m.l[1];
    beta0 = NormalizzaAngolo(std::atan2(m.l[1], l1));
    k = std::sqrt((l3 - l1) * (l3 - l1) + (m4 - l2) * (m4 - l2));
    r = std::sqrt(m.l[0] * m.l[0] + m.l[1] * m.l[1]);
    maxX = m.maxX;
    maxY = m.maxY;
    maxZ = m.maxZ;
    minX = m.minX;
    minY = m.minY;
    minZ = m.minZ;
    return true;
}

void CContattoSfera::AssiSenzaLimiti(double p, double y, double& X, double& Y) const
{
    double t = y + e;
    if (t > R) t = R;
    double s = R * R - t * t;
    if (s < 0) s = 0;
    const double w = -std::sqrt(s);
    X = s == 0 ? p : p + a - w;
    const double gamma = NormalizzaAngolo(std::atan2(t, w)) - alfa0 + beta0;
    const double u = r * std::cos(gamma), v = r * std::sin(gamma);
    Y = s == 0 ? k : k - std::sqrt((v - m4) * (v - m4) + (u - l3) * (u - l3));
}

short CContattoSfera::AssiDaContatto(double* p, double* y, double* z, double* X, double* Y) const
{
    AssiSenzaLimiti(*p, *y, *X, *Y);
    short codice = 0;
    bool suX = false, suY = false, suZ = false;
    if (*X > maxX) {
        *X = maxX;
        codice = 1;
        suX = true;
    }
    if (*X < minX) {
        *X = minX;
        codice = 3;
        suX = true;
    }
    if (*Y > maxY) {
        *Y = maxY;
        codice = 2;
        suY = true;
    }
    if (*Y < minY) {
        *Y = minY;
        codice = 4;
        suY = true;
    }
    if (*z < minZ) {
        *z = minZ;
        codice = 6;
        suZ = true;
    }
    if (*z > maxZ) {
        *z = maxZ;
        codice = 6;
        suZ = true;
    }
    if (suX || suY) {
        double pp = 0, yy = 0, gamma = 0;
        ContattoDaAssi(*X, *Y, &pp, &yy, &gamma);
        *y = yy;
        if (suX) *p = pp;
        AssiSenzaLimiti(*p, *y, *X, *Y);
    }
    if (suX && suY) codice = 5;
    if (suX && suZ) codice = 7;
    if (suZ && suY) codice = 8;
    if (suX && suY && suZ) codice = 9;
    return codice;
}

bool CContattoSfera::ContattoDaAssi(double X, double Y, double* p, double* y, double* gammaPrimo) const
{
    const double d = k - Y;
    const ElementoGeometrico c1 = ElementoCerchio(l3, m4, d), c2 = ElementoCerchio(0, 0, r);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!IntersecaElementi(&x1, &y1, c1, c2, 1, 0.0002)) x1 = y1 = 0;
    if (!IntersecaElementi(&x2, &y2, c2, c1, 1, 0.0002)) x2 = y2 = 0;
    double x = x1, yy = y1;
    if (y1 < y2) {
        x = x2;
        yy = y2;
    }
    // No crossing: the direction of the pivot.
    double gamma = x1 + x2 + y1 + y2 == 0 ? std::atan2(m4, l3) : std::atan2(yy, x);
    gamma -= beta0;
    const double delta = gamma + alfa0;
    *p = R * std::cos(delta) + X - a;
    *y = R * std::sin(delta) - e;
    *gammaPrimo = gamma;
    return true;
}

double CContattoSfera::QuotaProfilo(CProfilo& profilo, double x)
{
    const INT_PTR n = profilo.GetSize();
    if (n == 0) return 0;
    CPuntoXYZ inizio, fine;
    profilo.GetAt(0)->PuntoIniziale(inizio);
    if (x <= inizio.x) return inizio.y;
    profilo.GetAt(n - 1)->PuntoFinale(fine);
    if (x >= fine.x) return fine.y;
    for (INT_PTR i = 0; i < n; ++i) {
        CEnte* s = profilo.GetAt(i);
        CPuntoXYZ da, a;
        if (!s->PuntoIniziale(da) || !s->PuntoFinale(a) || a.x < x) continue;
        double theta = 0;
        s->AngoloTangente(0, theta);
        return da.y + std::tan(theta) * (x - da.x);
    }
    return fine.y;
}
