// Conversions of one entity, and of the selection, into segments, points, arcs or a curve's pieces.
#include <cmath>
#include <functional>
#include <new>

#include "construction/MembriBlocco.h"
#include "document/CVantrelDoc.h"
#include "document/MessaggiDocumento.h"
#include "entities/CCurva.h"
#include "entities/CPunto.h"
#include "platform/core/CException.h"

namespace {

// Frees the pieces a division made that were not handed to the drawing.
void Libera(CArrayEnti& pezzi)
{
    // The list holds bare pointers, so each piece is deleted before the list is cleared; an
    // emptied list can be passed again without harm.
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) delete pezzi[i];
    pezzi.RemoveAll();
}

// The division into the list; false (the list emptied) when it gave nothing or memory ran out.
bool Dividi(const std::function<bool(CArrayEnti&)>& dividi, CArrayEnti& pezzi)
{
    bool fatto = false;
    try {
        // A division that reports success but yields no pieces counts as failed, so after a true
        // result callers may read pezzi[0].
        fatto = dividi(pezzi) && pezzi.GetSize() > 0;
    } catch (const std::bad_alloc&) {
        MessaggioMemoriaInsufficiente();
    } catch (CMemoryException* e) {
        // MFC throws its exceptions by pointer, and the handler has to release them with Delete().
        e->Delete();
        MessaggioMemoriaInsufficiente();
    }
    // A division interrupted by lack of memory may have left some pieces in the list; they are
    // freed here.
    if (!fatto) Libera(pezzi);
    return fatto;
}

// Replaces the entity by the pieces; the selection count follows only a replacement that happened.
int Sostituisci(CVantrelDoc& doc, CEnte* ente, CArrayEnti& pezzi)
{
    const bool selezionato = ente->Evidenziato();
    // The entity leaves the selection before it is replaced, and contaSelezionati is lowered with
    // it. If nothing was replaced, both are put back, so flag and count stay in agreement.
    if (selezionato) {
        ente->Evidenzia(false);
        --doc.contaSelezionati;
    }
    const int n = doc.SostituisciConLista(&pezzi, ente, true);
    if (n == 0 && selezionato) {
        ente->Evidenzia(true);
        ++doc.contaSelezionati;
    }
    return n;
}

int Converti(CVantrelDoc& doc, CEnte* ente, const std::function<bool(CArrayEnti&)>& dividi)
{
    // This test runs before the division is called, so the wrappers below can pass a null entity
    // on: their lambdas are not entered and the result is 0.
    if (!ente || ente->Cancellato()) return 0;
    CArrayEnti pezzi;
    if (!Dividi(dividi, pezzi)) return 0;
    if (ente->proprietario) {
        // A block's member: the block is replaced by a copy with the pieces in its place.
        CQuadrotto area;
        // Counted beforehand, because the pieces are handed over in the next call and the list may
        // no longer hold them.
        const int n = static_cast<int>(pezzi.GetSize());
        if (!SostituisciMembroBlocco(doc, ente, pezzi, area)) {
            Libera(pezzi);
            return 0;
        }
        doc.UpdateAllViews(nullptr, 1, area);
        return n;
    }
    return Sostituisci(doc, ente, pezzi);
}

int InPunti(CVantrelDoc& doc, CEnte* ente, const std::function<bool(CArrayEnti&)>& dividi)
{
    if (!ente || ente->Cancellato()) return 0;
    CArrayEnti pezzi;
    if (!Dividi(dividi, pezzi)) return 0;
    // Unlike the conversions into pieces, this one does not replace the entity: it stays in the
    // drawing and is only deselected.
    if (ente->Evidenziato()) {
        ente->Evidenzia(false);
        --doc.contaSelezionati;
    }
    int aggiunti = 0;
    auto aggiungi = [&](const CPuntoXYZ& p) {
        auto* punto = new CPunto(p);
        punto->CopiaAttributi(ente);
        if (doc.AggiungiEMostra(punto)) ++aggiunti;
    };
    CPuntoXYZ p;
    // The start of the first piece plus the end of each piece gives one point more than there are
    // pieces: 4 segments give 5 points, with the shared ends not doubled.
    if (pezzi[0]->PuntoIniziale(p)) aggiungi(p);
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i)
        if (pezzi[i]->PuntoFinale(p)) aggiungi(p);
    // The pieces served only to find the positions and never reach the drawing, so they are freed
    // here.
    Libera(pezzi);
    return aggiunti;
}

// Every selected entity of the editable layers that was there when the walk began.
int SuSelezione(CVantrelDoc& doc, int mascheraTipi, const std::function<int(CEnte*)>& converti)
{
    int convertiti = 0;
    for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l) {
        CLivello* livello = doc.livelli[l];
        if (!livello->Modificabile(doc.livelloCorrente)) continue;
        // The count is fixed before the loop, as conversions may append to this same list; reading
        // it afresh would convert the new pieces too.
        const INT_PTR conta = livello->enti.GetSize();
        for (INT_PTR i = 0; i < conta; ++i) {
            CEnte* e = livello->enti[i];
            // The type is tested as a bit mask: ENTE_CURVA lets curves through, and ~0 accepts any
            // type with a bit set.
            if (!e->Evidenziato() || !(e->Tipo() & mascheraTipi)) continue;
            // Counts the entities converted, not the pieces: one line cut into 10 segments adds 1.
            if (converti(e) != 0) ++convertiti;
        }
    }
    return convertiti;
}

} // namespace

int CVantrelDoc::InSegmentiTolleranza(CEnte* ente, double tolleranza)
{
    // The sign of the tolerance is dropped, so -0.5 works like 0.5.
    return Converti(*this, ente, [&](CArrayEnti& p) { return ente->DividiInSegmentiPasso(p, std::fabs(tolleranza)); });
}

int CVantrelDoc::InSegmentiQuantita(CEnte* ente, int quante)
{
    // Likewise a negative quantity counts by its size: -8 asks for 8 segments.
    return Converti(*this, ente, [&](CArrayEnti& p) { return ente->DividiInSegmenti(p, std::abs(quante)); });
}

int CVantrelDoc::InArchi(CEnte* ente, int quante, double angoloIniziale)
{
    return Converti(*this, ente,
                    [&](CArrayEnti& p) { return ente->DividiInParti(p, std::abs(quante), angoloIniziale); });
}

int CVantrelDoc::EsplodiEnte(CEnte* curva)
{
    // Checked here because the lambda casts to CCurva without a test of its own.
    if (!curva || curva->Tipo() != ENTE_CURVA) return 0;
    // EsplodiInEnti returns a number, while Converti expects success or failure, hence the
    // comparison.
    return Converti(*this, curva,
                    [&](CArrayEnti& p) { return static_cast<CCurva*>(curva)->EsplodiInEnti(p) > 0; });
}

int CVantrelDoc::InPuntiTolleranza(CEnte* ente, double tolleranza)
{
    return InPunti(*this, ente, [&](CArrayEnti& p) { return ente->DividiInSegmentiPasso(p, std::fabs(tolleranza)); });
}

int CVantrelDoc::InPuntiNumero(CEnte* ente, int quante)
{
    return InPunti(*this, ente, [&](CArrayEnti& p) { return ente->DividiInSegmenti(p, std::abs(quante)); });
}

int CVantrelDoc::SelezioneInSegmentiTolleranza(double tolleranza)
{
    return SuSelezione(*this, ~0, [&](CEnte* e) { return InSegmentiTolleranza(e, tolleranza); });
}

int CVantrelDoc::SelezioneInSegmentiQuantita(int quante)
{
    return SuSelezione(*this, ~0, [&](CEnte* e) { return InSegmentiQuantita(e, quante); });
}

int CVantrelDoc::SelezioneInPuntiTolleranza(double tolleranza)
{
    return SuSelezione(*this, ~0, [&](CEnte* e) { return InPuntiTolleranza(e, tolleranza); });
}

int CVantrelDoc::SelezioneInPuntiNumero(int quante)
{
    return SuSelezione(*this, ~0, [&](CEnte* e) { return InPuntiNumero(e, quante); });
}

int CVantrelDoc::SelezioneCurveInEnti()
{
    SuSelezione(*this, ENTE_CURVA, [&](CEnte* e) { return EsplodiEnte(e); });
    return 0;
}

int CVantrelDoc::EsplodiCurve(CEnte* curva, bool soloSelezionati, bool aggiorna)
{
    int esplose = 0;
    CQuadrotto area;
    bool haArea = false;
    auto esplodi = [&](CEnte* e) {
        // The extents are read before the explosion, since afterwards the curve may have been
        // replaced.
        const CQuadrotto q = e->Estensione();
        // The first extents are assigned, not joined, so that the initial value of area does not
        // enter the result.
        if (haArea) area.Unisci(q);
        else area = q;
        haArea = true;
        // One is added per curve that really gave pieces; its extents are repainted in either
        // case.
        if (EsplodiEnte(e) != 0) ++esplose;
    };
    if (curva) {
        esplodi(curva);
    } else {
        for (CEnte* e = EnteSelezionato(true, ENTE_CURVA, soloSelezionati, -1); e;
             e = EnteSelezionato(false, ~0, true, -1))
            esplodi(e);
    }
    AggiornaSelezione(false);
    if (aggiorna && haArea) UpdateAllViews(nullptr, 1, area);
    return esplose;
}
