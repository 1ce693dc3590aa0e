// The spline library's interface: six plain functions exported by name with C linkage.
// Point lists are interleaved doubles x0, y0, x1, y1, ...; a count that comes back is only written,
// never read as a capacity; no function shows a message.
#pragma once

#include "platform/com/SafeArray.h"

#if defined(ARCWEAVE_LIBRERIA)
#define ARCWEAVE_API extern "C" __attribute__((visibility("default")))
#else
#define ARCWEAVE_API extern "C"
#endif

// Status of the tabulation and Bezier exports.
constexpr short kArcweaveRiuscito = 0;
constexpr short kArcweaveNumeroErrato = -1;      // bad point count or missing array
constexpr short kArcweaveTolleranzaErrata = -2;  // tolerance not greater than 0
constexpr short kArcweaveMemoriaEsaurita = -3;   // the working memory could not be had

// A tabulation writes at most this many points (16,400 bytes).
constexpr int kArcweaveMassimoPunti = 1025;
// Control points a Bezier export accepts; more are refused with kArcweaveNumeroErrato.
constexpr int kArcweaveMassimoPuntiBezier = 25;

// Least-squares circle through n >= 4 points given as separate x and y arrays. Returns the
// iteration in which the fit settled (0 ... 99), -1 when it did not settle (the last estimate is
// written all the same), -2 with nothing written when there are fewer than four points, a missing
// or non-finite input, or points that fit no circle (all equal or all on one line).
ARCWEAVE_API int CerchioMinimiQuadrati(int n, const double* x, const double* y, double* cx, double* cy, double* r);

// The Bezier curve of the n control points at t (t outside [0, 1] extrapolates); point receives
// x, y and 0.
ARCWEAVE_API short PuntoSuBezier(short n, const double* xy, double t, double* point);

// Cubic B-spline interpolating DXF fit points (points of three doubles x, y, z). A null tangent
// counts as none. Returns 0, or -1 (no working memory, more than 1638 kept points, singular
// system), -2 (fewer than two kept points, missing or non-finite input, no descriptor), -3 to -6
// (allocating, locking or resizing an array failed). Arrays created here are released by the
// caller with SafeArrayDestroy.
ARCWEAVE_API int SplineDXF_NURBS(int fitCount, const double* fitPoints, double tolerance, const double* startTangent,
                                 const double* endTangent, LONG riservato, short* degree, int* knotCount,
                                 int* controlCount, SAFEARRAY** knots, SAFEARRAY** controlPoints);

// The same curve (mode 0), or the B-spline of count control points and knotCount knots (any other
// mode), tabulated within step. *pointsOut receives a block of *pointCount x, y, z points with
// 80 spare bytes, allocated with malloc: the caller frees it with free() whenever it is not null,
// also when the status is -1 because the tabulation gave two points or fewer.
ARCWEAVE_API int SplineDXF_NURBS_Diretta(int mode, int count, const double* points, double tolerance,
                                         const double* startTangent, const double* endTangent, LONG riservato,
                                         int knotCount, const double* knots, double step, int* pointCount,
                                         double** pointsOut);

// The Bezier curve of the n control points tabulated within step (at most 25 control points).
ARCWEAVE_API short TabulaArcweave2(short n, const double* xy, double step, int* nOut, double* out);

// The clamped uniform quadratic B-spline of the n control points tabulated within step: 0, or
// -1 (n < 1), -2 (step not greater than 0), -3; nothing is written unless the result is 0.
ARCWEAVE_API short TabulaArcweave(short n, const double* xy, double step, int* nOut, double* out);
