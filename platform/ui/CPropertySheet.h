// Property sheets and their pages: tabs, OK, Cancel, Apply and Help, or a wizard with Back,
// Next and Finish. Pages are child dialogs made from their templates when first shown.
#pragma once

#include <vector>

#include "platform/ui/CDialog.h"

class CPropertySheet;
class CTabCtrl;

constexpr int ID_APPLY_NOW = 0x3021;
constexpr int ID_WIZBACK = 0x3023;
constexpr int ID_WIZNEXT = 0x3024;
constexpr int ID_WIZFINISH = 0x3025;
constexpr int AFX_IDC_TAB_CONTROL = 0x3020;
constexpr DWORD PSWIZB_BACK = 0x1, PSWIZB_NEXT = 0x2, PSWIZB_FINISH = 0x4, PSWIZB_DISABLEDFINISH = 0x8;
constexpr DWORD PSH_WIZARD = 0x20, PSH_NOAPPLYNOW = 0x80, PSH_HASHELP = 0x200;
constexpr int PSBTN_BACK = 0, PSBTN_NEXT = 1, PSBTN_FINISH = 2, PSBTN_OK = 3, PSBTN_APPLYNOW = 4,
              PSBTN_CANCEL = 5, PSBTN_HELP = 6;

struct PROPSHEETHEADER
{
    DWORD dwSize = sizeof(PROPSHEETHEADER);
    DWORD dwFlags = 0;
    UINT nStartPage = 0;
};

class CPropertyPage : public CDialog
{
    DECLARE_DYNAMIC(CPropertyPage)
public:
    explicit CPropertyPage(UINT nIDTemplate = 0, UINT nIDCaption = 0);

    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    virtual BOOL OnApply();
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    virtual BOOL OnWizardFinish();
    void OnOK() override;
    void OnCancel() override;
    void SetModified(BOOL bChanged = TRUE);
    void CancelToClose();
    BOOL Modificata() const { return m_modificata; }
    CPropertySheet* Foglio() const { return m_foglio; }

    CString m_strCaption;
    PROPSHEETHEADER m_psp; // only dwFlags is used

protected:
    friend class CPropertySheet;
    BOOL m_bFirstSetActive = TRUE;
    BOOL m_modificata = FALSE;
    CPropertySheet* m_foglio = nullptr;
};

class CPropertySheet : public CWnd
{
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return static_cast<int>(m_pagine.size()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_attiva; }
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }
    CTabCtrl* GetTabControl() const;
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    BOOL IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
    void SetWizardButtons(DWORD dwFlags);
    void SetFinishText(LPCTSTR lpszText);
    BOOL PressButton(int nButton);
    void EndDialog(int nEndID);

    virtual INT_PTR DoModal();
    virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1), DWORD dwExStyle = 0);
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The user's choice of a tab: the page shown leaves only when it takes its values.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    virtual BOOL OnInitDialog();

    PROPSHEETHEADER m_psh;
    BOOL Terminato() const { return m_terminato; }
    int RisultatoModale() const { return m_risultato; }
    // Called by pages whose modified state changed.
    void AggiornaApplica();

protected:
    BOOL CreaFoglio(CWnd* pParentWnd, bool modale);
    BOOL Attiva(int nPage, bool controllaUscita);
    BOOL Applica();
    void Annulla();
    void Successiva();
    void Precedente();
    void Fine();

    std::vector<CPropertyPage*> m_pagine;
    CString m_titolo;
    CWnd* m_pParentWnd = nullptr;
    int m_attiva = -1;
    UINT m_iniziale = 0;
    DWORD m_pulsantiWizard = PSWIZB_NEXT;
    CRect m_areaPagina;
    int m_risultato = -1;
    BOOL m_terminato = FALSE;
    BOOL m_modale = FALSE;
    void* m_ciclo = nullptr;
};
