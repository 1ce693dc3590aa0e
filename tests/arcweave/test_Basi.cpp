#include <gtest/gtest.h>

#include <cmath>

#include "arcweave/Basi.h"

namespace {

double Bezier(const double* p, int grado, double t)
{
    double b[20];
    for (int i = 0; i <= grado; ++i) b[i] = p[i];
    for (int j = 1; j <= grado; ++j)
        for (int i = 0; i <= grado - j; ++i) b[i] = (1 - t) * b[i] + t * b[i + 1];
    return b[0];
}

TEST(Basi, DegreeElevationKeepsTheCurve)
{
    double in[3][20] = {{0, 4}, {1, 3}, {2, 2}}, out[3][20] = {};
    ElevaGradoBezier(1, 2, in, out);
    EXPECT_DOUBLE_EQ(out[0][0], 0.0);
    EXPECT_DOUBLE_EQ(out[0][1], 2.0);
    EXPECT_DOUBLE_EQ(out[0][2], 4.0);
    EXPECT_DOUBLE_EQ(out[1][1], 2.0);

    double cubica[3][20] = {{0, 1, 3, 4}, {0, 3, 3, 0}, {1, 1, 1, 1}};
    const double originale[4] = {0, 3, 3, 0};
    double elevata[3][20] = {};
    ElevaGradoBezier(3, 7, cubica, elevata);
    for (double t : {0.0, 0.2, 0.5, 0.9, 1.0}) EXPECT_NEAR(Bezier(elevata[1], 7, t), Bezier(originale, 3, t), 1e-12);

    double intatta[3][20] = {{1, 2}}, uscita[3][20] = {};
    ElevaGradoBezier(1, 20, intatta, uscita);
    EXPECT_EQ(uscita[0][0], 0.0);
}

TEST(Basi, PolynomialReparametrisation)
{
    const double a[2] = {0, 2}, b[2] = {0, 1};
    const double in[3] = {0, 1, 1};
    double out[3] = {0, 0, 0};
    RiparametrizzaPolinomio(a, b, 1, in, out);
    EXPECT_DOUBLE_EQ(out[1], 1.0);
    EXPECT_DOUBLE_EQ(out[2], 2.0);

    // p(u) = 1 - u + 3u^2 on [1, 3] against t on [0, 1]: q(t) = p(2t + 1).
    const double a2[2] = {1, 3}, b2[2] = {0, 1};
    const double p[4] = {0, 1, -1, 3};
    double q[4] = {0, 0, 0, 0};
    RiparametrizzaPolinomio(a2, b2, 2, p, q);
    for (double t : {0.0, 0.3, 1.0}) {
        const double u = 2 * t + 1;
        EXPECT_NEAR(q[1] + q[2] * t + q[3] * t * t, 1 - u + 3 * u * u, 1e-12);
    }
}

TEST(Basi, PowerBasisToBezierAndTriangularInverse)
{
    double r0[4] = {1, 0, 0, 7}, r1[4] = {2, 0, 0, 7};
    double o0[4] = {}, o1[4] = {};
    double* in[2] = {r0, r1};
    double* out[2] = {o0, o1};
    PotenzeABezier(1, 0, in, out);
    EXPECT_NEAR(o0[0], 1.0, 1e-12);
    EXPECT_NEAR(o1[0], 3.0, 1e-12);
    EXPECT_EQ(o0[3], 1.0);
    EXPECT_EQ(o1[3], 1.0);

    static double A[25][25], X[25][25];
    for (int i = 0; i < 25; ++i)
        for (int j = 0; j < 25; ++j) A[i][j] = j < i ? 0.0 : (i == j ? 2.0 + i : std::sin(i * 7.0 + j));
    InversaTriangolare(24, A, X);
    for (int i = 0; i < 25; ++i)
        for (int j = 0; j < 25; ++j) {
            double s = 0;
            for (int l = 0; l < 25; ++l) s += A[i][l] * X[l][j];
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12);
        }
    static double D[25][25], Y[25][25];
    D[0][0] = 4;
    D[1][1] = -0.5;
    InversaTriangolare(1, D, Y);
    EXPECT_DOUBLE_EQ(Y[0][0], 0.25);
    EXPECT_DOUBLE_EQ(Y[1][1], -2.0);
    EXPECT_EQ(Y[0][1], 0.0);
}

} // namespace
