// The contact search's per-site shortcuts against the functions they stand for, on seeded random
// inputs that include the tests' boundaries.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "geometry/ClassificazionePunti.h"
#include "geometry/ElementoGeometrico.h"
#include "geometry/RegoleNumeriche.h"
#include "voronoi/CVoronoi.h"
#include "voronoi/Contorni.h"
#include "voronoi/detail/LatiGiunto.h"

namespace
{
// A segment, an arc either way or a corner point, with its end near (x, y) when fine, else its start.
ElementoGeometrico ElementoViciniCasuale(std::mt19937& caso, double x, double y, bool fine)
{
    std::uniform_real_distribution<double> u(0, 1);
    const double a = 2 * M_PI * u(caso), l = 0.01 + 20 * u(caso);
    const int tipo = static_cast<int>(3 * u(caso));
    if (tipo == 0) {
        const double ax = x + l * std::cos(a), ay = y + l * std::sin(a);
        return fine ? ElementoSegmento(ax, ay, x, y) : ElementoSegmento(x, y, ax, ay);
    }
    if (tipo == 1) {
        const double r = (u(caso) < 0.5 ? -1 : 1) * l;
        const double cx = x - std::fabs(r) * std::cos(a), cy = y - std::fabs(r) * std::sin(a);
        const double ampiezza = 3 * u(caso) + 0.001;
        // The arc runs from angolo1 to angolo2 counter-clockwise; its end or start is at angle a.
        const bool fineInA2 = fine == (r >= 0);
        return fineInA2 ? ElementoArco(cx, cy, r, a - ampiezza, a) : ElementoArco(cx, cy, r, a, a + ampiezza);
    }
    ElementoGeometrico p = ElementoPunto(x, y);
    p.raggio = -0.001;
    p.angolo1 = NormalizzaAngolo(a);
    p.angolo2 = NormalizzaAngolo(a + 3 * u(caso));
    return p;
}

// A point at distance d from the line through (cx, cy) along angle theta, as the tests measure it.
void PuntoDaLinea(double cx, double cy, double theta, double t, double d, double* x, double* y)
{
    *x = cx + t * std::cos(theta) - d * std::sin(theta);
    *y = cy + t * std::sin(theta) + d * std::cos(theta);
}

double DistanzaViciniCasuale(std::mt19937& caso)
{
    std::uniform_real_distribution<double> u(0, 1);
    const double eps = 0.001;
    const double scelte[] = {eps, -eps, eps * (1 + 1e-15), eps * (1 - 1e-15), -eps * (1 + 1e-15), -eps * (1 - 1e-15), 0};
    if (u(caso) < 0.6) return scelte[static_cast<int>(7 * u(caso))];
    return 30 * (u(caso) - 0.5);
}
} // namespace

// The side tests with the directions kept per site give what SettorePuntoSpigolo and
// RegionePuntoArco give, also on the tolerance's edges.
TEST(ViciniContatti, LatiGiuntoComeLeFunzioniDellaGeometria)
{
    std::mt19937 caso(11);
    std::uniform_real_distribution<double> u(0, 1);
    detail::DirezioniSiti direzioni;
    int settori[5] = {}, regioni[4] = {};
    for (int k = 0; k < 40000; ++k) {
        const double jx = 5000 * (u(caso) - 0.5), jy = 5000 * (u(caso) - 0.5);
        const ElementoGeometrico e1 = ElementoViciniCasuale(caso, jx, jy, true);
        const ElementoGeometrico e2 = ElementoViciniCasuale(caso, jx + 1e-4 * (u(caso) - 0.5), jy, false);
        // The numbers come back with other sites: forgotten first, as at a cut. New numbers now
        // and then, so that an ask grows the kept list while the other side's answer is held.
        direzioni.Svuota();
        const int s1 = k % 10 == 0 ? 2 * k + 1 : k % 10 == 5 ? 2 * k : 2 * (k % 50), s2 = k % 10 == 0 ? 2 * k : s1 + 1;
        const double t1 = detail::NormaleFineLato(e1), t2 = detail::NormaleInizioLato(e2);
        for (int q = 0; q < 10; ++q) {
            double x, y;
            const bool suPrima = q % 2 == 0;
            // Two near the joint itself, within the tolerance of both lines or just past it.
            const double lungo = q < 8 ? 40 * (u(caso) - 0.5) : 0.003 * (u(caso) - 0.5);
            PuntoDaLinea(suPrima ? e1.x2 : e2.x1, suPrima ? e1.y2 : e2.y1, suPrima ? t1 : t2, lungo,
                         q < 8 ? DistanzaViciniCasuale(caso) : 0.003 * (u(caso) - 0.5), &x, &y);
            const int atteso = SettorePuntoSpigolo(&e1, &e2, x, y);
            const int dato = detail::SettoreLati(e1, direzioni.Normali(s1, e1)[0], e2, direzioni.Normali(s2, e2)[1], x, y);
            ASSERT_EQ(dato, atteso) << k << " " << q;
            ++settori[atteso];
        }
        for (const ElementoGeometrico* a : {&e1, &e2}) {
            if (a->tipo != ELEMENTO_ARCO) continue;
            const int s = a == &e1 ? s1 : s2;
            for (int q = 0; q < 6; ++q) {
                double x, y;
                const double theta = q % 3 == 0 ? a->angolo1 : q % 3 == 1 ? a->angolo2 : 2 * M_PI * u(caso);
                PuntoDaLinea(a->xc, a->yc, theta, 2 * std::fabs(a->raggio) * u(caso), DistanzaViciniCasuale(caso), &x, &y);
                const std::array<detail::DirezioneLato, 2> d = direzioni.Angoli(s, *a);
                const int atteso = RegionePuntoArco(a, x, y);
                ASSERT_EQ(detail::RegioneLati(*a, d[0], d[1], x, y), atteso) << k << " " << q;
                ++regioni[atteso];
            }
        }
    }
    // Every answer of both tests is met, the edge ones included.
    for (int v : settori) EXPECT_GT(v, 500);
    for (int v : regioni) EXPECT_GT(v, 500);

}

// A site left out by FuoriSettore gives, from any point of its box, a midpoint the side test
// puts outside the point's sector.
TEST(ViciniContatti, FuoriSettoreSoloDoveIlLatoScarta)
{
    std::mt19937 caso(12);
    std::uniform_real_distribution<double> u(0, 1);
    detail::DirezioniSiti direzioni;
    int fuori = 0, dentro = 0;
    for (int k = 0; k < 20000; ++k) {
        const double px = 5000 * (u(caso) - 0.5), py = 5000 * (u(caso) - 0.5);
        ElementoGeometrico p = ElementoPunto(px, py);
        const ElementoGeometrico e1 = ElementoViciniCasuale(caso, px, py, true);
        // The next site starts off the point by up to the engine's tolerance.
        const ElementoGeometrico e2 = ElementoViciniCasuale(caso, px + 2e-3 * (u(caso) - 0.5), py, false);
        direzioni.Svuota();
        const detail::FuoriSettore diretto(p, e1, direzioni.Normali(0, e1)[0], e2, direzioni.Normali(1, e2)[1]);
        // Kept per site (a new number now and then grows the list): made once until forgotten.
        int fatti = 0;
        const int sito = k % 10 == 0 ? k : 2 + k % 3;
        auto fai = [&] {
            ++fatti;
            return diretto;
        };
        direzioni.Settore(sito, fai);
        const detail::FuoriSettore& filtro = direzioni.Settore(sito, fai);
        ASSERT_EQ(fatti, 1);
        for (int q = 0; q < 20; ++q) {
            // Boxes about the point at the tolerance's scale, and wider ones.
            const double scala = q < 14 ? 0.01 : 20;
            const double cx = px + scala * (u(caso) - 0.5), cy = py + scala * (u(caso) - 0.5);
            const double lx = scala * 0.3 * u(caso) * (q % 3 == 0 ? 0 : 1), ly = scala * 0.3 * u(caso);
            ElementoGeometrico h;
            h.xmin = cx;
            h.xmax = cx + lx;
            h.ymin = cy;
            h.ymax = cy + ly;
            if (!filtro.Fuori(h)) {
                ++dentro;
                continue;
            }
            ++fuori;
            for (int t = 0; t < 6; ++t) {
                const double qx = t < 4 ? (t & 1 ? h.xmax : h.xmin) : h.xmin + lx * u(caso);
                const double qy = t < 4 ? (t & 2 ? h.ymax : h.ymin) : h.ymin + ly * u(caso);
                ASSERT_EQ(SettorePuntoSpigolo(&e1, &e2, (px + qx) / 2, (py + qy) / 2), 0) << k << " " << q << " " << t;
            }
        }
    }
    EXPECT_GT(fuori, 50000);
    EXPECT_GT(dentro, 50000);
}

// One engine built to a depth again and again on outlines of the same number of sites, one tooth
// leaning in turn (the near sites of a few sites change, their numbers and most boxes do not),
// gives what a new engine gives each time.
TEST(ViciniContatti, MotoreRiusatoAllaProfonditaComeNuovo)
{
    // A toothed ring of 40 teeth, the first tooth's tip turned by 'piega'.
    auto dentato = [](Contorni& c, double piega) {
        std::vector<Vertice> v;
        for (int i = 0; i < 80; ++i) {
            const double a = 2 * M_PI * i / 80 + (i == 0 ? piega : 0), r = i % 2 ? 20 : 24;
            v.push_back({r * std::cos(a), r * std::sin(a), i % 4 == 1 ? 0.05 : 0.0});
        }
        c.Aggiungi(v, true);
    };
    auto anelli = [&](CVoronoi& motore, double piega, double d) {
        Contorni c;
        dentato(c, piega);
        std::vector<uint8_t> uscita;
        if (!motore.Costruisci(c.profilo, nullptr, d) || !motore.Propaga(nullptr, d)) return uscita;
        CArrayEnti r;
        motore.EstraiAnelli(d, r, 0, nullptr);
        for (INT_PTR i = 0; i < r.GetSize(); ++i) {
            const ElementoGeometrico el = r[i]->geometria;
            const uint8_t* g = reinterpret_cast<const uint8_t*>(&el);
            uscita.insert(uscita.end(), g, g + sizeof(ElementoGeometrico));
        }
        EliminaTuttiEnti(r);
        motore.siti.RemoveAll();
        return uscita;
    };
    CVoronoi riusato;
    for (double d : {0.6, 1.5})
        for (int giro = 0; giro < 2; ++giro)
            for (double piega : {0.0, 0.06}) {
                CVoronoi nuovo;
                const std::vector<uint8_t> atteso = anelli(nuovo, piega, d);
                EXPECT_FALSE(atteso.empty()) << piega << " " << d;
                EXPECT_EQ(anelli(riusato, piega, d), atteso) << giro << " " << piega << " " << d;
            }
}
