// Helpers of the curve module that the exports do not need: dense matrices, spline values and
// knot searches, nearest point on a patch, and building, reversing and copying B-splines.
#pragma once

#include <cstdint>

class CCurvaBSpline;
class CCurvaParametrica;

// rows x columns doubles set to zero, as row pointers; none when memory runs out.
double** CreaMatrice(int righe, int colonne);
void LiberaMatrice(double** m, int righe);
void CopiaMatrice(double* const* da, int righe, int colonne, double** a);
// out is columns x rows.
void TrasponiMatrice(double* const* m, int righe, int colonne, double** out);
// out (r x c) = a (r x n) * b (n x c); out must be another matrix than a and b.
void MoltiplicaMatrici(double* const* a, double* const* b, int r, int n, int c, double** out);
// Gauss-Jordan with full pivoting, in place; returns the determinant, 0 (matrix left partly
// reduced) when a pivot is exactly 0.
double InvertiMatrice(double** m, int n);

// The j-th derivative at x of the spline of order k with n coefficients on the knots
// t[0 .. n + k - 1]; 0 when j >= k or the arguments do not make a spline.
double ValoreSpline(const double* nodi, const double* coefficienti, int n, int k, double x, int j);
// In the non-decreasing a[1 .. n] (a[0] unused), l with a[l] <= x < a[l + 1]; returns -1 when
// x < a[1] (l = 1), 1 when x >= a[n] (l = n), 0 otherwise.
int CercaIntervalloOrdinato(const double* a, int n, double x, int& l);
// n + 1 values from a to b in n equal steps, the last exactly b.
void DividiUniforme(double a, double b, int n, double* valori);
// The knots and the two parameters mapped so that the first knot is 0 and the last 1.
void NormalizzaNodi(double* nodi, int conta, double& u0, double& u1);

// For an object of two parameters, the (u, v) nearest to punto by a shrinking grid search, then
// the point and its derivatives there; returns the distance. A curve returns 1e20 and no result.
double PuntoPiuVicino(CCurvaParametrica& oggetto, const double* punto, double& u, double& v, double* puntoOut,
                      double* du, double* dv, double* duv);

// Reverses the control points and reflects the knots, the breakpoints and the range.
void InvertiBSpline(CCurvaBSpline& curva);
// Every field of da into a, with arrays of its own (a's former arrays are not freed); -1 when
// memory runs out, a then left without arrays.
int CopiaBSpline(const CCurvaBSpline& da, CCurvaBSpline& a);
// Frees the arrays of a curve filled by the functions here.
void LiberaBSpline(CCurvaBSpline& curva);

// The intersection of the line p1-p2 with the line q1-q2 (x, y); -1 when they are parallel.
int IntersezioneRette(const double* p1, const double* p2, const double* q1, const double* q2, double* out);
// The exact circular arc as a rational quadratic B-spline of 1 to 4 segments of at most 90
// degrees; angles in radians from asseX towards asseY, the arc running from inizio to fine.
int ArcoCircolare(CCurvaBSpline& curva, const double* centro, double raggio, const double* asseX, const double* asseY,
                  double inizio, double fine);
// Fills a curve from a flat array of disponibili doubles laid out as: kind, degree; the knot,
// control and breakpoint counts; the knots; the weights; the x, then y, then z of the controls;
// the range; a normal vector (three values, read past: a plane curve keeps none); the breakpoints.
// -1 and nothing kept when the counts overrun the array or the curve would not evaluate.
int CaricaDaValori(CCurvaBSpline& curva, const double* valori, int disponibili);
// value * 65536 truncated toward zero, held within 32 bits.
std::int32_t InFissa16(double valore);
