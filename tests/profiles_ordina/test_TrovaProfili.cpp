// The layer's profile search: the indexed search gives exactly what the plain scan gives.
#include <gtest/gtest.h>

#include "SupportoOrdina.h"

namespace {

// The search as a plain scan over the layer, seed by seed, with the layer's own one-step search.
int TrovaProfiliScansione(CLivello& l, CArray<CProfilo*, CProfilo*>& profili, double tolleranza)
{
    // Marking pass before the search: 1 shuts out erased entities and kinds other than segments
    // and arcs, 0 leaves an entity free. The loop below starts profiles from zeros only.
    for (INT_PTR i = 0; i < l.enti.GetSize(); ++i) {
        CEnte* e = l.enti[i];
        e->marca = (e->Cancellato() || (e->Tipo() != ENTE_SEGMENTO && e->Tipo() != ENTE_ARCO)) ? 1 : 0;
    }
    for (INT_PTR i = 0; i < l.enti.GetSize(); ++i) {
        CEnte* seme = l.enti[i];
        if (seme->marca != 0) continue;
        auto* p = new CProfilo;
        profili.Add(p);
        // 2 means taken. The seed gets it before either extension runs, so it no longer counts as
        // free while its own chain grows.
        seme->marca = 2;
        p->Add(seme);
        // Both directions grow from the same seed. Swapping the two calls could change the member
        // order, which Descrivi writes out and the test compares.
        l.EstendiProfilo(p, i, true, tolleranza);
        l.EstendiProfilo(p, i, false, tolleranza);
        // The closing tolerance stays 0.001 whatever search tolerance was passed in. The marks are
        // left at 1 and 2 here, so only the indexed search can be tested for cleared marks.
        p->Ricalcola(0.001);
    }
    return static_cast<int>(profili.GetSize());
}

// A random drawing on a coarse lattice, so that many ends meet, with near misses, duplicates,
// arcs, circles, points and erased entities.
void RiempiCasuale(CLivello& l, std::mt19937& g, int n)
{
    // Of 20 equally likely draws, 13 give a segment, 4 an arc, 1 a circle and 2 a point.
    std::uniform_int_distribution<int> c(0, 6), tipo(0, 19);
    // Two noisy ends on the same lattice point can differ by up to 0.0016 on each axis, so with
    // tolerances of 0.0005 and 0.002 some pairs join and others just miss.
    std::uniform_real_distribution<double> rumore(-0.0008, 0.0008);
    for (int k = 0; k < n; ++k) {
        const int t = tipo(g);
        CEnte* e = nullptr;
        if (t < 13) {
            double x1 = c(g), y1 = c(g), x2 = c(g), y2 = c(g);
            // Equal lattice points would give a segment with hardly any length, so the second is
            // moved one step and may land on x = 7.
            if (x1 == x2 && y1 == y2) x2 += 1;
            e = new CSegmento(x1 + rumore(g), y1 + rumore(g), 0, x2 + rumore(g), y2 + rumore(g), 0);
        } else if (t < 17) {
            // Quarter arcs of radius 1 joining lattice points.
            const double a = (tipo(g) % 4) * MEZZO_PI;
            // Arcs carry no noise: centre (2, 3) with a = 0 runs from (3, 3) to (2, 4).
            e = new CArco(c(g), c(g), 0, 1.0, a, a + MEZZO_PI);
            if (t == 16) e->Inverti();
        } else if (t == 17) {
            e = new CCerchio(c(g), c(g), 0, 1.0);
        } else {
            e = new CPunto(c(g), c(g));
        }
        l.Aggiungi(e, true);
        // Entities 5, 16, 27 and so on are erased after they have joined the layer. A drawing of
        // five entities has none.
        if (k % 11 == 5) e->Cancella(true);
    }
}

// Members are written as their positions in the layer, as in "P 3 7 closed", because the two
// layers hold different objects and pointers could not be compared.
std::string Descrivi(CLivello& l, CArray<CProfilo*, CProfilo*>& profili)
{
    std::string s;
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        s += "P";
        for (INT_PTR j = 0; j < profili[i]->GetSize(); ++j) {
            CEnte* e = profili[i]->GetAt(j);
            for (INT_PTR k = 0; k < l.enti.GetSize(); ++k)
                if (l.enti[k] == e) s += " " + std::to_string(k);
        }
        s += profili[i]->Chiuso ? " closed\n" : " open\n";
    }
    // The ends of entities outside the profiles are written too, so a reversal shows up wherever
    // it happened.
    for (INT_PTR k = 0; k < l.enti.GetSize(); ++k) s += Estremi(l.enti[k]) + "\n";
    return s;
}

} // namespace

TEST(TrovaProfili, StessoRisultatoDellaScansione)
{
    for (unsigned seme = 1; seme <= 300; ++seme) {
        // Equal seeds make the two layers equal entity by entity; each search then works on its
        // own copy, since both may reverse and mark entities.
        std::mt19937 g1(seme), g2(seme);
        CLivello a, b;
        // Drawings hold 5 to 44 entities.
        const int n = 5 + static_cast<int>(seme % 40);
        RiempiCasuale(a, g1, n);
        RiempiCasuale(b, g2, n);
        const double tolleranza = (seme % 3 == 0) ? 0.002 : 0.0005;
        ProfiliPosseduti pa, pb;
        const int na = a.TrovaProfili(pa.a, tolleranza);
        const int nb = TrovaProfiliScansione(b, pb.a, tolleranza);
        ASSERT_EQ(na, nb) << "seed " << seme;
        ASSERT_EQ(Descrivi(a, pa.a), Descrivi(b, pb.a)) << "seed " << seme;
        for (INT_PTR k = 0; k < a.enti.GetSize(); ++k) EXPECT_EQ(a.enti[k]->marca, 0);
    }
}

TEST(TrovaProfili, CateneContigueSenzaDoppioni)
{
    CLivello l;
    // A square scrambled and partly reversed, an open L, a circle and a point.
    Seg(&l, 1, 0, 1, 1);
    Seg(&l, 0, 0, 1, 0);
    Seg(&l, 0, 0, 0, 1); // reversed against the others
    Seg(&l, 1, 1, 0, 1);
    Seg(&l, 5, 5, 6, 5);
    // Ends 0.0005 from (6, 5), inside the 0.001 tolerance, and has to be turned round to follow
    // the segment before it.
    Seg(&l, 6, 6, 6, 5.0005);
    auto* cerchio = new CCerchio(3, 3, 0, 1);
    l.Aggiungi(cerchio, true);
    l.Aggiungi(new CPunto(9, 9), true);
    const std::string cerchioPrima = Estremi(cerchio);

    ProfiliPosseduti p;
    // The square and the L; the circle and the point must not start profiles of their own.
    ASSERT_EQ(l.TrovaProfili(p.a, 0.001), 2);
    EXPECT_EQ(p[0]->GetSize(), 4);
    EXPECT_TRUE(p[0]->Chiuso);
    EXPECT_EQ(p[1]->GetSize(), 2);
    EXPECT_FALSE(p[1]->Chiuso);
    std::vector<CEnte*> visti;
    for (INT_PTR i = 0; i < p.Conta(); ++i)
        for (INT_PTR j = 0; j < p[i]->GetSize(); ++j) {
            CEnte* e = p[i]->GetAt(j);
            EXPECT_EQ(std::count(visti.begin(), visti.end(), e), 0);
            visti.push_back(e);
            // Ends are read after the search, so a member that should have been reversed and was
            // not leaves a gap here.
            if (j > 0) {
                CPuntoXYZ fine, inizio;
                p[i]->GetAt(j - 1)->PuntoFinale(fine);
                e->PuntoIniziale(inizio);
                EXPECT_LT(Distanza3D(fine, inizio), 0.001);
            }
        }
    EXPECT_EQ(Estremi(cerchio), cerchioPrima);
    for (INT_PTR k = 0; k < l.enti.GetSize(); ++k) EXPECT_EQ(l.enti[k]->marca, 0);
}

TEST(TrovaProfili, GrandeDisegnoNonQuadratico)
{
    // 100,000 segments: 25,000 squares, their sides shuffled and half reversed.
    CLivello l;
    AggiungiQuadratiMescolati(l, 7);
    ProfiliPosseduti p;
    // No time is measured, but comparing every pair of 100,000 segments would take about
    // 5,000,000,000 steps.
    ASSERT_EQ(l.TrovaProfili(p.a, 0.001), 25000);
    for (INT_PTR i = 0; i < p.Conta(); ++i) ASSERT_TRUE(p[i]->Chiuso);
}
