/*
 * Manages the life of a document's wire sequence and the ownership of its steps. Every sequence
 * enters a shared set on construction and leaves it on destruction, and PassoInUnaSequenza
 * searches that set to tell whether a step belongs to a sequence. The document creates its
 * sequence on demand through CreaSequenzaFilo, which reading a section calls first, while writing
 * does without one.
 */
#include <unordered_set>

#include "document/CVantrelDoc.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "wire/CDialogoSequenzaFilo.h"
#include "wire/DatiFilo.h"

namespace {
// The live sequences: a step one of them holds is theirs, any other step the undo journal's.
std::unordered_set<const CDialogoSequenzaFilo*>& SequenzeVive()
{
    static std::unordered_set<const CDialogoSequenzaFilo*> sequenze;
    return sequenze;
}
} // namespace

CDialogoSequenzaFilo::CDialogoSequenzaFilo(CVantrelDoc* doc) : CDialogoBase(IDD), documento(doc)
{
    posizioneFinestra.length = sizeof posizioneFinestra;
    // A new sequence cuts on the machine the user last chose, without a visit to its parameters.
    CopiaMacchinaCorrente(Tabelle().macchinaCorrente, macchina);
    SequenzeVive().insert(this);
}

CDialogoSequenzaFilo::~CDialogoSequenzaFilo()
{
    // Taken out before the steps are deleted, so that PassoInUnaSequenza cannot walk through a
    // list being freed.
    SequenzeVive().erase(this);
    // The window goes first: its tree points at the steps.
    if (m_hWnd) DestroyWindow();
    EliminaPassi();
}

bool PassoInUnaSequenza(const CFiloStep* passo)
{
    for (const CDialogoSequenzaFilo* s : SequenzeVive())
        for (INT_PTR i = 0; i < s->passi.GetSize(); ++i) {
            CFiloStep* p = s->passi[i];
            if (p == passo) return true;
            // A step nested in another belongs to the sequence too, though passi does not list it.
            CArrayPassi sotto;
            p->RaccogliSottoPassi(sotto);
            for (INT_PTR j = 0; j < sotto.GetSize(); ++j)
                if (sotto[j] == passo) return true;
        }
    return false;
}

void CDialogoSequenzaFilo::EliminaPassi()
{
    // A sub-step shared by two parents is deleted once. Sub-steps are gathered while their parent
    // still exists.
    std::unordered_set<CFiloStep*> eliminati;
    for (INT_PTR i = 0; i < passi.GetSize(); ++i) {
        CFiloStep* s = passi[i];
        CArrayPassi sotto;
        s->RaccogliSottoPassi(sotto);
        for (INT_PTR j = 0; j < sotto.GetSize(); ++j)
            if (eliminati.insert(sotto[j]).second) delete sotto[j];
        if (eliminati.insert(s).second) delete s;
    }
    passi.RemoveAll();
    prossimaPosizione = 0;
}

// The sequence owns the step from here on, as EliminaPassi deletes it.
void CDialogoSequenzaFilo::AggiungiPasso(CFiloStep* passo)
{
    if (!passo) return;
    passi.Add(passo);
    ingombro.Unisci(passo->ingombro);
}

bool CDialogoSequenzaFilo::EsistePassoUguale(CFiloStep* passo)
{
    // The step itself is skipped, so one already in the list does not count as its own duplicate.
    for (INT_PTR i = 0; i < passi.GetSize(); ++i)
        if (passi[i] != passo && passi[i]->Coincide(passo)) return true;
    return false;
}

CLivello* CDialogoSequenzaFilo::LivelloSuperiore() const
{
    return documento ? documento->TrovaLivello(numeroSuperiore) : nullptr;
}

CLivello* CDialogoSequenzaFilo::LivelloInferiore() const
{
    return documento ? documento->TrovaLivello(numeroInferiore) : nullptr;
}

// Null when the document has no sequence, so callers test the result.
CDialogoSequenzaFilo* SequenzaDi(CVantrelDoc& documento) { return dynamic_cast<CDialogoSequenzaFilo*>(documento.sequenzaFilo); }

bool CVantrelDoc::CreaSequenzaFilo()
{
    if (SequenzaDi(*this)) return true;
    auto* s = new (std::nothrow) CDialogoSequenzaFilo(this);
    if (!s) return false;
    if (CProfiloApplicazione* profilo = ProfiloApplicazione()) {
        s->livelliDefiniti = static_cast<int>(profilo->GetProfileInt("Filo", "LayerDef", 0));
        s->numeroInferiore = static_cast<int>(profilo->GetProfileInt("Filo", "LayerInf", 0));
        s->numeroSuperiore = static_cast<int>(profilo->GetProfileInt("Filo", "LayerSup", 0));
    }
    // Reached only when SequenzaDi found no sequence, and after the new one exists: a failed
    // allocation leaves the document's pointer untouched.
    delete sequenzaFilo;
    sequenzaFilo = s;
    return true;
}

bool CVantrelDoc::LeggiSezioneErosione(CLettoreTesto* file, int& contatore)
{
    if (!file || !CreaSequenzaFilo()) return false;
    return SequenzaDi(*this)->LeggiSezione(*file, contatore);
}

bool LeggiSezioneErosioneFile(CVantrelDoc& documento, CLettoreTesto* file, int& contatore)
{
    return documento.LeggiSezioneErosione(file, contatore);
}

bool ScriviSezioneErosioneFile(CVantrelDoc& documento, CScrittoreTesto* file)
{
    CDialogoSequenzaFilo* s = SequenzaDi(documento);
    // Having no sequence or no file to write to counts as success.
    return !s || !file || s->ScriviSezione(*file);
}
