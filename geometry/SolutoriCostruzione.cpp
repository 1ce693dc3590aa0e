#include "geometry/SolutoriCostruzione.h"

#include <cmath>

#include "geometry/DistanzaElementi.h"
#include "geometry/IntersecaElementi.h"

int TangentiDueCerchi(ElementoGeometrico* out, ElementoGeometrico c1, ElementoGeometrico c2)
{
    if (CodiceCoppia(c1, c2) != 808) return 0;
    const double dx = c2.xc - c1.xc, dy = c2.yc - c1.yc;
    const double dr = c2.raggio - c1.raggio;
    const double d2 = dx * dx + dy * dy;
    const double u = d2 - dr * dr;
    if (!(u > TOLLERANZA_GEOMETRICA)) return 0;
    const double v = std::sqrt(u);
    out->yc = (dx * dr - dy * v) / d2;
    out->xc = (dx * v + dy * dr) / d2;
    out->raggio = c1.raggio - (c1.xc * out->yc + c1.yc * out->xc);
    return 1;
}

static double DistanzaConSegno(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double L = Ipotenusa(dx, dy);
    return L > 0 ? (dx * (py - ay) - dy * (px - ax)) / L : 0;
}

int ArcoDaCentroEstremi(ElementoGeometrico* out, ElementoGeometrico c, ElementoGeometrico s, ElementoGeometrico e)
{
    out->z1 = out->z2 = out->zc = 0;
    if (c.tipo != ELEMENTO_PUNTO || s.tipo != ELEMENTO_PUNTO || e.tipo != ELEMENTO_PUNTO) return 0;
    const double d1 = Ipotenusa(s.xc - c.xc, s.yc - c.yc);
    const double d2 = Ipotenusa(e.xc - c.xc, e.yc - c.yc);
    const double rm = (d1 + d2) / 2;
    if (!(std::fabs(d1 - d2) < TOLLERANZA_GEOMETRICA) || !(rm > TOLLERANZA_GEOMETRICA)) return 0;
    const double tS = NormalizzaAngolo(std::atan2(s.yc - c.yc, s.xc - c.xc));
    const double tE = NormalizzaAngolo(std::atan2(e.yc - c.yc, e.xc - c.xc));
    if (!(Ipotenusa(e.xc - s.xc, e.yc - s.yc) > TOLLERANZA_GEOMETRICA)) return 0;
    const int lato = Segno(DistanzaConSegno(c.xc, c.yc, s.xc, s.yc, e.xc, e.yc));
    out->xc = c.xc;
    out->yc = c.yc;
    out->x1 = s.xc;
    out->y1 = s.yc;
    out->x2 = e.xc;
    out->y2 = e.yc;
    if (lato == 1) {
        out->angolo1 = tS;
        out->angolo2 = tE;
        out->raggio = rm;
    } else {
        out->angolo1 = tE;
        out->angolo2 = tS;
        out->raggio = -rm;
    }
    return 1;
}

int ArcoPerTrePunti(ElementoGeometrico* out, ElementoGeometrico p1, ElementoGeometrico p2, ElementoGeometrico p3)
{
    out->z1 = out->z2 = out->zc = 0;
    if (p1.tipo != ELEMENTO_PUNTO || p2.tipo != ELEMENTO_PUNTO || p3.tipo != ELEMENTO_PUNTO) return 0;
    return ArcoPerTrePuntiXY(out, p1.xc, p1.yc, p2.xc, p2.yc, p3.xc, p3.yc);
}

int ArcoPerTrePuntiXY(ElementoGeometrico* out, double x1, double y1, double x2, double y2, double x3, double y3)
{
    out->z1 = out->z2 = out->zc = 0;
    if (!(Ipotenusa(x2 - x1, y2 - y1) > TOLLERANZA_GEOMETRICA)) return 0;
    // Segno's rule, here in line: the call would have every coordinate saved around it.
    const double distanza = DistanzaConSegno(x3, y3, x1, y1, x2, y2);
    const int lato = std::fabs(distanza) >= 1e-8 ? (distanza > 0 ? 1 : -1) : 0;
    if (!(Ipotenusa(x3 - x2, y3 - y2) > TOLLERANZA_GEOMETRICA)) return 0;
    const double t12 = std::atan2(y2 - y1, x2 - x1) + MEZZO_PI;
    const double t23 = std::atan2(y3 - y2, x3 - x2) + MEZZO_PI;
    // The two chords' bisector lines crossed, each number as ElementoRetta's terms and
    // IntersecaElementi's line crossing give it, without building the elements.
    const double mx1 = (x1 + x2) / 2, my1 = (y1 + y2) / 2, mx2 = (x2 + x3) / 2, my2 = (y2 + y3) / 2;
    const double B1 = std::cos(t12), A1 = -std::sin(t12), C1 = -(my1 * B1 + mx1 * A1);
    const double B2 = std::cos(t23), A2 = -std::sin(t23), C2 = -(my2 * B2 + mx2 * A2);
    out->xc = out->yc = 0;
    const double det = A1 * B2 - B1 * A2;
    if (std::fabs(det) <= 0.00001) return 0;
    out->xc = (B1 * C2 - C1 * B2) / det;
    out->yc = (C1 * A2 - A1 * C2) / det;
    out->tipo = ELEMENTO_CERCHIO;
    out->raggio = Ipotenusa(out->xc - x1, out->yc - y1) * lato;
    const double ax = x1 - out->xc, ay = y1 - out->yc, bx = x2 - out->xc, by = y2 - out->yc;
    const double cx = x3 - out->xc, cy = y3 - out->yc;
    const double t1 = NormalizzaAngolo(std::atan2(ay, ax));
    const double t3 = NormalizzaAngolo(std::atan2(cy, cx));
    // Whether p2 comes first going counter-clockwise from p1 to p3 about the centre. Where every
    // two of the three directions are clearly apart (sine over 1e-9, far beyond the rounding of
    // the angles and of the products), the signs of their cross products tell it as the angles
    // would; otherwise the angles do.
    const double ab = ax * by - ay * bx, bc = bx * cy - by * cx, ac = ax * cy - ay * cx;
    const double na = std::fabs(ax) + std::fabs(ay), nb = std::fabs(bx) + std::fabs(by);
    const double nc = std::fabs(cx) + std::fabs(cy);
    bool primoT1;
    if (std::fabs(ab) > 1e-9 * na * nb && std::fabs(bc) > 1e-9 * nb * nc && std::fabs(ac) > 1e-9 * na * nc) {
        primoT1 = ac > 0 ? ab > 0 && bc > 0 : ab > 0 || bc > 0;
    } else {
        const double t2 = NormalizzaAngolo(std::atan2(by, bx));
        if (t3 <= t1) primoT1 = t1 < t2 || t2 < t3;
        else primoT1 = !(t2 <= t1 || t3 <= t2);
    }
    out->angolo1 = primoT1 ? t1 : t3;
    out->angolo2 = primoT1 ? t3 : t1;
    return 1;
}

int RettaNormale(ElementoGeometrico* out, ElementoGeometrico p, ElementoGeometrico e)
{
    if (p.tipo != ELEMENTO_PUNTO) return 0;
    switch (e.tipo) {
    case ELEMENTO_PUNTO:
        *out = ElementoGeometrico();
        out->tipo = ELEMENTO_SEGMENTO;
        out->x1 = p.xc;
        out->y1 = p.yc;
        out->z1 = p.zc;
        out->x2 = e.xc;
        out->y2 = e.yc;
        out->z2 = e.zc;
        return SegmentoInRetta(out) ? 1 : 0;
    case ELEMENTO_SEGMENTO:
        if (!SegmentoInRetta(&e)) return 0;
        [[fallthrough]];
    case ELEMENTO_RETTA:
    case ELEMENTO_SEMIRETTA: {
        out->tipo = ELEMENTO_RETTA;
        out->xc = e.yc;
        out->yc = -e.xc;
        out->raggio = p.xc * e.xc - p.yc * e.yc;
        out->x1 = p.xc;
        out->y1 = p.yc;
        LunghezzaElemento(out);
        RicalcolaElemento(out);
        // The foot; a half-line that the normal misses leaves x2, y2 as they were and fails.
        return IntersecaElementi(&out->x2, &out->y2, *out, e, 1, TOLLERANZA_GEOMETRICA) ? 1 : 0;
    }
    case ELEMENTO_ARCO:
    case ELEMENTO_CERCHIO: {
        if (!(std::fabs(p.xc - e.xc) > TOLLERANZA_GEOMETRICA || std::fabs(p.yc - e.yc) > TOLLERANZA_GEOMETRICA))
            return 0;
        *out = ElementoGeometrico();
        out->tipo = ELEMENTO_SEGMENTO;
        out->x1 = p.xc;
        out->y1 = p.yc;
        out->x2 = e.xc;
        out->y2 = e.yc;
        if (!SegmentoInRetta(out)) return 0;
        const double phi = std::atan2(p.yc - e.yc, p.xc - e.xc);
        out->x2 = e.xc + std::fabs(e.raggio) * std::cos(phi);
        out->y2 = e.yc + std::fabs(e.raggio) * std::sin(phi);
        return 1;
    }
    default: return 0;
    }
}

static void Normalizza(ElementoGeometrico* e)
{
    if (e->tipo == ELEMENTO_SEGMENTO) SegmentoInRetta(e);
    else if (e->tipo == ELEMENTO_ARCO) e->tipo = ELEMENTO_CERCHIO;
    else if (e->tipo == ELEMENTO_SEMIRETTA) e->tipo = ELEMENTO_RETTA;
}

static ElementoGeometrico RettaSpostata(const ElementoGeometrico& l, double r)
{
    ElementoGeometrico k = l;
    k.tipo = ELEMENTO_RETTA;
    k.raggio = l.raggio - r;
    return k;
}

static ElementoGeometrico CerchioSpostato(double xc, double yc, double raggio)
{
    ElementoGeometrico k;
    k.tipo = ELEMENTO_CERCHIO;
    k.xc = xc;
    k.yc = yc;
    k.raggio = raggio;
    RicalcolaElemento(&k);
    return k;
}

int CentroCerchioTangente(ElementoGeometrico a, ElementoGeometrico b, ElementoGeometrico* out, double R)
{
    Normalizza(&a);
    Normalizza(&b);
    int codice = CodiceCoppia(a, b);
    if (codice == 1616) {
        const double det = a.yc * b.xc - b.yc * a.xc;
        if (!(std::fabs(det) > TOLLERANZA_GEOMETRICA)) return 0;
        const double d1 = a.raggio - R, d2 = b.raggio - R;
        out->tipo = ELEMENTO_CERCHIO;
        out->raggio = R;
        out->xc = (d2 * a.xc - d1 * b.xc) / det;
        out->yc = (d1 * b.yc - d2 * a.yc) / det;
        return 1;
    }
    if (codice != 808 && codice != 816 && codice != 1608 && codice != 116 && codice != 1601) return 0;
    out->tipo = ELEMENTO_CERCHIO;
    out->raggio = R;
    out->xc = out->yc = 0;
    ElementoGeometrico primo, secondo;
    switch (codice) {
    case 808: {
        const double D = Ipotenusa(b.xc - a.xc, b.yc - a.yc);
        if (!(D > TOLLERANZA_GEOMETRICA)) return 0;
        const double rA = a.raggio, rB = b.raggio;
        double p = rA * rB;
        if (p == 0) {
            if (rA != 0) p = rA;
            if (rB != 0) p = rB;
        }
        int s = Segno(p * R);
        const int t = Segno(D - (std::fabs(rA) + std::fabs(rB)) - TOLLERANZA_GEOMETRICA);
        if (t < 0) {
            const double Dp = D + Minimo(std::fabs(rA), std::fabs(rB));
            const double m = Massimo(std::fabs(rA), std::fabs(rB));
            if (Dp - m <= TOLLERANZA_GEOMETRICA && p > 0) s = -s;
        } else if (p < 0) {
            s = -s;
        }
        const ElementoGeometrico K1 = CerchioSpostato(b.xc, b.yc, b.raggio - R);
        const ElementoGeometrico K2 = CerchioSpostato(a.xc, a.yc, a.raggio - R);
        // The crossing on the left of B→A, or of A→B.
        primo = s < 1 ? K1 : K2;
        secondo = s < 1 ? K2 : K1;
        break;
    }
    case 1608:
    case 816: {
        int s;
        if (codice == 1608) {
            std::swap(a, b);
            s = -Segno(a.raggio * R);
        } else {
            s = Segno(a.raggio * R);
        }
        const double p = a.raggio * R;
        const double q = std::fabs(b.yc * a.xc + b.xc * a.yc + b.raggio) - std::fabs(a.raggio);
        if (q >= TOLLERANZA_GEOMETRICA && p > 0) s = -s;
        const ElementoGeometrico L = RettaSpostata(b, R);
        const ElementoGeometrico K = CerchioSpostato(a.xc, a.yc, a.raggio - R);
        // (circle, line) gives the crossing further along the line, (line, circle) the one before.
        primo = s < 1 ? K : L;
        secondo = s < 1 ? L : K;
        break;
    }
    case 116: {
        primo = RettaSpostata(b, R);
        secondo = CerchioSpostato(a.xc, a.yc, a.raggio - R);
        break;
    }
    case 1601: {
        primo = CerchioSpostato(b.xc, b.yc, b.raggio - R);
        secondo = RettaSpostata(a, R);
        break;
    }
    }
    return IntersecaElementi(&out->xc, &out->yc, primo, secondo, 1, TOLLERANZA_GEOMETRICA) ? 1 : 0;
}

// The line through x tangent to or carrying the element: segment → its line, arc or circle → tangent at x.
static bool RettaPerSpigolo(const ElementoGeometrico& e, double x, double y, ElementoGeometrico* l)
{
    if (e.tipo == ELEMENTO_SEGMENTO) {
        *l = e;
        return SegmentoInRetta(l);
    }
    if (e.tipo == ELEMENTO_ARCO || e.tipo == ELEMENTO_CERCHIO) {
        const double phi = std::atan2(y - e.yc, x - e.xc) + MEZZO_PI;
        *l = ElementoGeometrico();
        l->tipo = ELEMENTO_RETTA;
        l->xc = std::cos(phi);
        l->yc = -std::sin(phi);
        l->raggio = -(x * l->yc + y * l->xc);
        LunghezzaElemento(l);
        RicalcolaElemento(l);
        return true;
    }
    return false;
}

int LaccioTraElementi(ElementoGeometrico* out, ElementoGeometrico* p, ElementoGeometrico e1, ElementoGeometrico e2,
                      double R)
{
    double X = p->xc, Y = p->yc;
    if (!IntersecaElementi(&X, &Y, e1, e2, 0, TOLLERANZA_GEOMETRICA)) return 0;
    ElementoGeometrico l[2];
    if (!RettaPerSpigolo(e1, X, Y, &l[0]) || !RettaPerSpigolo(e2, X, Y, &l[1])) return 0;
    double psi[2];
    for (int i = 0; i < 2; ++i) {
        ElementoGeometrico n1, n2;
        const double d = DistanzaElementi(*p, l[i], &n1, &n2, 0, TOLLERANZA_GEOMETRICA);
        const double theta = std::atan2(-l[i].yc, l[i].xc);
        if (d <= 0) {
            l[i].raggio -= R;
            psi[i] = NormalizzaAngolo(theta - MEZZO_PI);
        } else {
            l[i].raggio += R;
            psi[i] = NormalizzaAngolo(theta + MEZZO_PI);
        }
    }
    ElementoGeometrico risultato = *out;
    if (!IntersecaElementi(&risultato.xc, &risultato.yc, l[0], l[1], 1, TOLLERANZA_GEOMETRICA)) return 0;
    risultato.tipo = ELEMENTO_ARCO;
    if (DifferenzaAngoloAntiorario(psi[0], psi[1]) < PI_GRECO) {
        risultato.angolo1 = psi[1];
        risultato.angolo2 = psi[0];
        risultato.raggio = -R;
    } else {
        risultato.angolo1 = psi[0];
        risultato.angolo2 = psi[1];
        risultato.raggio = R;
    }
    *out = risultato;
    p->xc = X;
    p->yc = Y;
    LunghezzaElemento(out);
    RicalcolaElemento(out);
    return 1;
}

int MisuraSpigolo(ElementoGeometrico* p, ElementoGeometrico e1, ElementoGeometrico e2, double* a1, double* a2,
                  double* distanza)
{
    *a1 = *a2 = 0;
    double X = p->xc, Y = p->yc;
    if (!IntersecaElementi(&X, &Y, e1, e2, 0, TOLLERANZA_GEOMETRICA)) return 0;
    const ElementoGeometrico K = CerchioSpostato(X, Y, Ipotenusa(p->xc - X, p->yc - Y));
    double x1 = p->xc, y1 = p->yc, x2 = p->xc, y2 = p->yc;
    if (!IntersecaElementi(&x1, &y1, K, e1, 0, TOLLERANZA_GEOMETRICA)) return 0;
    if (!IntersecaElementi(&x2, &y2, K, e2, 0, TOLLERANZA_GEOMETRICA)) return 0;
    *a1 = NormalizzaAngolo(std::atan2(y1 - Y, x1 - X));
    *a2 = NormalizzaAngolo(std::atan2(y2 - Y, x2 - X));
    if (DifferenzaAngoloAntiorario(*a1, *a2) > PI_GRECO) ScambiaDouble(a1, a2);
    const double direzione = NormalizzaAngolo(std::atan2(p->yc - Y, p->xc - X));
    *distanza = Ipotenusa(p->xc - X, p->yc - Y);
    p->xc = X;
    p->yc = Y;
    return AngoloInArco(direzione, *a1, *a2, 0) ? 1 : 0;
}
