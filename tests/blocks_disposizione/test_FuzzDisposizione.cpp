// Mutated drawings full of arrangements, started from a file the writer makes, never crash or
// hang the reader.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "Disposizioni.h"

namespace {
std::string Muta(const std::string& base, std::mt19937& caso)
{
    std::string s = base;
    static const char* pezzi[] = {",", "\n", "-", "0", "9", "99999999999", "-2147483648", "1e308", "nan", "\"",
                                  "98,", "98,3\n", "40,", "41,", "42,", "42,7,", "43,", "44,", "45,", "7,", "8,",
                                  "43,0,0,999999\n", "42,98,2\n", "40,X,1,0,0,0,1,1\n", "45,X\n", "0\n"};
    const int mutazioni = 1 + static_cast<int>(caso() % 5);
    for (int m = 0; m < mutazioni && !s.empty(); ++m) {
        const size_t pos = caso() % s.size();
        switch (caso() % 6) {
        case 0: s[pos] = static_cast<char>(caso() % 256); break;
        case 1: s.insert(pos, pezzi[caso() % (sizeof pezzi / sizeof *pezzi)]); break;
        case 2: s.erase(pos, 1 + caso() % 64); break;
        case 3: {
            const size_t fine = s.find('\n', pos);
            const size_t inizio = s.rfind('\n', pos);
            if (fine != std::string::npos && inizio != std::string::npos && fine > inizio)
                s.insert(fine + 1, s.substr(inizio + 1, fine - inizio));
            break;
        }
        case 4: s.resize(pos); break;
        default: {
            const size_t cifra = s.find_first_of("0123456789", pos);
            if (cifra != std::string::npos) s[cifra] = static_cast<char>('0' + caso() % 10);
            break;
        }
        }
    }
    return s;
}
} // namespace

TEST(FuzzDisposizione, FileMutatiNonRomponoIlLettore)
{
    std::string base;
    {
        Disegno dd;
        CDisposizione* a = NuovaDisposizione({CPuntoXYZ(0, 0), CPuntoXYZ(30, 0), CPuntoXYZ(30, 20)});
        a->ImpostaAttributoIntero(5, 1, "x");
        a->bloccoContenuto.ImpostaAttributoIntero(6, 2, "y");
        a->passo = 10;
        a->modo = DISPOSIZIONE_PASSO;
        LavoroDisposizione lavoro;
        CalcolaDisposizione(*a, lavoro);
        ASSERT_TRUE(dd.doc.AggiungiEnteAlLivello(a, 1));
        base = ScriviDisegno(dd.doc, "base.qdx");
    }
    ASSERT_FALSE(base.empty());
    std::mt19937 caso(20261214);
    MessaggiRegistrati messaggi;
    const CString percorso = PercorsoTest("mutante.qdx");
    const auto inizio = std::chrono::steady_clock::now();
    int letti = 0;
    for (int i = 0; i < 3000; ++i) {
        ScriviFile(percorso, Muta(base, caso));
        CVantrelDoc doc;
        for (int r = 0; r < 4; ++r) messaggi.Rispondi(i % 2 ? IDNO : IDYES);
        if (doc.LeggiDisegno(percorso)) ++letti;
        messaggi.Svuota();
        if (std::chrono::steady_clock::now() - inizio > std::chrono::seconds(60)) break;
    }
    EXPECT_GT(letti, 0);
}
