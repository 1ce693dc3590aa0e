// Memory running out in the layer's profile search: the search ends with the profiles it made,
// says so, and leaves the marks free.
#include <gtest/gtest.h>

#include "SupportoOrdina.h"
#include "support/AllocatoreGuasto.h"
#include "support/Messaggi.h"

TEST(Memoria, RicercaProfiliSenzaMemoria)
{
    // Fail each allocation of the search in turn, until the search needs no more.
    for (int guasto = 1; guasto < 400; ++guasto) {
        CLivello l;
        for (int k = 0; k < 12; ++k) Seg(&l, k * 3, 0, k * 3 + 1, 0);
        Seg(&l, 1, 0, 1, 1);
        MessaggiRegistrati messaggi;
        ProfiliPosseduti p;
        allocazioniPrimaDelGuasto = guasto;
        const int n = l.TrovaProfili(p.a, 0.001);
        const bool fallito = allocazioniPrimaDelGuasto == 0;
        allocazioniPrimaDelGuasto = 0;
        EXPECT_EQ(n, p.Conta());
        for (INT_PTR i = 0; i < l.enti.GetSize(); ++i) EXPECT_EQ(l.enti[i]->marca, 0);
        if (!fallito) {
            EXPECT_EQ(n, 12);
            EXPECT_TRUE(messaggi.Testi().empty());
            EXPECT_GT(guasto, 5); // the failures before reached the search
            return;
        }
        ASSERT_EQ(messaggi.Testi().size(), 1u) << guasto;
        EXPECT_EQ(messaggi.Testi()[0], CString("Out of memory (CLivello::TrovaProfili)"));
        EXPECT_EQ(messaggi.Mostrati()[0].tipo & MB_ICONMASK, MB_ICONERROR);
    }
    FAIL() << "the search never ran to its end";
}
