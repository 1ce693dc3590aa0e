#include "arcweave/CVettoreNodi.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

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

CVettoreNodi::CVettoreNodi(int grado, double periodo) : m_grado(grado), m_periodo(periodo) {}

namespace {

// Two 32-bit integers, little-endian, in the bytes of one double.
double ImpaccaInteri(int a, int b)
{
    unsigned char byte[8];
    for (int i = 0; i < 4; ++i) {
        byte[i] = static_cast<unsigned char>(static_cast<unsigned int>(a) >> (8 * i));
        byte[4 + i] = static_cast<unsigned char>(static_cast<unsigned int>(b) >> (8 * i));
    }
    double d;
    std::memcpy(&d, byte, sizeof d);
    return d;
}

void SpacchettaInteri(double d, int& a, int& b)
{
    unsigned char byte[8];
    std::memcpy(byte, &d, sizeof d);
    unsigned int ua = 0, ub = 0;
    for (int i = 0; i < 4; ++i) {
        ua |= static_cast<unsigned int>(byte[i]) << (8 * i);
        ub |= static_cast<unsigned int>(byte[4 + i]) << (8 * i);
    }
    a = static_cast<int>(ua);
    b = static_cast<int>(ub);
}

} // namespace

void CVettoreNodi::Serializza(double*& cursore) const
{
    *cursore++ = ImpaccaInteri(m_conta, m_grado);
    *cursore++ = m_periodo;
    if (m_conta > 0) std::memcpy(cursore, m_dati, static_cast<std::size_t>(m_conta) * sizeof(double));
    cursore += m_conta;
}

CVettoreNodi::CVettoreNodi(const double*& cursore, int disponibili, int* stato)
{
    if (stato) *stato = -1;
    if (!cursore || disponibili < 2) return;
    int conta = 0, grado = 0;
    SpacchettaInteri(cursore[0], conta, grado);
    const double periodo = cursore[1];
    if (conta < 0 || conta > kMassimoNodi || conta > disponibili - 2 || !GradoValido(grado) || !std::isfinite(periodo))
        return;
    for (int i = 0; i < conta; ++i)
        if (!std::isfinite(cursore[2 + i])) return;
    if (Allarga(0, conta) != 0) return;
    if (conta > 0) std::memcpy(m_dati, cursore + 2, static_cast<std::size_t>(conta) * sizeof(double));
    m_grado = grado;
    m_periodo = periodo;
    m_ultimoIndice = conta > 0 ? conta - 1 : 0;
    cursore += 2 + conta;
    if (stato) *stato = 0;
}

int CVettoreNodi::SostituisciConNodi(int primo)
{
    if (m_conta <= 0) return 0;
    auto* nuovi = static_cast<double*>(std::malloc(static_cast<std::size_t>(m_conta) * sizeof(double)));
    if (!nuovi) return -1;
    for (int i = 0; i < m_conta; ++i) nuovi[i] = Nodo(primo + i);
    std::memcpy(m_dati, nuovi, static_cast<std::size_t>(m_conta) * sizeof(double));
    std::free(nuovi);
    return 0;
}

void CVettoreNodi::Rifletti()
{
    if (m_conta <= 0) return;
    auto* nuovi = static_cast<double*>(std::malloc(static_cast<std::size_t>(m_conta) * sizeof(double)));
    if (!nuovi) return;
    const int base = m_conta + m_grado;
    const double ultimo = Nodo(base);
    for (int i = 0; i < m_conta; ++i) nuovi[i] = ultimo - Nodo(base - i);
    std::memcpy(m_dati, nuovi, static_cast<std::size_t>(m_conta) * sizeof(double));
    std::free(nuovi);
}

int CVettoreNodi::Trasla(int k)
{
    return SostituisciConNodi(k);
}

int CVettoreNodi::AggiungiEstendendo(double v)
{
    if (m_conta == 0) return Aggiungi(v);
    const double distanza = v - m_dati[0];
    if (!(distanza >= m_periodo) || m_conta >= kMassimoNodi) return -1;
    if (Aggiungi(m_dati[0] + m_periodo) != 0) return -1;
    m_periodo = distanza;
    return 0;
}

CVettoreNodi* CVettoreNodi::Estrai(const CVettoreNodi& sorgente, double a, double b, int grado, int* stato)
{
    if (stato) *stato = -1;
    if (!GradoValido(grado)) {
        if (stato) *stato = -2;
        return nullptr;
    }
    if (!(b > a) || !std::isfinite(a) || !std::isfinite(b)) return nullptr;
    CVettoreNodi copia(sorgente);
    int span = 0;
    if (copia.CercaSpan(a, span) != 0) return nullptr;
    auto* nodi = new CVettoreNodi(grado, b - a);
    if (nodi->InserisciRipetuto(a, 0, grado + 1) != 0) {
        delete nodi;
        return nullptr;
    }
    // A source without a period repeats its values, so the walk is bounded by the knot limit.
    for (int i = span + 1, passi = 0; passi <= 2 * kMassimoNodi && nodi->m_conta <= kMassimoNodi; ++i, ++passi) {
        const double u = sorgente.Nodo(i);
        if (u >= b - kUguaglianza) break;
        if (u <= a) continue;
        if (nodi->Aggiungi(u) != 0) break;
    }
    if (nodi->Verifica() != 0) {
        delete nodi;
        return nullptr;
    }
    if (stato) *stato = 0;
    return nodi;
}

CVettoreNodi* CVettoreNodi::Adatta(const CVettoreNodi& sorgente, int grado, int* stato)
{
    if (stato) *stato = -1;
    if (!GradoValido(grado)) return nullptr;
    const int cambio = grado - sorgente.m_grado;
    auto* nodi = new CVettoreNodi(grado, sorgente.m_periodo);
    for (int i = 0; i < sorgente.m_conta;) {
        const double valore = sorgente.m_dati[i];
        int j = i + 1;
        while (j < sorgente.m_conta && std::fabs(sorgente.m_dati[j] - valore) <= kUguaglianza) ++j;
        const int run = j - i;
        int nuova = run + cambio;
        if (nuova < 1) nuova = 1;
        if ((i > 0 && run > sorgente.m_grado) || nodi->InserisciRipetuto(valore, nodi->m_conta, nuova) != 0) {
            delete nodi;
            return nullptr;
        }
        i = j;
    }
    nodi->m_ultimoIndice = nodi->m_conta > 0 ? nodi->m_conta - 1 : 0;
    if (stato) *stato = 0;
    return nodi;
}

int CVettoreNodi::NodiInterni(double a, double b, int r, CArrayValori*& out)
{
    out = new CArrayValori();
    auto fallisci = [&] {
        delete out;
        out = nullptr;
        return -1;
    };
    double inizio = 0.0, fine = 0.0;
    Intervallo(inizio, fine);
    int span = 0;
    if (m_conta <= 0 || !(b > a) || CercaSpan(a, span) != 0) return fallisci();
    if (inizio < a && out->Aggiungi(a) != 0) return fallisci();
    const int soglia = m_grado - r;
    // Runs whose value lies inside (a, b); a source without a period stops at the knot limit.
    int i = span + 1;
    for (int passi = 0; passi < kMassimoNodi;) {
        const double u = Nodo(i);
        if (u >= b) break;
        int j = i + 1;
        while (j - i <= kMassimoNodi && std::fabs(Nodo(j) - u) <= kUguaglianza) ++j;
        if (u > a && j - i > soglia && out->Aggiungi(u) != 0) return fallisci();
        passi += j - i;
        i = j;
    }
    if (b < fine && out->Aggiungi(b) != 0) return fallisci();
    return 0;
}
