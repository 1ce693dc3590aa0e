#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "geometry/DistanzaElementi.h"

namespace {

double Distanza(const ElementoGeometrico& a, const ElementoGeometrico& b, ElementoGeometrico* n1,
                ElementoGeometrico* n2)
{
    return DistanzaElementi(a, b, n1, n2, 0, 0.0002);
}

TEST(DistanzaElementi, PointAgainstEveryKindWithSignAndCode)
{
    struct Caso { ElementoGeometrico p, e; double d; int codice; };
    const ElementoGeometrico s = ElementoSegmento(0, 0, 10, 0);
    const Caso casi[] = {
        {ElementoPunto(10.0001, 0), s, 0.0001, 2},
        {ElementoPunto(5, 3), s, 3, 4},
        {ElementoPunto(5, -3), s, -3, 4},
        {ElementoPunto(-3, 4), s, 5, 1},
        {ElementoPunto(0, 7), ElementoArco(0, 0, 5, 0, PI_GRECO), -2, 4},
        {ElementoPunto(0, 7), ElementoArco(0, 0, -5, 0, PI_GRECO), 2, 4},
        {ElementoPunto(0, -7), ElementoArco(0, 0, 5, 0, PI_GRECO), Ipotenusa(5, 7), 1},
        {ElementoPunto(0, 0), ElementoCerchio(0, 0, 4), 4, 8},
        {ElementoPunto(0, 1), ElementoCerchio(0, 0, 4), 3, 4},
        {ElementoPunto(3, 4), ElementoPunto(0, 0), 5, 4},
        {ElementoPunto(1, 2), ElementoRetta(0, 0, 0), 2, 4},
        {ElementoPunto(5, 3), ElementoSemiRetta(0, 0, 0), 3, 4},
    };
    for (const auto& c : casi) {
        ElementoGeometrico n1, n2;
        EXPECT_NEAR(Distanza(c.p, c.e, &n1, &n2), c.d, 1e-12) << c.p.xc << "," << c.p.yc << " on " << c.e.tipo;
        EXPECT_EQ(n2.tipo, c.codice) << c.p.xc << "," << c.p.yc << " on " << c.e.tipo;
        EXPECT_EQ(n1.tipo, 4);
    }
    // Exchanged pair: the records come back exchanged.
    ElementoGeometrico n1, n2;
    EXPECT_NEAR(Distanza(s, ElementoPunto(5, 3), &n1, &n2), 3, 1e-12);
    EXPECT_EQ(n2.xc, 5);
    EXPECT_EQ(n1.yc, 0);
}

TEST(DistanzaElementi, SegmentsCrossingTouchingAndParallel)
{
    ElementoGeometrico n1, n2;
    EXPECT_EQ(Distanza(ElementoSegmento(0, 0, 10, 10), ElementoSegmento(0, 10, 10, 0), &n1, &n2), 0);
    EXPECT_EQ(n1.tipo, 4);
    EXPECT_EQ(n2.tipo, 4);
    EXPECT_NEAR(Distanza(ElementoSegmento(0, 0, 10, 0), ElementoSegmento(10, 0, 10, 10), &n1, &n2), 0, 1e-12)
        << "shared end: through the end candidates";
    const double d = Distanza(ElementoSegmento(0, 0, 10, 0), ElementoSegmento(-2, 5, 8, 5), &n1, &n2);
    EXPECT_NEAR(std::fabs(d), 5, 1e-12);
    EXPECT_GE(n1.tipo, 8);
    EXPECT_GE(n2.tipo, 8);
    EXPECT_NEAR(n1.yc, 0, 1e-9);
    EXPECT_NEAR(n2.yc, 5, 1e-9);
    EXPECT_NEAR(n1.xc, n2.xc, 1e-9) << "the nearest points face each other";
    EXPECT_NEAR(std::fabs(Distanza(ElementoSegmento(0, 0, 1, 0), ElementoSegmento(4, 4, 5, 4), &n1, &n2)), 5, 1e-12);
}

TEST(DistanzaElementi, CurvesAndLines)
{
    ElementoGeometrico n1, n2;
    EXPECT_NEAR(Distanza(ElementoCerchio(0, 0, 1), ElementoCerchio(5, 0, 1), &n1, &n2), 3, 1e-12);
    EXPECT_EQ(n1.tipo, 4);
    EXPECT_NEAR(n1.xc, 1, 1e-12);
    EXPECT_NEAR(n2.xc, 4, 1e-12);
    EXPECT_NEAR(Distanza(ElementoCerchio(1, 0, 1), ElementoCerchio(0, 0, 4), &n1, &n2), 2, 1e-12);
    EXPECT_NEAR(Distanza(ElementoCerchio(0, 0, 1), ElementoCerchio(0, 0, 4), &n1, &n2), 3, 1e-12);
    EXPECT_EQ(n1.tipo, 8);
    EXPECT_NEAR(std::fabs(Distanza(ElementoCerchio(0, 0, 1), ElementoRetta(0, 5, 0), &n1, &n2)), 4, 1e-12);
    EXPECT_NEAR(std::fabs(Distanza(ElementoSegmento(-1, 5, 1, 5), ElementoCerchio(0, 0, 2), &n1, &n2)), 3, 1e-12);
    EXPECT_NEAR(n2.yc, 2, 1e-12);
    EXPECT_NEAR(std::fabs(Distanza(ElementoSegmento(-1, 5, 1, 5), ElementoArco(0, 0, 2, 0, PI_GRECO), &n1, &n2)), 3,
                1e-12);
    EXPECT_NEAR(std::fabs(Distanza(ElementoArco(0, 0, 1, 0, PI_GRECO), ElementoArco(0, 5, 1, PI_GRECO, 0), &n1, &n2)),
                3, 1e-12);
    EXPECT_NEAR(std::fabs(Distanza(ElementoArco(0, 0, 2, 0, PI_GRECO), ElementoRetta(0, 5, 0), &n1, &n2)), 3, 1e-12);
    const double dl = Distanza(ElementoSegmento(0, 1, 10, 1), ElementoRetta(0, 0, 0), &n1, &n2);
    EXPECT_NEAR(std::fabs(dl), 1, 1e-12);
    EXPECT_EQ(n1.tipo, 8) << "parallel: no single nearest point";
    EXPECT_NEAR(std::fabs(Distanza(ElementoRetta(0, 1, 0), ElementoRetta(0, 4, PI_GRECO), &n1, &n2)), 3, 1e-12);
    EXPECT_EQ(n2.tipo, 12);
}

TEST(DistanzaElementi, PointOnElementAndOnBoth)
{
    const ElementoGeometrico s1 = ElementoSegmento(0, 0, 10, 0), s2 = ElementoSegmento(10, 0, 10, 10);
    EXPECT_EQ(PuntoSuElemento(5, 0.0001, s1, 0.0002), 4);
    EXPECT_EQ(PuntoSuElemento(5, 0.0002, s1, 0.0002), 0);
    EXPECT_EQ(PuntoSuElemento(0, 0, s1, 0.0002), 1);
    EXPECT_FALSE(PuntoSuEntrambi(10, 0, s1, s2, 0.0002)) << "a shared corner";
    EXPECT_TRUE(PuntoSuEntrambi(5, 0, s1, ElementoSegmento(5, 0, 5, 5), 0.0002)) << "a T junction";
}

TEST(DistanzaElementi, PointOnElementAgreesWithTheDistance)
{
    std::mt19937 g(7);
    std::uniform_real_distribution<double> u(-3, 3);
    const ElementoGeometrico elementi[] = {ElementoPunto(0.5, 0.5), ElementoSegmento(-2, -1, 2, 1),
                                           ElementoArco(0, 0, 2, 0.3, 2.5), ElementoArco(0, 0, -2, 5.5, 1),
                                           ElementoCerchio(0.5, 0, 1.5), ElementoRetta(0, 1, 0.4),
                                           ElementoSemiRetta(-1, 0, 1.1), ElementoArco(0, 0, 0.0001, 0, 1)};
    for (const auto& e : elementi) {
        for (int i = 0; i < 3000; ++i) {
            ElementoGeometrico p = ElementoPunto(u(g), u(g));
            // Half the points right on the element.
            if (i % 2) ProiettaPunto(&p, e, true);
            ElementoGeometrico n1, n2;
            const double d = DistanzaElementi(p, e, &n1, &n2, 0, 0.0002);
            const int atteso = std::fabs(d) < 0.0002 ? n2.tipo : 0;
            EXPECT_EQ(PuntoSuElemento(p.xc, p.yc, e, 0.0002), atteso) << e.tipo << " " << p.xc << "," << p.yc;
        }
    }
}

// The shortcuts (ends of two arcs that cannot win, a point's foot written in place) give the same
// bits as the full measure.
TEST(DistanzaElementi, ShortcutsGiveTheFullMeasure)
{
    std::mt19937 g(11);
    std::uniform_real_distribution<double> u(-3, 3), ang(0, 2 * PI_GRECO), r(0.05, 4);
    auto arco = [&] {
        ElementoGeometrico a = ElementoArco(u(g), u(g), (g() % 2 ? 1 : -1) * r(g), ang(g), ang(g));
        // Some with an end a little off the circle, as cut arcs may have.
        if (g() % 5 == 0) a.x1 += 1e-7 * u(g);
        return a;
    };
    auto uguali = [](const ElementoGeometrico& p, const ElementoGeometrico& q) {
        return ElementiIdentici(p, q) && std::memcmp(&p.xc, &q.xc, sizeof(double)) == 0 &&
               std::memcmp(&p.yc, &q.yc, sizeof(double)) == 0 && std::memcmp(&p.zc, &q.zc, sizeof(double)) == 0;
    };
    int diverse = 0;
    for (int i = 0; i < 20000; ++i) {
        ElementoGeometrico a = arco(), b = arco();
        switch (i % 4) {
        case 1: // b starts where a ends
            b = ElementoArco(b.xc, b.yc, b.raggio, b.angolo1, b.angolo2);
            b.x1 = a.x2;
            b.y1 = a.y2;
            break;
        case 2: // concentric or nearly so
            b.xc = a.xc + (i % 8 == 2 ? 0 : 1e-5 * u(g));
            b.yc = a.yc;
            b = ElementoArco(b.xc, b.yc, b.raggio, b.angolo1, b.angolo2);
            break;
        case 3: // an end of a right on b's circle
            b = ElementoArco(b.xc, b.yc, std::copysign(Ipotenusa(a.x1 - b.xc, a.y1 - b.yc), b.raggio), b.angolo1,
                             b.angolo2);
            break;
        default: break;
        }
        for (double tolAng : {0.0, 0.001})
            for (double tol : {TOLLERANZA_GEOMETRICA, 0.01}) {
                ElementoGeometrico v1, v2, w1, w2;
                ScorciatoieDistanzaElementi(true);
                const double d = DistanzaElementi(a, b, &v1, &v2, tolAng, tol);
                ScorciatoieDistanzaElementi(false);
                const double e = DistanzaElementi(a, b, &w1, &w2, tolAng, tol);
                ScorciatoieDistanzaElementi(true);
                if (std::memcmp(&d, &e, sizeof d) != 0 || !uguali(v1, w1) || !uguali(v2, w2)) ++diverse;
            }
        // A segment against the arc and against another segment, both ways round.
        const ElementoGeometrico s2 = ElementoSegmento(u(g), u(g), u(g), u(g));
        const ElementoGeometrico s3 =
            i % 5 ? ElementoSegmento(u(g), u(g), u(g), u(g)) : ElementoSegmento(s2.x2, s2.y2, u(g), u(g));
        const ElementoGeometrico* coppie[][2] = {{&s2, &a}, {&a, &s2}, {&b, &s3}, {&s2, &s3}};
        for (const auto& q : coppie) {
            ElementoGeometrico v1, v2, w1, w2;
            ScorciatoieDistanzaElementi(true);
            const double d = DistanzaElementi(*q[0], *q[1], &v1, &v2, 0.001, TOLLERANZA_GEOMETRICA);
            ScorciatoieDistanzaElementi(false);
            const double e = DistanzaElementi(*q[0], *q[1], &w1, &w2, 0.001, TOLLERANZA_GEOMETRICA);
            ScorciatoieDistanzaElementi(true);
            if (std::memcmp(&d, &e, sizeof d) != 0 || !uguali(v1, w1) || !uguali(v2, w2)) ++diverse;
        }
        // A point against each, both ways round, into two records and into one; records that
        // start with data keep what the measure does not write.
        const ElementoGeometrico s = ElementoSegmento(u(g), u(g), u(g), u(g));
        ElementoGeometrico p = ElementoPunto(u(g), u(g));
        if (i % 3 == 1) ProiettaPunto(&p, i % 2 ? a : s, true);
        if (i % 7 == 0) p = ElementoPunto(a.xc, a.yc);
        const ElementoGeometrico* pezzi[] = {&a, &s};
        for (const ElementoGeometrico* e : pezzi)
            for (int verso = 0; verso < 2; ++verso)
                for (int uno = 0; uno < 2; ++uno) {
                    const ElementoGeometrico& x = verso ? *e : p;
                    const ElementoGeometrico& y = verso ? p : *e;
                    ElementoGeometrico v1 = b, v2 = s, w1 = b, w2 = s;
                    ScorciatoieDistanzaElementi(true);
                    const double d = DistanzaElementi(x, y, &v1, uno ? &v1 : &v2, 0.001, TOLLERANZA_GEOMETRICA);
                    ScorciatoieDistanzaElementi(false);
                    const double f = DistanzaElementi(x, y, &w1, uno ? &w1 : &w2, 0.001, TOLLERANZA_GEOMETRICA);
                    ScorciatoieDistanzaElementi(true);
                    if (std::memcmp(&d, &f, sizeof d) != 0 || !uguali(v1, w1) || !uguali(v2, w2)) ++diverse;
                }
    }
    EXPECT_EQ(diverse, 0);
}

} // namespace
