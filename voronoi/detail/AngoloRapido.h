// The angle of a vector without the library's arc tangent, for comparisons that take the library's
// value only where this one's bound cannot decide them.
#pragma once

#include <cmath>

namespace detail
{
// Bound of |AngoloRapido(y, x) - atan2(y, x)| in radians, for finite (x, y) not both zero: the
// polynomial's own error is below 4e-11 (checked densely over [0, 1] against a long double arc
// tangent), the rest rounding.
constexpr double ANGOLO_RAPIDO_ERRORE = 1e-9;

// atan2(y, x) to within ANGOLO_RAPIDO_ERRORE: atan(z) = z P(z^2) on [0, 1] (a Chebyshev fit of
// degree 11 in z^2), the octants by symmetry, the signed zeros as atan2 takes them.
inline double AngoloRapido(double y, double x)
{
    const double ax = std::fabs(x), ay = std::fabs(y);
    const bool scambia = ay > ax;
    const double z = scambia ? ax / ay : ay / ax;
    const double u = z * z;
    double p = -0.0006633954571104787;
    p = p * u + 0.00473248419342192;
    p = p * u - 0.015828322749149415;
    p = p * u + 0.033826218952786875;
    p = p * u - 0.05395668057137172;
    p = p * u + 0.07228278345377252;
    p = p * u - 0.08974171958363882;
    p = p * u + 0.11091922963683302;
    p = p * u - 0.14283813255743194;
    p = p * u + 0.19999901102171555;
    p = p * u - 0.3333333129088999;
    p = p * u + 0.9999999999293037;
    double a = z * p;
    if (scambia) a = 1.5707963267948966 - a;
    if (x < 0) a = 3.141592653589793 - a;
    return std::signbit(y) ? -a : a;
}
// Whether the wrapped difference of the arc tangents of two vectors, atan2(b) - atan2(a) in
// (-pi, pi], surely has the sign of their cross product croce (norme: the product of their
// squared lengths): the library's arc tangents are within an ulp or two, their difference within
// 2e-15 of the angle between the vectors, and here that angle is at least 1e-13 from 0 and from
// pi, a hundred times more (the cross product's own rounding far below).
inline bool CroceDaIlSegno(double croce, double norme)
{
    return norme > 1e-280 && norme < 1e300 && croce * croce >= 1e-26 * norme;
}
} // namespace detail
