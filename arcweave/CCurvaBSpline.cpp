#include "arcweave/CCurvaBSpline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
constexpr double kScartoFine = 1e-7;
}

double** CreaPuntiControllo(int conta, int dimensione)
{
    if (conta < 1 || dimensione < 1) return nullptr;
    auto** controlli = static_cast<double**>(std::calloc(static_cast<std::size_t>(conta), sizeof(double*)));
    if (!controlli) return nullptr;
    for (int i = 0; i < conta; ++i) {
        controlli[i] = static_cast<double*>(std::calloc(4 * static_cast<std::size_t>(dimensione), sizeof(double)));
        if (!controlli[i]) {
            LiberaPuntiControllo(controlli, i);
            return nullptr;
        }
    }
    return controlli;
}

void LiberaPuntiControllo(double** controlli, int conta)
{
    if (!controlli) return;
    for (int i = 0; i < conta; ++i) std::free(controlli[i]);
    std::free(controlli);
}

bool CCurvaBSpline::Valida() const
{
    if (m_grado < 0 || m_grado > kGradoMassimoBSpline || !m_nodi || !m_controlli) return false;
    if (m_numeroControlli < m_grado + 1 || m_numeroNodi != m_numeroControlli + m_grado + 1) return false;
    for (int i = 0; i < m_numeroNodi; ++i) {
        if (!std::isfinite(m_nodi[i])) return false;
        if (i > 0 && m_nodi[i] < m_nodi[i - 1]) return false;
    }
    return true;
}

int CCurvaBSpline::PuntoInParametro(double u, double, double* punto)
{
    punto[0] = punto[1] = punto[2] = 0.0;
    // Evaluating a curve whose fields disagree would read past its arrays.
    if (m_grado < 0 || m_grado > kGradoMassimoBSpline || !m_nodi || !m_controlli || m_numeroControlli < m_grado + 1
        || m_numeroNodi < m_numeroControlli + m_grado + 1)
        return -1;

    if (m_intervalloU[0] < m_nodi[0]) m_intervalloU[0] = m_nodi[0];
    if (m_intervalloU[1] > m_nodi[m_numeroNodi - 1]) m_intervalloU[1] = m_nodi[m_numeroNodi - 1];
    const double inizio = m_intervalloU[0], fine = m_intervalloU[1];
    if (u < inizio) u = inizio;
    else if (u > fine) u = fine - kScartoFine;
    if (u >= fine - kScartoFine) u = fine - kScartoFine;

    const int p = m_grado;
    const int n = m_numeroControlli - 1;
    const int k = p + 1;
    int s;
    if (u == m_nodi[n + 1]) {
        s = n;
    } else {
        const double* inizioNodi = m_nodi;
        const double* fineNodi = m_nodi + n + k + 1;
        s = static_cast<int>(std::upper_bound(inizioNodi, fineNodi, u) - inizioNodi) - 1;
        if (s < 0) s = 0;
    }
    // Past the last valid span the last polynomial piece is extended rather than reading beyond
    // the control points.
    if (s > n) s = n;
    const int primo = s - p < 0 ? 0 : s - p;

    double N[kGradoMassimoBSpline + 1] = {};
    N[0] = 1.0;
    for (int j = 2; j <= k; ++j) {
        N[j - 1] = 0.0;
        int i = s - j + 1;
        for (int r = j - 2; r >= 0; --r) {
            ++i;
            double a = 0.0;
            if (i >= 0) {
                const double den = m_nodi[i + j - 1] - m_nodi[i];
                a = den != 0.0 ? (u - m_nodi[i]) / den : 0.0;
            }
            N[r + 1] = (1.0 - a) * N[r] + N[r + 1];
            N[r] = a * N[r];
        }
    }

    double somma[4] = {0.0, 0.0, 0.0, 0.0};
    for (int c = 0; c <= p; ++c) {
        const double* q = m_controlli[primo + c];
        for (int h = 0; h < 4; ++h) somma[h] += N[p - c] * q[h];
    }
    punto[0] = somma[0] / somma[3];
    punto[1] = somma[1] / somma[3];
    punto[2] = somma[2] / somma[3];
    return 0;
}

void CCurvaBSpline::Trasforma(double** m)
{
    if (!m_controlli) return;
    for (int i = 0; i < m_numeroControlli; ++i) {
        double* q = m_controlli[i];
        const double w = q[3];
        const double p[4] = {q[0] / w, q[1] / w, q[2] / w, 1.0};
        for (int r = 0; r < 3; ++r) {
            const double v = m[r][0] * p[0] + m[r][1] * p[1] + m[r][2] * p[2] + m[r][3] * p[3];
            q[r] = v * w;
        }
    }
}
