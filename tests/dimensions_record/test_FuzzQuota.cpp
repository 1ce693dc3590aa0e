// Mutated dimension groups, started from files the writer makes, never crash or hang the reader.
#include <gtest/gtest.h>

#include "support/DisegniMutati.h"
#include "support/Mutazioni.h"

#include <random>

#include "QuoteProva.h"

namespace {
// The fragments mix the group's record prefixes and quotes with numbers that are not finite or do
// not fit in 32 bits, so the edits tend to hit lines the reader recognises.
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
        // A second kind of dimension gives the mutations label records to work on.
        etichetta->tipo = QUOTA_ETICHETTA | 3;
        etichetta->membri.Add(new CArco(1, 1, 0, 2, 0, 1));
        // QuotaProva fills members 0 to 3, so the arc just added is member 4.
        etichetta->membri[4]->geometria.flag = MEMBRO_RACCORDO;
        etichetta->Ricalcola();
        d.livelli[0]->Aggiungi(etichetta, true);
        const CString p = PercorsoTest("base.qdx");
        ASSERT_TRUE(d.ScriviDisegno(p, 0, false));
        base = LeggiFile(p);
    }
    // One generator serves the whole loop, so a round's mutation depends on the rounds before it.
    std::mt19937 caso(SemeFuzz(20261213));
    MessaggiRegistrati messaggi;
    int letti = 0, conQuote = 0;
    for (int i = 0; i < GiriFuzz(200); ++i) {
        const auto conta = [&conQuote](CVantrelDoc& doc) { conQuote += ContaQuote(doc) > 0 ? 1 : 0; };
        if (LeggiDisegnaRiscrivi(Muta(base, caso), i, messaggi, PreparaDocumento, conta)) ++letti;
    }
    // Without these two checks the test would also pass if no mutated file were read or none still
    // held a dimension.
    EXPECT_GT(letti, 0);
    EXPECT_GT(conQuote, 0);
}
