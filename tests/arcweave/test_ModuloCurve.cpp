#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "arcweave/CCurvaBSpline.h"
#include "arcweave/ModuloCurve.h"

namespace {

TEST(ModuloCurve, MatrixInverseProductAndDeterminant)
{
    const double valori[3][3] = {{0, 2, 1}, {1, 1, 0}, {3, 0, 4}};  // determinant -11
    double** a = CreaMatrice(3, 3);
    double** copia = CreaMatrice(3, 3);
    double** prodotto = CreaMatrice(3, 3);
    double** t = CreaMatrice(3, 3);
    ASSERT_TRUE(a && copia && prodotto && t);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a[i][j] = valori[i][j];
    CopiaMatrice(a, 3, 3, copia);
    EXPECT_NEAR(InvertiMatrice(copia, 3), -11.0, 1e-12);
    MoltiplicaMatrici(a, copia, 3, 3, 3, prodotto);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(prodotto[i][j], i == j ? 1.0 : 0.0, 1e-12);
    TrasponiMatrice(a, 3, 3, t);
    EXPECT_EQ(t[0][2], 3.0);
    EXPECT_EQ(t[2][0], 1.0);
    double** singolare = CreaMatrice(2, 2);
    singolare[0][0] = 1;
    singolare[0][1] = 2;
    singolare[1][0] = 2;
    singolare[1][1] = 4;
    EXPECT_EQ(InvertiMatrice(singolare, 2), 0.0);
    for (double** m : {a, copia, prodotto, t, singolare}) LiberaMatrice(m, m == singolare ? 2 : 3);
    EXPECT_EQ(CreaMatrice(0, 3), nullptr);
}

TEST(ModuloCurve, SplineValueReproducesPolynomialsAndSearchesIntervals)
{
    // Cubic splines on non-uniform clamped knots reproduce x through the Greville abscissae.
    const std::vector<double> t = {0, 0, 0, 0, 0.3, 0.5, 1.2, 2, 2, 2, 2};
    const int k = 4, n = static_cast<int>(t.size()) - k;
    std::vector<double> c(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) c[static_cast<std::size_t>(i)] = (t[i + 1] + t[i + 2] + t[i + 3]) / 3;
    for (double x : {0.0, 0.1, 0.3, 0.77, 1.5, 1.999}) {
        EXPECT_NEAR(ValoreSpline(t.data(), c.data(), n, k, x, 0), x, 1e-12) << x;
        EXPECT_NEAR(ValoreSpline(t.data(), c.data(), n, k, x, 1), 1.0, 1e-12) << x;
        EXPECT_NEAR(ValoreSpline(t.data(), c.data(), n, k, x, 2), 0.0, 1e-10) << x;
        EXPECT_EQ(ValoreSpline(t.data(), c.data(), n, k, x, 4), 0.0);
    }
    // x squared on the Bezier knots: coefficients 0, 0, 1/3, 1 for order 4 on [0, 1].
    const double tb[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    const double cb[4] = {0, 0, 1.0 / 3, 1};
    EXPECT_NEAR(ValoreSpline(tb, cb, 4, 4, 0.6, 0), 0.36, 1e-12);
    EXPECT_NEAR(ValoreSpline(tb, cb, 4, 4, 0.6, 1), 1.2, 1e-12);
    EXPECT_NEAR(ValoreSpline(tb, cb, 4, 4, 0.6, 2), 2.0, 1e-12);

    const double a[] = {0, 1, 2, 2, 5, 8, 13};  // a[1 .. 6]
    struct Caso { double x; int flag, l; };
    const Caso casi[] = {{0.5, -1, 1}, {1, 0, 1}, {2, 0, 3}, {4.9, 0, 3}, {5, 0, 4}, {12.9, 0, 5}, {13, 1, 6}, {40, 1, 6}};
    for (const Caso& cs : casi) {
        int l = 0;
        EXPECT_EQ(CercaIntervalloOrdinato(a, 6, cs.x, l), cs.flag) << cs.x;
        EXPECT_EQ(l, cs.l) << cs.x;
    }
    double d[5];
    DividiUniforme(0.1, 0.7, 4, d);
    EXPECT_DOUBLE_EQ(d[1], 0.25);
    EXPECT_EQ(d[4], 0.7);
    double nodi[] = {2, 2, 3, 6, 6};
    double u0 = 3, u1 = 4;
    NormalizzaNodi(nodi, 5, u0, u1);
    EXPECT_EQ(nodi[0], 0.0);
    EXPECT_EQ(nodi[2], 0.25);
    EXPECT_EQ(nodi[4], 1.0);
    EXPECT_EQ(u0, 0.25);
    EXPECT_EQ(u1, 0.5);
}

double DistanzaDalCentro(CCurvaBSpline& c, double u, const double* centro)
{
    double p[3];
    c.PuntoInParametro(u, 0, p);
    return std::hypot(p[0] - centro[0], p[1] - centro[1], p[2] - centro[2]);
}

TEST(ModuloCurve, CircularArcsAreExactReversibleAndCopied)
{
    const double centro[3] = {2, -1, 0.5};
    const double x[3] = {1, 0, 0}, y[3] = {0, 0, 1};
    struct Caso { double inizio, fine; int segmenti; };
    const Caso casi[] = {{0, 1.0, 1}, {0.2, 0.2 + std::numbers::pi / 2, 1}, {0, 2.5, 2}, {1, -2.5, 3}, {0, 2 * std::numbers::pi, 4}};
    for (const Caso& cs : casi) {
        CCurvaBSpline arco;
        ASSERT_EQ(ArcoCircolare(arco, centro, 3.0, x, y, cs.inizio, cs.fine), 0);
        ASSERT_TRUE(arco.Valida());
        EXPECT_EQ(arco.m_numeroControlli, 2 * cs.segmenti + 1);
        for (int s = 1; s < cs.segmenti; ++s) {
            EXPECT_DOUBLE_EQ(arco.m_nodi[2 * s + 1], static_cast<double>(s) / cs.segmenti);
            EXPECT_EQ(arco.m_nodi[2 * s + 1], arco.m_nodi[2 * s + 2]);
        }
        for (int i = 0; i <= 64; ++i) EXPECT_NEAR(DistanzaDalCentro(arco, i / 64.0, centro), 3.0, 1e-12);
        double p[3];
        arco.PuntoInParametro(0, 0, p);
        EXPECT_NEAR(p[0], centro[0] + 3 * std::cos(cs.inizio), 1e-12);
        EXPECT_NEAR(p[2], centro[2] + 3 * std::sin(cs.inizio), 1e-12);
        EXPECT_NEAR(p[1], centro[1], 1e-12);

        // A copy is independent; the reversed copy runs the same points backwards.
        CCurvaBSpline inverso;
        ASSERT_EQ(CopiaBSpline(arco, inverso), 0);
        EXPECT_NE(inverso.m_nodi, arco.m_nodi);
        InvertiBSpline(inverso);
        for (double u : {0.0, 0.2, 0.5, 0.9}) {
            double a[3], b[3];
            arco.PuntoInParametro(u, 0, a);
            inverso.PuntoInParametro(1 - u, 0, b);
            for (int h = 0; h < 3; ++h) EXPECT_NEAR(a[h], b[h], 1e-5) << u;  // the end is read 1e-7 early
        }
        LiberaBSpline(inverso);
        LiberaBSpline(arco);
    }
    CCurvaBSpline vuoto;
    EXPECT_EQ(ArcoCircolare(vuoto, centro, 1, x, y, 1, 1), -1);
    EXPECT_EQ(ArcoCircolare(vuoto, centro, 1, x, y, 0, 7), -1);
    EXPECT_EQ(vuoto.m_nodi, nullptr);

    double inc[2];
    const double p1[2] = {0, 0}, p2[2] = {2, 2}, q1[2] = {1, 0}, q2[2] = {1, 5}, r1[2] = {0, 1}, r2[2] = {1, 2};
    ASSERT_EQ(IntersezioneRette(p1, p2, q1, q2, inc), 0);
    EXPECT_NEAR(inc[0], 1.0, 1e-9);
    EXPECT_NEAR(inc[1], 1.0, 1e-9);
    EXPECT_EQ(IntersezioneRette(p1, p2, r1, r2, inc), -1);
}

TEST(ModuloCurve, LoadFromValuesChecksItsCounts)
{
    // A quadratic arc of three controls: kind, degree, counts, knots, weights, x, y, z, range,
    // normal, breakpoints.
    const std::vector<double> valori = {11, 2, 6, 3, 2, 0, 0, 0, 1, 1, 1, 1, 0.5, 1, 0, 1, 2,
                                        0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1};
    CCurvaBSpline c;
    ASSERT_EQ(CaricaDaValori(c, valori.data(), static_cast<int>(valori.size())), 0);
    EXPECT_EQ(c.m_controlli[1][0], 0.5);
    EXPECT_EQ(c.m_controlli[1][3], 0.5);
    double p[3];
    c.PuntoInParametro(0.5, 0, p);
    EXPECT_NEAR(p[0], 1.0, 1e-12);
    EXPECT_NEAR(p[1], 1.0 / 3, 1e-12);
    LiberaBSpline(c);
    for (int corto = 0; corto < static_cast<int>(valori.size()); ++corto)
        EXPECT_EQ(CaricaDaValori(c, valori.data(), corto), -1) << corto;
    std::vector<double> cattivi = valori;
    cattivi[3] = 2;  // fewer controls than the degree needs
    EXPECT_EQ(CaricaDaValori(c, cattivi.data(), static_cast<int>(cattivi.size())), -1);
    cattivi = valori;
    cattivi[2] = 1e9;
    EXPECT_EQ(CaricaDaValori(c, cattivi.data(), static_cast<int>(cattivi.size())), -1);
    EXPECT_EQ(c.m_nodi, nullptr);

    struct Caso { double v; std::int32_t atteso; };
    const Caso casi[] = {{1.0, 65536}, {-1.5, -98304}, {1e-6, 0}, {-1e-6, 0}, {0.99999, 65535}, {1e12, INT32_MAX},
                         {-1e12, INT32_MIN}, {std::nan(""), 0}};
    for (const Caso& cs : casi) EXPECT_EQ(InFissa16(cs.v), cs.atteso) << cs.v;
}

// A plane patch: the nearest point of a point above it is its foot; a curve has none.
class Piano : public CCurvaParametrica {
public:
    Piano() { m_tipo = 12; }
    int PuntoInParametro(double u, double v, double* p) override
    {
        p[0] = 4 * u;
        p[1] = 2 * v;
        p[2] = 0;
        return 0;
    }
};

TEST(ModuloCurve, NearestPointOnAPatch)
{
    Piano piano;
    const double sopra[3] = {1.3, 0.9, 0.5};
    double u = -1, v = -1, p[3];
    const double d = PuntoPiuVicino(piano, sopra, u, v, p, nullptr, nullptr, nullptr);
    EXPECT_NEAR(u, 1.3 / 4, 1e-6);
    EXPECT_NEAR(v, 0.9 / 2, 1e-6);
    EXPECT_NEAR(d, 0.5, 1e-9);
    const double sulPiano[3] = {2.0, 1.0, 0};
    EXPECT_LT(PuntoPiuVicino(piano, sulPiano, u, v, p, nullptr, nullptr, nullptr), 0.01);
    CCurvaBSpline curva;
    u = v = 7;
    EXPECT_EQ(PuntoPiuVicino(curva, sopra, u, v, p, nullptr, nullptr, nullptr), 1e20);
    EXPECT_EQ(u, 7);
}

} // namespace
