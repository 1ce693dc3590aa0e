// A uniform grid of extents that hands the pair scans their candidates, so that a drawing is not
// compared entity by entity with every other one. Candidates come back sorted by their number,
// so a scan over them visits pairs in the same order as the full scan would.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/CQuadrotto.h"

// Whether two extents, each enlarged by the tolerance, overlap.
inline bool EstensioniVicine(const CQuadrotto& a, const CQuadrotto& b, double tolleranza)
{
    return a.xmin - tolleranza <= b.xmax + tolleranza && b.xmin - tolleranza <= a.xmax + tolleranza &&
           a.ymin - tolleranza <= b.ymax + tolleranza && b.ymin - tolleranza <= a.ymax + tolleranza;
}

class GrigliaEstensioni
{
public:
    // The grid covers the limits with about one cell per entity.
    void Prepara(const CQuadrotto& limiti, size_t quanti, double margine)
    {
        celle.clear();
        grandi.clear();
        x0 = limiti.xmin - margine;
        y0 = limiti.ymin - margine;
        const double larghezza = limiti.xmax - limiti.xmin + 2 * margine;
        const double altezza = limiti.ymax - limiti.ymin + 2 * margine;
        attiva = quanti > 32 && std::isfinite(larghezza) && std::isfinite(altezza) && larghezza < 1e30 &&
                 altezza < 1e30;
        if (!attiva) return;
        double lato = std::sqrt(std::max(larghezza * altezza, 1e-12) / static_cast<double>(quanti));
        lato = std::max({lato, larghezza / 2048, altezza / 2048, 1e-9});
        passo = lato;
        nx = std::max(1, static_cast<int>(std::ceil(larghezza / lato)));
        ny = std::max(1, static_cast<int>(std::ceil(altezza / lato)));
        celle.resize(static_cast<size_t>(nx) * static_cast<size_t>(ny));
    }

    // The entity numbered id with its extents (already enlarged as the scan needs).
    void Inserisci(int id, const CQuadrotto& q)
    {
        if (!attiva) return;
        int i0, j0, i1, j1;
        if (!Celle(q, i0, j0, i1, j1) || static_cast<int64_t>(i1 - i0 + 1) * (j1 - j0 + 1) > 256) {
            grandi.push_back(id);
            return;
        }
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) celle[static_cast<size_t>(j) * nx + i].push_back(id);
    }

    // The numbers above dopo whose cells meet q, sorted and each once; false when the grid does not
    // help (few entities, or q covers most of it): the caller then scans everything.
    bool Candidati(const CQuadrotto& q, int dopo, std::vector<int>& uscita)
    {
        uscita.clear();
        if (!attiva) return false;
        int i0, j0, i1, j1;
        if (!Celle(q, i0, j0, i1, j1)) return false;
        if (static_cast<int64_t>(i1 - i0 + 1) * (j1 - j0 + 1) * 4 > static_cast<int64_t>(nx) * ny) return false;
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i)
                for (int id : celle[static_cast<size_t>(j) * nx + i])
                    if (id > dopo) uscita.push_back(id);
        for (int id : grandi)
            if (id > dopo) uscita.push_back(id);
        std::sort(uscita.begin(), uscita.end());
        uscita.erase(std::unique(uscita.begin(), uscita.end()), uscita.end());
        return true;
    }

private:
    // The cell range of q; false when it leaves the grid.
    bool Celle(const CQuadrotto& q, int& i0, int& j0, int& i1, int& j1) const
    {
        const double a = (q.xmin - x0) / passo, b = (q.xmax - x0) / passo;
        const double c = (q.ymin - y0) / passo, d = (q.ymax - y0) / passo;
        if (!(a >= 0 && c >= 0 && b < nx && d < ny)) return false;
        i0 = static_cast<int>(a);
        i1 = static_cast<int>(b);
        j0 = static_cast<int>(c);
        j1 = static_cast<int>(d);
        return i0 <= i1 && j0 <= j1;
    }

    bool attiva = false;
    double x0 = 0, y0 = 0, passo = 1;
    int nx = 0, ny = 0;
    std::vector<std::vector<int>> celle;
    std::vector<int> grandi;
};
