/*
 * Adds a strip of recent folders and preview controls to the standard file dialog and keeps it
 * aligned. OnInitDialog loads the folder history, measures the name box and then runs Disponi,
 * which OnSize repeats after each resize. Selection changes store the file's texts, and
 * DrawPreview paints from them whenever the selection, the layout or the check box changes.
 * Choosing a recent folder drives the dialog through its own name box, and accepting a file puts
 * its folder at the top of the saved history.
 */
#include "ui/filedialogs/XFileDialog.h"

#include "integration/Traduzione.h"
#include "platform/core/InfoFile.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/resources/CostantiRisorse.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/NotificheDialogoFile.h"

IMPLEMENT_DYNAMIC(CXFileDialog, CFileDialog)

namespace {

// Set when the program starts: the first layout of a run focuses the recent folders.
bool g_bPrimaDisposizione = true;

// Controls start visible; OnInitDialog hides the two buttons where they have no use.
ModelloControllo Voce(const char* classe, const char* testo, int id, int x, int y, int cx, int cy, DWORD stile)
{
    return ModelloControllo::Crea(classe, testo, id, x, y, cx, cy, stile | WS_VISIBLE);
}

} // namespace

ModelloDialogo ModelloXFileDialog()
{
    ModelloDialogo m;
    m.id.nome = "IDD_XFILEDIALOG";
    m.cx = 413;
    m.cy = 35;
    // WS_CHILD with DS_CONTROL lets the template live inside another dialog, with the Tab key
    // passing through its controls.
    m.stile = WS_CHILD | WS_CLIPSIBLINGS | DS_CONTROL | DS_SETFONT;
    m.font.presente = true;
    m.font.punti = 8;
    m.font.nome = "MS Sans Serif";
    m.controlli = {
        Voce("Static", "Cartelle recenti", IDC_XFD_ETICHETTA_RECENTI, 13, 3, 51, 8, SS_LEFT),
        Voce("ComboBox", "", IDC_XFD_RECENTI, 85, 1, 260, 130, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
        Voce("Static", "Cartelle", IDC_XFD_ETICHETTA_CARTELLE, 13, 18, 51, 8, SS_LEFT),
        Voce("ComboBox", "", IDC_XFD_CARTELLE, 85, 16, 260, 130, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
        Voce("Button", "Galleria", IDC_XFD_GALLERIA, 351, 1, 50, 12, BS_PUSHBUTTON | WS_TABSTOP),
        Voce("Button", "Anteprima", IDC_XFD_ANTEPRIMA, 351, 17, 50, 12, BS_AUTOCHECKBOX | WS_TABSTOP),
    };
    return m;
}

CString CartellaDelPercorso(const CString& percorso)
{
    // The later of the two separators counts, so mixed paths work: "C:\dati/foto\a.jpg" gives
    // "C:\dati/foto".
    const int i = std::max(percorso.ReverseFind('/'), percorso.ReverseFind('\\'));
    return i < 0 ? percorso : percorso.Left(i);
}

BEGIN_MESSAGE_MAP(CXFileDialog, CFileDialog)
    ON_WM_SIZE()
    ON_CBN_SELENDOK(IDC_XFD_RECENTI, OnSelendokMruCombo)
    ON_BN_CLICKED(IDC_XFD_ANTEPRIMA, OnPreview)
END_MESSAGE_MAP()

CXFileDialog::CXFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                           LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd), m_cbMRU(FALSE),
      m_dwFlags(dwFlags)
{
    ImpostaPannello(ModelloXFileDialog());
}

CXFileDialog::~CXFileDialog() = default;

INT_PTR CXFileDialog::DoModal()
{
    HWND focus = ::GetFocus();
    HWND proprietario = m_pGenitore ? m_pGenitore->m_hWnd : nullptr;
    // Only an owner found enabled is disabled and enabled again; one that was already disabled
    // stays so.
    const bool riabilita = proprietario && ::IsWindowEnabled(proprietario);
    if (riabilita) ::EnableWindow(proprietario, FALSE);
    const INT_PTR r = CFileDialog::DoModal();
    // The owner is enabled before the focus returns, since a disabled window cannot take it. Both
    // handles are checked because their windows may have been destroyed while the dialog was open.
    if (riabilita && ::IsWindow(proprietario)) ::EnableWindow(proprietario, TRUE);
    if (focus && ::IsWindow(focus)) ::SetFocus(focus);
    return r == IDOK ? IDOK : IDCANCEL;
}

// The flag is shared by all instances, so the next layout of whichever dialog comes first uses it
// up.
void CXFileDialog::RipristinaPrimaDisposizione() { g_bPrimaDisposizione = true; }

// The dialog is searched before the panel; null means that neither has the control, and callers
// must check for it.
CWnd* CXFileDialog::Controllo(int id) const
{
    if (CWnd* c = GetDlgItem(id)) return c;
    return Pannello() ? Pannello()->GetDlgItem(id) : nullptr;
}

CRect CXFileDialog::RettangoloDi(CWnd* controllo) const
{
    CRect r;
    controllo->GetWindowRect(&r);
    ScreenToClient(&r);
    return r;
}

void CXFileDialog::Sposta(CWnd* controllo, const CRect& rettangolo) const
{
    CRect r = rettangolo;
    ClientToScreen(&r);
    // MoveWindow expects the coordinates of the control's own parent, which for the strip is the
    // panel. With the panel's client area starting at y 300 in the dialog, a top of 320 becomes
    // 20.
    if (CWnd* genitore = controllo->GetParent()) genitore->ScreenToClient(&r);
    controllo->MoveWindow(&r);
}

BOOL CXFileDialog::OnInitDialog()
{
    CFileDialog::OnInitDialog();
    // Attaching the object to the template's combo also runs its PreSubclassWindow, which removes
    // sorting before any entry is loaded.
    if (CWnd* p = Pannello(); p && p->GetDlgItem(IDC_XFD_RECENTI)) m_cbMRU.SubclassDlgItem(IDC_XFD_RECENTI, p);
    if (m_cbMRU.m_hWnd) {
        // Must precede LoadHistory, which applies the check while reading; folders that no longer
        // exist are then left out.
        m_cbMRU.SetCheckAccess(TRUE);
        m_cbMRU.LoadHistory("FolderHistory", "Folder", TRUE, nullptr);
        // The most recent folder replaces whatever selection LoadHistory restored.
        if (m_cbMRU.GetCount() > 0) m_cbMRU.SetCurSel(0);
    }
    if (!GetDlgItem(m_idNomeFile)) m_idNomeFile = IDC_FD_NOMEFILE;
    m_nNomeSinistra = 90;
    // Measured once, before the first layout, and imposed by every later one, so the column's left
    // edge stays put when the dialog is resized.
    if (CWnd* nome = GetDlgItem(m_idNomeFile)) m_nNomeSinistra = RettangoloDi(nome).left;
    if (!m_strTitolo.IsEmpty()) SetWindowText(m_strTitolo);
    // Previewing needs both an open dialog and a function to draw with.
    if (!m_bOpenFileDialog || !m_pAnteprima) {
        if (CWnd* c = Controllo(IDC_XFD_ANTEPRIMA)) c->ShowWindow(SW_HIDE);
        if (CWnd* c = Controllo(IDC_XFD_GALLERIA)) c->ShowWindow(SW_HIDE);
    }
    if (Pannello()) TraduciDialogo(Pannello());
    // OnSize skips the layout until this is set, so no layout runs before the left edge has been
    // measured.
    m_bInizializzato = true;
    Disponi();
    return TRUE;
}

void CXFileDialog::OnSize(UINT nType, int cx, int cy)
{
    // The standard handling goes first: Disponi lines up with the positions it gives to the
    // standard controls.
    Default();
    if (m_bInizializzato) Disponi();
}

void CXFileDialog::Disponi()
{
    CWnd* nome = GetDlgItem(m_idNomeFile);
    CWnd* tipo = GetDlgItem(m_idTipo);
    CWnd* etichettaNome = GetDlgItem(m_idEtichettaNome);
    CWnd* etichettaTipo = GetDlgItem(m_idEtichettaTipo);
    // The layout depends on all four controls, so without any one of them nothing is moved and the
    // focus is left alone.
    if (!nome || !tipo || !etichettaNome || !etichettaTipo) return;
    CRect rNome = RettangoloDi(nome), rTipo = RettangoloDi(tipo);
    CRect rEtNome = RettangoloDi(etichettaNome), rEtTipo = RettangoloDi(etichettaTipo);
    rNome.left = m_nNomeSinistra;
    rTipo.left = m_nNomeSinistra;
    rEtNome.right = m_nNomeSinistra - 2;
    rEtTipo.right = m_nNomeSinistra - 2;
    Sposta(nome, rNome);
    Sposta(tipo, rTipo);
    Sposta(etichettaNome, rEtNome);
    Sposta(etichettaTipo, rEtTipo);
    // The gap between the name and type rows is reused for the added rows. If the name box ends at
    // 220 and the type box runs from 226 to 246, the gap is 6 and the recent folders start at 252.
    const int salto = rTipo.top - rNome.bottom;
    const int saltoEtichette = rEtTipo.top - rEtNome.bottom;

    // Each added control keeps its height and lines up under the type row.
    auto SottoA = [&](int id, const CRect& sopra, int sinistra, int destra, int distanza) {
        CRect r;
        if (CWnd* c = Controllo(id)) {
            const CRect attuale = RettangoloDi(c);
            r = CRect(sinistra, sopra.bottom + distanza, destra, sopra.bottom + distanza + attuale.Height());
            Sposta(c, r);
        }
        return r;
    };
    // Each call returns the rectangle it placed, from which the next row hangs, so the order of
    // these calls matters.
    const CRect rRecenti = SottoA(IDC_XFD_RECENTI, rTipo, rTipo.left, rTipo.right, salto);
    const CRect rCartelle = SottoA(IDC_XFD_CARTELLE, rRecenti, rTipo.left, rTipo.right, salto);
    const CRect rEtRecenti = SottoA(IDC_XFD_ETICHETTA_RECENTI, rEtTipo, rEtTipo.left, rEtTipo.right, saltoEtichette);
    SottoA(IDC_XFD_ETICHETTA_CARTELLE, rEtRecenti, rEtTipo.left, rEtTipo.right, saltoEtichette);

    CWnd* ok = GetDlgItem(IDOK);
    CWnd* elenco = GetDlgItem(m_idElenco);
    if (m_bOpenFileDialog && ok) {
        const CRect rOk = RettangoloDi(ok);
        // The two buttons take the width of the OK button and the height of the combo they stand
        // beside.
        if (CWnd* c = Controllo(IDC_XFD_ANTEPRIMA)) Sposta(c, CRect(rOk.left, rCartelle.top, rOk.right, rCartelle.bottom));
        if (CWnd* c = Controllo(IDC_XFD_GALLERIA)) Sposta(c, CRect(rOk.left, rRecenti.top, rOk.right, rRecenti.bottom));
        if (elenco) {
            const CRect rElenco = RettangoloDi(elenco);
            // The area runs from 5 pixels right of the list to OK's right edge: a list ending at
            // 450 and an OK ending at 600 give 455 to 600.
            m_rcAnteprima = CRect(rElenco.right + 5, rElenco.top, rOk.right, rElenco.bottom);
        }
        DrawPreview();
    }
    if (!(m_dwFlags & OFN_HIDEREADONLY))
        if (CWnd* c = GetDlgItem(m_idSolaLettura)) {
            const CRect attuale = RettangoloDi(c);
            Sposta(c, CRect(rTipo.left, rRecenti.bottom + salto, rTipo.right, rRecenti.bottom + salto + attuale.Height()));
        }

    // Only the first layout in the whole run takes this branch; later ones, resizes included, put
    // the focus in the name box.
    if (g_bPrimaDisposizione) {
        g_bPrimaDisposizione = false;
        if (m_cbMRU.m_hWnd) m_cbMRU.SetFocus();
    } else {
        // A start of -1 clears any selection in the combo's edit field.
        if (m_cbMRU.m_hWnd) m_cbMRU.SetEditSel(-1, 0);
        nome->SetFocus();
    }
}

BOOL CXFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* n = reinterpret_cast<const NMHDR*>(lParam);
    if (n && n->code == CDN_SELCHANGE) {
        // The texts are kept because DrawPreview also runs from the layout and the check box, when
        // no notification is at hand.
        m_strSpec = ChiediTestoDialogoFile(this, CDM_GETSPEC);
        m_strCartella = ChiediTestoDialogoFile(this, CDM_GETFOLDERPATH);
        m_strPercorso = ChiediTestoDialogoFile(this, CDM_GETFILEPATH);
        DrawPreview();
    }
    // The base class still receives every notification, including the one used here.
    return CFileDialog::OnNotify(wParam, lParam, pResult);
}

void CXFileDialog::DrawPreview()
{
    CWnd* anteprima = Controllo(IDC_XFD_ANTEPRIMA);
    // Without a function, a ticked check box and a window there is nothing to draw, so callers
    // need not test first.
    if (!m_pAnteprima || !anteprima || anteprima->SendMessage(BM_GETCHECK) != BST_CHECKED || !m_hWnd) return;
    CClientDC dc(this);
    // With no file selected the area is filled, which wipes the previous picture.
    if (!m_strSpec.IsEmpty())
        m_pAnteprima(&dc, m_strPercorso, m_rcAnteprima, nullptr, m_rcAnteprima);
    else
        dc.FillSolidRect(&m_rcAnteprima, GetSysColor(COLOR_BACKGROUND));
}

void CXFileDialog::OnPreview()
{
    CWnd* elenco = GetDlgItem(m_idElenco);
    CWnd* ok = GetDlgItem(IDOK);
    CWnd* anteprima = Controllo(IDC_XFD_ANTEPRIMA);
    if (elenco && ok && anteprima) {
        CRect r = RettangoloDi(elenco);
        const int destra = RettangoloDi(ok).right;
        // A ticked box ends the list 150 pixels short of OK's right edge, an unticked one gives
        // the width back: with that edge at 600, 450 or 600.
        r.right = anteprima->SendMessage(BM_GETCHECK) == BST_CHECKED ? destra - LARGHEZZA_ANTEPRIMA_XFD : destra;
        Sposta(elenco, r);
    }
    DrawPreview();
}

void CXFileDialog::OnSelendokMruCombo()
{
    const int i = m_cbMRU.GetCurSel();
    if (i < 0) return;
    CString cartella;
    m_cbMRU.GetLBText(i, cartella);
    // A folder may have vanished since the history was loaded, and its path would then be handled
    // as a file name.
    if (cartella.IsEmpty() || !EUnaCartella(cartella)) return;
    // The dialog moves to a folder typed into its name box; what the user typed stays.
    const CString digitato = ChiediTestoDialogoFile(this, CDM_GETSPEC);
    SendMessage(CDM_SETCONTROLTEXT, static_cast<WPARAM>(IDC_FD_NOMEFILE), reinterpret_cast<LPARAM>(cartella.GetString()));
    // SendMessage returns only after the dialog has dealt with the command, so the typed text can
    // be put back right after it.
    SendMessage(WM_COMMAND, IDOK, 0);
    SendMessage(CDM_SETCONTROLTEXT, static_cast<WPARAM>(IDC_FD_NOMEFILE), reinterpret_cast<LPARAM>(digitato.GetString()));
}

BOOL CXFileDialog::OnFileNameOK()
{
    if (m_cbMRU.m_hWnd) {
        // AddString also selects the new entry, so the current text that SaveHistory adds again is
        // this same folder and the list does not change. For "C:\foto\a.jpg", "C:\foto" is stored
        // as "Folder0".
        m_cbMRU.AddString(CartellaDelPercorso(GetPathName()));
        m_cbMRU.SaveHistory(TRUE);
    }
    // The history is already saved at this point, whatever the base class answers about the file.
    return CFileDialog::OnFileNameOK();
}
