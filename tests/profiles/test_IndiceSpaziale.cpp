// The box indexes: the rows a ray reads visit every box that meets the half-line (widened by the
// margin) once, whatever rows the boxes and the ray cover; the grid answers a query by a
// rectangle's own cells, stopped by its caller.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "geometry/CQuadrotto.h"
#include "profiles/edit/IndiceSpaziale.h"

namespace {

bool IncontraRaggio(const CQuadrotto& q, double x, double y, double m)
{
    return q.xmax >= x - m && q.ymin <= y + m && q.ymax >= y - m;
}

TEST(RigheIngombri, RaggioVisitaOgniScatolaCheIncontraUnaVolta)
{
    std::mt19937 caso(5);
    auto u = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(caso); };
    std::vector<CQuadrotto> scatole;
    for (int i = 0; i < 600; ++i) {
        const double x = u(-50, 50), y = u(-50, 50);
        // Small ones, tall ones past the rows' limit, wide ones, points.
        const double w = i % 7 == 0 ? u(0, 80) : u(0, 3), h = i % 11 == 0 ? u(100, 400) : i % 13 == 0 ? 0 : u(0, 3);
        scatole.emplace_back(x, y, x + w, y + h);
    }
    CRigheIngombri righe(1.5);
    auto aggiungi = [&](size_t da, size_t a) {
        for (size_t i = da; i < a; ++i) righe.Aggiungi(scatole[i], static_cast<int>(i));
    };
    aggiungi(0, 400);
    // Rays on row boundaries, on box edges, with and without a margin spanning rows.
    struct Raggio
    {
        double x, y, margine;
    };
    std::vector<Raggio> raggi = {{-100, 0, 0}, {0, 1.5, 0}, {0, -1.5, 0}, {10, 3, 1e-9}, {-60, 4.5, 2},
                                 {0, 300, 0}, {-1e9, 20, 0}, {1e9, 20, 0}, {0, 0, 10}};
    for (int i = 0; i < 40; ++i) {
        const CQuadrotto& q = scatole[static_cast<size_t>(i) * 9];
        raggi.push_back({u(-60, 60), q.ymin, i % 3 == 0 ? 0.75 : 0});
        raggi.push_back({q.xmax, q.ymax, 0});
    }
    auto controlla = [&](size_t quante, const char* quando) {
        for (const Raggio& r : raggi) {
            std::map<int, int> visti;
            righe.CercaRaggio(r.x, r.y, r.margine, [&](int id) { ++visti[id]; });
            for (const auto& [id, volte] : visti) ASSERT_EQ(volte, 1) << "box " << id << ", " << quando;
            for (size_t i = 0; i < quante; ++i) {
                if (!IncontraRaggio(scatole[i], r.x, r.y, r.margine)) continue;
                ASSERT_EQ(visti.count(static_cast<int>(i)), 1u)
                    << "box " << i << " from " << r.x << " " << r.y << " margin " << r.margine << ", " << quando;
            }
        }
    };
    controlla(400, "as built");
    aggiungi(400, scatole.size());
    controlla(scatole.size(), "after more boxes");
}

} // namespace

namespace {

std::set<int> Trovati(const CGrigliaIngombri& g, const CQuadrotto& q, int* chiamate = nullptr)
{
    std::set<int> ids;
    int n = 0;
    EXPECT_FALSE(g.CercaFinche(q, [&](int id) {
        ++n;
        EXPECT_TRUE(ids.insert(id).second) << "id " << id << " visited twice";
        return false;
    }));
    if (chiamate) *chiamate = n;
    return ids;
}

// Cells of side 10. The thin wide query shows the difference from Cerca, which looks in a square
// around the rectangle's centre.
TEST(GrigliaIngombri, CercaFincheGuardaLeCelleDelRettangolo)
{
    const std::vector<CQuadrotto> scatole{
        {1, 1, 4, 4},           // 0: cell (0,0)
        {12, 1, 14, 3},         // 1: cell (1,0)
        {5, 12, 6, 13},         // 2: cell (0,1)
        {-500, -500, 500, 500}, // 3: too many cells, met by every query
        {25, 25, 36, 36},       // 4: cells (2..3, 2..3)
        {0, -20, 39, -11},      // 5: cells (0..3, -2)
    };
    CGrigliaIngombri griglia(10);
    for (size_t i = 0; i < scatole.size(); ++i) griglia.Aggiungi(scatole[i], static_cast<int>(i));
    const CGrigliaIngombri& sola = griglia;
    struct Caso
    {
        const char* nome;
        CQuadrotto q;
        std::set<int> attesi;
    };
    const Caso casi[] = {
        {"thin and wide", {0, 0, 30, 1}, {0, 1, 3}},
        {"inside one cell of a box on four", {26, 26, 27, 27}, {3, 4}},
        {"far from all", {100, 100, 101, 101}, {3}},
        {"on a cell corner", {9.999, 9.999, 10, 10}, {0, 1, 2, 3}},
        {"below and left", {-15, -15, -12, -12}, {3}},
        {"a point", {39, -11, 39, -11}, {3, 5}},
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(Trovati(sola, c.q), c.attesi) << c.nome;
        // The same query again: what one query marked does not hide an id from the next.
        EXPECT_EQ(Trovati(sola, c.q), c.attesi) << c.nome << ", asked twice";
    }
    std::set<int> quadrato;
    griglia.Cerca(casi[0].q, [&](int id) { quadrato.insert(id); });
    EXPECT_TRUE(quadrato.count(2)) << "Cerca's square reaches the cell above";
}

// A box so far from the origin that one cell's number no longer changes by adding 1 in a double:
// it is filed once and found, and a query elsewhere does not see it.
TEST(GrigliaIngombri, ScatolaLontanissima)
{
    for (const double x : {1e18, -1e18, 1e300}) {
        CGrigliaIngombri griglia(10);
        griglia.Aggiungi(CQuadrotto(x, x, x + 5, x + 5), 0);
        griglia.Aggiungi(CQuadrotto(1, 1, 4, 4), 1);
        EXPECT_EQ(Trovati(griglia, CQuadrotto(x, x, x, x)), (std::set<int>{0})) << x;
        EXPECT_EQ(Trovati(griglia, CQuadrotto(0, 0, 2, 2)), (std::set<int>{1})) << x;
        std::set<int> quadrato;
        griglia.Cerca(CQuadrotto(x, x, x, x), [&](int id) { quadrato.insert(id); });
        EXPECT_EQ(quadrato, (std::set<int>{0})) << x;
    }
}

// Whatever the side of the cells: every box meeting the query is visited, once, and never one
// that Cerca would leave out.
TEST(GrigliaIngombri, CercaFincheTrovaOgniScatolaCheTocca)
{
    std::mt19937 caso(20261217);
    std::uniform_real_distribution<double> posto(-200, 200), misura(0, 30);
    std::uniform_int_distribution<int> grande(0, 19);
    std::vector<CQuadrotto> scatole;
    for (int i = 0; i < 400; ++i) {
        const double x = posto(caso), y = posto(caso);
        const double l = grande(caso) == 0 ? 10 * misura(caso) : misura(caso), h = misura(caso) * (i % 3);
        scatole.emplace_back(x, y, x + l, y + h);
    }
    for (const double lato : {0.5, 3.0, 50.0, 0.0, std::numeric_limits<double>::quiet_NaN()}) {
        CGrigliaIngombri griglia(lato);
        for (size_t i = 0; i < scatole.size(); ++i) griglia.Aggiungi(scatole[i], static_cast<int>(i));
        for (int k = 0; k < 150; ++k) {
            const double x = posto(caso), y = posto(caso);
            const CQuadrotto q(x, y, x + misura(caso) * (k % 4), y + misura(caso) * (k % 5));
            const std::set<int> trovati = Trovati(griglia, q);
            for (size_t i = 0; i < scatole.size(); ++i)
                EXPECT_TRUE(!scatole[i].Interseca(q, 0) || trovati.count(static_cast<int>(i)))
                    << "side " << lato << " box " << i;
            std::set<int> quadrato;
            griglia.Cerca(q, [&](int id) { quadrato.insert(id); });
            for (int id : trovati) EXPECT_TRUE(quadrato.count(id)) << "side " << lato << " box " << id;
        }
    }
}

// The visit ends at the first id the caller takes, and the next query sees everything again.
TEST(GrigliaIngombri, CercaFincheSiFermaQuandoIlChiamanteLoDice)
{
    CGrigliaIngombri griglia(5);
    for (int i = 0; i < 12; ++i) griglia.Aggiungi(CQuadrotto(i * 3.0, 0, i * 3.0 + 4, 2), i);
    griglia.Aggiungi(CQuadrotto(-1000, -1000, 1000, 1000), 12);
    const CQuadrotto q(0, 0, 40, 2);
    int tutte = 0;
    ASSERT_EQ(Trovati(griglia, q, &tutte).size(), 13u);
    for (int fermo = 1; fermo <= tutte; ++fermo) {
        int chiamate = 0;
        EXPECT_TRUE(griglia.CercaFinche(q, [&](int) { return ++chiamate == fermo; }));
        EXPECT_EQ(chiamate, fermo);
        EXPECT_EQ(Trovati(griglia, q).size(), 13u) << "after stopping at " << fermo;
    }
    EXPECT_FALSE(griglia.CercaFinche(CQuadrotto(2000, 2000, 2001, 2001), [](int id) { return id != 12; }))
        << "only the box over many cells, not taken";
}

} // namespace
