#include "arcweave/CVettoreNodi.h"

#include <cmath>

namespace {

constexpr double kUguaglianza = 1e-9;
constexpr int kMassimiPeriodi = 8;

bool GradoValido(int grado)
{
    return grado >= 1 && grado <= kGradoMassimoNodi;
}

} // namespace

CVettoreNodi::CVettoreNodi(int grado, int dimensione, int* stato) : CArrayValori(dimensione, stato), m_grado(grado)
{
    if (!GradoValido(grado) || dimensione >= kMassimoNodi + 1) {
        if (stato) *stato = -1;
    }
}

CVettoreNodi::CVettoreNodi(const CArrayValori& valori, int grado, int* stato) : CArrayValori(valori), m_grado(grado)
{
    if (stato) *stato = 0;
    if (valori.Conta() < 2 || valori.Conta() >= kMassimoNodi + 1 || !GradoValido(grado) || m_conta != valori.Conta()) {
        if (stato) *stato = -1;
        return;
    }
    m_periodo = m_dati[m_conta - 1] - m_dati[0];
    --m_conta;
    m_ultimoIndice = m_conta - 1;
}

CVettoreNodi::CVettoreNodi(const CVettoreNodi& altro)
    : CArrayValori(altro), m_grado(altro.m_grado), m_ultimoIndice(altro.m_ultimoIndice), m_periodo(altro.m_periodo)
{
}

double CVettoreNodi::Nodo(int i) const
{
    if (m_conta <= 0) return 0.0;
    const int k = Avvolgi(i);
    return k * m_periodo + m_dati[i];
}

int CVettoreNodi::Imposta(int i, double v)
{
    if (i == m_conta && m_conta > 0) {
        m_periodo = v - m_dati[0];
        return 0;
    }
    if (i < 0 || i >= m_conta) return -1;
    m_dati[i] = v;
    return 0;
}

void CVettoreNodi::Intervallo(double& inizio, double& fine) const
{
    inizio = Nodo(m_grado);
    fine = inizio + m_periodo;
}

double CVettoreNodi::Periodo() const
{
    if (m_conta > m_grado && m_dati[m_grado] == m_dati[0]) return 0.0;
    return m_periodo;
}

int CVettoreNodi::InserisciRipetuto(double v, int i, int n)
{
    if (n < 0 || m_conta + n > kMassimoNodi || i < 0 || i > m_conta) return -1;
    if (Allarga(i, n) != 0) return -1;
    for (int k = 0; k < n; ++k) m_dati[i + k] = v;
    return 0;
}

int CVettoreNodi::Rimuovi(int i, int n)
{
    if (m_conta <= 0 || n <= 0) return m_conta;
    Avvolgi(i);
    if (n > m_conta) n = m_conta;
    const int finoInFondo = m_conta - i < n ? m_conta - i : n;
    CArrayValori::Rimuovi(i, finoInFondo);
    if (n > finoInFondo) CArrayValori::Rimuovi(0, n - finoInFondo);
    m_ultimoIndice = m_conta > 0 ? m_conta - 1 : 0;
    return m_conta;
}

int CVettoreNodi::RiportaNelPeriodo(double& u, int& spostamento) const
{
    spostamento = 0;
    if (m_conta <= 0 || !(m_periodo > 0.0)) return 0;
    const double inizio = m_dati[0];
    int periodi = 0;
    while (u < inizio) {
        if (++periodi > kMassimiPeriodi) return -1;
        u += m_periodo;
        spostamento -= m_conta;
    }
    while (u >= inizio + m_periodo) {
        if (++periodi > kMassimiPeriodi) return -1;
        u -= m_periodo;
        spostamento += m_conta;
    }
    return 0;
}

int CVettoreNodi::CercaSpan(double u, int& span)
{
    const int c = m_conta;
    if (c == 0) return -1;
    int spostamento = 0;
    if (Periodo() != 0.0 && RiportaNelPeriodo(u, spostamento) != 0) return -1;

    int h = m_ultimoIndice;
    if (h < 0 || h >= c) h = c - 1;
    auto bisezione = [&](int lo, int hi) { return CercaIntervallo(u, lo, hi); };
    int k;
    if (u >= m_dati[c - 1]) {
        k = c - 1;
    } else if (u < m_dati[0]) {
        k = 0;
    } else if (u < m_dati[h]) {
        if (h - 1 < 1 || u >= m_dati[h - 1]) k = h - 1 < 0 ? 0 : h - 1;
        else k = bisezione(0, h - 1);
    } else if (h + 1 >= c || u < m_dati[h + 1]) {
        k = h;
    } else if (h + 2 >= c || u < m_dati[h + 2]) {
        k = h + 1;
    } else {
        k = bisezione(h + 2, c);
    }
    m_ultimoIndice = k;
    while (k < c - 1 && m_dati[k + 1] == m_dati[k]) ++k;
    span = k + spostamento;
    return 0;
}

int CVettoreNodi::Molteplicita(double& u, int& primo, int& ultimo, int& m)
{
    int span = 0;
    if (CercaSpan(u, span) != 0) return -1;
    primo = ultimo = span;
    m = 0;
    if (std::fabs(Nodo(span) - u) <= kUguaglianza) {
        u = Nodo(span);
        primo = span;
        while (primo - 1 > span - m_conta && std::fabs(Nodo(primo - 1) - u) <= kUguaglianza) --primo;
        while (ultimo + 1 < span + m_conta && std::fabs(Nodo(ultimo + 1) - u) <= kUguaglianza) ++ultimo;
        m = ultimo - primo + 1;
    } else if (std::fabs(Nodo(span + 1) - u) <= kUguaglianza) {
        u = Nodo(span + 1);
        primo = ultimo = span + 1;
        while (ultimo + 1 < span + 1 + m_conta && std::fabs(Nodo(ultimo + 1) - u) <= kUguaglianza) ++ultimo;
        m = ultimo - primo + 1;
    }
    return 0;
}

int CVettoreNodi::InserisciNodo(double u, int r, int& indice, int& aggiunti)
{
    int primo = 0, ultimo = 0, m = 0;
    if (Molteplicita(u, primo, ultimo, m) != 0) return -1;
    aggiunti = m_grado - r - m;
    if (aggiunti < 1) {
        aggiunti = 0;
        return 0;
    }
    indice = ultimo + 1;
    int locale = indice;
    Avvolgi(locale);
    if (indice == m_conta) locale = m_conta;
    return InserisciRipetuto(u, locale, aggiunti);
}

int CVettoreNodi::FunzioniBase(int span, double u, double* valori) const
{
    const int p = m_grado;
    if (!GradoValido(p)) return -1;
    double t[2 * kGradoMassimoNodi];
    for (int m = 0; m < 2 * p; ++m) t[m] = Nodo(span - p + 1 + m);
    double sinistra[kGradoMassimoNodi + 1], destra[kGradoMassimoNodi + 1];
    valori[0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        sinistra[j] = u - t[p - j];
        destra[j] = t[p - 1 + j] - u;
        double salvato = 0.0;
        for (int r = 0; r < j; ++r) {
            const double den = destra[r + 1] + sinistra[j - r];
            const double temp = den != 0.0 ? valori[r] / den : 0.0;
            valori[r] = salvato + destra[r + 1] * temp;
            salvato = sinistra[j - r] * temp;
        }
        valori[j] = salvato;
    }
    return 0;
}

int CVettoreNodi::Verifica()
{
    const int minimo = m_grado < 3 ? m_grado : 3;
    if (!GradoValido(m_grado) || !(m_periodo >= kUguaglianza) || m_conta < minimo) return -1;
    double primoPrecedente = 0.0;
    for (int i = 0; i < m_conta;) {
        const double primo = m_dati[i];
        int j = i + 1;
        while (j < m_conta && std::fabs(m_dati[j] - primo) <= kUguaglianza) {
            m_dati[j] = primo;
            ++j;
        }
        const int lunghezza = j - i;
        const int ammessa = i == 0 ? m_grado + 1 : m_grado;
        if (lunghezza > ammessa) return -1;
        if (i > 0 && primo < primoPrecedente) return -1;
        primoPrecedente = primo;
        i = j;
    }
    if (!(m_dati[m_conta - 1] + kUguaglianza <= m_dati[0] + m_periodo)) return -1;
    if (m_conta > kMassimoNodi) return -1;
    m_ultimoIndice = m_conta - 1;
    return 0;
}
