#include "platform/ui/CFrameWnd.h"

#include <algorithm>

#include <QByteArray>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <limits>
#include <QLayout>
#include <QCoreApplication>
#include <QPixmap>
#include <QMdiSubWindow>
#include <QToolBar>

#include "platform/core/detail/QtTesto.h"
#include "platform/ui/CControlBar.h"
#include "platform/ui/CDialogBar.h"
#include "platform/ui/CStatusBar.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/detail/Cornici.h"
#include "platform/ui/Schermo.h"

using namespace ui;

const CRect CFrameWnd::rectDefault(0, 0, 0, 0);

namespace {

void InizialeSuDiscendenti(HWND h)
{
    if (!Valida(h)) return;
    const std::vector<HWND> figli = h->figli;
    for (HWND f : figli) {
        if (auto* v = dynamic_cast<CView*>(CWnd::FromHandlePermanent(f))) v->SendMessage(WM_INITIALUPDATE);
        InizialeSuDiscendenti(f);
    }
}

bool TastoGiu(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

} // namespace

int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG msg)
{
    const TabellaAcceleratori* t = TabellaDaAcceleratori(hAccTable);
    if (!t || !msg || !::IsWindow(hWnd)) return FALSE;
    const bool tasto = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    const bool carattere = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!tasto && !carattere) return FALSE;
    const bool shift = TastoGiu(VK_SHIFT), ctrl = TastoGiu(VK_CONTROL), alt = TastoGiu(VK_MENU) || msg->message == WM_SYSKEYDOWN;
    for (const ACCEL& a : t->voci) {
        const bool virtuale = (a.fVirt & FVIRTKEY) != 0;
        if (virtuale != tasto) continue;
        if (a.key != static_cast<WORD>(msg->wParam)) continue;
        if (virtuale && (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl ||
                         ((a.fVirt & FALT) != 0) != alt))
            continue;
        ::SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return TRUE;
    }
    return FALSE;
}

BOOL GetWindowPlacement(HWND h, WINDOWPLACEMENT* wp)
{
    QWidget* w = WidgetDi(h);
    if (!w || !wp) return FALSE;
    if (QMdiSubWindow* s = SottofinestraQt(h)) w = reinterpret_cast<QWidget*>(s);
    const QRect r = w->isWindow() ? w->normalGeometry() : w->geometry();
    const QRect g = r.isValid() ? r : w->geometry();
    wp->length = sizeof(WINDOWPLACEMENT);
    wp->flags = 0;
    wp->showCmd = w->isMinimized() ? SW_SHOWMINIMIZED : w->isMaximized() ? SW_SHOWMAXIMIZED
                  : (h->stile & WS_VISIBLE) ? SW_SHOWNORMAL : SW_HIDE;
    wp->ptMinPosition = POINT{-1, -1};
    wp->ptMaxPosition = POINT{-1, -1};
    wp->rcNormalPosition = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    return TRUE;
}

BOOL SetWindowPlacement(HWND h, const WINDOWPLACEMENT* wp)
{
    QWidget* w = WidgetDi(h);
    if (!w || !wp) return FALSE;
    if (QMdiSubWindow* s = SottofinestraQt(h)) w = reinterpret_cast<QWidget*>(s);
    const RECT& r = wp->rcNormalPosition;
    // A placement read back from the profile may be anything: keep it to a sane size.
    const int cx = std::clamp<int>(r.right - r.left, 50, 20000), cy = std::clamp<int>(r.bottom - r.top, 50, 20000);
    const int x = std::clamp<int>(r.left, -20000, 20000), y = std::clamp<int>(r.top, -20000, 20000);
    if (w->isMaximized() || w->isMinimized()) w->showNormal();
    // A top-level window keeps all its frame on the screen's free area (the placement may come
    // from another screen layout).
    if (w->isWindow() && h->oggetto)
        PiazzaClientSulloSchermo(*h->oggetto, RECT{x, y, x + cx, y + cy});
    else
        w->setGeometry(x, y, cx, cy);
    switch (wp->showCmd) {
    case SW_HIDE: ::ShowWindow(h, SW_HIDE); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: ::ShowWindow(h, SW_SHOWMINIMIZED); break;
    case SW_SHOWMAXIMIZED: ::ShowWindow(h, SW_SHOWMAXIMIZED); break;
    default: ::ShowWindow(h, SW_SHOWNORMAL); break;
    }
    return TRUE;
}

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_DROPFILES()
    ON_WM_SETFOCUS()
    ON_MESSAGE(WM_INITMENUPOPUP, OnInitMenuPopupWm)
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUIMessage)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd()
{
    for (CControlBar* b : m_barre) b->m_pDockSite = nullptr;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU menu = nullptr;
    if (lpszMenuName) menu = ::LoadMenu(nullptr, lpszMenuName);
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    CRect r(rect);
    if (r.IsRectNull()) r = CRect(40, 40, 840, 640);
    m_pContextCreazione = pContext;
    const BOOL ok = CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle & ~(FWS_ADDTOTITLE | FWS_PREFIXTITLE | FWS_SNAPTOBARS),
                             r.left, r.top, r.Width(), r.Height(), pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr, pContext);
    m_pContextCreazione = nullptr;
    if (!ok) {
        ::DestroyMenu(menu);
        return FALSE;
    }
    m_bAggiungiTitolo = (dwStyle & FWS_ADDTOTITLE) != 0;
    if (menu) {
        ::SetMenu(m_hWnd, menu);
        m_hMenuDefault = menu;
    }
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDResource = nIDResource;
    // The title is the first line of the resource's string, read as the prompts are.
    CString titolo;
    CFrameWnd::GetMessageString(nIDResource, titolo);
    const ModelloMenu* menu = RisorseProgramma().TrovaMenu(nIDResource);
    if (!Create(nullptr, titolo, dwDefaultStyle, rectDefault, pParentWnd,
                menu ? MAKEINTRESOURCE(nIDResource) : nullptr, 0, pContext))
        return FALSE;
    m_bAggiungiTitolo = (dwDefaultStyle & FWS_ADDTOTITLE) != 0;
    m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(nIDResource));
    if (const ImmagineRisorsa* icona = RisorseProgramma().TrovaImmagine(TipoImmagine::Icona, nIDResource)) {
        QImage img;
        if (LeggiImmagineRisorsa(*icona, img))
            if (QWidget* w = Widget()) w->setWindowIcon(QIcon(QPixmap::fromImage(img)));
    }
    OnUpdateFrameTitle(TRUE);
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    RegistraClassiCornici();
    if (!cs.lpszClass || !*cs.lpszClass) cs.lpszClass = (cs.style & WS_CHILD) ? kClasseFiglioMDI : kClasseCornice;
    return TRUE;
}

void CFrameWnd::PostNcDestroy()
{
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        AfxPostQuitMessage(0);
    }
    delete this;
}

bool CFrameWnd::TastoDiUnCampoDiTesto(const MSG* pMsg)
{
    if (!pMsg || (pMsg->message != WM_KEYDOWN && pMsg->message != WM_CHAR) || !Valida(pMsg->hwnd)) return false;
    if (TastoGiu(VK_CONTROL) || TastoGiu(VK_MENU)) return false;
    if (pMsg->message == WM_KEYDOWN) {
        const WPARAM k = pMsg->wParam;
        const bool testo = k == VK_DELETE || k == VK_BACK || k == VK_SPACE || (k >= '0' && k <= '9') ||
                           (k >= 'A' && k <= 'Z') || (k >= VK_NUMPAD0 && k <= VK_DIVIDE) || (k >= 0xBA && k <= 0xE2);
        if (!testo) return false;
    }
    char classe[32] = {};
    ::GetClassName(pMsg->hwnd, classe, static_cast<int>(sizeof classe));
    const DWORD stile = pMsg->hwnd->stile;
    if (CString(classe).CompareNoCase("Edit") == 0) return !(stile & ES_READONLY);
    if (CString(classe).CompareNoCase("ComboBox") == 0) return (stile & 0x3) == CBS_SIMPLE || (stile & 0x3) == CBS_DROPDOWN;
    return false;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // A key that writes or erases text stays in the edit box typed into, even where an accelerator
    // without Ctrl or Alt gives it a command (Delete, W).
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable && !TastoDiUnCampoDiTesto(pMsg)) {
        // A child frame's keys go to the main frame, which routes them back through the active child.
        HWND destinatario = m_hWnd;
        if (IsMDIChild())
            if (CWnd* top = GetTopLevelParent()) destinatario = top->m_hWnd;
        if (::TranslateAccelerator(destinatario, m_hAccelTable, pMsg)) return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    if (CView* v = GetActiveView(); v && v->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (IsMDIChild()) return FALSE; // the main frame goes on to the application
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The keyboard goes on to the active view (of the active child in a multi-document frame): a
// frame given the focus, by a command or after a menu, leaves the keys to the drawing.
void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    CFrameWnd* attiva = GetActiveFrame();
    CView* v = attiva ? attiva->GetActiveView() : nullptr;
    if (v && v->m_hWnd != m_hWnd && ::IsWindow(v->m_hWnd) && v->IsWindowVisible()) {
        v->SetFocus();
        return;
    }
    CWnd::OnSetFocus(pOldWnd);
}

CView* CFrameWnd::GetActiveView() const
{
    if (m_pViewActive && ::IsWindow(m_pViewActive->m_hWnd)) return m_pViewActive;
    return dynamic_cast<CView*>(FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST))));
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* prima = m_pViewActive;
    if (prima == pViewNew) return;
    m_pViewActive = pViewNew;
    if (!bNotify) return;
    if (prima && ::IsWindow(prima->m_hWnd)) prima->OnActivateView(FALSE, pViewNew, prima);
    if (pViewNew) pViewNew->OnActivateView(TRUE, pViewNew, prima);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* v = GetActiveView();
    return v ? v->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetParentFrame() const
{
    for (CWnd* p = GetParent(); p; p = p->GetParent())
        if (auto* f = dynamic_cast<CFrameWnd*>(p)) return f;
    return nullptr;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (!pContext || !pContext->m_pNewViewClass) return nullptr;
    auto* v = dynamic_cast<CView*>(pContext->m_pNewViewClass->CreateObject());
    if (!v) return nullptr;
    if (!v->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID, pContext)) {
        delete v;
        return nullptr;
    }
    return v;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext && pContext->m_pNewViewClass) return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    auto* ctx = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (!OnCreateClient(lpcs, ctx)) return -1;
    RecalcLayout();
    return 0;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CView* v = GetActiveView();
    if (!v) v = dynamic_cast<CView*>(FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST))));
    if (bMakeVisible) {
        InizialeSuDiscendenti(m_hWnd);
        if (v) SetActiveView(v);
        ActivateFrame();
        if (v) v->SetFocus();
    } else if (v) {
        SetActiveView(v, FALSE);
    }
    (void)pDoc;
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow);
    BringWindowToTop();
    RecalcLayout();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* doc = GetActiveDocument();
    if (bAddToTitle && m_bAggiungiTitolo && doc)
        UpdateFrameTitleForDocument(doc->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName)
{
    CString t = m_strTitle;
    if (lpszDocName && *lpszDocName) t = m_strTitle.IsEmpty() ? CString(lpszDocName) : CString(lpszDocName) + " - " + m_strTitle;
    CString ora;
    GetWindowText(ora);
    if (ora != t) SetWindowText(t);
}

void CFrameWnd::RecalcLayout(BOOL)
{
    HWND pannello = ::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST));
    QWidget* wp = WidgetDi(pannello);
    if (QMainWindow* mw = CorniceQt(m_hWnd)) {
        if (wp && mw->centralWidget() != wp) mw->setCentralWidget(wp);
        // Dialog bars take the sizes their layouts ask for.
        const std::vector<CControlBar*> barre = m_barre;
        for (CControlBar* b : barre)
            if (auto* d = dynamic_cast<CDialogBar*>(b); d && ::IsWindow(d->m_hWnd)) d->AdattaPagina();
        return;
    }
    if (wp) {
        CRect r;
        GetClientRect(&r);
        CWnd::FromHandle(pannello)->MoveWindow(0, 0, r.Width(), r.Height(), TRUE);
    }
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnClose()
{
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        if (!app->SaveAllModified()) return;
        app->CloseAllDocuments(FALSE);
        if (::IsWindow(m_hWnd)) DestroyWindow();
        return;
    }
    CDocument* doc = GetActiveDocument();
    if (doc) {
        if (!doc->CanCloseFrame(this)) return;
        // The last frame of a document closes the document, and with it this frame.
        bool altre = false;
        for (CView* v : doc->Viste())
            if (v->GetParentFrame() != this) altre = true;
        if (!altre) {
            doc->PreCloseFrame(this);
            doc->OnCloseDocument();
            return;
        }
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    if (m_bSchermoIntero) m_bSchermoIntero = FALSE;
    DimenticaMenu(m_hWnd);
    // The frame's own menu goes with it; the templates keep theirs.
    ::DestroyMenu(m_hMenuDefault);
    m_hMenuDefault = nullptr;
    CWnd::OnDestroy();
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo)
{
    const UINT n = ::DragQueryFile(hDropInfo, 0xFFFFFFFFu, nullptr, 0);
    CWinApp* app = AfxGetApp();
    for (UINT i = 0; i < n && app; ++i) {
        char percorso[4096];
        if (::DragQueryFile(hDropInfo, i, percorso, sizeof percorso) == 0) continue;
        app->OpenDocumentFile(percorso);
    }
    ::DragFinish(hDropInfo);
}

LRESULT CFrameWnd::OnInitMenuPopupWm(WPARAM wParam, LPARAM lParam)
{
    CMenu* m = CMenu::FromHandle(reinterpret_cast<HMENU>(wParam));
    if (m) OnInitMenuPopup(m, LOWORD(lParam), HIWORD(lParam));
    return 0;
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
{
    if (bSysMenu || !pPopupMenu) return;
    CCmdUIMenu stato;
    stato.m_pMenu = pPopupMenu;
    for (UINT i = 0; i < pPopupMenu->GetMenuItemCount(); ++i) {
        const UINT id = pPopupMenu->GetMenuItemID(static_cast<int>(i));
        if (id == 0 || id == 0xFFFFFFFFu) continue;
        stato.m_nID = id;
        stato.m_nIndex = i;
        stato.m_nIndexMax = pPopupMenu->GetMenuItemCount();
        // The class library's own commands (0xF000 and up) are left as they are.
        stato.DoUpdate(this, m_bAutoMenuEnable && id < 0xF000);
        // An update may have replaced the item by several (the recent files).
        i = std::max(i, stato.m_nIndex);
    }
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    if (lParam)
        SetMessageText(reinterpret_cast<LPCTSTR>(lParam));
    else if (wParam)
        SetMessageText(static_cast<UINT>(wParam));
    return 0;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUIMessage(WPARAM, LPARAM)
{
    OnIdleUpdateCmdUI();
    return 0;
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    const std::vector<CControlBar*> barre = m_barre;
    // Hidden bars wait until they show; floating ones still belong to this frame.
    for (CControlBar* b : barre)
        if (std::find(m_barre.begin(), m_barre.end(), b) != m_barre.end() && ::IsWindow(b->m_hWnd) &&
            (b->GetStyle() & WS_VISIBLE))
            b->OnUpdateCmdUI(this, m_bAutoMenuEnable);
    OnUpdateFrameTitle(TRUE);
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* b = GetControlBar(nID);
    if (!b) return FALSE;
    ShowControlBar(b, !b->IsVisible(), FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CControlBar* b = GetControlBar(pCmdUI->m_nID);
    if (!b) {
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck(b->IsVisible() ? 1 : 0);
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }

void CFrameWnd::AggiungiBarra(CControlBar* pBar)
{
    if (std::find(m_barre.begin(), m_barre.end(), pBar) == m_barre.end()) m_barre.push_back(pBar);
}

void CFrameWnd::RimuoviBarra(CControlBar* pBar) { m_barre.erase(std::remove(m_barre.begin(), m_barre.end(), pBar), m_barre.end()); }

namespace {

Qt::ToolBarArea AreaDa(UINT bordo)
{
    switch (bordo) {
    case AFX_IDW_DOCKBAR_LEFT: return Qt::LeftToolBarArea;
    case AFX_IDW_DOCKBAR_RIGHT: return Qt::RightToolBarArea;
    case AFX_IDW_DOCKBAR_BOTTOM: return Qt::BottomToolBarArea;
    default: return Qt::TopToolBarArea;
    }
}

} // namespace

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    QMainWindow* mw = CorniceQt(m_hWnd);
    auto* tb = pBar ? qobject_cast<QToolBar*>(pBar->Widget()) : nullptr;
    if (!mw || !tb) return;
    if (nDockBarID == 0) {
        const DWORD s = pBar->m_dwDockStyle & m_dwDockStyle;
        nDockBarID = (s & CBRS_ALIGN_TOP) ? AFX_IDW_DOCKBAR_TOP : (s & CBRS_ALIGN_BOTTOM) ? AFX_IDW_DOCKBAR_BOTTOM
                     : (s & CBRS_ALIGN_LEFT) ? AFX_IDW_DOCKBAR_LEFT : (s & CBRS_ALIGN_RIGHT) ? AFX_IDW_DOCKBAR_RIGHT
                                                                     : AFX_IDW_DOCKBAR_TOP;
    }
    const Qt::ToolBarArea area = AreaDa(nDockBarID);
    // With a rectangle (screen coordinates): the bar goes into the row the rectangle starts in,
    // after the last bar that starts before it, as when the user drops it there.
    QToolBar* prima = nullptr;
    if (lpRect) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (QLayout* l = mw->layout()) l->activate();
        const bool orizzontale = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
        int migliore = std::numeric_limits<int>::min();
        for (QToolBar* t : mw->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
            if (t == tb || t->isWindow() || t->isHidden() || mw->toolBarArea(t) != area) continue;
            const QRect g(t->mapToGlobal(QPoint(0, 0)), t->size());
            const bool nellaRiga = orizzontale ? lpRect->top >= g.top() && lpRect->top <= g.bottom()
                                               : lpRect->left >= g.left() && lpRect->left <= g.right();
            const int inizio = orizzontale ? g.left() : g.top();
            if (nellaRiga && inizio <= (orizzontale ? lpRect->left : lpRect->top) && inizio > migliore) {
                migliore = inizio;
                prima = t;
            }
        }
    }
    const bool visibile = (pBar->GetStyle() & WS_VISIBLE) != 0;
    if (tb->isWindow()) tb->setWindowFlags(Qt::Widget);
    if (prima) {
        // Qt inserts before a bar: the new bar goes before the one found, which then moves before it.
        mw->insertToolBar(prima, tb);
        mw->insertToolBar(tb, prima);
    } else {
        // A rectangle in no row starts a row of its own.
        if (lpRect) mw->addToolBarBreak(area);
        mw->addToolBar(area, tb);
    }
    tb->setVisible(visibile);
    pBar->m_dwStyle &= ~CBRS_FLOATING;
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD)
{
    QMainWindow* mw = CorniceQt(m_hWnd);
    auto* tb = pBar ? qobject_cast<QToolBar*>(pBar->Widget()) : nullptr;
    if (!mw || !tb) return;
    const bool visibile = (pBar->GetStyle() & WS_VISIBLE) != 0;
    mw->removeToolBar(tb);
    tb->setParent(mw, Qt::Tool | Qt::FramelessWindowHint);
    tb->move(point.x, point.y);
    tb->adjustSize();
    tb->setVisible(visibile);
    pBar->m_dwStyle |= CBRS_FLOATING;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL)
{
    if (!pBar) return;
    pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    for (CControlBar* b : m_barre)
        if (b->GetDlgCtrlID() == static_cast<int>(nID)) return b;
    return nullptr;
}

void CFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const
{
    CWinApp* app = AfxGetApp();
    if (!app || !lpszProfileName) return;
    const CString base(lpszProfileName);
    app->WriteProfileInt(base + "-Summary", "Bars", static_cast<int>(m_barre.size()));
    for (size_t i = 0; i < m_barre.size(); ++i) {
        const CControlBar* b = m_barre[i];
        CString sezione;
        sezione.Format("%s-Bar%u", base.GetString(), static_cast<unsigned>(i));
        app->WriteProfileInt(sezione, "BarID", b->GetDlgCtrlID());
        app->WriteProfileInt(sezione, "Visible", (b->GetStyle() & WS_VISIBLE) ? 1 : 0);
        app->WriteProfileInt(sezione, "Floating", b->IsFloating() ? 1 : 0);
        app->WriteProfileInt(sezione, "Docking", static_cast<int>(b->Bordo()));
        CRect r;
        b->GetWindowRect(&r);
        app->WriteProfileInt(sezione, "XPos", r.left);
        app->WriteProfileInt(sezione, "YPos", r.top);
    }
    if (QMainWindow* mw = CorniceQt(m_hWnd)) {
        const QByteArray stato = mw->saveState();
        app->WriteProfileBinary(base + "-Summary", "Layout", reinterpret_cast<LPBYTE>(const_cast<char*>(stato.constData())),
                                static_cast<UINT>(stato.size()));
    }
}

void CFrameWnd::LoadBarState(LPCTSTR lpszProfileName)
{
    CWinApp* app = AfxGetApp();
    if (!app || !lpszProfileName) return;
    const CString base(lpszProfileName);
    const int n = std::clamp<int>(static_cast<int>(app->GetProfileInt(base + "-Summary", "Bars", 0)), 0, 256);
    for (int i = 0; i < n; ++i) {
        CString sezione;
        sezione.Format("%s-Bar%d", base.GetString(), i);
        const int id = static_cast<int>(app->GetProfileInt(sezione, "BarID", 0));
        CControlBar* b = GetControlBar(static_cast<UINT>(id));
        if (!b) continue; // bars the program no longer has
        const UINT bordo = app->GetProfileInt(sezione, "Docking", AFX_IDW_DOCKBAR_TOP);
        if (app->GetProfileInt(sezione, "Floating", 0)) {
            const int x = std::clamp<int>(static_cast<int>(app->GetProfileInt(sezione, "XPos", 0)), -20000, 20000);
            const int y = std::clamp<int>(static_cast<int>(app->GetProfileInt(sezione, "YPos", 0)), -20000, 20000);
            FloatControlBar(b, CPoint(x, y));
        } else if (bordo >= AFX_IDW_DOCKBAR_TOP && bordo <= AFX_IDW_DOCKBAR_BOTTOM && b->IsFloating()) {
            DockControlBar(b, bordo);
        } else if (bordo >= AFX_IDW_DOCKBAR_TOP && bordo <= AFX_IDW_DOCKBAR_BOTTOM && b->Bordo() != bordo) {
            DockControlBar(b, bordo);
        }
        ShowControlBar(b, app->GetProfileInt(sezione, "Visible", 1) != 0, FALSE);
    }
    BYTE* dati = nullptr;
    UINT byte = 0;
    if (QMainWindow* mw = CorniceQt(m_hWnd); mw && app->GetProfileBinary(base + "-Summary", "Layout", &dati, &byte)) {
        mw->restoreState(QByteArray(reinterpret_cast<const char*>(dati), static_cast<qsizetype>(byte)));
        // The state of Qt may show bars the profile says are hidden.
        for (int i = 0; i < n; ++i) {
            CString sezione;
            sezione.Format("%s-Bar%d", base.GetString(), i);
            if (CControlBar* b = GetControlBar(app->GetProfileInt(sezione, "BarID", 0)))
                b->ShowWindow(app->GetProfileInt(sezione, "Visible", 1) ? SW_SHOWNA : SW_HIDE);
        }
    }
    delete[] dati;
    RecalcLayout();
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    rMessage.Empty();
    CString t;
    if (!t.LoadString(nID)) return;
    const int a_capo = t.Find('\n');
    rMessage = a_capo >= 0 ? t.Left(a_capo) : t;
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    if (auto* s = dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR))) s->SetPaneText(0, lpszText);
}

void CFrameWnd::SetMessageText(UINT nID)
{
    CString t;
    GetMessageString(nID, t);
    SetMessageText(t);
}

void CFrameWnd::ImpostaSchermoIntero(BOOL bSchermoIntero)
{
    QWidget* w = Widget();
    if (!w || (bSchermoIntero != FALSE) == (m_bSchermoIntero != FALSE)) return;
    if (bSchermoIntero) {
        ::GetWindowPlacement(m_hWnd, &m_piazzamentoPrima);
        w->showFullScreen();
    } else {
        w->showNormal();
        ::SetWindowPlacement(m_hWnd, &m_piazzamentoPrima);
    }
    m_bSchermoIntero = bSchermoIntero;
    RecalcLayout();
}

QMainWindow* CFrameWnd::FinestraQt() const { return CorniceQt(m_hWnd); }
