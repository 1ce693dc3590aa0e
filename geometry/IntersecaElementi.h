// The point where two elements meet, for every pair of element kinds.
#pragma once

#include "geometry/ElementoGeometrico.h"

// Results of IntersecaElementi.
constexpr int INTERSEZIONE_NESSUNA = 0;
constexpr int INTERSEZIONE_TROVATA = 1;
constexpr int INTERSEZIONE_TANGENTE = 4;

// (x, y) in: (0, 0) or a reference point choosing the nearer crossing; out: the crossing.
// controllo 0 works on the carriers, non-zero only on the elements themselves.
// A result of 0 leaves (x, y) as the caller gave them.
int IntersecaElementi(double* x, double* y, const ElementoGeometrico& primo, const ElementoGeometrico& secondo,
                      int controllo, double tolleranza);
