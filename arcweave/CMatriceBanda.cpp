#include "arcweave/CMatriceBanda.h"

#include <cmath>
#include <cstdlib>

#include "arcweave/CArrayPunti.h"

namespace {
constexpr double kPivotMinimo = 1e-9;
}

CMatriceBanda::CMatriceBanda(int n, int b, int* stato)
{
    if (stato) *stato = 0;
    if (n < 1 || b < 0) {
        if (stato) *stato = -1;
        return;
    }
    if (b >= n) b = n - 1;
    const long long totale = (2LL * n - b) * (b + 1) - n;
    m_inizioRiga = static_cast<std::ptrdiff_t*>(std::malloc(static_cast<std::size_t>(n) * sizeof(std::ptrdiff_t)));
    m_dati = static_cast<double*>(std::calloc(static_cast<std::size_t>(totale), sizeof(double)));
    if (!m_inizioRiga || !m_dati) {
        std::free(m_inizioRiga);
        std::free(m_dati);
        m_inizioRiga = nullptr;
        m_dati = nullptr;
        if (stato) *stato = -1;
        return;
    }
    std::ptrdiff_t posizione = 0;
    for (int i = 0; i < n; ++i) {
        const int primo = i - b < 0 ? 0 : i - b;
        const int ultimo = i + b > n - 1 ? n - 1 : i + b;
        m_inizioRiga[i] = posizione - primo;
        posizione += ultimo - primo + 1;
    }
    m_semiBanda = b;
    m_righe = m_colonne = n;
    m_memorizzati = static_cast<int>(totale);
}

CMatriceBanda::~CMatriceBanda()
{
    std::free(m_inizioRiga);
    std::free(m_dati);
}

double& CMatriceBanda::Elemento(int i, int j)
{
    m_zero = 0.0;
    if (m_righe <= 0 || i < 0 || i >= m_righe) return m_zero;
    j %= m_colonne;
    if (j < 0) j += m_colonne;
    if (std::abs(j - i) > m_semiBanda) return m_zero;
    return m_dati[m_inizioRiga[i] + j];
}

int CMatriceBanda::Fattorizza()
{
    if (m_fattorizzata) return 0;
    if (m_righe <= 0) return -1;
    const int n = m_righe, b = m_semiBanda;
    auto a = [&](int i, int j) -> double& { return m_dati[m_inizioRiga[i] + j]; };
    if (std::fabs(a(0, 0)) <= kPivotMinimo) return -1;
    for (int i = 1; i < n; ++i) {
        for (int j = i - b < 0 ? 0 : i - b; j < i; ++j) {
            if (a(i, j) == 0.0) continue;
            a(i, j) /= a(j, j);
            const int fine = j + b > n - 1 ? n - 1 : j + b;
            for (int k = j + 1; k <= fine; ++k)
                if (a(j, k) != 0.0) a(i, k) -= a(i, j) * a(j, k);
        }
        if (std::fabs(a(i, i)) <= kPivotMinimo) return -1;
    }
    m_fattorizzata = 1;
    return 0;
}

int CMatriceBanda::Risolvi(CArrayPuntiBase& termini, int scarto) const
{
    const int n = m_righe, b = m_semiBanda;
    // An unfactored matrix would give a silently wrong solution.
    if (!m_fattorizzata || scarto < 0 || termini.Conta() - scarto < n) return -1;
    for (int i = 0; i < n; ++i) {
        CVettore3D& x = termini.Punto(scarto + i);
        for (int j = i - b < 0 ? 0 : i - b; j < i; ++j) x -= Valore(i, j) * termini.Punto(scarto + j);
    }
    for (int i = n - 1; i >= 0; --i) {
        CVettore3D& x = termini.Punto(scarto + i);
        const int fine = i + b > n - 1 ? n - 1 : i + b;
        for (int j = i + 1; j <= fine; ++j) x -= Valore(i, j) * termini.Punto(scarto + j);
        x /= Valore(i, i);
    }
    return 0;
}
