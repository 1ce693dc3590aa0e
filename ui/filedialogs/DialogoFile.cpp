/*
 * Adds a touch pad to the standard file dialog through the system's dialog hook. The constructor
 * installs ProceduraHook, which binds the pad and takes over the file-name box when the dialog is
 * ready, and lets go of the box on destruction. In between, CEditNomeFile opens the pad on a
 * click.
 */
#include "ui/filedialogs/DialogoFile.h"

#include "platform/ui/NotificheDialogoFile.h"

IMPLEMENT_DYNAMIC(CDialogoFile, CFileDialog)

LRESULT CEditNomeFile::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
    if (message == WM_LBUTTONDOWN && m_pTouchPad && m_hWnd) m_pTouchPad->Apri(GetDlgCtrlID());
    return r;
}

CDialogoFile::CDialogoFile(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                           LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd)
{
    m_ofn.Flags |= OFN_ENABLEHOOK;
    m_ofn.lpfnHook = &CDialogoFile::ProceduraHook;
}

CDialogoFile::~CDialogoFile() = default;

UINT_PTR CDialogoFile::ProceduraHook(HWND hdlg, UINT message, WPARAM, LPARAM lParam)
{
    // The hook is static, so the object is found from the panel's window; messages for which none
    // is found are left alone.
    auto* dialogo = dynamic_cast<CDialogoFile*>(CFileDialog::DaPannello(hdlg));
    if (!dialogo) return 0;
    if (message == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE) {
        dialogo->CenterWindow(dialogo->m_pGenitore);
        dialogo->m_TouchPad.Collega(dialogo);
        // The m_hWnd test keeps a repeated notification from subclassing the box twice.
        if (dialogo->GetDlgItem(IDC_FD_NOMEFILE) && !dialogo->m_NomeFile.m_hWnd) {
            dialogo->m_NomeFile.m_pTouchPad = &dialogo->m_TouchPad;
            dialogo->m_NomeFile.SubclassDlgItem(IDC_FD_NOMEFILE, dialogo);
        }
    } else if (message == WM_DESTROY) {
        if (dialogo->m_NomeFile.m_hWnd) dialogo->m_NomeFile.UnsubclassWindow();
        dialogo->m_NomeFile.m_pTouchPad = nullptr;
    }
    // The system's handling always goes on.
    return 0;
}
