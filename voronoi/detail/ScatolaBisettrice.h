// A box holding every place PosizioneBisettrice gives a record's vertex over a range of distances
// (rounding included), so that a property of all of them can be shown without computing them.
#pragma once

#include <algorithm>
#include <cmath>

#include "voronoi/CVoronoi.h"

namespace detail
{
struct IntervalloScatola
{
    double lo, hi;
};

inline IntervalloScatola ProdottoScatola(IntervalloScatola a, IntervalloScatola b)
{
    const double p1 = a.lo * b.lo, p2 = a.lo * b.hi, p3 = a.hi * b.lo, p4 = a.hi * b.hi;
    return {std::min(std::min(p1, p2), std::min(p3, p4)), std::max(std::max(p1, p2), std::max(p3, p4))};
}

// c0 + c1 d + c2 q over d in [d0, d1] and q in [q0, q1] (c2 == 0 with any q), widened well past the
// few ulps the evaluation rounds.
inline IntervalloScatola AffineScatola(double c0, double c1, double c2, double d0, double d1, double q0, double q1)
{
    const double a = c1 * d0, b = c1 * d1, u = c2 * q0, v = c2 * q1;
    const double lo = c0 + std::min(a, b) + std::min(u, v), hi = c0 + std::max(a, b) + std::max(u, v);
    const double m = 1e-12 * (std::fabs(c0) + std::max(std::fabs(a), std::fabs(b)) + std::max(std::fabs(u), std::fabs(v))) +
                     1e-300;
    return {lo - m, hi + m};
}

// The box [x0, x1] x [y0, y1] of r's vertex for every d in [d0, d1] (0 <= d0 <= d1), where
// PosizioneBisettrice gives a place for each of them, on the branch before the apex. False where
// that is not sure (the box is then not set).
template <class R>
[[gnu::always_inline]] inline bool ScatolaBisettrice(const R& r, double d0, double d1, double* x0, double* x1, double* y0,
                                                     double* y1)
{
    if (!(d0 >= 0) || !(d1 >= d0) || !(d1 < 1e100)) return false;
    if (r.distanzaInizio > 0 && r.distanzaInizio - VORONOI_PARI > d0) return false;
    if (r.distanzaFine > 0 && r.distanzaFine + VORONOI_PARI < d1) return false;
    const double* c = r.coefficienti;
    IntervalloScatola x, y;
    // The term under the root over [d0, d1]: well above the threshold that turns a place over the
    // apex, so that every sample's root is that of a value in the range.
    auto radice = [&](IntervalloScatola s, double* q0, double* q1) {
        const double m = 1e-12 * std::max(std::fabs(s.lo), std::fabs(s.hi)) + 1e-300;
        if (!(s.lo - m > -1e-7) || !(s.hi + m < 1e200)) return false;
        *q0 = std::sqrt(std::max(0.0, s.lo - m));
        *q1 = std::sqrt(s.hi + m) * (1 + 1e-15);
        return true;
    };
    auto lineare = [&](double a, double k) {
        const double u = a + k * d0, v = a + k * d1;
        const double m = 1e-13 * (std::fabs(a) + std::fabs(k) * d1) + 1e-300;
        return IntervalloScatola{std::min(u, v) - m, std::max(u, v) + m};
    };
    switch (r.tipo) {
    case CURVA_PARALLELI:
    case CURVA_FERMA:
        x = {r.puntoCorrente[0], r.puntoCorrente[0]};
        y = {r.puntoCorrente[1], r.puntoCorrente[1]};
        break;
    case CURVA_RETTA:
        x = AffineScatola(c[0], c[1], 0, d0, d1, 0, 0);
        y = AffineScatola(c[2], c[3], 0, d0, d1, 0, 0);
        break;
    case CURVA_PARABOLA:
    case CURVA_CONICA: {
        const IntervalloScatola s =
            r.tipo == CURVA_PARABOLA ? lineare(c[3], c[4]) : ProdottoScatola(lineare(c[5], c[6]), lineare(c[3], c[4]));
        double q0, q1;
        if (!radice(s, &q0, &q1)) return false;
        x = AffineScatola(c[0], c[1], c[2], d0, d1, q0, q1);
        y = r.tipo == CURVA_PARABOLA ? AffineScatola(c[5], c[6], -c[7], d0, d1, q0, q1)
                                     : AffineScatola(c[7], c[8], -c[9], d0, d1, q0, q1);
        break;
    }
    case CURVA_ASSE_PUNTI: {
        const double m = 1e-13 * (d1 * d1 + std::fabs(c[2])) + 1e-300;
        double q0, q1;
        if (!radice({d0 * d0 + c[2] - m, d1 * d1 + c[2] + m}, &q0, &q1)) return false;
        x = AffineScatola(c[0], 0, -c[1], d0, d1, q0, q1);
        y = AffineScatola(c[3], 0, c[4], d0, d1, q0, q1);
        break;
    }
    default: return false;
    }
    // An infinity or NaN among them (or a sum past the largest double) makes the sum no finite number.
    if (!std::isfinite(x.lo + x.hi + y.lo + y.hi)) return false;
    *x0 = x.lo;
    *x1 = x.hi;
    *y0 = y.lo;
    *y1 = y.hi;
    return true;
}

// Whether every sample PrevediIncontro could take of the front of ra and its successor rb over
// [t0, t1] (its quick measure, or the full one) is surely positive, so that the comparisons the
// sampling and the golden search make there end as they do when the front stays open. From the
// vertices' boxes (ScatolaBisettrice): on a segment the projection, on an arc or a point the
// cross product, each well past the rounding of the measures (the angle's sine above 1e-6).
template <class R>
[[gnu::always_inline]] inline bool FronteApertoSuTratto(const R& ra, const R& rb, double t0, double t1)
{
    double ax0, ax1, ay0, ay1, bx0, bx1, by0, by1;
    if (!ScatolaBisettrice(ra, t0, t1, &ax0, &ax1, &ay0, &ay1) ||
        !ScatolaBisettrice(rb, t0, t1, &bx0, &bx1, &by0, &by1))
        return false;
    const double* g = ra.geometriaB;
    using I = IntervalloScatola;
    if (ra.tipoB == SITO_SEGMENTO) {
        const double ux = g[G_X2] - g[G_X1], uy = g[G_Y2] - g[G_Y1];
        // The length divides the projection: positive, and small enough to leave it positive.
        const double l = std::max(std::fabs(ux), std::fabs(uy));
        if (!(l > 1e-150) || !(l < 1e150)) return false;
        const I dx{bx0 - ax1, bx1 - ax0}, dy{by0 - ay1, by1 - ay0};
        const I px = ProdottoScatola(dx, {ux, ux}), py = ProdottoScatola(dy, {uy, uy});
        const double grandezza = std::max(std::fabs(px.lo), std::fabs(px.hi)) + std::max(std::fabs(py.lo), std::fabs(py.hi));
        return px.lo + py.lo > 1e-12 * grandezza + 1e-280 && grandezza < 1e250;
    }
    const bool arcoChiude = ra.tipoB == SITO_ARCO && g[G_RAGGIO] > 0;
    const double k = arcoChiude ? g[G_RAGGIO] : (ra.tipoB == SITO_ARCO ? -g[G_RAGGIO] : 0);
    // The factor (R - t, or rho) positive and clear of zero over the range.
    const double fattoreMinimo = arcoChiude ? k - t1 : k + t0;
    if (!(fattoreMinimo > 1e-12) || !(std::fabs(k) + t1 < 1e100)) return false;
    const double cx = g[G_XC], cy = g[G_YC];
    const double m = 1e-13 * (std::fabs(cx) + std::fabs(cy) + std::max(std::fabs(ax0), std::fabs(ax1)) +
                              std::max(std::fabs(ay0), std::fabs(ay1)) + std::max(std::fabs(bx0), std::fabs(bx1)) +
                              std::max(std::fabs(by0), std::fabs(by1)));
    const I pax{ax0 - cx - m, ax1 - cx + m}, pay{ay0 - cy - m, ay1 - cy + m};
    const I pbx{bx0 - cx - m, bx1 - cx + m}, pby{by0 - cy - m, by1 - cy + m};
    const I u = ProdottoScatola(pax, pby), v = ProdottoScatola(pay, pbx);
    auto quadrato = [](I a) { return std::max(a.lo * a.lo, a.hi * a.hi); };
    const double na = quadrato(pax) + quadrato(pay), nb = quadrato(pbx) + quadrato(pby);
    if (!(na > 1e-100) || !(na < 1e100) || !(nb > 1e-100) || !(nb < 1e100)) return false;
    // dth * (R - t), or -dth * rho: the cross product's sign, a closing arc's positive; its size
    // over 1.01e-6 |pa| |pb|.
    const double croce = arcoChiude ? u.lo - v.hi : v.lo - u.hi;
    return croce > 0 && croce * croce > 1.0201e-12 * (na * nb);
}
} // namespace detail
