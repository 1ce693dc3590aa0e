// Lines, arcs and circles built from picked entities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "geometry/FormatoNumeri.h"

namespace {
CPuntoXYZ P(double x, double y, double z = 0) { return CPuntoXYZ(x, y, z); }

// The line's signed value at (x, y) and its direction angle.
double Valore(const CEnte& l, double x, double y)
{
    // The line is held as yc·x + xc·y + raggio = 0, so yc multiplies x and xc multiplies y. The
    // result is zero for a point on the line, which is how the tests check that a line passes
    // through a point.
    return l.geometria.yc * x + l.geometria.xc * y + l.geometria.raggio;
}
// The line runs along (xc, -yc), at right angles to its coefficients. Normalising matters for
// lines that run backwards: atan2 gives -3π/4 where the bisector test expects 5π/4.
double Direzione(const CEnte& l) { return NormalizzaAngolo(std::atan2(-l.geometria.yc, l.geometria.xc)); }
} // namespace

// The picked points choose which of the two bisectors is built, and the order of the entities sets
// its sense: swapping them gives the same line y = x, turned from π/4 to 5π/4.
TEST(CostruttoriEnti, Bisettrice)
{
    CSegmento asseX(0, 0, 0, 10, 0, 0), asseY(0, 0, 0, 0, 10, 0);
    CRetta b(&asseX, P(5, 0), &asseY, P(0, 5));
    ASSERT_EQ(b.Tipo(), ENTE_RETTA);
    EXPECT_NEAR(Direzione(b), PI_GRECO / 4, 1e-12);
    EXPECT_NEAR(Valore(b, 0, 0), 0, 1e-12);
    CRetta scambiata(&asseY, P(0, 5), &asseX, P(5, 0));
    EXPECT_NEAR(Direzione(scambiata), 5 * PI_GRECO / 4, 1e-12);
    EXPECT_NEAR(Valore(scambiata, 3, 3), 0, 1e-12);

    CRetta sotto(P(-1, 0), P(1, 0)), sopra(P(-1, 4), P(1, 4)), sopraInversa(P(1, 4), P(-1, 4));
    // Parallel: midway, running as B runs.
    for (CRetta* s : {&sopra, &sopraInversa}) {
        // The parallels are y = 0 and y = 4, so the result must be y = 2, and (7, 2) is tried
        // because it lies far from both picks.
        CRetta m(&sotto, P(0, 0), s, P(0, 4));
        ASSERT_EQ(m.Tipo(), ENTE_RETTA);
        EXPECT_NEAR(Valore(m, 7, 2), 0, 1e-12);
        EXPECT_NEAR(Direzione(m), Direzione(*s), 1e-12);
    }
    CCerchio k(P(0, 0), 1);
    // A circle has no direction to bisect. The constructor reports the failure by leaving the type
    // at 0, as the other constructors tested here do.
    EXPECT_EQ(CRetta(&k, P(1, 0), &asseX, P(5, 0)).Tipo(), 0);
}

// Builds the tangent to a circle at a given angle, in degrees, from a reference line. Two tangents
// have that slope and q picks the one on its side; the line then runs counterclockwise round the
// circle, so at 0 degrees it heads for π at the top (0, 2) and for 0 at the bottom (0, -2).
TEST(CostruttoriEnti, InclinataETangente)
{
    CCerchio k(P(0, 0), 2);
    CArco arco(P(0, 0), 2, PI_GRECO, 1.5 * PI_GRECO);
    CSegmento asseX(0, 0, 0, 10, 0, 0);
    struct Caso
    {
        CEnte* c;
        double gradi;
        CPuntoXYZ q;
        double x, y, direzione;
    } casi[] = {
        {&k, 0, P(0, 3), 0, 2, PI_GRECO},
        {&k, 0, P(0, -3), 0, -2, 0},
        {&k, 90, P(3, 0), 2, 0, MEZZO_PI},
        // The touching point lies outside the arc's sweep: its carrier decides.
        {&arco, 0, P(0, 3), 0, 2, PI_GRECO},
    };
    for (const Caso& c : casi) {
        CRetta l(c.c, &asseX, c.q, c.gradi);
        ASSERT_EQ(l.Tipo(), ENTE_RETTA);
        EXPECT_NEAR(Valore(l, c.x, c.y), 0, 1e-12) << c.q.x << "," << c.q.y;
        EXPECT_NEAR(Direzione(l), c.direzione, 1e-12);
    }
    EXPECT_EQ(CRetta(&asseX, &asseX, P(0, 3), 0).Tipo(), 0);
}

TEST(CostruttoriEnti, ArcoAsolaEContinuazioneTangente)
{
    CSegmento a(0, 0, 0, 10, 0, 0), b(0, 0, 0, 0, 10, 0);
    CPunto c(1, 1);
    // The axes cross at the origin and c lies in the first quadrant, so the centre falls in the
    // opposite one, 2 from each axis. The arc touches the axes at (0, -2) and (-2, 0) and goes the
    // long way round, 3π/2 instead of π/2. The constructor also moves c onto the crossing.
    CArco asola(&a, &b, &c, 2);
    ASSERT_EQ(asola.Tipo(), ENTE_ARCO);
    EXPECT_NEAR(asola.geometria.xc, -2, 1e-9);
    EXPECT_NEAR(asola.geometria.yc, -2, 1e-9);
    EXPECT_NEAR(asola.Ampiezza(), 1.5 * PI_GRECO, 1e-9);
    EXPECT_NEAR(c.geometria.xc, 0, 1e-9);
    EXPECT_NEAR(c.geometria.yc, 0, 1e-9);
    CSegmento parallelo(0, 5, 0, 10, 5, 0);
    // Parallel lines have no crossing, so the arc is void and its radius must be 0 as well.
    CArco nessuno(&a, &parallelo, &c, 2);
    EXPECT_EQ(nessuno.Tipo(), 0);
    EXPECT_EQ(nessuno.geometria.raggio, 0);

    // The pick at x = 9 selects the end (10, 0). The centre is on the perpendicular there, at (10,
    // h), and being equally far from (12, 2) requires h² = 4 + (2 - h)², so h = 2.
    CArco dalSegmento(&a, P(9, 0), P(12, 2), false, 1);
    ASSERT_EQ(dalSegmento.Tipo(), ENTE_ARCO);
    EXPECT_NEAR(dalSegmento.geometria.xc, 10, 1e-9);
    EXPECT_NEAR(dalSegmento.geometria.yc, 2, 1e-9);
    EXPECT_NEAR(dalSegmento.geometria.raggio, 2, 1e-9);
    // Q on the outward tangent: no arc.
    EXPECT_EQ(CArco(&a, P(9, 0), P(15, 0), false, 1).Tipo(), 0);

    // The quarter climbs from height 0 to 5 and ends at (0, 1), the end nearest the pick.
    CArco quarto(0, 0, 0, 5, 1, 0, MEZZO_PI);
    for (bool tieni : {false, true}) {
        CArco seguito(&quarto, P(0, 0.9, 7), P(-1, 0, 3), tieni, 1);
        ASSERT_EQ(seguito.Tipo(), ENTE_ARCO);
        EXPECT_NEAR(seguito.geometria.xc, 0, 1e-9);
        EXPECT_NEAR(seguito.geometria.yc, 0, 1e-9);
        EXPECT_NEAR(seguito.geometria.raggio, 1, 1e-9);
        // With the flag set the new arc starts at the height of the end it continues, 5; otherwise
        // it takes the height of the pick, 7. The far end takes Q's height in both cases.
        EXPECT_EQ(seguito.geometria.Z1(), tieni ? 5 : 7);
        EXPECT_EQ(seguito.geometria.Z2(), 3);
    }
    CCerchio cerchio(P(0, 0), 1);
    // A full circle has no end to continue from.
    EXPECT_EQ(CArco(&cerchio, P(1, 0), P(3, 3), false, 1).Tipo(), 0);
}

// The new circle, of radius 2, touches the entity at t, and s only tells on which side its centre
// goes. Without an entity the centre lies from t towards s, so (1, 1) gives √2 on each axis.
TEST(CostruttoriEnti, CerchioDaPuntoDiTangenza)
{
    CSegmento asseX(0, 0, 0, 10, 0, 0);
    CCerchio antiorario(P(0, 0), 5), orario(P(0, 0), -5);
    struct Caso
    {
        CPuntoXYZ t;
        CEnte* e;
        CPuntoXYZ s;
        double cx, cy;
    } casi[] = {
        {P(3, 0), &asseX, P(4, 1), 3, 2},
        {P(3, 0), &asseX, P(4, -1), 3, -2},
        {P(0, 0), nullptr, P(1, 1), std::sqrt(2.0), std::sqrt(2.0)},
        // Inside a circle the centre goes inside whatever the circle's sense.
        {P(5, 0), &antiorario, P(4, 0), 3, 0},
        {P(5, 0), &orario, P(4, 0), 3, 0},
        {P(5, 0), &orario, P(6, 0), 7, 0},
    };
    for (const Caso& c : casi) {
        CCerchio k(c.t, c.e, c.s, 2);
        ASSERT_EQ(k.Tipo(), ENTE_CERCHIO);
        EXPECT_NEAR(k.geometria.xc, c.cx, 1e-9) << c.s.x << "," << c.s.y;
        EXPECT_NEAR(k.geometria.yc, c.cy, 1e-9) << c.s.x << "," << c.s.y;
    }
    // Here s is about 0.00014 from t, too close to give a direction.
    EXPECT_EQ(CCerchio(P(0, 0), nullptr, P(0.0001, 0.0001), 2).Tipo(), 0);
    CPunto punto(1, 1);
    EXPECT_EQ(CCerchio(P(1, 1), &punto, P(3, 3), 2).Tipo(), 0);
}

// The centre is where the two carriers, each shifted by the radius 1 towards p, cross. With p
// outside k the circle of radius 3 grows to 4, and at y = 1 that gives x = 10 - √(16 - 1); with p
// inside it shrinks to 2, and at y = -1 it gives 10 - √(4 - 1).
TEST(CostruttoriEnti, CerchioDaPortantiSpostati)
{
    CSegmento asseX(0, 0, 0, 10, 0, 0), asseY(0, 0, 0, 0, 10, 0);
    CCerchio k(P(10, 0), 3);
    struct Caso
    {
        CEnte* a;
        CEnte* b;
        CPuntoXYZ p;
        double cx, cy;
    } casi[] = {
        {&asseX, &asseY, P(2, 2), 1, 1},
        {&asseX, &asseY, P(-3, 2), -1, 1},
        {&asseX, &k, P(6, 2), 10 - std::sqrt(15.0), 1},
        {&k, &asseX, P(7.5, -0.5), 10 - std::sqrt(3.0), -1},
    };
    for (const Caso& c : casi) {
        CCerchio r(EntiCerchioOffset{c.a, c.b, c.p, 1});
        ASSERT_EQ(r.Tipo(), ENTE_CERCHIO);
        EXPECT_NEAR(r.geometria.xc, c.cx, 1e-9) << c.p.x;
        EXPECT_NEAR(r.geometria.yc, c.cy, 1e-9) << c.p.x;
    }
    EXPECT_EQ(CCerchio(EntiCerchioOffset{&asseX, nullptr, P(1, 1), 1}).Tipo(), 0);
}

TEST(CostruttoriEnti, ArcoPerTrePuntiDalleCoordinate)
{
    // From the coordinates, the arc the point elements give, bit for bit, valid or not: random
    // triples, near and far from the origin, turning a lot, hardly, or not at all, with ends
    // around the closeness limit.
    std::mt19937 caso(5);
    std::uniform_real_distribution<double> u(-1, 1);
    int validi = 0, nulli = 0;
    for (int i = 0; i < 3000; ++i) {
        // One triple in four is placed about the origin. As 4 and 5 share no factor, each shape
        // chosen by the switch below occurs both there and far away.
        const double sp = i % 4 == 0 ? 0 : 1e6 * u(caso);
        const double scala = std::pow(10.0, 3 * u(caso));
        double x[3], y[3];
        for (int k = 0; k < 3; ++k) x[k] = sp + scala * u(caso), y[k] = -sp + scala * u(caso);
        switch (i % 5) {
        case 1: // on a line, or nearly
            x[2] = x[0] + 2.5 * (x[1] - x[0]), y[2] = y[0] + 2.5 * (y[1] - y[0]) + 1e-9 * u(caso);
            break;
        case 2: // the second point next to the first
            // The distance runs from 0.000198 to 0.000202, so the draws fall on both sides of
            // 0.0002.
            x[1] = x[0] + 0.0002 * (1 + 0.01 * u(caso)), y[1] = y[0];
            break;
        case 3: // the third on the second
            x[2] = x[1], y[2] = y[1] + 1e-5 * u(caso);
            break;
        default: break;
        }
        const double tre[6] = {x[0], y[0], x[1], y[1], x[2], y[2]};
        CArco a(tre), b(ElementoPunto(x[0], y[0]), ElementoPunto(x[1], y[1]), ElementoPunto(x[2], y[2]));
        CArco c(P(x[0], y[0]), P(x[1], y[1]), P(x[2], y[2]), false);
        ASSERT_EQ(a.Tipo(), b.Tipo()) << i;
        ASSERT_EQ(a.Tipo(), c.Tipo()) << i;
        EXPECT_TRUE(ElementiIdentici(a.geometria, b.geometria)) << i;
        EXPECT_TRUE(ElementiIdentici(a.geometria, c.geometria)) << i;
        (a.Tipo() == ENTE_ARCO ? validi : nulli)++;
    }
    // Without these counts the comparisons could pass on void arcs alone, or never meet one.
    EXPECT_GT(validi, 1000);
    EXPECT_GT(nulli, 300);
}

// A point given its labels' decimals is the point the setting makes when they agree; other
// decimals change only the labels; coordinates out of range leave it void either way.
TEST(CostruttoriEnti, PuntoConDecimaliDati)
{
    struct Caso
    {
        double x, y, z;
    };
    for (const Caso& c : {Caso{1.23456, -2.5, 0}, Caso{0, 0, 3}, Caso{-1e8, 7.125, -1}, Caso{2e9, 1, 0}}) {
        SCOPED_TRACE(c.x);
        const CPunto comune(c.x, c.y, c.z), dato(c.x, c.y, c.z, LeggiNumDecimali());
        // Comparing the bytes is stricter than comparing the values, since it also tells -0.0 from
        // 0. Heights are kept outside this record, so Zc() needs its own check.
        EXPECT_EQ(0, std::memcmp(&comune.geometria, &dato.geometria, sizeof comune.geometria));
        EXPECT_EQ(comune.geometria.Zc(), dato.geometria.Zc());
        EXPECT_STREQ(comune.TestoX(), dato.TestoX());
        EXPECT_STREQ(comune.TestoY(), dato.TestoY());
        const CPunto due(c.x, c.y, c.z, 2);
        EXPECT_EQ(0, std::memcmp(&comune.geometria, &due.geometria, sizeof comune.geometria));
    }
    const CPunto due(1.2, -2.5, 0, 2), fuori(2e9, 1, 0, 2);
    // Two decimals are a maximum: the label is not padded to "1.20".
    EXPECT_STREQ(due.TestoX(), "1.2");
    EXPECT_STREQ(due.TestoY(), "-2.5");
    EXPECT_EQ(due.Tipo(), ENTE_PUNTO);
    EXPECT_EQ(fuori.Tipo(), 0);
    // The value needs more than two decimals, otherwise both labels would read the same.
    const CPunto quattro(1.23456, 0, 0, 4), dueDecimali(1.23456, 0, 0, 2);
    EXPECT_STRNE(quattro.TestoX(), dueDecimali.TestoX());
}
