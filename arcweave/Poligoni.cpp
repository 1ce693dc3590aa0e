#include "arcweave/Poligoni.h"

#include <cmath>
#include <numbers>

#include "arcweave/Geometria.h"

int AreaBaricentro(const double* x, const double* y, int n, double* cx, double* cy, double* area)
{
    if (n < 3) return 1;
    double a2 = 0.0, sx = 0.0, sy = 0.0;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const double w = x[j] * y[i] - x[i] * y[j];
        a2 += w;
        sx += (x[i] + x[j]) * w;
        sy += (y[i] + y[j]) * w;
    }
    *area = a2 / 2.0;
    if (a2 == 0.0) return 2;
    *cx = sx / (3.0 * a2);
    *cy = sy / (3.0 * a2);
    return 0;
}

int PuntoInterno(int n, const double* x, const double* y, double px, double py)
{
    int dentro = 0;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const bool attraversa = (y[i] <= py && py < y[j]) || (y[j] <= py && py < y[i]);
        if (attraversa && x[i] + (x[j] - x[i]) * (py - y[i]) / (y[j] - y[i]) > px) dentro = !dentro;
    }
    return dentro;
}

namespace {

double DoppiaAreaAperta(const float* punti, int n)
{
    double s = 0.0;
    for (int i = 1; i < n; ++i) {
        const float* p = punti + 3 * (i - 1);
        const float* q = punti + 3 * i;
        s += static_cast<double>(p[0]) * q[1] - static_cast<double>(p[1]) * q[0];
    }
    return s;
}

bool DaInvertire(short verso, double s)
{
    return (verso == -1 && s < 0.0) || (verso == 1 && s > 0.0);
}

} // namespace

void OrientaPoligono(short verso, float* punti, int n)
{
    if (!DaInvertire(verso, DoppiaAreaAperta(punti, n))) return;
    auto* parole = reinterpret_cast<unsigned int*>(punti);
    static_assert(sizeof(float) == sizeof(unsigned int));
    for (int i = 0; i < n / 2; ++i) ScambiaTerne(parole + 3 * i, parole + 3 * (n - 1 - i));
}

void VersoPoligono(short verso, const float* punti, int n, short* risultato)
{
    *risultato = DaInvertire(verso, DoppiaAreaAperta(punti, n)) ? static_cast<short>(-verso) : verso;
}

int IntersezioneRettaPiano(const double* p, const double* d, const double* piano, double* out)
{
    const double den = ProdottoScalare(piano, d);
    if (den == 0.0) return -1;
    const double t = -(ProdottoScalare(piano, p) + piano[3]) / den;
    out[0] = p[0] + t * d[0];
    out[1] = p[1] + t * d[1];
    out[2] = p[2] + t * d[2];
    return 0;
}

void ProdottoMatrici4x4(const double* A, const double* B, double* C)
{
    // Built apart so that C may be A or B.
    double r[16] = {};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) r[i * 4 + j] += A[i * 4 + k] * B[k * 4 + j];
    for (int i = 0; i < 16; ++i) C[i] = r[i];
}

double* RuotaAttornoAsse(double* p, const double* a, double* d, double angolo, double* out)
{
    NormalizzaVettore(d);
    const double radianti = angolo * std::numbers::pi / 180.0;
    const double c = std::cos(radianti), s = std::sin(radianti);
    const double v = std::sqrt(d[1] * d[1] + d[2] * d[2]);
    const double l = ModuloVettore(d);

    double T1[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -a[0], -a[1], -a[2], 1};
    double T2[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, a[0], a[1], a[2], 1};
    double Rx[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (v != 0.0) {
        Rx[5] = d[2] / v;
        Rx[6] = d[1] / v;
        Rx[9] = -d[1] / v;
        Rx[10] = d[2] / v;
    }
    double Ry[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (l != 0.0) {
        Ry[0] = v / l;
        Ry[2] = d[0] / l;
        Ry[8] = -d[0] / l;
        Ry[10] = v / l;
    }
    const double Rz[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double RyT[16], RxT[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            RyT[i * 4 + j] = Ry[j * 4 + i];
            RxT[i * 4 + j] = Rx[j * 4 + i];
        }

    double M[16];
    ProdottoMatrici4x4(RxT, T2, M);
    ProdottoMatrici4x4(RyT, M, M);
    ProdottoMatrici4x4(Rz, M, M);
    ProdottoMatrici4x4(Ry, M, M);
    ProdottoMatrici4x4(Rx, M, M);
    ProdottoMatrici4x4(T1, M, M);

    const double q[4] = {p[0], p[1], p[2], 1.0};
    double r[3];
    for (int j = 0; j < 3; ++j) r[j] = q[0] * M[j] + q[1] * M[4 + j] + q[2] * M[8 + j] + q[3] * M[12 + j];
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
    return p;
}

void MatriceRiferimento(const double* o1, const double* e1, const double* e2, const double* e3, const double* o2,
                        const double* f1, const double* f2, const double* f3, double R[3][3], double t[3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) R[i][j] = e1[j] * f1[i] + e2[j] * f2[i] + e3[j] * f3[i];
    for (int i = 0; i < 3; ++i) t[i] = o2[i] - (R[i][0] * o1[0] + R[i][1] * o1[1] + R[i][2] * o1[2]);
}

namespace {

void Applica(const double R[3][3], const double t[3], int n, double* punti)
{
    for (int k = 0; k < n; ++k) {
        double* p = punti + 3 * k;
        const double q[3] = {p[0], p[1], p[2]};
        for (int i = 0; i < 3; ++i) p[i] = R[i][0] * q[0] + R[i][1] * q[1] + R[i][2] * q[2] + t[i];
    }
}

} // namespace

void RiferimentoLocale(short modo, const double* normale, int n, double* punti, double* origine, double* asseX,
                       double* asseY, double* asseZ)
{
    static const double zero[3] = {0, 0, 0};
    static const double mondoX[3] = {1, 0, 0}, mondoY[3] = {0, 1, 0}, mondoZ[3] = {0, 0, 1};
    double R[3][3], t[3];
    if (modo != 1) {
        MatriceRiferimento(zero, mondoX, mondoY, mondoZ, origine, asseX, asseY, asseZ, R, t);
        Applica(R, t, n, punti);
        return;
    }
    if (n < 1) return;
    for (int i = 0; i < 3; ++i) {
        origine[i] = punti[i];
        asseZ[i] = normale[i];
    }
    NormalizzaVettore(asseZ);
    int scelto = n - 1;
    for (int i = 1; i < n; ++i)
        if (DistanzaPunti3D(punti + 3 * i, origine) > 0.1) {
            scelto = i;
            break;
        }
    for (int i = 0; i < 3; ++i) asseX[i] = punti[3 * scelto + i] - origine[i];
    // The x axis is made perpendicular to the normal so that the frame is orthonormal and the
    // change of frame keeps distances.
    const double proiezione = ProdottoScalare(asseX, asseZ);
    for (int i = 0; i < 3; ++i) asseX[i] -= proiezione * asseZ[i];
    NormalizzaVettore(asseX);
    ProdottoVettoriale(asseZ, asseX, asseY);
    NormalizzaVettore(asseY);
    MatriceRiferimento(origine, asseX, asseY, asseZ, zero, mondoX, mondoY, mondoZ, R, t);
    Applica(R, t, n, punti);
}
