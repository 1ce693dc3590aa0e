#include "arcweave/CCurvaBezier.h"

int CCurvaBezier::ImpostaGrado(int grado)
{
    if (grado < 0 || grado >= kPuntiBezier) return -1;
    m_grado = grado;
    return 0;
}

int CCurvaBezier::PuntoInParametro(double u, double, double* punto)
{
    double b[kPuntiBezier];
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i <= m_grado; ++i) b[i] = m_controlli[i][c];
        for (int j = 1; j <= m_grado; ++j)
            for (int i = 0; i <= m_grado - j; ++i) b[i] = (1.0 - u) * b[i] + u * b[i + 1];
        punto[c] = b[0];
    }
    return 0;
}
