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
        std::vector<CQuadrotto> rettangoli;
        rettangoli.reserve(static_cast<size_t>(conta));
        for (int i = 0; i < conta; ++i) rettangoli.push_back(siti[i]->Estensione());
        Costruisci(rettangoli);
    }

    // A grid over rectangles given by the caller (index i for the i-th).
    void Costruisci(const std::vector<CQuadrotto>& rettangoli)
    {
        celle.clear();
        scatole.clear();
        visto.clear();
        posizione.clear();
        const int conta = static_cast<int>(rettangoli.size());
        if (conta == 0) return;
        xmin = ymin = 1e300;
        double xmax = -1e300, ymax = -1e300;
        for (const CQuadrotto& q : rettangoli) {
            xmin = std::min(xmin, q.xmin);
            ymin = std::min(ymin, q.ymin);
            xmax = std::max(xmax, q.xmax);
            ymax = std::max(ymax, q.ymax);
        }
        const int lato = std::max(1, std::min(1024, static_cast<int>(std::sqrt(static_cast<double>(conta)))));
        colonne = righe = lato;
        passoX = std::max((xmax - xmin) / lato, 1e-9);
        passoY = std::max((ymax - ymin) / lato, 1e-9);
        celle.assign(static_cast<size_t>(colonne) * righe, {});
        for (int i = 0; i < conta; ++i) AggiungiRettangolo(i, rettangoli[static_cast<size_t>(i)]);
    }

    void Aggiungi(const CArrayEnti& siti, int i)
    {
        if (celle.empty()) return;
        AggiungiRettangolo(i, siti[i]->Estensione());
    }

    // A site inserted into the list at position pos: the later ones move up by one. The site
    // cut to make room keeps its former, larger extents. The cells hold numbers that never
    // change, so only the list of positions moves.
    void Inserisci(int pos, const CQuadrotto& q)
    {
        if (celle.empty()) return;
        for (int& p : posizione)
            if (p >= pos) ++p;
        AggiungiRettangolo(pos, q);
    }

    // A rectangle for the site now at position i.
    void AggiungiRettangolo(int i, const CQuadrotto& q)
    {
        const int numero = static_cast<int>(posizione.size());
        posizione.push_back(i);
        scatole.push_back(q);
        visto.push_back(0u);
        int c0, r0, c1, r1;
        Intervallo(q.xmin, q.ymin, q.xmax, q.ymax, &c0, &r0, &c1, &r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) celle[static_cast<size_t>(r) * colonne + c].push_back(numero);
    }

    // Every site whose extents meet the rectangle, once each; with nuova false, once across the
    // searches since the last new one.
    template <class Visita>
    void Cerca(double x0, double y0, double x1, double y1, Visita visita, bool nuova = true)
    {
        if (celle.empty()) return;
        if (nuova) ++timbro;
        int c0, r0, c1, r1;
        Intervallo(x0, y0, x1, y1, &c0, &r0, &c1, &r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                for (int i : celle[static_cast<size_t>(r) * colonne + c]) {
                    if (visto[i] == timbro) continue;
                    const CQuadrotto& q = scatole[i];
                    const double m = 0.001;
                    if (q.xmin > x1 + m || q.xmax < x0 - m || q.ymin > y1 + m || q.ymax < y0 - m) continue;
                    visto[i] = timbro;
                    visita(posizione[static_cast<size_t>(i)]);
                }
    }

    // The sites whose extents meet the square about (cx, cy) of half side r and lie in a cell
    // that comes within the margin of the disc of radius r: the cells nearest the centre
    // first, until 'visita' returns false. A site with a point inside the disc is met.
    template <class Visita>
    void CercaDisco(double cx, double cy, double r, Visita visita)
    {
        if (celle.empty()) return;
        ++timbro;
        const double x0 = cx - r, y0 = cy - r, x1 = cx + r, y1 = cy + r;
        int c0, r0, c1, r1;
        Intervallo(x0, y0, x1, y1, &c0, &r0, &c1, &r1);
        int cc, rc, cc1, rc1;
        Intervallo(cx, cy, cx, cy, &cc, &rc, &cc1, &rc1);
        const double m = 0.002;
        auto cella = [&](int riga, int colonna) {
            // The nearest point of the cell to the centre.
            const double ax = xmin + colonna * passoX, ay = ymin + riga * passoY;
            const double dx = std::max({ax - cx, cx - (ax + passoX), 0.0}), dy = std::max({ay - cy, cy - (ay + passoY), 0.0});
            if (colonna > 0 && colonna < colonne - 1 && riga > 0 && riga < righe - 1 && dx * dx + dy * dy > (r + m) * (r + m))
                return true;
            for (int i : celle[static_cast<size_t>(riga) * colonne + colonna]) {
                if (visto[i] == timbro) continue;
                const CQuadrotto& q = scatole[i];
                const double mq = 0.001;
                if (q.xmin > x1 + mq || q.xmax < x0 - mq || q.ymin > y1 + mq || q.ymax < y0 - mq) continue;
                visto[i] = timbro;
                if (!visita(posizione[static_cast<size_t>(i)])) return false;
            }
            return true;
        };
        const int giri = std::max({rc - r0, r1 - rc, cc - c0, c1 - cc});
        for (int k = 0; k <= giri; ++k)
            for (int riga = std::max(r0, rc - k); riga <= std::min(r1, rc + k); ++riga) {
                if (riga == rc - k || riga == rc + k) {
                    for (int colonna = std::max(c0, cc - k); colonna <= std::min(c1, cc + k); ++colonna)
                        if (!cella(riga, colonna)) return;
                } else {
                    if (cc - k >= c0 && !cella(riga, cc - k)) return;
                    if (k > 0 && cc + k <= c1 && !cella(riga, cc + k)) return;
                }
            }
    }

    // The sites whose extents meet the segment's extents and lie in a cell that comes within the
    // margin of the segment itself, until 'visita' returns false. A site crossing the segment is
    // met.
    template <class Visita>
    void CercaSegmento(double xa, double ya, double xb, double yb, Visita visita)
    {
        if (celle.empty()) return;
        ++timbro;
        const double x0 = std::min(xa, xb), y0 = std::min(ya, yb), x1 = std::max(xa, xb), y1 = std::max(ya, yb);
        int c0, r0, c1, r1;
        Intervallo(x0, y0, x1, y1, &c0, &r0, &c1, &r1);
        const double m = 0.002 + 1e-9 * (std::fabs(xa) + std::fabs(ya) + (x1 - x0) + (y1 - y0));
        // Row by row, the columns the segment crosses within the margin (rows and columns past the
        // grid's edges fall on its edge cells).
        for (int r = r0; r <= r1; ++r) {
            const double ylo = r == 0 ? -1e300 : ymin + r * passoY - m;
            const double yhi = r == righe - 1 ? 1e300 : ymin + (r + 1) * passoY + m;
            double t0 = 0, t1 = 1;
            const double dy = yb - ya;
            if (dy == 0) {
                if (ya < ylo || ya > yhi) continue;
            } else {
                double a = (ylo - ya) / dy, b = (yhi - ya) / dy;
                if (a > b) std::swap(a, b);
                t0 = std::max(t0, a);
                t1 = std::min(t1, b);
                if (t0 > t1) continue;
            }
            const double xp = xa + (xb - xa) * t0, xq = xa + (xb - xa) * t1;
            int ca, cb, ra, rb;
            Intervallo(std::min(xp, xq) - m, ymin, std::max(xp, xq) + m, ymin, &ca, &ra, &cb, &rb);
            ca = std::max(ca, c0);
            cb = std::min(cb, c1);
            for (int c = ca; c <= cb; ++c)
                for (int i : celle[static_cast<size_t>(r) * colonne + c]) {
                    if (visto[i] == timbro) continue;
                    const CQuadrotto& q = scatole[i];
                    const double mq = 0.001;
                    if (q.xmin > x1 + mq || q.xmax < x0 - mq || q.ymin > y1 + mq || q.ymax < y0 - mq) continue;
                    visto[i] = timbro;
                    if (!visita(posizione[static_cast<size_t>(i)])) return;
                }
        }
    }

    // The sites near the piece of ray from (ox, oy) along the unit (ux, uy) up to length
    // 'lunghezza', piece by piece from the origin; 'colpo' gives the distance of a site's crossing
    // or a negative value. The nearest crossing found, or -1.
    template <class Colpo>
    double PrimoColpo(double ox, double oy, double ux, double uy, double lunghezza, Colpo colpo)
    {
        if (celle.empty()) return -1;
        ++timbro;
        const double pezzo = std::max(std::min(passoX, passoY), lunghezza / 4096);
        double migliore = -1;
        for (double t0 = 0; t0 < lunghezza; t0 += pezzo) {
            const double t1 = std::min(lunghezza, t0 + pezzo);
            const double xa = ox + ux * t0, ya = oy + uy * t0, xb = ox + ux * t1, yb = oy + uy * t1;
            Cerca(std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb),
                  [&](int i) {
                      const double d = colpo(i);
                      if (d >= 0 && (migliore < 0 || d < migliore)) migliore = d;
                  },
                  false);
            if (migliore >= 0 && migliore <= t1) break;
        }
        return migliore;
    }

    // The sites near the annular sector about (cx, cy) between the angles a0 and a1 (a0 <= a1)
    // and the radii r0 and r1, widened by 'margine'; once each across the pieces.
    template <class Visita>
    void CercaSettore(double cx, double cy, double a0, double a1, double r0, double r1, double margine, Visita visita)
    {
        if (celle.empty()) return;
        ++timbro;
        r0 = std::max(0.0, r0);
        if (r1 < r0) return;
        const double passo = std::max(std::min(passoX, passoY), (r1 - r0) / 1024);
        const int fette = std::max(1, static_cast<int>(std::ceil((a1 - a0) / 0.25)));
        for (double p0 = r0; p0 <= r1; p0 += passo) {
            const double p1 = std::min(r1, p0 + passo);
            for (int k = 0; k < fette; ++k) {
                const double b0 = a0 + (a1 - a0) * k / fette, b1 = a0 + (a1 - a0) * (k + 1) / fette;
                double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
                auto unisci = [&](double a, double rr) {
                    const double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                };
                for (double rr : {p0, p1}) {
                    unisci(b0, rr);
                    unisci(b1, rr);
                }
                // The outer rim bulges past its chord by at most p1 (1 - cos(half the slice)).
                const double m = margine + p1 * (1 - std::cos((b1 - b0) / 2));
                Cerca(x0 - m, y0 - m, x1 + m, y1 + m, visita, false);
            }
            if (p1 >= r1) break;
        }
    }

    double Passo() const { return std::min(passoX, passoY); }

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
    // By the number a rectangle keeps: its extents, its search stamp, its site's position.
    std::vector<CQuadrotto> scatole;
    std::vector<unsigned> visto;
    std::vector<int> posizione;
    unsigned timbro = 0;
    double xmin = 0, ymin = 0, passoX = 1, passoY = 1;
    int colonne = 0, righe = 0;
};
} // namespace detail
