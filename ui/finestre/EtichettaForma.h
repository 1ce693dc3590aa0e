// Labels written on the drawing over a translucent patch.
#pragma once

#include "platform/core/CString.h"

class CDC;

// Shapes: 0 rectangle, 1 ellipse, 2 circle patch; 3, 4, 5 the same with an outline in the text colour.
// opacita 0 leaves no visible patch (the outline is still drawn).
void ScriviEtichettaForma(CDC* pDC, int x, int y, const CString& testo, int opacita, int forma);
