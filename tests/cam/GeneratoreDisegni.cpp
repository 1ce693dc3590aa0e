/*
 * Turns a seed into a random cutting drawing, a plate with holes, islands and sometimes a
 * neighbour part, and writes it out as text in two formats. GeneraDisegno lays everything out in
 * the plate's own frame, reverses and re-starts the profiles, turns and moves them, and then
 * samples the rings and pick points a test can compare against. A second random stream decides the
 * variations, and the flags left in the drawing tell which of them took effect. TestoQdx and
 * TestoSpecificaDxf read the finished drawing without changing it, each drawing its own random
 * numbers from the stored seed. The order and number of random draws belong to the result: one
 * draw added early changes what follows it for the same seed.
 */
#include "GeneratoreDisegni.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Off in the ordinary run, each with the fault it still finds (VANTREL_GENERATI_VARIAZIONI turns
// it on); found over 2,100 drawings (seeds 56433-58532), each failing drawing run again with its
// kinds one at a time.
const TipoVariazione kVariazioni[NUMERO_VARIAZIONI] = {
    {"lunghezze", 0.25, false, "kerf 0: a lead shorter than the torch radius, rs274 refuses the machine's compensation"},
    {"sovra", 0.25, false, "an overlap S turns the kerf check off: the path cuts into the part"},
    {"livelloAttacchi", 0.2, false, "with the lead-in layer off S is raised to 2 x DistMin: the kerf check is off"},
    {"clic", 0.3, true, nullptr},
    {"dueScritture", 0.15, true, nullptr},
    {"dopoAnnulla", 0.1, true, nullptr},
    {"doppi", 0.1, false, "every entity twice: both copies led and cut, from inside the part"},
    {"spline", 0.5, false, "a closed SPLINE outline is not cut"},
    {"ellisse", 0.5, false, "a closed ELLIPSE outline is not cut"},
    {"foriSuLivello", 0.15, true, nullptr},
    {"tracciato", 0.1, true, nullptr},
    {"raccordi", 0.25, true, nullptr},
    {"vicini", 0.15, false, "an acute corner's mitre reaches into the neighbour part"},
    {"ordine", 1.0, false, "holes on another layer than their outline are cut after it"},
};

constexpr double PI_G = 3.14159265358979323846;

class Caso
{
public:
    explicit Caso(unsigned seme) : g(seme) {}
    // Needs a <= b, as the standard distribution requires; callers whose upper bound is computed
    // must keep it above the lower one.
    double U(double a, double b) { return std::uniform_real_distribution<double>(a, b)(g); }
    // Both ends are included: I(0, 2) gives 0, 1 or 2.
    int I(int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); }
    bool P(double p) { return U(0, 1) < p; }
    std::mt19937 g;
};

// The order of the ends matters: the piece runs from point 1 to point 2, and a profile is a chain
// in which each piece begins where the one before it ends.
PezzoGenerato Linea(double x1, double y1, double x2, double y2)
{
    PezzoGenerato p;
    p.x1 = x1, p.y1 = y1, p.x2 = x2, p.y2 = y2;
    return p;
}

// The sweep is signed, positive for counter-clockwise. The end points are stored as well as the
// angles, so code that changes one must change the other: Arco(0, 0, 5, 0, PI_G / 2) runs from (5,
// 0) to (0, 5).
PezzoGenerato Arco(double cx, double cy, double r, double a0, double ampiezza)
{
    PezzoGenerato p;
    p.arco = true;
    p.cx = cx, p.cy = cy, p.r = r, p.a0 = a0, p.ampiezza = ampiezza;
    p.x1 = cx + r * std::cos(a0), p.y1 = cy + r * std::sin(a0);
    p.x2 = cx + r * std::cos(a0 + ampiezza), p.y2 = cy + r * std::sin(a0 + ampiezza);
    return p;
}

// The closing side comes from the wrapped index, so the first point must not be repeated at the
// end, which would add a side of zero length. Four points give four pieces.
ProfiloGenerato Poligono(const AnelloGenerato& punti, const std::string& nome)
{
    ProfiloGenerato p;
    p.nome = nome;
    for (size_t i = 0; i < punti.size(); ++i) {
        const auto [x1, y1] = punti[i];
        const auto [x2, y2] = punti[(i + 1) % punti.size()];
        p.pezzi.push_back(Linea(x1, y1, x2, y2));
    }
    return p;
}

// A circle as one of its three written forms, starting at angle a0.
ProfiloGenerato Cerchio(double cx, double cy, double r, FormaCerchio forma, double a0, const std::string& nome)
{
    ProfiloGenerato p;
    p.nome = nome;
    p.forma = forma;
    // The two halves stay ordinary pieces with the cerchio flag unset, so the writers put them out
    // as two arcs.
    if (forma == FormaCerchio::DueArchi) {
        p.pezzi = {Arco(cx, cy, r, a0, PI_G), Arco(cx, cy, r, a0 + PI_G, PI_G)};
    } else {
        // The flag tells both writers that pezzi[0] alone describes the profile and that it goes
        // out as one entity.
        p.cerchio = true;
        p.pezzi = {Arco(cx, cy, r, a0, 2 * PI_G)};
    }
    return p;
}

// A rectangle with corners rounded by rr (0: sharp), counter-clockwise from its lower left.
ProfiloGenerato RettangoloArrotondato(double x0, double y0, double x1, double y1, double rr, const std::string& nome)
{
    // Sharp corners take the polygon path, so no arcs of zero radius are made.
    if (rr <= 0) return Poligono({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, nome);
    ProfiloGenerato p;
    p.nome = nome;
    // Each arc starts where the side before it stops, rr short of the corner. This needs rr below
    // half the shorter side, or the straight pieces would shrink to nothing or run backwards.
    p.pezzi = {Linea(x0 + rr, y0, x1 - rr, y0), Arco(x1 - rr, y0 + rr, rr, -PI_G / 2, PI_G / 2),
               Linea(x1, y0 + rr, x1, y1 - rr), Arco(x1 - rr, y1 - rr, rr, 0, PI_G / 2),
               Linea(x1 - rr, y1, x0 + rr, y1), Arco(x0 + rr, y1 - rr, rr, PI_G / 2, PI_G / 2),
               Linea(x0, y1 - rr, x0, y0 + rr), Arco(x0 + rr, y0 + rr, rr, PI_G, PI_G / 2)};
    return p;
}

// An obround slot of width w whose half-rounds' centres are (xa, ya) and (xb, yb).
ProfiloGenerato Asola(double xa, double ya, double xb, double yb, double w, const std::string& nome)
{
    // The offset (nx, ny) is half the width to the left of the axis. For centres (0, 0) and (10,
    // 0) and w = 4, a is 0 and the first side runs from (0, -2) to (10, -2), which makes the
    // profile counter-clockwise.
    const double a = std::atan2(yb - ya, xb - xa), h = w / 2;
    const double nx = -std::sin(a) * h, ny = std::cos(a) * h;
    ProfiloGenerato p;
    p.nome = nome;
    p.pezzi = {Linea(xa - nx, ya - ny, xb - nx, yb - ny), Arco(xb, yb, h, a - PI_G / 2, PI_G),
               Linea(xb + nx, yb + ny, xa + nx, ya + ny), Arco(xa, ya, h, a + PI_G / 2, PI_G)};
    return p;
}

// A keyhole: a round of radius R about (cx, cy) and a slot of half-width h running length l to +x.
ProfiloGenerato BucoDellaSerratura(double cx, double cy, double R, double h, double l, const std::string& nome)
{
    // f is the angle at which the round meets the slot's edges, so h must not exceed R. With R =
    // 10 and h = 6 the sides start at xs = cx + 8, and the big arc sweeps the full turn less 2f,
    // from the upper meeting point round to the lower one.
    const double f = std::asin(h / R), xs = cx + R * std::cos(f);
    ProfiloGenerato p;
    p.nome = nome;
    p.pezzi = {Arco(cx, cy, R, f, 2 * PI_G - 2 * f), Linea(xs, cy - h, xs + l, cy - h), Arco(xs + l, cy, h, -PI_G / 2, PI_G),
               Linea(xs + l, cy + h, xs, cy + h)};
    return p;
}

// R reaches the vertices, not the sides: the inscribed radius is R x cos(PI_G / n), which is what
// ForoACaso tests.
AnelloGenerato Regolare(double cx, double cy, double R, int n, double a0)
{
    AnelloGenerato punti;
    for (int i = 0; i < n; ++i) punti.emplace_back(cx + R * std::cos(a0 + 2 * PI_G * i / n), cy + R * std::sin(a0 + 2 * PI_G * i / n));
    return punti;
}

AnelloGenerato Quadro(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// Reverses the travel without changing the shape: the list order, the ends of each piece and the
// sense of each arc must all turn together or the chain breaks. An arc from 0 sweeping +90 degrees
// becomes one from 90 sweeping -90. An ellipse has neither pieces nor control points, so it stays
// as it is.
void Inverti(ProfiloGenerato& p)
{
    std::reverse(p.poli.begin(), p.poli.end());
    std::reverse(p.pezzi.begin(), p.pezzi.end());
    for (PezzoGenerato& q : p.pezzi) {
        std::swap(q.x1, q.x2);
        std::swap(q.y1, q.y2);
        if (q.arco) {
            q.a0 += q.ampiezza;
            q.ampiezza = -q.ampiezza;
        }
    }
}

// Turns, then shifts. c and s must be the cosine and sine of the same t, since the end points use
// c and s while the arc's start angle uses t. Radius and sweep do not change under such a motion.
void Trasforma(PezzoGenerato& q, double c, double s, double dx, double dy, double t)
{
    // Both new coordinates are worked out before either is stored, because the new y needs the old
    // x.
    auto tr = [&](double& x, double& y) {
        const double xx = c * x - s * y + dx, yy = s * x + c * y + dy;
        x = xx, y = yy;
    };
    tr(q.x1, q.y1);
    tr(q.x2, q.y2);
    tr(q.cx, q.cy);
    q.a0 += t;
}

// The point of a closed uniform cubic B-spline: segment i (of the control points wrapped round)
// at t in [0, 1].
std::pair<double, double> PuntoSpline(const AnelloGenerato& q, size_t i, double t)
{
    const size_t n = q.size();
    // The four weights add up to 1. At t = 0 they are 1/6, 4/6, 1/6 and 0, so the curve passes
    // near its control points rather than through them.
    const double b0 = (1 - t) * (1 - t) * (1 - t) / 6, b1 = (3 * t * t * t - 6 * t * t + 4) / 6,
                 b2 = (-3 * t * t * t + 3 * t * t + 3 * t + 1) / 6, b3 = t * t * t / 6;
    const auto& p0 = q[i % n];
    const auto& p1 = q[(i + 1) % n];
    const auto& p2 = q[(i + 2) % n];
    const auto& p3 = q[(i + 3) % n];
    return {b0 * p0.first + b1 * p1.first + b2 * p2.first + b3 * p3.first,
            b0 * p0.second + b1 * p1.second + b2 * p2.second + b3 * p3.second};
}

// The curve's point at u in [0, 1) of its parameter.
std::pair<double, double> PuntoCurva(const ProfiloGenerato& p, double u)
{
    if (p.curva == CurvaGenerata::Spline) {
        // The whole part of s picks the segment and the rest is the place within it: with 8
        // control points, u = 0.3125 gives s = 2.5, the middle of segment 2.
        const double s = u * static_cast<double>(p.poli.size());
        const double i = std::floor(s);
        return PuntoSpline(p.poli, static_cast<size_t>(i), s - i);
    }
    // (mx, my) is the major half-axis as a vector from the centre, and it must not be zero because
    // its length divides it. The point is built along that axis and then turned to its direction;
    // a is the ellipse's parameter, not the angle seen from the centre.
    const double a = 2 * PI_G * u, r = std::hypot(p.mx, p.my);
    const double ux = p.mx / r, uy = p.my / r;
    const double x = r * std::cos(a), y = r * p.rapporto * std::sin(a);
    return {p.cx + x * ux - y * uy, p.cy + x * uy + y * ux};
}

// The counterpart of Trasforma for splines and ellipses, whose shape is not held in pezzi.
void TrasformaCurva(ProfiloGenerato& p, double c, double s, double dx, double dy)
{
    for (auto& [x, y] : p.poli) {
        const double xx = c * x - s * y + dx, yy = s * x + c * y + dy;
        x = xx, y = yy;
    }
    const double cx = c * p.cx - s * p.cy + dx, cy = s * p.cx + c * p.cy + dy;
    // The half-axis is turned but not shifted, since it is a direction from the centre and not a
    // place.
    const double mx = c * p.mx - s * p.my, my = s * p.mx + c * p.my;
    p.cx = cx, p.cy = cy, p.mx = mx, p.my = my;
}

// Samples the profile as a closed ring. Each piece gives its start but not its end, which is the
// next piece's start, so no point is doubled and the ring's last point is not a copy of its first.
AnelloGenerato Anello(const ProfiloGenerato& p)
{
    AnelloGenerato punti;
    if (p.curva != CurvaGenerata::Nessuna) {
        // 24 points for each spline segment, or one every quarter degree of the ellipse's
        // parameter.
        const int n = p.curva == CurvaGenerata::Spline ? 24 * static_cast<int>(p.poli.size()) : 1440;
        for (int k = 0; k < n; ++k) punti.push_back(PuntoCurva(p, static_cast<double>(k) / n));
        return punti;
    }
    for (const PezzoGenerato& q : p.pezzi) {
        if (!q.arco) {
            punti.emplace_back(q.x1, q.y1);
            continue;
        }
        // About 200 chords a radian, and at least 16 for short arcs. At radius 150 a chord then
        // strays from the arc by roughly 0.0005.
        const int passi = std::max(16, static_cast<int>(std::fabs(q.ampiezza) * 200));
        for (int k = 0; k < passi; ++k)
            punti.emplace_back(q.cx + q.r * std::cos(q.a0 + q.ampiezza * k / passi), q.cy + q.r * std::sin(q.a0 + q.ampiezza * k / passi));
    }
    return punti;
}

// The point of the profile the menu's pick takes: the middle of its longest piece.
std::pair<double, double> Pick(const ProfiloGenerato& p)
{
    // A spline or an ellipse has no pieces to compare, so its parameter's origin serves.
    if (p.curva != CurvaGenerata::Nessuna) return PuntoCurva(p, 0);
    const PezzoGenerato* migliore = nullptr;
    double lunghezza = -1;
    for (const PezzoGenerato& q : p.pezzi) {
        const double l = q.arco ? std::fabs(q.ampiezza) * q.r : std::hypot(q.x2 - q.x1, q.y2 - q.y1);
        // The strict comparison keeps the first of equally long pieces. Starting from -1 lets even
        // a piece of zero length be taken, so the pointer used below is set as long as the profile
        // has a piece.
        if (l > lunghezza) migliore = &q, lunghezza = l;
    }
    if (migliore->arco) {
        // Half the signed sweep lands on the arc's middle whichever way Inverti has left it
        // running.
        const double a = migliore->a0 + migliore->ampiezza / 2;
        return {migliore->cx + migliore->r * std::cos(a), migliore->cy + migliore->r * std::sin(a)};
    }
    return {(migliore->x1 + migliore->x2) / 2, (migliore->y1 + migliore->y2) / 2};
}

FormaCerchio FormaACaso(Caso& c) { return static_cast<FormaCerchio>(c.I(0, 2)); }

// A hole of some kind within the square of half-side h about (cx, cy); its name, and whether the
// kerf k or the lead of length e may keep it from being cut as drawn.
struct Foro
{
    std::vector<ProfiloGenerato> profili;
    bool limitato = false;
    bool sottoTorcia = false;
    std::string tipo;
};

// Whether a hole of inscribed radius ri fits a lead of length e and the kerf k with room to spare.
bool Stretto(double ri, double k, double e) { return ri < e + 2 * k + 3; }

// Draws one hole that stays within h of (cx, cy), and marks it by two tests: limitato makes the
// caller add a zone round the cell, and sottoTorcia marks the whole drawing. k is the cut's
// half-width, the full cut being 2k wide.
Foro ForoACaso(Caso& c, double cx, double cy, double h, double k, double e)
{
    Foro f;
    // Eleven values for nine cases of shape: 9 and 10 both fall to the default, so rectangles come
    // up twice as often as a keyhole or a slot.
    const int tipo = c.I(0, 10);
    switch (tipo) {
    case 0:
    case 1:
    case 2: {
        // Three in ten draw from the small range whatever the kerf, so that holes too small for
        // the torch turn up.
        const double r = c.P(0.3) ? c.U(0.4, 6) : c.U(2, h - 2);
        f.profili.push_back(Cerchio(cx, cy, r, static_cast<FormaCerchio>(tipo), c.U(0, 2 * PI_G), "tondo"));
        // With e = 10 and k = 1 a radius under 15 counts as limited.
        f.limitato = Stretto(r, k, e);
        f.sottoTorcia = r < k + 0.5;
        f.tipo = tipo == 0 ? "cerchio" : tipo == 1 ? "giro" : "dueArchi";
        break;
    }
    case 3:
    case 4: {
        const int n = tipo == 3 ? 3 : c.I(4, 8);
        const double R = c.U(3, h - 2);
        f.profili.push_back(Poligono(Regolare(cx, cy, R, n, c.U(0, 2 * PI_G)), "poligono"));
        // The test uses the radius of the circle inside the polygon: a hexagon with R = 10 gives
        // 8.66. Triangles count as limited at any size.
        f.limitato = Stretto(R * std::cos(PI_G / n), k, e) || n == 3;
        f.tipo = tipo == 3 ? "triangolo" : "poligono" + std::to_string(n);
        break;
    }
    case 5: {
        // The upper bound of l keeps the slot's round end inside the cell: the round is centred 8
        // to the left, so its edge at cx - 8 + R, plus l and hw, comes to cx + h at most.
        const double R = c.U(3, 12), hw = c.U(0.2, R * 0.7), l = c.U(2, h + 8 - R - hw);
        f.profili.push_back(BucoDellaSerratura(cx - 8, cy, R, hw, l, "serratura"));
        f.limitato = Stretto(R, k, e) || hw < k + 1.5 + e;
        f.sottoTorcia = hw < k + 0.5;
        f.tipo = "serratura";
        break;
    }
    case 6: {
        // The width follows the kerf, from 0.4 to 4 times k, so slots both narrower and wider than
        // the cut appear.
        const double w = std::clamp(c.U(0.4, 4) * k, 0.3, 2 * h - 4);
        // Length and width together stay within 2h - 2, so the slot fits the cell at any angle.
        // Half a turn is enough, as a slot looks the same after 180 degrees.
        const double l = c.U(0, 2 * h - 2 - w), a = c.U(0, PI_G);
        const double dx = std::cos(a) * l / 2, dy = std::sin(a) * l / 2;
        f.profili.push_back(Asola(cx - dx, cy - dy, cx + dx, cy + dy, w, "asola"));
        f.limitato = Stretto(w / 2, k, e);
        f.sottoTorcia = w / 2 < k + 0.5;
        f.tipo = "asola";
        break;
    }
    case 7: {
        // The fillet stops at 95% of the half-side, which leaves a straight stretch on each side:
        // for s = 20 it is at most 9.5 and the straight at least 1.
        const double s = c.U(4, 2 * h - 2), rf = c.U(0.2, s / 2 * 0.95);
        f.profili.push_back(RettangoloArrotondato(cx - s / 2, cy - s / 2, cx + s / 2, cy + s / 2, rf, "quadroRaccordato"));
        f.limitato = Stretto(s / 2, k, e);
        // Here the fillet decides, not the hole's size: a corner rounder than the torch can follow
        // is what counts.
        f.sottoTorcia = rf < k + 0.5;
        f.tipo = "quadroRaccordato";
        break;
    }
    case 8: {
        // A grid of small round holes closer than the kerf.
        const double d = c.U(0.5, 5), gap = c.U(0.2, std::max(0.4, 2 * k));
        // Two to four columns, as many as fit: with h = 22, d = 5 and gap = 5, 40 / 10 gives 4.
        // The inner loop's condition drops a row that would leave the cell.
        const int n = std::max(2, std::min(4, static_cast<int>((2 * h - 4) / (d + gap)))), m = c.I(2, 3);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < m && (j * (d + gap) + d) < 2 * h - 4; ++j)
                f.profili.push_back(Cerchio(cx - h + 2 + d / 2 + i * (d + gap), cy - h + 2 + d / 2 + j * (d + gap), d / 2,
                                            FormaACaso(c), c.U(0, 2 * PI_G), "griglia"));
        // The gap is drawn with the full cut width as its usual upper end, so neighbouring cuts
        // run into each other and the grid counts as limited at any hole size.
        f.limitato = true;
        f.sottoTorcia = d / 2 < k + 0.5;
        f.tipo = "griglia";
        break;
    }
    default: {
        const double w = c.U(3, 2 * h - 2), hh = c.U(3, 2 * h - 2);
        f.profili.push_back(Poligono(Quadro(cx - w / 2, cy - hh / 2, cx + w / 2, cy + hh / 2), "rettangolo"));
        f.limitato = Stretto(std::min(w, hh) / 2, k, e);
        f.tipo = "rettangolo";
        break;
    }
    }
    return f;
}

// A hole of kind circle or square and "radius" r about (cx, cy).
ProfiloGenerato Livello(Caso& c, bool tondo, double cx, double cy, double r, const std::string& nome)
{
    // The circle uses two more draws than the square, so the choice of shape changes what the
    // stream gives next.
    if (tondo) return Cerchio(cx, cy, r, FormaACaso(c), c.U(0, 2 * PI_G), nome);
    return Poligono(Quadro(cx - r, cy - r, cx + r, cy + r), nome);
}

// A profile as a tracer gives it: points 0.1 apart along it, each moved sideways by 5 to 40 um
// either way.
ProfiloGenerato Tracciato(const ProfiloGenerato& p, Caso& c)
{
    AnelloGenerato punti;
    for (const PezzoGenerato& q : p.pezzi) {
        const double l = q.arco ? std::fabs(q.ampiezza) * q.r : std::hypot(q.x2 - q.x1, q.y2 - q.y1);
        // Rounding up keeps the spacing at 0.1 or less: a side of 10.05 gets 101 steps.
        const int n = std::max(1, static_cast<int>(std::ceil(l / 0.1)));
        for (int k = 0; k < n; ++k) {
            const double t = static_cast<double>(k) / n;
            double x, y, nx, ny;
            if (q.arco) {
                const double a = q.a0 + q.ampiezza * t;
                x = q.cx + q.r * std::cos(a), y = q.cy + q.r * std::sin(a), nx = std::cos(a), ny = std::sin(a);
            } else {
                x = q.x1 + (q.x2 - q.x1) * t, y = q.y1 + (q.y2 - q.y1) * t;
                // The unit normal of a line, to the left of its travel; an arc uses its radius
                // instead.
                nx = -(q.y2 - q.y1) / l, ny = (q.x2 - q.x1) / l;
            }
            // The shift has a lower limit as well as an upper one, so no point is left on the true
            // outline.
            const double scarto = c.U(0.005, 0.04) * (c.P(0.5) ? 1 : -1);
            punti.emplace_back(x + nx * scarto, y + ny * scarto);
        }
    }
    ProfiloGenerato t = Poligono(punti, "tracciato");
    t.livello = p.livello;
    return t;
}

// A rectangle's outline as a closed spline: control points passo apart along its sides, the
// curve on the sides but within a few tenths of passo of the corners, which it rounds.
ProfiloGenerato SplineRettangolo(double W, double H, double passo)
{
    ProfiloGenerato p;
    p.nome = "contorno";
    p.curva = CurvaGenerata::Spline;
    auto lato = [&](double x0, double y0, double x1, double y1) {
        // A side of 100 with passo 15 gets 7 steps of about 14.3. Each side leaves out its last
        // point, which the next side adds, so no control point is doubled at the corners.
        const int n = std::max(2, static_cast<int>(std::ceil(std::hypot(x1 - x0, y1 - y0) / passo)));
        for (int k = 0; k < n; ++k) p.poli.emplace_back(x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n);
    };
    // Starting at the middle of the bottom side puts the parameter's origin, which Pick uses, on a
    // straight stretch away from the corners; this holds for the reversed spline too.
    lato(W / 2, 0, W, 0);
    lato(W, 0, W, H);
    lato(W, H, 0, H);
    lato(0, H, 0, 0);
    lato(0, 0, W / 2, 0);
    return p;
}

// The values of the variations, drawn whether they are taken or not, so that each stream stays
// the same.
struct ValoriVariazioni
{
    bool presa[NUMERO_VARIAZIONI] = {};
    double entrata = 10, uscita = 10, sovra = 0, raccordo = 0.2, passoSpline = 10;
    double distanzaVicino = 1, apice = 30, altezzaVicino = 40;
    unsigned semeTracciato = 0, semeClic = 0;
};

// Works from a generator of its own, so choosing the variations takes nothing from the drawing's
// main stream. The product wraps round in unsigned arithmetic, which is well defined.
ValoriVariazioni ScegliVariazioni(unsigned seme, const char* elenco)
{
    Caso v(seme * 2654435761u + 977u);
    ValoriVariazioni x;
    // The draw must stay on the left of the &&: with the operands swapped, a kind that is switched
    // off would skip its draw and shift every value after it.
    for (int k = 0; k < NUMERO_VARIAZIONI; ++k) x.presa[k] = v.P(kVariazioni[k].probabilita) && VariazioneAccesa(k, elenco);
    x.entrata = std::round(v.U(1, 16) * 10) / 10;
    x.uscita = std::round(v.U(1, 16) * 10) / 10;
    static const double sovre[] = {0, 0.002, 1, 2};
    // Zero is among the four, so the variation can be taken and still leave the overlap at 0.
    x.sovra = sovre[v.I(0, 3)];
    x.raccordo = v.U(0.05, 0.5);
    x.passoSpline = v.U(5, 15);
    x.distanzaVicino = v.U(1, 3);
    x.apice = v.U(20, 50);
    x.altezzaVicino = v.U(30, 50);
    // Raw outputs that seed separate streams for the traced hole and for the clicked points, whose
    // number of draws depends on the drawing.
    x.semeTracciato = static_cast<unsigned>(v.g());
    x.semeClic = static_cast<unsigned>(v.g());
    return x;
}

} // namespace

// The index is not checked: it must lie between 0 and NUMERO_VARIAZIONI - 1.
const TipoVariazione& Variazione(int tipo) { return kVariazioni[tipo]; }

// The table's default holds unless a list speaks. A null elenco falls back on the environment
// variable, while an empty one leaves the default and does not consult it.
bool VariazioneAccesa(int tipo, const char* elenco)
{
    bool accesa = kVariazioni[tipo].accesa;
    if (!elenco) elenco = std::getenv("VANTREL_GENERATI_VARIAZIONI");
    if (!elenco) return accesa;
    std::string testo(elenco);
    size_t inizio = 0;
    // Items are applied from left to right and the last match wins: "nessuna,spline" leaves just
    // spline on, and "tutte,-doppi" turns on all but doppi. Unknown names and empty items match
    // nothing; blanks are not trimmed, so " spline" is an unknown name.
    while (inizio <= testo.size()) {
        size_t fine = testo.find(',', inizio);
        if (fine == std::string::npos) fine = testo.size();
        std::string nome = testo.substr(inizio, fine - inizio);
        inizio = fine + 1;
        const bool spegni = !nome.empty() && nome[0] == '-';
        if (spegni) nome.erase(0, 1);
        if (nome == "tutte") accesa = true;
        else if (nome == "nessuna") accesa = false;
        else if (nome == kVariazioni[tipo].nome) accesa = !spegni;
    }
    return accesa;
}

// Call it once the flags are final, since GeneraDisegno clears those that found nothing to act on.
// VAR_ORDINE is left out because it changes nothing in the shapes or the text written here.
std::string NomiVariazioni(const DisegnoGenerato& d)
{
    std::string nomi;
    for (int k = 0; k < NUMERO_VARIAZIONI; ++k)
        if (d.variazioni[k] && k != VAR_ORDINE) nomi += (nomi.empty() ? "" : ",") + std::string(kVariazioni[k].nome);
    return nomi;
}

// e is the lead length that the limits are judged by, and elenco is passed on to VariazioneAccesa.
DisegnoGenerato GeneraDisegno(unsigned seme, double e, const char* elenco)
{
    Caso c(seme);
    DisegnoGenerato d;
    d.seme = seme;
    const ValoriVariazioni var = ScegliVariazioni(seme, elenco);
    // An alias, not a copy: clearing a flag through prese is what the caller later reads in
    // d.variazioni.
    bool* prese = d.variazioni;
    std::copy(var.presa, var.presa + NUMERO_VARIAZIONI, prese);
    if (prese[VAR_LUNGHEZZE]) {
        d.entrata = var.entrata;
        d.uscita = var.uscita;
        // The longer lead of the two counts, so that zones are marked for the worst case.
        e = std::max(e, std::max(var.entrata, var.uscita));
    }
    if (prese[VAR_SOVRA]) d.sovra = var.sovra;
    d.kerf = c.P(0.15) ? c.U(0.05, 0.5) : c.U(0.1, 5);
    // Two decimals, so that the %g in the description prints the very value used.
    d.kerf = std::round(d.kerf * 100) / 100;
    d.modo = c.I(0, 5);
    d.dxf = c.P(0.15);
    // Units and entity style are drawn for a DXF alone, so the stream moves on differently for the
    // two formats.
    d.pollici = d.dxf && c.P(0.4);
    d.lineeEArchi = d.dxf && c.P(0.5);
    d.sparso = c.P(0.3);
    d.dueLivelli = c.P(0.25);
    const double k = d.kerf;

    // The plate, in its own frame from (0, 0).
    const double W = c.U(150, 400), H = c.U(120, 300);
    const int genere = c.I(0, 5);
    d.genere = genere;
    const bool vicinoAlBordo = (genere == 0 || genere == 1 || genere == 5) && c.P(0.5);
    // The free box for the cells, 12 in from the edges. With a feature near the bottom edge it
    // starts at 40, above that feature, whose top is at most 10 + 20 = 30.
    double fx0 = 12, fy0 = vicinoAlBordo ? 40 : 12, fx1 = W - 12, fy1 = H - 12;
    ProfiloGenerato contorno;
    static const char* const generi[] = {"rettangolo", "arrotondato", "tacche", "ellisse", "tonda", "gradini"};
    d.descrizione = std::string("piastra=") + generi[genere];
    switch (genere) {
    case 0: contorno = Poligono(Quadro(0, 0, W, H), "contorno"); break;
    case 1: {
        const double rr = c.U(1, 20);
        contorno = RettangoloArrotondato(0, 0, W, H, rr, "contorno");
        break;
    }
    case 2: {
        // Notches with sharp inside corners in the top edge, one perhaps at the right corner.
        const double nd = c.U(5, 40), nw = c.U(12, W / 4), nx = c.U(W / 4, W / 2);
        // The two notches cannot overlap: the inner one ends at W/2 + W/4 at most and the corner
        // one begins at W - W/4 at least. For W = 200 both limits are 150.
        AnelloGenerato punti{{0, 0}, {W, 0}};
        if (c.P(0.5)) {
            punti.push_back({W, H - nd});
            punti.push_back({W - nw, H - nd});
            punti.push_back({W - nw, H});
        } else {
            punti.push_back({W, H});
        }
        punti.push_back({nx + nw, H});
        punti.push_back({nx + nw, H - nd});
        punti.push_back({nx, H - nd});
        punti.push_back({nx, H});
        punti.push_back({0, H});
        contorno = Poligono(punti, "contorno");
        // The box stops below the notch floor, so cells keep clear of both notches.
        fy1 = H - nd - 12;
        break;
    }
    case 3: {
        const int n = c.I(24, 72);
        AnelloGenerato punti;
        for (int i = 0; i < n; ++i) punti.push_back({W / 2 + W / 2 * std::cos(2 * PI_G * i / n), H / 2 + H / 2 * std::sin(2 * PI_G * i / n)});
        contorno = Poligono(punti, "contorno");
        // Half-sides of the largest box inside the outline, less 12. The factor cos(PI_G / n)
        // allows for the polygon's flat sides: W = 200 and n = 24 give 70.1 - 12 = 58.1. The box
        // also fits the true ellipse that may replace the polygon below, as that one contains it.
        const double mx = W / 2 * std::cos(PI_G / n) / std::sqrt(2.0) - 12, my = H / 2 * std::cos(PI_G / n) / std::sqrt(2.0) - 12;
        fx0 = W / 2 - mx, fx1 = W / 2 + mx, fy0 = H / 2 - my, fy1 = H / 2 + my;
        break;
    }
    case 4: {
        // The plate touches both axes, with its centre at (R, R), so it fills a square of the
        // shorter dimension and not all of W x H.
        const double R = std::min(W, H) / 2;
        contorno = Cerchio(R, R, R, FormaACaso(c), c.U(0, 2 * PI_G), "contorno");
        const double m = R / std::sqrt(2.0) - 12;
        fx0 = R - m, fx1 = R + m, fy0 = R - m, fy1 = R + m;
        break;
    }
    default: {
        // Steps of a few tenths in the top edge.
        const double s1 = c.U(0.1, 0.5), s2 = c.U(0.1, 0.5);
        // The second step may rise or fall against H: s1 = 0.3 and s2 = 0.5 leave the left third
        // at H - 0.2.
        contorno = Poligono({{0, 0}, {W, 0}, {W, H}, {W * 2 / 3, H}, {W * 2 / 3, H + s1}, {W / 3, H + s1}, {W / 3, H + s1 - s2}, {0, H + s1 - s2}},
                            "contorno");
        break;
    }
    }
    // A spline replaces the plain rectangle alone, and an ellipse the many-sided one. Clearing the
    // flag elsewhere keeps the description true to what was drawn.
    prese[VAR_SPLINE] = prese[VAR_SPLINE] && genere == 0;
    prese[VAR_ELLISSE] = prese[VAR_ELLISSE] && genere == 3;
    if (prese[VAR_SPLINE]) contorno = SplineRettangolo(W, H, var.passoSpline);
    if (prese[VAR_ELLISSE]) {
        contorno = ProfiloGenerato();
        contorno.nome = "contorno";
        contorno.curva = CurvaGenerata::Ellisse;
        contorno.cx = W / 2, contorno.cy = H / 2;
        // The major axis follows the longer side so that the ratio does not exceed 1, as a DXF
        // ellipse requires. W = 300 and H = 200 give the axis (150, 0) and the ratio 0.667.
        contorno.mx = W >= H ? W / 2 : 0, contorno.my = W >= H ? 0 : H / 2;
        contorno.rapporto = W >= H ? H / W : W / H;
    }
    // These outlines have no pieces, and TestoQdx writes pieces alone, so the outline would be
    // missing from its text.
    if (prese[VAR_SPLINE] || prese[VAR_ELLISSE]) d.dxf = true;
    const bool piastraRaccordata = prese[VAR_RACCORDI] && genere == 0 && !prese[VAR_SPLINE];
    if (piastraRaccordata) contorno = RettangoloArrotondato(0, 0, W, H, var.raccordo, "contorno");
    std::vector<ProfiloGenerato> fori;
    std::vector<AnelloGenerato> zone;
    std::vector<std::string> tipi;
    if (vicinoAlBordo) {
        const double s = c.U(4, 20), gap = c.U(0.3, 10), x = c.U(W / 3, W * 2 / 3 - s);
        ProfiloGenerato p = c.P(0.5) ? Cerchio(x + s / 2, gap + s / 2, s / 2, FormaACaso(c), c.U(0, 2 * PI_G), "vicinoAlBordo")
                                     : Poligono(Quadro(x, gap, x + s, gap + s), "vicinoAlBordo");
        // Limited when the strip left to the plate's edge is under a cut width plus 1, when the
        // feature itself is small, or on the plate with rounded corners. The zone reaches below
        // the edge to take in the strip too.
        if (gap < 2 * k + 1 || Stretto(s / 2, k, e) || genere == 1) {
            const double m = 2 * k + 2;
            zone.push_back(Quadro(x - m, -m, x + s + m, gap + s + m));
        }
        d.sottoTorcia = d.sottoTorcia || s / 2 < k + 0.5;
        fori.push_back(p);
        tipi.push_back("vicinoAlBordo");
    }
    // Cells of 56 in the free box, one feature each; an island group takes a 2 x 2 block.
    const double cella = 56;
    // Whole cells only: a box 176 wide holds 3 of them, and a box narrower than 56 holds none.
    const int nx = std::max(0, static_cast<int>((fx1 - fx0) / cella)), ny = std::max(0, static_cast<int>((fy1 - fy0) / cella));
    std::vector<std::vector<bool>> presa(static_cast<size_t>(nx), std::vector<bool>(static_cast<size_t>(ny), false));
    if (nx >= 2 && ny >= 2 && c.P(0.5)) {
        const int i0 = c.I(0, nx - 2), j0 = c.I(0, ny - 2);
        // All four cells are marked so that the loop below puts nothing under the group.
        presa[i0][j0] = presa[i0 + 1][j0] = presa[i0][j0 + 1] = presa[i0 + 1][j0 + 1] = true;
        // The centre is the corner shared by the four cells, so h is 50, a full cell less 6.
        const double cx = fx0 + (i0 + 1) * cella, cy = fy0 + (j0 + 1) * cella, h = cella - 6;
        const bool tondo = c.P(0.6);
        // The ring's width is capped so that the island keeps a radius of at least 5: r1 = 40 and
        // g1 = 10 give an island of 30.
        const double r1 = c.U(15, h), g1 = c.U(2, std::min(40.0, r1 - 5)), r2 = r1 - g1;
        fori.push_back(Livello(c, tondo, cx, cy, r1, "foroConIsola"));
        fori.push_back(Livello(c, tondo, cx, cy, r2, "isola"));
        // The ring of scrap between hole and island holds the leads of both.
        bool limitato = Stretto(g1, k, 2 * e);
        std::string tipo = "isola";
        if (r2 > 4 && c.P(0.7)) {
            // Now g2 is the solid wall of the island round its inner hole, and r3 stays at 1.5 or
            // more: r2 = 30 and g2 = 5 give 25.
            const double g2 = c.U(1.5, std::min(10.0, r2 - 1.5)), r3 = r2 - g2;
            fori.push_back(Livello(c, tondo, cx, cy, r3, "foroNellIsola"));
            limitato = limitato || Stretto(r3, k, e) || g2 < 2 * k + 1;
            d.sottoTorcia = d.sottoTorcia || r3 < k + 0.5;
            tipo = "isola3";
        }
        if (limitato) zone.push_back(Quadro(cx - r1 - 2 * k - 2, cy - r1 - 2 * k - 2, cx + r1 + 2 * k + 2, cy + r1 + 2 * k + 2));
        tipi.push_back(tipo + (tondo ? "Tonda" : "Quadra"));
    }
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            // A sheet of a few dozen profiles at most: the walk leads each in by hand.
            if (presa[i][j] || c.P(0.2) || fori.size() > 40) continue;
            // With h = 22 a margin of 6 is kept inside each cell, so features of neighbouring
            // cells are at least 12 apart.
            const double cx = fx0 + (i + 0.5) * cella, cy = fy0 + (j + 0.5) * cella, h = cella / 2 - 6;
            Foro f = ForoACaso(c, cx, cy, h, k, e);
            if (f.limitato) {
                const double m = 2 * k + 2;
                // The zone covers the whole cell with a margin, whatever the hole's real size or
                // shape.
                zone.push_back(Quadro(cx - h - m, cy - h - m, cx + h + m, cy + h + m));
            }
            d.sottoTorcia = d.sottoTorcia || f.sottoTorcia;
            for (ProfiloGenerato& p : f.profili) fori.push_back(p);
            tipi.push_back(f.tipo);
        }
    // Rectangular holes with fillets of a few hundredths to a few tenths.
    bool foroRaccordato = false;
    for (ProfiloGenerato& f : fori) {
        if (!prese[VAR_RACCORDI] || f.nome != "rettangolo") continue;
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (const PezzoGenerato& q : f.pezzi) {
            // The start points are enough, since each corner of a closed polygon starts one piece.
            // The box is the rectangle itself just because nothing has been turned yet, so this
            // must come before the transform.
            x0 = std::min(x0, q.x1), y0 = std::min(y0, q.y1), x1 = std::max(x1, q.x1), y1 = std::max(y1, q.y1);
        }
        f = RettangoloArrotondato(x0, y0, x1, y1, var.raccordo, "rettangoloRaccordato");
        foroRaccordato = true;
    }
    // Stays set if the plate or at least one hole was really rounded.
    prese[VAR_RACCORDI] = piastraRaccordata || foroRaccordato;
    // A second part beside the plate, its acute apex one to three cut widths from it.
    if (prese[VAR_VICINI]) {
        // b is half the base: dividing by 360 gives half the apex angle in radians. An apex of 30
        // degrees and a height of 40 give 40 x tan(15) = 10.7. The distance g counts in full cuts,
        // 2k each.
        const double g = var.distanzaVicino * 2 * k, b = var.altezzaVicino * std::tan(var.apice * PI_G / 360);
        // The height at which the plate reaches furthest left, so that the apex at -g faces it
        // directly; the round plate has its centre at R, not at H/2.
        const double yc = genere == 4 ? std::min(W, H) / 2 : H / 2, h = var.altezzaVicino;
        fori.push_back(Poligono({{-g, yc}, {-g - h, yc + b}, {-g - h, yc - b}}, "vicino"));
        tipi.push_back("vicino");
    }
    // A hole traced.
    if (prese[VAR_TRACCIATO]) {
        // Cleared first and set again when a hole that can be traced is found. The first one in
        // the list is traced and the loop ends there.
        prese[VAR_TRACCIATO] = false;
        Caso t(var.semeTracciato);
        for (ProfiloGenerato& f : fori)
            if (f.nome == "rettangolo" || f.nome == "poligono" || f.nome == "tondo" || f.nome == "rettangoloRaccordato") {
                f = Tracciato(f, t);
                prese[VAR_TRACCIATO] = true;
                break;
            }
    }
    // Each profile either way, starting anywhere; then the whole drawing turned and moved.
    std::vector<ProfiloGenerato> profili{contorno};
    profili.insert(profili.end(), fori.begin(), fori.end());
    for (ProfiloGenerato& p : profili) {
        if (c.P(0.5)) Inverti(p);
        // Moving pieces from the front to the back changes where the closed chain begins and not
        // its shape. A full circle is a single piece and uses no draw here.
        if (p.pezzi.size() > 1) std::rotate(p.pezzi.begin(), p.pezzi.begin() + c.I(0, static_cast<int>(p.pezzi.size()) - 1), p.pezzi.end());
    }
    const bool ruotato = c.P(0.35);
    const double t = ruotato ? c.U(0, 2 * PI_G) : 0, cs = std::cos(t), sn = std::sin(t);
    const double dx = c.U(-300, 300), dy = c.U(-300, 300);
    for (ProfiloGenerato& p : profili) {
        // One motion for pieces, curves, zones and marks alike. It must come before Anello and
        // Pick, or the rings and picks would lie elsewhere than the profiles.
        for (PezzoGenerato& q : p.pezzi) Trasforma(q, cs, sn, dx, dy, t);
        TrasformaCurva(p, cs, sn, dx, dy);
    }
    for (AnelloGenerato& z : zone)
        for (auto& [x, y] : z) {
            const double xx = cs * x - sn * y + dx, yy = sn * x + cs * y + dy;
            x = xx, y = yy;
        }
    // Marking strokes across the part (not in a DXF, whose colours are the other program's).
    if (!d.dxf && c.P(0.3)) {
        const int n = c.I(1, 3);
        for (int i = 0; i < n; ++i) {
            // Drawn in the plate's frame, up to 20 beyond it, so a stroke may cross the outline or
            // miss the part.
            PezzoGenerato m = Linea(c.U(-20, W + 20), c.U(-20, H + 20), c.U(-20, W + 20), c.U(-20, H + 20));
            Trasforma(m, cs, sn, dx, dy, t);
            d.marcature.push_back(m);
        }
    }
    // Seven holes in ten move to the second layer; the outline is skipped by starting at 1.
    if (d.dueLivelli)
        for (size_t i = 1; i < profili.size(); ++i) profili[i].livello = c.P(0.7) ? 1 : 0;
    // The holes on a layer of their own (the parts' outlines on the first).
    if (prese[VAR_FORI_SU_LIVELLO]) {
        d.dueLivelli = true;
        // Replaces the random layers above. The neighbour is an outline too, so it stays with the
        // plate on the first layer.
        for (size_t i = 0; i < profili.size(); ++i) profili[i].livello = i == 0 || profili[i].nome == "vicino" ? 0 : 1;
    }
    // The profiles in any order.
    std::shuffle(profili.begin(), profili.end(), c.g);
    // Filled after the shuffle, so that parte[i] and pick[i], and clic[i] when it is taken, belong
    // to profili[i].
    for (const ProfiloGenerato& p : profili) {
        d.parte.push_back(Anello(p));
        d.pick.push_back(Pick(p));
    }
    d.profili = profili;
    d.zoneLimitate = zone;
    // A point anywhere on each profile, for the menu's lead-ins clicked there.
    if (prese[VAR_CLIC]) {
        Caso cc(var.semeClic);
        for (const ProfiloGenerato& p : profili) {
            if (p.curva != CurvaGenerata::Nessuna) {
                d.clic.push_back(PuntoCurva(p, cc.U(0, 1)));
                continue;
            }
            // Every piece is equally likely whatever its length, so short fillets are clicked as
            // often as long sides.
            const PezzoGenerato& q = p.pezzi[static_cast<size_t>(cc.I(0, static_cast<int>(p.pezzi.size()) - 1))];
            // The outer 2% at each end is left out, which keeps the point off the corners.
            const double u = cc.U(0.02, 0.98);
            if (q.arco)
                d.clic.emplace_back(q.cx + q.r * std::cos(q.a0 + q.ampiezza * u), q.cy + q.r * std::sin(q.a0 + q.ampiezza * u));
            else
                d.clic.emplace_back(q.x1 + (q.x2 - q.x1) * u, q.y1 + (q.y2 - q.y1) * u);
        }
    }
    char testo[200];
    std::snprintf(testo, sizeof testo, " kerf=%g modo=%d%s%s%s%s%s%s fori=", d.kerf, d.modo, d.dxf ? " dxf" : "",
                  d.pollici ? " pollici" : "", d.lineeEArchi ? " lineeEArchi" : "", d.sparso ? " sparso" : "",
                  d.dueLivelli ? " dueLivelli" : "", ruotato ? " ruotato" : "");
    d.descrizione += testo;
    for (const std::string& s : tipi) d.descrizione += s + ",";
    if (!d.marcature.empty()) d.descrizione += " marcature=" + std::to_string(d.marcature.size());
    const std::string nomi = NomiVariazioni(d);
    if (!nomi.empty()) d.descrizione += " variazioni=" + nomi;
    return d;
}

namespace {

constexpr int CODICE_TAGLIO = 14;
constexpr long COLORE_MARCATURA = 0xFFFFFF;

// fmod keeps the sign of its argument, hence the correction: -90 degrees becomes 270, and 450
// becomes 90.
double Gradi(double a)
{
    double g = std::fmod(a * 180 / PI_G, 360.0);
    if (g < 0) g += 360;
    return g;
}

} // namespace

// One line for each entity, collected first so that they can be doubled and shuffled before the
// header goes on top. The profile's two layer indexes are mapped to the numbers the caller passes.
std::string TestoQdx(const DisegnoGenerato& d, int primoLivello, int secondoLivello)
{
    std::vector<std::string> righe;
    char r[300];
    for (const ProfiloGenerato& p : d.profili) {
        const int livello = p.livello == 0 ? primoLivello : secondoLivello;
        if (p.cerchio) {
            const PezzoGenerato& q = p.pezzi[0];
            // A full turn goes out as an arc whose start and end angles are equal; the other form
            // goes out as a circle with no angles.
            if (p.forma == FormaCerchio::GiroIntero)
                std::snprintf(r, sizeof r, "3,%.6f,%.6f,%.6f,%.6f,%.6f,%d,1,1,%d", q.cx, q.cy, q.r, Gradi(q.a0), Gradi(q.a0),
                              CODICE_TAGLIO, livello);
            else
                std::snprintf(r, sizeof r, "4,%.6f,%.6f,%.6f,%d,1,1,%d", q.cx, q.cy, q.r, CODICE_TAGLIO, livello);
            righe.push_back(r);
            continue;
        }
        for (const PezzoGenerato& q : p.pezzi) {
            if (q.arco) {
                // Arcs are written counter-clockwise, so a reversed one is given from its far end:
                // a start of 90 with a sweep of -90 becomes 0 to 90. The direction Inverti gave is
                // therefore not in the text.
                const double a1 = q.ampiezza > 0 ? q.a0 : q.a0 + q.ampiezza, a2 = a1 + std::fabs(q.ampiezza);
                std::snprintf(r, sizeof r, "3,%.6f,%.6f,%.6f,%.6f,%.6f,%d,1,1,%d", q.cx, q.cy, q.r, Gradi(a1), Gradi(a2),
                              CODICE_TAGLIO, livello);
            } else {
                std::snprintf(r, sizeof r, "2,%.6f,%.6f,%.6f,%.6f,%d,1,1,%d", q.x1, q.y1, q.x2, q.y2, CODICE_TAGLIO, livello);
            }
            righe.push_back(r);
        }
    }
    for (const PezzoGenerato& m : d.marcature) {
        std::snprintf(r, sizeof r, "2,%.6f,%.6f,%.6f,%.6f,%ld,1,1,%d", m.x1, m.y1, m.x2, m.y2, COLORE_MARCATURA, primoLivello);
        righe.push_back(r);
    }
    if (d.variazioni[VAR_DOPPI]) {
        // The count is taken before the loop because the list grows inside it; testing the live
        // size would not end.
        const size_t n = righe.size();
        for (size_t i = 0; i < n; ++i) righe.push_back(righe[i]);
    }
    // A fresh generator from the seed, so repeated calls give the same order. It comes after the
    // doubling, so the two copies of an entity need not be neighbours.
    if (d.sparso) std::shuffle(righe.begin(), righe.end(), std::mt19937(d.seme + 1));
    std::string testo = "*** MIRKOL v 2.0/1998 ***\n";
    std::snprintf(r, sizeof r, "200,%d,43,1,0,14,Pezzi\n200,%d,43,1,0,14,Fori\n", primoLivello, secondoLivello);
    testo += r;
    for (const std::string& s : righe) testo += s + "\n";
    return testo;
}

std::string TestoSpecificaDxf(const DisegnoGenerato& d)
{
    // Coordinates and radii are divided by this; angles, bulges and the ellipse's ratio have no
    // length in them and are written as they are.
    const double u = d.pollici ? 25.4 : 1;
    std::string testo = std::string("unita ") + (d.pollici ? "1" : "4") + "\n";
    char r[300];
    std::mt19937 caso(d.seme + 2);
    for (const ProfiloGenerato& p : d.profili) {
        const char* livello = p.livello == 0 ? "CUT" : "FORI";
        if (p.curva == CurvaGenerata::Spline) {
            testo += std::string("spline ") + livello;
            for (const auto& [x, y] : p.poli) {
                std::snprintf(r, sizeof r, " %.9f %.9f", x / u, y / u);
                testo += r;
            }
            testo += "\n";
            continue;
        }
        if (p.curva == CurvaGenerata::Ellisse) {
            std::snprintf(r, sizeof r, "ellisse %s %.9f %.9f %.9f %.9f %.9f\n", livello, p.cx / u, p.cy / u, p.mx / u,
                          p.my / u, p.rapporto);
            testo += r;
            continue;
        }
        // Both one-piece forms come out as the same circle, without the start angle; a circle in
        // two halves goes on to the branches below.
        if (p.cerchio) {
            const PezzoGenerato& q = p.pezzi[0];
            std::snprintf(r, sizeof r, "cerchio %s %.9f %.9f %.9f\n", livello, q.cx / u, q.cy / u, q.r / u);
            testo += r;
            continue;
        }
        if (!d.lineeEArchi) {
            // One closed LWPOLYLINE: each vertex with the bulge of the piece leaving it.
            testo += std::string("lw ") + livello;
            for (const PezzoGenerato& q : p.pezzi) {
                // The DXF bulge is the tangent of a quarter of the sweep: 1 for a half-circle,
                // 0.414 for a quarter, negative when clockwise. The last vertex leads back to the
                // first, so no closing point is written.
                std::snprintf(r, sizeof r, " %.9f %.9f %.9f", q.x1 / u, q.y1 / u, q.arco ? std::tan(q.ampiezza / 4) : 0.0);
                testo += r;
            }
            testo += "\n";
            continue;
        }
        // LINE and ARC, the profile walked backwards, each end 1e-4 short of the next piece.
        for (auto it = p.pezzi.rbegin(); it != p.pezzi.rend(); ++it) {
            const PezzoGenerato& q = *it;
            // Multiplied by the unit so that the gap is 1e-4 in the file's own units after the
            // division.
            const double corto = 1e-4 * u;
            if (q.arco) {
                double a1 = q.ampiezza > 0 ? q.a0 : q.a0 + q.ampiezza, a2 = a1 + std::fabs(q.ampiezza);
                // A gap along the arc becomes an angle when divided by the radius: 1e-4 at radius
                // 10 is 1e-5 radians. The draw decides which end is shortened.
                if (std::uniform_int_distribution<int>(0, 1)(caso)) a1 += corto / q.r;
                else a2 -= corto / q.r;
                std::snprintf(r, sizeof r, "arco %s %.9f %.9f %.9f %.9f %.9f\n", livello, q.cx / u, q.cy / u, q.r / u,
                              Gradi(a1), Gradi(a2));
            } else {
                const double l = std::hypot(q.x2 - q.x1, q.y2 - q.y1);
                // A vector of the gap's length pointing from end 2 to end 1. Taking it off point 1
                // shortens the line there, while point 2 stays exact.
                const double ux = (q.x1 - q.x2) / l * corto, uy = (q.y1 - q.y2) / l * corto;
                std::snprintf(r, sizeof r, "linea %s %.9f %.9f %.9f %.9f\n", livello, q.x2 / u, q.y2 / u, (q.x1 - ux) / u,
                              (q.y1 - uy) / u);
            }
            testo += r;
        }
    }
    if (!d.variazioni[VAR_DOPPI]) return testo;
    // Every entity twice: each line but the units again.
    const size_t dopoUnita = testo.find('\n') + 1;
    return testo + testo.substr(dopoUnita);
}
