// Splits, trims and extensions of an element at other elements.
#pragma once

#include "geometry/ElementoGeometrico.h"

// 0 no split, 1 a circle opened into an arc (r untouched), 2 e and r hold the two pieces.
int DividiAIntersezione(ElementoGeometrico* e, ElementoGeometrico* r, const ElementoGeometrico& altro,
                        ElementoGeometrico q, double tolleranza);
bool AccorciaOAllungaElemento(ElementoGeometrico* e, ElementoGeometrico a, ElementoGeometrico b,
                              ElementoGeometrico c, unsigned char tieniAltroLato);
// 0 nothing done, 1 e holds the result, 2 e and r hold the two kept pieces.
int RifilaElemento(ElementoGeometrico* e, ElementoGeometrico* r, ElementoGeometrico p, ElementoGeometrico b1,
                   ElementoGeometrico q1, ElementoGeometrico b2, ElementoGeometrico q2, int modo,
                   unsigned char estendi);
