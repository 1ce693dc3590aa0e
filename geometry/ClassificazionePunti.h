// Point classification against arcs, corners and polygons; segment clipping; small helpers.
#pragma once

#include <vector>

#include "geometry/CPuntoXYZ.h"
#include "geometry/ElementoGeometrico.h"

// 0 outside the arc's region, 3 strictly inside, 2 on the line through its start, 1 through its end.
short RegionePuntoArco(const ElementoGeometrico* arco, double x, double y);
// 0 before the end of e1 or beyond the start of e2, 3 inside the corner sector, 1/2 on a normal, 4 on both.
int SettorePuntoSpigolo(const ElementoGeometrico* e1, const ElementoGeometrico* e2, double x, double y);
// Crossing-number test: −1 inside, +1 outside.
short PuntoInPoligono(const CPuntoXYZ* vertici, int n, CPuntoXYZ p);
short PuntoInPoligonoPtr(const std::vector<CPuntoXYZ*>& vertici, CPuntoXYZ p);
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
