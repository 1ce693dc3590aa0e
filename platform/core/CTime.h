// Calendar time as the class library has it: seconds since 1970, broken down in local time.
#pragma once

#include <ctime>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

class CTimeSpan
{
public:
    CTimeSpan() = default;
    explicit CTimeSpan(std::time_t secondi) : m_secondi(secondi) {}
    CTimeSpan(LONG giorni, int ore, int minuti, int secondi)
        : m_secondi(((static_cast<std::time_t>(giorni) * 24 + ore) * 60 + minuti) * 60 + secondi)
    {
    }
    LONGLONG GetDays() const { return m_secondi / 86400; }
    LONGLONG GetTotalHours() const { return m_secondi / 3600; }
    LONGLONG GetTotalMinutes() const { return m_secondi / 60; }
    LONGLONG GetTotalSeconds() const { return m_secondi; }
    friend bool operator==(CTimeSpan a, CTimeSpan b) { return a.m_secondi == b.m_secondi; }
    friend bool operator<(CTimeSpan a, CTimeSpan b) { return a.m_secondi < b.m_secondi; }

private:
    std::time_t m_secondi = 0;
};

class CTime
{
public:
    CTime() = default;
    CTime(std::time_t t) : m_tempo(t) {}
    // Local time; nDST -1 lets the library decide on daylight saving.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    explicit CTime(const FILETIME& ft);

    // The clock of the hooks, so tests can freeze it.
    static CTime GetCurrentTime();

    std::time_t GetTime() const { return m_tempo; }
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    // 1 Sunday … 7 Saturday.
    int GetDayOfWeek() const;
    // strftime rules in the C locale, local time.
    CString Format(const char* pszFormat) const;
    FILETIME ComeFileTime() const;

    friend bool operator==(CTime a, CTime b) { return a.m_tempo == b.m_tempo; }
    friend bool operator!=(CTime a, CTime b) { return a.m_tempo != b.m_tempo; }
    friend bool operator<(CTime a, CTime b) { return a.m_tempo < b.m_tempo; }
    friend bool operator>(CTime a, CTime b) { return a.m_tempo > b.m_tempo; }
    friend bool operator<=(CTime a, CTime b) { return a.m_tempo <= b.m_tempo; }
    friend bool operator>=(CTime a, CTime b) { return a.m_tempo >= b.m_tempo; }
    friend CTimeSpan operator-(CTime a, CTime b) { return CTimeSpan(a.m_tempo - b.m_tempo); }
    friend CTime operator+(CTime a, CTimeSpan d) { return CTime(a.m_tempo + d.GetTotalSeconds()); }
    friend CTime operator-(CTime a, CTimeSpan d) { return CTime(a.m_tempo - d.GetTotalSeconds()); }

private:
    std::tm Locale() const;

    std::time_t m_tempo = 0;
};

// Conversions between FILETIME and seconds since 1970 (fractions of a second dropped).
FILETIME FileTimeDaSecondi(std::time_t secondi, long nanosecondi = 0);
std::time_t SecondiDaFileTime(const FILETIME& ft);
