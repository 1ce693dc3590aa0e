// A grid over the two ends of many pieces (profiles, segments): the nearest piece to a point found
// ring by ring instead of by a scan of them all.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
    // Over the profiles still to place (not usato): about one a cell, at most 2048 cells a side.
    // usato is read again by the searches, which drop the pieces taken since: it must outlive the grid.
    GrigliaEstremiLinee(const std::vector<EstremiLinea>& estremi, const std::vector<bool>& usato) : m_usato(&usato)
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
        // The cells as one array (about three a piece at most): counted, then filled.
        m_inizio.assign(static_cast<size_t>(m_nx * m_ny) + 1, 0);
        auto perOgni = [&](auto&& f) {
            for (size_t i = 0; i < estremi.size(); ++i) {
                if (usato[i]) continue;
                f(Cella(estremi[i].inizio), i);
                if (estremi[i].fine.x != estremi[i].inizio.x || estremi[i].fine.y != estremi[i].inizio.y)
                    f(Cella(estremi[i].fine), i);
            }
        };
        perOgni([&](long long c, size_t) { ++m_inizio[static_cast<size_t>(c) + 1]; });
        for (size_t c = 1; c < m_inizio.size(); ++c) m_inizio[c] += m_inizio[c - 1];
        m_voci.resize(m_inizio.back());
        std::vector<size_t> posto(m_inizio.begin(), m_inizio.end() - 1);
        perOgni([&](long long c, size_t i) { m_voci[posto[static_cast<size_t>(c)]++] = static_cast<int>(i); });
        m_fine.assign(m_inizio.begin() + 1, m_inizio.end());
        m_bx = (m_nx + BLOCCO - 1) / BLOCCO;
        m_by = (m_ny + BLOCCO - 1) / BLOCCO;
        m_pieni.assign(static_cast<size_t>(m_bx * m_by), 0);
        for (long long ix = 0; ix < m_nx; ++ix)
            for (long long iy = 0; iy < m_ny; ++iy) {
                const size_t c = static_cast<size_t>(ix * m_ny + iy);
                m_pieni[Blocco(ix, iy)] += m_fine[c] - m_inizio[c];
            }
    }
    size_t Vivi() const { return m_vivi; }

    // Visits the profiles not yet taken ring by ring around q; valuta answers a profile's key (the
    // nearer end bounds it from below) and the search stops once no further ring can hold a
    // smaller one. Taken pieces met on the way leave their cells.
    template <class F>
    void Cerca(const CPuntoXYZ& q, double& migliore, bool& trovato, F&& valuta)
    {
        const long long cx = std::clamp<long long>(static_cast<long long>(std::floor((q.x - m_x0) / m_lato)), 0, m_nx - 1);
        const long long cy = std::clamp<long long>(static_cast<long long>(std::floor((q.y - m_y0) / m_lato)), 0, m_ny - 1);
        const long long massimo = std::max(m_nx, m_ny);
        for (long long r = 0; r <= massimo; ++r) {
            if (trovato && static_cast<double>(r - 1) * m_lato > migliore + 1e-9) return;
            // The ring's two columns whole, then its two rows between them; only the cells that may
            // hold a piece nearer than the best found.
            auto entro = [&](long long ix, long long iy) {
                if (!trovato) return true;
                const double gx = static_cast<double>(std::max<long long>(std::llabs(ix - cx) - 1, 0));
                const double gy = static_cast<double>(std::max<long long>(std::llabs(iy - cy) - 1, 0));
                return std::sqrt(gx * gx + gy * gy) * m_lato <= migliore + 1e-9;
            };
            Colonna(cx - r, cy - r, cy + r, entro, valuta);
            if (r > 0) Colonna(cx + r, cy - r, cy + r, entro, valuta);
            if (r > 0) {
                Riga(cy - r, cx - r + 1, cx + r - 1, entro, valuta);
                Riga(cy + r, cx - r + 1, cx + r - 1, entro, valuta);
            }
        }
    }

private:
    // Cells are grouped BLOCCO × BLOCCO with the count of their pieces not yet known as taken, so a
    // ring passes over an emptied region a group at a time.
    static constexpr long long BLOCCO = 8;
    size_t Blocco(long long ix, long long iy) const { return static_cast<size_t>((ix / BLOCCO) * m_by + iy / BLOCCO); }

    template <class F> void Visita(long long ix, long long iy, F& valuta)
    {
        const size_t c = static_cast<size_t>(ix * m_ny + iy);
        for (size_t k = m_inizio[c]; k < m_fine[c];) {
            const int i = m_voci[k];
            if ((*m_usato)[static_cast<size_t>(i)]) {
                m_voci[k] = m_voci[--m_fine[c]];
                --m_pieni[Blocco(ix, iy)];
                continue;
            }
            valuta(i);
            ++k;
        }
    }
    template <class E, class F> void Colonna(long long ix, long long y0, long long y1, E& entro, F& valuta)
    {
        if (ix < 0 || ix >= m_nx) return;
        for (long long iy = std::max<long long>(y0, 0); iy <= std::min(y1, m_ny - 1);) {
            if (m_pieni[Blocco(ix, iy)] == 0) {
                iy = (iy / BLOCCO + 1) * BLOCCO;
                continue;
            }
            if (entro(ix, iy)) Visita(ix, iy, valuta);
            ++iy;
        }
    }
    template <class E, class F> void Riga(long long iy, long long x0, long long x1, E& entro, F& valuta)
    {
        if (iy < 0 || iy >= m_ny) return;
        for (long long ix = std::max<long long>(x0, 0); ix <= std::min(x1, m_nx - 1);) {
            if (m_pieni[Blocco(ix, iy)] == 0) {
                ix = (ix / BLOCCO + 1) * BLOCCO;
                continue;
            }
            if (entro(ix, iy)) Visita(ix, iy, valuta);
            ++ix;
        }
    }

    long long Cella(const CPuntoXYZ& q) const
    {
        const long long ix = std::clamp<long long>(static_cast<long long>(std::floor((q.x - m_x0) / m_lato)), 0, m_nx - 1);
        const long long iy = std::clamp<long long>(static_cast<long long>(std::floor((q.y - m_y0) / m_lato)), 0, m_ny - 1);
        return ix * m_ny + iy;
    }

    double m_x0 = 0, m_y0 = 0, m_lato = 1;
    long long m_nx = 1, m_ny = 1;
    size_t m_vivi = 0;
    const std::vector<bool>* m_usato;
    std::vector<size_t> m_inizio; // cell c holds m_voci[m_inizio[c] .. m_fine[c]), the pieces not taken
    std::vector<size_t> m_fine;
    std::vector<int> m_voci;
    long long m_bx = 1, m_by = 1;
    std::vector<size_t> m_pieni;
};
