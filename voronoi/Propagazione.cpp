// Front propagation: ring neighbours meet where the front edge between them vanishes. Meetings are
// taken from a priority queue keyed by their predicted distance, each recomputed only when a
// neighbour changes, so the work follows the number of records, not the depth of the region.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/RegoleNumeriche.h"
#include "platform/core/Parallelo.h"
#include "ui/DialogoAvanzamento.h"
#include "voronoi/CVoronoi.h"
#include "voronoi/detail/AngoloRapido.h"
#include "voronoi/detail/BisezioneGuidata.h"
#include "voronoi/detail/PosizioneBisettrice.h"
#include "voronoi/detail/ScatolaBisettrice.h"

namespace
{
// The pending meeting of every record (each has at most one), with the earliest (distance, record)
// of any range of records: a tree of minima over the record numbers. The earliest meeting, and the
// earliest among the records below a number, cost a logarithm each however many meetings are tied.
struct Evento
{
    double t;
    int record;
};

class CodaIncontri
{
public:
    // The lists are the caller's, so that their room is reused; their contents are replaced. The
    // tree covers the records there are and doubles when a later one is set.
    CodaIncontri(int n, std::vector<double>& tempi, std::vector<int>& record) : t(tempi), r(record)
    {
        while (foglie < n) foglie *= 2;
        t.assign(2 * static_cast<size_t>(foglie), VUOTO);
        r.assign(2 * static_cast<size_t>(foglie), -1);
    }
    void Imposta(int k, double v)
    {
        if (k >= foglie) Cresci(k);
        size_t i = static_cast<size_t>(foglie + k);
        const int rv = v == VUOTO ? -1 : k;
        if (Stesso(t[i], v) && r[i] == rv) return;
        t[i] = v;
        r[i] = rv;
        for (i /= 2; i >= 1; i /= 2) {
            const size_t a = 2 * i, b = a + 1;
            const bool primo = t[a] < t[b] || (t[a] == t[b] && r[a] >= 0);
            const double nt = primo ? t[a] : t[b];
            const int nr = primo ? r[a] : r[b];
            // The nodes above depend only on this one.
            if (Stesso(t[i], nt) && r[i] == nr) break;
            t[i] = nt;
            r[i] = nr;
        }
    }
    void Togli(int k)
    {
        if (k < foglie) Imposta(k, VUOTO);
    }
    bool Vuota() const { return r[1] < 0; }
    // The earliest (distance, record) over all records, or over the records below 'sotto'.
    int Primo(double* v) const
    {
        *v = t[1];
        return r[1];
    }
    int PrimoSotto(int sotto, double* v) const
    {
        double bt = VUOTO;
        int br = -1;
        auto prendi = [&](size_t i) {
            if (r[i] >= 0 && (t[i] < bt || (t[i] == bt && (br < 0 || r[i] < br)))) bt = t[i], br = r[i];
        };
        for (size_t lo = static_cast<size_t>(foglie), hi = static_cast<size_t>(foglie + sotto); lo < hi; lo /= 2, hi /= 2) {
            if (lo & 1) prendi(lo++);
            if (hi & 1) prendi(--hi);
        }
        *v = bt;
        return br;
    }

private:
    static constexpr double VUOTO = 1e308;
    // The same bits (a node keeps -0.0 apart from 0.0, as recomputing it would).
    static bool Stesso(double x, double y)
    {
        uint64_t a, b;
        std::memcpy(&a, &x, sizeof a);
        std::memcpy(&b, &y, sizeof b);
        return a == b;
    }
    // Out of line: Imposta's common path saves no registers for it.
    [[gnu::noinline]] void Cresci(int k)
    {
        int nuove = foglie;
        while (nuove <= k) nuove *= 2;
        const size_t f = static_cast<size_t>(foglie), g = static_cast<size_t>(nuove);
        t.resize(2 * g, VUOTO);
        r.resize(2 * g, -1);
        // The leaves move up past the old tree (g >= 2f); the nodes are made again.
        std::copy(t.begin() + static_cast<std::ptrdiff_t>(f), t.begin() + static_cast<std::ptrdiff_t>(2 * f),
                  t.begin() + static_cast<std::ptrdiff_t>(g));
        std::copy(r.begin() + static_cast<std::ptrdiff_t>(f), r.begin() + static_cast<std::ptrdiff_t>(2 * f),
                  r.begin() + static_cast<std::ptrdiff_t>(g));
        std::fill(t.begin() + static_cast<std::ptrdiff_t>(g + f), t.begin() + static_cast<std::ptrdiff_t>(2 * g), VUOTO);
        std::fill(r.begin() + static_cast<std::ptrdiff_t>(g + f), r.begin() + static_cast<std::ptrdiff_t>(2 * g), -1);
        foglie = nuove;
        for (size_t i = g - 1; i >= 1; --i) {
            const size_t a = 2 * i, b = a + 1;
            const bool primo = t[a] < t[b] || (t[a] == t[b] && r[a] >= 0);
            t[i] = primo ? t[a] : t[b];
            r[i] = primo ? r[a] : r[b];
        }
    }
    int foglie = 1;
    std::vector<double>& t;
    std::vector<int>& r;
};

bool Ferma(int tipo)
{
    return tipo == CURVA_PARALLELI || tipo == CURVA_FERMA;
}
} // namespace

namespace
{
// LunghezzaFronte's measure from the two vertices' places (R: a Bisettrice or a MotoVertice).
template <class R>
double LunghezzaDaiVertici(const R& ra, double t, double xa, double ya, double xb, double yb, bool* valida)
{
    const double* g = ra.geometriaB;
    if (ra.tipoB == SITO_SEGMENTO) {
        const double ux = g[G_X2] - g[G_X1], uy = g[G_Y2] - g[G_Y1];
        const double l = std::hypot(ux, uy);
        if (!(l > 0)) {
            *valida = false;
            return 0;
        }
        return ((xb - xa) * ux + (yb - ya) * uy) / l;
    }
    const double cx = g[G_XC], cy = g[G_YC];
    const double ta = std::atan2(ya - cy, xa - cx), tb = std::atan2(yb - cy, xb - cx);
    double dth = tb - ta;
    while (dth > PI_GRECO) dth -= DUE_PI;
    while (dth <= -PI_GRECO) dth += DUE_PI;
    // A counter-clockwise arc's front shrinks to its centre and its edge runs counter-clockwise;
    // a clockwise arc's and a corner point's grow and run clockwise.
    if (ra.tipoB == SITO_ARCO && g[G_RAGGIO] > 0) return dth * (g[G_RAGGIO] - t);
    const double rho = (ra.tipoB == SITO_ARCO ? -g[G_RAGGIO] : 0) + t;
    return -dth * rho;
}

// LunghezzaDaiVertici on an arc or a point, to within *errore, without the arc tangents: the
// angle between the two vertex vectors from their cross and dot products (AngoloRapido). The two
// library tangents are within a few ulps of the vectors' angles, so their wrapped difference is
// within 1e-14 of that angle wherever the angle is not near a half turn. NaN where no bound holds.
[[gnu::always_inline]] inline double LunghezzaApprossimata(const Bisettrice& ra, double t, double xa, double ya,
                                                          double xb, double yb, double* errore)
{
    const double* g = ra.geometriaB;
    const double cx = g[G_XC], cy = g[G_YC];
    const double pax = xa - cx, pay = ya - cy, pbx = xb - cx, pby = yb - cy;
    const double na = pax * pax + pay * pay, nb = pbx * pbx + pby * pby;
    if (!(na > 1e-140) || !(na < 1e150) || !(nb > 1e-140) || !(nb < 1e150)) return std::nan("");
    const double angolo = detail::AngoloRapido(pax * pby - pay * pbx, pax * pbx + pay * pby);
    if (!(std::fabs(angolo) < PI_GRECO - 1e-6)) return std::nan("");
    const bool arcoChiude = ra.tipoB == SITO_ARCO && g[G_RAGGIO] > 0;
    const double fattore = arcoChiude ? g[G_RAGGIO] - t : (ra.tipoB == SITO_ARCO ? -g[G_RAGGIO] : 0) + t;
    const double v = arcoChiude ? angolo * fattore : -angolo * fattore;
    if (!std::isfinite(v)) return std::nan("");
    // The angle's error over the factor, the products' rounding (and that of the comparisons'
    // sums) well within the relative term.
    *errore = std::fabs(fattore) * (detail::ANGOLO_RAPIDO_ERRORE + 1e-13) + std::fabs(v) * 1e-14 + 1e-290;
    return v;
}
} // namespace

// Signed length of the front edge of the site shared by a and its successor b at distance t:
// positive while the edge exists, zero where the two vertices meet.
double CVoronoi::LunghezzaFronte(int a, int b, double t, bool* valida)
{
    const Bisettrice& ra = bisettrici[a];
    double xa, ya, xb, yb, da, db;
    *valida = detail::PosizioneBisettrice(ra, t, &xa, &ya, &da) &&
              detail::PosizioneBisettrice(bisettrici[b], t, &xb, &yb, &db);
    if (!*valida) return 0;
    return LunghezzaDaiVertici(ra, t, xa, ya, xb, yb, valida);
}

namespace
{
// FronteAperto for record ra and its successor rb: the sign of LunghezzaDaiVertici, without its
// square root or arc tangents where the sign is sure. Inline in the bisections, which ask it
// some forty times for the same two records.
template <class R>
[[gnu::always_inline]] inline bool ApertoTra(const R& ra, const R& rb, double t, bool* valida)
{
    const double* g = ra.geometriaB;
    double xa, ya, xb, yb, da, db;
    *valida = detail::PosizioneBisettrice(ra, t, &xa, &ya, &da) && detail::PosizioneBisettrice(rb, t, &xb, &yb, &db);
    if (!*valida) return false;
    if (ra.tipoB == SITO_SEGMENTO) {
        // The length is a projection over the edge's positive finite length: it has the
        // projection's sign wherever the quotient cannot vanish.
        const double ux = g[G_X2] - g[G_X1], uy = g[G_Y2] - g[G_Y1];
        const double m = std::max(std::fabs(ux), std::fabs(uy));
        if (!(m > 0) || !(m < 1e150)) return LunghezzaDaiVertici(ra, t, xa, ya, xb, yb, valida) > 0;
        const double proiezione = (xb - xa) * ux + (yb - ya) * uy;
        if (std::isnan(proiezione)) return false;
        if (!(std::fabs(proiezione) > 1e-150)) return LunghezzaDaiVertici(ra, t, xa, ya, xb, yb, valida) > 0;
        return proiezione > 0;
    }
    const double cx = g[G_XC], cy = g[G_YC];
    const double pax = xa - cx, pay = ya - cy, pbx = xb - cx, pby = yb - cy;
    // Where the angle between the vectors is clear of 0 and pi, the arc tangents' difference has
    // the cross product's sign (detail::CroceDaIlSegno).
    const double croce = pax * pby - pay * pbx;
    const double norme = (pax * pax + pay * pay) * (pbx * pbx + pby * pby);
    const bool arcoChiude = ra.tipoB == SITO_ARCO && g[G_RAGGIO] > 0;
    const double fattore = arcoChiude ? g[G_RAGGIO] - t : (ra.tipoB == SITO_ARCO ? -g[G_RAGGIO] : 0) + t;
    if (std::isnan(fattore) || fattore == 0) return false;
    if (!detail::CroceDaIlSegno(croce, norme) || !(std::fabs(fattore) > 1e-290) ||
        !(std::fabs(fattore) < 1e300))
        return LunghezzaDaiVertici(ra, t, xa, ya, xb, yb, valida) > 0;
    // dth * (R - t), or -dth * rho.
    return arcoChiude ? (croce > 0) == (fattore > 0) : (croce > 0) != (fattore > 0);
}
} // namespace

namespace
{
// What a bisection reads of a record (M: ListePropagazione::MotoVertice).
template <class M>
[[gnu::noinline]] void CopiaMoto(const Bisettrice& r, M& m)
{
    m.distanzaInizio = r.distanzaInizio;
    m.distanzaFine = r.distanzaFine;
    m.distanzaApice = r.distanzaApice;
    m.tipo = r.tipo;
    m.tipoB = r.tipoB;
    std::memcpy(m.coefficienti, r.coefficienti, sizeof m.coefficienti);
    std::memcpy(m.puntoCorrente, r.puntoCorrente, sizeof m.puntoCorrente);
    std::memcpy(m.geometriaB, r.geometriaB, sizeof m.geometriaB);
}

// The bisection PrevediIncontro leaves for later (B: ListePropagazione::Bisezione), as it would
// have made it then: the meeting.
template <class B>
double BisecaSospesa(const B& s)
{
    return detail::BisezioneGuidata(s.a, s.b, s.x0, s.x1, s.scala,
                                    [&](double m, bool* ok) __attribute__((always_inline)) { return ApertoTra(s.a, s.b, m, ok); });
}
} // namespace

namespace
{
// detail::FronteApertoSuTratto out of line, for the rare golden searches (inline it would weigh on
// the sampling loop around them).
[[gnu::noinline]] bool ApertoSuTrattoFuoriLinea(const Bisettrice& ra, const Bisettrice& rb, double t0, double t1)
{
    return detail::FronteApertoSuTratto(ra, rb, t0, t1);
}
} // namespace

bool CVoronoi::FronteAperto(int a, int b, double t, bool* valida)
{
    if (ricercaCompleta) return LunghezzaFronte(a, b, t, valida) > 0;
    return ApertoTra(bisettrici[a], bisettrici[b], t, valida);
}

[[gnu::always_inline]] inline void CVoronoi::SospendiBisezione(int a, double x0, double x1, double scala, bool copia)
{
    ListePropagazione& liste = listePropagazione;
    const Bisettrice& ra = bisettrici[a];
    int& posto = liste.postoBisezione[static_cast<size_t>(a)];
    if (posto < 0 && !liste.bisezioniLibere.empty()) {
        posto = liste.bisezioniLibere.back();
        liste.bisezioniLibere.pop_back();
    } else if (posto < 0) {
        posto = static_cast<int>(liste.bisezioniUsate++);
        if (liste.bisezioni.size() < liste.bisezioniUsate) liste.bisezioni.emplace_back();
    }
    ListePropagazione::Bisezione& s = liste.bisezioni[static_cast<size_t>(posto)];
    s.x0 = x0;
    s.x1 = x1;
    s.scala = scala;
    s.pronta = false;
    if (copia) {
        CopiaMoto(ra, s.a);
        CopiaMoto(bisettrici[ra.avanti], s.b);
    }
    liste.sospesa[static_cast<size_t>(a)] = 1;
}

template <class Sospendi>
[[gnu::always_inline]] inline double CVoronoi::PrevediIncontroIn(int a, double da, bool& troncata, Sospendi&& sospendi)
{
    troncata = false;
    const Bisettrice& ra = bisettrici[a];
    if (ra.distanzaFine >= 0) return -1;
    const int b = ra.avanti;
    if (b < 0 || b == a) return -1;
    const Bisettrice& rb = bisettrici[b];
    if (ra.sitoB != rb.sitoA || rb.distanzaFine >= 0) return -1;
    // Two vertices leaving the same corner point never meet.
    if (ra.tipoB == SITO_PUNTO && rb.tipoA == SITO_PUNTO && !(ra.distanzaInizio > 0) && !(rb.distanzaInizio > 0))
        return -1;
    double lo = std::max(da, std::max(ra.distanzaInizio, rb.distanzaInizio));
    const double hi = distanzaMassima + 0.1;
    if (lo > hi) return -1;
    // A propagation stopped at a depth samples as the whole one does, up to the first sample
    // past it: the meetings before it come out the same, those after it are not looked for.
    if (fineRicerca >= 0 && lo > fineRicerca) {
        troncata = true;
        return -1;
    }
    // The samples' lengths (LunghezzaFronte's) are compared with each other and with zero. On an
    // arc or a point each is first known within a bound (LunghezzaApprossimata), and measured in
    // full only where the bound cannot decide a comparison: the answers are the full measure's.
    struct Campione
    {
        double t, v, e;
        bool ok;
    };
    const double* gb = ra.geometriaB;
    const bool segmento = ra.tipoB == SITO_SEGMENTO;
    const double ux = segmento ? gb[G_X2] - gb[G_X1] : 0, uy = segmento ? gb[G_Y2] - gb[G_Y1] : 0;
    const double lSegmento = segmento ? std::hypot(ux, uy) : 0;
    const bool approssima = !segmento && !ricercaCompleta;
    // The bisections ask FronteAperto(a, b, m) inline: ApertoTra, or in full.
    const bool pieno = ricercaCompleta;
    auto valuta = [&](double t) __attribute__((always_inline)) {
        Campione c{t, 0, 0, false};
        double xa, ya, xb, yb, dA, dB;
        c.ok = detail::PosizioneBisettrice(ra, t, &xa, &ya, &dA) && detail::PosizioneBisettrice(rb, t, &xb, &yb, &dB);
        if (!c.ok) return c;
        if (segmento) {
            if (!(lSegmento > 0)) c.ok = false;
            else c.v = ((xb - xa) * ux + (yb - ya) * uy) / lSegmento;
            return c;
        }
        if (approssima) {
            c.v = LunghezzaApprossimata(ra, t, xa, ya, xb, yb, &c.e);
            if (!std::isnan(c.v)) return c;
            c.e = 0;
        }
        c.v = LunghezzaDaiVertici(ra, t, xa, ya, xb, yb, &c.ok);
        return c;
    };
    // e == 0: the full measure (the places found again: rarely needed).
    auto esatto = [&](Campione& c) {
        if (c.e == 0) return;
        c.v = LunghezzaFronte(a, b, c.t, &c.ok);
        c.e = 0;
    };
    // x <= y (x < y when stretto) as the full measures compare.
    auto minore = [&](Campione& x, Campione& y, bool stretto) {
        if (x.e != 0 || y.e != 0) {
            if (x.v + x.e < y.v - y.e) return true;
            if (x.v - x.e > y.v + y.e) return false;
            esatto(x);
            esatto(y);
        }
        return stretto ? x.v < y.v : x.v <= y.v;
    };
    // c <= k and c > k.
    auto finoA = [&](Campione& c, double k) {
        if (c.e != 0) {
            if (c.v + c.e < k) return true;
            if (c.v - c.e > k) return false;
            esatto(c);
        }
        return c.v <= k;
    };
    auto oltre = [&](Campione& c, double k) {
        if (c.e != 0) {
            if (c.v - c.e > k) return true;
            if (c.v + c.e < k) return false;
            esatto(c);
        }
        return c.v > k;
    };
    const double scala = std::max(1.0, distanzaMassima);
    const double delta = 1e-7 * scala;
    Campione c0 = valuta(lo);
    if (c0.ok && finoA(c0, delta)) {
        esatto(c0);
        Campione c1 = valuta(lo + delta);
        esatto(c1);
        if (!c1.ok || c1.v <= c0.v + 1e-12 * scala) return lo;
        // Leaving one place apart: look beyond.
        lo += delta;
        c0 = c1;
    }
    const bool ok = c0.ok;
    // Straight bisectors along a straight edge: the length is linear in the distance.
    if (ra.tipo == CURVA_RETTA && rb.tipo == CURVA_RETTA && segmento && ok) {
        const Campione ch = valuta(hi);
        if (!ch.ok || ch.v > 0) return -1;
        const double l0 = c0.v, lh = ch.v;
        const double t = lo + (hi - lo) * l0 / (l0 - lh);
        return std::min(std::max(t, lo), hi);
    }
    // Sampling for a change of sign, then bisection; a sampled local minimum is refined too, so
    // that a brief dip below zero between samples is not missed. A curve turns back at its apex
    // and a shrinking arc's front is gone at its radius: the length is smooth only between such
    // places, so each piece between them is sampled on its own (a meeting before an apex would
    // otherwise hide between two samples and the front run on past it).
    const int N = 64;
    double rotture[4];
    int conteRotture = 0;
    auto rottura = [&](double x) {
        if (x > lo && x < hi) rotture[conteRotture++] = x;
    };
    if (ra.tipo == CURVA_PARABOLA || ra.tipo == CURVA_CONICA) rottura(ra.distanzaApice);
    if (rb.tipo == CURVA_PARABOLA || rb.tipo == CURVA_CONICA) rottura(rb.distanzaApice);
    if (ra.tipoB == SITO_ARCO && ra.geometriaB[G_RAGGIO] > 0) rottura(ra.geometriaB[G_RAGGIO]);
    for (int i = 1; i < conteRotture; ++i)
        for (int j = i; j > 0 && rotture[j] < rotture[j - 1]; --j) std::swap(rotture[j], rotture[j - 1]);
    rotture[conteRotture++] = hi;
    double tp = lo;
    Campione cp = c0;
    bool okp = ok;
    double tpp = lo;
    Campione cpp = c0;
    // Runs of samples shown open (detail::FronteApertoSuTratto) are passed over, from the samples whose
    // golden search reaches into the run to its end: only the run's last two are taken, and none
    // where the run ends at the first sample past the depth (the search stops there). Its length
    // grows while runs pass and halves where they fail, down to 16 (shorter runs seldom repay
    // the proof).
    int salto = 64;
    for (int i = 1, pezzo = 0; pezzo < conteRotture; ++i) {
        const double inizioPezzo = pezzo == 0 ? lo : rotture[pezzo - 1];
        if (!pieno && okp && salto >= 16 && i + 1 < N) {
            const double passo = rotture[pezzo] - inizioPezzo;
            auto campioneA = [&](int k) { return inizioPezzo + passo * k / N; };
            int m = std::min(i + salto, N - 1);
            bool oltreFine = false;
            if (fineRicerca >= 0 && campioneA(m) > fineRicerca) {
                // The first sample past the depth (the samples grow with their number).
                const double stima = (fineRicerca - inizioPezzo) / passo * N;
                int k = stima > i ? (stima < m ? static_cast<int>(stima) : m) : i;
                while (k > i && campioneA(k - 1) > fineRicerca) --k;
                while (k < m && !(campioneA(k) > fineRicerca)) ++k;
                m = k;
                oltreFine = true;
            }
            // Where sample i itself is the first past the depth, taking it ends the prediction just
            // as a passed proof would (an open front: no change of sign, no search): it is taken.
            if ((oltreFine && m > i) || m >= i + 2) {
                const double inizio = i >= 2 ? tpp : tp, fine = campioneA(m), margine = (fine - inizio) * 1e-9;
                if (detail::FronteApertoSuTratto(ra, rb, inizio - margine, fine + margine)) {
                    if (oltreFine) {
                        troncata = true;
                        break;
                    }
                    tpp = campioneA(m - 1);
                    cpp = valuta(tpp);
                    tp = fine;
                    cp = valuta(fine);
                    okp = cp.ok;
                    i = m;
                    salto = std::min(2 * salto, 64);
                    continue;
                }
                salto /= 2;
            }
        }
        const double t = i == N ? rotture[pezzo] : inizioPezzo + (rotture[pezzo] - inizioPezzo) * i / N;
        if (i == N) {
            i = 0;
            ++pezzo;
        }
        Campione ct = valuta(t);
        const bool okt = ct.ok;
        if (okp && okt && oltre(cp, 0) && finoA(ct, 0)) {
            // Bisected later (BisecaSospesa), if ever; the queue holds the bracket's start, below
            // the meeting.
            if (!pieno && sospendi(tp, t, scala)) return tp;
            double x0 = tp, x1 = t;
            for (int k = 0; k < 100 && x1 - x0 > 1e-13 * scala; ++k) {
                const double m = (x0 + x1) / 2;
                bool okm;
                if ((pieno ? LunghezzaFronte(a, b, m, &okm) > 0 : ApertoTra(ra, rb, m, &okm)) && okm) x0 = m;
                else x1 = m;
            }
            return x1;
        }
        // A search that can only end where the front closes is passed over where it is shown open.
        if (okp && okt && i >= 2 && oltre(cp, 0) && minore(cp, cpp, false) && minore(cp, ct, false) &&
            (pieno || !ApertoSuTrattoFuoriLinea(ra, rb, tpp - (t - tpp) * 1e-9, t + (t - tpp) * 1e-9))) {
            // Golden-section search of the minimum between the neighbouring samples.
            double x0 = tpp, x1 = t;
            const double g = 0.6180339887498949;
            for (int k = 0; k < 80 && x1 - x0 > 1e-12 * scala; ++k) {
                const double m1 = x1 - g * (x1 - x0), m2 = x0 + g * (x1 - x0);
                Campione c1 = valuta(m1), c2 = valuta(m2);
                if (!c1.ok || !c2.ok) break;
                const bool chiuso1 = finoA(c1, 0);
                if (chiuso1 || finoA(c2, 0)) {
                    double y0 = tpp, y1 = chiuso1 ? m1 : m2;
                    for (int q = 0; q < 100 && y1 - y0 > 1e-13 * scala; ++q) {
                        const double m = (y0 + y1) / 2;
                        bool okm;
                        if ((pieno ? LunghezzaFronte(a, b, m, &okm) > 0 : ApertoTra(ra, rb, m, &okm)) && okm) y0 = m;
                        else y1 = m;
                    }
                    return y1;
                }
                if (minore(c1, c2, true)) x1 = m2;
                else x0 = m1;
            }
        }
        if (okp && !okt) break;
        if (fineRicerca >= 0 && t > fineRicerca) {
            troncata = true;
            break;
        }
        tpp = tp;
        cpp = cp;
        tp = t;
        cp = ct;
        okp = okt;
    }
    return -1;
}

double CVoronoi::PrevediIncontro(int a, double da)
{
    ListePropagazione& liste = listePropagazione;
    const bool tenuta = static_cast<size_t>(a) < liste.sospesa.size();
    if (tenuta) liste.sospesa[static_cast<size_t>(a)] = 0;
    if (liste.primePronte) [[unlikely]] {
        // Made on a thread from the records as they stand, unless the successor closed since.
        const ListePropagazione::PrimaPrevisione& p = liste.prime[static_cast<size_t>(a)];
        if (p.fatta && (!p.successivoAperto || bisettrici[bisettrici[a].avanti].distanzaFine < 0)) {
            troncataPrevisione = p.troncata;
            if (p.sospesa) {
                // A bracket bisected already needs no copies.
                SospendiBisezione(a, p.x0, p.x1, p.scala, !p.bisecata);
                const int posto = liste.postoBisezione[static_cast<size_t>(a)];
                ListePropagazione::Bisezione& s = liste.bisezioni[static_cast<size_t>(posto)];
                s.incontro = p.incontro;
                s.pronta = p.bisecata;
            }
            return p.t;
        }
    }
    return PrevediIncontroIn(a, da, troncataPrevisione, [&](double x0, double x1, double scala) {
        if (!tenuta) return false;
        SospendiBisezione(a, x0, x1, scala, true);
        return true;
    });
}

[[gnu::noinline]] void CVoronoi::PrimePrevisioniSuFili(int fili, const std::function<void()>& intanto)
{
    ListePropagazione& liste = listePropagazione;
    const int primi = ultima + 1;
    liste.prime.assign(static_cast<size_t>(primi),
                       ListePropagazione::PrimaPrevisione{-1, 0, 0, 0, 0, false, false, false, false, false});
    const int blocco = 256;
    // Block 0 is the caller's other work, handed out first.
    parallelo::PerBlocchi((primi + blocco - 1) / blocco + 1, fili, [&](int k, int) {
        if (k-- == 0) {
            intanto();
            return;
        }
        for (int i = k * blocco, fine = std::min(primi, i + blocco); i < fine; ++i) {
            const Bisettrice& r = bisettrici[i];
            // Propaga predicts only the records open and moving.
            if (r.distanzaFine >= 0 || Ferma(r.tipo)) continue;
            ListePropagazione::PrimaPrevisione& p = liste.prime[static_cast<size_t>(i)];
            p.t = PrevediIncontroIn(i, 0, p.troncata, [&](double x0, double x1, double scala) {
                p.sospesa = true;
                p.x0 = x0;
                p.x1 = x1;
                p.scala = scala;
                return true;
            });
            p.successivoAperto = r.avanti >= 0 && r.avanti != i && bisettrici[r.avanti].distanzaFine < 0;
            p.fatta = true;
            // Cut at a depth, the bracket bisected ahead (on a gear half of them are bisected before
            // a neighbour changes; in a whole propagation few): the same copy, so the same meeting.
            // Past the depth it never is.
            if (p.sospesa && fineRicerca >= 0 && p.x0 <= fineRicerca) {
                ListePropagazione::Bisezione s;
                s.x0 = p.x0;
                s.x1 = p.x1;
                s.scala = p.scala;
                CopiaMoto(r, s.a);
                CopiaMoto(bisettrici[r.avanti], s.b);
                p.incontro = BisecaSospesa(s);
                p.bisecata = true;
            }
        }
    });
    // Room for the brackets kept at once, instead of growing as they come.
    size_t sospese = 0;
    for (const ListePropagazione::PrimaPrevisione& p : liste.prime) sospese += p.sospesa;
    liste.bisezioni.reserve(sospese);
    liste.primePronte = true;
}

// Record k's cache lines requested ahead of their reading (none for a number out of range).
[[gnu::always_inline]] inline void CVoronoi::PrendiRecord(int k) const
{
    if (k < 0 || k > ultima) return;
    const char* inizio = reinterpret_cast<const char*>(bisettrici + k);
    for (size_t b = 0; b < sizeof(Bisettrice); b += 64) __builtin_prefetch(inizio + b);
    __builtin_prefetch(inizio + sizeof(Bisettrice) - 1);
}

bool CVoronoi::Propaga(CDialogoAvanzamento* avanzamento, double fino)
{
    propagataFino = -1;
    interaNecessaria = false;
    if (ultima < 0) return false;
    // Past the contacts made, fronts that would have joined pass each other.
    if (contattiFino >= 0 && (fino < 0 || fino > contattiFino)) fino = contattiFino;
    // Meetings a little past the depth asked are still made, so that every record ending at it
    // is closed; the search for them stops just beyond.
    double ultimoIncontro = fino >= 0 ? fino + VORONOI_TOLLERANZA : 1e308;
    fineRicerca = fino >= 0 ? fino + 2 * VORONOI_TOLLERANZA : -1;
    struct FineRicerca
    {
        double& f;
        ~FineRicerca() { f = -1; }
    } fineRicercaTolta{fineRicerca};
    const double lato = siti.Ingombro.LatoMinore();
    double kProgresso = lato > 1 ? 80.0 / std::log(lato) : 0;
    if (!std::isfinite(kProgresso)) kProgresso = 0;

    ListePropagazione& liste = listePropagazione;
    // The lists cover the records there are, and grow with them.
    CodaIncontri coda(ultima + 1, liste.codaTempi, liste.codaRecord);
    // Degenerate records whose resolution changed nothing wait for a neighbour to change.
    std::vector<uint8_t>& attesa = liste.attesa;
    attesa.assign(static_cast<size_t>(ultima) + 1, 0);

    // Which records' last prediction stopped at the depth, and from where it started.
    std::vector<uint8_t>& previsioneTroncata = liste.previsioneTroncata;
    previsioneTroncata.assign(static_cast<size_t>(ultima) + 1, 0);
    std::vector<double>& previstaDa = liste.previstaDa;
    previstaDa.assign(static_cast<size_t>(ultima) + 1, 0.0);
    // Which records' queue time is the start of a bracket not bisected yet (PrevediIncontro).
    std::vector<uint8_t>& sospesa = liste.sospesa;
    sospesa.assign(static_cast<size_t>(ultima) + 1, 0);
    liste.postoBisezione.assign(static_cast<size_t>(ultima) + 1, -1);
    liste.bisezioniUsate = 0;
    liste.bisezioniLibere.clear();
    // (Also after a run left by an exception.)
    liste.primePronte = false;
    // A record's bracket place given back once its queue time is no longer a bracket's start.
    auto liberaBisezione = [&](int a) {
        int& posto = liste.postoBisezione[static_cast<size_t>(a)];
        if (posto < 0 || sospesa[static_cast<size_t>(a)]) return;
        liste.bisezioniLibere.push_back(posto);
        posto = -1;
    };
    auto crescono = [&]() {
        const size_t m = static_cast<size_t>(ultima) + 1;
        if (attesa.size() >= m) return;
        attesa.resize(m, 0);
        previsioneTroncata.resize(m, 0);
        previstaDa.resize(m, 0.0);
        sospesa.resize(m, 0);
        liste.postoBisezione.resize(m, -1);
    };
    // The bracket bisected as PrevediIncontro would have then: the record's meeting in the queue.
    auto biseca = [&](int a) {
        sospesa[static_cast<size_t>(a)] = 0;
        const int posto = liste.postoBisezione[static_cast<size_t>(a)];
        const ListePropagazione::Bisezione& s = liste.bisezioni[static_cast<size_t>(posto)];
        const double incontro = s.pronta ? s.incontro : BisecaSospesa(s);
        coda.Imposta(a, incontro);
        liberaBisezione(a);
        return incontro;
    };
    // The predictions made since the last event, valid while no record closes: one event asks
    // for the same record's meeting up to three times.
    using Previsione = ListePropagazione::Previsione;
    std::vector<Previsione>& previsioni = liste.previsioni;
    previsioni.clear();
    auto chiudiSeCompreso = [&](int a) {
        Bisettrice& r = bisettrici[a];
        if (r.distanzaFine >= 0) return;
        const int b = r.avanti, c = r.indietro;
        if (b < 0 || c < 0 || b == a) return;
        if (bisettrici[b].distanzaFine >= 0 && bisettrici[c].distanzaFine >= 0 &&
            std::fabs(bisettrici[c].distanzaFine - bisettrici[b].distanzaFine) < VORONOI_TOLLERANZA) {
            r.fine[0] = bisettrici[c].fine[0];
            r.fine[1] = bisettrici[c].fine[1];
            r.distanzaFine = bisettrici[c].distanzaFine;
            previsioni.clear();
        }
    };
    // Set once the first predictions are all in the queue.
    bool codaPiena = false;
    // The record's place in the queue is set once, to its new meeting or to none.
    auto prevediRecord = [&](int a, double da) {
        sospesa[static_cast<size_t>(a)] = 0;
        chiudiSeCompreso(a);
        Bisettrice& r = bisettrici[a];
        if (r.distanzaFine >= 0) {
            coda.Togli(a);
            return;
        }
        const int b = r.avanti;
        if (Ferma(r.tipo)) {
            if (attesa[a] || b < 0 || b == a || bisettrici[b].sitoA != r.sitoB) {
                coda.Togli(a);
                return;
            }
            const double t = std::max(da, std::max(r.puntoCorrente[2], bisettrici[b].distanzaInizio));
            coda.Imposta(a, t);
            return;
        }
        double t = -1;
        auto gia = std::find_if(previsioni.begin(), previsioni.end(),
                                [&](const Previsione& x) { return x.record == a && x.da == da; });
        if (gia != previsioni.end()) {
            t = gia->t;
            previsioneTroncata[a] = gia->troncata;
            sospesa[static_cast<size_t>(a)] = gia->sospesa;
        } else {
            t = PrevediIncontro(a, da);
            previsioneTroncata[a] = troncataPrevisione;
            previsioni.push_back({a, da, t, troncataPrevisione, sospesa[static_cast<size_t>(a)] != 0});
            gia = previsioni.end() - 1;
        }
        previstaDa[a] = da;
        if (t < 0) {
            coda.Togli(a);
            return;
        }
        // In a whole propagation a bracket whose start would come first in the queue is bisected
        // now, as it would be next (most are: a meeting is mostly found just past the depth
        // reached). Not while the queue is first filled (a part of it would say so of brackets
        // never reached), nor in one stopped at a depth (there it cost a sixth more on a gear).
        double primo;
        if (codaPiena && fineRicerca < 0 && sospesa[static_cast<size_t>(a)] && !(t > ultimoIncontro) &&
            (coda.Primo(&primo) < 0 || t <= primo)) {
            gia->t = biseca(a);
            gia->sospesa = false;
            return;
        }
        coda.Imposta(a, t);
    };
    auto prevedi = [&](int a, double da) {
        if (a < 0 || a > ultima) return;
        prevediRecord(a, da);
        liberaBisezione(a);
    };

    struct CoppieTolte
    {
        bool& attive;
        ~CoppieTolte() { attive = false; }
    } coppieTolte{coppieIndicizzate};
    // A few records are scanned at less cost than indexing them. The index reads only the
    // records' sites: it is built while the first predictions are made on other threads.
    const bool conIndiceCoppie = !ricercaCompleta && ultima >= 64;
    auto indicizzaCoppie = [&]() {
        recordPerCoppia.Svuota();
        if (!conIndiceCoppie) return;
        // Each meeting adds a record or two: room for about twice the records there are.
        recordPerCoppia.Riserva(2 * (static_cast<size_t>(ultima) + 1), static_cast<size_t>(capacita));
        for (int i = ultima; i >= 0; --i) recordPerCoppia.Aggiungi(bisettrici[i].sitoA, bisettrici[i].sitoB, i);
    };
    // The first predictions read only the records as they stand: above a few hundred records they
    // are made on several threads first, then taken in order by the loop.
    bool coppieFatte = false;
    if (ultima + 1 >= previsioniInParallelo) {
        const int fili = parallelo::FiliMassimi();
        if (fili > 1) {
            PrimePrevisioniSuFili(fili, indicizzaCoppie);
            coppieFatte = true;
        }
    }
    for (int i = 0; i <= ultima; ++i) {
        prevedi(i, 0);
        previsioni.clear();
    }
    liste.primePronte = false;
    codaPiena = true;
    if (!coppieFatte) indicizzaCoppie();
    coppieIndicizzate = conIndiceCoppie;

    double d = 0;
    long passi = 0;
    const long limite = 50L * capacita + 1000;
    std::vector<int>& toccati = liste.toccati;
    toccati.clear();
    auto ARischio = [&](int i) {
        const Bisettrice& r = bisettrici[i];
        if (r.distanzaFine >= 0) return false;
        if (Ferma(r.tipo)) return r.distanzaInizio <= ultimoIncontro;
        return (r.tipo == CURVA_PARABOLA || r.tipo == CURVA_CONICA) && r.distanzaApice <= ultimoIncontro &&
               r.distanzaInizio <= r.distanzaApice + VORONOI_TOLLERANZA;
    };
    std::vector<int>& aRischio = liste.aRischio;
    aRischio.clear();
    bool rischioCercato = false;
    while (!coda.Vuota() && passi++ < limite) {
        // The earliest meeting; a lower record within 1e-9 of it goes first, and so on from that one.
        double et;
        int a = coda.Primo(&et);
        // A bracket's start coming first is bisected (its meeting lies beyond the start), and so
        // is one within reach of the lower records' rule; one past the depth is left.
        while (sospesa[static_cast<size_t>(a)] && !(et > ultimoIncontro)) {
            biseca(a);
            a = coda.Primo(&et);
        }
        for (; !sospesa[static_cast<size_t>(a)];) {
            double xt;
            const int x = coda.PrimoSotto(a, &xt);
            if (x < 0 || !(xt <= et + VORONOI_PARI)) break;
            if (sospesa[static_cast<size_t>(x)]) {
                biseca(x);
                continue;
            }
            a = x;
            et = xt;
        }
        if (et > ultimoIncontro) {
            // A later meeting can still close a record below the depth: a vertex standing still
            // (closed at its start) or a curve past its apex (closed at the apex). While such a
            // record is open the propagation goes on.
            if (aRischio.empty() && !rischioCercato) {
                rischioCercato = true;
                for (int i = 0; i <= ultima; ++i)
                    if (ARischio(i)) aRischio.push_back(i);
            }
            while (!aRischio.empty() && !ARischio(aRischio.back())) aRischio.pop_back();
            if (aRischio.empty()) break;
            // Meetings past the contacts made are not the drawing's.
            if (contattiFino >= 0) {
                interaNecessaria = true;
                return false;
            }
            // Not safe to stop: the whole propagation after all, the predictions cut at the depth
            // made again from where they started.
            fineRicerca = -1;
            ultimoIncontro = 1e308;
            fino = -1;
            for (int i = 0; i <= ultima; ++i) {
                if (!previsioneTroncata[i]) continue;
                previsioneTroncata[i] = 0;
                if (bisettrici[i].distanzaFine >= 0 || Ferma(bisettrici[i].tipo)) continue;
                const double t = PrevediIncontro(i, previstaDa[i]);
                liberaBisezione(i);
                if (t >= 0) coda.Imposta(i, t);
            }
            continue;
        }
        coda.Togli(a);
        // The earliest meeting left is mostly the next event: its record is read from memory
        // while this one is resolved (records are large and met all over the array).
        double tProssimo;
        const int prossimo = coda.Primo(&tProssimo);
        PrendiRecord(prossimo);
        const Evento e{et, a};
        Bisettrice& ra = bisettrici[a];
        if (ra.distanzaFine >= 0) continue;
        d = std::max(d, e.t);
        if (avanzamento && d > 0 && (passi & 63) == 0)
            avanzamento->Avanza(Arrotonda(std::log(d) * kProgresso) + 30);

        const int p = ra.indietro, b = ra.avanti;
        const int q = b >= 0 ? bisettrici[b].avanti : -1;
        const int pp = p >= 0 ? bisettrici[p].indietro : -1, qa = q >= 0 ? bisettrici[q].avanti : -1;
        int r;
        bool semplice = false;
        if (Ferma(ra.tipo)) {
            r = RisolviDegenere(a);
            if (r == a && bisettrici[a].distanzaFine < 0) attesa[a] = 1;
        } else {
            eventoSemplice = false;
            r = RisolviEvento(a, e.t);
            semplice = eventoSemplice && r == ultima;
            if (r >= 0) AggiornaElemento(r, e.t);
        }
        // After a plain meeting (a and b closed, r new between p and q, nothing else changed) q
        // keeps its successor and the one before p keeps p: their meetings stand.
        auto resta = [&](int x) {
            if (!semplice || x < 0 || x == a || x == b || x == r) return false;
            const int s = x == q ? qa : x == pp ? p : -1;
            if (s < 0 || s == a || s == b || s == r) return false;
            const Bisettrice& rx = bisettrici[x];
            return rx.avanti == s && rx.distanzaFine < 0 && !Ferma(rx.tipo) && bisettrici[s].distanzaFine < 0;
        };
        // By now the next event's record has come: its ring neighbours, which that event reads
        // first, are fetched in turn.
        if (prossimo >= 0 && prossimo <= ultima) {
            PrendiRecord(bisettrici[prossimo].avanti);
            PrendiRecord(bisettrici[prossimo].indietro);
        }
        crescono();
        previsioni.clear();
        toccati = {a, p, b, q};
        if (r >= 0) {
            toccati.push_back(r);
            toccati.push_back(bisettrici[r].indietro);
            toccati.push_back(bisettrici[r].avanti);
        }
        for (int x : toccati) {
            if (x < 0) continue;
            if (x != a || !attesa[a]) attesa[x] = 0;
            if (!resta(x)) prevedi(x, d);
            const int y = bisettrici[x].indietro;
            if (y >= 0 && y != x) {
                if (y != a) attesa[y] = 0;
                if (!resta(y)) prevedi(y, d);
            }
        }
    }
    if (avanzamento) avanzamento->Avanza(100);
    // Meetings beyond the depth asked were not looked for: records may stay open.
    if (fino >= 0) propagataFino = fino;

    for (int i = 0; i <= ultima; ++i) {
        Bisettrice& r = bisettrici[i];
        r.gruppo = -1;
        if (r.avanti >= 0 && bisettrici[r.avanti].indietro != i) r.avanti = -1;
        if (r.indietro >= 0 && bisettrici[r.indietro].avanti != i) r.indietro = -1;
        if (r.tipo == CURVA_CONICA && std::fabs(r.distanzaInizio - r.distanzaFine) < VORONOI_TOLLERANZA)
            r.tipo = CURVA_FERMA;
    }
    numeroGruppi = 0;
    for (int i = 0; i <= ultima; ++i)
        if (AssegnaGruppo(i, numeroGruppi)) ++numeroGruppi;
    return true;
}

bool CVoronoi::PossibileIncontro(int a, double d)
{
    Bisettrice& ra = bisettrici[a];
    if (ra.distanzaFine >= 0) return false;
    const int b = ra.avanti;
    if (b < 0 || b == a || ra.sitoB != bisettrici[b].sitoA) return false;
    const Bisettrice& rb = bisettrici[b];
    const int c = ra.indietro;
    if (rb.distanzaFine >= 0 && c >= 0 && bisettrici[c].distanzaFine >= 0 &&
        std::fabs(bisettrici[c].distanzaFine - rb.distanzaFine) < VORONOI_TOLLERANZA) {
        ra.fine[0] = bisettrici[c].fine[0];
        ra.fine[1] = bisettrici[c].fine[1];
        ra.distanzaFine = bisettrici[c].distanzaFine;
    }
    if (Ferma(ra.tipo)) {
        if (rb.puntoCorrente[2] >= ra.puntoCorrente[2]) RisolviDegenere(a);
        return false;
    }
    auto lungo = [](const Bisettrice& r) {
        return std::fabs(r.puntoCorrente[0] - r.puntoPrecedente[0]) > 1 ||
               std::fabs(r.puntoCorrente[1] - r.puntoPrecedente[1]) > 1;
    };
    if (lungo(ra) || lungo(rb)) return true;
    auto scatola = [](const Bisettrice& r, double* q) {
        q[0] = std::min(r.puntoCorrente[0], r.puntoPrecedente[0]) - 0.1;
        q[1] = std::max(r.puntoCorrente[0], r.puntoPrecedente[0]) + 0.1;
        q[2] = std::min(r.puntoCorrente[1], r.puntoPrecedente[1]) - 0.1;
        q[3] = std::max(r.puntoCorrente[1], r.puntoPrecedente[1]) + 0.1;
    };
    double qa[4], qb[4];
    scatola(ra, qa);
    scatola(rb, qb);
    return qa[0] <= qb[1] && qb[0] <= qa[1] && qa[2] <= qb[3] && qb[2] <= qa[3];
}

double CVoronoi::CercaEvento(int a, double basso, double alto, double passo, double tolleranza)
{
    const int b = bisettrici[a].avanti;
    if (b < 0) return -1.0;
    Bisettrice& ra = bisettrici[a];
    Bisettrice& rb = bisettrici[b];
    if (ra.tipoB == SITO_PUNTO && rb.tipoA == SITO_PUNTO && !(ra.distanzaInizio > 0) && !(rb.distanzaInizio > 0))
        return -1.0;
    SalvaBisettrice(a);
    SalvaBisettrice(b);
    basso = std::max(basso, std::max(ra.distanzaInizio, rb.distanzaInizio));
    alto += 2 * passo;
    double minimo = 0, tMinimo = -1;
    bool trovato = false, primo = true;
    int campioni = 0;
    double t = basso;
    while (t <= alto) {
        AggiornaElemento(a, t);
        AggiornaElemento(b, t);
        const double s = std::hypot(ra.puntoCorrente[0] - rb.puntoCorrente[0], ra.puntoCorrente[1] - rb.puntoCorrente[1]);
        if (primo || s < minimo) {
            minimo = s;
            tMinimo = t;
            if (s < tolleranza) trovato = true;
            primo = false;
            ++campioni;
            t += passo;
            continue;
        }
        if (campioni >= 2) basso = t - 2 * passo;
        alto = t;
        passo /= 10;
        if (passo < 1e-9) break;
        t = basso;
        campioni = 0;
        primo = true;
    }
    RipristinaBisettrice(a);
    RipristinaBisettrice(b);
    return trovato ? tMinimo : -1.0;
}

static void ScambiaSiti(Bisettrice& r)
{
    Scambia(reinterpret_cast<int32_t*>(&r.sitoA), reinterpret_cast<int32_t*>(&r.sitoB));
    Scambia(reinterpret_cast<int32_t*>(&r.tipoA), reinterpret_cast<int32_t*>(&r.tipoB));
    double g[9];
    std::memcpy(g, r.geometriaA, sizeof g);
    std::memcpy(r.geometriaA, r.geometriaB, sizeof g);
    std::memcpy(r.geometriaB, g, sizeof g);
}

int CVoronoi::RisolviEvento(int a, double v)
{
    Bisettrice& ra = bisettrici[a];
    const int p = ra.indietro, b = ra.avanti;
    if (b < 0) return -1;
    Bisettrice& rb = bisettrici[b];
    const int q = rb.avanti;
    AggiornaElemento(a, v);
    AggiornaElemento(b, v);
    const double mx = (ra.puntoCorrente[0] + rb.puntoCorrente[0]) / 2;
    const double my = (ra.puntoCorrente[1] + rb.puntoCorrente[1]) / 2;
    for (Bisettrice* r : {&ra, &rb}) {
        r->fine[0] = mx;
        r->fine[1] = my;
        r->distanzaFine = v;
    }
    const int f = ra.sitoA, g = rb.sitoB;
    // A ring of two closes on itself.
    if (p == b || f == g) return a;
    int pp = p, qq = q;
    bool conFine = false;
    double fine[3] = {0, 0, -1.0};
    if (CoppiaSegnata(f, g)) {
        int i = -1;
        if (coppieIndicizzate) {
            i = recordPerCoppia.Primo(g, f);
        } else {
            for (int k = 0; k <= ultima; ++k)
                if (bisettrici[k].sitoB == f && bisettrici[k].sitoA == g) {
                    i = k;
                    break;
                }
        }
        if (i < 0) return -1;
        Bisettrice& ri = bisettrici[i];
        if (AggiornaElemento(i, v)) {
            const bool lontano = std::hypot(ri.puntoCorrente[0] - mx, ri.puntoCorrente[1] - my) > VORONOI_TOLLERANZA;
            if (lontano && (ri.tipo == CURVA_PARABOLA || ri.tipo == CURVA_CONICA) && NelleZone(i, ri.distanzaApice) &&
                AggiornaElemento(i, ri.distanzaApice)) {
                ri.fine[0] = ri.puntoCorrente[0];
                ri.fine[1] = ri.puntoCorrente[1];
                ri.distanzaFine = ri.distanzaApice;
                conFine = true;
                fine[0] = ri.fine[0];
                fine[1] = ri.fine[1];
                fine[2] = ri.distanzaFine;
                pp = qq = i;
            } else {
                ri.fine[0] = mx;
                ri.fine[1] = my;
                ri.distanzaFine = v;
                return i;
            }
        } else if (ri.tipo == CURVA_PARABOLA || ri.tipo == CURVA_CONICA) {
            ri.fine[0] = ri.inizio[0];
            ri.fine[1] = ri.inizio[1];
            ri.distanzaFine = ri.distanzaInizio;
            ri.inizio[0] = mx;
            ri.inizio[1] = my;
            ri.distanzaInizio = v;
            if (coppieIndicizzate) recordPerCoppia.Togli(ri.sitoA, ri.sitoB, i);
            ScambiaSiti(ri);
            if (coppieIndicizzate) recordPerCoppia.Aggiungi(ri.sitoA, ri.sitoB, i);
            ri.coefficienti[2] = -ri.coefficienti[2];
            if (ri.tipo == CURVA_CONICA) ri.coefficienti[9] = -ri.coefficienti[9];
            else ri.coefficienti[7] = -ri.coefficienti[7];
            return i;
        } else {
            ri.fine[0] = mx;
            ri.fine[1] = my;
            ri.distanzaFine = v;
            return i;
        }
    }
    if (ultima >= capacita - 1) return -1;
    const int n = ++ultima;
    Bisettrice& rn = bisettrici[n];
    std::memset(&rn, 0, sizeof rn);
    rn.sitoA = f;
    rn.tipoA = ra.tipoA;
    std::memcpy(rn.geometriaA, ra.geometriaA, sizeof rn.geometriaA);
    rn.sitoB = g;
    if (coppieIndicizzate) recordPerCoppia.Aggiungi(f, g, n);
    rn.tipoB = rb.tipoB;
    std::memcpy(rn.geometriaB, rb.geometriaB, sizeof rn.geometriaB);
    rn.inizio[0] = mx;
    rn.inizio[1] = my;
    rn.distanzaInizio = v;
    rn.fine[0] = fine[0];
    rn.fine[1] = fine[1];
    rn.distanzaFine = conFine ? fine[2] : -1.0;
    rn.seguente = -1;
    rn.gruppo = -1;
    rn.latoA = rn.latoB = -1;
    rn.indietro = pp;
    rn.avanti = qq;
    if (pp >= 0) bisettrici[pp].avanti = n;
    if (qq >= 0) bisettrici[qq].indietro = n;
    rn.precedenteA = a;
    rn.precedenteB = b;
    ra.seguente = n;
    rb.seguente = n;
    SegnaCoppia(f, g);
    rn.puntoCorrente[0] = mx;
    rn.puntoCorrente[1] = my;
    rn.puntoCorrente[2] = v;
    std::memcpy(rn.puntoPrecedente, rn.puntoCorrente, sizeof rn.puntoCorrente);
    if (!CalcolaCurva(n)) return -1;
    if (Ferma(rn.tipo)) {
        rn.puntoCorrente[0] = mx;
        rn.puntoCorrente[1] = my;
        rn.puntoCorrente[2] = v;
        return RisolviDegenere(n);
    }
    AggiornaElemento(n, rn.distanzaInizio);
    std::memcpy(rn.puntoPrecedente, ra.puntoCorrente, sizeof rn.puntoPrecedente);
    std::memcpy(rn.puntoCorrente, ra.puntoCorrente, sizeof rn.puntoCorrente);
    eventoSemplice = !conFine;
    return n;
}

int CVoronoi::RisolviDegenere(int a)
{
    Bisettrice& ra = bisettrici[a];
    const double v = ra.distanzaInizio;
    const int c = ra.avanti, p = ra.indietro;
    if (c < 0 || p < 0 || c == a || p == a) return a;
    Bisettrice& rc = bisettrici[c];
    Bisettrice& rp = bisettrici[p];
    SalvaBisettrice(p);
    SalvaBisettrice(c);
    const bool mp = AggiornaElemento(p, v);
    const bool mc = AggiornaElemento(c, v);
    auto prendi = [&](const Bisettrice& r) { std::memcpy(ra.puntoCorrente, r.puntoCorrente, sizeof ra.puntoCorrente); };
    if (mp && mc) {
        if (std::hypot(rp.puntoCorrente[0] - rc.puntoCorrente[0], rp.puntoCorrente[1] - rc.puntoCorrente[1]) <
            VORONOI_TOLLERANZA) {
            const double mx = (rp.puntoCorrente[0] + rc.puntoCorrente[0]) / 2;
            const double my = (rp.puntoCorrente[1] + rc.puntoCorrente[1]) / 2;
            for (Bisettrice* r : {&ra, &rp, &rc}) {
                r->fine[0] = mx;
                r->fine[1] = my;
                r->distanzaFine = v;
            }
            return a;
        }
        bool versoC;
        if (ra.tipo == CURVA_PARALLELI) {
            const double dp = std::hypot(ra.inizio[0] - rp.puntoCorrente[0], ra.inizio[1] - rp.puntoCorrente[1]);
            const double dc = std::hypot(ra.inizio[0] - rc.puntoCorrente[0], ra.inizio[1] - rc.puntoCorrente[1]);
            versoC = !(dc > dp);
        } else {
            const double cx = ra.geometriaB[G_XC], cy = ra.geometriaB[G_YC];
            const double ta = NormalizzaAngolo(std::atan2(ra.inizio[1] - cy, ra.inizio[0] - cx));
            const double tp = NormalizzaAngolo(std::atan2(rp.geometriaB[G_Y1] - cy, rp.geometriaB[G_X1] - cx));
            const double tc = NormalizzaAngolo(std::atan2(rc.geometriaB[G_Y1] - cy, rc.geometriaB[G_X1] - cx));
            versoC = std::fabs(DifferenzaAngoli(ta, tc, 0)) <= std::fabs(DifferenzaAngoli(tp, ta, 0));
        }
        if (versoC) {
            prendi(rc);
            RipristinaBisettrice(p);
            return RisolviEvento(a, v);
        }
        prendi(rp);
        RipristinaBisettrice(c);
        return RisolviEvento(p, v);
    }
    if (mp) {
        prendi(rp);
        RipristinaBisettrice(c);
        return RisolviEvento(p, v);
    }
    if (mc) {
        prendi(rc);
        RipristinaBisettrice(p);
        return RisolviEvento(a, v);
    }
    return a;
}

bool CVoronoi::AssegnaGruppo(int k, int g)
{
    if (k < 0 || k > ultima) return false;
    if (bisettrici[k].gruppo != -1) return bisettrici[k].gruppo == g;
    std::vector<int>& pila = listePropagazione.pilaGruppo;
    pila.assign(1, k);
    bisettrici[k].gruppo = g;
    while (!pila.empty()) {
        const Bisettrice& r = bisettrici[pila.back()];
        pila.pop_back();
        for (int x : {r.avanti, r.indietro, r.precedenteB, r.precedenteA, r.seguente}) {
            if (x < 0 || x > ultima || bisettrici[x].gruppo != -1) continue;
            bisettrici[x].gruppo = g;
            pila.push_back(x);
        }
    }
    return true;
}
