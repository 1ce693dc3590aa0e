// The application's profile in the registry, with the class library's member names:
// HKEY_CURRENT_USER\Software\<m_pszRegistryKey>\<m_pszProfileName>\<section>.
// The application object derives from it.
#pragma once

#include <memory>

#include "platform/core/CString.h"
#include "platform/registry/Registry.h"

class CProfiloApplicazione
{
public:
    // nomeApplicazione names the profile; NULL takes the name the message boxes show.
    explicit CProfiloApplicazione(LPCTSTR nomeApplicazione = nullptr);
    virtual ~CProfiloApplicazione();
    CProfiloApplicazione(const CProfiloApplicazione&) = delete;
    CProfiloApplicazione& operator=(const CProfiloApplicazione&) = delete;

    // Keeps the company key and resets m_pszProfileName to the application's name.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);

    // Both open (creating when needed) a key the caller closes; NULL without a registry key.
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(LPCTSTR lpszSection);

    // A value of another type than the one asked reads as the default.
    virtual UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    virtual BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    virtual CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = NULL);
    // lpszEntry NULL deletes the whole section; lpszValue NULL deletes the entry.
    virtual BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    // *ppData is allocated with new[]; the caller deletes it.
    virtual BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, BYTE** ppData, UINT* pBytes);
    virtual BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);

    // Allocated with malloc and released with free, as the class library does, so that the
    // application may replace them the same way.
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;

private:
    struct ValoreLetto;
    struct LettureRicordate;
    // Hands `usa` a value of the section as a fresh read gives it: from the reads kept while the
    // registry has not changed since (GenerazioneRegistro) and the two names above are the same.
    template <class F>
    auto LeggiValore(LPCTSTR lpszSection, LPCTSTR lpszEntry, F&& usa);

    CString m_nomeApplicazione;
    std::unique_ptr<LettureRicordate> m_letture;
};

// The profile of the running application, or NULL when there is no application object:
// callers then use their defaults.
CProfiloApplicazione* ProfiloApplicazione();
