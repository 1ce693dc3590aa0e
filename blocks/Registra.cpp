/*
 * Plugs the block code into the rest of the program. RegistraBlocchi fills the shared table
 * returned by EntiComposti with functions that tell a block's type, explode it, shorten it and
 * update the blocks of a document, then runs the other block registrations. Callers holding a
 * plain CEnte thus reach CBlocco through the table, and each entry does its own dynamic_cast.
 * Exploding is the longest path: clone the members, detach the clones, add them to the document,
 * then erase the block.
 */
#include "blocks/Registra.h"
#include "blocks/AggiornaBlocchi.h"
#include "blocks/BordoPelle.h"
#include "blocks/LastraBlocchi.h"

#include "blocks/CBlocco.h"
#include "blocks/Disposizione.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "blocks/RecordBlocchi.h"
#ifdef BLOCCHI_CON_CAMPITURE
#include "blocks/hatch/RegistraCampiture.h"
#endif

namespace {
// Depth-first search by pointer identity, so an equal copy does not match. A null entity matches
// only a null membro, which EsplodiBlocco rules out beforehand.
bool ContieneMembro(CEnte* e, const CEnte* membro)
{
    if (e == membro) return true;
    CBlocco* b = dynamic_cast<CBlocco*>(e);
    if (!b) return false;
    for (INT_PTR i = 0; i < b->enti.GetSize(); ++i)
        if (ContieneMembro(b->enti[i], membro)) return true;
    return false;
}

// The layer that holds the entity: the block goes back there member by member.
CLivello* LivelloDiEnte(CVantrelDoc* documento, CEnte* ente)
{
    for (INT_PTR l = 0; l < documento->livelli.GetSize(); ++l) {
        CLivello* livello = documento->livelli[l];
        // Several layers may share a number: the search goes on until one really lists the entity.
        // Only top-level entities are compared, so a block nested in another gives nullptr.
        if (!livello || livello->numero != ente->numeroLivello) continue;
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i)
            if (livello->enti[i] == ente) return livello;
    }
    return nullptr;
}
} // namespace

// Replaces the block by copies of its members on the block's layer; the block stays in the
// document, erased, so that the caller's undo step brings it back.
CEnte* EsplodiBlocco(CVantrelDoc* documento, CEnte* ente, CEnte* membro)
{
    CBlocco* blocco = dynamic_cast<CBlocco*>(ente);
    if (!documento || !blocco || blocco->Cancellato()) return nullptr;
    CLivello* livello = LivelloDiEnte(documento, blocco);
    CArrayEnti copie;
    CEnte* risposta = nullptr;
    for (INT_PTR i = 0; i < blocco->enti.GetSize(); ++i) {
        CEnte* e = blocco->enti[i];
        CEnte* copia = e ? e->Clona() : nullptr;
        if (!copia) continue;
        copia->proprietario = nullptr;
        copia->marca = 0;
        copia->numeroLivello = blocco->numeroLivello;
        copia->Evidenzia(false);
        if (CBlocco* annidato = dynamic_cast<CBlocco*>(copia)) {
            annidato->annidato = false;
            annidato->Ricalcola();
        }
        // The search runs on the original e, because membro points into the old block and never
        // into the clone. A member two groups deep yields the copy of its outermost group.
        if (membro && !risposta && ContieneMembro(e, membro)) risposta = copia;
        copie.Add(copia);
    }
    for (INT_PTR i = 0; i < copie.GetSize(); ++i) {
        CEnte* copia = copie[i];
        bool aggiunto;
        if (livello) {
            // One entity per call, so that a refusal can be tied to its own copy.
            CArrayEnti una;
            una.Add(copia);
            aggiunto = documento->AggiungiEnti(&una, livello);
        } else {
            aggiunto = documento->AggiungiEnteNelSuoLivello(copia);
        }
        // A refused entity has been deleted by the document.
        if (!aggiunto && copia == risposta) risposta = nullptr;
    }
    documento->EliminaEnte(blocco);
    return risposta;
}

void RegistraBlocchi()
{
    ServiziEntiComposti& servizi = EntiComposti();
    servizi.tipoBlocco = [](const CEnte* e) {
        const CBlocco* b = dynamic_cast<const CBlocco*>(e);
        return b ? b->tipoBlocco : 0;
    };
    servizi.esplodiBlocco = EsplodiBlocco;
    servizi.accorciaBlocco = [](CEnte* e, CEnte* confine, CPuntoXYZ punto) {
        if (CBlocco* b = dynamic_cast<CBlocco*>(e)) b->AccorciaOAllunga(confine, punto);
    };
    servizi.aggiornaBlocchi = [](CVantrelDoc* documento) {
        CQuadrotto area;
        const bool cambiati = documento && EseguiAggiornaBlocchi(*documento, false, area);
        if (cambiati && !area.Vuoto()) documento->UpdateAllViews(nullptr, 1, area);
        return cambiati;
    };
    RegistraRecordBlocchi();
    RegistraDisposizioni();
    RegistraBordoPelle();
    RegistraLastraBlocchi();
#ifdef BLOCCHI_CON_CAMPITURE
    RegistraCampiture();
#endif
}
