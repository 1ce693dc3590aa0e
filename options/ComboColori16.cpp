#include "options/ComboColori16.h"

#include "document/ImpostazioniGriglia.h"
#include "integration/Traduzione.h"
#include "options/PaginaOpzioni.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"

void CComboColori16::Riempi()
{
    ResetContent();
    for (int i = 0; i < 16; ++i) AddString(TraduciTesto(NomeColore16(i)));
}

void CComboColori16::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct) lpMeasureItemStruct->itemHeight = 16;
}

void CComboColori16::DrawItem(LPDRAWITEMSTRUCT voce)
{
    if (!voce) return;
    CDC* dc = CDC::FromHandle(voce->hDC);
    if (!dc) return;
    const bool scelta = (voce->itemState & ODS_SELECTED) != 0;
    dc->FillSolidRect(&voce->rcItem, ::GetSysColor(scelta ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int indice = static_cast<int>(voce->itemID);
    if (indice < 0 || indice >= 16) return;
    CRect campione(voce->rcItem);
    campione.DeflateRect(2, 2);
    campione.right = campione.left + 24;
    dc->FillSolidRect(&campione, 0x000000);
    campione.DeflateRect(1, 1);
    dc->FillSolidRect(&campione, ColoriStandard16[indice]);
    CRect testo(voce->rcItem);
    testo.left += 30;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(::GetSysColor(scelta ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    dc->DrawText(TraduciTesto(NomeColore16(indice)), &testo, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (voce->itemAction & ODA_FOCUS) dc->DrawFocusRect(&voce->rcItem);
}
