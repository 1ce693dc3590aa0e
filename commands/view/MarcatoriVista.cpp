// The check markers: on the checks layer with the journal off.
#include "commands/view/CVantrelView.h"

#include <cmath>

#include "commands/CGestoreComandi.h"
#include "commands/IdComandi.h"
#include "blocks/CBlocco.h"
#include "commands/view/LogicaVista.h"
#include "document/ImmagineSfondo.h"
#include "entities/CArco.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "document/ImpostazioniGriglia.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"
#include "commands/view/detail/MarcatoriVista.h"

// Places check markers: points whose flag word carries a kind in its top four bits, set on entity
// ends, centres, mid-points, areas and the background image. A marking pass clears its group of
// old markers, suspends the undo journal, walks the document's layers, hands the points it finds
// to the shared marker routine, restores the journal and updates the views. The group cleared and
// the kind written are separate numbers: the pass on group 2 writes kinds 2, 8 and 9. The method
// here stands apart from the passes: it adds one marker of kind 6 and clears nothing, so the
// caller decides when old ones go.
void CVantrelView::AggiungiMarcatore(CPuntoXYZ punto)
{
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    auto* p = new CPunto(punto);
    p->geometria.flag = static_cast<int>(static_cast<unsigned>(p->geometria.flag & 0x0FFFFFFF) | (6u << 28));
    // Into the buffer as well, so the next copy of the buffer keeps it.
    if (doc->AggiungiProvvisorio(p, nullptr)) OnUpdate(nullptr, 0, p);
}

namespace detail {

// Label, flag and box are set before the point is handed to the document, so an immediate draw
// through the view already sees them. With a null view nothing is drawn here and the caller must
// update the views itself.
CPunto* Marcatore(CVantrelDoc* doc, CVantrelView* vista, CPuntoXYZ punto, unsigned tipo, const CQuadrotto* box,
                  const char* etichetta)
{
    auto* p = new CPunto(punto);
    if (etichetta) p->etichetta = etichetta;
    // The kind must lie in 0..15, as higher bits are shifted out. For example flag 0x10000005 with
    // kind 9 becomes 0x90000005: the old kind goes and the low 28 bits stay.
    p->geometria.flag = FlagMarcatore(p->geometria.flag, tipo);
    // The box replaces the point's own extents, so a marker at the centre also carries the size of
    // what it stands for.
    if (box) {
        p->geometria.xmin = box->xmin;
        p->geometria.ymin = box->ymin;
        p->geometria.xmax = box->xmax;
        p->geometria.ymax = box->ymax;
    }
    // A refused point gives null, so a caller that goes on to fill in fields has to test the
    // result first.
    if (!doc->AggiungiProvvisorio(p, nullptr)) return nullptr;
    if (vista) vista->OnUpdate(nullptr, 0, p);
    return p;
}

} // namespace detail

namespace {

// A direction marker at mid-entity: the angle of the tangent there and the entity's length.
CPunto* MarcatoreDirezione(CVantrelDoc* doc, CEnte* e, unsigned tipo)
{
    CPuntoXYZ punto;
    double angolo = 0;
    // A circle is asked for its point at parameter 0.5, the same parameter the tangent is taken
    // at, so the position and the angle belong together.
    const bool medio = e->Tipo() == ENTE_CERCHIO ? e->PuntoAParametro(0.5, punto) : e->PuntoMedio(punto);
    if (!medio || !e->AngoloTangente(0.5, angolo)) return nullptr;
    // No view is passed because the angle and length are still to be written; the marker is drawn
    // by the update that follows the pass.
    CPunto* p = detail::Marcatore(doc, nullptr, punto, tipo, nullptr);
    if (p) {
        p->geometria.angolo1 = angolo;
        p->geometria.lunghezza = e->geometria.lunghezza;
    }
    return p;
}

// Each present entity of the selectable layers, system layers too; with the block members of
// the kinds asked in place of the blocks (numbered from 1 when the block numbers them).
template <typename F> void PerOgniEnteOMembro(CVantrelDoc* doc, int membri, F&& f)
{
    for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i) {
        CLivello* l = doc->livelli[i];
        // The checks layer holds the markers themselves; walking it would mark markers and
        // lengthen the list during the loop.
        if (l->numero == LIVELLO_VERIFICHE || !l->Selezionabile(doc->livelloCorrente)) continue;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
            CEnte* e = l->enti[j];
            if (e->Cancellato()) continue;
            // A plain entity reaches the callback whatever its kind, with order 0. The kind mask
            // limits block members only, so a callback that needs certain kinds must test them
            // itself.
            if (e->Tipo() != ENTE_BLOCCO) {
                f(e, 0);
                continue;
            }
            CArrayEnti lista;
            static_cast<CBlocco*>(e)->RaccogliEnti(membri, lista, true);
            // A block kept as a profile has its members in order: they are numbered.
            const bool numera = static_cast<CBlocco*>(e)->modoProfilo;
            for (INT_PTR k = 0; k < lista.GetSize(); ++k) f(lista[k], numera ? static_cast<int>(k) + 1 : 0);
        }
    }
}

// The markers of one group drawn afresh with the journal off, then the views updated.
template <typename F> void RifaiMarcatori(CVantrelDoc* doc, unsigned gruppo, F&& marca)
{
    doc->RimuoviMarcatori(gruppo);
    // The state returned here is put back afterwards instead of a plain true, so a journal that
    // was already off stays off.
    const bool registrava = doc->annulla.Suspend();
    marca();
    doc->annulla.SetEnabled(registrava);
    doc->UpdateAllViews(nullptr);
}

} // namespace

// With Shift held the matching entities are selected instead of marked; Shift with Ctrl adds them
// to the present selection, Shift alone replaces it. Old markers of group 3 go in either case.
void CVantrelView::MarcaPerDimensione(double minimo, double massimo)
{
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    const bool seleziona = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    doc->RimuoviMarcatori(3u << 28);
    if (seleziona && !(::GetKeyState(VK_CONTROL) & 0x8000))
        doc->SelezionaEnti(false, false, false, TUTTI_I_TIPI, false, false, 0, 0);
    const bool registrava = doc->annulla.Suspend();
    const CQuadrotto visibile = m_Scala.AreaVisibile();
    detail::PerOgniEnteIdoneo(doc, [&](CEnte* e) {
        if (e->Tipo() == ENTE_PUNTO) return;
        const CQuadrotto box = e->Estensione();
        // Only what meets the visible area counts, so the result depends on the current zoom and
        // pan.
        if (!box.Interseca(visibile, 0.0002)) return;
        const double misura = std::fabs(MisuraPerDimensione(e->geometria, box));
        // Both limits are included and the sign of the measure is dropped. With limits 5 and 10 a
        // segment of length 10 passes, and so does a circle of radius 5, since circles are
        // measured by radius.
        if (misura < minimo || misura > massimo) return;
        if (seleziona) e->Evidenzia(true);
        else detail::Marcatore(doc, this, box.Centro(), 3, &box);
    });
    doc->annulla.SetEnabled(registrava);
    // Entities were highlighted one by one, so the selection's totals are brought up to date
    // before the views redraw.
    if (seleziona) doc->AggiornaSelezione(false);
    doc->UpdateAllViews(nullptr);
}

void CVantrelView::MarcaEstremi(bool puntiAggiunti)
{
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    // The kind changes with the extra points but the group cleared is 1 in both cases.
    const unsigned tipo = puntiAggiunti ? 8 : 1;
    RifaiMarcatori(doc, 1u << 28, [&] {
        detail::PerOgniEnteIdoneo(doc, [&](CEnte* e) {
            CPuntoXYZ p;
            if (e->HaPuntoIniziale() && e->PuntoIniziale(p)) detail::Marcatore(doc, nullptr, p, tipo, nullptr);
            if (e->HaPuntoFinale() && e->PuntoFinale(p)) detail::Marcatore(doc, nullptr, p, tipo, nullptr);
            const int k = e->Tipo();
            // Centres come on top of the ends: an arc that has a start, an end and a centre gets
            // three markers.
            if (puntiAggiunti && (k == ENTE_CERCHIO || k == ENTE_ARCO || k == ENTE_BLOCCO || k == ENTE_PUNTO) &&
                e->HaCentro() && e->Centro(p))
                detail::Marcatore(doc, nullptr, p, tipo, nullptr);
            // A block adds the ends collected from inside it to the start and end it may have of
            // its own.
            if (k == ENTE_BLOCCO) {
                CArrayPunti estremi;
                static_cast<CBlocco*>(e)->RaccogliEstremi(estremi);
                for (INT_PTR i = 0; i < estremi.GetSize(); ++i) detail::Marcatore(doc, nullptr, estremi[i], tipo, nullptr);
            }
        });
        if (puntiAggiunti)
            for (INT_PTR i = 0; i < doc->ingombri.GetSize(); ++i) {
                const CIngombro& a = doc->ingombri[i];
                if (!a.IsVisibile()) continue;
                const CQuadrotto& r = a.rettangolo;
                for (CPuntoXYZ angolo : {CPuntoXYZ(r.xmin, r.ymin), CPuntoXYZ(r.xmax, r.ymin), CPuntoXYZ(r.xmax, r.ymax),
                                         CPuntoXYZ(r.xmin, r.ymax)})
                    detail::Marcatore(doc, nullptr, angolo, tipo, nullptr);
            }
    });
}

// The mask chooses entity kinds on ordinary layers only; the lead-in layer, the visible areas and
// the background image are marked whatever its value.
void CVantrelView::MarcaLivelliSistema(int maschera, bool)
{
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    RifaiMarcatori(doc, 2u << 28, [&] {
        for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i) {
            CLivello* l = doc->livelli[i];
            // This layer gets one marker for the joined box of its entities. It is handled before
            // the test on negative numbers and selectability, so neither can exclude it.
            if (l->numero == LIVELLO_ATTACCHI) {
                CQuadrotto box;
                bool trovato = false;
                for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
                    CEnte* e = l->enti[j];
                    if (e->Cancellato() || !(e->Tipo() & (ENTE_PUNTO | ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO))) continue;
                    // The first entity's box is assigned, not joined, so the default value of the
                    // box never enters the union.
                    if (trovato) box.Unisci(e->Estensione());
                    else box = e->Estensione();
                    trovato = true;
                }
                if (trovato && !box.Vuoto()) detail::Marcatore(doc, nullptr, box.Centro(), 9, &box, TraduciTesto("Tecnologia"));
                continue;
            }
            if (l->numero < 0 || !l->Selezionabile(doc->livelloCorrente)) continue;
            for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
                CEnte* e = l->enti[j];
                const int k = e->Tipo();
                if (e->Cancellato() || !(k & maschera) || k == ENTE_RETTA || k == ENTE_SEMIRETTA) continue;
                const CQuadrotto box = e->Estensione();
                // An empty box is dropped except for a point, which is marked at its own
                // coordinates and without a box.
                if (box.Vuoto() && k != ENTE_PUNTO) continue;
                if (k == ENTE_PUNTO) detail::Marcatore(doc, nullptr, CPuntoXYZ(e->geometria.xc, e->geometria.yc), 8, nullptr);
                else detail::Marcatore(doc, nullptr, box.Centro(), 2, &box);
            }
        }
        for (INT_PTR i = 0; i < doc->ingombri.GetSize(); ++i) {
            const CIngombro& a = doc->ingombri[i];
            if (!a.IsVisibile()) continue;
            detail::Marcatore(doc, nullptr, a.rettangolo.Centro(), 9, &a.rettangolo, a.nome.IsEmpty() ? TraduciTesto("Ingombro") : a.nome);
        }
        const CSfondo& f = doc->sfondo;
        if (f.HaImmagine() && !f.Trasparente)
            detail::Marcatore(doc, nullptr, f.Rettangolo().Centro(), 9, &f.Rettangolo(), TraduciTesto("Bitmap"));
    });
}

void CVantrelView::MarcaDirezioni()
{
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    RifaiMarcatori(doc, 10u << 28, [&] {
        constexpr int DIRETTI = ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO | ENTE_CURVA;
        PerOgniEnteOMembro(doc, DIRETTI, [&](CEnte* e, int) {
            // The kind is tested again because plain entities arrive unfiltered.
            if (e->Tipo() & DIRETTI) MarcatoreDirezione(doc, e, 10);
        });
    });
}

void CVantrelView::MarcaVersi()
{
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    RifaiMarcatori(doc, 5u << 28, [&] {
        // The lead-in layer is read directly, without asking whether it is selectable, and only
        // entities in the one configured colour are marked.
        if (CLivello* t = doc->livelloAttacchi) {
            const COLORREF rapidi = Visualizzazione().coloriAttacchi[2];
            for (INT_PTR j = 0; j < t->enti.GetSize(); ++j)
                if (CEnte* e = t->enti[j]; !e->Cancellato() && e->Colore() == rapidi) MarcatoreDirezione(doc, e, 5);
        }
        PerOgniEnteOMembro(doc, ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO | ENTE_CURVA, [&](CEnte* e, int ordine) {
            CPunto* p = MarcatoreDirezione(doc, e, 5);
            if (p && ordine > 0) {
                // The radius field carries the member's order number: four members of a block kept
                // as a profile get 1 to 4, while order 0 leaves the field alone.
                p->geometria.raggio = ordine;
                p->ImpostaAttributoStringa(-94, "");
                p->ImpostaAttributoStringa(-29, "");
            }
        });
    });
}
