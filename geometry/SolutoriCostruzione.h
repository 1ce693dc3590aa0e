// Solvers behind the constructions from points and picked elements.
#pragma once

#include "geometry/ElementoGeometrico.h"

// Line tangent to two circles; the signs of the radii choose the tangent. Writes xc, yc, raggio.
int TangentiDueCerchi(ElementoGeometrico* uscita, ElementoGeometrico c1, ElementoGeometrico c2);
// The arc shorter than half a turn centred at c from s to e.
int ArcoDaCentroEstremi(ElementoGeometrico* uscita, ElementoGeometrico c, ElementoGeometrico s, ElementoGeometrico e);
// The circle through three points (kind 8) with the angles of the arc from p1 through p2 to p3.
int ArcoPerTrePunti(ElementoGeometrico* uscita, ElementoGeometrico p1, ElementoGeometrico p2, ElementoGeometrico p3);
// The same from the points' coordinates (no elements made or copied).
int ArcoPerTrePuntiXY(ElementoGeometrico* uscita, double x1, double y1, double x2, double y2, double x3, double y3);
// Infinite line through p normal to e; x2, y2 receive the foot.
int RettaNormale(ElementoGeometrico* uscita, ElementoGeometrico p, ElementoGeometrico e);
// Centre of a circle of signed radius r tangent to two elements (or to one and through a point).
int CentroCerchioTangente(ElementoGeometrico a, ElementoGeometrico b, ElementoGeometrico* uscita, double r);
// Loop arc of radius r around the corner of e1 and e2, on the far side from p; p receives the corner.
int LaccioTraElementi(ElementoGeometrico* uscita, ElementoGeometrico* p, ElementoGeometrico e1, ElementoGeometrico e2,
                      double r);
int MisuraSpigolo(ElementoGeometrico* p, ElementoGeometrico e1, ElementoGeometrico e2, double* angolo1,
                  double* angolo2, double* distanza);
