// Rich edit control ("RichEdit20A"): text with a format per character and an alignment per
// paragraph. Character positions count one per character and one ("\r") per paragraph end;
// WM_GETTEXT gives paragraph ends as "\r\n".
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/ui/CWnd.h"

// Edit messages the rich edit answers as well.
constexpr UINT EM_SCROLLCARET = 0x00B7, EM_LINEINDEX = 0x00BB, EM_LINELENGTH = 0x00C1, EM_LINEFROMCHAR = 0x00C9,
               EM_GETFIRSTVISIBLELINE = 0x00CE, EM_POSFROMCHAR = 0x00D6, EM_CHARFROMPOS = 0x00D7;

// Rich edit messages.
constexpr UINT EM_CANPASTE = WM_USER + 50, EM_EXGETSEL = WM_USER + 52, EM_EXLIMITTEXT = WM_USER + 53,
               EM_EXLINEFROMCHAR = WM_USER + 54, EM_EXSETSEL = WM_USER + 55, EM_GETCHARFORMAT = WM_USER + 58,
               EM_GETEVENTMASK = WM_USER + 59, EM_GETPARAFORMAT = WM_USER + 61, EM_GETSELTEXT = WM_USER + 62,
               EM_HIDESELECTION = WM_USER + 63, EM_SELECTIONTYPE = WM_USER + 66, EM_SETBKGNDCOLOR = WM_USER + 67,
               EM_SETCHARFORMAT = WM_USER + 68, EM_SETEVENTMASK = WM_USER + 69, EM_SETPARAFORMAT = WM_USER + 71,
               EM_GETTEXTRANGE = WM_USER + 75, EM_EMPTYUNDOBUFFER = 0x00CD;

// Notifications: EN_SELCHANGE comes as WM_NOTIFY with a SELCHANGE record.
constexpr UINT EN_MSGFILTER = 0x0700, EN_REQUESTRESIZE = 0x0701, EN_SELCHANGE = 0x0702;
constexpr DWORD ENM_NONE = 0x00000000, ENM_CHANGE = 0x00000001, ENM_UPDATE = 0x00000002, ENM_SCROLL = 0x00000004,
                ENM_KEYEVENTS = 0x00010000, ENM_MOUSEEVENTS = 0x00020000, ENM_REQUESTRESIZE = 0x00040000,
                ENM_SELCHANGE = 0x00080000;

// Character formats.
constexpr DWORD CFM_BOLD = 0x00000001, CFM_ITALIC = 0x00000002, CFM_UNDERLINE = 0x00000004,
                CFM_STRIKEOUT = 0x00000008, CFM_PROTECTED = 0x00000010, CFM_LINK = 0x00000020,
                CFM_SIZE = 0x80000000, CFM_COLOR = 0x40000000, CFM_FACE = 0x20000000, CFM_OFFSET = 0x10000000,
                CFM_CHARSET = 0x08000000;
constexpr DWORD CFE_BOLD = 0x0001, CFE_ITALIC = 0x0002, CFE_UNDERLINE = 0x0004, CFE_STRIKEOUT = 0x0008,
                CFE_PROTECTED = 0x0010, CFE_LINK = 0x0020, CFE_AUTOCOLOR = 0x40000000;
constexpr DWORD CFM_EFFECTS = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_COLOR | CFM_STRIKEOUT | CFE_PROTECTED | CFM_LINK;
constexpr DWORD CFM_ALL = CFM_EFFECTS | CFM_SIZE | CFM_FACE | CFM_OFFSET | CFM_CHARSET;
constexpr WPARAM SCF_DEFAULT = 0x0000, SCF_SELECTION = 0x0001, SCF_WORD = 0x0002, SCF_ALL = 0x0004;

struct CHARFORMAT
{
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight;        // twips
    LONG yOffset;        // twips above the baseline
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    char szFaceName[LF_FACESIZE];
};
using CHARFORMATA = CHARFORMAT;
static_assert(sizeof(CHARFORMAT) == 60, "callers compare character formats as 60 bytes");

// Paragraph formats.
constexpr DWORD PFM_STARTINDENT = 0x00000001, PFM_RIGHTINDENT = 0x00000002, PFM_OFFSET = 0x00000004,
                PFM_ALIGNMENT = 0x00000008, PFM_TABSTOPS = 0x00000010, PFM_NUMBERING = 0x00000020;
constexpr WORD PFA_LEFT = 1, PFA_RIGHT = 2, PFA_CENTER = 3, PFA_JUSTIFY = 4;
constexpr int MAX_TAB_STOPS = 32;

struct PARAFORMAT
{
    UINT cbSize;
    DWORD dwMask;
    WORD wNumbering;
    WORD wReserved;
    LONG dxStartIndent;
    LONG dxRightIndent;
    LONG dxOffset;
    WORD wAlignment;
    SHORT cTabCount;
    LONG rgxTabs[MAX_TAB_STOPS];
};

struct CHARRANGE
{
    LONG cpMin;
    LONG cpMax;
};

struct TEXTRANGE
{
    CHARRANGE chrg;
    LPSTR lpstrText;
};
using TEXTRANGEA = TEXTRANGE;

constexpr WORD SEL_EMPTY = 0x0000, SEL_TEXT = 0x0001, SEL_OBJECT = 0x0002, SEL_MULTICHAR = 0x0004,
               SEL_MULTIOBJECT = 0x0008;
struct SELCHANGE
{
    NMHDR nmhdr;
    CHARRANGE chrg;
    WORD seltyp;
};

struct POINTL
{
    LONG x;
    LONG y;
};

class CRichEditCtrl : public CWnd
{
    DECLARE_DYNAMIC(CRichEditCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Text and lines.
    long GetTextLength() const { return static_cast<long>(SendMessage(WM_GETTEXTLENGTH)); }
    int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
    // The buffer's first word holds its size; the line keeps its "\r" and is not terminated.
    int GetLine(int nIndex, LPTSTR lpszBuffer) const
    {
        return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
    }
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
    int LineIndex(int nLine = -1) const { return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine))); }
    int LineLength(int nLine = -1) const { return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine))); }
    long LineFromChar(long nIndex) const { return static_cast<long>(SendMessage(EM_EXLINEFROMCHAR, 0, nIndex)); }
    int GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
    CPoint GetCharPos(long lChar) const;
    int CharFromPos(CPoint pt) const;
    int GetTextRange(int nFirst, int nLast, CString& refString) const;

    // Selection.
    void GetSel(CHARRANGE& cr) const { SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
    void GetSel(long& nStartChar, long& nEndChar) const;
    void SetSel(CHARRANGE& cr) { SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
    void SetSel(long nStartChar, long nEndChar);
    CString GetSelText() const;
    long GetSelText(LPSTR lpBuf) const { return static_cast<long>(SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(lpBuf))); }
    WORD GetSelectionType() const { return static_cast<WORD>(SendMessage(EM_SELECTIONTYPE)); }
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE)
    {
        SendMessage(EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText));
    }
    void HideSelection(BOOL bHide, BOOL bPerm) { SendMessage(EM_HIDESELECTION, bHide, bPerm); }

    // Formats.
    DWORD GetDefaultCharFormat(CHARFORMAT& cf) const { return Formato(SCF_DEFAULT, cf); }
    DWORD GetSelectionCharFormat(CHARFORMAT& cf) const { return Formato(SCF_SELECTION, cf); }
    BOOL SetDefaultCharFormat(CHARFORMAT& cf) { return ImpostaFormato(SCF_DEFAULT, cf); }
    BOOL SetSelectionCharFormat(CHARFORMAT& cf) { return ImpostaFormato(SCF_SELECTION, cf); }
    BOOL SetWordCharFormat(CHARFORMAT& cf) { return ImpostaFormato(SCF_SELECTION | SCF_WORD, cf); }
    DWORD GetParaFormat(PARAFORMAT& pf) const
    {
        return static_cast<DWORD>(SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
    }
    BOOL SetParaFormat(PARAFORMAT& pf) { return static_cast<BOOL>(SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf))); }
    COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr)
    {
        return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, bSysColor, static_cast<LPARAM>(cr)));
    }

    // Notifications, limits and editing.
    DWORD GetEventMask() const { return static_cast<DWORD>(SendMessage(EM_GETEVENTMASK)); }
    DWORD SetEventMask(DWORD dwEventMask) { return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, static_cast<LPARAM>(dwEventMask))); }
    void LimitText(long nChars = 0) { SendMessage(EM_EXLIMITTEXT, 0, nChars); }
    long GetLimitText() const { return static_cast<long>(SendMessage(EM_GETLIMITTEXT)); }
    BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, bReadOnly)); }
    BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL bModified = TRUE) { SendMessage(EM_SETMODIFY, bModified); }
    BOOL CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
    BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
    void EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
    void Clear() { SendMessage(WM_CLEAR); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }

private:
    DWORD Formato(WPARAM dove, CHARFORMAT& cf) const
    {
        cf.cbSize = sizeof(CHARFORMAT);
        return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, dove, reinterpret_cast<LPARAM>(&cf)));
    }
    BOOL ImpostaFormato(WPARAM dove, CHARFORMAT& cf)
    {
        cf.cbSize = sizeof(CHARFORMAT);
        return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, dove, reinterpret_cast<LPARAM>(&cf)));
    }
};
