#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "geometry/DistanzaElementi.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/SolutoriCostruzione.h"

namespace {

TEST(TangentiDueCerchi, OuterInnerAndImpossible)
{
    ElementoGeometrico r;
    r.tipo = ELEMENTO_RETTA;
    ASSERT_EQ(TangentiDueCerchi(&r, ElementoCerchio(0, 0, 5), ElementoCerchio(20, 0, 5)), 1);
    EXPECT_NEAR(r.xc, 1, 1e-12);
    EXPECT_NEAR(r.yc, 0, 1e-12);
    EXPECT_NEAR(r.raggio, 5, 1e-12);
    ASSERT_EQ(TangentiDueCerchi(&r, ElementoCerchio(0, 0, 5), ElementoCerchio(20, 0, -5)), 1);
    // An inner tangent crosses the line of centres between the circles and touches both.
    const double xAsse = -r.raggio / r.yc;
    EXPECT_NEAR(xAsse, 10, 1e-9);
    EXPECT_NEAR(std::fabs(r.yc * 20 + r.raggio), 5, 1e-9);
    EXPECT_EQ(TangentiDueCerchi(&r, ElementoCerchio(0, 0, 5), ElementoCerchio(10, 0, -5)), 0);
    EXPECT_EQ(TangentiDueCerchi(&r, ElementoCerchio(0, 0, 5), ElementoCerchio(0, 0, 3)), 0);
    EXPECT_EQ(TangentiDueCerchi(&r, ElementoCerchio(0, 0, 5), ElementoSegmento(0, 0, 1, 1)), 0);
}

TEST(ArcoDaCentroEstremi, ShortArcAndItsSense)
{
    ElementoGeometrico a;
    ASSERT_EQ(ArcoDaCentroEstremi(&a, ElementoPunto(0, 0), ElementoPunto(1, 0), ElementoPunto(0, 1)), 1);
    EXPECT_NEAR(a.angolo1, 0, 1e-12);
    EXPECT_NEAR(a.angolo2, MEZZO_PI, 1e-12);
    EXPECT_EQ(a.raggio, 1);
    ASSERT_EQ(ArcoDaCentroEstremi(&a, ElementoPunto(0, 0), ElementoPunto(0, 1), ElementoPunto(1, 0)), 1);
    EXPECT_EQ(a.raggio, -1);
    EXPECT_NEAR(a.angolo1, 0, 1e-12);
    EXPECT_NEAR(a.angolo2, MEZZO_PI, 1e-12);
    EXPECT_EQ(ArcoDaCentroEstremi(&a, ElementoPunto(0, 0), ElementoPunto(1, 0), ElementoPunto(0, 1.0003)), 0);
    EXPECT_EQ(ArcoDaCentroEstremi(&a, ElementoPunto(0, 0), ElementoPunto(1, 0), ElementoSegmento(0, 1, 1, 1)), 0);
}

TEST(ArcoPerTrePunti, CircleThroughThreePoints)
{
    ElementoGeometrico a;
    ASSERT_EQ(ArcoPerTrePunti(&a, ElementoPunto(1, 0), ElementoPunto(0, 1), ElementoPunto(-1, 0)), 1);
    EXPECT_EQ(a.tipo, ELEMENTO_CERCHIO);
    EXPECT_NEAR(a.xc, 0, 1e-12);
    EXPECT_NEAR(a.yc, 0, 1e-12);
    EXPECT_NEAR(a.raggio, 1, 1e-12);
    EXPECT_NEAR(a.angolo1, 0, 1e-12);
    EXPECT_NEAR(a.angolo2, PI_GRECO, 1e-12);
    ASSERT_EQ(ArcoPerTrePunti(&a, ElementoPunto(-1, 0), ElementoPunto(0, 1), ElementoPunto(1, 0)), 1);
    EXPECT_NEAR(a.raggio, -1, 1e-12);
    EXPECT_NEAR(a.angolo1, 0, 1e-12);
    EXPECT_NEAR(a.angolo2, PI_GRECO, 1e-12);
    ASSERT_EQ(ArcoPerTrePunti(&a, ElementoPunto(1, 0), ElementoPunto(0, -1), ElementoPunto(-1, 0)), 1);
    EXPECT_NEAR(a.angolo1, PI_GRECO, 1e-12) << "the lower half, clockwise";
    EXPECT_EQ(ArcoPerTrePunti(&a, ElementoPunto(0, 0), ElementoPunto(1, 1), ElementoPunto(2, 2)), 0);
}

TEST(ArcoPerTrePunti, VersoComeDagliAngoli)
{
    // Which end the arc starts at follows the rule on the three angles about the found centre
    // (the middle point strictly inside the counter-clockwise way from the first to the third),
    // bit for bit: random triples at every scale, far from the origin, with the middle point
    // next to an end, nearly on a line, or all three packed on a huge circle.
    std::mt19937 caso(17);
    std::uniform_real_distribution<double> u(-1, 1);
    int archi = 0;
    for (int i = 0; i < 20000; ++i) {
        const double sp = i % 3 == 0 ? 0 : 1e6 * u(caso), scala = std::pow(10.0, 4 * u(caso));
        double x[3], y[3];
        for (int k = 0; k < 3; ++k) x[k] = sp + scala * u(caso), y[k] = sp + scala * u(caso);
        if (i % 4 == 1) x[1] = x[0] + 3e-4 * (1 + u(caso)), y[1] = y[0] + 1e-12 * u(caso);
        if (i % 4 == 2) x[1] = (x[0] + x[2]) / 2, y[1] = (y[0] + y[2]) / 2 + scala * 1e-9 * u(caso);
        if (i % 4 == 3) {
            const double R = 1e8 * (1 + u(caso)), a = u(caso);
            for (int k = 0; k < 3; ++k) x[k] = R * std::cos(a + k * 1e-8 * (1 + 0.5 * u(caso))), y[k] = R * std::sin(a + k * 1e-8);
        }
        ElementoGeometrico e;
        if (!ArcoPerTrePuntiXY(&e, x[0], y[0], x[1], y[1], x[2], y[2])) continue;
        ++archi;
        const double t1 = NormalizzaAngolo(std::atan2(y[0] - e.yc, x[0] - e.xc));
        const double t2 = NormalizzaAngolo(std::atan2(y[1] - e.yc, x[1] - e.xc));
        const double t3 = NormalizzaAngolo(std::atan2(y[2] - e.yc, x[2] - e.xc));
        const bool primoT1 = t3 <= t1 ? t1 < t2 || t2 < t3 : !(t2 <= t1 || t3 <= t2);
        ASSERT_EQ(e.angolo1, primoT1 ? t1 : t3) << i;
        ASSERT_EQ(e.angolo2, primoT1 ? t3 : t1) << i;
        ElementoGeometrico f;
        ASSERT_EQ(ArcoPerTrePunti(&f, ElementoPunto(x[0], y[0]), ElementoPunto(x[1], y[1]), ElementoPunto(x[2], y[2])), 1);
        ASSERT_TRUE(ElementiIdentici(e, f)) << i;
    }
    EXPECT_GT(archi, 12000);
}

TEST(ArcoPerTrePunti, CentroComeLeBisettriciIncrociate)
{
    // The centre, radius and refusals are those of the two chords' bisector lines built as
    // elements and crossed by IntersecaElementi, bit for bit: random triples at every scale, far
    // from the origin, and nearly collinear ones about the crossing's parallel limit.
    std::mt19937 caso(29);
    std::uniform_real_distribution<double> u(-1, 1);
    int archi = 0, rifiuti = 0, lati = 0;
    for (int i = 0; i < 30000; ++i) {
        const double sp = i % 3 == 0 ? 0 : 1e6 * u(caso), scala = std::pow(10.0, 4 * u(caso));
        double x[3], y[3];
        for (int k = 0; k < 3; ++k) x[k] = sp + scala * u(caso), y[k] = sp + scala * u(caso);
        if (i % 2 == 1) x[1] = (x[0] + x[2]) / 2, y[1] = (y[0] + y[2]) / 2 + scala * 6e-6 * (1 + 0.9 * u(caso));
        // The third point about 1e-8 off the first chord's line, either side.
        if (i % 10 == 4) {
            const double lx = x[1] - x[0], ly = y[1] - y[0], l = Ipotenusa(lx, ly), f = 3 + 2 * u(caso);
            x[2] = x[1] + f * lx - 1e-8 * (1 + 0.3 * u(caso)) * ly / l;
            y[2] = y[1] + f * ly + 1e-8 * (1 + 0.3 * u(caso)) * lx / l;
        }
        bool attesa = Ipotenusa(x[1] - x[0], y[1] - y[0]) > TOLLERANZA_GEOMETRICA &&
                      Ipotenusa(x[2] - x[1], y[2] - y[1]) > TOLLERANZA_GEOMETRICA;
        double cx = 0, cy = 0;
        if (attesa) {
            const ElementoGeometrico b1 = ElementoRetta((x[0] + x[1]) / 2, (y[0] + y[1]) / 2,
                                                        std::atan2(y[1] - y[0], x[1] - x[0]) + MEZZO_PI);
            const ElementoGeometrico b2 = ElementoRetta((x[1] + x[2]) / 2, (y[1] + y[2]) / 2,
                                                        std::atan2(y[2] - y[1], x[2] - x[1]) + MEZZO_PI);
            attesa = IntersecaElementi(&cx, &cy, b1, b2, 1, TOLLERANZA_GEOMETRICA) != 0;
        }
        ElementoGeometrico e;
        const int trovato = ArcoPerTrePuntiXY(&e, x[0], y[0], x[1], y[1], x[2], y[2]);
        ASSERT_EQ(trovato, attesa ? 1 : 0) << i;
        if (!attesa) {
            ++rifiuti;
            continue;
        }
        ++archi;
        ASSERT_EQ(std::memcmp(&e.xc, &cx, sizeof cx), 0) << i;
        ASSERT_EQ(std::memcmp(&e.yc, &cy, sizeof cy), 0) << i;
        // The radius takes the third point's side of the first chord (Segno of its distance):
        // none (0) within 1e-8 of it.
        const double dx = x[1] - x[0], dy = y[1] - y[0], L = Ipotenusa(dx, dy);
        const int lato = Segno((dx * (y[2] - y[0]) - dy * (x[2] - x[0])) / L);
        ASSERT_EQ(e.raggio, Ipotenusa(cx - x[0], cy - y[0]) * lato) << i;
        lati += lato == 0;
    }
    EXPECT_GT(archi, 15000);
    EXPECT_GT(rifiuti, 1000);
    EXPECT_GT(lati, 0);
}

TEST(RettaNormale, ToLinesCirclesAndPoints)
{
    ElementoGeometrico r;
    ASSERT_EQ(RettaNormale(&r, ElementoPunto(0, 5), ElementoRetta(0, 0, 0)), 1);
    EXPECT_NEAR(r.xc, 0, 1e-12);
    EXPECT_NEAR(r.yc, -1, 1e-12);
    EXPECT_NEAR(r.raggio, 0, 1e-12);
    EXPECT_NEAR(r.x2, 0, 1e-12);
    EXPECT_NEAR(r.y2, 0, 1e-12);
    ASSERT_EQ(RettaNormale(&r, ElementoPunto(3, 4), ElementoCerchio(0, 0, 1)), 1);
    EXPECT_NEAR(r.x2, 0.6, 1e-12);
    EXPECT_NEAR(r.y2, 0.8, 1e-12);
    EXPECT_EQ(RettaNormale(&r, ElementoPunto(0, 0), ElementoCerchio(0, 0, 1)), 0);
    ASSERT_EQ(RettaNormale(&r, ElementoPunto(0, 0), ElementoPunto(0, 3)), 1);
    EXPECT_NEAR(r.yc, -1, 1e-12);
    ElementoGeometrico prima = r;
    EXPECT_EQ(RettaNormale(&r, ElementoPunto(-5, 5), ElementoSemiRetta(0, 0, 0)), 0)
        << "a half-line the normal misses has no foot";
    (void)prima;
}

TEST(CentroCerchioTangente, SignsChooseTheSolution)
{
    ElementoGeometrico c;
    ASSERT_EQ(CentroCerchioTangente(ElementoRetta(0, 0, 0), ElementoRetta(0, 0, MEZZO_PI), &c, 1), 1);
    EXPECT_NEAR(c.xc, -1, 1e-12);
    EXPECT_NEAR(c.yc, 1, 1e-12);
    EXPECT_EQ(c.raggio, 1);
    EXPECT_EQ(CentroCerchioTangente(ElementoRetta(0, 0, 0), ElementoRetta(0, 3, 0), &c, 1), 0);
    EXPECT_EQ(CentroCerchioTangente(ElementoCerchio(0, 0, 3), ElementoCerchio(0, 0, 5), &c, 1), 0) << "concentric";
    // Segments are taken as their lines; the centre is 1 from both.
    ASSERT_EQ(CentroCerchioTangente(ElementoSegmento(0, 0, 10, 0), ElementoSegmento(0, 0, 0, 10), &c, -1), 1);
    EXPECT_NEAR(c.xc, 1, 1e-12);
    EXPECT_NEAR(c.yc, -1, 1e-12);
    // Two circles apart: the touching circle's centre is at the offsets' crossing.
    // Radius 2 − (−1): the touching circle lies outside both.
    ASSERT_EQ(CentroCerchioTangente(ElementoCerchio(0, 0, 2), ElementoCerchio(6, 0, 2), &c, -1), 1);
    EXPECT_NEAR(Ipotenusa(c.xc, c.yc), 3, 1e-9);
    EXPECT_NEAR(Ipotenusa(c.xc - 6, c.yc), 3, 1e-9);
    EXPECT_EQ(CentroCerchioTangente(ElementoCerchio(0, 0, 2), ElementoCerchio(6, 0, 2), &c, 1), 0);
    // A clockwise circle and a line: the circle of radius 1.5 touching both from outside.
    ASSERT_EQ(CentroCerchioTangente(ElementoCerchio(0, 0, -2), ElementoRetta(0, -4, 0), &c, 1.5), 1);
    EXPECT_NEAR(c.yc, -2.5, 1e-9);
    EXPECT_NEAR(Ipotenusa(c.xc, c.yc), 3.5, 1e-9);
    const double x816 = c.xc;
    ASSERT_EQ(CentroCerchioTangente(ElementoRetta(0, -4, 0), ElementoCerchio(0, 0, -2), &c, 1.5), 1);
    EXPECT_NEAR(c.yc, -2.5, 1e-9);
    EXPECT_NEAR(c.xc, -x816, 1e-9) << "the order of the arguments chooses the other solution";
    ASSERT_EQ(CentroCerchioTangente(ElementoPunto(0, 0), ElementoRetta(0, -1, 0), &c, 1), 1);
    EXPECT_NEAR(Ipotenusa(c.xc, c.yc), 1, 1e-9);
    EXPECT_NEAR(c.yc, 0, 1e-9);
}

TEST(LaccioTraElementi, LoopAroundACorner)
{
    ElementoGeometrico arco, p = ElementoPunto(1, 1);
    ASSERT_EQ(LaccioTraElementi(&arco, &p, ElementoSegmento(0, 0, 10, 0), ElementoSegmento(0, 0, 0, 10), 2), 1);
    EXPECT_EQ(arco.tipo, ELEMENTO_ARCO);
    EXPECT_NEAR(arco.xc, -2, 1e-12);
    EXPECT_NEAR(arco.yc, -2, 1e-12);
    EXPECT_NEAR(p.xc, 0, 1e-12) << "the point becomes the corner";
    EXPECT_NEAR(arco.lunghezza, 2 * 3 * MEZZO_PI, 1e-9) << "three quarters of a turn";
    EXPECT_NEAR(arco.x1, -2, 1e-9) << "starting at the contact with the first element's line";
    EXPECT_NEAR(arco.y1, 0, 1e-9);
    ElementoGeometrico q = ElementoPunto(1, 1);
    EXPECT_EQ(LaccioTraElementi(&arco, &q, ElementoSegmento(0, 0, 10, 0), ElementoSegmento(0, 1, 10, 1), 2), 0);
}

TEST(MisuraSpigolo, OpeningSeenFromAPoint)
{
    ElementoGeometrico p = ElementoPunto(1, 1);
    double a1, a2, d;
    ASSERT_EQ(MisuraSpigolo(&p, ElementoSegmento(0, 0, 10, 0), ElementoSegmento(0, 0, 0, 10), &a1, &a2, &d), 1);
    EXPECT_NEAR(DifferenzaAngoloAntiorario(a1, a2), MEZZO_PI, 1e-9);
    EXPECT_NEAR(d, std::sqrt(2.0), 1e-12);
}

} // namespace
