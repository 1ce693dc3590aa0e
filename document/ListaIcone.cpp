#include "document/ListaIcone.h"

#include <iterator>

#include "document/CLivello.h"
#include "geometry/CPenna.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"

namespace {

constexpr UINT kBitmapIcone = 347;
constexpr int kLarghezzaIcona = 16;
constexpr int kAltezzaIcona = 13;
constexpr COLORREF kColoreMaschera = 0xC0C0C0;

// The eight layer icons on the mask colour, in place of the bitmap when the resources do not have
// it: 0 visible, 1 selectable (an arrow), 2 marked (a red square), 3 printed (a printer and its
// sheet), 4-6 spare, 7 visible only while current. k black, w white, r red, n grey, b blue.
const char* const kIconeLivelli[kAltezzaIcona] = {
    "................................................................................................................................",
    "....................k...............................kkkkkkkk....................................................................",
    "....................kkk.............................kwwwwwwk....................................................................",
    "....kkkkkkkk........kwwk............kkkkkkkk........kwwwwwwk........................................................kkkkkkkk....",
    "..kkwwwwwwwwkk......kwwwk...........krrrrrrk........kwwwwwwk......................................................kkwwwwwwwwkk..",
    ".kwwwkkkkkwwwwk.....kwwwwkk.........krrrrrrk.....kkkkkkkkkkkkkk..................................................kwwwbbbbbwwwwk.",
    ".kwwwkkkkkwwwwk.....kwwwwwwk........krrrrrrk.....knnnnnnnnnnnnk..................................................kwwwbbbbbwwwwk.",
    ".kwwwkkkkkwwwwk.....kwwwwkkkk.......krrrrrrk.....knnnnnnnnnnnnk..................................................kwwwbbbbbwwwwk.",
    ".kwwwkkkkkwwwwk.....kwwkwk..........krrrrrrk.....knnkkkkkkkknnk..................................................kwwwbbbbbwwwwk.",
    "..kkwwwwwwwwkk......kwkkwwk.........krrrrrrk.....knnkwwwwwwknnk...................................................kkwwwwwwwwkk..",
    "....kkkkkkkk........kk..kwk.........kkkkkkkk.....kkkkwwwwwwkkkk.....................................................kkkkkkkk....",
    "....................k...kwk.........................kwwwwwwk....................................................................",
    ".........................k..........................kkkkkkkk....................................................................",
};
const ColorePixel kColoriIconeLivelli[] = {{'.', kColoreMaschera}, {'k', RGB(0, 0, 0)},     {'w', RGB(255, 255, 255)},
                                           {'r', RGB(200, 0, 0)},   {'n', RGB(128, 128, 128)}, {'b', RGB(0, 0, 200)}};

} // namespace

CListaIcone::CListaIcone()
{
    if (m_immagini.Create(kBitmapIcone, kLarghezzaIcona, kAltezzaIcona, kColoreMaschera) && m_immagini.GetImageCount() >= 8)
        return;
    m_immagini.DeleteImageList();
    CBitmap icone;
    if (m_immagini.Create(kLarghezzaIcona, kAltezzaIcona, ILC_COLOR24 | ILC_MASK, 8, kAltezzaIcona) &&
        icone.Attach(CreaBitmapDaRighe(kIconeLivelli, kAltezzaIcona, kColoriIconeLivelli,
                                       static_cast<int>(std::size(kColoriIconeLivelli)))))
        m_immagini.Add(&icone, kColoreMaschera);
}

std::array<int, CListaIcone::kColonneIcone> CListaIcone::IconeLivello(WORD flag)
{
    std::array<int, kColonneIcone> icone{-1, -1, -1, -1};
    if (flag & LIVELLO_VISIBILE) icone[0] = (flag & LIVELLO_SOLO_CORRENTE) ? 7 : 0;
    if (flag & LIVELLO_SELEZIONABILE) icone[1] = 1;
    if (flag & LIVELLO_STAMPATO) icone[2] = 3;
    if (flag & LIVELLO_CON_ENTI) icone[3] = 2;
    return icone;
}

void CListaIcone::DisegnaRiga(CDC* dc, const RECT& riga, const CLivello* livello, UINT stato)
{
    if (!dc) return;
    const CRect r(riga);
    const bool scelta = (stato & ODS_SELECTED) != 0;
    const COLORREF sfondo = ::GetSysColor(scelta ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    dc->FillSolidRect(&r, sfondo);
    if (!livello) return;

    const auto icone = IconeLivello(livello->flag);
    for (int c = 0; c < kColonneIcone; ++c)
        if (icone[static_cast<size_t>(c)] >= 0)
            m_immagini.Draw(dc, icone[static_cast<size_t>(c)], CPoint(r.left + c * kPassoIcone, r.top), ILD_TRANSPARENT);

    const COLORREF testoPrima = dc->SetTextColor(::GetSysColor(scelta ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const COLORREF sfondoPrima = dc->SetBkColor(sfondo);
    if (livello->numero >= 0) {
        CString numero;
        numero.Format("%i", livello->numero);
        dc->TextOut(r.left + 64, r.top, numero);
    }
    dc->TextOut(r.left + 96, r.top, livello->nome);
    dc->SetTextColor(testoPrima);
    dc->SetBkColor(sfondoPrima);

    // A thick line from a file must not paint over the neighbouring rows.
    if (HPEN penna = CreaPennaStile(livello->stile, livello->spessore, livello->colore)) {
        const int salvato = dc->SaveDC();
        dc->IntersectClipRect(&r);
        dc->SelectObject(penna);
        const int y = (r.top + r.bottom) / 2;
        dc->MoveTo(r.left + r.Width() * 3 / 4 + 8, y);
        dc->LineTo(r.right, y);
        dc->RestoreDC(salvato);
        ::DeleteObject(penna);
    }
}

void CListaIcone::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct) return;
    const auto* livello = reinterpret_cast<const CLivello*>(lpDrawItemStruct->itemData);
    DisegnaRiga(CDC::FromHandle(lpDrawItemStruct->hDC), lpDrawItemStruct->rcItem, livello, lpDrawItemStruct->itemState);
}

BOOL CListaIcone::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult) *pResult = TRUE;
        return TRUE;
    }
    return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
}
