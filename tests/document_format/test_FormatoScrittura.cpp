// The writer's own number formatting gives exactly the text of printf in the C locale.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>

#include "Disegni.h"
#include "platform/core/ScrittoreTesto.h"

TEST(FormatoScrittura, UgualeAPrintf)
{
    std::vector<double> valori = {0.0, -0.0, 1, -1, 0.5, 0.1, 1e15, 1e14, 99999999999999.9, 999999999999999.4,
                                  999999999999999.5, 0.0001, 0.00001, 0.000099999999999999995, 1e-5, 123456789012345.6,
                                  1.5e-300, 1e300, DBL_MAX, DBL_MIN, 5e-324, 0.30000000000000004, 85.94366926962348,
                                  2.675, 1.0000000000000005, 1.0000000000000004, 9.9999999999999995, 1e25, 1e26, 1e-12,
                                  HUGE_VAL, -HUGE_VAL, std::nan("")};
    std::mt19937_64 caso(7);
    std::uniform_real_distribution<double> uniforme(-1e6, 1e6);
    std::uniform_int_distribution<int> esponente(-20, 30);
    for (int i = 0; i < 200000; ++i) {
        switch (i % 4) {
        case 0: valori.push_back(uniforme(caso)); break;
        case 1: valori.push_back(std::ldexp(uniforme(caso), esponente(caso))); break;
        case 2: valori.push_back((caso() % 2000001 - 1000000) * 0.001); break;
        default: {
            // Values half way at the 15th digit, where rounding is decided.
            const double base = static_cast<double>(caso() % 1000000000000000ULL) + 0.5;
            valori.push_back(base * std::pow(10.0, esponente(caso) - 15));
            break;
        }
        }
    }
    // Values exactly half way at the 8th decimal (odd multiples of 2^-9), where "%.8f" rounds to
    // even.
    for (int i = 0; i < 4000; ++i) {
        const double v = static_cast<double>(caso() % 100000) + static_cast<double>(2 * (caso() % 256) + 1) / 512;
        valori.push_back(i % 2 ? -v : v);
    }
    const CString percorso = PercorsoTest("formati.txt");
    CScrittoreTesto w;
    ASSERT_TRUE(w.Apri(percorso));
    std::string atteso;
    for (size_t i = 0; i < valori.size(); ++i) {
        const double v = valori[i];
        const int n = static_cast<int>(i % 5000) - 2500;
        w.Scrivi("%.15g,%.8f,%lf,%i,%li,%s,%%\n", v, std::fabs(v) < 1e20 ? v : 1.0, std::fabs(v) < 1e20 ? v : 2.0, n,
                 static_cast<long>(n) * 100000, i % 2 ? "testo" : "");
        atteso += FormattaC("%.15g,%.8f,%lf,%i,%li,%s,%%\r\n", v, std::fabs(v) < 1e20 ? v : 1.0,
                            std::fabs(v) < 1e20 ? v : 2.0, n, static_cast<long>(n) * 100000, i % 2 ? "testo" : "");
    }
    w.Scrivi("%5.2f|%-3d|%x\n", 1.5, 7, 255); // forms outside the quick path
    atteso += " 1.50|7  |ff\r\n";
    ASSERT_TRUE(w.Chiudi());
    const std::string scritto = LeggiFile(percorso);
    ASSERT_EQ(scritto.size(), atteso.size());
    if (scritto != atteso) {
        size_t i = 0;
        while (scritto[i] == atteso[i]) ++i;
        const size_t inizio = atteso.rfind('\n', i);
        FAIL() << "written: " << scritto.substr(inizio + 1, 80) << "\nprintf: " << atteso.substr(inizio + 1, 80);
    }
}

// Line ends become "\r\n" once, wherever they stand in the formatted text, and a text stops at
// its first NUL, as when the text is written whole.
TEST(FormatoScrittura, FineRigaEZeroNelTestoFormattato)
{
    const CString percorso = PercorsoTest("fineriga.txt");
    CScrittoreTesto w;
    ASSERT_TRUE(w.Apri(percorso));
    w.ScriviTesto("q\r");
    w.Scrivi("\n%i\n", 5);
    w.Scrivi("a\r\nb\n%s|%c%s\n", "x\ny\r\nz", 0, "perso");
    w.Scrivi("\n");
    w.Scrivi("%s", "");
    w.Scrivi("%s\n\n", "\r");
    ASSERT_TRUE(w.Chiudi());
    EXPECT_EQ(LeggiFile(percorso), "q\r\n5\r\na\r\nb\r\nx\r\ny\r\nz|\r\n\r\n\r\n");
}

// Text written after the mark waits in memory, across write blocks, while the records that go
// before it are written; closing without taking it back still writes it in order.
TEST(FormatoScrittura, TestoRimandatoDopoIlSegno)
{
    const CString percorso = PercorsoTest("segno.txt");
    const std::string lungo(100000, 'x');
    {
        CScrittoreTesto w;
        ASSERT_TRUE(w.Apri(percorso));
        w.Scrivi("testa\n");
        w.Segna();
        w.Scrivi("dopo %i\n%s\n", 1, lungo.c_str());
        w.TornaAlSegno();
        w.Scrivi("prima %.15g\n", 0.5);
        EXPECT_TRUE(w.RiprendiDopoSegno());
        w.Scrivi("fine\n");
        ASSERT_TRUE(w.Chiudi());
    }
    EXPECT_EQ(LeggiFile(percorso), "testa\r\nprima 0.5\r\ndopo 1\r\n" + lungo + "\r\nfine\r\n");
    {
        CScrittoreTesto w;
        ASSERT_TRUE(w.Apri(percorso));
        w.Scrivi("a\n");
        w.Segna();
        w.Scrivi("b\n");
        w.TornaAlSegno();
        w.Scrivi("c\n");
        ASSERT_TRUE(w.Chiudi());
    }
    EXPECT_EQ(LeggiFile(percorso), "a\r\nc\r\nb\r\n");
    // Abandoned while holding: the previous file stays.
    {
        CScrittoreTesto w;
        ASSERT_TRUE(w.Apri(percorso));
        w.Segna();
        w.Scrivi("%s\n", lungo.c_str());
    }
    EXPECT_EQ(LeggiFile(percorso), "a\r\nc\r\nb\r\n");
}
