#include "arcweave/Basi.h"

#include <cmath>

namespace {

// Binomial coefficients up to 24, built once per call: cheap beside the conversions.
struct Binomiali {
    double c[25][25] = {};
    Binomiali()
    {
        for (int k = 0; k <= 24; ++k) {
            c[k][0] = 1.0;
            for (int j = 1; j <= k; ++j) c[k][j] = c[k - 1][j - 1] + (j <= k - 1 ? c[k - 1][j] : 0.0);
        }
    }
};

} // namespace

void ElevaGradoBezier(int n, int m, double in[3][20], double out[3][20])
{
    if (n < 0 || m <= n || m > kGradoMassimoElevazione) return;
    for (int r = n; r < m; ++r) {
        for (int k = 0; k < 3; ++k) {
            out[k][0] = in[k][0];
            out[k][r + 1] = in[k][r];
            for (int i = 1; i <= r; ++i) {
                const double f = static_cast<double>(i) / (r + 1);
                out[k][i] = f * in[k][i - 1] + (1.0 - f) * in[k][i];
            }
        }
        if (r + 1 < m)
            for (int k = 0; k < 3; ++k)
                for (int i = 0; i <= r + 1; ++i) in[k][i] = out[k][i];
    }
}

void RiparametrizzaPolinomio(const double a[2], const double b[2], int n, const double in[], double out[])
{
    if (n < 0 || n > kGradoMassimoRiparametrizzazione || b[1] == b[0]) return;
    const Binomiali binomiali;
    const double s = (a[1] - a[0]) / (b[1] - b[0]);
    const double c = ((b[1] - b[0]) * a[0] - (a[1] - a[0]) * b[0]) / (b[1] - b[0]);
    out[1] = in[1];
    for (int i = 1; i <= n; ++i)
        for (int k = 1; k <= i + 1; ++k) {
            const double potenzaC = (i + 1 - k) == 0 ? 1.0 : std::pow(c, i + 1 - k);
            const double potenzaS = (k - 1) == 0 ? 1.0 : std::pow(s, k - 1);
            out[k] += binomiali.c[i][k - 1] * potenzaS * potenzaC * in[i + 1];
        }
}

void InversaTriangolare(int n, const double A[25][25], double X[25][25])
{
    if (n < 0 || n > kGradoMassimoPotenze) return;
    for (int k = 0; k <= n; ++k)
        if (A[k][k] == 0.0) return;
    for (int k = 0; k <= n; ++k) {
        for (int j = 0; j < k; ++j) X[k][j] = 0.0;
        X[k][k] = 1.0 / A[k][k];
        for (int j = k + 1; j <= n; ++j) {
            double somma = 0.0;
            for (int l = k; l < j; ++l) somma += X[k][l] * A[l][j];
            X[k][j] = -somma / A[j][j];
        }
    }
    static thread_local double E[25][25], XE[25][25];
    for (int giro = 0; giro < 5; ++giro) {
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j) {
                double somma = i == j ? -1.0 : 0.0;
                for (int l = 0; l <= n; ++l) somma += A[i][l] * X[l][j];
                E[i][j] = somma;
            }
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j) {
                double somma = 0.0;
                for (int l = 0; l <= n; ++l) somma += X[i][l] * E[l][j];
                XE[i][j] = somma;
            }
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j) X[i][j] -= XE[i][j];
    }
}

void PotenzeABezier(int n, int m, double* const* in, double* const* out)
{
    if (n < 0 || m < 0 || n > kGradoMassimoPotenze || m > kGradoMassimoPotenze) return;
    const Binomiali binomiali;
    static thread_local double Mn[25][25], Mm[25][25], Xn[25][25], Xm[25][25];
    auto riempi = [&](int grado, double M[25][25]) {
        for (int j = 0; j < 25; ++j)
            for (int i = 0; i < 25; ++i) M[j][i] = 0.0;
        for (int j = 0; j <= grado; ++j)
            for (int i = j; i <= grado; ++i)
                M[j][i] = binomiali.c[grado][j] * binomiali.c[grado - j][i - j] * ((i - j) % 2 ? -1.0 : 1.0);
    };
    const int gradoM = m < 1 ? 1 : m;
    riempi(n, Mn);
    riempi(gradoM, Mm);
    InversaTriangolare(n, Mn, Xn);
    InversaTriangolare(gradoM, Mm, Xm);
    for (int i = 0; i <= n; ++i)
        for (int k = 0; k <= m; ++k) {
            for (int c = 0; c < 3; ++c) {
                double somma = 0.0;
                for (int j = 0; j <= m; ++j)
                    for (int l = 0; l <= n; ++l) somma += Xn[l][i] * in[l][4 * j + c] * Xm[j][k];
                out[i][4 * k + c] = somma;
            }
            out[i][4 * k + 3] = 1.0;
        }
}
