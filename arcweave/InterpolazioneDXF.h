// Cubic B-spline through DXF fit points: chord-length knots, clamped ends, tangent or natural end
// conditions, solved as a band system.
#pragma once

#include <memory>

#include "arcweave/CArrayPunti.h"
#include "arcweave/CVettoreNodi.h"

constexpr int kMassimoPuntiInterpolati = 1638;

struct InterpolazioneDXF {
    // Stored values 0, 0, 0, 0, s1 ... s(m-2) with the period L: Nodo(0 ... K + 3) is the whole
    // clamped knot vector.
    std::unique_ptr<CVettoreNodi> nodi;
    // P0 ... P(N-1), N = K = m + 2.
    std::unique_ptr<CArrayPunti> controlli;
};

// 0, -1 (no working memory, too many kept points, singular system) or -2 (fewer than two kept
// points, missing or non-finite input). Tangents may be null.
int InterpolaPuntiDXF(int conta, const double* punti, double tolleranza, const double* tangenteInizio,
                      const double* tangenteFine, InterpolazioneDXF& esito);
