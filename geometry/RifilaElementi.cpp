#include "geometry/RifilaElementi.h"

#include <cmath>

#include "geometry/DistanzaElementi.h"
#include "geometry/IntersecaElementi.h"

namespace {

void Ricalcola(ElementoGeometrico* e)
{
    RicalcolaElemento(e);
    LunghezzaElemento(e);
}

double AngoloDa(const ElementoGeometrico& e, double x, double y) { return NormalizzaAngolo(std::atan2(y - e.yc, x - e.xc)); }

ElementoGeometrico PuntoRifila(double x, double y)
{
    ElementoGeometrico p;
    p.tipo = ELEMENTO_PUNTO;
    p.xc = x;
    p.yc = y;
    return p;
}

// Two pieces of e cut at an inner point q; false for kinds that cannot be cut.
bool Taglia(const ElementoGeometrico& e, const ElementoGeometrico& q, ElementoGeometrico* p1, ElementoGeometrico* p2)
{
    *p1 = e;
    *p2 = e;
    switch (e.tipo) {
    case ELEMENTO_SEGMENTO:
        p1->x2 = q.xc;
        p1->y2 = q.yc;
        p2->x1 = q.xc;
        p2->y1 = q.yc;
        break;
    case ELEMENTO_ARCO: {
        const double phi = AngoloDa(e, q.xc, q.yc);
        p1->angolo2 = phi;
        p2->angolo1 = phi;
        break;
    }
    case ELEMENTO_RETTA:
        p1->tipo = p2->tipo = ELEMENTO_SEMIRETTA;
        p1->x1 = p2->x1 = q.xc;
        p1->y1 = p2->y1 = q.yc;
        p1->xc = -p1->xc;
        p1->yc = -p1->yc;
        p1->raggio = -p1->raggio;
        break;
    case ELEMENTO_SEMIRETTA:
        p1->tipo = ELEMENTO_SEGMENTO;
        p1->x2 = q.xc;
        p1->y2 = q.yc;
        p1->z2 = 0;
        p2->x1 = q.xc;
        p2->y1 = q.yc;
        break;
    default: return false;
    }
    Ricalcola(p1);
    Ricalcola(p2);
    return true;
}

} // namespace

int DividiAIntersezione(ElementoGeometrico* e, ElementoGeometrico* r, const ElementoGeometrico& o, ElementoGeometrico q,
                        double tol)
{
    if (!IntersecaElementi(&q.xc, &q.yc, *e, o, 1, tol)) return 0;
    q.tipo = ELEMENTO_PUNTO;
    if (ProiettaPuntoDentroElemento(&q, *e) != POSIZIONE_DENTRO) return 0;
    switch (e->tipo) {
    case ELEMENTO_SEGMENTO:
        *r = *e;
        e->x2 = q.xc;
        e->y2 = q.yc;
        e->z2 = q.zc;
        r->x1 = q.xc;
        r->y1 = q.yc;
        r->z1 = q.zc;
        Ricalcola(e);
        Ricalcola(r);
        return 2;
    case ELEMENTO_ARCO: {
        const double phi = AngoloDa(*e, q.xc, q.yc);
        *r = *e;
        if (e->raggio > 0) {
            e->angolo2 = phi;
            r->angolo1 = phi;
        } else {
            r->angolo2 = phi;
            e->angolo1 = phi;
        }
        e->z2 = q.zc;
        r->z1 = q.zc;
        Ricalcola(e);
        Ricalcola(r);
        return 2;
    }
    case ELEMENTO_CERCHIO: {
        // An arc of almost a whole turn starting and ending at the cut, keeping the circle's height.
        const double phi = AngoloDa(*e, q.xc, q.yc);
        e->tipo = ELEMENTO_ARCO;
        e->angolo1 = NormalizzaAngolo(phi + 1e-12);
        e->angolo2 = NormalizzaAngolo(phi - 1e-12);
        if (e->angolo1 == e->angolo2) e->angolo2 = NormalizzaAngolo(phi - 1e-9);
        e->z1 = e->z2 = e->zc;
        Ricalcola(e);
        return 1;
    }
    case ELEMENTO_RETTA:
        *r = *e;
        e->tipo = r->tipo = ELEMENTO_SEMIRETTA;
        e->x1 = r->x1 = q.xc;
        e->y1 = r->y1 = q.yc;
        e->xc = -e->xc;
        e->yc = -e->yc;
        e->raggio = -e->raggio;
        Ricalcola(e);
        Ricalcola(r);
        return 2;
    case ELEMENTO_SEMIRETTA:
        *r = *e;
        e->x1 = q.xc;
        e->y1 = q.yc;
        r->tipo = ELEMENTO_SEGMENTO;
        r->x2 = q.xc;
        r->y2 = q.yc;
        r->z2 = q.zc;
        Ricalcola(e);
        Ricalcola(r);
        return 2;
    default: return 0;
    }
}

bool AccorciaOAllungaElemento(ElementoGeometrico* e, ElementoGeometrico a, ElementoGeometrico b, ElementoGeometrico c,
                              unsigned char tieni)
{
    double x1 = 0, y1 = 0;
    if (!IntersecaElementi(&x1, &y1, *e, b, 0, TOLLERANZA_GEOMETRICA)) return false;
    ElementoGeometrico q1 = PuntoRifila(x1, y1);
    const int k1 = ProiettaPunto(&q1, *e, false);
    q1.xc = x1;
    q1.yc = y1;
    auto misura = [&](const ElementoGeometrico& q, int k) {
        if (c.tipo == ELEMENTO_PUNTO) return Ipotenusa(q.xc - c.xc, q.yc - c.yc);
        if (k == POSIZIONE_INIZIO) return Ipotenusa(e->x1 - a.xc, e->y1 - a.yc);
        if (k == POSIZIONE_FINE) return Ipotenusa(e->x2 - a.xc, e->y2 - a.yc);
        return Ipotenusa(q.xc - a.xc, q.yc - a.yc);
    };
    ElementoGeometrico q = q1;
    int k = k1;
    double x2 = 0, y2 = 0;
    if (IntersecaElementi(&x2, &y2, b, *e, 0, TOLLERANZA_GEOMETRICA)) {
        ElementoGeometrico q2 = PuntoRifila(x2, y2);
        const int k2 = ProiettaPunto(&q2, *e, false);
        q2.xc = x2;
        q2.yc = y2;
        double d1 = misura(q1, k1), d2 = misura(q2, k2);
        if (std::fabs(d2 - d1) < TOLLERANZA_GEOMETRICA) {
            d1 = Ipotenusa(q1.xc - a.xc, q1.yc - a.yc);
            d2 = Ipotenusa(q2.xc - a.xc, q2.yc - a.yc);
        }
        if (d2 < d1) {
            q = q2;
            k = k2;
        }
    }
    if (e->tipo != ELEMENTO_RETTA && Ipotenusa(q.xc - e->x1, q.yc - e->y1) < TOLLERANZA_GEOMETRICA) return false;
    if (e->tipo != ELEMENTO_RETTA && e->tipo != ELEMENTO_SEMIRETTA &&
        Ipotenusa(q.xc - e->x2, q.yc - e->y2) < TOLLERANZA_GEOMETRICA)
        return false;

    auto muoviArco = [&]() {
        const double phi = AngoloDa(*e, q.xc, q.yc);
        const double dS = Ipotenusa(a.xc - e->x1, a.yc - e->y1);
        const double dE = Ipotenusa(a.xc - e->x2, a.yc - e->y2);
        const bool fine = dE <= dS;
        if (fine == (e->raggio > 0)) e->angolo2 = phi;
        else e->angolo1 = phi;
    };
    switch (k) {
    case POSIZIONE_INIZIO:
        if (e->tipo == ELEMENTO_SEGMENTO || e->tipo == ELEMENTO_SEMIRETTA) {
            e->x1 = q.xc;
            e->y1 = q.yc;
        } else if (e->tipo == ELEMENTO_ARCO) {
            muoviArco();
        } else {
            return false;
        }
        break;
    case POSIZIONE_FINE:
        if (e->tipo == ELEMENTO_SEGMENTO) {
            e->x2 = q.xc;
            e->y2 = q.yc;
        } else if (e->tipo == ELEMENTO_ARCO) {
            muoviArco();
        } else {
            return false;
        }
        break;
    case POSIZIONE_DENTRO: {
        ElementoGeometrico p1, p2;
        if (!Taglia(*e, q, &p1, &p2)) return false;
        ElementoGeometrico pa = a;
        pa.tipo = ELEMENTO_PUNTO;
        const ElementoGeometrico* scelto;
        const ElementoGeometrico* altro;
        if (ProiettaPunto(&pa, p1, false) == POSIZIONE_DENTRO) {
            scelto = &p1;
            altro = &p2;
        } else if (ProiettaPunto(&pa, p2, false) == POSIZIONE_DENTRO) {
            scelto = &p2;
            altro = &p1;
        } else {
            ElementoGeometrico n1, n2;
            const double d1 = std::fabs(DistanzaElementi(pa, p1, &n1, &n2, 0, TOLLERANZA_GEOMETRICA));
            const double d2 = std::fabs(DistanzaElementi(pa, p2, &n1, &n2, 0, TOLLERANZA_GEOMETRICA));
            scelto = d1 < d2 ? &p1 : &p2;
            altro = d1 < d2 ? &p2 : &p1;
        }
        *e = tieni ? *altro : *scelto;
        break;
    }
    default: return false;
    }
    Ricalcola(e);
    return true;
}

int RifilaElemento(ElementoGeometrico* e, ElementoGeometrico* r, ElementoGeometrico p, ElementoGeometrico b1,
                   ElementoGeometrico q1, ElementoGeometrico b2, ElementoGeometrico q2, int modo, unsigned char estendi)
{
    ElementoGeometrico riga[3] = {*e, ElementoGeometrico(), ElementoGeometrico()};
    for (auto& x : riga) x.flag = 0;
    ElementoGeometrico& W = riga[0];
    bool fatto1 = false, fatto2 = false;
    int n = DividiAIntersezione(&W, &riga[1], b1, q1, TOLLERANZA_GEOMETRICA);
    const bool divisoB1 = n > 0;
    if (n == 0) {
        n = DividiAIntersezione(&W, &riga[1], b2, q2, TOLLERANZA_GEOMETRICA);
        if (n > 0) fatto2 = estendi != 0;
    } else if (n == 1) {
        n = DividiAIntersezione(&W, &riga[1], b2, q2, TOLLERANZA_GEOMETRICA);
        if (n == 0) n = 1;
    } else {
        fatto1 = estendi != 0;
    }
    if (n < 1) {
        if (!estendi) return 0;
        const bool c1 = AccorciaOAllungaElemento(e, q1, b1, q1, 0);
        const bool c2 = AccorciaOAllungaElemento(e, q2, b2, q2, 0);
        return (c1 || c2) ? 1 : 0;
    }
    if (ElementiIdentici(b1, b2)) {
        double ax = q1.xc, ay = q1.yc, bx = q2.xc, by = q2.yc;
        const int t1 = IntersecaElementi(&ax, &ay, *e, b1, 1, TOLLERANZA_GEOMETRICA);
        const int t2 = IntersecaElementi(&bx, &by, *e, b1, 1, TOLLERANZA_GEOMETRICA);
        if (t1 && t2 && Ipotenusa(ax - bx, ay - by) < TOLLERANZA_GEOMETRICA) {
            *e = W;
            if (n == 2) *r = riga[1];
            return n;
        }
    }
    if (divisoB1) {
        // The first split happened at B1 (or a circle was opened): cut again at B2.
        double x1 = q2.xc, y1 = q2.yc, x2 = q2.xc, y2 = q2.yc;
        const int t1 = IntersecaElementi(&x1, &y1, W, b2, 1, TOLLERANZA_GEOMETRICA);
        const int t2 = n == 2 ? IntersecaElementi(&x2, &y2, riga[1], b2, 1, TOLLERANZA_GEOMETRICA) : 0;
        int m = 0;
        if (!t1 || !t2) {
            if (n == 2) m = DividiAIntersezione(&riga[1], &riga[n], b2, q2, TOLLERANZA_GEOMETRICA);
            if (m == 0) m = DividiAIntersezione(&W, &riga[n], b2, q2, TOLLERANZA_GEOMETRICA);
        } else if (Ipotenusa(x2 - q2.xc, y2 - q2.yc) <= Ipotenusa(x1 - q2.xc, y1 - q2.yc)) {
            m = DividiAIntersezione(&riga[1], &riga[n], b2, q2, TOLLERANZA_GEOMETRICA);
        } else {
            m = DividiAIntersezione(&W, &riga[n], b2, q2, TOLLERANZA_GEOMETRICA);
        }
        if (m > 0) {
            n = n - 1 + m;
            fatto2 = estendi != 0;
        }
        if (n < 1) return 0;
    }
    const double px = p.xc, py = p.yc;
    auto su = [&](const ElementoGeometrico& x) {
        ElementoGeometrico t = p;
        t.tipo = ELEMENTO_PUNTO;
        t.xc = px;
        t.yc = py;
        return ProiettaPunto(&t, x, false) == POSIZIONE_DENTRO;
    };
    if (n == 3) {
        double gap;
        if (W.tipo == ELEMENTO_SEMIRETTA) {
            gap = Ipotenusa(W.x1 - riga[1].x1, W.y1 - riga[1].y1);
        } else {
            gap = Ipotenusa(W.x2 - riga[1].x1, W.y2 - riga[1].y1);
            if (gap > TOLLERANZA_GEOMETRICA) {
                gap = riga[1].tipo == ELEMENTO_SEMIRETTA ? Ipotenusa(W.x1 - riga[1].x1, W.y1 - riga[1].y1)
                                                         : Ipotenusa(W.x1 - riga[1].x2, W.y1 - riga[1].y2);
            }
        }
        if (gap > TOLLERANZA_GEOMETRICA) std::swap(riga[1], riga[2]);
        bool esterni;
        if (e->tipo != ELEMENTO_RETTA && su(W)) esterni = modo == 0;
        else if (su(riga[1])) esterni = modo != 0;
        else esterni = modo == 0;
        if (esterni) {
            *e = W;
            *r = riga[2];
            return 2;
        }
        *e = riga[1];
        return 1;
    }
    if (n == 2) {
        if (su(W)) *e = modo == 0 ? W : riga[1];
        else *e = modo == 0 ? riga[1] : W;
        if (estendi) {
            if (!fatto1) AccorciaOAllungaElemento(e, q1, b1, q1, 0);
            if (!fatto2) AccorciaOAllungaElemento(e, q2, b2, q2, 0);
        }
        return 1;
    }
    return 0;
}
