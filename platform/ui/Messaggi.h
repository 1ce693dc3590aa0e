// Win32 window messages, control notifications and the records they carry, with their Win32 values.
#pragma once

#include "platform/core/CRect.h"
#include "platform/core/WinTypes.h"

using LPINT = int*;

// Window messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
// WM_ACTIVATE states (low word of wParam).
constexpr UINT WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_DELETEITEM = 0x002D;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_STYLECHANGING = 0x007C;
constexpr UINT WM_STYLECHANGED = 0x007D;
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_SETICON = 0x0080;
// The window's look drawn into a DC (wParam) as the flags ask.
constexpr UINT WM_PRINT = 0x0317, WM_PRINTCLIENT = 0x0318;
constexpr LPARAM PRF_CHECKVISIBLE = 0x1, PRF_NONCLIENT = 0x2, PRF_CLIENT = 0x4, PRF_ERASEBKGND = 0x8,
                 PRF_CHILDREN = 0x10, PRF_OWNED = 0x20;
// WM_GETICON and WM_SETICON take these in wParam to choose which of the window's icons is meant.
constexpr WPARAM ICON_SMALL = 0, ICON_BIG = 1, ICON_SMALL2 = 2;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_GETDLGCODE = 0x0087;
// The non-client mouse messages sit 0x160 below their client twins: 0x00A1 + 0x160 = 0x0201,
// WM_LBUTTONDOWN. Their wParam is a hit code, not MK_ flags.
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
// Lower bound for range tests and deliberately equal to WM_KEYDOWN, so the two can't both be cases
// of one switch.
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
// Upper bound of the keyboard range, not a message to handle; the tests include both ends.
constexpr UINT WM_KEYLAST = 0x0109;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
// The seven colour messages run in the same order as the CTLCOLOR_ kinds, so the kind is the
// message minus this one: WM_CTLCOLORSTATIC, 0x0138 - 0x0132 = 6, CTLCOLOR_STATIC. Keep both lists
// in step.
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
// Bounds the mouse range together with WM_MOUSELAST. Hover, leave and the non-client messages lie
// outside it, so a range test misses them.
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
// Each button has down, up and double-click in a row, and the next button starts 3 higher: 0x0201,
// 0x0204, 0x0207.
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSELAST = 0x020D;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_DROPFILES = 0x0233;
constexpr UINT WM_MOUSEHOVER = 0x02A1;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;
// From here up to 0x7FFF the numbers belong to the window class, so the same value can mean
// different things to different controls.
constexpr UINT WM_USER = 0x0400;
// Start of the application's own range, which ends at 0xBFFF; the reflected messages of the
// message maps take numbers from it too.
constexpr UINT WM_APP = 0x8000;

// The colour message of the class library: one message, the kind in nCtlColor.
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

// Mouse key flags.
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
constexpr UINT MK_MBUTTON = 0x0010;
// One notch of the wheel. Finer wheels send smaller steps, so a handler should add them up until
// they reach 120 instead of dividing each one.
constexpr int WHEEL_DELTA = 120;
// The cast to short keeps the direction: a wParam of 0xFF880000 has high word 0xFF88, which gives
// -120, one notch towards the user.
constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM w) { return static_cast<short>(HIWORD(w)); }
// The low word holds the MK_ flags, to be tested bit by bit.
constexpr WORD GET_KEYSTATE_WPARAM(WPARAM w) { return LOWORD(w); }
// The word must be widened as signed, since monitors left of or above the primary one have
// negative coordinates. For lParam 0x0014FFF6, x is -10 and y is 20.
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<short>(LOWORD(static_cast<DWORD_PTR>(l))); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<short>(HIWORD(static_cast<DWORD_PTR>(l))); }

// WM_SIZE kinds.
constexpr UINT SIZE_RESTORED = 0;
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;

// WM_SETCURSOR hit codes.
constexpr int HTERROR = -2;
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;

// Scroll codes (WM_HSCROLL, WM_VSCROLL, track bars).
constexpr UINT SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2, SB_PAGELEFT = 2,
               SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6,
               SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8;
// These choose a bar, while the SB_ codes above name an action; the numbers overlap (SB_VERT and
// SB_LINEDOWN are both 1), so one can't stand in for the other.
constexpr int SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3;
// Same numbers as the matching SB_ codes, so a single switch in a scroll handler serves both
// scroll bars and track bars.
constexpr UINT TB_LINEUP = 0, TB_LINEDOWN = 1, TB_PAGEUP = 2, TB_PAGEDOWN = 3, TB_THUMBPOSITION = 4,
               TB_THUMBTRACK = 5, TB_TOP = 6, TB_BOTTOM = 7, TB_ENDTRACK = 8;
// A scroll bar's range, page and position (SetScrollInfo, SBM_SETSCROLLINFO).
constexpr UINT SIF_RANGE = 0x1, SIF_PAGE = 0x2, SIF_POS = 0x4, SIF_DISABLENOSCROLL = 0x8, SIF_TRACKPOS = 0x10,
               SIF_ALL = 0x17;
struct SCROLLINFO
{
    // Must be set to the size of the structure before a call.
    UINT cbSize;
    // Says which fields are valid or wanted. SIF_ALL is 0x1 + 0x2 + 0x4 + 0x10 = 0x17, so
    // SIF_DISABLENOSCROLL has to be added separately.
    UINT fMask;
    int nMin;
    // Inclusive, and not reachable by the thumb when a page is set: the last position is nMax -
    // nPage + 1, so 0 to 99 with a page of 10 stops at 90.
    int nMax;
    UINT nPage;
    int nPos;
    // Live position while the thumb is dragged, in full 32 bits; it is read only, and setting it
    // has no effect.
    int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;

// ShowWindow.
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3,
              SW_MAXIMIZE = 3, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5, SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7,
              SW_SHOWNA = 8, SW_RESTORE = 9, SW_SHOWDEFAULT = 10;

// SetWindowPos.
constexpr UINT SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004, SWP_NOREDRAW = 0x0008,
               SWP_NOACTIVATE = 0x0010, SWP_FRAMECHANGED = 0x0020, SWP_SHOWWINDOW = 0x0040,
               SWP_HIDEWINDOW = 0x0080, SWP_NOOWNERZORDER = 0x0200;
// Special values for the insert-after argument of SetWindowPos, not windows to call. They are
// macros because reinterpret_cast isn't allowed in a constexpr.
#define HWND_TOP (reinterpret_cast<HWND>(0))
#define HWND_BOTTOM (reinterpret_cast<HWND>(1))
#define HWND_TOPMOST (reinterpret_cast<HWND>(-1))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(-2))

struct STYLESTRUCT
{
    DWORD styleOld;
    // During WM_STYLECHANGING the receiver may still change this value; at WM_STYLECHANGED it only
    // reports what was applied.
    DWORD styleNew;
};

// GetWindow.
constexpr UINT GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4, GW_CHILD = 5;
// Get/SetWindowLong.
constexpr int GWL_STYLE = -16, GWL_EXSTYLE = -20, GWL_ID = -12, GWL_USERDATA = -21, GWLP_USERDATA = -21,
              GWLP_ID = -12;

// RedrawWindow.
constexpr UINT RDW_INVALIDATE = 0x0001, RDW_ERASE = 0x0004, RDW_ALLCHILDREN = 0x0080, RDW_UPDATENOW = 0x0100,
               RDW_FRAME = 0x0400;

// Button messages, states and notifications.
constexpr UINT BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1, BM_GETSTATE = 0x00F2, BM_SETSTATE = 0x00F3,
               BM_SETSTYLE = 0x00F4, BM_CLICK = 0x00F5, BM_GETIMAGE = 0x00F6, BM_SETIMAGE = 0x00F7;
// The first three are values of a two-bit field, the last two are separate bits. A BM_GETSTATE
// answer of 5 is checked and pushed, so mask with 3 before comparing the check state.
constexpr UINT BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2, BST_PUSHED = 4, BST_FOCUS = 8;
constexpr UINT BN_CLICKED = 0, BN_PAINT = 1, BN_DOUBLECLICKED = 5, BN_DBLCLK = 5, BN_SETFOCUS = 6,
               BN_KILLFOCUS = 7;
// Names the kind of handle passed with BM_SETIMAGE and STM_SETIMAGE, which take bitmaps and icons
// through the same lParam.
constexpr UINT IMAGE_BITMAP = 0, IMAGE_ICON = 1, IMAGE_CURSOR = 2;

// Static messages and notifications.
constexpr UINT STM_SETICON = 0x0170, STM_GETICON = 0x0171, STM_SETIMAGE = 0x0172, STM_GETIMAGE = 0x0173;
constexpr UINT STN_CLICKED = 0, STN_DBLCLK = 1, STN_ENABLE = 2, STN_DISABLE = 3;

// Edit messages and notifications.
constexpr UINT EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, EM_GETMODIFY = 0x00B8, EM_SETMODIFY = 0x00B9,
               EM_GETLINECOUNT = 0x00BA, EM_REPLACESEL = 0x00C2, EM_GETLINE = 0x00C4, EM_LIMITTEXT = 0x00C5,
               EM_SETLIMITTEXT = 0x00C5, EM_CANUNDO = 0x00C6, EM_UNDO = 0x00C7, EM_SETPASSWORDCHAR = 0x00CC,
               EM_GETPASSWORDCHAR = 0x00D2, EM_SETREADONLY = 0x00CF, EM_GETLIMITTEXT = 0x00D5;
constexpr UINT EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_UPDATE = 0x0400,
               EN_ERRSPACE = 0x0500, EN_MAXTEXT = 0x0501, EN_HSCROLL = 0x0601, EN_VSCROLL = 0x0602;

// Combo box messages, results and notifications.
constexpr UINT CB_GETEDITSEL = 0x0140, CB_LIMITTEXT = 0x0141, CB_SETEDITSEL = 0x0142, CB_ADDSTRING = 0x0143,
               CB_DELETESTRING = 0x0144, CB_GETCOUNT = 0x0146, CB_GETCURSEL = 0x0147, CB_GETLBTEXT = 0x0148,
               CB_GETLBTEXTLEN = 0x0149, CB_INSERTSTRING = 0x014A, CB_RESETCONTENT = 0x014B,
               CB_FINDSTRING = 0x014C, CB_SELECTSTRING = 0x014D, CB_SETCURSEL = 0x014E,
               CB_SHOWDROPDOWN = 0x014F, CB_GETITEMDATA = 0x0150, CB_SETITEMDATA = 0x0151,
               CB_GETDROPPEDCONTROLRECT = 0x0152, CB_SETITEMHEIGHT = 0x0153, CB_GETITEMHEIGHT = 0x0154,
               CB_GETDROPPEDSTATE = 0x0157, CB_FINDSTRINGEXACT = 0x0158, CB_SETDROPPEDWIDTH = 0x0160;
// Signed results, unlike the unsigned message numbers: compare with CB_ERR before using an answer
// as an index, since no selection also gives -1.
constexpr int CB_OKAY = 0, CB_ERR = -1, CB_ERRSPACE = -2;
constexpr UINT CBN_ERRSPACE = static_cast<UINT>(-1), CBN_SELCHANGE = 1, CBN_DBLCLK = 2, CBN_SETFOCUS = 3,
               CBN_KILLFOCUS = 4, CBN_EDITCHANGE = 5, CBN_EDITUPDATE = 6, CBN_DROPDOWN = 7, CBN_CLOSEUP = 8,
               CBN_SELENDOK = 9, CBN_SELENDCANCEL = 10;

// List box messages, results and notifications.
constexpr UINT LB_ADDSTRING = 0x0180, LB_INSERTSTRING = 0x0181, LB_DELETESTRING = 0x0182, LB_RESETCONTENT = 0x0184,
               LB_SETSEL = 0x0185, LB_SETCURSEL = 0x0186, LB_GETSEL = 0x0187, LB_GETCURSEL = 0x0188,
               LB_GETTEXT = 0x0189, LB_GETTEXTLEN = 0x018A, LB_GETCOUNT = 0x018B, LB_SELECTSTRING = 0x018C,
               LB_GETTOPINDEX = 0x018E, LB_FINDSTRING = 0x018F, LB_GETSELCOUNT = 0x0190,
               LB_GETSELITEMS = 0x0191, LB_SETTOPINDEX = 0x0197, LB_GETITEMDATA = 0x0199,
               LB_SETITEMDATA = 0x019A, LB_SETITEMHEIGHT = 0x01A0, LB_GETITEMHEIGHT = 0x01A1,
               LB_FINDSTRINGEXACT = 0x01A2;
constexpr int LB_OKAY = 0, LB_ERR = -1, LB_ERRSPACE = -2;
constexpr UINT LBN_ERRSPACE = static_cast<UINT>(-2), LBN_SELCHANGE = 1, LBN_DBLCLK = 2, LBN_SELCANCEL = 3,
               LBN_SETFOCUS = 4, LBN_KILLFOCUS = 5;

// Scroll bar messages.
constexpr UINT SBM_SETPOS = 0x00E0, SBM_GETPOS = 0x00E1, SBM_SETRANGE = 0x00E2, SBM_GETRANGE = 0x00E3;

// Common-control notification header and codes.
struct NMHDR
{
    HWND hwndFrom;
    // Pointer-sized here, whereas the map entries compare ids as UINT.
    UINT_PTR idFrom;
    UINT code;
};
using LPNMHDR = NMHDR*;

// Unsigned zero, so the codes below it wrap round instead of going negative: NM_CLICK is
// 0xFFFFFFFE. This keeps them comparable with NMHDR::code without a cast.
constexpr UINT NM_FIRST = 0u;
constexpr UINT NM_OUTOFMEMORY = NM_FIRST - 1, NM_CLICK = NM_FIRST - 2, NM_DBLCLK = NM_FIRST - 3,
               NM_RETURN = NM_FIRST - 4, NM_RCLICK = NM_FIRST - 5, NM_RDBLCLK = NM_FIRST - 6,
               NM_SETFOCUS = NM_FIRST - 7, NM_KILLFOCUS = NM_FIRST - 8, NM_CUSTOMDRAW = NM_FIRST - 12;
// Each control family counts down from its own base so the codes don't collide: this is
// 0xFFFFFF9C, and LVN_ITEMCHANGED is 0xFFFFFF9B.
constexpr UINT LVN_FIRST = 0u - 100u;
constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0, LVN_ITEMCHANGED = LVN_FIRST - 1, LVN_INSERTITEM = LVN_FIRST - 2,
               LVN_DELETEITEM = LVN_FIRST - 3, LVN_DELETEALLITEMS = LVN_FIRST - 4,
               LVN_BEGINLABELEDIT = LVN_FIRST - 75, LVN_ENDLABELEDIT = LVN_FIRST - 76,
               LVN_COLUMNCLICK = LVN_FIRST - 8, LVN_BEGINDRAG = LVN_FIRST - 9, LVN_KEYDOWN = LVN_FIRST - 55,
               LVN_ITEMACTIVATE = LVN_FIRST - 14;
constexpr UINT HDN_FIRST = 0u - 300u;
constexpr UINT HDN_ITEMCHANGED = HDN_FIRST - 21, HDN_ITEMCLICK = HDN_FIRST - 22, HDN_ENDTRACK = HDN_FIRST - 27;
constexpr UINT TVN_FIRST = 0u - 400u;
// The selection, expansion, drag, delete and label offsets are those of the wide-character
// notifications in Win32.
constexpr UINT TVN_SELCHANGING = TVN_FIRST - 50, TVN_SELCHANGED = TVN_FIRST - 51,
               TVN_ITEMEXPANDING = TVN_FIRST - 54, TVN_ITEMEXPANDED = TVN_FIRST - 55,
               TVN_BEGINDRAG = TVN_FIRST - 56, TVN_DELETEITEM = TVN_FIRST - 58,
               TVN_BEGINLABELEDIT = TVN_FIRST - 59, TVN_ENDLABELEDIT = TVN_FIRST - 60,
               TVN_KEYDOWN = TVN_FIRST - 12;
constexpr UINT TTN_FIRST = 0u - 520u;
// TTN_GETDISPINFO and TTN_NEEDTEXT are one code with two names, so a switch or a map needs only
// one of them.
constexpr UINT TTN_GETDISPINFO = TTN_FIRST - 0, TTN_NEEDTEXT = TTN_FIRST - 0, TTN_SHOW = TTN_FIRST - 1,
               TTN_POP = TTN_FIRST - 2;
constexpr UINT TCN_FIRST = 0u - 550u;
constexpr UINT TCN_KEYDOWN = TCN_FIRST - 0, TCN_SELCHANGE = TCN_FIRST - 1, TCN_SELCHANGING = TCN_FIRST - 2;
constexpr UINT UDN_FIRST = 0u - 721u;
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;

// The header comes first so that the NMHDR* given to a notification handler can be cast to this
// record once the code is known to be UDN_DELTAPOS.
struct NMUPDOWN
{
    NMHDR hdr;
    int iPos;
    // The proposed change, not yet applied: iPos 10 with iDelta -1 would lead to 9. The handler
    // may alter it, or refuse the step with a nonzero result.
    int iDelta;
};
using LPNMUPDOWN = NMUPDOWN*;
using NM_UPDOWN = NMUPDOWN;

// Owner-drawn items.
constexpr UINT ODT_MENU = 1, ODT_LISTBOX = 2, ODT_COMBOBOX = 3, ODT_BUTTON = 4, ODT_STATIC = 5;
// Reasons for the drawing request, as bits; they tell what changed, while itemState tells how the
// item must look afterwards.
constexpr UINT ODA_DRAWENTIRE = 0x0001, ODA_SELECT = 0x0002, ODA_FOCUS = 0x0004;
// Bits that combine: a selected item with the focus is 0x0011, so test them with & and not with
// ==.
constexpr UINT ODS_SELECTED = 0x0001, ODS_GRAYED = 0x0002, ODS_DISABLED = 0x0004, ODS_CHECKED = 0x0008,
               ODS_FOCUS = 0x0010, ODS_DEFAULT = 0x0020, ODS_COMBOBOXEDIT = 0x1000;

struct DRAWITEMSTRUCT
{
    UINT CtlType;
    UINT CtlID;
    // (UINT)-1 for an empty list box or combo box, where only the focus may need drawing; check it
    // before asking for the item's text or data.
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    // For menus this holds the HMENU, not a window, so look at CtlType before using it.
    HWND hwndItem;
    // A raw handle that belongs to the sender: objects selected into it must be restored before
    // the handler returns.
    struct HDC__* hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// Has no window handle, unlike DRAWITEMSTRUCT, because the request can come while the control is
// still being created; only type and id identify it.
struct MEASUREITEMSTRUCT
{
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    // The handler fills in width and height, in pixels; the other fields are input.
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

// WM_HELP.
constexpr int HELPINFO_WINDOW = 0x0001;
constexpr int HELPINFO_MENUITEM = 0x0002;
struct HELPINFO
{
    UINT cbSize;
    int iContextType;
    int iCtrlId;
    // A window or a menu handle according to iContextType, hence the untyped HANDLE.
    HANDLE hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos;
};
using LPHELPINFO = HELPINFO*;

// Hover and leave reports asked with TrackMouseEvent; each is sent once, then asked again.
constexpr DWORD TME_HOVER = 0x00000001, TME_LEAVE = 0x00000002, TME_NONCLIENT = 0x00000010,
                TME_QUERY = 0x40000000, TME_CANCEL = 0x80000000;
// Asks for the system's hover time instead of a number of milliseconds.
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;
struct TRACKMOUSEEVENT
{
    DWORD cbSize;
    // TME_CANCEL is combined with the flag of the request to withdraw, for instance with
    // TME_LEAVE.
    DWORD dwFlags;
    HWND hwndTrack;
    // Matters only with TME_HOVER.
    DWORD dwHoverTime;
};
using LPTRACKMOUSEEVENT = TRACKMOUSEEVENT*;
// With TME_QUERY the record is filled with the current request instead of starting one, so the
// argument can't be const.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);
inline BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack) { return TrackMouseEvent(lpEventTrack); }

// WM_GETMINMAXINFO.
struct MINMAXINFO
{
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    // Limits for dragging the border, separate from the maximised size and position above.
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// A queued or sent message as the message loop sees it.
struct MSG
{
    // Null for messages posted to the thread and not to a window; dispatching doesn't bring those
    // to any window procedure.
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    // Cursor position in screen coordinates when the message was posted, not where it is now.
    POINT pt;
};
using LPMSG = MSG*;

// WM_GETDLGCODE answers.
constexpr UINT DLGC_WANTARROWS = 0x0001, DLGC_WANTTAB = 0x0002, DLGC_WANTALLKEYS = 0x0004,
               DLGC_WANTMESSAGE = 0x0004, DLGC_HASSETSEL = 0x0008, DLGC_DEFPUSHBUTTON = 0x0010,
               DLGC_UNDEFPUSHBUTTON = 0x0020, DLGC_RADIOBUTTON = 0x0040, DLGC_WANTCHARS = 0x0080,
               DLGC_STATIC = 0x0100, DLGC_BUTTON = 0x2000;

// Dialog messages.
constexpr UINT DM_GETDEFID = WM_USER + 0, DM_SETDEFID = WM_USER + 1;
// Expected in the high word of the DM_GETDEFID answer, with the button id in the low word:
// 0x534B0001 means that the default button is 1. Without this mark the low word isn't an id.
constexpr WORD DC_HASDEFID = 0x534B;

// Handles of images and cursors the window layer hands around.
using HICON = struct HICON__*;
using HCURSOR = HICON;
using HMENU = struct HMENU__*;
// Distinct incomplete types, so the compiler refuses a brush where a font is wanted. HICON and
// HCURSOR share one type and can't be told apart by overloads.
struct HBRUSH__;
struct HBITMAP__;
struct HFONT__;
using HBRUSH = HBRUSH__*;
using HBITMAP = HBITMAP__*;
using HFONT = HFONT__*;
