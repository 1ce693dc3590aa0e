/*
 * Connects window handles to C++ objects and turns the messages sent to those handles into handler
 * calls, with Qt widgets doing the showing, sizing and painting. A message enters at WindowProc,
 * which records it in g_corrente; OnWndMsg then sorts it into commands, notifications and the
 * rest, and the search ends in CercaNellaMappa, which walks the message maps from the derived
 * class to the base. Controls may answer their own notifications first through OnChildNotify. What
 * no handler takes goes to DefWindowProc, and a handler reaches the same place through Default(),
 * which reads the recorded message. A handle's oggetto is the object in charge now, while
 * predefinito is the one the window itself owns, made on demand by FromHandle.
 */
#include "platform/ui/CWnd.h"

#include <algorithm>
#include <cstring>

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "platform/core/Hooks.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/detail/Finestra.h"
#include "platform/ui/detail/Pittura.h"

using namespace ui;

namespace {

// The message being handled on this thread. Default() and GetCurrentMessage() read it, so whoever
// replaces it must put the earlier one back.
thread_local MSG g_corrente{};
// How many CicloAnnidato objects are alive; above zero, the main window's WM_CLOSE is put off.
int g_cicliAnnidati = 0;
bool g_chiusuraRimandata = false;

// Asks again for the close every 50 ms until no nested loop is running; one request at a time.
void RimandaChiusura(HWND h)
{
    if (g_chiusuraRimandata) return;
    g_chiusuraRimandata = true;
    // The application object is the timer's context, so the shot is dropped if the application
    // goes first. The window may also go during the 50 ms, hence the IsWindow test before sending.
    QTimer::singleShot(50, QCoreApplication::instance(), [h] {
        // Cleared before the close is sent: if a nested loop is still running, WindowProc comes
        // back here and must be able to arm the next shot.
        g_chiusuraRimandata = false;
        if (::IsWindow(h)) ::SendMessage(h, WM_CLOSE, 0, 0);
    });
}

// The dialog manager's view of a window's siblings: its group and the tab order.
std::vector<HWND> Fratelli(HWND h) { return Valida(h) && Valida(h->genitore) ? h->genitore->figli : std::vector<HWND>(); }

// Looks at the window's own style bits, not at its parents': a control in a hidden or disabled
// parent still passes. The handle must be valid.
bool Attiva(HWND h) { return (h->stile & WS_VISIBLE) && !(h->stile & WS_DISABLED); }

} // namespace

// ---- CCmdTarget ----

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The null function pointer ends the entry loop in CercaNellaMappa, and the null base pointer
    // in the map ends the walk up the classes. This is the root the other maps lead to.
    static const AFX_MSGMAP_ENTRY voci[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP mappa = {nullptr, &voci[0]};
    return &mappa;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Tries the entries in table order, the most derived class first. A handler that answers FALSE
// does not end the search: later entries and the base maps still get their turn. TRUE means that
// some handler took the message.
BOOL CCmdTarget::CercaNellaMappa(UINT messaggio, UINT codice, UINT id, ChiamataMappa& chiamata)
{
    const bool conId = messaggio == WM_COMMAND || messaggio == WM_NOTIFY;
    // Reflected messages compare the code but not the id, since a control answers for itself. A
    // reflected message without a code is looked up with 0, so its entry must hold 0 too.
    const bool conCodice = conId || (messaggio >= WM_REFLECT_BASE && messaggio < WM_REFLECT_BASE + 0x400);
    for (const AFX_MSGMAP* mappa = GetMessageMap(); mappa;
         mappa = mappa->pfnGetBaseMap ? mappa->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = mappa->lpEntries; e->pfn; ++e) {
            // A registered message gets its number at run time, so its entry points to the
            // variable holding the number instead of storing a constant.
            if (e->pnRegistrato ? *e->pnRegistrato != messaggio : e->nMessage != messaggio) continue;
            if (conCodice && e->nCode != codice) continue;
            // Both ends belong to the range: an entry for 100 to 109 takes 109 and leaves 110 to
            // others.
            if (conId && (id < e->nID || id > e->nLastID)) continue;
            chiamata.idComando = id;
            chiamata.codice = codice;
            // A matching entry is answer enough here; running the handler would carry out a
            // command the caller only asks about.
            if (chiamata.soloVerifica) return TRUE;
            // An update handler that asks to continue routing leaves the command to the next
            // target (a frame without the bar of a bar's command hands it to its own frame).
            CCmdUI* stato = messaggio == WM_COMMAND && codice == static_cast<UINT>(CN_UPDATE_COMMAND_UI)
                                ? static_cast<CCmdUI*>(chiamata.extra)
                                : nullptr;
            // Cleared first, so that what is read after the call is this handler's own request and
            // not one left by an earlier target.
            if (stato) stato->m_bContinueRouting = FALSE;
            const BOOL gestito = e->pfn(this, chiamata);
            if (stato && stato->m_bContinueRouting) {
                // The flag is lowered again for the next target, and the search stops here without
                // trying the base maps of this one.
                stato->m_bContinueRouting = FALSE;
                return FALSE;
            }
            if (gestito) return TRUE;
        }
    }
    return FALSE;
}

// Looks in this object's own maps only. The message parameters are zero, so handlers work from the
// id, the code and pExtra, and the result value is dropped: callers learn just whether the command
// was taken.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    LRESULT r = 0;
    ChiamataMappa c{WM_COMMAND, 0, 0, nID, static_cast<UINT>(nCode), pExtra, &r};
    // With handler information the caller only asks whether someone handles the command.
    c.soloVerifica = pHandlerInfo != nullptr;
    return CercaNellaMappa(WM_COMMAND, static_cast<UINT>(nCode), nID, c);
}

// ---- CCmdUI ----

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pOther) {
        // The focus moves to the next control before the disabling; otherwise the keyboard would
        // stay with a control that no longer accepts it.
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
            if (CWnd* p = m_pOther->GetParent()) p->SendMessage(WM_NEXTDLGCTL, 0, FALSE);
        }
        m_pOther->EnableWindow(bOn);
    }
    // Set even when there is no control, because DoUpdate reads it to learn whether the handler
    // decided the state itself.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    // The control is asked what it is first, so that BM_SETCHECK goes to buttons and not to a
    // window of another kind.
    if (m_pOther && (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON))
        m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
}

void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

void CCmdUI::SetText(LPCTSTR lpszText)
{
    if (m_pOther) m_pOther->SetWindowText(lpszText);
}

// Runs the update handler first, and falls back on the existence of a command handler if nobody
// called Enable. The result says whether an update handler took the request, not whether the
// command ended up enabled.
BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    m_bEnableChanged = FALSE;
    const BOOL gestito = pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        // Commands with a handler stay enabled; the others grey out.
        UINT info = 0;
        // The address of info serves only as a non-null pointer: it turns the call into a
        // question, so the command is not carried out.
        Enable(pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_COMMAND), nullptr, &info));
    }
    return gestito;
}

// ---- CWnd ----

IMPLEMENT_DYNAMIC(CWnd, CObject)

// Owner-drawn items reach the control that owns them whatever the parent.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

CWnd::CWnd() = default;

// The object takes charge of the window and its destructor destroys it; call Detach first if the
// window must outlive the object. An invalid handle is refused by Attach.
CWnd::CWnd(HWND hWnd) { Attach(hWnd); }

// Destroys the window only when this object is the one in charge of it and is not the default
// object. An object replaced by a later Attach leaves the window alone.
CWnd::~CWnd()
{
    HWND h = m_hWnd;
    // Cleared before anything else, so that code run by the destruction does not find a handle in
    // an object already half gone.
    m_hWnd = nullptr;
    if (!Valida(h) || h->oggetto != this) return;
    // The default object belongs to the window and is deleted by it; destroying the window from
    // here would go round in a circle.
    if (h->predefinito.get() == this) return;
    h->oggetto = nullptr;
    // The default object, if there is one, takes over before DestroyWindow, so the handle does not
    // keep pointing to the object being destroyed.
    if (h->predefinito) h->oggetto = h->predefinito.get();
    // A window outliving its object goes with it, as the class library does.
    if (!h->distruzione) ::DestroyWindow(h);
}

// Makes no object: null for a window that has none yet. It can still return a default object, if
// FromHandle made one before.
CWnd* CWnd::FromHandlePermanent(HWND hWnd) { return Valida(hWnd) ? hWnd->oggetto : nullptr; }

// Gives an object for any valid handle, making one of the window's class at the first request. The
// window owns that object through predefinito: callers must not delete it, nor keep it longer than
// the window.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!Valida(hWnd)) return nullptr;
    if (!hWnd->oggetto) {
        CWnd* w = hWnd->classe->CreaOggetto();
        w->m_hWnd = hWnd;
        hWnd->predefinito.reset(w);
        hWnd->oggetto = w;
    }
    return hWnd->oggetto;
}

// Refuses an invalid handle and an object that already has a window, but not a window held by
// another object: that one loses its place and keeps its m_hWnd. SubclassWindow is the stricter
// way, and also calls PreSubclassWindow.
BOOL CWnd::Attach(HWND hWnd)
{
    if (!Valida(hWnd) || m_hWnd) return FALSE;
    m_hWnd = hWnd;
    hWnd->oggetto = this;
    return TRUE;
}

// The window lives on and returns to its default object, or to none. If another object has taken
// the window meanwhile, that one stays in charge.
HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    m_hWnd = nullptr;
    if (Valida(h) && h->oggetto == this) h->oggetto = h->predefinito.get();
    return h;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void*)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// Turns the rectangle's corners into a size: left 10 and right 110 give a width of 100. The
// control id travels in the menu parameter, as is usual for child windows.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    if (m_hWnd) return FALSE;
    // The structure lists height before width and y before x, hence the reversed order of these
    // values.
    CREATESTRUCT cs{lpParam, nullptr, nIDorHMenu, hWndParent, nHeight, nWidth, y, x,
                    static_cast<LONG>(dwStyle), lpszWindowName, lpszClassName, dwExStyle};
    // An override may change the fields of cs or refuse the window. For this reason the creation
    // below reads its values from cs and not from the parameters.
    if (!PreCreateWindow(cs)) return FALSE;
    HWND h = CreaFinestra(this, cs.dwExStyle, cs.lpszClass ? cs.lpszClass : "", cs.lpszName,
                          static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu,
                          cs.lpCreateParams);
    return h ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

// Takes over an existing window, provided that no object but the default one holds it. The default
// object is kept, and gets the window back on Detach.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Valida(hWnd) || m_hWnd) return FALSE;
    if (hWnd->oggetto && hWnd->oggetto != hWnd->predefinito.get()) return FALSE; // another object holds it
    m_hWnd = hWnd;
    hWnd->oggetto = this;
    // Called once handle and object are joined, so that an override can already use the window.
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (!pParent) return FALSE;
    HWND h = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

// ---- messages ----

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessage(::GetDlgItem(m_hWnd, nID), message, wParam, lParam);
}

// The count follows the object's lifetime, so a nested loop that holds one on the stack lowers the
// count however the loop is left.
CicloAnnidato::CicloAnnidato() { ++g_cicliAnnidati; }
CicloAnnidato::~CicloAnnidato() { --g_cicliAnnidati; }
int CicloAnnidato::Profondita() { return g_cicliAnnidati; }

// Entry point of the window's messages: handlers from the maps first, then the default procedure
// for what they leave. The result comes from whichever of the two dealt with the message.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Closing the main window while a nested loop runs would destroy objects that the code below
    // that loop still uses. The close is put off and 0 returned; it comes back by timer and passes
    // here once the count is zero. Without a Qt application there is no timer to hang it on, and
    // the close goes straight through.
    if (message == WM_CLOSE && g_cicliAnnidati > 0 && QCoreApplication::instance()) {
        CWinApp* app = AfxGetApp();
        if (app && app->m_pMainWnd == this) {
            RimandaChiusura(m_hWnd);
            return 0;
        }
    }
    // Handlers send further messages that pass through here too. Without this copy, a Default()
    // called after such a message would repeat the inner one instead of its own.
    const MSG prima = g_corrente;
    g_corrente = MSG{m_hWnd, message, wParam, lParam, 0, {0, 0}};
    LRESULT r = 0;
    if (!OnWndMsg(message, wParam, lParam, &r)) r = DefWindowProc(message, wParam, lParam);
    g_corrente = prima;
    return r;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Hands on the message as it arrived, not the arguments the handler received. In OnEraseBkgnd, for
// example, the default procedure gets the raw handle from wParam and not the CDC object made from
// it. It makes sense only while a message is being handled.
LRESULT CWnd::Default() { return DefWindowProc(g_corrente.message, g_corrente.wParam, g_corrente.lParam); }

// Points to the live record, which changes with the next message: copy it to keep it.
const MSG* CWnd::GetCurrentMessage() { return &g_corrente; }

// Answers FALSE when nobody took the message, and WindowProc then calls the default procedure with
// the parameters as they came. The conversions below change just the copy in c.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT r = 0;
    if (message == WM_COMMAND) {
        // A handled command gives the fixed result 1, since command handlers report only whether
        // they took it.
        if (!OnCommand(wParam, lParam)) return FALSE;
        *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        // OnNotify reads the structure without testing it, so a null one is turned away here.
        if (!lParam || !OnNotify(wParam, lParam, &r)) return FALSE;
        *pResult = r;
        return TRUE;
    }
    ChiamataMappa c{message, wParam, lParam, 0, 0, nullptr, &r};
    UINT cerca = message;
    // Handlers take the DC object of the handle the message carries.
    if (message == WM_ERASEBKGND) c.wParam = reinterpret_cast<WPARAM>(DCDaHandle(wParam));
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        HWND figlio = reinterpret_cast<HWND>(lParam);
        // FromHandle and not FromHandlePermanent: the handler receives the control as an object,
        // so one is made if the control has none.
        CWnd* wf = FromHandle(figlio);
        // The control may choose its own colours before its parent does. The comparison with this
        // keeps a window named as its own child out of the reflection.
        if (wf && wf != this && wf->OnChildNotify(message, wParam, lParam, &r)) {
            *pResult = r;
            return TRUE;
        }
        // The whole family of messages shares one WM_CTLCOLOR entry, and the kind of control moves
        // to lParam as the distance from the first. WM_CTLCOLORSTATIC, 0x0138, less
        // WM_CTLCOLORMSGBOX, 0x0132, gives 6.
        cerca = WM_CTLCOLOR;
        c.message = WM_CTLCOLOR;
        c.wParam = reinterpret_cast<WPARAM>(DCDaHandle(wParam));
        c.extra = wf;
        c.lParam = static_cast<LPARAM>(message - WM_CTLCOLORMSGBOX);
    }
    if (!CercaNellaMappa(cerca, 0, 0, c)) return FALSE;
    *pResult = r;
    return TRUE;
}

namespace {
// Only records whether the command's update handler enables it.
class CCmdUIStato : public CCmdUI
{
public:
    // Starts as TRUE: a command without an update handler, or whose handler does not call Enable,
    // counts as enabled.
    BOOL abilitato = TRUE;
    void Enable(BOOL bOn) override
    {
        abilitato = bOn;
        m_bEnableChanged = TRUE;
    }
    // There is no control to change here, and without these empty versions the question would not
    // stay a mere question.
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}
};
} // namespace

// Splits the command by origin: a control when lParam holds its handle, an accelerator when the
// code is 1, a menu otherwise. With lParam 0, wParam 0x00010064 is accelerator 100: its update
// handler is asked first, then the command goes on under CN_COMMAND.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    UINT codice = HIWORD(wParam);
    HWND controllo = reinterpret_cast<HWND>(lParam);
    if (controllo) {
        // The control sees its own notification first, through reflection; if it takes it, the
        // parent's map is not searched.
        CWnd* figlio = FromHandlePermanent(controllo);
        if (figlio && figlio != this && figlio->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
    } else if (codice == 1) {
        // An accelerator is a command like a menu item's (code 1 only says where it came from);
        // the keyboard reaches greyed commands too, so one disabled now does nothing.
        if (id == 0) return FALSE;
        CCmdUIStato stato;
        stato.m_nID = id;
        OnCmdMsg(id, static_cast<int>(CN_UPDATE_COMMAND_UI), &stato, nullptr);
        // TRUE although nothing ran: the key has been dealt with, and the default procedure must
        // not see it.
        if (!stato.abilitato) return TRUE;
        // From here the accelerator meets the same map entries as the menu item with its id.
        codice = CN_COMMAND;
    }
    return OnCmdMsg(id, static_cast<int>(codice), nullptr, nullptr);
}

// The control that sent the notification comes first, then this window's map, by code and control
// id.
BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    CWnd* figlio = FromHandlePermanent(nm->hwndFrom);
    if (figlio && figlio != this && figlio->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult)) return TRUE;
    ChiamataMappa c{WM_NOTIFY, wParam, lParam, 0, 0, nullptr, pResult};
    // Kept at pointer width, because for some tool tips idFrom holds a window handle and not a
    // number.
    UINT_PTR id = nm->idFrom;
    // Tool tips of whole windows name the window: handlers look for its control id.
    if (nm->code == TTN_GETDISPINFO && (reinterpret_cast<const NMTTDISPINFO*>(nm)->uFlags & TTF_IDISHWND))
        id = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(id)));
    return CercaNellaMappa(WM_NOTIFY, nm->code, static_cast<UINT>(id), c);
}

// This version just looks in the control's own map. WM_DRAWITEM and WM_MEASUREITEM get FALSE from
// it, so a control that draws its own items has to answer them in a derived version.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Looks up a parent's message in the control's own map, moved up by WM_REFLECT_BASE. The shift
// keeps it apart from the same message sent to this window by children of its own.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT r = 0;
    // OnCommand passes no place for a result, but the handler call needs one to write to.
    LRESULT* dove = pResult ? pResult : &r;
    ChiamataMappa c{message, wParam, lParam, 0, 0, nullptr, dove};
    switch (message) {
    case WM_COMMAND: return CercaNellaMappa(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0, c);
    case WM_NOTIFY:
        return CercaNellaMappa(WM_REFLECT_BASE + WM_NOTIFY, reinterpret_cast<NMHDR*>(lParam)->code, 0, c);
    default:
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            // The same distance from the first message as in OnWndMsg, so handlers read the kind
            // of control alike in both cases.
            c.lParam = static_cast<LPARAM>(message - WM_CTLCOLORMSGBOX);
            return CercaNellaMappa(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, c);
        }
        return FALSE;
    }
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// ---- family ----

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
void CWnd::GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

// Returns the earlier id, or 0 for an invalid window.
int CWnd::SetDlgCtrlID(int nID)
{
    if (!Valida(m_hWnd)) return 0;
    const int prima = m_hWnd->id;
    m_hWnd->id = nID;
    return prima;
}

// For a window without WS_CHILD the same genitore field is its owner, the one GetWindow reads for
// GW_OWNER; so a dialog gets its owner from here.
CWnd* CWnd::GetParent() const
{
    if (!Valida(m_hWnd) || !(m_hWnd->stile & WS_CHILD)) return Valida(m_hWnd) ? FromHandle(m_hWnd->genitore) : nullptr;
    return FromHandle(m_hWnd->genitore);
}

// Moves the window to the end of the new parent's children, which makes it the last in tab order.
// An invalid or null parent leaves it without one. Returns the earlier parent.
CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    if (!Valida(m_hWnd)) return nullptr;
    CWnd* prima = GetParent();
    HWND nuovo = pWndNewParent ? pWndNewParent->m_hWnd : nullptr;
    if (Valida(m_hWnd->genitore)) {
        auto& f = m_hWnd->genitore->figli;
        f.erase(std::remove(f.begin(), f.end(), m_hWnd), f.end());
    }
    m_hWnd->genitore = Valida(nuovo) ? nuovo : nullptr;
    if (m_hWnd->genitore) m_hWnd->genitore->figli.push_back(m_hWnd);
    if (m_hWnd->widget) {
        // Qt hides a widget when its parent changes, so the visibility is read before and restored
        // after. The flags are passed again because the short form of setParent resets them.
        const bool visibile = m_hWnd->widget->isVisible();
        m_hWnd->widget->setParent(m_hWnd->genitore ? m_hWnd->genitore->widget.data() : nullptr,
                                  m_hWnd->widget->windowFlags());
        if (visibile) m_hWnd->widget->show();
    }
    return prima;
}

CWnd* CWnd::GetOwner() const
{
    if (!Valida(m_hWnd)) return nullptr;
    const HWND p = m_hWnd->proprietario;
    // A handle may come to stand for another window after the owner has gone; the number noted by
    // SetOwner tells them apart. Without a valid owner the answer is the parent.
    return FromHandle(p && Valida(p, m_hWnd->numeroProprietario) ? p : m_hWnd->genitore);
}

void CWnd::SetOwner(CWnd* pOwnerWnd)
{
    if (!Valida(m_hWnd)) return;
    const HWND p = pOwnerWnd && Valida(pOwnerWnd->m_hWnd) ? pOwnerWnd->m_hWnd : nullptr;
    m_hWnd->proprietario = p;
    m_hWnd->numeroProprietario = p ? p->numero : 0;
}

CWnd* CWnd::GetTopLevelParent() const
{
    // Climbs through WS_CHILD windows only. The walk stops at a dialog even though it has an
    // owner, because an owner is not a parent in this sense.
    HWND h = m_hWnd;
    while (Valida(h) && (h->stile & WS_CHILD) && Valida(h->genitore)) h = h->genitore;
    return FromHandle(h);
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    if (!Valida(m_hWnd)) return nullptr;
    if (nCmd == GW_CHILD) return m_hWnd->figli.empty() ? nullptr : FromHandle(m_hWnd->figli.front());
    if (nCmd == GW_OWNER) return (m_hWnd->stile & WS_CHILD) ? nullptr : FromHandle(m_hWnd->genitore);
    // Siblings are read in the order of the parent's list, the same one the tab key follows. A
    // window without a valid parent has no siblings, not even itself, and gets null.
    const std::vector<HWND> f = Fratelli(m_hWnd);
    if (f.empty()) return nullptr;
    auto it = std::find(f.begin(), f.end(), m_hWnd);
    switch (nCmd) {
    case GW_HWNDFIRST: return FromHandle(f.front());
    case GW_HWNDLAST: return FromHandle(f.back());
    case GW_HWNDNEXT: return it == f.end() || it + 1 == f.end() ? nullptr : FromHandle(*(it + 1));
    case GW_HWNDPREV: return it == f.begin() || it == f.end() ? nullptr : FromHandle(*(it - 1));
    default: return nullptr;
    }
}

// Goes once round the direct children and returns the first that is a tab stop, visible and
// enabled. If none qualifies, the answer is pWndCtl itself, which may be null.
CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    if (!Valida(m_hWnd) || m_hWnd->figli.empty()) return nullptr;
    const std::vector<HWND>& f = m_hWnd->figli;
    const int n = static_cast<int>(f.size());
    int i = 0;
    if (pWndCtl) {
        auto it = std::find(f.begin(), f.end(), pWndCtl->m_hWnd);
        i = it == f.end() ? 0 : static_cast<int>(it - f.begin());
    } else if (!bPrevious) {
        // Without a starting control, the forward search begins at the last index so that its
        // first step lands on 0. Backwards, i stays 0 and the first step lands on the last child.
        i = n - 1;
    }
    // k reaches n on purpose: the last child tried is the starting one, so a lone tab stop finds
    // itself.
    for (int k = 1; k <= n; ++k) {
        // The remainder of a negative number is negative in C++, hence the second one: with four
        // children, going back from 0 gives -1, then 3.
        const int j = ((bPrevious ? i - k : i + k) % n + n) % n;
        if ((f[j]->stile & WS_TABSTOP) && Attiva(f[j])) return FromHandle(f[j]);
    }
    return pWndCtl;
}

// A group runs from a child with WS_GROUP up to the one before the next WS_GROUP, and the search
// wraps inside it. With WS_GROUP on children 1 and 4, child 3 belongs to 1, 2 and 3: the next one
// after it is 1, the previous one 2.
CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    if (!Valida(m_hWnd) || !pWndCtl || !Valida(pWndCtl->m_hWnd)) return nullptr;
    const std::vector<HWND>& f = m_hWnd->figli;
    auto it = std::find(f.begin(), f.end(), pWndCtl->m_hWnd);
    if (it == f.end()) return nullptr;
    size_t inizio = static_cast<size_t>(it - f.begin());
    while (inizio > 0 && !(f[inizio]->stile & WS_GROUP)) --inizio;
    size_t fine = static_cast<size_t>(it - f.begin()) + 1;
    while (fine < f.size() && !(f[fine]->stile & WS_GROUP)) ++fine;
    const size_t n = fine - inizio;
    const size_t i = static_cast<size_t>(it - f.begin()) - inizio;
    for (size_t k = 1; k <= n; ++k) {
        // n is added before k is taken away because these are unsigned numbers: i - k below zero
        // would wrap to a huge index.
        const size_t j = inizio + (bPrevious ? (i + n - k) % n : (i + k) % n);
        if (Attiva(f[j])) return FromHandle(f[j]);
    }
    return pWndCtl;
}

// True at any depth, not just for direct children. A window is not its own child, and the climb
// ends at a window without WS_CHILD, so a dialog merely owned by this window does not count.
BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    if (!pWnd) return FALSE;
    for (HWND h = pWnd->m_hWnd; Valida(h) && (h->stile & WS_CHILD); h = h->genitore)
        if (h->genitore == m_hWnd) return TRUE;
    return FALSE;
}

int CWnd::GetClassName(LPTSTR lpClassName, int nMaxCount) const { return ::GetClassName(m_hWnd, lpClassName, nMaxCount); }
CString CWnd::GetClassName() const { return NomeClasse(m_hWnd); }

// ---- state ----

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsIconic() const { return Valida(m_hWnd) && m_hWnd->widget && m_hWnd->widget->isMinimized(); }
BOOL CWnd::IsZoomed() const { return Valida(m_hWnd) && m_hWnd->widget && m_hWnd->widget->isMaximized(); }
BOOL CWnd::IsWindow() const { return ::IsWindow(m_hWnd); }
DWORD CWnd::GetStyle() const { return Valida(m_hWnd) ? m_hWnd->stile : 0; }
DWORD CWnd::GetExStyle() const { return Valida(m_hWnd) ? m_hWnd->stileEsteso : 0; }

// Stores the new style, then makes the window follow it. FALSE means either an invalid window or
// no change, and in both cases no message goes out.
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT)
{
    if (!Valida(m_hWnd)) return FALSE;
    const DWORD prima = m_hWnd->stile;
    const DWORD dopo = (prima & ~dwRemove) | dwAdd;
    if (prima == dopo) return FALSE;
    ::SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG>(dopo));
    // The exclusive or leaves just the bits that changed. Removing WS_VISIBLE from 0x50000000
    // gives 0x40000000, the difference is 0x10000000, and the window is hidden; the enabled state
    // and the scroll bars are left alone.
    if ((prima ^ dopo) & WS_DISABLED) ::EnableWindow(m_hWnd, !(dopo & WS_DISABLED));
    if ((prima ^ dopo) & WS_VISIBLE) ::ShowWindow(m_hWnd, (dopo & WS_VISIBLE) ? SW_SHOW : SW_HIDE);
    if ((prima ^ dopo) & (WS_HSCROLL | WS_VSCROLL)) BarreDaStile(m_hWnd);
    // The class applies what it can change after creation (read-only edits, button kinds...).
    STYLESTRUCT ss{prima, dopo};
    ::SendMessage(m_hWnd, WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&ss));
    return TRUE;
}

// Changes the stored bits and nothing else: no message is sent and the widget is not touched.
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT)
{
    if (!Valida(m_hWnd)) return FALSE;
    const DWORD prima = m_hWnd->stileEsteso;
    m_hWnd->stileEsteso = (prima & ~dwRemove) | dwAdd;
    return prima != m_hWnd->stileEsteso;
}

// While updates are off Qt does not paint the widget; turning them on again asks for a repaint by
// itself. Each FALSE therefore needs its TRUE, or the window stays frozen.
void CWnd::SetRedraw(BOOL bRedraw)
{
    if (!Valida(m_hWnd) || !m_hWnd->widget) return;
    m_hWnd->ridisegno = bRedraw != FALSE;
    m_hWnd->widget->setUpdatesEnabled(bRedraw != FALSE);
}

// ---- text ----

void CWnd::SetWindowText(LPCTSTR lpszString) { SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : "")); }

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    if (nMaxCount <= 0) return 0;
    return static_cast<int>(SendMessage(WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpszStringBuf)));
}

void CWnd::GetWindowText(CString& rString) const
{
    const int n = GetWindowTextLength();
    // One more than the length, because the count given to WM_GETTEXT includes the closing zero:
    // five characters need a buffer of six. The string is then built from the number really
    // copied.
    std::string buffer(static_cast<size_t>(n) + 1, '\0');
    const int letti = GetWindowText(buffer.data(), n + 1);
    rString = CString(buffer.data(), letti);
}

int CWnd::GetWindowTextLength() const { return static_cast<int>(SendMessage(WM_GETTEXTLENGTH)); }

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? static_cast<HFONT>(*pFont) : nullptr), MAKELPARAM(bRedraw ? 1 : 0, 0));
}

CFont* CWnd::GetFont() const
{
    const auto h = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    return h ? CFont::FromHandle(h) : nullptr;
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0));
}

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString)
{
    if (CWnd* w = GetDlgItem(nID)) w->SetWindowText(lpszString);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so a missing control gives an empty string and 0 instead of the caller's
    // earlier text.
    rString.Empty();
    if (CWnd* w = GetDlgItem(nID)) w->GetWindowText(rString);
    return rString.GetLength();
}

int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const
{
    CWnd* w = GetDlgItem(nID);
    if (!w) {
        // The caller's buffer is closed even when the control is missing, so it can be read as a
        // string in either case.
        if (lpStr && nMaxCount > 0) lpStr[0] = '\0';
        return 0;
    }
    return w->GetWindowText(lpStr, nMaxCount);
}

// Reads the whole text or nothing: "12a", "+5", a lone "-" and an empty field all give 0. Since 0
// is also a good value, lpTrans is what tells them apart; it stays FALSE until the last check has
// passed.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    CString t;
    GetDlgItemText(nID, t);
    t.Trim();
    if (lpTrans) *lpTrans = FALSE;
    int i = 0;
    bool negativo = false;
    if (bSigned && i < t.GetLength() && t[i] == '-') {
        negativo = true;
        ++i;
    }
    if (i >= t.GetLength()) return 0;
    long long v = 0;
    for (; i < t.GetLength(); ++i) {
        if (t[i] < '0' || t[i] > '9') return 0;
        v = v * 10 + (t[i] - '0');
        // Tested at each digit, so a long row of digits stops here well before it could overflow
        // v.
        if (v > 0xFFFFFFFFLL) return 0;
    }
    if (negativo) v = -v;
    // Signed numbers have a narrower range: 2147483648 is refused here but accepted when bSigned
    // is FALSE, while -2147483648 just fits.
    if (bSigned && (v > 0x7FFFFFFFLL || v < -0x80000000LL)) return 0;
    if (lpTrans) *lpTrans = TRUE;
    return static_cast<UINT>(v);
}

// The same bits read in two ways: 0xFFFFFFFF becomes "-1" when signed and "4294967295" otherwise.
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    CString t;
    if (bSigned)
        t.Format("%d", static_cast<int>(nValue));
    else
        t.Format("%u", nValue);
    SetDlgItemText(nID, t);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { SendDlgItemMessage(nIDButton, BM_SETCHECK, nCheck); }

UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    return static_cast<UINT>(SendDlgItemMessage(nIDButton, BM_GETCHECK));
}

// Sends a state to each id between the two ends, so the buttons of a group need consecutive ids
// with nothing else among them. An nIDCheckButton outside the range clears them all.
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        CheckDlgButton(id, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
}

// Returns the first id whose state is not zero, or 0 when no button of the range is set.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (IsDlgButtonChecked(id)) return id;
    return 0;
}

// ---- geometry ----

void CWnd::GetClientRect(LPRECT lpRect) const
{
    const QSize c = AreaClient(m_hWnd);
    *lpRect = RECT{0, 0, c.width(), c.height()};
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    QWidget* w = WidgetDi(m_hWnd);
    if (!w) {
        *lpRect = RECT{0, 0, 0, 0};
        return;
    }
    if (w->isWindow()) {
        // The frame of a top-level window counts. Right and bottom are worked out from the size
        // because QRect::right() is one less: left 10 and width 100 must give 110, not 109.
        const QRect r = w->frameGeometry();
        *lpRect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        return;
    }
    const QPoint p = w->mapToGlobal(QPoint(0, 0));
    *lpRect = RECT{p.x(), p.y(), p.x() + w->width(), p.y() + w->height()};
}

// For a top-level window x and y place the frame while the size is that of the area inside it; a
// child is placed in its parent's coordinates. Negative sizes become 0.
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL)
{
    QWidget* w = WidgetDi(m_hWnd);
    if (!w) return;
    nWidth = std::max(nWidth, 0);
    nHeight = std::max(nHeight, 0);
    if (w->isWindow()) {
        w->move(x, y);
        w->resize(nWidth, nHeight);
    } else {
        w->setGeometry(x, y, nWidth, nHeight);
    }
    if (w->isVisible()) return;
    DisponiBarre(m_hWnd);
    const QSize c = AreaClient(m_hWnd);
    if (m_hWnd->ultimaCx != c.width() || m_hWnd->ultimaCy != c.height()) {
        // Hidden widgets hear of their size only when shown; windows hear at once.
        m_hWnd->ultimaCx = c.width();
        m_hWnd->ultimaCy = c.height();
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(c.width()), static_cast<WORD>(c.height())));
    }
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

// Works out the current place first, so that the parts the flags leave alone can be filled in,
// then moves, changes the order, and shows or hides, in that sequence.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    QWidget* w = WidgetDi(m_hWnd);
    if (!w) return FALSE;
    CRect r;
    GetWindowRect(&r);
    // MoveWindow wants a child's place in its parent's coordinates, while GetWindowRect gives the
    // screen's.
    if (!w->isWindow()) {
        if (CWnd* p = GetParent()) p->ScreenToClient(&r);
    }
    if (nFlags & SWP_NOMOVE) {
        x = r.left;
        y = r.top;
    }
    if (nFlags & SWP_NOSIZE) {
        // MoveWindow sizes a top-level window's client area: keep that, not the frame's size.
        cx = w->isWindow() ? w->width() : r.Width();
        cy = w->isWindow() ? w->height() : r.Height();
    }
    if (!(nFlags & (SWP_NOMOVE)) || !(nFlags & SWP_NOSIZE)) MoveWindow(x, y, cx, cy, !(nFlags & SWP_NOREDRAW));
    if (!(nFlags & SWP_NOZORDER)) {
        // Above other programs' windows or no more: a hint of the top-level window, changed only
        // when it differs (changing it makes the window anew, shown again as it was).
        const bool sopra = pWndInsertAfter == reinterpret_cast<const CWnd*>(HWND_TOPMOST);
        if (w->isWindow() && (sopra || pWndInsertAfter == reinterpret_cast<const CWnd*>(HWND_NOTOPMOST)) &&
            w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != sopra) {
            // Changing the flag hides the widget, so its visibility is noted here to show it
            // again.
            const bool visibile = w->isVisible();
            const bool senzaAttivare = w->testAttribute(Qt::WA_ShowWithoutActivating);
            w->setWindowFlag(Qt::WindowStaysOnTopHint, sopra);
            // Showing the window again would also activate it; this attribute prevents that when
            // the caller asked for SWP_NOACTIVATE. Its earlier value is put back after the show.
            w->setAttribute(Qt::WA_ShowWithoutActivating, (nFlags & SWP_NOACTIVATE) != 0 || senzaAttivare);
            if (visibile) w->show();
            w->setAttribute(Qt::WA_ShowWithoutActivating, senzaAttivare);
        }
        // HWND_TOP is the null pointer, so a null pWndInsertAfter without SWP_NOZORDER raises the
        // window. Placing it behind a particular window changes nothing here.
        if (pWndInsertAfter == reinterpret_cast<const CWnd*>(HWND_TOP) || sopra)
            w->raise();
        else if (pWndInsertAfter == reinterpret_cast<const CWnd*>(HWND_BOTTOM))
            w->lower();
    }
    if (nFlags & SWP_SHOWWINDOW) ShowWindow(SW_SHOW);
    if (nFlags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
    return TRUE;
}

// Without a widget the point is left as it was.
void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    QWidget* w = WidgetDi(m_hWnd);
    if (!w) return;
    const QPoint p = w->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
    *lpPoint = POINT{p.x(), p.y()};
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    // Treats the rectangle as two points in a row, left with top and right with bottom; this
    // relies on the order of the fields in RECT.
    ScreenToClient(reinterpret_cast<LPPOINT>(&lpRect->left));
    ScreenToClient(reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    QWidget* w = WidgetDi(m_hWnd);
    if (!w) return;
    const QPoint p = w->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
    *lpPoint = POINT{p.x(), p.y()};
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ClientToScreen(reinterpret_cast<LPPOINT>(&lpRect->left));
    ClientToScreen(reinterpret_cast<LPPOINT>(&lpRect->right));
}

// Centres on the given window, or else on the owner; if that one is missing or hidden, on the free
// area of the primary screen.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    CRect r;
    GetWindowRect(&r);
    CRect area;
    CWnd* rif = pAlternateOwner ? pAlternateOwner : GetOwner();
    if (rif && rif->IsWindowVisible()) {
        rif->GetWindowRect(&area);
    } else if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect g = s->availableGeometry();
        area = CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
    }
    // An area from 100 to 500 and a window 200 wide give 100 + (400 - 200) / 2 = 200. A window
    // larger than the area sticks out equally on both sides.
    int x = area.left + (area.Width() - r.Width()) / 2;
    int y = area.top + (area.Height() - r.Height()) / 2;
    // The sums above are in screen coordinates, but a child is placed relative to its parent.
    if (GetStyle() & WS_CHILD) {
        CPoint p(x, y);
        GetParent()->ScreenToClient(&p);
        x = p.x;
        y = p.y;
    }
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// ---- drawing ----

void CWnd::Invalidate(BOOL)
{
    // Marked before the widget is looked for, so the note is made even without one. The update
    // only asks for a paint: Qt does it later and joins several requests into one.
    ImpostaInvalidata(m_hWnd, true);
    if (QWidget* w = WidgetDi(m_hWnd)) w->update();
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    QWidget* w = WidgetDi(m_hWnd);
    if (!w) return;
    ImpostaInvalidata(m_hWnd, true);
    // No rectangle means the whole window.
    if (!lpRect)
        w->update();
    else
        w->update(QRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top));
}

// Does nothing: a paint already asked for still takes place.
void CWnd::ValidateRect(LPCRECT) {}

void CWnd::UpdateWindow()
{
    QWidget* w = WidgetDi(m_hWnd);
    // Paints before returning, unlike update(), which waits for the event loop. A hidden widget is
    // skipped.
    if (w && w->isVisible()) w->repaint();
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, void*, UINT flags)
{
    if (flags & RDW_INVALIDATE) InvalidateRect(lpRectUpdate, (flags & RDW_ERASE) != 0);
    if (flags & RDW_UPDATENOW) UpdateWindow();
    return TRUE;
}

// ---- focus, capture, timers ----

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }

void CWnd::SetForegroundWindow()
{
    if (QWidget* w = WidgetDi(m_hWnd)) w->activateWindow();
}

void CWnd::BringWindowToTop()
{
    if (QWidget* w = WidgetDi(m_hWnd)) w->raise();
}

CWnd* CWnd::SetActiveWindow()
{
    if (QWidget* w = WidgetDi(m_hWnd)) w->activateWindow();
    return nullptr;
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (*)(HWND, UINT, UINT_PTR, DWORD))
{
    return AvviaTimer(m_hWnd, nIDEvent, nElapse);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return FermaTimer(m_hWnd, nIDEvent); }

// Keeps Qt's setting and the WS_EX_ACCEPTFILES bit in step, so GetExStyle tells the truth about
// drops.
void CWnd::DragAcceptFiles(BOOL bAccept)
{
    if (QWidget* w = WidgetDi(m_hWnd)) w->setAcceptDrops(bAccept != FALSE);
    if (Valida(m_hWnd)) {
        if (bAccept)
            m_hWnd->stileEsteso |= WS_EX_ACCEPTFILES;
        else
            m_hWnd->stileEsteso &= ~WS_EX_ACCEPTFILES;
    }
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    // Without a caption the box carries the application's name.
    const CString titolo = lpszCaption ? CString(lpszCaption) : NomeApplicazione();
    return ::MessageBox(m_hWnd, lpszText, titolo, nType);
}

namespace {

// Adds nothing of its own: the base class already acts on the control in m_pOther.
class CCmdUIControllo : public CCmdUI
{
};

} // namespace

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (!Valida(m_hWnd) || !pTarget) return;
    // A copy, because the update handlers run inside the loop and may create or destroy controls;
    // the validity test below covers those that have gone meanwhile.
    const std::vector<HWND> figli = m_hWnd->figli;
    for (HWND f : figli) {
        // Controls with no id, or with the id shared by static texts, cannot stand for a command.
        if (!Valida(f) || f->id == 0 || f->id == IDC_STATIC) continue;
        CCmdUIControllo ui;
        ui.m_nID = static_cast<UINT>(f->id);
        ui.m_pOther = FromHandle(f);
        // Only push buttons grey out for want of a handler, as the class library does.
        const bool pulsante = NomeClasse(f).CompareNoCase("Button") == 0 && (f->stile & BS_TYPEMASK) <= BS_DEFPUSHBUTTON;
        // Other controls are still updated by their handlers, but a missing handler does not
        // disable them: an edit field without a command must remain usable.
        ui.DoUpdate(pTarget, bDisableIfNoHndler && pulsante);
    }
}

QWidget* CWnd::Widget() const { return WidgetDi(m_hWnd); }

// ---- default handlers ----

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// The handlers from here on ignore their parameters, because Default() takes everything from the
// recorded message. An override that passes changed values to the base does not alter what the
// default procedure sees.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
// The recorded message is still the original one of the WM_CTLCOLOR family, so the default
// procedure knows the kind of control; its result is the brush.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // The control that owns the item draws it (DrawItem of its class).
    LRESULT r = 0;
    CWnd* figlio = lpDrawItemStruct ? FromHandlePermanent(lpDrawItemStruct->hwndItem) : nullptr;
    if (figlio && figlio != this &&
        figlio->OnChildNotify(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(lpDrawItemStruct), &r))
        return;
    // Reached when there is no structure, no object for the control, or the control did not take
    // the item.
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    LRESULT r = 0;
    // This structure carries no window handle, unlike the one for drawing, so the control is found
    // by its id among this window's children.
    CWnd* figlio = lpMeasureItemStruct ? FromHandlePermanent(::GetDlgItem(m_hWnd, nIDCtl)) : nullptr;
    if (figlio && figlio != this &&
        figlio->OnChildNotify(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(lpMeasureItemStruct), &r))
        return;
    Default();
}

BOOL CWnd::OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }

// ---- capture ----

HWND SetCapture(HWND h)
{
    HWND prima = Cattura();
    // The holder is recorded even if the widget is hidden, when Qt's own grab is skipped;
    // GetCapture answers from this record.
    ImpostaCattura(h);
    QWidget* w = WidgetDi(h);
    if (w && w->isVisible()) w->grabMouse();
    return prima;
}

HWND GetCapture() { return Cattura(); }

BOOL ReleaseCapture()
{
    HWND h = Cattura();
    // Cleared before WM_CAPTURECHANGED goes out: a handler that asks for the capture finds none,
    // and one that releases it again does not send the message a second time.
    ImpostaCattura(nullptr);
    QWidget* w = WidgetDi(h);
    if (w) w->releaseMouse();
    if (h) ::SendMessage(h, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

// ---- the record of the message being handled, for window-procedure hooks ----

#include "platform/ui/MessaggioCorrente.h"

// Whoever calls this must pass the returned record back when done, as WindowProc does for itself;
// otherwise a later Default() on this thread would act on the wrong message.
MSG ScambiaMessaggioCorrente(const MSG& nuovo)
{
    const MSG prima = g_corrente;
    g_corrente = nuovo;
    return prima;
}
