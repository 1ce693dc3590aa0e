// The quick tabulation of TabulaArcweave against the general curve object's, bit for bit, on
// seeded random outlines: font-unit quadratics, longer splines, straight, folded and closed
// control polygons, extreme sizes, and tolerances set exactly at a sample's distance so that
// the flatness tests fall on the tolerance itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

#include "arcweave/Arcweave.h"
#include "arcweave/CCurvaParametrica.h"
#include "arcweave/Geometria.h"
#include "arcweave/TabulazioneQuadratica.h"

namespace {

struct Caso {
    std::vector<double> xy;
    double passo = 1.0;
};

std::string Descrivi(const Caso& c)
{
    std::ostringstream s;
    s.precision(17);
    s << "n=" << c.xy.size() / 2 << " passo=" << c.passo << " xy=";
    for (double v : c.xy) s << v << ' ';
    return s.str();
}

std::vector<double> Generale(const Caso& c)
{
    int k = 0;
    double* punti = TabulaQuadraticaGenerale(static_cast<int>(c.xy.size() / 2), c.xy.data(), c.passo, &k);
    std::vector<double> xy;
    for (int i = 0; i < k; ++i) {
        xy.push_back(punti[3 * i]);
        xy.push_back(punti[3 * i + 1]);
    }
    CCurvaParametrica::LiberaPunti(punti);
    return xy;
}

// The distance from its chord of one sample of an interval of the bisection, as the general
// flatness test measures it: a tolerance equal to it, or one step either side, makes that test
// a tie.
double DistanzaCampione(const std::vector<double>& xy, int profondita, int indice, int campione)
{
    CurvaQuadraticaGenerale generale(static_cast<int>(xy.size() / 2), xy.data());
    const double passo = std::ldexp(1.0, -profondita);
    double punti[3 * kCampioniScostamento];
    generale.Curva()->CampionaIntervallo(kCampioniScostamento, 1, 0.0, indice * passo, (indice + 1) * passo, punti);
    int stato = 0;
    return DistanzaPuntoRetta(punti + 3 * campione, punti, punti + 3 * (kCampioniScostamento - 1), &stato);
}

Caso CasoCasuale(std::mt19937_64& caso)
{
    std::uniform_real_distribution<double> unita(0.0, 1.0);
    const auto tra = [&](double a, double b) { return a + (b - a) * unita(caso); };
    const int genere = static_cast<int>(caso() % 100);
    int n = 3;
    if (genere >= 75) n = 4 + static_cast<int>(caso() % 6);
    if (genere >= 99) n = 10 + static_cast<int>(caso() % 30);
    Caso c;
    c.xy.resize(2 * static_cast<std::size_t>(n));
    const int forma = static_cast<int>(caso() % 10);
    const double scala = std::pow(10.0, tra(-3, 4));
    for (int i = 0; i < n; ++i) {
        if (forma <= 3) { // font units scaled to drawing units
            c.xy[2 * i] = static_cast<double>(static_cast<int>(caso() % 4097) - 2048) * (scala / 2048);
            c.xy[2 * i + 1] = static_cast<double>(static_cast<int>(caso() % 4097) - 2048) * (scala / 2048);
        } else {
            c.xy[2 * i] = tra(-scala, scala);
            c.xy[2 * i + 1] = tra(-scala, scala);
        }
    }
    const double ax = c.xy[0], ay = c.xy[1], bx = c.xy[2 * n - 2], by = c.xy[2 * n - 1];
    switch (forma) {
    case 4: // on one line, in any order, some points repeated
        for (int i = 1; i < n - 1; ++i) {
            const double u = caso() % 3 == 0 ? 0.0 : tra(-1, 2);
            c.xy[2 * i] = ax + u * (bx - ax);
            c.xy[2 * i + 1] = ay + u * (by - ay);
        }
        break;
    case 5: // almost on one line
        for (int i = 1; i < n - 1; ++i) {
            const double u = tra(0, 1), e = tra(-1, 1) * std::pow(10.0, tra(-16, -4));
            c.xy[2 * i] = ax + u * (bx - ax) - e * (by - ay);
            c.xy[2 * i + 1] = ay + u * (by - ay) + e * (bx - ax);
        }
        break;
    case 6: // closed: the last point on the first
        c.xy[2 * n - 2] = ax;
        c.xy[2 * n - 1] = ay;
        break;
    case 7: // a repeated control point, or all of them one point
        if (caso() % 4 == 0) {
            for (int i = 1; i < n; ++i) {
                c.xy[2 * i] = ax;
                c.xy[2 * i + 1] = ay;
            }
        } else {
            const int i = static_cast<int>(caso() % (n - 1));
            c.xy[2 * i + 2] = c.xy[2 * i];
            c.xy[2 * i + 3] = c.xy[2 * i + 1];
        }
        break;
    case 8: { // extreme sizes, some beyond the quick path
        const double f = std::pow(10.0, caso() % 2 ? tra(60, 110) : tra(-90, -40));
        for (double& v : c.xy) v *= f;
        break;
    }
    default: break;
    }
    double estensione = 0;
    for (int i = 1; i < n; ++i)
        estensione = std::fmax(estensione, std::hypot(c.xy[2 * i] - ax, c.xy[2 * i + 1] - ay));
    if (!(estensione > 0)) estensione = 1;
    // Mostly tolerances a text conversion uses; some down to the depth limit, some huge.
    const int tolleranza = static_cast<int>(caso() % 1000);
    if (tolleranza < 930) c.passo = estensione * std::pow(10.0, tra(-2, 0));
    else if (tolleranza < 932) c.passo = estensione * std::pow(10.0, tra(-13, -2));
    else if (tolleranza < 950) c.passo = estensione * std::pow(10.0, tra(0, 3));
    else {
        const int profondita = static_cast<int>(caso() % 4);
        const int indice = static_cast<int>(caso() % (1u << profondita));
        const int campione = 1 + static_cast<int>(caso() % (kCampioniScostamento - 2));
        const double d = DistanzaCampione(c.xy, profondita, indice, campione);
        const double infinito = std::numeric_limits<double>::infinity();
        const int lato = static_cast<int>(caso() % 3);
        c.passo = lato == 0 ? d : std::nextafter(d, lato == 1 ? infinito : 0.0);
        if (!(c.passo > 0)) c.passo = estensione * 1e-3;
    }
    return c;
}

bool Uguali(const std::vector<double>& a, const double* b, int n)
{
    return a.size() == 2 * static_cast<std::size_t>(n) && std::memcmp(a.data(), b, a.size() * sizeof(double)) == 0;
}

} // namespace

TEST(TabulazioneQuadratica, SameBitsAsTheGeneralCurveOnRandomOutlines)
{
    std::mt19937_64 caso(20261214);
    std::vector<double> out(2 * kArcweaveMassimoPunti);
    int veloci = 0;
    for (int i = 0; i < 100000; ++i) {
        const Caso c = CasoCasuale(caso);
        const std::vector<double> atteso = Generale(c);
        int k = -1;
        const int n = static_cast<int>(c.xy.size() / 2);
        if (TabulaQuadraticaUniforme(n, c.xy.data(), c.passo, &k, out.data())) {
            ++veloci;
            ASSERT_TRUE(Uguali(atteso, out.data(), k)) << "case " << i << ": " << k << " points, expected "
                                                        << atteso.size() / 2 << "; " << Descrivi(c);
        }
        // The export gives the same whichever path it takes.
        int kEsportato = -1;
        ASSERT_EQ(TabulaArcweave(static_cast<short>(n), c.xy.data(), c.passo, &kEsportato, out.data()), 0);
        ASSERT_TRUE(Uguali(atteso, out.data(), kEsportato)) << "case " << i << ": " << Descrivi(c);
    }
    // Nearly all cases take the quick path; the rest are the sizes beyond it.
    EXPECT_GT(veloci, 95000);
}

TEST(TabulazioneQuadratica, InputsOutsideTheQuickPathAreLeftToTheGeneralOne)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    std::vector<double> out(2 * kArcweaveMassimoPunti);
    int k = -1;
    const double pochi[] = {0, 0, 1, 1};
    EXPECT_FALSE(TabulaQuadraticaUniforme(2, pochi, 0.1, &k, out.data()));
    for (double v : {nan, inf, 1e71}) {
        const double xy[] = {0, 0, v, 1, 2, 0};
        EXPECT_FALSE(TabulaQuadraticaUniforme(3, xy, 0.1, &k, out.data()));
        const std::vector<double> atteso = Generale({{0, 0, v, 1, 2, 0}, 0.1});
        ASSERT_EQ(TabulaArcweave(3, xy, 0.1, &k, out.data()), 0);
        EXPECT_EQ(k, static_cast<int>(atteso.size() / 2));
    }
}
