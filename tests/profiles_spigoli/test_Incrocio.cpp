// The nearest crossing entity of a picked one.
#include "SupportoSpigoli.h"

namespace {

using Incrocio = Disegno;

TEST_F(Incrocio, LaPiuVicinaAlPuntoMaiQuellaScelta)
{
    CSegmento* base = Segmento(0, 10, 40, 10);
    CSegmento* lontana = Segmento(30, 0, 30, 20);
    CSegmento* vicina = Segmento(12, 0, 12, 20);
    Segmento(5, 30, 5, 40); // far from the picked one: not a candidate
    const std::string prima = Dump();
    CEnte* trovato = base;
    ASSERT_TRUE(doc.TrovaIntersezioneVicina(CPuntoXYZ(10, 10), base, &trovato, nullptr, 4095));
    EXPECT_EQ(trovato, vicina);
    ASSERT_TRUE(doc.TrovaIntersezioneVicina(CPuntoXYZ(10, 10), vicina, &trovato, nullptr, 4095));
    EXPECT_EQ(trovato, base) << "the picked entity itself is never returned";
    ASSERT_TRUE(doc.TrovaIntersezioneVicina(CPuntoXYZ(28, 10), base, &trovato, nullptr, 4095));
    EXPECT_EQ(trovato, lontana);
    EXPECT_EQ(Dump(), prima);
    EXPECT_EQ(doc.annulla.NumeroPassi(), 0);
}

TEST_F(Incrocio, IgnorateCancellateMascheraLivelliEFinestra)
{
    CSegmento* base = Segmento(0, 10, 40, 10);
    CSegmento* cancellata = Segmento(10, 0, 10, 20);
    CArco* arco = Aggiungi(new CArco(CPuntoXYZ(10, 15, 0), 5.0, PI_GRECO, DUE_PI)); // through (10, 10)
    CSegmento* bloccata = Segmento(10, 5, 10, 15, 1);
    CSegmento* ultima = Segmento(20, 0, 20, 20);
    doc.EliminaEnte(cancellata);
    doc.livelli[1]->flag &= static_cast<WORD>(~LIVELLO_MODIFICABILE);
    CEnte* trovato = nullptr;
    ASSERT_TRUE(doc.TrovaIntersezioneVicina(CPuntoXYZ(10, 10), base, &trovato, nullptr, ENTE_SEGMENTO));
    EXPECT_EQ(trovato, ultima) << "erased, masked-out and non-editable entities are ignored";
    ASSERT_TRUE(doc.TrovaIntersezioneVicina(CPuntoXYZ(10, 10), base, &trovato, nullptr, 4095));
    EXPECT_EQ(trovato, arco);
    const CQuadrotto finestra(17, -5, 25, 25);
    ASSERT_TRUE(doc.TrovaIntersezioneVicina(CPuntoXYZ(10, 10), base, &trovato, &finestra, 4095));
    EXPECT_EQ(trovato, ultima) << "only inside the window";
    (void)bloccata;
    EXPECT_FALSE(doc.TrovaIntersezioneVicina(CPuntoXYZ(10, 10), base, &trovato, nullptr, ENTE_CERCHIO));
    EXPECT_EQ(trovato, nullptr);
}

TEST_F(Incrocio, SoloSulProlungamentoNonECandidata)
{
    CSegmento* base = Segmento(0, 10, 40, 10);
    Segmento(10, 12, 10, 20); // its carrier crosses, the segment does not reach
    CEnte* trovato = nullptr;
    EXPECT_FALSE(doc.TrovaIntersezioneVicina(CPuntoXYZ(10, 10), base, &trovato, nullptr, 4095));
    // Equal meeting distances: the candidate lying nearer the pick point wins, else the first met.
    CSegmento* a = Segmento(15, 0, 15, 30);
    CSegmento* b = Segmento(4, 8, 7, 14); // meets the base at (5, 10), passes 4.47 from the pick
    ASSERT_TRUE(doc.TrovaIntersezioneVicina(CPuntoXYZ(10, 10), base, &trovato, nullptr, 4095));
    EXPECT_EQ(trovato, b);
    Segmento(5, 0, 5, 20); // as far as a in both measures, met later
    ASSERT_TRUE(doc.TrovaIntersezioneVicina(CPuntoXYZ(10, 10), base, &trovato, nullptr, ENTE_SEGMENTO));
    EXPECT_EQ(trovato, b);
    b->Cancella(true);
    ASSERT_TRUE(doc.TrovaIntersezioneVicina(CPuntoXYZ(10, 10), base, &trovato, nullptr, ENTE_SEGMENTO));
    EXPECT_EQ(trovato, a);
}

} // namespace
