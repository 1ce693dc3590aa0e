// Changes of basis for curve and patch coefficients: Bezier degree elevation, polynomial
// reparametrisation, power basis to Bezier control points, upper-triangular inverse.
// The tables fix the limits; calls beyond them change nothing.
#pragma once

constexpr int kGradoMassimoElevazione = 19;
constexpr int kGradoMassimoRiparametrizzazione = 20;
constexpr int kGradoMassimoPotenze = 24;

void ElevaGradoBezier(int n, int m, double in[3][20], double out[3][20]);
void RiparametrizzaPolinomio(const double a[2], const double b[2], int n, const double in[], double out[]);
// in and out: n + 1 row pointers, each to m + 1 records of x, y, z, w.
void PotenzeABezier(int n, int m, double* const* in, double* const* out);
void InversaTriangolare(int n, const double A[25][25], double X[25][25]);
