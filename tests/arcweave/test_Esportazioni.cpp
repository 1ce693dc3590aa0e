// The tabulation, Bezier and circle exports, called through libArcweave.so.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "arcweave/Arcweave.h"

namespace {

constexpr double kSentinella = 12345.0;
constexpr int kPuntiChiamante = 2500;

struct Risultato {
    short stato = 0;
    int n = -77;
    std::vector<double> out = std::vector<double>(2 * kPuntiChiamante, kSentinella);
    double X(int i) const { return out[2 * i]; }
    double Y(int i) const { return out[2 * i + 1]; }
    bool CodaIntatta() const
    {
        for (std::size_t i = n > 0 ? 2 * static_cast<std::size_t>(n) : 0; i < out.size(); ++i)
            if (out[i] != kSentinella) return false;
        return true;
    }
};

Risultato Tabula(const std::vector<double>& xy, double passo, bool bezier = false)
{
    Risultato r;
    const short n = static_cast<short>(xy.size() / 2);
    r.stato = bezier ? TabulaArcweave2(n, xy.data(), passo, &r.n, r.out.data())
                     : TabulaArcweave(n, xy.data(), passo, &r.n, r.out.data());
    return r;
}

TEST(Esportazioni, StatusTableWritesNothingOnFailure)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> xy{0, 0, 1, 1, 2, 0};
    struct Caso {
        short n;
        double passo;
        short atteso;
    };
    const Caso casi[] = {{0, 1.0, -1}, {-4, 1.0, -1}, {0, nan, -1}, {3, 0.0, -2}, {3, -1.0, -2}, {3, nan, -2}};
    for (const Caso& c : casi) {
        for (bool bezier : {false, true}) {
            Risultato r;
            r.stato = bezier ? TabulaArcweave2(c.n, xy.data(), c.passo, &r.n, r.out.data())
                             : TabulaArcweave(c.n, xy.data(), c.passo, &r.n, r.out.data());
            EXPECT_EQ(r.stato, c.atteso) << c.n << " " << c.passo;
            EXPECT_EQ(r.n, -77);
            EXPECT_TRUE(r.CodaIntatta());
        }
    }
    int n = -77;
    EXPECT_EQ(TabulaArcweave(3, nullptr, 1.0, &n, nullptr), -1);
}

TEST(Esportazioni, ParabolicArcPointCounts)
{
    const std::vector<double> xy{0, 0, 1, 1, 2, 0};
    Risultato grossa = Tabula(xy, 1.0);
    ASSERT_EQ(grossa.stato, 0);
    ASSERT_EQ(grossa.n, 2);
    EXPECT_EQ(grossa.X(0), 0.0);
    EXPECT_EQ(grossa.Y(0), 0.0);
    EXPECT_NEAR(grossa.X(1), 2.0, 1e-6);
    EXPECT_NEAR(grossa.Y(1), 0.0, 1e-6);

    Risultato fine = Tabula(xy, 0.01);
    ASSERT_EQ(fine.n, 9);
    for (int i = 0; i < 9; ++i) {
        const double t = i < 8 ? i / 8.0 : 1 - 1e-7;
        EXPECT_NEAR(fine.X(i), 2 * t, 1e-14) << i;
        EXPECT_NEAR(fine.Y(i), 2 * t * (1 - t), 1e-14) << i;
    }
    EXPECT_TRUE(fine.CodaIntatta());
}

TEST(Esportazioni, TrueTypeContourHitsItsOnCurvePoints)
{
    // On-curve (0,0), off-curve (0,10) and (10,10), on-curve (10,0): the implied on-curve point
    // between the two off-curve points is (5,10).
    Risultato r = Tabula({0, 0, 0, 10, 10, 10, 10, 0}, 0.001);
    ASSERT_EQ(r.stato, 0);
    ASSERT_GT(r.n, 2);
    EXPECT_EQ(r.X(0), 0.0);
    EXPECT_EQ(r.Y(0), 0.0);
    EXPECT_NEAR(r.X(r.n - 1), 10.0, 1e-5);
    EXPECT_NEAR(r.Y(r.n - 1), 0.0, 1e-5);
    bool implicito = false;
    for (int i = 0; i < r.n; ++i) implicito |= std::fabs(r.X(i) - 5) < 1e-12 && std::fabs(r.Y(i) - 10) < 1e-12;
    EXPECT_TRUE(implicito);
    for (int i = 0; i + 1 < r.n; ++i) EXPECT_LT(r.X(i), r.X(i + 1));
}

TEST(Esportazioni, StraightSplinesStayOnTheirLine)
{
    for (const std::vector<double>& xy : {std::vector<double>{0, 0, 1, 2, 3, 6}, std::vector<double>{0, 0, 3, 3, 1, 1, 4, 4, 2, 2}}) {
        Risultato r = Tabula(xy, 1e-9);
        ASSERT_EQ(r.stato, 0);
        ASSERT_EQ(r.n, 2);
        EXPECT_EQ(r.X(0), 0.0);
        EXPECT_NEAR(r.X(1), xy[xy.size() - 2], 1e-5);
        EXPECT_NEAR(r.Y(1), xy.back(), 1e-5);
    }
    Risultato uno = Tabula({3, 4}, 0.1);
    ASSERT_EQ(uno.n, 2);
    EXPECT_EQ(uno.X(1), 3.0);
    EXPECT_EQ(uno.Y(1), 4.0);
    Risultato due = Tabula({1, 1, 5, 2}, 0.1);
    ASSERT_EQ(due.n, 2);
    EXPECT_EQ(due.X(0), 1.0);
    EXPECT_NEAR(due.X(1), 5.0, 1e-5);
    EXPECT_TRUE(due.CodaIntatta());
}

TEST(Esportazioni, NoCallWritesPastThe1025PointBound)
{
    Risultato minima = Tabula({0, 0, 1, 1, 2, 0}, 1e-12);
    ASSERT_EQ(minima.n, kArcweaveMassimoPunti);
    EXPECT_NEAR(minima.X(512), 1.0, 1e-15);
    EXPECT_TRUE(minima.CodaIntatta());

    // Many control points and a wiggly polygon still give one span of at most 1,025 points.
    unsigned seme = 7;
    auto casuale = [&]() {
        seme = seme * 1103515245u + 12345u;
        return ((seme >> 8) & 0xFFFF) / 65535.0;
    };
    for (int prova = 0; prova < 20; ++prova) {
        std::vector<double> xy;
        const int n = 3 + static_cast<int>(casuale() * 300);
        for (int i = 0; i < n; ++i) {
            xy.push_back(casuale() * 100);
            xy.push_back(casuale() * 100);
        }
        for (bool bezier : {false, true}) {
            if (bezier) xy.resize(2 * 25);
            Risultato r = Tabula(xy, casuale() < 0.5 ? 1e-10 : 0.5, bezier);
            ASSERT_EQ(r.stato, 0);
            EXPECT_GE(r.n, 2);
            EXPECT_LE(r.n, kArcweaveMassimoPunti);
            EXPECT_TRUE(r.CodaIntatta());
            EXPECT_EQ(r.X(0), xy[0]);
            EXPECT_EQ(r.Y(0), xy[1]);
        }
    }
}

TEST(Esportazioni, BezierTabulation)
{
    Risultato r = Tabula({0, 0, 1, 2, 2, 0}, 2.0, true);
    ASSERT_EQ(r.stato, 0);
    ASSERT_EQ(r.n, 2);
    EXPECT_EQ(r.X(1), 2.0);
    EXPECT_EQ(r.Y(1), 0.0);
    Risultato uno = Tabula({7, -1}, 0.5, true);
    ASSERT_EQ(uno.n, 2);
    EXPECT_EQ(uno.X(0), 7.0);
    EXPECT_EQ(uno.X(1), 7.0);
    EXPECT_EQ(uno.Y(1), -1.0);

    std::vector<double> troppi(2 * 26, 1.0);
    Risultato rifiutato = Tabula(troppi, 0.1, true);
    EXPECT_EQ(rifiutato.stato, kArcweaveNumeroErrato);
    EXPECT_EQ(rifiutato.n, -77);
    EXPECT_TRUE(rifiutato.CodaIntatta());
    troppi.resize(2 * 25);
    EXPECT_EQ(Tabula(troppi, 0.1, true).stato, 0);
}

TEST(Esportazioni, PointOnBezierByDeCasteljau)
{
    const double quadratica[6] = {0, 0, 1, 2, 2, 0};
    const double cubica[8] = {0, 0, 1, 3, 3, 3, 4, 0};
    struct Caso {
        short n;
        const double* xy;
        double t, x, y;
    };
    const Caso casi[] = {
        {3, quadratica, 0.0, 0, 0}, {3, quadratica, 0.5, 1, 1}, {3, quadratica, 1.0, 2, 0},
        {3, quadratica, 2.0, 4, -8}, {4, cubica, 0.5, 2, 2.25}, {4, cubica, 0.25, 0.90625, 1.6875},
    };
    for (const Caso& c : casi) {
        double p[3] = {9, 9, 9};
        ASSERT_EQ(PuntoSuBezier(c.n, c.xy, c.t, p), 0);
        EXPECT_NEAR(p[0], c.x, 1e-15) << c.t;
        EXPECT_NEAR(p[1], c.y, 1e-15) << c.t;
        EXPECT_EQ(p[2], 0.0);
    }
    double p[3] = {9, 9, 9};
    std::vector<double> troppi(2 * 26, 1.0);
    EXPECT_EQ(PuntoSuBezier(26, troppi.data(), 0.5, p), -1);
    EXPECT_EQ(PuntoSuBezier(0, quadratica, 0.5, p), -1);
    EXPECT_EQ(p[0], 9.0);
}

struct Cerchio {
    int esito = 0;
    double cx = kSentinella, cy = kSentinella, r = kSentinella;
};

Cerchio Adatta(const std::vector<double>& x, const std::vector<double>& y)
{
    Cerchio c;
    c.esito = CerchioMinimiQuadrati(static_cast<int>(x.size()), x.data(), y.data(), &c.cx, &c.cy, &c.r);
    return c;
}

Cerchio AdattaAngoli(double cx, double cy, double r, const std::vector<double>& angoli)
{
    std::vector<double> x, y;
    for (double a : angoli) {
        x.push_back(cx + r * std::cos(a));
        y.push_back(cy + r * std::sin(a));
    }
    return Adatta(x, y);
}

TEST(Esportazioni, CircleFitRecoversKnownCircles)
{
    Cerchio quadrato = Adatta({2, 0, -2, 0}, {0, 2, 0, -2});
    EXPECT_EQ(quadrato.esito, 0);
    EXPECT_EQ(quadrato.cx, 0.0);
    EXPECT_EQ(quadrato.r, 2.0);

    Cerchio quattro = AdattaAngoli(3, 1, 2, {0.1, 1.3, 2.9, 4.4});
    EXPECT_GT(quattro.esito, 0);
    EXPECT_NEAR(quattro.cx, 3.0, 1e-5);
    EXPECT_NEAR(quattro.cy, 1.0, 1e-5);
    EXPECT_NEAR(quattro.r, 2.0, 1e-5);

    std::vector<double> x, y;
    for (int i = 0; i < 60; ++i) {
        const double a = i * 2 * M_PI / 60 + 0.01 * std::sin(i * 7.3);
        const double rumore = 0.01 * std::sin(i * 12.9 + 1);
        x.push_back(3 + (5 + rumore) * std::cos(a));
        y.push_back(-2 + (5 + rumore) * std::sin(a));
    }
    Cerchio rumoroso = Adatta(x, y);
    EXPECT_GE(rumoroso.esito, 0);
    EXPECT_NEAR(rumoroso.cx, 3.0, 0.01);
    EXPECT_NEAR(rumoroso.cy, -2.0, 0.01);
    EXPECT_NEAR(rumoroso.r, 5.0, 0.01);

    Cerchio arco = AdattaAngoli(3, 1, 2, {0.1, 0.3, 0.5, 0.7});
    EXPECT_EQ(arco.esito, -1);
    EXPECT_NE(arco.cx, kSentinella);
    EXPECT_TRUE(std::isfinite(arco.r));
}

TEST(Esportazioni, CircleFitRefusesDegenerateInput)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Caso {
        std::vector<double> x, y;
    };
    const Caso casi[] = {
        {{0, 1, 2}, {0, 1, 0}},
        {{0, 1, 2, 3}, {0, 0, 0, 0}},
        {{1, 2, 3, 4}, {2, 4, 6, 8}},
        {{5, 5, 5, 5}, {-1, -1, -1, -1}},
        {{0, 1, nan, 0}, {0, 0, 1, 1}},
    };
    for (const Caso& c : casi) {
        Cerchio r = Adatta(c.x, c.y);
        EXPECT_EQ(r.esito, -2);
        EXPECT_EQ(r.cx, kSentinella);
        EXPECT_EQ(r.cy, kSentinella);
        EXPECT_EQ(r.r, kSentinella);
    }
    double cx = 0, cy = 0, r = 0;
    const double v[4] = {0, 1, 1, 0};
    EXPECT_EQ(CerchioMinimiQuadrati(4, v, nullptr, &cx, &cy, &r), -2);
}

} // namespace
