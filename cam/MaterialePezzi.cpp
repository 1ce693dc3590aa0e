// The parts' contours in Boost.Geometry's R-tree of their chords: the sweep of each cut by its
// stretches within reach of a contour; the closed cuts of a run as Boost.Geometry polygons.
#include "cam/MaterialePezzi.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include "entities/CEnte.h"

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

using Punto = bg::model::d2::point_xy<double>;
using Tratto = bg::model::segment<Punto>;
using Scatola = bg::model::box<Punto>;
using Voce = std::pair<Scatola, unsigned>;

constexpr double GIRO = 2 * 3.14159265358979323846;

Punto ComePunto(const CPuntoXYZ& p) { return Punto(p.x, p.y); }

Scatola Allargata(const Punto& a, const Punto& b, double margine)
{
    return Scatola(Punto(std::min(a.x(), b.x()) - margine, std::min(a.y(), b.y()) - margine),
                   Punto(std::max(a.x(), b.x()) + margine, std::max(a.y(), b.y()) + margine));
}

void CordeArco(double xc, double yc, double raggio, double a0, double ampiezza, std::vector<CPuntoXYZ>& punti)
{
    const double r = std::fabs(raggio);
    const double freccia = TOLLERANZA_MATERIALE / 10;
    const double passo = r > freccia ? GIRO / std::clamp(std::ceil(GIRO / (2 * std::acos(1 - freccia / r))), 16.0, 65536.0)
                                     : GIRO / 16;
    const double a1 = a0 + ampiezza;
    if (ampiezza > 0)
        for (double k = std::floor(a0 / passo) + 1; k * passo < a1 - 1e-9; ++k)
            punti.emplace_back(xc + r * std::cos(k * passo), yc + r * std::sin(k * passo));
    else
        for (double k = std::ceil(a0 / passo) - 1; k * passo > a1 + 1e-9; --k)
            punti.emplace_back(xc + r * std::cos(k * passo), yc + r * std::sin(k * passo));
}

// The stretch [t0, t1] of a + t (b - a), t in [0, 1], that lies within e of the segment u v (the
// capsule round it, convex: one stretch); false when none.
bool StrettoEntro(const Punto& a, const Punto& b, const Punto& u, const Punto& v, double e, double& t0, double& t1)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double basso = 2, alto = -1;
    auto unisci = [&](double s0, double s1) {
        s0 = std::max(s0, 0.0);
        s1 = std::min(s1, 1.0);
        if (s0 > s1) return;
        basso = std::min(basso, s0);
        alto = std::max(alto, s1);
    };
    const double q = dx * dx + dy * dy;
    auto disco = [&](const Punto& c) {
        const double fx = a.x() - c.x(), fy = a.y() - c.y();
        const double l = 2 * (fx * dx + fy * dy), m = fx * fx + fy * fy - e * e;
        if (q < 1e-300) {
            if (m <= 0) unisci(0, 1);
            return;
        }
        const double delta = l * l - 4 * q * m;
        if (delta < 0) return;
        const double radice = std::sqrt(delta);
        unisci((-l - radice) / (2 * q), (-l + radice) / (2 * q));
    };
    disco(u);
    disco(v);
    const double lx = v.x() - u.x(), ly = v.y() - u.y(), lunghezza = std::hypot(lx, ly);
    if (lunghezza > 1e-12) {
        const double ux = lx / lunghezza, uy = ly / lunghezza;
        const double fx = a.x() - u.x(), fy = a.y() - u.y();
        double s0 = -std::numeric_limits<double>::infinity(), s1 = std::numeric_limits<double>::infinity();
        // p0 + t dp within [minimo, massimo].
        auto entro = [&](double p0, double dp, double minimo, double massimo) {
            if (std::fabs(dp) < 1e-300) {
                if (p0 < minimo || p0 > massimo) s1 = -std::numeric_limits<double>::infinity();
                return;
            }
            double x0 = (minimo - p0) / dp, x1 = (massimo - p0) / dp;
            if (x0 > x1) std::swap(x0, x1);
            s0 = std::max(s0, x0);
            s1 = std::min(s1, x1);
        };
        entro(fx * ux + fy * uy, dx * ux + dy * uy, 0, lunghezza);
        entro(-fx * uy + fy * ux, -dx * uy + dy * ux, -e, e);
        if (s0 <= s1) unisci(s0, s1);
    }
    if (basso > alto) return false;
    t0 = basso;
    t1 = alto;
    return true;
}

} // namespace

struct CMaterialePezzi::Indice
{
    std::vector<Tratto> tratti;
    bgi::rtree<Voce, bgi::rstar<16>> albero;

    // How far the point lies from the nearest contour.
    double DistanzaBordo(const Punto& p) const
    {
        for (double raggio = 1; raggio < 1e7; raggio *= 4) {
            double vicino = std::numeric_limits<double>::infinity();
            const Scatola s(Punto(p.x() - raggio, p.y() - raggio), Punto(p.x() + raggio, p.y() + raggio));
            for (auto it = albero.qbegin(bgi::intersects(s)); it != albero.qend(); ++it)
                vicino = std::min(vicino, bg::distance(p, tratti[it->second]));
            if (vicino <= raggio) return vicino;
        }
        return std::numeric_limits<double>::infinity();
    }
};

CMaterialePezzi::CMaterialePezzi(const std::vector<CEnte*>& membri, double tolleranza)
    : indice(std::make_unique<Indice>())
{
    const double giunto = std::max(std::fabs(tolleranza), 1e-6);
    // Each member's chords, its ends, and whether it is a loop by itself.
    struct Membro
    {
        size_t primo, ultimo;
        Punto inizio, fine;
        bool chiuso;
    };
    std::vector<Membro> tutti;
    std::vector<Tratto> tratti;
    std::vector<unsigned> di;
    std::vector<CPuntoXYZ> punti;
    for (CEnte* e : membri) {
        if (!e) continue;
        punti.clear();
        if (e->Tipo() == ENTE_CERCHIO) {
            const auto& g = e->geometria;
            punti.emplace_back(g.xc + std::fabs(g.raggio), g.yc);
            CordeArco(g.xc, g.yc, std::fabs(g.raggio), 0, GIRO, punti);
            punti.push_back(punti.front());
        } else {
            CPuntoXYZ a;
            if (!e->PuntoIniziale(a)) continue;
            punti.push_back(a);
            Corde(e, punti);
        }
        if (punti.size() < 2) continue;
        const Punto a = ComePunto(punti.front()), b = ComePunto(punti.back());
        tutti.push_back({tratti.size(), tratti.size() + punti.size() - 1, a, b,
                         e->Tipo() != ENTE_SEGMENTO && bg::distance(a, b) <= giunto});
        for (size_t i = 0; i + 1 < punti.size(); ++i) {
            tratti.emplace_back(ComePunto(punti[i]), ComePunto(punti[i + 1]));
            di.push_back(static_cast<unsigned>(tutti.size() - 1));
        }
    }
    std::vector<Voce> voci;
    voci.reserve(tratti.size());
    for (size_t i = 0; i < tratti.size(); ++i)
        voci.emplace_back(Allargata(tratti[i].first, tratti[i].second, 0), static_cast<unsigned>(i));
    const bgi::rtree<Voce, bgi::rstar<16>> tuttiTratti(voci.begin(), voci.end());

    // Lines left hanging go, and what hung on them only is looked at again. An end holds on what
    // passes within the check's own tolerance: an arc's chords stray from it by more than the
    // drawing's, and a lead's overlap lengthens a member off a traced line; held any tighter, one
    // such end let the whole contour go, member after member, and its cuts went unchecked.
    const double presa = std::max(giunto, TOLLERANZA_MATERIALE);
    std::vector<char> vivo(tutti.size(), 1);
    // A member's chords from primo to before ultimo are left (a loose end cut back).
    auto corda = [&](size_t i, unsigned j) { return vivo[j] && i >= tutti[j].primo && i < tutti[j].ultimo; };
    auto vicini = [&](const Punto& p, size_t m, auto&& visita) {
        for (auto it = tuttiTratti.qbegin(bgi::intersects(Allargata(p, p, presa))); it != tuttiTratti.qend(); ++it) {
            const unsigned j = di[it->second];
            if (j != m && corda(it->second, j) && bg::distance(p, tratti[it->second]) <= presa) visita(j);
        }
    };
    auto tenuto = [&](const Punto& p, size_t m) {
        bool si = false;
        vicini(p, m, [&](unsigned) { si = true; });
        return si;
    };
    // A loose end run on past the contour it belongs to (a lead's overlap taken along the split
    // member past its end, off the member that follows) is cut back to the nearest end of another
    // member that lies on it; false when none lies short of its other end (the whole member
    // hangs).
    auto accorcia = [&](size_t m, bool dallInizio) {
        Membro& x = tutti[m];
        for (size_t n = 0; n < x.ultimo - x.primo; ++n) {
            const size_t k = dallInizio ? x.primo + n : x.ultimo - 1 - n;
            Tratto& t = tratti[k];
            double migliore = dallInizio ? 2 : -1;
            for (auto it = tuttiTratti.qbegin(bgi::intersects(Allargata(t.first, t.second, presa)));
                 it != tuttiTratti.qend(); ++it) {
                const unsigned j = di[it->second];
                if (j == m || !corda(it->second, j)) continue;
                for (const Punto& q : {tutti[j].inizio, tutti[j].fine}) {
                    if (bg::distance(q, t) > presa) continue;
                    const double dx = t.second.x() - t.first.x(), dy = t.second.y() - t.first.y();
                    const double l2 = dx * dx + dy * dy;
                    const double u =
                        l2 > 0 ? std::clamp(((q.x() - t.first.x()) * dx + (q.y() - t.first.y()) * dy) / l2, 0.0, 1.0)
                               : 0.0;
                    migliore = dallInizio ? std::min(migliore, u) : std::max(migliore, u);
                }
            }
            if (migliore < 0 || migliore > 1) continue;
            const Punto p(t.first.x() + migliore * (t.second.x() - t.first.x()),
                          t.first.y() + migliore * (t.second.y() - t.first.y()));
            if (dallInizio ? k + 1 == x.ultimo && bg::distance(p, t.second) <= presa
                           : k == x.primo && bg::distance(p, t.first) <= presa)
                return false;
            if (dallInizio) {
                x.primo = k;
                t.first = x.inizio = p;
            } else {
                x.ultimo = k + 1;
                t.second = x.fine = p;
            }
            return true;
        }
        return false;
    };
    std::vector<size_t> daVedere(tutti.size());
    for (size_t m = 0; m < tutti.size(); ++m) daVedere[m] = m;
    while (!daVedere.empty()) {
        const size_t m = daVedere.back();
        daVedere.pop_back();
        if (!vivo[m] || tutti[m].chiuso) continue;
        const bool inizio = tenuto(tutti[m].inizio, m), fine = tenuto(tutti[m].fine, m);
        if (inizio && fine) continue;
        const Punto sciolto = inizio ? tutti[m].fine : tutti[m].inizio;
        if (accorcia(m, !inizio)) daVedere.push_back(m);
        else vivo[m] = 0;
        for (const Punto& p : {sciolto, tutti[m].inizio, tutti[m].fine})
            vicini(p, m, [&](unsigned j) { daVedere.push_back(j); });
    }

    voci.clear();
    for (size_t i = 0; i < tratti.size(); ++i) {
        if (!corda(i, di[i])) continue;
        const Tratto& t = tratti[i];
        voci.emplace_back(Allargata(t.first, t.second, 0), static_cast<unsigned>(indice->tratti.size()));
        indice->tratti.push_back(t);
    }
    indice->albero = bgi::rtree<Voce, bgi::rstar<16>>(voci.begin(), voci.end());
}

CMaterialePezzi::~CMaterialePezzi() = default;

void CMaterialePezzi::Corde(CEnte* e, std::vector<CPuntoXYZ>& punti)
{
    CPuntoXYZ a, b;
    if (!e->PuntoIniziale(a) || !e->PuntoFinale(b)) return;
    const auto& g = e->geometria;
    if (e->Tipo() == ENTE_ARCO && std::fabs(g.raggio) > 1e-9) {
        double ampiezza = std::fabs(g.lunghezza) / std::fabs(g.raggio);
        if (g.raggio < 0) ampiezza = -ampiezza;
        CordeArco(g.xc, g.yc, g.raggio, std::atan2(a.y - g.yc, a.x - g.xc), ampiezza, punti);
    }
    punti.push_back(b);
}

// Each stretch of the path is taken against the contours within reach: a wide torch reaches past
// the tolerance where the stretch comes nearer a contour than its radius less the tolerance; a
// narrow one where the stretch crosses a contour (it ends on one, or runs along one, when it
// follows the drawing). Which side of a lone contour is the part its lead says, so the depth is
// measured from the contours' lines, never from a side.
double CMaterialePezzi::Incursione(const std::vector<CPuntoXYZ>& percorso, double raggio, CPuntoXYZ* dove) const
{
    const double r = std::max(raggio, RAGGIO_CAPELLO);
    const bool largo = r > TOLLERANZA_MATERIALE;
    const double e = largo ? r - TOLLERANZA_MATERIALE : 0;
    double peggiore = 0;
    auto segna = [&](double profondita, const Punto& q) {
        if (profondita <= peggiore) return;
        peggiore = profondita;
        if (dove) *dove = CPuntoXYZ(q.x(), q.y());
    };
    auto prodotto = [](const Punto& o, const Punto& a, const Punto& b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    const size_t n = percorso.size();
    for (size_t i = 0; i + 1 < n || (n == 1 && i == 0); ++i) {
        const Punto a = ComePunto(percorso[i]), b = ComePunto(percorso[std::min(i + 1, n - 1)]);
        const Tratto tratto(a, b);
        const Scatola s = Allargata(a, b, e + 1e-9);
        for (auto it = indice->albero.qbegin(bgi::intersects(s)); it != indice->albero.qend(); ++it) {
            const Tratto& t = indice->tratti[it->second];
            if (largo) {
                double t0 = 0, t1 = 0;
                if (!StrettoEntro(a, b, t.first, t.second, e, t0, t1)) continue;
                const double u = (t0 + t1) / 2;
                segna(r - bg::distance(tratto, t), Punto(a.x() + u * (b.x() - a.x()), a.y() + u * (b.y() - a.y())));
                continue;
            }
            // Across the contour's line, each end of either well off the other's; a stretch that
            // ends within the tolerance across it reaches no deeper (where a lead's overlap runs
            // two arcs over each other, their chords cross by a hair, and so does a path along
            // them).
            const double lt = bg::length(t), lp = bg::length(tratto);
            const double soglia = 1e-6;
            const double o1 = prodotto(a, b, t.first), o2 = prodotto(a, b, t.second);
            const double o3 = prodotto(t.first, t.second, a), o4 = prodotto(t.first, t.second, b);
            if (!(lp > soglia && lt > soglia && std::fabs(o1) > soglia * lp && std::fabs(o2) > soglia * lp &&
                  std::fabs(o3) > TOLLERANZA_MATERIALE * lt && std::fabs(o4) > TOLLERANZA_MATERIALE * lt &&
                  (o1 > 0) != (o2 > 0) &&
                  (o3 > 0) != (o4 > 0)))
                continue;
            const Punto& lontano = indice->DistanzaBordo(a) > indice->DistanzaBordo(b) ? a : b;
            segna(r + indice->DistanzaBordo(lontano), lontano);
        }
    }
    return peggiore > TOLLERANZA_MATERIALE ? peggiore : 0;
}

struct CTagliChiusi::Indice
{
    using Anello = bg::model::polygon<Punto>;
    std::vector<Anello> anelli;
    bgi::rtree<Voce, bgi::rstar<16>> albero;
};

CTagliChiusi::CTagliChiusi() : indice(std::make_unique<Indice>()) {}

CTagliChiusi::~CTagliChiusi() = default;

void CTagliChiusi::Aggiungi(const std::vector<CPuntoXYZ>& taglio)
{
    if (taglio.size() < 4) return;
    const Punto inizio = ComePunto(taglio.front());
    const double vicino = TOLLERANZA_MATERIALE / 2;
    // Where it comes back to its start, after leaving it.
    double percorso = 0;
    for (size_t k = 1; k < taglio.size(); ++k) {
        const Tratto t(ComePunto(taglio[k - 1]), ComePunto(taglio[k]));
        percorso += bg::length(t);
        if (k < 2 || percorso < 4 * vicino || bg::distance(inizio, t) > vicino) continue;
        Indice::Anello a;
        for (size_t i = 0; i < k; ++i) bg::append(a.outer(), ComePunto(taglio[i]));
        bg::append(a.outer(), inizio);
        bg::correct(a);
        // A stretch that comes back by its start before it has gone round (an overlap's hair of a
        // retrace) is no ring: the closing is looked for farther on.
        if (bg::area(a) < vicino * vicino) continue;
        Scatola s;
        bg::envelope(a, s);
        indice->albero.insert(Voce(s, static_cast<unsigned>(indice->anelli.size())));
        indice->anelli.push_back(std::move(a));
        return;
    }
}

bool CTagliChiusi::Dentro(const CPuntoXYZ& p) const
{
    const Punto q = ComePunto(p);
    for (auto it = indice->albero.qbegin(bgi::intersects(q)); it != indice->albero.qend(); ++it)
        if (bg::within(q, indice->anelli[it->second])) return true;
    return false;
}
