#include "geometry/ClassificazionePunti.h"

#include <cmath>
#include <new>

#include "geometry/DistanzaElementi.h"

namespace {
double g_fattoreUnita = 1.0;

// Signed distance of (x, y) from the line through (cx, cy) with direction angle θ, positive on the left.
double DistanzaDaRetta(double cx, double cy, double theta, double x, double y)
{
    return std::cos(theta) * (y - cy) - std::sin(theta) * (x - cx);
}
}

short RegionePuntoArco(const ElementoGeometrico* arco, double x, double y)
{
    const double dP = Ipotenusa(x - arco->xc, y - arco->yc);
    const double S = DifferenzaAngoloAntiorario(arco->angolo1, arco->angolo2);
    const double d1 = DistanzaDaRetta(arco->xc, arco->yc, arco->angolo1, x, y);
    const double d2 = DistanzaDaRetta(arco->xc, arco->yc, arco->angolo2, x, y);
    return RegioneDaDistanze(arco->raggio, S, dP, d1, d2);
}

static double NormaleFine(const ElementoGeometrico* e)
{
    if (e->tipo == ELEMENTO_SEGMENTO) return std::atan2(e->y2 - e->y1, e->x2 - e->x1) - MEZZO_PI - PI_GRECO;
    return e->raggio > 0 ? e->angolo2 - PI_GRECO : e->angolo1;
}

static double NormaleInizio(const ElementoGeometrico* e)
{
    if (e->tipo == ELEMENTO_SEGMENTO) return std::atan2(e->y2 - e->y1, e->x2 - e->x1) - MEZZO_PI - PI_GRECO;
    return e->raggio > 0 ? e->angolo1 - PI_GRECO : e->angolo2;
}

int SettorePuntoSpigolo(const ElementoGeometrico* e1, const ElementoGeometrico* e2, double x, double y)
{
    return SettoreDaDistanze(DistanzaDaRetta(e1->x2, e1->y2, NormaleFine(e1), x, y),
                             DistanzaDaRetta(e2->x1, e2->y1, NormaleInizio(e2), x, y));
}

template <typename Vertice>
static short CrossingNumber(int n, Vertice v, CPuntoXYZ p)
{
    short r = 1;
    for (int i = 0; i < n; ++i) {
        const int j = i == 0 ? n - 1 : i - 1;
        const CPuntoXYZ& a = v(i);
        const CPuntoXYZ& b = v(j);
        if (((a.y <= p.y && p.y < b.y) || (b.y <= p.y && p.y < a.y)) &&
            p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            r = static_cast<short>(-r);
    }
    return r;
}

short PuntoInPoligono(const CPuntoXYZ* vertici, int n, CPuntoXYZ p)
{
    if (!vertici || n < 3) return 1;
    return CrossingNumber(n, [vertici](int i) -> const CPuntoXYZ& { return vertici[i]; }, p);
}

short PuntoInPoligonoPtr(const std::vector<CPuntoXYZ*>& vertici, CPuntoXYZ p)
{
    const int n = static_cast<int>(vertici.size());
    if (n < 3) return 1;
    for (const CPuntoXYZ* v : vertici)
        if (!v) return 1;
    return CrossingNumber(n, [&vertici](int i) -> const CPuntoXYZ& { return *vertici[i]; }, p);
}

double AreaPoligono(const std::vector<CPuntoXYZ>& vertici)
{
    double a = 0;
    for (size_t i = 0; i < vertici.size(); ++i) {
        const CPuntoXYZ& p = vertici[i];
        const CPuntoXYZ& q = vertici[(i + 1) % vertici.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

bool SegmentiSiIncrociano(const CPuntoXYZ& a, const CPuntoXYZ& b, const CPuntoXYZ& c, const CPuntoXYZ& d)
{
    auto lato = [](const CPuntoXYZ& p, const CPuntoXYZ& q, const CPuntoXYZ& r) {
        const double v = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
        return v > 1e-9 ? 1 : v < -1e-9 ? -1 : 0;
    };
    const int l1 = lato(a, b, c), l2 = lato(a, b, d), l3 = lato(c, d, a), l4 = lato(c, d, b);
    return l1 * l2 < 0 && l3 * l4 < 0;
}

bool ClipLato(double p, double q, double* t0, double* t1)
{
    if (p < -1e-8) {
        if (q >= -1e-8) return true;
        const double r = q / p;
        if (r > *t1) return false;
        if (r > *t0) *t0 = r;
        return true;
    }
    if (p > 1e-8) {
        if (q >= p) return true;
        const double r = q / p;
        if (r < *t0) return false;
        if (r < *t1) *t1 = r;
        return true;
    }
    return !(q < 0);
}

bool ClipSegmentoRettangolo(double* x1, double* y1, double* x2, double* y2, double xmin, double ymin, double xmax,
                            double ymax)
{
    if ((*x1 < xmin && *x2 < xmin) || (*x1 > xmax && *x2 > xmax) || (*y1 < ymin && *y2 < ymin) ||
        (*y1 > ymax && *y2 > ymax))
        return false;
    double t0 = 0, t1 = 1;
    const double dx = *x2 - *x1, dy = *y2 - *y1;
    if (!ClipLato(-dx, *x1 - xmin, &t0, &t1) || !ClipLato(dx, xmax - *x1, &t0, &t1) ||
        !ClipLato(-dy, *y1 - ymin, &t0, &t1) || !ClipLato(dy, ymax - *y1, &t0, &t1))
        return false;
    const double sx = *x1, sy = *y1;
    if (t1 < 1) {
        *x2 = sx + t1 * dx;
        *y2 = sy + t1 * dy;
    }
    if (t0 > 0) {
        *x1 = sx + t0 * dx;
        *y1 = sy + t0 * dy;
    }
    return true;
}

void PermutaAssi(int codice, double* x, double* y, double* z)
{
    const double a = *x, b = *y, c = *z;
    switch (codice) {
    case 0: *x = -a; *y = -b; *z = -c; break;
    case 1: break;
    case 2: *x = c; *y = a; *z = b; break;
    case 3: *x = -c; *y = -a; *z = b; break;
    case 4: *x = -a; *y = c; *z = b; break;
    case 5: *x = a; *y = -c; *z = b; break;
    case 6: *x = a; *y = c; *z = b; break;
    default: break;
    }
}

double FattoreUnita() { return g_fattoreUnita; }
void ImpostaFattoreUnita(double fattore) { g_fattoreUnita = fattore; }

void PuntoCordaArco(const ElementoGeometrico* arco, double s, double* x, double* y)
{
    const double r = std::fabs(arco->raggio);
    const double passo = std::fabs(s);
    if (!(passo > 0)) {
        *x = arco->x2;
        *y = arco->y2;
        return;
    }
    double c = r - passo;
    if (c < 0) c = 1.0;
    const double meta = std::atan(std::sqrt(Massimo(arco->raggio * arco->raggio - c * c, 0.0)) / c);
    const double phi = 2 * meta;
    const double S = DifferenzaAngoloAntiorario(arco->angolo1, arco->angolo2);
    const int k = phi > 0 ? std::abs(Arrotonda(S / phi)) : 0;
    double theta;
    if (k < 1) theta = arco->raggio > 0 ? arco->angolo2 : arco->angolo1;
    else if (s > 0) theta = arco->raggio > 0 ? arco->angolo1 + phi : arco->angolo2 - phi;
    else theta = arco->raggio > 0 ? arco->angolo2 - phi : arco->angolo1 + phi;
    *x = (arco->xc + r * std::cos(theta)) / passo;
    *y = (arco->yc + r * std::sin(theta)) / passo;
}

int OrdinaPuntiASerpentina(int w, int h, const PuntoIntero* punti, int* ordine, int n)
{
    if (n <= 0 || w <= 0 || h <= 0) return 1;
    bool* preso = new (std::nothrow) bool[static_cast<size_t>(n)]();
    if (!preso) return 0;
    int xmin = punti[0].x, xmax = punti[0].x, ymin = punti[0].y, ymax = punti[0].y;
    for (int i = 1; i < n; ++i) {
        xmin = std::min(xmin, punti[i].x);
        xmax = std::max(xmax, punti[i].x);
        ymin = std::min(ymin, punti[i].y);
        ymax = std::max(ymax, punti[i].y);
    }
    const long long W = static_cast<long long>(xmax) - xmin, H = static_cast<long long>(ymax) - ymin;
    const long long nx = W / w + 1, ny = H / h + 1;
    const long long sx = W / nx + 1, sy = H / ny + 1;
    int k = 0;
    auto cella = [&](long long x0, long long x1, long long y0, long long y1) {
        for (int i = 0; i < n; ++i) {
            if (preso[i]) continue;
            if (punti[i].x >= x0 && punti[i].x <= x1 && punti[i].y >= y0 && punti[i].y <= y1) {
                ordine[k++] = i;
                preso[i] = true;
            }
        }
    };
    if (H < W) {
        for (long long i = 0; i < nx; ++i) {
            const long long x0 = xmin + sx * i;
            for (long long j = 0; j < ny; ++j) {
                if (i % 2 == 0) cella(x0, x0 + sx, ymin + sy * j, ymin + sy * j + sy);
                else cella(x0, x0 + sx, ymax - sy * j - sy, ymax - sy * j);
            }
        }
    } else {
        for (long long j = 0; j < ny; ++j) {
            const long long y0 = ymin + sy * j;
            for (long long i = 0; i < nx; ++i) {
                if (j % 2 == 0) cella(xmin + sx * i, xmin + sx * i + sx, y0, y0 + sy);
                else cella(xmax - sx * i - sx, xmax - sx * i, y0, y0 + sy);
            }
        }
    }
    delete[] preso;
    return 1;
}

namespace {

ElementoGeometrico PuntoIn(double x, double y)
{
    ElementoGeometrico p;
    p.tipo = ELEMENTO_PUNTO;
    p.xc = x;
    p.yc = y;
    p.x1 = p.x2 = x;
    p.y1 = p.y2 = y;
    return p;
}

// x of a segment at height y.
double XSegmento(const ElementoGeometrico& s, double y, bool usaMassimo)
{
    if (std::fabs(s.y2 - s.y1) < TOLLERANZA_GEOMETRICA) return usaMassimo ? s.xmax : s.xmin;
    return s.x1 + (y - s.y1) * (s.x2 - s.x1) / (s.y2 - s.y1);
}

double Orizzontale(const ElementoGeometrico& a, const ElementoGeometrico& b, double passo, int profondita);

// Samples of an arc or circle measured against the other element; 'campionePrimo' when the curve moves.
double Campiona(const ElementoGeometrico& curva, const ElementoGeometrico& altro, bool campionePrimo, double passo,
                int profondita)
{
    const double r = std::fabs(curva.raggio);
    double inizio, sweep;
    long long n;
    if (curva.tipo == ELEMENTO_CERCHIO) {
        inizio = 0;
        sweep = DUE_PI;
        n = passo > 0 ? Arrotonda(DUE_PI * r / passo) : 1;
    } else {
        inizio = curva.angolo1;
        sweep = NormalizzaAngolo(curva.angolo2 - curva.angolo1);
        if (sweep == 0) sweep = DUE_PI;
        n = Arrotonda(r * sweep);
    }
    // Bounded work on huge radii.
    if (n < 1) n = 1;
    if (n > 100000) n = 100000;
    double migliore = DISTANZA_NESSUNA;
    for (long long j = 0; j <= n; ++j) {
        const double t = inizio + j * sweep / static_cast<double>(n);
        const ElementoGeometrico p = PuntoIn(curva.xc + r * std::cos(t), curva.yc + r * std::sin(t));
        const double d = campionePrimo ? Orizzontale(p, altro, passo, profondita + 1)
                                       : Orizzontale(altro, p, passo, profondita + 1);
        if (d < migliore) migliore = d;
    }
    return migliore;
}

// Points of a circle at height y, when it has any.
int PuntiCerchioAltezza(const ElementoGeometrico& c, double y, double* xs)
{
    const double r = std::fabs(c.raggio);
    const double dy = y - c.yc;
    const double q = r * r - dy * dy;
    // In the band just outside the circle the nearest extreme point stands for it.
    const double h = q > 0 ? std::sqrt(q) : 0;
    xs[0] = c.xc - h;
    xs[1] = c.xc + h;
    return 2;
}

double Orizzontale(const ElementoGeometrico& a, const ElementoGeometrico& b, double passo, int profondita)
{
    const double tol = TOLLERANZA_GEOMETRICA;
    double migliore = DISTANZA_NESSUNA;
    auto prendi = [&](double g) {
        if (g < migliore) migliore = g;
    };
    switch (CodiceCoppia(a, b)) {
    case 101:
        if (std::fabs(a.yc - b.yc) < tol) prendi(b.xc - a.xc);
        break;
    case 102:
        if (a.yc >= b.ymin - tol && a.yc <= b.ymax + tol) prendi(XSegmento(b, a.yc, false) - a.xc);
        break;
    case 201:
        if (b.yc >= a.ymin - tol && b.yc <= a.ymax + tol) prendi(b.xc - XSegmento(a, b.yc, true));
        break;
    case 104:
    case 401: {
        const bool puntoPrimo = a.tipo == ELEMENTO_PUNTO;
        const ElementoGeometrico& p = puntoPrimo ? a : b;
        const ElementoGeometrico& arco = puntoPrimo ? b : a;
        if (p.yc >= arco.ymin - tol && p.yc <= arco.ymax + tol) {
            double xs[2];
            PuntiCerchioAltezza(arco, p.yc, xs);
            for (double x : xs)
                if (RegionePuntoArco(&arco, x, p.yc) != 0 || PuntoSuElemento(x, p.yc, arco, tol))
                    prendi(puntoPrimo ? x - p.xc : p.xc - x);
        }
        const ElementoGeometrico s = PuntoIn(arco.x1, arco.y1), e = PuntoIn(arco.x2, arco.y2);
        if (puntoPrimo) {
            prendi(Orizzontale(p, s, passo, profondita));
            prendi(Orizzontale(p, e, passo, profondita));
        } else {
            prendi(Orizzontale(s, p, passo, profondita));
            prendi(Orizzontale(e, p, passo, profondita));
        }
        break;
    }
    case 108:
        if (a.yc >= b.ymin - tol && a.yc <= b.ymax + tol) {
            double xs[2];
            PuntiCerchioAltezza(b, a.yc, xs);
            prendi(xs[0] - a.xc);
        }
        break;
    case 801:
        if (b.yc >= a.ymin - tol && b.yc <= a.ymax + tol) {
            double xs[2];
            PuntiCerchioAltezza(a, b.yc, xs);
            prendi(b.xc - xs[1]);
        }
        break;
    case 202: {
        prendi(Orizzontale(PuntoIn(a.x1, a.y1), b, passo, profondita));
        prendi(Orizzontale(PuntoIn(a.x2, a.y2), b, passo, profondita));
        prendi(Orizzontale(a, PuntoIn(b.x1, b.y1), passo, profondita));
        prendi(Orizzontale(a, PuntoIn(b.x2, b.y2), passo, profondita));
        break;
    }
    case 204: case 208:
        if (profondita == 0 && a.ymax > b.ymin && a.ymin < b.ymax) prendi(Campiona(b, a, false, passo, profondita));
        break;
    case 402: case 404: case 408: case 802: case 804: case 808:
        if (profondita == 0 && a.ymax > b.ymin && a.ymin < b.ymax) prendi(Campiona(a, b, true, passo, profondita));
        break;
    default: break;
    }
    return migliore;
}

} // namespace

double DistanzaOrizzontaleElementi(ElementoGeometrico primo, ElementoGeometrico secondo, double passo)
{
    return Orizzontale(primo, secondo, passo, 0);
}
