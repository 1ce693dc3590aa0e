// Metafile import: hand-made enhanced and Windows metafiles as tables of records, the checks of
// sizes, counts and offsets, a fresh conversion state for every import, and mutated files.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "blocks/Registra.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "document/format/ImportaMetafile.h"
#include "support/File.h"
#include "support/Messaggi.h"
#include "support/Mutazioni.h"

void* CreaApplicazioneTest(int& argc, char** argv) { return new QGuiApplication(argc, argv); }
// The pointer must be cast back to the type created above: deleting through void* is undefined and
// would not run the destructor.
void DistruggiApplicazioneTest(void* a) { delete static_cast<QGuiApplication*>(a); }

namespace {

constexpr double PI = 3.14159265358979323846;

// Appends the low byte first, whatever the byte order of the machine, as both metafile formats
// store their numbers.
void Aggiungi32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i) s += char(v >> (8 * i));
}
void Aggiungi16(std::string& s, uint16_t v)
{
    s += char(v & 0xFF);
    s += char(v >> 8);
}
// Overwrites four bytes in place, so pos + 3 must already lie inside the string. It fills in sizes
// known only later and damages chosen fields in the tests of bad files.
void Scrivi32(std::string& s, size_t pos, uint32_t v)
{
    for (int i = 0; i < 4; ++i) s[pos + i] = char(v >> (8 * i));
}
// Gives the bit pattern of a 32-bit float, so that a real number can stand among the integer
// fields of a record.
uint32_t Float(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// An enhanced metafile: header, the records given, EMR_EOF.
class Emf
{
public:
    // A record of 32-bit fields and then 16-bit ones (padded to four bytes).
    Emf& R(uint32_t tipo, std::initializer_list<int64_t> campi, std::initializer_list<int> corti = {})
    {
        std::string r;
        Aggiungi32(r, tipo);
        Aggiungi32(r, 0);
        // The list holds 64-bit values so that negative coordinates and full unsigned patterns,
        // such as those from Float, both fit; the cast then keeps the low 32 bits.
        for (int64_t c : campi) Aggiungi32(r, uint32_t(c));
        for (int c : corti) Aggiungi16(r, uint16_t(c));
        while (r.size() % 4) r += '\0';
        // The size counts the type and size fields and the padding too: a 16-bit polyline of three
        // points takes 8 + 20 + 12 = 40 bytes.
        Scrivi32(r, 4, uint32_t(r.size()));
        record += r;
        ++conta;
        return *this;
    }
    // Builds the whole file afresh from the collected records, which stay unchanged. The header is
    // 88 bytes, so the first record starts at offset 88 and its size field is at 92; the end
    // record is the last 20 bytes. Tests that damage a file rely on these offsets.
    std::string Bytes() const
    {
        std::string s;
        Aggiungi32(s, 1);
        Aggiungi32(s, 88);
        for (int i = 0; i < 8; ++i) Aggiungi32(s, 0);
        Aggiungi32(s, 0x464D4520);
        Aggiungi32(s, 0x10000);
        Aggiungi32(s, 0); // nBytes, set below
        // The count includes the header and the end record, which R never sees.
        Aggiungi32(s, uint32_t(conta + 2));
        Aggiungi32(s, 1);
        for (int i = 0; i < 3; ++i) Aggiungi32(s, 0);
        for (int v : {1024, 768, 271, 203}) Aggiungi32(s, uint32_t(v));
        s += record;
        Aggiungi32(s, 14);
        Aggiungi32(s, 20);
        // The end record closes with its own size repeated in its last field.
        for (int i = 0; i < 3; ++i) Aggiungi32(s, i == 2 ? 20 : 0);
        // The total length goes to offset 48 last, once everything has been appended.
        Scrivi32(s, 48, uint32_t(s.size()));
        return s;
    }

private:
    std::string record;
    int conta = 0;
};

// A Windows metafile: 18-byte header, records of 16-bit parameters, the end record; with a
// placeable header in front when asked.
class Wmf
{
public:
    // Sizes here are in 16-bit words: two for the size, one for the function, one for each
    // parameter. Parameters are written in file order, which for this format is usually the
    // reverse of the drawing call: y before x, bottom before left.
    Wmf& R(uint16_t funzione, std::initializer_list<int> parametri)
    {
        Aggiungi32(record, uint32_t(3 + parametri.size()));
        Aggiungi16(record, funzione);
        for (int p : parametri) Aggiungi16(record, uint16_t(p));
        return *this;
    }
    std::string Bytes(bool piazzabile = false, int larghezza = 0, int altezza = 0, int perPollice = 1440) const
    {
        std::string s;
        Aggiungi16(s, 1);
        Aggiungi16(s, 9);
        Aggiungi16(s, 0x300);
        // File length in words: the 18-byte header, the records and the 6-byte end record, without
        // the placeable header.
        Aggiungi32(s, uint32_t((18 + record.size() + 6) / 2));
        Aggiungi16(s, 4);
        Aggiungi32(s, 64);
        Aggiungi16(s, 0);
        s += record;
        Aggiungi32(s, 3);
        Aggiungi16(s, 0);
        if (!piazzabile) return s;
        std::string p;
        Aggiungi32(p, 0x9AC6CDD7);
        Aggiungi16(p, 0);
        for (int v : {0, 0, larghezza, altezza}) Aggiungi16(p, uint16_t(v));
        Aggiungi16(p, uint16_t(perPollice));
        // The last two fields, reserved and checksum, stay zero, so a test that loads a placeable
        // file needs an import that does not insist on a matching checksum.
        Aggiungi32(p, 0);
        Aggiungi16(p, 0);
        return p + s;
    }

private:
    std::string record;
};

// A flat copy of one entity, so that results stay readable after the document has moved on to
// another import. What a to e mean depends on tipo.
struct Visto
{
    int tipo;
    double a, b, c, d; // segment ends, or arc centre, radius, start angle
    double e;          // arc end angle
    COLORREF colore;
};

// The entities of the drawing's layers (not the system layers), in order.
std::vector<Visto> Visti(CVantrelDoc& doc)
{
    std::vector<Visto> r;
    for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l)
        for (INT_PTR i = 0; doc.livelli[l]->numero >= 0 && i < doc.livelli[l]->enti.GetSize(); ++i) {
            CEnte* e = doc.livelli[l]->enti[i];
            const GeometriaEnte& g = e->geometria;
            // Arcs are read from centre, radius and angles; the other types go through the segment
            // coordinates, which are meaningful for segments but are not checked for areas.
            if (e->Tipo() == ENTE_ARCO)
                r.push_back({e->Tipo(), g.xc, g.yc, g.raggio, g.angolo1, g.angolo2, e->colore});
            else
                r.push_back({e->Tipo(), g.x1, g.y1, g.x2, g.y2, 0, e->colore});
        }
    return r;
}

int Conta(const std::vector<Visto>& v, int tipo)
{
    int n = 0;
    for (const Visto& x : v) n += x.tipo == tipo;
    return n;
}

// Each test gets its own document and message recorder, but the imports within one test share
// them. Exact counts after repeated imports thus also check that a new import replaces the earlier
// drawing.
class ImportaMetafile : public ::testing::Test
{
protected:
    ImportaMetafile()
    {
        doc.disegnoModello = false;
        RegistraBlocchi();
    }
    // Puts the object behind EntiComposti() back to its default value, so that nothing set in it
    // during one test reaches the next.
    ~ImportaMetafile() override { EntiComposti() = ServiziEntiComposti(); }

    // Writes the bytes to a test file and imports it through the document, so the extension in
    // nome matters. The result code goes to esito; the returned list is just what the document
    // then holds, so tests of failure must look at esito.
    std::vector<Visto> Importa(const std::string& bytes, const char* nome = "m.emf")
    {
        const CString p = PercorsoTest(nome);
        ScriviFile(p, bytes);
        esito = doc.ImportaMetafile(p);
        return Visti(doc);
    }

    CVantrelDoc doc;
    MessaggiRegistrati messaggi;
    // Starts at -1 so that no import yet cannot be taken for a failed one, which gives 0.
    int esito = -1;
};

// The ends are compared in order, so a segment drawn the opposite way fails too.
void Segmento(const Visto& v, double x1, double y1, double x2, double y2)
{
    EXPECT_EQ(v.tipo, ENTE_SEGMENTO);
    EXPECT_NEAR(v.a, x1, 1e-9);
    EXPECT_NEAR(v.b, y1, 1e-9);
    EXPECT_NEAR(v.c, x2, 1e-9);
    EXPECT_NEAR(v.d, y2, 1e-9);
}

} // namespace

TEST_F(ImportaMetafile, RecordDiDisegnoComeTabella)
{
    struct Caso
    {
        const char* nome;
        Emf emf;
        int segmenti, archi, aree;
    };
    // Low metric (0.1 mm) throughout: coordinates come out as tenths.
    auto metrico = [] { return Emf().R(17, {2}); };
    // Ellipses, arcs, chords, pies and text yield no entities, yet the import must still succeed.
    // Round corners become arcs only when both corner sizes are equal; with 20 x 10 just the four
    // sides remain. Closed figures add one area per group: the polypolygon of 3 and 4 points gives
    // 3 + 4 = 7 edges and 2 areas. A group of one point is passed over without losing the points
    // of the next.
    const Caso casi[] = {
        {"rettangolo", metrico().R(43, {0, 0, 100, 50}), 4, 0, 1},
        {"ellisse", metrico().R(42, {0, 0, 100, 50}), 0, 0, 0},
        {"arco, corda, torta", metrico().R(45, {0, 0, 9, 9, 1, 1, 2, 2}).R(46, {0, 0, 9, 9, 1, 1, 2, 2}).R(47, {0, 0, 9, 9, 1, 1, 2, 2}), 0, 0, 0},
        {"angoli tondi uguali", metrico().R(44, {0, 0, 100, 50, 20, 20}), 4, 4, 1},
        {"angoli tondi diversi", metrico().R(44, {0, 0, 100, 50, 20, 10}), 4, 0, 0},
        {"polilinea di un punto", metrico().R(4, {0, 0, 0, 0, 1, 5, 5}), 0, 0, 0},
        {"bezier di tre punti", metrico().R(2, {0, 0, 0, 0, 3, 0, 0, 5, 5, 9, 0}), 0, 0, 0},
        {"bezier di quattro punti", metrico().R(2, {0, 0, 0, 0, 4, 0, 0, 5, 5, 9, 5, 9, 0}), 3, 0, 0},
        {"polilinea", metrico().R(4, {0, 0, 0, 0, 3, 0, 0, 10, 0, 10, 10}), 2, 0, 0},
        {"polilinea 16", metrico().R(87, {0, 0, 0, 0, 3}, {0, 0, 10, 0, 10, 10}), 2, 0, 0},
        {"poligono", metrico().R(3, {0, 0, 0, 0, 3, 0, 0, 10, 0, 10, 10}), 3, 0, 1},
        {"poligono 16", metrico().R(86, {0, 0, 0, 0, 3}, {0, 0, 10, 0, 10, 10}), 3, 0, 1},
        {"polipoligono 16", metrico().R(91, {0, 0, 0, 0, 2, 7, 3, 4}, {0, 0, 10, 0, 10, 10, 20, 0, 30, 0, 30, 10, 20, 10}), 7, 0, 2},
        {"polipolilinea con un gruppo di un punto", metrico().R(7, {0, 0, 0, 0, 2, 3, 1, 2, 5, 5, 0, 0, 10, 0}), 1, 0, 0},
        {"polidraw 16", metrico().R(92, {0, 0, 0, 0, 3}, {0, 0, 10, 0, 10, 10, 1, 2, 2, 0}), 2, 0, 0},
        {"solo testo", Emf().R(84, {0, 0, 0, 0, 1, 0, 0}), 0, 0, 0},
    };
    for (const Caso& c : casi) {
        const auto v = Importa(c.emf.Bytes());
        EXPECT_NE(esito, 0) << c.nome;
        EXPECT_EQ(Conta(v, ENTE_SEGMENTO), c.segmenti) << c.nome;
        EXPECT_EQ(Conta(v, ENTE_ARCO), c.archi) << c.nome;
        EXPECT_EQ(Conta(v, ENTE_CAMPITURA), c.aree) << c.nome;
        // The total catches entities of a type that the three counts above do not cover.
        EXPECT_EQ(int(v.size()), c.segmenti + c.archi + c.aree) << c.nome;
        EXPECT_GE(doc.livelli.GetSize(), 1) << c.nome;
    }
    // The recorder is not emptied between rows, so this covers them all: skipped records must not
    // raise a message.
    EXPECT_TRUE(messaggi.Mostrati().empty());
}

TEST_F(ImportaMetafile, RettangoloQuattroLatiEAreaNelColoreDelPennello)
{
    const auto v = Importa(Emf()
                               .R(17, {2})
                               .R(38, {1, 2, 1, 1, 0x0000FF})
                               .R(39, {2, 0, 0x00FF00, 0})
                               .R(43, {0, 0, 100, 50})
                               .Bytes());
    ASSERT_EQ(v.size(), 5u);
    // 100 x 50 tenths become 10 x 5 mm, with y kept positive. The sides start at the first corner
    // and go up the left side first, the area following last.
    Segmento(v[0], 0, 0, 0, 5);
    Segmento(v[1], 0, 5, 10, 5);
    Segmento(v[2], 10, 5, 10, 0);
    Segmento(v[3], 10, 0, 0, 0);
    // The brush record sets the pen colour too; the area takes the brush colour.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i].colore, 0x00FF00u);
    EXPECT_EQ(v[4].tipo, ENTE_CAMPITURA);
    EXPECT_EQ(v[4].colore, 0x00FF00u);
    // The dashed pen (style 2) gives line style 2 before the brush.
    const auto w = Importa(Emf().R(17, {2}).R(38, {1, 2, 1, 1, 0x0000FF}).R(54, {100, 0}).Bytes());
    ASSERT_EQ(w.size(), 1u);
    // The style is read from the document because Visto does not carry it. No record selects the
    // pen: creating it is enough for it to take effect.
    EXPECT_EQ(doc.livelloCorrente->enti[0]->stile, 2);
    EXPECT_EQ(w[0].colore, 0x0000FFu);
}

TEST_F(ImportaMetafile, AngoliTondiArchiNeiQuattroAngoli)
{
    const auto v = Importa(Emf().R(17, {2}).R(44, {0, 0, 100, 60, 20, 20}).Bytes());
    ASSERT_EQ(v.size(), 9u);
    // Corner ellipses 2 mm wide: radius 1.
    Segmento(v[0], 0, 1, 0, 5);
    Segmento(v[1], 1, 6, 9, 6);
    // Each centre lies one radius in from its corner of the 10 x 6 mm rectangle, in the order of
    // the sides.
    const double centri[4][2] = {{1, 1}, {1, 5}, {9, 5}, {9, 1}};
    const double inizi[4] = {PI, PI / 2, 0, 1.5 * PI};
    for (int i = 0; i < 4; ++i) {
        // The four sides come first, so the arcs are entries 4 to 7 and the area is entry 8.
        const Visto& a = v[4 + size_t(i)];
        EXPECT_EQ(a.tipo, ENTE_ARCO);
        EXPECT_NEAR(a.a, centri[i][0], 1e-9);
        EXPECT_NEAR(a.b, centri[i][1], 1e-9);
        EXPECT_NEAR(a.c, 1, 1e-9);
        // Adding a full turn before the remainder brings a start given as -PI / 2 to the expected
        // 1.5 * PI.
        EXPECT_NEAR(std::fmod(a.d + 2 * PI, 2 * PI), inizi[i], 1e-9) << i;
    }
}

TEST_F(ImportaMetafile, ModiDiMappaturaEDEstensioniAnisotrope)
{
    // A line from the window origin (10, 20) to (110, 220) under each mode.
    for (int modo = 1; modo <= 8; ++modo) {
        const auto v = Importa(Emf()
                                   .R(17, {modo})
                                   .R(10, {10, 20})
                                   .R(12, {5, 7})
                                   .R(11, {300, 200})
                                   .R(9, {100, 400})
                                   .R(27, {10, 20})
                                   .R(54, {110, 220})
                                   .Bytes());
        ASSERT_EQ(v.size(), 1u) << modo;
        // The pixel size is taken from the document, so the expected values follow whatever
        // resolution it uses.
        const double mx = doc.millimetriPixelX, my = doc.millimetriPixelY;
        double sx, sy;
        switch (modo) {
        // Fixed modes ignore the extents, though the file sets them: 1 is a pixel, 2 and 3 are 0.1
        // and 0.01 mm, 4 and 5 are 0.01 and 0.001 inch, 6 is 1/1440 inch. Modes 7 and 8 share one
        // formula, viewport over window extent with y turned: here x scales by 3 pixels and y by
        // -0.5.
        case 1: sx = mx, sy = my; break;
        case 2: sx = sy = 0.1; break;
        case 3: sx = sy = 0.01; break;
        case 4: sx = sy = 0.254; break;
        case 5: sx = sy = 0.0254; break;
        case 6: sx = sy = 25.4 / 1440; break;
        default: sx = 300 * mx / 100, sy = -(200 * my / 400); break;
        }
        // The window origin is subtracted before scaling, leaving (100, 200); the viewport origin
        // (5, 7) is added afterwards, unscaled.
        Segmento(v[0], 5, 7, 100 * sx + 5, 200 * sy + 7);
    }
    // The extents in the other order give the same scale.
    const auto v = Importa(Emf().R(17, {8}).R(9, {100, 400}).R(11, {300, 200}).R(54, {100, 400}).Bytes());
    ASSERT_EQ(v.size(), 1u);
    Segmento(v[0], 0, 0, 300 * doc.millimetriPixelX, -200 * doc.millimetriPixelY);
}

TEST_F(ImportaMetafile, OgniImportazionePartiDalloStatoIniziale)
{
    // Leaves a mapping mode, window origin, pen and current position behind; the drawing itself is
    // not looked at.
    Importa(Emf().R(17, {2}).R(10, {50, 50}).R(38, {1, 1, 1, 1, 0xFF}).R(27, {60, 60}).Bytes());
    // No mapping, no origin, no pen, no current position: scale 1 from (0, 0), the layer's colour.
    const auto v = Importa(Emf().R(54, {30, 40}).Bytes());
    ASSERT_EQ(v.size(), 1u);
    Segmento(v[0], 0, 0, 30, 40);
    EXPECT_EQ(v[0].colore, 0u);
    EXPECT_EQ(doc.livelloCorrente->enti[0]->stile, doc.livelloCorrente->stile);
    EXPECT_EQ(doc.livelloCorrente->enti[0]->spessore, doc.livelloCorrente->spessore);
}

TEST_F(ImportaMetafile, PolilineaVersoNonPartedallaPosizioneCorrente)
{
    // The first poly-to record draws only between its own points, with no line from (100, 100),
    // but its last point becomes the current position, so the next line starts at (10, 0). The
    // 16-bit record must do the same.
    const auto v = Importa(Emf()
                               .R(27, {100, 100})
                               .R(6, {0, 0, 0, 0, 2, 0, 0, 10, 0})
                               .R(54, {10, 10})
                               .R(89, {0, 0, 0, 0, 2}, {20, 20, 30, 20})
                               .R(54, {30, 30})
                               .Bytes());
    ASSERT_EQ(v.size(), 4u);
    Segmento(v[0], 0, 0, 10, 0);
    Segmento(v[1], 10, 0, 10, 10);
    Segmento(v[2], 20, 20, 30, 20);
    Segmento(v[3], 30, 20, 30, 30);
}

TEST_F(ImportaMetafile, ArcoAdAngoloGradiInAngoliDellArco)
{
    // Start and sweep are in degrees, as in the record; a and b are the stored ends in radians,
    // going counter-clockwise. A negative sweep swaps them: from 90 by -45 is stored as 45 to 90
    // degrees. In mode 2 y is not turned, so 0 to 90 is mirrored into 270 to 360.
    struct Caso
    {
        int modo;
        double inizio, ampiezza, a, b;
    };
    // Isotropic with positive extents turns the device's y up: counter-clockwise stays so.
    const Caso casi[] = {{8, 0, 90, 0, PI / 2}, {8, 90, -45, PI / 4, PI / 2}, {2, 0, 90, 3 * PI / 2, 2 * PI},
                         {8, 30, 120, PI / 6, 5 * PI / 6}};
    for (const Caso& c : casi) {
        const auto v = Importa(Emf()
                                   .R(17, {c.modo})
                                   .R(11, {100, 100})
                                   .R(9, {100, 100})
                                   .R(41, {10, 10, 20, Float(float(c.inizio)), Float(float(c.ampiezza))})
                                   .Bytes());
        ASSERT_EQ(v.size(), 1u);
        ASSERT_EQ(v[0].tipo, ENTE_ARCO);
        const double sx = c.modo == 8 ? doc.millimetriPixelX : 0.1;
        EXPECT_NEAR(v[0].c, 20 * sx, 1e-9);
        // Two remainders are needed because fmod keeps the sign: -PI / 2 becomes 1.5 * PI, and a
        // full turn becomes 0, so equal directions compare equal.
        auto norm = [](double x) { return std::fmod(std::fmod(x, 2 * PI) + 2 * PI, 2 * PI); };
        EXPECT_NEAR(norm(v[0].d), norm(c.a), 1e-6) << c.modo << " " << c.inizio;
        EXPECT_NEAR(norm(v[0].e), norm(c.b), 1e-6) << c.modo << " " << c.inizio;
    }
}

TEST_F(ImportaMetafile, ConteggiEDimensioniControllati)
{
    // Every record here is well framed and only its contents do not fit its size. Such a record is
    // dropped without a message and the import still succeeds, unlike the broken files further
    // down.
    const std::string casi[] = {
        // A count far beyond the points in the record.
        Emf().R(4, {0, 0, 0, 0, 100000, 0, 0, 10, 0}).Bytes(),
        Emf().R(87, {0, 0, 0, 0, 0x7FFFFFFF}, {0, 0, 10, 0}).Bytes(),
        // Group counts adding up to more than the points.
        Emf().R(91, {0, 0, 0, 0, 2, 4, 3, 4}, {0, 0, 10, 0, 10, 10, 20, 0}).Bytes(),
        // More groups than the record holds.
        Emf().R(8, {0, 0, 0, 0, 0x40000000, 2, 2}).Bytes(),
        // Records too short for their fields.
        Emf().R(43, {0, 0}).R(44, {0, 0, 10, 10}).R(41, {1, 1}).R(54, {5}).R(38, {1}).Bytes(),
    };
    for (const std::string& b : casi) {
        const auto v = Importa(b);
        EXPECT_NE(esito, 0);
        EXPECT_TRUE(v.empty());
    }
    EXPECT_TRUE(messaggi.Mostrati().empty());
    // Files whose header or chain does not hold: not loaded, the error is shown, 0.
    std::string lunga = Emf().R(54, {1, 1}).Bytes();
    Scrivi32(lunga, 48, uint32_t(lunga.size() + 4)); // nBytes beyond the file
    std::string rotta = Emf().R(54, {1, 1}).Bytes();
    // Offset 92 is the size field of the first record, just after the 88-byte header.
    Scrivi32(rotta, 92, 7); // a record size that is no multiple of four
    std::string senzaFine = Emf().R(54, {1, 1}).Bytes();
    senzaFine.resize(senzaFine.size() - 20);
    // The stated length is made to match again after cutting the 20-byte end record; otherwise the
    // file would be refused for its length and not for the missing end.
    Scrivi32(senzaFine, 48, uint32_t(senzaFine.size()));
    for (const std::string& b : {lunga, rotta, senzaFine, std::string("niente"), std::string()}) {
        // Emptied for each file, so that exactly one message per refusal can be counted.
        messaggi.Svuota();
        Importa(b);
        EXPECT_EQ(esito, 0);
        EXPECT_EQ(messaggi.Mostrati().size(), 1u);
    }
}

TEST_F(ImportaMetafile, WindowsMetafileSempliceEPiazzabile)
{
    const Wmf w = Wmf()
                      .R(0x0103, {2})                     // low metric
                      .R(0x02FA, {0, 1, 0, 0xFF, 0})      // red pen
                      .R(0x02FC, {0, 0xFF00, 0, 0})       // green brush
                      .R(0x041B, {50, 100, 0, 0})         // rectangle: bottom, right, top, left
                      .R(0x0214, {0, 0})                  // move to
                      .R(0x0213, {-20, 30})               // line to (30, −20)
                      .R(0x0325, {3, 0, 0, 10, 0, 10, 10}) // polyline
                      .R(0x0418, {50, 100, 0, 0})         // ellipse: nothing
                      .R(0x0324, {3, 0, 0, 10, 0, 10, 10}); // polygon
    auto v = Importa(w.Bytes(), "m.wmf");
    EXPECT_NE(esito, 0);
    ASSERT_EQ(v.size(), 5u + 1 + 2 + 4);
    Segmento(v[0], 0, 0, 0, 5);
    EXPECT_EQ(v[4].tipo, ENTE_CAMPITURA);
    EXPECT_EQ(v[4].colore, 0xFF00u);
    // The record holds y then x, -20 and 30 in tenths of a millimetre, which gives (3, -2).
    Segmento(v[5], 0, 0, 3, -2);
    Segmento(v[6], 0, 0, 1, 0);
    EXPECT_EQ(v[11].tipo, ENTE_CAMPITURA);
    // The same extension in lower case; a placeable header in front: the picture's mapping first.
    v = Importa(w.Bytes(), "m2.WmF");
    EXPECT_EQ(v.size(), 12u);
    // No mapping mode is set by the records, so the scale must come from the placeable header:
    // 1440 units at 1440 per inch make one inch.
    const Wmf p = Wmf().R(0x020C, {1440, 1440}).R(0x0214, {0, 0}).R(0x0213, {1440, 1440});
    v = Importa(p.Bytes(true, 1440, 1440, 1440), "p.wmf");
    ASSERT_EQ(v.size(), 1u);
    // One inch square: the viewport is 96 pixels of millimetresPerPixel each.
    EXPECT_NEAR(v[0].c, 96 * doc.millimetriPixelX, 1e-9);
    EXPECT_NEAR(v[0].d, -96 * doc.millimetriPixelY, 1e-9);
    // A record that claims more words than the file has: not loaded.
    std::string rotto = w.Bytes();
    // Offset 18 is the size of the first record, right after the plain header.
    Scrivi32(rotto, 18, 0xFFFF);
    messaggi.Svuota();
    Importa(rotto, "r.wmf");
    EXPECT_EQ(esito, 0);
    EXPECT_EQ(messaggi.Mostrati().size(), 1u);
}

TEST_F(ImportaMetafile, FileMutatiSottoISanitizzatori)
{
    // One valid file of each format, chosen to reach the code that reads counts, groups and
    // extents, so that mutations start from input that gets past the first checks.
    const std::string basi[] = {
        Emf()
            .R(17, {8})
            .R(9, {100, 100})
            .R(11, {50, 50})
            .R(43, {0, 0, 100, 50})
            .R(44, {0, 0, 100, 50, 20, 20})
            .R(91, {0, 0, 0, 0, 2, 7, 3, 4}, {0, 0, 10, 0, 10, 10, 20, 0, 30, 0, 30, 10, 20, 10})
            .R(41, {10, 10, 20, Float(10), Float(200)})
            .R(56, {0, 0, 0, 0, 2, 0, 0, 5, 5, 0x0202})
            .Bytes(),
        Wmf()
            .R(0x0103, {8})
            .R(0x020C, {100, 100})
            .R(0x061C, {10, 10, 50, 100, 0, 0})
            .R(0x0538, {2, 3, 4, 0, 0, 10, 0, 10, 10, 20, 0, 30, 0, 30, 10, 20, 10})
            .R(0x0325, {3, 0, 0, 10, 0, 10, 10})
            .Bytes(),
    };
    RegoleMutazione regole;
    regole.pezzi = {"\xff\xff\xff\x7f", "\x00\x00\x00\x00", "\x08\x00\x00\x00", "\x2b\x00\x00\x00"};
    regole.massimoMutazioni = 4;
    regole.massimoTaglio = 16;
    std::mt19937 caso(SemeFuzz(6141));
    int letti = 0;
    for (int giro = 0; giro < GiriFuzz(1500); ++giro) {
        // The parity of the round picks both the base and the extension, keeping the two matched.
        const bool wmf = giro % 2;
        const std::string m = MutaTesto(basi[giro % 2], caso, regole);
        Importa(m, wmf ? "f.wmf" : "f.emf");
        // What matters most is that no round crashes; this count makes sure that some mutated
        // files still load, as otherwise only the refusals would have been exercised.
        letti += esito != 0;
    }
    EXPECT_GT(letti, 0);
}

TEST_F(ImportaMetafile, ApertaComeDocumentoPerEstensione)
{
    const CString p = PercorsoTest("aperto.WMF");
    // With no move before it, the line starts at (0, 0); its parameters are y = 0 and x = 100, so
    // it ends at 10 mm. The capital extension must be recognised here too.
    ScriviFile(p, Wmf().R(0x0103, {2}).R(0x0213, {0, 100}).Bytes());
    ASSERT_TRUE(doc.OnOpenDocument(p));
    const auto v = Visti(doc);
    ASSERT_EQ(v.size(), 1u);
    Segmento(v[0], 0, 0, 10, 0);
}

// data/figure.svg exported once by Inkscape 1.2.2 as figure.emf and figure.wmf: a 30 × 20
// rectangle at (10, 10), a triangle and a line on a 100 × 50 mm page.
TEST_F(ImportaMetafile, FileDiUnAltroProgramma)
{
    const std::string cartella = std::string(VANTREL_DATI_METAFILE);
    // The placeable Windows metafile: anisotropic, sized by its header; y turned up.
    auto v = Importa(LeggiFile((cartella + "/figure.wmf").c_str()), "figure.wmf");
    ASSERT_NE(esito, 0);
    // Four sides, three sides and one line make 8 segments; the rectangle and the triangle give
    // the two areas.
    EXPECT_EQ(Conta(v, ENTE_SEGMENTO), 8);
    EXPECT_EQ(Conta(v, ENTE_CAMPITURA), 2);
    // The tolerance is 1% of the expected second argument but at least 0.01, so it stays usable
    // near zero: 40 allows 0.4.
    auto vicino = [](double a, double b) { return std::fabs(a - b) <= 0.01 * std::fmax(1.0, std::fabs(b)); };
    ASSERT_GE(v.size(), 5u);
    const double rettangolo[4][4] = {{10, -10, 40, -10}, {40, -10, 40, -30}, {40, -30, 10, -30}, {10, -30, 10, -10}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) {
            const double valori[] = {v[size_t(i)].a, v[size_t(i)].b, v[size_t(i)].c, v[size_t(i)].d};
            EXPECT_TRUE(vicino(valori[k], rettangolo[i][k])) << i << " " << k << ": " << valori[k];
        }
    EXPECT_EQ(v[4].tipo, ENTE_CAMPITURA);
    EXPECT_EQ(v[4].colore, 0x0000FFu); // red
    const Visto& linea = v.back();
    EXPECT_TRUE(vicino(linea.a, 5) && vicino(linea.c, 95) && vicino(linea.b, -45)) << linea.a << " " << linea.c;

    // The enhanced metafile draws paths of moves and lines in device units: the outlines come as
    // segments (path closing and filling are no drawing records here), in proportion.
    v = Importa(LeggiFile((cartella + "/figure.emf").c_str()), "figure.emf");
    ASSERT_NE(esito, 0);
    // The sides drawn by closing a path are absent: 3 for the rectangle, 2 for the triangle and
    // the single line.
    ASSERT_EQ(Conta(v, ENTE_SEGMENTO), 6);
    // Only ratios are checked, as the units are the device's: the first segment is a horizontal
    // side, the second a vertical one, 30 / 20 = 1.5.
    const double larghezza = std::fabs(v[0].c - v[0].a), altezza = std::fabs(v[1].d - v[1].b);
    EXPECT_NEAR(larghezza / altezza, 1.5, 0.01);
    // The last segment is the line, 90 mm long on the page against a rectangle side of 30.
    EXPECT_NEAR(std::fabs(v[5].c - v[5].a) / larghezza, 90.0 / 30, 0.01);
}
