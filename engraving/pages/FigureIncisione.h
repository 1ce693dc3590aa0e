// The pictures of the engraving wizard's pages, drawn rather than loaded: the faces of the work
// and the computed path.
#pragma once

#include <vector>

#include "engraving/PercorsoIncisione.h"
#include "platform/gdi/CDC.h"

// The work seen from above and in front with an arrow in each face's zone (the zones of the
// mode page, relative to origine); the face chosen in yellow. Mode 2 shows a cylinder.
void DisegnaFacceIncisione(CDC& dc, const CRect& r, CPoint origine, int faccia, int modo);
// The path in the plane, fitted into r: work moves in yellow, moves and lifts in grey.
void DisegnaPercorsoIncisione(CDC& dc, const CRect& r, const std::vector<PuntoPercorso>& punti);
