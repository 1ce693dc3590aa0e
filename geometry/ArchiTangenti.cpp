#include "geometry/ArchiTangenti.h"

#include <cmath>

#include "geometry/DistanzaElementi.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/SolutoriCostruzione.h"

namespace {

ElementoGeometrico PuntoElemento(double x, double y)
{
    ElementoGeometrico p;
    p.tipo = ELEMENTO_PUNTO;
    p.xc = x;
    p.yc = y;
    RicalcolaElemento(&p);
    LunghezzaElemento(&p);
    return p;
}

bool Coincidono(const ElementoGeometrico& p, const ElementoGeometrico& q)
{
    ElementoGeometrico n1, n2;
    return std::fabs(DistanzaElementi(p, q, &n1, &n2, 0, TOLLERANZA_GEOMETRICA)) < TOLLERANZA_GEOMETRICA;
}

// Far end of an arc from the joint: its angle field, point and the direction back to the centre.
struct Estremo
{
    bool suAngolo2;
    double x, y, gamma;
};

Estremo EstremoLontano(const ElementoGeometrico& a, bool giuntoAllInizio)
{
    Estremo e;
    e.suAngolo2 = (a.raggio > 0 && giuntoAllInizio) || (a.raggio < 0 && !giuntoAllInizio);
    const double alfa = e.suAngolo2 ? a.angolo2 : a.angolo1;
    const double r = std::fabs(a.raggio);
    e.x = a.xc + r * std::cos(alfa);
    e.y = a.yc + r * std::sin(alfa);
    e.gamma = NormalizzaAngolo(alfa + PI_GRECO);
    return e;
}

ElementoGeometrico Cerchio(double x, double y, double r)
{
    ElementoGeometrico c;
    c.tipo = ELEMENTO_CERCHIO;
    c.xc = x;
    c.yc = y;
    c.raggio = r;
    RicalcolaElemento(&c);
    LunghezzaElemento(&c);
    return c;
}

ElementoGeometrico NuovoArco(const ElementoGeometrico& vecchio, const Estremo& lontano, double cx, double cy, double r,
                             double yx, double yy)
{
    ElementoGeometrico n;
    n.tipo = ELEMENTO_ARCO;
    n.xc = cx;
    n.yc = cy;
    n.zc = 0;
    n.raggio = vecchio.raggio > 0 ? r : -r;
    // The joint angle is kept within one turn, like every stored angle.
    const double giunto = NormalizzaAngolo(std::atan2(yy - cy, yx - cx));
    if (lontano.suAngolo2) {
        n.angolo2 = vecchio.angolo2;
        n.angolo1 = giunto;
    } else {
        n.angolo1 = vecchio.angolo1;
        n.angolo2 = giunto;
    }
    RicalcolaElemento(&n);
    LunghezzaElemento(&n);
    return n;
}

} // namespace

bool RendiArchiTangenti(const ElementoGeometrico* a, const ElementoGeometrico* b, ElementoGeometrico* nuovoA,
                        ElementoGeometrico* nuovoB)
{
    if (a->tipo != ELEMENTO_ARCO || b->tipo != ELEMENTO_ARCO) return false;
    const ElementoGeometrico sA = PuntoElemento(a->x1, a->y1), eA = PuntoElemento(a->x2, a->y2);
    const ElementoGeometrico sB = PuntoElemento(b->x1, b->y1), eB = PuntoElemento(b->x2, b->y2);
    ElementoGeometrico J;
    bool giuntoInizioA, giuntoInizioB;
    if (Coincidono(sA, sB)) {
        J = sA;
        giuntoInizioA = giuntoInizioB = true;
    } else if (Coincidono(eA, eB)) {
        J = eA;
        giuntoInizioA = giuntoInizioB = false;
    } else if (Coincidono(sA, eB)) {
        J = sA;
        giuntoInizioA = true;
        giuntoInizioB = false;
    } else if (Coincidono(eA, sB)) {
        J = eA;
        giuntoInizioA = false;
        giuntoInizioB = true;
    } else {
        return false;
    }
    const Estremo FA = EstremoLontano(*a, giuntoInizioA);
    const Estremo FB = EstremoLontano(*b, giuntoInizioB);

    ElementoGeometrico NA, NB;
    if (!RettaNormale(&NA, J, *a) || !RettaNormale(&NB, J, *b)) return false;
    RicalcolaElemento(&NA);
    LunghezzaElemento(&NA);
    RicalcolaElemento(&NB);
    LunghezzaElemento(&NB);
    ElementoGeometrico T = ElementoSegmento(FB.x, FB.y, FB.x + 10 * std::cos(FB.gamma), FB.y + 10 * std::sin(FB.gamma));
    if (!SegmentoInRetta(&T)) return false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!IntersecaElementi(&x1, &y1, NA, T, 1, TOLLERANZA_GEOMETRICA)) return false;
    if (!IntersecaElementi(&x2, &y2, NB, T, 1, TOLLERANZA_GEOMETRICA)) return false;
    const double d1 = Ipotenusa(x1 - FA.x, y1 - FA.y), d2 = Ipotenusa(x2 - FA.x, y2 - FA.y);
    double rho = Minimo(d1, d2);
    const double rhoMax = Massimo(d1, d2);
    double passo = (rhoMax - rho) / 10;
    if (passo < 0.001) passo = 0.001;

    double ePrec = DISTANZA_NESSUNA;
    bool candidato = false;
    double cYx = 0, cYy = 0, cAx = 0, cAy = 0, cT = 0, cBx = 0, cBy = 0, cRho = 0;
    const double cgA = std::cos(FA.gamma), sgA = std::sin(FA.gamma);
    // Bounded: each worsening halves the step, and the bracket is finite.
    for (int giri = 0; std::fabs(passo) > 0.001 && rho > 0 && rho <= rhoMax && giri < 100000; ++giri) {
        const double CBx = FB.x + rho * std::cos(FB.gamma), CBy = FB.y + rho * std::sin(FB.gamma);
        const double dx = CBx - FA.x, dy = CBy - FA.y;
        const double v = dx * cgA + dy * sgA;
        const double u = dx * sgA - dy * cgA;
        const double den = 2 * (rho - v);
        const double t = den != 0 ? (rho * rho - u * u - v * v) / den : -1;
        if (t > 0) {
            const double CAx = FA.x + t * cgA, CAy = FA.y + t * sgA;
            const ElementoGeometrico KA = Cerchio(CAx, CAy, t), KB = Cerchio(CBx, CBy, rho);
            double px = 0, py = 0, qx = 0, qy = 0;
            const int p = IntersecaElementi(&px, &py, KA, KB, 1, TOLLERANZA_GEOMETRICA);
            const int q = IntersecaElementi(&qx, &qy, KB, KA, 1, TOLLERANZA_GEOMETRICA);
            double e = DISTANZA_NESSUNA, yx = 0, yy = 0;
            if (p) {
                e = Ipotenusa(px - J.xc, py - J.yc);
                yx = px;
                yy = py;
            }
            if (q && Ipotenusa(qx - J.xc, qy - J.yc) <= e) {
                e = Ipotenusa(qx - J.xc, qy - J.yc);
                yx = qx;
                yy = qy;
            }
            if (e < 1e10) {
                if (e > ePrec) passo = -passo / 2;
                ePrec = e;
                candidato = true;
                cYx = yx;
                cYy = yy;
                cAx = CAx;
                cAy = CAy;
                cT = t;
                cBx = CBx;
                cBy = CBy;
                cRho = rho;
            }
        }
        rho += passo;
    }
    if (!candidato) return false;
    *nuovoA = NuovoArco(*a, FA, cAx, cAy, cT, cYx, cYy);
    *nuovoB = NuovoArco(*b, FB, cBx, cBy, cRho, cYx, cYy);
    return DifferenzaAngoloAntiorario(nuovoA->angolo1, nuovoA->angolo2) +
               DifferenzaAngoloAntiorario(nuovoB->angolo1, nuovoB->angolo2) <
           DUE_PI;
}
