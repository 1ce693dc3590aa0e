// Circles, arcs and lines drawn so that only their part inside a device rectangle reaches the device,
// with coordinates inside that rectangle whatever the zoom. They use the DC's current pen, background
// and raster operation and leave them as they were.
#pragma once

#include "platform/core/CRect.h"
#include "platform/core/WinTypes.h"

class CDC;

// Points of the shared polyline buffer; longer polylines are drawn in pieces of this size.
constexpr int PUNTI_POLILINEA = 3600;

// Entity angles (radians, counter-clockwise, y up); equal angles ask for the whole circle.
// Answers the number of visible intervals of the whole circle, 0 when none lies in the rectangle.
int DisegnaCerchioClippato(double cx, double cy, double raggio, double angolo1, double angolo2, const CRect* rettangolo,
                           CDC* dc);
// Screen angles (y down): the point of σ is (cx + R cos σ, cy + R sin σ).
void DisegnaArcoPolilinea(double cx, double cy, double raggio, double inizio, double fine, double passo, CDC* dc);
// qsort order of doubles; −1 when either is not a number.
int ConfrontaDouble(const double* a, const double* b);
// False when nothing of the line lies in the rectangle.
bool DisegnaLineaClippata(double x1, double y1, double x2, double y2, const CRect* rettangolo, CDC* dc);
// The four sides of the box with corners (x1, y1) and (x2, y2), each as DisegnaLineaClippata draws it:
// x1 from y1 to y2, x2 from y1 to y2, y1 from x1 to x2, y2 from x1 to x2.
void DisegnaLatiClippati(double x1, double y1, double x2, double y2, const CRect* rettangolo, CDC* dc);
// The clipped ends are written back.
bool DisegnaLineaClippataIntera(int* x1, int* y1, int* x2, int* y2, const CRect* rettangolo, CDC* dc);
void DisegnaLineaAntialias(CDC* dc, int x1, int y1, int x2, int y2, COLORREF colore);

// The part of the segment inside the rectangle (edges included); false when there is none.
bool RitagliaLineaRettangolo(double& x1, double& y1, double& x2, double& y2, const CRect& r);
