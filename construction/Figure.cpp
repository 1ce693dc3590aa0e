/*
 * Works out corners, centres and angles of ready-made figures from a few measures and allocates
 * the segments and arcs that draw them. Every builder sets the count to zero before its checks and
 * returns false with the count still zero, so a caller can trust the array only up to the count.
 * The new entities belong to the caller. The two cut-corner rectangles share one helper for their
 * straight sides, and the slots and ovals are built unturned and then rotated in place. Arcs run
 * counter-clockwise from first to second angle, and a negative radius marks one travelled
 * clockwise.
 */
#include "construction/Figure.h"

#include <cmath>
#include <new>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "geometry/IntersecaElementi.h"

namespace {

// In drawing units; it is both the shortest side worth making and the tolerance given to the
// intersections.
constexpr double MINIMO_FIGURA = 0.0002;

// Zero stays zero, so an offset multiplied by this sign vanishes when the two points share a
// coordinate.
int SegnoFigura(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// A segment at height 0 when at least the minimum long.
void LatoFigura(int& conta, CEnte** enti, double x1, double y1, double x2, double y2)
{
    // The count therefore varies: a 10 by 4 rectangle with corners of 2 has no vertical sides
    // left, since 4 - 2 * 2 is 0.
    if (std::hypot(x2 - x1, y2 - y1) < MINIMO_FIGURA) return;
    // The count moves only after a successful allocation, so no null slot is left among the sides.
    if (CEnte* s = new (std::nothrow) CSegmento(x1, y1, 0, x2, y2, 0)) enti[conta++] = s;
}

double DirezioneFigura(CPuntoXYZ da, CPuntoXYZ a) { return NormalizzaAngolo(std::atan2(a.y - da.y, a.x - da.x)); }

// The arc from U to V about M, counter-clockwise or clockwise.
CEnte* ArcoFigura(CPuntoXYZ m, CPuntoXYZ u, CPuntoXYZ v, bool antiorario)
{
    // The radius comes from U alone; V gives only a direction and need not lie exactly on the
    // circle.
    const double r = std::hypot(u.x - m.x, u.y - m.y);
    // A clockwise arc from U to V covers the same curve as the counter-clockwise one from V to U,
    // hence the swapped angles.
    auto* a = antiorario ? new (std::nothrow) CArco(m.x, m.y, 0, r, DirezioneFigura(m, u), DirezioneFigura(m, v))
                         : new (std::nothrow) CArco(m.x, m.y, 0, r, DirezioneFigura(m, v), DirezioneFigura(m, u));
    if (a && !antiorario) {
        // The sign is set after construction, so the derived values must be computed again.
        a->geometria.raggio = -r;
        a->Ricalcola();
    }
    return a;
}

bool RettangoloConAngoli(CPuntoXYZ p1, CPuntoXYZ p2, double r, int& conta, CEnte** enti, double& dx, double& dy,
                         int& sx, int& sy)
{
    dx = p2.x - p1.x;
    dy = p2.y - p1.y;
    sx = SegnoFigura(dx);
    sy = SegnoFigura(dy);
    conta = 0;
    // Written as a negated test so that NaN is refused too. Corners that exactly use up a side are
    // accepted: r 5 on a 10 by 10 square leaves no straight part.
    if (!(std::fabs(dx) >= 2 * r && std::fabs(dy) >= 2 * r)) return false;
    // With p1 (0,0), p2 (10,6) and r 2 the sides are (2,0)-(8,0), (0,2)-(0,4), (8,6)-(2,6) and
    // (10,4)-(10,2). The signs make this work whichever way p2 lies from p1.
    LatoFigura(conta, enti, p1.x + sx * r, p1.y, p2.x - sx * r, p1.y);
    LatoFigura(conta, enti, p1.x, p1.y + sy * r, p1.x, p2.y - sy * r);
    LatoFigura(conta, enti, p2.x - sx * r, p2.y, p1.x + sx * r, p2.y);
    LatoFigura(conta, enti, p2.x, p2.y - sy * r, p2.x, p1.y + sy * r);
    return true;
}

} // namespace

// The signs point from the corner towards the arc's centre. For (1,1) the corner is at the lower
// left, so the arc covers 180 to 270 degrees. A zero sign falls through to the last case.
double AngoloInizioRaccordo(int a, int b)
{
    if (a > 0 && b > 0) return PI_GRECO;
    if (a > 0 && b < 0) return PI_GRECO / 2;
    if (a < 0 && b > 0) return 3 * PI_GRECO / 2;
    return 0;
}

double AngoloFineRaccordo(int a, int b)
{
    if (a > 0 && b > 0) return 3 * PI_GRECO / 2;
    if (a > 0 && b < 0) return PI_GRECO;
    // A quarter turn after 270 degrees is written as 0, not as a full turn.
    if (a < 0 && b > 0) return 0;
    return PI_GRECO / 2;
}

void RuotaSegmentiArchi(CEnte** enti, int conta, CPuntoXYZ c, double angolo)
{
    const double co = std::cos(angolo), si = std::sin(angolo);
    auto ruota = [&](double& x, double& y) {
        // Both differences are taken before x is overwritten, because the new y still needs the
        // old x.
        const double dx = x - c.x, dy = y - c.y;
        x = c.x + dx * co - dy * si;
        y = c.y + dx * si + dy * co;
    };
    for (int i = 0; i < conta; ++i) {
        GeometriaEnte& g = enti[i]->geometria;
        if (enti[i]->Tipo() == ENTE_SEGMENTO) {
            ruota(g.x1, g.y1);
            ruota(g.x2, g.y2);
        } else if (enti[i]->Tipo() == ENTE_ARCO) {
            ruota(g.xc, g.yc);
            // An arc turns by its centre and both angles; its radius keeps its sign and so its
            // direction.
            g.angolo1 = NormalizzaAngolo(g.angolo1 + angolo);
            g.angolo2 = NormalizzaAngolo(g.angolo2 + angolo);
        } else {
            // Any other type, circles included, stays where it is.
            continue;
        }
        enti[i]->Ricalcola();
    }
}

bool CreaRettangolo(CPuntoXYZ p1, CPuntoXYZ p2, int& conta, CEnte** enti)
{
    conta = 0;
    if (std::hypot(p2.x - p1.x, p2.y - p1.y) < MINIMO_FIGURA) return false;
    // The sides are not head to tail: two leave p1 and two leave p2.
    LatoFigura(conta, enti, p1.x, p1.y, p1.x, p2.y);
    LatoFigura(conta, enti, p1.x, p1.y, p2.x, p1.y);
    LatoFigura(conta, enti, p2.x, p2.y, p2.x, p1.y);
    LatoFigura(conta, enti, p2.x, p2.y, p1.x, p2.y);
    return conta > 0;
}

bool CreaRettangoloRaccordato(CPuntoXYZ p1, CPuntoXYZ p2, double r, int& conta, CEnte** enti)
{
    double dx, dy;
    int sx, sy;
    if (!RettangoloConAngoli(p1, p2, r, conta, enti, dx, dy, sx, sy)) return false;
    // The centres go round from p1: with (0,0), (10,6) and r 2 they are (2,2), (8,2), (8,4) and
    // (2,4).
    const double cx[4] = {p1.x + sx * r, p2.x - sx * r, p2.x - sx * r, p1.x + sx * r};
    const double cy[4] = {p1.y + sy * r, p1.y + sy * r, p2.y - sy * r, p2.y - sy * r};
    // Signs from each corner into the rectangle, in the same order as the centres; the two tables
    // must stay in step.
    const int u[4] = {sx, -sx, -sx, sx}, v[4] = {sy, sy, -sy, -sy};
    for (int k = 0; k < 4; ++k)
        if (CEnte* a = new (std::nothrow) CArco(cx[k], cy[k], 0, r, AngoloInizioRaccordo(u[k], v[k]),
                                                AngoloFineRaccordo(u[k], v[k])))
            enti[conta++] = a;
    return true;
}

bool CreaRettangoloSmussato(CPuntoXYZ p1, CPuntoXYZ p2, double c, int& conta, CEnte** enti)
{
    double dx, dy;
    int sx, sy;
    if (!RettangoloConAngoli(p1, p2, c, conta, enti, dx, dy, sx, sy)) return false;
    // A cut of zero gives zero-length chamfers, which LatoFigura drops, leaving the plain
    // rectangle.
    LatoFigura(conta, enti, p1.x + sx * c, p1.y, p1.x, p1.y + sy * c);
    LatoFigura(conta, enti, p2.x - sx * c, p1.y, p2.x, p1.y + sy * c);
    LatoFigura(conta, enti, p2.x - sx * c, p2.y, p2.x, p2.y - sy * c);
    LatoFigura(conta, enti, p1.x + sx * c, p2.y, p1.x, p2.y - sy * c);
    return conta > 0;
}

bool CreaTriangolo(CEnte* base, CPuntoXYZ q, double A, double B, int& conta, CEnte** enti)
{
    conta = 0;
    CPuntoXYZ p1, p2;
    if (!base || !base->PuntoIniziale(p1) || !base->PuntoFinale(p2)) return false;
    // A may belong to either end of the base, so both assignments are tried, each in both argument
    // orders, for up to four candidate apexes.
    const ElementoGeometrico k1 = ElementoCerchio(p1.x, p1.y, A), k2 = ElementoCerchio(p2.x, p2.y, B);
    const ElementoGeometrico k3 = ElementoCerchio(p1.x, p1.y, B), k4 = ElementoCerchio(p2.x, p2.y, A);
    const ElementoGeometrico* coppie[4][2] = {{&k1, &k2}, {&k2, &k1}, {&k3, &k4}, {&k4, &k3}};
    bool trovato = false;
    CPuntoXYZ apice;
    for (const auto& c : coppie) {
        double x = 0, y = 0;
        if (!IntersecaElementi(&x, &y, *c[0], *c[1], 1, MINIMO_FIGURA)) continue;
        // The candidate nearest to q wins and a tie keeps the earlier one. Testing trovato first
        // avoids reading an apex not yet set.
        if (!trovato || std::hypot(x - q.x, y - q.y) < std::hypot(apice.x - q.x, apice.y - q.y)) apice = CPuntoXYZ(x, y, 0);
        trovato = true;
    }
    // Nothing meets when the sides cannot close: a base of 10 with sides 3 and 4.
    if (!trovato) return false;
    // Only two sides are made; the base is the caller's own entity and stays out of the array.
    enti[conta++] = new CSegmento(p1.x, p1.y, 0, apice.x, apice.y, 0);
    enti[conta++] = new CSegmento(p2.x, p2.y, 0, apice.x, apice.y, 0);
    return true;
}

bool CreaCappelloDaPrete(CPuntoXYZ p1, double r1, double d1, double rc, CPuntoXYZ p2, double r3, double d3, int& conta,
                         CEnte** enti)
{
    conta = 0;
    // The centre lies a quarter turn to the left of the direction, or to the right for a negative
    // radius: from (0,0) heading 0, r1 5 gives (0,5) and -5 gives (0,-5).
    const CPuntoXYZ c1(p1.x + r1 * std::cos(d1 + PI_GRECO / 2), p1.y + r1 * std::sin(d1 + PI_GRECO / 2), 0);
    const CPuntoXYZ c3(p2.x + r3 * std::cos(d3 + PI_GRECO / 2), p2.y + r3 * std::sin(d3 + PI_GRECO / 2), 0);
    CCerchio k1(c1, std::fabs(r1)), k3(c3, std::fabs(r3));
    CCerchio centrale(&k1, p1, &k3, p2, rc, false);
    // Checked before anything is allocated for the caller; the circles here are local helpers.
    if (centrale.Tipo() == 0) return false;
    const CPuntoXYZ cc(centrale.geometria.xc, centrale.geometria.yc, 0);
    double x1 = 0, y1 = 0, x3 = 0, y3 = 0;
    // Tangent circles touch on the line through their centres, so the joints are sought there.
    const ElementoGeometrico verso1 = ElementoSegmento(c1.x, c1.y, cc.x, cc.y);
    const ElementoGeometrico verso3 = ElementoSegmento(cc.x, cc.y, c3.x, c3.y);
    if (!IntersecaElementi(&x1, &y1, verso1, k1.geometria, 1, MINIMO_FIGURA) ||
        !IntersecaElementi(&x3, &y3, verso3, k3.geometria, 1, MINIMO_FIGURA))
        return false;
    const CPuntoXYZ t1(x1, y1, 0), t3(x3, y3, 0);
    // The three arcs run p1, t1, t3, p2. The middle one reads its sign the other way round: a
    // negative rc turns counter-clockwise.
    enti[conta++] = ArcoFigura(c1, p1, t1, r1 > 0);
    enti[conta++] = ArcoFigura(cc, t1, t3, rc < 0);
    enti[conta++] = ArcoFigura(c3, t3, p2, r3 > 0);
    return true;
}

bool CreaPoligonoRegolare(CPuntoXYZ c, double lato, int n, double angolo, int& conta, CEnte** enti)
{
    conta = 0;
    // The upper limit keeps the sides within the caller's 100 places.
    if (n < 3 || n > 99) return false;
    const double passo = DUE_PI / n;
    // Circumradius from the side: for a square of side 10 it is 5 / sin 45°, about 7.07.
    const double R = (lato / 2) / std::sin(passo / 2);
    for (int i = 0; i < n; ++i) {
        // Direction of the middle of side i. The first points straight down, so at angle 0 the
        // figure rests on a horizontal side. Each side is run clockwise while i goes
        // counter-clockwise, so its start is the next one's end.
        const double f = angolo + 3 * PI_GRECO / 2 + i * passo;
        enti[conta++] = new CSegmento(c.x + R * std::cos(f + passo / 2), c.y + R * std::sin(f + passo / 2), 0,
                                      c.x + R * std::cos(f - passo / 2), c.y + R * std::sin(f - passo / 2), 0);
    }
    return true;
}

bool CreaEllissoide(CPuntoXYZ c, double X, double Y, double r, double angolo, int& conta, CEnte** enti)
{
    conta = 0;
    if (Y > X || Y / 2 <= r) return false;
    auto allarga = [r](CArco* a) {
        // Grows the magnitude whichever sign the radius has, so the direction is kept.
        a->geometria.raggio += a->geometria.raggio > 0 ? r : -r;
        a->Ricalcola();
        return a;
    };
    // Points are pulled in by r and the arc is then widened by r. With X 20, Y 10 and r 2 it is
    // laid on (8,0), (0,3), (-8,0) and its top ends at 5, half of Y.
    auto* sopra = allarga(new CArco(CPuntoXYZ(c.x + X / 2 - r, c.y, 0), CPuntoXYZ(c.x, c.y + Y / 2 - r, 0),
                                    CPuntoXYZ(c.x - X / 2 + r, c.y, 0), false));
    auto* sotto = allarga(new CArco(CPuntoXYZ(c.x - X / 2 + r, c.y, 0), CPuntoXYZ(c.x, c.y - Y / 2 + r, 0),
                                    CPuntoXYZ(c.x + X / 2 - r, c.y, 0), false));
    CPuntoXYZ i1, f1, i2, f2;
    // Read after the widening, which moved the ends; the small arcs must start from these.
    sopra->PuntoIniziale(i1);
    sopra->PuntoFinale(f1);
    sotto->PuntoIniziale(i2);
    sotto->PuntoFinale(f2);
    const CPuntoXYZ destra(c.x + X / 2 - r, c.y, 0), sinistra(c.x - X / 2 + r, c.y, 0);
    enti[conta++] = sopra;
    enti[conta++] = sotto;
    // Ends that meet in one point (a round oval) are no arc, not a full turn by rounding.
    auto estremo = [r](CPuntoXYZ centro, CPuntoXYZ da, CPuntoXYZ a) {
        const double inizio = DirezioneFigura(centro, da);
        double fine = DirezioneFigura(centro, a);
        const bool nullo = std::hypot(a.x - da.x, a.y - da.y) < 1e-9;
        return new CArco(centro.x, centro.y, 0, nullo ? 0.0 : r, inizio, fine);
    };
    // The end caps bridge bottom to top on the right and top to bottom on the left. A null cap is
    // still added with radius 0, so the count stays four.
    enti[conta++] = estremo(destra, f2, i1);
    enti[conta++] = estremo(sinistra, f1, i2);
    if (angolo != 0) RuotaSegmentiArchi(enti, conta, c, angolo);
    return true;
}

bool CreaAsola(CPuntoXYZ c, double X, double Y, double angolo, int& conta, CEnte** enti)
{
    conta = 0;
    // X is the distance between cap centres, so X 20 and Y 10 give a slot 30 long. The parts
    // follow counter-clockwise, head to tail; a negligible X leaves just the two caps.
    enti[conta++] = new CArco(c.x + X / 2, c.y, 0, Y / 2, 3 * PI_GRECO / 2, PI_GRECO / 2);
    LatoFigura(conta, enti, c.x + X / 2, c.y + Y / 2, c.x - X / 2, c.y + Y / 2);
    enti[conta++] = new CArco(c.x - X / 2, c.y, 0, Y / 2, PI_GRECO / 2, 3 * PI_GRECO / 2);
    LatoFigura(conta, enti, c.x - X / 2, c.y - Y / 2, c.x + X / 2, c.y - Y / 2);
    if (angolo != 0) RuotaSegmentiArchi(enti, conta, c, angolo);
    return true;
}

bool CreaAsolaCircolare(CPuntoXYZ c, double R, double W, double inizio, double ampiezza, int& conta, CEnte** enti)
{
    conta = 0;
    // Orders the ends so that the angle grows from da to a: a start of 90 degrees with a sweep of
    // -30 becomes 60 to 90.
    const double da = ampiezza > 0 ? inizio : inizio + ampiezza;
    const double a = ampiezza > 0 ? inizio + ampiezza : inizio;
    auto n = [](double v) { return NormalizzaAngolo(v); };
    const CPuntoXYZ pDa(c.x + R * std::cos(da), c.y + R * std::sin(da), 0);
    const CPuntoXYZ pA(c.x + R * std::cos(a), c.y + R * std::sin(a), 0);
    enti[conta++] = new CArco(c.x, c.y, 0, R - W / 2, n(da), n(a));
    enti[conta++] = new CArco(c.x, c.y, 0, R + W / 2, n(da), n(a));
    // Either sign of the sweep: the caps close the band at its two ends.
    enti[conta++] = new CArco(pDa.x, pDa.y, 0, W / 2, n(da + PI_GRECO), n(da));
    enti[conta++] = new CArco(pA.x, pA.y, 0, W / 2, n(a), n(a + PI_GRECO));
    return true;
}

bool CreaCoronaCircolare(CPuntoXYZ c, double interno, double esterno, double A, double B, int& conta, CEnte** enti)
{
    conta = 0;
    // The band covers the angles between the smaller and the larger value: 350 and 10 degrees give
    // the 340 degrees from 10 to 350.
    if (A > B) std::swap(A, B);
    if (interno > esterno) std::swap(interno, esterno);
    auto* arco0 = new (std::nothrow) CArco(c.x, c.y, 0, std::fabs(interno), NormalizzaAngolo(A), NormalizzaAngolo(B));
    auto* arco2 = new (std::nothrow) CArco(c.x, c.y, 0, std::fabs(esterno), NormalizzaAngolo(A), NormalizzaAngolo(B));
    if (arco2) {
        // The outer arc runs clockwise so that the outline chains: inner arc A to B, side out at
        // B, outer arc back to A, side in at A.
        arco2->geometria.raggio = -std::fabs(esterno);
        arco2->Ricalcola();
    }
    CSegmento* lato1 = nullptr;
    CSegmento* lato3 = nullptr;
    if (arco0 && arco2) {
        // Ends by angle, so that equal radii still give two (degenerate) sides.
        const double ri = std::fabs(interno), re = std::fabs(esterno);
        lato1 = new (std::nothrow) CSegmento(c.x + ri * std::cos(B), c.y + ri * std::sin(B), 0, c.x + re * std::cos(B),
                                             c.y + re * std::sin(B), 0);
        lato3 = new (std::nothrow) CSegmento(c.x + re * std::cos(A), c.y + re * std::sin(A), 0, c.x + ri * std::cos(A),
                                             c.y + ri * std::sin(A), 0);
    }
    // All or nothing: the array is untouched until the four parts exist, and deleting a null
    // pointer does nothing.
    if (!arco0 || !arco2 || !lato1 || !lato3) {
        delete arco0;
        delete arco2;
        delete lato1;
        delete lato3;
        return false;
    }
    enti[0] = arco0;
    enti[1] = lato1;
    enti[2] = arco2;
    enti[3] = lato3;
    conta = 4;
    return true;
}
