// Arrowheads drawn on device contexts.
#pragma once

#include "platform/core/WinTypes.h"

class CDC;

// A closed arrowhead whose tip lies dimensione/2 pixels from (x, y) along the angle (radians,
// device y downwards); only the outline when both colours are equal.
void DisegnaPuntaFreccia(CDC* dc, int x, int y, double angolo, double dimensione, COLORREF contorno,
                         COLORREF riempimento, int spessore);
