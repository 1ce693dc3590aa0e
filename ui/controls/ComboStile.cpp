/*
 * Lists five rows that differ only by position: the row index is the line style. Creation sets the
 * font, fills the list and selects style 0. DrawItem hands the row to DisegnaVoce, which makes a
 * pen for the style, draws one sample line and frees the pen before returning.
 */
#include "ui/controls/ComboStile.h"

#include "geometry/CPenna.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "ui/controls/FontCombo.h"

BEGIN_MESSAGE_MAP(CComboStile, CComboBox)
    ON_WM_CREATE()
END_MESSAGE_MAP()

int CComboStile::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CComboBox::OnCreate(lpCreateStruct) == -1) return -1;
    CreaFontCombo(m_font);
    SetFont(&m_font);
    Riempi();
    SetCurSel(0);
    return 0;
}

void CComboStile::Riempi()
{
    for (int i = 0; i < kNumeroStili; ++i) AddString("");
}

void CComboStile::Seleziona(int stile)
{
    // The bound is the number of rows present, so an unfilled list accepts no style.
    SetCurSel(stile >= 0 && stile < GetCount() ? stile : -1);
}

int CComboStile::Stile() const { return GetCurSel(); }

void CComboStile::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct) lpMeasureItemStruct->itemHeight = 16;
}

void CComboStile::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct) return;
    DisegnaVoce(CDC::FromHandle(lpDrawItemStruct->hDC), *lpDrawItemStruct, IsWindowEnabled() != FALSE);
}

void CComboStile::DisegnaVoce(CDC* dc, const DRAWITEMSTRUCT& voce, bool abilitato)
{
    if (!dc || !abilitato) return;
    const bool scelta = (voce.itemState & ODS_SELECTED) != 0;
    const COLORREF sfondo = ::GetSysColor(scelta ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    const COLORREF testo = ::GetSysColor(scelta ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    dc->FillSolidRect(&voce.rcItem, sfondo);
    CRect r(voce.rcItem);
    r.DeflateRect(2, 1);
    const int stile = static_cast<int>(voce.itemID);
    // Item -1, sent for an empty combo, gets no pen, so no line is drawn.
    HPEN penna = stile >= 0 && stile < kNumeroStili ? CreaPennaStile(stile, 1, testo) : nullptr;
    if (penna) {
        HGDIOBJ precedente = dc->SelectObject(penna);
        // A row from 0 to 16 shrinks to 1 to 15, which puts the line at y = 8.
        const int y = (r.top + r.bottom) / 2;
        dc->MoveTo(r.left, y);
        dc->LineTo(r.right, y);
        // The pen must leave the DC before it is deleted.
        dc->SelectObject(precedente);
        ::DeleteObject(penna);
    }
    if (voce.itemAction & ODA_FOCUS) dc->DrawFocusRect(&voce.rcItem);
}
