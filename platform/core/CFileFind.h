// Searching a folder with a name pattern ("dir/*.qdx", "*.*"), matched without regard to case.
// Loop as the class library wants it: FindNextFile before each file, FALSE on the last one.
#pragma once

#include <ctime>

#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/core/CTime.h"
#include "platform/core/FileSystem.h"

class CFileFind : public CObject
{
    DECLARE_DYNAMIC(CFileFind)
public:
    CFileFind() = default;
    ~CFileFind() override { Close(); }
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // TRUE when something matches.
    virtual BOOL FindFile(LPCSTR pstrName = nullptr, DWORD dwUnused = 0);
    // Moves to the next file; FALSE when it is the last one (which can still be read).
    virtual BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    CString GetFilePath() const;
    CString GetFileTitle() const;
    // Absolute folder of the search, with its trailing separator.
    CString GetRoot() const { return m_root; }
    ULONGLONG GetLength() const;

    BOOL IsDots() const;
    BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
    BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
    BOOL IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
    BOOL IsSystem() const { return MatchesMask(FILE_ATTRIBUTE_SYSTEM); }
    BOOL IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }
    BOOL IsNormal() const { return MatchesMask(FILE_ATTRIBUTE_NORMAL); }
    BOOL IsTemporary() const { return MatchesMask(FILE_ATTRIBUTE_TEMPORARY); }
    BOOL IsCompressed() const { return FALSE; }
    BOOL MatchesMask(DWORD dwMask) const;

    BOOL GetLastWriteTime(CTime& refTime) const;
    BOOL GetLastWriteTime(std::time_t& refTime) const;
    BOOL GetLastWriteTime(FILETIME* pTimeStamp) const;
    BOOL GetLastAccessTime(CTime& refTime) const;
    BOOL GetCreationTime(CTime& refTime) const;

private:
    bool Valido() const { return m_hContext != nullptr && m_corrente; }

    HANDLE m_hContext = nullptr;
    WIN32_FIND_DATA m_dati{};
    WIN32_FIND_DATA m_prossimo{};
    bool m_corrente = false;      // m_dati holds a file
    bool m_altroPronto = false;   // m_prossimo holds the one after it
    CString m_root;
};
