// A cheap, exact verdict on a contact candidate before its full measure.
#pragma once

#include <cmath>

#include "geometry/DistanzaElementi.h"
#include "geometry/ElementoGeometrico.h"
#include "geometry/RegoleNumeriche.h"

namespace detail {

// True when the distance of the point (px, py) from 'arco', as DistanzaElementi measures it, is
// surely below 'soglia': it is one of the values below (the one taken rests on an angle test).
inline bool EstremoBatte(double px, double py, const ElementoGeometrico& arco, double soglia)
{
    const double R = std::fabs(arco.raggio);
    const double D = Ipotenusa(px - arco.xc, py - arco.yc);
    if (D < TOLLERANZA_GEOMETRICA) return R < soglia;
    const double d1 = Ipotenusa(px - arco.x1, py - arco.y1);
    const double d2 = Ipotenusa(px - arco.x2, py - arco.y2);
    if (d1 < TOLLERANZA_GEOMETRICA) return d1 < soglia;
    if (d2 < TOLLERANZA_GEOMETRICA) return d2 < soglia;
    return std::fabs(D - R) < soglia && (d1 < d2 ? d1 : d2) < soglia;
}

// True when the contact step surely drops the pair after |DistanzaElementi(a, b, &v1, &v2, 0.001,
// TOLLERANZA_GEOMETRICA)| with fresh records v1, v2: a foot would not be inside, or `scarta`
// (the step's test of that distance) holds. It takes the same branches and computes the same
// values as that function, without its crossing test (a crossing gives 0, which the step drops
// too) and without its end tests (which only ever give an end as a foot). False when unsure.
template <class Scarta>
bool ContattoEscluso(const ElementoGeometrico& a, const ElementoGeometrico& b, const Scarta& scarta)
{
    constexpr double tolAng = 0.001;
    auto centro = [](const ElementoGeometrico& arco) {
        ElementoGeometrico p;
        p.tipo = ELEMENTO_PUNTO;
        p.xc = arco.xc;
        p.yc = arco.yc;
        p.zc = 0;
        return p;
    };
    // A point and an arc: a foot inside only at this distance, and not at the centre or an end.
    if ((a.tipo == ELEMENTO_PUNTO && b.tipo == ELEMENTO_ARCO) || (a.tipo == ELEMENTO_ARCO && b.tipo == ELEMENTO_PUNTO)) {
        const ElementoGeometrico& p = a.tipo == ELEMENTO_PUNTO ? a : b;
        const ElementoGeometrico& arco = a.tipo == ELEMENTO_ARCO ? a : b;
        const double D = Ipotenusa(p.xc - arco.xc, p.yc - arco.yc);
        if (D < TOLLERANZA_GEOMETRICA || Ipotenusa(p.xc - arco.x1, p.yc - arco.y1) < TOLLERANZA_GEOMETRICA ||
            Ipotenusa(p.xc - arco.x2, p.yc - arco.y2) < TOLLERANZA_GEOMETRICA)
            return true;
        return scarta(std::fabs(D - std::fabs(arco.raggio)));
    }
    // Two segments: the nearest pair has an end among its records (or no record is written).
    if (a.tipo == ELEMENTO_SEGMENTO && b.tipo == ELEMENTO_SEGMENTO) return true;
    if ((a.tipo == ELEMENTO_SEGMENTO && b.tipo == ELEMENTO_ARCO) ||
        (a.tipo == ELEMENTO_ARCO && b.tipo == ELEMENTO_SEGMENTO)) {
        const ElementoGeometrico& lato = a.tipo == ELEMENTO_SEGMENTO ? a : b;
        const ElementoGeometrico& arco = a.tipo == ELEMENTO_ARCO ? a : b;
        // Four conditions, any of which settles it, the cheapest first.
        const double R = std::fabs(arco.raggio);
        ElementoGeometrico piede = centro(arco);
        if (ProiettaPunto(&piede, lato, false) != POSIZIONE_DENTRO) return true;
        // Else both feet inside at this distance, when the two tests below pass (no end test
        // follows on that branch).
        if (scarta(std::fabs(Ipotenusa(piede.xc - arco.xc, piede.yc - arco.yc) - R))) return true;
        ElementoGeometrico n1, n2;
        const double d = DistanzaElementi(centro(arco), lato, &n1, &n2, tolAng, TOLLERANZA_GEOMETRICA);
        if (R > std::fabs(d)) return true;
        const double ang = NormalizzaAngolo(std::atan2(piede.yc - arco.yc, piede.xc - arco.xc));
        return !AngoloInArco(ang, arco.angolo1, arco.angolo2, tolAng);
    }
    if (a.tipo == ELEMENTO_ARCO && b.tipo == ELEMENTO_ARCO) {
        const double R1 = std::fabs(a.raggio), R2 = std::fabs(b.raggio);
        const double D = Ipotenusa(b.xc - a.xc, b.yc - a.yc);
        // Every distance the branches below may give dropped: the angles need not be found.
        if (scarta(std::fabs(D - R1 - R2)) && scarta(std::fabs(D - R1 + R2)) && scarta(std::fabs(R1 + D - R2)) &&
            scarta(R1 + D + R2))
            return true;
        const bool concentrici = D < TOLLERANZA_GEOMETRICA;
        const double t = concentrici ? 0 : NormalizzaAngolo(std::atan2(b.yc - a.yc, b.xc - a.xc));
        const double t2 = concentrici ? PI_GRECO : NormalizzaAngolo(t + PI_GRECO);
        auto in1 = [&](double x) { return AngoloInArco(x, a.angolo1, a.angolo2, tolAng); };
        auto in2 = [&](double x) { return AngoloInArco(x, b.angolo1, b.angolo2, tolAng); };
        // The feet stay inside only at this distance d0, and only when no end beats it by more
        // than the tolerance (an end that does puts an end as a foot).
        double d0;
        if (in1(t)) {
            if (in2(t2)) d0 = std::fabs(D - R1 - R2);
            else if (in2(t)) d0 = std::fabs(D - R1 + R2);
            else return true;
        } else if (in1(t2)) {
            if (in2(t2)) d0 = std::fabs(R1 + D - R2);
            else if (in2(t)) d0 = R1 + D + R2;
            else return true;
        } else {
            return true;
        }
        if (scarta(d0)) return true;
        const double soglia = d0 - TOLLERANZA_GEOMETRICA;
        return EstremoBatte(a.x1, a.y1, b, soglia) || EstremoBatte(a.x2, a.y2, b, soglia) ||
               EstremoBatte(b.x1, b.y1, a, soglia) || EstremoBatte(b.x2, b.y2, a, soglia);
    }
    return false;
}

} // namespace detail
