// The connected line: rounded corners in one undo step, a corner too tight or no point at all
// refused with the drawing unchanged.
#include "SupportoCostruzioni.h"

TEST_F(Costruzioni, LineaRaccordata)
{
    doc.annulla.Close();
    CEnte* e1 = new CSegmento(0, 0, 0, 10, 0, 0);
    CEnte* e2 = new CSegmento(0, 20, 0, 10, 20, 0);
    ASSERT_TRUE(doc.AggiungiEnteAlNumero(e1, 1, false));
    ASSERT_TRUE(doc.AggiungiEnteAlNumero(e2, 1, false));
    doc.annulla.Clear();
    const std::string prima = Dump(doc);
    const CPuntoXYZ punti[2] = {{30, 0, 0}, {30, 20, 0}};
    EXPECT_FALSE(doc.CreaLineaRaccordata(e1, e2, punti, 0, 2, nullptr));
    EXPECT_FALSE(doc.CreaLineaRaccordata(e1, e2, punti, 2, 50, nullptr));
    EXPECT_EQ(Dump(doc), prima);
    EXPECT_FALSE(doc.annulla.CanUndo());
    ASSERT_TRUE(doc.CreaLineaRaccordata(e1, e2, punti, 2, 2, nullptr));
    int archi = 0, segmenti = 0;
    for (CEnte* e : Presenti(doc)) {
        if (e == e1 || e == e2) continue;
        archi += e->Tipo() == ENTE_ARCO;
        segmenti += e->Tipo() == ENTE_SEGMENTO;
        EXPECT_EQ(e->numeroLivello, 0);
    }
    EXPECT_EQ(archi, 2);
    EXPECT_GE(segmenti, 3);
    EXPECT_TRUE(doc.Annulla());
    EXPECT_EQ(Dump(doc), prima);
}
