// The line set of a hatch: one family of parallel lines clipped to the region bounded by nested
// closed profiles (inside an odd number of them), by a scan over the boundary members.
#pragma once

#include <cstddef>
#include <vector>

#include "geometry/CPuntoXYZ.h"
#include "geometry/CQuadrotto.h"
#include "geometry/ElementoGeometrico.h"
#include "profiles/CProfilo.h"

// Below this distance two crossings, a crossing and a member end, or a line and a corner are one.
constexpr double TOLLERANZA_TRATTEGGIO = 0.0002;
// Most lines of one family: a spacing far too fine for the area gives no lines at all instead
// of exhausting the memory.
constexpr long long MASSIMO_LINEE_TRATTEGGIO = 1000000;

// The corners of the rectangle, in the order (xmin, ymin), (xmax, ymin), (xmin, ymax), (xmax, ymax),
// projected onto the line a: the smallest and the largest signed distance of the projections from
// the line b, and the projection that gave the smallest (the first on ties). Both must be lines.
bool EstremiQuadrottoSuRetta(const CQuadrotto& q, const ElementoGeometrico& a, const ElementoGeometrico& b,
                             double& minimo, double& massimo, CPuntoXYZ* piedeMinimo = nullptr);

struct LineaTratteggio
{
    CPuntoXYZ inizio, fine;
};

// One family through (px, py) at the angle (degrees), the distance apart, moved by the offset
// along the normal; the pieces go to uscita, each from its smaller to its larger position along
// the line, odd lines first to last, even lines last to first. Answers the number of lines
// scanned, or -1 when the family would pass MASSIMO_LINEE_TRATTEGGIO (nothing is appended).
long long CalcolaLineeTratteggio(CArrayProfili& profili, const CQuadrotto& estensione, double px, double py,
                                 double angoloGradi, double distanza, double offset,
                                 std::vector<LineaTratteggio>& uscita);
