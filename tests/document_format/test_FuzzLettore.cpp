// Mutated drawing files, started from files the writer makes, never crash or hang the reader, nor
// the drawing and the saving of what it read.
#include <gtest/gtest.h>

#include "support/DisegniMutati.h"
#include "support/Mutazioni.h"

#include <random>
#include <vector>

#include "Disegni.h"
#include "platform/registry/ProfiloApplicazione.h"

namespace {
std::string Muta(const std::string& base, std::mt19937& caso)
{
    static const RegoleMutazione regole{
        {",", "\n", "\r\n", "-", "0", "9", "99999999999", "-2147483648", "2147483647", "1e308", "1e300", "nan", "\"",
         "D+", "98,", "98,3\n", "98,2147483647\n", "200,", "200,9,171,1,0,0,Sospeso\n", "1200,", "1200,2147483647,0,0\n",
         "1202,", "1201,", "8,", "0\n", "[SUOLE]\n", "99,", "97,", "_LF_", "<", ">", "1000,", "1105,", "1110,99,",
         "1106,\"x\",0,0,1,1,1,0,77777777772,", "111,0,0,1,1,4999,5,0.01,0.01,5\n", "112,1,0.01\n", "113\n", "114,",
         "100,1,2147483647,1\n"},
        6, 64, 700};
    std::string mutato = MutaTesto(base, caso, regole);
    // NULs in one mutant in four: each damages its line alone.
    if (!mutato.empty() && caso() % 4 == 0)
        for (unsigned n = 1 + caso() % 3; n > 0; --n) mutato[caso() % mutato.size()] = '\0';
    return mutato;
}

// Files that once crashed, hung or leaked on reading, drawing or saving.
const char* const CASI_NOTI[] = {
    // A segment with a height far beyond its length: its drawing walk did not advance.
    "*** MIRKOL v 2.0/1998 ***\n200,1,171,1,0,0,Livello\n2,4,15,0,0,1e300,1,0,0,360,1,0,1,1\n0\n",
    // A line count of an image that overflows the line counter.
    "*** MIRKOL v 2.0/1998 ***\n1200,2147483647,0,0\n0\n",
    // A work-field thickness past 32 bits.
    "*** MIRKOL v 2.0/1998 ***\n1106,\"x\",0,0,100,100,1,0,77777777772,0,0\n1105,0\n200,1,171,1,0,0,Livello\n"
    "1,1,1,16,1\n0\n",
    // A curve whose node count runs past the file.
    "*** MIRKOL v 2.0/1998 ***\n200,1,171,1,0,0,Livello\n111,0,0,1,1,4999,5,0.01,0.01,5\n1,0,0,0,1,0,100\n0\n",
    // A curve refused by the drawing (no such layer), its attribute lines after its nodes.
    "*** MIRKOL v 2.0/1998 ***\n200,1,171,1,0,0,Livello\n98,2\n111,0,0,1,77,1,1,0.01,0.01,5\n1,0,0,0,1,0,100\n"
    "1,5,0,0,1,0,100\n 111\n97,1,1,\"a\",1\n99,2,3,\"b\"\n1,1,1,16,1\n0\n",
    // Every layer suspended.
    "*** MIRKOL v 2.0/1998 ***\n200,1,4,1,0,0,Sospeso\n1,1,1,16,1\n2,0,0,1,1,16,1,1,1\n0\n",
};
} // namespace

TEST(FuzzLettore, FileMutatiNonRomponoIlLettore)
{
    CProfiloApplicazione profilo("Vantrel");
    profilo.SetRegistryKey("ProvaFuzz");
    profilo.WriteProfileInt("Sfondo", "TipoFile", 3);
    ImpostaMisuraTesto(MisuraFissa);
    MessaggiRegistrati messaggi;
    int giro = 0;
    for (const char* caso : CASI_NOTI) LeggiDisegnaRiscrivi(caso, giro++, messaggi);

    std::vector<std::string> basi;
    {
        CVantrelDoc d;
        CreaDisegnoCompleto(d);
        const CString p = PercorsoTest("base.qdx");
        ASSERT_TRUE(d.ScriviDisegno(p, 0, false));
        basi.push_back(LeggiFile(p));
        // A small one with the pictures, so that their records are hit often.
        CVantrelDoc piccolo;
        piccolo.livelli.Add(new CLivello(1, "Uno", 0, 1, 0, LIVELLO_STANDARD));
        piccolo.livelli[0]->Aggiungi(new CPunto(1, 2), true);
        piccolo.sfondo.Presente = true;
        piccolo.sfondo.Immagine.Create(3, 2, 24);
        ASSERT_TRUE(piccolo.ScriviDisegno(p, 0, false));
        piccolo.sfondo.ImmagineDiritta.Create(2, 2, 24);
        ASSERT_TRUE(piccolo.ScriviDisegno(p, 0, false));
        basi.push_back(LeggiFile(p));
        ASSERT_TRUE(d.ScriviDisegno(p, 0, true));
        // The preview's data line is long: this one is mutated one pass in nine so mutants stay quick to read.
        basi.push_back(LeggiFile(p));
    }
    std::mt19937 caso(SemeFuzz(20261214));
    int letti = 0;
    for (int i = 0; i < GiriFuzz(1000); ++i) {
        const std::string& base = basi[i % 3 == 2 && i % 9 != 8 ? 0 : i % 3];
        if (LeggiDisegnaRiscrivi(Muta(base, caso), giro++, messaggi)) ++letti;
    }
    EXPECT_GT(letti, 0);
    ImpostaMisuraTesto(nullptr);
    profilo.WriteProfileString("Sfondo", nullptr, nullptr);
}
