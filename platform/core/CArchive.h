// The class library's binary archive over a CFile: little-endian numbers, its string and count
// encodings and object tags, so files match the ones the original program wrote byte for byte.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/core/CObject.h"
#include "platform/core/CRect.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

class CFile;
class CDocument;

class CArchive
{
public:
    enum Mode
    {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2,
        bNoByteSwap = 4
    };

    // Object tags.
    static constexpr WORD wNullTag = 0;
    static constexpr WORD wNewClassTag = 0xFFFF;
    static constexpr WORD wClassTag = 0x8000;
    static constexpr WORD wBigObjectTag = 0x7FFF;
    static constexpr DWORD dwBigClassTag = 0x80000000u;
    static constexpr DWORD nMaxMapCount = 0x3FFFFFFEu;

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    // Closes the archive; errors of the last flush are dropped here, call Close() to see them.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsByteSwapping() const { return FALSE; }
    BOOL IsBufferEmpty() const;
    CFile* GetFile() const { return m_pFile; }

    void Close();
    // Writes the buffer out; a loading archive gives back the bytes it read ahead.
    void Flush();
    void Abort();

    // Raw bytes; Read returns fewer at the end of the file without throwing.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);

    // Text lines: WriteString writes the characters only; ReadString drops "\r\n" or "\n".
    void WriteString(LPCSTR lpsz);
    BOOL ReadString(CString& rString);
    LPSTR ReadString(LPSTR lpsz, UINT nMax);

    void WriteCount(DWORD_PTR dwCount);
    DWORD_PTR ReadCount();

    // Throws endOfFile when fewer than nBytes remain and the length of the file is known.
    void VerificaRestanti(ULONGLONG nBytes);

    CArchive& operator<<(BYTE by);
    CArchive& operator<<(WORD w);
    CArchive& operator<<(int i);
    CArchive& operator<<(UINT u);
    CArchive& operator<<(short w) { return *this << static_cast<WORD>(w); }
    CArchive& operator<<(char ch) { return *this << static_cast<BYTE>(ch); }
    CArchive& operator<<(signed char ch) { return *this << static_cast<BYTE>(ch); }
    CArchive& operator<<(bool b) { return *this << static_cast<BYTE>(b ? 1 : 0); }
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    CArchive& operator<<(long l) { return *this << static_cast<ULONGLONG>(l); }
    CArchive& operator<<(unsigned long l);
    CArchive& operator<<(long long l) { return *this << static_cast<ULONGLONG>(l); }
    CArchive& operator<<(unsigned long long l) { return *this << static_cast<ULONGLONG>(l); }

    CArchive& operator>>(BYTE& by);
    CArchive& operator>>(WORD& w);
    CArchive& operator>>(int& i);
    CArchive& operator>>(UINT& u);
    CArchive& operator>>(short& w);
    CArchive& operator>>(char& ch);
    CArchive& operator>>(signed char& ch);
    CArchive& operator>>(bool& b);
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);
    CArchive& operator>>(long& l);
    CArchive& operator>>(unsigned long& l);
    CArchive& operator>>(long long& l);
    CArchive& operator>>(unsigned long long& l);

    // Objects with their class tags; a repeated object is written as a reference to the first.
    void WriteObject(const CObject* pOb);
    // pClassRefRequested, when given, is the class the object must derive from (else badClass).
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
    void WriteClass(const CRuntimeClass* pClassRef);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                             DWORD* pObTag = nullptr);
    void SerializeClass(const CRuntimeClass* pClassRef);

    // Schema of the object being read; -1 once asked.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }
    // Gives an object an index without writing or reading it.
    void MapObject(const CObject* pOb);
    void SetStoreParams(UINT nHashSize = 2053, UINT nBlockSize = 128);
    void SetLoadParams(UINT nGrowBy = 1024);

    CDocument* m_pDocument = nullptr;
    CString m_strFileName;

private:
    struct VoceCaricata
    {
        void* puntatore;
        bool classe;
        UINT schema;
    };

    void RichiediLettura();
    void RichiediScrittura();
    // At least n bytes in the buffer, else endOfFile.
    void Riempi(UINT n);
    void Svuota();
    void ControllaConteggio() const;
    // Bytes left to read, or -1 when the file cannot tell.
    LONGLONG Restanti();
    void ScriviByte(const BYTE* p, UINT n);
    const BYTE* LeggiByte(UINT n);

    CFile* m_pFile;
    UINT m_nMode;
    std::vector<BYTE> m_buffer;
    size_t m_cursore = 0;
    size_t m_fine = 0;
    bool m_chiuso = false;
    LONGLONG m_lunghezzaFile = -2; // -2 not asked yet, -1 unknown
    UINT m_nObjectSchema = static_cast<UINT>(-1);
    DWORD m_nMapCount = 1;
    std::unordered_map<const void*, DWORD> m_mappaScrittura;
    std::vector<VoceCaricata> m_vettoreLettura;
};

CArchive& operator<<(CArchive& ar, const CString& s);
CArchive& operator>>(CArchive& ar, CString& s);
CArchive& operator<<(CArchive& ar, const CObject* pOb);
CArchive& operator>>(CArchive& ar, CObject*& pOb);
CArchive& operator>>(CArchive& ar, const CObject*& pOb);
CArchive& operator<<(CArchive& ar, SIZE s);
CArchive& operator<<(CArchive& ar, POINT p);
CArchive& operator<<(CArchive& ar, const RECT& r);
CArchive& operator>>(CArchive& ar, SIZE& s);
CArchive& operator>>(CArchive& ar, POINT& p);
CArchive& operator>>(CArchive& ar, RECT& r);

// Length prefix of the class library's strings.
void AfxWriteStringLength(CArchive& ar, ULONGLONG nLength);
// Sets bUnicode when the string is stored as UTF-16.
ULONGLONG AfxReadStringLength(CArchive& ar, bool& bUnicode);
