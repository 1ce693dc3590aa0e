// A quick test that a ray cannot cross a site, taken before the general crossing.
#pragma once

#include <algorithm>
#include <cmath>

#include "geometry/ElementoGeometrico.h"
#include "geometry/RegoleNumeriche.h"

namespace detail
{
// True when the piece of ray from (ox, oy) along the unit (ux, uy) up to length l surely has no
// crossing with the segment or arc g within the crossing's tolerance (well below 'fuori'), or one
// only a hair from the ray's start: a segment clearly not parallel to the ray with an end at the
// ray's start, to the last digits (the crossing is an end of both, which the general crossing
// does not count, or so near the start that it bounds nothing; passing over a site only widens
// the search, never narrows it); a
// line missing the arc's circle, or meeting it only beyond the piece, or only on the centre's
// side of the chord of an arc shorter than a half turn (the arc keeps to the other side). False
// when unsure.
inline bool PassaFuori(const ElementoGeometrico& g, double ox, double oy, double ux, double uy, double l, double fuori)
{
    if (g.tipo == ELEMENTO_SEGMENTO) {
        const double vicino = 1e-9 * (1 + std::fabs(ox) + std::fabs(oy));
        const bool primo = std::fabs(g.x1 - ox) + std::fabs(g.y1 - oy) < vicino;
        if (!primo && !(std::fabs(g.x2 - ox) + std::fabs(g.y2 - oy) < vicino)) return false;
        const double wx = g.x2 - g.x1, wy = g.y2 - g.y1, croce = ux * wy - uy * wx;
        return croce * croce > 1e-6 * (wx * wx + wy * wy);
    }
    if (g.tipo != ELEMENTO_ARCO) return false;
    const double R = std::fabs(g.raggio);
    if (!std::isfinite(R)) return false;
    // The half chord's rounding near a tangent, for large radii.
    const double margine = fuori + 1e-7 * R;
    const double vx = g.xc - ox, vy = g.yc - oy;
    const double lungo = ux * vx + uy * vy, lato = ux * vy - uy * vx;
    if (std::fabs(lato) > R + margine) return true;
    const double h = std::sqrt(std::max(R * R - lato * lato, 0.0));
    if (lungo + h < -margine || lungo - h > l + margine) return true;
    const double S = DifferenzaAngoloAntiorario(g.angolo1, g.angolo2);
    if (!(S > 0 && S < PI_GRECO - 0.05)) return false;
    const double kx = g.x2 - g.x1, ky = g.y2 - g.y1, k = std::sqrt(kx * kx + ky * ky);
    if (!(k > 0)) return false;
    // Sides of the chord's line, scaled by the chord's length.
    auto latoCorda = [&](double px, double py) { return kx * (py - g.y1) - ky * (px - g.x1); };
    const double centro = latoCorda(g.xc, g.yc), soglia = margine * k;
    if (!(std::fabs(centro) > soglia)) return false;
    const double verso = centro > 0 ? 1 : -1;
    return verso * latoCorda(ox + (lungo - h) * ux, oy + (lungo - h) * uy) > soglia &&
           verso * latoCorda(ox + (lungo + h) * ux, oy + (lungo + h) * uy) > soglia;
}
} // namespace detail
