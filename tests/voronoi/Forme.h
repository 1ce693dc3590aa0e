// Seeded random regions and the shapes of the pictures: star polygons with holes, with or
// without arcs.
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "voronoi/Contorni.h"

// A ring of m vertices at seeded angles about (cx, cy) and radii from r0 to r1, rounded to whole
// units, a repeat of the last vertex left out; with archi about a third of the sides bulge by
// bombatura either way.
inline std::vector<Vertice> AnelloCasuale(std::mt19937& caso, double cx, double cy, double r0, double r1, int m,
                                          bool archi, double bombatura)
{
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<Vertice> v;
    for (int i = 0; i < m; ++i) {
        const double a = 2 * M_PI * (i + 0.6 * (u(caso) - 0.5)) / m;
        const double r = r0 + (r1 - r0) * u(caso);
        Vertice w{std::round(cx + r * std::cos(a)), std::round(cy + r * std::sin(a))};
        if (archi && u(caso) < 0.3) w.bombatura = u(caso) < 0.5 ? bombatura : -bombatura;
        if (!v.empty() && v.back().x == w.x && v.back().y == w.y) continue;
        v.push_back(w);
    }
    return v;
}

// An outer star polygon (integer vertices) with up to three square holes; with archi some
// outer sides bulge and one hole is a circle.
inline void PoligonoCasuale(Contorni& c, std::mt19937& caso, bool archi)
{
    std::uniform_int_distribution<int> lati(6, 24), raggio(30, 60), buchi(0, 3), pos(-14, 14), misura(2, 4);
    std::uniform_real_distribution<double> scarto(-0.3, 0.3), u(0, 1);
    const int n = lati(caso);
    std::vector<Vertice> fuori;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * (i + scarto(caso)) / n;
        const double r = raggio(caso);
        fuori.push_back({std::round(r * std::cos(a)), std::round(r * std::sin(a)), 0});
    }
    if (archi)
        for (Vertice& w : fuori)
            if (u(caso) < 0.4) w.bombatura = 0.06;
    c.Aggiungi(fuori, true);
    const int k = buchi(caso);
    std::vector<std::pair<int, int>> centri;
    for (int h = 0; h < k; ++h) {
        const int x = pos(caso), y = pos(caso), m = misura(caso);
        bool lontano = true;
        for (auto [a, b] : centri) lontano = lontano && std::hypot(a - x, b - y) > 12;
        if (!lontano) continue;
        centri.emplace_back(x, y);
        if (archi && h == 0) c.Cerchio(x, y, m, false);
        else c.Aggiungi(Rettangolo(x - m, y - m, x + m, y + m), false);
    }
}

inline bool DentroPoligono(const std::vector<Vertice>& v, double x, double y)
{
    bool dentro = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
        if (((v[i].y > y) != (v[j].y > y)) && x < (v[j].x - v[i].x) * (y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            dentro = !dentro;
    return dentro;
}

// Inside the first polygon and outside the others (segment-only shapes).
inline bool DentroRegione(const Contorni& c, double x, double y)
{
    if (c.poligoni.empty() || !DentroPoligono(c.poligoni[0], x, y)) return false;
    for (size_t i = 1; i < c.poligoni.size(); ++i)
        if (DentroPoligono(c.poligoni[i], x, y)) return false;
    return true;
}
