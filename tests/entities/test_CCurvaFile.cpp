// The curve's archive forms (current and legacy) and its native record 111.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "Supporto.h"
#include "entities/CCurva.h"
#include "platform/core/CException.h"

namespace {
// Builds an expected byte image by appending the raw memory of each value, in host byte order and
// with no padding between values. The static type of the argument sets the width: a plain 1 adds
// four bytes, a double eight, a WORD two. That is why the casts at the call sites are part of the
// file layout and can't be dropped.
struct Byte
{
    std::vector<BYTE> b;
    template <class T>
    Byte& operator<<(T v)
    {
        BYTE t[sizeof(T)];
        std::memcpy(t, &v, sizeof(T));
        b.insert(b.end(), t, t + sizeof(T));
        return *this;
    }
};

// The constructor takes its points last to first: the record test passes 20, 10, 0 and gets 0, 10,
// 20 written. Reversing here lets callers list points in node order, so Nodo(1) is the second
// point they gave.
std::unique_ptr<CCurva> CurvaDi(std::vector<CPuntoXYZ> p, int tipo, bool chiusa)
{
    std::vector<CPuntoXYZ> r(p.rbegin(), p.rend());
    return std::make_unique<CCurva>(r.data(), static_cast<int>(r.size()), tipo, chiusa, 0.05, 0.01, 6, true);
}

// Loading with the schema a class record would report.
void CaricaConSchema(CObject& o, const std::vector<BYTE>& b, UINT schema)
{
    // Serialize is called directly, so no class record is read and the schema has to be set by
    // hand before the call. The rewind matters too, since writing leaves the file position at the
    // end and loading would find nothing.
    CMemFile f;
    if (!b.empty()) f.Write(b.data(), static_cast<UINT>(b.size()));
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    ar.SetObjectSchema(schema);
    o.Serialize(ar);
    ar.Close();
}

// Gives the cause of a CArchiveException thrown by f, or -1 if f returns normally; -1 matches no
// real cause. MFC throws these by pointer, so the handler must call Delete once the cause is
// copied. Exceptions of other types pass through to the test.
template <class F>
int CausaEccezione(F f)
{
    try {
        f();
    } catch (CArchiveException* e) {
        int c = e->m_cause;
        e->Delete();
        return c;
    }
    return -1;
}

// The part shared by entities at the head of the archive form: four doubles of extents, then
// colour, style and thickness at four bytes each, 44 bytes in total. It reads the entity as it is
// now, so call it after the last change to the curve.
Byte ParteEnte(const CEnte& e)
{
    Byte b;
    b << e.ingombro.xmin << e.ingombro.ymin << e.ingombro.xmax << e.ingombro.ymax << static_cast<UINT>(e.colore)
      << static_cast<int>(e.stile) << static_cast<int>(e.spessore);
    return b;
}
} // namespace

TEST(CCurvaArchivio, Schema3ByteEsattiERitorno)
{
    auto c = CurvaDi({{0, 0, 0}, {10, 5, 0}, {20, 0, 0}}, 2, true);
    ASSERT_EQ(c->Tipo(), ENTE_CURVA);
    c->colore = 0x123456;
    c->stile = 3;
    c->spessore = 2;
    c->nodi[1].tangenteFissata = true;
    // The node was edited directly, so the rebuild must come before the bytes are taken; the saved
    // bytes and the expected ones then describe the same state.
    ASSERT_TRUE(c->Ricostruisci());
    std::vector<BYTE> scritti = ByteArchivio(*c);

    Byte atteso = ParteEnte(*c);
    // Curve header of 22 bytes: type (4), tolerance (8), closed flag (4), samples (4) and node
    // count (2).
    atteso << 2 << 0.05 << 1 << 6 << static_cast<WORD>(c->NumeroPoli());
    for (int i = 0; i < c->NumeroPoli(); ++i) {
        const NodoCurva& n = c->Nodo(i);
        // A node takes 60 bytes: five doubles, two flag bytes, a zero WORD and four 4-byte
        // indices. The values come from the live curve, so this checks order and width, not the
        // geometry.
        atteso << n.x << n.y << n.parametroRaggiunto << static_cast<BYTE>(n.tangenteFissata)
               << static_cast<BYTE>(n.tangenteAutomatica) << static_cast<WORD>(0) << n.angolo << n.peso << n.primoPunto
               << n.ultimoPunto << n.primoPezzo << n.ultimoPezzo;
    }
    ASSERT_EQ(scritti, atteso.b);
    // Three points give four nodes here because the curve is closed: 44 + 22 + 240 = 306 bytes.
    EXPECT_EQ(scritti.size(), 44u + 22u + 60u * 4u);

    CCurva letta;
    CaricaConSchema(letta, scritti, 3);
    EXPECT_EQ(letta.Tipo(), ENTE_CURVA);
    EXPECT_EQ(letta.TipoCurva(), 2);
    EXPECT_TRUE(letta.Chiusa());
    // The angular tolerance is not among the saved bytes, so 0.01 has to come from the loading
    // object itself.
    EXPECT_EQ(letta.tolleranzaAngolare, 0.01);
    EXPECT_EQ(ByteArchivio(letta), scritti);

    // Cuts the data at each length from 0 to one byte short of the whole. Any cut must end in
    // endOfFile, never in a curve that loads quietly from partial data.
    for (size_t n = 0; n < scritti.size(); ++n) {
        std::vector<BYTE> parte(scritti.begin(), scritti.begin() + static_cast<long>(n));
        CCurva t;
        EXPECT_EQ(CausaEccezione([&] { CaricaConSchema(t, parte, 3); }), CArchiveException::endOfFile) << n;
    }

    // A declared node count beyond what a curve can hold is refused before anything is allocated.
    Byte enorme = ParteEnte(*c);
    // MAX_NODI_FILE must stay below 65535, or the cast to WORD would wrap this count to 0 and the
    // limit would not be tested.
    enorme << 0 << 0.01 << 0 << 5 << static_cast<WORD>(MAX_NODI_FILE + 1);
    // Supplies enough zero bytes for the declared nodes, so running out of data can't be the
    // reason for the failure and badIndex must come from the count.
    enorme.b.resize(enorme.b.size() + 60u * (MAX_NODI_FILE + 1));
    CCurva t;
    EXPECT_EQ(CausaEccezione([&] { CaricaConSchema(t, enorme.b, 3); }), CArchiveException::badIndex);
}

TEST(CCurvaArchivio, FormatoVecchio)
{
    CEnte base;
    Byte b = ParteEnte(base);
    // The old form packs type and closure in one integer: 1 | 4 is 5, read back as type 1, closed.
    // It has no sample count, so the 5 expected in campioni below is not read from these bytes.
    b << (1 | 4) << 0.02;
    b << static_cast<WORD>(3) << 0 << 1 << 0;                 // tangent marks
    b << static_cast<WORD>(3) << 1.0 << 0.0 << 1.0;           // cosines
    b << static_cast<WORD>(3) << 0.0 << 1.0 << 0.0;           // sines
    b << static_cast<WORD>(3) << 100.0 << 150.0 << 100.0;     // weights in percent
    b << static_cast<WORD>(3);
    const double punti[3][2] = {{0, 0}, {10, 10}, {20, 0}};
    for (auto& p : punti) b << 0 << p[0] << p[1] << 0.0;      // 28-byte point records

    CCurva c;
    CaricaConSchema(c, b.b, 2);
    EXPECT_EQ(c.Tipo(), ENTE_CURVA);
    EXPECT_EQ(c.TipoCurva(), 1);
    EXPECT_TRUE(c.Chiusa());
    EXPECT_EQ(c.campioni, 5);
    EXPECT_DOUBLE_EQ(c.tolleranza, 0.02);
    // At least three, not exactly three, since closing a curve can add a node.
    ASSERT_GE(c.NumeroPoli(), 3);
    EXPECT_EQ(c.PuntoPolo(1).x, 10);
    EXPECT_TRUE(c.Nodo(1).tangenteFissata);
    // The old form stores a direction as cosine and sine: 0 and 1 at node 1 give a quarter turn.
    // Its weight of 150 percent becomes 1.5.
    EXPECT_NEAR(c.Nodo(1).angolo, MEZZO_PI, 1e-12);
    EXPECT_DOUBLE_EQ(c.Nodo(1).peso, 1.5);
    EXPECT_FALSE(c.Nodo(0).tangenteFissata);

    for (size_t n = 0; n < b.b.size(); ++n) {
        std::vector<BYTE> parte(b.b.begin(), b.b.begin() + static_cast<long>(n));
        CCurva t;
        EXPECT_EQ(CausaEccezione([&] { CaricaConSchema(t, parte, 2); }), CArchiveException::endOfFile) << n;
    }

    // Arrays shorter than the points: the points past them simply have no tangent.
    Byte corto = ParteEnte(base);
    corto << 0 << 0.01;
    // One tangent mark is set, but the cosine, sine and weight arrays are empty. Node 0 must
    // therefore load without a fixed tangent: a mark with no direction behind it does not count.
    corto << static_cast<WORD>(1) << 1 << static_cast<WORD>(0) << static_cast<WORD>(0) << static_cast<WORD>(0);
    corto << static_cast<WORD>(2);
    for (int i = 0; i < 2; ++i) corto << 0 << 5.0 * i << 0.0 << 0.0;
    CCurva k;
    CaricaConSchema(k, corto.b, 1);
    EXPECT_EQ(k.NumeroPoli(), 2);
    EXPECT_FALSE(k.Nodo(0).tangenteFissata);
}

TEST(CCurvaRecord, TestoEsattoERilettura)
{
    CPuntoXYZ p[] = {{20, 0, 0}, {10, 5, 0}, {0, 0, 0}};
    CCurva c(p, 3, 2, false, 0.05, 0.5, 7, false);
    c.colore = 0x00FF8040;
    c.stile = 1;
    c.spessore = 3;
    c.ImpostaPolo(1, 0, 50, false);
    c.ImpostaAttributoIntero(5, 9);
    CString testo = ScriviInFile([&](CScrittoreTesto* f) { c.ScriviRecord(f, 4, 1); });
    // Colour is written as plain decimal, 0x00FF8040 being 16744512. After style 1, thickness 3
    // and level 4 comes the node count less one, so 2 announces the three node lines that follow.
    EXPECT_STREQ(testo, "98,1\r\n"
                        " 111,16744512,1,3,4,2,2,0.05,0.5,7\r\n"
                        "1,0,0,0,1,0,0\r\n"
                        "1,10,5,1,1,0,50\r\n"
                        "1,20,0,0,1,0,0\r\n"
                        " 111\r\n"
                        "99,5,1,9\r\n");

    struct Caso
    {
        int tipo;
        bool chiusa;
        const char* codice;
    };
    // The code in the record is the type plus 4 when closed: 2 gives 6, 3 gives 7, 0 gives 4. The
    // unknown type 9 is written as 0. The search text starts with level 4 and count 2 to pin the
    // code to its field.
    for (Caso k : {Caso{2, true, ",6,"}, Caso{3, true, ",7,"}, Caso{0, true, ",4,"}, Caso{9, false, ",0,"}}) {
        CCurva d(p, 3, k.tipo, k.chiusa, 0.05, 0.5, 7, false);
        CString t = ScriviInFile([&](CScrittoreTesto* f) { d.ScriviRecord(f, 4, 0); });
        EXPECT_NE(t.Find(CString(",4,2") + k.codice), -1) << t;
    }

    // Written, read back through the document, written again: the same text.
    for (bool chiusa : {false, true}) {
        auto e = CurvaDi({{0, 0, 0}, {10, 5, 0}, {20, -2, 0}, {30, 3, 0}}, 1, chiusa);
        e->colore = 0x00FF8040;
        e->ImpostaPolo(2, 1.0, 120, true);
        ASSERT_EQ(e->Tipo(), ENTE_CURVA);
        CString percorso = PercorsoTest("curva.qdx");
        CString primo = ScriviInFile([&](CScrittoreTesto* f) { e->ScriviRecord(f, 3, 0); }, "curva.qdx");
        CVantrelDoc doc;
        // Levels must exist before reading, because a record naming a missing level counts as an
        // error and yields no entity.
        PreparaLivelli(doc);
        RisultatoLettura r = LeggiTuttiIRecord(doc, percorso);
        // These two checks stop the test before enti[0] is used on an empty result.
        ASSERT_EQ(r.errori, 0);
        ASSERT_EQ(r.enti.size(), 1u);
        auto* letta = static_cast<CCurva*>(r.enti[0]);
        EXPECT_EQ(letta->Colore(), 0x00FF8040u);
        EXPECT_EQ(letta->numeroLivello, 3);
        EXPECT_EQ(letta->Chiusa(), chiusa);
        EXPECT_EQ(letta->NumeroPoli(), e->NumeroPoli());
        EXPECT_TRUE(letta->Nodo(2).tangenteFissata);
        CString secondo = ScriviInFile([&](CScrittoreTesto* f) { letta->ScriviRecord(f, 3, 0); }, "curva2.qdx");
        EXPECT_STREQ(secondo, primo);
    }
}

TEST(CCurvaRecord, RecordMalformati)
{
    // errori and enti are the totals expected after the whole file is read, so a row can also show
    // whether reading carries on after a bad curve.
    struct Caso
    {
        const char* nome;
        const char* testo;
        int errori;
        int enti;
    };
    // The header count is the last node index: 1 means two nodes, 0 means one, which is dropped
    // without an error. A node line may omit its weight but not its earlier fields. Rows ending in
    // 1,5,5,16,3 add a valid record after the curve; the one entity they expect shows that the
    // reader found its place again.
    const Caso casi[] = {
        {"un solo nodo si salta", " 111,0,0,1,3,0,1,0.01,0.01,5\n1,0,0,0,1,0,100\n 111\n1,5,5,16,3\n", 0, 1},
        {"nodo senza peso", " 111,0,0,1,3,1,0,0.01,0.01,5\n1,0,0,0,1,0\n1,10,0,1,1,0\n 111\n", 0, 1},
        {"intestazione corta", " 111,0,0,1\n", 1, 0},
        {"nodo corto", " 111,0,0,1,3,1,0,0.01,0.01,5\n1,0,0\n1,10,0,0,1,0,100\n 111\n1,5,5,16,3\n", 1, 1},
        {"codice di nodo sbagliato", " 111,0,0,1,3,1,0,0.01,0.01,5\n2,0,0,0,1,0,1\n1,10,0,0,1,0,100\n 111\n", 1, 0},
        {"file finito", " 111,0,0,1,3,2,0,0.01,0.01,5\n1,0,0,0,1,0,100\n", 1, 0},
        {"conta negativa", " 111,0,0,1,3,-4,0,0.01,0.01,5\n", 1, 0},
        {"conta enorme", " 111,0,0,1,3,999999999,0,0.01,0.01,5\n", 1, 0},
        {"valore infinito", " 111,0,0,1,3,1,0,0.01,0.01,5\n1,inf,0,0,1,0,100\n1,10,0,0,1,0,100\n 111\n", 1, 0},
        {"livello inesistente", " 111,0,0,1,77,1,0,0.01,0.01,5\n1,0,0,0,1,0,100\n1,10,0,0,1,0,100\n 111\n", 1, 0},
        {"tipo sconosciuto", " 111,0,0,1,3,1,3,-1,0.01,5\n1,0,0,0,1,0,100\n1,10,0,0,1,0,100\n 111\n", 1, 0},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        CString percorso = PercorsoTest("malformato.qdx");
        ScriviFile(percorso, k.testo);
        // A new document for each row keeps entities of one case out of the next.
        CVantrelDoc doc;
        PreparaLivelli(doc);
        RisultatoLettura r = LeggiTuttiIRecord(doc, percorso);
        EXPECT_EQ(r.errori, k.errori);
        EXPECT_EQ(static_cast<int>(r.enti.size()), k.enti);
    }
}
