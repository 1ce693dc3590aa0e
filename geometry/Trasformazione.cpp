#include "geometry/Trasformazione.h"

#include <cmath>

#include "geometry/CPuntoXYZ.h"
#include "geometry/CQuadrotto.h"

static void RicostruisciMatrice(Trasformazione* t)
{
    const double c = std::cos(t->angolo), s = std::sin(t->angolo);
    t->a11 = t->specchioX * t->scalaX * c;
    t->a12 = -t->specchioX * t->scalaX * s;
    t->a21 = t->specchioY * t->scalaY * s;
    t->a22 = t->specchioY * t->scalaY * c;
}

void InizializzaTrasformazione(Trasformazione* t)
{
    t->a11 = t->a22 = 1;
    t->a12 = t->a21 = 0;
    t->pernoX = t->pernoY = 0;
    t->destinazioneX = t->destinazioneY = 0;
    t->angolo = 0;
    t->specchioX = t->specchioY = 1;
    t->scalaX = t->scalaY = 1;
}

void ImpostaPernoTrasformazione(Trasformazione* t, double x, double y)
{
    t->pernoX = t->destinazioneX = x;
    t->pernoY = t->destinazioneY = y;
}

void ImpostaDestinazioneTrasformazione(Trasformazione* t, double x, double y)
{
    t->destinazioneX = x;
    t->destinazioneY = y;
}

void ImpostaAngoloTrasformazione(Trasformazione* t, double angolo)
{
    t->angolo = angolo;
    RicostruisciMatrice(t);
}

void ImpostaScalaTrasformazione(Trasformazione* t, double sx, double sy)
{
    t->scalaX = sx;
    t->scalaY = sy;
    RicostruisciMatrice(t);
}

void ImpostaSpecchioTrasformazione(Trasformazione* t, short sx, short sy)
{
    if (sx != 0 && (sx < 0 ? -1 : 1) != t->specchioX) {
        t->specchioX = sx < 0 ? -1 : 1;
        t->a11 = -t->a11;
        t->a12 = -t->a12;
    }
    if (sy != 0 && (sy < 0 ? -1 : 1) != t->specchioY) {
        t->specchioY = sy < 0 ? -1 : 1;
        t->a21 = -t->a21;
        t->a22 = -t->a22;
    }
}

void InvertiTrasformazione(Trasformazione* t)
{
    // The exact inverse of the linear part: with one mirror the turn keeps its sign.
    const double a11 = t->a11, a12 = t->a12, a21 = t->a21, a22 = t->a22;
    ScambiaDouble(&t->pernoX, &t->destinazioneX);
    ScambiaDouble(&t->pernoY, &t->destinazioneY);
    t->scalaX = t->scalaX != 0 ? 1 / t->scalaX : 0;
    t->scalaY = t->scalaY != 0 ? 1 / t->scalaY : 0;
    t->angolo = -(t->specchioX * t->specchioY) * t->angolo;
    RicostruisciMatrice(t);
    const double det = a11 * a22 - a12 * a21;
    if (t->scalaX != t->scalaY && det != 0) {
        t->a11 = a22 / det;
        t->a12 = -a12 / det;
        t->a21 = -a21 / det;
        t->a22 = a11 / det;
    }
}

void TrasformaXY(const Trasformazione& t, double* x, double* y)
{
    const double dx = *x - t.pernoX, dy = *y - t.pernoY;
    *x = t.destinazioneX + t.a11 * dx + t.a12 * dy;
    *y = t.destinazioneY + t.a21 * dx + t.a22 * dy;
}

bool ApplicaTrasformazione(Trasformazione t, ElementoGeometrico* e)
{
    const double s = t.scalaX;
    const int m = t.specchioX * t.specchioY;
    switch (e->tipo) {
    case ELEMENTO_PUNTO:
        TrasformaXY(t, &e->xc, &e->yc);
        e->zc *= s;
        return true;
    case ELEMENTO_SEGMENTO:
        TrasformaXY(t, &e->x1, &e->y1);
        TrasformaXY(t, &e->x2, &e->y2);
        e->z1 *= s;
        e->z2 *= s;
        return true;
    case ELEMENTO_ARCO:
    case ELEMENTO_CERCHIO: {
        if (e->tipo == ELEMENTO_ARCO) {
            e->z1 *= s;
            e->z2 *= s;
        }
        TrasformaXY(t, &e->xc, &e->yc);
        e->zc *= s;
        if (t.specchioX < 0) {
            const double a1 = e->angolo1;
            e->angolo1 = PI_GRECO - e->angolo2;
            e->angolo2 = PI_GRECO - a1;
        }
        if (t.specchioY < 0) {
            const double a1 = e->angolo1;
            e->angolo1 = -e->angolo2;
            e->angolo2 = -a1;
        }
        e->raggio = s * m * e->raggio;
        e->angolo1 = NormalizzaAngolo(m * t.angolo + e->angolo1);
        e->angolo2 = NormalizzaAngolo(m * t.angolo + e->angolo2);
        if (e->tipo == ELEMENTO_CERCHIO) e->angolo2 = e->angolo1 + DUE_PI;
        return true;
    }
    case ELEMENTO_RETTA: {
        double px1, py1, px2, py2;
        if (e->xc == 0) {
            px1 = px2 = e->yc != 0 ? -e->raggio / e->yc : 0;
            py1 = -1;
            py2 = 1;
        } else {
            px1 = -1;
            px2 = 1;
            py1 = -(e->yc * px1 + e->raggio) / e->xc;
            py2 = -(e->yc * px2 + e->raggio) / e->xc;
        }
        TrasformaXY(t, &px1, &py1);
        TrasformaXY(t, &px2, &py2);
        e->z1 *= s;
        e->z2 *= s;
        const double l = Ipotenusa(px2 - px1, py2 - py1);
        if (!(l > 0)) return true;
        e->yc = -(py2 - py1) / l;
        e->xc = (px2 - px1) / l;
        e->raggio = -(py1 * e->xc + px1 * e->yc);
        return true;
    }
    case ELEMENTO_SEMIRETTA: {
        // The direction turns and mirrors with the start: map a second point along it.
        double px = e->x1, py = e->y1;
        double qx = e->x1 + e->xc, qy = e->y1 - e->yc;
        TrasformaXY(t, &px, &py);
        TrasformaXY(t, &qx, &qy);
        e->x1 = px;
        e->y1 = py;
        e->z1 *= s;
        const double l = Ipotenusa(qx - px, qy - py);
        if (l > 0) {
            e->xc = (qx - px) / l;
            e->yc = -(qy - py) / l;
        }
        e->raggio = -(e->y1 * e->xc + e->x1 * e->yc);
        return true;
    }
    default: return false;
    }
}

void CPuntoXYZ::Trasforma(const Trasformazione& t)
{
    ElementoGeometrico e;
    e.tipo = ELEMENTO_PUNTO;
    e.xc = x;
    e.yc = y;
    e.zc = z;
    ApplicaTrasformazione(t, &e);
    x = e.xc;
    y = e.yc;
    z = e.zc;
}

void CQuadrotto::Trasforma(const Trasformazione& t)
{
    double xs[4] = {xmin, xmin, xmax, xmax};
    double ys[4] = {ymin, ymax, ymin, ymax};
    for (int i = 0; i < 4; ++i) TrasformaXY(t, &xs[i], &ys[i]);
    xmin = MinimoDi4(xs[0], xs[1], xs[2], xs[3]);
    xmax = MassimoDi4(xs[0], xs[1], xs[2], xs[3]);
    ymin = MinimoDi4(ys[0], ys[1], ys[2], ys[3]);
    ymax = MassimoDi4(ys[0], ys[1], ys[2], ys[3]);
}

Trasformazione TraslazioneTrasformazione(double daX, double daY, double aX, double aY)
{
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, daX, daY);
    ImpostaDestinazioneTrasformazione(&t, aX, aY);
    return t;
}
