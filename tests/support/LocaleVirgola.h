// The C library's numbers in a comma locale while the object lives, as on an Italian desktop whose
// locale the application object would take. scripts/deps generates the locale.
#pragma once

#include <clocale>
#include <string>

#include <gtest/gtest.h>

class LocaleVirgola
{
public:
    LocaleVirgola() : m_prima(std::setlocale(LC_NUMERIC, nullptr))
    {
        m_attivo = std::setlocale(LC_NUMERIC, "it_IT.UTF-8") && *std::localeconv()->decimal_point == ',';
    }
    ~LocaleVirgola() { std::setlocale(LC_NUMERIC, m_prima.c_str()); }
    LocaleVirgola(const LocaleVirgola&) = delete;
    LocaleVirgola& operator=(const LocaleVirgola&) = delete;
    bool Attivo() const { return m_attivo; }

private:
    std::string m_prima;
    bool m_attivo = false;
};

#define SALTA_SENZA_LOCALE_VIRGOLA(locale)                                                                  \
    if (!(locale).Attivo())                                                                                 \
    GTEST_SKIP() << "locale it_IT.UTF-8 missing (scripts/deps makes it with localedef): the comma-locale " \
                    "case did not run"
