// The drawing trimmed by a rectangle given by two corners: every element loses what lies outside it
// (or inside it); an infinite line or half-line kept inside becomes its segment there.
#include <algorithm>
#include <cmath>
#include <vector>

#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "platform/core/Hooks.h"

namespace {
constexpr double PI_RIFILA = 3.14159265358979323846;
constexpr double MARGINE_RIFILA = 0.0002;

// Expects x0 <= x1 and y0 <= y1, which the callers ensure by sorting the corners. Dentro is
// strict, so a point exactly on a side counts as outside.
struct RettangoloRifila
{
    double x0, y0, x1, y1;
    bool Dentro(double x, double y) const { return x > x0 && x < x1 && y > y0 && y < y1; }
    bool Incontra(const CQuadrotto& q) const
    {
        // The margin makes boxes that only touch the rectangle count as meeting it; the exact cuts
        // decide afterwards.
        return !(q.xmax < x0 - MARGINE_RIFILA || q.xmin > x1 + MARGINE_RIFILA || q.ymax < y0 - MARGINE_RIFILA ||
                 q.ymin > y1 + MARGINE_RIFILA);
    }
};

// The part of the line P + t·D with t in [t0, t1] inside the rectangle (Liang-Barsky).
bool TagliaLineaRifila(const RettangoloRifila& r, double px, double py, double dx, double dy, double& t0, double& t1)
{
    // One entry per side: left, right, bottom, top. A negative p means the line enters through
    // that side and raises t0, a positive one that it leaves and lowers t1. With a rectangle from
    // 0 to 10, P = (-5, 5) and D = (20, 0), the left side gives t0 = 0.25 and the right side t1 =
    // 0.75.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {px - r.x0, r.x1 - px, py - r.y0, r.y1 - py};
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(p[i]) < 1e-15) {
            // Parallel to this side: wholly beyond it, or not limited by it at all.
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    // A line that only touches a corner leaves an empty range and counts as a miss. The parameters
    // may have changed even then, so they are of use only after true.
    return t1 - t0 > 1e-9;
}

// The angles at which the circle crosses the rectangle's sides, in [0, 2π).
std::vector<double> AngoliSuiLati(const RettangoloRifila& r, double cx, double cy, double raggio)
{
    std::vector<double> a;
    const double R = std::fabs(raggio);
    // atan2 gives angles from -π to π; adding a full turn before fmod makes them non-negative.
    auto aggiungi = [&](double x, double y) { a.push_back(std::fmod(std::atan2(y - cy, x - cx) + 2 * PI_RIFILA, 2 * PI_RIFILA)); };
    for (double x : {r.x0, r.x1}) {
        const double d = x - cx;
        // A tangent side gives no crossing. With the centre at the origin, R = 5 and a side at x =
        // 3, h is 4 and the candidates are (3, -4) and (3, 4), each kept only if it lies on the
        // side itself.
        if (std::fabs(d) >= R) continue;
        const double h = std::sqrt(R * R - d * d);
        for (double y : {cy - h, cy + h})
            if (y >= r.y0 && y <= r.y1) aggiungi(x, y);
    }
    for (double y : {r.y0, r.y1}) {
        const double d = y - cy;
        if (std::fabs(d) >= R) continue;
        const double h = std::sqrt(R * R - d * d);
        for (double x : {cx - h, cx + h})
            if (x >= r.x0 && x <= r.x1) aggiungi(x, y);
    }
    std::sort(a.begin(), a.end());
    return a;
}
} // namespace

// Replaces infinite lines and half-lines that cross the rectangle, by the segment inside it or,
// with opzione, by what runs outside. One that misses the rectangle stays as it is in both modes.
// Returns how many were replaced.
int CVantrelDoc::TagliaRetteInterne(const CPuntoXYZ& a, const CPuntoXYZ& b, bool opzione, CQuadrotto& area)
{
    const RettangoloRifila r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    int conta = 0;
    for (INT_PTR l = 0; l < livelli.GetSize(); ++l) {
        CLivello* livello = livelli[l];
        if (!livello || !livello->Modificabile(livelloCorrente)) continue;
        // Counted before the loop, so that pieces appended to this level while it runs are not
        // visited in turn.
        const INT_PTR n = livello->enti.GetSize();
        for (INT_PTR i = 0; i < n; ++i) {
            CEnte* e = livello->enti[i];
            if (!e || e->Cancellato() || (e->Tipo() != ENTE_RETTA && e->Tipo() != ENTE_SEMIRETTA)) continue;
            const GeometriaEnte& g = e->geometria;
            const double dx = g.xc, dy = -g.yc;
            // A half-line starts at its own origin, t = 0; the huge bounds stand for no end.
            double t0 = e->Tipo() == ENTE_SEMIRETTA ? 0 : -1e300, t1 = 1e300;
            const double inizio = t0;
            if (!TagliaLineaRifila(r, g.x1, g.y1, dx, dy, t0, t1)) continue;
            std::vector<CEnte*> pezzi;
            if (!opzione) {
                pezzi.push_back(new CSegmento(g.x1 + t0 * dx, g.y1 + t0 * dy, g.Z1(), g.x1 + t1 * dx, g.y1 + t1 * dy, g.Z1()));
            } else {
                // The inside goes: what lies beyond the rectangle on each side stays, a half-line
                // where the line runs on without end.
                const double theta = std::atan2(dy, dx);
                // For a line through (-5, 5) along +x and a rectangle from 0 to 10, t0 = 5 and t1
                // = 15: one half-line leaves (0, 5) backwards, the other leaves (10, 5) forwards.
                // A half-line from the same point keeps the segment up to (0, 5) instead, and
                // nothing before the rectangle if it starts inside.
                if (e->Tipo() == ENTE_RETTA)
                    pezzi.push_back(new CSemiRetta(CPuntoXYZ(g.x1 + t0 * dx, g.y1 + t0 * dy, g.Z1()), theta + PI_RIFILA));
                else if (t0 - inizio > 1e-9)
                    pezzi.push_back(new CSegmento(g.x1, g.y1, g.Z1(), g.x1 + t0 * dx, g.y1 + t0 * dy, g.Z1()));
                pezzi.push_back(new CSemiRetta(CPuntoXYZ(g.x1 + t1 * dx, g.y1 + t1 * dy, g.Z1()), theta));
            }
            area.Unisci(e->Estensione(), true);
            for (CEnte* pezzo : pezzi) {
                pezzo->CopiaAttributi(e);
                pezzo->numeroLivello = e->numeroLivello;
                AggiungiEnteNelSuoLivello(pezzo);
            }
            EliminaEnte(e);
            ++conta;
        }
    }
    return conta;
}

// Cuts segments, arcs and circles at the sides, judges each piece by its middle and replaces the
// entity only if a piece was dropped. The corners may come in any order; interni removes the
// inside instead of the outside. Returns the number of elements replaced or removed, lines
// included, and area grows by their extents.
int CVantrelDoc::RifilaRettangolo(const CPuntoXYZ& a, const CPuntoXYZ& b, CQuadrotto& area, bool interni)
{
    int conta = 0;
    const RettangoloRifila r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    // A piece is kept when its middle lies on the kept side.
    auto tieni = [&](double x, double y) { return r.Dentro(x, y) != interni; };
    for (INT_PTR l = 0; l < livelli.GetSize(); ++l) {
        CLivello* livello = livelli[l];
        if (!livello || !livello->Modificabile(livelloCorrente)) continue;
        const INT_PTR n = livello->enti.GetSize();
        for (INT_PTR i = 0; i < n; ++i) {
            CEnte* e = livello->enti[i];
            if (!e || e->Cancellato()) continue;
            const ElementoGeometrico g = e->geometria;
            std::vector<CEnte*> pezzi;
            bool cambia = false;
            if (e->Tipo() == ENTE_SEGMENTO) {
                // The ends and the crossings, sorted, bound the pieces. A segment from (-5, 5) to
                // (15, 5) against a rectangle from 0 to 10 gives 0, 0.25, 0.75, 1: the middle
                // piece is kept, or the two outer ones with interni. Equal values make empty
                // pieces, skipped below.
                std::vector<double> t{0, 1};
                const double dx = g.x2 - g.x1, dy = g.y2 - g.y1;
                double t0 = 0, t1 = 1;
                if (TagliaLineaRifila(r, g.x1, g.y1, dx, dy, t0, t1)) t.insert(t.end(), {t0, t1});
                std::sort(t.begin(), t.end());
                for (size_t k = 0; k + 1 < t.size(); ++k) {
                    if (t[k + 1] - t[k] < 1e-9) continue;
                    const double m = (t[k] + t[k + 1]) / 2;
                    if (!tieni(g.x1 + m * dx, g.y1 + m * dy)) {
                        cambia = true;
                        continue;
                    }
                    pezzi.push_back(new CSegmento(g.x1 + t[k] * dx, g.y1 + t[k] * dy, g.z1, g.x1 + t[k + 1] * dx,
                                                  g.y1 + t[k + 1] * dy, g.z2));
                }
            } else if (e->Tipo() == ENTE_ARCO || e->Tipo() == ENTE_CERCHIO) {
                // Wholly outside: removed without pieces when the inside is kept, untouched when
                // interni is set.
                if (!r.Incontra(e->Estensione()) && !interni) {
                    cambia = true;
                } else if (r.Incontra(e->Estensione())) {
                    const bool cerchio = e->Tipo() == ENTE_CERCHIO;
                    const double R = std::fabs(g.raggio);
                    const double inizio = cerchio ? 0 : g.angolo1;
                    // The added turns keep the difference positive for fmod: from 3π/2 to π/2 it
                    // is -π + 4π = 3π, which gives π. Equal angles would give 0 and are taken as a
                    // full turn.
                    double ampiezza = cerchio ? 2 * PI_RIFILA : std::fmod(g.angolo2 - g.angolo1 + 4 * PI_RIFILA, 2 * PI_RIFILA);
                    if (!cerchio && ampiezza < 1e-12) ampiezza = 2 * PI_RIFILA;
                    // The crossings as angles from the start, counter-clockwise.
                    std::vector<double> s{0, ampiezza};
                    for (double x : AngoliSuiLati(r, g.xc, g.yc, R)) {
                        // Crossings at the very ends of the arc are left out, as they would cut
                        // off empty pieces.
                        const double d = std::fmod(x - inizio + 4 * PI_RIFILA, 2 * PI_RIFILA);
                        if (d > 1e-12 && d < ampiezza - 1e-12) s.push_back(d);
                    }
                    std::sort(s.begin(), s.end());
                    for (size_t k = 0; k + 1 < s.size(); ++k) {
                        const double m = inizio + (s[k] + s[k + 1]) / 2;
                        if (!tieni(g.xc + R * std::cos(m), g.yc + R * std::sin(m))) {
                            cambia = true;
                            continue;
                        }
                        // A circle is opened at angle 0, so a kept part that spans this angle
                        // becomes two arcs meeting there.
                        pezzi.push_back(new CArco(g.xc, g.yc, g.zc, R, inizio + s[k], inizio + s[k + 1]));
                    }
                    // A circle cut nowhere, or kept whole, stays as it is.
                    if (!cambia) {
                        for (CEnte* p : pezzi) delete p;
                        // Emptied as well as deleted, or the common exit below would delete the
                        // same pieces again.
                        pezzi.clear();
                    }
                }
            } else if (e->Tipo() == ENTE_PUNTO) {
                // Removed when inside with interni, or when outside without it; a point on a side
                // counts as outside.
                cambia = !tieni(g.xc, g.yc) && (r.Dentro(g.xc, g.yc) || !interni);
            }
            if (!cambia) {
                for (CEnte* p : pezzi) delete p;
                continue;
            }
            area.Unisci(e->Estensione());
            // The pieces take their attributes and level from e before it is handed to
            // EliminaEnte.
            for (CEnte* p : pezzi) {
                p->CopiaAttributi(e);
                p->numeroLivello = e->numeroLivello;
                AggiungiEnteNelSuoLivello(p);
            }
            EliminaEnte(e);
            ++conta;
        }
    }
    // Last, so that the segments made of lines are not cut again.
    return conta + TagliaRetteInterne(a, b, interni, area);
}
