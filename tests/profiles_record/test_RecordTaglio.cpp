/*
 * Checks the text records that a profile writes for one cut, down to the line ends. A test builds
 * a profile, runs a write method on a CScrittoreTesto through Scrivi, and compares the bytes read
 * back with expected lines. The records come in a fixed order: optional header, rapid move to the
 * start, cutting on, compensation side, one group per member, closing records and an optional end.
 * The return value counts members, not records, and is -1 when nothing could be written.
 */
#include <gtest/gtest.h>

#include <QFile>

#include <cstdio>
#include <functional>
#include <string>

#include "Supporto.h"
#include "document/ImpostazioniGriglia.h"
#include "entities/CPunto.h"
#include "platform/core/ScrittoreTesto.h"
#include "profiles/RecordTaglio.h"
#include "support/Messaggi.h"

namespace {

// A COLORREF keeps red in its low byte, so 0x0000FF is red and 0x00FFFF is yellow.
constexpr COLORREF ROSSO = 0x0000FF;  // palette 12
constexpr COLORREF VERDE = 0x00FF00;  // palette 10, the lead-in colour by default
constexpr COLORREF GIALLO = 0x00FFFF; // palette 14

// Ends each line with CR LF, the last one too, so blocks built separately can be joined with + and
// still match the file.
std::string Righe(std::initializer_list<const char*> righe)
{
    std::string s;
    for (const char* r : righe) {
        s += r;
        s += "\r\n";
    }
    return s;
}

// The whole text that ScriviLavorazione wrote, as the file holds it.
std::string Scrivi(const std::function<int(CScrittoreTesto*)>& scrivi, int* esito = nullptr)
{
    // Each call uses the same path, so the old file is removed first; otherwise a write that
    // failed could be compared with the text of an earlier one.
    const CString percorso = CartellaTest() + "/taglio.clf";
    QFile::remove(QString::fromLocal8Bit(static_cast<const char*>(percorso)));
    CScrittoreTesto file;
    // A non-fatal check, because the fatal ASSERT macros work only in functions that return void.
    EXPECT_TRUE(file.Apri(percorso));
    const int r = scrivi(&file);
    if (esito) *esito = r;
    // The file must be closed before it is opened again below, so that everything written has
    // reached it.
    EXPECT_TRUE(file.Chiudi());
    QFile f(QString::fromLocal8Bit(static_cast<const char*>(percorso)));
    // A missing file gives a text no test expects, which keeps it apart from an empty file, a
    // valid result for a profile without members. Opening without text mode keeps CR LF as
    // written.
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
}

// Clockwise square of side 10 from (0, 0).
Profilo QuadratoOrario(COLORREF colore = ROSSO)
{
    // Up, right, down and back to the left: with y pointing up this runs clockwise.
    return Poligono({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true, colore);
}

} // namespace

TEST(RecordTaglio, QuadratoOrarioScriveLeRigheDelCaso)
{
    Profilo p = QuadratoOrario();
    // The side RGT expected below rests on this direction, so the test stops here if it does not
    // hold.
    ASSERT_EQ(p->Verso, VERSO_ORARIO);
    int esito = 0;
    const std::string testo = Scrivi([&](CScrittoreTesto* f) { return p->ScriviLavorazione(f, "Q", 7, 0, nullptr, true); },
                                     &esito);
    EXPECT_EQ(esito, 4);
    // A line record holds only its end point, since the start is where the previous record ended.
    // The 1 and 2 after it are the two classes of palette colour 12, and the final 0 is the value
    // used when no table of values is given.
    EXPECT_EQ(testo, Righe({"1,GOTO RAP,0,0", "5,CUTTING", "13,DEF,ON,1", "4,OFFSET,RGT,1", "2,LINE,0,10,1,2,0",
                            "2,LINE,10,10,1,2,0", "2,LINE,10,0,1,2,0", "2,LINE,0,0,1,2,0", "4,OFFSET,OFF",
                            "13,DEF,OFF,1"}));
}

TEST(RecordTaglio, IntestazioneEFineMacroSecondoIFlag)
{
    // Bit 1 of the flag adds the header records and bit 2 the closing END MACRO; 3 asks for both.
    struct Caso
    {
        int flag;
        bool offset;
        std::string atteso;
    };
    const std::string corpo = Righe({"1,GOTO RAP,0,0", "5,CUTTING", "13,DEF,ON,1"});
    const std::string membri = Righe({"2,LINE,0,10,1,2,0", "2,LINE,10,10,1,2,0", "2,LINE,10,0,1,2,0",
                                      "2,LINE,0,0,1,2,0", "4,OFFSET,OFF", "13,DEF,OFF,1"});
    // The one description fills all three text fields. The square's extents 10 and 10 follow, with
    // the number 7 from the call; 5,5 in the second record is the square's centre.
    const std::string icona = Righe({"32,DATIICONA,A b,A b,A b,100,0,10,10,7", "17,ICONA,7,5,5,0,7,0,0,0,0"});
    const std::string lato = Righe({"4,OFFSET,RGT,1"});
    const std::string fine = Righe({"18,END MACRO"});
    const Caso casi[] = {
        {0, true, corpo + lato + membri},
        {1, true, icona + corpo + lato + membri},
        {2, true, corpo + lato + membri + fine},
        {3, true, icona + corpo + lato + membri + fine},
        // Without compensation the side record goes, the closing records stay.
        {3, false, icona + corpo + membri + fine},
    };
    for (const Caso& c : casi) {
        Profilo p = QuadratoOrario();
        EXPECT_EQ(Scrivi([&](CScrittoreTesto* f) { return p->ScriviLavorazione(f, "A b", 7, c.flag, nullptr, c.offset); }),
                  c.atteso)
            << "flag " << c.flag << " offset " << c.offset;
    }
}

TEST(RecordTaglio, DescrizioniSuTreTestiESenzaACapo)
{
    Profilo p = QuadratoOrario();
    const std::string testo = Scrivi(
        [&](CScrittoreTesto* f) { return p->ScriviLavorazioneCorpo(f, "uno", "due\r\ntre", "x.dxf", 2, 1, nullptr, false); });
    // CR and LF become one space each, hence the two spaces between due and tre. Cutting at the
    // first line end makes a surviving break visible, because the text would then stop after due.
    EXPECT_EQ(testo.substr(0, testo.find("\r\n")), "32,DATIICONA,uno,due  tre,x.dxf,100,0,10,10,2");
}

TEST(RecordTaglio, CerchioInDueMezziEInizioAlSuoPunto)
{
    struct Caso
    {
        double raggio;
        std::string atteso;
    };
    // A circle becomes two half turns, each record giving its end point, the centre and the signed
    // radius. With radius 5 about (20, 30) the cut starts at (25, 30), reaches (15, 30) halfway
    // and comes back.
    const Caso casi[] = {
        {5, Righe({"1,GOTO RAP,25,30", "5,CUTTING", "13,DEF,ON,1", "4,OFFSET,LFT,1", "3,CIRCLE,15,30,20,30,5,0,0,0",
                   "3,CIRCLE,25,30,20,30,5,0,0,0", "4,OFFSET,OFF", "13,DEF,OFF,1"})},
        // Clockwise: the negative radius puts the start on the other side.
        {-5, Righe({"1,GOTO RAP,15,30", "5,CUTTING", "13,DEF,ON,1", "4,OFFSET,RGT,1",
                    "3,CIRCLE,25,30,20,30,-5,0,0,0", "3,CIRCLE,15,30,20,30,-5,0,0,0", "4,OFFSET,OFF",
                    "13,DEF,OFF,1"})},
    };
    for (const Caso& c : casi) {
        Profilo p = NuovoProfilo();
        auto* cerchio = new CCerchio(20, 30, 0, c.raggio);
        ASSERT_EQ(cerchio->Tipo(), ENTE_CERCHIO);
        p->Add(cerchio);
        p->Ricalcola(0.0002);
        int esito = 0;
        EXPECT_EQ(Scrivi([&](CScrittoreTesto* f) { return p->ScriviLavorazione(f, "C", 1, 0, nullptr, true); }, &esito),
                  c.atteso)
            << c.raggio;
        // Two records are written, but the circle counts as one member.
        EXPECT_EQ(esito, 1);
    }
}

TEST(RecordTaglio, CoordinateDiInizioVicineAZeroScritteComeZero)
{
    struct Caso
    {
        double x, y;
        const char* rapido;
    };
    // The rows put the limit between 0.0002, written as 0, and 0.00021, written in full. Each
    // coordinate is treated separately: the last row clears x and keeps y at 3.
    const Caso casi[] = {
        {0.0001, -0.0002, "1,GOTO RAP,0,0"},
        {0.00021, -0.00021, "1,GOTO RAP,0.00021,-0.00021"},
        {-0.0001, 3, "1,GOTO RAP,0,3"},
    };
    for (const Caso& c : casi) {
        Profilo p = Poligono({{c.x, c.y}, {c.x, c.y + 10}, {c.x + 10, c.y + 10}}, false, 0);
        // Flag 1 puts header records before the rapid move, so the search below can require a line
        // end on both sides of it.
        const std::string testo =
            Scrivi([&](CScrittoreTesto* f) { return p->ScriviLavorazione(f, "S", 1, 1, nullptr, false); });
        EXPECT_NE(testo.find(std::string("\r\n") + c.rapido + "\r\n"), std::string::npos) << testo;
        // Member records are never snapped.
        char primo[80];
        // The first member ends straight above the start, so its x is the same small number, here
        // expected in full. Colour 0 gives 0 for both classes and the value.
        std::snprintf(primo, sizeof primo, "2,LINE,%.15g,%.15g,0,0,0\r\n", c.x, c.y + 10);
        EXPECT_NE(testo.find(primo), std::string::npos) << testo;
    }
}

TEST(RecordTaglio, SfondamentoDalPrimoMembro)
{
    struct Caso
    {
        int tipo; // 0 none, 1 integer 3, 2 real
        const char* atteso;
    };
    // An integer attribute is written as it is, while the real 2.5 gives 1. Without the attribute
    // the record is left out altogether.
    const Caso casi[] = {{0, nullptr}, {1, "113,SFONDA,3"}, {2, "113,SFONDA,1"}};
    for (const Caso& c : casi) {
        Profilo p = QuadratoOrario();
        if (c.tipo == 1) p->GetAt(0)->ImpostaAttributoIntero(-97, 3);
        if (c.tipo == 2) p->GetAt(0)->ImpostaAttributoReale(-97, 2.5);
        // Only the first member's value counts.
        p->GetAt(1)->ImpostaAttributoIntero(-97, 9);
        // Here the second member carries 9 in all three rows, even the one that expects no record.
        const std::string testo =
            Scrivi([&](CScrittoreTesto* f) { return p->ScriviLavorazione(f, "S", 1, 0, nullptr, true); });
        if (!c.atteso) {
            EXPECT_EQ(testo.find("SFONDA"), std::string::npos);
        } else {
            // Searching for three consecutive lines also fixes the position: after cutting is on
            // and before DEF.
            EXPECT_NE(testo.find(Righe({"5,CUTTING", c.atteso, "13,DEF,ON,1"})), std::string::npos) << testo;
        }
    }
}

TEST(RecordTaglio, LatoDallaPosizioneDellAttacco)
{
    // The lead-in is recognised by its colour, so the green used below must be the configured one;
    // the test stops if the default has changed.
    ASSERT_EQ(Visualizzazione().indiciAttacchi[0], 10);
    struct Caso
    {
        bool orario;
        double xAttacco, yAttacco;
        const char* lato;
    };
    // The lead-in starts left or right of the first contour member; the contour's own orientation
    // would give the other side in two of the rows. A lead-in square to the contour (y 0) starts
    // beyond the member's start, where its distance from the member has no side: it was "LFT".
    const Caso casi[] = {
        {true, -3, 5, "LFT"},
        {true, 3, 5, "RGT"},
        {false, 3, 5, "RGT"},
        {false, -3, 5, "LFT"},
        {true, -3, 0, "LFT"},
        {true, 3, 0, "RGT"},
        {false, 3, 0, "RGT"},
        {false, -3, 0, "LFT"},
    };
    for (const Caso& c : casi) {
        Profilo p = NuovoProfilo();
        auto* attacco = new CSegmento(CPuntoXYZ(c.xAttacco, c.yAttacco), CPuntoXYZ(0, 0));
        attacco->ImpostaColore(VERDE);
        p->Add(attacco);
        // Both contours begin with the same member, going up from (0, 0), and lie on opposite
        // sides of it. The expected side therefore follows from the sign of xAttacco alone.
        std::vector<Vertice> v = c.orario ? std::vector<Vertice>{{0, 0}, {0, 10}, {10, 10}, {10, 0}}
                                          : std::vector<Vertice>{{0, 0}, {0, 10}, {-10, 10}, {-10, 0}};
        Profilo contorno = Poligono(v, true, ROSSO);
        // The members are handed to p after the lead-in, so the contour starts at member 1.
        for (INT_PTR i = 0; i < contorno->GetSize(); ++i) p->Add(contorno->GetAt(i));
        // p now owns these members. Emptying contorno keeps its deleter from releasing them a
        // second time.
        contorno->RemoveAll();
        p->Ricalcola(0.0002);
        const std::string testo =
            Scrivi([&](CScrittoreTesto* f) { return p->ScriviLavorazione(f, "A", 1, 0, nullptr, true); });
        // The rapid move must go to the outer end of the lead-in, not to the start of the contour.
        EXPECT_NE(testo.find(std::string("1,GOTO RAP,") + (c.xAttacco < 0 ? "-3" : "3") + "," +
                             (c.yAttacco > 0 ? "5" : "0") + "\r\n"),
                  std::string::npos);
        EXPECT_NE(testo.find(std::string("4,OFFSET,") + c.lato + ",1"), std::string::npos)
            << "orario " << c.orario << " x " << c.xAttacco << " y " << c.yAttacco << "\n"
            << testo;
    }
}

TEST(RecordTaglio, SoloAttacchiUsaLUltimoMembro)
{
    // Both members in the lead-in colour: the side comes from the last one, here a segment
    // going down whose right side is -x.
    Profilo p = Poligono({{-3, 5}, {0, 10}, {0, 0}}, false, VERDE);
    // The chain begins at (-3, 5), on the -x side of the last member, which agrees with the RGT
    // expected.
    const std::string testo = Scrivi([&](CScrittoreTesto* f) { return p->ScriviLavorazione(f, "A", 1, 0, nullptr, true); });
    EXPECT_NE(testo.find("4,OFFSET,RGT,1"), std::string::npos) << testo;
}

TEST(RecordTaglio, ClassiEValoriDiColore)
{
    // Indexed by palette number, 0 to 15. Index 12 gives 1 and 2, the pair seen in the red line
    // records of the other tests.
    const int prima[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0};
    const int seconda[16] = {0, 0, 0, 0, 0, 3, 2, 1, 0, 1, 0, 3, 2, 0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(CProfilo::PrimaClasseColore(i), prima[i]) << i;
        EXPECT_EQ(CProfilo::SecondaClasseColore(i), seconda[i]) << i;
    }
    // Just below, just above and far beyond the palette: an index out of range gives class 0 and
    // does not read outside a table.
    for (int i : {-1, 16, 1000}) {
        EXPECT_EQ(CProfilo::PrimaClasseColore(i), 0);
        EXPECT_EQ(CProfilo::SecondaClasseColore(i), 0);
    }

    struct Numero
    {
        const char* testo;
        double valore;
    };
    // The longest leading decimal number counts and the rest is ignored, so 1e gives 1 and 3,5
    // gives 3. Unlike strtod, the function refuses hexadecimal, inf and nan, and an overflow such
    // as 1e999 gives 0.
    const Numero numeri[] = {{"", 0},      {"abc", 0},     {"2.5mm", 2.5}, {"-1e2x", -100}, {"+.5", 0.5},
                             {"7.", 7},    {"1e", 1},      {"1e+", 1},     {" 4", 4},       {"0x10", 0},
                             {"inf", 0},   {"nan", 0},     {"-", 0},       {".", 0},        {"3,5", 3},
                             {"1e999", 0}, {"12e-1", 1.2}};
    for (const Numero& n : numeri) EXPECT_DOUBLE_EQ(ValoreNumericoIniziale(n.testo), n.valore) << n.testo;
    EXPECT_EQ(ValoreNumericoIniziale(nullptr), 0);

    // Each member takes the value of its own palette index.
    CString valori[16];
    // Entries are chosen by palette index: red, 12, gets 2.5 with the unit ignored, and yellow,
    // 14, gets 0 because x has no number.
    valori[12] = "2.5 mm";
    valori[14] = "x";
    Profilo p = QuadratoOrario();
    // Only the third member turns yellow, and its classes 1 and 0 change along with its value, so
    // its record alone reads 1,0,0.
    p->GetAt(2)->ImpostaColore(GIALLO);
    const std::string testo = Scrivi([&](CScrittoreTesto* f) { return p->ScriviLavorazione(f, "V", 1, 0, valori, false); });
    EXPECT_NE(testo.find(Righe({"2,LINE,0,10,1,2,2.5", "2,LINE,10,10,1,2,2.5", "2,LINE,10,0,1,0,0",
                                "2,LINE,0,0,1,2,2.5"})),
              std::string::npos)
        << testo;
}

TEST(RecordTaglio, ArchiPuntiEMembriSenzaRecord)
{
    Profilo p = NuovoProfilo();
    // The point comes first, so the rapid move goes to (1, 2) although no member record follows
    // for it.
    p->Add(new CPunto(CPuntoXYZ(1, 2)));
    auto* arco = new CArco(0, 0, 0, 10, 0, MEZZO_PI); // from (10, 0) to (0, 10)
    p->Add(arco);
    p->Add(new CSegmento(CPuntoXYZ(0, 10), CPuntoXYZ(10, 0)));
    p->Ricalcola(0.0002);
    int esito = 0;
    const std::string testo =
        Scrivi([&](CScrittoreTesto* f) { return p->ScriviLavorazione(f, "P", 1, 0, nullptr, false); }, &esito);
    EXPECT_EQ(esito, 3); // the point counts but writes no member record
    char record[120];
    // The arc's end x comes from a cosine of π/2 and may be a tiny number instead of 0, so the
    // expected text is printed from the stored coordinate.
    std::snprintf(record, sizeof record, "3,CIRCLE,%.15g,10,0,0,10,0,0,0", arco->geometria.x2);
    EXPECT_EQ(testo, Righe({"1,GOTO RAP,1,2", "5,CUTTING", "13,DEF,ON,1", record, "2,LINE,10,0,0,0,0",
                            "4,OFFSET,OFF", "13,DEF,OFF,1"}));
}

TEST(RecordTaglio, FileAssenteVuotoOFallito)
{
    Profilo p = QuadratoOrario();
    // Without a writer the result is -1, distinct from the 0 of a profile that has nothing to cut.
    EXPECT_EQ(p->ScriviLavorazione(nullptr, "N", 1, 3, nullptr, true), -1);

    // A profile without members writes no cut at all.
    Profilo vuoto = NuovoProfilo();
    // Neither a count nor the failure value, so the 0 checked below must come from the call.
    int esito = -5;
    // Flag 3 asks for header and end, yet the file stays empty: with no members these are left out
    // too.
    EXPECT_EQ(Scrivi([&](CScrittoreTesto* f) { return vuoto->ScriviLavorazione(f, "V", 1, 3, nullptr, true); }, &esito),
              "");
    EXPECT_EQ(esito, 0);
    // The square has members 0 to 3. Start indices 4 and -1 lie just outside on either side and
    // must write nothing.
    EXPECT_EQ(Scrivi([&](CScrittoreTesto* f) {
                  p->ScriviInizioLavorazione(f, 4, true);
                  p->ScriviInizioLavorazione(f, -1, true);
                  return 0;
              }),
              "");

    // A writer that cannot write reports the cut as failed, not as written.
    CScrittoreTesto chiuso;
    // Opening fails because the folder in the path does not exist, which leaves a writer object
    // that is present but has no file.
    EXPECT_FALSE(chiuso.Apri((CartellaTest() + "/manca/x.clf")));
    EXPECT_EQ(p->ScriviLavorazione(&chiuso, "F", 1, 0, nullptr, true), -1);
}
