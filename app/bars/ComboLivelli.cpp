/*
 * Lists the layers of a drawing and carries the chosen one to the document and to the colour,
 * style and thickness lists. Riempi adds the layers that pass its filter, storing each one's array
 * index as item data, and selects one. Both a refill and a user's choice end in Applica, which
 * reads that index back; only the user's choice may move the selected entities. The layer array is
 * held by pointer, so it has to outlive its use here or be replaced through Riempi.
 */
#include "app/bars/ComboLivelli.h"

#include "app/bars/ComboColore.h"
#include "app/bars/VistaAttiva.h"
#include "document/CVantrelDoc.h"
#include "geometry/CPenna.h"
#include "geometry/DisegnoClippato.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CView.h"
#include "ui/controls/ComboSpessore.h"
#include "ui/controls/ComboStile.h"
#include "ui/controls/FontCombo.h"

// CBN_SELENDOK arrives when a choice is accepted, not while the user is still moving through an
// open list that may be cancelled.
BEGIN_MESSAGE_MAP(CComboLivelli, CComboBox)
    ON_WM_CREATE()
    ON_CONTROL_REFLECT_EX(CBN_SELENDOK, OnSceltaAccettataEx)
    ON_CONTROL_REFLECT_EX(CBN_DROPDOWN, OnAperturaEx)
END_MESSAGE_MAP()

namespace {
// Null when there is no active view or its document is of another type; Applica then updates this
// list without touching a document.
CVantrelDoc* DocumentoDellaVistaAttiva()
{
    CView* v = VistaAttivaPrincipale();
    return v ? dynamic_cast<CVantrelDoc*>(v->GetDocument()) : nullptr;
}
} // namespace

CVantrelDoc* (*CComboLivelli::documentoAttivo)() = DocumentoDellaVistaAttiva;

CComboLivelli::CComboLivelli() = default;
CComboLivelli::~CComboLivelli() = default;

int CComboLivelli::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CComboBox::OnCreate(lpCreateStruct) == -1) return -1;
    CreaFontCombo(m_font);
    SetFont(&m_font);
    return 0;
}

void CComboLivelli::ImpostaListeAttributi(CComboColore* colore, CComboStile* stile, CComboSpessore* spessore)
{
    m_pColore = colore;
    m_pStile = stile;
    m_pSpessore = spessore;
}

void CComboLivelli::Riempi(CArrayLivelli* livelli, int numero, bool forza, bool soloConEnti)
{
    // Only the array's address is compared, so a caller that has changed layers inside the same
    // array must pass forza.
    if (livelli == m_pLivelli && !forza) return;
    m_pLivelli = livelli;
    ResetContent();
    // This path returns before Applica, so the document's current layer is left as it is.
    if (!livelli) {
        // Nothing to choose from, and no layer of another array kept.
        m_nDatiScelti = -1;
        m_pLivelloScelto = nullptr;
        return;
    }
    int daScegliere = -1;
    for (INT_PTR i = 0; i < livelli->GetSize(); ++i) {
        const CLivello* l = livelli->GetAt(i);
        if (!l || !l->Selezionabile(nullptr) || l->numero < 0 || (soloConEnti && !l->HaEnti(false))) continue;
        const int voce = AddString("");
        if (voce < 0) continue;
        // Skipped layers make item positions and array indices differ: if layer 1 of 0, 1, 2 is
        // filtered out, item 1 carries index 2.
        SetItemData(voce, static_cast<DWORD_PTR>(i));
        // With duplicate numbers the first listed layer wins.
        if (daScegliere < 0 && l->numero == numero) daScegliere = voce;
    }
    // In an empty list selecting item 0 fails and nothing is selected, so Applica takes its
    // clearing branch.
    SetCurSel(daScegliere >= 0 ? daScegliere : 0);
    // A refill (a view coming to the front, a dialog closing) is no choice of the user: the
    // selection stays on its layers.
    Applica(false);
}

void CComboLivelli::RiempiDaLivello(CArrayLivelli* livelli, const CLivello* livello, bool forza, bool soloConEnti)
{
    // No listed layer has a negative number, so -1 for a null layer matches none and the first
    // item is selected.
    Riempi(livelli, livello ? livello->numero : -1, forza, soloConEnti);
}

void CComboLivelli::ApplicaScelta() { Applica(true); }

void CComboLivelli::Applica(bool spostaSelezione)
{
    CVantrelDoc* documento = documentoAttivo ? documentoAttivo() : nullptr;
    const int scelta = GetCurSel();
    const INT_PTR indice = scelta < 0 ? -1 : static_cast<INT_PTR>(GetItemData(scelta));
    // The index is checked again because the array may have become shorter since the list was
    // filled.
    if (scelta < 0 || !m_pLivelli || indice < 0 || indice >= m_pLivelli->GetSize()) {
        m_pLivelloScelto = nullptr;
        if (documento) documento->livelloCorrente = nullptr;
        return;
    }
    m_nDatiScelti = static_cast<int>(indice);
    m_pLivelloScelto = m_pLivelli->GetAt(indice);
    CLivello* livello = m_pLivelloScelto;
    // Each list is optional and is updated only once its window exists.
    if (aggiornaListe) {
        // Item thickness − 1 of the list.
        if (m_pSpessore && m_pSpessore->m_hWnd) m_pSpessore->Seleziona(livello->spessore);
        if (m_pStile && m_pStile->m_hWnd) m_pStile->Seleziona(livello->stile);
        if (m_pColore && m_pColore->m_hWnd) m_pColore->MostraColore(livello->colore);
    }
    if (applicaAlDocumento && documento) {
        if (spostaSelezione && documento->contaSelezionati > 0) {
            // Inside a step already open the move joins it.
            const bool aperto = !documento->annulla.IsOpen() && documento->annulla.New(documento, nullptr);
            documento->SpostaSelezioneSuLivello(livello);
            if (aperto) documento->annulla.Close();
        }
        documento->livelloCorrente = livello;
        documento->MemorizzaLivelloCorrente(livello->numero);
    }
}

BOOL CComboLivelli::OnSceltaAccettataEx()
{
    ApplicaScelta();
    // The parent hears the choice too (the property bar repaints the views).
    return FALSE;
}

BOOL CComboLivelli::OnAperturaEx()
{
    // Opening the list ends the background-only state, so the layer names and line samples are
    // drawn from then on.
    if (azzeraSuApertura) soloSfondo = false;
    return FALSE;
}

void CComboLivelli::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct) lpMeasureItemStruct->itemHeight = 16;
}

void CComboLivelli::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct) return;
    DisegnaVoce(CDC::FromHandle(lpDrawItemStruct->hDC), *lpDrawItemStruct, IsWindowEnabled() != FALSE, soloSfondo,
                m_pLivelli);
}

void CComboLivelli::DisegnaVoce(CDC* dc, const DRAWITEMSTRUCT& voce, bool abilitato, bool soloSfondo,
                                const CArrayLivelli* livelli)
{
    if (!dc || !abilitato) return;
    SfondoVoce(dc, voce);
    if (soloSfondo || !livelli) return;
    const auto indice = static_cast<INT_PTR>(voce.itemData);
    // The item data is an index into the array passed in, so an out-of-range value leaves just the
    // background.
    if (static_cast<int>(voce.itemID) < 0 || indice < 0 || indice >= livelli->GetSize()) return;
    const CLivello* l = livelli->GetAt(indice);
    if (!l) return;
    const CRect r(voce.rcItem);
    if (HPEN penna = CreaPennaStile(l->stile, l->spessore, l->colore)) {
        HGDIOBJ prima = dc->SelectObject(penna);
        // The division is between integers, which keeps the line on a whole pixel: top 0 and
        // bottom 17 give 8. The sample fills the last third, from 100 to 150 in an item 150 wide.
        const double y = (r.top + r.bottom) / 2;
        DisegnaLineaClippata(r.left + r.Width() * 2.0 / 3.0, y, r.right, y, &r, dc);
        // The old pen goes back before the delete, since GDI does not delete an object still
        // selected in a DC.
        dc->SelectObject(prima);
        ::DeleteObject(penna);
    }
    const int modo = dc->SetBkMode(TRANSPARENT);
    dc->TextOut(r.left, r.top, l->nome);
    dc->SetBkMode(modo);
    if (voce.itemAction & ODA_FOCUS) dc->DrawFocusRect(&voce.rcItem);
}
