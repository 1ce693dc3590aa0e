#include "platform/core/CFileFind.h"

#include <cstring>

#include "platform/core/detail/Percorsi.h"

IMPLEMENT_DYNAMIC(CFileFind, CObject)

BOOL CFileFind::FindFile(LPCSTR pstrName, DWORD)
{
    Close();
    const CString modello = pstrName && *pstrName ? CString(pstrName) : CString("*.*");
    HANDLE h = ::FindFirstFile(modello, &m_prossimo);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    m_hContext = h;
    m_altroPronto = true;
    m_corrente = false;
    // The folder part of the pattern, absolute.
    const std::string nativo = percorsi::Nativo(modello);
    const auto barra = nativo.rfind('/');
    const std::string cartella = barra == std::string::npos ? std::string(".") : nativo.substr(0, barra + 1);
    std::string assoluta = percorsi::Assoluto(cartella);
    if (assoluta.empty() || assoluta.back() != '/') assoluta += '/';
    m_root = percorsi::DaNativo(assoluta.c_str());
    return TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (!m_hContext || !m_altroPronto) return FALSE;
    m_dati = m_prossimo;
    m_corrente = true;
    m_altroPronto = ::FindNextFile(m_hContext, &m_prossimo) != FALSE;
    return m_altroPronto ? TRUE : FALSE;
}

void CFileFind::Close()
{
    if (m_hContext) ::FindClose(m_hContext);
    m_hContext = nullptr;
    m_corrente = m_altroPronto = false;
    m_root.Empty();
}

CString CFileFind::GetFileName() const { return Valido() ? CString(m_dati.cFileName) : CString(); }

CString CFileFind::GetFilePath() const { return Valido() ? m_root + m_dati.cFileName : CString(); }

CString CFileFind::GetFileTitle() const { return percorsi::TitoloFile(GetFileName()); }

ULONGLONG CFileFind::GetLength() const
{
    if (!Valido()) return 0;
    return (static_cast<ULONGLONG>(m_dati.nFileSizeHigh) << 32) | m_dati.nFileSizeLow;
}

BOOL CFileFind::IsDots() const
{
    if (!Valido() || !IsDirectory()) return FALSE;
    return std::strcmp(m_dati.cFileName, ".") == 0 || std::strcmp(m_dati.cFileName, "..") == 0;
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const { return Valido() && (m_dati.dwFileAttributes & dwMask) != 0; }

BOOL CFileFind::GetLastWriteTime(CTime& refTime) const
{
    if (!Valido()) return FALSE;
    refTime = CTime(m_dati.ftLastWriteTime);
    return TRUE;
}

BOOL CFileFind::GetLastWriteTime(std::time_t& refTime) const
{
    if (!Valido()) return FALSE;
    refTime = SecondiDaFileTime(m_dati.ftLastWriteTime);
    return TRUE;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const
{
    if (!Valido() || !pTimeStamp) return FALSE;
    *pTimeStamp = m_dati.ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& refTime) const
{
    if (!Valido()) return FALSE;
    refTime = CTime(m_dati.ftLastAccessTime);
    return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& refTime) const
{
    if (!Valido()) return FALSE;
    refTime = CTime(m_dati.ftCreationTime);
    return TRUE;
}
