/*
 * Answers neighbourhood questions about points and boxes without scanning the whole set. The grids
 * file ids under cell numbers and hand back candidates, leaving the exact test to the caller,
 * while the tree finds one nearest live point by a pruned descent. The box grid stores ids in a
 * point grid, once for each cell covered, and uses a query stamp to report an id once. Boxes that
 * cover too many cells or rows go to a separate list that the queries read first. Several queries
 * share mutable scratch members, so a callback must not start another query on the same object.
 */
#include "profiles/edit/IndiceSpaziale.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
// Beyond this a coordinate is clamped to the outer cells: the grid still answers a superset.
constexpr double CELLA_MASSIMA = 4e15;
// A node with more than 8 points is split, so 9 points become leaves of 4 and 5.
constexpr int PUNTI_FOGLIA = 8;
// Pruning by squared planar distance keeps a margin so that rounding never drops a point that the
// caller's own distance puts exactly at the limit.
constexpr double MARGINE_ARROTONDAMENTO = 1.0 + 1e-9;

// The number of the cell whose floor is c.
int64_t NumeroCella(double c)
{
    // Converting a double outside the range of int64_t is undefined, so the clamp must come before
    // the cast. The limit also lies below 2^53, where doubles still hold each whole number
    // exactly.
    if (!(c > -CELLA_MASSIMA)) c = -CELLA_MASSIMA; // also NaN
    if (c > CELLA_MASSIMA) c = CELLA_MASSIMA;
    return static_cast<int64_t>(c);
}
} // namespace

// A zero, negative or non-finite side falls back to 1, because Cella divides by it.
CGrigliaPunti::CGrigliaPunti(double l) : lato(l > 0 && std::isfinite(l) ? l : 1.0) {}

// The floor keeps cells equally wide on both sides of zero: with a side of 2, -0.5 falls in cell
// -1, where a plain cast would put it in cell 0 together with +0.5.
int64_t CGrigliaPunti::Cella(double v) const { return NumeroCella(std::floor(v / lato)); }

void CGrigliaPunti::Aggiungi(double x, double y, int id) { AggiungiInCella(Cella(x), Cella(y), id); }

void CGrigliaPunti::Cerca(double x, double y, double raggio, const std::function<void(int)>& visita) const
{
    // Written as a negation so that a NaN radius is refused along with a negative one.
    if (!(raggio >= 0)) return;
    CercaRettangolo(x - raggio, y - raggio, x + raggio, y + raggio, visita);
}

void CGrigliaPunti::CercaRettangolo(double xmin, double ymin, double xmax, double ymax,
                                    const std::function<void(int)>& visita) const
{
    const int64_t x0 = Cella(xmin), x1 = Cella(xmax);
    const int64_t y0 = Cella(ymin), y1 = Cella(ymax);
    if (x1 < x0 || y1 < y0) return;
    // A radius wider than a few cells (never with the cell size taken from the tolerance) walks
    // the stored cells instead of the empty ones.
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > static_cast<int64_t>(celle.size()) + 16) {
        for (const auto& [c, ids] : celle)
            if (c.cx >= x0 && c.cx <= x1 && c.cy >= y0 && c.cy <= y1)
                for (int id : ids) visita(id);
        return;
    }
    for (int64_t cx = x0; cx <= x1; ++cx)
        for (int64_t cy = y0; cy <= y1; ++cy) {
            auto it = celle.find({cx, cy});
            if (it == celle.end()) continue;
            for (int id : it->second) visita(id);
        }
}

void CAlberoPunti::Costruisci(std::vector<Punto> p)
{
    // A point without finite coordinates is never nearer than anything: it is left out, which
    // also keeps the median split's ordering sound.
    std::erase_if(p, [](const Punto& q) { return !std::isfinite(q.x) || !std::isfinite(q.y); });
    punti = std::move(p);
    nodi.clear();
    posizioniId.clear();
    vivo.assign(punti.size(), 1);
    fogliaDi.assign(punti.size(), -1);
    if (punti.empty()) return;
    // Leaves below a split hold at least 4 points, so the nodes number fewer than half the points;
    // the 8 covers small sets.
    nodi.reserve(punti.size() / 2 + 8);
    CostruisciNodo(0, static_cast<int>(punti.size()), -1, 0);
    // Done after the tree is built, because the median splits move the points around and positions
    // taken earlier would be wrong.
    for (int i = 0; i < static_cast<int>(punti.size()); ++i) posizioniId[punti[i].id].push_back(i);
}

int CAlberoPunti::CostruisciNodo(int primo, int ultimo, int padre, int profondita)
{
    const int indice = static_cast<int>(nodi.size());
    nodi.push_back(Nodo{});
    // Filled as a local and stored at the end: the recursive calls append to nodi, and a reference
    // into the vector could be left dangling by a reallocation.
    Nodo n;
    n.padre = padre;
    n.primo = primo;
    n.ultimo = ultimo;
    n.xmin = n.ymin = 1e308;
    n.xmax = n.ymax = -1e308;
    for (int i = primo; i < ultimo; ++i) {
        n.xmin = std::min(n.xmin, punti[i].x);
        n.xmax = std::max(n.xmax, punti[i].x);
        n.ymin = std::min(n.ymin, punti[i].y);
        n.ymax = std::max(n.ymax, punti[i].y);
        n.chiaveMinima = std::min(n.chiaveMinima, punti[i].chiave);
    }
    if (ultimo - primo > PUNTI_FOGLIA && profondita < 60) {
        const int medio = primo + (ultimo - primo) / 2;
        const bool perX = (n.xmax - n.xmin) >= (n.ymax - n.ymin);
        // Halves the range across the longer side of its box: 20 points give 10 and 10. Points
        // level with the median may land in either half, which does no harm because each child
        // measures its own box.
        std::nth_element(punti.begin() + primo, punti.begin() + medio, punti.begin() + ultimo,
                         [perX](const Punto& a, const Punto& b) { return perX ? a.x < b.x : a.y < b.y; });
        n.figlio1 = CostruisciNodo(primo, medio, indice, profondita + 1);
        n.figlio2 = CostruisciNodo(medio, ultimo, indice, profondita + 1);
    } else {
        for (int i = primo; i < ultimo; ++i) fogliaDi[i] = indice;
    }
    nodi[indice] = n;
    return indice;
}

// Recomputes the smallest live key from a leaf towards the root. An ancestor whose minimum is
// unchanged ends the climb, since the nodes above depend on it alone. Boxes are not shrunk after a
// removal; they still enclose the live points and just prune a little less.
void CAlberoPunti::AggiornaVerso(int nodo)
{
    for (int k = nodo; k >= 0; k = nodi[k].padre) {
        Nodo& n = nodi[k];
        int minima = INT32_MAX;
        if (n.figlio1 < 0) {
            for (int i = n.primo; i < n.ultimo; ++i)
                if (vivo[i]) minima = std::min(minima, punti[i].chiave);
        } else {
            minima = std::min(nodi[n.figlio1].chiaveMinima, nodi[n.figlio2].chiaveMinima);
        }
        if (minima == n.chiaveMinima && k != nodo) break;
        n.chiaveMinima = minima;
    }
}

// Points are flagged dead and keep their positions, so the index ranges of the nodes stay valid.
// An unknown id, or one already removed, changes nothing.
void CAlberoPunti::Rimuovi(int id)
{
    auto it = posizioniId.find(id);
    if (it == posizioniId.end()) return;
    for (int i : it->second) {
        if (!vivo[i]) continue;
        vivo[i] = 0;
        AggiornaVerso(fogliaDi[i]);
    }
}

// Squared distance from a point to the node's box, zero inside it. For a box from (0, 0) to (10,
// 5) and the point (13, 9) the offsets are 3 and 4, giving 25.
double CAlberoPunti::DistanzaQuadrato(const Nodo& n, double x, double y)
{
    const double dx = x < n.xmin ? n.xmin - x : (x > n.xmax ? x - n.xmax : 0);
    const double dy = y < n.ymin ? n.ymin - y : (y > n.ymax ? y - n.ymax : 0);
    return dx * dx + dy * dy;
}

template <class NodoUtile, class Visita>
void CAlberoPunti::Percorri(double x, double y, const int& trovato, const double& d, NodoUtile nodoUtile,
                            Visita visita) const
{
    // Starts at node 0, so both searches return early on an empty tree.
    pila.assign(1, 0);
    while (!pila.empty()) {
        const int k = pila.back();
        pila.pop_back();
        const Nodo& n = nodi[k];
        if (!nodoUtile(n)) continue;
        // trovato and d are references to the searching method's locals, so each better point
        // found by visita tightens this test at once. A box exactly at distance d is still opened,
        // because it may hold a point that wins the tie.
        if (trovato >= 0 && DistanzaQuadrato(n, x, y) > d * d * MARGINE_ARROTONDAMENTO) continue;
        if (n.figlio1 < 0) {
            for (int i = n.primo; i < n.ultimo; ++i)
                if (vivo[i]) visita(i);
            continue;
        }
        int a = n.figlio1, b = n.figlio2;
        if (DistanzaQuadrato(nodi[a], x, y) > DistanzaQuadrato(nodi[b], x, y)) std::swap(a, b);
        // The farther child is pushed first, so the nearer one is popped first and d shrinks
        // early.
        pila.push_back(b);
        pila.push_back(a);
    }
}

int CAlberoPunti::PiuVicino(double x, double y, const std::function<double(int id)>& distanza,
                            const std::function<int(int id)>& ordine, double* migliore) const
{
    int trovato = -1, chiaveTrovata = INT32_MAX;
    double d = 1e308;
    // An empty tree returns before migliore is written. When the points have all been removed, the
    // root is refused by its key of INT32_MAX and migliore gets 1e308. For the same reason a
    // point's own key must be below INT32_MAX.
    if (nodi.empty()) return -1;
    Percorri(
        x, y, trovato, d, [](const Nodo& n) { return n.chiaveMinima != INT32_MAX; },
        [&](int i) {
            const double di = distanza(punti[i].id);
            if (di < d || (di == d && trovato >= 0 && ordine(punti[i].id) < chiaveTrovata)) {
                d = di;
                trovato = punti[i].id;
                chiaveTrovata = ordine(trovato);
            }
        });
    if (migliore) *migliore = d;
    return trovato;
}

int CAlberoPunti::PiuVicinoPrimaDi(double x, double y, int limite, const std::function<double(int id)>& distanza,
                                   double* migliore) const
{
    int trovato = -1, chiaveTrovata = INT32_MAX;
    double d = 1e308;
    if (nodi.empty()) return -1;
    Percorri(
        x, y, trovato, d, [&](const Nodo& n) { return n.chiaveMinima < limite; },
        [&](int i) {
            // The node test just says that some key in the leaf is low enough. With limite 5, a
            // leaf holding keys 3 and 7 is opened and the 7 is skipped here.
            if (punti[i].chiave >= limite) return;
            const double di = distanza(punti[i].id);
            if (di < d || (di == d && punti[i].chiave < chiaveTrovata)) {
                d = di;
                trovato = punti[i].id;
                chiaveTrovata = punti[i].chiave;
            }
        });
    if (migliore) *migliore = d;
    return trovato;
}

namespace {
constexpr double CELLE_BOX_MASSIME = 64;
}

CGrigliaIngombri::CGrigliaIngombri(double l) : griglia(l > 0 && std::isfinite(l) ? l : 1.0), lato(l > 0 && std::isfinite(l) ? l : 1.0) {}

void CGrigliaIngombri::Aggiungi(const CQuadrotto& q, int id)
{
    // Sized as the ids come, so that a query does not grow it in steps.
    if (id >= 0 && static_cast<size_t>(id) >= visto.size()) visto.resize(static_cast<size_t>(id) + 1, 0);
    const double cx0 = std::floor(q.xmin / lato), cx1 = std::floor(q.xmax / lato);
    const double cy0 = std::floor(q.ymin / lato), cy1 = std::floor(q.ymax / lato);
    // With a side of 10, a box 5..25 by 0..8 covers 3 cells and is filed in them, while one 0..100
    // by 0..100 would cover 121 and goes to grandi. The negated test sends NaN extents there too.
    if (!((cx1 - cx0 + 1) * (cy1 - cy0 + 1) <= CELLE_BOX_MASSIME)) {
        grandi.push_back(id);
        return;
    }
    // The grid's own cell numbers, as whole numbers: far from the origin a counter in doubles
    // stops advancing.
    const int64_t x0 = NumeroCella(cx0), x1 = NumeroCella(cx1), y0 = NumeroCella(cy0), y1 = NumeroCella(cy1);
    for (int64_t x = x0; x <= x1; ++x)
        for (int64_t y = y0; y <= y1; ++y) griglia.AggiungiInCella(x, y, id);
    xMassimo = std::max(xMassimo, q.xmax);
}

void CGrigliaIngombri::Visita(int id, const std::function<void(int)>& visita) const
{
    if (id < 0) return;
    if (static_cast<size_t>(id) >= visto.size()) visto.resize(static_cast<size_t>(id) * 2 + 16, 0);
    // giro is raised before each query and visto starts at 0, so a fresh id reads as not yet
    // visited and no clearing is needed between queries.
    if (visto[static_cast<size_t>(id)] == giro) return;
    visto[static_cast<size_t>(id)] = giro;
    visita(id);
}

void CGrigliaIngombri::Cerca(const CQuadrotto& q, const std::function<void(int)>& visita)
{
    ++giro;
    auto una = [&](int id) { Visita(id, visita); };
    for (int id : grandi) una(id);
    const double cx = (q.xmin + q.xmax) / 2, cy = (q.ymin + q.ymax) / 2;
    // The search is a square on the longer side: a 10 by 2 box is looked up as 10 by 10, which
    // brings more candidates but misses none.
    const double r = std::max(q.xmax - q.xmin, q.ymax - q.ymin) / 2;
    griglia.Cerca(cx, cy, r, una);
}

void CGrigliaIngombri::CercaRaggio(double x, double y, double margine, const std::function<void(int)>& visita)
{
    ++giro;
    auto una = [&](int id) { Visita(id, visita); };
    for (int id : grandi) una(id);
    // Past the last box in a cell there is nothing to meet.
    if (!(x - margine <= xMassimo + margine)) return;
    griglia.CercaRettangolo(x - margine, y - margine, xMassimo + margine, y + margine, una);
}

namespace {
constexpr double RIGHE_BOX_MASSIME = 64;
}

CRigheIngombri::CRigheIngombri(double l) : lato(l > 0 && std::isfinite(l) ? l : 1.0) {}

int64_t CRigheIngombri::Riga(double y) const
{
    const double c = std::floor(y / lato);
    if (!(c > -CELLA_MASSIMA)) return static_cast<int64_t>(-CELLA_MASSIMA);
    if (!(c < CELLA_MASSIMA)) return static_cast<int64_t>(CELLA_MASSIMA);
    return static_cast<int64_t>(c);
}

void CRigheIngombri::Aggiungi(const CQuadrotto& q, int id)
{
    const int64_t r0 = Riga(q.ymin), r1 = Riga(q.ymax);
    // Inverted, NaN or endless boxes cannot be placed in rows by their extents, so they join the
    // tall ones in the list that queries read in full.
    if (!(q.xmin <= q.xmax) || !(q.ymin <= q.ymax) || !std::isfinite(q.xmax) || !std::isfinite(q.ymin) ||
        !std::isfinite(q.ymax) || !(static_cast<double>(r1 - r0) < RIGHE_BOX_MASSIME)) {
        grandi.push_back(id);
        return;
    }
    const Voce v{q.xmax, q.ymin, q.ymax, id};
    for (int64_t r = r0; r <= r1; ++r) {
        std::vector<Voce>& riga = righe[r];
        // Keeps the row sorted by falling xmax, which CercaRaggio relies on to stop early.
        riga.insert(std::upper_bound(riga.begin(), riga.end(), v,
                                     [](const Voce& a, const Voce& b) { return a.xmax > b.xmax; }),
                    v);
    }
}

void CRigheIngombri::CercaRaggio(double x, double y, double margine, const std::function<void(int)>& visita)
{
    for (int id : grandi) visita(id);
    const double m = std::max(margine, 0.0);
    // With rows 10 high, y 9.95 and margin 0.1 reach from 9.85 to 10.05, so rows 0 and 1 are both
    // read.
    const int64_t r0 = Riga(y - m), r1 = Riga(y + m);
    // A box in two of the rows asked would come twice: those rows are gathered and sorted first.
    visti.clear();
    for (int64_t r = r0; r <= r1; ++r) {
        auto it = righe.find(r);
        if (it == righe.end()) continue;
        for (const Voce& v : it->second) {
            // The boxes after this one end even further left, so the rest of the row can be
            // skipped.
            if (v.xmax < x - m) break;
            if (v.ymin > y + m || v.ymax < y - m) continue;
            if (r0 == r1) visita(v.id);
            else visti.push_back(v.id);
        }
    }
    if (r0 == r1) return;
    std::sort(visti.begin(), visti.end());
    visti.erase(std::unique(visti.begin(), visti.end()), visti.end());
    for (int id : visti) visita(id);
}

bool CGrigliaIngombri::CercaFinche(const CQuadrotto& q, const std::function<bool(int)>& visita) const
{
    ++giro;
    bool fermato = false;
    const std::function<void(int)> prendi = [&](int id) { fermato = visita(id); };
    auto una = [&](int id) {
        // The grid's walk cannot be interrupted, so after visita has returned true the remaining
        // candidates are passed over without calling it.
        if (!fermato) Visita(id, prendi);
    };
    for (int id : grandi) {
        una(id);
        if (fermato) return true;
    }
    griglia.CercaRettangolo(q.xmin, q.ymin, q.xmax, q.ymax, una);
    return fermato;
}
