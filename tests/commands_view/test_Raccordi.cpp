#include <gtest/gtest.h>

#include <random>

#include "commands/view/LogicaVista.h"

TEST(Raccordi, QuadratoEUnEstremoGiaUnito)
{
    // A square in drawing order, and a third segment on the square's first corner.
    const std::vector<EstremiCandidato> quadrato = {
        {0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}, {10, 0, 20, 5}};
    const std::vector<SpigoloTrovato> attesi = {{0, 1, 3}, {0, 3, 2}, {1, 2, 3}, {2, 3, 3}};
    EXPECT_EQ(SpigoliCoppie(quadrato, 0.01), attesi);
    EXPECT_EQ(SpigoliIndicizzati(quadrato, 0.01), attesi);
    // Both starts, both ends, and L's start at N's end.
    const std::vector<EstremiCandidato> opposti = {{0, 0, 5, 0}, {0, 0, 0, 5}, {9, 9, 5, 0.005}, {1, 1, 30, 30},
                                                    {40, 40, 1, 1.005}};
    const std::vector<SpigoloTrovato> attesiOpposti = {{0, 1, 0}, {0, 2, 1}, {3, 4, 2}};
    EXPECT_EQ(SpigoliCoppie(opposti, 0.01), attesiOpposti);
    EXPECT_EQ(SpigoliIndicizzati(opposti, 0.01), attesiOpposti);
}

TEST(Raccordi, LaRicercaIndicizzataUgualeAlleCoppieSuDisegniCasuali)
{
    std::mt19937 caso(20261214);
    // Ends on a coarse lattice with a jitter around the tolerance, so meetings and near misses abound.
    std::uniform_int_distribution<int> nodo(0, 12);
    std::uniform_real_distribution<double> scosta(-0.006, 0.006);
    for (int disegno = 0; disegno < 200; ++disegno) {
        const int quanti = 1 + disegno % 60;
        std::vector<EstremiCandidato> enti;
        for (int k = 0; k < quanti; ++k)
            enti.push_back({nodo(caso) + scosta(caso), nodo(caso) + scosta(caso), nodo(caso) + scosta(caso),
                            nodo(caso) + scosta(caso)});
        for (double tolleranza : {0.0, 0.001, 0.01, 0.5, 3.0}) {
            SCOPED_TRACE(testing::Message() << disegno << " " << tolleranza);
            EXPECT_EQ(SpigoliIndicizzati(enti, tolleranza), SpigoliCoppie(enti, tolleranza));
        }
    }
}
