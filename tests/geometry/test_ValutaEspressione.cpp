#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "geometry/ValutaEspressione.h"

namespace {

struct Caso
{
    const char* testo;
    double valore;
    char separatore = '.';
};

TEST(ValutaEspressione, OperatorsAndFunctions)
{
    const Caso casi[] = {
        {"", 0}, {"()", 0}, {"2+3*4", 14}, {"2^3^2", 64}, {"10\\3", 3}, {"-7\\2", -3}, {"7 MOD 3", 1},
        {"MOD(7;3)", 1}, {"7 MOD 3 + 1", 2}, {"-(2+3)", -5}, {"2*-3", -6}, {"1-(2)", -1}, {"-(1)*-(2)", 2},
        {"(1+2)*(3+4)", 21}, {"8/4/2", 1}, {"2-3-4", -5}, {"SIN(30)", 0.5}, {"SINR(0)", 0}, {"COS(60)", 0.5},
        {"COSR(0)", 1}, {"TAN(45)", 1}, {"TANR(0)", 0}, {"COTG(45)", 1}, {"COTGR(1)", 1 / std::tan(1.0)},
        {"ASIN(1)", 90}, {"ASINR(1)", 1.5707963267948966}, {"ACOS(0)", 90}, {"ACOSR(1)", 0}, {"ATN(1)", 45},
        {"ATNR(0)", 0}, {"ATND(1;1)", 45}, {"ATND(1;-1)", 135}, {"DEG(RAD(90))", 90}, {"SQR(16)", 4},
        {"ABS(-3)", 3}, {"INT(2.7)", 2}, {"INT(-2.3)", -3}, {"INT(0)", 0}, {"FIX(-2.7)", -2}, {"SGN(-5)", -1},
        {"SGN(0)", 0}, {"LOG(1)", 0}, {"EXP(0)", 1}, {"MAX(3;5)", 5}, {"MIN(3;5)", 3}, {"MAX(2;3)+1", 4},
        {"MAX(1;MAX(2;3))", 3}, {"MAX(1+2;3)", 3}, {"NOT(0)", -1}, {"NOT(4)", 0}, {"IIF(1>2;10;20)", 20},
        {"IIF(1<2;10;20)", 10}, {"1<2", -1}, {"1>2", 0}, {"2>=2", -1}, {"3<=2", 0}, {"1<>2", -1}, {"2=2", -1},
        {"SIN(30)^2", std::sin(900 * 0.017453292519943295)}, {"2*SIN(30)", 1}, {"-SIN(30)", -0.5},
        {"sin(30)", 0.5}, {"SINH(30)", 0.5}, {" 1 + 2 ", 3}, {"+5", 5}, {"1.5*2", 3},
        {"1,5*2", 3, ','}, {"1.000,5", 1000.5, ','}, {"1,000.5", 1000.5, '.'}, {"1.2.3", 1.2},
    };
    for (const auto& c : casi) {
        double r = 12345;
        ASSERT_TRUE(ValutaEspressione(c.testo, &r, false, c.separatore)) << c.testo;
        EXPECT_NEAR(r, c.valore, 1e-12) << c.testo;
    }
}

// A number of a formula is the double the C library reads from the same digits, bit for bit.
TEST(ValutaEspressione, NumbersReadAsTheCLibraryReadsThem)
{
    locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    ASSERT_NE(c, nullptr);
    auto controlla = [&](const std::string& testo, char separatore, const std::string& comeC) {
        double r = 12345;
        ASSERT_TRUE(ValutaEspressione(testo.c_str(), &r, false, separatore)) << testo;
        const double atteso = strtod_l(comeC.c_str(), nullptr, c);
        EXPECT_EQ(std::memcmp(&r, &atteso, sizeof r), 0) << testo << ": " << r << " instead of " << atteso;
    };
    struct Numero { const char* testo; char separatore; const char* comeC; };
    const Numero numeri[] = {
        {"0.3", '.', "0.3"}, {"0.1", '.', "0.1"}, {"2.675", '.', "2.675"}, {"1.1", '.', "1.1"},
        {"123.456", '.', "123.456"}, {"0.000001", '.', "0.000001"}, {"-0.3", '.', "-0.3"}, {"+.7", '.', ".7"},
        {".5", '.', ".5"}, {"5.", '.', "5."}, {"0.30000000000000004", '.', "0.30000000000000004"},
        {"9007199254740993", '.', "9007199254740993"}, {"3.14159265358979323846", '.', "3.14159265358979323846"},
        {"1234567890.123456789", '.', "1234567890.123456789"}, {"0.10000000000000000555111512312", '.', "0.10000000000000000555111512312"},
        {"0,3", ',', "0.3"}, {"1.000,3", ',', "1000.3"}, {"1,000.3", '.', "1000.3"}, {"-12,7", ',', "-12.7"},
        {"(0.7)", '.', "0.7"}, {"1.2.3", '.', "1.2"}, {"0000000000000000000000000.3", '.', "0.3"},
    };
    for (const Numero& n : numeri) controlla(n.testo, n.separatore, n.comeC);
    // Every length a number may have, the point anywhere.
    std::mt19937 caso(3);
    for (int i = 0; i < 20000; ++i) {
        const int cifre = 1 + static_cast<int>(caso() % 30);
        const int punto = static_cast<int>(caso() % (cifre + 1));
        std::string t;
        for (int k = 0; k < cifre; ++k) {
            if (k == punto) t += '.';
            t += static_cast<char>('0' + caso() % 10);
        }
        controlla(t, '.', t);
    }
    freelocale(c);
}

TEST(ValutaEspressione, FailuresLeaveTheResultAlone)
{
    const char* testi[] = {
        "(2+3", "2+3)", ")(", "2/0", "2\\0", "SQR(-1)", "LOG(-1)", "ASIN(2)", "ACOSR(-1.5)", "FOO(1)", "2+", "*2",
        "1;2", "(1;2)", "MAX(3)", "MAX(1;2;3)", "SIN(1;2)", "SIN", "2SIN(30)", "INT(1E20)", "FIX(-3e10)",
        "(2+)", "ABCDEFGHIJ(1)", "1E5", "3 MOD", "IIF(1;2)",
    };
    for (const char* t : testi) {
        double r = 42;
        EXPECT_FALSE(ValutaEspressione(t, &r, false, '.')) << t;
        EXPECT_EQ(r, 42) << t;
    }
    double r = 42;
    EXPECT_FALSE(ValutaEspressione("FOO(1)", &r, true, '.'));
    EXPECT_STREQ(UltimoErroreEspressione(), "MATH ERROR: FOO !!!");
    EXPECT_FALSE(ValutaEspressione(nullptr, &r, false, '.'));
}

TEST(ValutaEspressione, InputBeyondTheLimitsIsRefused)
{
    double r = 7;
    EXPECT_FALSE(ValutaEspressione(std::string(14998, '1').c_str(), &r, false, '.')) << "text too long";
    EXPECT_FALSE(ValutaEspressione(std::string(40, '1').c_str(), &r, false, '.')) << "number too long";
    std::string operandi;
    for (int i = 0; i < 4000; ++i) operandi += "1+";
    operandi += "1";
    ASSERT_TRUE(ValutaEspressione(operandi.c_str(), &r, false, '.'));
    EXPECT_EQ(r, 4001);
    std::string profonde = std::string(3000, '(') + "1" + std::string(3000, ')');
    ASSERT_TRUE(ValutaEspressione(profonde.c_str(), &r, false, '.'));
    EXPECT_EQ(r, 1);
    ASSERT_TRUE(ValutaEspressione("2 3", &r, false, '.'));
    EXPECT_EQ(r, 23) << "blanks are ignored, inside numbers too";
}

// Thousands of random and broken texts: the evaluator answers, never crashes (run under the sanitizers).
TEST(ValutaEspressione, NeverCrashesOnRandomText)
{
    std::mt19937 g(424242);
    const std::string pezzi[] = {"(", ")", "+", "-", "*", "/", "\\", "^", ";", "<", ">", "=", "<>", ">=", "<=", " ",
                                 "1", "0", "2.5", ",", ".", "SIN", "MAX", "IIF", "MOD", "INT", "ATND", "SQR", "LOG",
                                 "X", "9999999999", "E", "-(", "\xE0", "\t"};
    const int numPezzi = sizeof pezzi / sizeof pezzi[0];
    int riusciti = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string s;
        const int n = static_cast<int>(g() % 40);
        for (int k = 0; k < n; ++k) {
            if (g() % 4 == 0) s += static_cast<char>(g() % 255 + 1);
            else s += pezzi[g() % numPezzi];
        }
        double r = 0;
        const char sep = (g() & 1) ? '.' : ',';
        if (ValutaEspressione(s.c_str(), &r, (g() & 1) != 0, sep)) ++riusciti;
    }
    EXPECT_GT(riusciti, 0);
}

} // namespace
