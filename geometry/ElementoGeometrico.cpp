/*
 * Builds geometric records, derives their ends, length and box, edits them in place and drops
 * points onto them. The kind decides which fields are given and which are derived: a segment is
 * given by its ends, an arc by centre, signed radius and two angles, a line by direction terms and
 * a constant. Builders fill the given fields and pass through Completa. Later calls read the
 * stored length and ends without refreshing them, so an edit that changes the shape has to
 * recompute before it returns.
 */
#include "geometry/ElementoGeometrico.h"

#include <cmath>

#include "geometry/CPuntoXYZ.h"

// Exact comparison without tolerance, derived fields included: two records of the same shape
// differ if the length or box of one is out of date, and a NaN in a field makes a record differ
// even from itself.
bool ElementiIdentici(const ElementoGeometrico& a, const ElementoGeometrico& b)
{
    return a.tipo == b.tipo && a.x1 == b.x1 && a.y1 == b.y1 && a.z1 == b.z1 && a.x2 == b.x2 && a.y2 == b.y2 &&
           a.z2 == b.z2 && a.xc == b.xc && a.yc == b.yc && a.zc == b.zc && a.raggio == b.raggio &&
           a.angolo1 == b.angolo1 && a.angolo2 == b.angolo2 && a.xmin == b.xmin && a.ymin == b.ymin &&
           a.xmax == b.xmax && a.ymax == b.ymax && a.lunghezza == b.lunghezza && a.flag == b.flag;
}

// The length reads just the given fields (ends, or radius and angles), so it does not depend on
// the box and ends being computed first.
static void Completa(ElementoGeometrico* e)
{
    LunghezzaElemento(e);
    RicalcolaElemento(e);
}

ElementoGeometrico ElementoPunto(double x, double y, double z)
{
    ElementoGeometrico e;
    e.tipo = ELEMENTO_PUNTO;
    e.xc = x;
    e.yc = y;
    e.zc = z;
    Completa(&e);
    return e;
}

ElementoGeometrico ElementoSegmento(double x1, double y1, double x2, double y2)
{
    ElementoGeometrico e;
    e.tipo = ELEMENTO_SEGMENTO;
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
    Completa(&e);
    return e;
}

// The arc covers the counter-clockwise sweep from angolo1 to angolo2 for either sign of the
// radius; the sign says which end the travel starts from. With radius -5 and angles 0 and
// MEZZO_PI, the start is (xc, yc + 5) and the end (xc + 5, yc).
ElementoGeometrico ElementoArco(double xc, double yc, double raggio, double angolo1, double angolo2)
{
    ElementoGeometrico e;
    e.tipo = ELEMENTO_ARCO;
    e.xc = xc;
    e.yc = yc;
    e.raggio = raggio;
    // Normalised because Ampiezza and the quadrant logic correct by one turn at most.
    e.angolo1 = NormalizzaAngolo(angolo1);
    e.angolo2 = NormalizzaAngolo(angolo2);
    Completa(&e);
    return e;
}

ElementoGeometrico ElementoCerchio(double xc, double yc, double raggio)
{
    ElementoGeometrico e;
    e.tipo = ELEMENTO_CERCHIO;
    e.xc = xc;
    e.yc = yc;
    e.raggio = raggio;
    // Left as a full turn, not normalised, so that the pair 0 and DUE_PI spans the whole circle.
    e.angolo2 = DUE_PI;
    Completa(&e);
    return e;
}

// Stores the direction as (cos, -sin), which makes (yc, xc) the unit normal, and picks the
// constant so that (x, y) satisfies the equation. Through (2, 3) with theta 0: xc = 1, yc = 0,
// raggio = -3, that is y - 3 = 0.
static void ImpostaRetta(ElementoGeometrico* e, double x, double y, double theta)
{
    e->xc = std::cos(theta);
    e->yc = -std::sin(theta);
    e->raggio = -(y * e->xc + x * e->yc);
    e->x1 = x;
    e->y1 = y;
}

ElementoGeometrico ElementoRetta(double x, double y, double theta)
{
    ElementoGeometrico e;
    e.tipo = ELEMENTO_RETTA;
    ImpostaRetta(&e, x, y, theta);
    Completa(&e);
    return e;
}

ElementoGeometrico ElementoSemiRetta(double x, double y, double theta)
{
    ElementoGeometrico e;
    e.tipo = ELEMENTO_SEMIRETTA;
    ImpostaRetta(&e, x, y, theta);
    Completa(&e);
    return e;
}

void AzzeraElemento(ElementoGeometrico* e) { *e = ElementoGeometrico(); }

// Quadrants are closed at their upper bound: exactly MEZZO_PI gives 1 and exactly PI_GRECO gives
// 2. RicalcolaArco counts axis crossings from these numbers.
static inline int QuadranteDiAngolo(double angolo)
{
    const double a = NormalizzaAngolo(angolo);
    if (a > 3 * MEZZO_PI) return 4;
    if (a > PI_GRECO) return 3;
    if (a > MEZZO_PI) return 2;
    return 1;
}

int QuadranteAngolo(double angolo) { return QuadranteDiAngolo(angolo); }

// Counter-clockwise sweep in radians. Equal angles count as a full turn, not as an empty arc; from
// 3π/2 to π/2 the difference -π becomes π.
static double Ampiezza(const ElementoGeometrico& e)
{
    double d = e.angolo2 - e.angolo1;
    if (d <= 0) d += DUE_PI;
    return d;
}

void LunghezzaElemento(ElementoGeometrico* e)
{
    switch (e->tipo) {
    case ELEMENTO_SEGMENTO: {
        // Distanza3D of the ends, written out: every segment read or made asks it.
        const double dx = e->x1 - e->x2, dy = e->y1 - e->y2, dz = e->z1 - e->z2;
        e->lunghezza = std::sqrt(dx * dx + dy * dy + dz * dz);
        break;
    }
    // The sign of the radius is the travel sense, so it is dropped before measuring.
    case ELEMENTO_ARCO: e->lunghezza = std::fabs(e->raggio) * Ampiezza(*e); break;
    case ELEMENTO_CERCHIO: e->lunghezza = DUE_PI * std::fabs(e->raggio); break;
    case ELEMENTO_RETTA:
    case ELEMENTO_SEMIRETTA: e->lunghezza = LUNGHEZZA_INFINITA; break;
    default: e->lunghezza = 0; break;
    }
}

// Box of the two ends, each widened by the absolute height of that end. With x1 = 0, z1 = 2, x2 =
// 10, z2 = -3 the x range is -2 to 13.
static void ScatolaEstremi(ElementoGeometrico* e)
{
    const double h1 = std::fabs(e->z1), h2 = std::fabs(e->z2);
    e->xmin = Minimo(e->x1 - h1, e->x2 - h2);
    e->xmax = Massimo(e->x1 + h1, e->x2 + h2);
    e->ymin = Minimo(e->y1 - h1, e->y2 - h2);
    e->ymax = Massimo(e->y1 + h1, e->y2 + h2);
}

// Places the ends from the angles, boxes them, then stretches the box wherever the sweep crosses
// an axis direction, since an arc bulges past its ends there.
static void RicalcolaArco(ElementoGeometrico* e)
{
    const double r = std::fabs(e->raggio);
    // A negative radius travels clockwise, so its start lies at angolo2 and its end at angolo1.
    const double ai = e->raggio > 0 ? e->angolo1 : e->angolo2;
    const double af = e->raggio > 0 ? e->angolo2 : e->angolo1;
    e->x1 = e->xc + r * std::cos(ai);
    e->y1 = e->yc + r * std::sin(ai);
    e->x2 = e->xc + r * std::cos(af);
    e->y2 = e->yc + r * std::sin(af);
    // Has to come after the ends are placed, and before the widening below, which starts from this
    // box.
    ScatolaEstremi(e);
    const int q1 = QuadranteDiAngolo(e->angolo1);
    int q2 = QuadranteDiAngolo(e->angolo2);
    const double corda = Ipotenusa(e->x2 - e->x1, e->y2 - e->y1);
    // The else branch takes the full circle: for a chord under 1e-7, and for two angles in one
    // quadrant with the second smaller, where the sweep goes nearly all the way round. From 80 to
    // 10 degrees it covers 290 degrees and meets all four axes.
    if (corda >= 1e-7 && (q1 != q2 || e->angolo2 >= e->angolo1)) {
        // Lets the loop run past the fourth quadrant. From 300 degrees (quadrant 4) to 100 degrees
        // (quadrant 2), q2 becomes 6 and b takes 4 and 5: the crossings at 0 and at 90 degrees,
        // stretching xmax and ymax.
        if (q2 < q1) q2 += 4;
        const double sweep = DifferenzaAngoloAntiorario(e->angolo1, e->angolo2);
        // Heights at the counter-clockwise start and end of the sweep.
        const double zIni = e->raggio > 0 ? e->z1 : e->z2;
        const double zFin = e->raggio > 0 ? e->z2 : e->z1;
        for (int b = q1; b < q2; ++b) {
            const double angoloConfine = MEZZO_PI * (b % 4);
            const double u = DifferenzaAngoloAntiorario(e->angolo1, angoloConfine);
            // Height at the crossing, linear in the angle swept so far; the test on sweep avoids a
            // division by zero.
            const double h = std::fabs(sweep > 0 ? zIni + (zFin - zIni) * u / sweep : zIni);
            switch (b % 4) {
            case 1: e->ymax = Massimo(e->ymax, e->yc + r + h); break;
            case 2: e->xmin = Minimo(e->xmin, e->xc - r - h); break;
            case 3: e->ymin = Minimo(e->ymin, e->yc - r - h); break;
            case 0: e->xmax = Massimo(e->xmax, e->xc + r + h); break;
            }
        }
    } else {
        e->xmin = Minimo(e->xmin, e->xc - r);
        e->xmax = Massimo(e->xmax, e->xc + r);
        e->ymin = Minimo(e->ymin, e->yc - r);
        e->ymax = Massimo(e->ymax, e->yc + r);
    }
}

// Derives ends and box from the given fields according to the kind. It does not touch the length,
// which LunghezzaElemento keeps.
void RicalcolaElemento(ElementoGeometrico* e)
{
    switch (e->tipo) {
    case ELEMENTO_PUNTO: {
        e->x1 = e->x2 = e->xc;
        e->y1 = e->y2 = e->yc;
        e->z1 = e->z2 = e->zc;
        // The tolerance keeps the box from being empty when the point has no height.
        const double m = TOLLERANZA_GEOMETRICA + std::fabs(e->zc);
        e->xmin = e->xc - m;
        e->xmax = e->xc + m;
        e->ymin = e->yc - m;
        e->ymax = e->yc + m;
        break;
    }
    case ELEMENTO_SEGMENTO: ScatolaEstremi(e); break;
    case ELEMENTO_ARCO: RicalcolaArco(e); break;
    case ELEMENTO_CERCHIO: {
        const double r = std::fabs(e->raggio);
        // A circle has no real ends; both are put at angle 0.
        e->x1 = e->x2 = e->xc + r;
        e->y1 = e->y2 = e->yc;
        e->xmin = e->xc - r;
        e->xmax = e->xc + r;
        e->ymin = e->yc - r;
        e->ymax = e->yc + r;
        break;
    }
    case ELEMENTO_RETTA:
        // Unbounded on both axes even for a line parallel to one of them.
        e->xmin = e->ymin = -DISTANZA_NESSUNA;
        e->xmax = e->ymax = DISTANZA_NESSUNA;
        break;
    case ELEMENTO_SEMIRETTA:
        // The far point stands in for an end, so that code working on two ends can treat a
        // half-line as a segment. The y term is subtracted because yc holds the negated sine.
        e->x2 = e->x1 + DISTANZA_SEMIRETTA * e->xc;
        e->y2 = e->y1 - DISTANZA_SEMIRETTA * e->yc;
        if (e->xc > 0) {
            e->xmin = e->x1;
            e->xmax = DISTANZA_NESSUNA;
        } else if (e->xc < 0) {
            e->xmin = -DISTANZA_NESSUNA;
            e->xmax = e->x1;
        } else {
            e->xmin = e->xmax = e->x1;
        }
        // The sign is reversed with respect to x: a positive yc means the half-line goes down, so
        // the box is open below.
        if (e->yc > 0) {
            e->ymin = -DISTANZA_NESSUNA;
            e->ymax = e->y1;
        } else if (e->yc < 0) {
            e->ymin = e->y1;
            e->ymax = DISTANZA_NESSUNA;
        } else {
            e->ymin = e->ymax = e->y1;
        }
        break;
    default: break;
    }
}

// Tests each axis apart, so the near zone is a square and not a disc.
static bool Vicini(double xa, double ya, double xb, double yb)
{
    return std::fabs(xa - xb) < TOLLERANZA_GEOMETRICA && std::fabs(ya - yb) < TOLLERANZA_GEOMETRICA;
}

// Moves one end in the plane, heights unchanged. Refusals come before the first write, so on false
// the element is as it was. For a point the end number is ignored.
bool ImpostaEstremoElemento(ElementoGeometrico* e, double x, double y, int estremo)
{
    switch (e->tipo) {
    case ELEMENTO_PUNTO:
        e->xc = x;
        e->yc = y;
        RicalcolaElemento(e);
        return true;
    case ELEMENTO_SEGMENTO:
        if (estremo == 1) {
            // Refused because the segment would shrink to nothing and lose its direction.
            if (Vicini(x, y, e->x2, e->y2)) return false;
            e->x1 = x;
            e->y1 = y;
        } else if (estremo == 2) {
            if (Vicini(x, y, e->x1, e->y1)) return false;
            e->x2 = x;
            e->y2 = y;
        } else {
            return false;
        }
        break;
    case ELEMENTO_SEMIRETTA:
        // A half-line has just its origin to move; the direction stays, so it shifts parallel to
        // itself.
        if (estremo != 1) return false;
        e->x1 = x;
        e->y1 = y;
        break;
    case ELEMENTO_ARCO: {
        // Centre and radius are fixed here: a point off the circumference is refused instead of
        // reshaping the arc.
        if (std::fabs(Ipotenusa(x - e->xc, y - e->yc) - std::fabs(e->raggio)) >= TOLLERANZA_GEOMETRICA) return false;
        const double a = NormalizzaAngolo(std::atan2(y - e->yc, x - e->xc));
        // End 1 is the start of the travel, which is angolo1 for a counter-clockwise arc and
        // angolo2 for a clockwise one.
        if (estremo == 1) {
            if (Vicini(x, y, e->x2, e->y2)) return false;
            (e->raggio > 0 ? e->angolo1 : e->angolo2) = a;
        } else if (estremo == 2) {
            if (Vicini(x, y, e->x1, e->y1)) return false;
            (e->raggio > 0 ? e->angolo2 : e->angolo1) = a;
        } else {
            return false;
        }
        break;
    }
    default: return false;
    }
    LunghezzaElemento(e);
    RicalcolaElemento(e);
    return true;
}

// Relies on the stored length being current. On a segment, a negative d lengthens instead of
// cutting.
bool AccorciaElemento(ElementoGeometrico* e, double d, int flags)
{
    // Number of ends to cut, since d is taken from each. On length 10 with both ends, d = 4 leaves
    // 2, while d = 5 would leave nothing and is refused.
    const int n = ((flags & 1) ? 1 : 0) + ((flags & 2) ? 1 : 0);
    if (n * d >= e->lunghezza) return false;
    // Turns a length to keep into a length to cut: with length 10 and d = 3 at one end, 7 is
    // removed.
    if (flags & 4) d = e->lunghezza - d;
    switch (e->tipo) {
    case ELEMENTO_SEGMENTO: {
        const double L = e->lunghezza;
        // Written as a negation so that a NaN length is refused too.
        if (!(L > 0)) return false;
        // The stored length is spatial, so the unit vector has a z part and the cut end slides
        // along the slope.
        const double ux = (e->x2 - e->x1) / L, uy = (e->y2 - e->y1) / L, uz = (e->z2 - e->z1) / L;
        if (flags & 1) {
            e->x1 += d * ux;
            e->y1 += d * uy;
            e->z1 += d * uz;
        }
        if (flags & 2) {
            e->x2 -= d * ux;
            e->y2 -= d * uy;
            e->z2 -= d * uz;
        }
        break;
    }
    case ELEMENTO_ARCO: {
        const double r = std::fabs(e->raggio);
        if (!(r > 0)) return false;
        // Arc length to angle: 1 on a radius of 2 is 0.5 radians.
        const double delta = d / r;
        if (flags & 1) {
            // Shortening moves angolo1 forward or angolo2 back; the travel sense decides which of
            // them is the start.
            if (e->raggio > 0) e->angolo1 = NormalizzaAngolo(e->angolo1 + delta);
            else e->angolo2 = NormalizzaAngolo(e->angolo2 - delta);
        }
        if (flags & 2) {
            if (e->raggio > 0) e->angolo2 = NormalizzaAngolo(e->angolo2 - delta);
            else e->angolo1 = NormalizzaAngolo(e->angolo1 + delta);
        }
        break;
    }
    case ELEMENTO_SEMIRETTA:
        // Moves the origin along the direction. The end flag has no effect on a half-line, yet the
        // result is true.
        if (flags & 1) {
            e->x1 += d * e->xc;
            e->y1 -= d * e->yc;
        }
        break;
    default: return false;
    }
    LunghezzaElemento(e);
    RicalcolaElemento(e);
    return true;
}

bool OffsetElemento(ElementoGeometrico* e, double d)
{
    switch (e->tipo) {
    case ELEMENTO_SEGMENTO: {
        // Planar length, because the shift is in the plane and heights are kept; a segment with no
        // planar extent has no normal and is refused.
        const double L = Ipotenusa(e->x2 - e->x1, e->y2 - e->y1);
        if (!(L > 0)) return false;
        // Left normal of the travel; a negative distance goes right.
        const double nx = -(e->y2 - e->y1) / L, ny = (e->x2 - e->x1) / L;
        e->x1 += d * nx;
        e->y1 += d * ny;
        e->x2 += d * nx;
        e->y2 += d * ny;
        break;
    }
    case ELEMENTO_ARCO:
    case ELEMENTO_CERCHIO: {
        // Left of a counter-clockwise travel is the centre, so radius 5 moved by 2 becomes 3; a
        // clockwise -5 becomes -7 and grows.
        const double r = e->raggio - d;
        // The radius may not reach zero or change sign, which would silently reverse the travel. A
        // radius already zero is refused.
        if (e->raggio > 0 ? !(r > 0) : (e->raggio < 0 ? !(r < 0) : true)) return false;
        e->raggio = r;
        break;
    }
    case ELEMENTO_RETTA: e->raggio += d; return true;
    default: return false;
    }
    RicalcolaElemento(e);
    LunghezzaElemento(e);
    return true;
}

bool ArcoInCerchio(ElementoGeometrico* e)
{
    if (e->tipo != ELEMENTO_ARCO) return false;
    // The kind has to change before the two calls below, which branch on it. Centre and signed
    // radius are kept.
    e->tipo = ELEMENTO_CERCHIO;
    e->angolo1 = 0;
    e->angolo2 = DUE_PI;
    LunghezzaElemento(e);
    RicalcolaElemento(e);
    return true;
}

bool SegmentoInRetta(ElementoGeometrico* e)
{
    if (e->tipo != ELEMENTO_SEGMENTO) return false;
    const double dx = e->x2 - e->x1, dy = e->y2 - e->y1;
    const double L = Ipotenusa(dx, dy);
    if (!(L > TOLLERANZA_GEOMETRICA)) return false;
    // The same terms as ImpostaRetta, taken from the segment's direction without going through an
    // angle. The old ends stay in the record, as a line does not derive them.
    e->xc = dx / L;
    e->yc = -dy / L;
    e->raggio = -(e->y1 * e->xc + e->x1 * e->yc);
    e->tipo = ELEMENTO_RETTA;
    LunghezzaElemento(e);
    RicalcolaElemento(e);
    return true;
}

bool InvertiElemento(ElementoGeometrico* e)
{
    switch (e->tipo) {
    case ELEMENTO_SEGMENTO:
        // Length and box are symmetric in the two ends, so nothing has to be recomputed.
        ScambiaDouble(&e->x1, &e->x2);
        ScambiaDouble(&e->y1, &e->y2);
        ScambiaDouble(&e->z1, &e->z2);
        return true;
    case ELEMENTO_ARCO:
        e->raggio = -e->raggio;
        ScambiaDouble(&e->z1, &e->z2);
        return true;
    case ELEMENTO_CERCHIO: e->raggio = -e->raggio; return true;
    case ELEMENTO_RETTA:
        // Negating all three terms leaves the same points on the line and turns its direction
        // round.
        e->xc = -e->xc;
        e->yc = -e->yc;
        e->raggio = -e->raggio;
        return true;
    default: return false;
    }
}

// Angle of a point round a centre; 0 at the centre itself.
static double AngoloDalCentro(double px, double py, double cx, double cy)
{
    if (std::fabs(px - cx) < TOLLERANZA_GEOMETRICA && std::fabs(py - cy) < TOLLERANZA_GEOMETRICA) return 0;
    return NormalizzaAngolo(std::atan2(py - cy, px - cx));
}

// Height is linear in the angle swept from angolo1. z1 belongs to the travel start, so a clockwise
// arc goes from z2 to z1. Counter-clockwise from 0 to π with heights 0 and 10, the angle π/2 gives
// 5.
static double QuotaArco(const ElementoGeometrico& e, double angolo)
{
    const double u = DifferenzaAngoloAntiorario(e.angolo1, angolo);
    double S = DifferenzaAngoloAntiorario(e.angolo1, e.angolo2);
    // A vanishing sweep means a closed arc, and would otherwise be divided by.
    if (S < 0.0001) S = DUE_PI;
    return e.raggio > 0 ? e.z1 + (e.z2 - e.z1) * u / S : e.z2 + (e.z1 - e.z2) * u / S;
}

// Foot on a segment or half-line: distance along it, planar length, foot written into the point.
static void PiedeLineare(ElementoGeometrico* p, const ElementoGeometrico& e, double* s, double* L)
{
    const double dx = e.x2 - e.x1, dy = e.y2 - e.y1;
    *L = Ipotenusa(dx, dy);
    // With no planar length the direction falls back to (1, 0), so the foot is still defined. The
    // distance may come out negative or beyond the length; the callers judge that.
    const double c = *L > 0 ? dx / *L : 1, sn = *L > 0 ? dy / *L : 0;
    *s = (p->xc - e.x1) * c + (p->yc - e.y1) * sn;
    p->xc = e.x1 + *s * c;
    p->yc = e.y1 + *s * sn;
}

static void PiedeRetta(ElementoGeometrico* p, const ElementoGeometrico& e)
{
    // Signed distance, as (yc, xc) is a unit vector; stepping back by it lands on the line. For y
    // = 3 and the point (5, 7) it is 4, and the foot is (5, 3).
    const double d = e.yc * p->xc + e.xc * p->yc + e.raggio;
    p->xc -= e.yc * d;
    p->yc -= e.xc * d;
}

// Moves p radially onto the circle of e; the angle it then lies at.
static double PortaSullaCirconferenza(ElementoGeometrico* p, const ElementoGeometrico& e)
{
    const double a = AngoloDalCentro(p->xc, p->yc, e.xc, e.yc);
    const double r = std::fabs(e.raggio);
    p->xc = e.xc + r * std::cos(a);
    p->yc = e.yc + r * std::sin(a);
    return a;
}

// A point past an end takes that end's height, and its place too when clamped.
static int PortaAdEstremo(ElementoGeometrico* p, const ElementoGeometrico& e, bool fine, bool blocca)
{
    p->zc = fine ? e.z2 : e.z1;
    if (blocca) {
        p->xc = fine ? e.x2 : e.x1;
        p->yc = fine ? e.y2 : e.y1;
    }
    return fine ? POSIZIONE_FINE : POSIZIONE_INIZIO;
}

// Overwrites the centre fields of p with the foot and returns where it fell. Without blocca the
// foot may lie beyond an end; with it, p is brought onto the element. The ends and box of p are
// not refreshed.
int ProiettaPunto(ElementoGeometrico* p, const ElementoGeometrico& e, bool blocca)
{
    switch (e.tipo) {
    case ELEMENTO_PUNTO:
        if (blocca) {
            p->xc = e.xc;
            p->yc = e.yc;
            p->zc = e.zc;
        }
        return POSIZIONE_DENTRO;
    case ELEMENTO_SEGMENTO:
    case ELEMENTO_SEMIRETTA: {
        double s, L;
        PiedeLineare(p, e, &s, &L);
        // Ends have a tolerance: a foot just outside still counts as inside.
        if (s + TOLLERANZA_GEOMETRICA < 0) return PortaAdEstremo(p, e, false, blocca);
        if (s - TOLLERANZA_GEOMETRICA <= L) {
            const double dist = Ipotenusa(p->xc - e.x1, p->yc - e.y1);
            p->zc = L > 0 ? e.z1 + dist * (e.z2 - e.z1) / L : e.z1;
            if (blocca && L > 0) {
                // The foot may lie just outside the ends: bring it onto the element.
                const double t = Minimo(dist, L) / L;
                p->xc = e.x1 + t * (e.x2 - e.x1);
                p->yc = e.y1 + t * (e.y2 - e.y1);
            }
            return POSIZIONE_DENTRO;
        }
        return PortaAdEstremo(p, e, true, blocca);
    }
    case ELEMENTO_ARCO: {
        const double a = PortaSullaCirconferenza(p, e);
        if (AngoloInArco(a, e.angolo1, e.angolo2, 0)) {
            p->zc = QuotaArco(e, a);
            return POSIZIONE_DENTRO;
        }
        // Off the arc the nearer end is taken; on a tie the second one.
        if (Ipotenusa(p->xc - e.x1, p->yc - e.y1) < Ipotenusa(p->xc - e.x2, p->yc - e.y2))
            return PortaAdEstremo(p, e, false, blocca);
        return PortaAdEstremo(p, e, true, blocca);
    }
    case ELEMENTO_CERCHIO: {
        PortaSullaCirconferenza(p, e);
        p->zc = e.zc;
        return POSIZIONE_DENTRO;
    }
    case ELEMENTO_RETTA: PiedeRetta(p, e); return POSIZIONE_DENTRO;
    default: return POSIZIONE_NESSUNA;
    }
}

// Stricter than ProiettaPunto: a foot at an end reports that end, and one beyond a segment reports
// no position, though p has already been moved to the foot. On length 10, distances 0, 5 and 12
// give start, inside and none.
int ProiettaPuntoDentroElemento(ElementoGeometrico* p, const ElementoGeometrico& e)
{
    switch (e.tipo) {
    case ELEMENTO_PUNTO:
        p->xc = e.xc;
        p->yc = e.yc;
        p->zc = e.zc;
        return POSIZIONE_DENTRO;
    case ELEMENTO_SEGMENTO:
    case ELEMENTO_SEMIRETTA: {
        double s, L;
        PiedeLineare(p, e, &s, &L);
        if (std::fabs(s) < TOLLERANZA_GEOMETRICA) return PortaAdEstremo(p, e, false, false);
        // The far point of a half-line is not an end, so it is not reported as one.
        if (e.tipo == ELEMENTO_SEGMENTO && std::fabs(s - L) < TOLLERANZA_GEOMETRICA)
            return PortaAdEstremo(p, e, true, false);
        if (s > 0 && s < L) {
            p->zc = L > 0 ? e.z1 + s * (e.z2 - e.z1) / L : e.z1;
            return POSIZIONE_DENTRO;
        }
        return POSIZIONE_NESSUNA;
    }
    case ELEMENTO_ARCO: {
        const double a = PortaSullaCirconferenza(p, e);
        const double r = std::fabs(e.raggio);
        // The tolerance is a length turned into an angle, and negative, so that a foot close to an
        // end falls through to the end codes below. Unlike a segment, an arc reports the nearer
        // end for a foot outside it too.
        if (r > 0 && AngoloInArco(a, e.angolo1, e.angolo2, -TOLLERANZA_GEOMETRICA / r)) {
            p->zc = QuotaArco(e, a);
            return POSIZIONE_DENTRO;
        }
        if (Ipotenusa(p->xc - e.x1, p->yc - e.y1) < Ipotenusa(p->xc - e.x2, p->yc - e.y2))
            return PortaAdEstremo(p, e, false, false);
        return PortaAdEstremo(p, e, true, false);
    }
    case ELEMENTO_CERCHIO:
    case ELEMENTO_RETTA: return ProiettaPunto(p, e, false);
    default: return POSIZIONE_NESSUNA;
    }
}

// Turn from a to b brought within half a turn, correcting one turn at most, so both angles should
// be normalised. From 0.1 to 6.2 it is about -0.183. With lato 1 or -1 the result is the angle
// between the two sides, measured on that side: π minus or plus the turn.
double DifferenzaAngoli(double a, double b, int lato)
{
    double f = b - a;
    if (b > a + PI_GRECO) f -= DUE_PI;
    if (b < a - PI_GRECO - 1e-8) f += DUE_PI;
    return lato == 0 ? f : PI_GRECO - lato * f;
}

// The direction of e where the path leaves it (at its end) or enters it (at its start).
static bool DirezioneAlContatto(const ElementoGeometrico& e, bool uscita, int lato, double* d)
{
    switch (e.tipo) {
    case ELEMENTO_SEGMENTO:
    case ELEMENTO_SEMIRETTA:
        *d = std::atan2(e.y2 - e.y1, e.x2 - e.x1) + lato * MEZZO_PI;
        return true;
    case ELEMENTO_ARCO:
        // The tangent is the radius direction turned a quarter, forward or back with the travel.
        // The 1e-7 moves it slightly into the arc, so that at a tangent contact the turn leans to
        // the side where the arc bends.
        if (uscita)
            *d = e.raggio > 0 ? e.angolo2 + MEZZO_PI - 1e-7 : e.angolo1 - MEZZO_PI + 1e-7;
        else
            *d = e.raggio > 0 ? e.angolo1 + MEZZO_PI + 1e-7 : e.angolo2 - MEZZO_PI - 1e-7;
        *d += lato * MEZZO_PI;
        return true;
    default: return false;
    }
}

// Angle at the joint where primo ends and secondo begins; that they meet is not checked. Going
// right and then up gives π/2 with lato 0 or 1, and 3π/2 with lato -1. Points, circles and lines
// give 0, which cannot be told from a straight joint with lato 0.
double AngoloTraElementi(const ElementoGeometrico& primo, const ElementoGeometrico& secondo, int lato)
{
    double u, i;
    if (!DirezioneAlContatto(primo, true, lato, &u) || !DirezioneAlContatto(secondo, false, lato, &i)) return 0;
    return DifferenzaAngoli(NormalizzaAngolo(u), NormalizzaAngolo(i), lato);
}
