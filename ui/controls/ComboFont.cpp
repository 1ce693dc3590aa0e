/*
 * Fills a combo box with the system's TrueType family names and paints each row in the font it
 * names. Creation runs Riempi, which enumerates the families afresh and adds them to the list. For
 * painting, DrawItem reads the row's text back from the list and passes it to the static
 * DisegnaVoce, which does the GDI work and puts the DC's text colour, background colour and font
 * back afterwards.
 */
#include "ui/controls/ComboFont.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/EnumerazioneFont.h"
#include "platform/gdi/GdiApi.h"

BEGIN_MESSAGE_MAP(CComboFont, CComboBox)
    ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {

int AggiungiTrueType(const LOGFONT* lf, const TEXTMETRIC*, DWORD tipo, LPARAM dati)
{
    if (lf && (tipo & TRUETYPE_FONTTYPE))
        reinterpret_cast<std::vector<CString>*>(dati)->emplace_back(lf->lfFaceName);
    // A non-zero return keeps the enumeration going; 0 would end it at this font.
    return 1;
}

} // namespace

std::vector<CString> CComboFont::FamiglieTrueType()
{
    std::vector<CString> famiglie;
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesEx(nullptr, &lf, AggiungiTrueType, reinterpret_cast<LPARAM>(&famiglie), 0);
    return famiglie;
}

int CComboFont::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CComboBox::OnCreate(lpCreateStruct) == -1) return -1;
    Riempi();
    return 0;
}

void CComboFont::Riempi()
{
    ResetContent();
    for (const CString& nome : FamiglieTrueType()) AddString(nome);
}

int CComboFont::Seleziona(LPCTSTR nomeFaccia)
{
    // The search starts at the top and matches whole names; a null name counts as not found.
    const int indice = nomeFaccia ? FindStringExact(-1, nomeFaccia) : CB_ERR;
    SetCurSel(indice < 0 ? -1 : indice);
    return indice < 0 ? -1 : indice;
}

void CComboFont::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct) lpMeasureItemStruct->itemHeight = 16;
}

void CComboFont::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct) return;
    CString nome;
    // An empty combo sends item -1: the name then stays empty and only the background is painted.
    const int indice = static_cast<int>(lpDrawItemStruct->itemID);
    if (indice >= 0 && indice < GetCount()) GetLBText(indice, nome);
    DisegnaVoce(CDC::FromHandle(lpDrawItemStruct->hDC), *lpDrawItemStruct, nome);
}

void CComboFont::DisegnaVoce(CDC* dc, const DRAWITEMSTRUCT& voce, const CString& nomeFaccia)
{
    if (!dc) return;
    const COLORREF testoPrima = dc->GetTextColor();
    const COLORREF sfondoPrima = dc->GetBkColor();
    COLORREF sfondo = sfondoPrima;
    if (voce.itemState & ODS_SELECTED) {
        sfondo = ::GetSysColor(COLOR_HIGHLIGHT);
        dc->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (voce.itemState & ODS_DISABLED) {
        dc->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
    } else {
        dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    }
    dc->SetBkColor(sfondo);
    dc->FillSolidRect(&voce.rcItem, sfondo);
    if (static_cast<int>(voce.itemID) >= 0 && !nomeFaccia.IsEmpty()) {
        CFont font;
        // The cell height of 16 matches the row height that MeasureItem sets.
        if (font.CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_STRING_PRECIS,
                            CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, nomeFaccia)) {
            CFont* precedente = dc->SelectObject(&font);
            CRect r(voce.rcItem);
            dc->DrawText(nomeFaccia, &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
            // A font must not be deleted while a DC still holds it, so the earlier one goes back
            // first.
            dc->SelectObject(precedente);
            font.DeleteObject();
        }
    }
    dc->SetTextColor(testoPrima);
    dc->SetBkColor(sfondoPrima);
}
