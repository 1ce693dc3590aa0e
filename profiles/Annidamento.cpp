/*
 * Works out which closed profiles lie inside which, and answers crossing and distance questions on
 * the contours of a drawing. For nesting, AnnidaProfili sorts the profiles by area, finds
 * candidate containers through a tree of boxes and settles each one by testing a single point
 * against a chord polygon. For drawings, CIndiceContorni keeps a list of contours whose positions
 * serve as ids in two box grids, one for rays and one for areas. Its questions first go through
 * Aggiorna, which brings list and grids in line with the layers. Nesting reads the area, box,
 * direction and closed flag stored in the profiles, so these must be current beforehand.
 */
#include "profiles/Annidamento.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "document/CLivello.h"
#include "document/CVantrelDoc.h"

#include "entities/CEnte.h"
#include "geometry/ClassificazionePunti.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/ElementoGeometrico.h"
#include "geometry/RegoleNumeriche.h"
#include "profiles/CProfilo.h"
#include "profiles/edit/IndiceSpaziale.h"

// Each member gives only its start, or the starts of its chords, because its end is the next
// member's start and the last vertex joins back to the first. The members must therefore stand in
// travel order.
CPoligonoProfilo::CPoligonoProfilo(CProfilo& profilo)
{
    if (!profilo.Chiuso) return;
    CArrayEnti corde;
    for (INT_PTR i = 0; i < profilo.GetSize(); ++i) {
        CEnte* e = profilo.GetAt(i);
        if (!e) continue;
        if (e->Tipo() == ENTE_SEGMENTO) {
            m_vertici.emplace_back(e->geometria.x1, e->geometria.y1);
            continue;
        }
        corde.RemoveAll();
        e->DividiInSegmentiPasso(corde, DEVIAZIONE_CORDE_CONTENIMENTO);
        for (INT_PTR k = 0; k < corde.GetSize(); ++k) {
            CEnte* c = corde.GetAt(k);
            if (!c) continue;
            CPuntoXYZ p;
            if (c->PuntoIniziale(p)) m_vertici.emplace_back(p.x, p.y);
            // The chords made by the division belong to this loop. The array is emptied before its
            // next use, so the deleted pointers are not met again.
            delete c;
        }
    }
    corde.RemoveAll();
}

bool CPoligonoProfilo::Contiene(const CPuntoXYZ& punto) const
{
    if (m_vertici.size() < 3) return false;
    return PuntoInPoligono(m_vertici.data(), static_cast<int>(m_vertici.size()), punto) == -1;
}

// The box rejects far points before any polygon is built. The polygon is made anew on each call,
// so for many points on one profile it pays to keep a CPoligonoProfilo, as AnnidaProfili does.
bool CProfilo::ContienePunto(CPuntoXYZ punto)
{
    if (!Chiuso) return false;
    if (!Ingombro.ContienePunto(punto, 0)) return false;
    return CPoligonoProfilo(*this).Contiene(punto);
}

namespace {

// The ray is moved off the height by a hair no drawn vertex is likely to sit on, so that a ray
// through a joint of two entities is not counted twice or not at all.
constexpr double SCOSTAMENTO_RAGGIO = 1.234567e-7;

bool TipoContorno(const CEnte* e) { return e->Tipo() & (ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO); }

// How many times the ray from (px, py) towards +x crosses the segment, arc or circle.
int AttraversamentiEnte(const CEnte* e, double px, double py)
{
    const ElementoGeometrico& g = e->geometria;
    if (e->Tipo() == ENTE_SEGMENTO) {
        // An end exactly at the ray's height counts as below it, so two segments meeting there
        // give one crossing in passing and none or two at a peak. Horizontal segments also leave
        // here, which keeps the division below from being by zero.
        if ((g.y1 > py) == (g.y2 > py)) return 0;
        // For a segment from (0,0) to (4,2) and py = 1, x is 0 + 1 * 4 / 2 = 2: a ray starting at
        // px = 1 crosses it, one starting at px = 3 does not.
        const double x = g.x1 + (py - g.y1) * (g.x2 - g.x1) / (g.y2 - g.y1);
        return x > px ? 1 : 0;
    }
    const double r = std::fabs(g.raggio), dy = py - g.yc;
    // A ray that only touches the circle counts as a miss. Written as a negation, the test also
    // turns away a NaN, before the square root.
    if (!(std::fabs(dy) < r)) return 0;
    // With radius 5 and dy = 3, dx is 4 and the crossings lie 4 to each side of the centre. A
    // start between them counts one, a start left of both counts two.
    const double dx = std::sqrt(r * r - dy * dy);
    int conta = 0;
    for (double x : {g.xc - dx, g.xc + dx}) {
        if (!(x > px)) continue;
        if (e->Tipo() == ENTE_ARCO) {
            // The arc holds the counter-clockwise sweep from its first angle to its second.
            const double a = NormalizzaAngolo(std::atan2(dy, x - g.xc) - g.angolo1);
            const double ampiezza = NormalizzaAngolo(g.angolo2 - g.angolo1);
            // A sweep of zero stands for a whole turn, so nothing is dropped then. For an arc from
            // 0 to 90 degrees, a crossing at 180 degrees has a = 180 > 90 and is skipped.
            if (ampiezza > 0 && a > ampiezza) continue;
        }
        ++conta;
    }
    return conta;
}

// A box holding every point of the entity where a ray can cross it and its own extents: the
// whole circle for an arc, widened by a hair for the rounding of the crossing.
CQuadrotto IngombroContorno(CEnte* e)
{
    const ElementoGeometrico& g = e->geometria;
    CQuadrotto q;
    if (e->Tipo() == ENTE_SEGMENTO) {
        q.xmin = std::min(g.x1, g.x2);
        q.xmax = std::max(g.x1, g.x2);
        q.ymin = std::min(g.y1, g.y2);
        q.ymax = std::max(g.y1, g.y2);
    } else {
        const double r = std::fabs(g.raggio);
        q.xmin = g.xc - r;
        q.xmax = g.xc + r;
        q.ymin = g.yc - r;
        q.ymax = g.yc + r;
    }
    const CQuadrotto proprio = e->Estensione();
    q.xmin = std::min(q.xmin, proprio.xmin);
    q.ymin = std::min(q.ymin, proprio.ymin);
    q.xmax = std::max(q.xmax, proprio.xmax);
    q.ymax = std::max(q.ymax, proprio.ymax);
    // The margin grows with the coordinates because rounding does: with a largest coordinate of
    // 999 it is 1e-9 * 1000 = 1e-6.
    const double margine = 1e-9 * (1 + std::max({std::fabs(q.xmin), std::fabs(q.xmax), std::fabs(q.ymin),
                                                  std::fabs(q.ymax)}));
    q.xmin -= margine;
    q.ymin -= margine;
    q.xmax += margine;
    q.ymax += margine;
    return q;
}

} // namespace

namespace {

// A visible layer's lines are contours; the check layer's are highlights and markers over them.
bool LivelloVisibileDiContorni(const CLivello* livello)
{
    return livello->Visibile(nullptr) && livello->numero != LIVELLO_VERIFICHE;
}

} // namespace

// Looks at every entity of the visible layers on each call and needs no index. Blocks are not
// opened, since they fail TipoContorno. The ray is shifted exactly as in
// CIndiceContorni::Attraversamenti; the two shifts must stay equal for the counts to agree.
int AttraversamentiContorni(CVantrelDoc& documento, const CPuntoXYZ& punto, bool (*tieni)(const CEnte*))
{
    const double px = punto.x, py = punto.y + SCOSTAMENTO_RAGGIO;
    int conta = 0;
    for (INT_PTR l = 0; l < documento.livelli.GetSize(); ++l) {
        CLivello* livello = documento.livelli[l];
        if (!LivelloVisibileDiContorni(livello)) continue;
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) {
            CEnte* e = livello->enti[i];
            if (e->Cancellato() || !TipoContorno(e)) continue;
            if (tieni && !tieni(e)) continue;
            conta += AttraversamentiEnte(e, px, py);
        }
    }
    return conta;
}

// The drawing is read at once. The index keeps a reference to the document and raw pointers to its
// entities, so the document must outlive it.
CIndiceContorni::CIndiceContorni(CVantrelDoc& d, bool (*t)(const CEnte*), LetturaContorni l)
    : documento(d), tieni(t), lettura(l)
{
    Ricostruisci();
}

// Defined here, where the two grid classes are complete: the header only declares them, and
// unique_ptr needs the full type to delete them.
CIndiceContorni::~CIndiceContorni() = default;

bool CIndiceContorni::Letto(const CLivello* livello) const
{
    if (lettura == LetturaContorni::Visibili) return LivelloVisibileDiContorni(livello);
    return livello != documento.livelloBlocchi && !livello->Sospeso() && livello->numero >= 0;
}

// The source is handed down unchanged through nested blocks, so every member stays tied to the
// entity that sits on the layer. Deletion marks are not looked at here but at each question, which
// lets a mark set later take effect without a new reading.
void CIndiceContorni::Raccogli(CEnte* e, CEnte* fonte)
{
    if (!e) return;
    if (lettura == LetturaContorni::Taglio && e->Tipo() == ENTE_BLOCCO) {
        if (CArrayEnti* membri = e->SottoEnti())
            for (INT_PTR i = 0; i < membri->GetSize(); ++i) Raccogli(membri->GetAt(i), fonte);
        return;
    }
    if (TipoContorno(e) && (!tieni || tieni(e))) enti.push_back({e, fonte});
}

void CIndiceContorni::Ricostruisci()
{
    livelli.clear();
    enti.clear();
    for (INT_PTR l = 0; l < documento.livelli.GetSize(); ++l) {
        CLivello* livello = documento.livelli[l];
        const bool letto = Letto(livello);
        // Layers that are not read are recorded too, so that Aggiorna can compare the document
        // layer by layer and notice when one of them becomes readable.
        livelli.push_back({livello, letto, livello->enti.GetSize()});
        if (!letto) continue;
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) Raccogli(livello->enti[i], livello->enti[i]);
    }
    std::vector<CQuadrotto> ingombri;
    ingombri.reserve(enti.size());
    for (const Contorno& c : enti) ingombri.push_back(IngombroContorno(c.ente));
    // Cells about the size of an entity: a box covers few of them and a cell holds few boxes.
    double lato = 0;
    int contati = 0;
    for (const CQuadrotto& q : ingombri) {
        const double m = std::max(q.xmax - q.xmin, q.ymax - q.ymin);
        // One box without a finite size would spoil the mean, so it is left out of it; it still
        // goes into the grids below.
        if (!std::isfinite(m)) continue;
        lato += m;
        ++contati;
    }
    // Two boxes with longer sides 10 and 30 give cells of 20. The floor of 1e-3 keeps the cell
    // size positive when the contours are tiny, and an empty drawing gets 1.
    lato = contati > 0 ? std::max(lato / contati, 1e-3) : 1;
    griglia = std::make_unique<CGrigliaIngombri>(lato);
    righe = std::make_unique<CRigheIngombri>(lato);
    for (size_t i = 0; i < ingombri.size(); ++i) {
        // The id in both grids is the position in enti, so that list may only grow at its end
        // until the next full reading.
        griglia->Aggiungi(ingombri[i], static_cast<int>(i));
        righe->Aggiungi(ingombri[i], static_cast<int>(i));
    }
}

// One entity can bring several contours, or none, when it is a block or the filter refuses it.
// Everything from the old size onwards is new and gets the next ids.
void CIndiceContorni::Inserisci(CEnte* e)
{
    const size_t prima = enti.size();
    Raccogli(e, e);
    for (size_t i = prima; i < enti.size(); ++i) {
        const CQuadrotto q = IngombroContorno(enti[i].ente);
        griglia->Aggiungi(q, static_cast<int>(i));
        righe->Aggiungi(q, static_cast<int>(i));
    }
}

void CIndiceContorni::Aggiorna()
{
    bool uguali = documento.livelli.GetSize() == static_cast<INT_PTR>(livelli.size());
    for (size_t l = 0; uguali && l < livelli.size(); ++l) {
        CLivello* livello = documento.livelli[static_cast<INT_PTR>(l)];
        // The stored layer pointer is only compared, not followed, so it may belong to a layer
        // that is gone. Fewer entities than were read means some were removed, and then the whole
        // drawing is read again.
        uguali = livello == livelli[l].livello && Letto(livello) == livelli[l].letto &&
                 livello->enti.GetSize() >= livelli[l].letti;
    }
    if (!uguali) {
        Ricostruisci();
        return;
    }
    // Entities are only appended to a layer (a deletion marks them): the new ones are at the end.
    for (LivelloLetto& l : livelli) {
        const INT_PTR n = l.livello->enti.GetSize();
        // With 5 entities read and 8 now present, those at 5, 6 and 7 are inserted. For a layer
        // that is not read only the count moves on.
        if (l.letto)
            for (INT_PTR i = l.letti; i < n; ++i) Inserisci(l.livello->enti[i]);
        l.letti = n;
    }
}

int CIndiceContorni::Attraversamenti(const CPuntoXYZ& punto)
{
    Aggiorna();
    const double px = punto.x, py = punto.y + SCOSTAMENTO_RAGGIO;
    int conta = 0;
    // The rows only propose contours by their boxes; AttraversamentiEnte decides. The sum relies
    // on each id being reported once.
    righe->CercaRaggio(px, py, 0, [&](int i) {
        const Contorno& c = enti[static_cast<size_t>(i)];
        if (!c.ente->Cancellato() && !c.fonte->Cancellato()) conta += AttraversamentiEnte(c.ente, px, py);
    });
    return conta;
}

void CIndiceContorni::PerOgniVicino(const CQuadrotto& area, double margine, const std::function<void(CEnte*)>& visita)
{
    Aggiorna();
    CQuadrotto q = area;
    // A negative margin counts as zero. The small extra keeps contours exactly at the margin from
    // being lost to rounding: a margin of 2 becomes 2.000000003.
    const double m = std::max(margine, 0.0) * (1 + 1e-9) + 1e-9;
    q.xmin -= m;
    q.ymin -= m;
    q.xmax += m;
    q.ymax += m;
    griglia->Cerca(q, [&](int i) {
        const Contorno& c = enti[static_cast<size_t>(i)];
        if (!c.ente->Cancellato() && !c.fonte->Cancellato()) visita(c.ente);
    });
}

double CIndiceContorni::Distanza(const CPuntoXYZ& punto, double entro, const std::function<bool(const CEnte*)>& escludi,
                                 CEnte** piuVicino)
{
    // A stretch whose two ends coincide is measured as a point.
    return DistanzaTratto(punto, punto, entro, escludi, piuVicino);
}

double CIndiceContorni::DistanzaTratto(const CPuntoXYZ& a, const CPuntoXYZ& b, double entro,
                                       const std::function<bool(const CEnte*)>& escludi, CEnte** piuVicino)
{
    // Starting from entro makes it both the limit and the answer when nothing is nearer. The
    // comparison further down is strict, so a contour exactly at entro is not reported and
    // piuVicino stays null.
    double minima = entro;
    ElementoGeometrico v1, v2;
    const double lunghezza = std::hypot(b.x - a.x, b.y - a.y);
    const ElementoGeometrico tratto =
        lunghezza > 1e-12 ? ElementoSegmento(a.x, a.y, b.x, b.y) : ElementoPunto(a.x, a.y);
    if (piuVicino) *piuVicino = nullptr;
    CQuadrotto area(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    PerOgniVicino(area, entro, [&](CEnte* e) {
        if (escludi && escludi(e)) return;
        const ElementoGeometrico& g = e->geometria;
        double d;
        if (e->Tipo() != ENTE_SEGMENTO && (e->Tipo() == ENTE_CERCHIO || std::fabs(g.angolo2 - g.angolo1) < 1e-12)) {
            // The circle: between the stretch's nearest and farthest reach from its centre.
            double vicino = std::hypot(a.x - g.xc, a.y - g.yc);
            // Distance from a centre along a straight stretch is greatest at one of its ends. This
            // must come before vicino is replaced, while it still holds the distance of a.
            const double lontano = std::max(vicino, std::hypot(b.x - g.xc, b.y - g.yc));
            if (lunghezza > 1e-12) {
                // Projects the centre onto the stretch; the clamp holds the foot between a (t = 0)
                // and b (t = 1).
                const double t = std::clamp(((g.xc - a.x) * (b.x - a.x) + (g.yc - a.y) * (b.y - a.y)) /
                                                (lunghezza * lunghezza), 0.0, 1.0);
                vicino = std::hypot(a.x + t * (b.x - a.x) - g.xc, a.y + t * (b.y - a.y) - g.yc);
            }
            const double r = std::fabs(g.raggio);
            // With radius 5, a stretch whose nearest reach is 8 lies outside at distance 3, and
            // one reaching from 1 to 2 lies inside at distance 3. If the radius falls between the
            // two reaches the stretch meets the circle and the distance is 0.
            d = r < vicino ? vicino - r : r > lontano ? r - lontano : 0.0;
        } else {
            d = std::fabs(DistanzaElementi(tratto, g, &v1, &v2, 0, 1e-9));
        }
        if (d < minima) {
            minima = d;
            if (piuVicino) *piuVicino = e;
        }
    });
    return minima;
}

// The offset is made on a clone, so the profile itself is not changed. Verso must match the real
// direction of travel, since its sign picks the side: at -1, counter-clockwise, the distance is
// +0.0004.
bool PuntoDiProvaProfilo(CProfilo& profilo, CPuntoXYZ& punto)
{
    if (!profilo.Chiuso) return profilo.PuntoIniziale(punto);
    CEnte* primo = profilo.GetSize() > 0 ? profilo.GetAt(0) : nullptr;
    if (!primo) return false;
    std::unique_ptr<CEnte> copia(primo->Clona());
    if (!copia) return false;
    const ElementoGeometrico prima = copia->geometria;
    // A positive distance moves to the left of the member, inside a counter-clockwise profile.
    if (!copia->geometria.Modifica([&](auto& el) { return OffsetElemento(&el, -SCOSTAMENTO_PUNTO_PROVA * profilo.Verso); })) copia->geometria = prima;
    if (copia->HaPuntoMedio() && copia->PuntoMedio(punto)) return true;
    return copia->PuntoSuEnte(punto);
}

namespace {

// Bounding-volume tree over the extents of the closed profiles, to find the ones whose extents
// hold a given rectangle without looking at every profile.
class CAlberoIngombri
{
public:
    // Only a reference to the rectangles is kept, so the caller's vector must outlive the tree and
    // stay unchanged. An empty list of indices builds no node, and queries then find nothing.
    CAlberoIngombri(const std::vector<CQuadrotto>& ingombri, std::vector<int> indici) : m_ingombri(ingombri)
    {
        m_indici = std::move(indici);
        if (!m_indici.empty()) Costruisci(0, static_cast<int>(m_indici.size()));
    }

    // Calls f(i) for every indexed rectangle that contains q.
    template <class F>
    void PerOgniContenitore(const CQuadrotto& q, F f) const
    {
        if (m_nodi.empty()) return;
        std::vector<int> pila{0};
        while (!pila.empty()) {
            const Nodo& n = m_nodi[pila.back()];
            pila.pop_back();
            // A node's box encloses all boxes below it, so if it does not hold q none of them can,
            // and the whole branch is dropped.
            if (!Contiene(n.ingombro, q)) continue;
            if (n.figlio1 < 0) {
                for (int k = n.inizio; k < n.fine; ++k)
                    if (Contiene(m_ingombri[m_indici[k]], q)) f(m_indici[k]);
            } else {
                pila.push_back(n.figlio1);
                pila.push_back(n.figlio2);
            }
        }
    }

private:
    struct Nodo
    {
        CQuadrotto ingombro;
        int inizio = 0, fine = 0;
        int figlio1 = -1, figlio2 = -1;
    };

    static bool Contiene(const CQuadrotto& a, const CQuadrotto& q)
    {
        // Edges count as inside, so a rectangle contains itself; callers that search with an
        // indexed one must skip it.
        return q.xmin >= a.xmin && q.xmax <= a.xmax && q.ymin >= a.ymin && q.ymax <= a.ymax;
    }

    // Builds the node for m_indici[inizio, fine), which must not be empty, and returns its
    // position. Nodes are addressed by index because the recursive calls grow m_nodi and may move
    // its elements.
    int Costruisci(int inizio, int fine)
    {
        const int id = static_cast<int>(m_nodi.size());
        m_nodi.push_back(Nodo{});
        CQuadrotto unione = m_ingombri[m_indici[inizio]];
        for (int k = inizio + 1; k < fine; ++k) {
            const CQuadrotto& q = m_ingombri[m_indici[k]];
            unione.xmin = std::min(unione.xmin, q.xmin);
            unione.ymin = std::min(unione.ymin, q.ymin);
            unione.xmax = std::max(unione.xmax, q.xmax);
            unione.ymax = std::max(unione.ymax, q.ymax);
        }
        m_nodi[id].ingombro = unione;
        m_nodi[id].inizio = inizio;
        m_nodi[id].fine = fine;
        if (fine - inizio <= 8) return id;
        const bool lungoX = unione.xmax - unione.xmin >= unione.ymax - unione.ymin;
        // Splitting by count keeps both halves filled even when all centres coincide. Of 17
        // entries, 8 go to one leaf and 9 are split again into 4 and 5.
        const int meta = inizio + (fine - inizio) / 2;
        std::nth_element(m_indici.begin() + inizio, m_indici.begin() + meta, m_indici.begin() + fine,
                         [&](int a, int b) {
                             const CQuadrotto& qa = m_ingombri[a];
                             const CQuadrotto& qb = m_ingombri[b];
                             // The sum of the two edges is twice the centre, which orders the
                             // boxes just as the centre would.
                             return lungoX ? qa.xmin + qa.xmax < qb.xmin + qb.xmax
                                           : qa.ymin + qa.ymax < qb.ymin + qb.ymax;
                         });
        const int f1 = Costruisci(inizio, meta);
        const int f2 = Costruisci(meta, fine);
        m_nodi[id].figlio1 = f1;
        m_nodi[id].figlio2 = f2;
        return id;
    }

    const std::vector<CQuadrotto>& m_ingombri;
    std::vector<int> m_indici;
    std::vector<Nodo> m_nodi;
};

} // namespace

// Reorders the array in place and sets depth, container and direction of its profiles. A profile
// that nothing contains ends at depth 0 as its own container.
void AnnidaProfili(CArrayProfili& profili)
{
    const INT_PTR n = profili.GetSize();
    for (INT_PTR i = 0; i < n; ++i) {
        CProfilo* p = profili.GetAt(i);
        if (!p) continue;
        p->Profondita = 0;
        p->Contenitore = p;
        // All closed profiles start out counter-clockwise, with Verso negative, so the single
        // reversal at the end is enough to make the odd depths clockwise.
        if (p->Chiuso && p->Verso > 0) p->Inverti(false);
    }

    // Closed profiles by decreasing area, then the open ones. A stable sort keeps every closed
    // profile after all larger ones, so the last container found is the direct one.
    std::vector<CProfilo*> ordine;
    ordine.reserve(static_cast<size_t>(n));
    for (INT_PTR i = 0; i < n; ++i) ordine.push_back(profili.GetAt(i));
    std::stable_sort(ordine.begin(), ordine.end(), [](const CProfilo* a, const CProfilo* b) {
        const int ca = a ? (a->Chiuso ? 0 : 1) : 2;
        const int cb = b ? (b->Chiuso ? 0 : 1) : 2;
        if (ca != cb) return ca < cb;
        // Open profiles and null entries compare equal within their group and so keep their
        // original order.
        return ca == 0 && a->Area > b->Area;
    });
    for (INT_PTR i = 0; i < n; ++i) profili.SetAt(i, ordine[static_cast<size_t>(i)]);

    std::vector<CQuadrotto> ingombri(ordine.size());
    std::vector<int> chiusi;
    for (size_t i = 0; i < ordine.size(); ++i) {
        if (!ordine[i]) continue;
        ingombri[i] = ordine[i]->Ingombro;
        if (ordine[i]->Chiuso) chiusi.push_back(static_cast<int>(i));
    }
    const CAlberoIngombri albero(ingombri, std::move(chiusi));
    // Each container's polygon is built once, the first time a candidate needs it.
    std::vector<std::unique_ptr<CPoligonoProfilo>> poligoni(ordine.size());

    for (size_t k = 0; k < ordine.size(); ++k) {
        CProfilo* K = ordine[k];
        if (!K) continue;
        CPuntoXYZ prova;
        // Without a test point the profile keeps depth 0 and itself as container. Open profiles
        // are placed too, by their start point, though they are never containers.
        if (!PuntoDiProvaProfilo(*K, prova)) continue;
        int profondita = 0;
        int contenitore = -1;
        albero.PerOgniContenitore(ingombri[k], [&](int s) {
            if (static_cast<size_t>(s) == k) return;
            CProfilo* S = ordine[static_cast<size_t>(s)];
            if (!S->Ingombro.ContienePunto(prova, 0)) return;
            auto& poligono = poligoni[static_cast<size_t>(s)];
            if (!poligono) poligono = std::make_unique<CPoligonoProfilo>(*S);
            if (!poligono->Contiene(prova)) return;
            ++profondita;
            // The highest index is the smallest area. With nested areas 100, 50 and 10 at 0, 1 and
            // 2, the innermost gets depth 2 and container 1 and stays counter-clockwise, while the
            // middle one gets depth 1 and container 0 and is reversed.
            contenitore = std::max(contenitore, s);
        });
        K->Profondita = profondita;
        if (contenitore >= 0) K->Contenitore = ordine[static_cast<size_t>(contenitore)];
        // One reversal per container: an odd depth runs clockwise.
        if (K->Chiuso && (profondita & 1)) K->Inverti(false);
    }
}
