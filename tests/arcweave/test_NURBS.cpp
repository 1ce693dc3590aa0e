// The NURBS exports, called through libArcweave.so; the curves they return are checked with the
// library's own B-spline evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "arcweave/Arcweave.h"
#include "arcweave/CCurvaBSpline.h"

namespace {

struct Nurbs {
    int stato = 0;
    short grado = -7;
    int K = -7, N = -7;
    SAFEARRAY* nodi = nullptr;
    SAFEARRAY* controlli = nullptr;
    ~Nurbs()
    {
        SafeArrayDestroy(nodi);
        SafeArrayDestroy(controlli);
    }
    std::vector<double> Valori(SAFEARRAY* psa) const
    {
        LONG hi = -1;
        SafeArrayGetUBound(psa, 1, &hi);
        void* dati = nullptr;
        SafeArrayAccessData(psa, &dati);
        std::vector<double> v(static_cast<double*>(dati), static_cast<double*>(dati) + hi + 1);
        SafeArrayUnaccessData(psa);
        return v;
    }
};

void Calcola(Nurbs& r, const std::vector<double>& punti, double tolleranza = 1e-6, const double* t0 = nullptr,
             const double* t1 = nullptr)
{
    r.stato = SplineDXF_NURBS(static_cast<int>(punti.size() / 3), punti.data(), tolleranza, t0, t1, 0, &r.grado,
                              &r.K, &r.N, &r.nodi, &r.controlli);
}

// Evaluates the returned B-spline at u.
struct Valutatore {
    std::vector<double> nodi;
    double** controlli = nullptr;
    int n = 0;
    CCurvaBSpline curva;
    Valutatore(const Nurbs& r) : nodi(r.Valori(r.nodi))
    {
        const std::vector<double> c = r.Valori(r.controlli);
        n = r.N;
        controlli = CreaPuntiControllo(n, 1);
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < 3; ++k) controlli[i][k] = c[3 * i + k];
            controlli[i][3] = 1;
        }
        curva.m_grado = 3;
        curva.m_nodi = nodi.data();
        curva.m_numeroNodi = static_cast<int>(nodi.size());
        curva.m_controlli = controlli;
        curva.m_numeroControlli = n;
        curva.m_intervalloU[0] = nodi.front();
        curva.m_intervalloU[1] = nodi.back();
    }
    ~Valutatore() { LiberaPuntiControllo(controlli, n); }
    std::vector<double> Punto(double u)
    {
        std::vector<double> p(3);
        curva.PuntoInParametro(u, 0, p.data());
        return p;
    }
};

std::vector<double> PuntiSinusoide(int m)
{
    std::vector<double> p;
    for (int j = 0; j < m; ++j) {
        p.push_back(j * 0.8);
        p.push_back(std::sin(j * 0.7) * 2);
        p.push_back(0.05 * j * j);
    }
    return p;
}

TEST(NURBS, CurvePassesThroughEveryFitPoint)
{
    const std::vector<double> q = PuntiSinusoide(12);
    Nurbs r;
    Calcola(r, q);
    ASSERT_EQ(r.stato, 0);
    EXPECT_EQ(r.grado, 3);
    EXPECT_EQ(r.K, 14);
    EXPECT_EQ(r.N, 14);
    const std::vector<double> nodi = r.Valori(r.nodi);
    ASSERT_EQ(nodi.size(), 18u);
    EXPECT_EQ(r.Valori(r.controlli).size(), 3u * (14 + 100));

    Valutatore v(r);
    double s = 0;
    for (int j = 0; j < 12; ++j) {
        if (j > 0) s += std::sqrt(std::pow(q[3 * j] - q[3 * j - 3], 2) + std::pow(q[3 * j + 1] - q[3 * j - 2], 2)
                                  + std::pow(q[3 * j + 2] - q[3 * j - 1], 2));
        const std::vector<double> p = v.Punto(s);
        const double tolleranza = j == 11 ? 1e-5 : 1e-9;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], q[3 * j + k], tolleranza) << j;
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(nodi[i], 0.0);
        EXPECT_NEAR(nodi[14 + i], s, 1e-12);
    }
}

TEST(NURBS, TwoPointsGiveTheStraightSegmentOrTheTangentCubic)
{
    Nurbs retta;
    Calcola(retta, {1, 1, 0, 4, 7, 0});
    ASSERT_EQ(retta.stato, 0);
    EXPECT_EQ(retta.K, 4);
    EXPECT_EQ(retta.N, 4);
    const double L = std::sqrt(9.0 + 36.0);
    const std::vector<double> nodi = retta.Valori(retta.nodi);
    EXPECT_EQ(nodi, (std::vector<double>{0, 0, 0, 0, L, L, L, L}));
    const std::vector<double> c = retta.Valori(retta.controlli);
    const double attesi[4][2] = {{1, 1}, {2, 3}, {3, 5}, {4, 7}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(c[3 * i], attesi[i][0], 1e-12);
        EXPECT_NEAR(c[3 * i + 1], attesi[i][1], 1e-12);
    }

    const double t0[3] = {0, 1, 0}, t1[3] = {0, 1, 0};
    Nurbs tangenti;
    Calcola(tangenti, {0, 0, 0, 3, 0, 0}, 1e-6, t0, t1);
    ASSERT_EQ(tangenti.stato, 0);
    const std::vector<double> ct = tangenti.Valori(tangenti.controlli);
    EXPECT_NEAR(ct[3], 0.0, 1e-12);
    EXPECT_NEAR(ct[4], 1.0, 1e-12);
    EXPECT_NEAR(ct[6], 3.0, 1e-12);
    EXPECT_NEAR(ct[7], -1.0, 1e-12);
}

TEST(NURBS, TangentsAreFirstDerivativesAndTinyOrMissingOnesCountAsNone)
{
    const std::vector<double> q = PuntiSinusoide(8);
    const double t0[3] = {0.6, 0.8, 0};
    Nurbs r;
    Calcola(r, q, 1e-6, t0, nullptr);
    ASSERT_EQ(r.stato, 0);
    Valutatore v(r);
    const double h = 1e-7;
    const std::vector<double> a = v.Punto(0), b = v.Punto(h);
    EXPECT_NEAR((b[0] - a[0]) / h, 0.6, 1e-4);
    EXPECT_NEAR((b[1] - a[1]) / h, 0.8, 1e-4);

    const double minuscola[3] = {1e-9, 0, 0}, zero[3] = {0, 0, 0};
    Nurbs senza, piccola;
    Calcola(senza, q, 1e-6, nullptr, nullptr);
    Calcola(piccola, q, 1e-6, minuscola, zero);
    ASSERT_EQ(senza.stato, 0);
    ASSERT_EQ(piccola.stato, 0);
    EXPECT_EQ(senza.Valori(senza.controlli), piccola.Valori(piccola.controlli));
}

TEST(NURBS, FitPointsWithinTheToleranceAreDropped)
{
    Nurbs r;
    Calcola(r, {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}, 1.0);
    ASSERT_EQ(r.stato, 0);
    EXPECT_EQ(r.N, 4);
    const std::vector<double> c = r.Valori(r.controlli);
    EXPECT_NEAR(c[9], 2.0, 1e-12);

    struct Caso {
        std::vector<double> punti;
        double tolleranza;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Caso rifiutati[] = {
        {{}, 1e-6}, {{1, 2, 3}, 1e-6}, {{0, 0, 0, 0.5, 0, 0, 0, 0.5, 0}, 1.0}, {{0, 0, 0, 1, nan, 0}, 1e-6}};
    for (const Caso& c : rifiutati) {
        Nurbs n;
        Calcola(n, c.punti, c.tolleranza);
        EXPECT_EQ(n.stato, -2);
        EXPECT_EQ(n.grado, -7);
        EXPECT_EQ(n.K, -7);
        EXPECT_EQ(n.nodi, nullptr);
        EXPECT_EQ(n.controlli, nullptr);
    }
}

TEST(NURBS, AtMost1638KeptFitPoints)
{
    std::vector<double> punti;
    for (int i = 0; i < 1639; ++i) {
        punti.push_back(i);
        punti.push_back(std::sin(i * 0.1));
        punti.push_back(0);
    }
    Nurbs troppi;
    Calcola(troppi, punti);
    EXPECT_EQ(troppi.stato, -1);
    EXPECT_EQ(troppi.nodi, nullptr);
    punti.resize(3 * 1638);
    Nurbs giusti;
    Calcola(giusti, punti);
    EXPECT_EQ(giusti.stato, 0);
    EXPECT_EQ(giusti.K, 1640);
}

TEST(NURBS, CallersArraysAreResized)
{
    const std::vector<double> q = PuntiSinusoide(5);
    Nurbs r;
    r.nodi = SafeArrayCreateVector(VT_R8, 5, 3);
    r.controlli = SafeArrayCreateVector(VT_R8, 0, 1);
    Calcola(r, q);
    ASSERT_EQ(r.stato, 0);
    LONG lo = -1;
    SafeArrayGetLBound(r.nodi, 1, &lo);
    EXPECT_EQ(lo, 0);
    const std::vector<double> nodi = r.Valori(r.nodi);
    ASSERT_EQ(nodi.size(), static_cast<std::size_t>(r.K + 4));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(nodi[r.K + i], nodi.back());
    EXPECT_EQ(r.Valori(r.controlli).size(), 3u * (r.N + 1));

    Nurbs interi;
    interi.nodi = SafeArrayCreateVector(VT_I4, 0, 3);
    Calcola(interi, q);
    EXPECT_EQ(interi.stato, -5);
    EXPECT_EQ(interi.nodi->cbElements, 4u);

    Nurbs bloccato;
    bloccato.controlli = SafeArrayCreateVector(VT_R8, 0, 2);
    SafeArrayLock(bloccato.controlli);
    Calcola(bloccato, q);
    EXPECT_EQ(bloccato.stato, -5);
    EXPECT_NE(bloccato.nodi, nullptr);
    EXPECT_EQ(bloccato.controlli->rgsabound[0].cElements, 2u);
    SafeArrayUnlock(bloccato.controlli);
}

struct Tabulato {
    int stato = 0;
    int n = -7;
    double* punti = nullptr;
    ~Tabulato() { std::free(punti); }
};

void Diretta(Tabulato& t, int modo, const std::vector<double>& punti, const std::vector<double>& nodi, double passo)
{
    t.stato = SplineDXF_NURBS_Diretta(modo, static_cast<int>(punti.size() / 3), punti.data(), 1e-6, nullptr, nullptr,
                                      0, static_cast<int>(nodi.size()), nodi.empty() ? nullptr : nodi.data(), passo,
                                      &t.n, &t.punti);
}

TEST(NURBS, DirectTabulationOfFitPoints)
{
    Tabulato retta;
    Diretta(retta, 0, {0, 0, 0, 2, 1, 0}, {}, 0.001);
    EXPECT_EQ(retta.stato, -1);
    ASSERT_EQ(retta.n, 2);
    ASSERT_NE(retta.punti, nullptr);
    EXPECT_EQ(retta.punti[0], 0.0);
    EXPECT_NEAR(retta.punti[3], 2.0, 1e-6);

    const std::vector<double> q = PuntiSinusoide(12);
    Tabulato predefinito, centesimo, minimo;
    Diretta(predefinito, 0, q, {}, 0.0);
    Diretta(centesimo, 0, q, {}, 0.01);
    Diretta(minimo, 0, q, {}, 1e-12);
    ASSERT_EQ(predefinito.stato, 0);
    ASSERT_EQ(predefinito.n, centesimo.n);
    for (int i = 0; i < 3 * predefinito.n; ++i) EXPECT_EQ(predefinito.punti[i], centesimo.punti[i]);
    EXPECT_NEAR(predefinito.punti[0], q[0], 1e-12);
    EXPECT_NEAR(predefinito.punti[3 * predefinito.n - 2], q[q.size() - 2], 1e-5);
    EXPECT_EQ(minimo.n, kArcweaveMassimoPunti);
}

TEST(NURBS, DirectModeWithControlPointsAndKnots)
{
    const std::vector<double> bezier{0, 0, 0, 1, 3, 0, 3, 3, 0, 4, 0, 0};
    Tabulato cubica;
    Diretta(cubica, 1, bezier, {0, 0, 0, 0, 1, 1, 1, 1}, 0.001);
    ASSERT_EQ(cubica.stato, 0);
    EXPECT_GT(cubica.n, 2);
    EXPECT_EQ(cubica.punti[0], 0.0);
    EXPECT_NEAR(cubica.punti[3 * cubica.n - 3], 4.0, 1e-5);
    for (int i = 0; i < cubica.n; ++i) EXPECT_LE(cubica.punti[3 * i + 1], 2.25 + 1e-12);

    Tabulato lineare;
    Diretta(lineare, 1, {0, 0, 0, 1, 1, 0, 2, 0, 0}, {0, 0, 0.5, 1, 1}, 0.001);
    EXPECT_EQ(lineare.stato, -1);
    EXPECT_EQ(lineare.n, 2);

    // Knots that start below zero are tabulated from parameter 0.
    const std::vector<double> nodi{-1, -1, -1, 0.5, 2, 2, 2};
    const std::vector<double> punti{0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 0};
    Tabulato negativo;
    Diretta(negativo, 1, punti, nodi, 0.01);
    ASSERT_EQ(negativo.stato, 0);
    std::vector<double> copia = nodi;
    double** c = CreaPuntiControllo(4, 1);
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 3; ++k) c[i][k] = punti[3 * i + k];
        c[i][3] = 1;
    }
    CCurvaBSpline curva;
    curva.m_grado = 2;
    curva.m_nodi = copia.data();
    curva.m_numeroNodi = 7;
    curva.m_controlli = c;
    curva.m_numeroControlli = 4;
    curva.m_intervalloU[0] = -1;
    curva.m_intervalloU[1] = 2;
    double inizio[3];
    curva.PuntoInParametro(0.0, 0, inizio);
    LiberaPuntiControllo(c, 4);
    EXPECT_EQ(negativo.punti[0], inizio[0]);
    EXPECT_EQ(negativo.punti[1], inizio[1]);
}

TEST(NURBS, DirectModeRefusesBadArguments)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> punti{0, 0, 0, 1, 3, 0, 3, 3, 0, 4, 0, 0};
    struct Caso {
        std::vector<double> punti, nodi;
    };
    const Caso casi[] = {
        {punti, {}},
        {punti, {0, 0, 1, 1, 1}},
        {punti, {0, 0, 0, 0.5, 0.2, 1, 1, 1}},
        {punti, {0, 0, 0, 0, nan, 1, 1, 1}},
        {punti, {1, 1, 1, 1, 1, 1, 1, 1}},
        {punti, {-3, -3, -3, -3, -2, -1, -1, -1}},
        {punti, std::vector<double>(40, 0.0)},
        {{0, 0, 0}, {0, 0, 1, 1}},
    };
    for (const Caso& c : casi) {
        Tabulato t;
        Diretta(t, 1, c.punti, c.nodi, 0.01);
        EXPECT_EQ(t.stato, -2);
        EXPECT_EQ(t.n, -7);
        EXPECT_EQ(t.punti, nullptr);
    }
    int n = 0;
    EXPECT_EQ(SplineDXF_NURBS_Diretta(1, 4, punti.data(), 0, nullptr, nullptr, 0, 8, nullptr, 0.01, &n, nullptr), -2);
}

} // namespace
