/*
 * Carries the message handling shared by the dialogs and property pages. An incoming message goes
 * first to PretraduciPerTouchPad, which may rewrite a key or eat a click, then to the tooltip, and
 * last to the framework's own pre-translation. OnInitDialog binds the touch pad to its window, so
 * a derived class that wants the pad has to call it. Blinking runs from one timer over a list of
 * control ids: the timer starts with the first entry and stops when the list is empty again. The
 * sort arrow is a bitmap that the dialog owns and lends to the list's header.
 */
#include "ui/DialogoBase.h"

#include "geometry/RegoleNumeriche.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNAMIC(CDialogoBase, CDialog)
IMPLEMENT_DYNAMIC(CPaginaBase, CPropertyPage)

BOOL PretraduciPerTouchPad(MSG* pMsg, CTouchPad& pad)
{
    if (!pMsg) return FALSE;
    // The keypad's decimal key types the separator the numbers are read with.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_DECIMAL && SeparatoreDecimale() == ',')
        pMsg->wParam = VK_OEM_COMMA;
    // Only a click on one of the window's own controls, not on a part of a control or on the pad.
    if (pMsg->message == WM_LBUTTONDOWN && pMsg->hwnd && pad.m_pProprietario &&
        ::GetParent(pMsg->hwnd) == pad.m_pProprietario->m_hWnd) {
        const int id = ::GetDlgCtrlID(pMsg->hwnd);
        // When Apri answers true the click is used up, and the control under the mouse does not
        // receive it.
        if (pad.Apri(id)) return TRUE;
    }
    // A rewritten decimal key ends here too: the message was changed in place, so the normal
    // translation that follows turns it into a comma.
    return FALSE;
}

void ApriAiutoContesto(DWORD numeroAiuto)
{
    if (numeroAiuto == 0) return;
    // Help number 5, for example, asks for context 0x10005.
    if (CWinApp* app = AfxGetApp()) app->WinHelp(numeroAiuto + BASE_CONTESTO_AIUTO, HELP_CONTEXT);
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDialogoBase, CDialog)
    ON_WM_HELPINFO()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CDialogoBase::CDialogoBase(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

CDialogoBase::~CDialogoBase()
{
    // The header control was merely lent this handle; deleting it is the dialog's job.
    if (m_hBitmapIntestazione) {
        ::DeleteObject(m_hBitmapIntestazione);
        m_hBitmapIntestazione = nullptr;
    }
    // Modeless dialogs are simply deleted.
    if (m_hWnd) DestroyWindow();
}

void CDialogoBase::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

BOOL CDialogoBase::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_TouchPad.Collega(this);
    return TRUE;
}

BOOL CDialogoBase::PreTranslateMessage(MSG* pMsg)
{
    if (PretraduciPerTouchPad(pMsg, m_TouchPad)) return TRUE;
    // The tooltip window is not created by this class, so relaying starts once someone has created
    // it.
    if (m_ToolTip.m_hWnd) m_ToolTip.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CDialogoBase::OnHelpInfo(HELPINFO*)
{
    ApriAiutoContesto(m_nNumeroAiuto);
    // F1 never reaches the parent.
    return TRUE;
}

// Default() passes on the message being handled with its original parameters, so pDC is not
// needed.
BOOL CDialogoBase::OnEraseBkgnd(CDC* pDC) { return static_cast<BOOL>(Default()); }

HBRUSH CDialogoBase::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (pDC) pDC->SetBkMode(OPAQUE);
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CDialogoBase::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_LAMPEGGIO) {
        for (INT_PTR i = 0; i < m_aLampeggianti.GetSize(); ++i) {
            // Each control flips from its own present state, and an id with no control behind it
            // is skipped.
            if (CWnd* controllo = GetDlgItem(static_cast<int>(m_aLampeggianti[i])))
                controllo->ShowWindow(controllo->IsWindowVisible() ? SW_HIDE : SW_SHOW);
        }
    }
    CDialog::OnTimer(nIDEvent);
}

void CDialogoBase::AggiungiLampeggio(UINT idControllo, UINT periodo)
{
    // Tested before the id is added, so the timer starts on the step from no entries to one. A
    // first call with 500 and a second with 200 leave both controls on 500 ms. The window must
    // already exist.
    if (m_aLampeggianti.GetSize() == 0) SetTimer(TIMER_LAMPEGGIO, periodo);
    // A second entry for the same id would flip the control twice per tick and cancel the
    // blinking.
    for (INT_PTR i = 0; i < m_aLampeggianti.GetSize(); ++i)
        if (m_aLampeggianti[i] == idControllo) return;
    m_aLampeggianti.Add(idControllo);
}

void CDialogoBase::TogliLampeggio(UINT idControllo, BOOL mostra)
{
    for (INT_PTR i = 0; i < m_aLampeggianti.GetSize(); ++i) {
        if (m_aLampeggianti[i] != idControllo) continue;
        m_aLampeggianti.RemoveAt(i);
        if (CWnd* controllo = GetDlgItem(static_cast<int>(idControllo))) controllo->ShowWindow(mostra ? SW_SHOW : SW_HIDE);
        // An id is listed at most once, so the search can stop at the first match.
        break;
    }
    if (m_aLampeggianti.GetSize() == 0 && m_hWnd) KillTimer(TIMER_LAMPEGGIO);
}

void CDialogoBase::AttivaControllo(UINT idControllo)
{
    CWnd* controllo = GetDlgItem(static_cast<int>(idControllo));
    if (!controllo) return;
    controllo->SetFocus();
    char classe[32] = {};
    controllo->GetClassName(classe, static_cast<int>(sizeof classe));
    // Start 0 with end -1 selects the whole text. The class name must match exactly, so edits
    // registered under another class name just get the focus.
    if (CString(classe) == "Edit") controllo->SendMessage(EM_SETSEL, 0, -1);
}

BOOL CDialogoBase::Visibile() const { return m_hWnd && IsWindowVisible(); }

void CDialogoBase::FrecciaIntestazione(CListCtrl* pLista, int colonna, BOOL crescente)
{
    if (!pLista || !pLista->m_hWnd) return;
    CWnd* intestazione = pLista->GetHeaderCtrl();
    // Falls back to the list's first child window, which may be something else; hence the class
    // check below.
    if (!intestazione) intestazione = pLista->GetWindow(GW_CHILD);
    if (!intestazione) return;
    char classe[64] = {};
    intestazione->GetClassName(classe, static_cast<int>(sizeof classe));
    if (CString(classe).CompareNoCase("SysHeader32") != 0) return;

    CRect client;
    intestazione->GetClientRect(&client);
    const int altezza = client.Height();
    char didascalia[257] = {};
    HDITEM voce{};
    voce.mask = HDI_WIDTH | HDI_TEXT;
    voce.pszText = didascalia;
    voce.cchTextMax = 256;
    if (!intestazione->SendMessage(HDM_GETITEM, static_cast<WPARAM>(colonna), reinterpret_cast<LPARAM>(&voce))) return;
    const int larghezza = voce.cxy;
    if (larghezza <= 0 || altezza <= 0) return;

    if (m_hBitmapIntestazione) {
        ::DeleteObject(m_hBitmapIntestazione);
        m_hBitmapIntestazione = nullptr;
    }
    CClientDC dcIntestazione(intestazione);
    CDC dc;
    dc.CreateCompatibleDC(&dcIntestazione);
    // Made compatible with the header's DC, not the memory DC: a new memory DC holds a monochrome
    // bitmap, and the result would be monochrome too.
    m_hBitmapIntestazione = ::CreateCompatibleBitmap(dcIntestazione.GetSafeHdc(), larghezza, altezza);
    if (!m_hBitmapIntestazione) return;
    HGDIOBJ bitmapPrima = dc.SelectObject(static_cast<HGDIOBJ>(m_hBitmapIntestazione));
    dc.FillSolidRect(0, 0, larghezza, altezza, ::GetSysColor(COLOR_BTNFACE));
    // The last 32 pixels are kept for the arrow. In a column 100 wide the caption ends at 68, and
    // the arrow spans 72 to 80 with its apex at 76. Narrower columns get the arrow without a
    // caption.
    if (larghezza > 32) {
        HGDIOBJ fontPrima = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
        dc.SetBkMode(TRANSPARENT);
        CRect testo(0, 0, larghezza - 32, altezza);
        dc.DrawText(didascalia, -1, &testo, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_VCENTER | DT_LEFT);
        dc.SelectObject(fontPrima);
    }
    CPen bianca(PS_SOLID, 1, RGB(255, 255, 255));
    CPen nera(PS_SOLID, 1, RGB(0, 0, 0));
    // The DC's original pen is kept from this first selection and put back at the end, so that
    // neither local pen is still selected when it is destroyed.
    CPen* pennaPrima = dc.SelectObject(&bianca);
    const int apice = larghezza - 24;
    if (crescente) {
        // Apex up: left side light, base and right side dark.
        dc.MoveTo(apice, 4);
        dc.LineTo(apice - 4, 12);
        dc.SelectObject(&nera);
        dc.LineTo(apice + 4, 12);
        dc.LineTo(apice, 4);
    } else {
        // Apex down: top and left side light, right side dark.
        dc.MoveTo(apice + 4, 4);
        dc.LineTo(apice - 4, 4);
        dc.LineTo(apice, 12);
        dc.SelectObject(&nera);
        dc.LineTo(apice + 4, 4);
    }
    dc.SelectObject(pennaPrima);
    // The bitmap has to leave the memory DC before the header can draw with it, since a bitmap can
    // be selected into one DC at a time.
    dc.SelectObject(bitmapPrima);

    const int colonne = static_cast<int>(intestazione->SendMessage(HDM_GETITEMCOUNT));
    // Goes through the whole header, so the column that had the arrow before returns to plain
    // text. The other columns end up centred, whatever their alignment was.
    for (int i = 0; i < colonne; ++i) {
        HDITEM impostazione{};
        if (i == colonna) {
            impostazione.mask = HDI_FORMAT | HDI_BITMAP;
            impostazione.fmt = HDF_BITMAP;
            impostazione.hbm = m_hBitmapIntestazione;
        } else {
            impostazione.mask = HDI_FORMAT;
            impostazione.fmt = HDF_STRING | HDF_CENTER;
        }
        intestazione->SendMessage(HDM_SETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&impostazione));
    }
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPaginaBase, CPropertyPage)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CPaginaBase::CPaginaBase(UINT nIDTemplate, UINT nIDCaption) : CPropertyPage(nIDTemplate, nIDCaption) {}

CPaginaBase::~CPaginaBase() = default;

void CPaginaBase::DoDataExchange(CDataExchange* pDX) { CPropertyPage::DoDataExchange(pDX); }

BOOL CPaginaBase::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_TouchPad.Collega(this);
    return TRUE;
}

BOOL CPaginaBase::PreTranslateMessage(MSG* pMsg)
{
    // Same order as in CDialogoBase: an eaten click reaches neither the tooltip nor the page's own
    // handling.
    if (PretraduciPerTouchPad(pMsg, m_TouchPad)) return TRUE;
    if (m_ToolTip.m_hWnd) m_ToolTip.RelayEvent(pMsg);
    return CPropertyPage::PreTranslateMessage(pMsg);
}

BOOL CPaginaBase::OnHelpInfo(HELPINFO*)
{
    ApriAiutoContesto(m_nNumeroAiuto);
    // TRUE ends the F1 handling here, so the property sheet is not asked as well.
    return TRUE;
}
