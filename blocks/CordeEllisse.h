// An ellipse as chords, where the drawing keeps no ellipse: the ellipse record read back and the
// arcs of a block exploded under an unequal scale are built the same way.
#pragma once

#include <functional>

#include "entities/CEnte.h"

// Chords of the ellipse of whole axes asseX, asseY about centro, turned by rotazione, between two
// polar angles (radians) measured on its own axes and swept counter-clockwise; a full turn when
// they coincide. How fine follows the settings "TipoEllisse" (0, 1, 2; others build nothing),
// "ArchiEllisse", "AlfaMin" and "NumDivisioni". False for an ellipse that cannot be built: the
// chords already in lista are the caller's to delete.
bool CostruisciEllisse(CPuntoXYZ centro, double asseX, double asseY, double rotazione, double inizio, double fine,
                       CArrayEnti& lista);

// Set by the constructions: their ellipse builders chosen by the same settings (centre, whole axes,
// turn, start and end direction, list). Empty: the chords above.
using CostruttoreEllisseFn = std::function<bool(CPuntoXYZ, double, double, double, double, double, CArrayEnti&)>;
CostruttoreEllisseFn& CostruttoreEllisse();
