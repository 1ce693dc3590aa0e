// The rows of boxes a ray reads: every box that meets the half-line (widened by the margin) is
// visited, and each only once, whatever rows the boxes and the ray cover.
#include <gtest/gtest.h>

#include <map>
#include <random>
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
