// The four chain builders of a curve, one a kind: segments through the samples, arcs through three
// samples, tangent arcs from node to node, blended circles through the nodes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CCurva.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "entities/detail/CostruzioneCurva.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/ElementoGeometrico.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/core/Hooks.h"

using namespace curva;

namespace {
constexpr double UN_GRADO = PI_GRECO / 180;
// Pieces of one chain; a kind-2 build that would pass it gives up.
constexpr INT_PTR MAX_PEZZI_CURVA = 2000000;

// Deletes a piece that its constructor left invalid.
CEnte* SeValido(CEnte* e, int tipo)
{
    if (Valido(e, tipo)) return e;
    delete e;
    return nullptr;
}

CPuntoXYZ Fine(CEnte* e)
{
    CPuntoXYZ p;
    if (!e->PuntoFinale(p)) e->PuntoMedio(p);
    return p;
}

double TangenteFinale(CEnte* e)
{
    double a = 0;
    e->AngoloTangente(1, a);
    return a;
}

// The circle of radius r tangent to both elements, its centre the one nearest h: the elements are
// taken as their supporting lines and circles, each offset to both sides.
bool CerchioRaccordo(ElementoGeometrico a, ElementoGeometrico b, double r, double hx, double hy, double& cx,
                     double& cy)
{
    auto estendi = [](ElementoGeometrico& e) {
        if (e.tipo == ELEMENTO_SEGMENTO) return SegmentoInRetta(&e);
        if (e.tipo == ELEMENTO_ARCO) return ArcoInCerchio(&e);
        return false;
    };
    if (!estendi(a) || !estendi(b)) return false;
    bool trovato = false;
    double dMin = 0;
    for (double sa : {r, -r}) {
        for (double sb : {r, -r}) {
            ElementoGeometrico oa = a, ob = b;
            if (!OffsetElemento(&oa, sa) || !OffsetElemento(&ob, sb)) continue;
            double x = hx, y = hy;
            if (!IntersecaElementi(&x, &y, oa, ob, 1, DISTANZA_NODI)) continue;
            double d = Ipotenusa(x - hx, y - hy);
            if (!trovato || d < dMin) {
                trovato = true;
                dMin = d;
                cx = x;
                cy = y;
            }
        }
    }
    return trovato;
}

// An arc's end (or start) turned to the point; a clockwise arc keeps its angles the other way round.
void ImpostaAngoloEstremo(CEnte* e, double x, double y, bool finale)
{
    GeometriaEnte& g = e->geometria;
    double a = Direzione(g.xc, g.yc, x, y);
    if ((g.raggio >= 0) == finale)
        g.angolo2 = a;
    else
        g.angolo1 = a;
    e->Ricalcola();
}

// Cuts a piece so that it ends (or starts) at the point.
void TagliaPezzo(CEnte* e, double x, double y, bool allaFine)
{
    if (e->geometria.tipo == ENTE_ARCO) {
        ImpostaAngoloEstremo(e, x, y, allaFine);
        return;
    }
    GeometriaEnte& g = e->geometria;
    if (allaFine)
        g.x2 = x, g.y2 = y;
    else
        g.x1 = x, g.y1 = y;
    e->Ricalcola();
}

double DistanzaAssolutaPezzo(CEnte* pezzo, const ElementoGeometrico& punto)
{
    ElementoGeometrico v1, v2;
    return DistanzaElementi(pezzo->geometria, punto, &v1, &v2, 0, DISTANZA_NODI);
}

double Dimensione(CEnte* e)
{
    return e->geometria.tipo == ENTE_ARCO ? std::fabs(e->geometria.raggio) : e->geometria.lunghezza;
}

// What a kind-1 chain's three-point arc candidate would do, found without building it.
enum class ProvaArcoCurva { Passa, Fallisce, NonArco, Incerta };

// Bound of the rounding of the circle through three points, as a multiple of the epsilon of the
// coordinates' scale: built either way (bisector lines crossed, or the plain formula) the circle
// passes through the points to a few units of it.
constexpr double ERRORE_ARCO_CURVA = 4096 * std::numeric_limits<double>::epsilon();

// The circle through samples j, m, d in plain arithmetic. A test whose answer rounding could turn
// gives Incerta, and the caller builds the arc as before: every certain answer is the one the
// built arc (ArcoPerTrePunti, the arc's validity, the distance of each checked sample) gives.
inline SEMPRE_INLINE_CURVA ProvaArcoCurva ProvaArcoTrePuntiCurva(const PuntoTabulato* P, int j, int m, int d, double tolleranza)
{
    using E = ProvaArcoCurva;
    const PuntoTabulato &p1 = P[j], &p2 = P[m], &p3 = P[d];
    const double ax = p2.x - p1.x, ay = p2.y - p1.y, bx = p3.x - p2.x, by = p3.y - p2.y;
    const double l12 = Ipotenusa(ax, ay), l23 = Ipotenusa(bx, by);
    const double scala = std::fabs(p1.x) + std::fabs(p1.y) + l12 + l23;
    if (!(scala < 1e12)) return E::Incerta;
    const double errore = ERRORE_ARCO_CURVA * scala + 1e-300;
    // The ends too close. Each test pair below is passed over where the value lies clear of its
    // limit by twice the band (the usual case), which neither test of the pair can then meet.
    if (!(std::min(l12, l23) > TOLLERANZA_GEOMETRICA + 2 * errore)) {
        if (std::fabs(l12 - TOLLERANZA_GEOMETRICA) <= errore || std::fabs(l23 - TOLLERANZA_GEOMETRICA) <= errore)
            return E::Incerta;
        if (l12 < TOLLERANZA_GEOMETRICA || l23 < TOLLERANZA_GEOMETRICA) return E::NonArco;
    }
    const double cr = ax * by - ay * bx;
    // The bisectors nearly parallel: the sine of the turn against the line crossing's limit.
    const double seno = cr / (l12 * l23);
    if (!(std::fabs(seno) > 0.00001 + 2e-9)) {
        if (std::fabs(std::fabs(seno) - 0.00001) <= 1e-9) return E::Incerta;
        if (std::fabs(seno) < 0.00001) return E::NonArco;
    }
    // The third point's side of the first chord: no side, no radius.
    const double lato = cr / l12;
    if (!(std::fabs(lato) > 1e-8 + 2 * (errore + 1e-12 * 1e-8))) {
        if (std::fabs(std::fabs(lato) - 1e-8) <= errore + 1e-12 * 1e-8) return E::Incerta;
        if (std::fabs(lato) < 1e-8) return E::NonArco;
    }
    const double ux = -ax, uy = -ay;
    const double u2 = ux * ux + uy * uy, w2 = bx * bx + by * by, D = -2 * cr;
    const double cx = p2.x + (by * u2 - uy * w2) / D, cy = p2.y + (ux * w2 - bx * u2) / D;
    const double R = Ipotenusa(p1.x - cx, p1.y - cy);
    if (!std::isfinite(R)) return E::Incerta;
    // The distances of points near the circle are well conditioned; the centre and radius are
    // not, the less the points turn.
    const double errV = ERRORE_ARCO_CURVA * (scala + R);
    const double errC = errV * (1 + R / std::min(l12, l23));
    auto vicino = [&](double v, double limite) { return std::fabs(v - limite) <= errC + 1e-9 * limite; };
    // Well inside every limit (the usual case) neither test below can hold: the margins are twice
    // theirs and more than the rounding of the differences.
    const double dentroLimiti = 2 * errC + 2;
    if (!(R > 0.0002 + 2 * errC + 1e-12 && R < 5e8 - dentroLimiti && std::fabs(cx) < 1e9 - dentroLimiti &&
          std::fabs(cy) < 1e9 - dentroLimiti)) {
        if (vicino(R, 5e8) || vicino(R, 0.0002) || vicino(std::fabs(cx), 1e9) || vicino(std::fabs(cy), 1e9))
            return E::Incerta;
        if (R > 5e8 || R < 0.0002 || std::fabs(cx) > 1e9 || std::fabs(cy) > 1e9) return E::NonArco;
    }
    // The arc runs from p1 to p3 through p2, the way the points turn.
    const double verso = cr > 0 ? 1 : -1;
    const double v1x = p1.x - cx, v1y = p1.y - cy, v3x = p3.x - cx, v3y = p3.y - cy;
    const double s13 = verso * (v1x * v3y - v1y * v3x);
    if (std::fabs(s13) <= 4 * errC * R) return E::Incerta;
    const bool corto = s13 > 0;
    const int passo = std::max(1, (d - j - 1) / 5);
    const double sopra = TOLLERANZA_GEOMETRICA + errV;
    // One checked sample: 0 passes, 1 uncertain, 2 fails. The answer does not depend on the order
    // the samples are taken in (any failure fails, else any uncertainty).
    auto esamina = [&](int k) SEMPRE_INLINE_CURVA {
        const double sotto = TOLLERANZA_GEOMETRICA - errV;
        const double sotto2 = sotto * sotto, sopra2 = sopra * sopra;
        const double wx = P[k].x - cx, wy = P[k].y - cy;
        const double Dk = Ipotenusa(wx, wy);
        const double e1x = P[k].x - p1.x, e1y = P[k].y - p1.y, e3x = P[k].x - p3.x, e3y = P[k].y - p3.y;
        const double q1 = e1x * e1x + e1y * e1y, q3 = e3x * e3x + e3y * e3y;
        // Near the centre, or near an end (a sample repeated where two spans meet), the distance
        // takes other branches: within the limit of one end it is the distance to that end. The
        // squares decide; the band around the limit is far wider than their rounding.
        auto presso = [&](double q) { return sotto > 0 && q < sotto2 ? 1 : q > sopra2 ? 0 : 2; };
        // Away from both ends (the usual case) both are 0.
        const bool lontano = q1 > sopra2 && q3 > sopra2;
        const int presso1 = lontano ? 0 : presso(q1), presso3 = lontano ? 0 : presso(q3);
        if (Dk <= TOLLERANZA_GEOMETRICA + errC || presso1 + presso3 > 1) return 1;
        double valore;
        if (presso1 + presso3 == 1) {
            valore = std::sqrt(presso1 ? q1 : q3);
        } else {
            const double c1 = verso * (v1x * wy - v1y * wx), c3 = verso * (wx * v3y - wy * v3x);
            const double banda = 4 * errC * (R + Dk);
            if (std::fabs(c1) <= banda || std::fabs(c3) <= banda) return 1;
            const bool dentro = corto ? (c1 > 0 && c3 > 0) : !(c1 < 0 && c3 < 0);
            valore = dentro ? std::fabs(Dk - R) : std::sqrt(std::min(q1, q3));
        }
        if (valore > tolleranza + errV) return 2;
        return valore < tolleranza - errV ? 0 : 1;
    };
    bool incerta = false;
    int k = j + 1;
#if defined(__SSE2__)
    // Two samples at once: where both are the usual case (away from the ends and the centre,
    // inside the arc clear of the band, within the tolerance) both pass; otherwise each is taken
    // alone. The loop below has nothing left. The sense is folded into the radii (negation is
    // exact, so the cross products are the same numbers). A cross product c1 of the first radius
    // with a sample's is at most R times the sample's distance from p1 (as c3 from p3), and a
    // sample within the tolerance of the circle makes a band at most 4·errC·(2R + tolerance): so
    // both cross products beyond the bound below, with their rounding, put the sample clear of
    // both ends and of the band, without the distances to the ends.
    const double oltre = std::max(R * (sopra * (1 + 1e-14) + 1e-14 * (R + tolleranza)) * (1 + 1e-14),
                                  4 * errC * (2 * R + tolleranza) * (1 + 1e-14));
    auto coppie = [&](auto cortoCostante) SEMPRE_INLINE_CURVA {
        constexpr bool CORTO = decltype(cortoCostante)::value;
        const __m128d vcx = _mm_set1_pd(cx), vcy = _mm_set1_pd(cy);
        const __m128d a1x = _mm_set1_pd(verso * v1x), a1y = _mm_set1_pd(verso * v1y);
        const __m128d a3x = _mm_set1_pd(verso * v3x), a3y = _mm_set1_pd(verso * v3y);
        const __m128d soglia = _mm_set1_pd(oltre), centro = _mm_set1_pd(TOLLERANZA_GEOMETRICA + errC);
        const __m128d vR = _mm_set1_pd(R), limite = _mm_set1_pd(tolleranza - errV);
        const __m128d segno = _mm_set1_pd(-0.0);
        for (; k < d; k += 2 * passo) {
            // A last sample alone fills both lanes.
            const int k2 = k + passo < d ? k + passo : k;
            const __m128d u = _mm_loadu_pd(&P[k].x), v = _mm_loadu_pd(&P[k2].x);
            const __m128d wx = _mm_sub_pd(_mm_unpacklo_pd(u, v), vcx), wy = _mm_sub_pd(_mm_unpackhi_pd(u, v), vcy);
            const __m128d Dk = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(wx, wx), _mm_mul_pd(wy, wy)));
            const __m128d c1 = _mm_sub_pd(_mm_mul_pd(a1x, wy), _mm_mul_pd(a1y, wx));
            const __m128d c3 = _mm_sub_pd(_mm_mul_pd(wx, a3y), _mm_mul_pd(wy, a3x));
            __m128d ok = _mm_cmplt_pd(_mm_andnot_pd(segno, _mm_sub_pd(Dk, vR)), limite);
            ok = _mm_and_pd(ok, _mm_cmpgt_pd(Dk, centro));
            if constexpr (CORTO) {
                ok = _mm_and_pd(ok, _mm_and_pd(_mm_cmpgt_pd(c1, soglia), _mm_cmpgt_pd(c3, soglia)));
            } else {
                const __m128d zero = _mm_setzero_pd();
                ok = _mm_and_pd(ok, _mm_cmpgt_pd(_mm_andnot_pd(segno, c1), soglia));
                ok = _mm_and_pd(ok, _mm_cmpgt_pd(_mm_andnot_pd(segno, c3), soglia));
                ok = _mm_and_pd(ok, _mm_or_pd(_mm_cmpgt_pd(c1, zero), _mm_cmpgt_pd(c3, zero)));
            }
            const int passano = _mm_movemask_pd(ok);
            if (passano == 3) continue;
            // Only a lane that did not pass above is taken alone (one that did passes there too).
            for (int q = k, corsia = 1; q <= k2; q += passo, corsia = 2) {
                if (passano & corsia) continue;
                const int esito = esamina(q);
                if (esito == 2) return E::Fallisce;
                if (esito == 1) incerta = true;
            }
        }
        return E::Passa;
    };
    if ((corto ? coppie(std::true_type{}) : coppie(std::false_type{})) == E::Fallisce) return E::Fallisce;
#endif
    for (; k < d; k += passo) {
        const int esito = esamina(k);
        if (esito == 2) return E::Fallisce;
        if (esito == 1) incerta = true;
    }
    return incerta ? E::Incerta : E::Passa;
}

#if defined(CURVA_AVX)
// The four-lane helpers (a lambda would not take the AVX target of the function that uses it);
// + - * / on the lanes are GCC's vector operators, one instruction each.
#define AVX_CURVA __attribute__((target("avx"), always_inline)) inline
AVX_CURVA __m256d CorsieCurva(double v) { return _mm256_set1_pd(v); }
AVX_CURVA __m256d IpotenusaCorsieCurva(__m256d a, __m256d b) { return _mm256_sqrt_pd(a * a + b * b); }
AVX_CURVA __m256d AssolutoCorsieCurva(__m256d a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
AVX_CURVA __m256d MinoreCorsieCurva(__m256d a, __m256d b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
AVX_CURVA __m256d MaggioreCorsieCurva(__m256d a, __m256d b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
// Four (x, y) pairs into the lanes' x and y.
AVX_CURVA void XYCorsieCurva(const __m128d (&q)[4], __m256d* x, __m256d* y)
{
    const __m256d ac = _mm256_insertf128_pd(_mm256_castpd128_pd256(q[0]), q[2], 1);
    const __m256d bd = _mm256_insertf128_pd(_mm256_castpd128_pd256(q[1]), q[3], 1);
    *x = _mm256_unpacklo_pd(ac, bd);
    *y = _mm256_unpackhi_pd(ac, bd);
}
#undef AVX_CURVA

// Candidates (j, d) for the ends d0 .. d0 + 3 below dFine at once, one per lane, each lane by the
// sums of kind 1's prova and ProvaArcoTrePuntiCurva in their order (no FMA: every value is the
// scalar one): bit i set where candidate (j, d0 + i) surely passes the way those mostly end, every
// limit clear and every checked sample clear of the ends, the centre and the tolerance (the scalar
// pair test's quick way). A clear bit decides nothing: that end is tried the scalar way.
// j + 2 <= d0, dFine <= the last sample's index.
__attribute__((target("avx"))) int PassanoQuattroCurva(const PuntoTabulato* P, int j, int d0, int dFine,
                                                       double tolleranza)
{
    const int corsie = std::min(4, dFine - d0);
    if (corsie <= 0) return 0;
    // Lanes past dFine repeat the last one and are masked off at the end.
    int passo[4], controlli[4];
    __m128d punti2[4], punti3[4];
    int massimo = 0;
    // n samples between the ends, checked every passo: n of them from 1 to 9, else
    // ceil(n / passo) = 5 + ceil(r / passo) for n = 5 passo + r, r <= 4 < 2 passo.
    if (corsie == 4 && d0 - j - 1 >= 10) {
        // Four ends past the first few (the usual case): n and its quotient counted on.
        int p = (d0 - j - 1) / 5, r = d0 - j - 1 - 5 * p;
        for (int i = 0; i < 4; ++i) {
            const int d = d0 + i, m = j + (d - j) / 2;
            passo[i] = p;
            controlli[i] = 5 + (r > 0) + (r > p);
            massimo = std::max(massimo, controlli[i]);
            punti2[i] = _mm_loadu_pd(&P[m].x);
            punti3[i] = _mm_loadu_pd(&P[d].x);
            if (++r == 5) r = 0, ++p;
        }
    } else {
        for (int i = 0; i < 4; ++i) {
            const int d = d0 + std::min(i, corsie - 1), m = j + (d - j) / 2;
            const int n = d - j - 1;
            if (n < 10) {
                passo[i] = 1;
                controlli[i] = n;
            } else {
                const int p = n / 5, r = n - 5 * p;
                passo[i] = p;
                controlli[i] = 5 + (r > 0) + (r > p);
            }
            massimo = std::max(massimo, controlli[i]);
            punti2[i] = _mm_loadu_pd(&P[m].x);
            punti3[i] = _mm_loadu_pd(&P[d].x);
        }
    }
    __m256d p2x, p2y, p3x, p3y;
    XYCorsieCurva(punti2, &p2x, &p2y);
    XYCorsieCurva(punti3, &p3x, &p3y);
    const __m256d p1x = CorsieCurva(P[j].x), p1y = CorsieCurva(P[j].y);
    // Few divisions and square roots below: the lanes wait on them. Where a test of the scalar
    // sums is taken here another way, the other way holds only where that test surely holds: its
    // limit moved by 1e-14 or more against roundings of a few units in 2^-53, so a lane it passes
    // is one the scalar sums pass.
    // The candidate is an arc: its ends apart (the square against the limit's).
    const __m256d d13x = p3x - p1x, d13y = p3y - p1y;
    __m256d ok = _mm256_cmp_pd(d13x * d13x + d13y * d13y, CorsieCurva(DISTANZA_NODI * DISTANZA_NODI * (1 + 1e-14)),
                               _CMP_GE_OQ);
    const __m256d ax = p2x - p1x, ay = p2y - p1y, bx = p3x - p2x, by = p3y - p2y;
    const __m256d l12 = IpotenusaCorsieCurva(ax, ay), l23 = IpotenusaCorsieCurva(bx, by);
    const __m256d scala = AssolutoCorsieCurva(p1x) + AssolutoCorsieCurva(p1y) + l12 + l23;
    ok = _mm256_and_pd(ok, MinoreCorsieCurva(scala, CorsieCurva(1e12)));
    const __m256d errore = CorsieCurva(ERRORE_ARCO_CURVA) * scala + CorsieCurva(1e-300);
    const __m256d vicini = CorsieCurva(TOLLERANZA_GEOMETRICA) + CorsieCurva(2) * errore;
    ok = _mm256_and_pd(ok, _mm256_and_pd(MaggioreCorsieCurva(l12, vicini), MaggioreCorsieCurva(l23, vicini)));
    const __m256d cr = ax * by - ay * bx;
    // |cr / (l12 l23)| and |cr / l12| above their limits, as products.
    const __m256d modulo = AssolutoCorsieCurva(cr);
    ok = _mm256_and_pd(ok, MaggioreCorsieCurva(modulo, CorsieCurva((0.00001 + 2e-9) * (1 + 1e-14)) * (l12 * l23)));
    const __m256d limiteLato = CorsieCurva(1e-8) + CorsieCurva(2) * (errore + CorsieCurva(1e-12 * 1e-8));
    ok = _mm256_and_pd(ok, MaggioreCorsieCurva(modulo, limiteLato * CorsieCurva(1 + 1e-14) * l12));
    const __m256d segno = CorsieCurva(-0.0);
    const __m256d ux = _mm256_xor_pd(ax, segno), uy = _mm256_xor_pd(ay, segno);
    const __m256d u2 = ux * ux + uy * uy, w2 = bx * bx + by * by, D = CorsieCurva(-2) * cr;
    const __m256d cx = p2x + (by * u2 - uy * w2) / D, cy = p2y + (ux * w2 - bx * u2) / D;
    const __m256d R = IpotenusaCorsieCurva(p1x - cx, p1y - cy);
    const __m256d errV = CorsieCurva(ERRORE_ARCO_CURVA) * (scala + R);
    // R / min(l12, l23) from above, by the reciprocal of single precision (within 1.5 2^-12 of it,
    // the lengths within its range where a lane is open): errC no smaller than the scalar one,
    // which makes every test below harder.
    const __m256d inverso =
        _mm256_cvtps_pd(_mm_rcp_ps(_mm256_cvtpd_ps(_mm256_min_pd(l12, l23)))) * CorsieCurva(1 + 1e-3);
    const __m256d errC = errV * (CorsieCurva(1) + R * inverso);
    const __m256d dentroLimiti = CorsieCurva(2) * errC + CorsieCurva(2);
    ok = _mm256_and_pd(ok, MaggioreCorsieCurva(R, CorsieCurva(0.0002) + CorsieCurva(2) * errC + CorsieCurva(1e-12)));
    ok = _mm256_and_pd(ok, MinoreCorsieCurva(R, CorsieCurva(5e8) - dentroLimiti));
    ok = _mm256_and_pd(ok, MinoreCorsieCurva(AssolutoCorsieCurva(cx), CorsieCurva(1e9) - dentroLimiti));
    ok = _mm256_and_pd(ok, MinoreCorsieCurva(AssolutoCorsieCurva(cy), CorsieCurva(1e9) - dentroLimiti));
    const __m256d zero = _mm256_setzero_pd();
    const __m256d verso = _mm256_blendv_pd(CorsieCurva(-1), CorsieCurva(1), MaggioreCorsieCurva(cr, zero));
    const __m256d v1x = p1x - cx, v1y = p1y - cy, v3x = p3x - cx, v3y = p3y - cy;
    const __m256d s13 = verso * (v1x * v3y - v1y * v3x);
    ok = _mm256_and_pd(ok, MaggioreCorsieCurva(AssolutoCorsieCurva(s13), CorsieCurva(4) * errC * R));
    if (_mm256_movemask_pd(ok) == 0) return 0;
    const __m256d corto = MaggioreCorsieCurva(s13, zero);
    const __m256d tol = CorsieCurva(tolleranza), sopra = CorsieCurva(TOLLERANZA_GEOMETRICA) + errV;
    const __m256d margine = CorsieCurva(1 + 1e-14);
    const __m256d oltre = _mm256_max_pd(R * (sopra * margine + CorsieCurva(1e-14) * (R + tol)) * margine,
                                        CorsieCurva(4) * errC * (CorsieCurva(2) * R + tol) * margine);
    const __m256d a1x = verso * v1x, a1y = verso * v1y, a3x = verso * v3x, a3y = verso * v3y;
    const __m256d limite = tol - errV, centro = CorsieCurva(TOLLERANZA_GEOMETRICA) + errC;
    // A sample's distance Dk from the centre with |Dk - R| < limite and Dk > centro, by its square
    // q: R - limite and R + limite lie within a factor 2 of R (R > 4 limite), where Dk - R is
    // exact; each square bound 1e-14 inside its limit's.
    ok = _mm256_and_pd(ok, MaggioreCorsieCurva(R, CorsieCurva(4) * limite));
    const __m256d basso = _mm256_max_pd(R - limite, centro), alto = R + limite;
    const __m256d minimoQ = basso * basso * CorsieCurva(1 + 1e-14), massimoQ = alto * alto * CorsieCurva(1 - 1e-14);
    // A sample within sotto of one end and beyond sopra from the other (a sample repeated where two
    // spans meet), clear of the centre, passes the scalar way by its distance to that end, which
    // lies far inside the tolerance: by the scalar sums of those squares, taken only where the
    // quick test above does not pass a lane.
    const __m256d sottoV = CorsieCurva(TOLLERANZA_GEOMETRICA) - errV;
    const __m256d sotto2 = sottoV * sottoV, sopra2 = sopra * sopra;
    const __m256d centroQ = centro * centro * CorsieCurva(1 + 1e-14);
    const __m256d pressoLecito = _mm256_and_pd(MaggioreCorsieCurva(sottoV, zero),
                                               MinoreCorsieCurva(sottoV * CorsieCurva(1 + 1e-12), limite));
    // Each lane's next sample, all moving on while every lane has samples left; then a lane with its
    // samples done takes its last again (the same answer).
    const PuntoTabulato *c0 = P + j + 1, *c1p = c0, *c2p = c0, *c3p = c0;
    const int comuni = std::min(std::min(controlli[0], controlli[1]), std::min(controlli[2], controlli[3])) - 1;
    // Every lane still open on the short way (the usual case): the short way's test alone.
    const int aperte = _mm256_movemask_pd(ok);
    const bool tuttiCorti = (_mm256_movemask_pd(corto) & aperte) == aperte;
    for (int t = 0; t < massimo; ++t) {
        const __m128d q[4] = {_mm_loadu_pd(&c0->x), _mm_loadu_pd(&c1p->x), _mm_loadu_pd(&c2p->x),
                              _mm_loadu_pd(&c3p->x)};
        if (t < comuni) {
            c0 += passo[0], c1p += passo[1], c2p += passo[2], c3p += passo[3];
        } else {
            if (t + 1 < controlli[0]) c0 += passo[0];
            if (t + 1 < controlli[1]) c1p += passo[1];
            if (t + 1 < controlli[2]) c2p += passo[2];
            if (t + 1 < controlli[3]) c3p += passo[3];
        }
        __m256d x, y;
        XYCorsieCurva(q, &x, &y);
        const __m256d wx = x - cx, wy = y - cy;
        const __m256d q2 = wx * wx + wy * wy;
        const __m256d c1 = a1x * wy - a1y * wx, c3 = wx * a3y - wy * a3x;
        const __m256d seCorto = _mm256_and_pd(MaggioreCorsieCurva(c1, oltre), MaggioreCorsieCurva(c3, oltre));
        __m256d passa = _mm256_and_pd(MaggioreCorsieCurva(q2, minimoQ), MinoreCorsieCurva(q2, massimoQ));
        if (tuttiCorti) {
            passa = _mm256_and_pd(passa, seCorto);
        } else {
            const __m256d seLungo =
                _mm256_and_pd(_mm256_and_pd(MaggioreCorsieCurva(AssolutoCorsieCurva(c1), oltre),
                                            MaggioreCorsieCurva(AssolutoCorsieCurva(c3), oltre)),
                              _mm256_or_pd(MaggioreCorsieCurva(c1, zero), MaggioreCorsieCurva(c3, zero)));
            passa = _mm256_and_pd(passa, _mm256_blendv_pd(seLungo, seCorto, corto));
        }
        if (_mm256_movemask_pd(_mm256_andnot_pd(passa, ok)) != 0) {
            const __m256d e1x = x - p1x, e1y = y - p1y, e3x = x - p3x, e3y = y - p3y;
            const __m256d q1 = e1x * e1x + e1y * e1y, q3 = e3x * e3x + e3y * e3y;
            const __m256d presso =
                _mm256_or_pd(_mm256_and_pd(MinoreCorsieCurva(q1, sotto2), MaggioreCorsieCurva(q3, sopra2)),
                             _mm256_and_pd(MinoreCorsieCurva(q3, sotto2), MaggioreCorsieCurva(q1, sopra2)));
            passa = _mm256_or_pd(passa, _mm256_and_pd(_mm256_and_pd(presso, pressoLecito),
                                                      MaggioreCorsieCurva(q2, centroQ)));
        }
        ok = _mm256_and_pd(ok, passa);
        if (_mm256_movemask_pd(ok) == 0) return 0;
    }
    return _mm256_movemask_pd(ok) & ((1 << corsie) - 1);
}
#endif

// The same for a segment candidate from sample a to sample b (CSegmento's validity, PuntoSegmento's
// branches); NonArco: no segment.
ProvaArcoCurva ProvaSegmentoCurva(const PuntoTabulato* P, int a, int b, double tolleranza)
{
    using E = ProvaArcoCurva;
    const PuntoTabulato &pa = P[a], &pb = P[b];
    const double dx = pb.x - pa.x, dy = pb.y - pa.y;
    const double L = Ipotenusa(dx, dy);
    const double scala = std::fabs(pa.x) + std::fabs(pa.y) + L;
    if (!(scala < 1e8)) return E::Incerta;
    const double err = ERRORE_ARCO_CURVA * scala + 1e-300;
    if (std::fabs(L - 0.00001) <= err) return E::Incerta;
    if (L < 0.00001) return E::NonArco;
    bool incerta = false;
    const int passo = std::max(1, (b - a - 1) / 5);
    for (int k = a + 1; k < b; k += passo) {
        const double qx = P[k].x - pa.x, qy = P[k].y - pa.y;
        const double u = (qx * dx + qy * dy) / L;
        if (std::fabs(u - TOLLERANZA_GEOMETRICA) <= err || std::fabs(u - (L - TOLLERANZA_GEOMETRICA)) <= err) {
            incerta = true;
            continue;
        }
        const double valore = u < TOLLERANZA_GEOMETRICA ? Ipotenusa(qx, qy)
                              : u <= L - TOLLERANZA_GEOMETRICA ? std::fabs(dx * qy - dy * qx) / L
                                                              : Ipotenusa(P[k].x - pb.x, P[k].y - pb.y);
        if (valore > tolleranza + err) return E::Fallisce;
        if (!(valore < tolleranza - err)) incerta = true;
    }
    return incerta ? E::Incerta : E::Passa;
}

// Samples 0..K-1 that lie within a hair of the line from the first to the last, in order along
// it: apart by a gap, or repeated (where two spans meet, a sample within DOPPIO of the one before).
// Then every candidate from the first sample passes: an arc candidate's points turn far less than
// the line crossing's limit (sine at most 4·band/gap) or two of them are repeated (no arc), and a
// segment's checked samples lie within 4·band of it, or are repeats of its far end. So the
// greedy search from the first sample keeps the candidate to the last one.
inline SEMPRE_INLINE_CURVA bool CatenaDritta(const PuntoTabulato* P, int K, double tolleranza)
{
    if (K < 3) return false;
    const double x0 = P[0].x, y0 = P[0].y;
    const double Dx = P[K - 1].x - x0, Dy = P[K - 1].y - y0;
    const double L = Ipotenusa(Dx, Dy);
    if (!(L > 0) || !(std::fabs(x0) + std::fabs(y0) + L < 1e7)) return false;
    const double ux = Dx / L, uy = Dy / L;
    constexpr double FASCIA = 1e-6, DOPPIO = 1e-7;
    // tGruppo: where the last run of repeated samples starts along the line; the first sample
    // stands alone.
    double tGruppo = 0, gap = std::numeric_limits<double>::infinity(), fascia = 0;
    // The run along the line, sample by sample (any failure ends the proof, so the side distances
    // may be taken first).
    auto lungo = [&](int k, double t) {
        if (k > 1 && std::fabs(t - tGruppo) <= DOPPIO) return true;
        if (!(t - tGruppo > 2 * TOLLERANZA_GEOMETRICA)) return false;
        gap = std::min(gap, t - tGruppo);
        tGruppo = t;
        return true;
    };
    int k = 1;
#if defined(__SSE2__)
    // Two samples at once, each lane by the scalar sums below; the widest side distance of the
    // lanes taken at the end (none is NaN: each passed its band).
    const __m128d vx0 = _mm_set1_pd(x0), vy0 = _mm_set1_pd(y0), vux = _mm_set1_pd(ux), vuy = _mm_set1_pd(uy);
    const __m128d segno = _mm_set1_pd(-0.0), vFascia = _mm_set1_pd(FASCIA);
    __m128d larghe = _mm_setzero_pd();
    for (; k + 1 < K; k += 2) {
        const __m128d a = _mm_loadu_pd(&P[k].x), b = _mm_loadu_pd(&P[k + 1].x);
        const __m128d qx = _mm_sub_pd(_mm_unpacklo_pd(a, b), vx0), qy = _mm_sub_pd(_mm_unpackhi_pd(a, b), vy0);
        const __m128d t = _mm_add_pd(_mm_mul_pd(qx, vux), _mm_mul_pd(qy, vuy));
        const __m128d e = _mm_andnot_pd(segno, _mm_sub_pd(_mm_mul_pd(qx, vuy), _mm_mul_pd(qy, vux)));
        if (_mm_movemask_pd(_mm_cmple_pd(e, vFascia)) != 3) return false;
        larghe = _mm_max_pd(larghe, e);
        if (!lungo(k, _mm_cvtsd_f64(t)) || !lungo(k + 1, _mm_cvtsd_f64(_mm_unpackhi_pd(t, t)))) return false;
    }
    fascia = std::max(_mm_cvtsd_f64(larghe), _mm_cvtsd_f64(_mm_unpackhi_pd(larghe, larghe)));
#endif
    for (; k < K; ++k) {
        const double qx = P[k].x - x0, qy = P[k].y - y0;
        const double t = qx * ux + qy * uy, e = std::fabs(qx * uy - qy * ux);
        if (!(e <= FASCIA)) return false;
        fascia = std::max(fascia, e);
        if (!lungo(k, t)) return false;
    }
    // Every sample lies within L + 1e-5 of the first: the coordinates' scale is at most this.
    const double massimo = std::fabs(x0) + std::fabs(y0) + 2 * (L + 1e-5);
    // Bound of every rounding above and below (differences of coordinates, their products over a
    // length): a few epsilons of the scale.
    const double arrotondamento = 1e-13 * (massimo + L) + 1e-12;
    fascia += arrotondamento;
    gap -= 2 * DOPPIO + 2 * arrotondamento;
    // Repeated samples (each within DOPPIO of the first of its run along the line): within this
    // of each other.
    const double vicini = 2 * DOPPIO + 2 * fascia + 2 * arrotondamento;
    // How far the slant of a chord moves a projection.
    const double scarto = 6 * fascia * fascia / gap + 2 * arrotondamento;
    // Arc candidates: the ends apart beyond the close limit, or repeated; the turn's sine clear
    // of 1e-5 and of its uncertain band.
    const double errore = ERRORE_ARCO_CURVA * (massimo + 2 * L + 1);
    if (!(gap > TOLLERANZA_GEOMETRICA + errore + arrotondamento) || !(gap > DISTANZA_NODI + arrotondamento) ||
        !(vicini < TOLLERANZA_GEOMETRICA - errore - arrotondamento))
        return false;
    if (!(4 * fascia / gap + 1e-12 < 0.00001 - 1e-9 - 1e-12)) return false;
    // Segment candidates: each checked sample in the middle branch inside the tolerance, or in
    // the far end's branch next to it.
    const double err = ERRORE_ARCO_CURVA * (massimo + L + 1);
    if (!(gap - scarto > TOLLERANZA_GEOMETRICA + err) || !(vicini + scarto < TOLLERANZA_GEOMETRICA - err))
        return false;
    return 4 * fascia + arrotondamento < tolleranza - err && vicini < tolleranza - err;
}
} // namespace

double DifferenzaAngolareAssoluta(double a, double b)
{
    double d = std::fabs(NormalizzaAngolo(a) - NormalizzaAngolo(b));
    return d > PI_GRECO ? DUE_PI - d : d;
}

CEnte* ArcoOSegmentoTangente(const CPuntoXYZ& p, double a, const CPuntoXYZ& q, double b, double g)
{
    double limite = g * PI_GRECO / 180;
    CEnte* pezzo = nullptr;
    if (DifferenzaAngolareAssoluta(a, b) > limite) {
        pezzo = SeValido(new CArco(a, p, q), ENTE_ARCO);
    } else {
        pezzo = SeValido(new CSegmento(p.x, p.y, 0, q.x, q.y, 0), ENTE_SEGMENTO);
        if (pezzo && DifferenzaAngolareAssoluta(Direzione(p.x, p.y, q.x, q.y), a) > limite) {
            delete pezzo;
            pezzo = nullptr;
        }
    }
    if (pezzo && DifferenzaAngolareAssoluta(TangenteFinale(pezzo), b) > UN_GRADO) {
        delete pezzo;
        pezzo = nullptr;
    }
    return pezzo;
}

bool CentroPerPuntoETangente(double& x, double& y, const CPuntoXYZ& p, double theta, const CPuntoXYZ& q)
{
    if (Ipotenusa(q.x - p.x, q.y - p.y) < DISTANZA_NODI) return false;
    ElementoGeometrico normale = ElementoRetta(p.x, p.y, NormalizzaAngolo(theta + MEZZO_PI));
    ElementoGeometrico asse =
        ElementoRetta((p.x + q.x) / 2, (p.y + q.y) / 2, NormalizzaAngolo(Direzione(p.x, p.y, q.x, q.y) + MEZZO_PI));
    double cx = 0, cy = 0;
    if (!IntersecaElementi(&cx, &cy, normale, asse, 0, DISTANZA_NODI)) return false;
    x = cx;
    y = cy;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Curve kind 0: segments through the sampled points.

void CCurva::CostruisciSegmenti()
{
    const int n = NumeroPoli();
    for (int i = 0; i < n; ++i) {
        NodoCurva& nodo = nodi[i];
        nodo.primoPezzo = i == 0 ? 0 : nodi[i - 1].ultimoPezzo + 1;
        nodo.ultimoPezzo = -1;
        int b = nodo.primoPunto;
        while (b < nodo.ultimoPunto) {
            int trovato = -1;
            CEnte* pezzo = nullptr;
            for (int j = b + 1; j <= nodo.ultimoPunto; ++j) {
                const PuntoTabulato &pb = puntiTabulati[b], &pj = puntiTabulati[j];
                pezzo = SeValido(new CSegmento(pb.x, pb.y, 0, pj.x, pj.y, 0), ENTE_SEGMENTO);
                if (pezzo) {
                    trovato = j;
                    break;
                }
            }
            if (trovato < 0) break;
            AggiungiPezzo(pezzo);
            nodo.ultimoPezzo = static_cast<int>(pezzi.GetSize() - 1);
            b = trovato;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Curve kind 1: arcs through three sampled points while the samples stay within the tolerance.

void CCurva::CostruisciArchi()
{
#if defined(CURVA_AVX)
    if (ConAvx()) {
        CostruisciArchiAvx();
        return;
    }
#endif
    // Out of line, so that the AVX way does not pay for this one's frame.
    [this]() __attribute__((noinline)) { return CostruisciArchiCorpo(); }();
}

#if defined(CURVA_AVX)
__attribute__((target("avx"))) void CCurva::CostruisciArchiAvx()
{
    CostruisciArchiCorpo();
}
#endif

inline SEMPRE_INLINE_CURVA void CCurva::CostruisciArchiCorpo()
{
    const int n = NumeroPoli();
    const int K = static_cast<int>(puntiTabulati.GetSize());
    // The samples, unchanged while the chain is built: read without the array's index checks.
    const PuntoTabulato* P = puntiTabulati.GetData();
    // The nodes too (their count does not change here).
    NodoCurva* const nodo = nodi.GetData();
    for (int i = 0; i < n; ++i) nodo[i].primoPezzo = nodo[i].ultimoPezzo = -1;
    auto punto = [&](int i) { return CPuntoXYZ(P[i].x, P[i].y, 0); };
    // Each sampled point as an element, made once: the candidates built and checked read the same
    // points many times.
    std::vector<ElementoGeometrico> elementi;
    std::vector<uint8_t> pronto;
    auto elemento = [&](int i) -> const ElementoGeometrico& {
        if (elementi.empty()) {
            elementi.resize(static_cast<size_t>(K));
            pronto.assign(static_cast<size_t>(K), 0);
        }
        const size_t k = static_cast<size_t>(i);
        if (!pronto[k]) {
            elementi[k] = ElementoPunto(P[i].x, P[i].y);
            pronto[k] = 1;
        }
        return elementi[k];
    };
    auto segmento = [&](int a, int b) {
        return SeValido(new CSegmento(punto(a), punto(b)), ENTE_SEGMENTO);
    };
    auto candidato = [&](int j, int d) -> CEnte* {
        if (j == K - 2) return segmento(j, d);
        int m = j + (d - j) / 2;
        CEnte* c = nullptr;
        if (Ipotenusa(P[d].x - P[j].x, P[d].y - P[j].y) >=
            DISTANZA_NODI) {
            // The coordinates as they are: no point elements made.
            const double tre[6] = {P[j].x, P[j].y, P[m].x,
                                   P[m].y, P[d].x, P[d].y};
            c = SeValido(new CArco(tre), ENTE_ARCO);
        } else {
            c = SeValido(new CCerchio(punto(j), punto(j + (m - j) / 2), punto(m)), ENTE_CERCHIO);
        }
        return c ? c : segmento(j, d);
    };
    auto verifica = [&](CEnte* c, int j, int d) {
        int passo = std::max(1, (d - j - 1) / 5);
        for (int k = j + 1; k < d; k += passo)
            if (std::fabs(DistanzaAssolutaPezzo(c, elemento(k))) > tolleranza) return false;
        return true;
    };
    // What candidate (j, d) does, without keeping it: none, or whether it passes the check. The
    // pieces tried are built on the stack, and most arcs not at all (ProvaArcoTrePuntiCurva).
    enum { NESSUNO, PASSA, FALLISCE };
    auto provaEnte = [&](CEnte* c, int j, int d) { return verifica(c, j, d) ? PASSA : FALLISCE; };
    auto provaSegmento = [&](int a, int b) SEMPRE_INLINE_CURVA {
        if (!provaDiretta) {
            const ProvaArcoCurva p = ProvaSegmentoCurva(P, a, b, tolleranza);
            if (p == ProvaArcoCurva::Passa) return PASSA;
            if (p == ProvaArcoCurva::Fallisce) return FALLISCE;
            if (p == ProvaArcoCurva::NonArco) return NESSUNO;
        }
        CSegmento s(punto(a), punto(b));
        return Valido(&s, ENTE_SEGMENTO) ? provaEnte(&s, a, b) : NESSUNO;
    };
    auto prova = [&](int j, int d) SEMPRE_INLINE_CURVA {
        // Next samples: the middle point is the first, so every way below (no arc, no circle
        // through one point twice) ends in the segment.
        if (j == K - 2 || (d == j + 1 && !provaDiretta)) return provaSegmento(j, d);
        int m = j + (d - j) / 2;
        if (Ipotenusa(P[d].x - P[j].x, P[d].y - P[j].y) >= DISTANZA_NODI) {
            const ProvaArcoCurva p = provaDiretta
                                         ? ProvaArcoCurva::Incerta
                                         : ProvaArcoTrePuntiCurva(P, j, m, d, tolleranza);
            if (p == ProvaArcoCurva::Passa) return PASSA;
            if (p == ProvaArcoCurva::Fallisce) return FALLISCE;
            if (p == ProvaArcoCurva::NonArco) return provaSegmento(j, d);
            CArco c(elemento(j), elemento(m), elemento(d));
            if (Valido(&c, ENTE_ARCO)) return provaEnte(&c, j, d);
        } else {
            CCerchio c(punto(j), punto(j + (m - j) / 2), punto(m));
            if (Valido(&c, ENTE_CERCHIO)) return provaEnte(&c, j, d);
        }
        return provaSegmento(j, d);
    };
    // The nodes whose sampled range holds index q (at most two: ranges share their ends).
    // The last node of 0..n-2 whose range starts at or before q: the ranges start in increasing
    // order (the sampling gives every span a point) and q never decreases from call to call, so
    // the node is found by walking on from the last one.
    int trovato = 0;
    auto segnaNodi = [&](int q, int indice) SEMPRE_INLINE_CURVA {
        while (trovato + 1 <= n - 2 && nodo[trovato + 1].primoPunto <= q) ++trovato;
        for (int i = trovato; i >= 0 && i >= trovato - 1; --i) {
            if (nodo[i].primoPunto <= q && q <= nodo[i].ultimoPunto) {
                nodo[i].ultimoPezzo = indice;
                if (nodo[i].primoPezzo == -1) nodo[i].primoPezzo = indice;
            }
        }
    };
    int j = 0;
    if (!provaDiretta && CatenaDritta(P, K, tolleranza)) {
        // Every candidate from the first sample passes: the search stops at the last one, whose
        // three points give no arc (as shown above), so it is the segment.
        CEnte* pezzo = segmento(0, K - 1);
        if (pezzo) {
            AggiungiPezzo(pezzo);
            const int indice = static_cast<int>(pezzi.GetSize() - 1);
            segnaNodi(0, indice);
            segnaNodi(K - 1, indice);
            if (pezzoAccettabile && !pezzoAccettabile(*pezzo)) return;
            j = K - 1;
        } else {
            j = std::max(1, K - 2);
        }
    }
#if defined(CURVA_AVX)
    // Four ends at a time in lanes where the AVX form runs: those that surely pass are taken, the
    // others tried one by one as before.
    const bool aQuattro = !provaDiretta && ConAvx();
#endif
    while (j < K - 1) {
        int dMigliore = -1, dFermata = K;
#if defined(CURVA_AVX)
        int passano = 0, primoQuattro = -4;
#endif
        for (int d = j + 1; d <= K - 1; ++d) {
#if defined(CURVA_AVX)
            if (aQuattro && d >= j + 2 && d <= K - 2) {
                if (d >= primoQuattro + 4) {
                    primoQuattro = d;
                    passano = PassanoQuattroCurva(P, j, d, K - 1, tolleranza);
                    // All four pass (the usual case): the last of them is the best so far.
                    if (passano == 15) {
                        d += 3;
                        dMigliore = d;
                        continue;
                    }
                }
                if ((passano >> (d - primoQuattro)) & 1) {
                    dMigliore = d;
                    continue;
                }
            }
#endif
            const int esito = prova(j, d);
            if (esito == NESSUNO) continue;
            bool ok = esito == PASSA;
            bool ultima = d == K - 1;
            if (ok && !ultima) {
                dMigliore = d;
                continue;
            }
            // At the last end a candidate that fails the check gives way to the best one so far.
            if (ultima && (ok || dMigliore < 0)) dMigliore = d;
            dFermata = d;
            break;
        }
        // The best candidate built once, as it was tried.
        CEnte* migliore = dMigliore < 0 ? nullptr : candidato(j, dMigliore);
        if (!migliore) {
            j = dFermata < K ? std::max(j + 1, dFermata - 1) : K - 1;
            continue;
        }
        AggiungiPezzo(migliore);
        int indice = static_cast<int>(pezzi.GetSize() - 1);
        segnaNodi(j, indice);
        segnaNodi(dMigliore, indice);
        if (pezzoAccettabile && !pezzoAccettabile(*migliore)) return;
        j = dMigliore;
    }
}

// ---------------------------------------------------------------------------------------------
// Curve kind 2: tangent arcs from node to node.

bool CCurva::CostruisciArchiTangenti()
{
    const int n = NumeroPoli(), N = n - 1;
    for (int i = 0; i < n; ++i) {
        nodi[i].parametroRaggiunto = 0;
        nodi[i].primoPezzo = nodi[i].ultimoPezzo = -1;
    }
    auto distanzaPunto = [](CEnte* pezzo, double x, double y) {
        CPunto p(x, y);
        return std::fabs(p.DistanzaDaEnte(pezzo));
    };
    auto accoda = [&](CEnte* pezzo, int nodo) {
        AggiungiPezzo(pezzo);
        int indice = static_cast<int>(pezzi.GetSize() - 1);
        nodi[nodo].ultimoPezzo = indice;
        if (nodi[nodo].primoPezzo == -1) nodi[nodo].primoPezzo = indice;
    };
    int s = 0, e = N;
    CPuntoXYZ C = PuntoPolo(0);
    double alfa = nodi[0].angolo;
    bool completa = true;
    while (s != e) {
        if (pezzi.GetSize() >= MAX_PEZZI_CURVA) return false;
        CEnte* pezzo = ArcoOSegmentoTangente(C, alfa, PuntoPolo(e), nodi[e].angolo, tolleranzaAngolare);
        if (pezzo) {
            for (int k = s + 1; k < e; ++k) {
                if (distanzaPunto(pezzo, nodi[k].x, nodi[k].y) > tolleranza) {
                    delete pezzo;
                    pezzo = nullptr;
                    break;
                }
            }
        }
        if (pezzo) {
            AggiungiPezzo(pezzo);
            nodi[s].ultimoPezzo = static_cast<int>(pezzi.GetSize() - 1);
            s = e;
            e = N;
            C = Fine(pezzo);
            alfa = TangenteFinale(pezzo);
            continue;
        }
        if (s + 1 < e) {
            --e;
            continue;
        }
        double lo = nodi[s].parametroRaggiunto;
        double hi = Ipotenusa(nodi[s + 1].x - nodi[s].x, nodi[s + 1].y - nodi[s].y);
        bool trovato = false;
        while (lo + 0.001 < hi) {
            hi = (lo + hi) / 2;
            double qx = 0, qy = 0, beta = 0, v = 0;
            ValutaSpline(s, hi, qx, qy, beta, v);
            pezzo = ArcoOSegmentoTangente(C, alfa, CPuntoXYZ(qx, qy, 0), beta, tolleranzaAngolare);
            if (pezzo) {
                double mx = 0, my = 0, ma = 0;
                ValutaSpline(s, (lo + hi) / 2, mx, my, ma, v);
                if (distanzaPunto(pezzo, mx, my) > 10) {
                    delete pezzo;
                    pezzo = nullptr;
                }
            }
            if (pezzo) {
                accoda(pezzo, s);
                e = N;
                lo = hi;
                nodi[s].parametroRaggiunto = hi;
                alfa = TangenteFinale(pezzo);
                C = Fine(pezzo);
                trovato = true;
                break;
            }
        }
        if (!trovato) {
            // No tangent piece fits: the chain ends with a point and the curve is reported unbuilt.
            CPunto* p = new CPunto(nodi[e].x, nodi[e].y);
            accoda(p, e);
            completa = false;
            break;
        }
    }
    if (chiusa && pezzi.GetSize() > 1) RaccordaGiunzione();
    return completa;
}

void CCurva::RaccordaGiunzione()
{
    CEnte* E = pezzi.GetAt(pezzi.GetSize() - 1);
    CEnte* F = pezzi.GetAt(0);
    auto tratto = [](CEnte* p) { return p->geometria.tipo == ENTE_SEGMENTO || p->geometria.tipo == ENTE_ARCO; };
    if (!tratto(E) || !tratto(F)) return;
    if (E->geometria.tipo == ENTE_ARCO && F->geometria.tipo == ENTE_ARCO) {
        CPuntoXYZ fineE = Fine(E);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool t1 = IntersecaElementi(&x1, &y1, F->geometria, E->geometria, 0, DISTANZA_NODI) != 0;
        bool t2 = IntersecaElementi(&x2, &y2, E->geometria, F->geometria, 0, DISTANZA_NODI) != 0;
        bool conX = t1 || t2;
        double X = x2, Y = y2;
        if (t1 && (!t2 || Ipotenusa(x1 - fineE.x, y1 - fineE.y) < Ipotenusa(x2 - fineE.x, y2 - fineE.y)))
            X = x1, Y = y1;
        if (conX) {
            ImpostaAngoloEstremo(E, X, Y, true);
            ImpostaAngoloEstremo(F, X, Y, false);
        }
    }
    double aE = TangenteFinale(E), aF = 0;
    F->AngoloTangente(0, aF);
    if (DifferenzaAngolareAssoluta(aE, aF) <= tolleranzaAngolare * PI_GRECO / 180) return;
    double cx = (std::cos(aE - PI_GRECO) + std::cos(aF)) / 2, sx = (std::sin(aE - PI_GRECO) + std::sin(aF)) / 2;
    CPuntoXYZ J = Fine(E);
    double r = std::min(Dimensione(E), Dimensione(F));
    bool trovato = false;
    while (r > 0.001 && !trovato) {
        r *= 0.9;
        double hx = J.x + r * cx, hy = J.y + r * sx;
        double ccx = 0, ccy = 0;
        if (!CerchioRaccordo(E->geometria, F->geometria, r, hx, hy, ccx, ccy)) continue;
        ElementoGeometrico cerchio = ElementoCerchio(ccx, ccy, r);
        double t1x = 0, t1y = 0, t2x = 0, t2y = 0;
        if (!IntersecaElementi(&t1x, &t1y, cerchio, E->geometria, 0, DISTANZA_NODI) ||
            !IntersecaElementi(&t2x, &t2y, cerchio, F->geometria, 0, DISTANZA_NODI))
            continue;
        double th1 = Direzione(ccx, ccy, t1x, t1y), th2 = Direzione(ccx, ccy, t2x, t2y);
        CArco* raccordo = DifferenzaAngoloAntiorario(th1, th2) <= PI_GRECO ? new CArco(ccx, ccy, 0, r, th1, th2)
                                                                          : new CArco(ccx, ccy, 0, -r, th2, th1);
        trovato = true;
        if (Valido(raccordo, ENTE_ARCO) && raccordo->geometria.lunghezza > 0.001) {
            TagliaPezzo(E, t1x, t1y, true);
            TagliaPezzo(F, t2x, t2y, false);
            AggiungiPezzo(raccordo);
            int indice = static_cast<int>(pezzi.GetSize() - 1);
            NodoCurva& ultimo = nodi[NumeroPoli() - 1];
            ultimo.ultimoPezzo = indice;
            if (ultimo.primoPezzo == -1) ultimo.primoPezzo = indice;
        } else {
            delete raccordo;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Curve kind 3: blended circles through the nodes.

CEnte* CCurva::ArcoContinuazione(CEnte* u, double qx, double qy)
{
    if (!u) return nullptr;
    return SeValido(new CArco(TangenteFinale(u), Fine(u), CPuntoXYZ(qx, qy, 0)), ENTE_ARCO);
}

void CCurva::CostruisciCSpline()
{
    const int n = NumeroPoli();
    for (int i = 0; i < n; ++i) {
        nodi[i].primoPunto = 0;
        nodi[i].ultimoPunto = -1;
        nodi[i].primoPezzo = nodi[i].ultimoPezzo = -1;
    }
    auto tabula = [&](const CPuntoXYZ& p, double a) {
        PuntoTabulato t;
        t.x = p.x;
        t.y = p.y;
        t.angolo = a;
        return static_cast<int>(puntiTabulati.Add(t));
    };
    auto unPezzo = [&](CEnte* pezzo, int nodo) {
        if (!pezzo) return;
        AggiungiPezzo(pezzo);
        int indice = static_cast<int>(pezzi.GetSize() - 1);
        nodi[nodo].ultimoPezzo = indice;
        if (nodi[nodo].primoPezzo == -1) nodi[nodo].primoPezzo = indice;
    };
    auto segmento = [](const CPuntoXYZ& a, const CPuntoXYZ& b) {
        return SeValido(new CSegmento(a.x, a.y, 0, b.x, b.y, 0), ENTE_SEGMENTO);
    };
    auto avvisa = [&]() {
        // Once per rebuild: the message must not stack up while a file loads.
        if (messaggioMostrato) return;
        messaggioMostrato = true;
        AfxMessageBox("Segmento non realizzabile!", MB_OK);
    };

    if (n == 2) {
        double phi = Direzione(nodi[0].x, nodi[0].y, nodi[1].x, nodi[1].y);
        nodi[0].primoPunto = tabula(PuntoPolo(0), phi);
        nodi[0].ultimoPunto = tabula(PuntoPolo(1), phi);
        unPezzo(segmento(PuntoPolo(0), PuntoPolo(1)), 0);
        return;
    }
    if (n == 3 || (n == 4 && chiusa)) {
        CCerchio c(PuntoPolo(0), PuntoPolo(1), PuntoPolo(2));
        int ultimoNodo = chiusa ? 3 : 2;
        if (!Valido(&c, ENTE_CERCHIO)) {
            for (int i = 0; i < ultimoNodo; ++i) {
                double phi = Direzione(nodi[i].x, nodi[i].y, nodi[i + 1].x, nodi[i + 1].y);
                nodi[i].primoPunto = tabula(PuntoPolo(i), phi);
                nodi[i].ultimoPunto = tabula(PuntoPolo(i + 1), phi);
                unPezzo(segmento(PuntoPolo(i), PuntoPolo(i + 1)), i);
            }
            return;
        }
        auto tangente = [&](int i) {
            double a = 0;
            c.AngoloTangenteInPunto(nodi[i].x, nodi[i].y, a);
            return a;
        };
        nodi[0].primoPunto = nodi[0].ultimoPunto = tabula(PuntoPolo(0), tangente(0));
        nodi[1].primoPunto = nodi[1].ultimoPunto = tabula(PuntoPolo(1), tangente(1));
        if (chiusa) {
            nodi[2].primoPunto = tabula(PuntoPolo(2), tangente(2));
            nodi[2].ultimoPunto = tabula(PuntoPolo(0), tangente(0));
        } else {
            nodi[2].primoPunto = nodi[2].ultimoPunto = tabula(PuntoPolo(2), tangente(2));
        }
        const GeometriaEnte& g = c.geometria;
        for (int i = 0; i < ultimoNodo; ++i) {
            int k = (i + 1) % 3;
            double a = Direzione(g.xc, g.yc, nodi[i].x, nodi[i].y), b = Direzione(g.xc, g.yc, nodi[k].x, nodi[k].y);
            // The arc follows the circle's sense, so it is the one through the third node.
            CArco* arco = g.raggio > 0 ? new CArco(g.xc, g.yc, 0, g.raggio, a, b) : new CArco(g.xc, g.yc, 0, g.raggio, b, a);
            unPezzo(SeValido(arco, ENTE_ARCO), i);
        }
        return;
    }

    double lambda = 0;
    int wInizio = chiusa ? -1 : 0, wFine = chiusa ? n - 3 : n - 4;
    for (int w = wInizio; w <= wFine; ++w) {
        const bool prima = w == wInizio;
        int iO = w < 0 ? n - 2 : w, iA = w + 1, iB = w + 2, iZ = w + 3 == n ? 1 : w + 3;
        CPuntoXYZ O = PuntoPolo(iO), A = PuntoPolo(iA), B = PuntoPolo(iB), Z = PuntoPolo(iZ);
        nodi[iA].primoPezzo = -1;
        CEnte* M = nullptr;
        double phi1 = 0, phi2 = 0;
        {
            CArco arco(O, A, B, false);
            if (Valido(&arco, ENTE_ARCO)) {
                arco.AngoloTangenteInPunto(A.x, A.y, phi1);
                if (prima) {
                    const GeometriaEnte& g = arco.geometria;
                    double dA = Direzione(g.xc, g.yc, A.x, A.y);
                    CArco* parte = g.raggio > 0 ? new CArco(g.xc, g.yc, 0, g.raggio, g.angolo1, dA)
                                                : new CArco(g.xc, g.yc, 0, g.raggio, dA, g.angolo2);
                    M = SeValido(parte, ENTE_ARCO);
                    if (!M) M = segmento(O, A);
                }
            } else {
                phi1 = Direzione(O.x, O.y, B.x, B.y);
                if (prima) M = segmento(O, A);
            }
        }
        bool mNellaCatena = false;
        if (prima && !chiusa && M) {
            unPezzo(M, iO);
            mNellaCatena = true;
        }
        {
            CArco arco(A, B, Z, false);
            if (Valido(&arco, ENTE_ARCO))
                arco.AngoloTangente(0, phi2);
            else
                phi2 = Direzione(A.x, A.y, Z.x, Z.y);
        }
        if (phi2 > phi1 + PI_GRECO) phi2 -= DUE_PI;
        if (phi1 > phi2 + PI_GRECO) phi1 -= DUE_PI;
        if (prima) lambda = phi1;
        CPuntoXYZ p = A;
        // The chain's last piece; on a closed curve's first window the chain may still be empty: M.
        auto ultimoDellaCatena = [&]() -> CEnte* { return pezzi.IsEmpty() ? M : pezzi.GetAt(pezzi.GetSize() - 1); };
        auto continuaFinoA = [&](CEnte* u, const CPuntoXYZ& da, const CPuntoXYZ& q, int nodo) {
            CEnte* arco = ArcoContinuazione(u, q.x, q.y);
            if (arco) {
                unPezzo(arco, nodo);
                lambda = TangenteFinale(arco);
                return true;
            }
            CEnte* s = segmento(da, q);
            if (!s) return false;
            unPezzo(s, nodo);
            lambda = TangenteFinale(s);
            return true;
        };
        double delta = NormalizzaAngolo(phi2 - phi1);
        if (delta < 1e-6 || delta > DUE_PI - 1e-6) {
            continuaFinoA(prima ? M : ultimoDellaCatena(), A, B, iA);
            p = B;
        } else {
            for (int k = 1; k <= 20; ++k) {
                double omega = k * MEZZO_PI / 20;
                double c2 = std::cos(omega) * std::cos(omega), s2 = std::sin(omega) * std::sin(omega);
                double psi = phi1 * c2 + phi2 * s2;
                CEnte* S = nullptr;
                double cx = 0, cy = 0;
                if (CentroPerPuntoETangente(cx, cy, A, psi, B)) {
                    double r = Ipotenusa(A.x - cx, A.y - cy);
                    double dA = Direzione(cx, cy, A.x, A.y), dB = Direzione(cx, cy, B.x, B.y);
                    CArco* antiorario = new CArco(cx, cy, 0, r, dA, dB);
                    CArco* orario = new CArco(cx, cy, 0, -r, dB, dA);
                    auto concorda = [&](CArco* a) {
                        if (!Valido(a, ENTE_ARCO)) return false;
                        double t = 0;
                        a->AngoloTangente(0, t);
                        double d = NormalizzaAngolo(t - psi);
                        return d < 1e-5 || d > DUE_PI - 1e-5;
                    };
                    if (concorda(orario)) {
                        S = orario;
                        delete antiorario;
                    } else if (concorda(antiorario)) {
                        S = antiorario;
                        delete orario;
                    } else {
                        delete orario;
                        delete antiorario;
                    }
                }
                if (S) {
                    CPuntoXYZ T;
                    S->PuntoAParametro(k / 20.0, T);
                    delete S;
                    double ccx = 0, ccy = 0;
                    if (CentroPerPuntoETangente(ccx, ccy, p, lambda, T)) {
                        double r = Ipotenusa(p.x - ccx, p.y - ccy);
                        double dp = Direzione(ccx, ccy, p.x, p.y), dT = Direzione(ccx, ccy, T.x, T.y);
                        // Centre on the left of p→T: counter-clockwise.
                        bool sinistra = (T.x - p.x) * (ccy - p.y) - (T.y - p.y) * (ccx - p.x) > 0;
                        CArco* arco = sinistra ? new CArco(ccx, ccy, 0, r, dp, dT) : new CArco(ccx, ccy, 0, -r, dT, dp);
                        if (Valido(arco, ENTE_ARCO)) {
                            unPezzo(arco, iA);
                            p = T;
                            lambda = TangenteFinale(arco);
                        } else {
                            delete arco;
                        }
                    } else {
                        CEnte* s = segmento(p, T);
                        if (s) {
                            unPezzo(s, iA);
                            p = T;
                            lambda = TangenteFinale(s);
                        } else {
                            avvisa();
                        }
                    }
                } else if (k == 20) {
                    continuaFinoA(ultimoDellaCatena(), p, B, iA);
                }
            }
        }
        if (!chiusa && w == wFine) {
            continuaFinoA(ultimoDellaCatena(), B, Z, iB);
        }
        if (!mNellaCatena) delete M;
    }
}
