/*
 * Fills an owner-drawn list box with TrueType family names and draws beside each one up to four
 * marks for the styles that already have a converted file. Riempi looks for the files and stores
 * the style bits as item data; DrawItem and DisegnaVoce turn those bits into images, so painting
 * reads no files. Separately, m_stili holds the styles that the installed faces offer for one
 * family: OnCreate sets it for the first entry, and LeggiStiliFont has to be called to follow the
 * selection.
 */
#include "ui/controls/ListaFont.h"

#include <iterator>

#include "geometry/Percorsi.h"
#include "platform/core/FileSystem.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/EnumerazioneFont.h"
#include "platform/gdi/GdiApi.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CWinApp.h"
#include "ui/controls/ComboFont.h"

BEGIN_MESSAGE_MAP(CListaFont, CListBox)
    ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {

constexpr UINT kBitmapStili = 351;
constexpr int kLarghezzaStile = 8;
constexpr int kAltezzaStile = 13;
constexpr COLORREF kColoreMaschera = 0xC0C0C0;

// Runs once per face and only ever turns flags on, so the result covers the whole family. A face
// of weight 700 sets pesante, one of 400 or 300 sets normale, and an italic one also sets corsivo.
// Returning 1 keeps the enumeration going; 0 would stop it.
int RaccogliFacce(const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM dati)
{
    auto* f = reinterpret_cast<CListaFont::FaccePresenti*>(dati);
    if (!lf) return 1;
    if (lf->lfItalic) f->corsivo = true;
    if (lf->lfWeight > FW_NORMAL) f->pesante = true;
    else f->normale = true;
    return 1;
}

bool EsisteFile(const CString& percorso)
{
    const DWORD a = ::GetFileAttributes(percorso);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The four style marks (regular, bold, italic, bold italic) on the mask colour, in place of the
// bitmap when the resources do not have it: a letter stroke with serifs, k the ink.
const char* const kSegniStili[kAltezzaStile] = {
    "................................",
    "................................",
    "..kkkk....kkkk......kkkk....kkkk",
    "...k.......kk.......k.......kk..",
    "...k.......kk.......k.......kk..",
    "...k.......kk......k.......kk...",
    "...k.......kk......k.......kk...",
    "...k.......kk......k.......kk...",
    "...k.......kk.....k.......kk....",
    "...k.......kk.....k.......kk....",
    ".kkkk....kkkkk...kkkk....kkkkk..",
    "................................",
    "................................",
};
// The dots take the mask colour, so only the ink shows when a mark is drawn.
const ColorePixel kColoriSegniStili[] = {{'.', kColoreMaschera}, {'k', RGB(0, 0, 128)}};

} // namespace

CListaFont::CListaFont() { CreaImmagini(); }

void CListaFont::CreaImmagini()
{
    if (m_immagini.GetSafeHandle()) return;
    // DisegnaVoce uses image indexes 0 to 3, so a resource with fewer than four images is dropped
    // and the built-in marks take its place.
    if (m_immagini.Create(kBitmapStili, kLarghezzaStile, kAltezzaStile, kColoreMaschera) && m_immagini.GetImageCount() >= 4)
        return;
    m_immagini.DeleteImageList();
    CBitmap segni;
    if (m_immagini.Create(kLarghezzaStile, kAltezzaStile, ILC_COLOR24 | ILC_MASK, 4, kAltezzaStile) &&
        segni.Attach(CreaBitmapDaRighe(kSegniStili, kAltezzaStile, kColoriSegniStili,
                                       static_cast<int>(std::size(kColoriSegniStili)))))
        m_immagini.Add(&segni, kColoreMaschera);
}

CString CListaFont::CartellaFont() const
{
    if (!m_cartellaFont.IsEmpty()) return m_cartellaFont;
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    return profilo ? NormalizzaPercorso(profilo->GetProfileString("Percorsi", "Font", "")) : CString();
}

// Each file found sets the bit of its suffix's position. With faccia "Arial" and estensione
// ".f2d", finding only "Arial.f2d" and "Arial Italic.f2d" gives 1 | 4 = 5. The order of kSuffissi
// must match both the STILE_FONT constants and the order of the images.
DWORD CListaFont::StiliConvertiti(const CString& cartella, const CString& faccia, const CString& estensione)
{
    static const char* const kSuffissi[4] = {"", " Bold", " Italic", " Bold Italic"};
    if (faccia.IsEmpty()) return 0;
    // The folder is meant to end with a separator; one is added when it does not.
    CString base = cartella;
    if (!base.IsEmpty() && base[base.GetLength() - 1] != '/' && base[base.GetLength() - 1] != '\\') base += '/';
    DWORD stili = 0;
    for (int k = 0; k < 4; ++k)
        if (EsisteFile(base + faccia + kSuffissi[k] + estensione)) stili |= 1u << k;
    return stili;
}

CListaFont::FaccePresenti CListaFont::LeggiFacce(const CString& famiglia)
{
    FaccePresenti f;
    if (!famiglia.IsEmpty()) ::EnumFontFamilies(nullptr, famiglia, RaccogliFacce, reinterpret_cast<LPARAM>(&f));
    return f;
}

int CListaFont::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CListBox::OnCreate(lpCreateStruct) == -1) return -1;
    m_font.CreateFont(11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
    SetFont(&m_font);
    // The extension and the folder are read here, so values set after creation reach the marks
    // only with another Riempi.
    Riempi();
    SetCurSel(0);
    StiliIniziali();
    return 0;
}

CListaFont::StiliDisponibili CListaFont::StiliAllaCreazione(const FaccePresenti& facce)
{
    StiliDisponibili s;
    s.corsivo = true;
    s.grassetto = facce.pesante;
    // A family whose only face weighs 700 ends with grassetto false and soloGrassetto true: bold
    // is its only weight, not a choice. A family with no faces, such as the empty name of an empty
    // list, gives the same result.
    if (!facce.normale) {
        s.grassetto = false;
        s.soloGrassetto = true;
    }
    return s;
}

void CListaFont::StiliIniziali()
{
    CString prima;
    if (GetCount() > 0) GetText(0, prima);
    m_stili = StiliAllaCreazione(LeggiFacce(prima));
}

void CListaFont::Riempi()
{
    CWaitCursor attesa;
    const bool visibile = IsWindowVisible() != FALSE;
    if (visibile) ShowWindow(SW_HIDE);
    CString scelto;
    // The name is saved first because ResetContent drops the selection along with the items.
    if (GetCurSel() >= 0) GetText(GetCurSel(), scelto);
    ResetContent();
    const CString cartella = CartellaFont();
    for (const CString& nome : CComboFont::FamiglieTrueType()) {
        // The data must go to the index AddString returns, since a sorted list may insert the name
        // anywhere; a negative value means the name was not added.
        const int i = AddString(nome);
        if (i < 0) continue;
        const DWORD stili = StiliConvertiti(cartella, nome, m_estensione);
        if (stili) SetItemData(i, stili);
    }
    // The same family again: the exact name first, as a prefix could find a longer one.
    if (!scelto.IsEmpty()) {
        const int i = FindStringExact(-1, scelto);
        if (i >= 0) SetCurSel(i);
        else SelectString(-1, scelto);
    }
    if (visibile) ShowWindow(SW_SHOW);
}

// With nothing selected the empty name clears both flags. soloGrassetto is not touched and keeps
// its value from creation.
void CListaFont::LeggiStiliFont()
{
    CString nome;
    if (GetCurSel() >= 0) GetText(GetCurSel(), nome);
    const FaccePresenti f = LeggiFacce(nome);
    m_stili.corsivo = f.corsivo;
    m_stili.grassetto = f.pesante;
}

void CListaFont::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // Room for a mark 13 high drawn one pixel below the top.
    if (lpMeasureItemStruct) lpMeasureItemStruct->itemHeight = 16;
}

void CListaFont::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct) return;
    CString nome;
    const int indice = static_cast<int>(lpDrawItemStruct->itemID);
    // Windows passes item number -1 when the list is empty; the name then stays empty and only the
    // background is painted.
    if (indice >= 0 && indice < GetCount()) GetText(indice, nome);
    DisegnaVoce(CDC::FromHandle(lpDrawItemStruct->hDC), *lpDrawItemStruct, nome);
}

void CListaFont::DisegnaVoce(CDC* dc, const DRAWITEMSTRUCT& voce, const CString& nome)
{
    if (!dc) return;
    const CRect r(voce.rcItem);
    if (static_cast<int>(voce.itemID) >= 0)
        for (int k = 0; k < 4; ++k)
            if (voce.itemData & (1u << k))
                m_immagini.Draw(dc, k, CPoint(r.left + 1 + k * kLarghezzaStile, r.top + 1), ILD_TRANSPARENT);
    const bool scelta = (voce.itemState & ODS_SELECTED) != 0;
    const COLORREF sfondo = ::GetSysColor(scelta ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    const COLORREF testoPrima = dc->SetTextColor(::GetSysColor(scelta ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const COLORREF sfondoPrima = dc->SetBkColor(sfondo);
    // The four marks take left + 1 to left + 32, so a fill from left + 35 leaves them alone and
    // the highlight covers only the name's part.
    dc->FillSolidRect(CRect(r.left + 35, r.top, r.right, r.bottom), sfondo);
    CFont* precedente = m_font.GetSafeHandle() ? dc->SelectObject(&m_font) : nullptr;
    if (!nome.IsEmpty()) dc->TextOut(r.left + 36, r.top, nome);
    if (precedente) dc->SelectObject(precedente);
    dc->SetTextColor(testoPrima);
    dc->SetBkColor(sfondoPrima);
}
