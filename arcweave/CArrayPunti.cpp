#include "arcweave/CArrayPunti.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

static_assert(std::is_trivially_copyable_v<CVettore3D>);

CArrayPuntiBase::CArrayPuntiBase() = default;

CArrayPuntiBase::CArrayPuntiBase(int n, int* stato)
{
    if (stato) *stato = 0;
    if (n < 1) return;
    m_dati = static_cast<CVettore3D*>(std::calloc(static_cast<std::size_t>(n), sizeof(CVettore3D)));
    if (!m_dati) {
        if (stato) *stato = -1;
        return;
    }
    m_conta = m_capacita = n;
}

CArrayPuntiBase::CArrayPuntiBase(const CArrayPuntiBase& altro) : m_passoCrescita(altro.m_passoCrescita)
{
    if (altro.m_conta < 1) return;
    m_dati = static_cast<CVettore3D*>(std::malloc(static_cast<std::size_t>(altro.m_conta) * sizeof(CVettore3D)));
    if (!m_dati) return;
    std::memcpy(static_cast<void*>(m_dati), altro.m_dati, static_cast<std::size_t>(altro.m_conta) * sizeof(CVettore3D));
    m_conta = m_capacita = altro.m_conta;
}

CArrayPuntiBase::~CArrayPuntiBase()
{
    std::free(m_dati);
}

int CArrayPuntiBase::Allarga(int i, int n)
{
    if (i < 0 || i > m_conta || n < 0 || m_conta > std::numeric_limits<int>::max() - n) return -1;
    if (m_conta + n > m_capacita) {
        const int crescita = n > m_passoCrescita ? n : m_passoCrescita;
        if (m_capacita > std::numeric_limits<int>::max() - crescita) return -1;
        const int capacita = m_capacita + crescita < m_conta + n ? m_conta + n : m_capacita + crescita;
        auto* dati = static_cast<CVettore3D*>(
            std::realloc(static_cast<void*>(m_dati), static_cast<std::size_t>(capacita) * sizeof(CVettore3D)));
        if (!dati) return -1;
        m_dati = dati;
        m_capacita = capacita;
    }
    std::memmove(static_cast<void*>(m_dati + i + n), m_dati + i, static_cast<std::size_t>(m_conta - i) * sizeof(CVettore3D));
    for (int k = 0; k < n; ++k) m_dati[i + k] = CVettore3D();
    m_conta += n;
    return 0;
}

int CArrayPuntiBase::Inserisci(const CVettore3D& p, int i)
{
    const CVettore3D copia = p;
    if (Allarga(i, 1) != 0) return -1;
    m_dati[i] = copia;
    return 0;
}

int CArrayPuntiBase::Aggiungi(const CVettore3D& p)
{
    return Inserisci(p, m_conta);
}

int CArrayPuntiBase::AggiungiDa(const CArrayPuntiBase& altro, int da, int n)
{
    if (&altro == this || da < 0 || n < 0 || da > altro.m_conta - n) return -1;
    const int inizio = m_conta;
    if (Allarga(inizio, n) != 0) return -1;
    std::memcpy(static_cast<void*>(m_dati + inizio), altro.m_dati + da, static_cast<std::size_t>(n) * sizeof(CVettore3D));
    return 0;
}

int CArrayPuntiBase::Rimuovi(int i, int n)
{
    if (i < 0 || i >= m_conta || n <= 0) return -1;
    if (n > m_conta - i) n = m_conta - i;
    std::memmove(static_cast<void*>(m_dati + i), m_dati + i + n, static_cast<std::size_t>(m_conta - i - n) * sizeof(CVettore3D));
    m_conta -= n;
    return 0;
}

int CArrayPuntiBase::Svuota()
{
    std::free(m_dati);
    m_dati = nullptr;
    m_conta = m_capacita = 0;
    return 0;
}

int CArrayPuntiBase::Compatta()
{
    if (m_conta == 0) return Svuota();
    if (m_conta == m_capacita) return 0;
    auto* dati = static_cast<CVettore3D*>(
        std::realloc(static_cast<void*>(m_dati), static_cast<std::size_t>(m_conta) * sizeof(CVettore3D)));
    if (!dati) return -1;
    m_dati = dati;
    m_capacita = m_conta;
    return 0;
}

void CArrayPuntiBase::Inverti()
{
    for (int i = 0; i < m_conta / 2; ++i) {
        const CVettore3D t = m_dati[i];
        m_dati[i] = m_dati[m_conta - 1 - i];
        m_dati[m_conta - 1 - i] = t;
    }
}

int CArrayPunti::Riduci(int i) const
{
    if (m_conta <= 0) return -1;
    int r = i % m_conta;
    if (r < 0) r += m_conta;
    return r;
}

CVettore3D& CArrayPunti::PuntoCiclico(int i)
{
    const int r = Riduci(i);
    if (r < 0) {
        m_vuoto = CVettore3D();
        return m_vuoto;
    }
    return m_dati[r];
}

int CArrayPunti::InserisciCiclico(const CVettore3D& p, int i)
{
    return Inserisci(p, m_conta == 0 ? 0 : Riduci(i));
}

int CArrayPunti::AllargaCiclico(int i, int n)
{
    return Allarga(m_conta == 0 ? 0 : Riduci(i), n);
}

int CArrayPunti::ImpostaCiclico(int i, const CVettore3D& p)
{
    const int r = Riduci(i);
    if (r >= 0) m_dati[r] = p;
    return r;
}

int CArrayPunti::RimuoviCiclico(int i, int n)
{
    const int r = Riduci(i);
    if (r < 0 || n <= 0) return -1;
    if (n > m_conta) n = m_conta;
    const int finoInFondo = m_conta - r < n ? m_conta - r : n;
    Rimuovi(r, finoInFondo);
    if (n > finoInFondo) Rimuovi(0, n - finoInFondo);
    return 0;
}

void CArrayPunti::Ruota(int k)
{
    for (int i = 0; i < k && m_conta > 0; ++i) {
        const CVettore3D primo = m_dati[0];
        Aggiungi(primo);
        Rimuovi(0, 1);
    }
}
