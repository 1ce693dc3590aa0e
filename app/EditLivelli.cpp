/*
 * Hands out detached copies of the layers for a dialog to edit, then merges them back by layer
 * number. Changed copies overwrite their layer, layers without a copy are suspended and new copies
 * are appended. Sorting, the choice of the current layer and the redraw follow once the undo step
 * is complete.
 */
#include "app/EditLivelli.h"

#include "document/CLivello.h"
#include "document/CVantrelDoc.h"

DialogoLivelli& DialogoEditLivelli()
{
    static DialogoLivelli dialogo;
    return dialogo;
}

CopieLivelli CopieDeiLivelli(const CVantrelDoc& documento)
{
    CopieLivelli copie;
    for (INT_PTR i = 0; i < documento.livelli.GetSize(); ++i) {
        CLivello* l = documento.livelli[i];
        if (l->Sospeso()) continue;
        // A copy carries the number and attributes alone; the number is what ApplicaEditLivelli
        // later matches on, so it must survive the editing.
        copie.push_back(std::make_unique<CLivello>(l->numero, l->nome, l->colore, l->spessore, l->stile, l->flag));
    }
    return copie;
}

int ApplicaEditLivelli(CVantrelDoc& d, const CopieLivelli& copie, int correnteScelto)
{
    const int correntePrima = d.livelloCorrente ? d.livelloCorrente->numero : 0;
    // A new row may carry the number of a layer deleted in the same session: it does not keep it.
    auto trova = [&](int numero) -> CLivello* {
        for (const auto& c : copie)
            if (c->numero == numero && !(c->flag & LIVELLO_NUOVO)) return c.get();
        return nullptr;
    };
    // If the caller already has an undo step open, the edits join it and it stays open; only a
    // step opened here is closed here.
    const bool aperto = d.annulla.IsOpen();
    if (!aperto) d.annulla.New(&d, &d);
    const INT_PTR prima = d.livelli.GetSize();
    for (INT_PTR i = 0; i < prima; ++i) {
        CLivello* l = d.livelli[i];
        if (l->Sospeso()) continue;
        CLivello* c = trova(l->numero);
        if (c && !(c->flag & LIVELLO_NUOVO)) {
            if (!(c->flag & LIVELLO_CAMBIATO)) continue;
            l->nome = c->nome;
            l->flag = c->flag;
            l->colore = c->colore;
            l->spessore = c->spessore;
            l->stile = c->stile;
            if (l->numero == LIVELLO_ASSI) d.CambiaAttributiSelezione(1 | 2 | 4, l->stile, l->spessore, l->colore, true, false, LIVELLO_ASSI);
            else d.CambiaAttributiSelezione(0, l->stile, l->spessore, l->colore, true, false, l->numero);
            d.SetModifiedFlag(TRUE);
        } else if (!c && l->numero >= 0) {
            // Kept in the array, suspended: undo brings it back with its entities.
            d.SetModifiedFlag(TRUE);
            // The deletion is recorded before the layer is suspended. Layers with a negative
            // number do not reach this branch, so a missing copy leaves them in place.
            d.annulla.InsertDeleted(l);
            l->Sospendi(true);
        }
    }
    for (const auto& c : copie) {
        if (!(c->flag & LIVELLO_NUOVO)) continue;
        // The drawing gets its own object, without the "new" mark; the copies stay with the
        // caller.
        auto* nuovo = new CLivello(c->numero, c->nome, c->colore, c->spessore, c->stile,
                                   static_cast<WORD>(c->flag & ~LIVELLO_NUOVO));
        nuovo->AggiornaNumeroEnti();
        d.livelli.Add(nuovo);
        d.annulla.InsertNew(nuovo);
        d.SetModifiedFlag(TRUE);
    }
    if (!aperto) d.annulla.Close();
    d.OrdinaLivelli();

    CLivello* scelto = nullptr;
    CLivello* ultimo = nullptr;
    // A negative choice means "keep the layer that was current before".
    const int cercato = correnteScelto >= 0 ? correnteScelto : correntePrima;
    for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i) {
        CLivello* l = d.livelli[i];
        l->AzzeraMarche();
        if (!l->Selezionabile(nullptr) || l->numero < 0) continue;
        ultimo = l;
        if (!scelto && l->numero == cercato) scelto = l;
    }
    // When the wanted layer is gone or not selectable, the last selectable one in array order
    // takes over: with 0, 1 and 5 left and 3 wanted, 5 becomes current. With none selectable the
    // current layer is not touched.
    if (!scelto) scelto = ultimo;
    if (scelto) d.livelloCorrente = scelto;
    d.UpdateAllViews(nullptr, 0);
    return d.livelloCorrente ? d.livelloCorrente->numero : 0;
}
