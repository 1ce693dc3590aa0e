// Plane polygons and frames of the spline library: area and centroid, containment by crossing
// parity, orientation of float point lists, line-plane meeting, rotation about an axis, frames.
// 4 x 4 matrices are sixteen doubles row by row acting on row vectors (x, y, z, 1).
#pragma once

int AreaBaricentro(const double* x, const double* y, int n, double* cx, double* cy, double* area);
int PuntoInterno(int n, const double* x, const double* y, double px, double py);
void OrientaPoligono(short verso, float* punti, int n);
void VersoPoligono(short verso, const float* punti, int n, short* risultato);
int IntersezioneRettaPiano(const double* p, const double* d, const double* piano, double* out);
double* RuotaAttornoAsse(double* p, const double* a, double* d, double angolo, double* out);
void ProdottoMatrici4x4(const double* A, const double* B, double* C);
void MatriceRiferimento(const double* o1, const double* e1, const double* e2, const double* e3, const double* o2,
                        const double* f1, const double* f2, const double* f3, double R[3][3], double t[3]);
void RiferimentoLocale(short modo, const double* normale, int n, double* punti, double* origine, double* asseX,
                       double* asseY, double* asseZ);
