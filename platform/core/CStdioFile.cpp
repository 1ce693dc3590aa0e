#include "platform/core/CStdioFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/core/LettoreTesto.h"
#include "platform/core/detail/Percorsi.h"

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

CStdioFile::CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags)
{
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile() { Abort(); }

BOOL CStdioFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    Abort();
    if (!CFile::Open(lpszFileName, nOpenFlags, pError)) return FALSE;
    const char* modo = (nOpenFlags & 3) == modeWrite ? "wb" : ((nOpenFlags & 3) == modeReadWrite ? "r+b" : "rb");
    m_pStream = ::fdopen(m_fd, modo);
    if (!m_pStream) {
        const int errore = errno;
        CFile::Abort();
        if (pError) {
            pError->m_cause = CFileException::ErrnoToException(errore);
            pError->m_lOsError = CFileException::ErrnoToOsError(errore);
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_testo = !(nOpenFlags & typeBinary);
    m_ultimoScritto = '\0';
    return TRUE;
}

void CStdioFile::RichiediStream() const
{
    if (!m_pStream) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
}

BOOL CStdioFile::ReadString(CString& rString)
{
    RichiediStream();
    rString.Empty();
    std::string riga;
    char pezzo[1024];
    bool letto = false;
    int n = 0;
    // Pieces taken by their length: a line holding a NUL ends where it ends, not with the next.
    while (LeggiRigaTesto(pezzo, sizeof pezzo, m_pStream, n)) {
        letto = true;
        riga.append(pezzo, static_cast<size_t>(n));
        if (!riga.empty() && riga.back() == '\n') {
            riga.pop_back();
            break;
        }
    }
    // No text goes past a NUL.
    riga.resize(std::strlen(riga.c_str()));
    if (std::ferror(m_pStream)) LanciaErrno(errno ? errno : EIO);
    rString = CString(std::move(riga));
    return letto ? TRUE : FALSE;
}

LPSTR CStdioFile::ReadString(LPSTR lpsz, UINT nMax)
{
    RichiediStream();
    const int dimensione = nMax > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(nMax);
    char* r = LeggiRigaTesto(lpsz, dimensione, m_pStream);
    if (!r && std::ferror(m_pStream)) LanciaErrno(errno ? errno : EIO);
    return r;
}

void CStdioFile::ScriviGrezzo(const char* p, size_t n)
{
    if (n == 0) return;
    if (std::fwrite(p, 1, n, m_pStream) != n) LanciaErrno(errno ? errno : EIO);
    m_ultimoScritto = p[n - 1];
}

void CStdioFile::WriteString(LPCSTR lpsz)
{
    RichiediStream();
    if (!lpsz) AfxThrowInvalidArgException();
    Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    RichiediStream();
    const auto* p = static_cast<const char*>(lpBuf);
    if (!m_testo) {
        ScriviGrezzo(p, nCount);
        return;
    }
    // "\n" becomes "\r\n"; a "\r\n" already there is left alone.
    size_t inizio = 0;
    for (size_t i = 0; i < nCount; ++i) {
        if (p[i] != '\n') continue;
        const char prima = i > 0 ? p[i - 1] : m_ultimoScritto;
        if (prima == '\r') continue;
        ScriviGrezzo(p + inizio, i - inizio);
        ScriviGrezzo("\r", 1);
        inizio = i;
    }
    ScriviGrezzo(p + inizio, nCount - inizio);
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    RichiediStream();
    auto* p = static_cast<char*>(lpBuf);
    if (!m_testo) {
        const size_t n = std::fread(p, 1, nCount, m_pStream);
        if (n < nCount && std::ferror(m_pStream)) LanciaErrno(errno ? errno : EIO);
        return static_cast<UINT>(n);
    }
    UINT n = 0;
    while (n < nCount) {
        int c = std::getc(m_pStream);
        if (c == EOF) break;
        if (c == '\r') {
            const int dopo = std::getc(m_pStream);
            if (dopo == '\n')
                c = '\n';
            else if (dopo != EOF)
                std::ungetc(dopo, m_pStream);
        }
        p[n++] = static_cast<char>(c);
    }
    if (std::ferror(m_pStream)) LanciaErrno(errno ? errno : EIO);
    return n;
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom)
{
    RichiediStream();
    const int da = nFrom == current ? SEEK_CUR : (nFrom == end ? SEEK_END : SEEK_SET);
    LONGLONG base = 0;
    if (da == SEEK_CUR) base = static_cast<LONGLONG>(GetPosition());
    if (da == SEEK_END) base = static_cast<LONGLONG>(GetLength());
    if (base + lOff < 0) AfxThrowFileException(CFileException::badSeek, ERROR_NEGATIVE_SEEK, m_strFileName);
    if (::fseeko(m_pStream, static_cast<off_t>(lOff), da) != 0)
        AfxThrowFileException(CFileException::badSeek, CFileException::ErrnoToOsError(errno), m_strFileName);
    m_ultimoScritto = '\0';
    return GetPosition();
}

ULONGLONG CStdioFile::GetPosition() const
{
    RichiediStream();
    const off_t r = ::ftello(m_pStream);
    if (r < 0) LanciaErrno(errno);
    return static_cast<ULONGLONG>(r);
}

ULONGLONG CStdioFile::GetLength() const
{
    RichiediStream();
    if (std::fflush(m_pStream) != 0) LanciaErrno(errno);
    return CFile::GetLength();
}

void CStdioFile::SetLength(ULONGLONG dwNewLen)
{
    RichiediStream();
    if (std::fflush(m_pStream) != 0) LanciaErrno(errno);
    CFile::SetLength(dwNewLen);
}

void CStdioFile::Flush()
{
    if (m_pStream && std::fflush(m_pStream) != 0) LanciaErrno(errno);
}

void CStdioFile::Close()
{
    if (!m_pStream) {
        CFile::Close();
        return;
    }
    std::FILE* stream = m_pStream;
    m_pStream = nullptr;
    m_fd = -1;
    m_hFile = INVALID_HANDLE_VALUE;
    if (std::fclose(stream) != 0) LanciaErrno(errno ? errno : EIO);
}

void CStdioFile::Abort()
{
    if (m_pStream) {
        std::fclose(m_pStream);
        m_pStream = nullptr;
        m_fd = -1;
        m_hFile = INVALID_HANDLE_VALUE;
    }
    CFile::Abort();
}
