#include "platform/core/CException.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <vector>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

// Exceptions held by CATCH blocks of this thread: Delete() on them waits for END_CATCH.
thread_local std::vector<CException*> t_trattenute;

bool Trattenuta(const CException* e)
{
    return std::find(t_trattenute.begin(), t_trattenute.end(), e) != t_trattenute.end();
}

void TogliTrattenuta(const CException* e)
{
    const auto it = std::find(t_trattenute.begin(), t_trattenute.end(), e);
    if (it != t_trattenute.end()) t_trattenute.erase(it);
}

CString ConNomeFile(const char* testo, const CString& nome)
{
    return SostituisciSegnaposti(testo, nome.IsEmpty() ? "sconosciuto" : nome.GetString());
}

} // namespace

void CException::Delete()
{
    if (!m_bAutoDelete || Trattenuta(this)) return;
    delete this;
}

BOOL CException::CopiaMessaggio(const char* testo, LPSTR lpszError, UINT nMaxError)
{
    if (!lpszError || nMaxError == 0) return FALSE;
    const size_t n = std::min<size_t>(std::strlen(testo), nMaxError - 1);
    std::memcpy(lpszError, testo, n);
    lpszError[n] = '\0';
    return TRUE;
}

BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext) *pnHelpContext = 0;
    if (lpszError && nMaxError > 0) lpszError[0] = '\0';
    return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID)
{
    char testo[512];
    if (GetErrorMessage(testo, sizeof testo)) return AfxMessageBox(testo, nType);
    if (nMessageID != 0) return AfxMessageBox(nMessageID, nType);
    return AfxMessageBox("Errore imprevisto.", nType);
}

BOOL CMemoryException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext) *pnHelpContext = 0;
    return CopiaMessaggio("Memoria insufficiente.", lpszError, nMaxError);
}

BOOL CNotSupportedException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext) *pnHelpContext = 0;
    return CopiaMessaggio("Operazione non supportata.", lpszError, nMaxError);
}

BOOL CInvalidArgException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext) *pnHelpContext = 0;
    return CopiaMessaggio("Parametro non valido.", lpszError, nMaxError);
}

BOOL CResourceException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext) *pnHelpContext = 0;
    return CopiaMessaggio("Risorsa di sistema non disponibile.", lpszError, nMaxError);
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext) *pnHelpContext = 0;
    static const char* const testi[] = {
        "Nessun errore nel file %1.",
        "Errore imprevisto nel file %1.",
        "Impossibile trovare %1.",
        "Percorso non valido: %1.",
        "Troppi file aperti: impossibile aprire %1.",
        "Accesso negato a %1.",
        "Riferimento al file %1 non valido.",
        "Impossibile eliminare la cartella corrente %1.",
        "Cartella piena: impossibile creare %1.",
        "Errore di posizionamento nel file %1.",
        "Errore hardware durante l'accesso a %1.",
        "Violazione di condivisione nell'accesso a %1.",
        "Violazione di blocco nell'accesso a %1.",
        "Disco pieno durante la scrittura di %1.",
        "Tentativo di leggere oltre la fine di %1.",
    };
    const int causa = m_cause >= 0 && m_cause <= endOfFile ? m_cause : genericException;
    return CopiaMessaggio(ConNomeFile(testi[causa], m_strFileName), lpszError, nMaxError);
}

int CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError) {
    case ERROR_SUCCESS: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_NEGATIVE_SEEK: return badSeek;
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT: return hardIO;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return genericException;
    }
}

LONG CFileException::ErrnoToOsError(int nErrno)
{
    switch (nErrno) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EBUSY: return ERROR_SHARING_VIOLATION;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EIO: return ERROR_WRITE_FAULT;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    default: return ERROR_INVALID_DATA;
    }
}

int CFileException::ErrnoToException(int nErrno)
{
    if (nErrno == EIO) return hardIO;
    return OsErrorToException(ErrnoToOsError(nErrno));
}

void CFileException::ThrowOsError(LONG lOsError, LPCSTR lpszFileName)
{
    if (lOsError == ERROR_NOT_ENOUGH_MEMORY) AfxThrowMemoryException();
    AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void CFileException::ThrowErrno(int nErrno, LPCSTR lpszFileName)
{
    if (nErrno == ENOMEM) AfxThrowMemoryException();
    AfxThrowFileException(ErrnoToException(nErrno), ErrnoToOsError(nErrno), lpszFileName);
}

BOOL CArchiveException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext) *pnHelpContext = 0;
    static const char* const testi[] = {
        "Nessun errore nell'archivio %1.",
        "Errore imprevisto nell'archivio %1.",
        "Tentativo di scrittura in un archivio aperto in lettura: %1.",
        "Tentativo di leggere oltre la fine dell'archivio %1.",
        "Tentativo di lettura da un archivio aperto in scrittura: %1.",
        "L'archivio %1 ha un formato non valido.",
        "L'archivio %1 contiene oggetti imprevisti.",
        "L'archivio %1 ha una versione incompatibile.",
    };
    const int causa = m_cause >= 0 && m_cause <= badSchema ? m_cause : genericException;
    return CopiaMessaggio(ConNomeFile(testi[causa], m_strFileName), lpszError, nMaxError);
}

void AfxThrowMemoryException()
{
    static CMemoryException condivisa(FALSE);
    throw &condivisa;
}

void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
void AfxThrowResourceException() { throw new CResourceException; }
void AfxThrowUserException() { throw new CUserException; }

void AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}

CTrattieniEccezione::CTrattieniEccezione(CException* e)
    : m_eccezione(e), m_eccezioniAttive(std::uncaught_exceptions())
{
    if (m_eccezione) t_trattenute.push_back(m_eccezione);
}

CTrattieniEccezione::~CTrattieniEccezione()
{
    if (!m_eccezione) return;
    TogliTrattenuta(m_eccezione);
    // Leaving the block by a throw: the exception may be the one thrown again.
    if (std::uncaught_exceptions() > m_eccezioniAttive) return;
    m_eccezione->Delete();
}

void CTrattieniEccezione::Rilascia()
{
    if (m_eccezione) TogliTrattenuta(m_eccezione);
    m_eccezione = nullptr;
}
