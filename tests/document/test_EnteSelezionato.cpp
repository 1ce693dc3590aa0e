// The walk over the entities: kinds, selected only, layer number, nested cursors, entities added
// or erased during the walk, and a further call without a start.
#include <gtest/gtest.h>

#include "SupportoDocumento.h"
#include "entities/CArco.h"
#include "support/Messaggi.h"

namespace {

std::vector<CEnte*> Cammina(CVantrelDoc& doc, int cursore, int maschera, bool selezionati, int livello)
{
    std::vector<CEnte*> visti;
    for (CEnte* e = doc.EnteSelezionatoCursore(cursore, true, maschera, selezionati, livello); e;
         e = doc.EnteSelezionatoCursore(cursore, false, 0, false, 99))
        visti.push_back(e);
    return visti;
}

} // namespace

TEST(EnteSelezionato, FiltriComeTabella)
{
    CVantrelDoc doc;
    PreparaLivelli(doc, 3);
    doc.livelli.Add(new CLivello(1, "L1bis", 0, 1, 0, LIVELLO_STANDARD));
    CEnte* e[8];
    for (int i = 0; i < 8; ++i) {
        e[i] = i % 2 ? static_cast<CEnte*>(new CArco(CPuntoXYZ(i, 0), 1, 0, 1)) : new CSegmento(CPuntoXYZ(i, 0), CPuntoXYZ(i, 1));
        ASSERT_TRUE(doc.AggiungiEnteAlLivello(e[i], i % 3 == 2 ? 2 : i % 3));
    }
    ASSERT_TRUE(doc.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 5), CPuntoXYZ(1, 5))));
    doc.livelli[3]->enti.Add(new CSegmento(CPuntoXYZ(0, 9), CPuntoXYZ(1, 9)));
    e[1]->Evidenzia(true);
    e[2]->Evidenzia(true);
    e[5]->Cancella(true);
    doc.livelli[2]->flag &= ~1; // layer 2 not selectable
    struct Caso
    {
        int maschera;
        bool selezionati;
        int livello;
        size_t conta;
    };
    const Caso casi[] = {
        {TUTTI_I_TIPI, false, -1, 8}, {ENTE_ARCO, false, -1, 3}, {TUTTI_I_TIPI, true, -1, 1},
        {TUTTI_I_TIPI, false, 1, 4},   {ENTE_SEGMENTO, false, 1, 2}, {TUTTI_I_TIPI, false, 2, 0},
    };
    for (const Caso& c : casi) EXPECT_EQ(Cammina(doc, 0, c.maschera, c.selezionati, c.livello).size(), c.conta) << c.maschera << " " << c.livello;
    // A walk on cursor 1 inside a walk on cursor 0.
    size_t coppie = 0;
    for (CEnte* a = doc.EnteSelezionato(true, TUTTI_I_TIPI, false, -1); a; a = doc.EnteSelezionato(false, 0, false, 0))
        coppie += Cammina(doc, 1, TUTTI_I_TIPI, false, -1).size();
    EXPECT_EQ(coppie, 64u);
}

TEST(EnteSelezionato, AggiunteECancellazioniDuranteIlCammino)
{
    CVantrelDoc doc;
    PreparaLivelli(doc, 2);
    auto* a = new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(1, 0));
    auto* b = new CSegmento(CPuntoXYZ(0, 1), CPuntoXYZ(1, 1));
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(a, 0));
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(b, 0));
    CEnte* primo = doc.EnteSelezionato(true, TUTTI_I_TIPI, false, -1);
    EXPECT_EQ(primo, a);
    // Appended to the layer being walked: not visited; to a later layer: visited. Erased: skipped.
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(new CSegmento(CPuntoXYZ(0, 2), CPuntoXYZ(1, 2)), 0));
    auto* dopo = new CSegmento(CPuntoXYZ(0, 3), CPuntoXYZ(1, 3));
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(dopo, 1));
    b->Cancella(true);
    EXPECT_EQ(doc.EnteSelezionato(false, 0, false, 0), dopo);
    EXPECT_EQ(doc.EnteSelezionato(false, 0, false, 0), nullptr);
    // Past its end the cursor is inactive: a further call says so and gives nothing.
    MessaggiRegistrati messaggi;
    EXPECT_EQ(doc.EnteSelezionato(false, 0, false, 0), nullptr);
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_EQ(doc.EnteSelezionatoCursore(10, true, TUTTI_I_TIPI, false, -1), nullptr);
    // Layers taken away during a walk end it.
    EXPECT_NE(doc.EnteSelezionato(true, TUTTI_I_TIPI, false, -1), nullptr);
    doc.DeleteContents();
    EXPECT_EQ(doc.EnteSelezionato(false, 0, false, 0), nullptr);
}
