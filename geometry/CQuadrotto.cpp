#include "geometry/CQuadrotto.h"

#include <cmath>

#include "platform/core/CArchive.h"

IMPLEMENT_DYNAMIC(CAreaAggiornata, CObject)

void CQuadrotto::Normalizza()
{
    if (xmin > xmax) ScambiaDouble(&xmin, &xmax);
    if (ymin > ymax) ScambiaDouble(&ymin, &ymax);
}

double CQuadrotto::Larghezza() const { return std::fabs(xmax - xmin); }
double CQuadrotto::Altezza() const { return std::fabs(ymax - ymin); }
bool CQuadrotto::Quadrato(double tolleranza) const { return std::fabs(Larghezza() - Altezza()) < tolleranza; }

CPuntoXYZ CQuadrotto::PuntoTastierino(int posizione) const
{
    switch (posizione) {
    case 7: return CPuntoXYZ(xmin, ymax);
    case 8: return CPuntoXYZ(CentroX(), ymax);
    case 9: return CPuntoXYZ(xmax, ymax);
    case 4: return CPuntoXYZ(xmin, CentroY());
    case 6: return CPuntoXYZ(xmax, CentroY());
    case 1: return CPuntoXYZ(xmin, ymin);
    case 2: return CPuntoXYZ(CentroX(), ymin);
    case 3: return CPuntoXYZ(xmax, ymin);
    default: return CPuntoXYZ(CentroX(), CentroY());
    }
}

bool CQuadrotto::ContienePunto(const CPuntoXYZ& p, double m) const
{
    return xmin + m <= p.x && p.x <= xmax - m && ymin + m <= p.y && p.y <= ymax - m;
}

bool CQuadrotto::ContieneQuadrotto(const CQuadrotto& q, double m) const
{
    return q.xmin >= xmin + m && q.xmax <= xmax - m && q.ymin >= ymin + m && q.ymax <= ymax - m;
}

bool CQuadrotto::Interseca(const CQuadrotto& q, double m) const
{
    return q.xmin <= xmax + m && q.xmax >= xmin - m && q.ymin <= ymax + m && q.ymax >= ymin - m;
}

int CQuadrotto::LatiAttraversati(CPuntoXYZ c, double r) const
{
    if (!ContienePunto(c, -r)) return 0;
    int lati = 0;
    if (std::fabs(c.x - xmin) < r) lati |= 1;
    if (std::fabs(c.x - xmax) < r) lati |= 2;
    if (std::fabs(c.y - ymin) < r) lati |= 4;
    if (std::fabs(c.y - ymax) < r) lati |= 8;
    return lati;
}

double CQuadrotto::DistanzaQuadrotto(CQuadrotto o) const
{
    const bool sinistra = o.xmax <= xmin;
    const bool destra = !sinistra && o.xmin >= xmax;
    const bool sotto = o.ymax <= ymin;
    const bool sopra = !sotto && o.ymin >= ymax;
    const bool inX = sinistra || destra;
    const bool inY = sotto || sopra;
    if (inX && inY) {
        const double gx = sinistra ? xmin - o.xmax : xmax - o.xmin;
        const double gy = sotto ? ymin - o.ymax : ymax - o.ymin;
        return Ipotenusa(gx, gy);
    }
    if (sinistra) return xmin - o.xmax;
    if (destra) return o.xmin - xmax;
    if (sotto) return ymin - o.ymax;
    if (sopra) return o.ymin - ymax;
    return 0;
}

double CQuadrotto::DistanzaPuntoBordo(const CPuntoXYZ& p, int* k) const
{
    if (k) *k = 0;
    const bool dentroX = xmin <= p.x && p.x <= xmax;
    const bool dentroY = ymin <= p.y && p.y <= ymax;
    auto migliore = [k](const double* d, int n) {
        double r = d[0];
        for (int i = 0; i < n; ++i) {
            if (k && std::fabs(d[i]) < TOLLERANZA_GEOMETRICA) ++*k;
            if (std::fabs(d[i]) < std::fabs(r)) r = d[i];
        }
        return r;
    };
    if (dentroX && dentroY) {
        const double d[4] = {ymin - p.y, p.y - ymax, xmin - p.x, p.x - xmax};
        return migliore(d, 4);
    }
    if (dentroX) {
        const double d[2] = {ymin - p.y, p.y - ymax};
        return migliore(d, 2);
    }
    if (dentroY) {
        const double d[2] = {xmin - p.x, p.x - xmax};
        return migliore(d, 2);
    }
    if (k) *k = 1;
    const double cx = p.x < xmin ? xmin : xmax;
    const double cy = p.y < ymin ? ymin : ymax;
    return Ipotenusa(p.x - cx, p.y - cy);
}

void CQuadrotto::Unisci(CQuadrotto r, bool ammettiInfiniti)
{
    if (r.Vuoto()) return;
    if (!ammettiInfiniti && (r.xmax - r.xmin >= 1e300 || r.ymax - r.ymin >= 1e300)) return;
    if (Vuoto()) {
        *this = r;
        return;
    }
    if (r.xmin < xmin) xmin = r.xmin;
    if (r.ymin < ymin) ymin = r.ymin;
    if (r.xmax > xmax) xmax = r.xmax;
    if (r.ymax > ymax) ymax = r.ymax;
}

void CQuadrotto::EstendiPunto(CPuntoXYZ p)
{
    if (Vuoto()) {
        xmin = xmax = p.x;
        ymin = ymax = p.y;
        return;
    }
    if (p.x < xmin) xmin = p.x;
    if (p.x > xmax) xmax = p.x;
    if (p.y < ymin) ymin = p.y;
    if (p.y > ymax) ymax = p.y;
}

void CQuadrotto::Trasla(double dx, double dy)
{
    xmin += dx;
    xmax += dx;
    ymin += dy;
    ymax += dy;
}

void CQuadrotto::Allarga(double w, double h)
{
    xmin -= w / 2;
    xmax += w / 2;
    ymin -= h / 2;
    ymax += h / 2;
}

void CQuadrotto::Ruota(double a, double cx, double cy)
{
    const double c = std::cos(a), s = std::sin(a);
    const double xs[4] = {xmin - cx, xmin - cx, xmax - cx, xmax - cx};
    const double ys[4] = {ymin - cy, ymax - cy, ymin - cy, ymax - cy};
    double rx[4], ry[4];
    for (int i = 0; i < 4; ++i) {
        rx[i] = xs[i] * c - ys[i] * s;
        ry[i] = xs[i] * s + ys[i] * c;
    }
    xmin = MinimoDi4(rx[0], rx[1], rx[2], rx[3]) + cx;
    xmax = MassimoDi4(rx[0], rx[1], rx[2], rx[3]) + cx;
    ymin = MinimoDi4(ry[0], ry[1], ry[2], ry[3]) + cy;
    ymax = MassimoDi4(ry[0], ry[1], ry[2], ry[3]) + cy;
}

void ScambiaQuadrotti(CQuadrotto* a, CQuadrotto* b)
{
    CQuadrotto t = *a;
    *a = *b;
    *b = t;
}

CArchive& operator<<(CArchive& ar, const CQuadrotto& q)
{
    return ar << q.xmin << q.ymin << q.xmax << q.ymax;
}

CArchive& operator>>(CArchive& ar, CQuadrotto& q)
{
    return ar >> q.xmin >> q.ymin >> q.xmax >> q.ymax;
}
