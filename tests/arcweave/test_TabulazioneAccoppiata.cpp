#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "arcweave/CCurvaBezier.h"
#include "arcweave/CCurvaParametrica.h"

namespace {

// A patch of two parameters: (u, v, u * v + v * v).
class Superficie : public CCurvaParametrica {
public:
    int PuntoInParametro(double u, double v, double* p) override
    {
        p[0] = u;
        p[1] = v;
        p[2] = u * v + v * v;
        return 0;
    }
};

// The same patch along the diagonal u = v = a + (b - a) t, as a curve of its own.
class Diagonale : public CCurvaParametrica {
public:
    Diagonale(double a, double b) : m_a(a), m_b(b) {}
    int PuntoInParametro(double t, double, double* p) override
    {
        const double s = m_a + (m_b - m_a) * t;
        p[0] = p[1] = s;
        p[2] = 2 * s * s;
        return 0;
    }

private:
    double m_a, m_b;
};

void LineaNelPiano(CCurvaBezier& c, double a, double b)
{
    c.ImpostaGrado(1);
    c.Controllo(0)[0] = c.Controllo(0)[1] = a;
    c.Controllo(1)[0] = c.Controllo(1)[1] = b;
}

std::vector<double> Punti(double* p, const int* n)
{
    std::vector<double> r(p, p + 3 * *n);
    CCurvaParametrica::LiberaPunti(p);
    return r;
}

// A curve drawn in the parameter plane of a patch tabulates as the patch's points along it, with
// the flatness measured on those points: the same polyline as the mapped curve tabulated directly.
TEST(TabulazioneAccoppiata, FollowsTheMappedCurveOnThePatch)
{
    Superficie patch;
    for (const double passo : {0.05, 1e-3, 1e-12}) {
        CCurvaBezier traccia;
        LineaNelPiano(traccia, 0.0, 1.0);
        traccia.m_accoppiato = 1;
        int n = 0;
        const std::vector<double> accoppiati = Punti(traccia.TabulaCurva(passo, &patch, &n), &n);
        Diagonale diretta(0.0, 1.0);
        int attesi = 0;
        EXPECT_EQ(accoppiati, Punti(diretta.TabulaCurva(passo, nullptr, &attesi), &attesi)) << passo;
        EXPECT_GT(n, 2);
        EXPECT_LE(n, 1025);

        // The paired object may also come from the object's own field; an edge is a sub-range.
        traccia.m_oggettoAccoppiato = &patch;
        const std::vector<double> bordo = Punti(traccia.TabulaBordo(passo, 0.25, 0.75, 0, 1, nullptr, &n), &n);
        Diagonale parte(0.25, 0.75);
        int m = 0;
        const std::vector<double> bordoDiretto = Punti(parte.TabulaBordo(passo, 0.0, 1.0, 0, 1, nullptr, &m), &m);
        ASSERT_EQ(n, m);
        for (int i = 0; i < 3 * n; ++i) EXPECT_NEAR(bordo[i], bordoDiretto[i], 1e-12);
    }

    // Unpaired objects ignore the argument; an object paired with itself tabulates by itself.
    CCurvaBezier sola;
    LineaNelPiano(sola, 0.0, 1.0);
    int n = 0;
    const std::vector<double> retta = Punti(sola.TabulaCurva(1e-3, &patch, &n), &n);
    EXPECT_EQ(retta, (std::vector<double>{0, 0, 0, 1, 1, 0}));
    sola.m_accoppiato = 1;
    EXPECT_EQ(Punti(sola.TabulaCurva(1e-3, &sola, &n), &n), retta);
}

TEST(TabulazioneAccoppiata, PairsAreAppendedAndBounded)
{
    Superficie patch;
    CCurvaBezier traccia;
    LineaNelPiano(traccia, 0.0, 1.0);
    std::vector<double> us(kParametriPerSpan, -1), vs(kParametriPerSpan, -1);
    int n = 0;
    const int primi = traccia.TabulaAccoppiata(1e-3, 0.0, 0.5, &patch, &n, us.data(), vs.data());
    EXPECT_EQ(primi, n);
    EXPECT_EQ(us[0], 0.0);
    EXPECT_EQ(vs[n - 1], 0.5);
    const int tutti = traccia.TabulaAccoppiata(1e-3, 0.5, 1.0, &patch, &n, us.data(), vs.data());
    EXPECT_EQ(tutti, n);
    EXPECT_GT(tutti, primi);
    EXPECT_EQ(us[primi], 0.5);
    EXPECT_EQ(us[tutti - 1], 1.0);
    for (int i = 1; i < tutti; ++i) {
        EXPECT_GE(us[i], us[i - 1]);
        EXPECT_EQ(us[i], vs[i]);
    }
    // A full list takes no more than its room.
    n = kParametriPerSpan - 3;
    traccia.TabulaAccoppiata(1e-12, 0.0, 1.0, &patch, &n, us.data(), vs.data());
    EXPECT_EQ(n, kParametriPerSpan);
}

} // namespace
