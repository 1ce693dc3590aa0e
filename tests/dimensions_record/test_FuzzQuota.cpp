// Mutated dimension groups, started from files the writer makes, never crash or hang the reader.
#include <gtest/gtest.h>

#include "support/Mutazioni.h"

#include <chrono>
#include <random>

#include "QuoteProva.h"

namespace {
std::string Muta(const std::string& base, std::mt19937& caso)
{
    static const RegoleMutazione regole{
        {",", "\n", "\"", "\"\"", "-", "0", "9", "99999999999", "-2147483648", "1e308", "nan", "inf",
         "19,INIZIO QUOTA\n", "20,", "21,", "22,", "23,9,", "23,", "29,FINE QUOTA\n", "98,3\n", "98,", "97,", "99,",
         "2,", "7,", "0\n"},
        5, 48, 9000};
    return MutaTesto(base, caso, regole);
}
} // namespace

TEST(FuzzQuota, GruppiMutatiNonRomponoIlLettore)
{
    std::string base;
    {
        CVantrelDoc d;
        PreparaDocumento(d);
        CQuota* q = QuotaProva();
        q->ImpostaAttributoIntero(3, 1);
        q->testo = "a \"b\"";
        d.livelli[0]->Aggiungi(q, true);
        CQuota* etichetta = QuotaProva();
        etichetta->tipo = QUOTA_ETICHETTA | 3;
        etichetta->membri.Add(new CArco(1, 1, 0, 2, 0, 1));
        etichetta->membri[4]->geometria.flag = MEMBRO_RACCORDO;
        etichetta->Ricalcola();
        d.livelli[0]->Aggiungi(etichetta, true);
        const CString p = PercorsoTest("base.qdx");
        ASSERT_TRUE(d.ScriviDisegno(p, 0, false));
        base = LeggiFile(p);
    }
    std::mt19937 caso(20261213);
    MessaggiRegistrati messaggi;
    const CString percorso = PercorsoTest("mutante.qdx");
    const auto inizio = std::chrono::steady_clock::now();
    int letti = 0, conQuote = 0;
    for (int i = 0; i < 3000; ++i) {
        ScriviFile(percorso, Muta(base, caso));
        CVantrelDoc doc;
        PreparaDocumento(doc);
        for (int r = 0; r < 4; ++r) messaggi.Rispondi(i % 2 ? IDNO : IDYES);
        if (doc.LeggiDisegno(percorso)) ++letti;
        if (ContaQuote(doc) > 0) ++conQuote;
        // What was read writes again.
        EXPECT_TRUE(doc.ScriviDisegno(PercorsoTest("riscritto.qdx"), 0, false));
        messaggi.Svuota();
        if (std::chrono::steady_clock::now() - inizio > std::chrono::seconds(90)) break;
    }
    EXPECT_GT(letti, 0);
    EXPECT_GT(conQuote, 0);
}
