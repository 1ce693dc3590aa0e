// Point and contour files: the edge cases of each format, and damaged files that must only give
// fewer entities.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/Mutazioni.h"
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "document/CLivello.h"
#include "support/File.h"
#include "support/Messaggi.h"

// Qt keeps a reference to argc and uses argv for as long as the application object lives, so both
// must outlive it.
void* CreaApplicazioneTest(int& argc, char** argv) { return new QGuiApplication(argc, argv); }
// The cast back to the created type is needed: deleting through a void pointer would not run the
// destructor.
void DistruggiApplicazioneTest(void* a) { delete static_cast<QGuiApplication*>(a); }

namespace {

// A flat copy of the geometry fields, so the tests can compare values without holding pointers
// into the document. All fields are copied for every type, and a test should read only those that
// its type uses.
struct Ente
{
    int livello, tipo;
    double x1, y1, x2, y2, raggio, xc, yc;
};

// The entities of the layers in order, with the layer number.
std::vector<Ente> Enti(const CVantrelDoc& doc)
{
    std::vector<Ente> r;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
        CLivello* l = doc.livelli[i];
        for (INT_PTR k = 0; k < l->enti.GetSize(); ++k) {
            const auto& g = l->enti[k]->geometria;
            r.push_back({l->numero, g.tipo, g.x1, g.y1, g.x2, g.y2, g.raggio, g.xc, g.yc});
        }
    }
    return r;
}

// Points alone, for tests that count what an import made without depending on other entities the
// document may hold.
std::vector<Ente> Punti(const CVantrelDoc& doc)
{
    std::vector<Ente> r;
    for (const Ente& e : Enti(doc))
        if (e.tipo == ENTE_PUNTO) r.push_back(e);
    return r;
}

// One document serves all the imports of a test, so a second import also shows what happens to the
// entities of the first.
class ImportaPunti : public ::testing::Test
{
protected:
    ImportaPunti() { doc.disegnoModello = false; }
    CVantrelDoc doc;
    MessaggiRegistrati messaggi;
};

// Appends the four bytes of the number with the low byte first: 1.0 is 0x3F800000 and becomes 00
// 00 80 3F.
void Float(std::string& s, float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    for (int i = 0; i < 4; ++i) s += char(b >> (8 * i));
}

} // namespace

// Covers both kinds of .dat file. In the text kind an even code brings an X and the following odd
// code its Y, so codes 0 and 1 give (1.5, 2.5), and codes 2 and 3 give (3, -40).
TEST_F(ImportaPunti, DatTestoEBinario)
{
    const CString t = PercorsoTest("scan.dat");
    ScriviFile(t, "MD VARIABLES\n0   1.5\n1   2.5\n2   3\n3   -4e1\n5   7\n");
    ASSERT_TRUE(doc.ImportaDAT(t));
    auto p = Punti(doc);
    ASSERT_EQ(p.size(), 2u); // the odd code 5 has no X of its own
    EXPECT_DOUBLE_EQ(p[0].x1, 1.5);
    EXPECT_DOUBLE_EQ(p[0].y1, 2.5);
    EXPECT_DOUBLE_EQ(p[1].x1, 3);
    EXPECT_DOUBLE_EQ(p[1].y1, -40);
    // The title is the file name without folder and extension.
    EXPECT_EQ(doc.GetTitle(), CString("scan"));
    EXPECT_TRUE(doc.annulla.Abilitato());

    // 32 and 40 bytes both give the four points (x2, y2), (x1, y1) of each record.
    for (size_t coda : {0u, 8u}) {
        std::string b;
        for (float v : {1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f}) Float(b, v);
        b.append(coda, 'x');
        const CString bin = PercorsoTest("bin.dat");
        ScriviFile(bin, b);
        ASSERT_TRUE(doc.ImportaDAT(bin));
        p = Punti(doc);
        // Four in both rounds, although the same document had points before: an import replaces
        // the earlier content.
        ASSERT_EQ(p.size(), 4u);
        // The second pair of each record comes first: 1, 2, 3, 4 gives (3, 4) and then (1, 2).
        const double atteso[4][2] = {{3, 4}, {1, 2}, {7, 8}, {5, 6}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(p[i].x1, atteso[i][0]);
            EXPECT_DOUBLE_EQ(p[i].y1, atteso[i][1]);
        }
    }
}

TEST_F(ImportaPunti, ShpCsvSeparatoriEAltezzaBase)
{
    const CString f = PercorsoTest("sezione.csv");
    // In the first line the semicolon parts the numbers and each one ends at its comma, giving (1,
    // 2). Without a semicolon, spaces or the comma do the parting, as in "3 4" and "5,6". The line
    // with a single number adds no point and sets the base height.
    ScriviFile(f, "1,5;2,5\n  3 4\r\n5,6\n12.5\n7;  8.25e0\n");
    ASSERT_TRUE(doc.ImportaPuntiSHP(f));
    auto p = Punti(doc);
    const double atteso[4][2] = {{1, 2}, {3, 4}, {5, 6}, {7, 8.25}};
    ASSERT_EQ(p.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(p[i].x1, atteso[i][0]);
        EXPECT_DOUBLE_EQ(p[i].y1, atteso[i][1]);
    }
    EXPECT_DOUBLE_EQ(doc.altezzaBaseSezione, 12.5);
    // Words, hexadecimal and infinities are no numbers.
    ScriviFile(f, "abc 0x10\ninf;nan\n");
    ASSERT_TRUE(doc.ImportaPuntiSHP(f));
    // The test does not fix how many points such lines give, and none at all would pass too; any
    // that appear must be at zero.
    for (const Ente& e : Punti(doc)) {
        EXPECT_EQ(e.x1, 0);
        EXPECT_EQ(e.y1, 0);
    }
}

TEST_F(ImportaPunti, PntForiCerchiEPunti)
{
    const CString f = PercorsoTest("fori.pnt");
    // Letters count in either case, and a pair without letters is a point as well. The X9999 line
    // adds no entity of its own: only four are expected from the whole file.
    ScriviFile(f, "b10b20\nr5\nx1y2\n3 4\nX9999Y5\nR 2\n");
    ASSERT_TRUE(doc.ImportaPNT(f));
    std::vector<Ente> nuovi;
    for (const Ente& e : Enti(doc))
        if (e.tipo == ENTE_PUNTO || e.tipo == ENTE_CERCHIO) nuovi.push_back(e);
    ASSERT_EQ(nuovi.size(), 4u);
    // Layers order the list: 12 then 15; the last "R" draws about (9999, 2) on layer 12.
    int cerchi12 = 0, punti15 = 0;
    // Counted by layer and type, so the check doesn't depend on the order inside a layer.
    for (const Ente& e : nuovi) {
        if (e.tipo == ENTE_CERCHIO && e.livello == 12) ++cerchi12;
        if (e.tipo == ENTE_PUNTO && e.livello == 15) ++punti15;
    }
    EXPECT_EQ(cerchi12, 2);
    EXPECT_EQ(punti15, 2);
    const Ente& cerchio = nuovi[0];
    EXPECT_EQ(cerchio.tipo, ENTE_CERCHIO);
    EXPECT_EQ(cerchio.xc, 10);
    EXPECT_EQ(cerchio.yc, 20);
    EXPECT_EQ(cerchio.raggio, 5);
    EXPECT_EQ(doc.livelloCorrente->numero, 12);
    EXPECT_TRUE(doc.IsModified());
    // Undo is switched on again after the import, but the import itself leaves no step to take
    // back.
    EXPECT_EQ(doc.annulla.NumeroPassi(), 0);
    EXPECT_TRUE(doc.annulla.Abilitato());
    // An "R" before any centre draws nothing.
    ScriviFile(f, "R5\n");
    ASSERT_TRUE(doc.ImportaPNT(f));
    // This also shows that the circles of the first import are gone.
    for (const Ente& e : Enti(doc)) EXPECT_NE(e.tipo, ENTE_CERCHIO);
}

// The file first gives the number of closed contours and then the number of open ones. A closed
// contour of n points makes n segments, an open one n - 1, so the blocks are 4, 3 and 2 segments
// and 9 entities in all.
TEST_F(ImportaPunti, KvrContorniChiusiEAperti)
{
    std::vector<size_t> blocchi;
    // The hook notes how many segments each contour offers as a block. It refers to a local
    // vector, so it has to be removed before that vector goes away.
    EntiComposti().creaBlocco = [&](const std::vector<CEnte*>& membri, bool) -> CEnte* {
        blocchi.push_back(membri.size());
        return nullptr; // the caller keeps them: they come in loose
    };
    const CString f = PercorsoTest("contorni.kvr");
    ScriviFile(f, "1\n4 0 0\n0 0\n10 0\n10 10\n0 10\n2\n0 0 0 4 0\n0 0\n10 0\n10 10\n0 10\n0 0 1 3 0\nx\n1 1\n2 1\n");
    doc.OnNewDocument();
    // A new document may already hold entities, so the imported ones are counted from here.
    const size_t prima = Enti(doc).size();
    ASSERT_TRUE(doc.ImportaContorni(f));
    EntiComposti().creaBlocco = nullptr;
    ASSERT_EQ(blocchi.size(), 3u);
    EXPECT_EQ(blocchi[0], 4u);
    EXPECT_EQ(blocchi[1], 3u);
    EXPECT_EQ(blocchi[2], 2u); // a bad point line still counts as one of the n
    auto e = Enti(doc);
    EXPECT_EQ(e.size() - prima, 9u);
    // The fourth segment of the first contour is the one that closes it, from the last point (0,
    // 10) back to the first (0, 0).
    const Ente& chiusura = e[prima + 3];
    EXPECT_EQ(chiusura.x1, 0);
    EXPECT_EQ(chiusura.y1, 10);
    EXPECT_EQ(chiusura.x2, 0);
    EXPECT_EQ(chiusura.y2, 0);
}

// A missing file is no failure for the caller: the import still answers true.
TEST_F(ImportaPunti, FileMancanteEHugeCounts)
{
    EXPECT_TRUE(doc.ImportaPNT(PercorsoTest("manca.pnt")));
    const CString f = PercorsoTest("enorme.kvr");
    // Both counts are the largest 32-bit signed value, with a single point behind them, and the
    // last number does not fit in 64 bits. The import must stop when the data ends, not when the
    // count does, and must not reserve memory from the count.
    ScriviFile(f, "2147483647\n2147483647 0 0\n1 1\n99999999999999999999\n");
    EXPECT_TRUE(doc.ImportaContorni(f));
}

// Every file the tests write, damaged at random: imports end and never crash.
TEST_F(ImportaPunti, FileDanneggiati)
{
    std::string kvr = "2\n3 0 0\n0 0\n5 0\n5 5\n3 0 0\n1 1\n2 2\n3 1\n1\n0 0 1 3 0\n0 0\n4 0\n4 4\n";
    std::string bin;
    for (int i = 0; i < 12; ++i) Float(bin, float(i));
    // Each name is one character, a dot and the extension, because the loop below takes the
    // extension from the third character on. The two .dat entries exercise the text and the binary
    // reader.
    const std::pair<const char*, std::string> fonti[] = {
        {"m.kvr", kvr},
        {"m.dat", "MD VARIABLES\n0   1.5\n1   2.5\n2   3\n3   4\n"},
        {"b.dat", bin},
        {"m.csv", "1,5;2,5\n3 4\n12.5\n"},
        {"m.pnt", "B10B20\nR5\nX1Y2\n3 4\nV1V1\nR1\n"},
    };
    std::mt19937 caso(SemeFuzz(7));
    for (const auto& [nome, testo] : fonti) {
        for (int giro = 0; giro < GiriFuzz(60); ++giro) {
            std::string m = testo;
            const int modifiche = 1 + int(caso() % 4);
            // Cuts and removals can leave nothing, and a position modulo zero is undefined, so the
            // edits stop on an empty string.
            for (int k = 0; k < modifiche && !m.empty(); ++k) {
                const size_t pos = caso() % m.size();
                switch (caso() % 4) {
                case 0: m[pos] = char(caso()); break;
                case 1: m.erase(pos, 1 + caso() % 5); break;
                // Inserts up to 2000 copies of one character that matters to a number reader: a
                // digit, sign, point, exponent, space or line end. Long runs make numbers, blanks
                // and empty lines far beyond normal length.
                case 2: m.insert(pos, std::string(1 + caso() % 2000, char("9-.eE \n"[caso() % 7]))); break;
                case 3: m.resize(pos); break;
                }
            }
            const CString f = PercorsoTest(nome);
            ScriviFile(f, m);
            const CString est = CString(nome).Mid(2);
            // Damage never turns into a failed import: the answer stays true, and only the number
            // of entities may shrink.
            if (est == "kvr") EXPECT_TRUE(doc.ImportaContorni(f));
            else if (est == "dat") EXPECT_TRUE(doc.ImportaDAT(f));
            else if (est == "csv") EXPECT_TRUE(doc.ImportaPuntiSHP(f));
            else EXPECT_TRUE(doc.ImportaPNT(f));
        }
    }
}
