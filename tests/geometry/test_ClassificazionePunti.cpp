#include <gtest/gtest.h>

#include "geometry/ClassificazionePunti.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

TEST(PuntoInPoligono, CrossingNumberAndTheBoundaryRule)
{
    const CPuntoXYZ q[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    struct Caso { double x, y; short atteso; };
    const Caso casi[] = {{0.5, 0.5, -1}, {1.5, 0.5, 1}, {0.5, 1.0, 1}, {0.5, 0.0, -1}, {0.0, 0.5, -1}, {1.0, 0.5, 1}};
    std::vector<CPuntoXYZ> copia(q, q + 4);
    std::vector<CPuntoXYZ*> puntatori;
    for (auto& p : copia) puntatori.push_back(&p);
    for (const auto& c : casi) {
        EXPECT_EQ(PuntoInPoligono(q, 4, CPuntoXYZ(c.x, c.y)), c.atteso) << c.x << "," << c.y;
        EXPECT_EQ(PuntoInPoligonoPtr(puntatori, CPuntoXYZ(c.x, c.y)), c.atteso);
    }
    EXPECT_EQ(PuntoInPoligono(q, 2, CPuntoXYZ(0.5, 0.5)), 1);
}

TEST(AreaPoligono, SignedByWinding)
{
    const std::vector<CPuntoXYZ> antiorario = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    EXPECT_DOUBLE_EQ(AreaPoligono(antiorario), 2);
    EXPECT_DOUBLE_EQ(AreaPoligono({antiorario.rbegin(), antiorario.rend()}), -2);
    EXPECT_DOUBLE_EQ(AreaPoligono({{0, 0}, {1, 1}}), 0);
    EXPECT_DOUBLE_EQ(AreaPoligono({}), 0);
}

TEST(SegmentiSiIncrociano, OnlyProperCrossings)
{
    struct Caso { CPuntoXYZ c, d; bool atteso; };
    const CPuntoXYZ a(0, 0), b(2, 0);
    const Caso casi[] = {
        {{1, -1}, {1, 1}, true},   // each through the other
        {{1, 0}, {1, 1}, false},   // touching at a point of ab
        {{2, -1}, {2, 1}, false},  // through ab's end
        {{0.5, 0}, {3, 0}, false}, // overlapping on one line
        {{3, -1}, {3, 1}, false},  // beyond ab
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(SegmentiSiIncrociano(a, b, c.c, c.d), c.atteso) << c.c.x << "," << c.c.y;
        EXPECT_EQ(SegmentiSiIncrociano(c.c, c.d, a, b), c.atteso);
    }
}

TEST(ClipSegmentoRettangolo, ParametricClipping)
{
    double x1 = -5, y1 = 0.5, x2 = 5, y2 = 0.5;
    ASSERT_TRUE(ClipSegmentoRettangolo(&x1, &y1, &x2, &y2, 0, 0, 1, 1));
    EXPECT_DOUBLE_EQ(x1, 0);
    EXPECT_DOUBLE_EQ(x2, 1);
    double a1 = -5, b1 = 0.2, a2 = -1, b2 = 0.8;
    EXPECT_FALSE(ClipSegmentoRettangolo(&a1, &b1, &a2, &b2, 0, 0, 1, 1));
    EXPECT_EQ(a1, -5);
    EXPECT_EQ(b2, 0.8);
    double v1 = 0.5, w1 = -3, v2 = 0.5, w2 = 3;
    ASSERT_TRUE(ClipSegmentoRettangolo(&v1, &w1, &v2, &w2, 0, 0, 1, 1));
    EXPECT_EQ(v1, 0.5);
    EXPECT_DOUBLE_EQ(w1, 0);
    EXPECT_DOUBLE_EQ(w2, 1);
    double d1 = -1, e1 = 0.5, d2 = 0.5, e2 = 3;
    EXPECT_FALSE(ClipSegmentoRettangolo(&d1, &e1, &d2, &e2, 0, 0, 1, 1)) << "passes by the corner";
}

TEST(PermutaAssi, OrientationTable)
{
    struct Caso { int codice; double x, y, z; };
    const Caso casi[] = {{0, -1, -2, -3}, {1, 1, 2, 3}, {2, 3, 1, 2}, {3, -3, -1, 2}, {4, -1, 3, 2}, {5, 1, -3, 2},
                         {6, 1, 3, 2}, {9, 1, 2, 3}};
    for (const auto& c : casi) {
        double x = 1, y = 2, z = 3;
        PermutaAssi(c.codice, &x, &y, &z);
        EXPECT_EQ(x, c.x) << c.codice;
        EXPECT_EQ(y, c.y) << c.codice;
        EXPECT_EQ(z, c.z) << c.codice;
    }
    ImpostaFattoreUnita(25.4);
    EXPECT_EQ(FattoreUnita(), 25.4);
    ImpostaFattoreUnita(1.0);
}

TEST(RegionePuntoArco, QuarterArcBothWays)
{
    const ElementoGeometrico a = ElementoArco(0, 0, 10, 0, MEZZO_PI);
    EXPECT_EQ(RegionePuntoArco(&a, 5, 5), 3);
    EXPECT_EQ(RegionePuntoArco(&a, 15, 5), 0);
    EXPECT_EQ(RegionePuntoArco(&a, 5, 0), 2);
    EXPECT_EQ(RegionePuntoArco(&a, 0, 5), 1);
    const ElementoGeometrico b = ElementoArco(0, 0, -10, 0, MEZZO_PI);
    EXPECT_EQ(RegionePuntoArco(&b, 15, 5), 3);
    EXPECT_EQ(RegionePuntoArco(&b, 5, 5), 0);
    EXPECT_EQ(RegionePuntoArco(&b, 15, 0), 1) << "2 is always the line through the arc's start";
}

TEST(SettorePuntoSpigolo, CornerOfTwoSegments)
{
    const ElementoGeometrico e1 = ElementoSegmento(0, 0, 10, 0), e2 = ElementoSegmento(10, 0, 10, 10);
    EXPECT_EQ(SettorePuntoSpigolo(&e1, &e2, 11, -1), 3);
    EXPECT_EQ(SettorePuntoSpigolo(&e1, &e2, 9, -1), 0);
    EXPECT_EQ(SettorePuntoSpigolo(&e1, &e2, 10, -1), 1);
    EXPECT_EQ(SettorePuntoSpigolo(&e1, &e2, 11, 0), 2);
    EXPECT_EQ(SettorePuntoSpigolo(&e1, &e2, 10, 0), 4);
}

TEST(DistanzaOrizzontaleElementi, GapsAlongHorizontalLines)
{
    EXPECT_EQ(DistanzaOrizzontaleElementi(ElementoPunto(0, 0), ElementoPunto(7, 0), 0.5), 7);
    EXPECT_EQ(DistanzaOrizzontaleElementi(ElementoPunto(0, 0), ElementoPunto(7, 0.001), 0.5), 1e300);
    EXPECT_NEAR(DistanzaOrizzontaleElementi(ElementoPunto(0, 5), ElementoSegmento(10, 0, 20, 10), 0.5), 15, 1e-12);
    EXPECT_NEAR(DistanzaOrizzontaleElementi(ElementoSegmento(0, 0, 0, 10), ElementoSegmento(5, 0, 5, 10), 0.5), 5,
                1e-12);
    EXPECT_NEAR(DistanzaOrizzontaleElementi(ElementoPunto(0, 0), ElementoCerchio(10, 0, 2), 0.5), 8, 1e-12);
    EXPECT_NEAR(DistanzaOrizzontaleElementi(ElementoCerchio(0, 0, 2), ElementoPunto(10, 0), 0.5), 8, 1e-12);
    const double g = DistanzaOrizzontaleElementi(ElementoCerchio(0, 0, 2), ElementoCerchio(10, 0, 2), 0.5);
    EXPECT_NEAR(g, 6, 0.05) << "sampled";
    EXPECT_GE(g, 6 - 1e-9);
    // A point just outside a circle's band does not take a square root of a negative number.
    EXPECT_NEAR(DistanzaOrizzontaleElementi(ElementoPunto(0, 2.0001), ElementoCerchio(10, 0, 2), 0.5), 10, 1e-9);
}

TEST(PiccoliAiuti, ChordStepAndSerpentine)
{
    const ElementoGeometrico a = ElementoArco(0, 0, 10, 0, MEZZO_PI);
    double x, y;
    PuntoCordaArco(&a, 0.1, &x, &y);
    EXPECT_GT(x, 0);
    PuntoCordaArco(&a, 0, &x, &y);
    EXPECT_TRUE(std::isfinite(x)) << "a zero step is refused, not divided by";
    const PuntoIntero punti[] = {{0, 0}, {100, 0}, {0, 10}, {100, 10}, {50, 5}};
    int ordine[5] = {-1, -1, -1, -1, -1};
    EXPECT_EQ(OrdinaPuntiASerpentina(50, 5, punti, ordine, 5), 1);
    std::vector<int> visti(ordine, ordine + 5);
    std::sort(visti.begin(), visti.end());
    EXPECT_EQ(visti, (std::vector<int>{0, 1, 2, 3, 4})) << "every point once";
    EXPECT_EQ(ordine[0], 0);
    EXPECT_EQ(OrdinaPuntiASerpentina(0, 0, punti, ordine, 5), 1) << "a zero cell is refused without dividing";
}

} // namespace
