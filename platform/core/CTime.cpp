#include "platform/core/CTime.h"

#include <clocale>
#include <locale.h>

#include "platform/core/Hooks.h"

namespace {
constexpr ULONGLONG kSecondi1601a1970 = 11644473600ull;
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    std::tm t{};
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    t.tm_hour = nHour;
    t.tm_min = nMin;
    t.tm_sec = nSec;
    t.tm_isdst = nDST < 0 ? -1 : (nDST > 0 ? 1 : 0);
    m_tempo = std::mktime(&t);
}

CTime::CTime(const FILETIME& ft) : m_tempo(SecondiDaFileTime(ft)) {}

CTime CTime::GetCurrentTime() { return CTime(OraCorrente()); }

std::tm CTime::Locale() const
{
    std::tm t{};
    localtime_r(&m_tempo, &t);
    return t;
}

int CTime::GetYear() const { return Locale().tm_year + 1900; }
int CTime::GetMonth() const { return Locale().tm_mon + 1; }
int CTime::GetDay() const { return Locale().tm_mday; }
int CTime::GetHour() const { return Locale().tm_hour; }
int CTime::GetMinute() const { return Locale().tm_min; }
int CTime::GetSecond() const { return Locale().tm_sec; }
int CTime::GetDayOfWeek() const { return Locale().tm_wday + 1; }

CString CTime::Format(const char* pszFormat) const
{
    if (!pszFormat || !*pszFormat) return CString();
    const std::tm t = Locale();
    char testo[512];
    const size_t n = strftime_l(testo, sizeof testo, pszFormat, &t, LocaleC());
    return CString(testo, static_cast<int>(n));
}

FILETIME CTime::ComeFileTime() const { return FileTimeDaSecondi(m_tempo); }

FILETIME FileTimeDaSecondi(std::time_t secondi, long nanosecondi)
{
    const LONGLONG s = static_cast<LONGLONG>(secondi) + static_cast<LONGLONG>(kSecondi1601a1970);
    const ULONGLONG v = s < 0 ? 0 : static_cast<ULONGLONG>(s) * 10000000ull + static_cast<ULONGLONG>(nanosecondi / 100);
    return FILETIME{static_cast<DWORD>(v & 0xFFFFFFFFu), static_cast<DWORD>(v >> 32)};
}

std::time_t SecondiDaFileTime(const FILETIME& ft)
{
    const ULONGLONG v = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return static_cast<std::time_t>(static_cast<LONGLONG>(v / 10000000ull) - static_cast<LONGLONG>(kSecondi1601a1970));
}
