// The walk over the drawing's entities that the operations share: the next entity of the kinds
// asked, selected only or all, on every selectable layer or on the layers of one number, kept in
// one of ten cursors so that a walk may run inside another.
#include <algorithm>

#include "document/CVantrelDoc.h"
#include "platform/core/Hooks.h"

namespace {

bool LivelloAmmesso(const CLivello* l, const CLivello* corrente, int filtro)
{
    return l->Selezionabile(corrente) && (filtro < 0 || l->numero == filtro);
}

// The first layer from the index up that the walk takes; -1 when none.
int PrimoLivello(const CArrayLivelli& livelli, int da, int conta, const CLivello* corrente, int filtro)
{
    const int fine = static_cast<int>(std::min<INT_PTR>(conta, livelli.GetSize()));
    for (int i = da; i < fine; ++i)
        if (LivelloAmmesso(livelli[i], corrente, filtro)) return i;
    return -1;
}

} // namespace

CEnte* CVantrelDoc::EnteSelezionato(bool inizia, int mascheraTipi, bool soloSelezionati, int livello)
{
    return EnteSelezionatoCursore(0, inizia, mascheraTipi, soloSelezionati, livello);
}

CEnte* CVantrelDoc::EnteSelezionatoCursore(int cursore, bool inizia, int mascheraTipi, bool soloSelezionati,
                                           int livello)
{
    if (cursore < 0 || cursore >= 10) return nullptr;
    IteratoreSelezione& c = iteratori[cursore];
    if (inizia) {
        const int conta = static_cast<int>(livelli.GetSize());
        const int primo = PrimoLivello(livelli, 0, conta, livelloCorrente, livello);
        if (primo < 0) return nullptr;
        c.contatore1 = conta;
        c.posizione1 = primo;
        c.contatore2 = static_cast<int>(livelli[primo]->enti.GetSize());
        c.posizione2 = 0;
        c.mascheraTipi = mascheraTipi;
        c.livello = livello;
        c.stato1 = 1;
        c.stato2 = soloSelezionati ? 1 : 0;
    } else if (!c.stato1) {
        AfxMessageBox("ATTENZIONE! Chiamata alla funzione EnteSelezionato\nsenza averla inizializzata!", MB_OK | MB_ICONSTOP);
        return nullptr;
    }
    for (;;) {
        // Layers or entities taken away since the walk began end it rather than read past the arrays.
        if (c.posizione1 >= livelli.GetSize()) break;
        CLivello* l = livelli[c.posizione1];
        const int fine = static_cast<int>(std::min<INT_PTR>(c.contatore2, l->enti.GetSize()));
        while (c.posizione2 < fine) {
            CEnte* e = l->enti[c.posizione2++];
            if (c.stato2 && !e->Evidenziato()) continue;
            if (e->Cancellato() || !(e->Tipo() & c.mascheraTipi)) continue;
            return e;
        }
        const int prossimo = PrimoLivello(livelli, c.posizione1 + 1, c.contatore1, livelloCorrente, c.livello);
        if (prossimo < 0) break;
        c.posizione1 = prossimo;
        c.contatore2 = static_cast<int>(livelli[prossimo]->enti.GetSize());
        c.posizione2 = 0;
    }
    c.stato1 = 0;
    return nullptr;
}
