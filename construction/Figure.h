// Macro figures: each builder makes new segments, arcs and circles into the caller's array
// (room for 100) and sets the count; nothing is added to a drawing. Angles in radians.
#pragma once

#include "entities/CEnte.h"

bool CreaRettangolo(CPuntoXYZ p1, CPuntoXYZ p2, int& conta, CEnte** enti);
bool CreaRettangoloRaccordato(CPuntoXYZ p1, CPuntoXYZ p2, double raggio, int& conta, CEnte** enti);
bool CreaRettangoloSmussato(CPuntoXYZ p1, CPuntoXYZ p2, double smusso, int& conta, CEnte** enti);
bool CreaTriangolo(CEnte* base, CPuntoXYZ scelto, double latoA, double latoB, int& conta, CEnte** enti);
bool CreaCappelloDaPrete(CPuntoXYZ p1, double r1, double d1, double rc, CPuntoXYZ p2, double r3, double d3, int& conta,
                         CEnte** enti);
bool CreaPoligonoRegolare(CPuntoXYZ centro, double lato, int lati, double angolo, int& conta, CEnte** enti);
bool CreaEllissoide(CPuntoXYZ centro, double X, double Y, double raggio, double angolo, int& conta, CEnte** enti);
bool CreaAsola(CPuntoXYZ centro, double X, double Y, double angolo, int& conta, CEnte** enti);
bool CreaAsolaCircolare(CPuntoXYZ centro, double raggio, double larghezza, double inizio, double ampiezza, int& conta,
                        CEnte** enti);
bool CreaCoronaCircolare(CPuntoXYZ centro, double interno, double esterno, double A, double B, int& conta, CEnte** enti);

// Start and end angle of the quarter arc towards a corner, from the signs of the two sides.
double AngoloInizioRaccordo(int a, int b);
double AngoloFineRaccordo(int a, int b);
// Segments and arcs of the array turned about the centre.
void RuotaSegmentiArchi(CEnte** enti, int conta, CPuntoXYZ centro, double angolo);
