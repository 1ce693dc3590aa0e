#include "arcweave/Geometria.h"

#include <cmath>
#include <vector>

double DistanzaPunti3D(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double DistanzaPunti2D(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1];
    return std::sqrt(dx * dx + dy * dy);
}

double ModuloVettore(const double* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

double NormalizzaVettore(double* v)
{
    const double l = ModuloVettore(v);
    if (l > 0.0) {
        v[0] /= l;
        v[1] /= l;
        v[2] /= l;
    }
    return l;
}

double ProdottoScalare(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void ProdottoVettoriale(const double* a, const double* b, double* out)
{
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

double AngoloVettori(double* a, double* b)
{
    NormalizzaVettore(a);
    NormalizzaVettore(b);
    double c = ProdottoScalare(a, b);
    // Rounding may push the cosine of parallel unit vectors just past 1.
    if (c > 1.0) c = 1.0;
    if (c < -1.0) c = -1.0;
    return std::acos(c);
}

void PianoPerTrePunti(const double* p, const double* a, const double* b, double* piano, int* stato)
{
    const double u[3] = {a[0] - p[0], a[1] - p[1], a[2] - p[2]};
    const double v[3] = {b[0] - p[0], b[1] - p[1], b[2] - p[2]};
    ProdottoVettoriale(u, v, piano);
    if (piano[0] == 0.0 && piano[1] == 0.0 && piano[2] == 0.0) {
        *stato = -1;
        return;
    }
    NormalizzaVettore(piano);
    piano[3] = -ProdottoScalare(piano, p);
    *stato = 0;
}

void PuntoVicinoRette(const double* rettaA, const double* rettaB, double* out, int* stato)
{
    const double* pA = rettaA;
    const double* dA = rettaA + 3;
    const double* pB = rettaB;
    const double* dB = rettaB + 3;
    double c[3];
    ProdottoVettoriale(dA, dB, c);
    const double c2 = ProdottoScalare(c, c);
    if (c2 == 0.0) {
        *stato = -1;
        return;
    }
    const double w[3] = {pB[0] - pA[0], pB[1] - pA[1], pB[2] - pA[2]};
    double dBxC[3];
    ProdottoVettoriale(dB, c, dBxC);
    const double t = ProdottoScalare(w, dBxC) / c2;
    out[0] = pA[0] + t * dA[0];
    out[1] = pA[1] + t * dA[1];
    out[2] = pA[2] + t * dA[2];
    *stato = 0;
}

double ProiezionePuntoRetta(const double* p, const double* a, const double* b, double* piede, int* stato)
{
    double piano[4] = {0, 0, 0, 0};
    PianoPerTrePunti(p, a, b, piano, stato);
    if (*stato != 0) {
        piede[0] = p[0];
        piede[1] = p[1];
        piede[2] = p[2];
        return 0.0;
    }
    double rettaA[6] = {a[0], a[1], a[2], b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    NormalizzaVettore(rettaA + 3);
    double rettaP[6] = {p[0], p[1], p[2], 0, 0, 0};
    ProdottoVettoriale(rettaA + 3, piano, rettaP + 3);
    PuntoVicinoRette(rettaA, rettaP, piede, stato);
    if (*stato != 0) {
        piede[0] = p[0];
        piede[1] = p[1];
        piede[2] = p[2];
        return 0.0;
    }
    return DistanzaPunti3D(p, piede);
}

double DistanzaPuntoRetta(const double* p, const double* a, const double* b, int* stato)
{
    double piede[3];
    return ProiezionePuntoRetta(p, a, b, piede, stato);
}

namespace {

template <int D>
void InvertiPunti(int conta, double* punti)
{
    for (int i = 0; i < conta / 2; ++i)
        for (int k = 0; k < D; ++k) {
            const double t = punti[i * D + k];
            punti[i * D + k] = punti[(conta - 1 - i) * D + k];
            punti[(conta - 1 - i) * D + k] = t;
        }
}

template <int D>
void OrientaPolilinee(int contaA, double* a, int contaB, double* b, double (*distanza)(const double*, const double*))
{
    if (contaA < 1 || contaB < 1) return;
    const double* aPrimo = a;
    const double* aUltimo = a + (contaA - 1) * D;
    const double* bPrimo = b;
    const double* bUltimo = b + (contaB - 1) * D;
    const double d[4] = {distanza(aPrimo, bPrimo), distanza(aPrimo, bUltimo), distanza(aUltimo, bPrimo),
                         distanza(aUltimo, bUltimo)};
    int scelta = 0;
    for (int i = 1; i < 4; ++i)
        if (d[i] < d[scelta]) scelta = i;
    if (scelta == 0 || scelta == 1) InvertiPunti<D>(contaA, a);
    if (scelta == 1 || scelta == 3) InvertiPunti<D>(contaB, b);
}

} // namespace

void OrientaPolilinee2D(int contaA, double* a, int contaB, double* b)
{
    OrientaPolilinee<2>(contaA, a, contaB, b, DistanzaPunti2D);
}

void OrientaPolilinee3D(int contaA, double* a, int contaB, double* b)
{
    OrientaPolilinee<3>(contaA, a, contaB, b, DistanzaPunti3D);
}

void InvertiPunti2D(int conta, double* punti)
{
    InvertiPunti<2>(conta, punti);
}

void InvertiPunti3D(int conta, double* punti)
{
    InvertiPunti<3>(conta, punti);
}

void ScambiaValori(double* a, double* b)
{
    const double t = *a;
    *a = *b;
    *b = t;
}

void ScambiaPunti2D(double* a, double* b)
{
    ScambiaValori(a, b);
    ScambiaValori(a + 1, b + 1);
}

void ScambiaPunti3D(double* a, double* b)
{
    ScambiaValori(a, b);
    ScambiaValori(a + 1, b + 1);
    ScambiaValori(a + 2, b + 2);
}

void ScambiaParole(unsigned int* a, unsigned int* b)
{
    const unsigned int t = *a;
    *a = *b;
    *b = t;
}

void ScambiaTerne(unsigned int* a, unsigned int* b)
{
    for (int i = 0; i < 3; ++i) ScambiaParole(a + i, b + i);
}

void FondiParametri(int* conta1, double* lista1, int conta2, const double* lista2)
{
    const int n1 = *conta1;
    double lo = 1e7, hi = -1e7;
    for (int i = 0; i < n1; ++i) {
        if (lista1[i] < lo) lo = lista1[i];
        if (lista1[i] > hi) hi = lista1[i];
    }
    const bool invertita = n1 > 0 && lista1[0] > lista1[n1 - 1];
    if (invertita)
        for (int i = 0; i < n1 / 2; ++i) ScambiaValori(&lista1[i], &lista1[n1 - 1 - i]);

    std::vector<double> fusa;
    fusa.reserve(static_cast<std::size_t>(n1) + (conta2 > 0 ? conta2 : 0) + 1);
    auto prendi = [&](double v) {
        if (fusa.empty() || v != fusa.back()) fusa.push_back(v);
    };
    auto dentro = [&](double v) { return v >= lo && v <= hi; };
    int i = 0, j = 0;
    while (i < n1 && j < conta2) {
        if (!dentro(lista2[j])) {
            ++j;
        } else if (lista1[i] < lista2[j]) {
            prendi(lista1[i++]);
        } else if (lista2[j] < lista1[i]) {
            prendi(lista2[j++]);
        } else {
            prendi(lista1[i]);
            ++i;
            ++j;
        }
    }
    for (; i < n1; ++i) prendi(lista1[i]);
    for (; j < conta2; ++j)
        if (dentro(lista2[j])) prendi(lista2[j]);

    const int n = static_cast<int>(fusa.size());
    for (int k = 0; k < n; ++k) lista1[k] = invertita ? fusa[n - 1 - k] : fusa[k];
    *conta1 = n;
}

void NodiMultipli(int molteplicita, int conta, const double* nodi, int* contaOut, double* out)
{
    int n = 0;
    if (molteplicita == 1) {
        for (int i = 1; i < conta - 1; ++i) out[n++] = nodi[i];
        *contaOut = n;
        return;
    }
    int corsa = 1;
    for (int i = 1; i < conta; ++i) {
        corsa = nodi[i] == nodi[i - 1] ? corsa + 1 : 1;
        if (corsa >= molteplicita && (n == 0 || out[n - 1] != nodi[i])) out[n++] = nodi[i];
    }
    *contaOut = n;
}
