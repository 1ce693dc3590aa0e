// The footprint's raster: drawing units per pixel for the extents of the drawing.
#pragma once

#include "geometry/CQuadrotto.h"

// 1, unless the larger side is under 400 (then side / 400) or over 3000 (side / 3000).
double PassoPixelIngombro(const CQuadrotto& estensione);
