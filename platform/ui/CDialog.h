// Dialog boxes ("#32770") built from resource templates: modal and modeless, default button,
// Enter and Esc, tab order, data exchange on OK.
#pragma once

#include <functional>

#include "platform/resources/ModelliRisorse.h"
#include "platform/ui/CWnd.h"

class CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Modal: runs until EndDialog and answers its result (-1 when the template cannot be made).
    virtual INT_PTR DoModal();
    // Modal from a template the program built in memory.
    BOOL InitModalIndirect(const ModelloDialogo& modello, CWnd* pParentWnd = nullptr);
    // Modeless.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    virtual BOOL CreateIndirect(const ModelloDialogo& modello, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Focus moves as the dialog manager moves it (edits get their text selected).
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const;
    // Enter, Esc and Tab as a dialog handles them; TRUE when the message was used.
    BOOL IsDialogMessage(LPMSG lpMsg);

    UINT m_nIDHelp = 0;
    // Template, modal state and result, for the window layer and tests.
    UINT IdModello() const { return m_nIDTemplate; }
    const ModelloDialogo* Modello() const;
    BOOL Modale() const { return m_modale; }
    BOOL Terminato() const { return m_terminato; }
    int RisultatoModale() const { return m_nModalResult; }

protected:
    friend class CPropertySheet;
    DECLARE_MESSAGE_MAP()
    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    afx_msg void OnClose();
    // Builds the window and its controls from the template; sends WM_INITDIALOG.
    BOOL CreaDaModello(const ModelloDialogo& modello, CWnd* pParentWnd, bool modale);

    UINT m_nIDTemplate = 0;
    CString m_lpszTemplateName;
    CWnd* m_pParentWnd = nullptr;
    const ModelloDialogo* m_modelloInMemoria = nullptr;
    ModelloDialogo m_copiaModello;
    int m_nModalResult = -1;
    BOOL m_modale = FALSE;
    BOOL m_terminato = FALSE;
    void* m_ciclo = nullptr; // the modal loop while it runs
};

// Every modal dialog and property sheet asks this before it waits for the user: the handler gets
// the live window after its initialisation (template id, 0 for sheets) and answers whether it
// drove it. When nobody drives a modal window where no one can answer it (the offscreen platform),
// it ends with IDCANCEL.
struct GestoreFinestreModali
{
    std::function<bool(CWnd& finestra, UINT idModello)> apri;
    std::function<void(CWnd& finestra, UINT idModello, INT_PTR risultato)> chiudi;
};
GestoreFinestreModali ImpostaGestoreFinestreModali(GestoreFinestreModali gestore);
// Used by DoModal of dialogs and sheets; false when the caller must run its own loop.
bool AffidaFinestraModale(CWnd& finestra, UINT idModello);
void FinestraModaleChiusa(CWnd& finestra, UINT idModello, INT_PTR risultato);
// The owner takes no input while a modal window runs (dialogs and sheets alike): disabled, and the
// window, which Qt would disable with it, enabled again on its own. True when the owner was
// enabled, so the caller enables it again when the window ends.
bool DisabilitaProprietarioModale(CWnd& finestra, HWND proprietario);
// The owner of a modal window given none: the program's visible main window, as Windows does.
CWnd* ProprietarioModale(CWnd* dato, const CWnd* finestra);
// A modal window with no owner in this module (a component's window over the program's) blocks
// every other window of the process instead; called before the window first shows.
void ModaleSenzaProprietario(CWnd& finestra);
