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

// Where a straight or a two-point bisector puts r's vertex over [d0, d1], less the centre (cx, cy):
// on the segment from (*x0, *y0) to (*x1, *y1), each sample within *e of it in each coordinate
// (the place's and the subtraction's rounding, and the root's: its range as ScatolaBisettrice
// takes it). False for other bisectors, or where that is not sure.
template <class R>
[[gnu::always_inline]] inline bool SegmentoVertice(const R& r, double d0, double d1, double cx, double cy, double* x0,
                                                   double* y0, double* x1, double* y1, double* e)
{
    const double* c = r.coefficienti;
    if (r.tipo == CURVA_RETTA) {
        const double ax = c[0] - cx, ay = c[2] - cy;
        *x0 = ax + c[1] * d0;
        *y0 = ay + c[3] * d0;
        *x1 = ax + c[1] * d1;
        *y1 = ay + c[3] * d1;
        *e = 1e-15 * (std::fabs(c[0]) + std::fabs(c[2]) + std::fabs(cx) + std::fabs(cy) + (std::fabs(c[1]) + std::fabs(c[3])) * d1);
        return true;
    }
    if (r.tipo != CURVA_ASSE_PUNTI) return false;
    const double m = 1e-13 * (d1 * d1 + std::fabs(c[2])) + 1e-300;
    const double s0 = d0 * d0 + c[2] - m, s1 = d1 * d1 + c[2] + m;
    const double ms = 1e-12 * std::max(std::fabs(s0), std::fabs(s1)) + 1e-300;
    if (!(s0 - ms > -1e-7) || !(s1 + ms < 1e200)) return false;
    const double q0 = std::sqrt(std::max(0.0, s0 - ms)), q1 = std::sqrt(s1 + ms) * (1 + 1e-15);
    const double ax = c[0] - cx, ay = c[3] - cy;
    *x0 = ax - q0 * c[1];
    *y0 = ay + q0 * c[4];
    *x1 = ax - q1 * c[1];
    *y1 = ay + q1 * c[4];
    *e = 1e-15 * (std::fabs(c[0]) + std::fabs(c[3]) + std::fabs(cx) + std::fabs(cy) + (std::fabs(c[1]) + std::fabs(c[4])) * q1);
    return true;
}

// FronteApertoSuTratto's claim where both vertices move on straight segments (straight and
// two-point bisectors: a corner point's fronts): the directions of a segment's points, seen from
// the centre, lie between those of its ends (a quarter turn at most), so every pair of samples'
// vectors makes an angle between those of the four pairs of ends, each shown at a sine over
// 1.02e-6 with the right sign, widened by the samples' distance from the segments relative to
// the segments' least length. Boxes fail where the vertices move far along a diagonal (a box
// then spans directions the vertex never takes). False for other bisectors and on segments.
template <class R>
[[gnu::noinline]] bool SettoriApertiSuTratto(const R& ra, const R& rb, double t0, double t1)
{
    if (ra.tipoB == SITO_SEGMENTO || (ra.tipo != CURVA_RETTA && ra.tipo != CURVA_ASSE_PUNTI) ||
        (rb.tipo != CURVA_RETTA && rb.tipo != CURVA_ASSE_PUNTI))
        return false;
    if (!(t0 >= 0) || !(t1 >= t0) || !(t1 < 1e100)) return false;
    for (const R* r : {&ra, &rb}) {
        if (r->distanzaInizio > 0 && r->distanzaInizio - VORONOI_PARI > t0) return false;
        if (r->distanzaFine > 0 && r->distanzaFine + VORONOI_PARI < t1) return false;
    }
    const double* g = ra.geometriaB;
    const bool arcoChiude = ra.tipoB == SITO_ARCO && g[G_RAGGIO] > 0;
    const double k = arcoChiude ? g[G_RAGGIO] : (ra.tipoB == SITO_ARCO ? -g[G_RAGGIO] : 0);
    const double fattoreMinimo = arcoChiude ? k - t1 : k + t0;
    if (!(fattoreMinimo > 1e-12) || !(std::fabs(k) + t1 < 1e100)) return false;
    const double cx = g[G_XC], cy = g[G_YC];
    double a[4], b[4], ea, eb;
    if (!SegmentoVertice(ra, t0, t1, cx, cy, &a[0], &a[1], &a[2], &a[3], &ea) ||
        !SegmentoVertice(rb, t0, t1, cx, cy, &b[0], &b[1], &b[2], &b[3], &eb))
        return false;
    // The least length of a segment's points: its ends', or the line's distance where the foot
    // may fall between them (both against their rounding). Samples lie within 2 sqrt(2) e of the
    // segment (theirs and the ends').
    auto minimo = [](const double* p) {
        const double dx = p[2] - p[0], dy = p[3] - p[1], l2 = dx * dx + dy * dy;
        const double n0 = std::sqrt(p[0] * p[0] + p[1] * p[1]), n1 = std::sqrt(p[2] * p[2] + p[3] * p[3]);
        double n = std::min(n0, n1);
        const double f = -(p[0] * dx + p[1] * dy), ef = 1e-15 * (n0 + n1) * (std::fabs(dx) + std::fabs(dy));
        if (f > -ef && f < l2 + ef)
            n = std::min(n, (std::fabs(p[0] * dy - p[1] * dx) - ef) / std::sqrt(l2));
        return n * (1 - 1e-14);
    };
    const double na = minimo(a), nb = minimo(b);
    const double scartoA = 2.83 * ea / na, scartoB = 2.83 * eb / nb;
    if (!(na > 1e-50) || !(nb > 1e-50) || !(scartoA < 1e-3) || !(scartoB < 1e-3)) return false;
    // Each segment spans less than a quarter turn, so the pairs' angles form one interval.
    if (!(a[0] * a[2] + a[1] * a[3] > 0) || !(b[0] * b[2] + b[1] * b[3] > 0)) return false;
    const double soglia = 1.02e-6 * (1 + scartoA) * (1 + scartoB) + scartoA + scartoB + scartoA * scartoB + 1e-14;
    const double segno = arcoChiude ? 1 : -1;
    for (int i = 0; i < 4; i += 2) {
        const double ax = a[i], ay = a[i + 1];
        const double la = ax * ax + ay * ay;
        if (!(la < 1e100)) return false;
        for (int j = 0; j < 4; j += 2) {
            const double bx = b[j], by = b[j + 1];
            const double lb = bx * bx + by * by;
            if (!(lb < 1e100)) return false;
            const double croce = segno * (ax * by - ay * bx);
            if (!(croce > 0) || !(croce * croce > soglia * soglia * (la * lb))) return false;
        }
    }
    return true;
}

// Whether every sample PrevediIncontro could take of the front of ra and its successor rb over
// [t0, t1] (its quick measure, or the full one) is surely positive, so that the comparisons the
// sampling and the golden search make there end as they do when the front stays open. From the
// vertices' boxes (ScatolaBisettrice): on a segment the projection, on an arc or a point the
// cross product, each well past the rounding of the measures (the angle's sine above 1e-6).
template <class R>
[[gnu::always_inline]] inline bool FronteApertoScatole(const R& ra, const R& rb, double t0, double t1)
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

namespace detail
{
// FronteApertoScatole, or SettoriApertiSuTratto (out of line: the sampling loop stays as it was).
template <class R>
[[gnu::always_inline]] inline bool FronteApertoSuTratto(const R& ra, const R& rb, double t0, double t1)
{
    if (FronteApertoScatole(ra, rb, t0, t1)) return true;
    return ra.tipoB != SITO_SEGMENTO && (ra.tipo == CURVA_RETTA || ra.tipo == CURVA_ASSE_PUNTI) &&
           (rb.tipo == CURVA_RETTA || rb.tipo == CURVA_ASSE_PUNTI) && SettoriApertiSuTratto(ra, rb, t0, t1);
}
} // namespace detail
