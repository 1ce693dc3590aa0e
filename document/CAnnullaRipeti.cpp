/*
 * Keeps the undo history as a list of steps, each with the objects a change added, erased and
 * replaced. New opens a step, the Insert methods fill it and Close tidies it or drops it when
 * empty; Undo and Redo then hand its objects to a callback and move two indices along the list.
 * Steps hold plain pointers, and the same object may stand in several of them, so a count of
 * records per journal decides when a discarded step may release it. Entities and layers are never
 * released here, other objects go through a replaceable routine.
 */
#include "document/CAnnullaRipeti.h"
#include "document/IndiceEnti.h"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "document/CLivello.h"
#include "document/CSfondo.h"
#include "document/MessaggiDocumento.h"
#include "platform/core/CException.h"

IMPLEMENT_DYNAMIC(CSpostamentoIngombri, CObject)

namespace {
// The addresses of the living CSpostamentoIngombri objects, kept by their constructor and
// destructor. Proprio can thus recognise one by address alone, without reading the object behind
// the pointer.
std::unordered_set<const CObject*>& SpostamentiVivi()
{
    static std::unordered_set<const CObject*> vivi;
    return vivi;
}
} // namespace

CSpostamentoIngombri::CSpostamentoIngombri() { SpostamentiVivi().insert(this); }
CSpostamentoIngombri::~CSpostamentoIngombri() { SpostamentiVivi().erase(this); }
bool CSpostamentoIngombri::Proprio(const CObject* oggetto) { return SpostamentiVivi().count(oggetto) != 0; }

namespace {
// An empty function until ImpostaRilascioOggettiAnnulla sets one. Being local to the function, it
// is built at first use, whatever the start-up order of other files.
RilascioOggettiAnnulla& Rilascio()
{
    static RilascioOggettiAnnulla r;
    return r;
}

SvuotaOggettiEliminatiAnnulla& Svuota()
{
    static SvuotaOggettiEliminatiAnnulla s;
    return s;
}

void SvuotaOggettiEliminati()
{
    if (Svuota()) Svuota()();
}

// Only what the drawing does not own may reach the release routine; the journal's own records
// are freed here.
void RilasciaNonDelDisegno(CObArray& lista, bool rilasciaPassiFilo)
{
    // Records freed here have their slots set to null, so the second pass cannot hand them to the
    // release routine as well.
    for (INT_PTR i = 0; i < lista.GetSize(); ++i)
        if (CSpostamentoIngombri::Proprio(lista[i])) {
            delete lista[i];
            lista[i] = nullptr;
        } else if (CIstantaneaSfondo* istantanea = CIstantaneaSfondo::Da(lista[i])) {
            delete istantanea;
            lista[i] = nullptr;
        }
    // Without a release routine the remaining objects are left as they are.
    if (!Rilascio() || lista.IsEmpty()) return;
    CObArray propri;
    try {
        for (INT_PTR i = 0; i < lista.GetSize(); ++i) {
            CObject* o = lista[i];
            if (o && !o->IsKindOf(RUNTIME_CLASS(CEnte)) && !o->IsKindOf(RUNTIME_CLASS(CLivello))) propri.Add(o);
        }
    } catch (CMemoryException* e) {
        // Leaking a snapshot is better than freeing something still in use.
        e->Delete();
        return;
    }
    if (!propri.IsEmpty()) Rilascio()(propri, rilasciaPassiFilo);
}

// Keeps the items whose flag is false, in order.
void Compatta(CObArray& lista, const std::vector<char>& tolto)
{
    // Works in place, since j never passes i: items A, B, C with flags 0, 1, 0 become A, C. The
    // flags must be as many as the items.
    INT_PTR j = 0;
    for (INT_PTR i = 0; i < lista.GetSize(); ++i)
        if (!tolto[static_cast<size_t>(i)]) lista[j++] = lista[i];
    lista.SetSize(j);
}

CObject* PrimoAggiunto(const CPassoAnnulla* passo)
{
    return passo->aggiunti.IsEmpty() ? nullptr : passo->aggiunti[0];
}

// How many records of each journal name each object the journal may release (neither entities
// nor layers): a step that is dropped releases only what no other step still records, so an
// object made in the oldest step and replaced in a later one outlives the oldest step.
using RecordAnnulla = std::unordered_map<const CObject*, int>;

// Keyed by the journal's address. Clear removes the entry, so a later journal at the same address
// starts without old counts.
std::unordered_map<const CAnnullaRipeti*, RecordAnnulla>& RecordDeiGiornali()
{
    static std::unordered_map<const CAnnullaRipeti*, RecordAnnulla> record;
    return record;
}

bool RilasciabileDalGiornale(const CObject* o)
{
    // IsKindOf reads the object, so this may be asked only while the object is alive, as it is
    // when being recorded.
    return o && !o->IsKindOf(RUNTIME_CLASS(CEnte)) && !o->IsKindOf(RUNTIME_CLASS(CLivello));
}

void ContaRecord(const CAnnullaRipeti* giornale, const CObject* o)
{
    if (RilasciabileDalGiornale(o)) ++RecordDeiGiornali()[giornale][o];
}

// One record of the object gone: true when it was the last. The object is not touched: an
// entity may already be freed when its record is taken back.
bool ScontaRecord(const CAnnullaRipeti* giornale, const CObject* o)
{
    auto g = RecordDeiGiornali().find(giornale);
    // An object without a count also answers true. Entities and layers are never counted, so they
    // stay in a dropped step's lists and are filtered out later by RilasciaNonDelDisegno.
    if (g == RecordDeiGiornali().end()) return true;
    auto it = g->second.find(o);
    if (it == g->second.end()) return true;
    // An object recorded in two steps has count 2: dropping the first step leaves 1 and answers
    // false, dropping the second answers true and lets it be released.
    if (--it->second > 0) return false;
    g->second.erase(it);
    return true;
}

// Before a step is deleted: the objects other steps still record leave its lists.
void TrattieniRecordCondivisi(const CAnnullaRipeti* giornale, CPassoAnnulla& passo)
{
    // Slots are set to null rather than removed, and the release skips nulls. An object listed
    // twice in this step alone loses its first slot and keeps the second, so it is released once.
    for (CObArray* lista : {&passo.aggiunti, &passo.cancellati, &passo.sostituiti})
        for (INT_PTR i = 0; i < lista->GetSize(); ++i)
            if (!ScontaRecord(giornale, (*lista)[i])) (*lista)[i] = nullptr;
}
} // namespace

// The previous routine is returned so that a caller can put it back later.
RilascioOggettiAnnulla ImpostaRilascioOggettiAnnulla(RilascioOggettiAnnulla rilascio)
{
    RilascioOggettiAnnulla vecchio = std::move(Rilascio());
    Rilascio() = std::move(rilascio);
    return vecchio;
}

SvuotaOggettiEliminatiAnnulla ImpostaSvuotaOggettiEliminati(SvuotaOggettiEliminatiAnnulla svuota)
{
    SvuotaOggettiEliminatiAnnulla vecchio = std::move(Svuota());
    Svuota() = std::move(svuota);
    return vecchio;
}

// Without a destination the change is taken to start and end in the same document.
CPassoAnnulla::CPassoAnnulla(CVantrelDoc* sorgente, CVantrelDoc* destinazione)
    : documentoSorgente(sorgente), documentoDestinazione(destinazione ? destinazione : sorgente)
{
}

// Frees whatever the lists still name, so TrattieniRecordCondivisi must have run on the step
// first; otherwise objects that other steps record would go too.
CPassoAnnulla::~CPassoAnnulla()
{
    RilasciaNonDelDisegno(aggiunti, true);
    RilasciaNonDelDisegno(cancellati, false);
    RilasciaNonDelDisegno(sostituiti, true);
}

CAnnullaRipeti::~CAnnullaRipeti()
{
    Clear();
}

// The undo, redo and open indices are not adjusted here; each caller corrects those it uses.
void CAnnullaRipeti::EliminaPasso(int indice)
{
    CPassoAnnulla* p = passi[indice];
    passi.RemoveAt(indice);
    TrattieniRecordCondivisi(this, *p);
    delete p;
}

bool CAnnullaRipeti::New(CVantrelDoc* sorgente, CVantrelDoc* destinazione)
{
    if ((!sorgente && !destinazione) || !abilitato) return false;
    // The step is allocated before the redo steps are discarded, so a failure here leaves the
    // history as it was.
    CPassoAnnulla* passo = new (std::nothrow) CPassoAnnulla(sorgente ? sorgente : destinazione, destinazione);
    if (!passo) {
        ReportMemory();
        return false;
    }
    ScartaRipeti();
    // The oldest step goes, and the index moves down with the list. As the test comes before the
    // add, the list settles at LIMITE_PASSI + 2 steps.
    if (indiceAnnulla > LIMITE_PASSI) {
        EliminaPasso(0);
        --indiceAnnulla;
        SvuotaOggettiEliminati();
    }
    try {
        passi.Add(passo);
    } catch (CMemoryException* e) {
        e->ReportError();
        e->Delete();
        delete passo;
        ReportMemory();
        return false;
    }
    indiceAperto = indiceAnnulla = NumeroPassi() - 1;
    // Arms the low-memory message again, so each new step can show it once.
    avvisoMemoria = true;
    aperto = true;
    passoVuoto = true;
    return true;
}

void CAnnullaRipeti::ScartaRipeti()
{
    if (indiceRipeti < 0) return;
    // Goes from the end so that the indices still to be visited do not shift. After this the
    // undoable step is the last one in the list.
    for (int i = NumeroPassi() - 1; i >= indiceRipeti; --i) EliminaPasso(i);
    indiceRipeti = -1;
    SvuotaOggettiEliminati();
}

void CAnnullaRipeti::Close()
{
    if (!aperto) return;
    aperto = false;
    if (indiceAperto < 0 || indiceAperto >= NumeroPassi()) return;
    CPassoAnnulla* p = passi[indiceAperto];
    // Nothing was recorded, so the step would be an undo without effect; it is removed and the
    // previous step becomes the undoable one.
    if (passoVuoto) {
        EliminaPasso(indiceAperto);
        indiceAnnulla = indiceAperto - 1;
        return;
    }
    // Cancelling needs both a creation and an erasure. With additions A, B, A and erasure A, the
    // first A goes and B, A remain; replaced objects take no part.
    if (p->cancellati.IsEmpty() || p->aggiunti.IsEmpty()) return;
    // An object both created and erased by the change leaves no trace; each erasure cancels the
    // first creation of the same object not yet cancelled.
    try {
        // The creations sorted by object and position, one flat array (a million moved entities
        // make no million small lists); each object's run is used from its first creation on.
        std::vector<std::pair<CObject*, INT_PTR>> posizioni(static_cast<size_t>(p->aggiunti.GetSize()));
        for (INT_PTR i = 0; i < p->aggiunti.GetSize(); ++i) posizioni[static_cast<size_t>(i)] = {p->aggiunti[i], i};
        // Pairs compare by address and then by position, so the creations of one object lie
        // together, oldest first.
        std::sort(posizioni.begin(), posizioni.end());
        // Per run (at its first slot): how many of its creations are cancelled already.
        std::vector<INT_PTR> usati;
        std::vector<char> toltoAggiunto;
        std::vector<char> toltoCancellato;
        bool tolto = false;
        for (INT_PTR i = 0; i < p->cancellati.GetSize(); ++i) {
            CObject* o = p->cancellati[i];
            // Position -1 sorts before every real one, so the search lands on the first slot of
            // the object's run.
            auto it = std::lower_bound(posizioni.begin(), posizioni.end(), std::pair<CObject*, INT_PTR>{o, INT_PTR{-1}});
            if (it == posizioni.end() || it->first != o) continue;
            // The work arrays are made only at the first match. The step's lists are not touched
            // until all matching is done, so the fallback below finds them whole if one of these
            // allocations fails.
            if (!tolto) {
                usati.assign(posizioni.size(), 0);
                toltoAggiunto.assign(static_cast<size_t>(p->aggiunti.GetSize()), 0);
                toltoCancellato.assign(static_cast<size_t>(p->cancellati.GetSize()), 0);
            }
            const size_t inizio = static_cast<size_t>(it - posizioni.begin());
            // The next creation not yet used. For a run in slots 2 and 3, the first erasure takes
            // 2 and the second takes 3; a third reaches slot 4, which holds another object or is
            // past the end, and stays recorded.
            const size_t k = inizio + static_cast<size_t>(usati[inizio]);
            if (k >= posizioni.size() || posizioni[k].first != o) continue;
            ++usati[inizio];
            toltoAggiunto[static_cast<size_t>(posizioni[k].second)] = 1;
            toltoCancellato[static_cast<size_t>(i)] = 1;
            tolto = true;
        }
        if (tolto) {
            // What the change made and dropped again has no record left to release it.
            CObArray senzaTraccia;
            // Creations are uncounted first and their answer ignored, because the matching erasure
            // still holds a record. Only the second loop can meet the last one: count 2 falls to 1
            // here, then to 0 there, and the object is released.
            for (INT_PTR i = 0; i < p->aggiunti.GetSize(); ++i)
                if (toltoAggiunto[static_cast<size_t>(i)]) ScontaRecord(this, p->aggiunti[i]);
            for (INT_PTR i = 0; i < p->cancellati.GetSize(); ++i)
                if (toltoCancellato[static_cast<size_t>(i)] && ScontaRecord(this, p->cancellati[i]))
                    senzaTraccia.Add(p->cancellati[i]);
            // Compacting comes after the counting, since the flags refer to the old positions.
            Compatta(p->aggiunti, toltoAggiunto);
            Compatta(p->cancellati, toltoCancellato);
            RilasciaNonDelDisegno(senzaTraccia, true);
            SvuotaOggettiEliminati();
        }
    } catch (const std::bad_alloc&) {
        // The same matching in place, without memory: left uncompacted, undo would erase and then
        // restore an object the change created.
        for (INT_PTR i = 0; i < p->cancellati.GetSize();) {
            // Searches from the start for each erasure, slower but with no extra arrays. After a
            // match i stays put, because the next erasure has moved into its slot.
            INT_PTR k = 0;
            while (k < p->aggiunti.GetSize() && p->aggiunti[k] != p->cancellati[i]) ++k;
            if (k == p->aggiunti.GetSize()) {
                ++i;
                continue;
            }
            ScontaRecord(this, p->aggiunti[k]);
            ScontaRecord(this, p->cancellati[i]);
            p->aggiunti.RemoveAt(k);
            p->cancellati.RemoveAt(i);
        }
    }
}

// The list is chosen by a pointer to member, so the three Insert methods share the checks and the
// handling of failures. False means that the object was not recorded.
bool CAnnullaRipeti::Inserisci(CObArray CPassoAnnulla::*lista, CObject* oggetto)
{
    if (!aperto || !abilitato || indiceAperto < 0 || indiceAperto >= NumeroPassi()) return false;
    try {
        // Counted before it is listed, so that a listed object never lacks its count. If the list
        // cannot grow, the count is taken back below.
        ContaRecord(this, oggetto);
        (passi[indiceAperto]->*lista).Add(oggetto);
    } catch (const std::bad_alloc&) {
        ReportMemory();
        return false;
    } catch (CMemoryException* e) {
        ScontaRecord(this, oggetto);
        e->ReportError();
        e->Delete();
        ReportMemory();
        return false;
    }
    passoVuoto = false;
    return true;
}

// Gives a mark to pass later to RitiraAggiunti, which withdraws what was added after it. Without
// an open step the answer is 0.
INT_PTR CAnnullaRipeti::AggiuntiNelPasso() const
{
    if (!aperto || indiceAperto < 0 || indiceAperto >= NumeroPassi()) return 0;
    return passi[indiceAperto]->aggiunti.GetSize();
}

void CAnnullaRipeti::RitiraAggiunti(INT_PTR conservati)
{
    if (!aperto || indiceAperto < 0 || indiceAperto >= NumeroPassi()) return;
    CPassoAnnulla* passo = passi[indiceAperto];
    // Counts are taken back before the list is cut, while the pointers can still be read. The
    // objects are only forgotten here, not released. With conservati 3 and five additions, the
    // last two go.
    for (INT_PTR i = conservati; i < passo->aggiunti.GetSize(); ++i) ScontaRecord(this, passo->aggiunti[i]);
    if (passo->aggiunti.GetSize() > conservati) passo->aggiunti.SetSize(conservati);
    // The step may have become empty again, and Close must then drop it.
    passoVuoto = passo->Vuoto();
}

bool CAnnullaRipeti::InsertNew(CObject* oggetto)
{
    return Inserisci(&CPassoAnnulla::aggiunti, oggetto);
}

bool CAnnullaRipeti::InsertDeleted(CObject* oggetto)
{
    return Inserisci(&CPassoAnnulla::cancellati, oggetto);
}

bool CAnnullaRipeti::InsertReplaced(CObject* oggetto)
{
    return Inserisci(&CPassoAnnulla::sostituiti, oggetto);
}

bool CAnnullaRipeti::SetFlag(int flag)
{
    if (!abilitato || !aperto || indiceAperto < 0 || indiceAperto >= NumeroPassi()) return false;
    // Undo and Redo pass this value to the callback with each object of the step.
    passi[indiceAperto]->flag = flag;
    return true;
}

// The callback gets 1 for an object to take out of the drawing and 0 for one to put back. What the
// change added leaves before the erased and replaced objects return.
bool CAnnullaRipeti::Undo(const RichiamoAnnulla& richiamo)
{
    if (indiceAnnulla < 0 || !abilitato || indiceAnnulla >= NumeroPassi()) return false;
    GeometriaEntiCambiata();
    CPassoAnnulla* p = passi[indiceAnnulla];
    if (richiamo) {
        for (INT_PTR i = 0; i < p->aggiunti.GetSize(); ++i)
            richiamo(1, p->aggiunti[i], p->documentoSorgente, p->flag);
        for (INT_PTR i = 0; i < p->cancellati.GetSize(); ++i)
            richiamo(0, p->cancellati[i], p->documentoDestinazione, p->flag);
        for (INT_PTR i = 0; i < p->sostituiti.GetSize(); ++i)
            richiamo(0, p->sostituiti[i], p->documentoDestinazione, p->flag);
    }
    // The indices move even without a callback. With three steps and indiceAnnulla 2, one undo
    // leaves indiceRipeti 2 and indiceAnnulla 1.
    indiceRipeti = indiceAnnulla;
    --indiceAnnulla;
    return true;
}

// The mirror of Undo: erased objects leave first, then added ones return and replaced ones leave.
// Replaced objects come with the source document here, but with the destination document in Undo.
bool CAnnullaRipeti::Redo(const RichiamoAnnulla& richiamo)
{
    if (indiceRipeti < 0 || !abilitato || indiceRipeti >= NumeroPassi()) return false;
    GeometriaEntiCambiata();
    CPassoAnnulla* p = passi[indiceRipeti];
    if (richiamo) {
        for (INT_PTR i = 0; i < p->cancellati.GetSize(); ++i)
            richiamo(1, p->cancellati[i], p->documentoDestinazione, p->flag);
        for (INT_PTR i = 0; i < p->aggiunti.GetSize(); ++i)
            richiamo(0, p->aggiunti[i], p->documentoSorgente, p->flag);
        for (INT_PTR i = 0; i < p->sostituiti.GetSize(); ++i)
            richiamo(1, p->sostituiti[i], p->documentoSorgente, p->flag);
    }
    indiceAnnulla = indiceRipeti;
    // After the last step nothing is left to redo, marked by -1: with three steps, redoing step 2
    // gives -1, redoing step 1 gives 2.
    indiceRipeti = indiceRipeti == NumeroPassi() - 1 ? -1 : indiceRipeti + 1;
    return true;
}

// Null means either that nothing can be undone or that the step added no object, so it is no test
// for an available undo.
CObject* CAnnullaRipeti::PeekUndo() const
{
    if (!abilitato || indiceAnnulla < 0 || indiceAnnulla >= NumeroPassi()) return nullptr;
    return PrimoAggiunto(passi[indiceAnnulla]);
}

CObject* CAnnullaRipeti::PeekRedo() const
{
    if (!abilitato || indiceRipeti < 0 || indiceRipeti >= NumeroPassi()) return nullptr;
    return PrimoAggiunto(passi[indiceRipeti]);
}

// The earlier state is returned for the caller to restore. Recorded steps remain, but New, the
// Insert methods, Undo and Redo refuse to work meanwhile.
bool CAnnullaRipeti::Suspend()
{
    bool prima = abilitato;
    abilitato = false;
    return prima;
}

void CAnnullaRipeti::Clear()
{
    for (int i = NumeroPassi() - 1; i >= 0; --i) {
        // Uncounting each step just before deleting it lets an object shared by several steps go
        // with the last one deleted, here the oldest.
        TrattieniRecordCondivisi(this, *passi[i]);
        delete passi[i];
    }
    passi.RemoveAll();
    // Only after the loop, which needs the counts to tell shared objects apart.
    RecordDeiGiornali().erase(this);
    indiceAnnulla = indiceRipeti = -1;
    aperto = false;
    indiceAperto = -1;
    SvuotaOggettiEliminati();
}

void CAnnullaRipeti::ReportMemory()
{
    // One message at most until New arms it again, so a long change that runs out of memory does
    // not repeat it for each object.
    if (!avvisoMemoria) return;
    MessaggioMemoriaInsufficiente();
    avvisoMemoria = false;
}
