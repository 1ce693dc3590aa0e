// Blocks from the selection, entities joined to blocks, the library update, the block list and
// arrangements along a path.
#include <memory>
#include <vector>

#include "blocks/AggiornaBlocchi.h"
#include "blocks/CBlocco.h"
#include "blocks/Disposizione.h"
#include "blocks/DisposizioneDialogo.h"
#include "blocks/ElencoBlocchi.h"
#include "blocks/Librerie.h"
#include "blocks/LibrerieDialogo.h"
#include "document/CVantrelDoc.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "profiles/CProfilo.h"

namespace {

// Repaints the extents of the entity on every view.
void RidisegnaBlocco(CVantrelDoc& doc, CEnte* e)
{
    // The extents are read at the time of the call, so the entity must still exist and have its
    // final shape.
    CQuadrotto area = e->Estensione();
    doc.UpdateAllViews(nullptr, 1, area);
}

} // namespace

CBlocco* CVantrelDoc::CreaBlocco(bool inPassoAperto)
{
    CString nome = TraduciTesto("Blocco");
    // The insertion point is the middle of the selection's extents: x from 20 to 100 gives 60. It
    // relies on ingombroSelezione being up to date.
    const CPuntoXYZ centro((ingombroSelezione.xmin + ingombroSelezione.xmax) / 2,
                           (ingombroSelezione.ymin + ingombroSelezione.ymax) / 2, 0);
    auto blocco = std::make_unique<CBlocco>(nome, centro);
    if (livelloCorrente) {
        blocco->colore = livelloCorrente->colore;
        blocco->stile = livelloCorrente->stile;
        blocco->spessore = livelloCorrente->spessore;
    }
    // Marks are cleared first so that afterwards 1 stands for an entity taken into this block.
    MarcaEnti(0);
    std::vector<CEnte*> presi;
    // Joining the block makes it their owner and nests the blocks among them: what they were is
    // kept, the drawing's entities must not point at this block (a refusal discards it).
    struct Prima
    {
        CEnte* proprietario;
        bool annidato;
    };
    std::vector<Prima> prima;
    for (CEnte* e = EnteSelezionato(true, TUTTI_I_TIPI, true, -1); e; e = EnteSelezionato(false, 0, false, 0)) {
        e->Evidenzia(false);
        e->marca = 1;
        presi.push_back(e);
        const CBlocco* b = dynamic_cast<const CBlocco*>(e);
        // The previous state has to be read before AggiungiEnte, which changes it. prima and presi
        // grow together, so index k means the same entity in both.
        prima.push_back({e->proprietario, b && b->annidato});
        blocco->AggiungiEnte(e);
    }
    blocco->Ricalcola();
    // Puts back the owner and nesting flag of the k-th entity taken.
    auto ridai = [&](size_t k) {
        CEnte* e = presi[k];
        e->proprietario = prima[k].proprietario;
        if (auto* b = dynamic_cast<CBlocco*>(e)) b->annidato = prima[k].annidato;
    };
    // The members still belong to the drawing: a refusal gives them back untouched.
    auto restituisci = [&]() {
        for (size_t k = 0; k < presi.size(); ++k) {
            presi[k]->Evidenzia(true);
            presi[k]->marca = 0;
            ridai(k);
        }
        // The list is emptied before the block is destroyed, because its entries are still the
        // drawing's own entities.
        blocco->enti.RemoveAll();
        AggiornaSelezione(false);
        return nullptr;
    };
    // With nothing selected the dialog is not shown at all. Anything but OK in it also gives the
    // entities back.
    if (presi.empty() || !ElencoBlocchi(blocco.get())) return restituisci();
    // A step is opened here only if the caller has none and none is open, and the same flag
    // decides who closes it.
    const bool apri = !inPassoAperto && !annulla.IsOpen();
    if (apri) annulla.New(this, nullptr);
    // Up to here enti holds the drawing's entities; each is now swapped for a clone and deleted
    // from the drawing. The loop relies on enti having the order of presi, as ridai is called with
    // the same index.
    for (INT_PTR i = 0; i < blocco->enti.GetSize(); ++i) {
        CEnte* e = blocco->enti[i];
        e->marca = 0;
        CEnte* copia = e->Clona();
        if (!copia) {
            // Out of memory: the drawing keeps its entities, the block is not made.
            blocco->enti.SetSize(i);
            for (INT_PTR k = 0; k < i; ++k) presi[static_cast<size_t>(k)]->Cancella(false);
            if (apri) annulla.Close();
            return restituisci();
        }
        copia->Evidenzia(false);
        blocco->enti[i] = copia;
        copia->proprietario = blocco.get();
        // Owner and nesting are restored before the deletion, so the entity is deleted as what it
        // was in the drawing and does not keep pointing at the new block.
        ridai(static_cast<size_t>(i));
        EliminaEnte(e);
    }
    blocco->Ricalcola();
    // Within the caller's open step the block is returned without being added: the caller takes
    // ownership and must add it, and the selection and views are not refreshed here.
    if (inPassoAperto) return blocco.release();
    // The address is kept because release() empties the unique_ptr; it is returned only when the
    // block was accepted.
    CBlocco* fatto = blocco.get();
    const bool aggiunto = AggiungiEnteConAttributi(blocco.release());
    if (apri) annulla.Close();
    AggiornaSelezione(false);
    UpdateAllViews(nullptr, 2);
    return aggiunto ? fatto : nullptr;
}

CBlocco* CVantrelDoc::UnisciSelezioneABlocco(CEnte* ente)
{
    auto* vecchio = dynamic_cast<CBlocco*>(ente);
    if (!vecchio) return nullptr;
    // The work is done on a clone, so the old block stays as it is until the enlarged one has been
    // accepted.
    auto* nuovo = static_cast<CBlocco*>(vecchio->Clona());
    if (!nuovo) return nullptr;
    const bool apri = !annulla.IsOpen() && annulla.New(this, nullptr);
    int aggiunti = 0;
    std::vector<CEnte*> presi;
    for (CEnte* e = EnteSelezionato(true, TUTTI_I_TIPI, true, -1); e; e = EnteSelezionato(false, 0, false, 0)) {
        // The target may itself be selected; without this test it would become a member of its own
        // replacement.
        if (e == vecchio) continue;
        CEnte* copia = e->Clona();
        if (!copia) continue;
        copia->Evidenzia(false);
        nuovo->AggiungiEnte(copia);
        // Recorded only once its copy is in the block: an entity that could not be cloned is not
        // deleted below and stays in the drawing.
        presi.push_back(e);
        ++aggiunti;
    }
    CBlocco* risultato = nullptr;
    if (aggiunti > 0) {
        nuovo->Ricalcola();
        nuovo->Evidenzia(false);
        // The new block goes in first and the originals are deleted afterwards, so a refusal loses
        // nothing from the drawing.
        if (AggiungiEnteNelSuoLivello(nuovo)) {
            for (CEnte* e : presi) EliminaEnte(e);
            EliminaEnte(vecchio);
            RidisegnaBlocco(*this, nuovo);
            risultato = nuovo;
        }
    } else {
        delete nuovo;
    }
    if (apri) annulla.Close();
    AggiornaSelezione(false);
    return risultato;
}

CBlocco* CVantrelDoc::UnisciABlocco(CEnte* ente, CEnte* altro)
{
    auto* vecchio = dynamic_cast<CBlocco*>(ente);
    // An entity cannot be joined to itself: it would be both the target and a member.
    if (!vecchio || !altro || altro == ente) return nullptr;
    auto* nuovo = static_cast<CBlocco*>(vecchio->Clona());
    if (!nuovo) return nullptr;
    CEnte* copia = altro->Clona();
    // The cloned block belongs to nobody yet, so it is freed here by hand.
    if (!copia) {
        delete nuovo;
        return nullptr;
    }
    copia->Evidenzia(false);
    nuovo->AggiungiEnte(copia);
    nuovo->Ricalcola();
    nuovo->Evidenzia(false);
    // The same order as for the selection: add, then delete both originals. No undo step is opened
    // here, so grouping these changes into one is up to the caller.
    if (!AggiungiEnteNelSuoLivello(nuovo)) return nullptr;
    EliminaEnte(altro);
    EliminaEnte(vecchio);
    RidisegnaBlocco(*this, nuovo);
    return nuovo;
}

bool CVantrelDoc::AggiornaBlocchi(bool passoProprio, bool aggiorna, bool avvisa)
{
    bool apri = false, registrava = true;
    // Either the update gets its own undo step, unless one is already open, or recording is
    // suspended and later set back to the state Suspend returned.
    if (passoProprio) apri = !annulla.IsOpen() && annulla.New(this, nullptr);
    else registrava = annulla.Suspend();
    CQuadrotto area;
    EseguiAggiornaBlocchi(*this, avvisa, area);
    if (apri) annulla.Close();
    if (!passoProprio) annulla.SetEnabled(registrava);
    // The area collected by the update doubles as the result: if it is empty, nothing is repainted
    // and the answer is false.
    if (area.Vuoto()) return false;
    if (aggiorna) UpdateAllViews(nullptr, 1, area);
    return true;
}

bool CVantrelDoc::ElencoBlocchi(CEnte* ente)
{
    CDialogoElencoBlocchi dialogo(this);
    // An entity that is not a block reaches the dialog as null.
    return dialogo.Esegui(dynamic_cast<CBlocco*>(ente)) == IDOK;
}

bool CVantrelDoc::ParametriDisposizione(CEnte* ente)
{
    CDisposizione* disposizione = ComeDisposizione(ente);
    if (!disposizione) return false;
    std::vector<CBlocco*> offerti;
    // Made for the list: deleted when the dialog is over.
    std::vector<std::unique_ptr<CBlocco>> fatti;
    for (INT_PTR l = 0; l < livelli.GetSize(); ++l) {
        CLivello* livello = livelli[l];
        if (livello->numero != LIVELLO_BLOCCHI) continue;
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i)
            if (auto* b = dynamic_cast<CBlocco*>(livello->enti[i]); b && !b->Cancellato()) {
                // The mark tells the dialog where a block comes from: 4 for the drawing, 8 for one
                // loaded from the library, 12 (4 + 8) when a library entry matches a name already
                // offered.
                b->marca = 4;
                offerti.push_back(b);
            }
    }
    // The blocks of the global library list; an entry whose block is gone may be struck off.
    CStringArray voci;
    LeggiLibrerieGlobali(voci);
    for (INT_PTR v = 0; v < voci.GetSize();) {
        const CString voce = voci[v];
        // An entry needs a '#' after at least one character: "a#b" is found at 1, while "#b" gives
        // -1 and is passed over.
        if (voce.Find('#', 1) < 1) {
            ++v;
            continue;
        }
        const CString file = FileVoceGlobale(voce), codice = NomeVoceGlobale(voce);
        CBlocco* trovato = nullptr;
        if (CercaBloccoInFile(file, codice, &trovato) && trovato) {
            // Owned from here on: if the name is already offered, the loaded block is freed at the
            // end of this branch, otherwise it moves into fatti, which keeps it alive for the
            // dialog.
            std::unique_ptr<CBlocco> caricato(trovato);
            CBlocco* uguale = nullptr;
            for (CBlocco* b : offerti)
                if (b->nome.CompareNoCase(caricato->nome) == 0) uguale = b;
            if (uguale) {
                uguale->marca = 12;
            } else {
                caricato->marca = 8;
                offerti.push_back(caricato.get());
                fatti.push_back(std::move(caricato));
            }
            ++v;
            continue;
        }
        if (trovato) delete trovato;
        CString primo = TraduciStringa(62775), secondo = TraduciStringa(62945);
        if (primo.IsEmpty()) primo = "Non esiste nessun blocco con questo codice nel file originale.";
        if (secondo.IsEmpty()) secondo = "Cancello il blocco \"%1\" dalla libreria?";
        secondo.Replace("%1", codice);
        const int risposta = AfxMessageBox(primo + "\n\n" + secondo, MB_YESNOCANCEL | MB_ICONQUESTION);
        // Cancel gives up the whole operation, but entries struck off earlier in the loop have
        // already been written and stay removed.
        if (risposta == IDCANCEL) return false;
        if (risposta == IDYES) {
            // v is not advanced, because the next entry has moved into this place.
            voci.RemoveAt(v);
            ScriviLibrerieGlobali(voci);
            continue;
        }
        ++v;
    }
    // Without a contained block yet, the one chosen last in the import dialog.
    if (disposizione->bloccoContenuto.nome.IsEmpty())
        if (CDialogoImportaBlocchi* importa = DialogoImportaBlocchiCorrente())
            if (std::unique_ptr<CBlocco> scelto{importa->BloccoScelto()}) {
                // This changes the arrangement even if the dialog is then cancelled, so callers
                // pass an object they can throw away.
                disposizione->bloccoContenuto.Copia(*scelto);
                disposizione->bloccoContenuto.disposizione = false;
            }
    const CString contenuto = disposizione->bloccoContenuto.nome;
    if (!contenuto.IsEmpty()) {
        bool presente = false;
        // The contained block may exist in neither the drawing nor the library; a copy is then
        // offered so that the dialog can still list it. Names are compared without regard to case.
        for (CBlocco* b : offerti) presente = presente || b->nome.CompareNoCase(contenuto) == 0;
        if (!presente) {
            auto* copia = static_cast<CBlocco*>(disposizione->bloccoContenuto.Clona());
            if (copia) {
                copia->marca = 0;
                fatti.emplace_back(copia);
                offerti.push_back(copia);
            }
        }
    }
    CDialogoDisponiBlocchi dialogo;
    // The dialog gets bare pointers into the drawing and into fatti, so both must outlive this
    // call.
    return dialogo.ImpostaDisposizione(disposizione, static_cast<int>(offerti.size()), offerti.data()) == IDOK;
}

bool CVantrelDoc::CreaDisposizione(CPuntoXYZ punto, CProfilo* percorso)
{
    auto disposizione = std::make_unique<CDisposizione>();
    disposizione->nome = TraduciTesto("Disposizione");
    if (percorso) disposizione->percorso.Copia(*percorso);
    disposizione->puntoScelta = punto;
    // The parameters are asked for before the undo step is opened, so a cancelled dialog leaves no
    // empty step behind.
    if (!ParametriDisposizione(disposizione.get())) return false;
    const bool apri = !annulla.IsOpen() && annulla.New(this, nullptr);
    CDisposizione* fatta = disposizione.get();
    const bool aggiunta = AggiungiEnte(disposizione.release());
    if (aggiunta) RidisegnaBlocco(*this, fatta);
    if (apri) annulla.Close();
    return aggiunta;
}

bool CVantrelDoc::ModificaDisposizione(CEnte* ente)
{
    if (!ComeDisposizione(ente)) return false;
    // The dialog edits a clone, so cancelling leaves the entity in the drawing as it was.
    std::unique_ptr<CEnte> copia(ente->Clona());
    if (!copia || !ParametriDisposizione(copia.get())) return false;
    // The old extents are taken before the entity is deleted; joined with the new ones below, they
    // let one repaint clear the old shape and show the new.
    CQuadrotto area = ente->Estensione();
    const bool apri = !annulla.IsOpen() && annulla.New(this, nullptr);
    CEnte* nuova = copia.get();
    const bool aggiunta = AggiungiEnte(copia.release());
    if (aggiunta) EliminaEnte(ente);
    if (apri) annulla.Close();
    if (!aggiunta) return false;
    area.Unisci(nuova->Estensione());
    UpdateAllViews(nullptr, 1, area);
    return true;
}
