// Buffered file with text lines. Text mode (the default without typeBinary) writes "\n" as
// "\r\n" and reads "\r\n" as "\n", as on Windows; reading accepts either ending in both modes.
#pragma once

#include <cstdio>

#include "platform/core/CFile.h"

class CStdioFile : public CFile
{
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile() = default;
    CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags);
    ~CStdioFile() override;

    BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    // A line without its ending; FALSE at the end of the file with nothing read.
    virtual BOOL ReadString(CString& rString);
    // fgets: up to nMax-1 characters, the "\n" kept, "\r\n" given as "\n"; nullptr at the end.
    virtual LPSTR ReadString(LPSTR lpsz, UINT nMax);
    virtual void WriteString(LPCSTR lpsz);

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG dwNewLen) override;
    void Flush() override;
    void Close() override;
    void Abort() override;

    std::FILE* m_pStream = nullptr;

private:
    void RichiediStream() const;
    void ScriviGrezzo(const char* p, size_t n);

    bool m_testo = true;
    char m_ultimoScritto = '\0';
};
