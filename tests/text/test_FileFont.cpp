// Stroke-font files: exact bytes, replacing, deleting and compacting, the old record format and
// its conversion, flattening, damaged files, and mutants of written fonts.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cmath>
#include <cstring>
#include <random>
#include <sys/stat.h>

#include "FontProva.h"
#include "platform/core/FileSystem.h"
#include "support/Mutazioni.h"

// Builds font files both through CFileFont and by hand from little-endian byte helpers, then
// checks what the class writes, reads, converts and refuses. The tests share one fixture that
// supplies a path and a recorder of messages, whose answers are queued before a constructor asks
// its question. Many tests put CFileFont in an inner scope, because closing it may compact the
// file, and the bytes are compared after that. Two helper functions create and destroy the Qt
// application object through an untyped pointer.
void* CreaApplicazioneTest(int& argc, char** argv) { return new QGuiApplication(argc, argv); }
// The cast restores the type that CreaApplicazioneTest allocated; deleting through void* would be
// undefined and would skip the destructor.
void DistruggiApplicazioneTest(void* a) { delete static_cast<QGuiApplication*>(a); }

namespace {
// Gives the 8 bytes of a double as the font stores them, lowest byte first. The bits are copied
// into an integer and taken out by shifts, so the result does not depend on the byte order of the
// host.
std::string Reale(double v)
{
    std::string s(8, '\0');
    uint64_t b;
    std::memcpy(&b, &v, 8);
    for (int i = 0; i < 8; ++i) s[static_cast<size_t>(i)] = static_cast<char>(b >> (8 * i));
    return s;
}
// Low byte first, cut to n bytes: Intero(1543) gives 07 06 00 00 and Intero(7, 2) gives 07 00. n
// must not exceed 4, since a shift by 32 on a 32-bit value is undefined.
std::string Intero(uint32_t v, int n = 4)
{
    std::string s(static_cast<size_t>(n), '\0');
    for (int i = 0; i < n; ++i) s[static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    return s;
}
// Old records hold 4-byte floats, so the bit pattern, not the numeric value, is passed on to
// Intero.
std::string Corto(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return Intero(b);
}
// One 29-byte record of the old format.
std::string RecordVecchio(int codice, int tipo, std::initializer_list<float> f, int larghezza = 0)
{
    // Layout: code 1 byte, type 2, six floats 24, width 2, which makes 29. The caller may give up
    // to six floats; a seventh would lengthen the record and shift those after it.
    std::string r(1, static_cast<char>(codice));
    r += Intero(static_cast<uint32_t>(tipo), 2);
    for (float v : f) r += Corto(v);
    // Fills the floats left out with zeros, so {5, 5, 6, 6} gets two more and the width stays at
    // byte 27 of the record.
    for (size_t k = f.size(); k < 6; ++k) r += Corto(0);
    r += Intero(static_cast<uint32_t>(larghezza), 2);
    return r;
}

// Gives the tests one font path and one message recorder. The path is the same for all of them, so
// a file left by one test would be seen by the next without the cleaning in SetUp.
struct FontFile : ::testing::Test
{
    CString percorso = PercorsoTest("prova.f2d");
    MessaggiRegistrati messaggi;
    void SetUp() override
    {
        RimuoviFile(percorso);
        // The backup goes too: one test checks that compaction leaves none, and the conversion
        // tests need its name to be free.
        RimuoviFile(CFileFont::NomeCopia(percorso));
    }
};
} // namespace

// An empty font is the 7-byte mark, the 8-byte step if the pitch is fixed, and an index of 256
// entries of 6 bytes, all zero: 7 + 1536 = 1543, or 7 + 8 + 1536 = 1551.
TEST_F(FontFile, NuovoFileEsatto)
{
    struct Caso
    {
        double passo;
        size_t lunghezza;
        const char* magia;
    };
    // The size of the step decides the kind, not its sign: 0.0002 still counts as no step, while
    // -0.0003 makes a fixed-pitch file and is stored with its sign.
    for (const Caso& c : {Caso{0.0, 1543, "ZEVFNT0"}, Caso{0.0002, 1543, "ZEVFNT0"}, Caso{-0.0003, 1551, "ZEVFIX0"},
                          Caso{25.0, 1551, "ZEVFIX0"}}) {
        RimuoviFile(percorso);
        {
            CFileFont f(percorso, c.passo);
            ASSERT_TRUE(f.Aperto());
        }
        const std::string b = LeggiFile(percorso);
        ASSERT_EQ(b.size(), c.lunghezza) << c.passo;
        EXPECT_EQ(b.substr(0, 7), c.magia);
        std::string atteso = c.magia;
        if (c.lunghezza == 1551) atteso += Reale(c.passo);
        atteso += std::string(1536, '\0');
        EXPECT_EQ(b, atteso);
        // Reopened through the bool constructor, which takes the pitch from the file. For the
        // 0.0002 case the step comes back as exactly 0, since the short header has no place for
        // it.
        CFileFont riaperto(percorso, false);
        EXPECT_EQ(riaperto.PassoFisso(), c.lunghezza == 1551);
        EXPECT_EQ(riaperto.Passo(), c.lunghezza == 1551 ? c.passo : 0.0);
    }
}

// Compares the whole file with bytes assembled by hand, so a change in tags, field order or index
// layout fails here even if reader and writer still agree with one another.
TEST_F(FontFile, GlifoConOgniVoceByteEsatti)
{
    ListaEnti primo, secondo;
    auto* segmento = new CSegmento(12, 1, 0.5, 13, 2, -0.5);
    segmento->geometria.flag = FLAG_AUSILIARIO;
    primo.Add(segmento);
    primo.Add(new CArco(11, 3, 0.25, 0.75, 2, 0.5, 1.5));
    primo.Add(new CPunto(10.5, 4, 1));
    secondo.Add(new CCerchio(14, 5, 0, 1.5));
    double tabella[256] = {};
    // One entry differs from zero, so the table carries something to store and to recognise when
    // it is read back.
    tabella[65] = -0.25;
    {
        CFileFont f(percorso, 0.0);
        // The last argument is the x origin, subtracted from the abscissas on writing: with 10,
        // the segment from 12 to 13 is stored from 2 to 3 and the circle centre 14 becomes 4. The
        // y and z values stay as they are.
        ASSERT_TRUE(f.ScriviCarattere('A', 0.9, &primo.enti, &secondo.enti, tabella, 10.0));
    }
    // A glyph opens with tag 0 and its advance, 9 bytes. Then come entries made of a tag byte,
    // their doubles and a 4-byte flag; a segment takes 1 + 48 + 4 = 53.
    std::string glifo = std::string(1, '\0') + Reale(0.9);
    glifo += std::string(1, '\2') + Reale(2) + Reale(1) + Reale(0.5) + Reale(3) + Reale(2) + Reale(-0.5) + Intero(1);
    glifo += std::string(1, '\3') + Reale(1) + Reale(3) + Reale(0.25) + Reale(0.75) + Reale(2) + Reale(0.5) +
             Reale(1.5) + Intero(0);
    glifo += std::string(1, '\1') + Reale(0.5) + Reale(4) + Reale(1) + Intero(0);
    // The byte FF separates the first list from the second, and FE below announces the 256 doubles
    // of the pair table.
    glifo += std::string(1, '\xFF');
    glifo += std::string(1, '\4') + Reale(4) + Reale(5) + Reale(0) + Reale(1.5) + Intero(0);
    glifo += std::string(1, '\xFE');
    for (double v : tabella) glifo += Reale(v);
    std::string indice(1536, '\0');
    // The glyph starts right after the index, at 1543. The count is of tagged items, not bytes:
    // advance, segment, arc, point, FF, circle and FE with its table make 7.
    const std::string voce = Intero(1543) + Intero(7, 2);
    // The position is relative to the index, without the 7-byte mark: 6 × 65 = 390 here, 397 in
    // the file.
    indice.replace(6 * 'A', 6, voce);
    EXPECT_EQ(LeggiFile(percorso), "ZEVFNT0" + indice + glifo);

    // Read back: x relative to the origin, flags, heights, both lists and the table.
    CFileFont f(percorso, false);
    ListaEnti l1, l2;
    double avanzamento = 0, letta[256];
    ASSERT_TRUE(f.LeggiCarattere('A', &avanzamento, &l1.enti, &l2.enti, letta));
    EXPECT_EQ(avanzamento, 0.9);
    ASSERT_EQ(l1.size(), 3);
    ASSERT_EQ(l2.size(), 1);
    EXPECT_EQ(l1[0]->geometria.x1, 2);
    EXPECT_EQ(l1[0]->geometria.Z2(), -0.5);
    EXPECT_EQ(l1[0]->geometria.flag, FLAG_AUSILIARIO);
    EXPECT_EQ(l1[1]->Tipo(), ENTE_ARCO);
    EXPECT_EQ(l1[1]->geometria.Z1(), 0.25);
    EXPECT_EQ(l1[1]->geometria.Z2(), 0.75);
    EXPECT_EQ(l1[2]->geometria.xc, 0.5);
    EXPECT_EQ(l2[0]->Tipo(), ENTE_CERCHIO);
    EXPECT_EQ(letta[65], -0.25);
}

// Null output pointers ask for less; the file position must still move past the items that are not
// wanted.
TEST_F(FontFile, LetturaParziale)
{
    ListaEnti primo, secondo;
    primo.Add(new CSegmento(0, 0, 0, 1, 1, 0));
    secondo.Add(new CSegmento(0, 1, 0, 1, 0, 0));
    double tabella[256] = {};
    tabella[66] = 0.5;
    CFileFont f(percorso, 0.0);
    ASSERT_TRUE(f.ScriviCarattere('A', 1, &primo.enti, &secondo.enti, tabella, 0));
    // Starts at 7 so that the check shows the failed read really sets the advance to 0 instead of
    // leaving it alone.
    double avanzamento = 7;
    EXPECT_FALSE(f.LeggiCarattere('Z', &avanzamento, nullptr, nullptr, nullptr));
    EXPECT_EQ(avanzamento, 0.0);
    // Without the second list the table after it is still read when it is asked for.
    ListaEnti l1;
    double letta[256];
    ASSERT_TRUE(f.LeggiCarattere('A', &avanzamento, &l1.enti, nullptr, letta));
    EXPECT_EQ(l1.size(), 1);
    EXPECT_EQ(letta[66], 0.5);
    // Without lists and table: just the advance.
    ASSERT_TRUE(f.LeggiCarattere('A', &avanzamento, nullptr, nullptr, nullptr));
    EXPECT_EQ(avanzamento, 1.0);
}

// Replacing a glyph leaves its former bytes unused in the file until compaction. The sizes checked
// here tell the two states apart.
TEST_F(FontFile, SostituireEliminareCompattare)
{
    ListaEnti uno;
    uno.Add(new CSegmento(0, 0, 0, 1, 1, 0));
    double zeri[256] = {}, unaVoce[256] = {};
    unaVoce[3] = 0.125;
    size_t lunghezzaDopoDue = 0;
    {
        CFileFont f(percorso, 0.0);
        ASSERT_TRUE(f.ScriviCarattere('a', 1, &uno.enti, nullptr, zeri, 0));
        ASSERT_TRUE(f.ScriviCarattere('b', 1, &uno.enti, nullptr, unaVoce, 0));
        const size_t prima = LeggiFile(percorso).size();
        // While the font is open the new 'a' is added to the file and DaRiscrivere reports pending
        // work, hence the size grows even though the glyph replaces another.
        ASSERT_TRUE(f.ScriviCarattere('a', 2, &uno.enti, nullptr, nullptr, 0));
        EXPECT_TRUE(f.DaRiscrivere());
        lunghezzaDopoDue = LeggiFile(percorso).size();
        EXPECT_GT(lunghezzaDopoDue, prima);
    }
    // Compacted at close, no backup: glyph a (advance, segment), glyph b (advance, segment, table).
    const size_t atteso = 1543 + (9 + 53) + (9 + 53 + 1 + 2048);
    // 1543 + 62 + 2111 = 3716. The glyph 'a' was last written with a null table, so it adds no
    // table bytes, and its first copy is gone.
    EXPECT_EQ(LeggiFile(percorso).size(), atteso);
    EXPECT_EQ(GetFileAttributes(CFileFont::NomeCopia(percorso)), INVALID_FILE_ATTRIBUTES);
    {
        CFileFont f(percorso, false);
        double av = 0, t[256];
        ASSERT_TRUE(f.LeggiCarattere('a', &av, nullptr, nullptr, nullptr));
        EXPECT_EQ(av, 2);
        ASSERT_TRUE(f.LeggiCarattere('b', &av, nullptr, nullptr, t));
        EXPECT_EQ(t[3], 0.125);
        EXPECT_TRUE(f.EliminaCarattere('a'));
        // Deleting a character that the font does not hold counts as success.
        EXPECT_TRUE(f.EliminaCarattere('z'));
        EXPECT_FALSE(f.LeggiCarattere('a', &av, nullptr, nullptr, nullptr));
    }
    // With 'a' deleted, closing the font leaves the header and glyph 'b' with its table: 1543 +
    // 2111 = 3654.
    EXPECT_EQ(LeggiFile(percorso).size(), 1543 + (9 + 53 + 1 + 2048u));

    // Deleting in a fixed-pitch font touches only the code's entry.
    RimuoviFile(percorso);
    {
        CFileFont f(percorso, 4.0);
        ASSERT_TRUE(f.ScriviCarattere('a', 1, &uno.enti, nullptr, nullptr, 0));
        ASSERT_TRUE(f.ScriviCarattere('b', 1, &uno.enti, nullptr, nullptr, 0));
    }
    const std::string prima = LeggiFile(percorso);
    {
        CFileFont f(percorso, false);
        EXPECT_TRUE(f.PassoFisso());
        ASSERT_TRUE(f.EliminaCarattere('a'));
        // Read while the font is still open, so the comparison shows the effect of the deletion
        // alone.
        const std::string dopo = LeggiFile(percorso);
        std::string atteso = prima;
        // A fixed-pitch index begins at 7 + 8 = 15, so the entry of 'a', code 97, is at 15 + 582 =
        // 597. Its offset and count become zero and the glyph's own bytes stay.
        atteso.replace(15 + 6 * 'a', 6, std::string(6, '\0'));
        EXPECT_EQ(dopo, atteso);
        f.Abort();
    }
}

// Writes random glyphs for codes 0, 3, 6 up to 255 and reads them back after closing. Exact
// equality is right for the coordinates: doubles are stored bit by bit and the origin is 0.
TEST_F(FontFile, GiroCompletoUguale)
{
    std::mt19937 caso(7);
    std::uniform_real_distribution<double> v(-5, 5);
    {
        CFileFont f(percorso, 0.0);
        for (int c = 0; c < 256; c += 3) {
            ListaEnti l1, l2;
            double n[15];
            // All 15 numbers are drawn for every glyph, used or not, so the reading loop can
            // replay the same sequence from the same seed.
            for (double& x : n) x = v(caso);
            l1.Add(new CSegmento(n[0], n[1], n[2], n[3], n[4], n[5]));
            // Adding 1 keeps the radius at 1 or more whatever the draw, so the arc is not
            // degenerate.
            l1.Add(new CArco(n[6], n[7], n[8], n[9], 1 + std::fabs(n[10]), 0.25, 2.5));
            if (c % 2) l2.Add(new CPunto(n[11], n[12], n[13]));
            double t[256] = {};
            // Codes divisible by 5 get an entry other than zero, such as 15; the others, such as
            // 3, pass a table full of zeros and must read zeros back.
            t[c] = c % 5 ? 0.0 : n[14];
            ASSERT_TRUE(f.ScriviCarattere(c, c / 10.0, &l1.enti, &l2.enti, t, 0));
            // Written twice: the first copy is dead bytes until the compaction.
            ASSERT_TRUE(f.ScriviCarattere(c, c / 10.0, &l1.enti, &l2.enti, t, 0));
        }
    }
    // Same seed as the writer, so the expected values are regenerated instead of kept. An extra
    // draw in just one of the loops would shift all later comparisons.
    std::mt19937 caso2(7);
    CFileFont f(percorso, false);
    for (int c = 0; c < 256; c += 3) {
        ListaEnti l1, l2;
        double a = 0, t[256];
        ASSERT_TRUE(f.LeggiCarattere(c, &a, &l1.enti, &l2.enti, t));
        EXPECT_EQ(a, c / 10.0);
        ASSERT_EQ(l1.size(), 2);
        double n[15];
        for (double& x : n) x = v(caso2);
        EXPECT_EQ(l1[0]->geometria.x1, n[0]);
        EXPECT_EQ(l1[0]->geometria.Z2(), n[5]);
        EXPECT_EQ(l1[1]->geometria.xc, n[6]);
        EXPECT_EQ(l1[1]->geometria.yc, n[7]);
        EXPECT_EQ(l1[1]->geometria.Z1(), n[8]);
        EXPECT_EQ(l1[1]->geometria.Z2(), n[9]);
        EXPECT_EQ(l1[1]->geometria.raggio, 1 + std::fabs(n[10]));
        ASSERT_EQ(l2.size(), c % 2 ? 1 : 0);
        if (c % 2) {
            EXPECT_EQ(l2[0]->geometria.xc, n[11]);
            EXPECT_EQ(l2[0]->geometria.yc, n[12]);
            EXPECT_EQ(l2[0]->geometria.Zc(), n[13]);
        }
        EXPECT_EQ(t[c], c % 5 ? 0.0 : n[14]);
    }
}

// Old files have no header or index: the records of a character may be scattered among those of
// others and are gathered by code. Here 'B' stands between two records of 'A'.
TEST_F(FontFile, VecchioFormatoEConversione)
{
    std::string b;
    b += RecordVecchio('A', 1, {0, 0, 1, 1, 0.5f, 0.25f});
    b += RecordVecchio('B', 1, {5, 5, 6, 6});
    b += RecordVecchio('A', 0, {0.25f, 0, 1.0f}, 15);
    b += RecordVecchio('A', 3, {0, 1, 1, 0});
    b += RecordVecchio('A', 2, {0, 2, 2, 0});
    b += RecordVecchio('A', 10, {3, 3, 1});
    b += RecordVecchio('A', 20, {4, 4, 1});
    b += RecordVecchio('A', 100, {7, 8});
    b += RecordVecchio('A', 1000, {0, 0, 2, 0.5f, 1.5f});
    // Type 1001 adds no entity of its own; it gives the two heights of the arc in the record
    // before it.
    b += RecordVecchio('A', 1001, {0.125f, 0.375f});
    b += RecordVecchio('A', 77, {9, 9, 9});
    // Type 77 is unknown and yields nothing, and the three last bytes are too few for a record.
    // Neither prevents reading.
    ScriviFile(percorso, b + "xyz");
    {
        CFileFont f(percorso, false);
        ASSERT_TRUE(f.VecchioFormato());
        ListaEnti l1, l2;
        double a = 0;
        ASSERT_TRUE(f.LeggiCarattere('A', &a, &l1.enti, &l2.enti, nullptr));
        EXPECT_DOUBLE_EQ(a, 0.75);
        // Ten records of 'A' give seven entities: the width, the arc heights and the unknown type
        // add none. Five go to the first list and two to the second.
        ASSERT_EQ(l1.size(), 5);
        ASSERT_EQ(l2.size(), 2);
        EXPECT_EQ(l1[0]->geometria.Z1(), 0.5);
        EXPECT_EQ(l1[0]->geometria.Z2(), 0.25);
        EXPECT_EQ(l1[1]->geometria.flag, FLAG_AUSILIARIO);
        EXPECT_EQ(l1[2]->Tipo(), ENTE_CERCHIO);
        EXPECT_EQ(l1[3]->Tipo(), ENTE_PUNTO);
        EXPECT_EQ(l1[4]->Tipo(), ENTE_ARCO);
        EXPECT_EQ(l1[4]->geometria.Z1(), 0.125);
        EXPECT_EQ(l1[4]->geometria.Z2(), 0.375);
        // B has no width record: no character.
        EXPECT_FALSE(f.LeggiCarattere('B', &a, nullptr, nullptr, nullptr));
        ListaEnti vuota;
        EXPECT_FALSE(f.ScriviCarattere('C', 1, &vuota.enti, nullptr, nullptr, 0));
        EXPECT_FALSE(f.EliminaCarattere('A'));
        // An old-format font can be read but not edited; two messages match the two refused calls,
        // the write and the deletion.
        EXPECT_EQ(messaggi.Mostrati().size(), 2u);
    }
    // Asked and answered Yes: the old file becomes the ".bk2" backup, the new one takes its name.
    messaggi.Rispondi(IDYES);
    {
        // The question is asked inside the constructor, so the answer has to be queued beforehand.
        // With false, as above, the file stays in the old format.
        CFileFont f(percorso, true);
        EXPECT_FALSE(f.VecchioFormato());
        ListaEnti l1, l2;
        double a = 0;
        ASSERT_TRUE(f.LeggiCarattere('A', &a, &l1.enti, &l2.enti, nullptr));
        EXPECT_EQ(l1.size(), 5);
        EXPECT_EQ(l2.size(), 2);
    }
    // The backup keeps the old file byte for byte, even the three stray bytes at its end.
    EXPECT_EQ(LeggiFile(CFileFont::NomeCopia(percorso)), b + "xyz");
    EXPECT_EQ(LeggiFile(percorso).substr(0, 7), "ZEVFNT0");
    // The digit of the extension is carried over and upper case is accepted; an extension of
    // another form gets ".bak".
    EXPECT_EQ(CFileFont::NomeCopia("a/b.F3D"), "a/b.bk3");
    EXPECT_EQ(CFileFont::NomeCopia("a/b.fnt"), "a/b.bak");
}

// If the backup fails, conversion must stop before touching the font: it stays open in the old
// format, readable, with its bytes unchanged.
TEST_F(FontFile, CopiaDiSicurezzaImpossibileLasciaIlFont)
{
    ScriviFile(percorso, RecordVecchio('A', 0, {0, 0, 1}, 15) + RecordVecchio('A', 1, {0, 0, 1, 1}));
    const std::string vecchio = LeggiFile(percorso);
    // The backup name is taken by a folder: the copy cannot be made.
    ASSERT_EQ(mkdir(CFileFont::NomeCopia(percorso), 0700), 0);
    messaggi.Rispondi(IDYES);
    {
        CFileFont f(percorso, true);
        ASSERT_TRUE(f.Aperto());
        EXPECT_TRUE(f.VecchioFormato());
        ListaEnti l1;
        double a = 0;
        EXPECT_TRUE(f.LeggiCarattere('A', &a, &l1.enti, nullptr, nullptr));
        EXPECT_EQ(l1.size(), 1);
    }
    // Two messages are expected although a single answer was queued: the question, then the failed
    // backup.
    EXPECT_EQ(messaggi.Mostrati().size(), 2u);
    EXPECT_EQ(LeggiFile(percorso), vecchio);
    // Frees the backup name, which later tests with the same path may need.
    rmdir(CFileFont::NomeCopia(percorso));
}

// Flattening with tolerance 0.1 drops first-list entries that lie too deep and sets the heights of
// the kept segment to 0. The second list passes through with its heights, here -5.
TEST_F(FontFile, ConvertiInF2D)
{
    const CString f3d = PercorsoTest("prova.f3d"), f2d = PercorsoTest("piatto.f2d");
    RimuoviFile(f3d);
    RimuoviFile(f2d);
    {
        CFileFont f(f3d, 0.0);
        ListaEnti l1, l2;
        l1.Add(new CSegmento(0, 0, -1, 1, 1, -2));
        l1.Add(new CSegmento(0, 0, -0.01, 1, 1, -2));
        l1.Add(new CArco(0, 0, -1, -0.001, 1, 0, 1));
        l1.Add(new CCerchio(0, 0, -3, 1));
        l2.Add(new CSegmento(0, 0, -5, 1, 1, -5));
        ASSERT_TRUE(f.ScriviCarattere('A', 1, &l1.enti, &l2.enti, nullptr, 0));
        EXPECT_TRUE(f.ConvertiInF2D(f2d, 0.1));
        // A target that cannot be opened is a failure.
        EXPECT_FALSE(f.ConvertiInF2D(PercorsoTest("manca/cartella/x.f2d"), 0.1));
    }
    CFileFont g(f2d, false);
    ListaEnti l1, l2;
    // The advance pointer may be null as well when just the entities are wanted.
    ASSERT_TRUE(g.LeggiCarattere('A', nullptr, &l1.enti, &l2.enti, nullptr));
    // Two of the four entries remain. The circle is one of them although it lies at -3, so depth
    // alone does not remove an entry of that type.
    ASSERT_EQ(l1.size(), 2);
    EXPECT_EQ(l1[0]->geometria.Z1(), 0);
    EXPECT_EQ(l1[0]->geometria.Z2(), 0);
    EXPECT_EQ(l1[1]->Tipo(), ENTE_CERCHIO);
    ASSERT_EQ(l2.size(), 1);
    EXPECT_EQ(l2[0]->geometria.Z1(), -5);
}

// Starts from one good file of 1543 + 62 = 1605 bytes and spoils one thing at a time. Every case
// must end in a failed read and exactly one message, not in a read outside the file.
TEST_F(FontFile, FileDanneggiati)
{
    ListaEnti uno;
    uno.Add(new CSegmento(0, 0, 0, 1, 1, 0));
    {
        CFileFont f(percorso, 0.0);
        ASSERT_TRUE(f.ScriviCarattere('a', 1, &uno.enti, nullptr, nullptr, 0));
    }
    const std::string buono = LeggiFile(percorso);
    struct Caso
    {
        const char* descrizione;
        std::function<void(std::string&)> rovina;
    };
    // The entry of 'a' is at 7 + 582 = 589: offset in the first 4 bytes, count in the next 2.
    // Offset 20 lies inside the file but within the index, so comparing with the file size would
    // not catch it. Byte 1543 + 9 is the tag of the first entity after the advance.
    const Caso casi[] = {
        {"offset oltre la fine", [](std::string& b) { b.replace(7 + 6 * 'a', 4, Intero(999999)); }},
        {"offset dentro l'indice", [](std::string& b) { b.replace(7 + 6 * 'a', 4, Intero(20)); }},
        {"conta troppo grande", [](std::string& b) { b.replace(7 + 6 * 'a' + 4, 2, Intero(65535, 2)); }},
        {"glifo troncato", [](std::string& b) { b.resize(b.size() - 10); }},
        {"codice di voce sconosciuto", [](std::string& b) { b[1543 + 9] = 9; }},
    };
    for (const Caso& c : casi) {
        std::string b = buono;
        c.rovina(b);
        ScriviFile(percorso, b);
        // Messages are cleared for each case, otherwise the count of one would include those of
        // the cases before.
        messaggi.Svuota();
        CFileFont f(percorso, false);
        ListaEnti l;
        double a = 0;
        EXPECT_FALSE(f.LeggiCarattere('a', &a, &l.enti, nullptr, nullptr)) << c.descrizione;
        ASSERT_EQ(messaggi.Mostrati().size(), 1u) << c.descrizione;
        EXPECT_EQ(messaggi.Mostrati()[0].testo, "Formato file errato");
        f.Abort();
    }
}

// Feeds randomly altered fonts to the reader and the writer. Results are not checked, because a
// mutant may still be valid; the test passes if nothing crashes.
TEST_F(FontFile, MutantiNonRompono)
{
    {
        CFileFont f(percorso, 2.0);
        for (int c : {'a', 'b', 'c'}) {
            ListaEnti l1, l2;
            l1.Add(new CSegmento(0, 0, 0, 1, 1, 0));
            l1.Add(new CArco(0, 0, 0, 0, 1, 0, 1));
            l2.Add(new CCerchio(1, 1, 0, 0.5));
            double t[256] = {};
            t[c] = 0.5;
            f.ScriviCarattere(c, 1, &l1.enti, &l2.enti, t, 0);
        }
    }
    const std::string nuovo = LeggiFile(percorso);
    std::string vecchio;
    for (int c : {'a', 'b'}) {
        vecchio += RecordVecchio(c, 0, {0, 0, 1}, 15);
        for (int tipo : {1, 2, 3, 10, 20, 100, 200, 1000, 2000, 1001}) vecchio += RecordVecchio(c, tipo, {0, 0, 1, 1, 0.5f, 0.5f});
    }
    RegoleMutazione regole;
    // Pieces that matter to the parser: list and table marks, an arc tag, both headers and a huge
    // number. Swapping the headers moves the expected index by the 8 bytes of the step.
    regole.pezzi = {"\xFF", "\xFE", "\x03", "ZEVFNT0", "ZEVFIX0", "\xFF\xFF\xFF\xFF"};
    regole.massimoMutazioni = 8;
    std::mt19937 caso(SemeFuzz(31));
    for (int giro = 0; giro < GiriFuzz(300); ++giro) {
        // Odd rounds mutate the fixed-pitch file and even rounds the old-format one, so both
        // readers are exercised.
        ScriviFile(percorso, MutaTesto(giro % 2 ? nuovo : vecchio, caso, regole));
        messaggi.Svuota();
        CFileFont f(percorso, false);
        // All 256 codes are read, since a mutation may move or create the entry of a character
        // that the original did not have.
        for (int c = 0; c < 256; c += 1) {
            ListaEnti l1, l2;
            double a, t[256];
            f.LeggiCarattere(c, &a, &l1.enti, &l2.enti, t);
        }
        // Writing to a damaged file and compacting it must not crash either.
        ListaEnti l;
        l.Add(new CSegmento(0, 0, 0, 1, 1, 0));
        f.ScriviCarattere('z', 1, &l.enti, nullptr, nullptr, 0);
    }
}

// The reader must build an arc just as the CArco constructor does, with the same angles, ends, box
// and length. The bytes are made by hand because a CArco given to ScriviCarattere would already
// have gone through that constructor.
TEST_F(FontFile, ArchiLettiComeIlCostruttoreLiFarebbe)
{
    // Arcs as a file may hold them: angles inside one turn, outside it, at its end, a radius too big.
    struct Arco
    {
        double x, y, z1, z2, r, a, b;
    };
    const double giro = 6.283185307179586;
    // Besides ordinary arcs: swapped angles with a negative radius, angles beyond one turn or
    // within 1e-12 of it, a huge and a tiny radius, and equal angles.
    const Arco archi[] = {{1, 2, 0, 0, 3, 0.5, 1.5},      {1, 2, 0.5, -0.5, -3, 1.5, 0.5}, {0, 0, 0, 0, 2, -1, 7},
                          {0, 0, 0, 0, 2, giro - 1e-12, 1}, {0, 0, 0, 0, 2, 1, giro},        {0, 0, 0, 0, 2, 0, 3},
                          {5, 5, 1, 2, 6e8, 0.2, 0.4},     {0, 0, 0, 0, 1e-5, 0.2, 0.4},    {0, 0, 0, 0, 2, 0.3, 0.3}};
    std::string glifo = std::string(1, '\0') + Reale(1);
    for (const Arco& a : archi)
        glifo += std::string(1, '\3') + Reale(a.x) + Reale(a.y) + Reale(a.z1) + Reale(a.z2) + Reale(a.r) + Reale(a.a) +
                 Reale(a.b) + Intero(0);
    std::string indice(1536, '\0');
    // The count is the advance plus the nine arcs, 10. Adding a row to the table updates it
    // through std::size.
    indice.replace(6 * 'A', 6, Intero(1543) + Intero(1 + std::size(archi), 2));
    {
        std::FILE* f = std::fopen(percorso, "wb");
        ASSERT_NE(f, nullptr);
        const std::string tutto = "ZEVFNT0" + indice + glifo;
        std::fwrite(tutto.data(), 1, tutto.size(), f);
        std::fclose(f);
    }
    CFileFont f(percorso, false);
    ListaEnti l1, l2;
    double avanzamento = 0;
    ASSERT_TRUE(f.LeggiCarattere('A', &avanzamento, &l1.enti, &l2.enti, nullptr));
    // The size must match even if some arcs are refused: a refused one keeps its place in the
    // list, so index i still pairs with row i.
    ASSERT_EQ(l1.size(), static_cast<INT_PTR>(std::size(archi)));
    for (size_t i = 0; i < std::size(archi); ++i) {
        const Arco& a = archi[i];
        const CArco atteso(a.x, a.y, a.z1, a.z2, a.r, a.a, a.b);
        const GeometriaEnte& g = l1[static_cast<INT_PTR>(i)]->geometria;
        const GeometriaEnte& e = atteso.geometria;
        EXPECT_EQ(g.tipo, e.tipo) << i;
        // Type 0 marks an arc that the constructor refused; the reader must give the same type,
        // and the other fields are not compared.
        if (e.tipo == 0) continue;
        for (auto [v, w] : {std::pair{g.angolo1, e.angolo1}, {g.angolo2, e.angolo2}, {g.x1, e.x1}, {g.y1, e.y1},
                            {g.x2, e.x2}, {g.y2, e.y2}, {g.xmin, e.xmin}, {g.ymin, e.ymin}, {g.xmax, e.xmax},
                            {g.ymax, e.ymax}, {g.lunghezza, e.lunghezza}, {g.Z1(), e.Z1()}, {g.Z2(), e.Z2()}})
            EXPECT_EQ(v, w) << i;
    }
}

// Mixes reads and writes on a single open font, so any state the object keeps from an earlier read
// has to follow each write, compaction and deletion.
TEST_F(FontFile, LettureDopoScrittureNellaStessaIstanza)
{
    // One open font read, written, compacted and read again: every read sees what was written.
    ListaEnti uno, due;
    uno.Add(new CSegmento(0, 0, 0, 1, 1, 0));
    due.Add(new CSegmento(0, 0, 0, 2, 2, 0));
    due.Add(new CArco(1, 1, 0, 0, 1, 0.5, 1.5));
    CFileFont f(percorso, 0.0);
    ASSERT_TRUE(f.ScriviCarattere('a', 1, &uno.enti, nullptr, nullptr, 0));
    // Returns the number of entities, or -1 if the character is missing, so an empty glyph (0) and
    // an absent one stay distinct.
    auto leggi = [&](int codice, double& av) {
        ListaEnti l;
        return f.LeggiCarattere(codice, &av, &l.enti, nullptr, nullptr) ? static_cast<int>(l.size()) : -1;
    };
    double av = 0;
    EXPECT_EQ(leggi('a', av), 1);
    EXPECT_EQ(leggi('b', av), -1);
    // 'b' was just read as missing; a miss remembered from that read would make the next check
    // fail.
    ASSERT_TRUE(f.ScriviCarattere('b', 3, &due.enti, nullptr, nullptr, 0));
    ASSERT_TRUE(f.ScriviCarattere('a', 2, &due.enti, nullptr, nullptr, 0));
    EXPECT_EQ(leggi('b', av), 2);
    EXPECT_EQ(av, 3);
    EXPECT_EQ(leggi('a', av), 2);
    EXPECT_EQ(av, 2);
    // Compaction drops the first copy of 'a' and can move the glyphs, so the reads that follow
    // need the new offsets.
    ASSERT_TRUE(f.Riscrivi(false));
    EXPECT_EQ(leggi('a', av), 2);
    EXPECT_EQ(av, 2);
    ASSERT_TRUE(f.EliminaCarattere('b'));
    EXPECT_EQ(leggi('b', av), -1);
}
