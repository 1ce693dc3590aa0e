// Point entities joined into chains: nearest free point closer than the distance, ties to the
// first in drawing order, later layers only, one undo step.
#include "SupportoCostruzioni.h"
#include "entities/CPunto.h"

TEST_F(Costruzioni, CollegaPuntiInCatene)
{
    const std::string prima = Dump(doc);
    auto punto = [&](double x, double y, int livello) {
        auto* p = new CPunto(x, y);
        ASSERT_TRUE(doc.AggiungiEnteAlNumero(p, livello, false));
    };
    // Layer 0: a chain 0 → 1 → 3 (ties go to the first drawn: (1, 0) before (-1, 0), then (3, 0)
    // before (-1, 0)), and one point too far.
    punto(0, 0, 0);
    punto(1, 0, 0);
    punto(3, 0, 0);
    punto(-1, 0, 0);
    punto(10, 0, 0);
    // Layer 1: reached from layer 0's chain; its own point near (10, 0) is not joined back to it.
    punto(4, 1, 1);
    punto(11, 0, 1);
    const int fatti = doc.CollegaPunti(2.5);
    std::vector<std::pair<CPuntoXYZ, CPuntoXYZ>> segmenti;
    for (CEnte* e : Presenti(doc))
        if (e->Tipo() == ENTE_SEGMENTO)
            segmenti.push_back({CPuntoXYZ(e->geometria.x1, e->geometria.y1, 0), CPuntoXYZ(e->geometria.x2, e->geometria.y2, 0)});
    // (0,0)-(1,0), (1,0)-(3,0), (3,0)-(4,1); then (-1,0) starts again: (1,0) is taken, so nothing;
    // (10,0)-(11,0).
    ASSERT_EQ(fatti, 4);
    ASSERT_EQ(segmenti.size(), 4u);
    const double attesi[4][4] = {{0, 0, 1, 0}, {1, 0, 3, 0}, {3, 0, 4, 1}, {10, 0, 11, 0}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(segmenti[k].first.x, attesi[k][0], 1e-9);
        EXPECT_NEAR(segmenti[k].first.y, attesi[k][1], 1e-9);
        EXPECT_NEAR(segmenti[k].second.x, attesi[k][2], 1e-9);
        EXPECT_NEAR(segmenti[k].second.y, attesi[k][3], 1e-9);
    }
    for (CEnte* e : Presenti(doc)) EXPECT_EQ(e->marca, 0);
    AnnullaRipristina(prima);
}
