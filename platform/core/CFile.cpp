#include "platform/core/CFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/FileSystem.h"
#include "platform/core/detail/Percorsi.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

HANDLE HandleDa(int fd) { return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(fd)); }

} // namespace

CFile::CFile() : m_hFile(INVALID_HANDLE_VALUE) {}

CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) : m_hFile(INVALID_HANDLE_VALUE)
{
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile()
{
    if (m_fd >= 0 && m_bCloseOnDelete) Abort();
}

int CFile::ApriDescrittore(const char* nativo, UINT nOpenFlags)
{
    int flags = O_CLOEXEC;
    if ((nOpenFlags & 3) != modeRead) IgnoraSegnaleLimiteFile();
    switch (nOpenFlags & 3) {
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
    }
    if (nOpenFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(nOpenFlags & modeNoTruncate)) flags |= O_TRUNC;
    }
    int fd;
    do {
        fd = ::open(nativo, flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Win32 tells a missing folder from a missing file.
        if (errno == ENOENT) {
            std::string cartella(nativo);
            const auto barra = cartella.rfind('/');
            cartella = barra == std::string::npos ? std::string(".") : cartella.substr(0, barra + 1);
            struct stat st;
            if (::stat(cartella.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) errno = ENOTDIR;
        }
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    if (m_fd >= 0) Abort();
    const std::string nativo = percorsi::Nativo(lpszFileName);
    m_strFileName = percorsi::DaNativo(percorsi::Assoluto(nativo).c_str());
    if (nativo.empty()) {
        if (pError) {
            pError->m_cause = CFileException::badPath;
            pError->m_lOsError = ERROR_PATH_NOT_FOUND;
            pError->m_strFileName = lpszFileName;
        }
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    const int fd = ApriDescrittore(nativo.c_str(), nOpenFlags);
    if (fd < 0) {
        const int errore = errno;
        SetLastError(static_cast<DWORD>(CFileException::ErrnoToOsError(errore)));
        if (pError) {
            pError->m_cause = CFileException::ErrnoToException(errore);
            pError->m_lOsError = CFileException::ErrnoToOsError(errore);
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_fd = fd;
    m_hFile = HandleDa(fd);
    return TRUE;
}

void CFile::LanciaErrno(int errore) const { CFileException::ThrowErrno(errore, m_strFileName); }

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    auto* p = static_cast<char*>(lpBuf);
    UINT letti = 0;
    while (letti < nCount) {
        const ssize_t n = ::read(m_fd, p + letti, nCount - letti);
        if (n < 0) {
            if (errno == EINTR) continue;
            LanciaErrno(errno);
        }
        if (n == 0) break;
        letti += static_cast<UINT>(n);
    }
    return letti;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    const auto* p = static_cast<const char*>(lpBuf);
    UINT scritti = 0;
    while (scritti < nCount) {
        const ssize_t n = ::write(m_fd, p + scritti, nCount - scritti);
        if (n < 0) {
            if (errno == EINTR) continue;
            LanciaErrno(errno);
        }
        if (n == 0) LanciaErrno(ENOSPC);
        scritti += static_cast<UINT>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    const int da = nFrom == current ? SEEK_CUR : (nFrom == end ? SEEK_END : SEEK_SET);
    LONGLONG base = 0;
    if (da == SEEK_CUR) base = static_cast<LONGLONG>(GetPosition());
    if (da == SEEK_END) base = static_cast<LONGLONG>(GetLength());
    if (base + lOff < 0) AfxThrowFileException(CFileException::badSeek, ERROR_NEGATIVE_SEEK, m_strFileName);
    const off_t r = ::lseek(m_fd, static_cast<off_t>(lOff), da);
    if (r < 0) AfxThrowFileException(CFileException::badSeek, CFileException::ErrnoToOsError(errno), m_strFileName);
    return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetPosition() const
{
    if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    const off_t r = ::lseek(m_fd, 0, SEEK_CUR);
    if (r < 0) LanciaErrno(errno);
    return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetLength() const
{
    if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    struct stat st;
    if (::fstat(m_fd, &st) != 0) LanciaErrno(errno);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    if (::ftruncate(m_fd, static_cast<off_t>(dwNewLen)) != 0) LanciaErrno(errno);
}

void CFile::Flush()
{
    if (m_fd < 0) return;
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) LanciaErrno(errno);
}

void CFile::Close()
{
    if (m_fd < 0) return;
    const int fd = m_fd;
    m_fd = -1;
    m_hFile = INVALID_HANDLE_VALUE;
    if (::close(fd) != 0 && errno != EINTR) LanciaErrno(errno);
}

void CFile::Abort()
{
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
    m_hFile = INVALID_HANDLE_VALUE;
}

CString CFile::GetFileName() const { return percorsi::NomeFile(GetFilePath()); }

CString CFile::GetFileTitle() const { return percorsi::TitoloFile(GetFileName()); }

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    if (m_strFileName.IsEmpty()) return FALSE;
    return GetStatus(m_strFileName, rStatus);
}

BOOL CFile::GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus)
{
    const std::string nativo = percorsi::Nativo(lpszFileName);
    struct stat st;
    if (nativo.empty() || ::stat(nativo.c_str(), &st) != 0) {
        rStatus.m_szFullName[0] = '\0';
        return FALSE;
    }
    const CString completo = percorsi::DaNativo(percorsi::Assoluto(nativo).c_str());
    std::strncpy(rStatus.m_szFullName, completo, MAX_PATH - 1);
    rStatus.m_szFullName[MAX_PATH - 1] = '\0';
    rStatus.m_size = static_cast<ULONGLONG>(st.st_size);
    rStatus.m_mtime = CTime(st.st_mtime);
    rStatus.m_atime = CTime(st.st_atime);
    rStatus.m_ctime = CTime(st.st_ctime);
    const DWORD attributi = GetFileAttributes(lpszFileName);
    rStatus.m_attribute = attributi == INVALID_FILE_ATTRIBUTES ? 0 : static_cast<BYTE>(attributi & 0x3F);
    return TRUE;
}

void CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName)
{
    if (!MoveFile(lpszOldName, lpszNewName)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszOldName);
}

void CFile::Remove(LPCSTR lpszFileName)
{
    if (!DeleteFile(lpszFileName)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszFileName);
}
