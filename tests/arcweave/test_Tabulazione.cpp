#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "arcweave/CCurvaBSpline.h"
#include "arcweave/CCurvaParametrica.h"

namespace {

class CurvaFunzione : public CCurvaParametrica {
public:
    explicit CurvaFunzione(std::function<void(double, double*)> f) : m_f(std::move(f)) {}
    int PuntoInParametro(double u, double, double* p) override
    {
        m_f(u, p);
        return 0;
    }

private:
    std::function<void(double, double*)> m_f;
};

std::vector<double> Parametri(CCurvaParametrica& c, double passo, double t0, double t1)
{
    std::vector<double> valori(kParametriPerSpan);
    int n = 0;
    c.TabulaIntervallo(passo, t0, t1, 1, 0.0, &n, valori.data());
    valori.resize(n);
    return valori;
}

TEST(Tabulazione, StraightAndClosedIntervalsGiveTheirEnds)
{
    CurvaFunzione retta([](double u, double* p) {
        p[0] = 3 * u * u * u;
        p[1] = 6 * u * u * u;
        p[2] = 0;
    });
    EXPECT_EQ(Parametri(retta, 1e-9, 0.2, 0.9), (std::vector<double>{0.2, 0.9}));

    CurvaFunzione anello([](double u, double* p) {
        p[0] = u * (1 - u);
        p[1] = u * (1 - u) * (u - 0.5);
        p[2] = 0;
    });
    EXPECT_EQ(Parametri(anello, 1e-3, 0.0, 1.0), (std::vector<double>{0.0, 1.0}));
}

TEST(Tabulazione, TinyToleranceReachesTheDepthLimit)
{
    CurvaFunzione parabola([](double u, double* p) {
        p[0] = u;
        p[1] = u * u;
        p[2] = 0;
    });
    const std::vector<double> t = Parametri(parabola, 1e-12, 0.0, 1.0);
    ASSERT_EQ(t.size(), 1025u);
    for (int i = 0; i < 1025; ++i) EXPECT_DOUBLE_EQ(t[i], i / 1024.0);

    parabola.m_profonditaMassima = 30;
    EXPECT_EQ(Parametri(parabola, 1e-15, 0.0, 1.0).size(), 4097u);
}

TEST(Tabulazione, AcceptedIntervalsDeviateLessThanTheTolerance)
{
    CurvaFunzione seno([](double u, double* p) {
        p[0] = u;
        p[1] = std::sin(3 * u);
        p[2] = 0;
    });
    for (double passo : {0.1, 0.01, 0.001}) {
        const std::vector<double> t = Parametri(seno, passo, 0.0, 2.0);
        EXPECT_GT(t.size(), 2u);
        for (std::size_t i = 0; i + 1 < t.size(); ++i) {
            EXPECT_LT(t[i], t[i + 1]);
            // Distance of the curve's midpoint from the chord stays within the tolerance.
            const double x0 = t[i], y0 = std::sin(3 * t[i]), x1 = t[i + 1], y1 = std::sin(3 * t[i + 1]);
            const double m = (t[i] + t[i + 1]) / 2, ym = std::sin(3 * m);
            const double d = std::fabs((x1 - x0) * (ym - y0) - (y1 - y0) * (m - x0)) / std::hypot(x1 - x0, y1 - y0);
            EXPECT_LT(d, passo * 1.05);
        }
    }
}

struct Controlli {
    double** p;
    int n;
    Controlli(const std::vector<double>& xy) : n(static_cast<int>(xy.size() / 2))
    {
        p = CreaPuntiControllo(n, 1);
        for (int i = 0; i < n; ++i) {
            p[i][0] = xy[2 * i];
            p[i][1] = xy[2 * i + 1];
            p[i][3] = 1;
        }
    }
    ~Controlli() { LiberaPuntiControllo(p, n); }
};

TEST(Tabulazione, SpansShareTheirJointAndDegreeOneUsesTheBreakpoints)
{
    std::vector<double> nodi{0, 0, 0, 0.5, 1, 1, 1};
    std::vector<double> rotture{0, 0.5, 1};
    Controlli c({0, 0, 1, 1, 3, 3, 4, 4});
    CCurvaBSpline curva;
    curva.m_grado = 2;
    curva.m_nodi = nodi.data();
    curva.m_numeroNodi = 7;
    curva.m_controlli = c.p;
    curva.m_numeroControlli = 4;
    curva.m_rotture = rotture.data();
    curva.m_numeroRotture = 3;
    curva.m_intervalloU[0] = 0;
    curva.m_intervalloU[1] = 1;
    int k = 0;
    double* punti = curva.TabulaCurva(0.01, nullptr, &k);
    ASSERT_EQ(k, 3);
    EXPECT_EQ(punti[0], 0.0);
    EXPECT_NEAR(punti[3], 2.0, 1e-15);
    EXPECT_NEAR(punti[6], 4.0, 1e-6);
    CCurvaParametrica::LiberaPunti(punti);

    std::vector<double> lineari{0, 0, 0.3, 1, 1};
    std::vector<double> tre{0, 0.3, 1};
    Controlli d({0, 0, 5, 1, 0, 7});
    CCurvaBSpline spezzata;
    spezzata.m_grado = 1;
    spezzata.m_nodi = lineari.data();
    spezzata.m_numeroNodi = 5;
    spezzata.m_controlli = d.p;
    spezzata.m_numeroControlli = 3;
    spezzata.m_rotture = tre.data();
    spezzata.m_numeroRotture = 3;
    spezzata.m_intervalloU[0] = 0;
    spezzata.m_intervalloU[1] = 1;
    for (double passo : {1e-9, 100.0}) {
        punti = spezzata.TabulaCurva(passo, nullptr, &k);
        ASSERT_EQ(k, 3);
        EXPECT_EQ(punti[3], 5.0);
        EXPECT_EQ(punti[4], 1.0);
        CCurvaParametrica::LiberaPunti(punti);
    }
}

} // namespace
