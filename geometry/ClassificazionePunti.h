// Point classification against arcs, corners and polygons; segment clipping; small helpers.
#pragma once

#include <cmath>
#include <vector>

#include "geometry/CPuntoXYZ.h"
#include "geometry/ElementoGeometrico.h"
#include "geometry/RegoleNumeriche.h"

// 0 outside the arc's region, 3 strictly inside, 2 on the line through its start, 1 through its end.
short RegionePuntoArco(const ElementoGeometrico* arco, double x, double y);
// 0 before the end of e1 or beyond the start of e2, 3 inside the corner sector, 1/2 on a normal, 4 on both.
int SettorePuntoSpigolo(const ElementoGeometrico* e1, const ElementoGeometrico* e2, double x, double y);

// The two answers above from the point's signed distances to the lines they test (d1 from the arc's
// start or e1's end normal, d2 from the arc's end or e2's start normal), for callers that keep the
// lines' directions; dP and S: the point's distance from the centre, the arc's counter-clockwise sweep.
inline short RegioneDaDistanze(double raggio, double S, double dP, double d1, double d2)
{
    const double R = std::fabs(raggio);
    const double eps = 0.001;
    bool fuori;
    if (raggio >= 0) {
        fuori = S < PI_GRECO ? (dP >= R || d1 <= -eps || d2 >= eps) : (dP > R || (d1 < -eps && d2 > eps));
    } else {
        fuori = S < PI_GRECO ? (dP <= R || d1 <= -eps || d2 >= eps) : (dP < R || (d1 < -eps && d2 > eps));
    }
    if (fuori) return 0;
    const bool antiorario = raggio >= 0;
    if (std::fabs(d1) <= eps) return antiorario ? 2 : 1;
    if (std::fabs(d2) <= eps) return antiorario ? 1 : 2;
    return 3;
}

inline int SettoreDaDistanze(double d1, double d2)
{
    const double eps = 0.001;
    if (d1 > eps) return 0;
    if (std::fabs(d1) < eps && std::fabs(d2) < eps) return 4;
    if (d2 >= eps && d1 >= -eps) return 1;
    if (d2 >= eps) return 3;
    if (d2 < -eps) return 0;
    return 2;
}
// Crossing-number test: −1 inside, +1 outside.
short PuntoInPoligono(const CPuntoXYZ* vertici, int n, CPuntoXYZ p);
short PuntoInPoligonoPtr(const std::vector<CPuntoXYZ*>& vertici, CPuntoXYZ p);
// The signed area of the polygon through the points (closed back to the first), positive when it
// winds counter-clockwise.
double AreaPoligono(const std::vector<CPuntoXYZ>& vertici);
// Whether the segments ab and cd cross properly (each strictly through the other).
bool SegmentiSiIncrociano(const CPuntoXYZ& a, const CPuntoXYZ& b, const CPuntoXYZ& c, const CPuntoXYZ& d);
bool ClipSegmentoRettangolo(double* x1, double* y1, double* x2, double* y2, double xmin, double ymin, double xmax,
                            double ymax);
bool ClipLato(double p, double q, double* t0, double* t1);
// Coordinates rewritten for a machine's axis orientation (codes 0 to 6; others leave them).
void PermutaAssi(int codice, double* x, double* y, double* z);
double FattoreUnita();
void ImpostaFattoreUnita(double fattore);
void PuntoCordaArco(const ElementoGeometrico* arco, double s, double* x, double* y);
struct PuntoIntero
{
    int x;
    int y;
};
int OrdinaPuntiASerpentina(int larghezza, int altezza, const PuntoIntero* punti, int* ordine, int n);
// How far the first element can move in +x before touching the second; 1e300 when never.
double DistanzaOrizzontaleElementi(ElementoGeometrico primo, ElementoGeometrico secondo, double passo);
