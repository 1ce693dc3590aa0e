// A lead on a full circle: the notice, two half arcs, the lead-in on the half that starts at the
// point and the lead-out on the half that ends there.
#include "../construction/SupportoCostruzioni.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "platform/ui/ProvaDialoghi.h"

TEST_F(Costruzioni, AttaccoSulCerchio)
{
    CEnte* c = new CCerchio(0, 0, 0, 10);
    ASSERT_TRUE(doc.AggiungiEnte(c));
    DialoghiRegistrati dialoghi;
    CPuntoXYZ inizio, fine;
    ASSERT_TRUE(doc.CreaAttacco(c, nullptr, CPuntoXYZ(10, 0, 0), 33393, 4, 50, 4, 0, 0, 0, 0, 0, false, 1, false, &inizio,
                                &fine));
    EXPECT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_TRUE(c->Cancellato());
    std::vector<CEnte*> archi;
    for (CEnte* e : Presenti(doc))
        if (e->Tipo() == ENTE_ARCO) archi.push_back(e);
    ASSERT_EQ(archi.size(), 2u);
    EXPECT_NEAR(archi[0]->geometria.lunghezza, 10 * PI_GRECO, 1e-6);
    EXPECT_NEAR(archi[1]->geometria.lunghezza, 10 * PI_GRECO, 1e-6);
    CPuntoXYZ fineA, inizioB;
    archi[0]->PuntoFinale(fineA);
    archi[1]->PuntoIniziale(inizioB);
    EXPECT_NEAR(fineA.x, 10, 1e-6);
    EXPECT_NEAR(inizioB.x, 10, 1e-6);
    // Straight leads of 4 on the left of the travel (inside the circle).
    EXPECT_NEAR(inizio.x, 6, 1e-6);
    EXPECT_NEAR(fine.x, 6, 1e-6);
}
