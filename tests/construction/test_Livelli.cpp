// Layers, extents fractions, work fields, short entities and "Min" markers.
#include "SupportoCostruzioni.h"
#include "../support/Messaggi.h"
#include "blocks/CBlocco.h"

TEST_F(Costruzioni, LivelliEFrazioni)
{
    doc.livelli[1]->flag &= ~LIVELLO_VISIBILE;
    EXPECT_FALSE(doc.ImpostaLivelloCorrente(1));
    EXPECT_EQ(doc.NumeroLivelloCorrente(), 0);
    doc.livelli[1]->flag |= LIVELLO_VISIBILE;
    EXPECT_TRUE(doc.ImpostaLivelloCorrente(1));
    EXPECT_EQ(doc.NumeroLivelloCorrente(), 1);
    EXPECT_FALSE(doc.ImpostaLivelloCorrente(7));

    profilo.WriteProfileString("TaglioLastra", "LayerCol0", nullptr);
    profilo.WriteProfileString("TaglioLastra", "LayerCol1", nullptr);
    EXPECT_EQ(doc.LeggiStileLivelloLastra("TaglioLastra", 0)->colore, 0xFFFFu);
    EXPECT_EQ(doc.LeggiStileLivelloLastra("TaglioLastra", 1)->colore, 255u);
    EXPECT_EQ(doc.LeggiStileLivelloLastra("TaglioLastra", 9), nullptr);

    EXPECT_EQ(doc.FrazioneX(5), 0);
    doc.ingombroVisualizzazione = CQuadrotto(0, 0, 10, 20);
    EXPECT_EQ(doc.FrazioneX(0), -1);
    EXPECT_EQ(doc.FrazioneX(10), 1);
    EXPECT_EQ(doc.FrazioneX(50), 1);
    EXPECT_EQ(doc.FrazioneY(20), -1);
    EXPECT_EQ(doc.FrazioneY(10), 0);
}

TEST_F(Costruzioni, IngombriCortiEMarcatori)
{
    MessaggiRegistrati messaggi;
    CQuadrotto r;
    EXPECT_FALSE(doc.RettangoloLastra(r));
    for (int i = 0; i < 3; ++i) {
        CIngombro c;
        c.rettangolo = CQuadrotto(0, 0, 10 + i, 10);
        doc.ingombri.Add(c);
    }
    doc.ingombroCorrente = 2;
    ASSERT_TRUE(doc.RettangoloLastra(r));
    EXPECT_EQ(r.xmax, 12);
    messaggi.Rispondi(IDNO);
    EXPECT_FALSE(doc.EliminaIngombroCorrente());
    messaggi.Rispondi(IDYES);
    EXPECT_TRUE(doc.EliminaIngombroCorrente());
    EXPECT_EQ(doc.ingombri.GetSize(), 2);
    EXPECT_EQ(doc.ingombroCorrente, 1);

    CEnte* corto = new CSegmento(0, 0, 0, 0.005, 0, 0);
    CEnte* lungo = new CSegmento(0, 0, 0, 0.02, 0, 0);
    ASSERT_TRUE(doc.AggiungiEnte(corto));
    ASSERT_TRUE(doc.AggiungiEnte(lungo));
    EXPECT_EQ(doc.EliminaCorti(0.01), 1);
    EXPECT_TRUE(corto->Cancellato());
    EXPECT_FALSE(lungo->Cancellato());

    auto* min = new CBlocco("Min", 0, 0);
    min->AggiungiEnte(new CSegmento(0, 0, 0, 1, 0, 0));
    min->Ricalcola();
    auto* altro = new CBlocco("Min", 0, 0);
    altro->AggiungiEnte(new CSegmento(0, 0, 0, 1, 0, 0));
    altro->Ricalcola();
    ASSERT_TRUE(doc.AggiungiEnte(min));
    ASSERT_TRUE(doc.AggiungiEnte(altro));
    min->colore = 0xFFFF;
    doc.annulla.Close();
    doc.EliminaMarcatoriMin(true);
    EXPECT_TRUE(min->Cancellato());
    EXPECT_FALSE(altro->Cancellato());
    EXPECT_TRUE(doc.Annulla());
    EXPECT_FALSE(min->Cancellato());
}
