// Trim and extend against a boundary, and the automatic trim and divide between crossings.
#include <cmath>
#include <memory>
#include <vector>

#include "document/EntiComposti.h"
#include "entities/CRetta.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/RifilaElementi.h"
#include "profiles/edit/Incrocio.h"

namespace {

// Used only for the members of a block. An entity that is picked up on its own becomes a candidate
// whatever its type.
constexpr int MASCHERA_CONFINI_BLOCCO =
    ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO | ENTE_RETTA | ENTE_SEMIRETTA;

// The nearest boundary found on one side of the pick point.
struct LatoTaglio
{
    ElementoGeometrico confine;
    CPuntoXYZ incrocio;
    // Starts huge so that the first crossing beats it on a straight entity or an arc. On a circle
    // a signed angle is kept here instead of a length.
    double distanza = 1e300;
    bool trovato = false;

    void Prendi(const ElementoGeometrico& c, const CPuntoXYZ& p, double d)
    {
        confine = c;
        incrocio = p;
        distanza = d;
        trovato = true;
    }
};

// The members of a block that can be boundaries, through nested blocks.
void RaccogliConfini(CEnte* ente, std::vector<ElementoGeometrico>& candidati, int profondita)
{
    if (ente->Tipo() != ENTE_BLOCCO) {
        candidati.push_back(ente->geometria);
        return;
    }
    CArrayEnti* membri = ente->SottoEnti();
    // The depth limit ends the recursion if blocks are nested very deep or contain one another.
    if (!membri || profondita > 64) return;
    for (INT_PTR i = 0; i < membri->GetSize(); ++i) {
        CEnte* m = membri->GetAt(i);
        if (!m || m->Cancellato()) continue;
        if (m->Tipo() == ENTE_BLOCCO) RaccogliConfini(m, candidati, profondita + 1);
        else if (m->Tipo() & MASCHERA_CONFINI_BLOCCO) candidati.push_back(m->geometria);
    }
}

} // namespace

// Cuts or extends ente against confine and returns the new entity, or null when the cut or the
// replacement fails. Without applica, a simple entity's result is returned outside the drawing, so
// the caller must keep or free it. A block ignores applica and preferito.
CEnte* CVantrelDoc::AccorciaOAllunga(CEnte* confine, const CPuntoXYZ* preferito, CEnte* ente, CPuntoXYZ punto,
                                     bool applica)
{
    if (!confine || !ente) return nullptr;
    // A block is cut whole, member by member, and the change applied at once.
    if (ente->Tipo() == ENTE_BLOCCO) {
        if (!EntiComposti().accorciaBlocco) return nullptr;
        // The work is done on a clone, which the smart pointer frees if the code leaves before the
        // document is given it.
        std::unique_ptr<CEnte> copia(ente->Clona());
        if (!copia) return nullptr;
        EntiComposti().accorciaBlocco(copia.get(), confine, punto);
        CQuadrotto area = ente->ingombro;
        // A refused copy is freed by the document.
        CEnte* tagliato = copia.release();
        if (!SostituisciEnte(this, ente, tagliato, area, true)) return nullptr;
        UpdateAllViews(nullptr, 1, area);
        return tagliato;
    }
    // A working copy: TagliaElemento changes it in place, and ente stays as it was if the cut
    // fails.
    ElementoGeometrico g = ente->geometria;
    if (!TagliaElemento(&g, punto, confine->geometria, preferito, false)) return nullptr;
    CEnte* nuovo = EnteDaElemento(g, ente);
    if (!nuovo || !applica) return nuovo;
    CQuadrotto area;
    if (!SostituisciEnte(this, ente, nuovo, area, true)) return nullptr;
    UpdateAllViews(nullptr, 1, area);
    return nuovo;
}

// Joins two entities at their crossing, using each pick as the preferred point for the other. The
// cuts are independent: if one fails, the other entity is still replaced. With a null or repeated
// entity nothing is replaced.
void CVantrelDoc::AccorciaOAllungaEntrambi(CEnte* ente1, CPuntoXYZ punto1, CEnte* ente2, CPuntoXYZ punto2,
                                           bool evidenzia)
{
    CQuadrotto area;
    if (ente1 && ente2 && ente1 != ente2) {
        ElementoGeometrico g1 = ente1->geometria, g2 = ente2->geometria;
        const bool ok2 = TagliaElemento(&g2, punto2, g1, &punto1, false);
        // g2 has been through its own cut by now, so the first entity is cut against the second's
        // result, while the second was cut against the first's original shape. Both cuts are
        // computed before either entity is replaced.
        const bool ok1 = TagliaElemento(&g1, punto1, g2, &punto2, false);
        auto sostituisci = [&](CEnte* vecchio, const ElementoGeometrico& g) {
            CEnte* nuovo = EnteDaElemento(g, vecchio);
            if (!nuovo) return;
            if (evidenzia) nuovo->Evidenzia(true);
            SostituisciEnte(this, vecchio, nuovo, area, true);
        };
        if (ok2) sostituisci(ente2, g2);
        if (ok1) sostituisci(ente1, g1);
    }
    UpdateAllViews(nullptr, 1, area);
}

// Finds the nearest crossing on each side of the pick among the entities of editable layers, then
// trims or divides ente there, with taglia passed on to choose the mode. Returns true once the
// first piece has replaced ente.
bool CVantrelDoc::AccorciaAutomatico(CEnte* ente, CPuntoXYZ punto, bool taglia)
{
    if (!ente) return false;
    const ElementoGeometrico g = ente->geometria;
    const bool cerchio = g.tipo == ELEMENTO_CERCHIO;
    const bool arco = g.tipo == ELEMENTO_ARCO;
    CRetta normale(punto, ente);
    ElementoGeometrico piede = ElementoInPunto(punto);
    ProiettaPunto(&piede, g, false);
    // The pick's angle about the centre, taken from its projection on the entity. It has a meaning
    // only for circles and arcs, the two branches that read it.
    const double alfa = NormalizzaAngolo(std::atan2(piede.yc - g.yc, piede.xc - g.xc));

    LatoTaglio latoA, latoB;
    const CQuadrotto ingombroEnte = ente->Estensione();
    std::vector<ElementoGeometrico> candidati;

    auto valuta = [&](const ElementoGeometrico& c, const CPuntoXYZ& p) {
        double delta;
        if (cerchio) {
            const double beta = NormalizzaAngolo(std::atan2(p.y - g.yc, p.x - g.xc));
            delta = beta - alfa;
            // Brings the difference into half a turn either way. With the pick at 10° and a
            // crossing at 350°, 340° becomes -20°; with 350° and 10°, -340° becomes 20°.
            if (beta > alfa + PI_GRECO) delta -= DUE_PI;
            else if (beta < alfa - PI_GRECO) delta += DUE_PI;
        } else if (arco) {
            const double beta = NormalizzaAngolo(std::atan2(p.y - g.yc, p.x - g.xc));
            const double avanti = NormalizzaAngolo(beta - alfa);
            // A crossing met before the arc's end is ahead, any other is behind. With the pick at
            // 90° and the end at 180°, a crossing at 120° gives +30°, and one at 45° is 315°
            // ahead, beyond the 90° left, so it gives -45°.
            if (avanti <= NormalizzaAngolo(g.angolo2 - alfa)) delta = avanti;
            else delta = -NormalizzaAngolo(alfa - beta);
        } else {
            const GeometriaEnte& n = normale.geometria;
            // The line's equation evaluated at the crossing: its sign tells the side of the pick,
            // its size ranks the crossings.
            delta = n.yc * p.x + n.xc * p.y + n.raggio;
        }
        if (!cerchio) {
            // Off circles, A takes the negative side and B the positive one, both as magnitudes. A
            // crossing exactly at the pick belongs to neither.
            if (delta < 0 && -delta < latoA.distanza) latoA.Prendi(c, p, -delta);
            else if (delta > 0 && delta < latoB.distanza) latoB.Prendi(c, p, delta);
            return;
        }
        // Around a circle the values keep their sign: A ahead of the pick counter-clockwise, B behind.
        if (!latoA.trovato && !latoB.trovato) {
            if (delta > 0) latoA.Prendi(c, p, delta);
            else latoB.Prendi(c, p, delta);
        } else if (!latoA.trovato) {
            // Two crossings behind the pick still bound it on both sides, because the circle
            // closes. With B at -100° and a new one at -20°, B becomes -20° and the old one moves
            // to A, which it reaches the long way round.
            if (delta < 0 && delta > latoB.distanza) {
                latoA = latoB;
                latoB.Prendi(c, p, delta);
            } else {
                latoA.Prendi(c, p, delta);
            }
        } else if (!latoB.trovato) {
            // The mirror case: with A at 100° and a new crossing at 20°, A becomes 20° and the old
            // one passes to B.
            if (delta > 0 && delta < latoA.distanza) {
                latoB = latoA;
                latoA.Prendi(c, p, delta);
            } else {
                latoB.Prendi(c, p, delta);
            }
        } else if (delta > 0) {
            // A negative value in A is such a wrapped crossing, so it gives way to one that is
            // really ahead. B does the same with a positive value.
            if (delta < latoA.distanza || latoA.distanza < 0) latoA.Prendi(c, p, delta);
        } else if (delta > latoB.distanza || latoB.distanza > 0) {
            latoB.Prendi(c, p, delta);
        }
    };

    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        CLivello* l = livelli[i];
        if (!l || !l->Modificabile(livelloCorrente)) continue;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
            CEnte* c = l->enti[j];
            if (!c || c == ente || c->Cancellato()) continue;
            // A cheap rejection by extents, widened so that entities that merely touch are kept.
            if (!c->Estensione().Interseca(ingombroEnte, 2 * TOLLERANZA_GEOMETRICA)) continue;
            candidati.clear();
            RaccogliConfini(c, candidati, 0);
            for (const ElementoGeometrico& k : candidati) {
                CPuntoXYZ p1, p2;
                const bool t1 = IncrocioVicino(g, k, nullptr, 1, p1);
                const bool t2 = IncrocioVicino(k, g, nullptr, 1, p2);
                if (t1) valuta(k, p1);
                // The two argument orders may report different points. The second counts only if
                // it differs from the first, so that one crossing is not weighed twice.
                if (t2 && (!t1 || std::fabs(p1.x - p2.x) > TOLLERANZA_GEOMETRICA ||
                           std::fabs(p1.y - p2.y) > TOLLERANZA_GEOMETRICA))
                    valuta(k, p2);
            }
        }
    }

    CQuadrotto area = ingombroEnte;
    ElementoGeometrico pezzo1 = g, pezzo2;
    int pezzi = 0;
    if (latoA.trovato && latoB.trovato) {
        // With a boundary on both sides the result may be two pieces, the second in pezzo2. With
        // one boundary there is at most one piece, and with none the entity stays.
        pezzi = RifilaElemento(&pezzo1, &pezzo2, ElementoInPunto(punto), latoA.confine,
                               ElementoInPunto(latoA.incrocio), latoB.confine, ElementoInPunto(latoB.incrocio),
                               taglia ? 1 : 0, 0);
    } else if (latoA.trovato || latoB.trovato) {
        const LatoTaglio& lato = latoA.trovato ? latoA : latoB;
        pezzi = TagliaElemento(&pezzo1, punto, lato.confine, &lato.incrocio, taglia) ? 1 : 0;
    }
    bool fatto = false;
    if (pezzi >= 1) {
        // Both pieces are built while ente is still in the drawing, since it serves as their
        // model.
        CEnte* primo = EnteDaElemento(pezzo1, ente);
        CEnte* secondo = pezzi >= 2 ? EnteDaElemento(pezzo2, ente) : nullptr;
        // The picked entity goes only once its first piece stands in the drawing.
        if (primo && SostituisciEnte(this, ente, primo, area, false)) {
            fatto = true;
            if (secondo && AggiungiEnteNelSuoLivello(secondo)) area.Unisci(secondo->Estensione());
        } else {
            // Nothing has taken the second piece on this path, so it is freed here.
            delete secondo;
        }
    }
    UpdateAllViews(nullptr, 1, area);
    return fatto;
}
