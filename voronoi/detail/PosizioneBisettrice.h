// Where a record's vertex stands at a distance: the body of CVoronoi::PosizioneA, inline so that
// the propagation's sampling and bisection (millions of calls) pay no call for it. R: a Bisettrice
// or a copy of the fields read (the same names).
#pragma once

#include <cmath>

#include "voronoi/CVoronoi.h"

namespace detail
{
template <class R>
[[gnu::always_inline]] inline bool PosizioneBisettrice(const R& r, double d, double* px, double* py,
                                                       double* pd)
{
    if (r.distanzaInizio > 0 && r.distanzaInizio - VORONOI_PARI > d) return false;
    if (r.distanzaFine > 0 && r.distanzaFine + VORONOI_PARI < d) return false;
    const double* c = r.coefficienti;
    double x, y, dd = d;
    switch (r.tipo) {
    case CURVA_PARALLELI:
    case CURVA_FERMA:
        *px = r.puntoCorrente[0];
        *py = r.puntoCorrente[1];
        *pd = r.puntoCorrente[2];
        return true;
    case CURVA_RETTA:
        x = c[0] + c[1] * d;
        y = c[2] + c[3] * d;
        break;
    case CURVA_PARABOLA:
    case CURVA_CONICA: {
        auto termine = [&](double t) __attribute__((always_inline)) {
            return r.tipo == CURVA_PARABOLA ? c[4] * t + c[3] : (c[6] * t + c[5]) * (c[4] * t + c[3]);
        };
        double s = termine(d);
        if (s < 0 && s > -1e-5) s = 0;
        if (s <= -1e-5) {
            dd = 2 * r.distanzaApice - d;
            if (dd < 0) return false;
            s = termine(dd);
            if (s <= -1e-5) return false;
            if (s < 0) s = 0;
            const double q = std::sqrt(s);
            x = c[0] + c[1] * dd - q * c[2];
            y = r.tipo == CURVA_PARABOLA ? c[5] + c[6] * dd + q * c[7] : c[7] + c[8] * dd + q * c[9];
        } else {
            const double q = std::sqrt(s);
            x = c[0] + c[1] * d + q * c[2];
            y = r.tipo == CURVA_PARABOLA ? c[5] + c[6] * d - q * c[7] : c[7] + c[8] * d - q * c[9];
        }
        break;
    }
    case CURVA_ASSE_PUNTI: {
        double s = d * d + c[2];
        if (s <= -1e-5) return false;
        if (s < 0) s = 0;
        const double q = std::sqrt(s);
        x = c[0] - q * c[1];
        y = c[3] + q * c[4];
        break;
    }
    default: return false;
    }
    *px = x;
    *py = y;
    *pd = dd;
    return true;
}
} // namespace detail
