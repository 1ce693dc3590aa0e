#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstring>
#include <locale.h>
#include <random>
#include <string>

#include "platform/core/CString.h"
#include "platform/core/detail/QtTesto.h"
#include "platform/core/Utf8.h"

TEST(CString, FormatUsesThePointWhateverTheLocale)
{
    // A locale with the decimal comma, as Qt sets it from the environment.
    const char* vecchio = std::setlocale(LC_NUMERIC, nullptr);
    const std::string salvato = vecchio ? vecchio : "C";
    const bool virgola = std::setlocale(LC_NUMERIC, "it_IT.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    CString s;
    s.Format("%.15g,%.8f,%i,%s", 0.1, 2.5, -3, "x");
    EXPECT_STREQ(s, "0.1,2.50000000,-3,x");
    s.AppendFormat("|%05.1f", 3.14159);
    EXPECT_STREQ(s, "0.1,2.50000000,-3,x|003.1");
    EXPECT_DOUBLE_EQ(LeggiDoubleC("12.75abc"), 12.75);
    std::setlocale(LC_NUMERIC, salvato.c_str());
    (void)virgola;
}

TEST(CString, FormatLongerThanTheStackBuffer)
{
    const std::string lungo(3000, 'a');
    CString s;
    s.Format("<%s>", lungo.c_str());
    ASSERT_EQ(s.GetLength(), 3002);
    EXPECT_EQ(s.Left(2), CString("<a"));
    EXPECT_EQ(s.Right(2), CString("a>"));
}

TEST(CString, CaseMappingCoversWindows1252Letters)
{
    // àèéìòù ÿ š œ ž, and characters that have no other case.
    CString s("\xE0\xE8\xE9\xEC\xF2\xF9 \xFF\x9A\x9C\x9E abc \xDF\xF7\xB5");
    CString alto(s);
    alto.MakeUpper();
    EXPECT_STREQ(alto, "\xC0\xC8\xC9\xCC\xD2\xD9 \x9F\x8A\x8C\x8E ABC \xDF\xF7\xB5");
    CString basso(alto);
    basso.MakeLower();
    EXPECT_STREQ(basso, "\xE0\xE8\xE9\xEC\xF2\xF9 \xFF\x9A\x9C\x9E abc \xDF\xF7\xB5");
    EXPECT_EQ(CString("\xC0rea").CompareNoCase("\xE0REA"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    EXPECT_GT(CString("abd").Compare("abc"), 0);
}

TEST(CString, ExtractionClampsLikeTheClassLibrary)
{
    const CString s("Vantrel");
    struct Caso { CString risultato; const char* atteso; };
    const Caso casi[] = {
        {s.Mid(3), "trel"}, {s.Mid(3, 2), "tr"}, {s.Mid(-2, 3), "Van"}, {s.Mid(5, 99), "el"},
        {s.Mid(99), ""}, {s.Mid(2, -1), ""}, {s.Left(3), "Van"}, {s.Left(-1), ""},
        {s.Left(99), "Vantrel"}, {s.Right(3), "rel"}, {s.Right(99), "Vantrel"},
        {s.SpanIncluding("VaN"), "Va"}, {s.SpanExcluding("rt"), "Van"},
    };
    for (const auto& c : casi) EXPECT_STREQ(c.risultato, c.atteso);
}

TEST(CString, FindAndReplace)
{
    CString s("a,b,,c");
    EXPECT_EQ(s.Find(','), 1);
    EXPECT_EQ(s.Find(',', 2), 3);
    EXPECT_EQ(s.Find(",,"), 3);
    EXPECT_EQ(s.Find('z'), -1);
    EXPECT_EQ(s.Find(',', 99), -1);
    EXPECT_EQ(s.ReverseFind(','), 4);
    EXPECT_EQ(s.FindOneOf("cb"), 2);
    EXPECT_EQ(s.Replace(",", ";;"), 3);
    EXPECT_STREQ(s, "a;;b;;;;c");
    EXPECT_EQ(s.Replace(";;;;", ""), 1);
    EXPECT_EQ(s.Replace("", "x"), 0);
    EXPECT_EQ(s.Remove(';'), 2);
    EXPECT_STREQ(s, "abc");
    EXPECT_EQ(s.Insert(1, "XY"), 5);
    EXPECT_EQ(s.Insert(99, '!'), 6);
    EXPECT_STREQ(s, "aXYbc!");
    EXPECT_EQ(s.Delete(1, 2), 4);
    EXPECT_EQ(s.Delete(3, 10), 3);
    EXPECT_STREQ(s, "abc");
}

TEST(CString, Trim)
{
    CString s(" \t\r\n x y \n");
    EXPECT_STREQ(CString(s).TrimLeft(), "x y \n");
    EXPECT_STREQ(CString(s).TrimRight(), " \t\r\n x y");
    EXPECT_STREQ(s.Trim(), "x y");
    EXPECT_STREQ(CString("xxabxx").Trim('x'), "ab");
    EXPECT_STREQ(CString("-+ab+-").TrimLeft("+-"), "ab+-");
    EXPECT_STREQ(CString("-+ab+-").TrimRight("+-"), "-+ab");
    EXPECT_STREQ(CString("----").Trim("-"), "");
}

TEST(CString, TokenizeSkipsEmptyTokensAndEndsWithMinusOne)
{
    const CString s(",,12, 3,,x,");
    int pos = 0;
    std::vector<std::string> pezzi;
    for (CString t = s.Tokenize(",", pos); pos != -1; t = s.Tokenize(",", pos)) pezzi.push_back(t.str());
    EXPECT_EQ(pezzi, (std::vector<std::string>{"12", " 3", "x"}));
    EXPECT_EQ(pos, -1);
}

TEST(CString, BufferAccess)
{
    CString s("ab");
    char* p = s.GetBuffer(10);
    std::snprintf(p, 10, "%s", "hello");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 5);
    p = s.GetBuffer();
    p[2] = 'X';
    s.ReleaseBuffer(3);
    EXPECT_STREQ(s, "heX");
    EXPECT_TRUE(CString(std::string("a\0b", 3)) == "a");
}

TEST(CString, ConcatenationAndComparison)
{
    CString a("ab");
    EXPECT_TRUE(a + "c" == "abc");
    EXPECT_TRUE("c" + a == "cab");
    EXPECT_TRUE(a + 'z' == CString("abz"));
    EXPECT_TRUE(CString('x', 3) == "xxx");
    EXPECT_TRUE(a < CString("b"));
    EXPECT_TRUE(a != "AB");
}

TEST(QtTesto, RoundTripThroughUtf16)
{
    const CString testo("Velocit\xE0 \x80 \x93x\x94 \x8A \x81");
    const QString q = InQString(testo);
    EXPECT_EQ(q, QString::fromUtf8("Velocità € “x” Š \xC2\x81"));
    EXPECT_EQ(DaQString(q), testo);
    EXPECT_STREQ(DaQString(QString::fromUtf8("ж✓")), "??");
}

TEST(QtTesto, Utf8BothWays)
{
    const CString testo("Velocit\xE0 \x80 \x93x\x94");
    EXPECT_EQ(Utf8DaCP1252(testo), std::string("Velocit\xC3\xA0 \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D"));
    EXPECT_EQ(CP1252DaUtf8(Utf8DaCP1252(testo)), testo);
    // Characters Windows-1252 lacks, and bytes that are not UTF-8, become '?'.
    EXPECT_STREQ(CP1252DaUtf8("a\xD0\xB6" "b\xFF" "c"), "a?b?c");
}

TEST(FormatString, PlaceholdersOneAndTwo)
{
    EXPECT_STREQ(SostituisciSegnaposti("Recupero il documento '%1'", "a.qdx"), "Recupero il documento 'a.qdx'");
    EXPECT_STREQ(SostituisciSegnaposti("%2-%1-%3", "A", "B"), "B-A-%3");
}

namespace {

struct Lettura
{
    double valore;
    long consumati;
    bool fuoriScala;
};

Lettura ConLeggiDoubleC(const char* testo)
{
    char* fine = nullptr;
    errno = 0;
    const double v = LeggiDoubleC(testo, &fine);
    return {v, fine - testo, errno == ERANGE};
}

Lettura ConStrtod(const char* testo, locale_t c)
{
    char* fine = nullptr;
    errno = 0;
    const double v = strtod_l(testo, &fine, c);
    return {v, fine - testo, errno == ERANGE};
}

bool StessiBit(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

TEST(CString, LeggiDoubleCReadsWhatItsCallersReadAsStrtodDid)
{
    // The texts its callers give it: dialog fields with blanks round them (whole text), automation
    // strings (whole text, range errors), unit factors and registry texts (a number and what follows),
    // point files and tablet fields (digits already checked), declaration files. Value to the bit,
    // characters taken and the range error as strtod in the C locale gives them.
    locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    ASSERT_NE(c, nullptr);
    const char* testi[] = {
        "12.75abc", "  -3.5", "\t+.5e3x", "5.", ".5", "+.7", "-0", "0", "00045", "+01234.567", "0.1", "0.3",
        "2.675", "0.30000000000000004", "9007199254740993", "123456789012345678901234567890",
        "3.14159265358979323846", "1e", "1e+", "1e-", "2e3", "2E-3", "1.5e+10 mm", "7  ", " 42 ", "1,5", "1.2.3",
        "-12.5;", "1e308", "1.7976931348623157e308", "1.7976931348623159e308", "1e309", "-1e999", "1e-400",
        "-1e-400", "2.2250738585072014e-308", "1e-320", "4.9e-324", "0e999999", "0.000000000000000000001e21",
        "100000000000000000000000000000000000000e-30", "", " ", "-", "+", ".", "-.", "+.e1", "e5", "x1", "\n\r\v\f9",
    };
    for (const char* t : testi) {
        const Lettura a = ConLeggiDoubleC(t), b = ConStrtod(t, c);
        EXPECT_TRUE(StessiBit(a.valore, b.valore)) << "\"" << t << "\": " << a.valore << " instead of " << b.valore;
        EXPECT_EQ(a.consumati, b.consumati) << "\"" << t << "\"";
        EXPECT_EQ(a.fuoriScala, b.fuoriScala) << "\"" << t << "\"";
    }
    // Every length a number may have, the point and an exponent anywhere.
    std::mt19937 caso(16);
    for (int i = 0; i < 20000; ++i) {
        std::string t = caso() % 2 ? "-" : "";
        const int cifre = 1 + static_cast<int>(caso() % 30), punto = static_cast<int>(caso() % (cifre + 1));
        for (int k = 0; k < cifre; ++k) {
            if (k == punto) t += '.';
            t += static_cast<char>('0' + caso() % 10);
        }
        if (caso() % 3 == 0) t += "e" + std::to_string(static_cast<int>(caso() % 700) - 350);
        const Lettura a = ConLeggiDoubleC(t.c_str()), b = ConStrtod(t.c_str(), c);
        ASSERT_TRUE(StessiBit(a.valore, b.valore)) << t << ": " << a.valore << " instead of " << b.valore;
        ASSERT_EQ(a.consumati, b.consumati) << t;
        ASSERT_EQ(a.fuoriScala, b.fuoriScala) << t;
    }
    freelocale(c);
    // Where strtod read more, nothing of it was wanted: hexadecimal, infinities and NaN would bring
    // values no field, file or tablet means into the drawing. Only what precedes them is a number.
    const struct
    {
        const char* testo;
        double valore;
        long consumati;
    } diversi[] = {
        {"0x1A", 0, 1}, {"-0X1p3", -0.0, 2}, {"inf", 0, 0}, {" -Infinity", 0, 0}, {"nan", 0, 0}, {"NAN(12)", 0, 0},
    };
    for (const auto& d : diversi) {
        const Lettura a = ConLeggiDoubleC(d.testo);
        EXPECT_TRUE(StessiBit(a.valore, d.valore)) << d.testo << ": " << a.valore;
        EXPECT_EQ(a.consumati, d.consumati) << d.testo;
        EXPECT_FALSE(a.fuoriScala) << d.testo;
    }
    // LeggiNumeroC is the same reading, 0 out of range.
    int consumati = 0;
    EXPECT_EQ(LeggiNumeroC("  1e999x", &consumati), 0);
    EXPECT_EQ(consumati, 7);
    EXPECT_EQ(LeggiNumeroC("-2.5e1", &consumati), -25);
    EXPECT_EQ(consumati, 6);
}
