// Formatted texts turned into outline segments on their own layer, and an old simple text made a
// formatted one where it stood.
#include "SupportoCostruzioni.h"
#include "entities/CTesto.h"
#include "text/entity/CTestoDWG.h"
#include "text/entity/GlifiTesto.h"

namespace {

bool MisuraProvaTesti(const char*, int, const char*, int* larghezza, int* discesa, int* cella)
{
    *larghezza = 200;
    *discesa = 20;
    *cella = 100;
    return true;
}

} // namespace

TEST_F(Costruzioni, TestoInEntiSulSuoLivello)
{
    // The stroke font made with the build: no system font is looked up.
    ImpostaCartellaFont(VANTREL_CARTELLA_BUILD "/fonts");
    auto* testo = new CTestoDWG("\\fTXT;AB");
    testo->altezzaTesto = 10;
    testo->ImpostaInserimento(0, 0);
    testo->Ricalcola();
    ASSERT_TRUE(doc.AggiungiEnteAlNumero(testo, 1, false));
    doc.annulla.Close();
    doc.annulla.Clear();
    const std::string prima = Dump(doc);

    // Only the selected ones, and none is selected: nothing.
    EXPECT_EQ(doc.TestoInEnti(nullptr, true, false), 0);
    EXPECT_EQ(Dump(doc), prima);

    ASSERT_EQ(doc.NumeroLivelloCorrente(), 0);
    doc.annulla.New(&doc, nullptr);
    EXPECT_EQ(doc.TestoInEnti(nullptr, false, true), 1);
    doc.annulla.Close();
    EXPECT_TRUE(testo->Cancellato());
    EXPECT_EQ(doc.NumeroLivelloCorrente(), 0);
    const std::vector<CEnte*> pezzi = Presenti(doc);
    // The outline comes one piece a character.
    ASSERT_EQ(pezzi.size(), 2u);
    for (CEnte* e : pezzi) {
        EXPECT_EQ(e->numeroLivello, 1);
        EXPECT_GT(e->ContaEnti(), 0);
        EXPECT_TRUE(e->Evidenziato());
    }
    EXPECT_EQ(doc.contaSelezionati, static_cast<int>(pezzi.size()));
    EXPECT_TRUE(doc.Annulla());
    EXPECT_EQ(Dump(doc), prima);
}

TEST_F(Costruzioni, VecchioTestoAggiornato)
{
    ImpostaMisuraTesto(MisuraProvaTesti);
    ImpostaCartellaFont(VANTREL_CARTELLA_BUILD "/fonts");
    auto* vecchio = new CTesto(5, 5, "Ciao", "TXT", 400, 0, 10);
    ImpostaMisuraTesto(nullptr);
    ASSERT_TRUE(doc.AggiungiEnteAlNumero(vecchio, 1, false));
    vecchio->colore = 0x00FF00;
    CEnte* nuovo = nullptr;
    CSegmento segmento(0, 0, 0, 1, 0, 0);
    EXPECT_FALSE(doc.AggiornaTesto(&segmento));
    ASSERT_TRUE(doc.AggiornaTesto(vecchio, &nuovo));
    ASSERT_NE(nuovo, nullptr);
    EXPECT_TRUE(vecchio->Cancellato());
    auto* t = dynamic_cast<CTestoDWG*>(nuovo);
    ASSERT_NE(t, nullptr);
    EXPECT_DOUBLE_EQ(t->altezzaTesto, 6.35);
    EXPECT_EQ(t->allineamento, 7);
    EXPECT_DOUBLE_EQ(t->InserimentoX(), 5);
    EXPECT_DOUBLE_EQ(t->InserimentoY(), 5 + 2);
    EXPECT_EQ(t->colore, 0x00FF00u);
    EXPECT_EQ(t->numeroLivello, 1);
}
