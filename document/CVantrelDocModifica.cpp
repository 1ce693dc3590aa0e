// Editing the selection: transform with copies, attributes, moving to a layer, erasing.
#include <algorithm>

#include "document/CVantrelDoc.h"
#include "document/AvanzamentoModifica.h"
#include "document/EntiComposti.h"
#include "document/IndiceEnti.h"
#include "document/MessaggiDocumento.h"
#include "platform/core/CException.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/PompaMessaggi.h"
#include "integration/Traduzione.h"

namespace {

// Searches depth first: a child is tested, then its whole subtree, before the next sibling. If two
// windows share an id, the first met in that order wins.
CWnd* Discendente(CWnd* finestra, int id)
{
    for (CWnd* figlio = finestra->GetWindow(GW_CHILD); figlio; figlio = figlio->GetWindow(GW_HWNDNEXT)) {
        if (figlio->GetDlgCtrlID() == id) return figlio;
        if (CWnd* trovato = Discendente(figlio, id)) return trovato;
    }
    return nullptr;
}

// The selected entry of a combo, CB_ERR when there is none or no such combo.
int SceltaCombo(CWnd* combo) { return combo ? static_cast<int>(combo->SendMessage(CB_GETCURSEL)) : CB_ERR; }

} // namespace

// Finds a control anywhere under the main window, at any depth of nesting. The result is nullptr
// when there is no main window or no such control, so callers must test it.
CWnd* ControlloDellaCornice(int id)
{
    CWnd* cornice = AfxGetMainWnd();
    return cornice ? Discendente(cornice, id) : nullptr;
}

namespace {
// Appends a layer to a document and records it in that document's open step.
bool AppendiLivello(CVantrelDoc* documento, CLivello* livello)
{
    try {
        documento->livelli.Add(livello);
    } catch (CMemoryException* e) {
        e->Delete();
        // On failure the layer is already deleted when false comes back: the caller must not use
        // the pointer again.
        delete livello;
        MessaggioMemoriaInsufficiente();
        return false;
    }
    if (documento->annulla.Abilitato()) documento->annulla.InsertNew(livello);
    return true;
}
} // namespace

// Returned by reference, so a caller can change the threshold for the rest of the run. It is
// compared with selected entities times copies: 250000 entities copied twice reach it.
INT_PTR& SogliaAvanzamentoModifica()
{
    static INT_PTR soglia = 500000;
    return soglia;
}

// Applies the transformation to the selection, moving it or making conta copies, inside this
// document or into another. Each pass walks the layers, picks a target layer for each and leaves
// the work to Ripeti. The undo step of another destination is opened and closed here; this
// document's own step is not, so that is left to the caller. Returns the sum of what Ripeti
// reports.
int CVantrelDoc::TrasformaSelezione(int conta, Trasformazione trasformazione, bool copia, bool nuoviLivelli,
                                    bool applicaAttributiCorrenti, CVantrelDoc* destinazione, bool scalaQuote)
{
    GeometriaEntiCambiata();
    // Repetition makes sense only for copies; a move is done once whatever the caller passes.
    if (!copia) conta = 1;
    // A large selection shows its progress, layer by layer. ESC does not stop it: the change is
    // one undo step, and a stop halfway would leave part of the selection changed and part not;
    // Ctrl+Z takes the whole change back.
    const bool mostra = static_cast<INT_PTR>(contaSelezionati) * conta >= SogliaAvanzamentoModifica() &&
                        !avanzamento.Aperto();
    // One step for each layer in each pass, and at least 1 even for an empty list.
    const int passi = static_cast<int>(std::max<INT_PTR>(livelli.GetSize() * conta, 1));
    if (mostra) {
        avanzamento.Apri(-passi, TraduciTesto("Modifica degli enti selezionati..."));
        avanzamento.MostraPrimaDelLavoro();
    }
    int passo = 0;
    if (!destinazione) destinazione = this;
    const bool stessoDocumento = destinazione == this;
    if (!stessoDocumento && destinazione->annulla.Abilitato()) destinazione->annulla.New(destinazione, nullptr);

    int totale = 0;
    bool avvisato = false;
    for (int passata = 0; passata < conta; ++passata) {
        // Layers appended while copying into this same document are not visited in this pass.
        const INT_PTR numeroLivelli = livelli.GetSize();
        for (INT_PTR i = 0; i < numeroLivelli; ++i) {
            CLivello* l = livelli[i];
            if (mostra) {
                avanzamento.Avanza(++passo);
                // The window shows and paints; keys and clicks meanwhile are dropped.
                ElaboraMessaggiSenzaInput();
            }
            if (!l->Modificabile(livelloCorrente) || !l->HaEnti(true)) continue;
            CLivello* bersaglio = nullptr;
            if (copia && nuoviLivelli) {
                CLivello* nuovo = new CLivello(*l, false);
                // Raises the new number past any equal or higher one in use. Copying layer 2 into
                // layers 1, 2 and 5 goes from 2 to 3 and then to 6. If no layer there reaches its
                // number, the copy keeps it. Suspended layers are ignored.
                for (INT_PTR k = 0; k < destinazione->livelli.GetSize(); ++k) {
                    CLivello* d = destinazione->livelli[k];
                    if (!d->Sospeso() && d->numero >= nuovo->numero) nuovo->numero = d->numero + 1;
                }
                if (!AppendiLivello(destinazione, nuovo)) break;
                bersaglio = nuovo;
            } else if (stessoDocumento) {
                bersaglio = l;
            } else {
                // Across documents layers are matched by number. A missing one is created from the
                // source layer, so the entities keep a layer of the same number.
                bersaglio = destinazione->TrovaLivello(l->numero);
                if (!bersaglio) {
                    CLivello* nuovo = new CLivello(*l, false);
                    if (!AppendiLivello(destinazione, nuovo)) break;
                    bersaglio = nuovo;
                }
            }
            // Ripeti is asked for one repetition because the outer loop does the counting.
            // avvisato is shared by all the calls, so what one sets there the next ones can see.
            totale += l->Ripeti(1, annulla.Abilitato() ? &annulla : nullptr, trasformazione, copia, bersaglio,
                                stessoDocumento, scalaQuote, &avvisato);
            // The mask 0xFFF includes bits 1, 2 and 4, so style, thickness and colour all follow
            // the current layer. Undo is off for this call: the entities are changed in place,
            // with no clones.
            if (applicaAttributiCorrenti && livelloCorrente)
                CambiaAttributiSelezione(0xFFF, livelloCorrente->stile, livelloCorrente->spessore,
                                         livelloCorrente->colore, false, true, TUTTI_I_LIVELLI);
        }
    }
    if (totale > 0) {
        // Moving into another document erases here too: both drawings changed.
        SetModifiedFlag(true);
        destinazione->SetModifiedFlag(true);
        // Sorting waits until all passes are over, because the loops above address layers by
        // position.
        destinazione->OrdinaLivelli();
    }
    AggiornaSelezione(false);
    if (stessoDocumento) {
        annulla.SetFlag(1);
    } else {
        // The target keeps its own recount: the sources here are no longer selected.
        destinazione->AggiornaSelezione(false);
        contaSelezionati = 0;
        if (destinazione->annulla.Abilitato()) {
            // Ripeti received only this document's undo, so the destination's step is filled here
            // with its highlighted entities that are not erased. It must happen before Close.
            for (INT_PTR i = 0; i < destinazione->livelli.GetSize(); ++i) {
                CLivello* l = destinazione->livelli[i];
                for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
                    CEnte* e = l->enti[j];
                    if (e->Evidenziato() && !e->Cancellato()) destinazione->annulla.InsertNew(e);
                }
            }
            destinazione->annulla.Close();
        }
    }
    if (mostra) avanzamento.Chiudi();
    // The hook is optional. When set, it refills the layer combo, since layers may have been added
    // or sorted.
    if (EntiComposti().riempiComboLivelli) EntiComposti().riempiComboLivelli(this);
    return totale;
}

// Changes the attributes chosen by the bits of quali: 1 style, 2 thickness, 4 colour, so 5 means
// style and colour. With conAnnulla each entity is replaced by a changed clone and the original is
// only marked as erased, which lets undo bring it back; without it the entity is changed directly.
// Returns the number of entities changed.
int CVantrelDoc::CambiaAttributiSelezione(int quali, int stileNuovo, int spessoreNuovo, COLORREF coloreNuovo,
                                          bool conAnnulla, bool soloSelezionati, int chiaveLivello)
{
    if (bloccoSelezioneProfili) return 0;
    bool passoProprio = false;
    // A step is opened only if none is open yet. When the caller already has one, the changes join
    // it and it stays open on return.
    if (conAnnulla && !annulla.IsOpen()) passoProprio = annulla.New(this, nullptr);
    int conta = 0;
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        CLivello* l = livelli[i];
        // For all layers the test is Modificabile; for a single number it is enough that the layer
        // is not suspended.
        const bool scelto = chiaveLivello == TUTTI_I_LIVELLI ? l->Modificabile(livelloCorrente)
                                                             : !l->Sospeso() && l->numero == chiaveLivello;
        if (!scelto) continue;
        // The size is fixed before the loop because clones join this same layer. With a live size
        // the loop could reach clones it has just added and clone them again.
        const INT_PTR ultimo = l->enti.GetSize();
        for (INT_PTR j = 0; j < ultimo; ++j) {
            CEnte* e = l->enti[j];
            // An erased entity may still carry its highlight: it is never brought back.
            if (e->Cancellato() || (soloSelezionati && !e->Evidenziato())) continue;
            CEnte* bersaglio = e;
            if (conAnnulla) {
                bersaglio = e->Clona();
                if (!bersaglio) {
                    MessaggioMemoriaInsufficiente();
                    // Leaves this layer only; the remaining layers are still tried, and changes
                    // already made stay recorded.
                    break;
                }
            }
            if (quali & 1) bersaglio->ImpostaStile(stileNuovo);
            if (quali & 2) bersaglio->ImpostaSpessore(spessoreNuovo);
            if (quali & 4) bersaglio->ImpostaColore(coloreNuovo);
            if (conAnnulla) {
                // Recorded only once the clone is in the drawing: a refused clone is already gone.
                if (!l->Aggiungi(bersaglio, true)) continue;
                annulla.InsertNew(bersaglio);
                annulla.InsertDeleted(e);
                e->Cancella(true);
            }
            ++conta;
        }
    }
    if (conta > 0) {
        SetModifiedFlag(true);
        UpdateAllViews(nullptr, 1, ingombroSelezione);
    }
    if (passoProprio) annulla.Close();
    return conta;
}

// Moves the selected entities to another layer by cloning them there and marking the originals as
// erased. It opens no undo step of its own, so the caller must have one open for the move to be
// undone as a unit.
int CVantrelDoc::SpostaSelezioneSuLivello(CLivello* destinazione)
{
    if (bloccoSelezioneProfili || !destinazione) return 0;
    int conta = 0;
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        CLivello* l = livelli[i];
        // Entities already on the target layer need no move. Skipping it also means the list being
        // walked does not grow, so its live size can be used below.
        if (l == destinazione || !l->Modificabile(livelloCorrente)) continue;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
            CEnte* e = l->enti[j];
            if (e->Cancellato() || !e->Evidenziato()) continue;
            CEnte* copia = e->Clona();
            if (!copia) {
                MessaggioMemoriaInsufficiente();
                break;
            }
            // As in CambiaAttributiSelezione, the original is erased only after the clone is
            // accepted; a refused clone leaves the entity where it was.
            if (!destinazione->Aggiungi(copia, true)) continue;
            annulla.InsertNew(copia);
            annulla.InsertDeleted(e);
            e->Cancella(true);
            ++conta;
        }
    }
    if (conta > 0) SetModifiedFlag(true);
    return conta;
}

// With passoProprio false the erasures go into the step the caller has opened, and that step is
// left open.
int CVantrelDoc::EliminaSelezione(bool passoProprio)
{
    const bool aperto = passoProprio && annulla.New(this, nullptr);
    int conta = 0;
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        CLivello* l = livelli[i];
        if (l->Modificabile(livelloCorrente)) conta += l->CancellaSelezionati(&annulla, true, true);
    }
    if (conta > 0) SetModifiedFlag(true);
    if (aperto) annulla.Close();
    return conta;
}

// The colour goes to the current layer and to the selected entities. The layer's own colour is
// assigned directly, even with nothing selected; only the entity changes go through undo.
void CVantrelDoc::ApplicaColore(COLORREF coloreScelto)
{
    if (livelloCorrente) livelloCorrente->colore = coloreScelto;
    // The layer combo shows the layers' colours.
    if (CWnd* livelli = ControlloDellaCornice(ID_COMBO_LIVELLO)) livelli->Invalidate();
    CambiaAttributiSelezione(4, 0, 0, coloreScelto, true, true, TUTTI_I_LIVELLI);
}

void CVantrelDoc::ApplicaStile(int indice)
{
    if (livelloCorrente) livelloCorrente->stile = indice;
    CambiaAttributiSelezione(1, indice, 0, 0, true, true, TUTTI_I_LIVELLI);
}

// The combo position counts from 0 and thickness from 1: entry 0 means 1 and entry 4 means 5.
void CVantrelDoc::ApplicaSpessore(int indice)
{
    if (livelloCorrente) livelloCorrente->spessore = indice + 1;
    CambiaAttributiSelezione(2, 0, indice + 1, 0, true, true, TUTTI_I_LIVELLI);
}

void CVantrelDoc::CambiaColore()
{
    CWnd* combo = ControlloDellaCornice(ID_COMBO_COLORE);
    const int scelta = SceltaCombo(combo);
    if (scelta == CB_ERR) return;
    // The colour is the data attached to the entry, not its position, so the order of the colours
    // is free. combo cannot be null here, since SceltaCombo gives CB_ERR for a missing combo.
    ApplicaColore(static_cast<COLORREF>(combo->SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(scelta))));
}

void CVantrelDoc::CambiaStile()
{
    CWnd* combo = ControlloDellaCornice(ID_COMBO_STILE);
    const int scelta = SceltaCombo(combo);
    if (scelta == CB_ERR) return;
    // Here the position itself is the style number, so the entries must stay in style order.
    ApplicaStile(scelta);
}

void CVantrelDoc::CambiaSpessore()
{
    CWnd* combo = ControlloDellaCornice(ID_COMBO_SPESSORE);
    const int scelta = SceltaCombo(combo);
    if (scelta == CB_ERR) return;
    ApplicaSpessore(scelta);
}
