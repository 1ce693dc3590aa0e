#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/CPuntoXYZ.h"
#include "geometry/RegoleNumeriche.h"

namespace {

TEST(Arrotonda, HalvesAwayFromZeroWithTheTwoOffsets)
{
    struct Caso { double x; int atteso; };
    const Caso casi[] = {
        {0, 0}, {0.5, 1}, {-0.5, -1}, {1.5, 2}, {-1.5, -2}, {0.4999999999, 1}, {0.49999999989, 0},
        {2.4999999999, 3}, {-2.49999999999, -3}, {-2.4999999999, -2}, {2.4, 2}, {-2.6, -3},
    };
    for (const auto& c : casi) EXPECT_EQ(Arrotonda(c.x), c.atteso) << c.x;
}

TEST(Arrotonda, OutOfRangeValuesAreClampedNotUndefined)
{
    EXPECT_EQ(Arrotonda(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(Arrotonda(-1e300), std::numeric_limits<int>::min());
    EXPECT_EQ(Arrotonda(std::numeric_limits<double>::infinity()), std::numeric_limits<int>::max());
    EXPECT_EQ(Arrotonda(std::nan("")), 0);
    EXPECT_EQ(Arrotonda(2147483646.7), 2147483647);
}

TEST(NormalizzaAngolo, OneTurnAndTheSnapToZero)
{
    EXPECT_EQ(NormalizzaAngolo(DUE_PI), 0);
    EXPECT_EQ(NormalizzaAngolo(DUE_PI - 5e-11), 0);
    EXPECT_NEAR(NormalizzaAngolo(-MEZZO_PI), 3 * MEZZO_PI, 1e-15);
    EXPECT_NEAR(NormalizzaAngolo(7 * PI_GRECO), PI_GRECO, 1e-12);
    EXPECT_EQ(NormalizzaAngolo(-1e-17), 0) << "2π after rounding is one turn, not an angle";
    EXPECT_EQ(NormalizzaAngolo(std::nan("")), 0);
    EXPECT_EQ(NormalizzaAngolo(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(NormalizzaAngolo(-std::numeric_limits<double>::infinity()), 0);
}

TEST(NormalizzaAngolo, EndsForEveryFiniteValueInsideOneTurn)
{
    const double valori[] = {1e300, -1e300, 1e17, -3e15, 123456789.123, std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(), 4e-320};
    for (double v : valori) {
        const double a = NormalizzaAngolo(v);
        EXPECT_GE(a, 0) << v;
        EXPECT_LT(a, DUE_PI) << v;
    }
}

// As adding 2π while b <= a, in one step, and ending where the loop would not.
TEST(Angoli, AngoloDopoComeIlGiroRipetuto)
{
    auto ciclo = [](double a, double b) {
        while (b <= a) b += DUE_PI;
        return b;
    };
    const std::pair<double, double> casi[] = {{1, 0.5}, {0, 1}, {1, 1}, {10, 0}, {-3, -40}, {DUE_PI, 0}, {0.3, -DUE_PI + 0.3}};
    for (const auto& [a, b] : casi) {
        const double d = AngoloDopo(a, b);
        EXPECT_GT(d, a) << a << " " << b;
        EXPECT_LE(d, a + DUE_PI) << a << " " << b;
        EXPECT_NEAR(d, ciclo(a, b), 1e-12) << a << " " << b;
    }
    // One turn, the usual case: bit for bit the loop's.
    EXPECT_EQ(AngoloDopo(2.5, 1.0), 1.0 + DUE_PI);
    // A turn below the rounding of a: returns at once.
    EXPECT_LE(AngoloDopo(1e300, 0), 1e300);
    EXPECT_TRUE(std::isnan(AngoloDopo(1, std::nan(""))));
}

TEST(Angoli, CounterClockwiseDifferenceAndSweepTest)
{
    EXPECT_NEAR(DifferenzaAngoloAntiorario(3 * MEZZO_PI, MEZZO_PI), PI_GRECO, 1e-15);
    EXPECT_EQ(DifferenzaAngoloAntiorario(MEZZO_PI, MEZZO_PI), 0);
    EXPECT_TRUE(AngoloInArco(0.1, 6.0, 0.5, 0)) << "sweep across 0";
    EXPECT_FALSE(AngoloInArco(3.0, 6.0, 0.5, 0));
    EXPECT_TRUE(AngoloInArco(3.0, 1.0, 1.0, 0)) << "equal ends are a full turn";
    EXPECT_TRUE(AngoloInArco(1.05, 0.0, 1.0, 0.1)) << "positive tolerance widens";
    EXPECT_FALSE(AngoloInArco(0.95, 0.0, 1.0, -0.1)) << "negative tolerance narrows";
}

TEST(Segno, DeadBand)
{
    EXPECT_EQ(Segno(5e-9), 0);
    EXPECT_EQ(Segno(-5e-9), 0);
    EXPECT_EQ(Segno(-1e-8), -1);
    EXPECT_EQ(Segno(1e-8), 1);
}

TEST(MinimiMassimi, TieRulesAndChains)
{
    EXPECT_EQ(MinimoDi4(3, -1, 7, 2), -1);
    EXPECT_EQ(MassimoDi4(3, -1, 7, 2), 7);
    EXPECT_EQ(MassimoTre(1, 5, 3), 5);
    double a = 1, b = 2;
    ScambiaDouble(&a, &b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

TEST(AggiungiPuntoArrotondato, EqualConsecutivePointsAreStoredOnce)
{
    POINT punti[4];
    int n = 0;
    EXPECT_TRUE(AggiungiPuntoArrotondato(punti, &n, 10.2, 5.4));
    EXPECT_FALSE(AggiungiPuntoArrotondato(punti, &n, 9.8, 5.45));
    EXPECT_TRUE(AggiungiPuntoArrotondato(punti, &n, 9.8, 6.5));
    ASSERT_EQ(n, 2);
    EXPECT_EQ(punti[0].x, 10);
    EXPECT_EQ(punti[0].y, 5);
    EXPECT_EQ(punti[1].y, 7);
}

TEST(AreaBaricentroPoligono, StatusAreaAndCentroid)
{
    const POINT quadrato[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    double cx, cy, area;
    EXPECT_EQ(AreaBaricentroPoligono(quadrato, 4, &cx, &cy, &area), 0);
    EXPECT_DOUBLE_EQ(area, 100);
    EXPECT_DOUBLE_EQ(cx, 5);
    EXPECT_DOUBLE_EQ(cy, 5);
    const POINT orario[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    AreaBaricentroPoligono(orario, 4, &cx, &cy, &area);
    EXPECT_DOUBLE_EQ(area, -100) << "clockwise outlines have negative area";
    const POINT allineati[] = {{0, 0}, {1, 1}, {2, 2}};
    EXPECT_EQ(AreaBaricentroPoligono(allineati, 3, &cx, &cy, &area), 2);
    EXPECT_EQ(cx, 0);
    EXPECT_EQ(AreaBaricentroPoligono(quadrato, 2, &cx, &cy, &area), 1);
}

TEST(CPuntoXYZ, EqualityToleranceDistanceAndSwap)
{
    EXPECT_TRUE(CPuntoXYZ(0, 0).Uguale(CPuntoXYZ(0.0001, 0)));
    EXPECT_TRUE(CPuntoXYZ(0, 0).Diverso(CPuntoXYZ(0.00011, 0)));
    EXPECT_TRUE(CPuntoXYZ(0, 0, 0).Diverso(CPuntoXYZ(0, 0, 0.00011))) << "heights count";
    EXPECT_DOUBLE_EQ(CPuntoXYZ(0, 0, 7).DistanzaPiana(CPuntoXYZ(3, 4, -2)), 5);
    EXPECT_DOUBLE_EQ(Distanza3D(CPuntoXYZ(0, 0, 0), CPuntoXYZ(2, 3, 6)), 7);
    CPuntoXYZ a(1, 2, 3), b(4, 5, 6);
    a.Scambia(b);
    EXPECT_EQ(a.x, 4);
    EXPECT_EQ(b.z, 3);
    POINT p{7, -8};
    CPuntoXYZ c(1, 1, 1);
    c = p;
    EXPECT_EQ(c.x, 7);
    EXPECT_EQ(c.y, -8);
    EXPECT_EQ(c.z, 0);
}

} // namespace
