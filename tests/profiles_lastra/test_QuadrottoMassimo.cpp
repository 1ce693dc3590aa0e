// The largest rectangle on the integer grid of a polygon: hand-made outlines, and small random
// polygons against a brute force that measures each candidate rectangle's overlap with the polygon.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "profiles/slab/QuadrottoMassimo.h"
#include "support/File.h"

// The slab export shows a progress window.
void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
// The cast back is needed because deleting through a void pointer would not run the QApplication
// destructor. The argument must be the pointer that CreaApplicazioneTest returned.
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

namespace {

using Poligono = std::vector<VerticeIntero>;

struct PuntoReale
{
    double x, y;
};

// Area of the polygon cut to the rectangle (Sutherland–Hodgman on the four sides).
double AreaTagliata(const Poligono& p, double x0, double y0, double x1, double y1)
{
    // Working outline, replaced after each of the four cuts. Cutting a concave polygon can leave
    // edges that run back and forth along the cut line; they cancel out in the area sum, so the
    // total stays right.
    std::vector<PuntoReale> v;
    for (const VerticeIntero& q : p) v.push_back({double(q.x), double(q.y)});
    auto taglia = [&](auto dentro, auto incrocio) {
        std::vector<PuntoReale> u;
        for (size_t i = 0; i < v.size(); ++i) {
            const PuntoReale a = v[i], b = v[(i + 1) % v.size()];
            const bool da = dentro(a), db = dentro(b);
            // The vertex goes in before the crossing so that the outline keeps its order. Triangle
            // (0,0), (8,0), (0,8) cut at x <= 4 becomes (0,0), (4,0), (4,4), (0,8), with area 24.
            if (da) u.push_back(a);
            if (da != db) u.push_back(incrocio(a, b));
        }
        v = u;
    };
    // Called only for an edge whose ends lie on different sides of the line, so b.x - a.x is not
    // zero. The same holds for suY and the y difference.
    auto suX = [](PuntoReale a, PuntoReale b, double x) {
        return PuntoReale{x, a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x)};
    };
    auto suY = [](PuntoReale a, PuntoReale b, double y) {
        return PuntoReale{a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y), y};
    };
    taglia([&](PuntoReale a) { return a.x >= x0; }, [&](PuntoReale a, PuntoReale b) { return suX(a, b, x0); });
    taglia([&](PuntoReale a) { return a.x <= x1; }, [&](PuntoReale a, PuntoReale b) { return suX(a, b, x1); });
    taglia([&](PuntoReale a) { return a.y >= y0; }, [&](PuntoReale a, PuntoReale b) { return suY(a, b, y0); });
    taglia([&](PuntoReale a) { return a.y <= y1; }, [&](PuntoReale a, PuntoReale b) { return suY(a, b, y1); });
    double area = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const PuntoReale a = v[i], b = v[(i + 1) % v.size()];
        area += a.x * b.y - b.x * a.y;
    }
    // The sum is negative for a clockwise outline, and both directions are tested.
    return std::fabs(area) / 2;
}

// A rectangle is inside when cutting the polygon to it loses no area; touching the outline is
// allowed. In the triangle with legs of 8, the rectangle from (0,0) to (5,4) has area 20 but
// overlaps only 19.5, so it is refused.
bool RettangoloDentro(const Poligono& p, int x0, int y0, int x1, int y1)
{
    return AreaTagliata(p, x0, y0, x1, y1) > double(x1 - x0) * (y1 - y0) - 1e-9;
}

long long ForzaBruta(const Poligono& p)
{
    int a = 1 << 30, b = 1 << 30, c = -(1 << 30), d = -(1 << 30);
    for (const VerticeIntero& q : p) {
        a = std::min(a, q.x);
        b = std::min(b, q.y);
        c = std::max(c, q.x);
        d = std::max(d, q.y);
    }
    long long migliore = 0;
    for (int x0 = a; x0 < c; ++x0)
        for (int x1 = x0 + 1; x1 <= c; ++x1)
            for (int y0 = b; y0 < d; ++y0)
                for (int y1 = y0 + 1; y1 <= d; ++y1) {
                    const long long area = (long long)(x1 - x0) * (y1 - y0);
                    // The area is compared first, which avoids the costly cut for candidates that
                    // could not improve the result. If nothing fits, the result stays 0.
                    if (area > migliore && RettangoloDentro(p, x0, y0, x1, y1)) migliore = area;
                }
    return migliore;
}

bool SegmentiSiToccano(VerticeIntero a, VerticeIntero b, VerticeIntero c, VerticeIntero d)
{
    // Sign of the cross product: 1 when r lies left of the line from p to q, -1 when right, 0 when
    // the three points are in line.
    auto o = [](VerticeIntero p, VerticeIntero q, VerticeIntero r) {
        const long long v = (long long)(q.x - p.x) * (r.y - p.y) - (long long)(q.y - p.y) * (r.x - p.x);
        return (v > 0) - (v < 0);
    };
    auto su = [](VerticeIntero p, VerticeIntero q, VerticeIntero r) {
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
               r.y <= std::max(p.y, q.y);
    };
    const int o1 = o(a, b, c), o2 = o(a, b, d), o3 = o(c, d, a), o4 = o(c, d, b);
    // Each segment has its ends on different sides of the other's line, so they meet. The zero
    // cases that follow need su as well, because points in line may still lie beyond the segment's
    // ends.
    if (o1 != o2 && o3 != o4) return true;
    return (o1 == 0 && su(a, b, c)) || (o2 == 0 && su(a, b, d)) || (o3 == 0 && su(c, d, a)) ||
           (o4 == 0 && su(c, d, b));
}

bool Semplice(const Poligono& p)
{
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            // Neighbouring edges share a vertex and would count as touching, so they are skipped,
            // including the last edge with the first. A triangle has only neighbouring edges and
            // therefore passes.
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;
            if (SegmentiSiToccano(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return false;
        }
    return true;
}

} // namespace

TEST(QuadrottoMassimo, PoligoniFattiAMano)
{
    struct Caso
    {
        const char* nome;
        Poligono p;
        RettangoloIntero atteso;
    };
    // Two shapes have ties, and the test fixes which answer wins: both arms of the L measure 30
    // and the lower one is expected; both uprights of the U measure 27 and the left one is
    // expected. In the triangle and the rhombus width plus height is at most 8, hence 4 × 4.
    const std::vector<Caso> casi = {
        {"quadrato", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 0, 10, 10}},
        {"quadrato chiuso col primo ripetuto", {{2, 3}, {7, 3}, {7, 5}, {2, 5}, {2, 3}}, {2, 3, 7, 5}},
        {"L", {{0, 0}, {10, 0}, {10, 3}, {3, 3}, {3, 10}, {0, 10}}, {0, 0, 10, 3}},
        {"orario", {{0, 0}, {0, 4}, {6, 4}, {6, 0}}, {0, 0, 6, 4}},
        {"rombo", {{4, 0}, {8, 4}, {4, 8}, {0, 4}}, {2, 2, 6, 6}},
        {"triangolo", {{0, 0}, {8, 0}, {0, 8}}, {0, 0, 4, 4}},
        {"U", {{0, 0}, {9, 0}, {9, 9}, {6, 9}, {6, 2}, {3, 2}, {3, 9}, {0, 9}}, {0, 0, 3, 9}},
    };
    for (const Caso& c : casi) {
        const RettangoloIntero r = RettangoloMassimoInPoligono(c.p);
        EXPECT_EQ(r.Area(), c.atteso.Area()) << c.nome;
        EXPECT_TRUE(RettangoloDentro(c.p, r.xmin, r.ymin, r.xmax, r.ymax)) << c.nome;
        if (std::string(c.nome) != "triangolo" && std::string(c.nome) != "rombo") {
            EXPECT_EQ(r.xmin, c.atteso.xmin) << c.nome;
            EXPECT_EQ(r.ymin, c.atteso.ymin) << c.nome;
            EXPECT_EQ(r.xmax, c.atteso.xmax) << c.nome;
            EXPECT_EQ(r.ymax, c.atteso.ymax) << c.nome;
        }
    }
    // Nothing to find: too few vertices, no area, a sliver thinner than a cell.
    for (const Poligono& p : {Poligono{}, Poligono{{0, 0}, {5, 5}}, Poligono{{0, 0}, {5, 0}, {9, 0}},
                              Poligono{{0, 0}, {9, 1}, {0, 1}}, Poligono{{0, 0}, {1, 0}, {0, 1}}})
        EXPECT_FALSE(RettangoloMassimoInPoligono(p).Valido());
}

TEST(QuadrottoMassimo, ComeLaForzaBrutaSuPoligoniCasuali)
{
    std::mt19937 caso(1108);
    int provati = 0;
    // Rejected outlines do not count, so there is a second limit on attempts; the check after the
    // loop fails if 300 were not reached.
    for (int giro = 0; provati < 300 && giro < 5000; ++giro) {
        // A star-shaped outline around the centre of a 14 × 14 grid, kept when simple.
        const int n = 3 + int(caso() % 9);
        std::vector<double> angoli;
        for (int i = 0; i < n; ++i) angoli.push_back(std::uniform_real_distribution<double>(0, 6.283185307)(caso));
        // Sorted angles make the vertices go round the centre in counter-clockwise order. With
        // radii up to 7 around (7, 7), the coordinates stay within 0 to 14.
        std::sort(angoli.begin(), angoli.end());
        Poligono p;
        for (double a : angoli) {
            const double r = std::uniform_real_distribution<double>(1.5, 7)(caso);
            VerticeIntero q{int(std::lround(7 + r * std::cos(a))), int(std::lround(7 + r * std::sin(a)))};
            // Rounding to the grid can put two successive vertices on the same point; the repeat
            // is dropped.
            if (p.empty() || q.x != p.back().x || q.y != p.back().y) p.push_back(q);
        }
        if (p.size() < 3 || !Semplice(p)) continue;
        // Odd rounds run clockwise, so the search is tested in both directions.
        if (giro % 2) std::reverse(p.begin(), p.end());
        ++provati;
        const RettangoloIntero r = RettangoloMassimoInPoligono(p);
        const long long atteso = ForzaBruta(p);
        // Only areas are compared, since several rectangles can share the largest one.
        ASSERT_EQ(r.Area(), atteso) << "giro " << giro;
        if (atteso > 0) {
            ASSERT_TRUE(RettangoloDentro(p, r.xmin, r.ymin, r.xmax, r.ymax)) << "giro " << giro;
        }
    }
    EXPECT_GE(provati, 300);
}

TEST(QuadrottoMassimo, FileDiScambioLettoConControlli)
{
    const CString percorso = PercorsoTest("scambio.txt");
    int a = 7, b = 7, c = 7, d = 7;
    ScriviFile(percorso, "1\n5 4000000 1\n0 0\n2000 0\n2000 2000\n0 2000\n0 0\n");
    ASSERT_TRUE(QuadrottoMassimoInPoligono(percorso, &a, &b, &c, &d));
    EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{0, 0, 2000, 2000}));
    // Whatever is wrong with the file, the four integers come back invalid.
    for (const char* testo : {"", "0\n", "1\n5 4 1\n0 0\n10 0\n", "1\n3 0 1\n0 0\n1 0\n0 0\n",
                              "1\n-5 1 1\n", "1\n5 0 1\n0 0\n0 0\n0 0\n0 0\n0 0\n",
                              "1\n5 0 1\n0 0\nx 0\n2 2\n0 2\n0 0\n"}) {
        // Reset before each text: with all four at 7, the checks that each minimum exceeds its
        // maximum fail unless the function really writes its invalid answer.
        a = b = c = d = 7;
        ScriviFile(percorso, testo);
        EXPECT_FALSE(QuadrottoMassimoInPoligono(percorso, &a, &b, &c, &d)) << testo;
        EXPECT_GT(a, c) << testo;
        EXPECT_GT(b, d) << testo;
    }
    EXPECT_FALSE(QuadrottoMassimoInPoligono(PercorsoTest("manca.txt"), &a, &b, &c, &d));
    EXPECT_FALSE(QuadrottoMassimoInPoligono(percorso, nullptr, &b, &c, &d));
}
