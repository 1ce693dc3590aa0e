#include "platform/registry/ProfiloApplicazione.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/core/Hooks.h"

namespace {

std::atomic<CProfiloApplicazione*> g_profilo{nullptr};

void Sostituisci(LPCTSTR& campo, const char* testo)
{
    std::free(const_cast<char*>(campo));
    campo = testo ? strdup(testo) : nullptr;
}

} // namespace

CProfiloApplicazione* ProfiloApplicazione() { return g_profilo.load(); }

CProfiloApplicazione::CProfiloApplicazione(LPCTSTR nomeApplicazione)
    : m_nomeApplicazione(nomeApplicazione && *nomeApplicazione ? CString(nomeApplicazione) : NomeApplicazione())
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

UINT CProfiloApplicazione::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    HKEY sezione = GetSectionKey(lpszSection);
    if (!sezione) return static_cast<UINT>(nDefault);
    BYTE dati[4] = {};
    DWORD tipo = REG_NONE, dimensione = sizeof dati;
    const LSTATUS e = RegQueryValueEx(sezione, lpszEntry, nullptr, &tipo, dati, &dimensione);
    RegCloseKey(sezione);
    if (e != ERROR_SUCCESS || tipo != REG_DWORD || dimensione != sizeof dati) return static_cast<UINT>(nDefault);
    return static_cast<UINT>(dati[0]) | (static_cast<UINT>(dati[1]) << 8) | (static_cast<UINT>(dati[2]) << 16) |
           (static_cast<UINT>(dati[3]) << 24);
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
    HKEY sezione = GetSectionKey(lpszSection);
    if (!sezione) return CString(lpszDefault);
    CString valore;
    DWORD tipo = REG_NONE, dimensione = 0;
    LSTATUS e = RegQueryValueEx(sezione, lpszEntry, nullptr, &tipo, nullptr, &dimensione);
    if (e == ERROR_SUCCESS && tipo == REG_SZ) {
        // The value may lack its terminator: one byte more keeps the text closed.
        char* buffer = valore.GetBuffer(static_cast<int>(dimensione) + 1);
        std::memset(buffer, 0, dimensione + 1);
        e = RegQueryValueEx(sezione, lpszEntry, nullptr, &tipo, reinterpret_cast<LPBYTE>(buffer), &dimensione);
        valore.ReleaseBuffer();
    }
    RegCloseKey(sezione);
    if (e != ERROR_SUCCESS || tipo != REG_SZ) return CString(lpszDefault);
    return valore;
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
    HKEY sezione = GetSectionKey(lpszSection);
    if (!sezione) return FALSE;
    DWORD tipo = REG_NONE, dimensione = 0;
    LSTATUS e = RegQueryValueEx(sezione, lpszEntry, nullptr, &tipo, nullptr, &dimensione);
    BYTE* dati = nullptr;
    if (e == ERROR_SUCCESS && tipo == REG_BINARY) {
        dati = new BYTE[dimensione ? dimensione : 1];
        e = RegQueryValueEx(sezione, lpszEntry, nullptr, &tipo, dati, &dimensione);
    }
    RegCloseKey(sezione);
    if (e != ERROR_SUCCESS || tipo != REG_BINARY) {
        delete[] dati;
        return FALSE;
    }
    *ppData = dati;
    *pBytes = dimensione;
    return TRUE;
}

BOOL CProfiloApplicazione::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    HKEY sezione = GetSectionKey(lpszSection);
    if (!sezione) return FALSE;
    const LSTATUS e = RegSetValueEx(sezione, lpszEntry, 0, REG_BINARY, pData, nBytes);
    RegCloseKey(sezione);
    return e == ERROR_SUCCESS;
}
