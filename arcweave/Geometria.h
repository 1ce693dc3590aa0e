// Vector, line, plane and parameter-list routines of the spline library on plain arrays of doubles.
// 3-D points are x, y, z; 2-D points x, y; a line is a point and a direction; a plane is a, b, c, d
// with a unit normal. Status out-parameters receive 0, or -1 when the geometry is degenerate.
#pragma once

double DistanzaPunti3D(const double* a, const double* b);
double DistanzaPunti2D(const double* a, const double* b);
double ModuloVettore(const double* v);
double NormalizzaVettore(double* v);
double ProdottoScalare(const double* a, const double* b);
void ProdottoVettoriale(const double* a, const double* b, double* out);
double AngoloVettori(double* a, double* b);

void PianoPerTrePunti(const double* p, const double* a, const double* b, double* piano, int* stato);
void PuntoVicinoRette(const double* rettaA, const double* rettaB, double* out, int* stato);
double DistanzaPuntoRetta(const double* p, const double* a, const double* b, int* stato);
double ProiezionePuntoRetta(const double* p, const double* a, const double* b, double* piede, int* stato);

void OrientaPolilinee2D(int contaA, double* a, int contaB, double* b);
void OrientaPolilinee3D(int contaA, double* a, int contaB, double* b);
void InvertiPunti2D(int conta, double* punti);
void InvertiPunti3D(int conta, double* punti);
void ScambiaPunti2D(double* a, double* b);
void ScambiaPunti3D(double* a, double* b);
void ScambiaValori(double* a, double* b);
void ScambiaParole(unsigned int* a, unsigned int* b);
void ScambiaTerne(unsigned int* a, unsigned int* b);

// list1 must have room for count1 + count2 values.
void FondiParametri(int* conta1, double* lista1, int conta2, const double* lista2);
// out must have room for count values.
void NodiMultipli(int molteplicita, int conta, const double* nodi, int* contaOut, double* out);
