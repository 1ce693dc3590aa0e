#include <gtest/gtest.h>

#include <cmath>

#include "geometry/CPuntoXYZ.h"
#include "geometry/CQuadrotto.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/Trasformazione.h"

namespace {

Trasformazione Identita()
{
    Trasformazione t;
    InizializzaTrasformazione(&t);
    return t;
}

// A point of a line lies on it.
bool SullaRetta(const ElementoGeometrico& r, double x, double y) { return std::fabs(r.yc * x + r.xc * y + r.raggio) < 1e-9; }

TEST(Trasformazione, TurningAboutAPivot)
{
    Trasformazione t = Identita();
    ImpostaPernoTrasformazione(&t, 10, 0);
    ImpostaAngoloTrasformazione(&t, MEZZO_PI);
    CPuntoXYZ p(20, 0, 2);
    p.Trasforma(t);
    EXPECT_NEAR(p.x, 10, 1e-12);
    EXPECT_NEAR(p.y, 10, 1e-12);
    EXPECT_EQ(p.z, 2);
    ImpostaDestinazioneTrasformazione(&t, 0, 0);
    p = CPuntoXYZ(20, 0);
    p.Trasforma(t);
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 10, 1e-12);
}

TEST(Trasformazione, IdentityKeepsEveryKind)
{
    const Trasformazione t = Identita();
    ElementoGeometrico elementi[] = {ElementoPunto(1, 2, 3), ElementoSegmento(0, 0, 3, 4), ElementoArco(1, 1, -2, 0.5, 2),
                                     ElementoCerchio(5, 5, 1)};
    for (auto e : elementi) {
        const ElementoGeometrico prima = e;
        EXPECT_TRUE(ApplicaTrasformazione(t, &e));
        EXPECT_NEAR(e.xc, prima.xc, 1e-12);
        EXPECT_NEAR(e.x2, prima.x2, 1e-12);
        EXPECT_NEAR(e.raggio, prima.raggio, 1e-12);
        EXPECT_NEAR(e.angolo1, prima.angolo1, 1e-12);
    }
    for (double theta : {0.0, MEZZO_PI, PI_GRECO, 0.7, -2.1}) {
        ElementoGeometrico r = ElementoRetta(3, -2, theta);
        EXPECT_TRUE(ApplicaTrasformazione(t, &r));
        EXPECT_TRUE(SullaRetta(r, 3, -2)) << theta;
        EXPECT_TRUE(SullaRetta(r, 3 + 5 * std::cos(theta), -2 + 5 * std::sin(theta))) << theta;
    }
}

TEST(Trasformazione, MirrorReversesAnArc)
{
    Trasformazione t = Identita();
    ImpostaSpecchioTrasformazione(&t, -1, 0);
    ElementoGeometrico a = ElementoArco(5, 0, 2, 0, MEZZO_PI);
    ASSERT_TRUE(ApplicaTrasformazione(t, &a));
    EXPECT_NEAR(a.xc, -5, 1e-12);
    EXPECT_EQ(a.raggio, -2);
    EXPECT_NEAR(a.angolo1, MEZZO_PI, 1e-12);
    EXPECT_NEAR(a.angolo2, PI_GRECO, 1e-12);
}

TEST(Trasformazione, ScaleKeepsCirclesRound)
{
    Trasformazione t = Identita();
    ImpostaScalaTrasformazione(&t, 2, 3);
    ElementoGeometrico c = ElementoCerchio(1, 1, 1);
    ASSERT_TRUE(ApplicaTrasformazione(t, &c));
    EXPECT_EQ(c.raggio, 2);
    EXPECT_EQ(c.xc, 2);
    EXPECT_EQ(c.yc, 3);
}

TEST(Trasformazione, MirrorSetterIsIdempotentAndReversible)
{
    Trasformazione t = Identita();
    ImpostaAngoloTrasformazione(&t, 0.3);
    const Trasformazione prima = t;
    ImpostaSpecchioTrasformazione(&t, -1, 0);
    const Trasformazione una = t;
    ImpostaSpecchioTrasformazione(&t, -1, 0);
    EXPECT_EQ(t.a11, una.a11);
    EXPECT_EQ(t.specchioX, -1);
    ImpostaSpecchioTrasformazione(&t, 1, 0);
    EXPECT_EQ(t.a11, prima.a11);
    EXPECT_EQ(t.a12, prima.a12);
    // Any order of setters gives the same matrix.
    Trasformazione u = Identita();
    ImpostaSpecchioTrasformazione(&u, -1, 0);
    ImpostaAngoloTrasformazione(&u, 0.3);
    EXPECT_DOUBLE_EQ(u.a11, una.a11);
    EXPECT_DOUBLE_EQ(u.a12, una.a12);
}

TEST(Trasformazione, UnknownKindsAreRefused)
{
    ElementoGeometrico e = ElementoSegmento(0, 0, 1, 1);
    e.tipo = 0;
    const ElementoGeometrico prima = e;
    EXPECT_FALSE(ApplicaTrasformazione(Identita(), &e));
    EXPECT_TRUE(ElementiIdentici(e, prima));
    e.tipo = 32;
    EXPECT_FALSE(ApplicaTrasformazione(Identita(), &e));
}

TEST(Trasformazione, HalfLineTurnsWithTheTransform)
{
    Trasformazione t = Identita();
    ImpostaAngoloTrasformazione(&t, MEZZO_PI);
    ElementoGeometrico s = ElementoSemiRetta(1, 0, 0);
    ASSERT_TRUE(ApplicaTrasformazione(t, &s));
    RicalcolaElemento(&s);
    EXPECT_NEAR(s.x1, 0, 1e-12);
    EXPECT_NEAR(s.y1, 1, 1e-12);
    // Now pointing up: (cos θ, −sin θ) = (0, −1).
    EXPECT_NEAR(s.xc, 0, 1e-12);
    EXPECT_NEAR(s.yc, -1, 1e-12);
    EXPECT_EQ(PuntoSuElemento(0, 50, s, 0.0002), 4);
}

TEST(Trasformazione, InverseUndoesEveryTransform)
{
    struct Caso { double angolo; short mx, my; double sx, sy; };
    const Caso casi[] = {{0.7, 1, 1, 1, 1}, {0.7, -1, 1, 1, 1}, {1.2, 1, -1, 2, 2}, {0.4, -1, 1, 2, 3}, {2.0, 1, 1, 0.5, 4}};
    for (const auto& c : casi) {
        Trasformazione t = Identita();
        ImpostaPernoTrasformazione(&t, 3, -1);
        ImpostaAngoloTrasformazione(&t, c.angolo);
        ImpostaSpecchioTrasformazione(&t, c.mx, c.my);
        ImpostaScalaTrasformazione(&t, c.sx, c.sy);
        ImpostaDestinazioneTrasformazione(&t, -4, 6);
        Trasformazione inversa = t;
        InvertiTrasformazione(&inversa);
        CPuntoXYZ p(7.5, -2.25);
        p.Trasforma(t);
        p.Trasforma(inversa);
        EXPECT_NEAR(p.x, 7.5, 1e-9) << c.angolo << " " << c.mx << " " << c.sx << "/" << c.sy;
        EXPECT_NEAR(p.y, -2.25, 1e-9) << c.angolo << " " << c.mx << " " << c.sx << "/" << c.sy;
    }
}

TEST(Trasformazione, ExtentsBecomeTheBoxOfTheMappedCorners)
{
    Trasformazione t = Identita();
    ImpostaAngoloTrasformazione(&t, MEZZO_PI);
    CQuadrotto q(0, 0, 2, 1);
    q.Trasforma(t);
    EXPECT_NEAR(q.xmin, -1, 1e-12);
    EXPECT_NEAR(q.ymax, 2, 1e-12);
}

} // namespace
