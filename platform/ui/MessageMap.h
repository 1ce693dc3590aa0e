// Message maps: tables of (message, code, id range) -> handler, chained to the base class's table.
// Handlers keep the class library's signatures; each entry unpacks the message for its handler.
#pragma once

#include "platform/core/CObject.h"
#include "platform/core/CRect.h"
#include "platform/ui/Messaggi.h"

// Builds for a class a static table of message entries, each ending in a small function that
// unpacks one message and calls a member function of that class. Whoever searches the tables fills
// a ChiamataMappa, matches it on message, code and id, and calls the entry's pfn, which casts the
// target to the class owning the table. Answers go back through the call's result pointer, while
// the BOOL tells whether the message was taken. Tables link to the base class's by function
// pointer. The macros expand in the user's source, so entries that name CWnd or CScrollBar need
// those classes declared there.
class CCmdTarget;
class CCmdUI;
class CWnd;
class CDC;

// What a map entry receives: the message and, for commands and notifications, its id and code.
struct ChiamataMappa
{
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // Range handlers and the _EX forms receive this value, so it must be the id that arrived and
    // not the start of the range.
    UINT idComando = 0;
    UINT codice = 0;
    // ON_WM_CTLCOLOR reads this as the CWnd* of the control instead, because wParam and lParam
    // already carry the DC and the colour kind.
    void* extra = nullptr;      // CCmdUI* for updates
    // Must point to a real LRESULT before pfn is called: VANTREL_VOCE binds a reference to it at
    // once, even for handlers without an answer.
    LRESULT* risultato = nullptr;
    // The entries below don't look at this flag, so the searcher has to test it before calling
    // pfn, which would run the handler.
    bool soloVerifica = false; // only asks whether a handler exists
};
// FALSE: the entry declined (the _EX forms), the search goes on.
using GestoreMappa = BOOL (*)(CCmdTarget* destinatario, ChiamataMappa& chiamata);

// The macros fill this by position, so changing the field order means changing VANTREL_VOCE,
// ON_REGISTERED_MESSAGE and the closing row of END_MESSAGE_MAP together.
struct AFX_MSGMAP_ENTRY
{
    UINT nMessage;
    UINT nCode;
    UINT nID;
    // Inclusive end of the range: single-id entries store the same id in nID and nLastID, and a
    // range of 100 to 103 covers four ids.
    UINT nLastID;
    // An address and not a value, because a registered message gets its number only at run time;
    // nullptr in the other entries.
    const UINT* pnRegistrato; // ON_REGISTERED_MESSAGE: the variable holding the message
    // Null only in the row that END_MESSAGE_MAP adds, which marks the end of the table.
    GestoreMappa pfn;
};

struct AFX_MSGMAP
{
    // A function instead of a table address, so the base table is built when first asked for and
    // initialisation order between source files doesn't matter.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Private message numbers of the tables.
constexpr UINT WM_CTLCOLOR = 0x0019;
// Added to a message number to tell a reflected message from the same one sent to the parent:
// WM_COMMAND 0x0111 becomes 0xBD11, still below the 0xC000 marker.
constexpr UINT WM_REFLECT_BASE = 0xBC00;
// Same value as BN_CLICKED and STN_CLICKED, so ON_COMMAND and ON_BN_CLICKED for one id produce the
// same key.
constexpr UINT CN_COMMAND = 0;
// Updates share WM_COMMAND with real commands and differ only by this code, 0xFFFFFFFF, which
// doesn't fit in the 16-bit code word of a WM_COMMAND.
constexpr UINT CN_UPDATE_COMMAND_UI = static_cast<UINT>(-1);
// A marker shared by the ON_REGISTERED_MESSAGE entries; the number to compare with is the one
// pnRegistrato points to.
constexpr UINT VANTREL_MESSAGGIO_REGISTRATO = 0xC000;

#define afx_msg

// Leaves the access level at protected, so members declared after it need their own specifier. The
// override requires a virtual GetMessageMap in a base class.
#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

// Opens a function body and an array initialiser that only END_MESSAGE_MAP closes, so nothing but
// entries may stand between them. ThisClass is the name the entries cast to; TheBaseClass is used
// by the closing macro for the chain.
#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() \
    { \
        using ThisClass = theClass; \
        using TheBaseClass = baseClass; \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The zero row is the only end mark, since AFX_MSGMAP keeps the address of the first entry and no
// count.
#define END_MESSAGE_MAP() \
        {0, 0, 0, 0, nullptr, nullptr}}; \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &messageMap; \
    }

// One entry whose body sees p_ (the object as ThisClass) and c_ (the call).
#define VANTREL_VOCE(msg, code, id, last, ...) \
    {(msg), (code), static_cast<UINT>(id), static_cast<UINT>(last), nullptr, \
     [](CCmdTarget* t_, ChiamataMappa& c_) -> BOOL { \
         [[maybe_unused]] auto* p_ = static_cast<ThisClass*>(t_); \
         [[maybe_unused]] auto& r_ = *c_.risultato; \
         __VA_ARGS__ \
     }},

// Commands and control notifications.
#define ON_COMMAND(id, fn) VANTREL_VOCE(WM_COMMAND, CN_COMMAND, id, id, p_->fn(); return TRUE;)
// The handler's own BOOL is returned, so it can pass the command on with FALSE; ON_COMMAND returns
// TRUE whatever the handler does.
#define ON_COMMAND_EX(id, fn) VANTREL_VOCE(WM_COMMAND, CN_COMMAND, id, id, return p_->fn(c_.idComando);)
// The handler gets the actual id: with a range of 100 to 110 and command 104, it is called with
// 104.
#define ON_COMMAND_RANGE(id, last, fn) VANTREL_VOCE(WM_COMMAND, CN_COMMAND, id, last, p_->fn(c_.idComando); return TRUE;)
#define ON_COMMAND_EX_RANGE(id, last, fn) VANTREL_VOCE(WM_COMMAND, CN_COMMAND, id, last, return p_->fn(c_.idComando);)
#define ON_CONTROL(code, id, fn) VANTREL_VOCE(WM_COMMAND, code, id, id, p_->fn(); return TRUE;)
#define ON_CONTROL_RANGE(code, id, last, fn) VANTREL_VOCE(WM_COMMAND, code, id, last, p_->fn(c_.idComando); return TRUE;)
#define ON_UPDATE_COMMAND_UI(id, fn) \
    VANTREL_VOCE(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, p_->fn(static_cast<CCmdUI*>(c_.extra)); return TRUE;)
// The id isn't passed separately as in ON_COMMAND_RANGE; the handler has only the CCmdUI to tell
// the items apart.
#define ON_UPDATE_COMMAND_UI_RANGE(id, last, fn) \
    VANTREL_VOCE(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, last, p_->fn(static_cast<CCmdUI*>(c_.extra)); return TRUE;)
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_BN_SETFOCUS(id, fn) ON_CONTROL(BN_SETFOCUS, id, fn)
#define ON_BN_KILLFOCUS(id, fn) ON_CONTROL(BN_KILLFOCUS, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_MAXTEXT(id, fn) ON_CONTROL(EN_MAXTEXT, id, fn)
// Combo box, list box and static codes overlap (CBN_SELCHANGE, LBN_SELCHANGE and STN_DBLCLK are
// all 1), so the id is what keeps these entries apart.
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_DBLCLK(id, fn) ON_CONTROL(CBN_DBLCLK, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_CBN_SELENDCANCEL(id, fn) ON_CONTROL(CBN_SELENDCANCEL, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_EDITUPDATE(id, fn) ON_CONTROL(CBN_EDITUPDATE, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_CBN_SETFOCUS(id, fn) ON_CONTROL(CBN_SETFOCUS, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
#define ON_STN_DBLCLK(id, fn) ON_CONTROL(STN_DBLCLK, id, fn)
// The handler writes its answer through the LRESULT pointer; if it writes nothing, the value the
// caller put there stands.
#define ON_NOTIFY(code, id, fn) \
    VANTREL_VOCE(WM_NOTIFY, code, id, id, p_->fn(reinterpret_cast<NMHDR*>(c_.lParam), c_.risultato); return TRUE;)
#define ON_NOTIFY_RANGE(code, id, last, fn) \
    VANTREL_VOCE(WM_NOTIFY, code, id, last, \
                 p_->fn(c_.idComando, reinterpret_cast<NMHDR*>(c_.lParam), c_.risultato); return TRUE;)
#define ON_NOTIFY_EX_RANGE(code, id, last, fn) \
    VANTREL_VOCE(WM_NOTIFY, code, id, last, \
                 return p_->fn(c_.idComando, reinterpret_cast<NMHDR*>(c_.lParam), c_.risultato);)
#define ON_NOTIFY_EX(code, id, fn) \
    VANTREL_VOCE(WM_NOTIFY, code, id, id, \
                 return p_->fn(c_.idComando, reinterpret_cast<NMHDR*>(c_.lParam), c_.risultato);)
// Reflected to the control that sent them.
#define ON_CONTROL_REFLECT(code, fn) VANTREL_VOCE(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, p_->fn(); return TRUE;)
// Ids are 0 in the reflected entries because the receiver is the sender itself, so there is no
// control to choose.
#define ON_CONTROL_REFLECT_EX(code, fn) VANTREL_VOCE(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, return p_->fn();)
#define ON_NOTIFY_REFLECT(code, fn) \
    VANTREL_VOCE(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, \
                 p_->fn(reinterpret_cast<NMHDR*>(c_.lParam), c_.risultato); return TRUE;)
#define ON_NOTIFY_REFLECT_EX(code, fn) \
    VANTREL_VOCE(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, \
                 return p_->fn(reinterpret_cast<NMHDR*>(c_.lParam), c_.risultato);)
// A null brush counts as declined: the entry returns FALSE and the search can go on.
// ON_WM_CTLCOLOR, by contrast, returns TRUE even for a null brush.
#define ON_WM_CTLCOLOR_REFLECT() \
    VANTREL_VOCE(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, \
                 r_ = reinterpret_cast<LRESULT>(p_->CtlColor(reinterpret_cast<CDC*>(c_.wParam), \
                                                             static_cast<UINT>(c_.lParam))); \
                 return r_ != 0;)

// Any message by number.
#define ON_MESSAGE(msg, fn) VANTREL_VOCE(msg, 0, 0, 0, r_ = p_->fn(c_.wParam, c_.lParam); return TRUE;)
// Keeps the variable's address, so the variable must outlive the table and may receive its number
// after the table is built.
#define ON_REGISTERED_MESSAGE(var, fn) \
    {VANTREL_MESSAGGIO_REGISTRATO, 0, 0, 0, &(var), \
     [](CCmdTarget* t_, ChiamataMappa& c_) -> BOOL { \
         *c_.risultato = static_cast<ThisClass*>(t_)->fn(c_.wParam, c_.lParam); \
         return TRUE; \
     }},

// Window messages, unpacked as the class library unpacks them.
#define VANTREL_WM_PUNTO(msg, fn) VANTREL_VOCE(msg, 0, 0, 0, p_->fn(static_cast<UINT>(c_.wParam), CPoint(c_.lParam)); return TRUE;)
#define ON_WM_LBUTTONDOWN() VANTREL_WM_PUNTO(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() VANTREL_WM_PUNTO(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() VANTREL_WM_PUNTO(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() VANTREL_WM_PUNTO(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() VANTREL_WM_PUNTO(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() VANTREL_WM_PUNTO(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() VANTREL_WM_PUNTO(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() VANTREL_WM_PUNTO(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEMOVE() VANTREL_WM_PUNTO(WM_MOUSEMOVE, OnMouseMove)
// The delta is signed, and the point is passed on unconverted; Win32 gives it in screen
// coordinates.
#define ON_WM_MOUSEWHEEL() \
    VANTREL_VOCE(WM_MOUSEWHEEL, 0, 0, 0, \
                 r_ = p_->OnMouseWheel(LOWORD(c_.wParam), GET_WHEEL_DELTA_WPARAM(c_.wParam), CPoint(c_.lParam)); \
                 return TRUE;)
// Splits lParam into repeat count (low word) and flags (high word), so the previous-state bit 30
// appears to the handler as 0x4000.
#define VANTREL_WM_TASTO(msg, fn) \
    VANTREL_VOCE(msg, 0, 0, 0, \
                 p_->fn(static_cast<UINT>(c_.wParam), LOWORD(c_.lParam), HIWORD(c_.lParam)); return TRUE;)
#define ON_WM_KEYDOWN() VANTREL_WM_TASTO(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() VANTREL_WM_TASTO(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() VANTREL_WM_TASTO(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() VANTREL_WM_TASTO(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() VANTREL_WM_TASTO(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_TIMER() VANTREL_VOCE(WM_TIMER, 0, 0, 0, p_->OnTimer(static_cast<UINT_PTR>(c_.wParam)); return TRUE;)
#define ON_WM_SIZE() \
    VANTREL_VOCE(WM_SIZE, 0, 0, 0, \
                 p_->OnSize(static_cast<UINT>(c_.wParam), LOWORD(c_.lParam), HIWORD(c_.lParam)); return TRUE;)
// Signed extraction, unlike the sizes in ON_WM_SIZE, because a window left of the origin has
// negative coordinates: low word 0xFFF6 is -10.
#define ON_WM_MOVE() VANTREL_VOCE(WM_MOVE, 0, 0, 0, p_->OnMove(GET_X_LPARAM(c_.lParam), GET_Y_LPARAM(c_.lParam)); return TRUE;)
#define ON_WM_PAINT() VANTREL_VOCE(WM_PAINT, 0, 0, 0, p_->OnPaint(); return TRUE;)
// wParam must already hold a CDC*, not the raw HDC that Win32 puts there; the dispatcher wraps it
// first.
#define ON_WM_ERASEBKGND() \
    VANTREL_VOCE(WM_ERASEBKGND, 0, 0, 0, r_ = p_->OnEraseBkgnd(reinterpret_cast<CDC*>(c_.wParam)); return TRUE;)
// Expects a repacked message: CDC* in wParam, CWnd* in extra and a CTLCOLOR_ kind in lParam.
#define ON_WM_CTLCOLOR() \
    VANTREL_VOCE(WM_CTLCOLOR, 0, 0, 0, \
                 r_ = reinterpret_cast<LRESULT>(p_->OnCtlColor(reinterpret_cast<CDC*>(c_.wParam), \
                                                               reinterpret_cast<CWnd*>(c_.extra), \
                                                               static_cast<UINT>(c_.lParam))); \
                 return TRUE;)
#define ON_WM_DRAWITEM() \
    VANTREL_VOCE(WM_DRAWITEM, 0, 0, 0, \
                 p_->OnDrawItem(static_cast<int>(c_.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(c_.lParam)); \
                 r_ = TRUE; return TRUE;)
#define ON_WM_MEASUREITEM() \
    VANTREL_VOCE(WM_MEASUREITEM, 0, 0, 0, \
                 p_->OnMeasureItem(static_cast<int>(c_.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(c_.lParam)); \
                 r_ = TRUE; return TRUE;)
#define ON_WM_HELPINFO() \
    VANTREL_VOCE(WM_HELP, 0, 0, 0, r_ = p_->OnHelpInfo(reinterpret_cast<HELPINFO*>(c_.lParam)); return TRUE;)
#define ON_WM_SETCURSOR() \
    VANTREL_VOCE(WM_SETCURSOR, 0, 0, 0, \
                 r_ = p_->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(c_.wParam)), LOWORD(c_.lParam), \
                                      HIWORD(c_.lParam)); \
                 return TRUE;)
#define ON_WM_CONTEXTMENU() \
    VANTREL_VOCE(WM_CONTEXTMENU, 0, 0, 0, \
                 p_->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(c_.wParam)), CPoint(c_.lParam)); \
                 return TRUE;)
#define ON_WM_DROPFILES() \
    VANTREL_VOCE(WM_DROPFILES, 0, 0, 0, p_->OnDropFiles(reinterpret_cast<HDROP>(c_.wParam)); return TRUE;)
// The handler's return value becomes the answer to WM_CREATE, where -1 makes window creation fail.
#define ON_WM_CREATE() \
    VANTREL_VOCE(WM_CREATE, 0, 0, 0, r_ = p_->OnCreate(reinterpret_cast<LPCREATESTRUCT>(c_.lParam)); return TRUE;)
#define ON_WM_DESTROY() VANTREL_VOCE(WM_DESTROY, 0, 0, 0, p_->OnDestroy(); return TRUE;)
#define ON_WM_NCDESTROY() VANTREL_VOCE(WM_NCDESTROY, 0, 0, 0, p_->OnNcDestroy(); return TRUE;)
#define ON_WM_CLOSE() VANTREL_VOCE(WM_CLOSE, 0, 0, 0, p_->OnClose(); return TRUE;)
#define ON_WM_SHOWWINDOW() \
    VANTREL_VOCE(WM_SHOWWINDOW, 0, 0, 0, p_->OnShowWindow(static_cast<BOOL>(c_.wParam), static_cast<UINT>(c_.lParam)); return TRUE;)
#define ON_WM_SETFOCUS() \
    VANTREL_VOCE(WM_SETFOCUS, 0, 0, 0, p_->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c_.wParam))); return TRUE;)
#define ON_WM_ACTIVATE() \
    VANTREL_VOCE(WM_ACTIVATE, 0, 0, 0, \
                 p_->OnActivate(LOWORD(c_.wParam), CWnd::FromHandle(reinterpret_cast<HWND>(c_.lParam)), \
                                static_cast<BOOL>(HIWORD(c_.wParam))); \
                 return TRUE;)
#define ON_WM_KILLFOCUS() \
    VANTREL_VOCE(WM_KILLFOCUS, 0, 0, 0, p_->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c_.wParam))); return TRUE;)
#define ON_WM_ENABLE() VANTREL_VOCE(WM_ENABLE, 0, 0, 0, p_->OnEnable(static_cast<BOOL>(c_.wParam)); return TRUE;)
// The position is cut to a signed 16-bit value, so 40000 would arrive as -25536; SCROLLINFO
// carries the full 32 bits. lParam is null for a window's own scroll bars.
#define VANTREL_WM_SCORRI(msg, fn) \
    VANTREL_VOCE(msg, 0, 0, 0, \
                 p_->fn(LOWORD(c_.wParam), static_cast<short>(HIWORD(c_.wParam)), \
                        reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(c_.lParam)))); \
                 return TRUE;)
#define ON_WM_HSCROLL() VANTREL_WM_SCORRI(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() VANTREL_WM_SCORRI(WM_VSCROLL, OnVScroll)
// The handler answers by changing the record in place, so no result is set.
#define ON_WM_GETMINMAXINFO() \
    VANTREL_VOCE(WM_GETMINMAXINFO, 0, 0, 0, p_->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(c_.lParam)); return TRUE;)
#define ON_WM_MOUSEHOVER() VANTREL_WM_PUNTO(WM_MOUSEHOVER, OnMouseHover)
#define ON_WM_MOUSELEAVE() VANTREL_VOCE(WM_MOUSELEAVE, 0, 0, 0, p_->OnMouseLeave(); return TRUE;)
#define ON_WM_NCLBUTTONDOWN() \
    VANTREL_VOCE(WM_NCLBUTTONDOWN, 0, 0, 0, p_->OnNcLButtonDown(static_cast<UINT>(c_.wParam), CPoint(c_.lParam)); return TRUE;)
#define ON_WM_GETDLGCODE() VANTREL_VOCE(WM_GETDLGCODE, 0, 0, 0, r_ = p_->OnGetDlgCode(); return TRUE;)
