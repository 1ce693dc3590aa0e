/*
 * Runs three modal dialogs whose templates are built in code by their constructors, plus the
 * document commands that open the two colour ones. The lead colours go from profile to combos and,
 * on OK, to both the display settings and the profile. The per-colour values travel as texts
 * through an array that the caller owns and that changes only on OK. The vertical-order dialog
 * exchanges its percentage and direction through public members, set before it is shown and read
 * after it closes, and owns the icons it displays.
 */
#include "options/DialoghiColori.h"

#include <cstdio>
#include <string>
#include <vector>

#include "document/CVantrelDoc.h"
#include "document/ChiaviOpzioni.h"
#include "document/ImpostazioniGriglia.h"
#include "geometry/ProfiloApplicazione.h"
#include "integration/Traduzione.h"
#include "platform/ui/Icone.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/CBitmap.h"
#include "integration/ServiziSistema.h"
#include "options/PaginaOpzioni.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ControlliComuni.h"

namespace {

// Ties a combo's control id to its label and to the profile key that stores the chosen colour
// index.
struct RuoloAttacco
{
    int combo;
    const char* etichetta;
    const ChiaveIntera* chiave;
};
// A row's position is also the index into m_combo, indiciAttacchi and coloriAttacchi, so
// reordering rows would move each role to another colour slot.
const RuoloAttacco kRuoliAttacco[4] = {{1139, "Attacco", &ChiaviOpzioni::ColoreEntrata},
                                       {1138, "Uscita", &ChiaviOpzioni::ColoreUscita},
                                       {1140, "Rapidi", &ChiaviOpzioni::ColoreRapidi},
                                       {1141, "Marcatura", &ChiaviOpzioni::ColoreMarcatura}};

// Swatch and edit of each of the sixteen colours.
constexpr int kCampioniValori[16] = {1139, 1138, 1140, 1141, 1302, 1303, 1271, 1264,
                                     1273, 1265, 1143, 1142, 1330, 1331, 1332, 1333};
// Entry i belongs with swatch i and with ColoriStandard16[i]. The ids are not consecutive, so
// loops must go through the tables.
constexpr int kCampiValori[16] = {1003, 1004, 1005, 1007, 1008, 1009, 1011, 1012,
                                  1013, 1129, 1010, 1014, 1015, 1016, 1017, 1018};

// Reads the stored index and falls back to the key's default when it lies outside 0 to 15: 15 is
// kept, while 16 or -1 gives k.assente.
int IndiceAttacco(const ChiaveIntera& k)
{
    const int i = LeggiProfiloIntero(k.sezione, k.chiave, k.assente);
    return i < 0 || i > 15 ? k.assente : i;
}

} // namespace

CColoriAttacchi::CColoriAttacchi(CWnd* pParent) : CDialogoBase(929, pParent)
{
    m_modelloAttacchi = CreaModelloDialogo(929, "Colori", 170, 100, STILE_DIALOGO_MODALE);
    for (int i = 0; i < 4; ++i) {
        AggiungiVisibile(m_modelloAttacchi, "Static", kRuoliAttacco[i].etichetta, IDC_STATIC, 7, 9 + i * 18, 50, 8, 0);
        AggiungiVisibile(m_modelloAttacchi, "ComboBox", "", kRuoliAttacco[i].combo, 60, 7 + i * 18, 100, 120,
                         WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    }
    AggiungiVisibile(m_modelloAttacchi, "Button", "OK", IDOK, 50, 80, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m_modelloAttacchi, "Button", "Annulla", IDCANCEL, 110, 80, 50, 14, WS_TABSTOP | BS_PUSHBUTTON);
    // This points at a member, so the template lives exactly as long as the dialog object.
    m_modelloInMemoria = &m_modelloAttacchi;
}

BOOL CColoriAttacchi::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    for (int i = 0; i < 4; ++i) {
        // The control must be attached before Riempi, which sends its messages through m_combo[i].
        m_combo[i].SubclassDlgItem(kRuoliAttacco[i].combo, this);
        m_combo[i].Riempi();
    }
    TraduciDialogo(this);
    // Selecting comes after filling, because an index can only be selected once its item exists.
    for (const RuoloAttacco& r : kRuoliAttacco)
        static_cast<CComboBox*>(GetDlgItem(r.combo))->SetCurSel(IndiceAttacco(*r.chiave));
    return TRUE;
}

// Asks for confirmation first. Any answer but Yes returns without EndDialog, so the dialog stays
// open with its selections intact and nothing is stored.
void CColoriAttacchi::OnOK()
{
    const CString testo = TraduciTesto("ATTENZIONE!\n") +
                          TraduciTesto("La modifica potrebbe comportare incongruenze rispetto ai pezzi presenti nel progetto.\n") +
                          TraduciTesto("Continuare?");
    if (AfxMessageBox(testo, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
    ImpostazioniVisualizzazione& v = Visualizzazione();
    CProfiloApplicazione* app = ProfiloApplicazione();
    for (int i = 0; i < 4; ++i) {
        int indice = static_cast<CComboBox*>(GetDlgItem(kRuoliAttacco[i].combo))->GetCurSel();
        // GetCurSel gives -1 when nothing is selected. The stored index then replaces it, which
        // keeps the table lookup below from using a negative index.
        if (indice < 0) indice = IndiceAttacco(*kRuoliAttacco[i].chiave);
        v.indiciAttacchi[i] = indice;
        v.coloriAttacchi[i] = ColoriStandard16[indice];
        // Without an application profile the new colours still apply in memory, but they are not
        // saved.
        if (app) app->WriteProfileInt(kRuoliAttacco[i].chiave->sezione, kRuoliAttacco[i].chiave->chiave, indice);
    }
    EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CValoriColori, CDialogoBase)
ON_WM_PAINT()
END_MESSAGE_MAP()

CValoriColori::CValoriColori(CWnd* pParent) : CDialogoBase(706, pParent)
{
    m_modelloValori = CreaModelloDialogo(706, "Colori", 300, 110, STILE_DIALOGO_MODALE);
    for (int i = 0; i < 16; ++i) {
        // Fills by columns of four: i = 5 lands in column 1, row 1, so x = 79 and y = 25.
        const int x = 7 + (i / 4) * 72, y = 7 + (i % 4) * 18;
        AggiungiVisibile(m_modelloValori, "Static", "", kCampioniValori[i], x, y, 16, 12, WS_BORDER);
        AggiungiVisibile(m_modelloValori, "Edit", "", kCampiValori[i], x + 20, y, 45, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL);
    }
    AggiungiVisibile(m_modelloValori, "Button", "OK", IDOK, 180, 88, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m_modelloValori, "Button", "Annulla", IDCANCEL, 240, 88, 50, 14, WS_TABSTOP | BS_PUSHBUTTON);
    m_modelloInMemoria = &m_modelloValori;
}

// Edits a converted copy in m_testi. The caller's array is written back only after OK, so
// cancelling leaves it untouched.
INT_PTR CValoriColori::Esegui(CString testi[16])
{
    for (int i = 0; i < 16; ++i) m_testi[i] = DecimaleInMostra(testi[i]);
    const INT_PTR r = DoModal();
    if (r == IDOK)
        for (int i = 0; i < 16; ++i) testi[i] = DecimaleInProfilo(m_testi[i]);
    return r;
}

BOOL CValoriColori::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    for (int i = 0; i < 16; ++i) SetDlgItemText(kCampiValori[i], m_testi[i]);
    TraduciDialogo(this);
    return TRUE;
}

void CValoriColori::OnOK()
{
    // Copies the edits into m_testi while the controls still exist; Esegui reads them after
    // DoModal has returned.
    for (int i = 0; i < 16; ++i) GetDlgItemText(kCampiValori[i], m_testi[i]);
    EndDialog(IDOK);
}

void CValoriColori::OnPaint()
{
    CPaintDC dc(this);
    for (int i = 0; i < 16; ++i) {
        CWnd* s = GetDlgItem(kCampioniValori[i]);
        if (!s) continue;
        CRect r;
        s->GetWindowRect(&r);
        // GetWindowRect yields screen coordinates, whereas the paint DC draws in the dialog's
        // client coordinates.
        ScreenToClient(&r);
        dc.FillSolidRect(&r, ColoriStandard16[i]);
    }
}

// By the time DoModal returns IDOK, the dialog's OnOK has already applied the colours; all that
// remains is to mark the document modified.
bool CVantrelDoc::ModificaColoriAttacchi()
{
    CColoriAttacchi dlg(AfxGetMainWnd());
    if (dlg.DoModal() != IDOK) return false;
    SetModifiedFlag(TRUE);
    return true;
}

// Passes the document's own texts, which Esegui overwrites on OK. The document is marked modified
// even if no text differs.
bool CVantrelDoc::ModificaValoriColori()
{
    CValoriColori dlg(AfxGetMainWnd());
    if (dlg.Esegui(testiDocumento) != IDOK) return false;
    SetModifiedFlag(TRUE);
    return true;
}

namespace {
// Arrows of 16 × 16: down for top to bottom, up for bottom to top, both for the dialog.
std::vector<std::string> RigheFrecciaOrdine(UINT id)
{
    std::vector<std::string> righe(16, std::string(16, '.'));
    // Draws a shaft two pixels wide in columns 7 and 8, then a head spreading back from the tip.
    // For freccia(1, 14, true) the tip is row 14; k = 1 marks columns 6 and 9 of row 13, and k = 4
    // marks columns 3 and 12 of row 10. The span needs at least five rows for the head to stay
    // within it.
    auto freccia = [&](int cima, int fondo, bool giu) {
        for (int y = cima; y <= fondo; ++y) righe[static_cast<size_t>(y)][7] = righe[static_cast<size_t>(y)][8] = '#';
        const int punta = giu ? fondo : cima;
        for (int k = 1; k <= 4; ++k) {
            const int y = giu ? punta - k : punta + k;
            for (int x = 7 - k; x <= 8 + k; ++x)
                if (x == 7 - k || x == 8 + k) righe[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
        }
    };
    if (id == 775) freccia(1, 14, true);
    else if (id == 817) freccia(1, 14, false);
    else {
        // Two half-height arrows share the picture, with tips at rows 0 and 15. Their heads reach
        // rows 4 and 11, so they don't overlap.
        freccia(0, 7, false);
        freccia(8, 15, true);
    }
    return righe;
}
} // namespace

// Prefers the resource and otherwise builds a colour picture and a mask from the same rows.
// Returns null if either bitmap or the icon cannot be created.
HICON COrdineVerticale::IconaOrdine(UINT id)
{
    if (HICON risorsa = CaricaIcona16(id)) return risorsa;
    const std::vector<std::string> righe = RigheFrecciaOrdine(id);
    std::vector<const char*> colore, maschera;
    std::vector<std::string> righeMaschera = righe;
    for (std::string& r : righeMaschera)
        for (char& c : r) c = c == '#' ? 'n' : 'b';
    // These pointers refer to the strings' own buffers, so both row vectors must stay unchanged
    // until the bitmaps are made.
    for (const std::string& r : righe) colore.push_back(r.c_str());
    for (const std::string& r : righeMaschera) maschera.push_back(r.c_str());
    // The background is black because transparent pixels are combined with the screen by XOR, and
    // black leaves the screen as it is.
    const ColorePixel tintaColore[] = {{'.', RGB(0, 0, 0)}, {'#', RGB(0, 0, 128)}};
    // White in the mask is transparent.
    const ColorePixel tintaMaschera[] = {{'b', RGB(255, 255, 255)}, {'n', RGB(0, 0, 0)}};
    ICONINFO info{TRUE, 0, 0, CreaBitmapDaRighe(maschera.data(), 16, tintaMaschera, 2),
                  CreaBitmapDaRighe(colore.data(), 16, tintaColore, 2)};
    HICON icona = (info.hbmMask && info.hbmColor) ? CreateIconIndirect(&info) : nullptr;
    // CreateIconIndirect copies the bitmaps, so both are released here whether or not it
    // succeeded.
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    return icona;
}

BEGIN_MESSAGE_MAP(COrdineVerticale, CDialogoBase)
    ON_WM_HSCROLL()
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXT, 0, 0xFFFF, OnTestoSuggerimento)
END_MESSAGE_MAP()

COrdineVerticale::COrdineVerticale(CWnd* pParent) : CDialogoBase(1011, pParent)
{
    m_modelloOrdine = CreaModelloDialogo(1011, "", 150, 70, STILE_DIALOGO_MODALE);
    AggiungiVisibile(m_modelloOrdine, "msctls_trackbar32", "", 1315, 7, 7, 136, 15, WS_TABSTOP);
    // Pictures, not texts: the tool tips name the directions.
    AggiungiVisibile(m_modelloOrdine, "Button", "", 1297, 40, 27, 24, 16,
                     WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON | BS_PUSHLIKE | BS_ICON);
    AggiungiVisibile(m_modelloOrdine, "Button", "", 1298, 86, 27, 24, 16, BS_AUTORADIOBUTTON | BS_PUSHLIKE | BS_ICON);
    AggiungiVisibile(m_modelloOrdine, "Button", "OK", IDOK, 37, 50, 50, 14, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m_modelloOrdine, "Button", "Annulla", IDCANCEL, 93, 50, 50, 14, WS_TABSTOP | BS_PUSHBUTTON);
    m_modelloInMemoria = &m_modelloOrdine;
}

// SetIcon and BM_SETIMAGE don't take ownership of the icons, so the dialog destroys those it
// obtained.
COrdineVerticale::~COrdineVerticale()
{
    for (HICON& i : m_icone)
        if (i) DestroyIcon(i);
}

BOOL COrdineVerticale::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    m_icone[2] = IconaOrdine(808);
    if (m_icone[2]) SetIcon(m_icone[2], FALSE);
    CWnd* cursore = GetDlgItem(1315);
    if (m_ToolTip.m_hWnd || m_ToolTip.Create(this)) {
        // The slider gets no fixed text here; OnTestoSuggerimento supplies its position when the
        // tip asks for it.
        m_ToolTip.AddTool(cursore);
        m_ToolTip.AddTool(GetDlgItem(1297), TraduciTesto("Dall'alto in basso"));
        m_ToolTip.AddTool(GetDlgItem(1298), TraduciTesto("Dall basso in alto"));
        m_ToolTip.Activate(TRUE);
    }
    m_icone[0] = IconaOrdine(775);
    m_icone[1] = IconaOrdine(817);
    // Icon k goes on button 1297 + k, which relies on the two ids being consecutive.
    for (int k = 0; k < 2; ++k)
        if (m_icone[k]) GetDlgItem(1297 + k)->SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(m_icone[k]));
    TraduciDialogo(this);
    // The range is set before the position because a trackbar clamps the position to its current
    // range.
    cursore->SendMessage(TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    cursore->SendMessage(TBM_SETTICFREQ, 10, 0);
    cursore->SendMessage(TBM_SETPOS, TRUE, m_nPercentuale);
    CheckRadioButton(1297, 1298, m_nDirezione == 0 ? 1297 : 1298);
    return TRUE;
}

// Answers only for the slider and returns FALSE for other tools, leaving their requests unhandled
// here. With TTF_IDISHWND set, idFrom holds a window handle rather than a control id, so the two
// cases are compared differently.
BOOL COrdineVerticale::OnTestoSuggerimento(UINT, NMHDR* nm, LRESULT*)
{
    // The slider's tip: its position.
    auto* di = reinterpret_cast<NMTTDISPINFO*>(nm);
    CWnd* cursore = GetDlgItem(1315);
    if (!di || !cursore) return FALSE;
    const bool perHandle = (di->uFlags & TTF_IDISHWND) != 0;
    const bool eIlCursore = perHandle ? reinterpret_cast<HWND>(nm->idFrom) == cursore->m_hWnd
                                      : static_cast<int>(nm->idFrom) == 1315;
    if (!eIlCursore) return FALSE;
    std::snprintf(di->szText, sizeof di->szText, "%i", static_cast<int>(cursore->SendMessage(TBM_GETPOS)));
    return TRUE;
}

// Keeps the tip in step with the thumb during a drag and hides it when the movement ends. Without
// a tool tip there is nothing to do, since OnOK reads the position from the slider itself.
void COrdineVerticale::OnHScroll(UINT nSBCode, UINT, CScrollBar*)
{
    if (!m_ToolTip.m_hWnd) return;
    CWnd* cursore = GetDlgItem(1315);
    if (nSBCode == TB_THUMBTRACK) {
        CString t;
        t.Format("%i", static_cast<int>(cursore->SendMessage(TBM_GETPOS)));
        m_ToolTip.UpdateTipText(t, cursore);
    } else if (nSBCode == TB_ENDTRACK || nSBCode == SB_ENDSCROLL) {
        m_ToolTip.Pop();
    }
}

// Moves the control states into the public members for the caller. Only button 1298 is tested, so
// the direction is 0 whenever it is not checked. Cancelling skips this and keeps the earlier
// values.
void COrdineVerticale::OnOK()
{
    m_nPercentuale = static_cast<int>(GetDlgItem(1315)->SendMessage(TBM_GETPOS));
    m_nDirezione = IsDlgButtonChecked(1298) == BST_CHECKED ? 1 : 0;
    EndDialog(IDOK);
}
