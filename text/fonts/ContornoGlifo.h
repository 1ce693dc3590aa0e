// A TrueType glyph outline in the native quadratic form as a list of flagged points, the walk of
// those points into straight pieces and quadratic runs, and the tabulation of one run.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/WinTypes.h"

// flag: 1 on the outline, 0 a control point; 2 added on the last point of each contour.
struct PuntoGlifo
{
    double x = 0, y = 0;
    int flag = 0;
};

// The buffer's contours as points; false when a record runs past the buffer or its contour.
bool LeggiContornoNativo(const void* buffer, DWORD dimensione, std::vector<PuntoGlifo>& punti);

// Walks the points: two points on the outline give a piece, a contour's last point is joined to
// its first, and each run of control points goes out with its two ends (x, y interleaved).
void PercorriContorno(const std::vector<PuntoGlifo>& punti,
                      const std::function<void(double x1, double y1, double x2, double y2)>& segmento,
                      const std::function<void(const std::vector<double>& controllo)>& tratto);

// Tabulates one run through the spline library into uscita (x, y interleaved); the points are
// bounded by the library's buffer (2,500 points). False when the library refuses the run.
bool TabulaTratto(const std::vector<double>& controllo, double tolleranza, std::vector<double>& uscita);
