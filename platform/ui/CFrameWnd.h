// Frame windows: the window that holds a view (or the MDI client), its menu, accelerators,
// control bars and title, and routes commands to the active view and document.
#pragma once

#include <vector>

#include "platform/resources/Risorse.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CView.h"

class CControlBar;
class QMainWindow;

constexpr DWORD FWS_ADDTOTITLE = 0x00008000L, FWS_PREFIXTITLE = 0x00004000L, FWS_SNAPTOBARS = 0x00002000L;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800, AFX_IDW_STATUS_BAR = 0xE801, AFX_IDW_PREVIEW_BAR = 0xE802,
               AFX_IDW_DIALOGBAR = 0xE805, AFX_IDW_DOCKBAR_TOP = 0xE81B, AFX_IDW_DOCKBAR_LEFT = 0xE81C,
               AFX_IDW_DOCKBAR_RIGHT = 0xE81D, AFX_IDW_DOCKBAR_BOTTOM = 0xE81E, AFX_IDW_DOCKBAR_FLOAT = 0xE81F;
constexpr UINT WM_SETMESSAGESTRING = 0x0362;
constexpr UINT WPF_SETMINPOSITION = 0x0001, WPF_RESTORETOMAXIMIZED = 0x0002;

struct WINDOWPLACEMENT
{
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl);
BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl);
// Accelerators of the table for a key message: WM_COMMAND to the window, TRUE when one matched.
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);

class CFrameWnd : public CWnd
{
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const CRect rectDefault;
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    // Title, menu, accelerators and icon from the resources of that id.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

    // Views and documents.
    CView* GetActiveView() const;
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
    CString GetTitle() const { return m_strTitle; }
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    BOOL IsFrameWnd() const { return TRUE; }
    CFrameWnd* GetParentFrame() const;
    // MDI frames answer FALSE for their children.
    virtual BOOL IsMDIChild() const { return FALSE; }

    // Layout of the bars and the view or MDI client.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    void EnableDocking(DWORD dwDockStyle);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = 0x1000L /* CBRS_ALIGN_TOP */);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CControlBar* GetControlBar(UINT nID);
    const std::vector<CControlBar*>& Barre() const { return m_barre; }
    // Which bars show, where they dock and float, kept in the profile section.
    void SaveBarState(LPCTSTR lpszProfileName) const;
    void LoadBarState(LPCTSTR lpszProfileName);
    // The status bar's first pane.
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    // Every bar hears its commands' state (CCmdUI) with this frame as the target.
    virtual void OnIdleUpdateCmdUI();

    // Menus.
    HMENU GetMenu() const { return ::GetMenu(m_hWnd); }
    void SetMenu(HMENU hMenu) { ::SetMenu(m_hWnd, hMenu); }
    virtual HMENU GetDefaultMenu() { return m_hMenuDefault; }
    HACCEL GetDefaultAccelerator() const { return m_hAccelTable; }

    // Whole screen, without frame, and back to the placement before.
    void ImpostaSchermoIntero(BOOL bSchermoIntero);
    BOOL SchermoIntero() const { return m_bSchermoIntero; }

    BOOL m_bAutoMenuEnable = TRUE;
    HMENU m_hMenuDefault = nullptr;
    HACCEL m_hAccelTable = nullptr;
    UINT m_nIDHelp = 0;

    // The Qt main window behind a top-level frame (null for MDI children).
    QMainWindow* FinestraQt() const;
    void AggiungiBarra(CControlBar* pBar);
    void RimuoviBarra(CControlBar* pBar);

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg LRESULT OnInitMenuPopupWm(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUIMessage(WPARAM, LPARAM);
    afx_msg BOOL OnBarCheck(UINT nID);
    afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);

public:
    // True for a key without Ctrl or Alt that writes or erases text in the edit box (or editable
    // combo) it was typed into: the frame's accelerators leave it to the box.
    static bool TastoDiUnCampoDiTesto(const MSG* pMsg);
    // WM_INITMENUPOPUP: the items of the pop-up hear their commands' state.
    virtual void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);

protected:
    CString m_strTitle;
    CView* m_pViewActive = nullptr;
    CCreateContext* m_pContextCreazione = nullptr;
    UINT m_nIDResource = 0;
    DWORD m_dwDockStyle = 0;
    std::vector<CControlBar*> m_barre;
    BOOL m_bSchermoIntero = FALSE;
    BOOL m_bAggiungiTitolo = TRUE;
    WINDOWPLACEMENT m_piazzamentoPrima{};
};
