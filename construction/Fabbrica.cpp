// The entity factory behind the drawing commands: add, show, replace, and the flag sweep.
#include "document/CVantrelDoc.h"
#include "construction/Supporto.h"
#include "entities/CEnte.h"
#include "geometry/CPenna.h"
#include "geometry/CScala.h"
#include "platform/gdi/CDC.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CView.h"

// Hook that turns an infinite line into a segment. While it is empty, AggiungiEMostra discards
// such lines unless the setting allows them.
std::function<CEnte*(CVantrelDoc*, CEnte*)> CVantrelDoc::segmentoDaRetta;

namespace {

bool LineeInfinite()
{
    // Without a profile the answer is no, so lines are turned into segments.
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    return profilo && profilo->GetProfileInt("", "LineeInfinite", 0) != 0;
}

} // namespace

// Takes over the entity. The result can be a different object, because a converted line is
// deleted, so callers must go on with the returned pointer. The hook must return a new entity,
// never the line itself.
CEnte* CVantrelDoc::AggiungiEMostra(CEnte* ente)
{
    if (!ente) return nullptr;
    if (ente->Tipo() == ENTE_RETTA && !LineeInfinite()) {
        CEnte* segmento = segmentoDaRetta ? segmentoDaRetta(this, ente) : nullptr;
        delete ente;
        if (!segmento) return nullptr;
        ente = segmento;
    }
    if (!AggiungiEnte(ente)) return nullptr;
    UpdateAllViews(nullptr, -1, ente);
    return ente;
}

// The layer number counts only when modo is 1. Infinite lines are added as they are, without the
// conversion of AggiungiEMostra.
CEnte* CVantrelDoc::AggiungiEMostraNelLivello(CEnte* ente, int modo, int numeroLivello)
{
    if (!ente) return nullptr;
    const bool aggiunto = modo == 1 ? AggiungiEnteAlNumero(ente, numeroLivello, false) : AggiungiEnte(ente);
    if (!aggiunto) return nullptr;
    UpdateAllViews(nullptr, -1, ente);
    return ente;
}

// Replaces one entity by the pieces in the list, or changes nothing and returns 0. On failure the
// pieces are deleted and the list emptied; on success the list still holds pointers to entities
// the layer now owns, so the caller must not delete them.
int CVantrelDoc::SostituisciConLista(CArrayEnti* lista, CEnte* sostituito, bool nelSuoLivello)
{
    if (!lista || !sostituito) return 0;
    CLivello* livello = nelSuoLivello ? TrovaLivello(sostituito->numeroLivello) : nullptr;
    CLivello* destinazione = livello ? livello : livelloCorrente;
    // Checked before anything is added, so that a refusal changes nothing.
    bool valida = destinazione != nullptr && (!nelSuoLivello || livello != nullptr);
    for (INT_PTR i = 0; valida && i < lista->GetSize(); ++i) valida = lista->GetAt(i) && lista->GetAt(i)->Tipo() != 0;
    if (!valida) {
        for (INT_PTR i = 0; i < lista->GetSize(); ++i) delete lista->GetAt(i);
        lista->RemoveAll();
        return 0;
    }
    // What a failure part-way (memory) has to take back.
    const INT_PTR entiPrima = destinazione->enti.GetSize();
    const INT_PTR aggiuntiPrima = annulla.AggiuntiNelPasso();
    const BOOL modificatoPrima = m_bModified;
    const bool sistemaPrima = modificaSistema;
    bool aggiunti = AggiungiEnti(lista, livello);
    // A piece the journal could not record would stay after an undo: that counts as a failure too.
    if (aggiunti && annulla.IsOpen() && annulla.Abilitato())
        aggiunti = annulla.AggiuntiNelPasso() - aggiuntiPrima == lista->GetSize();
    if (!aggiunti) {
        // The layer has deleted the entities it refused; the others go again.
        for (INT_PTR i = destinazione->enti.GetSize() - 1; i >= entiPrima; --i) {
            delete destinazione->enti[i];
            destinazione->enti.RemoveAt(i);
        }
        annulla.RitiraAggiunti(aggiuntiPrima);
        m_bModified = modificatoPrima;
        modificaSistema = sistemaPrima;
        // The pointers are already dead here, so the list is emptied without deleting.
        lista->RemoveAll();
        return 0;
    }
    // The extent is taken before the entity goes, as the repaint needs it afterwards.
    CQuadrotto area = sostituito->Estensione();
    EliminaEnte(sostituito);
    UpdateAllViews(nullptr, 1, area);
    // The nodes of the new pieces shown at once, without a full repaint.
    DisegnaSuOgniVista(*this, [lista](CDC& dc, const CScala& scala) {
        CPenna penna(&dc, PENNA_VERIFICHE);
        for (INT_PTR i = 0; i < lista->GetSize(); ++i) lista->GetAt(i)->DisegnaRiferimenti(&dc, scala, false);
    });
    return static_cast<int>(lista->GetSize());
}

void DisegnaSuOgniVista(CVantrelDoc& doc, const std::function<void(CDC&, const CScala&)>& disegna)
{
    POSITION posizione = doc.GetFirstViewPosition();
    while (posizione) {
        CView* vista = doc.GetNextView(posizione);
        auto* trasformata = dynamic_cast<IVistaConScala*>(vista);
        if (!trasformata) continue;
        CClientDC dc(vista);
        // A client DC does not get the view's origin and mapping by itself, so the view must
        // prepare it before drawing.
        vista->OnPrepareDC(&dc);
        disegna(dc, trasformata->ScalaVista());
    }
}

// Counts the entities visited, not those whose bits were set. Suspended layers and deleted
// entities keep their flags. Clearing mask 4 from a flag of 6 leaves 2.
int CVantrelDoc::AzzeraBitEnti(int maschera)
{
    int conta = 0;
    for (INT_PTR l = 0; l < livelli.GetSize(); ++l) {
        CLivello* livello = livelli[l];
        if (livello->Sospeso()) continue;
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) {
            CEnte* e = livello->enti[i];
            if (e->Cancellato()) continue;
            e->geometria.flag &= ~maschera;
            ++conta;
        }
    }
    return conta;
}
