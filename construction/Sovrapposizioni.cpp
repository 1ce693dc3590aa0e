// Removal of duplicated points, segments, arcs and circles, layer by layer, with the merging of
// overlapping collinear segments and concentric arcs.
#include <cmath>
#include <vector>

#include "blocks/CBlocco.h"
#include "construction/DialogoSovrapposizioni.h"
#include "construction/GrigliaEstensioni.h"
#include "construction/Supporto.h"
#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "geometry/CPenna.h"
#include "geometry/CScala.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/VirtualKeys.h"

namespace {

// Bit 0x8000 says the key is down now and bit 0x0001 that it was pressed since the last query, so
// a short tap between two polls still stops the run.
bool EscSovrapposizioni() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8001) != 0; }

// Counter slot of a kind: 0 points, 1 segments, 2 arcs, 3 circles, -1 others.
int IndiceTipoSovrapposizioni(int tipo)
{
    // These slots index trovati and tolti and fix the order of the pairs handed to the dialog.
    switch (tipo) {
    case ENTE_PUNTO: return 0;
    case ENTE_SEGMENTO: return 1;
    case ENTE_ARCO: return 2;
    case ENTE_CERCHIO: return 3;
    default: return -1;
    }
}

// The distance carries the side's sign: the parallel wall of a narrow slot on the negative side
// does not lie on the other wall.
bool SuEnteSovrapposizioni(CEnte* e, double x, double y, double tolleranza)
{
    return std::fabs(e->DistanzaDaPunto(CPuntoXYZ(x, y, 0))) < tolleranza;
}

// Parallel when the sine of the angle between the directions is below the tolerance: a near
// vertical pair is judged like any other.
bool ParalleliSovrapposizioni(const ElementoGeometrico& a, const ElementoGeometrico& b, double tolleranza)
{
    // The cross product divided by both lengths is the sine. Its absolute value lets segments
    // drawn in opposite directions pass too. A zero-length segment is refused first, which also
    // avoids dividing by zero.
    const double ax = a.x2 - a.x1, ay = a.y2 - a.y1, bx = b.x2 - b.x1, by = b.y2 - b.y1;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (la <= 0 || lb <= 0) return false;
    return std::fabs(ax * by - ay * bx) / (la * lb) < tolleranza;
}

// Settings, counters and grid shared by the pair tests of one run. EliminaSovrapposizioni fills it
// with a braced list, so the order of the first seven fields must match that list.
struct CorsaSovrapposizioni
{
    CVantrelDoc& doc;
    CView* vista;
    bool interattivo;
    bool soloSelezionati;
    bool unisci;
    double tolleranza;
    bool marcaSuperstiti;
    int trovati[4] = {};
    int tolti[4] = {};
    // Grows with each removal of whatever kind and becomes the return value, negated when the run
    // is interrupted.
    int totale = 0;
    // The block question: 0 not asked, 1 yes, 2 no.
    int rispostaBlocchi = 0;
    // Prepared afresh for each layer, so its indices are positions in the current layer's entity
    // array.
    GrigliaEstensioni griglia;

    // R2_NOT inverts the pixels already there, so the same call can make an entity appear or
    // vanish. The former drawing mode is put back because the device context is shared with other
    // drawing.
    void MostraInvertito(CEnte* e)
    {
        if (!vista) return;
        DisegnaSuOgniVista(doc, [e](CDC& dc, const CScala& scala) {
            const int prima = dc.SetROP2(R2_NOT);
            e->Disegna(&dc, scala);
            dc.SetROP2(prima);
        });
    }

    void Rimuovi(CEnte* tolto, CEnte* superstite, int quanti = 1)
    {
        // Kind and drawing are taken before the deletion. The object itself stays readable after
        // EliminaEnte, since the main loop still asks it for Cancellato().
        const int k = IndiceTipoSovrapposizioni(tolto->Tipo());
        MostraInvertito(tolto);
        doc.EliminaEnte(tolto);
        if (marcaSuperstiti && superstite) superstite->marca = 1;
        if (k >= 0) tolti[k] += quanti;
        totale += quanti;
    }

    // The replacement of a merge: added to its layer, selected as the run says; false when refused.
    bool Sostituisci(CEnte* nuovo, CEnte* e1, CEnte* e2, int contaKind, int quanti)
    {
        nuovo->Ricalcola();
        if (nuovo->Tipo() == 0) {
            delete nuovo;
            return false;
        }
        // The replacement is added before the originals are deleted, so a refusal leaves both of
        // them in the drawing.
        if (!doc.AggiungiEnteNelSuoLivello(nuovo)) return false;
        // In a run on the selection the merged entity must be selected as well, or prende would
        // skip it and it could not merge again.
        nuovo->Evidenzia(soloSelezionati);
        MostraInvertito(nuovo);
        MostraInvertito(e1);
        MostraInvertito(e2);
        doc.EliminaEnte(e1);
        doc.EliminaEnte(e2);
        tolti[contaKind] += quanti;
        totale += quanti;
        return true;
    }

    // A block of type 0 or more: exploded when the user agrees, once asked per run; runs that are
    // not interactive never ask and leave blocks whole. True when the entity is such a block.
    bool Blocco(CEnte* e)
    {
        if (e->Tipo() != ENTE_BLOCCO) return false;
        auto* b = dynamic_cast<CBlocco*>(e);
        // A block with a negative type also returns true, so callers pass over every block
        // whatever its type.
        if (!b || b->tipoBlocco < 0) return true;
        if (!interattivo) return true;
        if (rispostaBlocchi == 0) rispostaBlocchi = MessaggioDaId(62727, MB_YESNO) == IDYES ? 1 : 2;
        // The members released by the explosion are compared later, once the main loop has put
        // them in the grid.
        if (rispostaBlocchi == 1) doc.EsplodiBlocco(e, false, true, nullptr);
        return true;
    }

    // Tests each end of one segment against the other. If both ends of one lie on the other, that
    // one is removed; if one end of each does, a single segment replaces the two.
    void Segmenti(CEnte* e1, CEnte* e2)
    {
        const GeometriaEnte& a = e1->geometria;
        const GeometriaEnte& b = e2->geometria;
        if (!ParalleliSovrapposizioni(a, b, tolleranza)) return;
        const bool s1 = SuEnteSovrapposizioni(e2, a.x1, a.y1, tolleranza);
        const bool f1 = SuEnteSovrapposizioni(e2, a.x2, a.y2, tolleranza);
        const bool s2 = SuEnteSovrapposizioni(e1, b.x1, b.y1, tolleranza);
        const bool f2 = SuEnteSovrapposizioni(e1, b.x2, b.y2, tolleranza);
        // For two identical segments all four tests hold, and this first line decides: E1 goes and
        // E2 stays.
        if (s1 && f1) return Rimuovi(e1, e2);
        if (s2 && f2) return Rimuovi(e2, e1);
        // Without unisci, segments that merely touch end to end stay apart, because their meeting
        // ends are within the tolerance. With it they are joined.
        auto lontani = [&](double x1, double y1, double x2, double y2) {
            return unisci || std::hypot(x1 - x2, y1 - y2) > tolleranza;
        };
        // Which end of the copy of E1 moves, and where.
        int estremo = 0;
        double x = 0, y = 0;
        // E1 from 0 to 10 and E2 from 5 to 15 on one line: f1 and s2 hold, the ends 10 and 5 are
        // apart, so end 2 of the copy moves to 15 and the result runs from 0 to 15.
        if (s1 && s2 && lontani(a.x1, a.y1, b.x1, b.y1)) estremo = 1, x = b.x2, y = b.y2;
        else if (s1 && f2 && lontani(a.x1, a.y1, b.x2, b.y2)) estremo = 1, x = b.x1, y = b.y1;
        else if (f1 && s2 && lontani(a.x2, a.y2, b.x1, b.y1)) estremo = 2, x = b.x2, y = b.y2;
        else if (f1 && f2 && lontani(a.x2, a.y2, b.x2, b.y2)) estremo = 2, x = b.x1, y = b.y1;
        if (!estremo) return;
        CEnte* copia = e1->Clona();
        if (!copia) return;
        // The copy keeps E1's attributes unless E2 has the higher layer number.
        if (e2->numeroLivello > e1->numeroLivello) copia->CopiaAttributi(e2);
        if (estremo == 1) {
            copia->geometria.x1 = x;
            copia->geometria.y1 = y;
        } else {
            copia->geometria.x2 = x;
            copia->geometria.y2 = y;
        }
        Sostituisci(copia, e1, e2, 1, 1);
    }

    // Arcs with the same midpoint are judged by their ends alone. The others must share centre and
    // radius, and then the position of E1's ends within E2 decides between removal, a full circle
    // and a longer arc.
    void Archi(CEnte* e1, CEnte* e2)
    {
        const GeometriaEnte& a = e1->geometria;
        const GeometriaEnte& b = e2->geometria;
        CPuntoXYZ m1, m2;
        // Centres and radii are not compared here, so two short, flat arcs that nearly coincide
        // match even when their centres lie far apart. This branch removes or leaves, but never
        // merges.
        if (e1->PuntoMedio(m1) && e2->PuntoMedio(m2) && std::hypot(m1.x - m2.x, m1.y - m2.y) < tolleranza) {
            CPuntoXYZ i1, f1, i2, f2;
            e1->PuntoIniziale(i1);
            e1->PuntoFinale(f1);
            e2->PuntoIniziale(i2);
            e2->PuntoFinale(f2);
            if (SuEnteSovrapposizioni(e2, i1.x, i1.y, tolleranza) && SuEnteSovrapposizioni(e2, f1.x, f1.y, tolleranza))
                Rimuovi(e1, e2);
            else if (SuEnteSovrapposizioni(e1, i2.x, i2.y, tolleranza) &&
                     SuEnteSovrapposizioni(e1, f2.x, f2.y, tolleranza))
                Rimuovi(e2, e1);
            return;
        }
        // Radii are compared by size, because the sign may differ between two arcs on the same
        // circle.
        if (std::hypot(a.xc - b.xc, a.yc - b.yc) >= tolleranza ||
            std::fabs(std::fabs(a.raggio) - std::fabs(b.raggio)) >= tolleranza)
            return;
        // When E2 lies strictly inside E1 neither test holds and nothing happens. The pair comes
        // up again with the roles swapped, and the shorter arc is removed then.
        const bool inizioDentro = AngoloInArco(a.angolo1, b.angolo1, b.angolo2, -0.001);
        const bool fineDentro = AngoloInArco(a.angolo2, b.angolo1, b.angolo2, -0.001);
        if (inizioDentro && fineDentro) {
            // With both ends inside E2, E1 lies within it when it runs from its start to its end
            // without leaving E2; otherwise it goes round through E2's gap and the two make the
            // full turn. Comparing which arcs cross angle 0 misjudged a short arc inside one
            // through 0, and two arcs through 0 whose union is the turn.
            const double daInizio = DifferenzaAngoloAntiorario(NormalizzaAngolo(b.angolo1), NormalizzaAngolo(a.angolo1));
            const double daFine = DifferenzaAngoloAntiorario(NormalizzaAngolo(b.angolo1), NormalizzaAngolo(a.angolo2));
            // With E2 from 0 to 180 degrees, E1 from 30 to 60 gives 30 <= 60 and is removed. E1
            // from 150 round to 30 gives 150 > 30, so the two together become a circle.
            if (daInizio <= daFine) return Rimuovi(e1, e2);
            auto* cerchio = new CCerchio(a.xc, a.yc, a.Zc(), std::fabs(a.raggio));
            cerchio->CopiaAttributi(e1);
            // Counted as two arcs removed, since the circle that replaces them is not an arc. The
            // other merges count one, as two entities become one of the same kind.
            Sostituisci(cerchio, e1, e2, 2, 2);
        } else if (inizioDentro) {
            CEnte* copia = e2->Clona();
            if (!copia) return;
            // E2 comes first and E1 carries it on: E2 from 0 to 90 and E1 from 45 to 135 degrees
            // give an arc from 0 to 135.
            copia->geometria.angolo2 = a.angolo2;
            Sostituisci(copia, e1, e2, 2, 1);
        } else if (fineDentro) {
            CEnte* copia = e1->Clona();
            if (!copia) return;
            // The mirror case: E1 keeps its start and takes the end of E2.
            copia->geometria.angolo2 = b.angolo2;
            Sostituisci(copia, e1, e2, 2, 1);
        }
    }

    // Picks the test for a pair by kind. Of the mixed pairs only an arc as E1 on a circle as E2 is
    // handled, so the caller must offer each pair in both orders.
    void Coppia(CEnte* e1, CEnte* e2)
    {
        const GeometriaEnte& a = e1->geometria;
        const GeometriaEnte& b = e2->geometria;
        if (e1->Tipo() == e2->Tipo()) {
            // On a whole drawing, entities of different colours are kept even when they coincide.
            // In a run on the selection colour does not matter.
            if (!soloSelezionati && e1->colore != e2->colore) return;
            switch (e1->Tipo()) {
            case ENTE_PUNTO:
                if (std::fabs(a.xc - b.xc) < tolleranza && std::fabs(a.yc - b.yc) < tolleranza) Rimuovi(e1, e2);
                return;
            case ENTE_CERCHIO:
                if (std::fabs(a.xc - b.xc) < tolleranza && std::fabs(a.yc - b.yc) < tolleranza &&
                    std::fabs(std::fabs(a.raggio) - std::fabs(b.raggio)) < tolleranza)
                    Rimuovi(e1, e2);
                return;
            case ENTE_SEGMENTO: return Segmenti(e1, e2);
            case ENTE_ARCO: return Archi(e1, e2);
            default: return;
            }
        }
        // The circle already covers the arc, so the arc goes. Colour is not compared here.
        if (e1->Tipo() == ENTE_ARCO && e2->Tipo() == ENTE_CERCHIO && std::fabs(a.xc - b.xc) < 0.01 &&
            std::fabs(a.yc - b.yc) < 0.01 && std::fabs(std::fabs(a.raggio) - std::fabs(b.raggio)) < 0.01)
            Rimuovi(e1, e2);
    }
};

} // namespace

// Counts the candidates first, then compares each entity with its grid neighbours layer by layer.
// Returns the number removed, the same number negated when ESC stops the run, or 0 when the user
// declines.
int CVantrelDoc::EliminaSovrapposizioni(CView* vista, bool interattivo, bool soloSelezionati, bool unisci,
                                        double tolleranza, bool marcaSuperstiti, bool passoProprio)
{
    // An undo step is opened only on request and when none is open. apertoQui remembers this, so a
    // step opened by the caller is not closed here.
    const bool apertoQui = passoProprio && !annulla.IsOpen() && annulla.New(this, nullptr);
    CLivello* correntePrima = livelloCorrente;
    CorsaSovrapposizioni corsa{*this, vista, interattivo, soloSelezionati, unisci, tolleranza, marcaSuperstiti};
    // Deleted entities stay in the layer arrays during the run, so each loop has to filter them
    // out.
    auto prende = [&](CEnte* e) { return !e->Cancellato() && (!soloSelezionati || e->Evidenziato()); };
    int voci = 0;
    for (INT_PTR l = 0; l < livelli.GetSize(); ++l) {
        CLivello* livello = livelli[l];
        if (!livello->Modificabile(livelloCorrente)) continue;
        voci += static_cast<int>(livello->enti.GetSize());
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) {
            CEnte* e = livello->enti[i];
            const int k = IndiceTipoSovrapposizioni(e->Tipo());
            if (k >= 0 && prende(e)) ++corsa.trovati[k];
        }
    }
    // The progress hook may be unset. Its first argument is 0 to start with the total, 1 to
    // advance and 2 to finish.
    const bool avanzamento = avanzamentoProfili != nullptr;
    auto togliAvanzamento = [&]() {
        if (avanzamento) avanzamentoProfili(2, 0);
    };
    if (avanzamento) avanzamentoProfili(0, voci);
    GetAsyncKeyState(VK_ESCAPE); // an earlier press does not count
    // Blocks and other kinds are not counted, so a drawing made only of blocks gives 0 here even
    // though its blocks may still be exploded.
    const int candidati = corsa.trovati[0] + corsa.trovati[1] + corsa.trovati[2] + corsa.trovati[3];
    if (interattivo) {
        if (candidati > 1000 && AfxMessageBox(TraduciTesto("Elimina sovrapposizioni"), MB_YESNO) != IDYES) {
            // Nothing has changed yet and the wait cursor is not set, so closing the progress and
            // the undo step is enough.
            togliAvanzamento();
            if (apertoQui) annulla.Close();
            return 0;
        }
        ImpostaCursoreAttesa(true);
    }
    // Shared by the normal end and the ESC exit, so both restore the cursor, the undo step, the
    // current layer and the progress.
    auto fine = [&]() {
        if (interattivo) ImpostaCursoreAttesa(false);
        if (apertoQui) annulla.Close();
        livelloCorrente = correntePrima;
        togliAvanzamento();
    };

    int passo = 0;
    std::vector<int> vicini;
    for (INT_PTR l = 0; l < livelli.GetSize(); ++l) {
        CLivello* livello = livelli[l];
        if (!livello->Modificabile(livelloCorrente)) continue;
        CQuadrotto limiti;
        bool primo = true;
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) {
            const CQuadrotto q = livello->enti[i]->Estensione();
            if (q.Infinito()) continue;
            // The first finite box is taken whole, so the initial values of limiti do not enter
            // the minimum and maximum.
            if (primo) limiti = q;
            else {
                limiti.xmin = std::min(limiti.xmin, q.xmin);
                limiti.ymin = std::min(limiti.ymin, q.ymin);
                limiti.xmax = std::max(limiti.xmax, q.xmax);
                limiti.ymax = std::max(limiti.ymax, q.ymax);
            }
            primo = false;
        }
        corsa.griglia.Prepara(limiti, static_cast<size_t>(livello->enti.GetSize()), 2 * tolleranza + 0.02);
        // Entities appended by merges and explosions join the grid before the next comparison.
        INT_PTR nellaGriglia = 0;
        // The size is read again on each turn because merges append to this array. With segments 0
        // to 10, 5 to 15 and 12 to 20, the first merge appends 0 to 15, which the third then meets
        // to give 0 to 20.
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) {
            for (; nellaGriglia < livello->enti.GetSize(); ++nellaGriglia)
                corsa.griglia.Inserisci(static_cast<int>(nellaGriglia), livello->enti[nellaGriglia]->Estensione());
            if (avanzamento) avanzamentoProfili(1, ++passo);
            CEnte* e1 = livello->enti[i];
            if (!prende(e1)) continue;
            if (corsa.Blocco(e1)) continue;
            // The arc-on-circle test reaches 0.01 whatever the tolerance.
            const double margine = std::max(2 * tolleranza, 0.02);
            CQuadrotto cerca = e1->Estensione();
            cerca.xmin -= margine;
            cerca.ymin -= margine;
            cerca.xmax += margine;
            cerca.ymax += margine;
            // When the grid cannot answer, every entity of the layer becomes a neighbour: slower,
            // with the same tests applied.
            if (!corsa.griglia.Candidati(cerca, -1, vicini)) {
                vicini.clear();
                for (INT_PTR m = 0; m < livello->enti.GetSize(); ++m) vicini.push_back(static_cast<int>(m));
            }
            for (int m : vicini) {
                // Neighbours on both sides of i are taken, so each pair can meet in both orders.
                // Indices are kept rather than pointers to array slots, because the array may grow
                // inside this loop.
                if (m == i || m >= nellaGriglia) continue;
                // What was removed before the key press stays removed.
                if (EscSovrapposizioni()) {
                    fine();
                    UpdateAllViews(nullptr, 0);
                    AggiornaSelezione(false);
                    return -corsa.totale;
                }
                CEnte* e2 = livello->enti[m];
                if (!prende(e2)) continue;
                if (corsa.Blocco(e2)) continue;
                const bool arcoCerchio = e1->Tipo() == ENTE_ARCO && e2->Tipo() == ENTE_CERCHIO;
                // A cheap box test ahead of the exact geometry. It needs the wider 0.01 reach for
                // an arc against a circle, or it would discard pairs that Coppia accepts.
                if (!EstensioniVicine(e1->Estensione(), e2->Estensione(), arcoCerchio ? std::max(tolleranza, 0.01) : tolleranza))
                    continue;
                corsa.Coppia(e1, e2);
                // E1 removed or merged: nothing of it is left to compare.
                if (e1->Cancellato()) break;
            }
        }
    }
    fine();
    if (interattivo) {
        if (candidati == 0) Beep(500, 100);
        else {
            CDialogoSovrapposizioni dialogo;
            for (int k = 0; k < 4; ++k) {
                // Found and removed alternate: segments, slot 1, fill positions 2 and 3.
                dialogo.conteggi[2 * k] = corsa.trovati[k];
                dialogo.conteggi[2 * k + 1] = corsa.tolti[k];
            }
            dialogo.DoModal();
        }
    }
    AggiornaSelezione(false);
    return corsa.totale;
}
