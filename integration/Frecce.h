// Arrows drawn on device contexts. Angles are in radians, counter-clockwise on the screen
// (device y grows downwards).
#pragma once

#include "platform/core/WinTypes.h"

class CDC;

// A closed arrowhead whose tip lies dimensione/2 pixels from (x, y) along the angle;
// only the outline when both colours are equal.
void DisegnaPuntaFreccia(CDC* dc, int x, int y, double angolo, double dimensione, COLORREF contorno,
                         COLORREF riempimento, int spessore);

// A block arrow (head from 0 to 1, shaft from -1 to 0, times the scale) centred on (x, y);
// only the outline when both colours are equal.
void DisegnaSimboloFreccia(CDC* dc, int x, int y, double angolo, double scala, COLORREF contorno,
                           COLORREF riempimento, int spessore);

// A black arrow from (x, y), lunghezza pixels long, with a filled head of side 2/3 of it.
void DisegnaFreccia(CDC* dc, int x, int y, double angolo, double lunghezza);
