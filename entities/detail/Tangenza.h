// Working elements and small measures shared by the constructions of arcs and circles by tangency.
#pragma once

#include <cmath>

#include "entities/CEnte.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/ElementoGeometrico.h"
#include "geometry/IntersecaElementi.h"

namespace tangenza {

// A point as a circle of radius 0, a segment as its line, an arc as its whole circle; others unchanged.
inline ElementoGeometrico ElementoDiLavoro(const CEnte* e)
{
    ElementoGeometrico g = e->geometria;
    switch (g.tipo) {
    case ELEMENTO_PUNTO:
        g.tipo = ELEMENTO_CERCHIO;
        g.raggio = 0;
        g.angolo1 = g.angolo2 = 0;
        RicalcolaElemento(&g);
        break;
    case ELEMENTO_SEGMENTO: SegmentoInRetta(&g); break;
    case ELEMENTO_ARCO: ArcoInCerchio(&g); break;
    default: break;
    }
    return g;
}

inline ElementoGeometrico Cerchio(double x, double y, double r)
{
    ElementoGeometrico k;
    k.tipo = ELEMENTO_CERCHIO;
    k.xc = x;
    k.yc = y;
    k.raggio = r;
    k.angolo2 = DUE_PI;
    return k;
}

// The line through (x, y) with direction angle phi.
inline ElementoGeometrico Retta(double x, double y, double phi)
{
    ElementoGeometrico l;
    l.tipo = ELEMENTO_RETTA;
    l.xc = std::cos(phi);
    l.yc = -std::sin(phi);
    l.raggio = -(y * l.xc + x * l.yc);
    return l;
}

inline void Inverti(ElementoGeometrico& e)
{
    if (e.tipo == ELEMENTO_RETTA) {
        e.xc = -e.xc;
        e.yc = -e.yc;
    }
    e.raggio = -e.raggio;
}

// The crossing the kernel reports for (a, b), near (x, y) when that is not the origin.
inline bool Incrocio(const ElementoGeometrico& a, const ElementoGeometrico& b, double& x, double& y,
                     int controllo = 1)
{
    return IntersecaElementi(&x, &y, a, b, controllo, TOLLERANZA_GEOMETRICA) != 0;
}

// Signed distance of (x, y) from e: left of a line positive, inside a circle positive.
inline double DistanzaSegnata(const ElementoGeometrico& e, double x, double y)
{
    ElementoGeometrico p = ElementoPunto(x, y), v1, v2;
    return DistanzaElementi(p, e, &v1, &v2, TOLLERANZA_GEOMETRICA, TOLLERANZA_GEOMETRICA);
}

inline double AngoloDa(double cx, double cy, double x, double y)
{
    return NormalizzaAngolo(std::atan2(y - cy, x - cx));
}

// Direction angle of a line in [0, 2π).
inline double DirezioneRetta(const ElementoGeometrico& l)
{
    double a = std::atan2(-l.yc, l.xc);
    return a < 0 ? a + DUE_PI : a;
}

// Where a circle tangent to e touches it: the crossing the kernel reports, or, when the tolerance
// leaves it unreported, the foot of the centre on e (a missing contact never counts as the origin).
inline bool Contatto(const ElementoGeometrico& e, const ElementoGeometrico& k, double& x, double& y, bool primaK,
                     double xRif = 0, double yRif = 0)
{
    x = xRif;
    y = yRif;
    if (primaK ? Incrocio(k, e, x, y) : Incrocio(e, k, x, y)) return true;
    if (e.tipo == ELEMENTO_CERCHIO) {
        double d = Ipotenusa(k.xc - e.xc, k.yc - e.yc);
        double R = std::fabs(e.raggio);
        if (!(d > 0)) return false;
        // Of the two points of e on the line of the centres, the one lying on k.
        double ux = (k.xc - e.xc) / d, uy = (k.yc - e.yc) / d, rk = std::fabs(k.raggio);
        double scarto1 = std::fabs(Ipotenusa(e.xc + ux * R - k.xc, e.yc + uy * R - k.yc) - rk);
        double scarto2 = std::fabs(Ipotenusa(e.xc - ux * R - k.xc, e.yc - uy * R - k.yc) - rk);
        double s = scarto2 < scarto1 ? -R : R;
        x = e.xc + ux * s;
        y = e.yc + uy * s;
        return true;
    }
    if (e.tipo != ELEMENTO_RETTA) return false;
    double d = e.yc * k.xc + e.xc * k.yc + e.raggio;
    x = k.xc - e.yc * d;
    y = k.yc - e.xc * d;
    return true;
}

} // namespace tangenza
