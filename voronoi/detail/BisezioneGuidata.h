// The bisection of a meeting between two records' vertices, with the steps whose answer is sure
// taken without asking. Newton's steps find about where the front's sign quantity vanishes; where
// that quantity surely falls over a range around it (its derivative bounded over the range, every
// rounding bounded), the bisection's midpoints far enough from it are answered from it, the others
// asked as before. Either way the result is the plain bisection's, bit for bit.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "voronoi/CVoronoi.h"
#include "voronoi/detail/PosizioneBisettrice.h"
#include "voronoi/detail/ScatolaBisettrice.h"

namespace detail
{
// Where a record's vertex can be over a range of distances (exact and computed places), how fast
// it moves there (exact), and how far a computed place can stand from the exact one.
struct MotoSuTratto
{
    IntervalloScatola x, y, vx, vy;
    double errore;
};

inline IntervalloScatola AllargaScatola(IntervalloScatola a)
{
    const double m = 1e-12 * std::max(std::fabs(a.lo), std::fabs(a.hi)) + 1e-300;
    return {a.lo - m, a.hi + m};
}

// Widened by the summands' size, not the sum's, which may be far smaller.
inline IntervalloScatola SommaScatola(IntervalloScatola a, IntervalloScatola b)
{
    const double m = 1e-12 * (std::max(std::fabs(a.lo), std::fabs(a.hi)) + std::max(std::fabs(b.lo), std::fabs(b.hi))) + 1e-300;
    return {a.lo + b.lo - m, a.hi + b.hi + m};
}

inline IntervalloScatola OppostoScatola(IntervalloScatola a)
{
    return {-a.hi, -a.lo};
}

inline IntervalloScatola PerScatola(double k, IntervalloScatola a)
{
    return AllargaScatola(ProdottoScatola({k, k}, a));
}

// The range [t0, t1] (0 <= t0 <= t1) of r, on the branch before the apex with the term under the
// root clear of zero (so that the place is smooth there and no sample clamps it). False where
// that is not sure.
template <class R>
inline bool MotoBisettrice(const R& r, double t0, double t1, MotoSuTratto* m)
{
    if (!(t0 >= 0) || !(t1 >= t0) || !(t1 < 1e100)) return false;
    if (r.distanzaInizio > 0 && r.distanzaInizio - VORONOI_PARI > t0) return false;
    if (r.distanzaFine > 0 && r.distanzaFine + VORONOI_PARI < t1) return false;
    const double* c = r.coefficienti;
    using I = IntervalloScatola;
    auto lineare = [&](double a, double k) {
        const double u = a + k * t0, v = a + k * t1;
        const double w = 1e-13 * (std::fabs(a) + std::fabs(k) * t1) + 1e-300;
        return I{std::min(u, v) - w, std::max(u, v) + w};
    };
    // The root q of the term s over the range, s computed within es: the exact and computed roots.
    double q0 = 0, q1 = 0, eq = 0;
    auto radice = [&](I s, double es) {
        if (!(s.lo > 4 * es) || !(s.hi < 1e200)) return false;
        q0 = std::sqrt(s.lo - es);
        q1 = std::sqrt(s.hi + es) * (1 + 1e-15);
        eq = es / q0 + 1e-15 * q1;
        return true;
    };
    auto posti = [&](double a0, double a1, double a2, double b0, double b1, double b2) {
        m->x = AffineScatola(a0, a1, a2, t0, t1, std::max(0.0, q0 - eq), q1 + eq);
        m->y = AffineScatola(b0, b1, b2, t0, t1, std::max(0.0, q0 - eq), q1 + eq);
        m->errore = 1e-15 * (std::max(std::fabs(a0), std::fabs(b0)) + std::max(std::fabs(a1), std::fabs(b1)) * t1 +
                             std::max(std::fabs(a2), std::fabs(b2)) * (q1 + eq)) +
                    std::max(std::fabs(a2), std::fabs(b2)) * eq + 1e-300;
    };
    switch (r.tipo) {
    case CURVA_PARALLELI:
    case CURVA_FERMA:
        m->x = {r.puntoCorrente[0], r.puntoCorrente[0]};
        m->y = {r.puntoCorrente[1], r.puntoCorrente[1]};
        m->vx = m->vy = {0, 0};
        m->errore = 0;
        break;
    case CURVA_RETTA:
        posti(c[0], c[1], 0, c[2], c[3], 0);
        m->vx = {c[1], c[1]};
        m->vy = {c[3], c[3]};
        break;
    case CURVA_PARABOLA:
    case CURVA_CONICA: {
        const bool parabola = r.tipo == CURVA_PARABOLA;
        const I s = parabola ? lineare(c[3], c[4]) : AllargaScatola(ProdottoScatola(lineare(c[5], c[6]), lineare(c[3], c[4])));
        const double es = parabola ? 1e-15 * (std::fabs(c[3]) + std::fabs(c[4]) * t1)
                                   : 1e-15 * (std::fabs(c[5]) + std::fabs(c[6]) * t1) * (std::fabs(c[3]) + std::fabs(c[4]) * t1);
        if (!radice(s, es)) return false;
        // s' / (2 q): s' is c4 for a parabola, 2 c4 c6 t + c6 c3 + c4 c5 for a conic (widened by its
        // terms' size: the sum may cancel).
        I ds{c[4], c[4]};
        if (!parabola) {
            ds = lineare(c[6] * c[3] + c[4] * c[5], 2 * c[4] * c[6]);
            const double w = 1e-13 * (std::fabs(c[6] * c[3]) + std::fabs(c[4] * c[5]) + std::fabs(2 * c[4] * c[6]) * t1) + 1e-300;
            ds = {ds.lo - w, ds.hi + w};
        }
        const I w = AllargaScatola(ProdottoScatola(ds, {1 / (2 * q1), 1 / (2 * q0)}));
        if (parabola) {
            posti(c[0], c[1], c[2], c[5], c[6], -c[7]);
            m->vx = SommaScatola({c[1], c[1]}, PerScatola(c[2], w));
            m->vy = SommaScatola({c[6], c[6]}, PerScatola(-c[7], w));
        } else {
            posti(c[0], c[1], c[2], c[7], c[8], -c[9]);
            m->vx = SommaScatola({c[1], c[1]}, PerScatola(c[2], w));
            m->vy = SommaScatola({c[8], c[8]}, PerScatola(-c[9], w));
        }
        break;
    }
    case CURVA_ASSE_PUNTI: {
        const I s{t0 * t0 + c[2] - 1e-13 * (t1 * t1 + std::fabs(c[2])), t1 * t1 + c[2] + 1e-13 * (t1 * t1 + std::fabs(c[2]))};
        if (!radice(s, 1e-15 * (t1 * t1 + std::fabs(c[2])))) return false;
        posti(c[0], 0, -c[1], c[3], 0, c[4]);
        // q' = t / q.
        const I w = AllargaScatola({t0 / q1, t1 / q0});
        m->vx = PerScatola(-c[1], w);
        m->vy = PerScatola(c[4], w);
        break;
    }
    default: return false;
    }
    return std::isfinite(m->x.lo + m->x.hi + m->y.lo + m->y.hi + m->vx.lo + m->vx.hi + m->vy.lo + m->vy.hi + m->errore);
}

// The quantity whose sign is the front's: on a segment the projection of b - a on it, on an arc
// or a point the cross product of the vertex vectors, signed by the measure's factor.
struct MisuraSegno
{
    bool segmento;
    double ux, uy, cx, cy, segno;
};

// False where the sign is not one quantity's over [t0, t1] (the factor's sign changes or is
// too close to zero, or the edge's direction out of range).
template <class R>
inline bool PreparaMisuraSegno(const R& ra, double t0, double t1, MisuraSegno* s)
{
    const double* g = ra.geometriaB;
    s->segmento = ra.tipoB == SITO_SEGMENTO;
    if (s->segmento) {
        s->ux = g[G_X2] - g[G_X1];
        s->uy = g[G_Y2] - g[G_Y1];
        const double l = std::max(std::fabs(s->ux), std::fabs(s->uy));
        return l > 1e-150 && l < 1e150;
    }
    s->cx = g[G_XC];
    s->cy = g[G_YC];
    const bool arcoChiude = ra.tipoB == SITO_ARCO && g[G_RAGGIO] > 0;
    auto fattore = [&](double t) { return arcoChiude ? g[G_RAGGIO] - t : (ra.tipoB == SITO_ARCO ? -g[G_RAGGIO] : 0) + t; };
    const double f0 = fattore(t0), f1 = fattore(t1);
    const bool positivo = f0 > 0;
    if (!(std::fabs(f0) > 1e-280) || !(std::fabs(f1) > 1e-280) || !(std::fabs(f0) < 1e299) || !(std::fabs(f1) < 1e299) ||
        (f1 > 0) != positivo)
        return false;
    // dth * (R - t), or -dth * rho: dth has the cross product's sign.
    s->segno = arcoChiude == positivo ? 1 : -1;
    return true;
}

// A record's place at t as PosizioneBisettrice computes it, on the branch before the apex with
// the term under the root above zero, and its speed (for the root's search only).
template <class R>
inline bool PostoEVelocita(const R& r, double t, double* x, double* y, double* vx, double* vy)
{
    if (r.distanzaInizio > 0 && r.distanzaInizio - VORONOI_PARI > t) return false;
    if (r.distanzaFine > 0 && r.distanzaFine + VORONOI_PARI < t) return false;
    const double* c = r.coefficienti;
    switch (r.tipo) {
    case CURVA_PARALLELI:
    case CURVA_FERMA:
        *x = r.puntoCorrente[0];
        *y = r.puntoCorrente[1];
        *vx = *vy = 0;
        return true;
    case CURVA_RETTA:
        *x = c[0] + c[1] * t;
        *y = c[2] + c[3] * t;
        *vx = c[1];
        *vy = c[3];
        return true;
    case CURVA_PARABOLA: {
        const double s = c[4] * t + c[3];
        if (!(s > 0)) return false;
        const double q = std::sqrt(s), w = c[4] / (2 * q);
        *x = c[0] + c[1] * t + q * c[2];
        *y = c[5] + c[6] * t - q * c[7];
        *vx = c[1] + c[2] * w;
        *vy = c[6] - c[7] * w;
        return std::isfinite(w);
    }
    case CURVA_CONICA: {
        const double s = (c[6] * t + c[5]) * (c[4] * t + c[3]);
        if (!(s > 0)) return false;
        const double q = std::sqrt(s), w = (2 * c[4] * c[6] * t + c[6] * c[3] + c[4] * c[5]) / (2 * q);
        *x = c[0] + c[1] * t + q * c[2];
        *y = c[7] + c[8] * t - q * c[9];
        *vx = c[1] + c[2] * w;
        *vy = c[8] - c[9] * w;
        return std::isfinite(w);
    }
    case CURVA_ASSE_PUNTI: {
        const double s = t * t + c[2];
        if (!(s > 0)) return false;
        const double q = std::sqrt(s), w = t / q;
        *x = c[0] - q * c[1];
        *y = c[3] + q * c[4];
        *vx = -c[1] * w;
        *vy = c[4] * w;
        return std::isfinite(w);
    }
    default: return false;
    }
}

// The quantity at t (its computed value, as from PosizioneBisettrice's places) and its derivative.
template <class R>
inline bool ValoreSegno(const R& ra, const R& rb, const MisuraSegno& s, double t, double* v, double* dv)
{
    double xa, ya, xb, yb, vxa, vya, vxb, vyb;
    if (!PostoEVelocita(ra, t, &xa, &ya, &vxa, &vya) || !PostoEVelocita(rb, t, &xb, &yb, &vxb, &vyb)) return false;
    if (s.segmento) {
        *v = (xb - xa) * s.ux + (yb - ya) * s.uy;
        *dv = (vxb - vxa) * s.ux + (vyb - vya) * s.uy;
    } else {
        const double pax = xa - s.cx, pay = ya - s.cy, pbx = xb - s.cx, pby = yb - s.cy;
        *v = s.segno * (pax * pby - pay * pbx);
        *dv = s.segno * (vxa * pby + pax * vyb - vya * pbx - pay * vxb);
    }
    return std::isfinite(*v + *dv);
}

// Over [t0, t1]: the largest derivative of the quantity, the bound of the rounding of any one
// computed value of it from PosizioneBisettrice's places, and the size it must pass for the
// front's quick sign to be its sign (below it, the full measure is asked).
struct LimitiSegno
{
    double derivataMassima, errore, soglia;
};

template <class R>
inline bool LimitiSuTratto(const R& ra, const R& rb, const MisuraSegno& s, double t0, double t1, LimitiSegno* l)
{
    MotoSuTratto a, b;
    if (!MotoBisettrice(ra, t0, t1, &a) || !MotoBisettrice(rb, t0, t1, &b)) return false;
    using I = IntervalloScatola;
    auto modulo = [](I x) { return std::max(std::fabs(x.lo), std::fabs(x.hi)); };
    if (s.segmento) {
        const double ax = std::fabs(s.ux), ay = std::fabs(s.uy);
        l->errore = (a.errore + b.errore) * (ax + ay) + 1e-15 * ((modulo(a.x) + modulo(b.x)) * ax + (modulo(a.y) + modulo(b.y)) * ay);
        l->derivataMassima = SommaScatola(PerScatola(s.ux, SommaScatola(b.vx, OppostoScatola(a.vx))),
                                          PerScatola(s.uy, SommaScatola(b.vy, OppostoScatola(a.vy))))
                                 .hi;
        l->soglia = 1e-140;
    } else {
        auto meno = [&](I x, double k) {
            const double w = 1e-14 * (modulo(x) + std::fabs(k)) + 1e-300;
            return I{x.lo - k - w, x.hi - k + w};
        };
        const I pax = meno(a.x, s.cx), pay = meno(a.y, s.cy), pbx = meno(b.x, s.cx), pby = meno(b.y, s.cy);
        const double PAX = modulo(pax), PAY = modulo(pay), PBX = modulo(pbx), PBY = modulo(pby);
        const double ea = a.errore + 1e-15 * std::max(PAX, PAY), eb = b.errore + 1e-15 * std::max(PBX, PBY);
        l->errore = ea * (PBX + PBY) + eb * (PAX + PAY) + 2 * ea * eb + 1e-15 * (PAX * PBY + PAY * PBX);
        auto minimoQuadrato = [](I x) { return x.lo > 0 ? x.lo * x.lo : (x.hi < 0 ? x.hi * x.hi : 0.0); };
        const double naMin = minimoQuadrato(pax) + minimoQuadrato(pay), nbMin = minimoQuadrato(pbx) + minimoQuadrato(pby);
        const double naMax = PAX * PAX + PAY * PAY, nbMax = PBX * PBX + PBY * PBY;
        if (!(naMin * nbMin > 1e-270) || !(naMax * nbMax < 1e290)) return false;
        // The cross product's derivative: a' x (b - c) + (a - c) x b'.
        const I d = SommaScatola(SommaScatola(ProdottoScatola(a.vx, pby), ProdottoScatola(pax, b.vy)),
                                 OppostoScatola(SommaScatola(ProdottoScatola(a.vy, pbx), ProdottoScatola(pay, b.vx))));
        l->derivataMassima = s.segno > 0 ? d.hi : -d.lo;
        // The quick sign holds where the cross product's square is at least 1e-26 of the norms'
        // (detail::CroceDaIlSegno).
        l->soglia = 1.01e-13 * std::sqrt(naMax * nbMax);
    }
    return std::isfinite(l->errore + l->derivataMassima + l->soglia);
}

// se ? a : b on the values' bits, so that the compiler emits no branch.
[[gnu::always_inline]] inline double ScegliSenzaSalto(bool se, double a, double b)
{
    uint64_t ba, bb;
    std::memcpy(&ba, &a, sizeof ba);
    std::memcpy(&bb, &b, sizeof bb);
    const uint64_t maschera = uint64_t{0} - static_cast<uint64_t>(se);
    const uint64_t r = (ba & maschera) | (bb & ~maschera);
    double v;
    std::memcpy(&v, &r, sizeof v);
    return v;
}

// The bisection `for (k < 100 while x1 - x0 > 1e-13 scala) m = mid; aperto(m) ? x0 = m : x1 = m`
// of the front of ra and rb, from x0 (open) to x1 (closed); aperto(m, &valida) is the front's
// sign. Returns its x1; *risposte (if given) counts the steps answered without asking.
// Newton's steps (kept within a bracket) find c where the quantity's computed value v is about
// zero. Over a range W around c where the quantity surely falls (its derivative at most
// -caduta), at m <= c it is at least v - errore + caduta (c - m), at m >= c at most v + errore -
// caduta (m - c); a midpoint in W where that, less the rounding of its own computed value, passes
// the quick sign's threshold (soglia) is answered without asking.
template <class R, class Aperto>
inline double BisezioneGuidata(const R& ra, const R& rb, double x0, double x1, double scala, Aperto aperto,
                               int* risposte = nullptr)
{
    const double fine = 1e-13 * scala;
    auto piena = [&](double y0, double y1, int k) {
        for (; k < 100 && y1 - y0 > fine; ++k) {
            const double m = (y0 + y1) / 2;
            bool ok;
            if (aperto(m, &ok) && ok) y0 = m;
            else y1 = m;
        }
        return y1;
    };
    // A short bracket has few steps to spare.
    if (!(x1 - x0 > 1024 * fine)) return piena(x0, x1, 0);
    MisuraSegno s;
    if (!PreparaMisuraSegno(ra, x0, x1, &s)) return piena(x0, x1, 0);
    // From the open end (the meeting is often near it, where a curve's speed changes fast), or
    // its middle where the open end's place is not smooth; false position, or halving, where a
    // step leaves the bracket.
    double a = x0, b = x1, c = x0, v = 0, va = 0, vb = 0;
    bool notoA = false, notoB = false;
    for (int i = 0;; ++i) {
        double dv;
        if (i == 40) return piena(x0, x1, 0);
        if (!ValoreSegno(ra, rb, s, c, &v, &dv)) {
            if (i > 0) return piena(x0, x1, 0);
            c = x0 + (x1 - x0) / 2;
            continue;
        }
        if (v > 0) a = c, va = v, notoA = true;
        else b = c, vb = v, notoB = true;
        const double passo = v / dv;
        if (std::fabs(passo) <= fine / 4) break;
        if (!(b - a > fine / 4)) break;
        double n = c - passo;
        if (!(n > a && n < b)) n = notoA && notoB ? a + (b - a) * (va / (va - vb)) : a + (b - a) / 2;
        if (!(n > a && n < b)) n = a + (b - a) / 2;
        c = n;
    }
    LimitiSegno l;
    double w0 = x0, w1 = x1;
    if (!LimitiSuTratto(ra, rb, s, w0, w1, &l) || !(l.derivataMassima < 0)) {
        const double h = (x1 - x0) / 64;
        w0 = std::max(x0, c - h);
        w1 = std::min(x1, c + h);
        if (!LimitiSuTratto(ra, rb, s, w0, w1, &l) || !(l.derivataMassima < 0)) return piena(x0, x1, 0);
    }
    // That bound passes the threshold at m <= c - dA and at m >= c + dB; the distances widened past
    // their rounding and that of c -+ them.
    const double caduta = -l.derivataMassima;
    const double arrotondamento = 1e-15 * std::fabs(c) + 1e-300;
    const double dA = std::max(0.0, (l.soglia + 2 * l.errore - v) / caduta) * (1 + 1e-6) + arrotondamento;
    const double dB = std::max(0.0, (l.soglia + 2 * l.errore + v) / caduta) * (1 + 1e-6) + arrotondamento;
    const double apertiFino = std::min(w1, c - dA), chiusiDa = std::max(w0, c + dB);
    if (!(apertiFino < chiusiDa) || !std::isfinite(apertiFino + chiusiDa)) return piena(x0, x1, 0);
    double y0 = x0, y1 = x1;
    for (int k = 0; k < 100 && y1 - y0 > fine; ++k) {
        const double m = (y0 + y1) / 2;
        // The two answered ranges never overlap (apertiFino < chiusiDa). Their steps go either way
        // at random: taken without a branch (a mispredicted one costs more than the step).
        const bool apertoNoto = (m >= w0) & (m <= apertiFino);
        const bool chiusoNoto = (m >= chiusiDa) & (m <= w1);
        if (apertoNoto | chiusoNoto) [[likely]] {
            y0 = ScegliSenzaSalto(apertoNoto, m, y0);
            y1 = ScegliSenzaSalto(apertoNoto, y1, m);
            if (risposte) ++*risposte;
            continue;
        }
        bool ok;
        if (aperto(m, &ok) && ok) y0 = m;
        else y1 = m;
    }
    return y1;
}
} // namespace detail
