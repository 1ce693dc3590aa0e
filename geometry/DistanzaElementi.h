// Shortest distance between two elements, with the nearest point on each and its position code.
#pragma once

#include "geometry/ElementoGeometrico.h"

// The nearest records receive xc, yc, zc and, in tipo, the position code (1, 2, 4, +8 when not unique).
// Both pointers may be the same record. Some pairs give a signed value; 1e300 when none.
double DistanzaElementi(const ElementoGeometrico& primo, const ElementoGeometrico& secondo,
                        ElementoGeometrico* vicino1, ElementoGeometrico* vicino2, double tolleranzaAngolare,
                        double tolleranza);
// Position code on the element of the point (x, y), 0 when at the tolerance or farther.
int PuntoSuElemento(double x, double y, const ElementoGeometrico& e, double tolleranza);
// On both elements and strictly inside at least one.
bool PuntoSuEntrambi(double x, double y, const ElementoGeometrico& primo, const ElementoGeometrico& secondo,
                     double tolleranza);
// For tests: off, every pair takes the full measure instead of the exact shortcuts that skip
// candidates which cannot win (the results are the same).
void ScorciatoieDistanzaElementi(bool attive);
