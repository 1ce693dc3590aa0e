// A uniform grid over the extents of the sites, so that the searches of a contact look only at the
// sites near it, and a tree of the same extents for the rays, the free-passage and the empty-circle
// tests.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "entities/CEnte.h"
#include "voronoi/detail/PostiSpostati.h"

namespace detail
{
class IndiceSiti
{
public:
    static constexpr int SITI_SENZA_GRIGLIA = 16;

    // A search's own room: the stamps of the numbers met and its working lists. The index keeps
    // one for its caller; a thread searching while others do brings its own (Prepara first).
    struct Ricerca
    {
        std::vector<unsigned> visto;
        unsigned timbro = 0;
        std::vector<int> saltiFinestre, finestreVive;
        std::vector<std::array<double, 5>> fetteSettore;
        std::vector<std::pair<int, double>> pilaRaggio;
    };

    void Costruisci(const CArrayEnti& siti, int conta)
    {
        rettangoliSiti.clear();
        rettangoliSiti.reserve(static_cast<size_t>(conta));
        for (int i = 0; i < conta; ++i) rettangoliSiti.push_back(siti[i]->Estensione());
        Costruisci(rettangoliSiti);
    }

    // A grid over rectangles given by the caller (index i for the i-th).
    void Costruisci(const std::vector<CQuadrotto>& rettangoli)
    {
        // Emptied but not freed, and stamped from 0 as a new index: one built again reuses its room.
        for (std::vector<int>& c : celle) c.clear();
        scatole.clear();
        propria.visto.clear();
        posizione.clear();
        nodi.clear();
        aggiunte.clear();
        aggiunteAlbero = 0;
        propria.timbro = 0;
        occupate.clear();
        celleNuove.clear();
        const int conta = static_cast<int>(rettangoli.size());
        if (conta == 0) {
            celle.clear();
            return;
        }
        xmin = ymin = 1e300;
        double xmax = -1e300, ymax = -1e300;
        for (const CQuadrotto& q : rettangoli) {
            xmin = std::min(xmin, q.xmin);
            ymin = std::min(ymin, q.ymin);
            xmax = std::max(xmax, q.xmax);
            ymax = std::max(ymax, q.ymax);
        }
        // A few sites: one cell, a plain scan with the same box tests, costs less than a grid.
        const int lato = conta <= SITI_SENZA_GRIGLIA
                             ? 1
                             : std::max(1, std::min(1024, static_cast<int>(std::sqrt(static_cast<double>(conta)))));
        colonne = righe = lato;
        passoX = std::max((xmax - xmin) / lato, 1e-9);
        passoY = std::max((ymax - ymin) / lato, 1e-9);
        celle.resize(static_cast<size_t>(colonne) * righe);
        if (lato == 1) celle[0].reserve(static_cast<size_t>(conta) + 8);
        scatole.reserve(static_cast<size_t>(conta) + 8);
        propria.visto.reserve(static_cast<size_t>(conta) + 8);
        posizione.reserve(static_cast<size_t>(conta) + 8);
        if (lato > 1) {
            // Each cell's room at once (one allocation each, instead of one per doubling), with
            // a little more for the sites cut later.
            std::vector<int>& conte = conteCelle;
            conte.assign(celle.size(), 0);
            for (const CQuadrotto& q : rettangoli) {
                int c0, r0, c1, r1;
                Intervallo(q.xmin, q.ymin, q.xmax, q.ymax, &c0, &r0, &c1, &r1);
                for (int r = r0; r <= r1; ++r)
                    for (int c = c0; c <= c1; ++c) ++conte[static_cast<size_t>(r) * colonne + c];
            }
            for (size_t k = 0; k < celle.size(); ++k)
                if (conte[k] > 0) celle[k].reserve(static_cast<size_t>(conte[k]) + 2);
        }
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
        posizione.Inserisci(pos);
        AggiungiRettangolo(pos, q);
    }

    // A rectangle for the site now at position i.
    void AggiungiRettangolo(int i, const CQuadrotto& q)
    {
        const int numero = static_cast<int>(posizione.size());
        posizione.push_back(i);
        scatole.push_back(q);
        propria.visto.push_back(0u);
        if (!nodi.empty()) AggiungiAllAlbero(numero);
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
        Cerca(propria, x0, y0, x1, y1, visita, nuova);
    }
    template <class Visita>
    void Cerca(Ricerca& ricerca, double x0, double y0, double x1, double y1, Visita visita, bool nuova = true)
    {
        if (celle.empty()) return;
        unsigned* const visto = ricerca.visto.data();
        if (nuova) Timbra(ricerca);
        const unsigned timbro = ricerca.timbro;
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

    // The sites whose extents come within the margin of the disc of radius r about (cx, cy), the
    // boxes nearest the centre first, until 'visita' returns false. A site with a point inside the
    // disc is met. With one cell, the sites whose extents meet the disc's square, in list order.
    template <class Visita>
    void CercaDisco(double cx, double cy, double r, Visita visita)
    {
        if (celle.empty()) return;
        if (colonne == 1 && righe == 1) {
            const double x0 = cx - r, y0 = cy - r, x1 = cx + r, y1 = cy + r;
            const double mq = 0.001;
            for (int i : celle[0]) {
                const CQuadrotto& q = scatole[static_cast<size_t>(i)];
                if (q.xmin > x1 + mq || q.xmax < x0 - mq || q.ymin > y1 + mq || q.ymax < y0 - mq) continue;
                if (!visita(posizione[static_cast<size_t>(i)])) return;
            }
            return;
        }
        // Through the tree, best first: on a wide disc the deepest sites, which stop the search,
        // come before the many cells or boxes it covers.
        PreparaAlbero();
        const double m = 0.002 + 1e-9 * (std::fabs(cx) + std::fabs(cy) + r);
        const double limite = (r + m) * (r + m);
        auto distanza2 = [&](double x0, double y0, double x1, double y1) {
            const double dx = std::max({x0 - cx, cx - x1, 0.0}), dy = std::max({y0 - cy, cy - y1, 0.0});
            return dx * dx + dy * dy;
        };
        // The rays' stack as a heap of (node, squared distance), nearest on top.
        auto dopo = [](const std::pair<int, double>& a, const std::pair<int, double>& b) { return a.second > b.second; };
        pila.clear();
        const double d0 = distanza2(nodi[0].x0, nodi[0].y0, nodi[0].x1, nodi[0].y1);
        if (d0 <= limite) pila.push_back({0, d0});
        while (!pila.empty()) {
            std::pop_heap(pila.begin(), pila.end(), dopo);
            const int n = pila.back().first;
            pila.pop_back();
            const NodoAlbero& nodo = nodi[static_cast<size_t>(n)];
            if (nodo.conta == 0) {
                for (int figlio : {nodo.primo, nodo.primo + 1}) {
                    const NodoAlbero& a = nodi[static_cast<size_t>(figlio)];
                    const double d = distanza2(a.x0, a.y0, a.x1, a.y1);
                    if (d > limite) continue;
                    pila.push_back({figlio, d});
                    std::push_heap(pila.begin(), pila.end(), dopo);
                }
                continue;
            }
            auto prova = [&](int numero) {
                const CQuadrotto& q = scatole[static_cast<size_t>(numero)];
                if (distanza2(q.xmin, q.ymin, q.xmax, q.ymax) > limite) return true;
                return static_cast<bool>(visita(posizione[static_cast<size_t>(numero)]));
            };
            if (!ProvaFoglia(nodo, prova)) return;
        }
    }

    // The sites whose extents meet the segment's extents and lie in a cell that comes within the
    // margin of the segment itself, until 'visita' returns false. A site crossing the segment is
    // met.
    template <class Visita>
    void CercaSegmento(double xa, double ya, double xb, double yb, Visita visita)
    {
        if (celle.empty()) return;
        const double lunghezza = std::hypot(xb - xa, yb - ya);
        if (lunghezza > 0) {
            // Through the tree of the rays: the boxes the segment comes within the margin of.
            PreparaAlbero();
            const double ux = (xb - xa) / lunghezza, uy = (yb - ya) / lunghezza;
            const double m = 0.002 + 1e-9 * (std::fabs(xa) + std::fabs(ya) + lunghezza);
            pila.clear();
            pila.push_back({0, 0.0});
            while (!pila.empty()) {
                const int n = pila.back().first;
                pila.pop_back();
                const NodoAlbero& nodo = nodi[static_cast<size_t>(n)];
                if (EntrataRaggio(nodo.x0, nodo.y0, nodo.x1, nodo.y1, xa, ya, ux, uy, lunghezza, m) < 0) continue;
                if (nodo.conta == 0) {
                    pila.push_back({nodo.primo, 0.0});
                    pila.push_back({nodo.primo + 1, 0.0});
                    continue;
                }
                auto prova = [&](int numero) {
                    const CQuadrotto& q = scatole[static_cast<size_t>(numero)];
                    if (EntrataRaggio(q.xmin, q.ymin, q.xmax, q.ymax, xa, ya, ux, uy, lunghezza, m) < 0) return true;
                    return static_cast<bool>(visita(posizione[static_cast<size_t>(numero)]));
                };
                if (!ProvaFoglia(nodo, prova)) return;
            }
            return;
        }
        Timbra(propria);
        std::vector<unsigned>& visto = propria.visto;
        const unsigned timbro = propria.timbro;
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

    // The nearest crossing of the piece of ray from (ox, oy) along the unit (ux, uy) up to length
    // 'lunghezza' with a site; 'colpo' gives the distance of a site's crossing or a negative value.
    // The nearest crossing, or -1. A tree of boxes is walked nearest box first, and a box entered
    // beyond the nearest crossing so far is left (a crossing lies in its site's extents, within
    // the margin).
    template <class Colpo>
    double PrimoColpo(double ox, double oy, double ux, double uy, double lunghezza, Colpo colpo)
    {
        return PrimoColpo(propria, ox, oy, ux, uy, lunghezza, colpo);
    }
    // With another thread's room the tree must be ready (AlberoPronto).
    template <class Colpo>
    double PrimoColpo(Ricerca& ricerca, double ox, double oy, double ux, double uy, double lunghezza, Colpo colpo)
    {
        if (celle.empty()) return -1;
        PreparaAlbero();
        std::pair<int, double>* const pila = ricerca.pilaRaggio.data();
        const double m = 0.001 + 1e-9 * (std::fabs(ox) + std::fabs(oy) + lunghezza);
        const double iux = ux != 0 ? 1 / ux : 0, iuy = uy != 0 ? 1 / uy : 0;
        // Where the ray enters the box widened by the margin, or -1.
        if (ux == 0 || uy == 0) {
            // One axis's slab: false where the ray runs along it outside the slab.
            auto lastra = [&](double o, double u, double iu, double lo, double hi, double& t0, double& t1) {
                if (u == 0) return !(o < lo - m || o > hi + m);
                double a = (lo - m - o) * iu, b = (hi + m - o) * iu;
                if (a > b) std::swap(a, b);
                t0 = std::max(t0, a);
                t1 = std::min(t1, b);
                return true;
            };
            auto entrataScalare = [&](double x0, double y0, double x1, double y1) {
                double t0 = 0, t1 = lunghezza;
                if (!lastra(ox, ux, iux, x0, x1, t0, t1) || !lastra(oy, uy, iuy, y0, y1, t0, t1)) return -1.0;
                return t0 <= t1 ? t0 : -1.0;
            };
            return CamminoRaggio(pila,
                entrataScalare,
                [&](int, const NodoAlbero& nodo, double* ta, double* tb) {
                    const NodoAlbero &a = nodi[static_cast<size_t>(nodo.primo)], &b = nodi[static_cast<size_t>(nodo.primo) + 1];
                    *ta = entrataScalare(a.x0, a.y0, a.x1, a.y1);
                    *tb = entrataScalare(b.x0, b.y0, b.x1, b.y1);
                },
                colpo);
        }
        // Both axes at once, the same operations on pairs (each axis' crossings ordered as above).
        const Coppia oo = {ox, oy}, mm = {m, m}, ii = {iux, iuy};
        return CamminoRaggio(pila,
            [&](double x0, double y0, double x1, double y1) {
                const Coppia basso = {x0, y0}, alto = {x1, y1};
                const Coppia a = (basso - mm - oo) * ii, b = (alto + mm - oo) * ii;
                // The pair minimum min(b, a) is b < a ? b : a, the maximum max(a, b) is a > b ? a : b
                // (ties and NaN as above).
#if defined(__SSE2__)
                const Coppia vicino = _mm_min_pd(b, a), lontano = _mm_max_pd(a, b);
#else
                const Coppia vicino = b < a ? b : a, lontano = a > b ? a : b;
#endif
                const double t0 = std::max(std::max(0.0, vicino[0]), vicino[1]);
                const double t1 = std::min(std::min(lunghezza, lontano[0]), lontano[1]);
                return t0 <= t1 ? t0 : -1.0;
            },
            // Both children at once, the lanes holding the two boxes.
            [&](int n, const NodoAlbero&, double* ta, double* tb) {
                const FigliAlbero& p = figliAlbero[static_cast<size_t>(n)];
                const Coppia ox2 = {ox, ox}, oy2 = {oy, oy}, m2 = {m, m}, ix2 = {iux, iux}, iy2 = {iuy, iuy};
                const Coppia ax = (p.x0 - m2 - ox2) * ix2, bx = (p.x1 + m2 - ox2) * ix2;
                const Coppia ay = (p.y0 - m2 - oy2) * iy2, by = (p.y1 + m2 - oy2) * iy2;
                const Coppia zero = {0, 0}, l2 = {lunghezza, lunghezza};
                // As above: t0 = max(max(0, near x), near y), t1 = min(min(length, far x), far y).
#if defined(__SSE2__)
                const Coppia t0 = _mm_max_pd(_mm_min_pd(by, ay), _mm_max_pd(_mm_min_pd(bx, ax), zero));
                const Coppia t1 = _mm_min_pd(_mm_max_pd(ay, by), _mm_min_pd(_mm_max_pd(ax, bx), l2));
#else
                const Coppia vx = bx < ax ? bx : ax, vy = by < ay ? by : ay, fx = ax > bx ? ax : bx, fy = ay > by ? ay : by;
                const Coppia s0 = vx > zero ? vx : zero, t0 = vy > s0 ? vy : s0;
                const Coppia s1 = fx < l2 ? fx : l2, t1 = fy < s1 ? fy : s1;
#endif
                *ta = t0[0] <= t1[0] ? t0[0] : -1.0;
                *tb = t0[1] <= t1[1] ? t0[1] : -1.0;
            },
            colpo);
    }

    // The sites near the annular sector about (cx, cy) between the angles a0 and a1 (a0 <= a1)
    // and the radii r0 and r1, widened by 'margine'; once each across the pieces, and with nuova
    // false, once across the searches since the last new one.
    template <class Visita>
    void CercaSettore(double cx, double cy, double a0, double a1, double r0, double r1, double margine, Visita visita,
                      bool nuova = true)
    {
        CercaSettore(propria, cx, cy, a0, a1, r0, r1, margine, visita, nuova);
    }
    template <class Visita>
    void CercaSettore(Ricerca& ricerca, double cx, double cy, double a0, double a1, double r0, double r1, double margine,
                      Visita visita, bool nuova = true)
    {
        if (celle.empty()) return;
        if (nuova) Timbra(ricerca);
        std::vector<std::array<double, 5>>& fetteSettore = ricerca.fetteSettore;
        r0 = std::max(0.0, r0);
        if (r1 < r0) return;
        const double passo = std::max(std::min(passoX, passoY), (r1 - r0) / 1024);
        const int fette = std::max(1, static_cast<int>(std::ceil((a1 - a0) / 0.25)));
        // Each slice's edge directions and rim bulge, the same at every radius.
        fetteSettore.resize(static_cast<size_t>(fette));
        for (int k = 0; k < fette; ++k) {
            const double b0 = a0 + (a1 - a0) * k / fette, b1 = a0 + (a1 - a0) * (k + 1) / fette;
            fetteSettore[static_cast<size_t>(k)] = {std::cos(b0), std::sin(b0), std::cos(b1), std::sin(b1),
                                                    1 - std::cos((b1 - b0) / 2)};
        }
        // The box of the slice's piece between the radii p0 and p1.
        auto pezzo = [&](const std::array<double, 5>& fetta, double p0, double p1, double* b) {
            double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
            auto unisci = [&](double c, double s, double rr) {
                const double x = cx + rr * c, y = cy + rr * s;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            };
            for (double rr : {p0, p1}) {
                unisci(fetta[0], fetta[1], rr);
                unisci(fetta[2], fetta[3], rr);
            }
            // The outer rim bulges past its chord by at most p1 (1 - cos(half the slice)).
            const double m = margine + p1 * fetta[4];
            b[0] = x0 - m, b[1] = y0 - m, b[2] = x1 + m, b[3] = y1 + m;
        };
        // A run of steps whose joint box covers only empty cells finds nothing (each step's box
        // lies inside it): it is passed over whole. Only long scans look for such runs; the
        // counts are taken again after many additions.
        const bool salti = colonne * righe > 1 && r1 - r0 > 32 * passo && PreparaOccupate();
        double b[4];
        int passo0 = 0;
        bool fine = false;
        for (double p0 = r0; p0 <= r1; p0 += passo, ++passo0) {
            // Runs of 16 steps, then of 4 inside a run that holds something.
            bool saltato = false;
            for (const int passiSalto : {16, 4}) {
                if (!salti || passo0 % passiSalto != 0) continue;
                // The steps' own sums, so that the run ends where its last step does.
                double q = p0;
                for (int i = 0; i < passiSalto; ++i) q += passo;
                const double q1 = std::min(r1, q);
                bool vuoto = true;
                for (int k = 0; k < fette && vuoto; ++k) {
                    pezzo(fetteSettore[static_cast<size_t>(k)], p0, q1, b);
                    vuoto = !Occupato(b[0], b[1], b[2], b[3]);
                }
                if (!vuoto) continue;
                if (q1 >= r1) {
                    fine = true;
                } else {
                    for (int i = 1; i < passiSalto; ++i) p0 += passo;
                    passo0 += passiSalto - 1;
                }
                saltato = true;
                break;
            }
            if (fine) break;
            if (saltato) continue;
            const double p1 = std::min(r1, p0 + passo);
            for (int k = 0; k < fette; ++k) {
                pezzo(fetteSettore[static_cast<size_t>(k)], p0, p1, b);
                Cerca(ricerca, b[0], b[1], b[2], b[3], visita, false);
            }
            if (p1 >= r1) break;
        }
    }

    // The sites near the windows about (cx, cy): window k between the unit directions (ex[k],
    // ey[k]) and (ex[k + 1], ey[k + 1]), counterclockwise, the angle w apart (w <= 0.25, and
    // every direction exact within 1e-9 rad). From radius 0 outwards one ring of steps (a cell and
    // a half: fewer boxes, each a little wider, cost least) at a time over all the windows, nearest
    // first; window k's pieces reach fino(k), read before each ring (a visit may lower it), widened
    // by 'margine'. Every piece up to fino's last value is searched. Near the centre neighbouring
    // windows are searched together, up to about two steps wide. 'visita' gets the site and a
    // window whose piece met it; once each across the searches since the last new one.
    template <class Fino, class Visita>
    void CercaFinestre(double cx, double cy, const double* ex, const double* ey, int finestre, double w, Fino fino,
                       double margine, Visita visita)
    {
        CercaFinestre(propria, cx, cy, ex, ey, finestre, w, fino, margine, visita);
    }
    template <class Fino, class Visita>
    void CercaFinestre(Ricerca& ricerca, double cx, double cy, const double* ex, const double* ey, int finestre, double w,
                       Fino fino, double margine, Visita visita)
    {
        if (celle.empty() || finestre <= 0) return;
        std::vector<int>& saltiFinestre = ricerca.saltiFinestre;
        double r1 = 0;
        for (int k = 0; k < finestre; ++k) r1 = std::max(r1, fino(k));
        if (!(r1 >= 0)) return;
        const double passo = std::max(1.5 * std::min(passoX, passoY), r1 / 1024);
        saltiFinestre.assign(static_cast<size_t>(finestre), 0);
        // Runs of 8 rings whose joint box covers only empty cells are passed over, window by window
        // (each ring's piece lies inside the run's), past the first rings; the counts of the
        // cells are taken when first asked.
        const bool salti = colonne * righe > 1 && r1 > 32 * passo;
        bool contate = false;
        double b[4];
        // The box of the piece of windows [k, k + g) between the radii p0 and p1: its corners, and
        // the rim's bulge past its chord (1 - cos(g w / 2) <= (g w)^2 / 8), the directions' error.
        auto pezzo = [&](int k, int g, double p0, double p1) {
            double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
            for (const int i : {k, k + g})
                for (const double rr : {p0, p1}) {
                    const double x = cx + rr * ex[i], y = cy + rr * ey[i];
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
            const double m = margine + p1 * ((g * w) * (g * w) / 8 + 1e-8);
            b[0] = x0 - m, b[1] = y0 - m, b[2] = x1 + m, b[3] = y1 + m;
        };
        // The windows still reaching the ring, in order.
        std::vector<int>& vive = ricerca.finestreVive;
        vive.resize(static_cast<size_t>(finestre));
        for (int k = 0; k < finestre; ++k) vive[static_cast<size_t>(k)] = k;
        for (int anello = 0; !vive.empty(); ++anello) {
            const double p0 = anello * passo, p1 = (anello + 1) * passo;
            size_t restano = 0;
            for (const int k : vive) {
                vive[restano] = k;
                restano += p0 <= fino(k);
            }
            vive.resize(restano);
            // Windows together while their piece is about two cells wide (at most a radian).
            const double quante = std::min(2 * passo / (w * p1), 1.0 / w);
            const int gruppo = quante >= 2 ? static_cast<int>(std::min(quante, static_cast<double>(finestre))) : 1;
            for (size_t a = 0; a < vive.size();) {
                const int k = vive[a];
                double r = fino(k);
                bool daCercare = anello >= saltiFinestre[static_cast<size_t>(k)];
                size_t z = a;
                while (z + 1 < vive.size() && vive[z + 1] < k + gruppo) {
                    ++z;
                    r = std::max(r, fino(vive[z]));
                    daCercare = daCercare || anello >= saltiFinestre[static_cast<size_t>(vive[z])];
                }
                const int g = vive[z] + 1 - k;
                a = z + 1;
                if (!daCercare) continue;
                if (salti && anello >= 8 && anello % 8 == 0 && r > p1) {
                    if (!contate) contate = PreparaOccupate();
                    pezzo(k, g, p0, (anello + 8) * passo);
                    if (!Occupato(b[0], b[1], b[2], b[3])) {
                        for (int i = k; i < k + g; ++i) saltiFinestre[static_cast<size_t>(i)] = anello + 8;
                        continue;
                    }
                }
                pezzo(k, g, p0, std::min(r, p1));
                const int medio = k + g / 2;
                Cerca(ricerca, b[0], b[1], b[2], b[3], [&](int s) { visita(s, medio); }, false);
            }
            // Every reach is at most the first farthest one (an infinite one ends here too).
            if (p1 >= r1) break;
        }
    }

    double Passo() const { return std::min(passoX, passoY); }
    // Starts a new search for the searches with nuova false.
    void NuovaRicerca() { Timbra(propria); }
    void NuovaRicerca(Ricerca& ricerca) { Timbra(ricerca); }
    // The caller's room, which the searches without one use.
    Ricerca& Propria() { return propria; }

    // Whether a search of the rays would build the tree again first.
    bool AlberoPronto() const { return !(nodi.empty() || aggiunteAlbero > posizione.size() / 4 + 64); }
    // Before searches from several threads: the empty cells' counts taken (only passing over
    // empty cells depends on them), and another thread's room fitted to the index. The searches
    // then only read the index. With albero the rays' tree is readied too.
    void PreparaRicerche(bool albero = false)
    {
        if (colonne * righe > 1) PreparaOccupate();
        if (albero && !celle.empty()) PreparaAlbero();
    }
    void Prepara(Ricerca& ricerca) const
    {
        if (ricerca.visto.size() < scatole.size()) ricerca.visto.resize(scatole.size(), 0u);
        if (ricerca.pilaRaggio.size() < propria.pilaRaggio.size()) ricerca.pilaRaggio.resize(propria.pilaRaggio.size());
    }

private:
    // The caller's search room.
    Ricerca propria;
    // A new stamp; stamps never go back, so a room's marks from an index built before stay below it.
    static void Timbra(Ricerca& ricerca)
    {
        if (++ricerca.timbro == 0) {
            std::fill(ricerca.visto.begin(), ricerca.visto.end(), 0u);
            ricerca.timbro = 1;
        }
    }
    // Running counts of the cells holding numbers when they were taken; the numbers added since
    // ('occupateNumeri' looked at so far) that reach a cell then empty are looked at one by one,
    // until there are many.
    std::vector<int> occupate;
    size_t occupateNumeri = 0;
    // The cells (c0, r0, c1, r1) of those numbers.
    std::vector<std::array<int, 4>> celleNuove;
    bool PreparaOccupate()
    {
        const size_t larghezza = static_cast<size_t>(colonne) + 1;
        if (!occupate.empty()) {
            for (; occupateNumeri < scatole.size(); ++occupateNumeri) {
                const CQuadrotto& q = scatole[occupateNumeri];
                std::array<int, 4> a;
                Intervallo(q.xmin, q.ymin, q.xmax, q.ymax, &a[0], &a[1], &a[2], &a[3]);
                // Every cell it reaches counted already (a piece cut from a site mostly).
                const int conta = occupate[(a[3] + 1) * larghezza + a[2] + 1] - occupate[a[1] * larghezza + a[2] + 1] -
                                  occupate[(a[3] + 1) * larghezza + a[0]] + occupate[a[1] * larghezza + a[0]];
                if (conta == (a[2] - a[0] + 1) * (a[3] - a[1] + 1)) continue;
                celleNuove.push_back(a);
            }
            if (celleNuove.size() <= 32) return true;
        }
        celleNuove.clear();
        occupate.assign(larghezza * (static_cast<size_t>(righe) + 1), 0);
        for (int r = 0; r < righe; ++r)
            for (int c = 0; c < colonne; ++c)
                occupate[(r + 1) * larghezza + c + 1] = occupate[r * larghezza + c + 1] + occupate[(r + 1) * larghezza + c] -
                                                        occupate[r * larghezza + c] +
                                                        !celle[static_cast<size_t>(r) * colonne + c].empty();
        occupateNumeri = scatole.size();
        return true;
    }
    // Whether a cell the box reaches (as Cerca reaches them) may hold a number.
    bool Occupato(double x0, double y0, double x1, double y1) const
    {
        int c0, r0, c1, r1;
        Intervallo(x0, y0, x1, y1, &c0, &r0, &c1, &r1);
        const size_t larghezza = static_cast<size_t>(colonne) + 1;
        const int conta = occupate[(r1 + 1) * larghezza + c1 + 1] - occupate[r0 * larghezza + c1 + 1] -
                          occupate[(r1 + 1) * larghezza + c0] + occupate[r0 * larghezza + c0];
        if (conta > 0) return true;
        for (const std::array<int, 4>& a : celleNuove)
            if (a[0] <= c1 && a[2] >= c0 && a[1] <= r1 && a[3] >= r0) return true;
        return false;
    }
    void Intervallo(double x0, double y0, double x1, double y1, int* c0, int* r0, int* c1, int* r1) const
    {
        // One cell: every coordinate falls on it.
        if (colonne == 1 && righe == 1) {
            *c0 = *r0 = *c1 = *r1 = 0;
            return;
        }
        // Truncation is the floor on [0, n); clamped without branches (a NaN falls on cell 0).
        auto cella = [](double v, double origine, double passo, int n) {
            const double t = (v - origine) / passo;
            return static_cast<int>(std::min(std::max(0.0, t), static_cast<double>(n - 1)));
        };
        *c0 = cella(x0 - 0.001, xmin, passoX, colonne);
        *c1 = cella(x1 + 0.001, xmin, passoX, colonne);
        *r0 = cella(y0 - 0.001, ymin, passoY, righe);
        *r1 = cella(y1 + 0.001, ymin, passoY, righe);
    }

    // The tree of the rays over the rectangles' numbers: a node holds the box of its numbers and
    // either its first child (the second follows it) or, in a leaf, a run of 'foglie'. Numbers
    // added after it was built are tried one by one until it is built again.
    struct NodoAlbero
    {
        double x0, y0, x1, y1;
        int primo, conta;
        // The numbers added to a leaf after the tree was built, or -1.
        int aggiunte;
    };
    std::vector<NodoAlbero> nodi;
    // Each number a leaf holds (its own, then those added since the tree was built) until 'prova'
    // returns false; false then. Always inlined: the walks it serves are the searches' hot loops.
    template <class Prova>
    [[gnu::always_inline]] bool ProvaFoglia(const NodoAlbero& nodo, Prova&& prova) const
    {
        for (int k = nodo.primo; k < nodo.primo + nodo.conta; ++k)
            if (!prova(foglie[static_cast<size_t>(k)])) return false;
        if (nodo.aggiunte >= 0)
            for (int numero : aggiunte[static_cast<size_t>(nodo.aggiunte)])
                if (!prova(numero)) return false;
        return true;
    }
    void PreparaAlbero()
    {
        if (nodi.empty() || aggiunteAlbero > posizione.size() / 4 + 64) CostruisciAlbero();
    }
    typedef double Coppia __attribute__((vector_size(16)));
    // An inner node's two children's boxes, side by side (first child, second child).
    struct FigliAlbero
    {
        Coppia x0, y0, x1, y1;
    };
    std::vector<FigliAlbero> figliAlbero;
    void PreparaFigli(int n)
    {
        const NodoAlbero &a = nodi[static_cast<size_t>(nodi[static_cast<size_t>(n)].primo)],
                         &b = nodi[static_cast<size_t>(nodi[static_cast<size_t>(n)].primo) + 1];
        FigliAlbero& f = figliAlbero[static_cast<size_t>(n)];
        f.x0 = Coppia{a.x0, b.x0}, f.y0 = Coppia{a.y0, b.y0}, f.x1 = Coppia{a.x1, b.x1}, f.y1 = Coppia{a.y1, b.y1};
    }
    // PrimoColpo's walk, given where the ray enters a box.
    template <class Entrata, class EntrataFigli, class Colpo>
    double CamminoRaggio(std::pair<int, double>* const cima0, Entrata entrata, EntrataFigli entrataFigli, Colpo& colpo)
    {
        double migliore = -1;
        auto prova = [&](int numero) {
            const CQuadrotto& q = scatole[static_cast<size_t>(numero)];
            const double t = entrata(q.xmin, q.ymin, q.xmax, q.ymax);
            if (t < 0 || (migliore >= 0 && t > migliore)) return;
            const double d = colpo(posizione[static_cast<size_t>(numero)]);
            if (d >= 0 && (migliore < 0 || d < migliore)) migliore = d;
        };
        // At most two entries for each level of the tree: a plain array.
        std::pair<int, double>* cima = cima0;
        const double t = entrata(nodi[0].x0, nodi[0].y0, nodi[0].x1, nodi[0].y1);
        if (t >= 0) *cima++ = {0, t};
        while (cima != cima0) {
            const auto [n, tn] = *--cima;
            if (migliore >= 0 && tn > migliore) continue;
            const NodoAlbero& nodo = nodi[static_cast<size_t>(n)];
            if (nodo.conta > 0) {
                ProvaFoglia(nodo, [&](int numero) {
                    prova(numero);
                    return true;
                });
                continue;
            }
            double ta, tb;
            entrataFigli(n, nodo, &ta, &tb);
            // The nearer child on top.
            if (ta >= 0 && tb >= 0) {
                if (ta <= tb) {
                    *cima++ = {nodo.primo + 1, tb};
                    *cima++ = {nodo.primo, ta};
                } else {
                    *cima++ = {nodo.primo, ta};
                    *cima++ = {nodo.primo + 1, tb};
                }
            } else if (ta >= 0) {
                *cima++ = {nodo.primo, ta};
            } else if (tb >= 0) {
                *cima++ = {nodo.primo + 1, tb};
            }
        }
        return migliore;
    }
    // Where the piece of ray [0, l] from (ox, oy) along (ux, uy) enters the box widened by m, or -1.
    static double EntrataRaggio(double x0, double y0, double x1, double y1, double ox, double oy, double ux, double uy,
                                double l, double m)
    {
        double t0 = 0, t1 = l;
        if (ux == 0) {
            if (ox < x0 - m || ox > x1 + m) return -1.0;
        } else {
            double a = (x0 - m - ox) / ux, b = (x1 + m - ox) / ux;
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
        }
        if (uy == 0) {
            if (oy < y0 - m || oy > y1 + m) return -1.0;
        } else {
            double a = (y0 - m - oy) / uy, b = (y1 + m - oy) / uy;
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
        }
        return t0 <= t1 ? t0 : -1.0;
    }
    std::vector<int> foglie;
    std::vector<std::vector<int>> aggiunte;
    size_t aggiunteAlbero = 0;
    // A number added after the tree was built goes down to the leaf whose box grows least, every
    // box on the way taking its rectangle in.
    void AggiungiAllAlbero(int numero)
    {
        const CQuadrotto& q = scatole[static_cast<size_t>(numero)];
        auto allarga = [&](NodoAlbero& n) {
            n.x0 = std::min(n.x0, q.xmin), n.y0 = std::min(n.y0, q.ymin), n.x1 = std::max(n.x1, q.xmax), n.y1 = std::max(n.y1, q.ymax);
        };
        auto crescita = [&](const NodoAlbero& n) {
            const double w = std::max(n.x1, q.xmax) - std::min(n.x0, q.xmin), h = std::max(n.y1, q.ymax) - std::min(n.y0, q.ymin);
            return w * h - (n.x1 - n.x0) * (n.y1 - n.y0);
        };
        int k = 0;
        for (;;) {
            NodoAlbero& n = nodi[static_cast<size_t>(k)];
            allarga(n);
            if (n.conta > 0) break;
            const int padre = k;
            k = crescita(nodi[static_cast<size_t>(n.primo)]) <= crescita(nodi[static_cast<size_t>(n.primo) + 1]) ? n.primo : n.primo + 1;
            // The child's box as it grows below, in its parent's pair.
            FigliAlbero& f = figliAlbero[static_cast<size_t>(padre)];
            const int j = k - n.primo;
            f.x0[j] = std::min(f.x0[j], q.xmin), f.y0[j] = std::min(f.y0[j], q.ymin);
            f.x1[j] = std::max(f.x1[j], q.xmax), f.y1[j] = std::max(f.y1[j], q.ymax);
        }
        NodoAlbero& foglia = nodi[static_cast<size_t>(k)];
        if (foglia.aggiunte < 0) {
            foglia.aggiunte = static_cast<int>(aggiunte.size());
            aggiunte.emplace_back();
        }
        aggiunte[static_cast<size_t>(foglia.aggiunte)].push_back(numero);
        ++aggiunteAlbero;
    }
    std::vector<std::pair<int, double>> pila;
    std::vector<double> chiaviAlbero;
    void CostruisciAlbero()
    {
        nodi.clear();
        aggiunte.clear();
        aggiunteAlbero = 0;
        const int conta = static_cast<int>(scatole.size());
        foglie.resize(static_cast<size_t>(conta));
        for (int i = 0; i < conta; ++i) foglie[static_cast<size_t>(i)] = i;
        nodi.reserve(2 * static_cast<size_t>(conta) + 1);
        nodi.push_back({});
        // The splits' keys by number, the sums the comparison takes (the same values, so the same
        // tree), in two small arrays instead of the boxes read twice at each comparison.
        chiaviAlbero.resize(2 * static_cast<size_t>(conta));
        for (int i = 0; i < conta; ++i) {
            const CQuadrotto& q = scatole[static_cast<size_t>(i)];
            chiaviAlbero[static_cast<size_t>(i)] = q.xmin + q.xmax;
            chiaviAlbero[static_cast<size_t>(conta + i)] = q.ymin + q.ymax;
        }
        // (node, first, end, depth) still to split.
        std::vector<std::array<int, 4>> daFare{{0, 0, conta, 0}};
        int profondita = 0;
        while (!daFare.empty()) {
            const auto [n, inizio, fine, livello] = daFare.back();
            daFare.pop_back();
            profondita = std::max(profondita, livello);
            double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300, cx0 = 1e300, cy0 = 1e300, cx1 = -1e300, cy1 = -1e300;
            for (int k = inizio; k < fine; ++k) {
                const CQuadrotto& q = scatole[static_cast<size_t>(foglie[static_cast<size_t>(k)])];
                x0 = std::min(x0, q.xmin), y0 = std::min(y0, q.ymin), x1 = std::max(x1, q.xmax), y1 = std::max(y1, q.ymax);
                const double cx = (q.xmin + q.xmax) / 2, cy = (q.ymin + q.ymax) / 2;
                cx0 = std::min(cx0, cx), cy0 = std::min(cy0, cy), cx1 = std::max(cx1, cx), cy1 = std::max(cy1, cy);
            }
            NodoAlbero& nodo = nodi[static_cast<size_t>(n)];
            nodo.x0 = x0, nodo.y0 = y0, nodo.x1 = x1, nodo.y1 = y1;
            nodo.aggiunte = -1;
            if (fine - inizio <= 4) {
                nodo.primo = inizio;
                nodo.conta = fine - inizio;
                continue;
            }
            const bool lungoX = cx1 - cx0 >= cy1 - cy0;
            const int meta = (inizio + fine) / 2;
            const double* const chiave = chiaviAlbero.data() + (lungoX ? 0 : conta);
            std::nth_element(foglie.begin() + inizio, foglie.begin() + meta, foglie.begin() + fine,
                             [chiave](int a, int b) { return chiave[a] < chiave[b]; });
            const int figli = static_cast<int>(nodi.size());
            nodo.primo = figli;
            nodo.conta = 0;
            nodi.push_back({});
            nodi.push_back({});
            daFare.push_back({figli, inizio, meta, livello + 1});
            daFare.push_back({figli + 1, meta, fine, livello + 1});
        }
        propria.pilaRaggio.resize(2 * static_cast<size_t>(profondita) + 2);
        figliAlbero.resize(nodi.size());
        for (int n = 0; n < static_cast<int>(nodi.size()); ++n)
            if (nodi[static_cast<size_t>(n)].conta == 0) PreparaFigli(n);
    }
    std::vector<std::vector<int>> celle;
    std::vector<int> conteCelle;
    std::vector<CQuadrotto> rettangoliSiti;
    // By the number a rectangle keeps: its extents, its search stamp, its site's position.
    std::vector<CQuadrotto> scatole;
    PostiSpostati posizione;
    double xmin = 0, ymin = 0, passoX = 1, passoY = 1;
    int colonne = 0, righe = 0;
};
} // namespace detail
