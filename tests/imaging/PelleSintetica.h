// A synthetic hide with holes, traced by libpotrace as the peer of our tracer, and the Hausdorff
// distance between two sets of outlines. Shared by the tracer's test and its benchmark.
#pragma once

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include <potracelib.h>

#include "imaging/raster/CZevBitmap.h"

namespace PelleSintetica {

using Contorno = std::vector<std::pair<double, double>>;

// Whether pixel (x, y) of a w × h picture lies on the hide: a wavy ellipse with round holes.
inline bool SullaPelle(int x, int y, int w, int h)
{
    const double cx = w / 2.0, cy = h / 2.0;
    const double dx = (x + 0.5 - cx) / (w * 0.42), dy = (y + 0.5 - cy) / (h * 0.42);
    const double a = std::atan2(dy, dx);
    const double r = 1.0 + 0.06 * std::sin(5 * a) + 0.03 * std::cos(11 * a);
    if (dx * dx + dy * dy > r * r) return false;
    const int nx = 4, ny = 3;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const double hx = w * (0.3 + 0.4 * i / (nx - 1)), hy = h * (0.32 + 0.36 * j / (ny - 1));
            const double rr = std::min(w, h) * (0.025 + 0.01 * ((i + j) % 3));
            if ((x + 0.5 - hx) * (x + 0.5 - hx) + (y + 0.5 - hy) * (y + 0.5 - hy) < rr * rr) return false;
        }
    return true;
}

// The hide as bytes, rows bottom-up, 255 on the hide.
inline std::vector<unsigned char> Pixel(int w, int h)
{
    std::vector<unsigned char> p(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[static_cast<std::size_t>(y) * w + x] = SullaPelle(x, y, w, h) ? 255 : 0;
    return p;
}

inline void InBitmap(const std::vector<unsigned char>& p, int w, int h, CZevBitmap& b)
{
    b.Crea(w, h);
    for (int y = 0; y < h; ++y) std::copy_n(p.data() + static_cast<std::size_t>(y) * w, w, b.PuntatorePixel(0, y));
}

// potrace with straight corners only (alphamax 0, no curve optimisation); its outlines as polygons.
inline std::vector<Contorno> Potrace(const std::vector<unsigned char>& p, int w, int h)
{
    constexpr int N = 8 * sizeof(potrace_word);
    const int dy = (w + N - 1) / N;
    std::vector<potrace_word> mappa(static_cast<std::size_t>(dy) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (p[static_cast<std::size_t>(y) * w + x])
                mappa[static_cast<std::size_t>(y) * dy + x / N] |= potrace_word(1) << (N - 1 - x % N);
    potrace_bitmap_t bm{w, h, dy, mappa.data()};
    potrace_param_t* par = potrace_param_default();
    par->alphamax = 0;
    par->opticurve = 0;
    potrace_state_t* st = potrace_trace(par, &bm);
    std::vector<Contorno> risultato;
    if (st && st->status == POTRACE_STATUS_OK)
        for (potrace_path_t* q = st->plist; q; q = q->next) {
            Contorno c;
            const potrace_curve_t& cu = q->curve;
            for (int i = 0; i < cu.n; ++i) {
                if (cu.tag[i] == POTRACE_CORNER) c.push_back({cu.c[i][1].x, cu.c[i][1].y});
                c.push_back({cu.c[i][2].x, cu.c[i][2].y});
            }
            risultato.push_back(c);
        }
    if (st) potrace_state_free(st);
    potrace_param_free(par);
    return risultato;
}

// The blocks of a simple-tracing file as outlines through the pixels' centres.
inline std::vector<Contorno> LeggiContorni(const char* percorso)
{
    std::ifstream f(percorso, std::ios::binary);
    std::vector<Contorno> c;
    std::string riga;
    while (std::getline(f, riga)) {
        const int n = std::stoi(riga);
        Contorno k;
        for (int i = 0; i < n && std::getline(f, riga); ++i) {
            const auto virgola = riga.find(',');
            k.push_back({std::stoi(riga.substr(0, virgola)) + 0.5, std::stoi(riga.substr(virgola + 1)) + 0.5});
        }
        c.push_back(k);
    }
    return c;
}

// Points every quarter pixel along the closed outlines.
inline Contorno Campiona(const std::vector<Contorno>& contorni)
{
    Contorno punti;
    for (const Contorno& c : contorni)
        for (std::size_t i = 0; i < c.size(); ++i) {
            const auto a = c[i], b = c[(i + 1) % c.size()];
            const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(b.first - a.first, b.second - a.second) * 4)));
            for (int k = 0; k < n; ++k)
                punti.push_back({a.first + (b.first - a.first) * k / n, a.second + (b.second - a.second) * k / n});
        }
    return punti;
}

// Largest distance from a point of a to the nearest point of b (a grid of 4-pixel cells).
inline double Diretta(const Contorno& a, const Contorno& b)
{
    constexpr double L = 4;
    auto chiave = [](long long i, long long j) { return (i << 32) ^ (j & 0xffffffff); };
    std::unordered_map<long long, std::vector<std::pair<double, double>>> griglia;
    for (const auto& p : b) griglia[chiave(std::lround(std::floor(p.first / L)), std::lround(std::floor(p.second / L)))].push_back(p);
    double peggiore = 0;
    for (const auto& p : a) {
        const long long ci = std::lround(std::floor(p.first / L)), cj = std::lround(std::floor(p.second / L));
        double migliore = 1e18;
        for (int r = 0; r < 64 && migliore > (r - 1) * L; ++r)
            for (long long i = ci - r; i <= ci + r; ++i)
                for (long long j = cj - r; j <= cj + r; ++j) {
                    if (std::max(std::llabs(i - ci), std::llabs(j - cj)) != r) continue;
                    const auto it = griglia.find(chiave(i, j));
                    if (it == griglia.end()) continue;
                    for (const auto& q : it->second) migliore = std::min(migliore, std::hypot(p.first - q.first, p.second - q.second));
                }
        peggiore = std::max(peggiore, migliore);
    }
    return peggiore;
}

inline double Hausdorff(const std::vector<Contorno>& a, const std::vector<Contorno>& b)
{
    const Contorno pa = Campiona(a), pb = Campiona(b);
    return std::max(Diretta(pa, pb), Diretta(pb, pa));
}

} // namespace PelleSintetica
