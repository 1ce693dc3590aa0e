// Small drawing helpers shared by the entities' drawing files.
#pragma once

#include "entities/CEnte.h"
#include "platform/core/CRect.h"
#include "platform/gdi/GdiTypes.h"

class CDC;
class CPenna;

namespace disegno {

// Strictly inside the client rectangle.
inline bool DentroClient(const CRect& r, double x, double y)
{
    return x > r.left && x < r.right && y > r.top && y < r.bottom;
}

// A plus of half-size s: the upper and left strokes one pixel shorter, as the line ends are exclusive.
void Piu(CDC* pDC, double x, double y, int s);

// The logical font of a text p pixels high (negative: the em) in a style (1 italic, 2 underline,
// 4 strike-out) and face.
LOGFONT FontDiTesto(int p, int stileFont, const char* faccia);

} // namespace disegno
