#include "construction/MembriBlocco.h"

#include <memory>
#include <vector>

#include "blocks/CBlocco.h"
#include "document/CVantrelDoc.h"

CBlocco* SostituisciMembroBlocco(CVantrelDoc& doc, CEnte* membro, CArrayEnti& pezzi, CQuadrotto& area)
{
    if (!membro || !membro->proprietario || pezzi.GetSize() == 0) return nullptr;
    // The member indices from the member's own block out to the outermost one.
    std::vector<INT_PTR> percorso;
    CEnte* figlio = membro;
    CBlocco* esterno = nullptr;
    for (CEnte* p = membro->proprietario; p; p = p->proprietario) {
        auto* b = dynamic_cast<CBlocco*>(p);
        if (!b) return nullptr;
        INT_PTR i = 0;
        while (i < b->enti.GetSize() && b->enti[i] != figlio) ++i;
        if (i == b->enti.GetSize()) return nullptr;
        percorso.push_back(i);
        figlio = esterno = b;
    }
    if (!esterno || esterno->Cancellato()) return nullptr;
    std::unique_ptr<CBlocco> copia(dynamic_cast<CBlocco*>(esterno->Clona()));
    if (!copia) return nullptr;
    CBlocco* genitore = copia.get();
    for (size_t k = percorso.size() - 1; k >= 1 && genitore; --k)
        genitore = percorso[k] < genitore->enti.GetSize() ? dynamic_cast<CBlocco*>(genitore->enti[percorso[k]]) : nullptr;
    const INT_PTR posto = percorso[0];
    if (!genitore || posto >= genitore->enti.GetSize() || !genitore->enti[posto] ||
        genitore->enti[posto]->Tipo() != membro->Tipo())
        return nullptr;
    delete genitore->enti[posto];
    genitore->enti.RemoveAt(posto);
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
        pezzi[i]->proprietario = genitore;
        genitore->enti.InsertAt(posto + i, pezzi[i]);
    }
    copia->Ricalcola();
    CBlocco* nuovo = copia.release();
    // A refused copy has been freed with the pieces in it: they are the caller's no more.
    if (!doc.AggiungiEnteNelSuoLivello(nuovo)) {
        pezzi.RemoveAll();
        return nullptr;
    }
    const bool selezionato = esterno->Evidenziato();
    area.Unisci(esterno->Estensione());
    area.Unisci(nuovo->Estensione());
    esterno->Evidenzia(false);
    doc.EliminaEnte(esterno);
    nuovo->Evidenzia(selezionato);
    return nuovo;
}
