/*
 * Offers the thicknesses 1 to 20 as rows whose index is the thickness minus one. Creation sets the
 * font, copies the shared text table into the list and selects the first row, thickness 1.
 * Seleziona and Spessore convert between thickness and index, while DrawItem passes the row to
 * DisegnaVoce, which builds the shown text from the index and does not read the list's own text.
 */
#include "ui/controls/ComboSpessore.h"

#include <array>

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "ui/controls/FontCombo.h"

BEGIN_MESSAGE_MAP(CComboSpessore, CComboBox)
    ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {

constexpr int kAltezzaVoce = 16;

// The system colours of an item, set on the DC for its text and put back afterwards.
struct ColoriVoce
{
    ColoriVoce(CDC* dc, UINT stato) : m_dc(dc)
    {
        const bool scelta = (stato & ODS_SELECTED) != 0;
        sfondo = ::GetSysColor(scelta ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        testo = ::GetSysColor(scelta ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        // Both setters return the colour they replace, which the destructor later puts back.
        m_testo = dc->SetTextColor(testo);
        m_sfondo = dc->SetBkColor(sfondo);
    }
    ~ColoriVoce()
    {
        m_dc->SetTextColor(m_testo);
        m_dc->SetBkColor(m_sfondo);
    }
    // A copy would put the DC's colours back twice, so copying is barred.
    ColoriVoce(const ColoriVoce&) = delete;
    ColoriVoce& operator=(const ColoriVoce&) = delete;

    COLORREF sfondo = 0;
    COLORREF testo = 0;

private:
    CDC* m_dc;
    COLORREF m_testo = 0;
    COLORREF m_sfondo = 0;
};

// Built once, at the first fill, and shared by every combo.
const std::array<CString, CComboSpessore::kNumeroSpessori>& TabellaTesti()
{
    static const std::array<CString, CComboSpessore::kNumeroSpessori> tabella = [] {
        std::array<CString, CComboSpessore::kNumeroSpessori> t;
        // Index 8 becomes "9  p." with two spaces and index 9 becomes "10 p.", so both are five
        // characters long.
        for (int i = 0; i < CComboSpessore::kNumeroSpessori; ++i)
            t[static_cast<size_t>(i)].Format(i + 1 < 10 ? "%i  p." : "%i p.", i + 1);
        return t;
    }();
    return tabella;
}

} // namespace

const CString& CComboSpessore::TestoVoce(int indice)
{
    static const CString vuoto;
    if (indice < 0 || indice >= kNumeroSpessori) return vuoto;
    return TabellaTesti()[static_cast<size_t>(indice)];
}

CString CComboSpessore::TestoDisegnato(int indice)
{
    CString t;
    t.Format("%i p.", indice + 1);
    return t;
}

int CComboSpessore::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CComboBox::OnCreate(lpCreateStruct) == -1) return -1;
    CreaFontCombo(m_font);
    SetFont(&m_font);
    Riempi();
    // Index -1 means the closed combo's own field rather than a list row.
    SetItemHeight(-1, 16);
    SetCurSel(0);
    return 0;
}

void CComboSpessore::Riempi()
{
    // Expects an empty list: rows are appended, and each index must stay the thickness minus one.
    for (const CString& t : TabellaTesti()) AddString(t);
}

void CComboSpessore::Seleziona(int spessore)
{
    // A thickness the list does not hold clears the selection rather than show another one.
    SetCurSel(spessore >= 1 && spessore <= GetCount() ? spessore - 1 : -1);
}

int CComboSpessore::Spessore() const
{
    const int i = GetCurSel();
    return i < 0 ? 0 : i + 1;
}

void CComboSpessore::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct) lpMeasureItemStruct->itemHeight = kAltezzaVoce;
}

void CComboSpessore::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct) return;
    // If the font was not created, the row is drawn in whichever font the DC already holds.
    DisegnaVoce(CDC::FromHandle(lpDrawItemStruct->hDC), *lpDrawItemStruct, IsWindowEnabled() != FALSE,
                m_font.GetSafeHandle() ? &m_font : nullptr);
}

void CComboSpessore::DisegnaVoce(CDC* dc, const DRAWITEMSTRUCT& voce, bool abilitato, CFont* font)
{
    if (!dc || !abilitato) return;
    // Puts the DC's colours back when the function returns, so it must outlive the drawing below.
    ColoriVoce colori(dc, voce.itemState);
    dc->FillSolidRect(&voce.rcItem, colori.sfondo);
    const int indice = static_cast<int>(voce.itemID);
    if (indice >= 0 && indice < kNumeroSpessori) {
        CFont* precedente = font ? dc->SelectObject(font) : nullptr;
        dc->TextOut(voce.rcItem.left + 3, voce.rcItem.top + 1, TestoDisegnato(indice));
        if (precedente) dc->SelectObject(precedente);
    }
    if (voce.itemAction & ODA_FOCUS) dc->DrawFocusRect(&voce.rcItem);
}
