/*
 * Moves values between a window's controls and its variables, and checks them on the way back.
 * UpdateData builds a CDataExchange and runs DoDataExchange with it; m_bSaveAndValidate picks the
 * direction, true from control to variable. The DDX functions note their control in the exchange,
 * and the DDV ones act on the control noted last, so a DDV call belongs right after the DDX call
 * of its field. A refused value goes through Rifiuta, which shows a message and throws a user
 * exception that UpdateData turns into FALSE.
 */
#include "platform/ui/DataExchange.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "platform/core/CException.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CDialog.h"

namespace {

// A string resource with this id wins; the English texts serve when loading fails. An id not
// listed gives an empty text.
CString TestoMessaggio(UINT id)
{
    CString t;
    if (t.LoadString(id)) return t;
    switch (id) {
    case AFX_IDP_PARSE_INT: return "Please enter an integer.";
    case AFX_IDP_PARSE_REAL: return "Please enter a number.";
    case AFX_IDP_PARSE_INT_RANGE: return "Please enter an integer between %1 and %2.";
    case AFX_IDP_PARSE_REAL_RANGE: return "Please enter a number between %1 and %2.";
    case AFX_IDP_PARSE_STRING_SIZE: return "Please enter no more than %1 characters.";
    case AFX_IDP_PARSE_RADIO_BUTTON: return "Please select a button.";
    case AFX_IDP_PARSE_BYTE: return "Please enter an integer between 0 and 255.";
    case AFX_IDP_PARSE_UINT: return "Please enter a positive integer.";
    default: return CString();
    }
}

// Never returns, because Fail ends by throwing. Callers rely on it: they assign the value on the
// next line without an else. The message comes first, so the focus moves to the field after the
// box is closed.
[[noreturn]] void Rifiuta(CDataExchange* pDX, UINT id, const char* a1 = nullptr, const char* a2 = nullptr)
{
    AfxMessageBox(SostituisciSegnaposti(TestoMessaggio(id), a1 ? a1 : "", a2), MB_ICONEXCLAMATION, id);
    pDX->Fail();
}

// Empty when no window object is found, so a numeric field whose control is missing is refused
// like a blank one.
CString TestoDi(HWND h)
{
    CString t;
    if (CWnd* w = CWnd::FromHandle(h)) w->GetWindowText(t);
    return t;
}

void Scrivi(HWND h, const char* testo)
{
    if (CWnd* w = CWnd::FromHandle(h)) w->SetWindowText(testo);
}

// True for an empty string too, which is the usual case of a number with nothing after it.
bool SoloSpazi(const char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
    return *p == '\0';
}

// Whole signed numbers: blanks around them, nothing else.
bool LeggiIntero(const CString& t, long long minimo, long long massimo, long long& valore)
{
    const char* s = t.GetString();
    char* fine = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    const long long v = std::strtoll(s, &fine, 10);
    // "fine == s" means no digits were read, as in a blank field. " 42 " passes; "42a" stops at
    // the "a" and is refused. On refusal valore keeps its old content.
    if (fine == s || errno == ERANGE || !SoloSpazi(fine) || v < minimo || v > massimo) return false;
    valore = v;
    return true;
}

bool LeggiSenzaSegno(const CString& t, unsigned long long massimo, unsigned long long& valore)
{
    const char* s = t.GetString();
    while (*s == ' ' || *s == '\t') ++s;
    // strtoull accepts a minus sign and wraps, turning "-1" into 18446744073709551615, so signs
    // are refused before it runs. That includes a plus: "+5" is refused.
    if (*s == '-' || *s == '+') return false;
    char* fine = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(s, &fine, 10);
    if (fine == s || errno == ERANGE || !SoloSpazi(fine) || v > massimo) return false;
    valore = v;
    return true;
}

// The same contract as the integer readers: blanks may follow the number, other text may not, and
// valore changes only on success.
bool LeggiReale(const CString& t, double& valore)
{
    const char* s = t.GetString();
    char* fine = nullptr;
    const double v = LeggiDoubleC(s, &fine);
    // Past the largest double is not a number a field can hold.
    if (fine == s || !SoloSpazi(fine) || !std::isfinite(v)) return false;
    valore = v;
    return true;
}

// Shared by the signed types. The limits must fit in T, since the cast comes after the check: for
// a short, 40000 is refused against 32767 where a bare cast would give -25536. A refused text
// leaves value as it was.
template <class T>
void TestoIntero(CDataExchange* pDX, int nIDC, T& value, long long minimo, long long massimo, const char* formato, UINT errore)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        if (!LeggiIntero(TestoDi(h), minimo, massimo, v)) Rifiuta(pDX, errore);
        value = static_cast<T>(v);
    } else {
        CString t;
        t.Format(formato, static_cast<long long>(value));
        Scrivi(h, t);
    }
}

// Does nothing while loading; both limits are allowed values. With limits 1 and 10 a value of 0
// puts "1" and "10" in the message's placeholders. The format must suit T, as the limits pass
// through variable arguments.
template <class T>
void FallisceFuori(CDataExchange* pDX, T value, T minimo, T massimo, const char* formato, UINT id)
{
    if (!pDX->m_bSaveAndValidate || (value >= minimo && value <= massimo)) return;
    CString a, b;
    a.Format(formato, minimo);
    b.Format(formato, massimo);
    Rifiuta(pDX, id, a, b);
}

} // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    // Noted even when null, so a missing control does not leave the previous field as the target
    // of a later DDV call or Fail.
    m_idLastControl = h;
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND h = PrepareCtrl(nIDC);
    // Has to follow PrepareCtrl, which clears the flag. Fail reads it to decide whether there is
    // text to select.
    m_bEditLastControl = TRUE;
    return h;
}

// Moves the focus only while saving, but throws in both directions. A dialog goes through
// GotoDlgCtrl, other windows take plain SetFocus.
void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_idLastControl) {
        CWnd* w = CWnd::FromHandle(m_idLastControl);
        if (auto* d = dynamic_cast<CDialog*>(m_pDlgWnd); d && w)
            d->GotoDlgCtrl(w);
        else if (w)
            w->SetFocus();
        // From 0 to -1 selects the whole text, so the user's next key replaces the refused entry.
        if (m_bEditLastControl && w) w->SendMessage(EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

// Fields are exchanged one after another, so variables filled before a refused one keep their new
// values when FALSE comes back. Exceptions of other kinds pass on to the caller.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { TestoIntero(pDX, nIDC, value, INT32_MIN, INT32_MAX, "%lld", AFX_IDP_PARSE_INT); }
// A long keeps the 32-bit range even where the type is wider: 2147483648 is refused.
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) { TestoIntero(pDX, nIDC, value, INT32_MIN, INT32_MAX, "%lld", AFX_IDP_PARSE_INT); }
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) { TestoIntero(pDX, nIDC, value, INT16_MIN, INT16_MAX, "%lld", AFX_IDP_PARSE_INT); }

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        unsigned long long v = 0;
        if (!LeggiSenzaSegno(TestoDi(h), UINT32_MAX, v)) Rifiuta(pDX, AFX_IDP_PARSE_UINT);
        value = static_cast<UINT>(v);
    } else {
        CString t;
        t.Format("%u", value);
        Scrivi(h, t);
    }
}

// The number is read wide and cast afterwards, so 256 is refused instead of becoming 0. Loading
// widens the byte to print it as a number, not as a character.
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        unsigned long long v = 0;
        if (!LeggiSenzaSegno(TestoDi(h), 255, v)) Rifiuta(pDX, AFX_IDP_PARSE_BYTE);
        value = static_cast<BYTE>(v);
    } else {
        CString t;
        t.Format("%u", static_cast<unsigned>(value));
        Scrivi(h, t);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        if (!LeggiReale(TestoDi(h), v)) Rifiuta(pDX, AFX_IDP_PARSE_REAL);
        value = v;
    } else {
        CString t;
        // DBL_DIG is 15 significant digits, so 0.1 shows as "0.1" without binary noise. A value
        // needing more digits comes back rounded if the field is saved untouched: 1.0 / 3 returns
        // as 0.333333333333333.
        t.Format("%.*g", DBL_DIG, value);
        Scrivi(h, t);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        // Read as a double and compared with the float limits before narrowing: 1e39 is a valid
        // double but is refused here.
        if (!LeggiReale(TestoDi(h), v) || v > FLT_MAX || v < -FLT_MAX) Rifiuta(pDX, AFX_IDP_PARSE_REAL);
        value = static_cast<float>(v);
    } else {
        CString t;
        t.Format("%.*g", FLT_DIG, static_cast<double>(value));
        Scrivi(h, t);
    }
}

// Any text is accepted; a length limit comes from a DDV_MaxChars call after this one.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = TestoDi(h);
    else
        Scrivi(h, value);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value < 0 || value > 2 ? 0 : value), 0);
}

// The value is the zero-based place of the checked button in its group, -1 for none: with the
// second of three checked it is 1. nIDC must name the first button, as counting starts there.
// Loading -1 unchecks them all, since no place equals it. If the first button is missing, value
// stays unchanged.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND primo = pDX->PrepareCtrl(nIDC);
    if (!primo) return;
    CWnd* dialogo = pDX->m_pDlgWnd;
    CWnd* w = CWnd::FromHandle(primo);
    if (pDX->m_bSaveAndValidate) value = -1;
    int indice = 0;
    // The radio buttons from this one to the end of its group, in order.
    for (CWnd* c = w; c; c = c->GetWindow(GW_HWNDNEXT)) {
        // WS_GROUP marks the start of a group, so on a later control it means the next group. The
        // first button is exempt, as it normally carries the style itself.
        if (c != w && (c->GetStyle() & WS_GROUP)) break;
        // Other controls inside the group, such as a label, are passed over without taking a
        // number.
        if (!(c->SendMessage(WM_GETDLGCODE) & DLGC_RADIOBUTTON)) continue;
        if (pDX->m_bSaveAndValidate) {
            if (c->SendMessage(BM_GETCHECK) == BST_CHECKED && value == -1) value = indice;
        } else {
            c->SendMessage(BM_SETCHECK, indice == value ? BST_CHECKED : BST_UNCHECKED);
        }
        ++indice;
    }
    (void)dialogo;
}

// CB_ERR is -1, so a combo box with nothing selected saves -1, and loading -1 clears the
// selection.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = TestoDi(h);
        return;
    }
    // The search starts before the first entry and, as Win32 defines it, matches beginnings: "Ro"
    // can select "Roma". With no match the string is written as the text of the control instead.
    if (::SendMessage(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR)
        Scrivi(h, value);
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = TestoDi(h);
        return;
    }
    // Unlike DDX_CBString this takes only an entry equal to the whole string, so "Ro" does not
    // select "Roma".
    const LRESULT i = ::SendMessage(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
    if (i == CB_ERR)
        Scrivi(h, value);
    else
        ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

// Works like DDX_CBIndex, with -1 standing for no selection in both directions.
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(h, LB_GETCURSEL, 0, 0));
    else
        ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        const LRESULT i = ::SendMessage(h, LB_GETCURSEL, 0, 0);
        // Emptied before the check, so a list with no selection saves an empty string instead of
        // keeping the old one.
        value.Empty();
        if (i == LB_ERR) return;
        const LRESULT n = ::SendMessage(h, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        // The length reported leaves out the closing zero, hence the extra byte. An error answer
        // of -1 counts as 0 and still gives a buffer of one byte.
        std::string buffer(static_cast<size_t>(std::max<LRESULT>(n, 0)) + 1, '\0');
        ::SendMessage(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.data()));
        value = buffer.c_str();
        return;
    }
    // A string that is not in the list clears the selection, so the old choice does not stay on
    // show.
    if (::SendMessage(h, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) == LB_ERR)
        ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(h, 0x0400 /* TBM_GETPOS */, 0, 0));
    else
        ::SendMessage(h, 0x0400 + 5 /* TBM_SETPOS */, TRUE, value);
}

// The scroll bar message takes the position first and the redraw flag second, the reverse of the
// slider's.
void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(h, SBM_GETPOS, 0, 0));
    else
        ::SendMessage(h, SBM_SETPOS, static_cast<WPARAM>(value), TRUE);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // Attaches once: later exchanges, in either direction, find the handle set and leave at once.
    // They then skip PrepareCtrl too, so the control noted last is still that of the previous
    // field.
    if (rControl.m_hWnd) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (h) rControl.SubclassWindow(h);
}

// While saving, a text of exactly nChars passes and one character more is refused. While loading,
// the limit is given to the control noted last, so that typing stops there.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars) {
            CString n;
            n.Format("%d", nChars);
            Rifiuta(pDX, AFX_IDP_PARSE_STRING_SIZE, n);
        }
        return;
    }
    HWND h = pDX->m_idLastControl;
    if (!h) return;
    // A combo box has its own message for the limit; the other controls get the one for edits.
    if (CWnd* w = CWnd::FromHandle(h); w && w->GetClassName().CompareNoCase("ComboBox") == 0)
        ::SendMessage(h, CB_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
    else
        ::SendMessage(h, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    FallisceFuori(pDX, value, minVal, maxVal, "%d", AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    FallisceFuori(pDX, value, minVal, maxVal, "%u", AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal)
{
    FallisceFuori(pDX, value, minVal, maxVal, "%ld", AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal)
{
    FallisceFuori(pDX, value, minVal, maxVal, "%u", AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal)
{
    // Widened to int, which is what a short becomes in variable arguments anyway, so "%d" fits.
    FallisceFuori<int>(pDX, value, minVal, maxVal, "%d", AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal)
{
    FallisceFuori<unsigned>(pDX, value, minVal, maxVal, "%u", AFX_IDP_PARSE_INT_RANGE);
}
// Unlike the other range checks, this one also works while loading, so it needs the slider noted
// by DDX_Slider just before.
void DDV_MinMaxSlider(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal)
{
    if (!pDX->m_bSaveAndValidate) {
        // Loading sets the slider's range, as the class library does.
        if (HWND h = pDX->m_idLastControl) {
            ::SendMessage(h, 0x0400 + 7 /* TBM_SETRANGEMIN */, FALSE, static_cast<LPARAM>(minVal));
            ::SendMessage(h, 0x0400 + 8 /* TBM_SETRANGEMAX */, TRUE, static_cast<LPARAM>(maxVal));
        }
        return;
    }
    FallisceFuori(pDX, value, minVal, maxVal, "%u", AFX_IDP_PARSE_INT_RANGE);
}

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal)
{
    // Asks whether the value is inside the limits, so a NaN, for which both comparisons are false,
    // is refused.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
    CString a, b;
    a.Format("%.*g", DBL_DIG, minVal);
    b.Format("%.*g", DBL_DIG, maxVal);
    Rifiuta(pDX, AFX_IDP_PARSE_REAL_RANGE, a, b);
}

// Written out instead of using FallisceFuori, because "%.*g" needs the precision as an extra
// argument.
void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
    CString a, b;
    a.Format("%.*g", FLT_DIG, static_cast<double>(minVal));
    b.Format("%.*g", FLT_DIG, static_cast<double>(maxVal));
    Rifiuta(pDX, AFX_IDP_PARSE_REAL_RANGE, a, b);
}
