#include "platform/core/CArchive.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/core/CException.h"
#include "platform/core/CFile.h"
#include "platform/core/detail/QtTesto.h"

namespace {

template <class T>
void ScriviLE(BYTE* p, T valore)
{
    for (size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<BYTE>(static_cast<ULONGLONG>(valore) >> (8 * i));
}

template <class T>
T LeggiLE(const BYTE* p)
{
    ULONGLONG v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<ULONGLONG>(p[i]) << (8 * i);
    return static_cast<T>(v);
}

constexpr UINT kBufferMinimo = 128;

} // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void*)
    : m_pFile(pFile), m_nMode(nMode)
{
    if (!m_pFile) AfxThrowInvalidArgException();
    m_buffer.resize(std::max<UINT>(kBufferMinimo, nBufSize > 0 ? static_cast<UINT>(nBufSize) : 4096));
    m_strFileName = m_pFile->GetFilePath();
    m_vettoreLettura.push_back({nullptr, false, 0}); // index 0: the null object
}

CArchive::~CArchive()
{
    if (m_chiuso) return;
    if (m_nMode & bNoFlushOnDelete) {
        Abort();
        return;
    }
    try {
        Close();
    } catch (CException* e) {
        e->Delete();
    }
}

BOOL CArchive::IsBufferEmpty() const { return IsLoading() && m_cursore == m_fine; }

void CArchive::Close()
{
    if (m_chiuso) return;
    m_chiuso = true;
    Flush();
}

void CArchive::Abort() { m_chiuso = true; }

void CArchive::Flush()
{
    if (IsStoring()) {
        Svuota();
        return;
    }
    // Give back what was read ahead so the file stands right after the last byte used.
    if (m_fine > m_cursore) {
        const auto avanzo = static_cast<LONGLONG>(m_fine - m_cursore);
        try {
            m_pFile->Seek(-avanzo, CFile::current);
        } catch (CFileException* e) {
            e->Delete();
        }
    }
    m_cursore = m_fine = 0;
}

void CArchive::Svuota()
{
    if (m_fine == 0) return;
    const size_t n = m_fine;
    m_fine = 0;
    m_pFile->Write(m_buffer.data(), static_cast<UINT>(n));
}

void CArchive::RichiediLettura()
{
    if (!IsLoading()) AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
}

void CArchive::RichiediScrittura()
{
    if (!IsStoring()) AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
}

void CArchive::Riempi(UINT n)
{
    if (m_fine - m_cursore >= n) return;
    // Move what is left to the front, then read until n bytes are there or the file ends.
    const size_t resto = m_fine - m_cursore;
    std::memmove(m_buffer.data(), m_buffer.data() + m_cursore, resto);
    m_cursore = 0;
    m_fine = resto;
    while (m_fine < n) {
        const UINT letti = m_pFile->Read(m_buffer.data() + m_fine, static_cast<UINT>(m_buffer.size() - m_fine));
        if (letti == 0) AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
        m_fine += letti;
    }
}

const BYTE* CArchive::LeggiByte(UINT n)
{
    RichiediLettura();
    Riempi(n);
    const BYTE* p = m_buffer.data() + m_cursore;
    m_cursore += n;
    return p;
}

void CArchive::ScriviByte(const BYTE* p, UINT n)
{
    RichiediScrittura();
    if (m_buffer.size() - m_fine < n) Svuota();
    if (n >= m_buffer.size()) {
        m_pFile->Write(p, n);
        return;
    }
    std::memcpy(m_buffer.data() + m_fine, p, n);
    m_fine += n;
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    RichiediLettura();
    auto* p = static_cast<BYTE*>(lpBuf);
    const UINT dalBuffer = static_cast<UINT>(std::min<size_t>(nMax, m_fine - m_cursore));
    if (dalBuffer) std::memcpy(p, m_buffer.data() + m_cursore, dalBuffer);
    m_cursore += dalBuffer;
    UINT letti = dalBuffer;
    if (letti == nMax) return letti;
    // Large reads go straight to the file; small ones refill the buffer.
    if (nMax - letti >= m_buffer.size()) return letti + m_pFile->Read(p + letti, nMax - letti);
    m_cursore = m_fine = 0;
    while (letti < nMax) {
        const UINT n = m_pFile->Read(m_buffer.data() + m_fine, static_cast<UINT>(m_buffer.size() - m_fine));
        if (n == 0) break;
        m_fine += n;
        const UINT copia = static_cast<UINT>(std::min<size_t>(nMax - letti, m_fine - m_cursore));
        std::memcpy(p + letti, m_buffer.data() + m_cursore, copia);
        m_cursore += copia;
        letti += copia;
    }
    return letti;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    if (nMax == 0) {
        RichiediScrittura();
        return;
    }
    ScriviByte(static_cast<const BYTE*>(lpBuf), nMax);
}

void CArchive::WriteString(LPCSTR lpsz)
{
    if (lpsz) Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

BOOL CArchive::ReadString(CString& rString)
{
    rString.Empty();
    std::string riga;
    char c;
    bool letto = false;
    while (Read(&c, 1) == 1) {
        letto = true;
        if (c == '\n') break;
        riga += c;
    }
    if (!riga.empty() && riga.back() == '\r') riga.pop_back();
    rString = CString(std::move(riga));
    return letto ? TRUE : FALSE;
}

LPSTR CArchive::ReadString(LPSTR lpsz, UINT nMax)
{
    if (!lpsz || nMax == 0) return nullptr;
    UINT n = 0;
    char c;
    bool letto = false;
    while (n + 1 < nMax && Read(&c, 1) == 1) {
        letto = true;
        if (c == '\n') break;
        lpsz[n++] = c;
    }
    if (n > 0 && lpsz[n - 1] == '\r') --n;
    lpsz[n] = '\0';
    return letto ? lpsz : nullptr;
}

void CArchive::WriteCount(DWORD_PTR dwCount)
{
    if (dwCount < 0xFFFF) {
        *this << static_cast<WORD>(dwCount);
        return;
    }
    *this << static_cast<WORD>(0xFFFF);
    if (dwCount < 0xFFFFFFFFu) {
        *this << static_cast<DWORD>(dwCount);
        return;
    }
    *this << static_cast<DWORD>(0xFFFFFFFFu) << static_cast<ULONGLONG>(dwCount);
}

DWORD_PTR CArchive::ReadCount()
{
    WORD w;
    *this >> w;
    ULONGLONG n = w;
    if (w == 0xFFFF) {
        DWORD d;
        *this >> d;
        n = d;
        if (d == 0xFFFFFFFFu) *this >> n;
    }
    // Every element takes at least one byte: a larger count cannot come from an intact file.
    VerificaRestanti(n);
    return static_cast<DWORD_PTR>(n);
}

LONGLONG CArchive::Restanti()
{
    if (m_lunghezzaFile == -2) {
        m_lunghezzaFile = -1;
        try {
            if (m_pFile->LunghezzaNota()) m_lunghezzaFile = static_cast<LONGLONG>(m_pFile->GetLength());
        } catch (CException* e) {
            e->Delete();
        }
    }
    if (m_lunghezzaFile < 0) return -1;
    LONGLONG posizione;
    try {
        posizione = static_cast<LONGLONG>(m_pFile->GetPosition());
    } catch (CException* e) {
        e->Delete();
        return -1;
    }
    return std::max<LONGLONG>(0, m_lunghezzaFile - posizione) + static_cast<LONGLONG>(m_fine - m_cursore);
}

void CArchive::VerificaRestanti(ULONGLONG nBytes)
{
    if (!IsLoading() || nBytes == 0) return;
    if (nBytes <= m_fine - m_cursore) return;
    const LONGLONG restanti = Restanti();
    if (restanti >= 0 && nBytes > static_cast<ULONGLONG>(restanti))
        AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
}

CArchive& CArchive::operator<<(BYTE by)
{
    ScriviByte(&by, 1);
    return *this;
}

CArchive& CArchive::operator<<(WORD w)
{
    BYTE b[2];
    ScriviLE(b, w);
    ScriviByte(b, 2);
    return *this;
}

CArchive& CArchive::operator<<(int i) { return *this << static_cast<UINT>(i); }

CArchive& CArchive::operator<<(UINT u)
{
    BYTE b[4];
    ScriviLE(b, u);
    ScriviByte(b, 4);
    return *this;
}

CArchive& CArchive::operator<<(float f)
{
    DWORD d;
    static_assert(sizeof d == sizeof f);
    std::memcpy(&d, &f, sizeof d);
    return *this << d;
}

CArchive& CArchive::operator<<(double x)
{
    ULONGLONG q;
    static_assert(sizeof q == sizeof x);
    std::memcpy(&q, &x, sizeof q);
    return *this << q;
}

CArchive& CArchive::operator<<(unsigned long l)
{
    BYTE b[8];
    ScriviLE(b, static_cast<ULONGLONG>(l));
    ScriviByte(b, 8);
    return *this;
}

CArchive& CArchive::operator>>(BYTE& by)
{
    by = *LeggiByte(1);
    return *this;
}

CArchive& CArchive::operator>>(WORD& w)
{
    w = LeggiLE<WORD>(LeggiByte(2));
    return *this;
}

CArchive& CArchive::operator>>(int& i)
{
    i = static_cast<int>(LeggiLE<UINT>(LeggiByte(4)));
    return *this;
}

CArchive& CArchive::operator>>(UINT& u)
{
    u = LeggiLE<UINT>(LeggiByte(4));
    return *this;
}

CArchive& CArchive::operator>>(short& w)
{
    w = static_cast<short>(LeggiLE<WORD>(LeggiByte(2)));
    return *this;
}

CArchive& CArchive::operator>>(char& ch)
{
    ch = static_cast<char>(*LeggiByte(1));
    return *this;
}

CArchive& CArchive::operator>>(signed char& ch)
{
    ch = static_cast<signed char>(*LeggiByte(1));
    return *this;
}

CArchive& CArchive::operator>>(bool& b)
{
    b = *LeggiByte(1) != 0;
    return *this;
}

CArchive& CArchive::operator>>(float& f)
{
    const DWORD d = LeggiLE<DWORD>(LeggiByte(4));
    std::memcpy(&f, &d, sizeof f);
    return *this;
}

CArchive& CArchive::operator>>(double& x)
{
    const ULONGLONG q = LeggiLE<ULONGLONG>(LeggiByte(8));
    std::memcpy(&x, &q, sizeof x);
    return *this;
}

CArchive& CArchive::operator>>(long& l)
{
    l = static_cast<long>(LeggiLE<ULONGLONG>(LeggiByte(8)));
    return *this;
}

CArchive& CArchive::operator>>(unsigned long& l)
{
    l = static_cast<unsigned long>(LeggiLE<ULONGLONG>(LeggiByte(8)));
    return *this;
}

CArchive& CArchive::operator>>(long long& l)
{
    l = static_cast<long long>(LeggiLE<ULONGLONG>(LeggiByte(8)));
    return *this;
}

CArchive& CArchive::operator>>(unsigned long long& l)
{
    l = LeggiLE<ULONGLONG>(LeggiByte(8));
    return *this;
}

void CArchive::ControllaConteggio() const
{
    if (m_nMapCount >= nMaxMapCount) AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
}

void CArchive::MapObject(const CObject* pOb)
{
    if (IsStoring()) {
        if (!pOb) return;
        ControllaConteggio();
        m_mappaScrittura[pOb] = m_nMapCount++;
    } else {
        ControllaConteggio();
        m_vettoreLettura.push_back({const_cast<CObject*>(pOb), false, 0});
        ++m_nMapCount;
    }
}

void CArchive::SetStoreParams(UINT nHashSize, UINT)
{
    if (IsStoring()) m_mappaScrittura.reserve(nHashSize);
}

void CArchive::SetLoadParams(UINT nGrowBy)
{
    if (IsLoading()) m_vettoreLettura.reserve(nGrowBy);
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    RichiediScrittura();
    if (!pClassRef || pClassRef->m_wSchema == 0xFFFF) AfxThrowNotSupportedException();
    const auto it = m_mappaScrittura.find(pClassRef);
    if (it != m_mappaScrittura.end()) {
        const DWORD indice = it->second;
        if (indice < wBigObjectTag)
            *this << static_cast<WORD>(wClassTag | indice);
        else
            *this << wBigObjectTag << static_cast<DWORD>(dwBigClassTag | indice);
        return;
    }
    *this << wNewClassTag;
    pClassRef->Store(*this);
    ControllaConteggio();
    m_mappaScrittura[pClassRef] = m_nMapCount++;
}

void CArchive::WriteObject(const CObject* pOb)
{
    RichiediScrittura();
    if (!pOb) {
        *this << wNullTag;
        return;
    }
    const auto it = m_mappaScrittura.find(pOb);
    if (it != m_mappaScrittura.end()) {
        const DWORD indice = it->second;
        if (indice < wBigObjectTag)
            *this << static_cast<WORD>(indice);
        else
            *this << wBigObjectTag << indice;
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    ControllaConteggio();
    m_mappaScrittura[pOb] = m_nMapCount++;
    const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    RichiediLettura();
    WORD tag;
    *this >> tag;
    DWORD obTag;
    if (tag == wBigObjectTag)
        *this >> obTag;
    else
        obTag = (static_cast<DWORD>(tag & wClassTag) << 16) | (tag & ~wClassTag);

    if (!(obTag & dwBigClassTag)) {
        // A reference to an object, where only a class may stand.
        if (!pObTag) AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        *pObTag = obTag;
        return nullptr;
    }

    CRuntimeClass* classe;
    UINT schema;
    if (tag == wNewClassTag) {
        classe = CRuntimeClass::Load(*this, &schema);
        // Classes without a schema are never written: a name of one is a corrupt file.
        if (!classe || classe->m_wSchema == 0xFFFF) AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
        if ((classe->m_wSchema & ~VERSIONABLE_SCHEMA) != schema && !(classe->m_wSchema & VERSIONABLE_SCHEMA))
            AfxThrowArchiveException(CArchiveException::badSchema, m_strFileName);
        ControllaConteggio();
        m_vettoreLettura.push_back({classe, true, schema});
        ++m_nMapCount;
    } else {
        const DWORD indice = obTag & ~dwBigClassTag;
        if (indice == 0 || indice >= m_vettoreLettura.size() || !m_vettoreLettura[indice].classe)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        classe = static_cast<CRuntimeClass*>(m_vettoreLettura[indice].puntatore);
        schema = m_vettoreLettura[indice].schema;
    }
    if (pClassRefRequested && !classe->IsDerivedFrom(pClassRefRequested))
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    if (pSchema) *pSchema = schema;
    if (pObTag) *pObTag = 0;
    return classe;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    UINT schema = 0;
    DWORD obTag = 0;
    CRuntimeClass* classe = ReadClass(pClassRefRequested, &schema, &obTag);
    if (!classe) {
        if (obTag >= m_vettoreLettura.size() || m_vettoreLettura[obTag].classe)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        auto* oggetto = static_cast<CObject*>(m_vettoreLettura[obTag].puntatore);
        if (oggetto && pClassRefRequested && !oggetto->IsKindOf(pClassRefRequested))
            AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
        return oggetto;
    }
    CObject* oggetto = classe->CreateObject();
    if (!oggetto) AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    // Indexed before its members are read, so they can refer back to it.
    const size_t posto = m_vettoreLettura.size();
    try {
        ControllaConteggio();
        m_vettoreLettura.push_back({oggetto, false, 0});
        ++m_nMapCount;
    } catch (...) {
        delete oggetto;
        throw;
    }
    const UINT schemaPrecedente = m_nObjectSchema;
    m_nObjectSchema = schema;
    try {
        oggetto->Serialize(*this);
    } catch (...) {
        // A half-read object is of no use to anybody: drop it and let later references fail.
        m_vettoreLettura[posto].puntatore = nullptr;
        m_nObjectSchema = schemaPrecedente;
        delete oggetto;
        throw;
    }
    m_nObjectSchema = schemaPrecedente;
    return oggetto;
}

CObject* AfxLeggiOggetto(CArchive& ar, const CRuntimeClass* pClass) { return ar.ReadObject(pClass); }

void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef);
}

UINT CArchive::GetObjectSchema()
{
    const UINT schema = m_nObjectSchema;
    m_nObjectSchema = static_cast<UINT>(-1);
    return schema;
}

void AfxWriteStringLength(CArchive& ar, ULONGLONG nLength)
{
    if (nLength < 255) {
        ar << static_cast<BYTE>(nLength);
    } else if (nLength < 0xFFFE) {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(nLength);
    } else if (nLength < 0xFFFFFFFFu) {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(nLength);
    } else {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(0xFFFFFFFFu)
           << static_cast<ULONGLONG>(nLength);
    }
}

ULONGLONG AfxReadStringLength(CArchive& ar, bool& bUnicode)
{
    bUnicode = false;
    BYTE b;
    ar >> b;
    if (b < 0xFF) return b;
    WORD w;
    ar >> w;
    if (w == 0xFFFE) {
        // UTF-16 text follows, with its own length prefix.
        bUnicode = true;
        ar >> b;
        if (b < 0xFF) return b;
        ar >> w;
    }
    if (w < 0xFFFF) return w;
    DWORD d;
    ar >> d;
    if (d < 0xFFFFFFFFu) return d;
    ULONGLONG q;
    ar >> q;
    return q;
}

CArchive& operator<<(CArchive& ar, const CString& s)
{
    AfxWriteStringLength(ar, static_cast<ULONGLONG>(s.GetLength()));
    ar.Write(s.GetString(), static_cast<UINT>(s.GetLength()));
    return ar;
}

CArchive& operator>>(CArchive& ar, CString& s)
{
    bool unicode = false;
    const ULONGLONG lunghezza = AfxReadStringLength(ar, unicode);
    const ULONGLONG byte = unicode ? lunghezza * 2 : lunghezza;
    if (lunghezza > static_cast<ULONGLONG>(std::numeric_limits<int>::max()) / 2)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    ar.VerificaRestanti(byte);
    // Read in slices so a false length in a stream of unknown size allocates only what arrives.
    std::string dati;
    constexpr ULONGLONG kFetta = 1 << 16;
    while (dati.size() < byte) {
        const size_t parte = static_cast<size_t>(std::min<ULONGLONG>(kFetta, byte - dati.size()));
        const size_t inizio = dati.size();
        dati.resize(inizio + parte);
        if (ar.Read(dati.data() + inizio, static_cast<UINT>(parte)) != parte)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    }
    if (!unicode) {
        s = CString(std::move(dati));
        return ar;
    }
    QString testo;
    testo.reserve(static_cast<qsizetype>(lunghezza));
    for (size_t i = 0; i + 1 < dati.size(); i += 2)
        testo.append(QChar(static_cast<char16_t>(static_cast<BYTE>(dati[i]) | (static_cast<BYTE>(dati[i + 1]) << 8))));
    s = DaQString(testo);
    return ar;
}

CArchive& operator<<(CArchive& ar, const CObject* pOb)
{
    ar.WriteObject(pOb);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator<<(CArchive& ar, SIZE s) { return ar << s.cx << s.cy; }
CArchive& operator<<(CArchive& ar, POINT p) { return ar << p.x << p.y; }
CArchive& operator<<(CArchive& ar, const RECT& r) { return ar << r.left << r.top << r.right << r.bottom; }
CArchive& operator>>(CArchive& ar, SIZE& s) { return ar >> s.cx >> s.cy; }
CArchive& operator>>(CArchive& ar, POINT& p) { return ar >> p.x >> p.y; }
CArchive& operator>>(CArchive& ar, RECT& r) { return ar >> r.left >> r.top >> r.right >> r.bottom; }
