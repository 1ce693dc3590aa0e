// Multiple documents: the main frame holds the MDI client (a Qt MDI area), whose child frames
// each hold a view of a document.
#pragma once

#include "platform/ui/CFrameWnd.h"

class QMdiArea;

constexpr UINT WM_MDIACTIVATE = 0x0222, WM_MDIGETACTIVE = 0x0229, WM_MDISETMENU = 0x0230, WM_MDITILE = 0x0226,
               WM_MDICASCADE = 0x0227, WM_MDIICONARRANGE = 0x0228, WM_MDIMAXIMIZE = 0x0225, WM_MDINEXT = 0x0224,
               WM_MDIDESTROY = 0x0221, WM_MDIRESTORE = 0x0223;
constexpr UINT MDITILE_VERTICAL = 0x0000, MDITILE_HORIZONTAL = 0x0001;
// The window menu's entries of the open children, as many as nine.
constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00, AFX_IDM_LAST_MDICHILD = 0xFF08;

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd
{
    DECLARE_DYNAMIC(CMDIFrameWnd)
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    CFrameWnd* GetActiveFrame() override;
    CDocument* GetActiveDocument() override;
    void OnIdleUpdateCmdUI() override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    // The window menu (the pop-up holding the tile and cascade items) lists the open children,
    // the active one checked; its items (from AFX_IDM_FIRST_MDICHILD) activate them.
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;

    // The active child frame; pbMaximized tells whether it fills the client.
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    void MDINext();
    void MDICascade();
    void MDITile(int nType = MDITILE_VERTICAL);
    void MDIIconArrange() {}
    // The children in creation order.
    std::vector<CMDIChildWnd*> FigliMDI() const;
    // The shared menu while a child of this kind is active; null keeps the frame's own.
    CMenu* MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu);

    HWND m_hWndMDIClient = nullptr;
    QMdiArea* AreaMDI() const;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnWindowCascade();
    afx_msg void OnWindowTileHorz();
    afx_msg void OnWindowTileVert();
    afx_msg void OnWindowArrange();
    afx_msg void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
    afx_msg LRESULT OnMdiActivateMessage(WPARAM wParam, LPARAM lParam);

    friend class CMDIChildWnd;
    void FiglioAttivato(HWND hFiglio);
    HWND m_hAttivo = nullptr;
};

class CMDIChildWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    BOOL IsMDIChild() const override { return TRUE; }
    void ActivateFrame(int nCmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;

    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIDestroy() { DestroyWindow(); }
    void MDIMaximize();
    void MDIRestore();

    HMENU m_hMenuShared = nullptr;
};
