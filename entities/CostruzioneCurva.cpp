// How a curve turns its nodes into its chain: the rebuild, the chord-length cubic spline, its
// curvature-adaptive sampling, the four chain builders and the conic constructor.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>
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
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/ProfiloApplicazione.h"
#include "platform/core/Hooks.h"
#include "platform/core/RegistriVettoriali.h"

// The rebuild's hot loops are also compiled for AVX and taken where the processor has it: the
// same operations in the same order, in the three-operand form that spares the register copies
// of the two-operand one (no FMA, so every result is the same). Their helpers are inlined into
// both forms.
#if defined(__x86_64__) && defined(__GNUC__)
#define CURVA_AVX 1
#define SEMPRE_INLINE_CURVA __attribute__((always_inline))
#else
#define SEMPRE_INLINE_CURVA
#endif

namespace {
constexpr int TASTO_ESC = 0x1B;
constexpr double DISTANZA_NODI = 0.0002;
constexpr double UN_GRADO = PI_GRECO / 180;
// Pieces of one chain; a kind-2 build that would pass it gives up.
constexpr INT_PTR MAX_PEZZI_CURVA = 2000000;
// Spans of one step per interval sampled between two reads of the Esc key.
constexpr int CAMPATE_PER_ESC = 32;

bool EscPremuto()
{
    return (GetAsyncKeyState(TASTO_ESC) & 0x8001) != 0;
}

bool Valido(const CEnte* e, int tipo)
{
    return e && e->geometria.tipo == tipo;
}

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

double Direzione(double x1, double y1, double x2, double y2)
{
    return NormalizzaAngolo(std::atan2(y2 - y1, x2 - x1));
}

// Infinite line through two points; false when they coincide.
bool RettaPerDuePunti(const CPuntoXYZ& a, const CPuntoXYZ& b, ElementoGeometrico& r)
{
    if (Ipotenusa(b.x - a.x, b.y - a.y) < DISTANZA_NODI) return false;
    r = ElementoRetta(a.x, a.y, Direzione(a.x, a.y, b.x, b.y));
    return true;
}

bool IncrocioRette(const CPuntoXYZ& a, const CPuntoXYZ& b, const CPuntoXYZ& c, const CPuntoXYZ& d, CPuntoXYZ& p)
{
    ElementoGeometrico r1, r2;
    if (!RettaPerDuePunti(a, b, r1) || !RettaPerDuePunti(c, d, r2)) return false;
    double x = 0, y = 0;
    if (!IntersecaElementi(&x, &y, r1, r2, 1, DISTANZA_NODI)) return false;
    p = CPuntoXYZ(x, y, 0);
    return true;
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

void ImpostaAngoloFinale(CEnte* e, double x, double y)
{
    GeometriaEnte& g = e->geometria;
    double a = Direzione(g.xc, g.yc, x, y);
    if (g.raggio >= 0)
        g.angolo2 = a;
    else
        g.angolo1 = a;
    e->Ricalcola();
}

void ImpostaAngoloIniziale(CEnte* e, double x, double y)
{
    GeometriaEnte& g = e->geometria;
    double a = Direzione(g.xc, g.yc, x, y);
    if (g.raggio >= 0)
        g.angolo1 = a;
    else
        g.angolo2 = a;
    e->Ricalcola();
}

// Cuts a piece so that it ends (or starts) at the point.
void TagliaPezzo(CEnte* e, double x, double y, bool allaFine)
{
    if (e->geometria.tipo == ENTE_ARCO) {
        if (allaFine)
            ImpostaAngoloFinale(e, x, y);
        else
            ImpostaAngoloIniziale(e, x, y);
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
// The rebuild.

bool CCurva::ConAvx() const
{
#if defined(CURVA_AVX)
    return !senzaAvx && __builtin_cpu_supports("avx");
#else
    return false;
#endif
}

bool CCurva::Ricostruisci()
{
    GetAsyncKeyState(TASTO_ESC);
    // The tabulation's square roots, arcs and angles call the math library, several times slower
    // while GUI code run before (the edit, the key read) leaves the vector registers' upper halves in use.
    PulisciRegistriVettoriali();
    messaggioMostrato = false;
    // The last samples stay for the sampling to write over (new entries of an empty array would
    // each be zeroed first); a rebuild that does not sample empties the array.
    puntiTabulati.SetSize(puntiTabulati.GetSize(), 1000);
    auto nessuna = [&]() {
        puntiTabulati.SetSize(0);
        return false;
    };
    SvuotaPezzi();
    if (!(tolleranza >= 1e-6)) return nessuna();
    // Nodes from files: anything not finite or out of the drawing's range builds nothing.
    for (INT_PTR i = 0; i < nodi.GetSize(); ++i) {
        const NodoCurva& n = nodi[i];
        if (!(std::fabs(n.x) <= 1e9 && std::fabs(n.y) <= 1e9 && std::isfinite(n.angolo) && std::isfinite(n.peso) &&
              std::fabs(n.peso) <= 1e9))
            return nessuna();
    }
    for (INT_PTR i = 0; i + 1 < nodi.GetSize();) {
        nodi[i].tangenteAutomatica = false;
        const double dx = nodi[i + 1].x - nodi[i].x, dy = nodi[i + 1].y - nodi[i].y;
        // The square well above the limit's (the usual case) keeps the node without the root.
        if (!(dx * dx + dy * dy > DISTANZA_NODI * DISTANZA_NODI * (1 + 1e-14)) && Ipotenusa(dx, dy) < DISTANZA_NODI)
            nodi.RemoveAt(i + 1);
        else
            ++i;
    }
    int n = NumeroPoli();
    if (n < 2 || n > MAX_NODI_CURVA) return nessuna();
    // A kind from a file that names no builder gives no curve rather than an empty one.
    if (tipoCurva < CURVA_SEGMENTI || tipoCurva > CURVA_CSPLINE) return nessuna();
    if (chiusa && Ipotenusa(nodi[n - 1].x - nodi[0].x, nodi[n - 1].y - nodi[0].y) > tolleranza) {
        NodoCurva copia = nodi[0];
        nodi.Add(copia);
        ++n;
    }
    bool completa = true;
    if (tipoCurva != CURVA_CSPLINE) {
        if (chiusa) ChiusuraTangenti();
        CoefficientiXY();
        if (!Campiona()) return false;
    } else {
        puntiTabulati.SetSize(0);
    }
    switch (tipoCurva) {
    case CURVA_SEGMENTI: CostruisciSegmenti(); break;
    case CURVA_ARCHI: CostruisciArchi(); break;
    case CURVA_ARCHI_TANGENTI: completa = CostruisciArchiTangenti(); break;
    default: CostruisciCSpline(); break;
    }
    n = NumeroPoli();
    geometria.x1 = nodi[0].x;
    geometria.y1 = nodi[0].y;
    geometria.x2 = nodi[n - 1].x;
    geometria.y2 = nodi[n - 1].y;
    geometria.ImpostaZEstremi(0, 0);
    if (!soloCatena) Ricalcola();
    return completa;
}

void CCurva::ChiusuraTangenti()
{
    int n = NumeroPoli(), N = n - 1;
    NodoCurva &p0 = nodi[0], &p1 = nodi[1];
    if (n == 3) {
        double theta = NormalizzaAngolo(std::atan2(p1.y - p0.y, p1.x - p0.x) + MEZZO_PI);
        if (!nodi[0].tangenteFissata) {
            for (int k : {0, 2}) {
                nodi[k].tangenteAutomatica = true;
                nodi[k].angolo = theta;
                nodi[k].peso = 1;
            }
        }
        if (!nodi[1].tangenteFissata) {
            nodi[1].tangenteAutomatica = true;
            nodi[1].angolo = NormalizzaAngolo(theta + PI_GRECO);
            nodi[1].peso = 1;
        }
        return;
    }
    if (n < 3) return;
    CCerchio c(PuntoPolo(n - 2), PuntoPolo(0), PuntoPolo(1));
    double theta = 0;
    if (!(Valido(&c, ENTE_CERCHIO) && c.AngoloTangenteInPunto(p0.x, p0.y, theta)))
        theta = NormalizzaAngolo(std::atan2(p1.y - p0.y, p1.x - p0.x));
    if (!nodi[0].tangenteFissata) {
        for (int k : {0, N}) {
            nodi[k].tangenteAutomatica = true;
            nodi[k].angolo = theta;
            nodi[k].peso = 1;
        }
    }
}

void CCurva::CoefficientiX()
{
    Coefficienti(true);
}

void CCurva::CoefficientiY()
{
    Coefficienti(false);
}

void CCurva::Coefficienti(bool asseX)
{
    const int n = NumeroPoli(), N = n - 1;
    const size_t dim = static_cast<size_t>(n);
    for (auto* v : {&lavoroMu, &lavoroZ, &bX, &cX, &dX, &bY, &cY, &dY, &cSinistro})
        if (v->size() < dim) v->resize(dim);
    std::vector<double>& b = asseX ? bX : bY;
    std::vector<double>& c = asseX ? cX : cY;
    std::vector<double>& d = asseX ? dX : dY;
    std::vector<double>&mu = lavoroMu, &z = lavoroZ, &cm = cSinistro;
    auto v = [&](int i) { return asseX ? nodi[i].x : nodi[i].y; };
    auto der = [&](int i) { return nodi[i].peso * (asseX ? std::cos(nodi[i].angolo) : std::sin(nodi[i].angolo)); };
    auto fisso = [&](int i) { return nodi[i].tangenteFissata || nodi[i].tangenteAutomatica; };
    // The spans' lengths, each taken once (the sweeps read each up to three times).
    double lunghezzeLocali[64];
    std::vector<double> lunghezzeMolte;
    if (n > 64) lunghezzeMolte.resize(dim);
    double* lunghezze = n > 64 ? lunghezzeMolte.data() : lunghezzeLocali;
    for (int i = 0; i < N; ++i) lunghezze[i] = Ipotenusa(nodi[i + 1].x - nodi[i].x, nodi[i + 1].y - nodi[i].y);
    auto h = [&](int i) { return lunghezze[i]; };

    if (fisso(0)) {
        double alfa = 3 * (v(1) - v(0)) / h(0) - 3 * der(0);
        mu[0] = 0.5;
        z[0] = alfa / (2 * h(0));
    } else {
        mu[0] = 0;
        z[0] = 0;
    }
    for (int k = 1; k <= N - 1; ++k) {
        double hp = h(k - 1), hk = h(k);
        if (fisso(k)) {
            double alfa = 3 * der(k) - 3 * (v(k) - v(k - 1)) / hp;
            double l = (2 - mu[k - 1]) * hp;
            cm[k] = (alfa - hp * z[k - 1]) / l;
            alfa = 3 * (v(k + 1) - v(k)) / hk - 3 * der(k);
            mu[k] = 0.5;
            z[k] = alfa / (2 * hk);
        } else {
            double alfa = 3 * (v(k + 1) * hp - v(k) * (hp + hk) + v(k - 1) * hk) / (hp * hk);
            double l = 2 * (hp + hk) - hp * mu[k - 1];
            mu[k] = hk / l;
            z[k] = (alfa - hp * z[k - 1]) / l;
        }
    }
    if (fisso(N)) {
        double hp = h(N - 1);
        double alfa = 3 * der(N) - 3 * (v(N) - v(N - 1)) / hp;
        double l = (2 - mu[N - 1]) * hp;
        z[N] = (alfa - hp * z[N - 1]) / l;
        cm[N] = z[N];
        c[N] = z[N];
    } else {
        z[N] = 0;
        c[N] = 0;
    }
    for (int k = N - 1; k >= 0; --k) {
        double hk = h(k);
        double cp = fisso(k + 1) ? cm[k + 1] : c[k + 1];
        c[k] = z[k] - mu[k] * cp;
        b[k] = (v(k + 1) - v(k)) / hk - hk * (cp + 2 * c[k]) / 3;
        d[k] = (cp - c[k]) / (3 * hk);
    }
}

void CCurva::CoefficientiXY()
{
#if defined(CURVA_AVX)
    if (ConAvx()) {
        CoefficientiXYAvx();
        return;
    }
#endif
    // Out of line, so that the AVX way does not pay for this one's frame.
    [this]() __attribute__((noinline)) { return CoefficientiXYCorpo(); }();
}

#if defined(CURVA_AVX)
__attribute__((target("avx"))) void CCurva::CoefficientiXYAvx()
{
    CoefficientiXYCorpo();
}
#endif

inline SEMPRE_INLINE_CURVA void CCurva::CoefficientiXYCorpo()
{
    const int n = NumeroPoli(), N = n - 1;
    const size_t dim = static_cast<size_t>(n);
    for (auto* v : {&lavoroMu, &bX, &cX, &dX, &bY, &cY, &dY})
        if (v->size() < dim) v->resize(dim);
    for (auto* v : {&lavoroZ, &cSinistro})
        if (v->size() < 2 * dim) v->resize(2 * dim);
    double* mu = lavoroMu.data();
    double *bx = bX.data(), *cx = cX.data(), *dx = dX.data(), *by = bY.data(), *cy = cY.data(), *dy = dY.data();
    const NodoCurva* p = nodi.GetData();
    auto fisso = [&](int i) { return p[i].tangenteFissata || p[i].tangenteAutomatica; };
    // The spans' lengths, kept for the sampling that follows.
    if (lunghezzeCampate.size() < dim) lunghezzeCampate.resize(dim);
    double* h = lunghezzeCampate.data();
    for (int i = 0; i < N; ++i) h[i] = Ipotenusa(p[i + 1].x - p[i].x, p[i + 1].y - p[i].y);

#if defined(__SSE2__)
    // x and y side by side (a node's x and y are next to each other), each lane by the sums of
    // the scalar code below; z and the left c kept as pairs.
    double *z = lavoroZ.data(), *cm = cSinistro.data();
    auto coppia = [](double v) { return _mm_set1_pd(v); };
    auto nodo = [&](int i) { return _mm_loadu_pd(&p[i].x); };
    auto der = [&](int i) {
        const double a = p[i].angolo;
        return _mm_mul_pd(coppia(p[i].peso), _mm_set_pd(std::sin(a), std::cos(a)));
    };
    const __m128d tre = coppia(3.0), due = coppia(2.0);
    if (fisso(0)) {
        mu[0] = 0.5;
        const __m128d t = _mm_div_pd(_mm_mul_pd(tre, _mm_sub_pd(nodo(1), nodo(0))), coppia(h[0]));
        _mm_storeu_pd(z, _mm_div_pd(_mm_sub_pd(t, _mm_mul_pd(tre, der(0))), coppia(2 * h[0])));
    } else {
        mu[0] = 0;
        _mm_storeu_pd(z, _mm_setzero_pd());
    }
    for (int k = 1; k <= N - 1; ++k) {
        const double hp = h[k - 1], hk = h[k];
        const __m128d zp = _mm_loadu_pd(z + 2 * (k - 1)), Pk = nodo(k);
        if (fisso(k)) {
            const double l = (2 - mu[k - 1]) * hp;
            const __m128d e = der(k);
            const __m128d a =
                _mm_sub_pd(_mm_mul_pd(tre, e), _mm_div_pd(_mm_mul_pd(tre, _mm_sub_pd(Pk, nodo(k - 1))), coppia(hp)));
            _mm_storeu_pd(cm + 2 * k, _mm_div_pd(_mm_sub_pd(a, _mm_mul_pd(coppia(hp), zp)), coppia(l)));
            mu[k] = 0.5;
            const __m128d t = _mm_div_pd(_mm_mul_pd(tre, _mm_sub_pd(nodo(k + 1), Pk)), coppia(hk));
            _mm_storeu_pd(z + 2 * k, _mm_div_pd(_mm_sub_pd(t, _mm_mul_pd(tre, e)), coppia(2 * hk)));
        } else {
            const double l = 2 * (hp + hk) - hp * mu[k - 1];
            const __m128d somma = _mm_sub_pd(_mm_mul_pd(nodo(k + 1), coppia(hp)), _mm_mul_pd(Pk, coppia(hp + hk)));
            const __m128d a = _mm_div_pd(_mm_mul_pd(tre, _mm_add_pd(somma, _mm_mul_pd(nodo(k - 1), coppia(hk)))),
                                         coppia(hp * hk));
            mu[k] = hk / l;
            _mm_storeu_pd(z + 2 * k, _mm_div_pd(_mm_sub_pd(a, _mm_mul_pd(coppia(hp), zp)), coppia(l)));
        }
    }
    // c of the node after the one at hand, and its left c where that node's tangent is set.
    __m128d cDopo;
    if (fisso(N)) {
        const double hp = h[N - 1];
        const double l = (2 - mu[N - 1]) * hp;
        const __m128d a = _mm_sub_pd(_mm_mul_pd(tre, der(N)),
                                     _mm_div_pd(_mm_mul_pd(tre, _mm_sub_pd(nodo(N), nodo(N - 1))), coppia(hp)));
        cDopo = _mm_div_pd(_mm_sub_pd(a, _mm_mul_pd(coppia(hp), _mm_loadu_pd(z + 2 * (N - 1)))), coppia(l));
        _mm_storeu_pd(z + 2 * N, cDopo);
        _mm_storeu_pd(cm + 2 * N, cDopo);
    } else {
        cDopo = _mm_setzero_pd();
        _mm_storeu_pd(z + 2 * N, cDopo);
    }
    _mm_storel_pd(cx + N, cDopo);
    _mm_storeh_pd(cy + N, cDopo);
    for (int k = N - 1; k >= 0; --k) {
        const double hk = h[k];
        const __m128d pd = fisso(k + 1) ? _mm_loadu_pd(cm + 2 * (k + 1)) : cDopo;
        const __m128d c = _mm_sub_pd(_mm_loadu_pd(z + 2 * k), _mm_mul_pd(coppia(mu[k]), pd));
        const __m128d Hk = coppia(hk);
        const __m128d b = _mm_sub_pd(_mm_div_pd(_mm_sub_pd(nodo(k + 1), nodo(k)), Hk),
                                     _mm_div_pd(_mm_mul_pd(Hk, _mm_add_pd(pd, _mm_mul_pd(due, c))), tre));
        const __m128d d = _mm_div_pd(_mm_sub_pd(pd, c), coppia(3 * hk));
        _mm_storel_pd(cx + k, c);
        _mm_storeh_pd(cy + k, c);
        _mm_storel_pd(bx + k, b);
        _mm_storeh_pd(by + k, b);
        _mm_storel_pd(dx + k, d);
        _mm_storeh_pd(dy + k, d);
        cDopo = c;
    }
#else
    double *zx = lavoroZ.data(), *zy = zx + n, *cmx = cSinistro.data(), *cmy = cmx + n;
    auto derX = [&](int i) { return p[i].peso * std::cos(p[i].angolo); };
    auto derY = [&](int i) { return p[i].peso * std::sin(p[i].angolo); };
    if (fisso(0)) {
        mu[0] = 0.5;
        zx[0] = (3 * (p[1].x - p[0].x) / h[0] - 3 * derX(0)) / (2 * h[0]);
        zy[0] = (3 * (p[1].y - p[0].y) / h[0] - 3 * derY(0)) / (2 * h[0]);
    } else {
        mu[0] = 0;
        zx[0] = zy[0] = 0;
    }
    for (int k = 1; k <= N - 1; ++k) {
        const double hp = h[k - 1], hk = h[k];
        if (fisso(k)) {
            const double l = (2 - mu[k - 1]) * hp;
            const double ex = derX(k), ey = derY(k);
            cmx[k] = ((3 * ex - 3 * (p[k].x - p[k - 1].x) / hp) - hp * zx[k - 1]) / l;
            cmy[k] = ((3 * ey - 3 * (p[k].y - p[k - 1].y) / hp) - hp * zy[k - 1]) / l;
            mu[k] = 0.5;
            zx[k] = (3 * (p[k + 1].x - p[k].x) / hk - 3 * ex) / (2 * hk);
            zy[k] = (3 * (p[k + 1].y - p[k].y) / hk - 3 * ey) / (2 * hk);
        } else {
            const double l = 2 * (hp + hk) - hp * mu[k - 1];
            const double ax = 3 * (p[k + 1].x * hp - p[k].x * (hp + hk) + p[k - 1].x * hk) / (hp * hk);
            const double ay = 3 * (p[k + 1].y * hp - p[k].y * (hp + hk) + p[k - 1].y * hk) / (hp * hk);
            mu[k] = hk / l;
            zx[k] = (ax - hp * zx[k - 1]) / l;
            zy[k] = (ay - hp * zy[k - 1]) / l;
        }
    }
    if (fisso(N)) {
        const double hp = h[N - 1];
        const double l = (2 - mu[N - 1]) * hp;
        zx[N] = ((3 * derX(N) - 3 * (p[N].x - p[N - 1].x) / hp) - hp * zx[N - 1]) / l;
        zy[N] = ((3 * derY(N) - 3 * (p[N].y - p[N - 1].y) / hp) - hp * zy[N - 1]) / l;
        cmx[N] = cx[N] = zx[N];
        cmy[N] = cy[N] = zy[N];
    } else {
        zx[N] = zy[N] = 0;
        cx[N] = cy[N] = 0;
    }
    for (int k = N - 1; k >= 0; --k) {
        const double hk = h[k];
        const bool f = fisso(k + 1);
        const double px = f ? cmx[k + 1] : cx[k + 1], py = f ? cmy[k + 1] : cy[k + 1];
        cx[k] = zx[k] - mu[k] * px;
        cy[k] = zy[k] - mu[k] * py;
        bx[k] = (p[k + 1].x - p[k].x) / hk - hk * (px + 2 * cx[k]) / 3;
        by[k] = (p[k + 1].y - p[k].y) / hk - hk * (py + 2 * cy[k]) / 3;
        dx[k] = (px - cx[k]) / (3 * hk);
        dy[k] = (py - cy[k]) / (3 * hk);
    }
#endif
}

void CCurva::PuntoSpline(int i, double t, double& x, double& y) const
{
    const size_t k = static_cast<size_t>(i);
    x = nodi[i].x + bX[k] * t + cX[k] * t * t + dX[k] * t * t * t;
    y = nodi[i].y + bY[k] * t + cY[k] * t * t + dY[k] * t * t * t;
}

void CCurva::ValutaSpline(int i, double t, double& x, double& y, double& angolo, double& velocita) const
{
    const size_t k = static_cast<size_t>(i);
    PuntoSpline(i, t, x, y);
    double dx = bX[k] + 2 * cX[k] * t + 3 * dX[k] * t * t;
    double dy = bY[k] + 2 * cY[k] * t + 3 * dY[k] * t * t;
    angolo = NormalizzaAngolo(std::atan2(dy, dx));
    velocita = std::sqrt(dx * dx + dy * dy);
}

bool CCurva::Campiona()
{
#if defined(CURVA_AVX)
    if (ConAvx()) return CampionaAvx();
#endif
    // Out of line, so that the AVX way does not pay for this one's frame.
    return [this]() __attribute__((noinline)) { return CampionaCorpo(); }();
}

#if defined(CURVA_AVX)
__attribute__((target("avx"))) bool CCurva::CampionaAvx()
{
    return CampionaCorpo();
}
#endif

inline SEMPRE_INLINE_CURVA bool CCurva::CampionaCorpo()
{
    const int n = NumeroPoli(), N = n - 1;
    const int k = std::clamp(campioni, 2, MAX_CAMPIONI_CURVA);
    // The usual few curvature samples on the stack.
    double curvatureLocali[16];
    std::vector<double> curvatureMolte;
    if (k > 16) curvatureMolte.resize(static_cast<size_t>(k));
    double* curvature = k > 16 ? curvatureMolte.data() : curvatureLocali;
    // The curvature with q^1.5 as q·sqrt(q) (quick) or pow (exact); the step count taken from the
    // quick one only where it cannot differ.
    auto curvatura = [&](int i, double t, bool esatta) {
        const size_t s = static_cast<size_t>(i);
        double dx = bX[s] + 2 * cX[s] * t + 3 * dX[s] * t * t, dy = bY[s] + 2 * cY[s] * t + 3 * dY[s] * t * t;
        double ddx = 2 * cX[s] + 6 * dX[s] * t, ddy = 2 * cY[s] + 6 * dY[s] * t;
        double q = dx * dx + dy * dy;
        if (!(q > 0)) return 0.0;
        if (esatta) return std::fabs(dx * ddy - dy * ddx) / std::pow(q, 1.5);
        const double q15 = q * std::sqrt(q);
        // Outside the normal range the two may part: NaN asks for the exact one.
        return std::isnormal(q15) ? std::fabs(dx * ddy - dy * ddx) / q15 : std::numeric_limits<double>::quiet_NaN();
    };
    // Steps m of length s over one curvature interval; false where a change of kmax in its last
    // bits could change m.
    auto passi = [&](double kmax, double delta, int& m, double& s) {
        bool certo = std::isfinite(kmax);
        double R = kmax > 0 ? 1 / kmax : std::numeric_limits<double>::infinity();
        m = 1;
        s = delta;
        if (kmax > 0 && std::fabs(R - tolleranza) <= 1e-12 * R) certo = false;
        if (R >= tolleranza) {
            double corda = 2 * std::sqrt(std::fabs(tolleranza * (2 * R - tolleranza)));
            double q = delta / corda + 0.5;
            if (kmax > 0 && q < 5001) {
                const double frazione = q - static_cast<int>(q), banda = 1e-9 * (1 + q);
                if (frazione <= banda || frazione >= 1 - banda) certo = false;
            }
            m = q >= 5000 ? 5000 : static_cast<int>(q);
            if (m < 1) m = 1;
            s = delta / m;
            if (s < tolleranza) {
                double r = delta / tolleranza;
                m = delta <= tolleranza ? 1 : (r >= 5000 ? 5000 : static_cast<int>(r));
                s = delta / m;
            }
            if (m > 5000) {
                m = 5000;
                s = delta / 5000;
            }
        }
        return certo;
    };
    // Whether every curvature interval of span i takes one step of delta, whatever its curvature
    // samples: a bound of the curvature over the span (their rounding included) leaves the chord
    // of the tolerance longer than 1.5 delta, so the step count rounds to one.
    // The coefficients and nodes read in place: nothing here resizes them.
    const double *BX = bX.data(), *BY = bY.data(), *CX = cX.data(), *CY = cY.data(), *DX = dX.data(), *DY = dY.data();
    NodoCurva* const nodo0 = nodi.GetData();
#if defined(__SSE2__)
    // The test below at the end: the chord's limit as one on rMin, (delta / 3)^2 / (tol (1 - 1e-9)^2)
    // taken 1e-7 large (tol >= 1e-6 here).
    const double fattoreCorda = (1 + 1e-7) / (9 * tolleranza * (1 - 1e-9) * (1 - 1e-9));
    // The same answer without a division or a square root, where it surely is yes: the three norms
    // from a single-precision reciprocal square root (within 1.5 2^-12), each taken 1e-3 the
    // safe way; rMin > G (1 + 1e-6), G the least radius the chord's test and rMin >= tol allow,
    // leaves the scalar rMin above G by more than its roundings. Otherwise the scalar test.
    // Two spans at once (i and i + 1, or i twice at the last), each lane by the sums of the
    // scalar form: bit q set where span i + q surely takes one step per interval.
    auto unPassoRapidoCoppia = [&](int i) SEMPRE_INLINE_CURVA {
        const int i2 = i + 1 < N ? i + 1 : i;
        auto carica = [&](const double* v) { return _mm_set_pd(v[i2], v[i]); };
        auto uno = [](double v) { return _mm_set1_pd(v); };
        auto assoluto = [](__m128d v) { return _mm_andnot_pd(_mm_set1_pd(-0.0), v); };
        const __m128d bx = carica(BX), by = carica(BY), cx = carica(CX), cy = carica(CY), dx = carica(DX), dy = carica(DY);
        const __m128d h = carica(lunghezzeCampate.data());
        const __m128d hh = _mm_mul_pd(h, uno(1 + 1e-9)), delta = _mm_div_pd(h, uno(k - 1));
        const __m128d b2 = _mm_add_pd(_mm_mul_pd(bx, bx), _mm_mul_pd(by, by));
        const __m128d c2 = _mm_max_pd(_mm_add_pd(_mm_mul_pd(cx, cx), _mm_mul_pd(cy, cy)), uno(1e-36));
        const __m128d d2 = _mm_max_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)), uno(1e-36));
        __m128d ok = _mm_and_pd(_mm_cmpge_pd(b2, uno(1e-36)), _mm_cmple_pd(b2, uno(1e36)));
        ok = _mm_and_pd(ok, _mm_and_pd(_mm_cmple_pd(c2, uno(1e36)), _mm_cmple_pd(d2, uno(1e36))));
        if (_mm_movemask_pd(ok) == 0) return 0;
        const __m128 rbc = _mm_rsqrt_ps(_mm_movelh_ps(_mm_cvtpd_ps(b2), _mm_cvtpd_ps(c2)));
        const __m128 rd = _mm_rsqrt_ps(_mm_cvtpd_ps(d2));
        const __m128d rb = _mm_cvtps_pd(rbc), rc = _mm_cvtps_pd(_mm_movehl_ps(rbc, rbc)), rdd = _mm_cvtps_pd(rd);
        const __m128d nbBasso = _mm_mul_pd(_mm_mul_pd(b2, rb), uno(1 - 1e-3));
        const __m128d nb = _mm_mul_pd(_mm_mul_pd(b2, rb), uno(1 + 1e-3));
        const __m128d nc = _mm_mul_pd(_mm_mul_pd(c2, rc), uno(1 + 1e-3));
        const __m128d nd = _mm_mul_pd(_mm_mul_pd(d2, rdd), uno(1 + 1e-3));
        const __m128d nc2 = _mm_mul_pd(_mm_mul_pd(uno(2), nc), hh);
        const __m128d nd3 = _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(uno(3), nd), hh), hh);
        const __m128d V = _mm_add_pd(_mm_add_pd(nb, nc2), nd3);
        const __m128d A = _mm_add_pd(_mm_mul_pd(uno(2), nc), _mm_mul_pd(_mm_mul_pd(uno(6), nd), hh));
        const __m128d vMin = _mm_sub_pd(_mm_sub_pd(_mm_sub_pd(nbBasso, nc2), nd3), _mm_mul_pd(uno(1e-12), V));
        const __m128d bc = assoluto(_mm_sub_pd(_mm_mul_pd(bx, cy), _mm_mul_pd(by, cx)));
        const __m128d bd = assoluto(_mm_sub_pd(_mm_mul_pd(bx, dy), _mm_mul_pd(by, dx)));
        const __m128d cd = assoluto(_mm_sub_pd(_mm_mul_pd(cx, dy), _mm_mul_pd(cy, dx)));
        const __m128d X = _mm_add_pd(_mm_add_pd(_mm_mul_pd(uno(2), bc), _mm_mul_pd(_mm_mul_pd(uno(6), hh), bd)),
                                     _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(uno(6), hh), hh), cd));
        ok = _mm_and_pd(ok, _mm_and_pd(_mm_cmpgt_pd(vMin, uno(1e-90)), _mm_cmplt_pd(V, uno(1e90))));
        ok = _mm_and_pd(ok, _mm_and_pd(_mm_cmplt_pd(A, uno(1e90)), _mm_cmplt_pd(X, uno(1e180))));
        const __m128d G = _mm_max_pd(
            uno(tolleranza), _mm_mul_pd(_mm_add_pd(_mm_mul_pd(_mm_mul_pd(delta, delta), uno(fattoreCorda)), uno(tolleranza)),
                                        uno(0.5)));
        const __m128d num = _mm_add_pd(_mm_mul_pd(X, uno(1 + 1e-12)), _mm_mul_pd(_mm_mul_pd(uno(1e-13), V), A));
        const __m128d destra = _mm_mul_pd(_mm_mul_pd(num, G), uno(1 + 1e-6));
        ok = _mm_and_pd(ok, _mm_cmpgt_pd(_mm_mul_pd(_mm_mul_pd(vMin, vMin), vMin), destra));
        return _mm_movemask_pd(ok);
    };
    // The pair's answers, for the spans from coppiaRapida on.
    int coppiaRapida = -2, rapidi = 0;
#endif
    auto unPassoPerIntervallo = [&](int i, double h, double delta) SEMPRE_INLINE_CURVA {
        const double bx = BX[i], by = BY[i], cx = CX[i], cy = CY[i], dx = DX[i], dy = DY[i];
        const double hh = h * (1 + 1e-9);
#if defined(__SSE2__)
        if ((i & ~1) != coppiaRapida) {
            coppiaRapida = i & ~1;
            rapidi = unPassoRapidoCoppia(coppiaRapida);
        }
        if ((rapidi >> (i & 1)) & 1) return true;
#endif
        const double nb = Ipotenusa(bx, by), nc = Ipotenusa(cx, cy), nd = Ipotenusa(dx, dy);
        // Speed and acceleration at most V and A, speed at least vMin; the cross product of the
        // two (2 b×c + 6t b×d + 6t² c×d) at most X.
        const double V = nb + 2 * nc * hh + 3 * nd * hh * hh, A = 2 * nc + 6 * nd * hh;
        const double vMin = nb - 2 * nc * hh - 3 * nd * hh * hh - 1e-12 * V;
        const double X = 2 * std::fabs(bx * cy - by * cx) + 6 * hh * std::fabs(bx * dy - by * dx) +
                         6 * hh * hh * std::fabs(cx * dy - cy * dx);
        if (!(vMin > 1e-90) || !(V < 1e90) || !(A < 1e90) || !(X < 1e180)) return false;
        const double kappa = (X * (1 + 1e-12) + 1e-13 * V * A) / (vMin * vMin * vMin) * (1 + 1e-9);
        const double rMin = (1 / kappa) * (1 - 1e-12);
        if (!(rMin >= tolleranza)) return false;
        const double corda = 2 * std::sqrt(tolleranza * (2 * rMin - tolleranza));
        return delta < 1.5 * corda * (1 - 1e-9);
    };
    double angolo = 0, velocita = 0;
    // The points are written in place over the last rebuild's, the array grown ahead where they
    // do not reach, and cut back to the points written when the sampling ends, whichever way.
    INT_PTR usati = 0;
    auto spazio = [&](INT_PTR serve) SEMPRE_INLINE_CURVA {
        const INT_PTR dimensione = puntiTabulati.GetSize();
        if (usati + serve > dimensione) {
            const INT_PTR avanti =
                std::min<INT_PTR>(std::max<INT_PTR>(2 * dimensione, INT_PTR{N} * k + 1), MAX_PUNTI_TABULATI);
            puntiTabulati.SetSize(std::max(usati + serve, avanti));
        }
        return puntiTabulati.GetData() + usati;
    };
    auto tabula = [&]() SEMPRE_INLINE_CURVA {
        for (int i = 0; i < N; ++i) {
            NodoCurva& nodo = nodo0[i];
            bool prendiTangente = !(nodo.tangenteFissata || nodo.tangenteAutomatica);
            nodo.primoPunto = i == 0 ? 0 : nodo0[i - 1].ultimoPunto + 1;
            nodo.ultimoPunto = -1;
            // As CoefficientiXY found it, just before.
            const double h = lunghezzeCampate[static_cast<size_t>(i)];
            double delta = h / (k - 1);
            const bool unPasso = !provaDiretta && unPassoPerIntervallo(i, h, delta);
            if (!unPasso)
                for (int p = 0; p < k; ++p) curvature[p] = curvatura(i, p * delta, provaDiretta);
            double t0 = 0;
            // The span's polynomial, read once for its points (PuntoSpline's sums).
            const double x0 = nodo.x, y0 = nodo.y, bx = BX[i], cx = CX[i], dx = DX[i];
            const double by = BY[i], cy = CY[i], dy = DY[i];
            if (unPasso && usati + k + 1 <= MAX_PUNTI_TABULATI) {
                // One step of delta in every interval, far from the points' limit: the loop below
                // would give the span's start and one point per interval, at times summed the same
                // way (0, then each the last plus delta), without the bookkeeping of each interval.
                // The key (shared by every thread) once every few such spans: each is a few points.
                if (i % CAMPATE_PER_ESC == 0 && EscPremuto()) return false;
                PuntoTabulato* pt = spazio(k);
                double u = 0;
                if (angoliTabulati) {
                    for (int j = 0; j < k; ++j) {
                        if (j > 0) u += delta;
                        ValutaSpline(i, u, pt[j].x, pt[j].y, angolo, velocita);
                        pt[j].angolo = angolo;
                        if (prendiTangente) {
                            nodo.angolo = angolo;
                            nodo.peso = velocita;
                            prendiTangente = false;
                        }
                    }
                } else {
#if defined(__SSE2__)
                    // x and y side by side, each lane by the sums below (no angle: 0).
                    const __m128d a0 = _mm_set_pd(y0, x0), a1 = _mm_set_pd(by, bx), a2 = _mm_set_pd(cy, cx);
                    const __m128d a3 = _mm_set_pd(dy, dx);
                    for (int j = 0; j < k; ++j) {
                        if (j > 0) u += delta;
                        const __m128d U = _mm_set1_pd(u);
                        const __m128d somma = _mm_add_pd(a0, _mm_mul_pd(a1, U));
                        const __m128d r = _mm_add_pd(_mm_add_pd(somma, _mm_mul_pd(_mm_mul_pd(a2, U), U)),
                                                     _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(a3, U), U), U));
                        _mm_storeu_pd(&pt[j].x, r);
                        pt[j].angolo = 0;
                    }
#else
                    for (int j = 0; j < k; ++j) {
                        if (j > 0) u += delta;
                        pt[j].x = x0 + bx * u + cx * u * u + dx * u * u * u;
                        pt[j].y = y0 + by * u + cy * u * u + dy * u * u * u;
                        pt[j].angolo = 0;
                    }
#endif
                }
                usati += k;
                nodo.ultimoPunto = static_cast<int>(usati - 1);
                continue;
            }
            for (int p = 0; p + 1 < k; ++p) {
                int m = 1;
                double s = delta;
                const double c0 = unPasso ? 0 : curvature[p], c1 = unPasso ? 0 : curvature[p + 1];
                const bool fatto =
                    unPasso || (!std::isnan(c0) && !std::isnan(c1) && passi(std::max(c0, c1), delta, m, s));
                if (!fatto && !provaDiretta)
                    passi(std::max(curvatura(i, p * delta, true), curvatura(i, (p + 1) * delta, true)), delta, m, s);
                else if (!fatto)
                    passi(std::max(c0, c1), delta, m, s);
                // The key once per span: a span's few intervals take no noticeable time.
                if (p == 0 && EscPremuto()) return false;
                if (usati + m + 1 > MAX_PUNTI_TABULATI) return false;
                PuntoTabulato* pt = spazio(m + 1);
                double u = t0;
                for (int j = p == 0 ? 0 : 1; j <= m; ++j) {
                    u = t0 + j * s;
                    // Without angles no sample needs its own.
                    if (angoliTabulati) {
                        ValutaSpline(i, u, pt->x, pt->y, angolo, velocita);
                        pt->angolo = angolo;
                    } else {
                        pt->x = x0 + bx * u + cx * u * u + dx * u * u * u;
                        pt->y = y0 + by * u + cy * u * u + dy * u * u * u;
                        pt->angolo = 0;
                    }
                    if (prendiTangente && angoliTabulati) {
                        nodo.angolo = angolo;
                        nodo.peso = velocita;
                        prendiTangente = false;
                    }
                    ++pt;
                    nodo.ultimoPunto = static_cast<int>(usati++);
                }
                t0 = u;
            }
        }
        return true;
    };
    const bool fatta = tabula();
    puntiTabulati.SetSize(usati);
    if (!fatta) return false;
    NodoCurva& ultimo = nodi[N];
    if (!(ultimo.tangenteFissata || ultimo.tangenteAutomatica) && angoliTabulati) {
        ultimo.angolo = angolo;
        ultimo.peso = velocita;
    }
    ultimo.primoPunto = 0;
    ultimo.ultimoPunto = -1;
    return true;
}

int CCurva::CediPezzi(CArrayEnti& enti)
{
    const INT_PTR n = pezzi.GetSize();
    for (INT_PTR i = 0; i < n; ++i) {
        CEnte* c = pezzi.GetAt(i);
        if (!c) continue;
        c->CopiaAttributi(this);
        enti.Add(c);
    }
    pezzi.SetSize(0, 100);
    return static_cast<int>(n);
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
            ImpostaAngoloFinale(E, X, Y);
            ImpostaAngoloIniziale(F, X, Y);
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

// ---------------------------------------------------------------------------------------------
// Conic through W tangent to AV at A and to BV at B.

CCurva::CCurva(ParametriConica c) : CCurva()
{
    CPuntoXYZ A = c.A, B = c.B, W = c.W, V = c.V;
    double a1 = Direzione(A.x, A.y, V.x, V.y), a2 = Direzione(B.x, B.y, V.x, V.y);
    if (NormalizzaAngolo(a1 - a2) > PI_GRECO) std::swap(A, B);
    ElementoGeometrico av, bv;
    if (!RettaPerDuePunti(A, V, av) || !RettaPerDuePunti(B, V, bv)) return;
    ElementoGeometrico w = ElementoPunto(W.x, W.y), v1, v2;
    double d1 = DistanzaElementi(av, w, &v1, &v2, 0, DISTANZA_NODI);
    double d2 = DistanzaElementi(bv, w, &v1, &v2, 0, DISTANZA_NODI);
    if (!(d1 > 0 && d2 < 0)) return;
    int m = c.numeroNodi >= 0 ? c.numeroNodi : LeggiProfiloIntero("SPLine", "NodiConica", 100);
    m = std::clamp(m, 1, MAX_NODI_CURVA - 2);
    AggiungiNodo(A.x, A.y);
    for (int i = 0; i <= m - 2; ++i) {
        CPuntoXYZ F(A.x + (B.x - A.x) * i / m, A.y + (B.y - A.y) * i / m, 0);
        CPuntoXYZ E, D, P;
        if (!IncrocioRette(F, V, A, W, E) || !IncrocioRette(F, V, B, W, D) || !IncrocioRette(A, D, B, E, P)) continue;
        AggiungiNodo(P.x, P.y);
    }
    AggiungiNodo(B.x, B.y);
    if (NumeroPoli() <= 2) return;
    tipoCurva = c.tipoCurva;
    chiusa = c.chiusa;
    tolleranza = c.tolleranza;
    tolleranzaAngolare = c.tolleranzaAngolare;
    campioni = c.campioni;
    int j = PoloVicino(W);
    if (j == 0) j = 1;
    if (j == NumeroPoli() - 1) j = NumeroPoli() - 2;
    nodi[j].x = W.x;
    nodi[j].y = W.y;
    Ricostruisci();
}
