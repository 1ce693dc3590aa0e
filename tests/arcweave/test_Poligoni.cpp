#include <gtest/gtest.h>

#include <cmath>

#include "arcweave/Geometria.h"
#include "arcweave/Poligoni.h"

namespace {

TEST(Poligoni, AreaAndCentroid)
{
    const double x[4] = {0, 1, 1, 0}, y[4] = {0, 0, 1, 1};
    double cx = 0, cy = 0, area = 0;
    EXPECT_EQ(AreaBaricentro(x, y, 4, &cx, &cy, &area), 0);
    EXPECT_DOUBLE_EQ(area, 1.0);
    EXPECT_DOUBLE_EQ(cx, 0.5);
    EXPECT_DOUBLE_EQ(cy, 0.5);
    const double xo[4] = {0, 0, 1, 1}, yo[4] = {0, 1, 1, 0};
    EXPECT_EQ(AreaBaricentro(xo, yo, 4, &cx, &cy, &area), 0);
    EXPECT_DOUBLE_EQ(area, -1.0);
    EXPECT_DOUBLE_EQ(cx, 0.5);
    const double xl[3] = {0, 1, 2}, yl[3] = {0, 1, 2};
    area = 7;
    EXPECT_EQ(AreaBaricentro(xl, yl, 3, &cx, &cy, &area), 2);
    EXPECT_EQ(area, 0.0);
    EXPECT_EQ(AreaBaricentro(xl, yl, 2, &cx, &cy, &area), 1);
}

TEST(Poligoni, InsideByCrossingParity)
{
    const double x[4] = {0, 1, 1, 0}, y[4] = {0, 0, 1, 1};
    EXPECT_EQ(PuntoInterno(4, x, y, 0.5, 0.5), 1);
    EXPECT_EQ(PuntoInterno(4, x, y, 0.5, 1.0), 0);
    EXPECT_EQ(PuntoInterno(4, x, y, 0.0, 0.5), 1);
    EXPECT_EQ(PuntoInterno(4, x, y, 1.5, 0.5), 0);
}

TEST(Poligoni, OrientationOfFloatPolygons)
{
    float orario[12] = {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
    short verso = 0;
    VersoPoligono(1, orario, 4, &verso);
    EXPECT_EQ(verso, 1);
    VersoPoligono(-1, orario, 4, &verso);
    EXPECT_EQ(verso, 1);
    OrientaPoligono(-1, orario, 4);
    EXPECT_EQ(orario[0], 1.0f);
    EXPECT_EQ(orario[1], 0.0f);
    EXPECT_EQ(orario[4], 1.0f);
    EXPECT_EQ(orario[6], 0.0f);
    EXPECT_EQ(orario[7], 1.0f);
    VersoPoligono(-1, orario, 4, &verso);
    EXPECT_EQ(verso, -1);
}

TEST(Poligoni, RotationAboutAnAxis)
{
    struct Caso {
        double p[3], a[3], d[3], angolo, atteso[3];
    };
    const Caso casi[] = {
        {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, 90, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 0}, {0, 0, -3}, 90, {0, -1, 0}},
        {{2, 1, 5}, {1, 1, 0}, {0, 0, 1}, 180, {0, 1, 5}},
        {{1, 0, 0}, {0, 0, 0}, {1, 1, 1}, 120, {0, 1, 0}},
    };
    for (const Caso& c : casi) {
        double p[3] = {c.p[0], c.p[1], c.p[2]}, d[3] = {c.d[0], c.d[1], c.d[2]}, out[3];
        EXPECT_EQ(RuotaAttornoAsse(p, c.a, d, c.angolo, out), p);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.atteso[i], 1e-12);
    }
}

TEST(Poligoni, LineMeetsPlaneAndMatrixProductMayAlias)
{
    const double piano[4] = {0, 0, 1, -2};
    const double p[3] = {1, 1, 0}, d[3] = {0, 1, 1};
    double out[3] = {9, 9, 9};
    EXPECT_EQ(IntersezioneRettaPiano(p, d, piano, out), 0);
    EXPECT_DOUBLE_EQ(out[1], 3.0);
    EXPECT_DOUBLE_EQ(out[2], 2.0);
    const double parallela[3] = {1, 0, 0};
    EXPECT_EQ(IntersezioneRettaPiano(p, parallela, piano, out), -1);

    double A[16], B[16], atteso[16] = {};
    for (int i = 0; i < 16; ++i) {
        A[i] = i + 1;
        B[i] = (i % 5) - 2;
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) atteso[r * 4 + c] += A[r * 4 + k] * B[k * 4 + c];
    ProdottoMatrici4x4(A, B, A);
    for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(A[i], atteso[i]);
}

TEST(Poligoni, LocalFrameRoundTripKeepsDistances)
{
    double punti[12] = {1, 2, 3, 4, 2, 3.5, 1, 5, 3.2, 3, 3, 4};
    double originali[12];
    for (int i = 0; i < 12; ++i) originali[i] = punti[i];
    const double normale[3] = {0.2, 0.1, 1.0};
    double o[3], x[3], y[3], z[3];
    RiferimentoLocale(1, normale, 4, punti, o, x, y, z);
    EXPECT_NEAR(ProdottoScalare(x, z), 0.0, 1e-12);
    EXPECT_NEAR(ProdottoScalare(y, z), 0.0, 1e-12);
    EXPECT_NEAR(punti[0], 0.0, 1e-12);
    EXPECT_NEAR(DistanzaPunti3D(punti + 3, punti + 6), DistanzaPunti3D(originali + 3, originali + 6), 1e-12);
    RiferimentoLocale(0, normale, 4, punti, o, x, y, z);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(punti[i], originali[i], 1e-12);
}

} // namespace
