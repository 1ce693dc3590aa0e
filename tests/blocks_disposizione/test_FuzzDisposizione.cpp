// Mutated drawings full of arrangements, started from a file the writer makes, never crash or
// hang the reader.
#include <gtest/gtest.h>

#include "support/DisegniMutati.h"
#include "support/Mutazioni.h"

#include <random>

#include "Disposizioni.h"

namespace {
std::string Muta(const std::string& base, std::mt19937& caso)
{
    // Built once and shared by all the calls. The fragments are separators, numbers out of range,
    // record codes and whole lines whose counts promise more than follows, such as a 43 announcing
    // 999999 entities.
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
        // Two path segments give nested sub-arrangements, and both the arrangement and its
        // contained block carry an attribute, so mutations can also land on those lines.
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
    const int letti = LeggiDisegniMutati(base, Muta, 20261214, 400);
    // Zero would mean that no mutated drawing was read.
    EXPECT_GT(letti, 0);
}
