// A file in memory: archives read and write it like a file on disk.
#pragma once

#include <vector>

#include "platform/core/CFile.h"

class CMemFile : public CFile
{
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    // Works on the caller's buffer; with nGrowBytes 0 it cannot grow past nBufferSize.
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Hands the buffer (malloc'd when the file grew it) to the caller, who frees it with free().
    BYTE* Detach();
    // Copy of the bytes written so far.
    std::vector<BYTE> CopiaContenuto() const;

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override { return m_posizione; }
    ULONGLONG GetLength() const override { return m_dimensione; }
    void SetLength(ULONGLONG dwNewLen) override;
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }
    bool LunghezzaNota() const override { return true; }

private:
    void Cresci(size_t capacita);

    BYTE* m_dati = nullptr;
    size_t m_capacita = 0;
    size_t m_dimensione = 0;
    size_t m_posizione = 0;
    UINT m_nGrowBytes;
    bool m_proprio = true; // buffer allocated here with malloc
};
