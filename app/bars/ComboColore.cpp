/*
 * Fills a combo box with the sixteen table colours and draws each item as a swatch with a
 * translated name. Items have no text: the colour travels in the item data, and the item's
 * position selects the name. Lookups go through PosizioneColore, so item order and table order
 * have to agree. MostraColore adds one further item for a colour outside the table, which
 * DisegnaVoce recognises by its position and draws hatched.
 */
#include "app/bars/ComboColore.h"

#include "entities/CEnte.h"
#include "integration/Traduzione.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "ui/controls/FontCombo.h"

BEGIN_MESSAGE_MAP(CComboColore, CComboBox)
    ON_WM_CREATE()
END_MESSAGE_MAP()

// "Nero", "Blu scuro", "Verde", "Verde acqua", "Bordeaux", "Viola", "Verde oliva", "Grigio chiaro",
// "Grigio", "Blu", "Verde limone", "Azzurro", "Rosso", "Fucsia", "Giallo", "Bianco".
const UINT CComboColore::kNomi[kNumeroColori] = {61460, 61461, 61462, 61463, 61464, 61465, 61466, 61467,
                                                 61468, 61469, 61470, 61471, 61533, 61534, 61535, 61536};

CComboColore::CComboColore() = default;
CComboColore::~CComboColore() = default;

// The window must exist before the font is set and the items are added, so the base class goes
// first; -1 stops the creation.
int CComboColore::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CComboBox::OnCreate(lpCreateStruct) == -1) return -1;
    CreaFontCombo(m_font);
    SetFont(&m_font);
    Riempi();
    SetCurSel(0);
    return 0;
}

void CComboColore::Riempi()
{
    // In an unsorted list AddString appends, so item i holds TabellaColori16[i] and can be named
    // by kNomi[i].
    for (COLORREF c : TabellaColori16) {
        const int i = AddString("");
        if (i >= 0) SetItemData(i, c);
    }
}

int CComboColore::PosizioneColore(COLORREF colore)
{
    for (int i = 0; i < kNumeroColori; ++i)
        if (TabellaColori16[i] == colore) return i;
    return -1;
}

int CComboColore::ImpostaColore(COLORREF colore)
{
    const int posizione = PosizioneColore(colore);
    // A position of -1 clears the selection, which is how a colour outside the table is shown
    // here.
    if (GetCurSel() != posizione) SetCurSel(posizione);
    return posizione;
}

void CComboColore::SelezionaColore(COLORREF colore)
{
    const int posizione = PosizioneColore(colore);
    if (posizione >= 0) SetCurSel(posizione);
}

void CComboColore::MostraColore(COLORREF colore)
{
    // On a miss the selection is already cleared. Items from index 16 up are then deleted, so the
    // new colour lands at 16 and repeated calls do not make the list grow.
    if (ImpostaColore(colore) >= 0) return;
    while (GetCount() > kNumeroColori) DeleteString(kNumeroColori);
    const int i = AddString("");
    if (i < 0) return;
    SetItemData(i, colore);
    SetCurSel(i);
}

COLORREF CComboColore::Colore() const
{
    const int scelta = GetCurSel();
    // No selection reads as 0, the same value as black.
    return scelta < 0 ? 0 : static_cast<COLORREF>(GetItemData(scelta));
}

// Darker sums come first: RGB(128, 0, 0) with 128 precedes RGB(255, 0, 0) with 255. Pure blue and
// pure red both sum to 255, so the blue byte decides and blue comes first.
int CComboColore::ConfrontaColori(DWORD_PTR primo, DWORD_PTR secondo)
{
    if (primo == secondo) return 0;
    const auto somma = [](DWORD_PTR c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); };
    if (somma(primo) != somma(secondo)) return somma(primo) < somma(secondo) ? -1 : 1;
    // Each byte decides only where the two differ, so that swapping the two swaps the answer.
    if (GetBValue(primo) != GetBValue(secondo)) return GetBValue(primo) > GetBValue(secondo) ? -1 : 1;
    if (GetGValue(primo) != GetGValue(secondo)) return GetGValue(primo) > GetGValue(secondo) ? -1 : 1;
    return GetRValue(primo) > GetRValue(secondo) ? -1 : 1;
}

void CComboColore::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct) lpMeasureItemStruct->itemHeight = 16;
}

void CComboColore::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct) return;
    DisegnaVoce(CDC::FromHandle(lpDrawItemStruct->hDC), *lpDrawItemStruct, IsWindowEnabled() != FALSE, m_bSoloSfondo);
}

// The text and background colours stay set in the DC, so what the caller writes afterwards matches
// the fill.
void SfondoVoce(CDC* dc, const DRAWITEMSTRUCT& voce)
{
    const bool scelta = (voce.itemState & ODS_SELECTED) != 0;
    dc->SetTextColor(::GetSysColor(scelta ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    dc->SetBkColor(::GetSysColor(scelta ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    dc->FillSolidRect(&voce.rcItem, ::GetSysColor(scelta ? COLOR_HIGHLIGHT : COLOR_WINDOW));
}

void CComboColore::DisegnaVoce(CDC* dc, const DRAWITEMSTRUCT& voce, bool abilitato, bool soloSfondo)
{
    // A disabled list leaves the item's rectangle untouched.
    if (!dc || !abilitato) return;
    SfondoVoce(dc, voce);
    if (soloSfondo) return;
    const int posizione = static_cast<int>(voce.itemID);
    // The cast turns an itemID of all ones, used by Windows for no item, into -1, so the name
    // table is not read out of range; position 16 fails the test too.
    const bool conNome = posizione >= 0 && posizione < kNumeroColori;
    CRect campione(voce.rcItem);
    campione.left += 2;
    campione.top += 2;
    campione.bottom -= 2;
    // The width is taken from the height to make a square: an item 16 high gives a black square of
    // 12, and deflating it by 1 leaves a 10 by 10 colour area inside a one-pixel frame.
    campione.right = campione.left + campione.Height();
    dc->FillSolidRect(&campione, RGB(0, 0, 0));
    campione.DeflateRect(1, 1);
    const COLORREF colore = static_cast<COLORREF>(voce.itemData);
    if (conNome) {
        dc->FillSolidRect(&campione, colore);
    } else {
        CBrush tratteggio(HS_DIAGCROSS, colore);
        dc->FillRect(&campione, &tratteggio);
    }
    if (voce.itemAction & ODA_FOCUS) dc->DrawFocusRect(&voce.rcItem);
    if (conNome) {
        const int modo = dc->SetBkMode(TRANSPARENT);
        dc->TextOut(campione.right + 1 + 3, voce.rcItem.top + 1, TraduciStringa(kNomi[posizione]));
        dc->SetBkMode(modo);
    }
}
