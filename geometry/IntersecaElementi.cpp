/*
 * Finds one crossing of two elements. The public function hands the pair to Interseca, which
 * branches on the pair code, reduces straight elements to line terms, computes up to two
 * candidates and lets Scegli take the first that passes the bounds test. For curved pairs the
 * incoming point may serve as a reference: the pair is solved in both orders, which are arranged
 * to prefer opposite crossings, and the nearer one wins.
 */
#include "geometry/IntersecaElementi.h"

#include <cmath>

#include "geometry/DistanzaElementi.h"

namespace {

// A·x + B·y + C = 0 with (A, B) of unit length, so putting a point in gives its signed distance.
// The formulas below depend on that.
struct Retta
{
    double A, B, C;
};

// Line terms of a segment or half-line from its points, or the stored ones of a line.
bool TerminiRetta(const ElementoGeometrico& e, Retta* r)
{
    if (e.tipo == ELEMENTO_RETTA) {
        *r = {e.yc, e.xc, e.raggio};
        return true;
    }
    const double dx = e.x2 - e.x1, dy = e.y2 - e.y1;
    const double L = std::sqrt(dx * dx + dy * dy);
    // A segment with no planar length has no line; callers report no crossing.
    if (!(L > 0)) return false;
    r->A = -dy / L;
    r->B = dx / L;
    // Makes the first end satisfy the equation: from (0, 3) to (4, 3), A = 0, B = 1 and C = -3.
    r->C = -(e.y1 * r->B + e.x1 * r->A);
    return true;
}

// Up to two crossings in order of preference; entries from n onward are not set.
struct Candidati
{
    double x[2], y[2];
    int n = 0;
};

// Crossings of a line with a circle: [0] ahead along the line's travel, [1] behind; one when touching.
void RettaCerchio(const Retta& r, double cx, double cy, double raggio, double tol, Candidati* c)
{
    const double R = std::fabs(raggio);
    // Distance of the centre from the line, then its foot. For y = 3 travelling right and radius 5
    // round the origin, d = -3, the foot is (0, 3), h = 4, and the crossings are (4, 3) and then
    // (-4, 3).
    const double d = r.A * cx + r.B * cy + r.C;
    const double fx = cx - r.A * d, fy = cy - r.B * d;
    c->n = 0;
    // Tested before the miss below, so a line passing outside by less than the tolerance still
    // touches.
    if (std::fabs(R - std::fabs(d)) < tol) {
        c->x[0] = fx;
        c->y[0] = fy;
        c->n = 1;
        return;
    }
    if (std::fabs(d) > R + tol) return;
    const double h = std::sqrt(Massimo(R * R - d * d, 0.0));
    // Direction of travel (B, −A).
    c->x[0] = fx + h * r.B;
    c->y[0] = fy - h * r.A;
    c->x[1] = fx - h * r.B;
    c->y[1] = fy + h * r.A;
    c->n = 2;
}

// The two-circle rule: 0 none, 1 the crossing left of c1→c2, 4 touching.
int DueCerchi(double c1x, double c1y, double r1, double c2x, double c2y, double r2, double tol, double* x,
              double* y)
{
    const double R1 = std::fabs(r1), R2 = std::fabs(r2);
    const double dx = c2x - c1x, dy = c2y - c1y;
    const double D = std::sqrt(dx * dx + dy * dy);
    // Circles with the same centre give none, even when they coincide.
    if (D < tol) return 0;
    // One circle inside the other: the contact is on the line of centres, beyond the centre of the
    // smaller. With R1 = 2 at the origin and R2 = 5 at (3, 0) it is (-2, 0).
    if (std::fabs(D - std::fabs(R1 - R2)) < tol) {
        const double k = R1 / D;
        if (R2 > R1) {
            *x = c1x - dx * k;
            *y = c1y - dy * k;
        } else {
            *x = c1x + dx * k;
            *y = c1y + dy * k;
        }
        return INTERSEZIONE_TANGENTE;
    }
    if (std::fabs(D - R1 - R2) < tol) {
        *x = c1x + dx * R1 / D;
        *y = c1y + dy * R1 / D;
        return INTERSEZIONE_TANGENTE;
    }
    if (D > R1 + R2 || D < std::fabs(R1 - R2)) return 0;
    // Distance from c1 to the common chord along the line of centres; h is half the chord. Two
    // radii of 5 with centres (0, 0) and (6, 0) give a = 3, h = 4 and the crossing (3, 4).
    // Exchanging the circles gives (3, -4).
    const double a = (R1 * R1 - R2 * R2 + D * D) / (2 * D);
    const double h = std::sqrt(Massimo(R1 * R1 - a * a, 0.0));
    const double bx = c1x + a * dx / D, by = c1y + a * dy / D;
    *x = bx - h * dy / D;
    *y = by + h * dx / D;
    return INTERSEZIONE_TROVATA;
}

// Which elements a candidate still has to be tested against. Full circles and infinite lines have
// no bounds, so the pair picks just the bounded ones.
enum class Prova { Nessuna, Entrambi, Primo, Secondo };

bool Passa(Prova p, double x, double y, const ElementoGeometrico& a, const ElementoGeometrico& b, double tol)
{
    switch (p) {
    case Prova::Nessuna: return true;
    case Prova::Entrambi: return PuntoSuEntrambi(x, y, a, b, tol);
    case Prova::Primo: return PuntoSuElemento(x, y, a, tol) != 0;
    case Prova::Secondo: return PuntoSuElemento(x, y, b, tol) != 0;
    }
    return false;
}

// Tries the candidates in order; without the check flag the first one stands.
int Scegli(const Candidati& c, Prova p, int controllo, const ElementoGeometrico& a, const ElementoGeometrico& b,
           double tol, double* x, double* y)
{
    // Order is preference: the second candidate is reached if the first fails the test. A touching
    // point is reported as found, without the tangent code.
    for (int i = 0; i < c.n; ++i) {
        if (!controllo || Passa(p, c.x[i], c.y[i], a, b, tol)) {
            *x = c.x[i];
            *y = c.y[i];
            return INTERSEZIONE_TROVATA;
        }
    }
    return INTERSEZIONE_NESSUNA;
}

// Candidates of a line and a circle in the order asked: avanti first, or dietro first; the touching foot alone.
void Ordina(Candidati* c, bool avantiPrima, bool soloPrimo)
{
    // A single touching foot has nothing to swap.
    if (c->n == 2 && !avantiPrima) {
        std::swap(c->x[0], c->x[1]);
        std::swap(c->y[0], c->y[1]);
    }
    if (soloPrimo && c->n > 1) c->n = 1;
}

// Pairs with an arc or circle and no point, which may cross twice, so a reference point can
// choose. A half-line's 128 carries into the hundreds: arc and half-line is 4 × 100 + 128 = 528.
bool UsaRiferimento(int codice)
{
    switch (codice) {
    case 204: case 12804: case 208: case 12808: case 402: case 528: case 404: case 408:
    case 416: case 802: case 928: case 804: case 808: case 816: case 1604: case 1608:
        return true;
    default: return false;
    }
}

// Pairs solved in the opposite order, such as 1602 as 216 and 1728 as 12816. No reversed code is
// in this list, so the recursion goes one level deep.
bool ScambiataInterseca(int codice)
{
    switch (codice) {
    case 201: case 401: case 801: case 1601: case 1602: case 1728: case 12801: return true;
    default: return false;
    }
}

// Point against a segment or half-line, by its distance from the element itself.
bool PuntoSuLineare(double px, double py, const ElementoGeometrico& e, double tol, double* d1, double* d2)
{
    const double dx = e.x2 - e.x1, dy = e.y2 - e.y1;
    const double L = std::sqrt(dx * dx + dy * dy);
    *d1 = Ipotenusa(px - e.x1, py - e.y1);
    *d2 = Ipotenusa(px - e.x2, py - e.y2);
    // With no length the element is treated as a single point. Both distances are already written
    // by then, as the caller reads them.
    if (!(L > 0)) return *d1 < tol;
    const double u = ((px - e.x1) * dx + (py - e.y1) * dy) / L;
    const double v = ((py - e.y1) * dx - (px - e.x1) * dy) / L;
    return std::fabs(v) < tol && u > -tol && u < L + tol;
}

// Returns 0 without writing x and y when there is no crossing. With controllo at zero the bounds
// of straight elements and arcs are not applied to computed crossings, so the result may lie on
// their extension.
int Interseca(double* x, double* y, const ElementoGeometrico& a, const ElementoGeometrico& b, int controllo,
              double tol)
{
    const int codice = CodiceCoppia(a, b);
    if (ScambiataInterseca(codice)) return Interseca(x, y, b, a, controllo, TOLLERANZA_GEOMETRICA);

    Candidati c;
    Retta r1, r2;
    switch (codice) {
    case 101:
        if (Ipotenusa(a.xc - b.xc, a.yc - b.yc) >= tol) return 0;
        *x = a.xc;
        *y = a.yc;
        return 1;
    case 102:
    case 228: {
        double d1, d2;
        if (!PuntoSuLineare(a.xc, a.yc, b, tol, &d1, &d2)) return 0;
        // With the check on, a point at either end does not count as a crossing.
        if (controllo && (d1 < tol || d2 < tol)) return 0;
        *x = a.xc;
        *y = a.yc;
        return 1;
    }
    case 104: {
        const double R = std::fabs(b.raggio);
        const double D = Ipotenusa(a.xc - b.xc, a.yc - b.yc);
        if (std::fabs(D - R) > tol) return 0;
        const double ang = NormalizzaAngolo(std::atan2(a.yc - b.yc, a.xc - b.xc));
        // Turns the tolerance from a length into an angle; a zero radius would divide by zero.
        if (!AngoloInArco(ang, b.angolo1, b.angolo2, R > 0 ? tol / R : 0)) return 0;
        if (controllo && (Ipotenusa(a.xc - b.x1, a.yc - b.y1) < tol || Ipotenusa(a.xc - b.x2, a.yc - b.y2) < tol))
            return 0;
        *x = a.xc;
        *y = a.yc;
        return 1;
    }
    case 108:
        if (std::fabs(Ipotenusa(a.xc - b.xc, a.yc - b.yc) - std::fabs(b.raggio)) > tol) return 0;
        *x = a.xc;
        *y = a.yc;
        return 1;
    case 116:
        if (std::fabs(b.yc * a.xc + b.xc * a.yc + b.raggio) >= tol) return 0;
        *x = a.xc;
        *y = a.yc;
        return 1;
    case 202: case 328: case 12802: case 12928:
    case 216: case 12816:
    case 1616: {
        if (!TerminiRetta(a, &r1) || !TerminiRetta(b, &r2)) return 0;
        // Sine of the angle between the two lines, near zero when they are parallel or coincide,
        // which both count as no crossing. For y = 3 and x = 2 travelled upward it is 1, and the
        // formulas below give (2, 3).
        const double det = r1.A * r2.B - r1.B * r2.A;
        const double soglia = (codice == 216 || codice == 12816) ? tol : 0.00001;
        if (std::fabs(det) <= soglia) return 0;
        c.x[0] = (r1.B * r2.C - r1.C * r2.B) / det;
        c.y[0] = (r1.C * r2.A - r1.A * r2.C) / det;
        c.n = 1;
        const Prova p = codice == 1616 ? Prova::Nessuna
                        : (codice == 216 || codice == 12816) ? Prova::Primo
                                                             : Prova::Entrambi;
        return Scegli(c, p, controllo, a, b, tol, x, y);
    }
    case 204: case 12804:
        if (!TerminiRetta(a, &r1)) return 0;
        RettaCerchio(r1, b.xc, b.yc, b.raggio, tol, &c);
        // The order is part of the result. Straight against arc prefers the crossing ahead, while
        // the same pair exchanged (402, 528) prefers the one behind; 208 and 802, 416 and 1604,
        // 816 and 1608 are opposed likewise. IntersecaElementi needs this to obtain both
        // crossings, so change the two sides together.
        Ordina(&c, true, false);
        return Scegli(c, Prova::Entrambi, controllo, a, b, tol, x, y);
    case 208: case 12808:
        if (!TerminiRetta(a, &r1)) return 0;
        RettaCerchio(r1, b.xc, b.yc, b.raggio, tol, &c);
        Ordina(&c, false, false);
        return Scegli(c, Prova::Primo, controllo, a, b, tol, x, y);
    case 402: case 528:
        if (!TerminiRetta(b, &r2)) return 0;
        RettaCerchio(r2, a.xc, a.yc, a.raggio, tol, &c);
        Ordina(&c, false, false);
        return Scegli(c, Prova::Entrambi, controllo, a, b, tol, x, y);
    case 416:
        if (!TerminiRetta(b, &r2)) return 0;
        RettaCerchio(r2, a.xc, a.yc, a.raggio, tol, &c);
        Ordina(&c, true, false);
        return Scegli(c, Prova::Primo, controllo, a, b, tol, x, y);
    case 802: case 928:
        if (!TerminiRetta(b, &r2)) return 0;
        RettaCerchio(r2, a.xc, a.yc, a.raggio, tol, &c);
        Ordina(&c, true, false);
        return Scegli(c, Prova::Secondo, controllo, a, b, tol, x, y);
    case 816:
        if (!TerminiRetta(b, &r2)) return 0;
        RettaCerchio(r2, a.xc, a.yc, a.raggio, tol, &c);
        // Nothing is bounded here, so no test could reject the first candidate and the second is
        // dropped.
        Ordina(&c, true, true);
        return Scegli(c, Prova::Nessuna, controllo, a, b, tol, x, y);
    case 1604:
        if (!TerminiRetta(a, &r1)) return 0;
        RettaCerchio(r1, b.xc, b.yc, b.raggio, tol, &c);
        Ordina(&c, false, false);
        return Scegli(c, Prova::Secondo, controllo, a, b, tol, x, y);
    case 1608:
        if (!TerminiRetta(a, &r1)) return 0;
        RettaCerchio(r1, b.xc, b.yc, b.raggio, tol, &c);
        Ordina(&c, false, true);
        return Scegli(c, Prova::Nessuna, controllo, a, b, tol, x, y);
    case 404: case 408: case 804: {
        const int r = DueCerchi(a.xc, a.yc, a.raggio, b.xc, b.yc, b.raggio, tol, &c.x[0], &c.y[0]);
        if (r == 0) return 0;
        c.n = 1;
        if (r == INTERSEZIONE_TROVATA) {
            // Exchanging the circles gives the crossing on the other side, the second candidate.
            DueCerchi(b.xc, b.yc, b.raggio, a.xc, a.yc, a.raggio, tol, &c.x[1], &c.y[1]);
            c.n = 2;
        }
        const Prova p = codice == 404 ? Prova::Entrambi : codice == 408 ? Prova::Primo : Prova::Secondo;
        return Scegli(c, p, controllo, a, b, tol, x, y);
    }
    case 808: {
        double px, py;
        const int r = DueCerchi(a.xc, a.yc, a.raggio, b.xc, b.yc, b.raggio, tol, &px, &py);
        if (r) {
            *x = px;
            *y = py;
        }
        // Passes the tangent code on, which the other pairs do not.
        return r;
    }
    default: return 0;
    }
}

} // namespace

int IntersecaElementi(double* x, double* y, const ElementoGeometrico& a, const ElementoGeometrico& b, int controllo,
                      double tolleranza)
{
    // The incoming point is both the reference and what the caller keeps when nothing is found.
    const double x0 = *x, y0 = *y;
    const int codice = CodiceCoppia(a, b);
    int r;
    // A point at the origin means no reference, so x and y should be set to zero, or to a wanted
    // position, before the call.
    if ((std::fabs(x0) > 1e-8 || std::fabs(y0) > 1e-8) && UsaRiferimento(codice)) {
        double px = 0, py = 0, qx = 0, qy = 0;
        const int p = Interseca(&px, &py, a, b, controllo, tolleranza);
        const int q = Interseca(&qx, &qy, b, a, controllo, tolleranza);
        if (!p && !q) {
            r = 0;
        } else {
            // Takes the crossing nearer to the reference, or the one found; equal distances go to
            // the exchanged order. With crossings (4, 3) and (-4, 3) and reference (-1, 0), the
            // distances are about 5.83 and 4.24, so (-4, 3) is returned.
            if (p && (!q || Ipotenusa(qx - x0, qy - y0) > Ipotenusa(px - x0, py - y0))) {
                *x = px;
                *y = py;
            } else {
                *x = qx;
                *y = qy;
            }
            // This branch reports 1 for touching circles as well.
            r = 1;
        }
    } else {
        r = Interseca(x, y, a, b, controllo, tolleranza);
    }
    if (!r) {
        *x = x0;
        *y = y0;
    }
    return r;
}
