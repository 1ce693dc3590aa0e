// A uniform grid over the extents of the sites, so that the free-passage and empty-circle tests of
// a contact look only at the sites near it.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "entities/CEnte.h"

namespace detail
{
class IndiceSiti
{
public:
    void Costruisci(const CArrayEnti& siti, int conta)
    {
        celle.clear();
        scatole.clear();
        visto.clear();
        xmin = ymin = 1e300;
        double xmax = -1e300, ymax = -1e300;
        for (int i = 0; i < conta; ++i) {
            const CQuadrotto q = siti[i]->Estensione();
            xmin = std::min(xmin, q.xmin);
            ymin = std::min(ymin, q.ymin);
            xmax = std::max(xmax, q.xmax);
            ymax = std::max(ymax, q.ymax);
        }
        if (conta == 0) return;
        const int lato = std::max(1, std::min(1024, static_cast<int>(std::sqrt(static_cast<double>(conta)))));
        colonne = righe = lato;
        passoX = std::max((xmax - xmin) / lato, 1e-9);
        passoY = std::max((ymax - ymin) / lato, 1e-9);
        celle.assign(static_cast<size_t>(colonne) * righe, {});
        for (int i = 0; i < conta; ++i) Aggiungi(siti, i);
    }

    void Aggiungi(const CArrayEnti& siti, int i)
    {
        if (celle.empty()) return;
        const CQuadrotto q = siti[i]->Estensione();
        if (static_cast<int>(scatole.size()) <= i) scatole.resize(i + 1);
        scatole[i] = q;
        if (static_cast<int>(visto.size()) <= i) visto.resize(i + 1, 0);
        int c0, r0, c1, r1;
        Intervallo(q.xmin, q.ymin, q.xmax, q.ymax, &c0, &r0, &c1, &r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) celle[static_cast<size_t>(r) * colonne + c].push_back(i);
    }

    // Every site whose extents meet the rectangle, once each.
    template <class Visita>
    void Cerca(double x0, double y0, double x1, double y1, Visita visita)
    {
        if (celle.empty()) return;
        ++timbro;
        int c0, r0, c1, r1;
        Intervallo(x0, y0, x1, y1, &c0, &r0, &c1, &r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                for (int i : celle[static_cast<size_t>(r) * colonne + c]) {
                    if (visto[i] == timbro) continue;
                    visto[i] = timbro;
                    const CQuadrotto& q = scatole[i];
                    const double m = 0.001;
                    if (q.xmin > x1 + m || q.xmax < x0 - m || q.ymin > y1 + m || q.ymax < y0 - m) continue;
                    visita(i);
                }
    }

private:
    void Intervallo(double x0, double y0, double x1, double y1, int* c0, int* r0, int* c1, int* r1) const
    {
        auto cella = [](double v, double origine, double passo, int n) {
            const double t = std::floor((v - origine) / passo);
            return t < 0 ? 0 : t >= n ? n - 1 : static_cast<int>(t);
        };
        *c0 = cella(x0 - 0.001, xmin, passoX, colonne);
        *c1 = cella(x1 + 0.001, xmin, passoX, colonne);
        *r0 = cella(y0 - 0.001, ymin, passoY, righe);
        *r1 = cella(y1 + 0.001, ymin, passoY, righe);
    }

    std::vector<std::vector<int>> celle;
    std::vector<CQuadrotto> scatole;
    std::vector<unsigned> visto;
    unsigned timbro = 0;
    double xmin = 0, ymin = 0, passoX = 1, passoY = 1;
    int colonne = 0, righe = 0;
};
} // namespace detail
