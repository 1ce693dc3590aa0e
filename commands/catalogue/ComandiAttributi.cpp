// The attribute buttons: the selection takes the current layer and its attributes, or the
// current layer takes the selection's.
#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "commands/ServiziCornice.h"
#include "document/CLivello.h"

namespace catalogo {

namespace {

// Keeps the first value and counts only up to two: 0 nothing seen, 1 one common value, 2 mixed.
// Colours 3, 3, 5 leave valore at 3 and quanti at 1, 1, then 2. Once at 2 it stays there, so
// valore may be used only when quanti is 1.
template <class T> void Nota(ValoreComune<T>& v, T valore)
{
    if (v.quanti == 0) {
        v.valore = valore;
        v.quanti = 1;
    } else if (v.quanti == 1 && !(v.valore == valore)) {
        v.quanti = 2;
    }
}

} // namespace

AttributiTrovati AttributiDellaSelezione(CVantrelDoc* d)
{
    AttributiTrovati a;
    for (INT_PTR i = 0; i < d->livelli.GetSize(); ++i) {
        CLivello* l = d->livelli[i];
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
            CEnte* e = l->enti[j];
            // Deleted entities remain in the layer's list, so they are skipped along with the
            // unselected ones.
            if (e->Cancellato() || !e->Evidenziato()) continue;
            Nota(a.colore, e->Colore());
            Nota(a.stile, e->Stile());
            Nota(a.spessore, e->Spessore());
            Nota(a.livello, l);
        }
    }
    return a;
}

void AttributiSelezione(CGestoreComandi&, CVantrelDoc* d, bool modifica)
{
    if (!d || !d->livelloCorrente) return;
    CLivello* corrente = d->livelloCorrente;
    if (modifica) {
        // The move and the attributes in one step: one undo gives back both.
        const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
        d->SpostaSelezioneSuLivello(corrente);
        d->CambiaAttributiSelezione(7, corrente->stile, corrente->spessore, corrente->colore, true, true,
                                    corrente->numero);
        // Closed only if opened here; inside a step already open, the changes join it and its
        // owner closes it.
        if (passo && d->annulla.IsOpen()) d->annulla.Close();
        d->AggiornaSelezione(false);
        d->UpdateAllViews(nullptr, 0);
        return;
    }
    const AttributiTrovati a = AttributiDellaSelezione(d);
    // This comes first because it changes corrente: the attributes below then go to the
    // selection's layer. With a selection spread over two layers but all of one colour, the
    // current layer stays and takes only that colour.
    if (a.livello.quanti == 1) d->livelloCorrente = corrente = a.livello.valore;
    if (a.colore.quanti == 1) corrente->colore = a.colore.valore;
    if (a.spessore.quanti == 1) corrente->spessore = a.spessore.valore;
    if (a.stile.quanti == 1) corrente->stile = a.stile.valore;
    // Mixed attributes are passed on too, so the receiver must look at quanti before using a
    // value.
    if (OperazioniCatalogo().mostraAttributi) OperazioniCatalogo().mostraAttributi(a);
}

void RegistraComandiAttributi()
{
    // The two buttons act at once on the active drawing with a selection; the running command stays.
    for (const bool modifica : {true, false}) {
        ComportamentoComando c;
        // modifica is captured by value because the loop variable is gone when the button is
        // pressed.
        c.avvia = [modifica](CGestoreComandi& g) {
            CVistaComandi* v = g.Vista;
            if (!v && CorniceComandi().vistaAttiva) v = CorniceComandi().vistaAttiva();
            CVantrelDoc* d = v ? v->GetDocument() : g.Documento;
            if (!d) return;
            // The selection count is brought up to date before it is tested below.
            d->AggiornaSelezione(false);
            if (d->contaSelezionati > 0) AttributiSelezione(g, d, modifica);
        };
        c.immediato = true;
        RegistraComando(modifica ? 33295 : 33296, c);
    }
}

} // namespace catalogo
