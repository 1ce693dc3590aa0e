// The clamped uniform quadratic B-spline of TabulaArcweave, tabulated two ways: as a general
// CCurvaBSpline, and without building one: the same parameters and the same points, bit for bit,
// in a fraction of the time. Flatness is decided from each
// polynomial piece's second derivative wherever that decision is clear by a wide margin of the
// rounding; the few tests near the tolerance sample the curve exactly as the general path does.
#pragma once

#include <vector>

#include "arcweave/CCurvaBSpline.h"

// Largest control-point coordinate taken by the fast path: beyond it the general distance routine
// overflows its squares and calls every sample flat, which the general path is left to do.
constexpr double kTabulazioneQuadraticaMassimo = 1e70;

// n >= 3 control points xy (interleaved x, y), tolerance passo > 0. Writes the points interleaved
// to out (room for 1,025) and their count to *conta. False with nothing written when the input is
// outside the fast path's range (fewer than three points, a coordinate not finite or beyond
// kTabulazioneQuadraticaMassimo): the caller tabulates the general curve instead.
bool TabulaQuadraticaUniforme(int n, const double* xy, double passo, int* conta, double* out);

// The same curve as a general CCurvaBSpline (degree n - 1 below three points), owning its knots
// and control points.
class CurvaQuadraticaGenerale
{
public:
    CurvaQuadraticaGenerale(int n, const double* xy);
    ~CurvaQuadraticaGenerale();
    CurvaQuadraticaGenerale(const CurvaQuadraticaGenerale&) = delete;
    CurvaQuadraticaGenerale& operator=(const CurvaQuadraticaGenerale&) = delete;
    // None when memory for the control points ran out.
    CCurvaBSpline* Curva() { return m_curva.m_controlli ? &m_curva : nullptr; }

private:
    std::vector<double> m_nodi;
    double m_rotture[2] = {0.0, 1.0};
    CCurvaBSpline m_curva;
};

// That curve through TabulaCurva: points of three doubles from malloc, *conta of them (free with
// CCurvaParametrica::LiberaPunti); none when memory runs out.
double* TabulaQuadraticaGenerale(int n, const double* xy, double passo, int* conta);
