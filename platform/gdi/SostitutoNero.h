// Black drawn in another colour on one DC: a view's entities on a dark background.
#pragma once

#include "platform/gdi/GdiTypes.h"

class CDC;

// Black pens, brushes, texts and pixels drawn on the DC from now on come out in the substitute
// (CLR_INVALID or black: black again); records keep the colours asked. Gives the previous one.
COLORREF ImpostaSostitutoNero(CDC* dc, COLORREF sostituto);
