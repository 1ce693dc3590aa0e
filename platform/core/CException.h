// The class library's exceptions: thrown as pointers (throw new CFileException(...)),
// caught as pointers and released with Delete().
#pragma once

#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/core/Hooks.h"
#include "platform/core/WinTypes.h"

class CException : public CObject
{
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
    ~CException() override = default;

    // Frees the exception unless it is a shared one (m_bAutoDelete FALSE) or a CATCH block still holds it.
    void Delete();
    virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
    // Shows the message through AfxMessageBox; nMessageID is used when there is no message of its own.
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

    BOOL m_bAutoDelete;

protected:
    // Copies the text into the buffer, cut to fit.
    static BOOL CopiaMessaggio(const char* testo, LPSTR lpszError, UINT nMaxError);
};

class CMemoryException : public CException
{
    DECLARE_DYNAMIC(CMemoryException)
public:
    explicit CMemoryException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
};

class CNotSupportedException : public CException
{
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
};

class CInvalidArgException : public CException
{
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
};

class CResourceException : public CException
{
    DECLARE_DYNAMIC(CResourceException)
public:
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
};

// A cancelled operation whose user has already been told.
class CUserException : public CException
{
    DECLARE_DYNAMIC(CUserException)
};

class CFileException : public CException
{
    DECLARE_DYNAMIC(CFileException)
public:
    enum
    {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, LPCSTR lpszArchiveName = nullptr)
        : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName)
    {
    }

    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    // Cause for a Win32 error code.
    static int OsErrorToException(LONG lOsError);
    // Cause for an errno value.
    static int ErrnoToException(int nErrno);
    // Win32 error code for an errno value.
    static LONG ErrnoToOsError(int nErrno);
    [[noreturn]] static void ThrowOsError(LONG lOsError, LPCSTR lpszFileName = nullptr);
    [[noreturn]] static void ThrowErrno(int nErrno, LPCSTR lpszFileName = nullptr);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

class CArchiveException : public CException
{
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum
    {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema
    };

    explicit CArchiveException(int cause = none, LPCSTR lpszArchiveName = nullptr)
        : m_cause(cause), m_strFileName(lpszArchiveName)
    {
    }

    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    int m_cause;
    CString m_strFileName;
};

// Out of memory throws one shared exception that Delete() leaves alone.
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCSTR lpszFileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName = nullptr);

// Keeps the exception of a CATCH block alive until the block ends, then frees it,
// unless THROW_LAST passed it on.
class CTrattieniEccezione
{
public:
    explicit CTrattieniEccezione(CException* e);
    ~CTrattieniEccezione();
    CTrattieniEccezione(const CTrattieniEccezione&) = delete;
    CTrattieniEccezione& operator=(const CTrattieniEccezione&) = delete;
    void Rilascia();

private:
    CException* m_eccezione;
    int m_eccezioniAttive;
};

#define TRY try {
#define CATCH(class_name, e) } catch (class_name* e) { CTrattieniEccezione _eccezioneTrattenuta(e);
#define AND_CATCH(class_name, e) } catch (class_name* e) { CTrattieniEccezione _eccezioneTrattenuta(e);
#define END_CATCH }
#define CATCH_ALL(e) } catch (CException* e) { CTrattieniEccezione _eccezioneTrattenuta(e);
#define AND_CATCH_ALL(e) } catch (CException* e) { CTrattieniEccezione _eccezioneTrattenuta(e);
#define END_CATCH_ALL }
#define THROW(e) throw e
#define THROW_LAST() do { _eccezioneTrattenuta.Rilascia(); throw; } while (0)
