#include <gtest/gtest.h>

#include <cmath>

#include "geometry/ElementoGeometrico.h"

namespace {

TEST(ElementoGeometrico, LengthsAndQuadrants)
{
    EXPECT_DOUBLE_EQ(ElementoArco(0, 0, 2, 1, 1).lunghezza, 2 * DUE_PI) << "equal angles are a full turn";
    EXPECT_DOUBLE_EQ(ElementoArco(0, 0, -2, 0, MEZZO_PI).lunghezza, PI_GRECO);
    EXPECT_DOUBLE_EQ(ElementoCerchio(0, 0, -1).lunghezza, DUE_PI);
    EXPECT_EQ(ElementoRetta(0, 0, 1).lunghezza, 1e30);
    EXPECT_EQ(ElementoPunto(1, 1).lunghezza, 0);
    ElementoGeometrico s = ElementoSegmento(0, 0, 3, 0);
    s.z2 = 4;
    LunghezzaElemento(&s);
    EXPECT_DOUBLE_EQ(s.lunghezza, 5) << "heights count in a segment's length";
    EXPECT_EQ(QuadranteAngolo(MEZZO_PI), 1);
    EXPECT_EQ(QuadranteAngolo(PI_GRECO), 2);
    EXPECT_EQ(QuadranteAngolo(4), 3);
    EXPECT_EQ(QuadranteAngolo(-0.1), 4);
}

TEST(ElementoGeometrico, BoxesOfEveryKind)
{
    const ElementoGeometrico p = ElementoPunto(1, 2, -0.5);
    EXPECT_DOUBLE_EQ(p.xmin, 1 - 0.5002);
    const ElementoGeometrico quarto = ElementoArco(0, 0, 10, 0.1, MEZZO_PI + 0.1);
    EXPECT_NEAR(quarto.ymax, 10, 1e-12) << "the top boundary is crossed";
    EXPECT_NEAR(quarto.xmax, 10 * std::cos(0.1), 1e-12);
    const ElementoGeometrico pieno = ElementoArco(0, 0, 3, 1, 1);
    EXPECT_DOUBLE_EQ(pieno.xmin, -3);
    EXPECT_DOUBLE_EQ(pieno.ymax, 3);
    const ElementoGeometrico attraverso = ElementoArco(0, 0, 1, 3 * MEZZO_PI + 0.1, 0.1);
    EXPECT_NEAR(attraverso.xmax, 1, 1e-12) << "the right boundary at angle 0";
    EXPECT_LT(attraverso.ymax, 0.2);
    const ElementoGeometrico s = ElementoSemiRetta(2, 3, 0);
    EXPECT_EQ(s.xmin, 2);
    EXPECT_EQ(s.xmax, 1e300);
    EXPECT_EQ(s.ymin, 3);
    EXPECT_EQ(s.ymax, 3);
    EXPECT_NEAR(s.x2, 2 + 999999999.0, 1e-6);
    const ElementoGeometrico r = ElementoRetta(0, 0, 1);
    EXPECT_EQ(r.xmin, -1e300);
    ElementoGeometrico alto = ElementoArco(0, 0, 1, 0.1, PI_GRECO - 0.1);
    alto.z1 = 0;
    alto.z2 = 0.5;
    RicalcolaElemento(&alto);
    EXPECT_NEAR(alto.ymax, 1 + 0.25, 1e-12) << "the height interpolated at the top";
}

TEST(ElementoGeometrico, MovingAnEnd)
{
    ElementoGeometrico s = ElementoSegmento(0, 0, 10, 0);
    EXPECT_FALSE(ImpostaEstremoElemento(&s, 10.0001, 0.0001, 1)) << "onto the other end";
    EXPECT_EQ(s.x1, 0);
    EXPECT_TRUE(ImpostaEstremoElemento(&s, 2, 0, 1));
    EXPECT_DOUBLE_EQ(s.lunghezza, 8);
    EXPECT_FALSE(ImpostaEstremoElemento(&s, 2, 0, 3));
    ElementoGeometrico a = ElementoArco(0, 0, 5, 0, MEZZO_PI);
    EXPECT_FALSE(ImpostaEstremoElemento(&a, 0, 5.0002, 2)) << "off the circle";
    EXPECT_TRUE(ImpostaEstremoElemento(&a, -5, 0, 2));
    EXPECT_NEAR(a.angolo2, PI_GRECO, 1e-12);
    ElementoGeometrico c = ElementoCerchio(0, 0, 1);
    EXPECT_FALSE(ImpostaEstremoElemento(&c, 1, 0, 1));
}

TEST(ElementoGeometrico, ShorteningAndLengthening)
{
    ElementoGeometrico s = ElementoSegmento(0, 0, 10, 0);
    EXPECT_FALSE(AccorciaElemento(&s, 5, 3));
    EXPECT_TRUE(AccorciaElemento(&s, 4.9, 3));
    EXPECT_NEAR(s.lunghezza, 0.2, 1e-12);
    s = ElementoSegmento(0, 0, 10, 0);
    EXPECT_TRUE(AccorciaElemento(&s, 3, 2 | 4));
    EXPECT_NEAR(s.x2, 3, 1e-12) << "keeps the first 3 units";
    s = ElementoSegmento(0, 0, 10, 0);
    EXPECT_TRUE(AccorciaElemento(&s, -2, 1));
    EXPECT_NEAR(s.x1, -2, 1e-12);
    ElementoGeometrico a = ElementoArco(0, 0, -2, 0, PI_GRECO);
    EXPECT_TRUE(AccorciaElemento(&a, 1, 1));
    EXPECT_NEAR(a.angolo2, PI_GRECO - 0.5, 1e-12) << "a clockwise arc starts at angolo2";
    ElementoGeometrico r = ElementoRetta(0, 0, 0);
    EXPECT_FALSE(AccorciaElemento(&r, -1e31, 1)) << "n × d must be below the length... lines are not cut";
}

TEST(ElementoGeometrico, OffsetsAndTheirSides)
{
    ElementoGeometrico a = ElementoArco(0, 0, 5, 0, 1);
    EXPECT_FALSE(OffsetElemento(&a, 5));
    EXPECT_EQ(a.raggio, 5);
    ElementoGeometrico b = ElementoArco(0, 0, -5, 0, 1);
    EXPECT_TRUE(OffsetElemento(&b, 5));
    EXPECT_EQ(b.raggio, -10);
    ElementoGeometrico s = ElementoSegmento(0, 0, 10, 0);
    EXPECT_TRUE(OffsetElemento(&s, 2));
    EXPECT_DOUBLE_EQ(s.y1, 2) << "positive to the left of the travel";
    ElementoGeometrico r = ElementoRetta(0, 0, 0);
    EXPECT_TRUE(OffsetElemento(&r, 2));
    EXPECT_DOUBLE_EQ(r.raggio, 2) << "a line moves to the right";
    ElementoGeometrico p = ElementoPunto(0, 0);
    EXPECT_FALSE(OffsetElemento(&p, 1));
}

TEST(ElementoGeometrico, ConversionsAndReversal)
{
    ElementoGeometrico s = ElementoSegmento(1, 1, 4, 5);
    ASSERT_TRUE(SegmentoInRetta(&s));
    EXPECT_EQ(s.tipo, ELEMENTO_RETTA);
    EXPECT_NEAR(s.yc * 4 + s.xc * 5 + s.raggio, 0, 1e-12);
    ElementoGeometrico corto = ElementoSegmento(0, 0, 0.0001, 0);
    EXPECT_FALSE(SegmentoInRetta(&corto));
    ElementoGeometrico r = ElementoRetta(0, 1, 0.3);
    const ElementoGeometrico prima = r;
    ASSERT_TRUE(InvertiElemento(&r));
    EXPECT_EQ(r.xc, -prima.xc);
    EXPECT_EQ(r.raggio, -prima.raggio);
    ElementoGeometrico h = ElementoSemiRetta(0, 0, 0), p = ElementoPunto(0, 0);
    EXPECT_FALSE(InvertiElemento(&h));
    EXPECT_FALSE(InvertiElemento(&p));
    ElementoGeometrico a = ElementoArco(0, 0, 1, 0, 1);
    EXPECT_TRUE(ArcoInCerchio(&a));
    EXPECT_EQ(a.tipo, ELEMENTO_CERCHIO);
    EXPECT_FALSE(ArcoInCerchio(&a));
}

TEST(ElementoGeometrico, ProjectionCodes)
{
    const ElementoGeometrico s = ElementoSegmento(0, 0, 10, 0);
    ElementoGeometrico p = ElementoPunto(-0.0001, 1);
    EXPECT_EQ(ProiettaPunto(&p, s, false), 4);
    p = ElementoPunto(-0.0001, 1);
    EXPECT_EQ(ProiettaPuntoDentroElemento(&p, s), 1);
    p = ElementoPunto(20, 1);
    EXPECT_EQ(ProiettaPuntoDentroElemento(&p, s), 0);
    p = ElementoPunto(20, 1);
    EXPECT_EQ(ProiettaPunto(&p, s, true), 2);
    EXPECT_EQ(p.xc, 10);
    const ElementoGeometrico a = ElementoArco(0, 0, 1, 0, MEZZO_PI);
    p = ElementoPunto(-5, -0.1);
    const int codice = ProiettaPuntoDentroElemento(&p, a);
    EXPECT_TRUE(codice == 1 || codice == 2) << "an arc never gives 0";
    p = ElementoPunto(0, 0);
    EXPECT_EQ(ProiettaPunto(&p, ElementoCerchio(0, 0, 2), false), 4);
    EXPECT_NEAR(p.xc, 2, 1e-12) << "the centre projects at angle 0";
    ElementoGeometrico alto = ElementoSegmento(0, 0, 10, 0);
    alto.z2 = 10;
    LunghezzaElemento(&alto);
    p = ElementoPunto(5, 3);
    ProiettaPunto(&p, alto, false);
    EXPECT_GT(p.zc, 0);
    p = ElementoPunto(3, 4);
    EXPECT_EQ(ProiettaPunto(&p, ElementoRetta(0, 0, 0), false), 4);
    EXPECT_NEAR(p.xc, 3, 1e-12);
    EXPECT_NEAR(p.yc, 0, 1e-12);
}

TEST(ElementoGeometrico, TurningAngles)
{
    EXPECT_NEAR(DifferenzaAngoli(0, 3 * MEZZO_PI, 0), -MEZZO_PI, 1e-12);
    EXPECT_NEAR(DifferenzaAngoli(0, 3 * MEZZO_PI, 1), PI_GRECO + MEZZO_PI, 1e-12);
    const double svolta = AngoloTraElementi(ElementoSegmento(0, 0, 1, 0), ElementoSegmento(1, 0, 1, 1), 0);
    EXPECT_NEAR(svolta, MEZZO_PI, 1e-12) << "a left turn";
    EXPECT_EQ(AngoloTraElementi(ElementoCerchio(0, 0, 1), ElementoSegmento(1, 0, 1, 1), 0), 0);
}

} // namespace
