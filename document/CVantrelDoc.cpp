/*
 * Holds the drawing as layers of entities and carries out additions, erasures, storage and undo on
 * them. The methods that add an entity finish in DopoAggiunta, which marks the document, records
 * the step in the journal and annotates the entity. Erasing an entity or undoing a layer only
 * marks it, so it stays in its array for a later redo and the searches have to skip it. Annulla
 * and Ripristina share RipetiPasso, which replays one journal step through ApplicaAnnulla object
 * by object, then recounts the selection and updates the views. DeleteContents frees everything in
 * a fixed order, because journal, wire sequence and layers refer to one another.
 */
#include "document/CVantrelDoc.h"

#include <algorithm>

#include "document/AvanzamentoModifica.h"
#include "document/EntiComposti.h"
#include "document/detail/VisitaLivello.h"
#include "document/format/EntiDelRecord.h"
#include "integration/ComponentiEsterni.h"
#include "integration/Traduzione.h"
#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/PompaMessaggi.h"

IMPLEMENT_DYNCREATE(CVantrelDoc, CDocument)

BEGIN_MESSAGE_MAP(CVantrelDoc, CDocument)
    ON_CBN_SELCHANGE(ID_COMBO_COLORE, CambiaColore)
    ON_CBN_SELCHANGE(ID_COMBO_STILE, CambiaStile)
    ON_CBN_SELCHANGE(ID_COMBO_SPESSORE, CambiaSpessore)
END_MESSAGE_MAP()

std::function<bool()> CVantrelDoc::inputInAttesa;
// These hooks are static, so all documents share them, and they are empty until something sets
// them. Calling an empty std::function throws, hence the test before each use.
std::function<void(CVantrelDoc*)> CVantrelDoc::staccaComandi;
std::function<int(CVantrelDoc*, int, CArray<CProfilo*, CProfilo*>&, double, double)> CVantrelDoc::trovaProfiliChiusi;
std::function<void(CVantrelDoc&, double, CArray<CProfilo*, CProfilo*>&)> CVantrelDoc::profiliProgramma;

CVantrelDoc::CVantrelDoc()
{
    Inizializza();
}

CVantrelDoc::CVantrelDoc(bool leggiModello, bool avvisaErrori, bool conStato, bool aggiornaBlocchiDopo,
                         bool leggiSezioniFinali, bool salvaFileSfondo)
{
    // The settings come first, so that the arguments below have the last word.
    Inizializza();
    disegnoModello = leggiModello;
    avvisaErroriLettura = avvisaErrori;
    stato = conStato;
    componenteLettura = conStato;
    aggiornaBlocchi = aggiornaBlocchiDopo;
    leggiSezioni = leggiSezioniFinali;
    fileSfondo = salvaFileSfondo;
    // Set directly, without SetModifiedFlag, so the base class's own flag is not raised.
    copiaModificato = true;
}

void CVantrelDoc::Inizializza()
{
    LeggiImpostazioni();
    LeggiTolleranzePelle();
}

CVantrelDoc::~CVantrelDoc()
{
    // The hook is called while the layers still exist. It is left out when there is no main
    // window.
    if (stato && AfxGetMainWnd() && staccaComandi) staccaComandi(this);
    if (menuProprio) ::DestroyMenu(menuProprio);
    // The journal goes first, then the wire sequence whose steps it may record, then the layers.
    DeleteContents();
}

void CVantrelDoc::DeleteContents()
{
    // The number is read from the layer itself, so this has to come before the layers are deleted.
    if (livelloCorrente) MemorizzaLivelloCorrente(livelloCorrente->numero);
    annulla.Clear();
    // The wire steps point at entities about to go; a reread makes a new sequence.
    delete sequenzaFilo;
    sequenzaFilo = nullptr;
    // Pieces with a quantity that the block table keeps go after every layer, so that nothing
    // pointing at them outlives them and none is leaked.
    std::vector<CEnte*> tenuti;
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        CLivello* l = livelli[i];
        // A layer that does not own its entities is passed over: deleting them here would free
        // objects that belong to someone else.
        if (l->numero != LIVELLO_BLOCCHI || !l->possiedeEnti) continue;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j)
            if (BloccoConQuantita(l->enti[j])) tenuti.push_back(l->enti[j]);
    }
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) delete livelli[i];
    livelli.RemoveAll();
    for (CEnte* e : tenuti) delete e;
    // All these pointers lead to layers just deleted; one left set would dangle into the next
    // drawing.
    livelloCorrente = nullptr;
    livelloAssi = livelloVerifiche = livelloFilo = livelloAttacchi = livelloBlocchi = nullptr;
    // The pieces are profiles, freed by the inlay's owner.
    if (EntiComposti().azzeraIntarsio) {
        EntiComposti().azzeraIntarsio(this);
    } else {
        // Without the hook the inlay data go back to neutral values: scale 1 and no rotation.
        datiIntarsio.ScalaX = datiIntarsio.ScalaY = 1.0;
        datiIntarsio.AngoloPiastrella = 0;
    }
    incisioneEseguita = false;
    ingombri.RemoveAll();
    contaSelezionati = 0;
    ingombroSelezione.Azzera();
    AzzeraSfondo(true);
}

// With false the call does nothing. Otherwise the pictures are released, while options such as
// Opacita, StampaBitmap and the colour key are left as they are.
void CVantrelDoc::AzzeraSfondo(bool azzera)
{
    if (!azzera) return;
    sfondo.Immagine.Posizionamento.Azzera();
    sfondo.DaDispositivo = false;
    sfondo.Presente = false;
    // The angle and corners go too: the next picture's first turn sets up its own master.
    for (CxImageZev* im : {&sfondo.Immagine, &sfondo.ImmagineDiritta}) {
        im->Destroy();
        im->Angolo = 0;
        for (CPuntoXYZ& v : im->Vertici) v = CPuntoXYZ();
    }
}

void CVantrelDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CQuadrotto q;
        CalcolaIngombro(q, false, false, true);
        ar << q.xmin << q.ymin << q.xmax << q.ymax;
        int conta = 0;
        // Suspended layers, those an undo has taken away, are not stored. The count and the loop
        // that writes must use the same test: with three layers and one suspended, 2 is written
        // and two layers follow. A different count would put the reader out of step.
        for (INT_PTR i = 0; i < livelli.GetSize(); ++i)
            if (!livelli[i]->Sospeso()) ++conta;
        ar << conta;
        for (INT_PTR i = 0; i < livelli.GetSize(); ++i)
            if (!livelli[i]->Sospeso()) livelli[i]->Serialize(ar);
        return;
    }
    // The extents are read only to move the archive past them; the values are not used.
    double scarto[4];
    ar >> scarto[0] >> scarto[1] >> scarto[2] >> scarto[3];
    int conta = 0;
    ar >> conta;
    // Each layer is appended only once read whole; a damaged archive throws before that.
    for (int i = 0; i < conta; ++i) {
        CLivello* l = new CLivello;
        try {
            l->Serialize(ar);
            livelli.Add(l);
        } catch (...) {
            // Only the layer that failed is freed here. Those read before it are already in
            // livelli and go with the document's contents.
            delete l;
            throw;
        }
    }
}

void CVantrelDoc::SetModifiedFlag(BOOL m)
{
    CDocument::SetModifiedFlag(m);
    copiaModificato = m != FALSE;
}

void CVantrelDoc::UpdateAllViews(CView* mittente, LPARAM suggerimento, const CQuadrotto& area)
{
    // The wrapper lives on the stack for this call only, so views and observers must not keep the
    // pointer they receive.
    CAreaAggiornata a(area);
    UpdateAllViews(mittente, suggerimento, &a);
}

void CVantrelDoc::UpdateAllViews(CView* mittente, LPARAM suggerimento, CObject* oggetto)
{
    // The views are told first, then the observers. Because the loop runs on a copy, an observer
    // removed during the round by another one is still called in that round.
    CDocument::UpdateAllViews(mittente, suggerimento, oggetto);
    // A copy: an observer may remove itself while being told.
    const auto elenco = osservatori;
    for (const auto& o : elenco)
        if (o.second) o.second(suggerimento, oggetto);
}

int CVantrelDoc::AggiungiOsservatore(OsservatoreDocumento osservatore)
{
    // The key comes from a rising counter and not from the position in the list, so removing one
    // observer leaves the other keys valid.
    const int chiave = prossimoOsservatore++;
    osservatori.emplace_back(chiave, std::move(osservatore));
    return chiave;
}

void CVantrelDoc::TogliOsservatore(int chiave)
{
    std::erase_if(osservatori, [chiave](const auto& o) { return o.first == chiave; });
}

// The first layer in array order wins when several have the same number. A suspended layer is not
// found, even if its number matches.
CLivello* CVantrelDoc::TrovaLivello(int numero) const
{
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i)
        if (livelli[i]->numero == numero && !livelli[i]->Sospeso()) return livelli[i];
    return nullptr;
}

void CVantrelDoc::OrdinaLivelli()
{
    // A stable sort keeps layers of equal number in their order, so TrovaLivello goes on finding
    // the same one. Only the pointers move; livelloCorrente and the others stay valid.
    std::stable_sort(livelli.GetData(), livelli.GetData() + livelli.GetSize(),
                     [](const CLivello* a, const CLivello* b) { return a->numero < b->numero; });
}

// ---------------------------------------------------------------------------------------------
// Entity API.

void CVantrelDoc::DopoAggiunta(CEnte* ente, CLivello* livello)
{
    // Reached only after a layer has accepted the entity, so a refused one neither marks the
    // document nor enters the journal.
    SetModifiedFlag(true);
    if (livello->numero == LIVELLO_ATTACCHI) ImpostaModificaSistema(true);
    // A closed journal takes nothing (a drawing being read adds every entity here).
    if (annulla.IsOpen()) annulla.InsertNew(ente);
    EntiDelRecord::Annota(*this, ente);
}

// The entity is handed over with the call. Without a current layer it is deleted at once, and the
// caller must not touch the pointer after that false.
bool CVantrelDoc::AggiungiEnte(CEnte* ente)
{
    if (!ente) return false;
    if (!livelloCorrente) {
        delete ente;
        return false;
    }
    if (!livelloCorrente->Aggiungi(ente, false)) return false;
    DopoAggiunta(ente, livelloCorrente);
    return true;
}

bool CVantrelDoc::AggiungiEnteConAttributi(CEnte* ente)
{
    if (!ente) return false;
    if (!livelloCorrente) {
        delete ente;
        return false;
    }
    if (!livelloCorrente->Aggiungi(ente, true)) return false;
    DopoAggiunta(ente, livelloCorrente);
    return true;
}

bool CVantrelDoc::AggiungiEnteAlNumero(CEnte* ente, int numero, bool rendiCorrente)
{
    if (!ente) return false;
    // The current layer is preferred when it has the number, since another layer with the same
    // number may come earlier in the array.
    CLivello* l = livelloCorrente && livelloCorrente->numero == numero ? livelloCorrente : TrovaLivello(numero);
    if (!l) {
        delete ente;
        return false;
    }
    if (!l->Aggiungi(ente, false)) return false;
    // The current layer changes only once the entity is in; a refusal leaves it as it was.
    if (rendiCorrente) livelloCorrente = l;
    DopoAggiunta(ente, l);
    return true;
}

bool CVantrelDoc::AggiungiEnteAlLivello(CEnte* ente, int numero)
{
    if (!ente) return false;
    CLivello* scelto = nullptr;
    for (INT_PTR i = livelli.GetSize() - 1; i >= 0 && !scelto; --i)
        if (livelli[i]->numero == numero && !livelli[i]->Sospeso()) scelto = livelli[i];
    // No layer has the number, so the last present one is taken: with layers 1, 5 and 3 and a
    // request for 7, the entity goes to 3. AggiungiEnteAlNumero would delete it instead.
    for (INT_PTR i = livelli.GetSize() - 1; i >= 0 && !scelto; --i)
        if (!livelli[i]->Sospeso()) scelto = livelli[i];
    if (!scelto) {
        delete ente;
        return false;
    }
    if (!scelto->Aggiungi(ente, true)) return false;
    DopoAggiunta(ente, scelto);
    return true;
}

bool CVantrelDoc::AggiungiEnteNelSuoLivello(CEnte* ente)
{
    if (!ente) return false;
    // The number the entity carries chooses the layer; the current layer is the fallback when that
    // one is absent or suspended.
    CLivello* l = TrovaLivello(ente->numeroLivello);
    if (!l) l = livelloCorrente;
    if (!l) {
        delete ente;
        return false;
    }
    if (!l->Aggiungi(ente, true)) return false;
    DopoAggiunta(ente, l);
    return true;
}

bool CVantrelDoc::AggiungiEnti(CArrayEnti* lista, CLivello* livello)
{
    if (!lista) return false;
    CLivello* l = livello ? livello : livelloCorrente;
    // Unlike the calls for a single entity, nothing is deleted when there is no layer: the
    // entities stay with the caller.
    if (!l) return false;
    const bool tieni = livello != nullptr;
    bool tutti = true;
    for (INT_PTR i = 0; i < lista->GetSize(); ++i) {
        CEnte* e = lista->GetAt(i);
        if (e && l->Aggiungi(e, tieni))
            DopoAggiunta(e, l);
        else
            tutti = false;
    }
    return tutti;
}

bool CVantrelDoc::AggiungiProvvisorio(CEnte* ente, CView* vista)
{
    if (!ente) return false;
    // The journal is suspended so that the temporary entity does not become an undo step. The
    // earlier state is put back afterwards, not simply switched on, because the journal may
    // already have been off.
    const bool prima = annulla.Suspend();
    const bool aggiunto = AggiungiEnteAlNumero(ente, LIVELLO_VERIFICHE, false);
    annulla.SetEnabled(prima);
    // Drawn at once with the view's own transform, without waiting for a repaint.
    if (aggiunto && vista) {
        // A view that offers no scale is left to show the entity at its next repaint.
        if (auto* trasformata = dynamic_cast<IVistaConScala*>(vista)) {
            CClientDC dc(vista);
            vista->OnPrepareDC(&dc);
            ente->Disegna(&dc, trasformata->ScalaVista());
        }
    }
    return aggiunto;
}

void CVantrelDoc::EliminaEnte(CEnte* ente)
{
    if (!ente) return;
    SetModifiedFlag(true);
    // The entity is marked and not freed: the journal keeps its address, and undo brings the same
    // object back.
    ente->Cancella(true);
    if (ente->numeroLivello == LIVELLO_ATTACCHI) ImpostaModificaSistema(true);
    annulla.InsertDeleted(ente);
}

// ---------------------------------------------------------------------------------------------
// Extents and the selection count.

void CVantrelDoc::CalcolaIngombro(CQuadrotto& risultato, bool soloSelezionati, bool semplice, bool includiSistema)
{
    risultato.Azzera();
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        CLivello* l = livelli[i];
        if (!LivelloNellIngombro(l, includiSistema)) continue;
        CQuadrotto q;
        l->CalcolaIngombro(q, soloSelezionati, semplice);
        risultato.Unisci(q, soloSelezionati);
    }
}

bool CVantrelDoc::LivelloNellIngombro(const CLivello* l, bool includiSistema) const
{
    // Negative numbers are the system layers. Without includiSistema this test comes first and
    // also excludes the attachments layer if its number is negative.
    if (!includiSistema && l->numero < 0) return false;
    // The attachments layer only has to be visible; the others count when they can be selected.
    return (l == livelloAttacchi && l->Visibile(livelloCorrente)) || l->Selezionabile(livelloCorrente);
}

bool CVantrelDoc::AggiornaSelezione(bool interrompibile)
{
    int conta = 0;
    CQuadrotto q;
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        CLivello* l = livelli[i];
        if (l->numero < 0 || !l->Selezionabile(livelloCorrente)) continue;
        const INT_PTR n = l->enti.GetSize();
        for (INT_PTR j = 0; j < n; ++j) {
            // Scattered entities: the count waits on memory unless the next ones are asked for early.
            if (j + 12 < n) PrecaricaIngombroEnte(l->enti[j + 12]);
            CEnte* e = l->enti[j];
            if (e->Evidenziato() && !e->Cancellato()) {
                ++conta;
                q.Unisci(e->ingombro, true);
            }
            if (interrompibile && inputInAttesa && inputInAttesa()) return false;
        }
    }
    // The totals are stored only after a complete pass. A count broken off by waiting input
    // returns false and leaves the previous number and extents, which still belong together.
    contaSelezionati = conta;
    ingombroSelezione = q;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Undo.

bool CVantrelDoc::livelliCambiati = false;

namespace {
// A cut block's counter (integer attribute −26) on the first present block of the same name on
// the blocks layer: one less while the cut piece is back, one more when it goes again.
void ContaBloccoTagliato(CVantrelDoc& documento, const CString& nome, int passo)
{
    CLivello* blocchi = documento.TrovaLivello(LIVELLO_BLOCCHI);
    if (!blocchi || !EntiComposti().nomeBlocco) return;
    for (int i = 0; i < blocchi->enti.GetSize(); ++i) {
        CEnte* b = blocchi->enti[i];
        if (!b || b->Cancellato() || b->Tipo() != ENTE_BLOCCO) continue;
        if (EntiComposti().nomeBlocco(b) != nome) continue;
        int conta = 0;
        b->LeggiAttributoIntero(-26, conta);
        b->ImpostaAttributoIntero(-26, conta + passo, TraduciTesto("Tagliati"));
        return;
    }
}
} // namespace

// Called once for each object of a step. Operation 1 takes the object away and any other value
// brings it back, so undo and redo share the code. Without a document the layer or entity still
// changes state, but areas, counters and the modified flag are left out.
void CVantrelDoc::ApplicaAnnulla(int operazione, CObject* oggetto, CVantrelDoc* documento, int flag)
{
    if (!oggetto) return;
    const bool rimuovi = operazione == 1;
    if (oggetto->IsKindOf(RUNTIME_CLASS(CLivello))) {
        CLivello* l = static_cast<CLivello*>(oggetto);
        if (!rimuovi) l->Sospendi(false);
        if (documento) {
            // The whole drawing while the layer is there: after restoring, before removing.
            CQuadrotto tutto;
            documento->CalcolaIngombro(tutto, false, false, true);
            documento->areaCambiata.Unisci(tutto);
        }
        if (rimuovi) {
            l->Sospendi(true);
            if (documento) {
                // Otherwise new entities would go into a suspended layer. Until another layer
                // becomes current, AggiungiEnte deletes what it is given and returns false.
                if (documento->livelloCorrente == l) documento->livelloCorrente = nullptr;
                bool toccato = false;
                for (const SlotSpeciale& s : documento->slotSpeciali)
                    toccato |= s.usato && (s.livello1 == l->numero || s.livello2 == l->numero);
                // One used slot that names the layer is enough to reset all of them, not just that
                // one.
                if (toccato)
                    for (SlotSpeciale& s : documento->slotSpeciali) s = SlotSpeciale{};
            }
        }
        // RipetiPasso clears this before a step, so afterwards it tells whether a layer came or
        // went.
        livelliCambiati = true;
    } else if (oggetto->IsKindOf(RUNTIME_CLASS(CEnte))) {
        CEnte* e = static_cast<CEnte*>(oggetto);
        // An erased entity keeps its kind shifted up: a cut block being restored still counts.
        const bool blocco = (e->Cancellato() ? e->Tipo() >> 16 : e->Tipo()) == ENTE_BLOCCO;
        // The kind has to be read before this call, because erasing and restoring change what Tipo
        // returns.
        e->Cancella(rimuovi);
        if (documento) {
            documento->areaCambiata.Unisci(e->Estensione());
            // Flag 1 makes the restored entity come back selected. The counter is kept in step
            // here and recounted in full at the end of RipetiPasso.
            if (!rimuovi && flag == 1) {
                e->Evidenzia(true);
                ++documento->contaSelezionati;
            }
            int pezzoTagliato = 0;
            if (blocco && e->LeggiAttributoIntero(-25, pezzoTagliato) >= 0 && pezzoTagliato == -1 &&
                EntiComposti().nomeBlocco)
                ContaBloccoTagliato(*documento, EntiComposti().nomeBlocco(e), rimuovi ? 1 : -1);
        }
    } else if (oggetto->IsKindOf(RUNTIME_CLASS(CSpostamentoIngombri))) {
        const auto* s = static_cast<CSpostamentoIngombri*>(oggetto);
        if (documento) {
            // The recorded shift is applied forwards or backwards: a dx of 5 moves the rectangles
            // by 5 on redo and by −5 on undo.
            const double verso = rimuovi ? -1 : 1;
            for (INT_PTR i = 0; i < s->indici.GetSize(); ++i)
                if (s->indici[i] >= 0 && s->indici[i] < documento->ingombri.GetSize()) {
                    CQuadrotto& r = documento->ingombri[s->indici[i]].rettangolo;
                    // The place left and the place reached both join the changed area. Indices
                    // outside the present list are skipped.
                    documento->areaCambiata.Unisci(r);
                    r.Trasla(verso * s->dx, verso * s->dy);
                    documento->areaCambiata.Unisci(r);
                }
        }
    } else if (CIstantaneaSfondo* istantanea = CIstantaneaSfondo::Da(oggetto)) {
        // Undo and redo alike: the kept picture and the shown one change places.
        if (documento) {
            documento->areaCambiata.Unisci(documento->sfondo.Immagine.Posizionamento);
            istantanea->Scambia(documento->sfondo);
            documento->areaCambiata.Unisci(documento->sfondo.Immagine.Posizionamento);
        }
    } else if (documento && EntiComposti().aggiornaPassoFilo) {
        // The last branch takes whatever the earlier tests did not recognise as a wire step, so a
        // new kind of journal object needs its own test above it.
        EntiComposti().aggiornaPassoFilo(documento, oggetto, rimuovi);
    }
    // Undo marks the document as modified too, even when it returns to the state last saved.
    if (documento) documento->SetModifiedFlag(true);
}

int CVantrelDoc::RimuoviMarcatori(unsigned tipo, CQuadrotto* rettangolo)
{
    // The marker's kind is in the top four bits of the flag. With all four set in tipo, every
    // marker with a kind is removed; 0x20000000 removes just that kind, and 0 removes the entities
    // that have none.
    constexpr unsigned BITS_TIPO = 0xF0000000u;
    tipo &= BITS_TIPO;
    int tolti = 0;
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        CLivello* l = livelli[i];
        if (l->numero != LIVELLO_VERIFICHE) continue;
        // The array is compacted in place: kept entities slide down over removed ones and SetSize
        // cuts the tail. From a, b, c without b, c moves to index 1 and the size becomes 2.
        INT_PTR tenuti = 0;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
            CEnte* e = l->enti[j];
            const unsigned tipoEnte = static_cast<unsigned>(e->geometria.flag) & BITS_TIPO;
            if (tipo == BITS_TIPO ? tipoEnte != 0 : tipoEnte == tipo) {
                if (rettangolo) rettangolo->Unisci(e->Estensione());
                // Freed outright, without an undo step, so a marker removed here must not be in
                // the journal. AggiungiProvvisorio suspends the journal when it adds one.
                delete e;
                ++tolti;
            } else {
                l->enti[tenuti++] = e;
            }
        }
        l->enti.SetSize(tenuti);
    }
    return tolti;
}

bool RiproduciPassoConAvanzamento(CVantrelDoc& doc, bool ripeti)
{
    // A step of a large change shows its progress, as the change did; it runs to its end (a
    // step replayed in part would leave the drawing in neither state).
    CAnnullaRipeti& annulla = doc.annulla;
    const INT_PTR oggetti = ripeti ? annulla.OggettiRipeti() : annulla.OggettiAnnulla();
    // A small step, or one run while a progress window is already open, is replayed directly.
    if (oggetti < SogliaAvanzamentoModifica() || doc.avanzamento.Aperto())
        return ripeti ? annulla.Redo(&CVantrelDoc::ApplicaAnnulla) : annulla.Undo(&CVantrelDoc::ApplicaAnnulla);
    constexpr INT_PTR kOggettiPerPasso = 16384;
    // The views keep their last picture while the pumps run: a picture of the drawing half
    // replayed (or, first, of the step still in place) would cost as much as the one drawn after.
    CSospensioneAggiornamenti sospensione;
    // For 100000 objects 100000 / 16384 is 6, so −8 is passed, while the calls to Avanza below go
    // no higher than 6.
    doc.avanzamento.Apri(-static_cast<int>(oggetti / kOggettiPerPasso + 2),
                         TraduciTesto(ripeti ? "Ripristino della modifica..." : "Annullamento della modifica..."));
    doc.avanzamento.MostraPrimaDelLavoro();
    INT_PTR fatti = 0;
    DWORD pompata = GetTickCount();
    const RichiamoAnnulla richiamo = [&](int operazione, CObject* oggetto, CVantrelDoc* documento, int flag) {
        CVantrelDoc::ApplicaAnnulla(operazione, oggetto, documento, flag);
        // Counting is all that is done for most objects; the window and the clock are reached once
        // every 16384.
        if (++fatti % kOggettiPerPasso != 0) return;
        doc.avanzamento.Avanza(static_cast<int>(fatti / kOggettiPerPasso));
        // The window shows and paints every few hundredths of a second; keys and clicks meanwhile
        // are dropped.
        const DWORD ora = GetTickCount();
        // The unsigned difference stays right even when the tick counter wraps round to zero.
        if (ora - pompata < CDialogoAvanzamento::kIntervalloRidisegno) return;
        pompata = ora;
        ElaboraMessaggiSenzaInput();
    };
    const bool fatto = ripeti ? annulla.Redo(richiamo) : annulla.Undo(richiamo);
    // The views are still held here. They are released when sospensione goes at the return, before
    // RipetiPasso asks them to update.
    doc.avanzamento.Chiudi();
    return fatto;
}

bool CVantrelDoc::RipetiPasso(bool ripeti)
{
    livelliCambiati = false;
    areaCambiata.Azzera();
    // Nothing was replayed, so neither the selection nor the views need refreshing.
    if (!RiproduciPassoConAvanzamento(*this, ripeti)) return false;
    // Not interruptible, because a count broken off would leave the totals from before the step.
    AggiornaSelezione(false);
    UpdateAllViews(nullptr, 0, nullptr);
    return true;
}

bool CVantrelDoc::Annulla() { return RipetiPasso(false); }

bool CVantrelDoc::Ripristina() { return RipetiPasso(true); }

void CVantrelDoc::AzzeraFlagEnti(int maschera)
{
    for (INT_PTR l = 0; l < livelli.GetSize(); ++l) {
        CLivello* livello = livelli[l];
        if (!livello || livello->Sospeso()) continue;
        // Only the bits in the mask are cleared: 0x3 on a flag of 0x7 leaves 0x4. Erased entities
        // are included, suspended layers are not, and nothing is recorded for undo.
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i)
            if (CEnte* e = livello->enti[i]) e->geometria.flag &= ~maschera;
    }
}
