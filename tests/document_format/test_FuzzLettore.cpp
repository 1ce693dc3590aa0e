// Mutated drawing files, started from files the writer makes, never crash or hang the reader.
#include <gtest/gtest.h>

#include "support/Mutazioni.h"

#include <chrono>
#include <random>
#include <vector>

#include "Disegni.h"
#include "platform/registry/ProfiloApplicazione.h"

namespace {
std::string Muta(const std::string& base, std::mt19937& caso)
{
    static const RegoleMutazione regole{
        {",", "\n", "\r\n", "-", "0", "9", "99999999999", "-2147483648", "1e308", "nan", "\"", "D+", "98,", "98,3\n",
         "200,", "1200,", "1202,", "1201,", "8,", "0\n", "[SUOLE]\n", "99,", "97,", "_LF_", "<", ">", "1000,",
         "1105,", "1110,99,"},
        6, 64, 700};
    return MutaTesto(base, caso, regole);
}
} // namespace

TEST(FuzzLettore, FileMutatiNonRomponoIlLettore)
{
    CProfiloApplicazione profilo("Vantrel");
    profilo.SetRegistryKey("ProvaFuzz");
    profilo.WriteProfileInt("Sfondo", "TipoFile", 3);
    ImpostaMisuraTesto(MisuraFissa);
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
        piccolo.sfondo.abilitato = true;
        piccolo.sfondo.immagini[0].Create(3, 2, 24);
        ASSERT_TRUE(piccolo.ScriviDisegno(p, 0, false));
        piccolo.sfondo.immagini[1].Create(2, 2, 24);
        ASSERT_TRUE(piccolo.ScriviDisegno(p, 0, false));
        basi.push_back(LeggiFile(p));
        ASSERT_TRUE(d.ScriviDisegno(p, 0, true));
        // The preview's data line is long: this one is mutated one pass in nine so mutants stay quick to read.
        basi.push_back(LeggiFile(p));
    }
    std::mt19937 caso(20261214);
    MessaggiRegistrati messaggi;
    const CString percorso = PercorsoTest("mutante.qdx");
    const auto inizio = std::chrono::steady_clock::now();
    int letti = 0;
    for (int i = 0; i < 5000; ++i) {
        const std::string& base = basi[i % 3 == 2 && i % 9 != 8 ? 0 : i % 3];
        ScriviFile(percorso, Muta(base, caso));
        CVantrelDoc doc;
        doc.anteprimaGrafica = i % 5 == 0;
        for (int r = 0; r < 4; ++r) messaggi.Rispondi(i % 2 ? IDNO : IDYES);
        if (doc.LeggiDisegno(percorso)) ++letti;
        messaggi.Svuota();
        if (std::chrono::steady_clock::now() - inizio > std::chrono::seconds(120)) break;
    }
    EXPECT_GT(letti, 0);
    ImpostaMisuraTesto(nullptr);
    profilo.WriteProfileString("Sfondo", nullptr, nullptr);
}
