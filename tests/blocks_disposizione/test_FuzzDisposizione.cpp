// Mutated drawings full of arrangements, started from a file the writer makes, never crash or
// hang the reader.
#include <gtest/gtest.h>

#include "support/Mutazioni.h"

#include <chrono>
#include <random>

#include "Disposizioni.h"

namespace {
std::string Muta(const std::string& base, std::mt19937& caso)
{
    static const RegoleMutazione regole{
        {",", "\n", "-", "0", "9", "99999999999", "-2147483648", "1e308", "nan", "\"", "98,", "98,3\n", "40,", "41,",
         "42,", "42,7,", "43,", "44,", "45,", "7,", "8,", "43,0,0,999999\n", "42,98,2\n", "40,X,1,0,0,0,1,1\n",
         "45,X\n", "0\n"},
        5, 64, 0};
    return MutaTesto(base, caso, regole);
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
