// 8-bit Windows-1252 text with the class library's string operations.
#pragma once

#include <cstdarg>
#include <locale.h>
#include <string>
#include <string_view>

#include "platform/core/WinTypes.h"

class CString
{
public:
    CString() = default;
    CString(const char* s) : m_testo(s ? s : "") {}
    CString(const char* s, int length) : m_testo(s ? std::string(s, length < 0 ? 0 : static_cast<size_t>(length)) : std::string()) {}
    CString(char c, int repeat = 1) : m_testo(repeat > 0 ? static_cast<size_t>(repeat) : 0, c) {}
    CString(const unsigned char* s) : CString(reinterpret_cast<const char*>(s)) {}
    explicit CString(std::string s) : m_testo(std::move(s)) { TroncaAlNul(); }
    explicit CString(std::string_view s) : m_testo(s) { TroncaAlNul(); }

    int GetLength() const noexcept { return static_cast<int>(m_testo.size()); }
    bool IsEmpty() const noexcept { return m_testo.empty(); }
    void Empty() noexcept { m_testo.clear(); }
    const char* GetString() const noexcept { return m_testo.c_str(); }
    operator const char*() const noexcept { return m_testo.c_str(); }
    const std::string& str() const noexcept { return m_testo; }

    char GetAt(int i) const { return m_testo.at(static_cast<size_t>(i)); }
    void SetAt(int i, char c) { m_testo.at(static_cast<size_t>(i)) = c; }
    char operator[](int i) const { return GetAt(i); }

    CString& operator=(const char* s) { m_testo = s ? s : ""; return *this; }
    CString& operator=(char c) { m_testo.assign(1, c); return *this; }
    CString& operator+=(const CString& s) { m_testo += s.m_testo; return *this; }
    CString& operator+=(const char* s) { if (s) m_testo += s; return *this; }
    CString& operator+=(char c) { m_testo += c; return *this; }
    void Append(const char* s) { *this += s; }
    void Append(const char* s, int n) { if (s && n > 0) m_testo.append(s, static_cast<size_t>(n)); }
    void AppendChar(char c) { m_testo += c; }

    // printf rules, doubles always with the point whatever the user's locale.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args);
    void AppendFormatV(const char* format, va_list args);
    // Text of the resource string table; FALSE when the id is unknown.
    BOOL LoadString(UINT id);

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char* set) const;
    CString SpanExcluding(const char* set) const;
    CString Tokenize(const char* tokens, int& start) const;

    int Find(char c, int start = 0) const noexcept;
    int Find(const char* sub, int start = 0) const noexcept;
    int ReverseFind(char c) const noexcept;
    int FindOneOf(const char* set) const noexcept;

    int Replace(char oldChar, char newChar);
    int Replace(const char* oldText, const char* newText);
    int Remove(char c);
    int Insert(int index, char c);
    int Insert(int index, const char* s);
    int Delete(int index, int count = 1);

    CString& Trim();
    CString& Trim(char c);
    CString& Trim(const char* set);
    CString& TrimLeft();
    CString& TrimLeft(char c);
    CString& TrimLeft(const char* set);
    CString& TrimRight();
    CString& TrimRight(char c);
    CString& TrimRight(const char* set);

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    int Compare(const char* s) const noexcept;
    int CompareNoCase(const char* s) const noexcept;

    // A writable buffer of at least minLength characters; ReleaseBuffer fixes the length.
    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    // Shortened in place to length characters; a longer length leaves it as it is.
    void Truncate(int length) { if (length >= 0 && static_cast<size_t>(length) < m_testo.size()) m_testo.resize(static_cast<size_t>(length)); }
    void ReleaseBuffer(int newLength = -1);
    void Preallocate(int length) { m_testo.reserve(length > 0 ? static_cast<size_t>(length) : 0); }

    friend CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
    friend CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
    friend CString operator+(char a, const CString& b) { CString r(a); r += b; return r; }

    friend bool operator==(const CString& a, const CString& b) noexcept { return a.m_testo == b.m_testo; }
    friend bool operator==(const CString& a, const char* b) noexcept { return a.Compare(b) == 0; }
    friend bool operator==(const char* a, const CString& b) noexcept { return b.Compare(a) == 0; }
    friend bool operator!=(const CString& a, const CString& b) noexcept { return !(a == b); }
    friend bool operator!=(const CString& a, const char* b) noexcept { return !(a == b); }
    friend bool operator!=(const char* a, const CString& b) noexcept { return !(a == b); }
    friend bool operator<(const CString& a, const CString& b) noexcept { return a.Compare(b) < 0; }
    friend bool operator>(const CString& a, const CString& b) noexcept { return a.Compare(b) > 0; }
    friend bool operator<=(const CString& a, const CString& b) noexcept { return a.Compare(b) <= 0; }
    friend bool operator>=(const CString& a, const CString& b) noexcept { return a.Compare(b) >= 0; }

private:
    void TroncaAlNul();

    std::string m_testo;
};

// Windows-1252 case mapping of one character, accented letters included.
char MaiuscolaCP1252(char c) noexcept;
char MinuscolaCP1252(char c) noexcept;

// Fills "%1" and "%2" in a message text.
void AfxFormatString1(CString& result, UINT idFormat, const char* arg1);
void AfxFormatString2(CString& result, UINT idFormat, const char* arg1, const char* arg2);
CString SostituisciSegnaposti(const char* format, const char* arg1, const char* arg2 = nullptr);

// printf into a std::string in the C locale.
std::string FormattaC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormattaCV(const char* format, va_list args);
// The C locale: Qt sets LC_NUMERIC from the environment, and every number the program writes or
// reads must use the point.
locale_t LocaleC();
// The one reader of numbers: a decimal number in the C form (blanks, sign, digits with at most one
// point, exponent), correctly rounded whatever the process locale; no hexadecimal, infinity or NaN.
// consumati receives the characters taken (0 when there is no number). 0 when there is none or it
// lies outside the range of a double.
double LeggiNumeroC(const char* testo, int* consumati = nullptr);
// The same reading with strtod's answers: end receives the first character not used (text when there
// is no number), and a number out of range gives the infinity or zero of its sign with errno ERANGE.
double LeggiDoubleC(const char* text, char** end = nullptr);

struct CStringHash
{
    size_t operator()(const CString& s) const noexcept { return std::hash<std::string>{}(s.str()); }
};
