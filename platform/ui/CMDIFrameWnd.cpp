/*
 * Runs a multiple-document main window on top of Qt's MDI area: the client window's widget becomes
 * the centre of the QMainWindow, and child frames are created inside that client, which must
 * therefore exist first. Commands are offered to the active child before the frame. Activation
 * arrives as WM_MDIACTIVATE or through MDIActivate, and both end in FiglioAttivato, which switches
 * views, menu and title and records the child in m_hAttivo. The list of children is not cached:
 * FigliMDI reads it from the client on each call, and its order numbers the window menu and drives
 * MDINext.
 */
#include "platform/ui/CMDIFrameWnd.h"

#include <algorithm>

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "platform/ui/CWinApp.h"
#include "platform/ui/detail/Cornici.h"

using namespace ui;

// ---- CMDIFrameWnd ----

IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_MESSAGE(WM_MDIACTIVATE, OnMdiActivateMessage)
    ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
    ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTileHorz)
    ON_COMMAND(ID_WINDOW_TILE_VERT, OnWindowTileVert)
    ON_COMMAND(ID_WINDOW_ARRANGE, OnWindowArrange)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;
CMDIFrameWnd::~CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
    // Remembered once the base class has loaded the frame, since SetMenu later swaps in the
    // children's menus. FiglioAttivato and the idle update return to this one when no child
    // supplies a menu.
    m_hMenuDefault = GetMenu();
    return TRUE;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) { return CreateClient(lpcs, nullptr); }

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu*)
{
    RegistraClassiCornici();
    // For a child window the HMENU argument carries the control id, here AFX_IDW_PANE_FIRST. The
    // 100 by 100 size is only a start: as central widget the client is sized by the main window's
    // layout.
    m_hWndMDIClient = ::CreateWindowEx(0, kClasseClientMDI, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100,
                                       100, m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)),
                                       nullptr, nullptr);
    if (!m_hWndMDIClient) return FALSE;
    if (QMainWindow* mw = CorniceQt(m_hWnd)) mw->setCentralWidget(WidgetDi(m_hWndMDIClient));
    return TRUE;
}

// Callers test the result for null, so the MDI calls do nothing while there is no area.
QMdiArea* CMDIFrameWnd::AreaMDI() const { return AreaQt(m_hWndMDIClient); }

namespace {
bool ComandoDelleFinestre(UINT id) { return id >= ID_WINDOW_NEW && id <= ID_WINDOW_NEW + 15; }

// Knows the window menu by its contents, not its position: one item in the ID_WINDOW_NEW range of
// sixteen ids is enough. A null menu gives false.
bool MenuDelleFinestreMDI(CMenu* m)
{
    for (UINT i = 0; m && i < m->GetMenuItemCount(); ++i)
        if (ComandoDelleFinestre(m->GetMenuItemID(static_cast<int>(i)))) return true;
    return false;
}
} // namespace

// Rebuilds the list of children at every opening, so that titles, order and the check mark are
// current. Pop-ups without window commands, and the system menu, are left as the base class made
// them.
void CMDIFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    CFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    if (bSysMenu || !MenuDelleFinestreMDI(pPopupMenu)) return;
    // The list of the last opening goes, with the separator before it.
    for (UINT n = pPopupMenu->GetMenuItemCount(); n > 0; n = pPopupMenu->GetMenuItemCount()) {
        // Works from the bottom up. With Tile, separator, child 1, child 2, the passes delete
        // child 2, child 1 and then the separator (id 0, with a window command before it), and
        // stop. If no list was added last time, Tile is at the bottom and nothing is deleted.
        const UINT id = pPopupMenu->GetMenuItemID(static_cast<int>(n - 1));
        const bool figlio = id >= AFX_IDM_FIRST_MDICHILD && id <= AFX_IDM_LAST_MDICHILD;
        if (!figlio && !(id == 0 && n > 1 && ComandoDelleFinestre(pPopupMenu->GetMenuItemID(static_cast<int>(n - 2)))))
            break;
        pPopupMenu->DeleteMenu(n - 1, MF_BYPOSITION);
        if (!figlio) break;
    }
    const std::vector<CMDIChildWnd*> figli = FigliMDI();
    if (figli.empty()) return;
    pPopupMenu->AppendMenu(MF_SEPARATOR);
    CMDIChildWnd* attivo = MDIGetActive();
    // The id range allows 0xFF08 - 0xFF00 = 8 as the last index, so nine children are listed and a
    // tenth gets no entry.
    for (size_t i = 0; i < figli.size() && i <= AFX_IDM_LAST_MDICHILD - AFX_IDM_FIRST_MDICHILD; ++i) {
        CString titolo;
        if (CDocument* d = figli[i]->GetActiveDocument()) titolo = d->GetTitle();
        // A child with no document, or whose document has no title, is listed under its window
        // caption.
        if (titolo.IsEmpty()) figli[i]->GetWindowText(titolo);
        // A single & in a menu text marks the shortcut letter, so "A&B" has to become "A&&B" to be
        // shown as written. This comes before the format, whose own & must stay single to make the
        // number the shortcut.
        titolo.Replace("&", "&&");
        CString voce;
        voce.Format("&%u %s", static_cast<unsigned>(i + 1), titolo.GetString());
        pPopupMenu->AppendMenu(MF_STRING | (figli[i] == attivo ? MF_CHECKED : MF_UNCHECKED),
                               AFX_IDM_FIRST_MDICHILD + static_cast<UINT>(i), voce);
    }
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // The window menu's entries of the children.
    if (nID >= AFX_IDM_FIRST_MDICHILD && nID <= AFX_IDM_LAST_MDICHILD) {
        const std::vector<CMDIChildWnd*> figli = FigliMDI();
        // Same order as when the menu was filled: id 0xFF02 gives index 2, the third child. The
        // index is checked below because that child may have closed since.
        const size_t i = nID - AFX_IDM_FIRST_MDICHILD;
        if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
            if (auto* stato = static_cast<CCmdUI*>(pExtra)) stato->Enable(i < figli.size());
            return TRUE;
        }
        if (nCode == static_cast<int>(CN_COMMAND)) {
            if (i < figli.size()) MDIActivate(figli[i]);
            // The command counts as handled even when the child is gone, so a stale entry is not
            // routed any further.
            return TRUE;
        }
    }
    // The active child (its view and document) first, then this frame and the application.
    if (CMDIChildWnd* figlio = MDIGetActive(); figlio && figlio->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // Reached when the active child declined the command or there is none.
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The order matters: the MDI keys come first, then the active child's accelerators, then the
// frame's own handling. Both MDI keys need Ctrl down and Alt up, and must come from this frame or
// a window inside it.
BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // The active child's accelerators (its document's) before the frame's.
    CMDIChildWnd* figlio = MDIGetActive();
    CWnd* origine = FromHandle(pMsg->hwnd);
    // Keys from inside the child already went through its own table.
    const bool dalFiglio = figlio && origine && (origine == figlio || figlio->IsChild(origine));
    // Ctrl+F6 and Ctrl+Tab go to the next drawing, as the system's MDI keys do.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_F6 || pMsg->wParam == VK_TAB) &&
        (GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_MENU) & 0x8000) && FigliMDI().size() > 1 &&
        (origine == this || (origine && IsChild(origine)))) {
        MDINext();
        return TRUE;
    }
    // Ctrl+F4 closes the drawing in front as its close button does: a modified one asks first.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F4 && figlio && (GetKeyState(VK_CONTROL) & 0x8000) &&
        !(GetKeyState(VK_MENU) & 0x8000) && (origine == this || (origine && IsChild(origine)))) {
        // Posted, not sent, so the child is not destroyed while this key message is still being
        // processed.
        figlio->PostMessage(WM_CLOSE);
        return TRUE;
    }
    if (figlio && !dalFiglio && figlio->m_hAccelTable && pMsg->message >= WM_KEYFIRST &&
        pMsg->message <= WM_KEYLAST && !TastoDiUnCampoDiTesto(pMsg) &&
        ::TranslateAccelerator(m_hWnd, figlio->m_hAccelTable, pMsg))
        return TRUE;
    return CFrameWnd::PreTranslateMessage(pMsg);
}

// Keeps only the client's windows that are CMDIChildWnd objects, and gives an empty list when
// there is no valid client. Callers rely on the order being the same from one call to the next.
std::vector<CMDIChildWnd*> CMDIFrameWnd::FigliMDI() const
{
    std::vector<CMDIChildWnd*> figli;
    if (!Valida(m_hWndMDIClient)) return figli;
    for (HWND f : m_hWndMDIClient->figli)
        if (auto* c = dynamic_cast<CMDIChildWnd*>(FromHandlePermanent(f))) figli.push_back(c);
    return figli;
}

// Looks in three places in turn: Qt's current subwindow, the child last recorded in m_hAttivo, and
// the newest child. The result is null only when none of them yields a child frame.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    CMDIChildWnd* attivo = nullptr;
    if (QMdiArea* area = AreaMDI()) {
        if (QMdiSubWindow* s = area->currentSubWindow(); s && s->widget())
            attivo = dynamic_cast<CMDIChildWnd*>(FromHandlePermanent(DaWidget(s->widget())));
    }
    if (!attivo && Valida(m_hAttivo)) attivo = dynamic_cast<CMDIChildWnd*>(FromHandlePermanent(m_hAttivo));
    if (!attivo) {
        // The newest child when Qt has none current (no window active yet).
        const std::vector<CMDIChildWnd*> figli = FigliMDI();
        if (!figli.empty()) attivo = figli.back();
    }
    if (pbMaximized) {
        // Asked of the child found above, whichever step found it; with no child the answer is
        // FALSE.
        QMdiSubWindow* s = attivo ? SottofinestraQt(attivo->m_hWnd) : nullptr;
        *pbMaximized = s && s->isMaximized();
    }
    return attivo;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* f = MDIGetActive();
    // Falls back to the frame itself, so the result is not null even with no child open.
    return f ? static_cast<CFrameWnd*>(f) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument()
{
    CMDIChildWnd* f = MDIGetActive();
    return f ? f->GetActiveDocument() : nullptr;
}

// Brings views, menu and title in line with the child now active; null means that no child is. It
// may run more than once for one switch: views are told only when the handle changes, while menu
// and title are checked every time.
void CMDIFrameWnd::FiglioAttivato(HWND hFiglio)
{
    auto* ora = dynamic_cast<CMDIChildWnd*>(FromHandlePermanent(hFiglio));
    if (m_hAttivo != hFiglio) {
        CMDIChildWnd* prima = dynamic_cast<CMDIChildWnd*>(FromHandlePermanent(m_hAttivo));
        // Stored before the views are called, so that a repeated activation of the same child from
        // inside OnActivateView does not notify them again. The old view is told to step down
        // before the new one is activated.
        m_hAttivo = hFiglio;
        if (prima && prima != ora)
            if (CView* v = prima->GetActiveView()) v->OnActivateView(FALSE, ora ? ora->GetActiveView() : nullptr, v);
        if (ora)
            if (CView* v = ora->GetActiveView()) v->OnActivateView(TRUE, v, prima ? prima->GetActiveView() : nullptr);
    }
    // Checked on every activation, the same child's too: a child activated while it was being made
    // (shown maximised) had no menu yet.
    // The menu of the active child's document, or the frame's own with no child.
    HMENU menu = ora && ora->m_hMenuShared ? ora->m_hMenuShared : m_hMenuDefault;
    // Skipped when the menu is already in place or when neither the child nor the frame has one.
    if (menu && menu != GetMenu()) SetMenu(menu);
    OnUpdateFrameTitle(TRUE);
}

LRESULT CMDIFrameWnd::OnMdiActivateMessage(WPARAM wParam, LPARAM)
{
    FiglioAttivato(reinterpret_cast<HWND>(wParam));
    return 0;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    if (!pWndActivate) return;
    BOOL massimo = FALSE;
    // The maximised state has to be read before the switch, because afterwards the active child is
    // another one.
    CMDIChildWnd* prima = MDIGetActive(&massimo);
    if (QMdiSubWindow* s = SottofinestraQt(pWndActivate->m_hWnd)) {
        if (QMdiArea* area = AreaMDI()) area->setActiveSubWindow(s);
        // Another child takes the place of a maximised one maximised, its view laid out anew.
        if (massimo && prima && prima != pWndActivate) {
            s->showMaximized();
            if (auto* figlio = dynamic_cast<CMDIChildWnd*>(pWndActivate)) {
                figlio->RecalcLayout();
                // Its view was hidden behind the other: it paints again now, not at the next move.
                if (CView* v = figlio->GetActiveView()) v->Invalidate(FALSE);
            }
        }
    }
    // Called directly so that m_hAttivo, menu and title are right on return, whether or not an
    // activation message came too. If one did, the handle already matches and the views are not
    // notified twice.
    FiglioAttivato(pWndActivate->m_hWnd);
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd)
{
    // A null window, or one without a subwindow, is ignored.
    if (QMdiSubWindow* s = pWnd ? SottofinestraQt(pWnd->m_hWnd) : nullptr) s->showMaximized();
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd)
{
    if (QMdiSubWindow* s = pWnd ? SottofinestraQt(pWnd->m_hWnd) : nullptr) s->showNormal();
}

void CMDIFrameWnd::MDINext()
{
    // The next child in the order they were made, the first after the last.
    const std::vector<CMDIChildWnd*> figli = FigliMDI();
    if (figli.size() < 2) return;
    const auto it = std::find(figli.begin(), figli.end(), MDIGetActive());
    // With children A, B, C and C active the next is A; with A active it is B. An active child not
    // found in the list also leads to A.
    MDIActivate(it == figli.end() || std::next(it) == figli.end() ? figli.front() : *std::next(it));
}

void CMDIFrameWnd::MDICascade()
{
    if (QMdiArea* area = AreaMDI()) area->cascadeSubWindows();
}

void CMDIFrameWnd::MDITile(int)
{
    if (QMdiArea* area = AreaMDI()) area->tileSubWindows();
}

// Returns the menu in place before the call; with a null pFrameMenu nothing is changed.
// m_hMenuDefault is not touched, so the next FiglioAttivato puts back the active child's menu or
// the frame's default.
CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu*)
{
    CMenu* prima = CMenu::FromHandle(GetMenu());
    if (pFrameMenu) SetMenu(pFrameMenu->m_hMenu);
    return prima;
}

void CMDIFrameWnd::OnIdleUpdateCmdUI()
{
    CFrameWnd::OnIdleUpdateCmdUI();
    // The else branch stops by itself: FiglioAttivato(nullptr) restores the default menu, so the
    // test is false on the next idle pass.
    if (CMDIChildWnd* f = MDIGetActive()) f->OnIdleUpdateCmdUI();
    // The last child closed: the frame's own menu again (the MDI area tells no activation then).
    else if (m_hMenuDefault && GetMenu() != m_hMenuDefault) FiglioAttivato(nullptr);
}

// The document's name goes into the caption only if the caller asks, the frame has the
// add-to-title setting, a document is active and its child is not maximised.
void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* doc = GetActiveDocument();
    // A maximised child's caption is added by the MDI area itself ("Vantrel - [x.qdx]"): the
    // drawing's name is not said twice.
    BOOL massimizzato = FALSE;
    MDIGetActive(&massimizzato);
    if (bAddToTitle && m_bAggiungiTitolo && doc && !massimizzato)
        UpdateFrameTitleForDocument(doc->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

void CMDIFrameWnd::OnWindowCascade() { MDICascade(); }
void CMDIFrameWnd::OnWindowTileHorz() { MDITile(MDITILE_HORIZONTAL); }
void CMDIFrameWnd::OnWindowTileVert() { MDITile(MDITILE_VERTICAL); }
void CMDIFrameWnd::OnWindowArrange() { MDIIconArrange(); }
// The window arrangement commands are greyed while no child is open.
void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != nullptr); }

// ---- CMDIChildWnd ----

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

CMDIChildWnd::CMDIChildWnd() = default;

CMDIChildWnd::~CMDIChildWnd() = default;

// Makes the child inside the frame's MDI client, then places and shows its Qt subwindow. Without a
// parent argument the application's main window is used; creation fails if that is no MDI frame or
// has no client yet.
BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    if (!pParentWnd) pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!pParentWnd || !pParentWnd->m_hWndMDIClient) return FALSE;
    CRect r(rect);
    if (r.IsRectNull()) {
        // Each new child a little below and right of the one before, as the system places them.
        const int n = static_cast<int>(pParentWnd->FigliMDI().size()) % 8;
        r = CRect(n * 24, n * 24, n * 24 + 420, n * 24 + 300);
    }
    // Kept apart from the window text because OnUpdateFrameTitle falls back to it when there is no
    // document title to show.
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    // Set only while CreateEx runs, for code called during creation, and cleared on failure too,
    // as the context belongs to the caller.
    m_pContextCreazione = pContext;
    // As the system's MDI client: a new child opens maximised while the active one is.
    BOOL attivoMassimizzato = FALSE;
    pParentWnd->MDIGetActive(&attivoMassimizzato);
    // The two FWS_ bits are settings of the frame class, not window styles, so they are removed
    // here; the add-to-title one is saved from dwStyle further down.
    const BOOL ok = CreateEx(0, lpszClassName, lpszWindowName, (dwStyle | WS_CHILD) & ~(FWS_ADDTOTITLE | FWS_PREFIXTITLE),
                             r.left, r.top, r.Width(), r.Height(), pParentWnd->m_hWndMDIClient, nullptr, pContext);
    m_pContextCreazione = nullptr;
    if (!ok) return FALSE;
    m_bAggiungiTitolo = (dwStyle & FWS_ADDTOTITLE) != 0;
    if (QMdiSubWindow* s = SottofinestraQt(m_hWnd)) {
        // Set before showing, so that a child opened maximised has this rectangle to return to
        // when restored.
        s->setGeometry(r.left, r.top, r.Width(), r.Height());
        if ((GetStyle() & WS_MAXIMIZE) || attivoMassimizzato)
            s->showMaximized();
        else if (dwStyle & WS_VISIBLE)
            s->show();
    }
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDResource = nIDResource;
    CString titolo;
    CFrameWnd::GetMessageString(nIDResource, titolo);
    // The document's menu and keys before the window exists: a child shown maximised is activated
    // while it is made, and the frame takes its menu then.
    if (pContext && pContext->m_pNewDocTemplate) {
        m_hMenuShared = pContext->m_pNewDocTemplate->m_hMenuShared;
        m_hAccelTable = pContext->m_pNewDocTemplate->m_hAccelTable;
    }
    // The null class name is filled in by PreCreateWindow. If pParentWnd is not an MDI frame the
    // cast gives null and Create turns to the main window.
    return Create(nullptr, titolo, dwDefaultStyle, rectDefault, dynamic_cast<CMDIFrameWnd*>(pParentWnd), pContext);
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    RegistraClassiCornici();
    // A null and an empty class name both take the MDI child class; a name given by the caller is
    // kept.
    if (!cs.lpszClass || !*cs.lpszClass) cs.lpszClass = kClasseFiglioMDI;
    return TRUE;
}

BOOL CMDIChildWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    // The direct parent is the MDI client, so the frame is two levels up. Null comes back when
    // either level is missing, and the callers then do nothing.
    CWnd* client = GetParent();
    return client ? dynamic_cast<CMDIFrameWnd*>(client->GetParent()) : nullptr;
}

void CMDIChildWnd::MDIActivate()
{
    if (CMDIFrameWnd* f = GetMDIFrame()) f->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize()
{
    if (CMDIFrameWnd* f = GetMDIFrame()) f->MDIMaximize(this);
}

void CMDIChildWnd::MDIRestore()
{
    if (CMDIFrameWnd* f = GetMDIFrame()) f->MDIRestore(this);
}

// Shows, activates, then lays out: RecalcLayout reads the widget's size, so it comes after the
// subwindow has been shown or maximised. The default -1 stands for SW_SHOW.
void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow);
    if (QMdiSubWindow* s = SottofinestraQt(m_hWnd)) {
        if (nCmdShow == SW_SHOWMAXIMIZED)
            s->showMaximized();
        else
            s->show();
    }
    MDIActivate();
    RecalcLayout();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* doc = GetActiveDocument();
    const CString t = doc && bAddToTitle ? doc->GetTitle() : m_strTitle;
    CString ora;
    GetWindowText(ora);
    // Written only when different, so repeated updates do not set the same caption again.
    if (ora != t) SetWindowText(t);
    // A child in the background changes its own caption only; the frame's title follows the active
    // one.
    if (CMDIFrameWnd* f = GetMDIFrame(); f && f->MDIGetActive() == this) f->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::RecalcLayout(BOOL)
{
    HWND pannello = ::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST));
    QWidget* w = Widget();
    // Nothing to lay out while the child has no pane or no widget.
    if (!Valida(pannello) || !w) return;
    // The pane takes the child's whole area from (0, 0); no room is kept for bars.
    CWnd::FromHandle(pannello)->MoveWindow(0, 0, w->width(), w->height(), TRUE);
}
