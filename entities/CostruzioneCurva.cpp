// How a curve turns its nodes into its chain: the rebuild, the chord-length cubic spline and its
// curvature-adaptive sampling; the chain builders follow in CatenaCurva.cpp. Also the conic constructor.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "entities/CCerchio.h"
#include "entities/CCurva.h"
#include "entities/detail/CostruzioneCurva.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/ElementoGeometrico.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/core/Hooks.h"
#include "platform/core/RegistriVettoriali.h"

using namespace curva;

namespace {
constexpr int TASTO_ESC = 0x1B;
// Spans of one step per interval sampled between two reads of the Esc key.
constexpr int CAMPATE_PER_ESC = 32;

bool EscPremuto()
{
    return (GetAsyncKeyState(TASTO_ESC) & 0x8001) != 0;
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
} // namespace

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
