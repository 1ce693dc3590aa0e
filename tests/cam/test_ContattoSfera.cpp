// The ball tool's contact geometry: constants, limit codes, the way back from the axes, heights.
#include <gtest/gtest.h>

#include <cmath>

#include "cam/ContattoSfera.h"
#include "document/CDatiSuole.h"
#include "entities/CSegmento.h"
#include "profiles/CProfilo.h"

namespace {

// Checks the ball tool's geometry on one hand-built machine whose axes run ±1000 in X and Y and
// ±200 in Z, so that no limit interferes until a test narrows one or asks for a Z outside. The
// argument is the Y profile layer, -1 for none, and decides which lengths enter the constants that
// Carica derives. The tests turn contact points into axis positions and back, then provoke the
// limit codes; the profile height is a static function and needs no machine.
CDatiSuole SuoleProva(int livelloProfiloY)
{
    CDatiSuole s;
    s.livelloProfiloY = livelloProfiloY;
    MacchinaSuole& m = s.macchine[0];
    // Index i holds L(i+1): l[4] = 261 is L5 and l[5] = 10.5 is L6.
    const double l[8] = {134.55030434748, 13, 165, 387, 261, 10.5, 127, 10};
    for (int i = 0; i < 8; ++i) m.l[i] = l[i];
    m.diametro = 90;
    m.raggioSfera = 60;
    m.diametroSfera = 60;
    m.minX = -1000;
    m.maxX = 1000;
    m.minY = -1000;
    m.maxY = 1000;
    m.minZ = -200;
    m.maxZ = 200;
    return s;
}

TEST(ContattoSfera, CostantiDallaMacchina)
{
    CContattoSfera senzaY, conY;
    ASSERT_TRUE(senzaY.Carica(SuoleProva(-1), 0));
    ASSERT_TRUE(conY.Carica(SuoleProva(3), 0));
    // Without the Y profile layer only L5 and L6 count.
    EXPECT_NEAR(senzaY.R, std::hypot(10.5, 261), 1e-9);
    // Both arguments are negative, so atan2 gives about -3.101; the full turn added makes it about
    // 3.182. Plain numbers are compared, so the same direction one turn away would fail.
    EXPECT_NEAR(senzaY.alfa0, std::atan2(-10.5, -261) + 2 * M_PI, 1e-9);
    // With it the tool diameter, the ball radius and L8 enter through c.
    const double c = -10.5 - 45 - 10 + 60;
    // c is -5.5 here. R is a hypotenuse and loses the sign, so c is checked by itself.
    EXPECT_NEAR(conY.c, c, 1e-9);
    EXPECT_NEAR(conY.R, std::hypot(c, 261), 1e-9);
    EXPECT_NEAR(conY.e, -127 - 10.5, 1e-9);
    EXPECT_NEAR(conY.k, std::hypot(165 - 134.55030434748, -387 - 13), 1e-9);
}

TEST(ContattoSfera, DaiContattiAgliAssiEIndietro)
{
    CContattoSfera s;
    s.Carica(SuoleProva(-1), 0);
    for (double p : {-50.0, 0.0, 120.0})
        for (double y : {60.0, 100.0, 140.0}) {
            SCOPED_TRACE(testing::Message() << p << " " << y);
            double pp = p, yy = y, z = 5, X = 0, Y = 0;
            // The result is the limit code, 0 for none. The first three arguments can be written
            // back, hence the copies; with no limit hit they must return exactly as given.
            ASSERT_EQ(s.AssiDaContatto(&pp, &yy, &z, &X, &Y), 0);
            EXPECT_EQ(pp, p);
            EXPECT_EQ(yy, y);
            EXPECT_EQ(z, 5);
            double p2 = 0, y2 = 0, g = 0;
            ASSERT_TRUE(s.ContattoDaAssi(X, Y, &p2, &y2, &g));
            EXPECT_NEAR(p2, p, 1e-6);
            EXPECT_NEAR(y2, y, 1e-6);
        }
    // At or beyond the radius: X is the contact position, Y the constant k.
    double p = 7, y = s.R - s.e + 1, z = 0, X = 0, Y = 0;
    // Here y + e is R + 1, one unit out of reach.
    EXPECT_EQ(s.AssiDaContatto(&p, &y, &z, &X, &Y), 0);
    EXPECT_EQ(X, 7);
    EXPECT_EQ(Y, s.k);
}

TEST(ContattoSfera, CodiciDeiLimiti)
{
    CContattoSfera libero;
    libero.Carica(SuoleProva(-1), 0);
    double p0 = 30, y0 = 100, z0 = 0, X0 = 0, Y0 = 0;
    ASSERT_EQ(libero.AssiDaContatto(&p0, &y0, &z0, &X0, &Y0), 0);
    // Z adds 6 to the code of X (1) or Y (2), giving 7 and 8, but X with Y is 5 and all three are
    // 9, so the codes are not a plain sum.
    const struct
    {
        const char* nome;
        bool x, y;
        double z;
        short codice;
    } casi[] = {
        {"Z only", false, false, 500, 6}, {"X", true, false, 0, 1},    {"Y", false, true, 0, 2},
        {"X and Y", true, true, 0, 5},    {"X and Z", true, false, -500, 7}, {"Z and Y", false, true, 500, 8},
        {"all", true, true, 500, 9},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // A fresh copy for each case, or a narrowed limit would carry into the next one. X0 - 5
        // leaves the free position five units outside.
        CContattoSfera s = libero;
        if (c.x) s.maxX = X0 - 5;
        if (c.y) s.maxY = Y0 - 5;
        double p = 30, y = 100, z = c.z, X = 0, Y = 0;
        EXPECT_EQ(s.AssiDaContatto(&p, &y, &z, &X, &Y), c.codice);
        EXPECT_TRUE(z >= s.minZ && z <= s.maxZ);
        if (!c.x && !c.y) {
            // Z alone recomputes nothing.
            EXPECT_EQ(X, X0);
            EXPECT_EQ(Y, Y0);
            EXPECT_EQ(p, 30);
        } else {
            // The contact walked back to what the clamped axes reach.
            EXPECT_NE(y, 100);
        }
    }
}

TEST(ContattoSfera, QuotaDelProfiloDiFianco)
{
    CProfilo profilo;
    CSegmento a(CPuntoXYZ(0, 0), CPuntoXYZ(10, 10)), b(CPuntoXYZ(10, 10), CPuntoXYZ(20, 10));
    profilo.Add(&a);
    profilo.Add(&b);
    // Before the first point and after the last one the end heights hold: -5 gives 0 and 25 gives
    // 10.
    const double casi[][2] = {{-5, 0}, {0, 0}, {5, 5}, {10, 10}, {15, 10}, {20, 10}, {25, 10}};
    for (const auto& c : casi) EXPECT_NEAR(CContattoSfera::QuotaProfilo(profilo, c[0]), c[1], 1e-9) << c[0];
    // The segments are locals declared after the profile, so they are destroyed before it; it is
    // emptied while they still exist.
    profilo.RemoveAll();
}

} // namespace
