#include "arcweave/CArrayValori.h"

#include <cstdlib>
#include <cstring>
#include <limits>

CArrayValori::CArrayValori() = default;

CArrayValori::CArrayValori(int dimensione, int* stato)
{
    if (stato) *stato = 0;
    if (dimensione < 1) return;
    m_dati = static_cast<double*>(std::calloc(static_cast<std::size_t>(dimensione), sizeof(double)));
    if (!m_dati) {
        if (stato) *stato = -1;
        return;
    }
    m_conta = m_capacita = dimensione;
}

CArrayValori::CArrayValori(const CArrayValori& altro)
{
    if (altro.m_conta < 1) return;
    m_dati = static_cast<double*>(std::malloc(static_cast<std::size_t>(altro.m_conta) * sizeof(double)));
    if (!m_dati) return;
    std::memcpy(m_dati, altro.m_dati, static_cast<std::size_t>(altro.m_conta) * sizeof(double));
    m_conta = m_capacita = altro.m_conta;
}

CArrayValori::~CArrayValori()
{
    std::free(m_dati);
}

int CArrayValori::Allarga(int i, int n)
{
    if (i < 0 || n < 0) return -1;
    const int base = m_conta > i ? m_conta : i;
    if (base > std::numeric_limits<int>::max() - n) return -1;
    const int nuovo = base + n;
    if (nuovo > m_capacita) {
        const int mancanza = nuovo - m_capacita;
        const int crescita = mancanza > m_passoCrescita ? mancanza : m_passoCrescita;
        if (m_capacita > std::numeric_limits<int>::max() - crescita) return -1;
        const int capacita = m_capacita + crescita;
        auto* dati = static_cast<double*>(std::realloc(m_dati, static_cast<std::size_t>(capacita) * sizeof(double)));
        if (!dati) return -1;
        m_dati = dati;
        m_capacita = capacita;
    }
    if (i < m_conta) {
        std::memmove(m_dati + i + n, m_dati + i, static_cast<std::size_t>(m_conta - i) * sizeof(double));
    } else if (i > m_conta) {
        std::memset(m_dati + m_conta, 0, static_cast<std::size_t>(i - m_conta) * sizeof(double));
    }
    std::memset(m_dati + i, 0, static_cast<std::size_t>(n) * sizeof(double));
    m_conta = nuovo;
    return 0;
}

int CArrayValori::Aggiungi(double v)
{
    return Inserisci(v, m_conta);
}

int CArrayValori::Inserisci(double v, int i)
{
    if (Allarga(i, 1) != 0) return -1;
    m_dati[i] = v;
    return 0;
}

int CArrayValori::Rimuovi(int i, int n)
{
    if (n >= m_conta) {
        m_conta = 0;
        return 0;
    }
    if (i < 0 || i >= m_conta || n <= 0) return m_conta;
    if (n > m_conta - i) n = m_conta - i;
    std::memmove(m_dati + i, m_dati + i + n, static_cast<std::size_t>(m_conta - i - n) * sizeof(double));
    m_conta -= n;
    return m_conta;
}

int CArrayValori::RimuoviUno(int i)
{
    return Rimuovi(i, 1);
}

int CArrayValori::Svuota()
{
    std::free(m_dati);
    m_dati = nullptr;
    m_conta = m_capacita = 0;
    return 0;
}

int CArrayValori::Compatta()
{
    if (m_conta == m_capacita) return 0;
    if (m_conta == 0) return Svuota();
    auto* dati = static_cast<double*>(std::realloc(m_dati, static_cast<std::size_t>(m_conta) * sizeof(double)));
    if (!dati) return -1;
    m_dati = dati;
    m_capacita = m_conta;
    return 0;
}

int CArrayValori::AggiungiDa(const CArrayValori& altro, int da, int n)
{
    if (da < 0 || n < 0 || da > altro.m_conta - n) return -1;
    const int inizio = m_conta;
    if (Allarga(inizio, n) != 0) return -1;
    std::memmove(m_dati + inizio, altro.m_dati + da, static_cast<std::size_t>(n) * sizeof(double));
    return 0;
}

int CArrayValori::InserisciOrdinato(double v, double tolleranza, int& posizione)
{
    if (m_conta == 0) {
        posizione = 0;
        return Aggiungi(v);
    }
    int lo = 0, hi = m_conta - 1;
    posizione = -1;
    while (lo <= hi) {
        const int mezzo = lo + (hi - lo) / 2;
        if (m_dati[mezzo] - tolleranza < v) {
            posizione = mezzo;
            lo = mezzo + 1;
        } else {
            hi = mezzo - 1;
        }
    }
    if (posizione >= 0 && (v - m_dati[posizione] < tolleranza && m_dati[posizione] - v < tolleranza)) return 0;
    return Inserisci(v, posizione + 1);
}

int CArrayValori::CercaIntervallo(double u, int lo, int hi) const
{
    if (lo < 0) lo = 0;
    if (hi > m_conta) hi = m_conta;
    if (lo >= hi || u < m_dati[lo]) return lo;
    // Largest k in [lo, hi) with data[k] <= u.
    int a = lo, b = hi - 1;
    while (a < b) {
        const int mezzo = a + (b - a + 1) / 2;
        if (m_dati[mezzo] <= u) a = mezzo;
        else b = mezzo - 1;
    }
    return a;
}

double CArrayValori::Somma() const
{
    double s = 0.0;
    for (int i = 0; i < m_conta; ++i) s += m_dati[i];
    return s;
}

void CArrayValori::Inverti()
{
    for (int i = 0; i < m_conta / 2; ++i) {
        const double t = m_dati[i];
        m_dati[i] = m_dati[m_conta - 1 - i];
        m_dati[m_conta - 1 - i] = t;
    }
}

int CArrayValori::Avvolgi(int& i) const
{
    if (m_conta <= 0) return 0;
    int k = i / m_conta;
    if (i % m_conta < 0) --k;
    i -= k * m_conta;
    return k;
}
