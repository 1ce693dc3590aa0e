#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/core/CArchive.h"
#include "platform/core/CArray.h"
#include "platform/core/CList.h"
#include "platform/core/CMemFile.h"

namespace {

class CProvaBase : public CObject
{
    DECLARE_SERIAL(CProvaBase)
public:
    explicit CProvaBase(int v = 0) : valore(v) {}
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << valore;
        else
            ar >> valore;
    }
    int valore;
};
IMPLEMENT_SERIAL(CProvaBase, CObject, 2)

class CProvaVersione : public CObject
{
    DECLARE_SERIAL(CProvaVersione)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << testo;
        } else {
            schemaLetto = ar.GetObjectSchema();
            schemaDopo = ar.GetObjectSchema();
            ar >> testo;
        }
    }
    CString testo;
    UINT schemaLetto = 0;
    UINT schemaDopo = 0;
};
IMPLEMENT_SERIAL(CProvaVersione, CObject, VERSIONABLE_SCHEMA | 3)

// Owns its members; a reference into them is archived as a repeated object.
class CProvaContenitore : public CObject
{
    DECLARE_SERIAL(CProvaContenitore)
public:
    ~CProvaContenitore() override
    {
        // A damaged archive may list one member twice, or the container itself.
        std::set<CObject*> unici;
        for (INT_PTR i = 0; i < membri.GetSize(); ++i)
            if (membri[i] != this) unici.insert(membri[i]);
        if (riferimento && riferimento != this) unici.insert(riferimento);
        for (CObject* o : unici) delete o;
    }
    void Serialize(CArchive& ar) override
    {
        membri.Serialize(ar);
        numeri.Serialize(ar);
        nomi.Serialize(ar);
        if (ar.IsStoring()) {
            ar << riferimento << nome << misura << grande;
        } else {
            ar >> riferimento >> nome >> misura >> grande;
        }
    }
    CObArray membri;
    CDWordArray numeri;
    CStringArray nomi;
    CObject* riferimento = nullptr;
    CString nome;
    double misura = 0;
    LONGLONG grande = 0;
};
IMPLEMENT_SERIAL(CProvaContenitore, CObject, 1)

// A stream whose length cannot be known in advance.
class CFlusso : public CMemFile
{
public:
    bool LunghezzaNota() const override { return false; }
};

using Byte = std::vector<BYTE>;

template <class F>
Byte Scrivi(F&& f)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        f(ar);
        ar.Close();
    }
    return file.CopiaContenuto();
}

Byte Testo(const char* s) { return Byte(s, s + std::strlen(s)); }

Byte Unisci(std::initializer_list<Byte> parti)
{
    Byte r;
    for (const auto& p : parti) r.insert(r.end(), p.begin(), p.end());
    return r;
}

// Runs f on a loading archive over the bytes; the cause of the archive exception, or -1.
template <class F>
int Leggi(const Byte& dati, F&& f, CMemFile* file = nullptr)
{
    CMemFile proprio;
    CMemFile& mf = file ? *file : proprio;
    mf.Write(dati.data(), static_cast<UINT>(dati.size()));
    mf.SeekToBegin();
    CArchive ar(&mf, CArchive::load);
    try {
        f(ar);
    } catch (CArchiveException* e) {
        const int causa = e->m_cause;
        e->Delete();
        return causa;
    }
    return -1;
}

CProvaContenitore* Esempio()
{
    auto* c = new CProvaContenitore;
    c->membri.Add(new CProvaBase(7));
    auto* v = new CProvaVersione;
    v->testo = "versione";
    c->membri.Add(v);
    c->membri.Add(new CProvaBase(-3));
    c->membri.Add(nullptr);
    c->riferimento = c->membri[2];
    for (DWORD i = 0; i < 5; ++i) c->numeri.Add(i * 1000);
    c->nomi.Add("alfa");
    c->nomi.Add(CString('z', 300));
    c->nome = "contenitore";
    c->misura = 2.5;
    c->grande = -5;
    return c;
}

} // namespace

TEST(CArchive, CountsUseTheLibrarysEncodingAtEveryBoundary)
{
    struct Caso { DWORD_PTR conteggio; Byte byte; };
    const Caso casi[] = {
        {0, {0x00, 0x00}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x12345678, {0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}},
        {0xFFFFFFFFull, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
    };
    for (const auto& c : casi) {
        const Byte scritto = Scrivi([&](CArchive& ar) { ar.WriteCount(c.conteggio); });
        EXPECT_EQ(scritto, c.byte) << c.conteggio;
        // Read back with enough bytes behind it to be believable.
        Byte conCoda = scritto;
        conCoda.resize(conCoda.size() + std::min<DWORD_PTR>(c.conteggio, 0x10000), 0);
        if (c.conteggio <= 0x10000) {
            DWORD_PTR letto = 0;
            EXPECT_EQ(Leggi(conCoda, [&](CArchive& ar) { letto = ar.ReadCount(); }), -1);
            EXPECT_EQ(letto, c.conteggio);
        }
    }
}

TEST(CArchive, StringLengthPrefixesAtEveryBoundary)
{
    struct Caso { int lunghezza; Byte prefisso; };
    const Caso casi[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {0x10000, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const auto& c : casi) {
        const CString s('q', c.lunghezza);
        const Byte scritto = Scrivi([&](CArchive& ar) { ar << s; });
        ASSERT_EQ(scritto.size(), c.prefisso.size() + static_cast<size_t>(c.lunghezza));
        EXPECT_TRUE(std::equal(c.prefisso.begin(), c.prefisso.end(), scritto.begin())) << c.lunghezza;
        CString letto;
        EXPECT_EQ(Leggi(scritto, [&](CArchive& ar) { ar >> letto; }), -1);
        EXPECT_EQ(letto, s);
    }
}

TEST(CArchive, NumbersAreLittleEndianFieldByField)
{
    const Byte scritto = Scrivi([](CArchive& ar) {
        ar << static_cast<BYTE>(1) << static_cast<WORD>(0x0203) << static_cast<LONG>(-2) << static_cast<DWORD>(0xA0B0C0D0u)
           << 1.0 << 1.0f << static_cast<short>(-1) << 'c' << true << static_cast<LONGLONG>(0x0102030405060708);
    });
    const Byte atteso = {0x01, 0x03, 0x02, 0xFE, 0xFF, 0xFF, 0xFF, 0xD0, 0xC0, 0xB0, 0xA0,
                         0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0x80, 0x3F, 0xFF, 0xFF, 'c', 0x01,
                         0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(scritto, atteso);
    BYTE b; WORD w; LONG l; DWORD d; double x; float f; short s; char c; bool t; LONGLONG q;
    EXPECT_EQ(Leggi(scritto, [&](CArchive& ar) { ar >> b >> w >> l >> d >> x >> f >> s >> c >> t >> q; }), -1);
    EXPECT_EQ(w, 0x0203);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(d, 0xA0B0C0D0u);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(s, -1);
    EXPECT_TRUE(t);
    EXPECT_EQ(q, 0x0102030405060708);
}

TEST(CArchive, ObjectTagsForNewAndRepeatedClassesAndObjects)
{
    CProvaBase a(0x11), b(0x22);
    const Byte scritto = Scrivi([&](CArchive& ar) { ar << &a << &b << &a << static_cast<CObject*>(nullptr); });
    const Byte atteso = Unisci({{0xFF, 0xFF, 0x02, 0x00, 0x0A, 0x00}, Testo("CProvaBase"), {0x11, 0, 0, 0},
                                {0x01, 0x80, 0x22, 0, 0, 0},   // class index 1
                                {0x02, 0x00},                   // object index 2
                                {0x00, 0x00}});                 // null
    EXPECT_EQ(scritto, atteso);
    CObject* letti[4] = {};
    EXPECT_EQ(Leggi(scritto, [&](CArchive& ar) { ar >> letti[0] >> letti[1] >> letti[2] >> letti[3]; }), -1);
    ASSERT_NE(letti[0], nullptr);
    EXPECT_EQ(static_cast<CProvaBase*>(letti[0])->valore, 0x11);
    EXPECT_EQ(static_cast<CProvaBase*>(letti[1])->valore, 0x22);
    EXPECT_EQ(letti[2], letti[0]);
    EXPECT_EQ(letti[3], nullptr);
    delete letti[0];
    delete letti[1];
}

TEST(CArchive, SchemaMismatchVersionableSchemaAndWrongClass)
{
    // The stored schema 1 differs from the class's 2.
    const Byte vecchio = Unisci({{0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00}, Testo("CProvaBase"), {0, 0, 0, 0}});
    EXPECT_EQ(Leggi(vecchio, [](CArchive& ar) { CObject* o; ar >> o; delete o; }), CArchiveException::badSchema);

    // A versionable class reads any schema and reports it once.
    CProvaVersione v;
    v.testo = "abc";
    const Byte scritto = Scrivi([&](CArchive& ar) { ar << &v; });
    EXPECT_EQ(scritto, Unisci({{0xFF, 0xFF, 0x03, 0x00, 0x0E, 0x00}, Testo("CProvaVersione"), {0x03}, Testo("abc")}));
    Byte schema1 = scritto;
    schema1[2] = 0x01;
    CProvaVersione* letto = nullptr;
    EXPECT_EQ(Leggi(schema1, [&](CArchive& ar) { ar >> letto; }), -1);
    ASSERT_NE(letto, nullptr);
    EXPECT_EQ(letto->schemaLetto, 1u);
    EXPECT_EQ(letto->schemaDopo, static_cast<UINT>(-1));
    EXPECT_STREQ(letto->testo, "abc");
    delete letto;

    // The typed extraction checks the class.
    CProvaBase* base = nullptr;
    EXPECT_EQ(Leggi(scritto, [&](CArchive& ar) { ar >> base; }), CArchiveException::badClass);
    // Unknown class names and classes without a schema are refused.
    const Byte ignota = Unisci({{0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00}, Testo("CNulla")});
    EXPECT_EQ(Leggi(ignota, [](CArchive& ar) { CObject* o; ar >> o; }), CArchiveException::badClass);
    const Byte senzaSchema = Unisci({{0xFF, 0xFF, 0xFF, 0xFF, 0x0A, 0x00}, Testo("CException")});
    EXPECT_EQ(Leggi(senzaSchema, [](CArchive& ar) { CObject* o; ar >> o; }), CArchiveException::badClass);
    // A class tag where an object index was written, and the reverse.
    EXPECT_EQ(Leggi({0x05, 0x80}, [](CArchive& ar) { CObject* o; ar >> o; }), CArchiveException::badIndex);
    const Byte classeComeOggetto = Unisci({scritto, {0x01, 0x00}});
    EXPECT_EQ(Leggi(classeComeOggetto, [](CArchive& ar) { CObject* a; CObject* b; ar >> a; delete a; ar >> b; }),
              CArchiveException::badIndex);
}

TEST(CArchive, BigIndexesUseTheLongTags)
{
    std::vector<CProvaBase> riempitivi(0x8000);
    CProvaBase ultimo(5);
    CProvaVersione v;
    const Byte scritto = Scrivi([&](CArchive& ar) {
        for (auto& r : riempitivi) ar.MapObject(&r); // indexes 1 … 0x8000
        ar << &ultimo << &ultimo << &v << &v;
    });
    // New class 0x8001, object 0x8002, then the reference to it; class 0x8003, object 0x8004.
    const Byte atteso = Unisci({{0xFF, 0xFF, 0x02, 0x00, 0x0A, 0x00}, Testo("CProvaBase"), {5, 0, 0, 0},
                                {0xFF, 0x7F, 0x02, 0x80, 0x00, 0x00},
                                {0xFF, 0xFF, 0x03, 0x00, 0x0E, 0x00}, Testo("CProvaVersione"), {0x00},
                                {0xFF, 0x7F, 0x04, 0x80, 0x00, 0x00}});
    EXPECT_EQ(scritto, atteso);
    CProvaBase altro;
    const Byte conClasse = Scrivi([&](CArchive& ar) {
        for (auto& r : riempitivi) ar.MapObject(&r);
        ar << &ultimo << &altro;
    });
    const Byte codaAttesa = {0xFF, 0x7F, 0x01, 0x80, 0x00, 0x80, 0, 0, 0, 0}; // class 0x8001, big
    EXPECT_TRUE(std::equal(codaAttesa.begin(), codaAttesa.end(), conClasse.end() - 10));
    CObject* letti[3] = {};
    EXPECT_EQ(Leggi(scritto, [&](CArchive& ar) {
        for (auto& r : riempitivi) ar.MapObject(&r);
        ar >> letti[0] >> letti[1] >> letti[2];
        CObject* quarto;
        ar >> quarto;
        EXPECT_EQ(quarto, letti[2]);
    }), -1);
    EXPECT_EQ(letti[0], letti[1]);
    delete letti[0];
    delete letti[2];
}

TEST(CArchive, RoundTripWritesTheSameBytesAgain)
{
    std::unique_ptr<CProvaContenitore> originale(Esempio());
    const Byte primo = Scrivi([&](CArchive& ar) { ar << originale.get(); });
    CProvaContenitore* letto = nullptr;
    ASSERT_EQ(Leggi(primo, [&](CArchive& ar) { ar >> letto; }), -1);
    std::unique_ptr<CProvaContenitore> custode(letto);
    ASSERT_EQ(letto->membri.GetSize(), 4);
    EXPECT_EQ(letto->riferimento, letto->membri[2]);
    EXPECT_EQ(letto->membri[3], nullptr);
    EXPECT_EQ(letto->numeri[4], 4000u);
    EXPECT_EQ(letto->nomi[1].GetLength(), 300);
    EXPECT_EQ(letto->grande, -5);
    const Byte secondo = Scrivi([&](CArchive& ar) { ar << letto; });
    EXPECT_EQ(primo, secondo);
}

TEST(CArchive, EveryTruncationThrowsTheArchiveException)
{
    std::unique_ptr<CProvaContenitore> originale(Esempio());
    const Byte intero = Scrivi([&](CArchive& ar) { ar << originale.get(); });
    for (size_t n = 0; n < intero.size(); ++n) {
        const Byte parte(intero.begin(), intero.begin() + static_cast<long>(n));
        CObject* o = nullptr;
        EXPECT_EQ(Leggi(parte, [&](CArchive& ar) { ar >> o; }), CArchiveException::endOfFile) << n;
        EXPECT_EQ(o, nullptr);
    }
}

TEST(CArchive, DamagedBytesGiveErrorsNeverCrashes)
{
    std::unique_ptr<CProvaContenitore> originale(Esempio());
    const Byte intero = Scrivi([&](CArchive& ar) { ar << originale.get(); });
    for (size_t i = 0; i < intero.size(); ++i) {
        for (BYTE valore : {BYTE{0x00}, BYTE{0x7F}, BYTE{0x80}, BYTE{0xFF}}) {
            Byte guasto = intero;
            guasto[i] = valore;
            CMemFile file;
            try {
                Leggi(guasto, [&](CArchive& ar) {
                    CObject* o = nullptr;
                    ar >> o;
                    delete o;
                }, &file);
            } catch (CException* e) { // memory or unsupported element: also acceptable
                e->Delete();
            }
        }
    }
}

TEST(CArchive, HugeLengthsInSmallFilesFailBeforeAllocating)
{
    const Byte stringa = {0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F, 'a', 'b'};
    CString s;
    EXPECT_EQ(Leggi(stringa, [&](CArchive& ar) { ar >> s; }), CArchiveException::endOfFile);
    CFlusso flusso; // length unknown: the string grows only as bytes arrive
    EXPECT_EQ(Leggi(stringa, [&](CArchive& ar) { ar >> s; }, &flusso), CArchiveException::endOfFile);
    const Byte conteggio = {0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 1, 2, 3};
    CDWordArray a;
    EXPECT_EQ(Leggi(conteggio, [&](CArchive& ar) { a.Serialize(ar); }), CArchiveException::endOfFile);
    EXPECT_EQ(a.GetSize(), 0);
}

TEST(CArchive, UnicodeStringsBecomeWindows1252)
{
    const Byte dati = {0xFF, 0xFE, 0xFF, 0x03, 'a', 0x00, 0xE8, 0x00, 0x3A, 0x04};
    CString s;
    EXPECT_EQ(Leggi(dati, [&](CArchive& ar) { ar >> s; }), -1);
    EXPECT_STREQ(s, "a\xE8?");
}

TEST(CArchive, WrongDirectionLinesAndRawBytes)
{
    CMemFile file;
    CArchive scrittura(&file, CArchive::store);
    int x = 0;
    try {
        scrittura >> x;
        ADD_FAILURE();
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::writeOnly);
        e->Delete();
    }
    scrittura.WriteString("prima\r\nseconda\nterza");
    const char grezzo[3] = {1, 2, 3};
    scrittura.Write(grezzo, 3);
    scrittura.Close();
    file.SeekToBegin();
    CArchive lettura(&file, CArchive::load);
    CString riga;
    EXPECT_TRUE(lettura.ReadString(riga));
    EXPECT_STREQ(riga, "prima");
    char buffer[4];
    EXPECT_STREQ(lettura.ReadString(buffer, sizeof buffer), "sec");
    EXPECT_STREQ(lettura.ReadString(buffer, sizeof buffer), "ond");
    EXPECT_TRUE(lettura.ReadString(riga));
    EXPECT_STREQ(riga, "a");
    EXPECT_TRUE(lettura.ReadString(riga));
    EXPECT_STREQ(riga, "terza\x01\x02\x03");
    EXPECT_FALSE(lettura.ReadString(riga));
    char resto[4];
    EXPECT_EQ(lettura.Read(resto, 4), 0u); // raw reads stop quietly at the end
    try {
        lettura << 1;
        ADD_FAILURE();
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::readOnly);
        e->Delete();
    }
}

TEST(CArchive, LoadingCloseGivesBackTheBytesReadAhead)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<LONG>(1) << static_cast<LONG>(2);
    }
    EXPECT_EQ(file.GetLength(), 8u);
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        LONG uno;
        ar >> uno;
        ar.Close();
    }
    EXPECT_EQ(file.GetPosition(), 4u);
}
