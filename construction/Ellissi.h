// Ellipses as chains of arcs or of curve pieces, appended to a list the caller owns; nothing is
// added to a drawing. Points in millimetres, angles in radians; X and Y are whole axes, theta
// turns the ellipse about its centre, A and B are the directions (on its own axes, counter-
// clockwise) where a partial ellipse begins and ends.
#pragma once

#include "entities/CEnte.h"

// Mirrored three-point arcs, n per quarter (brought into 3..32). Always true.
bool CreaEllisse(CPuntoXYZ centro, double X, double Y, double theta, CArrayEnti& lista, double A, double B, int n);
// Tangent arcs fitted within the angular tolerance (degrees). False for an axis under 1, a ratio
// of axes under 0.02, or a tolerance that is not above 0.
bool CreaEllisseArchi(CPuntoXYZ centro, double X, double Y, double theta, double alfa, CArrayEnti& lista, double A,
                      double B);
// 36 points made into a curve of that kind, exploded into its pieces. Always true.
bool CreaEllisseCurva(CPuntoXYZ centro, double X, double Y, double theta, double tolleranza, double alfa, int tipo,
                      CArrayEnti& lista, double A, double B, int divisioni);
// The builder chosen by "TipoEllisse" with "ArchiEllisse", "AlfaMin" ("Tolleranze") and
// "NumDivisioni"; false when the setting names no builder or the builder refuses.
bool CreaEllisseScelta(CPuntoXYZ centro, double X, double Y, double theta, double A, double B, CArrayEnti& lista);

// Helpers shared by the builders.
// A counter-clockwise arc from the three points of the ellipse's own frame, mirrored by the mode
// (1 as they are, 2 x negated and ends swapped, 3 both negated, 4 y negated and ends swapped),
// turned by theta (cosT, sinT) and moved by (tx, ty).
CEnte* ArcoQuadrante(double tx, double ty, double cosT, double sinT, int modo, CPuntoXYZ centro, CPuntoXYZ inizio,
                     CPuntoXYZ fine);
// The centre of the circle tangent to direction phi at J through P; false (0, 0) when none.
bool CentroArcoTangente(CPuntoXYZ& centro, CPuntoXYZ J, double phi, CPuntoXYZ P);
// The pieces trimmed to the sweep from theta + A to theta + B about the centre.
void RifilaEllisse(double theta, double A, double B, CPuntoXYZ centro, CArrayEnti& lista);
