#include <gtest/gtest.h>

#include <cmath>

#include "geometry/ArchiTangenti.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/RifilaElementi.h"

namespace {

ElementoGeometrico Verticale(double x) { return ElementoRetta(x, 0, MEZZO_PI); }

TEST(DividiAIntersezione, EveryKindSplits)
{
    ElementoGeometrico e = ElementoSegmento(0, 0, 10, 0), r;
    ASSERT_EQ(DividiAIntersezione(&e, &r, Verticale(4), ElementoPunto(0, 0), 0.0002), 2);
    EXPECT_NEAR(e.x2, 4, 1e-12);
    EXPECT_NEAR(r.x1, 4, 1e-12);
    EXPECT_EQ(r.x2, 10);
    ElementoGeometrico f = ElementoSegmento(0, 0, 10, 0), g;
    EXPECT_EQ(DividiAIntersezione(&f, &g, Verticale(10), ElementoPunto(0, 0), 0.0002), 0) << "a crossing at an end";
    ElementoGeometrico c = ElementoCerchio(0, 0, 5), nulla;
    c.zc = 2;
    ASSERT_EQ(DividiAIntersezione(&c, &nulla, Verticale(0), ElementoPunto(0, 4), 0.0002), 1);
    EXPECT_EQ(c.tipo, ELEMENTO_ARCO);
    EXPECT_NEAR(c.x1, 0, 1e-9);
    EXPECT_NEAR(c.y1, 5, 1e-9) << "opened at the crossing nearest the reference";
    EXPECT_NEAR(c.lunghezza, DUE_PI * 5, 1e-6);
    EXPECT_EQ(c.z1, 2) << "the circle's height is kept";
    EXPECT_LT(c.angolo1, DUE_PI);
    ElementoGeometrico l = ElementoRetta(0, 0, 0), m;
    ASSERT_EQ(DividiAIntersezione(&l, &m, Verticale(3), ElementoPunto(0, 0), 0.0002), 2);
    EXPECT_EQ(l.tipo, ELEMENTO_SEMIRETTA);
    EXPECT_EQ(m.tipo, ELEMENTO_SEMIRETTA);
    EXPECT_NEAR(l.x1, 3, 1e-12);
    EXPECT_LT(l.x2, 0) << "E runs backwards";
    EXPECT_GT(m.x2, 10);
    ElementoGeometrico h = ElementoSemiRetta(0, 0, 0), s;
    ASSERT_EQ(DividiAIntersezione(&h, &s, Verticale(3), ElementoPunto(0, 0), 0.0002), 2);
    EXPECT_EQ(h.tipo, ELEMENTO_SEMIRETTA);
    EXPECT_NEAR(h.x1, 3, 1e-12);
    EXPECT_EQ(s.tipo, ELEMENTO_SEGMENTO);
    EXPECT_NEAR(s.x2, 3, 1e-12);
    ElementoGeometrico a = ElementoArco(0, 0, -5, 0, PI_GRECO), b;
    ASSERT_EQ(DividiAIntersezione(&a, &b, Verticale(0), ElementoPunto(0, 4), 0.0002), 2);
    EXPECT_NEAR(a.x1, -5, 1e-9) << "clockwise: E keeps the part from its start";
    EXPECT_NEAR(a.x2, 0, 1e-9);
    EXPECT_NEAR(b.x2, 5, 1e-9);
}

TEST(AccorciaOAllungaElemento, ExtendAndTrim)
{
    ElementoGeometrico e = ElementoSegmento(0, 0, 4, 0);
    ASSERT_TRUE(AccorciaOAllungaElemento(&e, ElementoPunto(3, 0), Verticale(10), ElementoGeometrico(), 0));
    EXPECT_NEAR(e.x2, 10, 1e-12);
    e = ElementoSegmento(0, 0, 4, 0);
    ASSERT_TRUE(AccorciaOAllungaElemento(&e, ElementoPunto(1, 0), Verticale(2), ElementoGeometrico(), 0));
    EXPECT_EQ(e.x1, 0);
    EXPECT_NEAR(e.x2, 2, 1e-12);
    e = ElementoSegmento(0, 0, 4, 0);
    ASSERT_TRUE(AccorciaOAllungaElemento(&e, ElementoPunto(1, 0), Verticale(2), ElementoGeometrico(), 1));
    EXPECT_NEAR(e.x1, 2, 1e-12);
    EXPECT_EQ(e.x2, 4);
    e = ElementoSegmento(0, 0, 4, 0);
    EXPECT_FALSE(AccorciaOAllungaElemento(&e, ElementoPunto(1, 0), Verticale(4), ElementoGeometrico(), 0));
    EXPECT_EQ(e.x2, 4);
    ElementoGeometrico a = ElementoArco(0, 0, 5, 0, MEZZO_PI);
    ASSERT_TRUE(AccorciaOAllungaElemento(&a, ElementoPunto(0, 5), Verticale(-3), ElementoGeometrico(), 0));
    EXPECT_NEAR(a.x2, -3, 1e-9) << "the end nearer the pick moves";
}

TEST(RifilaElemento, BetweenTwoBoundaries)
{
    const ElementoGeometrico s = ElementoSegmento(0, 0, 10, 0);
    ElementoGeometrico e = s, r;
    ASSERT_EQ(RifilaElemento(&e, &r, ElementoPunto(4, 0), Verticale(3), ElementoPunto(3, 0), Verticale(6),
                             ElementoPunto(6, 0), 0, 0),
              1);
    EXPECT_NEAR(e.x1, 3, 1e-12);
    EXPECT_NEAR(e.x2, 6, 1e-12);
    e = s;
    ASSERT_EQ(RifilaElemento(&e, &r, ElementoPunto(4, 0), Verticale(3), ElementoPunto(3, 0), Verticale(6),
                             ElementoPunto(6, 0), 1, 0),
              2);
    EXPECT_NEAR(e.x2, 3, 1e-12);
    EXPECT_NEAR(r.x1, 6, 1e-12);
    EXPECT_EQ(r.x2, 10);
    e = ElementoSegmento(0, 0, 4, 0);
    ASSERT_EQ(RifilaElemento(&e, &r, ElementoPunto(1, 0), Verticale(2), ElementoPunto(2, 0), Verticale(7),
                             ElementoPunto(7, 0), 1, 1),
              1);
    EXPECT_NEAR(e.x1, 2, 1e-12);
    EXPECT_NEAR(e.x2, 7, 1e-12) << "extended to the boundary that did not cut";
    e = ElementoSegmento(0, 0, 4, 0);
    EXPECT_EQ(RifilaElemento(&e, &r, ElementoPunto(1, 0), Verticale(8), ElementoPunto(8, 0), Verticale(9),
                             ElementoPunto(9, 0), 0, 0),
              0);
}

TEST(RendiArchiTangenti, RejoinsTwoArcsTangentially)
{
    // A from (5, 0) counter-clockwise to (0, 5); B from (0, 5) to (-6, 3) around another centre.
    const ElementoGeometrico a = ElementoArco(0, 0, 5, 0, MEZZO_PI);
    ElementoGeometrico b = ElementoArco(-3, 3, 3.6055512754639891, std::atan2(2, 3), PI_GRECO);
    ASSERT_NEAR(b.x1, 0, 1e-9);
    ASSERT_NEAR(b.y1, 5, 1e-9);
    ElementoGeometrico na, nb;
    ASSERT_TRUE(RendiArchiTangenti(&a, &b, &na, &nb));
    EXPECT_NEAR(na.x1, 5, 1e-9) << "A's far end stays";
    EXPECT_NEAR(nb.x2, b.x2, 1e-9) << "B's far end stays";
    EXPECT_NEAR(na.x2, nb.x1, 1e-3) << "they meet";
    EXPECT_NEAR(na.y2, nb.y1, 1e-3);
    // Tangent: the two centres and the joint are aligned.
    const double cross = (na.xc - na.x2) * (nb.yc - na.y2) - (na.yc - na.y2) * (nb.xc - na.x2);
    EXPECT_NEAR(cross, 0, 1e-6);
    EXPECT_LT(na.angolo1, DUE_PI);
    EXPECT_GE(na.angolo2, 0) << "angles stay within one turn";
    EXPECT_GE(nb.angolo1, 0);
    const ElementoGeometrico lontano = ElementoArco(20, 20, 1, 0, 1);
    EXPECT_FALSE(RendiArchiTangenti(&a, &lontano, &na, &nb));
    const ElementoGeometrico tangente = ElementoArco(0, 10, -5, 3 * MEZZO_PI, PI_GRECO);
    ElementoGeometrico x = ElementoArco(1, 1, 1, 0, 1), y = x;
    EXPECT_FALSE(RendiArchiTangenti(&a, &tangente, &x, &y)) << "already tangent: the bracket is empty";
    EXPECT_EQ(x.xc, 1) << "outputs untouched";
}

} // namespace
