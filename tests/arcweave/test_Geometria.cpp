#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "arcweave/Geometria.h"

namespace {

TEST(Geometria, VectorsAndPlanes)
{
    double zero[3] = {0, 0, 0};
    EXPECT_EQ(NormalizzaVettore(zero), 0.0);
    EXPECT_EQ(zero[0], 0.0);
    double v[3] = {3, 0, 4};
    EXPECT_DOUBLE_EQ(NormalizzaVettore(v), 5.0);
    EXPECT_DOUBLE_EQ(v[0], 0.6);
    double a[3] = {2, 0, 0}, b[3] = {0, 5, 0};
    EXPECT_NEAR(AngoloVettori(a, b), M_PI / 2, 1e-15);

    const double p[3] = {0, 0, 1}, q[3] = {1, 0, 1}, r[3] = {0, 1, 1};
    double piano[4] = {9, 9, 9, 9};
    int stato = 5;
    PianoPerTrePunti(p, q, r, piano, &stato);
    EXPECT_EQ(stato, 0);
    EXPECT_DOUBLE_EQ(piano[2], 1.0);
    EXPECT_DOUBLE_EQ(piano[3], -1.0);
    const double allineato[3] = {2, 0, 1};
    PianoPerTrePunti(p, q, allineato, piano, &stato);
    EXPECT_EQ(stato, -1);
}

TEST(Geometria, DistanceFromLine)
{
    const double a[3] = {0, 0, 0}, b[3] = {4, 0, 0};
    int stato = 0;
    const double sopra[3] = {1, 3, 4};
    EXPECT_NEAR(DistanzaPuntoRetta(sopra, a, b, &stato), 5.0, 1e-12);
    EXPECT_EQ(stato, 0);
    double piede[3];
    EXPECT_NEAR(ProiezionePuntoRetta(sopra, a, b, piede, &stato), 5.0, 1e-12);
    EXPECT_NEAR(piede[0], 1.0, 1e-12);
    EXPECT_NEAR(piede[1], 0.0, 1e-12);
    const double sulla[3] = {7, 0, 0};
    EXPECT_EQ(DistanzaPuntoRetta(sulla, a, b, &stato), 0.0);
    EXPECT_EQ(stato, -1);
    EXPECT_EQ(DistanzaPuntoRetta(sopra, a, a, &stato), 0.0);
    EXPECT_EQ(stato, -1);
}

TEST(Geometria, OrientPolylinesSoTheNearestEndsMeet)
{
    struct Caso {
        std::vector<double> a, b, attesoA, attesoB;
    };
    const Caso casi[] = {
        {{0, 0, 1, 0}, {1, 0, 2, 0}, {0, 0, 1, 0}, {1, 0, 2, 0}},
        {{0, 0, 1, 0}, {2, 0, 1, 0}, {0, 0, 1, 0}, {1, 0, 2, 0}},
        {{0, 0, 1, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 0, 1, 0}, {-1, 0, -2, 0}, {1, 0, 0, 0}, {-1, 0, -2, 0}},
        {{0, 0, 1, 0}, {-2, 0, -1, 0}, {1, 0, 0, 0}, {-1, 0, -2, 0}},
    };
    for (const Caso& c : casi) {
        std::vector<double> a = c.a, b = c.b;
        OrientaPolilinee2D(2, a.data(), 2, b.data());
        EXPECT_EQ(a, c.attesoA);
        EXPECT_EQ(b, c.attesoB);
    }
}

TEST(Geometria, MergeBreakValuesIntoParameters)
{
    double lista[7] = {0, 0.5, 1};
    int conta = 3;
    const double rotture[4] = {0, 0.25, 1, 2};
    FondiParametri(&conta, lista, 4, rotture);
    ASSERT_EQ(conta, 4);
    EXPECT_EQ(std::vector<double>(lista, lista + 4), (std::vector<double>{0, 0.25, 0.5, 1}));

    double discendente[7] = {1, 0.5, 0};
    conta = 3;
    FondiParametri(&conta, discendente, 4, rotture);
    ASSERT_EQ(conta, 4);
    EXPECT_EQ(std::vector<double>(discendente, discendente + 4), (std::vector<double>{1, 0.5, 0.25, 0}));
}

TEST(Geometria, KnotsByMultiplicity)
{
    const double nodi[12] = {0, 0, 0, 0, 1, 2, 2, 2, 3, 3, 3, 3};
    double out[12];
    int n = 0;
    NodiMultipli(3, 12, nodi, &n, out);
    EXPECT_EQ(std::vector<double>(out, out + n), (std::vector<double>{0, 2, 3}));
    NodiMultipli(1, 12, nodi, &n, out);
    EXPECT_EQ(n, 10);
    EXPECT_EQ(out[3], 1.0);
}

} // namespace
