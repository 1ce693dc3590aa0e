#include "platform/core/CMemFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes == 0 ? 1024 : nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(nGrowBytes)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() { Close(); }

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    Close();
    m_dati = lpBuffer;
    m_capacita = nBufferSize;
    // A buffer that cannot grow holds data to read; one that can is an empty start.
    m_dimensione = nGrowBytes == 0 ? nBufferSize : 0;
    m_posizione = 0;
    m_nGrowBytes = nGrowBytes;
    m_proprio = false;
}

BYTE* CMemFile::Detach()
{
    BYTE* dati = m_dati;
    m_dati = nullptr;
    m_capacita = m_dimensione = m_posizione = 0;
    m_proprio = true;
    return dati;
}

std::vector<BYTE> CMemFile::CopiaContenuto() const
{
    return m_dati ? std::vector<BYTE>(m_dati, m_dati + m_dimensione) : std::vector<BYTE>();
}

void CMemFile::Cresci(size_t capacita)
{
    if (capacita <= m_capacita) return;
    if (m_nGrowBytes == 0) AfxThrowMemoryException();
    // Geometric growth keeps long runs of small writes linear.
    size_t nuova = std::max({capacita, m_capacita + m_capacita / 2, m_capacita + m_nGrowBytes});
    BYTE* dati;
    if (m_proprio) {
        dati = static_cast<BYTE*>(std::realloc(m_dati, nuova));
    } else {
        dati = static_cast<BYTE*>(std::malloc(nuova));
        if (dati && m_dati) std::memcpy(dati, m_dati, m_dimensione);
    }
    if (!dati) AfxThrowMemoryException();
    m_dati = dati;
    m_capacita = nuova;
    m_proprio = true;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    if (m_posizione >= m_dimensione || nCount == 0) return 0;
    const size_t n = std::min<size_t>(nCount, m_dimensione - m_posizione);
    std::memcpy(lpBuf, m_dati + m_posizione, n);
    m_posizione += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0) return;
    const size_t fine = m_posizione + nCount;
    Cresci(fine);
    if (m_posizione > m_dimensione) std::memset(m_dati + m_dimensione, 0, m_posizione - m_dimensione);
    std::memcpy(m_dati + m_posizione, lpBuf, nCount);
    m_posizione = fine;
    m_dimensione = std::max(m_dimensione, fine);
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG base = 0;
    if (nFrom == current) base = static_cast<LONGLONG>(m_posizione);
    if (nFrom == end) base = static_cast<LONGLONG>(m_dimensione);
    const LONGLONG nuova = base + lOff;
    if (nuova < 0) AfxThrowFileException(CFileException::badSeek, ERROR_NEGATIVE_SEEK, m_strFileName);
    m_posizione = static_cast<size_t>(nuova);
    return m_posizione;
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    if (dwNewLen > m_capacita) Cresci(static_cast<size_t>(dwNewLen));
    if (dwNewLen > m_dimensione) std::memset(m_dati + m_dimensione, 0, static_cast<size_t>(dwNewLen) - m_dimensione);
    m_dimensione = static_cast<size_t>(dwNewLen);
    m_posizione = std::min(m_posizione, m_dimensione);
}

void CMemFile::Close()
{
    if (m_proprio) std::free(m_dati);
    m_dati = nullptr;
    m_capacita = m_dimensione = m_posizione = 0;
    m_proprio = true;
}
