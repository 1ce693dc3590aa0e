// The tabbed bar's controls that act on the active drawing: the extents list, the acquisition
// devices, the background's transparency, and the lead-in buttons shown.
#include <cmath>

#include "app/CMainFrame.h"
#include "app/Instradamento.h"
#include "document/CVantrelDoc.h"
#include "integration/Traduzione.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CWinApp.h"

// Fills the bar's combos from the active document and applies what the user picks there.
// Acquisition is reached through replaceable callbacks, each held in a function-local static and
// returned by reference so that other code can assign it; they start empty, so they are tested
// before being called. An extents choice is an index into the document's own array, so the combo
// must be refilled whenever that array changes. A device choice goes to the profile instead, and
// is read back at the next fill.
std::function<std::vector<CString>()>& ElencoDispositivi()
{
    static std::function<std::vector<CString>()> elenco;
    return elenco;
}

std::function<void(CVantrelDoc&)>& FermaAcquisizioneDocumento()
{
    static std::function<void(CVantrelDoc&)> ferma;
    return ferma;
}

std::function<CString(const CVantrelDoc&)>& DispositivoDocumento()
{
    static std::function<CString(const CVantrelDoc&)> nome;
    return nome;
}

void CMainFrame::RiempiComboIngombri(CComboBox* combo)
{
    if (!combo || !combo->GetSafeHwnd()) return;
    combo->ResetContent();
    CVantrelDoc* doc = DocumentoAttivo();
    if (!doc || doc->ingombri.GetSize() == 0) {
        combo->EnableWindow(FALSE);
        return;
    }
    for (INT_PTR i = 0; i < doc->ingombri.GetSize(); ++i) {
        CString testo = doc->ingombri[i].nome;
        // Unnamed extents get a one-based label: index 0 shows the translated word followed by 1.
        if (testo.IsEmpty()) testo.Format("%s %i", TraduciTesto("Ingombro").GetString(), static_cast<int>(i) + 1);
        combo->AddString(testo);
    }
    // A current index outside the array selects nothing.
    if (doc->ingombroCorrente >= 0 && doc->ingombroCorrente < doc->ingombri.GetSize()) combo->SetCurSel(doc->ingombroCorrente);
    combo->EnableWindow(TRUE);
}

void CMainFrame::OnSceltaIngombro(int scelto)
{
    CVantrelDoc* doc = DocumentoAttivo();
    // Choosing the current extents again stops here, so the drawing is neither marked as modified
    // nor redrawn.
    if (!doc || scelto < 0 || scelto >= doc->ingombri.GetSize() || scelto == doc->ingombroCorrente) return;
    doc->ingombroCorrente = scelto;
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(nullptr, 0);
}

void CMainFrame::RiempiComboDispositivi(CComboBox* combo)
{
    if (!combo || !combo->GetSafeHwnd()) return;
    // The acquisition devices come from the imaging part of the program; none without it.
    const std::vector<CString> dispositivi = ElencoDispositivi() ? ElencoDispositivi()() : std::vector<CString>{};
    CVantrelDoc* doc = DocumentoAttivo();
    CString preferito;
    bool abilita = !dispositivi.empty();
    if (doc) {
        preferito = DispositivoDocumento() ? DispositivoDocumento()(*doc) : CString();
        // Once the background holds a picture, the list stays enabled only if the document names
        // no device of its own.
        if (doc->sfondo.HaImmagine()) abilita = abilita && preferito.IsEmpty();
    }
    combo->ResetContent();
    for (const CString& d : dispositivi) combo->AddString(d);
    // The document's device comes first, then the stored one, then the first in the list.
    if (preferito.IsEmpty())
        if (CWinApp* app = AfxGetApp()) preferito = app->GetProfileString("WebCam", "Device", dispositivi.empty() ? "" : dispositivi[0]);
    if (preferito.IsEmpty() && !dispositivi.empty()) preferito = dispositivi[0];
    if (!preferito.IsEmpty()) combo->SelectString(-1, preferito);
    combo->EnableWindow(abilita ? TRUE : FALSE);
}

void CMainFrame::OnSceltaDispositivo(const CString& scelto)
{
    if (!scelto.IsEmpty())
        if (CWinApp* app = AfxGetApp()) app->WriteProfileString("WebCam", "Device", scelto);
}

void CMainFrame::ImpostaTrasparenzaSfondo(int livello)
{
    CVantrelDoc* doc = DocumentoAttivo();
    if (!doc || livello < 1 || livello > 10) return;
    CSfondo& s = doc->sfondo;
    CxImageZev& immagine = s.Immagine;
    // Level 10 is full opacity, so the alpha channel is dropped rather than filled.
    if (livello == 10) {
        s.Trasparente = false;
        s.Opacita = 10;
        immagine.AlphaDelete();
    } else {
        s.Trasparente = true;
        s.Opacita = static_cast<BYTE>(livello);
        if (immagine.IsValid()) {
            if (!immagine.AlphaIsValid()) immagine.AlphaCreate();
            // Scales levels 1 to 9 to a byte: 1 gives 25, 5 gives 127 and 9 gives 229. The channel
            // must exist before it is set.
            immagine.AlphaSet(static_cast<BYTE>(std::floor(livello * 25.5)));
        }
    }
    doc->UpdateAllViews(nullptr, 0);
}

void CMainFrame::FermaAcquisizioni()
{
    CWinApp* app = AfxGetApp();
    if (!app || !FermaAcquisizioneDocumento()) return;
    for (CDocTemplate* t : app->Modelli())
        for (POSITION p = t->GetFirstDocPosition(); p;)
            if (auto* d = dynamic_cast<CVantrelDoc*>(t->GetNextDoc(p))) FermaAcquisizioneDocumento()(*d);
}

void CMainFrame::AggiornaPulsantiAttacchi()
{
    const int n = GestoreComandi.NumeroTeste;
    for (const auto& [id, barra] : Barre) {
        if (!barra || !barra->GetSafeHwnd()) continue;
        // The six consecutive ids stand for positions 0 to 5, and those at or beyond the head
        // count are hidden: with 2 heads, 33732 and 33733 stay visible. A bar lacking a button is
        // skipped.
        for (UINT pulsante = 33732; pulsante <= 33737; ++pulsante)
            if (barra->CommandToIndex(pulsante) >= 0)
                barra->GetToolBarCtrl().HideButton(static_cast<int>(pulsante), static_cast<int>(pulsante - 33732) >= n);
    }
    if (BarraSchede.GetSafeHwnd()) BarraSchede.AggiornaScheda();
}
