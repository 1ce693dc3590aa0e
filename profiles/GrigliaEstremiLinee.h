// A grid over the two ends of many pieces (profiles, segments): the nearest piece to a point found
// ring by ring instead of by a scan of them all.
#pragma once

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "geometry/CPuntoXYZ.h"

struct EstremiLinea
{
    CPuntoXYZ inizio, fine;
};

// A grid of the two ends of many pieces, for nearest-piece searches without a scan of them all.
class GrigliaEstremiLinee
{
public:
    // Over the profiles still to place (vivo): about one a cell, at most 2048 cells a side.
    GrigliaEstremiLinee(const std::vector<EstremiLinea>& estremi, const std::vector<bool>& usato)
    {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool primo = true;
        size_t vivi = 0;
        for (size_t i = 0; i < estremi.size(); ++i) {
            if (usato[i]) continue;
            ++vivi;
            for (const CPuntoXYZ& q : {estremi[i].inizio, estremi[i].fine}) {
                if (primo) {
                    x0 = x1 = q.x;
                    y0 = y1 = q.y;
                    primo = false;
                }
                x0 = std::min(x0, q.x);
                x1 = std::max(x1, q.x);
                y0 = std::min(y0, q.y);
                y1 = std::max(y1, q.y);
            }
        }
        m_vivi = vivi;
        m_x0 = x0;
        m_y0 = y0;
        const double w = x1 - x0, h = y1 - y0;
        const double n = static_cast<double>(std::max<size_t>(vivi, 1));
        m_lato = std::max({std::sqrt(w * h / n), std::max(w, h) / n, w / 2048, h / 2048, 1e-9});
        m_nx = static_cast<long long>(w / m_lato) + 1;
        m_ny = static_cast<long long>(h / m_lato) + 1;
        for (size_t i = 0; i < estremi.size(); ++i) {
            if (usato[i]) continue;
            m_celle[Cella(estremi[i].inizio)].push_back(static_cast<int>(i));
            if (estremi[i].fine.x != estremi[i].inizio.x || estremi[i].fine.y != estremi[i].inizio.y)
                m_celle[Cella(estremi[i].fine)].push_back(static_cast<int>(i));
        }
    }
    size_t Vivi() const { return m_vivi; }

    // Visits the profiles ring by ring around q; valuta answers a profile's key (the nearer end
    // bounds it from below) and the search stops once no further ring can hold a smaller one.
    template <class F>
    void Cerca(const CPuntoXYZ& q, double& migliore, bool& trovato, F&& valuta) const
    {
        const long long cx = std::clamp<long long>(static_cast<long long>(std::floor((q.x - m_x0) / m_lato)), 0, m_nx - 1);
        const long long cy = std::clamp<long long>(static_cast<long long>(std::floor((q.y - m_y0) / m_lato)), 0, m_ny - 1);
        const long long massimo = std::max(m_nx, m_ny);
        for (long long r = 0; r <= massimo; ++r) {
            if (trovato && static_cast<double>(r - 1) * m_lato > migliore + 1e-9) return;
            for (long long ix = cx - r; ix <= cx + r; ++ix) {
                if (ix < 0 || ix >= m_nx) continue;
                const bool bordo = ix == cx - r || ix == cx + r;
                for (long long iy = cy - r; iy <= cy + r; iy += (bordo || r == 0) ? 1 : 2 * r) {
                    if (iy < 0 || iy >= m_ny) continue;
                    auto it = m_celle.find(ix * m_ny + iy);
                    if (it == m_celle.end()) continue;
                    for (int i : it->second) valuta(i);
                }
            }
        }
    }

private:
    long long Cella(const CPuntoXYZ& q) const
    {
        const long long ix = std::clamp<long long>(static_cast<long long>(std::floor((q.x - m_x0) / m_lato)), 0, m_nx - 1);
        const long long iy = std::clamp<long long>(static_cast<long long>(std::floor((q.y - m_y0) / m_lato)), 0, m_ny - 1);
        return ix * m_ny + iy;
    }

    double m_x0 = 0, m_y0 = 0, m_lato = 1;
    long long m_nx = 1, m_ny = 1;
    size_t m_vivi = 0;
    std::unordered_map<long long, std::vector<int>> m_celle;
};
