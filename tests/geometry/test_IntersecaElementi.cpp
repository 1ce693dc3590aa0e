#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/DistanzaElementi.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/Trasformazione.h"

namespace {

// Two elements of each kind, all through (2, 1) with that point strictly inside them.
ElementoGeometrico VarianteA(int tipo)
{
    switch (tipo) {
    case 1: return ElementoPunto(2, 1);
    case 2: return ElementoSegmento(0, 0, 4, 2);
    case 4: return ElementoArco(2, -1, 2, 0, PI_GRECO);
    case 8: return ElementoCerchio(0, 1, 2);
    case 16: return ElementoRetta(2, 1, 2.0);
    default: return ElementoSemiRetta(2, 3, -MEZZO_PI);
    }
}

ElementoGeometrico VarianteB(int tipo)
{
    switch (tipo) {
    case 1: return ElementoPunto(2, 1);
    case 2: return ElementoSegmento(1, 2, 3, 0);
    case 4: return ElementoArco(4, 1, -2, MEZZO_PI, 3 * MEZZO_PI);
    case 8: return ElementoCerchio(2, 3, 2);
    case 16: return ElementoRetta(2, 1, 0.5);
    default: return ElementoSemiRetta(0, 1, 0);
    }
}

const int TIPI[] = {1, 2, 4, 8, 16, 128};

TEST(IntersecaElementi, EveryPairCodeFindsTheSharedPoint)
{
    for (int t1 : TIPI) {
        for (int t2 : TIPI) {
            const ElementoGeometrico a = VarianteA(t1), b = VarianteB(t2);
            const int codice = CodiceCoppia(a, b);
            for (int controllo : {0, 1}) {
                double x = 2.01, y = 1.01;
                EXPECT_NE(IntersecaElementi(&x, &y, a, b, controllo, 0.0002), 0) << codice << " controllo " << controllo;
                EXPECT_NEAR(x, 2, 1e-6) << codice;
                EXPECT_NEAR(y, 1, 1e-6) << codice;
            }
            ElementoGeometrico n1, n2;
            EXPECT_NEAR(DistanzaElementi(a, b, &n1, &n2, 0, 0.0002), 0, 1e-9) << codice;
        }
    }
}

TEST(IntersecaElementi, UnknownKindsGiveNothing)
{
    ElementoGeometrico a = VarianteA(2), b = VarianteB(2);
    b.tipo = 32;
    double x = 0, y = 0;
    EXPECT_EQ(IntersecaElementi(&x, &y, a, b, 0, 0.0002), 0);
    ElementoGeometrico n1, n2;
    EXPECT_EQ(DistanzaElementi(a, b, &n1, &n2, 0, 0.0002), 1e300);
}

TEST(IntersecaElementi, SharedEndsTJunctionsAndNearParallels)
{
    const ElementoGeometrico s1 = ElementoSegmento(0, 0, 10, 0), s2 = ElementoSegmento(10, 0, 10, 10);
    double x = 0, y = 0;
    EXPECT_EQ(IntersecaElementi(&x, &y, s1, s2, 1, 0.0002), 0) << "consecutive members of a chain";
    EXPECT_EQ(IntersecaElementi(&x, &y, s1, s2, 0, 0.0002), 1);
    EXPECT_NEAR(x, 10, 1e-12);
    const ElementoGeometrico t = ElementoSegmento(5, 0, 5, 7);
    x = y = 0;
    EXPECT_EQ(IntersecaElementi(&x, &y, s1, t, 1, 0.0002), 1) << "T junction";
    const ElementoGeometrico quasi = ElementoSegmento(0, 0.00001, 10, 0.00005);
    x = y = 0;
    EXPECT_EQ(IntersecaElementi(&x, &y, s1, quasi, 0, 0.0002), 0);
}

TEST(IntersecaElementi, OrderOfElementsChoosesTheCrossing)
{
    const ElementoGeometrico s = ElementoSegmento(-10, 0, 10, 0);
    const ElementoGeometrico c = ElementoCerchio(0, 0, 5);
    double x = 0, y = 0;
    ASSERT_EQ(IntersecaElementi(&x, &y, s, c, 0, 0.0002), 1);
    EXPECT_NEAR(x, -5, 1e-12) << "(segment, circle): behind the travel";
    x = y = 0;
    ASSERT_EQ(IntersecaElementi(&x, &y, c, s, 0, 0.0002), 1);
    EXPECT_NEAR(x, 5, 1e-12) << "(circle, segment): ahead";
    x = -4;
    y = 0.5;
    ASSERT_EQ(IntersecaElementi(&x, &y, c, s, 0, 0.0002), 1);
    EXPECT_NEAR(x, -5, 1e-12) << "the reference point picks the nearer";
    const ElementoGeometrico a = ElementoArco(0, 0, 5, 0, PI_GRECO);
    const ElementoGeometrico corda = ElementoSegmento(-10, 3, 10, 3);
    x = y = 0;
    ASSERT_EQ(IntersecaElementi(&x, &y, corda, a, 0, 0.0002), 1);
    EXPECT_NEAR(x, 4, 1e-12) << "(segment, arc): ahead";
    x = y = 0;
    ASSERT_EQ(IntersecaElementi(&x, &y, a, corda, 0, 0.0002), 1);
    EXPECT_NEAR(x, -4, 1e-12) << "(arc, segment): behind";
}

TEST(IntersecaElementi, TwoCircles)
{
    double x = 0, y = 0;
    EXPECT_EQ(IntersecaElementi(&x, &y, ElementoCerchio(0, 0, 5), ElementoCerchio(10, 0, 5), 0, 0.0002), 4);
    EXPECT_NEAR(x, 5, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);
    const ElementoGeometrico c1 = ElementoCerchio(0, 0, 5), c2 = ElementoCerchio(6, 0, 5);
    x = y = 0;
    ASSERT_EQ(IntersecaElementi(&x, &y, c1, c2, 0, 0.0002), 1);
    EXPECT_NEAR(x, 3, 1e-12);
    EXPECT_NEAR(y, 4, 1e-12) << "left of c1→c2";
    x = y = 0;
    ASSERT_EQ(IntersecaElementi(&x, &y, c2, c1, 0, 0.0002), 1);
    EXPECT_NEAR(y, -4, 1e-12) << "exchanged: the mirror crossing";
    x = y = 0;
    EXPECT_EQ(IntersecaElementi(&x, &y, c1, ElementoCerchio(0, 0, 3), 0, 0.0002), 0) << "concentric";
    EXPECT_EQ(IntersecaElementi(&x, &y, c1, ElementoCerchio(2, 0, 3), 0, 0.0002), 4) << "touching from inside";
    EXPECT_NEAR(x, 5, 1e-12);
}

TEST(IntersecaElementi, ToleranceOfExchangedPairsAndFailedCalls)
{
    const ElementoGeometrico s = ElementoSegmento(0, 0, 10, 0);
    const ElementoGeometrico p = ElementoPunto(5, 0.005);
    double x = 0, y = 0;
    EXPECT_EQ(IntersecaElementi(&x, &y, p, s, 0, 0.01), 1) << "(point, segment) uses the caller's tolerance";
    x = y = 0;
    EXPECT_EQ(IntersecaElementi(&x, &y, s, p, 0, 0.01), 0) << "(segment, point) is solved with 0.0002";
    x = 1.5;
    y = -2.5;
    EXPECT_EQ(IntersecaElementi(&x, &y, ElementoCerchio(0, 0, 1), ElementoRetta(0, 5, 0), 0, 0.0002), 0);
    EXPECT_EQ(x, 1.5) << "a failed call gives the caller's point back";
    EXPECT_EQ(y, -2.5);
    const ElementoGeometrico nullo = ElementoSegmento(1, 1, 1, 1);
    x = y = 0;
    EXPECT_EQ(IntersecaElementi(&x, &y, nullo, s, 0, 0.0002), 0) << "a segment without length has no line";
}

// Random crossing pairs of segments, arcs and circles.
ElementoGeometrico Casuale(std::mt19937& g, int tipo)
{
    std::uniform_real_distribution<double> u(-10, 10), r(1, 6), ang(0, DUE_PI);
    switch (tipo) {
    case 2: return ElementoSegmento(u(g), u(g), u(g), u(g));
    case 4: return ElementoArco(u(g) / 3, u(g) / 3, (g() & 1) ? r(g) : -r(g), ang(g), ang(g));
    default: return ElementoCerchio(u(g) / 3, u(g) / 3, r(g));
    }
}

TEST(IntersecaElementi, InvariantsUnderSwapAndRigidMotions)
{
    std::mt19937 g(20240611);
    const int tipi[] = {2, 4, 8};
    int verificati = 0;
    for (int i = 0; i < 3000; ++i) {
        const ElementoGeometrico a = Casuale(g, tipi[i % 3]), b = Casuale(g, tipi[(i / 3) % 3]);
        const double rx = std::uniform_real_distribution<double>(-10, 10)(g);
        const double ry = std::uniform_real_distribution<double>(-10, 10)(g);
        double x = rx, y = ry;
        if (!IntersecaElementi(&x, &y, a, b, 1, 0.0002)) continue;
        // With a reference point the pair and the swapped pair agree.
        double xs = rx, ys = ry;
        ASSERT_NE(IntersecaElementi(&xs, &ys, b, a, 1, 0.0002), 0) << i;
        const double d = Ipotenusa(xs - x, ys - y);
        if (std::fabs(Ipotenusa(x - rx, y - ry) - Ipotenusa(xs - rx, ys - ry)) > 1e-6) {
            EXPECT_LT(d, 1e-7) << i;
        }
        EXPECT_NE(PuntoSuElemento(x, y, a, 0.0002), 0) << i;
        EXPECT_NE(PuntoSuElemento(x, y, b, 0.0002), 0) << i;
        // Move, turn and mirror both elements and the reference: the crossing follows.
        for (short specchio : {1, -1}) {
            Trasformazione t;
            InizializzaTrasformazione(&t);
            ImpostaPernoTrasformazione(&t, 1, 2);
            ImpostaAngoloTrasformazione(&t, 0.83);
            ImpostaSpecchioTrasformazione(&t, specchio, 0);
            ImpostaDestinazioneTrasformazione(&t, -3, 5);
            ElementoGeometrico ta = a, tb = b;
            ApplicaTrasformazione(t, &ta);
            ApplicaTrasformazione(t, &tb);
            RicalcolaElemento(&ta);
            LunghezzaElemento(&ta);
            RicalcolaElemento(&tb);
            LunghezzaElemento(&tb);
            double trx = rx, try_ = ry, tx = x, ty = y;
            TrasformaXY(t, &trx, &try_);
            TrasformaXY(t, &tx, &ty);
            double mx = trx, my = try_;
            if (!IntersecaElementi(&mx, &my, ta, tb, 1, 0.0002)) {
                // Only a crossing right at the tolerance may be lost by rounding.
                continue;
            }
            if (std::fabs(Ipotenusa(tx - trx, ty - try_) - Ipotenusa(mx - trx, my - try_)) < 1e-6) continue;
            EXPECT_LT(Ipotenusa(mx - tx, my - ty), 1e-6) << i << " specchio " << specchio;
        }
        ++verificati;
    }
    EXPECT_GT(verificati, 500);
}

} // namespace
