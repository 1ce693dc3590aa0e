// The small common controls: scroll bar, track bar, up-down, progress bar, tab control,
// header and tool tips, with their messages and records.
#pragma once

#include "platform/ui/CWnd.h"

// Turns typed C++ calls into the numbered window messages that the common controls answer. The
// inline methods pack their arguments into wParam and lParam, send them synchronously through
// CWnd::SendMessage and cast the LRESULT back. The classes declare no fields of their own:
// position, range and items belong to the control behind m_hWnd, so an object must have its window
// before these calls mean anything. Numbers based on WM_USER overlap between controls
// (TBM_GETRANGEMIN and PBM_SETRANGE are both WM_USER + 1), so a message has its meaning only at
// the right kind of window.
class CImageList;

// Scroll bar.
constexpr UINT SBM_SETSCROLLINFO = 0x00E9, SBM_GETSCROLLINFO = 0x00EA;

// The scroll methods here hide the CWnd ones of the same name, which take a bar argument first. On
// a CScrollBar, SetScrollPos(SB_VERT, 5) still compiles, but it takes SB_VERT as the position and
// 5 as the redraw flag.
class CScrollBar : public CWnd
{
    DECLARE_DYNAMIC(CScrollBar)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetScrollPos() const { return static_cast<int>(SendMessage(SBM_GETPOS)); }
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE) { return static_cast<int>(SendMessage(SBM_SETPOS, static_cast<WPARAM>(nPos), bRedraw)); }
    // The control writes through both pointers before SendMessage returns, so addresses of locals
    // are fine here; a posted message could outlive them.
    void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const
    {
        SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(lpMinPos), reinterpret_cast<LPARAM>(lpMaxPos));
    }
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE) { SendMessage(SBM_SETRANGE, static_cast<WPARAM>(nMinPos), nMaxPos); }
    // The record's own mask says which of range, page and position are set; the others keep their
    // values. The flag travels in wParam and the record in lParam.
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE)
    {
        return static_cast<BOOL>(SendMessage(SBM_SETSCROLLINFO, bRedraw, reinterpret_cast<LPARAM>(lpScrollInfo)));
    }
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL) const;
};

// Track bar ("msctls_trackbar32").
constexpr UINT TBM_GETPOS = WM_USER, TBM_GETRANGEMIN = WM_USER + 1, TBM_GETRANGEMAX = WM_USER + 2,
               TBM_SETPOS = WM_USER + 5, TBM_SETRANGE = WM_USER + 6, TBM_SETRANGEMIN = WM_USER + 7,
               TBM_SETRANGEMAX = WM_USER + 8, TBM_SETTICFREQ = WM_USER + 20, TBM_SETPAGESIZE = WM_USER + 21,
               TBM_GETPAGESIZE = WM_USER + 22, TBM_SETLINESIZE = WM_USER + 23, TBM_GETLINESIZE = WM_USER + 24;

class CSliderCtrl : public CWnd
{
    DECLARE_DYNAMIC(CSliderCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
    // The position travels in lParam because wParam holds the redraw flag, here always TRUE, so
    // the thumb follows at once.
    void SetPos(int nPos) { SendMessage(TBM_SETPOS, TRUE, nPos); }
    // Two messages, one for each end. The first passes FALSE so that no repaint is asked for while
    // only the minimum has changed; the caller's flag goes with the second, when the range is
    // complete.
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE)
    {
        SendMessage(TBM_SETRANGEMIN, FALSE, nMin);
        SendMessage(TBM_SETRANGEMAX, bRedraw, nMax);
    }
    void SetRangeMin(int nMin, BOOL bRedraw = FALSE) { SendMessage(TBM_SETRANGEMIN, bRedraw, nMin); }
    void SetRangeMax(int nMax, BOOL bRedraw = FALSE) { SendMessage(TBM_SETRANGEMAX, bRedraw, nMax); }
    void GetRange(int& nMin, int& nMax) const
    {
        nMin = GetRangeMin();
        nMax = GetRangeMax();
    }
    int GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
    int GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
    void SetTicFreq(int nFreq) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(nFreq)); }
    int SetPageSize(int nSize) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, nSize)); }
    int GetPageSize() const { return static_cast<int>(SendMessage(TBM_GETPAGESIZE)); }
    int SetLineSize(int nSize) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, nSize)); }
    int GetLineSize() const { return static_cast<int>(SendMessage(TBM_GETLINESIZE)); }
};

// Up-down control ("msctls_updown32").
constexpr UINT UDM_SETRANGE = WM_USER + 101, UDM_GETRANGE = WM_USER + 102, UDM_SETPOS = WM_USER + 103,
               UDM_GETPOS = WM_USER + 104, UDM_SETBUDDY = WM_USER + 105, UDM_GETBUDDY = WM_USER + 106,
               UDM_SETACCEL = WM_USER + 107, UDM_SETBASE = WM_USER + 109, UDM_SETRANGE32 = WM_USER + 111,
               UDM_GETRANGE32 = WM_USER + 112, UDM_SETPOS32 = WM_USER + 113, UDM_GETPOS32 = WM_USER + 114;
// The limits are symmetric, -32767 to 32767, and fit the 16-bit halves used by UDM_SETRANGE and
// UDM_SETPOS. Wider values need the messages ending in 32.
constexpr int UD_MAXVAL = 0x7FFF;
constexpr int UD_MINVAL = -UD_MAXVAL;
// One step of the acceleration table: once an arrow has been held for nSec seconds, the position
// moves by nInc. With {0, 1} and {2, 5} it moves by 1 at first and by 5 after two seconds.
struct UDACCEL
{
    UINT nSec;
    UINT nInc;
};

class CSpinButtonCtrl : public CWnd
{
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetPos() const { return static_cast<int>(SendMessage(UDM_GETPOS)); }
    // The position comes back as the result, so a failure can be told from a real value only
    // through lpbError; null means the caller does not ask.
    int GetPos32(BOOL* lpbError = nullptr) const
    {
        return static_cast<int>(SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(lpbError)));
    }
    // Only the low 16 bits of nPos are sent: -5 travels as 0xFFFB, while 70000 would arrive as
    // 4464. SetPos32 carries the full int.
    int SetPos(int nPos) { return static_cast<int>(SendMessage(UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(nPos), 0))); }
    int SetPos32(int nPos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, nPos)); }
    // The upper limit goes in the low word and the lower limit in the high word, the reverse of
    // the parameter order. SetRange(-10, 10) sends 0xFFF6000A; swapping the halves would turn the
    // direction of the arrows round.
    void SetRange(short nLower, short nUpper)
    {
        SendMessage(UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nUpper), static_cast<WORD>(nLower)));
    }
    // Here each limit has a parameter to itself, the lower in wParam and the upper in lParam, so
    // nothing is cut to 16 bits.
    void SetRange32(int nLower, int nUpper) { SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper); }
    void GetRange32(int& lower, int& upper) const
    {
        SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    }
    // The buddy is the window paired with the arrows, usually an edit box showing the position. A
    // null pWndBuddy sends a null handle; the handle that comes back, the former buddy's, is
    // turned into an object by FromHandle.
    CWnd* SetBuddy(CWnd* pWndBuddy)
    {
        return CWnd::FromHandle(reinterpret_cast<HWND>(
            SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(pWndBuddy ? pWndBuddy->m_hWnd : nullptr))));
    }
    CWnd* GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }
    // pAccel points to an array of nAccel records, not to a single one; a count larger than the
    // array would make the control read past its end.
    BOOL SetAccel(int nAccel, UDACCEL* pAccel)
    {
        return static_cast<BOOL>(SendMessage(UDM_SETACCEL, static_cast<WPARAM>(nAccel), reinterpret_cast<LPARAM>(pAccel)));
    }
};

// Progress bar ("msctls_progress32").
constexpr UINT PBM_SETRANGE = WM_USER + 1, PBM_SETPOS = WM_USER + 2, PBM_DELTAPOS = WM_USER + 3,
               PBM_SETSTEP = WM_USER + 4, PBM_STEPIT = WM_USER + 5, PBM_SETRANGE32 = WM_USER + 6,
               PBM_GETRANGE = WM_USER + 7, PBM_GETPOS = WM_USER + 8;

class CProgressCtrl : public CWnd
{
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The shorts widen to int with their sign and go by the 32-bit message, so both range setters
    // share one path and no words are packed.
    void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
    void SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper); }
    void GetRange(int& nLower, int& nUpper) const;
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
    int SetPos(int nPos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPos))); }
    // Moves relative to the current position, unlike SetPos. A negative nPos keeps its low 32 bits
    // in WPARAM, so a receiver that casts back to int sees the same value.
    int OffsetPos(int nPos) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(nPos))); }
    // Sets the amount by which each later StepIt advances; it does not move the bar itself.
    int SetStep(int nStep) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(nStep))); }
    int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
};

// Tab control ("SysTabControl32").
constexpr UINT TCM_FIRST = 0x1300;
// These numbers are offsets from TCM_FIRST, not from WM_USER: TCM_INSERTITEM is 0x1300 + 7 =
// 0x1307.
constexpr UINT TCM_GETIMAGELIST = TCM_FIRST + 2, TCM_SETIMAGELIST = TCM_FIRST + 3, TCM_GETITEMCOUNT = TCM_FIRST + 4,
               TCM_GETITEM = TCM_FIRST + 5, TCM_SETITEM = TCM_FIRST + 6, TCM_INSERTITEM = TCM_FIRST + 7,
               TCM_DELETEITEM = TCM_FIRST + 8, TCM_DELETEALLITEMS = TCM_FIRST + 9, TCM_GETITEMRECT = TCM_FIRST + 10,
               TCM_GETCURSEL = TCM_FIRST + 11, TCM_SETCURSEL = TCM_FIRST + 12, TCM_ADJUSTRECT = TCM_FIRST + 40,
               TCM_SETCURFOCUS = TCM_FIRST + 48, TCM_HITTEST = TCM_FIRST + 13, TCM_GETROWCOUNT = TCM_FIRST + 44,
               TCM_GETTOOLTIPS = TCM_FIRST + 45, TCM_SETTOOLTIPS = TCM_FIRST + 46;
// Owner-drawn tabs (TCS_OWNERDRAWFIXED) are laid out by the control, in rows with TCS_MULTILINE,
// and drawn by their owner through WM_DRAWITEM (ODT_TAB) inside the frames the control draws.
constexpr UINT ODT_TAB = 101;
// TCHT_ONITEM has two bits set (0x2 and 0x4), so a hit on a tab is tested with flags &
// TCHT_ONITEM, not with equality, which fails when only one of them is set.
constexpr UINT TCHT_NOWHERE = 0x1, TCHT_ONITEM = 0x6;
// The caller fills pt, in the tab control's client coordinates, and the control answers in flags.
struct TCHITTESTINFO
{
    POINT pt;
    UINT flags;
};
constexpr UINT TCIF_TEXT = 0x1, TCIF_IMAGE = 0x2, TCIF_PARAM = 0x8, TCIF_STATE = 0x10;
// The TCIF_ bits in mask say which fields count, in both directions. To read text, set TCIF_TEXT,
// point pszText at a buffer and give its size in cchTextMax; to write it, pszText is a terminated
// string.
struct TCITEM
{
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};

class CTabCtrl : public CWnd
{
    DECLARE_DYNAMIC(CTabCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
    BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const
    {
        return static_cast<BOOL>(SendMessage(TCM_GETITEM, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
    }
    BOOL SetItem(int nItem, TCITEM* pTabCtrlItem)
    {
        return static_cast<BOOL>(SendMessage(TCM_SETITEM, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
    }
    LONG InsertItem(int nItem, TCITEM* pTabCtrlItem)
    {
        return static_cast<LONG>(SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
    }
    LONG InsertItem(int nItem, LPCTSTR lpszItem);
    // Later tabs move down by one index, so several are deleted from the highest down: deleting 1
    // and then 3 would remove the tabs that were 1 and 4.
    BOOL DeleteItem(int nItem) { return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(nItem))); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
    int SetCurSel(int nItem) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(nItem))); }
    BOOL GetItemRect(int nItem, LPRECT lpRect) const
    {
        return static_cast<BOOL>(SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
    }
    // Converts lpRect in place: TRUE goes from the display area to the whole control that would
    // surround it, FALSE from the control's rectangle to the area left for the page.
    void AdjustRect(BOOL bLarger, LPRECT lpRect) { SendMessage(TCM_ADJUSTRECT, bLarger, reinterpret_cast<LPARAM>(lpRect)); }
    int GetRowCount() const { return static_cast<int>(SendMessage(TCM_GETROWCOUNT)); }
    int HitTest(TCHITTESTINFO* pHitTestInfo) const
    {
        return static_cast<int>(SendMessage(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
    }
    // An owner-drawn tab, asked of the control by its owner's WM_DRAWITEM.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    // Messages the parent receives about this control are offered back to it here, which lets a
    // derived class draw its own tabs by overriding DrawItem instead of putting the code in the
    // parent.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// Header ("SysHeader32").
constexpr UINT HDM_FIRST = 0x1200;
constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0, HDM_INSERTITEM = HDM_FIRST + 1, HDM_DELETEITEM = HDM_FIRST + 2,
               HDM_GETITEM = HDM_FIRST + 3, HDM_SETITEM = HDM_FIRST + 4, HDM_SETIMAGELIST = HDM_FIRST + 8;
// HDI_WIDTH and HDI_HEIGHT share one bit because both refer to the single field cxy.
constexpr UINT HDI_WIDTH = 0x1, HDI_HEIGHT = 0x1, HDI_TEXT = 0x2, HDI_FORMAT = 0x4, HDI_LPARAM = 0x8,
               HDI_BITMAP = 0x10, HDI_IMAGE = 0x20, HDI_ORDER = 0x80;
// The two low bits form one alignment value, not separate flags, so clear them with
// HDF_JUSTIFYMASK before setting another: 0x4001 (text, right) becomes (0x4001 & ~0x3) | 0x2 =
// 0x4002 (text, centred). HDF_LEFT is zero and can be tested only by comparing the masked value.
constexpr int HDF_LEFT = 0x0, HDF_RIGHT = 0x1, HDF_CENTER = 0x2, HDF_JUSTIFYMASK = 0x3, HDF_IMAGE = 0x0800,
              HDF_BITMAP_ON_RIGHT = 0x1000, HDF_BITMAP = 0x2000, HDF_STRING = 0x4000, HDF_OWNERDRAW = 0x8000,
              HDF_SORTUP = 0x0400, HDF_SORTDOWN = 0x0200;
// Only the fields named by the HDI_ bits in mask are read or filled. iOrder is the place where the
// column is shown, which can differ from the index used to address it.
struct HDITEM
{
    UINT mask;
    int cxy;
    LPSTR pszText;
    HBITMAP hbm;
    int cchTextMax;
    int fmt;
    LPARAM lParam;
    int iImage;
    int iOrder;
};
using LPHDITEM = HDITEM*;

// It declares no Create of its own, so an object gets its window through the members of CWnd: the
// general Create, Attach or SubclassWindow.
class CHeaderCtrl : public CWnd
{
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
    BOOL GetItem(int nPos, HDITEM* pHeaderItem) const
    {
        return static_cast<BOOL>(SendMessage(HDM_GETITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(pHeaderItem)));
    }
    BOOL SetItem(int nPos, HDITEM* pHeaderItem)
    {
        return static_cast<BOOL>(SendMessage(HDM_SETITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(pHeaderItem)));
    }
    int InsertItem(int nPos, HDITEM* phdi)
    {
        return static_cast<int>(SendMessage(HDM_INSERTITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(phdi)));
    }
    BOOL DeleteItem(int nPos) { return static_cast<BOOL>(SendMessage(HDM_DELETEITEM, static_cast<WPARAM>(nPos))); }
    CImageList* SetImageList(CImageList* pImageList);
};

// Tool tips ("tooltips_class32").
constexpr UINT TTM_ACTIVATE = WM_USER + 1, TTM_SETDELAYTIME = WM_USER + 3, TTM_ADDTOOL = WM_USER + 4,
               TTM_DELTOOL = WM_USER + 5, TTM_RELAYEVENT = WM_USER + 7, TTM_UPDATETIPTEXT = WM_USER + 12,
               TTM_GETTOOLCOUNT = WM_USER + 13, TTM_SETMAXTIPWIDTH = WM_USER + 24, TTM_POP = WM_USER + 28;
constexpr UINT TTF_IDISHWND = 0x0001, TTF_CENTERTIP = 0x0002, TTF_SUBCLASS = 0x0010, TTF_TRACK = 0x0020,
               TTF_ABSOLUTE = 0x0080, TTF_TRANSPARENT = 0x0100;
constexpr DWORD TTDT_AUTOMATIC = 0, TTDT_RESHOW = 1, TTDT_AUTOPOP = 2, TTDT_INITIAL = 3;
// A marker, not a string: the pointer value -1 says that the text is to be asked for when the tip
// is needed. Compare with it before reading any tip text. It is a macro because a reinterpret_cast
// to a pointer cannot initialise a constexpr constant.
#define LPSTR_TEXTCALLBACK (reinterpret_cast<LPSTR>(static_cast<INT_PTR>(-1)))
// hwnd and uId together identify a tool, so later calls must give the same pair. With TTF_IDISHWND
// uId holds a window handle and the tool is that whole window; otherwise it is a number and rect
// bounds the tool in hwnd's client area.
struct TOOLINFO
{
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPSTR lpszText;
    LPARAM lParam;
};
using LPTOOLINFO = TOOLINFO*;
// The record with which the tip asks for its text. hdr must stay first, since the receiver gets an
// NMHDR pointer and casts it to this type. szText holds 79 characters and the terminator; longer
// text goes through lpszText, in storage that outlives the handler.
struct NMTTDISPINFO
{
    NMHDR hdr;
    LPSTR lpszText;
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
using TOOLTIPTEXT = NMTTDISPINFO;
using LPNMTTDISPINFO = NMTTDISPINFO*;

class CToolTipCtrl : public CWnd
{
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    // Without a text the tool is added with LPSTR_TEXTCALLBACK, so its tip is asked for each time
    // through NMTTDISPINFO.
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    // Takes a string resource id instead of the text. A literal 0 as second argument is ambiguous
    // with the other overload; 0u picks this one.
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, bActivate); }
    // Needed for tools added without TTF_SUBCLASS: the tip sees the mouse only through the
    // messages passed on here, typically from PreTranslateMessage.
    void RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }
    void SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(nDelay)); }
    // dwDuration is one of the TTDT_ values and picks which delay to set; iTime is the time in
    // milliseconds. SetDelayTime(TTDT_INITIAL, 200) changes only the wait before a tip appears,
    // while the overload with one argument sets the delays together through TTDT_AUTOMATIC.
    void SetDelayTime(DWORD dwDuration, int iTime) { SendMessage(TTM_SETDELAYTIME, dwDuration, iTime); }
    int SetMaxTipWidth(int iWidth) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth)); }
    int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
    void Pop() { SendMessage(TTM_POP); }
    // The text the tool under the last relayed mouse message shows; empty when none.
    CString TestoMostrato() const;
};
