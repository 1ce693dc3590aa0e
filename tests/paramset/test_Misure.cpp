/*
 * Pins down the display texts for measures, units and currencies, and the check of typed unit
 * data. Inputs are plain strings and numbers, and the returned text is compared character by
 * character, padding included. Number formatting depends on the user separators, which the first
 * test sets before its cases and puts back at its end.
 */
#include <gtest/gtest.h>

#include "paramset/Misure.h"
#include "platform/core/Hooks.h"

TEST(Misure, FormattaMaschera)
{
    ImpostaSeparatoriUtente('.', ',');
    const CString fill = "n/d";
    struct Caso { double valore; const char* spec; const CString* fill; const char* atteso; };
    // The first two numbers of the spec are the width and the decimals. A number too wide loses
    // its left end, so 1234567.891 in 8 characters leaves "4,567.89"; a fill text loses its right
    // end, so "n/d" in 2 leaves "n/".
    const Caso casi[] = {
        {0, "12.3.4", nullptr, "            "},
        {0, "12.3.4", &fill, "         n/d"},
        {0, "2.0.0", &fill, "n/"},
        {1234.5, "12.3.4", nullptr, "   1,234.500"},
        {3.2, "12.3.4", nullptr, "       3.200"},
        {0.5, "12.3.4", nullptr, "       0.500"},
        {1234567.891, "8.2.2", nullptr, "4,567.89"},
        {-12.5, "8.1.1", nullptr, "   -12.5"},
        // Too narrow for a comma in the picture: no grouping.
        {1234.5, "8.3.3", nullptr, "1234.500"},
        {1234, "4.0.0", nullptr, "1234"},
        {1234, "5.0.0", nullptr, "1,234"},
        // "#,000.00": the comma is passed over, three forced integer digits.
        {1.5, "8.2.7", nullptr, "  001.50"},
    };
    for (const Caso& c : casi) EXPECT_EQ(FormattaMaschera(c.valore, c.spec, c.fill), c.atteso) << c.valore << " " << c.spec;
    ImpostaSeparatoriUtente(',', '.');
    EXPECT_EQ(FormattaMaschera(1234.5, "12.3.4"), "   1.234,500");
    RipristinaSeparatoriUtente();
}

TEST(Misure, RigheEValute)
{
    // The symbol is trimmed, then padded or cut to four characters before the value: "ft" gives
    // "ft  12" and "abcdef" gives "abcd1".
    EXPECT_EQ(ComponiValoreUnita(" ft ", "12 "), "ft  12");
    EXPECT_EQ(ComponiValoreUnita("abcdef", "1"), "abcd1");
    const ValoreUnita v = LeggiValoreUnita("\x80   euro");
    EXPECT_EQ(v.simbolo, "\x80");
    EXPECT_EQ(v.resto, "euro");
    EXPECT_EQ(VoceValuta("\x80", "euro"), "\x80   = EURO");
    EXPECT_EQ(ValoreDaVoceValuta("\x80   = EURO"), "\x80   EURO");
    EXPECT_EQ(SistemaPredefinito(7).voceValuta, CString("$   = USD"));

    // Same symbol, another description: two items; the same value twice: one.
    const CString a = "\x80   euro", b = "\x80   euro", c = "\x80   euro nuovo";
    std::vector<const CString*> valori(15, nullptr);
    valori[0] = &a;
    valori[1] = &b;
    valori[4] = &c;
    std::vector<CString> voci, perLingua;
    CaricaValuta(valori, voci, perLingua);
    ASSERT_EQ(voci.size(), 2u);
    EXPECT_EQ(voci[0], "\x80   = EURO");
    EXPECT_EQ(voci[1], "\x80   = EURO NUOVO");
    EXPECT_EQ(perLingua.size(), 16u);
    EXPECT_EQ(perLingua[2], "");
}

TEST(Misure, ControllaDatiInOrdine)
{
    const Traduttore t = [](const char* s) { return CString(s); };
    const CString simboli[3] = {"m", "m2", "kg"};
    const CString fattori[3] = {"1000", "2,5", "1000000"};
    EXPECT_EQ(ControllaDati(simboli, fattori, "EUR", t), "");
    // The currency is empty here as well, but the message concerns the factor, so the currency
    // must be checked later.
    const CString zero[3] = {"1000", "0,5", "1"};
    EXPECT_EQ(ControllaDati(simboli, zero, "", t), "Inserire  ==>  Fattore di Conversione!!");
    const CString senzaSimbolo[3] = {"m", " ", "kg"};
    EXPECT_EQ(ControllaDati(senzaSimbolo, fattori, "", t), "Inserire  ==>  Simbolo!!");
    EXPECT_EQ(ControllaDati(simboli, fattori, "  ", t), "Inserire  ==>  Valuta!!");
    EXPECT_EQ(SistemaDaTesto("1"), 1);
    EXPECT_EQ(SistemaDaTesto(""), 0);
    EXPECT_EQ(SistemaDaTesto("abc"), 0);
}
