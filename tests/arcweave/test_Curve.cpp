#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "arcweave/CCurvaBSpline.h"
#include "arcweave/CCurvaBezier.h"

namespace {

// A B-spline of unit weights over the given knots and 2-D control points, arrays owned here.
struct BSplineDiProva {
    std::vector<double> nodi;
    std::vector<double> rotture{0.0, 1.0};
    double** controlli = nullptr;
    int conta = 0;
    CCurvaBSpline curva;

    BSplineDiProva(int grado, std::vector<double> n, const std::vector<double>& xy, std::vector<double> pesi = {})
        : nodi(std::move(n))
    {
        conta = static_cast<int>(xy.size() / 2);
        controlli = CreaPuntiControllo(conta, 1);
        for (int i = 0; i < conta; ++i) {
            const double w = pesi.empty() ? 1.0 : pesi[i];
            controlli[i][0] = xy[2 * i] * w;
            controlli[i][1] = xy[2 * i + 1] * w;
            controlli[i][2] = 0.0;
            controlli[i][3] = w;
        }
        curva.m_grado = grado;
        curva.m_nodi = nodi.data();
        curva.m_numeroNodi = static_cast<int>(nodi.size());
        curva.m_controlli = controlli;
        curva.m_numeroControlli = conta;
        curva.m_rotture = rotture.data();
        curva.m_numeroRotture = 2;
        curva.m_intervalloU[0] = nodi.front();
        curva.m_intervalloU[1] = nodi.back();
    }
    ~BSplineDiProva() { LiberaPuntiControllo(controlli, conta); }
};

TEST(Curve, ClampedQuadraticStartsExactlyAndStopsJustBeforeTheEnd)
{
    BSplineDiProva b(2, {0, 0, 0, 0.5, 1, 1, 1}, {1, 1, 3, 4, 5, 0, 7, 2});
    EXPECT_TRUE(b.curva.Valida());
    double p[3];
    b.curva.PuntoInParametro(0.0, 0.0, p);
    EXPECT_EQ(p[0], 1.0);
    EXPECT_EQ(p[1], 1.0);
    double q[3];
    b.curva.PuntoInParametro(1.0, 0.0, p);
    b.curva.PuntoInParametro(1.0 - 1e-7, 0.0, q);
    EXPECT_EQ(p[0], q[0]);
    EXPECT_NEAR(p[0], 7.0, 1e-5);
    EXPECT_NEAR(p[1], 2.0, 1e-5);
    // At the interior knot the quadratic passes through the midpoint of the middle control points.
    b.curva.PuntoInParametro(0.5, 0.0, p);
    EXPECT_NEAR(p[0], 4.0, 1e-15);
    EXPECT_NEAR(p[1], 2.0, 1e-15);

    b.curva.m_intervalloU[0] = -3;
    b.curva.m_intervalloU[1] = 9;
    b.curva.PuntoInParametro(0.2, 0.0, p);
    EXPECT_EQ(b.curva.m_intervalloU[0], 0.0);
    EXPECT_EQ(b.curva.m_intervalloU[1], 1.0);
}

TEST(Curve, RationalQuadraticIsAnExactQuarterCircle)
{
    const double w = std::sqrt(0.5);
    BSplineDiProva b(2, {0, 0, 0, 1, 1, 1}, {1, 0, 1, 1, 0, 1}, {1, w, 1});
    for (double u : {0.0, 0.1, 0.37, 0.5, 0.93}) {
        double p[3];
        b.curva.PuntoInParametro(u, 0.0, p);
        EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 1e-14) << u;
    }
    // A translation moves the curve, the weights stay.
    double righe[4][4] = {{1, 0, 0, 2}, {0, 1, 0, -1}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    double* m[4] = {righe[0], righe[1], righe[2], righe[3]};
    b.curva.Trasforma(m);
    EXPECT_NEAR(b.controlli[1][3], w, 1e-15);
    double p[3];
    b.curva.PuntoInParametro(0.5, 0.0, p);
    EXPECT_NEAR(std::hypot(p[0] - 2, p[1] + 1), 1.0, 1e-14);

    double identita[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    double* id[4] = {identita[0], identita[1], identita[2], identita[3]};
    const double prima = b.controlli[1][0];
    b.curva.Trasforma(id);
    EXPECT_NEAR(b.controlli[1][0], prima, 1e-15);
}

TEST(Curve, MismatchedFieldsAreNotEvaluated)
{
    BSplineDiProva poche(3, {0, 0, 0, 0, 1, 1, 1}, {0, 0, 1, 1, 2, 0});
    EXPECT_FALSE(poche.curva.Valida());
    double p[3] = {9, 9, 9};
    EXPECT_EQ(poche.curva.PuntoInParametro(0.5, 0.0, p), -1);
    EXPECT_EQ(p[0], 0.0);

    // An unclamped vector evaluated over its whole knot range stays within its arrays.
    BSplineDiProva libera(3, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 0, 1, 2, 2, 2, 3, 0});
    EXPECT_TRUE(libera.curva.Valida());
    for (double u = 0.0; u <= 7.0; u += 0.25) {
        EXPECT_EQ(libera.curva.PuntoInParametro(u, 0.0, p), 0);
        EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]));
    }
}

TEST(Curve, BezierByDeCasteljau)
{
    CCurvaBezier zero;
    ASSERT_EQ(zero.ImpostaGrado(0), 0);
    zero.Controllo(0)[0] = 3;
    zero.Controllo(0)[1] = -1;
    for (double u : {-2.0, 0.0, 0.7, 5.0}) {
        double p[3];
        zero.PuntoInParametro(u, 0, p);
        EXPECT_EQ(p[0], 3.0);
        EXPECT_EQ(p[1], -1.0);
    }

    CCurvaBezier grande;
    EXPECT_EQ(grande.ImpostaGrado(25), -1);
    ASSERT_EQ(grande.ImpostaGrado(24), 0);
    EXPECT_EQ(grande.Grado(), 24);
    for (int i = 0; i <= 24; ++i) grande.Controllo(i)[0] = i * i;
    // Bernstein sum against de Casteljau.
    for (double t : {0.0, 0.25, 0.6, 1.0, 1.3}) {
        double atteso = 0.0, binomiale = 1.0;
        for (int i = 0; i <= 24; ++i) {
            atteso += binomiale * std::pow(t, i) * std::pow(1 - t, 24 - i) * i * i;
            binomiale = binomiale * (24 - i) / (i + 1);
        }
        double p[3];
        grande.PuntoInParametro(t, 0, p);
        EXPECT_NEAR(p[0], atteso, 1e-9 * (1 + std::fabs(atteso))) << t;
    }
}

} // namespace
