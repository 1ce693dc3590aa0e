#include "platform/core/CString.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

#include "platform/core/Hooks.h"

namespace {

class LocaleCAttivo
{
public:
    LocaleCAttivo() : m_precedente(uselocale(LocaleC())) {}
    ~LocaleCAttivo() { uselocale(m_precedente); }
    LocaleCAttivo(const LocaleCAttivo&) = delete;
    LocaleCAttivo& operator=(const LocaleCAttivo&) = delete;

private:
    locale_t m_precedente;
};

bool SpazioBianco(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

locale_t LocaleC()
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

std::string FormattaCV(const char* format, va_list args)
{
    if (!format) return {};
    LocaleCAttivo c;
    char fisso[512];
    va_list copia;
    va_copy(copia, args);
    const int n = std::vsnprintf(fisso, sizeof fisso, format, copia);
    va_end(copia);
    if (n < 0) return {};
    if (static_cast<size_t>(n) < sizeof fisso) return std::string(fisso, static_cast<size_t>(n));
    std::string risultato(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(risultato.data(), risultato.size(), format, args);
    risultato.resize(static_cast<size_t>(n));
    return risultato;
}

std::string FormattaC(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string r = FormattaCV(format, args);
    va_end(args);
    return r;
}

namespace {

// Exact powers of ten that a double holds.
constexpr double POTENZE_ESATTE[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The value of an unsigned decimal text [s, fine) already checked by the caller, correctly
// rounded. Short texts (most of a drawing file) take one exact multiplication or division,
// which rounds once, as a full conversion would; the others go through from_chars. fuori: +1 past
// the largest double, −1 below the smallest, where the value is 0.
double LeggiCifre(const char* s, const char* fine, int& fuori)
{
    fuori = 0;
    uint64_t mantissa = 0;
    int cifre = 0, esponente = 0;
    const char* p = s;
    for (; p < fine && *p >= '0' && *p <= '9'; ++p, ++cifre) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    if (p < fine && *p == '.')
        for (++p; p < fine && *p >= '0' && *p <= '9'; ++p, ++cifre, --esponente)
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    if (p < fine && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool meno = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        int e = 0;
        for (; p < fine && e < 10000; ++p) e = e * 10 + (*p - '0');
        if (p < fine) cifre = 99; // an exponent this long goes the slow way
        esponente += meno ? -e : e;
    }
    if (cifre <= 19 && mantissa <= (uint64_t{1} << 53) && esponente >= -22 && esponente <= 22) {
        const double m = static_cast<double>(mantissa);
        return esponente >= 0 ? m * POTENZE_ESATTE[esponente] : m / POTENZE_ESATTE[-esponente];
    }
    // from_chars wants a digit before the point.
    double v = 0;
    std::string testo;
    if (*s == '.') testo.push_back('0');
    testo.append(s, static_cast<size_t>(fine - s));
    const auto r = std::from_chars(testo.data(), testo.data() + testo.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Which way out: the place of the first significant digit, the exponent added.
        long ordine = 0;
        bool punto = false, significativa = false;
        const char* q = s;
        for (; q < fine && *q != 'e' && *q != 'E'; ++q) {
            if (*q == '.') {
                punto = true;
            } else if (!significativa && *q == '0') {
                if (punto) --ordine;
            } else {
                significativa = true;
                if (!punto) ++ordine;
            }
        }
        long e = 0;
        if (q < fine) {
            ++q;
            const bool meno = *q == '-';
            if (*q == '+' || *q == '-') ++q;
            for (; q < fine && e < 100000; ++q) e = e * 10 + (*q - '0');
            if (meno) e = -e;
        }
        fuori = ordine + e > 0 ? 1 : -1;
        v = 0;
    }
    return v;
}

// A decimal number in the C form at s: how many characters it takes (0 when none) and its value.
double LeggiDecimaleC(const char* s, int* consumati, int& fuori)
{
    fuori = 0;
    if (consumati) *consumati = 0;
    if (!s) return 0;
    const char* inizio = s;
    while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n' || *s == '\v' || *s == '\f') ++s;
    bool negativo = false;
    if (*s == '+' || *s == '-') negativo = *s++ == '-';
    if (!((*s >= '0' && *s <= '9') || (*s == '.' && s[1] >= '0' && s[1] <= '9'))) return 0;
    // Digits, one point and an exponent, read the same whatever the process locale. The digits
    // are gathered on the way: a number without exponent that LeggiCifre would take by one exact
    // multiplication or division takes the same one here, without a second pass.
    const char* fine = s;
    uint64_t mantissa = 0;
    int cifre = 0, decimali = 0;
    for (; *fine >= '0' && *fine <= '9'; ++fine, ++cifre) mantissa = mantissa * 10 + static_cast<unsigned>(*fine - '0');
    if (*fine == '.') {
        for (++fine; *fine >= '0' && *fine <= '9'; ++fine, ++cifre, ++decimali)
            mantissa = mantissa * 10 + static_cast<unsigned>(*fine - '0');
    }
    if (*fine != 'e' && *fine != 'E' && cifre <= 19 && mantissa <= (uint64_t{1} << 53) && decimali <= 22) {
        if (consumati) *consumati = static_cast<int>(fine - inizio);
        const double v = static_cast<double>(mantissa) / POTENZE_ESATTE[decimali];
        return negativo ? -v : v;
    }
    if ((*fine == 'e' || *fine == 'E')) {
        const char* e = fine + 1;
        if (*e == '+' || *e == '-') ++e;
        if (*e >= '0' && *e <= '9') {
            while (*e >= '0' && *e <= '9') ++e;
            fine = e;
        }
    }
    if (consumati) *consumati = static_cast<int>(fine - inizio);
    const double v = LeggiCifre(s, fine, fuori);
    return negativo ? -v : v;
}

} // namespace

double LeggiNumeroC(const char* testo, int* consumati)
{
    int fuori = 0;
    return LeggiDecimaleC(testo, consumati, fuori);
}

double LeggiDoubleC(const char* text, char** end)
{
    if (!text) {
        if (end) *end = nullptr;
        return 0.0;
    }
    int consumati = 0, fuori = 0;
    const double v = LeggiDecimaleC(text, &consumati, fuori);
    if (end) *end = const_cast<char*>(text) + consumati;
    // Out of range as strtod reports it: the infinity or zero of the sign, and ERANGE, also for a
    // value only a denormal holds.
    if (fuori != 0 || (v != 0 && std::fabs(v) < DBL_MIN)) errno = ERANGE;
    if (fuori > 0) return std::copysign(HUGE_VAL, v);
    return v;
}

char MaiuscolaCP1252(char c) noexcept
{
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
    switch (u) {
    case 0x9A: return static_cast<char>(0x8A); // s caron
    case 0x9C: return static_cast<char>(0x8C); // oe
    case 0x9E: return static_cast<char>(0x8E); // z caron
    case 0xFF: return static_cast<char>(0x9F); // y diaeresis
    default: return c;
    }
}

char MinuscolaCP1252(char c) noexcept
{
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
    switch (u) {
    case 0x8A: return static_cast<char>(0x9A);
    case 0x8C: return static_cast<char>(0x9C);
    case 0x8E: return static_cast<char>(0x9E);
    case 0x9F: return static_cast<char>(0xFF);
    default: return c;
    }
}

void CString::TroncaAlNul()
{
    const auto nul = m_testo.find('\0');
    if (nul != std::string::npos) m_testo.resize(nul);
}

void CString::FormatV(const char* format, va_list args) { m_testo = FormattaCV(format, args); }

void CString::AppendFormatV(const char* format, va_list args) { m_testo += FormattaCV(format, args); }

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

BOOL CString::LoadString(UINT id)
{
    CString testo;
    if (!CaricaStringaRisorsa(id, testo)) return FALSE;
    *this = testo;
    return TRUE;
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    const int n = GetLength();
    first = std::max(first, 0);
    count = std::max(count, 0);
    if (first >= n) return CString();
    count = std::min(count, n - first);
    return CString(m_testo.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(const char* set) const
{
    return Left(static_cast<int>(std::strspn(m_testo.c_str(), set ? set : "")));
}

CString CString::SpanExcluding(const char* set) const
{
    return Left(static_cast<int>(std::strcspn(m_testo.c_str(), set ? set : "")));
}

CString CString::Tokenize(const char* tokens, int& start) const
{
    const int n = GetLength();
    if (start < 0 || start >= n) {
        start = -1;
        return CString();
    }
    if (!tokens || !*tokens) {
        CString resto = Mid(start);
        start = n;
        return resto;
    }
    const char* p = m_testo.c_str() + start;
    const int saltati = static_cast<int>(std::strspn(p, tokens));
    if (start + saltati >= n) {
        start = -1;
        return CString();
    }
    const int da = start + saltati;
    const int lunghezza = static_cast<int>(std::strcspn(m_testo.c_str() + da, tokens));
    start = da + lunghezza + 1;
    return Mid(da, lunghezza);
}

int CString::Find(char c, int start) const noexcept
{
    if (start < 0 || start >= GetLength()) return -1;
    const auto pos = m_testo.find(c, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* sub, int start) const noexcept
{
    if (!sub || start < 0 || start > GetLength()) return -1;
    const auto pos = m_testo.find(sub, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char c) const noexcept
{
    const auto pos = m_testo.rfind(c);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const char* set) const noexcept
{
    if (!set) return -1;
    const auto pos = m_testo.find_first_of(set);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Replace(char oldChar, char newChar)
{
    int n = 0;
    for (auto& c : m_testo)
        if (c == oldChar) {
            c = newChar;
            ++n;
        }
    return n;
}

int CString::Replace(const char* oldText, const char* newText)
{
    if (!oldText || !*oldText) return 0;
    const std::string_view vecchio(oldText);
    const std::string_view nuovo(newText ? newText : "");
    std::string risultato;
    int n = 0;
    size_t da = 0;
    for (;;) {
        const auto pos = m_testo.find(vecchio, da);
        if (pos == std::string::npos) break;
        risultato.append(m_testo, da, pos - da);
        risultato.append(nuovo);
        da = pos + vecchio.size();
        ++n;
    }
    if (n) {
        risultato.append(m_testo, da, std::string::npos);
        m_testo = std::move(risultato);
    }
    return n;
}

int CString::Remove(char c)
{
    const auto prima = m_testo.size();
    m_testo.erase(std::remove(m_testo.begin(), m_testo.end(), c), m_testo.end());
    return static_cast<int>(prima - m_testo.size());
}

int CString::Insert(int index, char c)
{
    index = std::clamp(index, 0, GetLength());
    m_testo.insert(static_cast<size_t>(index), 1, c);
    return GetLength();
}

int CString::Insert(int index, const char* s)
{
    index = std::clamp(index, 0, GetLength());
    if (s) m_testo.insert(static_cast<size_t>(index), s);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    index = std::max(index, 0);
    if (count > 0 && index < GetLength()) m_testo.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

CString& CString::TrimLeft()
{
    size_t i = 0;
    while (i < m_testo.size() && SpazioBianco(static_cast<unsigned char>(m_testo[i]))) ++i;
    m_testo.erase(0, i);
    return *this;
}

CString& CString::TrimRight()
{
    size_t n = m_testo.size();
    while (n > 0 && SpazioBianco(static_cast<unsigned char>(m_testo[n - 1]))) --n;
    m_testo.resize(n);
    return *this;
}

CString& CString::TrimLeft(const char* set)
{
    if (!set) return *this;
    const auto pos = m_testo.find_first_not_of(set);
    m_testo.erase(0, pos == std::string::npos ? m_testo.size() : pos);
    return *this;
}

CString& CString::TrimRight(const char* set)
{
    if (!set) return *this;
    const auto pos = m_testo.find_last_not_of(set);
    m_testo.resize(pos == std::string::npos ? 0 : pos + 1);
    return *this;
}

CString& CString::TrimLeft(char c)
{
    const char set[2] = {c, '\0'};
    return TrimLeft(set);
}

CString& CString::TrimRight(char c)
{
    const char set[2] = {c, '\0'};
    return TrimRight(set);
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char c) { return TrimRight(c).TrimLeft(c); }
CString& CString::Trim(const char* set) { return TrimRight(set).TrimLeft(set); }

CString& CString::MakeUpper()
{
    for (auto& c : m_testo) c = MaiuscolaCP1252(c);
    return *this;
}

CString& CString::MakeLower()
{
    for (auto& c : m_testo) c = MinuscolaCP1252(c);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_testo.begin(), m_testo.end());
    return *this;
}

int CString::Compare(const char* s) const noexcept { return std::strcmp(m_testo.c_str(), s ? s : ""); }

int CString::CompareNoCase(const char* s) const noexcept
{
    const auto* a = reinterpret_cast<const unsigned char*>(m_testo.c_str());
    const auto* b = reinterpret_cast<const unsigned char*>(s ? s : "");
    for (;; ++a, ++b) {
        const auto ca = static_cast<unsigned char>(MinuscolaCP1252(static_cast<char>(*a)));
        const auto cb = static_cast<unsigned char>(MinuscolaCP1252(static_cast<char>(*b)));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
}

char* CString::GetBuffer(int minLength)
{
    if (minLength > GetLength()) m_testo.resize(static_cast<size_t>(minLength), '\0');
    return m_testo.data();
}

char* CString::GetBufferSetLength(int length)
{
    m_testo.resize(static_cast<size_t>(std::max(length, 0)), '\0');
    return m_testo.data();
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        m_testo.resize(std::strlen(m_testo.c_str()));
    else
        m_testo.resize(std::min(static_cast<size_t>(newLength), m_testo.size()));
}

CString SostituisciSegnaposti(const char* format, const char* arg1, const char* arg2)
{
    CString risultato;
    if (!format) return risultato;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && (p[1] == '1' || p[1] == '2')) {
            const char* arg = p[1] == '1' ? arg1 : arg2;
            if (arg) {
                risultato += arg;
                ++p;
                continue;
            }
        }
        risultato += *p;
    }
    return risultato;
}

void AfxFormatString1(CString& result, UINT idFormat, const char* arg1)
{
    CString formato;
    formato.LoadString(idFormat);
    result = SostituisciSegnaposti(formato, arg1);
}

void AfxFormatString2(CString& result, UINT idFormat, const char* arg1, const char* arg2)
{
    CString formato;
    formato.LoadString(idFormat);
    result = SostituisciSegnaposti(formato, arg1, arg2);
}
