/*
 * Measures the shortest distance between two elements by kind of pair. DistanzaElementi first
 * looks for a crossing, which gives zero, then turns reversed pairs round, and finally dispatches
 * on the pair code. Pairs with a point, two circles, a circle with a line and two lines have
 * closed formulas. The others collect candidates in a Migliore, and their helpers count on the
 * crossing test having failed already. Ends of segments and arcs are measured as points, which can
 * lead back into DistanzaElementi. PuntoSuElemento repeats the point formulas without nearest
 * records, and PuntoSuEntrambi combines two such tests.
 */
#include "geometry/DistanzaElementi.h"

#include <cmath>

#include "geometry/IntersecaElementi.h"

namespace {

// Touches just these four fields, so the rest of the record keeps its contents. The coordinates
// come by value, so the target may be the record they were read from.
void Scrivi(ElementoGeometrico* v, double x, double y, double z, int codice)
{
    v->xc = x;
    v->yc = y;
    v->zc = z;
    v->tipo = codice;
}

ElementoGeometrico Punto(double x, double y, double z)
{
    ElementoGeometrico p;
    p.tipo = ELEMENTO_PUNTO;
    p.xc = x;
    p.yc = y;
    p.zc = z;
    return p;
}

// The codes follow 100 times the first kind plus the second: 104 is point and arc, 401 arc and
// point. The listed ones are the reversed orders, and none turns into another listed code when
// swapped (528 becomes 12804), so DistanzaElementi swaps at most once.
bool Scambiata(int codice)
{
    switch (codice) {
    case 201: case 401: case 402: case 408: case 528: case 801: case 802: case 928:
    case 1601: case 1602: case 1604: case 1608: case 1728: case 12801:
        return true;
    default: return false;
    }
}

// The running best of a pair: the result and the two nearest records.
struct Migliore
{
    // May be signed, so comparisons go through its absolute value. It starts at the no-distance
    // value, which the first real measure beats.
    double d = DISTANZA_NESSUNA;
    ElementoGeometrico v1, v2;
    // Separate from d because LineareRetta can give a distance without a nearest point;
    // DistanzaElementi copies v1 and v2 out only when this is set.
    bool trovato = false;

    void Prendi(double valore, const ElementoGeometrico& n1, const ElementoGeometrico& n2)
    {
        d = valore;
        v1 = n1;
        v2 = n2;
        trovato = true;
    }
};

// How much better a candidate must be to replace the best: by any amount, by more than 1e-8, by
// more than the tolerance, or not at all. The margins keep the earlier candidate on near ties, so
// the order of the trials decides which points are reported.
enum class Regola { Stretto, Epsilon, Tolleranza, Sempre };

bool Migliora(const Migliore& m, double valore, Regola r, double tol)
{
    // A pair that gave no distance must not win, not even under Sempre.
    if (valore >= DISTANZA_NESSUNA) return false;
    switch (r) {
    case Regola::Sempre: return true;
    case Regola::Stretto: return std::fabs(valore) < std::fabs(m.d);
    case Regola::Epsilon: return std::fabs(valore) < std::fabs(m.d) - 1e-8;
    case Regola::Tolleranza: return std::fabs(valore) < std::fabs(m.d) - tol;
    }
    return false;
}

// Off in tests only, to compare the shortcuts with the full measure.
bool scorciatoieDistanza = true;

// Declared ahead because ProvaEstremo calls them directly.
double PuntoSegmento(const ElementoGeometrico& p, const ElementoGeometrico& s, ElementoGeometrico* v2, double tol);
double PuntoArco(const ElementoGeometrico& p, const ElementoGeometrico& a, ElementoGeometrico* v2, double tolAng,
                 double tol);

// An end point of 'e' (as a point) against 'altro'; the end's record goes to the side named.
// latoPunto 1: the point belongs to the first element of the pair being measured.
void ProvaEstremo(Migliore* m, double px, double py, double pz, const ElementoGeometrico& altro, int codice,
                  bool puntoDelPrimo, Regola r, double tolAng, double tol)
{
    ElementoGeometrico n1, n2;
    const ElementoGeometrico p = Punto(px, py, pz);
    double d;
    // What DistanzaElementi gives for a point against a segment or an arc, without its dispatch.
    if (scorciatoieDistanza && (altro.tipo == ELEMENTO_SEGMENTO || altro.tipo == ELEMENTO_ARCO)) {
        d = altro.tipo == ELEMENTO_ARCO ? PuntoArco(p, altro, &n2, tolAng, TOLLERANZA_GEOMETRICA)
                                        : PuntoSegmento(p, altro, &n2, TOLLERANZA_GEOMETRICA);
        Scrivi(&n1, px, py, pz, POSIZIONE_DENTRO);
    } else {
        d = DistanzaElementi(p, altro, &n1, &n2, tolAng, TOLLERANZA_GEOMETRICA);
    }
    if (!Migliora(*m, d, r, tol)) return;
    // The measure marks the point as inside its own one-point element; here it becomes the start
    // or end code of the element it belongs to.
    n1.tipo = codice;
    // n1 holds the end and n2 the nearest point on the other element. When the end belongs to the
    // second element they are exchanged, so v1 stays on the first.
    if (puntoDelPrimo) m->Prendi(d, n1, n2);
    else m->Prendi(d, n2, n1);
}

// Direction from (cx, cy) to (px, py), normalized like the arc angles it is compared with through
// AngoloInArco.
double AngoloVerso(double px, double py, double cx, double cy) { return NormalizzaAngolo(std::atan2(py - cy, px - cx)); }

// Signed when the foot falls inside the segment, positive to the left of its direction; plain
// distance to an end otherwise. With the segment (0, 0)-(10, 0), the point (3, 2) gives u = 3,
// foot (3, 0) and +2, while (3, -2) gives -2. Half-lines come here too, through the same two
// points.
double PuntoSegmento(const ElementoGeometrico& p, const ElementoGeometrico& s, ElementoGeometrico* v2, double tol)
{
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    const double L = std::sqrt(dx * dx + dy * dy);
    const double qx = p.xc - s.x1, qy = p.yc - s.y1;
    const double u = L > 0 ? (qx * dx + qy * dy) / L : 0;
    // u is a length along the segment, not a fraction, so it compares directly with tol. A segment
    // without length has u = 0 and counts as its start point, which also keeps L out of the
    // divisions below.
    if (u < tol || !(L > 0)) {
        Scrivi(v2, s.x1, s.y1, s.z1, POSIZIONE_INIZIO);
        return Ipotenusa(qx, qy);
    }
    if (u <= L - tol) {
        const double fx = s.x1 + u * dx / L, fy = s.y1 + u * dy / L;
        // The height is interpolated over the stored length, not over L; without a stored length
        // the start height is used.
        const double z = s.lunghezza > 0 ? s.z1 + (s.z2 - s.z1) * u / s.lunghezza : s.z1;
        Scrivi(v2, fx, fy, z, POSIZIONE_DENTRO);
        return (dx * qy - dy * qx) / L;
    }
    Scrivi(v2, s.x2, s.y2, s.z2, POSIZIONE_FINE);
    return Ipotenusa(p.xc - s.x2, p.yc - s.y2);
}

// When the foot lies on the arc, the sign depends on that of raggio: a point 3 from the centre of
// an arc of radius 5 gives +2 with raggio 5 and -2 with raggio -5. Distances to the ends are not
// signed.
double PuntoArco(const ElementoGeometrico& p, const ElementoGeometrico& a, ElementoGeometrico* v2, double tolAng,
                 double tol)
{
    const double R = std::fabs(a.raggio);
    const double D = Ipotenusa(p.xc - a.xc, p.yc - a.yc);
    // At the centre the whole arc is equally far and D cannot be a divisor. Just the code is
    // written; the coordinates in v2 stay as they were.
    if (D < tol) {
        v2->tipo = POSIZIONE_NON_UNICA;
        return R;
    }
    const double d1 = Ipotenusa(p.xc - a.x1, p.yc - a.y1);
    const double d2 = Ipotenusa(p.xc - a.x2, p.yc - a.y2);
    // The ends are tested before the angle, so a point lying on an end gets the end's code instead
    // of the inside one.
    if (d1 < tol) {
        Scrivi(v2, a.x1, a.y1, a.z1, POSIZIONE_INIZIO);
        return d1;
    }
    if (d2 < tol) {
        Scrivi(v2, a.x2, a.y2, a.z2, POSIZIONE_FINE);
        return d2;
    }
    const double ang = AngoloVerso(p.xc, p.yc, a.xc, a.yc);
    if (AngoloInArco(ang, a.angolo1, a.angolo2, tolAng)) {
        Scrivi(v2, a.xc + (p.xc - a.xc) * R / D, a.yc + (p.yc - a.yc) * R / D, a.zc, POSIZIONE_DENTRO);
        return (D - R) * (a.raggio > 0 ? -1 : 1);
    }
    if (d1 < d2) {
        Scrivi(v2, a.x1, a.y1, a.z1, POSIZIONE_INIZIO);
        return d1;
    }
    Scrivi(v2, a.x2, a.y2, a.z2, POSIZIONE_FINE);
    return d2;
}

// Positive inside the circle and negative outside, whatever the sign of raggio, unlike PuntoArco.
// At the centre v2 receives just the code.
double PuntoCerchio(const ElementoGeometrico& p, const ElementoGeometrico& c, ElementoGeometrico* v2, double tol)
{
    const double R = std::fabs(c.raggio);
    const double D = Ipotenusa(p.xc - c.xc, p.yc - c.yc);
    if (D < tol) v2->tipo = POSIZIONE_NON_UNICA;
    else Scrivi(v2, c.xc + (p.xc - c.xc) * R / D, c.yc + (p.yc - c.yc) * R / D, c.zc, POSIZIONE_DENTRO);
    return R - D;
}

// In a line record yc and xc are the coefficients of x and y, and raggio is the constant term. The
// result is a true signed distance when (yc, xc) has unit length.
double PuntoRetta(const ElementoGeometrico& p, const ElementoGeometrico& r, ElementoGeometrico* v2)
{
    ElementoGeometrico piede = p;
    const int codice = ProiettaPunto(&piede, r, false);
    Scrivi(v2, piede.xc, piede.yc, piede.zc, codice);
    return r.yc * p.xc + r.xc * p.yc + r.raggio;
}

// Unit normal (A, B) of the line through the two ends, the direction turned 90 degrees
// counter-clockwise. Without length it becomes (0, 1), as for a horizontal segment, so the caller
// can go on without a division by zero.
bool TerminiLinea(const ElementoGeometrico& e, double* A, double* B)
{
    const double dx = e.x2 - e.x1, dy = e.y2 - e.y1;
    const double L = std::sqrt(dx * dx + dy * dy);
    if (!(L > 0)) {
        *A = 0;
        *B = 1;
        return false;
    }
    *A = -dy / L;
    *B = dx / L;
    return true;
}

// Two straight pieces that do not cross are nearest at an end of one of them, so the ends are
// measured against the other piece.
void LineareLineare(Migliore* m, const ElementoGeometrico& a, const ElementoGeometrico& b, double tolAng)
{
    double A1, B1, A2, B2;
    TerminiLinea(a, &A1, &B1);
    TerminiLinea(b, &A2, &B2);
    // The sine of the angle between the two unit normals: below 0.00001, about 0.0006 degrees, the
    // pieces count as parallel.
    const bool paralleli = std::fabs(B2 * A1 - A2 * B1) < 0.00001;
    // Taken under Sempre to set the reference; the later ends must beat it by more than 1e-8.
    ProvaEstremo(m, a.x1, a.y1, a.z1, b, POSIZIONE_INIZIO, true, Regola::Sempre, tolAng, 0);
    bool sostituito = false;
    const double prima = m->d;
    // A half-line has just its start as an end, so its second point is not tried.
    if (a.tipo == ELEMENTO_SEGMENTO)
        ProvaEstremo(m, a.x2, a.y2, a.z2, b, POSIZIONE_FINE, true, Regola::Epsilon, tolAng, 0);
    ProvaEstremo(m, b.x1, b.y1, b.z1, a, POSIZIONE_INIZIO, false, Regola::Epsilon, tolAng, 0);
    if (b.tipo == ELEMENTO_SEGMENTO)
        ProvaEstremo(m, b.x2, b.y2, b.z2, a, POSIZIONE_FINE, false, Regola::Epsilon, tolAng, 0);
    sostituito = m->d != prima;
    // Goes on for two parallel segments when no later end improved on the first one. The distance
    // then stays, but the points are moved and marked as not unique.
    if (!paralleli || sostituito || a.tipo != ELEMENTO_SEGMENTO || b.tipo != ELEMENTO_SEGMENTO) return;
    const bool concordi = Segno(A1) == Segno(A2) && Segno(B1) == Segno(B2);
    // The two joins are the diagonals between the segments, paired by direction. For (0, 0)-(4, 0)
    // and (0, 2)-(4, 2) they run (0, 0)-(4, 2) and (4, 0)-(0, 2) and cross at (2, 1), which
    // projects to (2, 0) and (2, 2), the middle of the facing stretch.
    const ElementoGeometrico j1 = concordi ? ElementoSegmento(a.x1, a.y1, b.x2, b.y2) : ElementoSegmento(a.x1, a.y1, b.x1, b.y1);
    const ElementoGeometrico j2 = concordi ? ElementoSegmento(a.x2, a.y2, b.x1, b.y1) : ElementoSegmento(a.x2, a.y2, b.x2, b.y2);
    double x = 0, y = 0;
    // If the diagonals do not meet, the points from the first end remain and just the codes
    // change.
    if (IntersecaElementi(&x, &y, j1, j2, 1, TOLLERANZA_GEOMETRICA)) {
        ElementoGeometrico p1 = Punto(x, y, 0), p2 = Punto(x, y, 0);
        ProiettaPunto(&p1, a, false);
        ProiettaPunto(&p2, b, false);
        Scrivi(&m->v1, p1.xc, p1.yc, p1.zc, POSIZIONE_INIZIO);
        Scrivi(&m->v2, p2.xc, p2.yc, p2.zc, POSIZIONE_INIZIO);
    }
    m->v1.tipo += POSIZIONE_NON_UNICA;
    m->v2.tipo += POSIZIONE_NON_UNICA;
}

void LineareArco(Migliore* m, const ElementoGeometrico& a, const ElementoGeometrico& arco, double tolAng)
{
    const double R = std::fabs(arco.raggio);
    ElementoGeometrico n1, n2;
    const ElementoGeometrico centro = Punto(arco.xc, arco.yc, 0);
    // The distance from the arc's centre tells whether the piece reaches inside the full circle.
    // It can be signed, hence the fabs below.
    const double d = DistanzaElementi(centro, a, &n1, &n2, tolAng, TOLLERANZA_GEOMETRICA);
    auto estremiPrimo = [&] {
        ProvaEstremo(m, a.x1, a.y1, a.z1, arco, POSIZIONE_INIZIO, true, Regola::Stretto, tolAng, 0);
        ProvaEstremo(m, a.x2, a.y2, a.z2, arco, POSIZIONE_FINE, true, Regola::Stretto, tolAng, 0);
    };
    auto estremiArco = [&] {
        ProvaEstremo(m, arco.x1, arco.y1, arco.z1, a, POSIZIONE_INIZIO, false, Regola::Stretto, tolAng, 0);
        ProvaEstremo(m, arco.x2, arco.y2, arco.z2, a, POSIZIONE_FINE, false, Regola::Stretto, tolAng, 0);
    };
    // Part of the piece lies inside the circle, yet it does not cross the arc, so the ends of both
    // are the candidates.
    if (R > std::fabs(d)) {
        estremiPrimo();
        estremiArco();
        return;
    }
    ElementoGeometrico piede = centro;
    if (ProiettaPunto(&piede, a, false) == POSIZIONE_DENTRO) {
        const double ang = AngoloVerso(piede.xc, piede.yc, arco.xc, arco.yc);
        if (AngoloInArco(ang, arco.angolo1, arco.angolo2, tolAng)) {
            ElementoGeometrico v1, v2;
            Scrivi(&v1, piede.xc, piede.yc, piede.zc, POSIZIONE_DENTRO);
            Scrivi(&v2, arco.xc + R * std::cos(ang), arco.yc + R * std::sin(ang), arco.zc, POSIZIONE_DENTRO);
            // The piece stays outside the circle and the foot of the centre faces the arc: the gap
            // is the foot's distance from the centre less the radius.
            m->Prendi(Ipotenusa(piede.xc - arco.xc, piede.yc - arco.yc) - R, v1, v2);
        } else {
            estremiArco();
        }
    } else {
        estremiPrimo();
    }
}

void LineareCerchio(Migliore* m, const ElementoGeometrico& a, const ElementoGeometrico& c, double tolAng)
{
    const double R = std::fabs(c.raggio);
    ElementoGeometrico n1, n2;
    const double d = DistanzaElementi(Punto(c.xc, c.yc, 0), a, &n1, &n2, tolAng, TOLLERANZA_GEOMETRICA);
    // With no crossing, a piece that comes nearer to the centre than R lies wholly inside the
    // circle, and one of its ends is nearest to it.
    if (R > std::fabs(d)) {
        ProvaEstremo(m, a.x1, a.y1, a.z1, c, POSIZIONE_INIZIO, true, Regola::Stretto, tolAng, 0);
        ProvaEstremo(m, a.x2, a.y2, a.z2, c, POSIZIONE_FINE, true, Regola::Stretto, tolAng, 0);
    } else {
        ElementoGeometrico v2;
        // Shortens the distance by R while keeping its sign: with R = 5, d = 7 gives 2 and d = -7
        // gives -2. v2 is still blank here and is filled below from the direction of v1.
        m->Prendi(d > 0 ? d - R : d + R, n2, v2);
    }
    if (!m->trovato) return;
    const double D = Ipotenusa(m->v1.xc - c.xc, m->v1.yc - c.yc);
    // When v1 is the centre itself there is no direction, so angle 0 is used.
    const double ang = D > 0 ? std::atan2(m->v1.yc - c.yc, m->v1.xc - c.xc) : 0;
    Scrivi(&m->v2, c.xc + R * std::cos(ang), c.yc + R * std::sin(ang), c.zc, POSIZIONE_DENTRO);
}

void LineareRetta(Migliore* m, const ElementoGeometrico& a, const ElementoGeometrico& r)
{
    ElementoGeometrico v1s, v2s, v1e, v2e;
    const ElementoGeometrico ps = Punto(a.x1, a.y1, a.z1), pe = Punto(a.x2, a.y2, a.z2);
    const double d1 = PuntoRetta(ps, r, &v2s);
    const double d2 = PuntoRetta(pe, r, &v2e);
    // The crossing is already excluded, so both ends lie on the same side of the line and the
    // nearer one decides. Equal distances therefore mean parallel.
    if (std::fabs(std::fabs(d1) - std::fabs(d2)) >= 0.00001) {
        if (std::fabs(d2) > std::fabs(d1)) {
            Scrivi(&v1s, a.x1, a.y1, a.z1, POSIZIONE_INIZIO);
            m->Prendi(d1, v1s, v2s);
        } else {
            Scrivi(&v1e, a.x2, a.y2, a.z2, POSIZIONE_FINE);
            m->Prendi(d2, v1e, v2e);
        }
        return;
    }
    // Parallel: no single nearest point.
    m->d = d1;
    // Makes DistanzaElementi write just the not-unique code on both records, keep their
    // coordinates and return d.
    m->trovato = false;
}

void ArcoRetta(Migliore* m, const ElementoGeometrico& arco, const ElementoGeometrico& r, double tolAng, double tol)
{
    ElementoGeometrico v1, v2s, v2e;
    const double ds = PuntoRetta(Punto(arco.x1, arco.y1, arco.z1), r, &v2s);
    const double de = PuntoRetta(Punto(arco.x2, arco.y2, arco.z2), r, &v2e);
    // The nearer end is the first candidate; on a tie the second end is taken.
    if (std::fabs(de) > std::fabs(ds)) {
        Scrivi(&v1, arco.x1, arco.y1, arco.z1, POSIZIONE_INIZIO);
        m->Prendi(ds, v1, v2s);
    } else {
        Scrivi(&v1, arco.x2, arco.y2, arco.z2, POSIZIONE_FINE);
        m->Prendi(de, v1, v2e);
    }
    ElementoGeometrico piede = Punto(arco.xc, arco.yc, 0);
    ProiettaPunto(&piede, r, false);
    const double ang = AngoloVerso(piede.xc, piede.yc, arco.xc, arco.yc);
    // The arc comes nearer than its ends only if it contains the direction from its centre towards
    // the line.
    if (!AngoloInArco(ang, arco.angolo1, arco.angolo2, tolAng)) return;
    ElementoGeometrico cerchio = arco;
    // The copy becomes a full circle so that the nested call uses the circle formula instead of
    // returning here.
    cerchio.tipo = ELEMENTO_CERCHIO;
    ElementoGeometrico n1, n2;
    const double d = DistanzaElementi(cerchio, r, &n1, &n2, tolAng, TOLLERANZA_GEOMETRICA);
    // When the full circle crosses the line although the arc does not, the nested call returns 0.
    // That crossing is not on the arc, so a distance within tol is refused and the end stays.
    if (std::fabs(d) < std::fabs(m->d) && std::fabs(d) > tol) m->Prendi(d, n1, n2);
}

// Whether the end (px, py) against 'arco' surely cannot replace the best under Regola::Tolleranza.
// Its distance is |D - R| or its distance to an end of the arc, which is at least |D - rEnd| (rEnd:
// that end's distance from the centre), so the smallest of these, less a rounding margin, bounds it.
bool EstremoSenzaEffetto(const Migliore& m, double px, double py, const ElementoGeometrico& arco, double rFine1,
                         double rFine2, double tol)
{
    const double R = std::fabs(arco.raggio);
    const double D = Ipotenusa(px - arco.xc, py - arco.yc);
    // Near the centre PuntoArco returns R instead of |D - R|, so the bound does not hold and the
    // end must be measured.
    if (!(D >= TOLLERANZA_GEOMETRICA)) return false;
    const double basso = std::fmin(std::fabs(D - R), std::fmin(std::fabs(D - rFine1), std::fabs(D - rFine2))) -
                         1e-10 * (1 + D + R + rFine1 + rFine2);
    // The negation of the Tolleranza test in Migliora; the two must change together. With D = 10
    // and both R and the ends at 4, the bound is just under 6, so a best of 3 skips this end.
    return basso >= std::fabs(m.d) - tol;
}

// Candidates are first the points on the line through both centres, then the four ends, which
// replace the best only by more than tol.
void ArcoArco(Migliore* m, const ElementoGeometrico& a, const ElementoGeometrico& b, double tolAng, double tol)
{
    const double R1 = std::fabs(a.raggio), R2 = std::fabs(b.raggio);
    const double D = Ipotenusa(b.xc - a.xc, b.yc - a.yc);
    const bool concentrici = D < tol;
    // t points from the centre of a to that of b, and t2 the opposite way. Concentric arcs have no
    // such direction, so 0 and pi stand in.
    const double t = concentrici ? 0 : AngoloVerso(b.xc, b.yc, a.xc, a.yc);
    const double t2 = concentrici ? PI_GRECO : NormalizzaAngolo(t + PI_GRECO);
    auto in1 = [&](double x) { return AngoloInArco(x, a.angolo1, a.angolo2, tolAng); };
    auto in2 = [&](double x) { return AngoloInArco(x, b.angolo1, b.angolo2, tolAng); };
    auto prendi = [&](double d, double ang1, double ang2) {
        ElementoGeometrico v1, v2;
        Scrivi(&v1, a.xc + R1 * std::cos(ang1), a.yc + R1 * std::sin(ang1), a.zc, POSIZIONE_DENTRO);
        Scrivi(&v2, b.xc + R2 * std::cos(ang2), b.yc + R2 * std::sin(ang2), b.zc, POSIZIONE_DENTRO);
        m->Prendi(d, v1, v2);
    };
    // Each distance is the gap along the line of centres. With D = 10, R1 = 3 and R2 = 4: facing
    // sides give 3, both points towards t give 11, both towards t2 give 9, and the outer sides
    // give 17.
    if (in1(t)) {
        if (in2(t2)) prendi(std::fabs(D - R1 - R2), t, t2);
        else if (in2(t)) prendi(std::fabs(D - R1 + R2), t, t);
    } else if (in1(t2)) {
        if (in2(t2)) prendi(std::fabs(R1 + D - R2), t2, t2);
        else if (in2(t)) prendi(R1 + D + R2, t2, t);
    }
    // With a best found, ends that surely cannot beat it are not measured (their measure is the
    // costly part of a pair).
    if (scorciatoieDistanza && m->trovato) {
        // The ends' own distances from their centre, not the radius, feed the bound, since a
        // stored end need not lie exactly on the circle.
        const double ra1 = Ipotenusa(a.x1 - a.xc, a.y1 - a.yc), ra2 = Ipotenusa(a.x2 - a.xc, a.y2 - a.yc);
        const double rb1 = Ipotenusa(b.x1 - b.xc, b.y1 - b.yc), rb2 = Ipotenusa(b.x2 - b.xc, b.y2 - b.yc);
        // The bound is taken again before each end, because an end just accepted lowers the best
        // and can rule out the following ones.
        if (!EstremoSenzaEffetto(*m, a.x1, a.y1, b, rb1, rb2, tol))
            ProvaEstremo(m, a.x1, a.y1, a.z1, b, POSIZIONE_INIZIO, true, Regola::Tolleranza, tolAng, tol);
        if (!EstremoSenzaEffetto(*m, a.x2, a.y2, b, rb1, rb2, tol))
            ProvaEstremo(m, a.x2, a.y2, a.z2, b, POSIZIONE_FINE, true, Regola::Tolleranza, tolAng, tol);
        if (!EstremoSenzaEffetto(*m, b.x1, b.y1, a, ra1, ra2, tol))
            ProvaEstremo(m, b.x1, b.y1, b.z1, a, POSIZIONE_INIZIO, false, Regola::Tolleranza, tolAng, tol);
        if (!EstremoSenzaEffetto(*m, b.x2, b.y2, a, ra1, ra2, tol))
            ProvaEstremo(m, b.x2, b.y2, b.z2, a, POSIZIONE_FINE, false, Regola::Tolleranza, tolAng, tol);
    } else {
        ProvaEstremo(m, a.x1, a.y1, a.z1, b, POSIZIONE_INIZIO, true, Regola::Tolleranza, tolAng, tol);
        ProvaEstremo(m, a.x2, a.y2, a.z2, b, POSIZIONE_FINE, true, Regola::Tolleranza, tolAng, tol);
        ProvaEstremo(m, b.x1, b.y1, b.z1, a, POSIZIONE_INIZIO, false, Regola::Tolleranza, tolAng, tol);
        ProvaEstremo(m, b.x2, b.y2, b.z2, a, POSIZIONE_FINE, false, Regola::Tolleranza, tolAng, tol);
    }
    // Concentric arcs keep the gap |R1 - R2| along the whole stretch they share, so a best equal
    // to it has no single nearest pair.
    if (concentrici && m->trovato && std::fabs(m->d - std::fabs(R1 - R2)) < tol) {
        m->v1.tipo += POSIZIONE_NON_UNICA;
        m->v2.tipo += POSIZIONE_NON_UNICA;
    }
}

void CerchioArco(Migliore* m, const ElementoGeometrico& c, const ElementoGeometrico& arco, double tolAng, double tol)
{
    const double R = std::fabs(arco.raggio), Rc = std::fabs(c.raggio);
    const double D = Ipotenusa(c.xc - arco.xc, c.yc - arco.yc);
    const double t = D > 0 ? AngoloVerso(c.xc, c.yc, arco.xc, arco.yc) : 0;
    // The two points of the arc's circle on the line of centres, away from c first and then
    // towards it. With the arc at (0, 0), R = 5, and c at (8, 0), Rc = 1, they give 12 and then 2,
    // so the second wins if the arc contains it.
    const double angoli[2] = {NormalizzaAngolo(t + PI_GRECO), t};
    for (double ang : angoli) {
        if (!AngoloInArco(ang, arco.angolo1, arco.angolo2, tolAng)) continue;
        const double px = arco.xc + R * std::cos(ang), py = arco.yc + R * std::sin(ang);
        const double dp = Ipotenusa(px - c.xc, py - c.yc);
        // Nearest point of the circle to p, along the ray from its centre. If p is that centre
        // there is no ray, and the point at angle 0 is used.
        const double qx = dp > 0 ? c.xc + (px - c.xc) * Rc / dp : c.xc + Rc;
        const double qy = dp > 0 ? c.yc + (py - c.yc) * Rc / dp : c.yc;
        const double d = Ipotenusa(px - qx, py - qy);
        if (!m->trovato || d < m->d) {
            ElementoGeometrico v1, v2;
            Scrivi(&v1, qx, qy, c.zc, POSIZIONE_DENTRO);
            Scrivi(&v2, px, py, arco.zc, POSIZIONE_DENTRO);
            m->Prendi(d, v1, v2);
        }
    }
    // The arc is the second element of the pair, so its ends go to v2.
    ProvaEstremo(m, arco.x1, arco.y1, arco.z1, c, POSIZIONE_INIZIO, false, Regola::Tolleranza, tolAng, tol);
    ProvaEstremo(m, arco.x2, arco.y2, arco.z2, c, POSIZIONE_FINE, false, Regola::Tolleranza, tolAng, tol);
    if (D < tol && m->trovato) {
        m->v1.tipo += POSIZIONE_NON_UNICA;
        m->v2.tipo += POSIZIONE_NON_UNICA;
    }
}

} // namespace

// Signs depend on the pair, so callers comparing distances need the absolute value. Some parallel
// or concentric pairs start from the point already in vicino2, so its coordinates are input as
// well as output.
double DistanzaElementi(const ElementoGeometrico& a, const ElementoGeometrico& b, ElementoGeometrico* v1,
                        ElementoGeometrico* v2, double tolAng, double tol)
{
    const int codice = CodiceCoppia(a, b);
    if (a.tipo != ELEMENTO_PUNTO && b.tipo != ELEMENTO_PUNTO) {
        double x = 0, y = 0;
        // A crossing ends the work at once: both records get the same point, with height 0 and the
        // inside code whatever its place on the elements. The helpers below depend on this coming
        // first.
        if (IntersecaElementi(&x, &y, a, b, 1, TOLLERANZA_GEOMETRICA)) {
            Scrivi(v1, x, y, 0, POSIZIONE_DENTRO);
            Scrivi(v2, x, y, 0, POSIZIONE_DENTRO);
            return 0;
        }
    }
    // The records are swapped along with the elements, so v1 still belongs to the caller's first
    // element.
    if (Scambiata(codice)) return DistanzaElementi(b, a, v2, v1, tolAng, TOLLERANZA_GEOMETRICA);

    // A point against a segment or an arc, the pairs asked most: with four distinct records, the
    // foot is written in place instead of through a copy (the copy serves records that coincide).
    if (scorciatoieDistanza && (codice == 102 || codice == 228 || codice == 104) && v1 != v2 && v1 != &a &&
        v1 != &b && v2 != &a && v2 != &b) {
        const double d = codice == 104 ? PuntoArco(a, b, v2, tolAng, tol) : PuntoSegmento(a, b, v2, tol);
        Scrivi(v1, a.xc, a.yc, a.zc, POSIZIONE_DENTRO);
        return d;
    }

    switch (codice) {
    case 101: {
        // Measured before any record is written, since v1 or v2 may be one of the elements.
        const double d = Ipotenusa(a.xc - b.xc, a.yc - b.yc);
        Scrivi(v1, a.xc, a.yc, a.zc, POSIZIONE_DENTRO);
        Scrivi(v2, b.xc, b.yc, b.zc, POSIZIONE_DENTRO);
        return d;
    }
    case 102:
    case 228: {
        // Works on a copy because v2 may coincide with v1 or with an element still being read. It
        // starts from v2 to keep the fields Scrivi does not touch. v2 is stored last, so a record
        // shared by both sides ends with the point on the second element.
        ElementoGeometrico n = *v2;
        const double d = PuntoSegmento(a, b, &n, tol);
        Scrivi(v1, a.xc, a.yc, a.zc, POSIZIONE_DENTRO);
        *v2 = n;
        return d;
    }
    case 104: {
        ElementoGeometrico n = *v2;
        const double d = PuntoArco(a, b, &n, tolAng, tol);
        Scrivi(v1, a.xc, a.yc, a.zc, POSIZIONE_DENTRO);
        *v2 = n;
        return d;
    }
    case 108: {
        ElementoGeometrico n = *v2;
        const double d = PuntoCerchio(a, b, &n, tol);
        Scrivi(v1, a.xc, a.yc, a.zc, POSIZIONE_DENTRO);
        *v2 = n;
        return d;
    }
    case 116: {
        ElementoGeometrico n = *v2;
        const double d = PuntoRetta(a, b, &n);
        Scrivi(v1, a.xc, a.yc, a.zc, POSIZIONE_DENTRO);
        *v2 = n;
        return d;
    }
    default: break;
    }

    Migliore m;
    m.v1 = *v1;
    m.v2 = *v2;
    switch (codice) {
    case 202: case 328: case 12802: case 12928: LineareLineare(&m, a, b, tolAng); break;
    case 204: case 12804: LineareArco(&m, a, b, tolAng); break;
    case 208: case 12808: LineareCerchio(&m, a, b, tolAng); break;
    case 216: case 12816:
        LineareRetta(&m, a, b);
        // Parallel to the line: the distance is valid but there is no point to copy.
        if (!m.trovato) {
            v1->tipo = POSIZIONE_NON_UNICA;
            v2->tipo = POSIZIONE_NON_UNICA;
            return m.d;
        }
        break;
    case 416: ArcoRetta(&m, a, b, tolAng, tol); break;
    case 404: ArcoArco(&m, a, b, tolAng, tol); break;
    case 804: CerchioArco(&m, a, b, tolAng, tol); break;
    case 808: {
        const double R1 = std::fabs(a.raggio), R2 = std::fabs(b.raggio);
        const double dx = b.xc - a.xc, dy = b.yc - a.yc;
        const double D = Ipotenusa(dx, dy);
        // Neither circle lies inside the other. D > 0 keeps equal circles with the same centre
        // away from the division.
        if (D >= std::fabs(R1 - R2) && D > 0) {
            const double r = D - R1 - R2;
            // Overlapping circles have distance 0; the records are left as they came.
            if (r < 0) return 0;
            Scrivi(v1, a.xc + dx * R1 / D, a.yc + dy * R1 / D, a.zc, POSIZIONE_DENTRO);
            Scrivi(v2, b.xc - dx * R2 / D, b.yc - dy * R2 / D, b.zc, POSIZIONE_DENTRO);
            return r;
        }
        // One circle inside the other, off centre: the gap is narrowest on the side to which the
        // smaller is shifted. R1 = 10 at (0, 0) and R2 = 3 at (2, 0) give (10, 0), (5, 0) and 5.
        if (D >= tol) {
            // From the larger circle's centre towards the smaller's.
            const double ux = (R2 >= R1 ? -dx : dx) / D, uy = (R2 >= R1 ? -dy : dy) / D;
            Scrivi(v1, a.xc + ux * R1, a.yc + uy * R1, a.zc, POSIZIONE_DENTRO);
            Scrivi(v2, b.xc + ux * R2, b.yc + uy * R2, b.zc, POSIZIONE_DENTRO);
            return std::fabs(R1 - R2) - D;
        }
        // Concentric circles are equally near in every direction, so the point the caller left in
        // v2 chooses one: it is projected on both. It is copied before v1 is written, as the two
        // may be the same record.
        ElementoGeometrico p2 = *v2;
        ElementoGeometrico p1 = p2;
        p1.tipo = p2.tipo = ELEMENTO_PUNTO;
        ProiettaPunto(&p1, a, false);
        ProiettaPunto(&p2, b, false);
        Scrivi(v1, p1.xc, p1.yc, p1.zc, POSIZIONE_NON_UNICA);
        Scrivi(v2, p2.xc, p2.yc, p2.zc, POSIZIONE_NON_UNICA);
        return std::fabs(R1 - R2);
    }
    case 816: {
        const double R = std::fabs(a.raggio);
        const double d = b.yc * a.xc + b.xc * a.yc + b.raggio;
        ElementoGeometrico piede = Punto(a.xc, a.yc, 0);
        const int codicePiede = ProiettaPunto(&piede, b, false);
        const double ang = std::atan2(piede.yc - a.yc, piede.xc - a.xc);
        Scrivi(v2, piede.xc, piede.yc, piede.zc, codicePiede);
        Scrivi(v1, a.xc + R * std::cos(ang), a.yc + R * std::sin(ang), a.zc, POSIZIONE_DENTRO);
        // Same rule as in LineareCerchio: R comes off the size and the sign still tells the side
        // of the line.
        return d > 0 ? d - R : d + R;
    }
    case 1616: {
        // Opposite normals describe parallel lines with constants of opposite sign, so these are
        // added instead of subtracted. For y = 2 as (0, 1, -2), y = 5 gives -3 as (0, 1, -5) and
        // +3 as (0, -1, 5).
        const bool opposte = std::fabs(a.yc + b.yc) < tol && std::fabs(a.xc + b.xc) < tol;
        const double d = opposte ? b.raggio + a.raggio : b.raggio - a.raggio;
        // Parallel lines have no preferred point either, so the one in the caller's v2 is
        // projected on both.
        ElementoGeometrico p2 = *v2;
        ElementoGeometrico p1 = p2;
        p1.tipo = p2.tipo = ELEMENTO_PUNTO;
        const int c1 = ProiettaPunto(&p1, a, false);
        const int c2 = ProiettaPunto(&p2, b, false);
        Scrivi(v1, p1.xc, p1.yc, p1.zc, c1 + POSIZIONE_NON_UNICA);
        Scrivi(v2, p2.xc, p2.yc, p2.zc, c2 + POSIZIONE_NON_UNICA);
        return d;
    }
    default: return DISTANZA_NESSUNA;
    }
    if (m.trovato) {
        *v1 = m.v1;
        *v2 = m.v2;
    }
    return m.d;
}

// The switch is shared by the whole program and holds until it is set again.
void ScorciatoieDistanzaElementi(bool attive) { scorciatoieDistanza = attive; }

int PuntoSuElemento(double x, double y, const ElementoGeometrico& e, double tol)
{
    // The point pairs of DistanzaElementi, without their records: this test runs in every checked crossing.
    double d;
    int codice;
    switch (e.tipo) {
    case ELEMENTO_PUNTO:
        d = Ipotenusa(x - e.xc, y - e.yc);
        codice = POSIZIONE_DENTRO;
        break;
    case ELEMENTO_SEGMENTO:
    case ELEMENTO_SEMIRETTA: {
        const double dx = e.x2 - e.x1, dy = e.y2 - e.y1;
        const double L = std::sqrt(dx * dx + dy * dy);
        const double qx = x - e.x1, qy = y - e.y1;
        const double u = L > 0 ? (qx * dx + qy * dy) / L : 0;
        // Same split as PuntoSegmento, and the two must agree: within tol of an end, measured
        // along the segment, the end's code is given.
        if (u < tol || !(L > 0)) {
            d = Ipotenusa(qx, qy);
            codice = POSIZIONE_INIZIO;
        } else if (u <= L - tol) {
            d = (dx * qy - dy * qx) / L;
            codice = POSIZIONE_DENTRO;
        } else {
            d = Ipotenusa(x - e.x2, y - e.y2);
            codice = POSIZIONE_FINE;
        }
        break;
    }
    case ELEMENTO_ARCO: {
        const double R = std::fabs(e.raggio);
        const double D = Ipotenusa(x - e.xc, y - e.yc);
        // The centre is on the arc only if the arc itself is smaller than the tolerance.
        if (D < tol) return R < tol ? POSIZIONE_NON_UNICA : 0;
        // Far from the circle nothing below can come within the tolerance.
        if (std::fabs(D - R) >= tol) {
            const double d1 = Ipotenusa(x - e.x1, y - e.y1), d2 = Ipotenusa(x - e.x2, y - e.y2);
            if (d1 < tol) return POSIZIONE_INIZIO;
            if (d2 < tol) return POSIZIONE_FINE;
            return 0;
        }
        const double d1 = Ipotenusa(x - e.x1, y - e.y1), d2 = Ipotenusa(x - e.x2, y - e.y2);
        if (d1 < tol) return POSIZIONE_INIZIO;
        if (d2 < tol) return POSIZIONE_FINE;
        const double ang = AngoloVerso(x, y, e.xc, e.yc);
        // No angular tolerance here: points within tol of an end have already been answered above.
        if (AngoloInArco(ang, e.angolo1, e.angolo2, 0)) return POSIZIONE_DENTRO;
        return 0;
    }
    case ELEMENTO_CERCHIO: {
        const double D = Ipotenusa(x - e.xc, y - e.yc);
        d = std::fabs(e.raggio) - D;
        // Passes the final test only for a circle about as small as the tolerance, where no single
        // point is nearest.
        codice = D < tol ? POSIZIONE_NON_UNICA : POSIZIONE_DENTRO;
        break;
    }
    case ELEMENTO_RETTA:
        d = e.yc * x + e.xc * y + e.raggio;
        codice = POSIZIONE_DENTRO;
        break;
    default: return 0;
    }
    return std::fabs(d) < tol ? codice : 0;
}

bool PuntoSuEntrambi(double x, double y, const ElementoGeometrico& a, const ElementoGeometrico& b, double tolleranza)
{
    const int c1 = PuntoSuElemento(x, y, a, tolleranza);
    if (!c1) return false;
    const int c2 = PuntoSuElemento(x, y, b, tolleranza);
    // The codes are compared exactly, so two segments that just touch end to end give false, while
    // an end resting on the inside of the other gives true. A not-unique code does not count as
    // inside.
    return c2 != 0 && (c1 == POSIZIONE_DENTRO || c2 == POSIZIONE_DENTRO);
}
