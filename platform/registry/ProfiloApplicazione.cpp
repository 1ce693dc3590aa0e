#include "platform/registry/ProfiloApplicazione.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Hooks.h"

namespace {

std::atomic<CProfiloApplicazione*> g_profilo{nullptr};

void Sostituisci(LPCTSTR& campo, const char* testo)
{
    std::free(const_cast<char*>(campo));
    campo = testo ? strdup(testo) : nullptr;
}

// Section and entry as one key, the two parts apart by a NUL (neither name holds one).
struct ChiaveLettura
{
    std::string_view sezione, voce;
};

struct HashLettura
{
    using is_transparent = void;
    static size_t Mescola(size_t h, std::string_view s)
    {
        for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211u;
        return h;
    }
    size_t operator()(const ChiaveLettura& k) const { return Mescola(Mescola(14695981039346656037u, k.sezione) * 31, k.voce); }
    size_t operator()(const std::string& k) const
    {
        const size_t nul = k.find('\0');
        return (*this)(ChiaveLettura{std::string_view(k).substr(0, nul), std::string_view(k).substr(nul + 1)});
    }
};

struct UgualeLettura
{
    using is_transparent = void;
    static bool Uguali(const std::string& k, const ChiaveLettura& l)
    {
        return k.size() == l.sezione.size() + 1 + l.voce.size() && k.compare(0, l.sezione.size(), l.sezione) == 0 &&
               k[l.sezione.size()] == '\0' && k.compare(l.sezione.size() + 1, std::string::npos, l.voce) == 0;
    }
    bool operator()(const std::string& a, const std::string& b) const { return a == b; }
    bool operator()(const std::string& a, const ChiaveLettura& b) const { return Uguali(a, b); }
    bool operator()(const ChiaveLettura& a, const std::string& b) const { return Uguali(b, a); }
};

// More distinct reads than this (names made up by callers) start the memory again.
constexpr size_t LettureMassime = 4096;

bool StessoNome(const std::string* ricordato, LPCTSTR nome)
{
    return nome ? ricordato && std::strcmp(ricordato->c_str(), nome) == 0 : !ricordato;
}

} // namespace

// What GetSectionKey and RegQueryValueEx gave for one value.
struct CProfiloApplicazione::ValoreLetto
{
    bool sezione = false; // the section key could be opened
    LSTATUS esito = ERROR_FILE_NOT_FOUND;
    DWORD tipo = REG_NONE;
    std::vector<BYTE> dati;
};

struct CProfiloApplicazione::LettureRicordate
{
    std::mutex mutex;
    // The names the reads were made under; absent for a NULL name.
    std::unique_ptr<std::string> chiaveRegistro, nomeProfilo;
    struct Voce
    {
        unsigned long long generazione;
        ValoreLetto valore;
    };
    std::unordered_map<std::string, Voce, HashLettura, UgualeLettura> voci;

    // Forgets everything when the names changed since the reads were made.
    void Nomi(LPCTSTR chiave, LPCTSTR profilo)
    {
        if (StessoNome(chiaveRegistro.get(), chiave) && StessoNome(nomeProfilo.get(), profilo)) return;
        voci.clear();
        chiaveRegistro.reset(chiave ? new std::string(chiave) : nullptr);
        nomeProfilo.reset(profilo ? new std::string(profilo) : nullptr);
    }
};

CProfiloApplicazione* ProfiloApplicazione() { return g_profilo.load(); }

CProfiloApplicazione::CProfiloApplicazione(LPCTSTR nomeApplicazione)
    : m_nomeApplicazione(nomeApplicazione && *nomeApplicazione ? CString(nomeApplicazione) : NomeApplicazione()),
      m_letture(std::make_unique<LettureRicordate>())
{
    Sostituisci(m_pszProfileName, m_nomeApplicazione);
    g_profilo.store(this);
}

CProfiloApplicazione::~CProfiloApplicazione()
{
    CProfiloApplicazione* questo = this;
    g_profilo.compare_exchange_strong(questo, nullptr);
    Sostituisci(m_pszRegistryKey, nullptr);
    Sostituisci(m_pszProfileName, nullptr);
}

void CProfiloApplicazione::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    Sostituisci(m_pszRegistryKey, lpszRegistryKey ? lpszRegistryKey : "");
    Sostituisci(m_pszProfileName, m_nomeApplicazione);
}

void CProfiloApplicazione::SetRegistryKey(UINT nIDRegistryKey)
{
    CString chiave;
    chiave.LoadString(nIDRegistryKey);
    SetRegistryKey(chiave.GetString());
}

HKEY CProfiloApplicazione::GetAppRegistryKey()
{
    if (!m_pszRegistryKey) return nullptr;
    HKEY software = nullptr, azienda = nullptr, applicazione = nullptr;
    DWORD disposizione = 0;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, nullptr,
                       &software, &disposizione) == ERROR_SUCCESS) {
        if (RegCreateKeyEx(software, m_pszRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ,
                           nullptr, &azienda, &disposizione) == ERROR_SUCCESS) {
            RegCreateKeyEx(azienda, m_pszProfileName ? m_pszProfileName : "", 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_WRITE | KEY_READ, nullptr, &applicazione, &disposizione);
            RegCloseKey(azienda);
        }
        RegCloseKey(software);
    }
    return applicazione;
}

HKEY CProfiloApplicazione::GetSectionKey(LPCTSTR lpszSection)
{
    HKEY applicazione = GetAppRegistryKey();
    if (!applicazione) return nullptr;
    HKEY sezione = nullptr;
    DWORD disposizione = 0;
    RegCreateKeyEx(applicazione, lpszSection ? lpszSection : "", 0, nullptr, REG_OPTION_NON_VOLATILE,
                   KEY_WRITE | KEY_READ, nullptr, &sezione, &disposizione);
    RegCloseKey(applicazione);
    return sezione;
}

template <class F>
auto CProfiloApplicazione::LeggiValore(LPCTSTR lpszSection, LPCTSTR lpszEntry, F&& usa)
{
    const ChiaveLettura chiave{lpszSection ? lpszSection : "", lpszEntry ? lpszEntry : ""};
    // Taken before the read: a change made meanwhile leaves this read out of date at once.
    const unsigned long long generazione = GenerazioneRegistro();
    {
        std::lock_guard lock(m_letture->mutex);
        m_letture->Nomi(m_pszRegistryKey, m_pszProfileName);
        const auto it = m_letture->voci.find(chiave);
        if (it != m_letture->voci.end() && it->second.generazione == generazione) return usa(it->second.valore);
    }
    // The read the class library makes: the keys opened (created when missing), the value queried.
    ValoreLetto letto;
    HKEY sezione = GetSectionKey(lpszSection);
    if (sezione) {
        letto.sezione = true;
        DWORD dimensione = 0;
        letto.esito = RegQueryValueEx(sezione, lpszEntry, nullptr, &letto.tipo, nullptr, &dimensione);
        if (letto.esito == ERROR_SUCCESS) {
            letto.dati.resize(dimensione);
            letto.esito = RegQueryValueEx(sezione, lpszEntry, nullptr, &letto.tipo, letto.dati.data(), &dimensione);
            letto.dati.resize(letto.esito == ERROR_SUCCESS ? dimensione : 0);
        }
        RegCloseKey(sezione);
    }
    auto risultato = usa(letto);
    std::lock_guard lock(m_letture->mutex);
    m_letture->Nomi(m_pszRegistryKey, m_pszProfileName);
    if (m_letture->voci.size() >= LettureMassime) m_letture->voci.clear();
    std::string k;
    k.reserve(chiave.sezione.size() + 1 + chiave.voce.size());
    k.append(chiave.sezione).append(1, '\0').append(chiave.voce);
    m_letture->voci.insert_or_assign(std::move(k), LettureRicordate::Voce{generazione, std::move(letto)});
    return risultato;
}

UINT CProfiloApplicazione::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    if (!m_pszRegistryKey) return static_cast<UINT>(nDefault);
    return LeggiValore(lpszSection, lpszEntry, [&](const ValoreLetto& letto) {
        if (!letto.sezione || letto.esito != ERROR_SUCCESS || letto.tipo != REG_DWORD || letto.dati.size() != 4)
            return static_cast<UINT>(nDefault);
        const BYTE* dati = letto.dati.data();
        return static_cast<UINT>(dati[0]) | (static_cast<UINT>(dati[1]) << 8) | (static_cast<UINT>(dati[2]) << 16) |
               (static_cast<UINT>(dati[3]) << 24);
    });
}

BOOL CProfiloApplicazione::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    HKEY sezione = GetSectionKey(lpszSection);
    if (!sezione) return FALSE;
    const auto v = static_cast<DWORD>(nValue);
    const BYTE dati[4] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)};
    const LSTATUS e = RegSetValueEx(sezione, lpszEntry, 0, REG_DWORD, dati, sizeof dati);
    RegCloseKey(sezione);
    return e == ERROR_SUCCESS;
}

CString CProfiloApplicazione::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    if (!m_pszRegistryKey) return CString(lpszDefault);
    return LeggiValore(lpszSection, lpszEntry, [&](const ValoreLetto& letto) {
        if (!letto.sezione || letto.esito != ERROR_SUCCESS || letto.tipo != REG_SZ) return CString(lpszDefault);
        // The text up to its first NUL; a value without its terminator still reads whole.
        return CString(std::string_view(reinterpret_cast<const char*>(letto.dati.data()), letto.dati.size()));
    });
}

BOOL CProfiloApplicazione::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    LSTATUS e;
    if (!lpszEntry) {
        HKEY applicazione = GetAppRegistryKey();
        if (!applicazione) return FALSE;
        e = RegDeleteTree(applicazione, lpszSection && *lpszSection ? lpszSection : nullptr);
        RegCloseKey(applicazione);
    } else {
        HKEY sezione = GetSectionKey(lpszSection);
        if (!sezione) return FALSE;
        if (!lpszValue) {
            e = RegDeleteValue(sezione, lpszEntry);
        } else {
            e = RegSetValueEx(sezione, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                              static_cast<DWORD>(std::strlen(lpszValue) + 1));
        }
        RegCloseKey(sezione);
    }
    return e == ERROR_SUCCESS;
}

BOOL CProfiloApplicazione::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, BYTE** ppData, UINT* pBytes)
{
    if (!ppData || !pBytes) return FALSE;
    *ppData = nullptr;
    *pBytes = 0;
    if (!m_pszRegistryKey) return FALSE;
    return LeggiValore(lpszSection, lpszEntry, [&](const ValoreLetto& letto) -> BOOL {
        if (!letto.sezione || letto.esito != ERROR_SUCCESS || letto.tipo != REG_BINARY) return FALSE;
        BYTE* dati = new BYTE[letto.dati.empty() ? 1 : letto.dati.size()];
        if (!letto.dati.empty()) std::memcpy(dati, letto.dati.data(), letto.dati.size());
        *ppData = dati;
        *pBytes = static_cast<UINT>(letto.dati.size());
        return TRUE;
    });
}

BOOL CProfiloApplicazione::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    HKEY sezione = GetSectionKey(lpszSection);
    if (!sezione) return FALSE;
    const LSTATUS e = RegSetValueEx(sezione, lpszEntry, 0, REG_BINARY, pData, nBytes);
    RegCloseKey(sezione);
    return e == ERROR_SUCCESS;
}
