// The touch pad's layout file: built-in tables, key lines, bad lines and image names.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "geometry/RegoleNumeriche.h"
#include "support/Messaggi.h"
#include "ui/TouchPadTastiera.h"

namespace {

// Writes small layout files into the test folder, reads them back with LeggiLayoutTouchPad or
// through CaricaLayout, and compares the resulting tables with the built-in ones. Bytes are
// written in binary mode, so line ends and characters above 127 reach the reader unchanged. The
// message recorder has to exist before the read, since errors are reported as message boxes and
// the tests check their text and number. A file that cannot be created is reported with EXPECT,
// because ASSERT cannot be used in a function that returns a value.
CString ScriviLayout(const char* nome, const std::string& contenuto)
{
    const CString percorso = CartellaTest() + nome;
    std::FILE* f = std::fopen(percorso, "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
        std::fwrite(contenuto.data(), 1, contenuto.size(), f);
        std::fclose(f);
    }
    return percorso;
}

// The separator matters because it becomes the caption of the decimal key, so a comparison must
// use the same one as the read being checked.
LayoutTouchPad Predefinito(char separatore = '.')
{
    LayoutTouchPad l;
    InstallaLayoutPredefinito(l, separatore);
    return l;
}

// Compares codes and captions only. Image names are left out, so tests that care about them check
// them separately.
bool TabelleUguali(const LayoutTouchPad& a, const LayoutTouchPad& b)
{
    for (int c = 0; c < TOUCHPAD_COLONNE_NUM; ++c)
        for (int r = 0; r < TOUCHPAD_RIGHE; ++r)
            if (a.codiciNum[c][r] != b.codiciNum[c][r] || a.didascalieNum[c][r] != b.didascalieNum[c][r]) return false;
    for (int c = 0; c < TOUCHPAD_COLONNE_ALFA; ++c)
        for (int r = 0; r < TOUCHPAD_RIGHE; ++r)
            if (a.codiciAlfa[c][r] != b.codiciAlfa[c][r] || a.didascalieAlfa[c][r] != b.didascalieAlfa[c][r] ||
                a.didascalieShift[c][r] != b.didascalieShift[c][r] || a.didascalieAltGr[c][r] != b.didascalieAltGr[c][r])
                return false;
    return true;
}

} // namespace

// Tables are indexed by column, then row. Keys that span two cells, such as the numeric plus at
// (3, 1) and (3, 2), carry the same entry in both, so either cell works. Code 0 marks a key that
// types its caption, and a key with code 0 and no caption does nothing.
TEST(LayoutTouchPad, PredefinitoCelleScelte)
{
    const LayoutTouchPad l = Predefinito(',');
    EXPECT_EQ(l.didascalieNum[2][4], ",");
    EXPECT_EQ(Predefinito('.').didascalieNum[2][4], ".");
    struct Cella { int c, r, codice; const char* testo; };
    const Cella numeriche[] = {{0, 0, 27, "ESC"}, {4, 0, 8, "C"}, {3, 1, 0, "+"}, {3, 2, 0, "+"}, {3, 3, 13, ""},
                               {3, 4, 13, ""},    {2, 4, -2, ","}, {4, 4, -1, ""}, {1, 4, 0, "00"}, {6, 4, 0, ""}};
    for (const Cella& x : numeriche) {
        EXPECT_EQ(l.codiciNum[x.c][x.r], x.codice) << x.c << "," << x.r;
        EXPECT_EQ(l.didascalieNum[x.c][x.r], x.testo) << x.c << "," << x.r;
    }
    const Cella alfabetiche[] = {{0, 0, 27, "ESC"}, {13, 0, 8, ""}, {13, 1, 13, ""}, {13, 2, 13, ""}, {0, 3, 20, ""},
                                 {12, 3, 35, "fine"}, {13, 3, 46, "canc"}, {2, 4, 16, ""}, {10, 4, 16, ""},
                                 {3, 4, 37, ""}, {9, 4, 39, ""}, {12, 4, 18, "Alt Gr"}, {13, 4, -1, ""},
                                 {6, 4, 0, " "}, {0, 1, 0, "\\"}, {12, 0, 0, "\xEC"}, {1, 1, 0, "q"}};
    for (const Cella& x : alfabetiche) {
        EXPECT_EQ(l.codiciAlfa[x.c][x.r], x.codice) << x.c << "," << x.r;
        EXPECT_EQ(l.didascalieAlfa[x.c][x.r], x.testo) << x.c << "," << x.r;
    }
    EXPECT_EQ(l.didascalieShift[2][0], "\"");
    EXPECT_EQ(l.didascalieShift[0][1], "|");
    EXPECT_EQ(l.didascalieShift[3][0], "\xA3");
    EXPECT_EQ(l.didascalieAltGr[4][1], "\x80");
    EXPECT_EQ(l.didascalieAltGr[11][2], "@");
    EXPECT_EQ(l.didascalieAltGr[1][1], "");
}

// Having no file is a normal case: the tables end up as the built-in ones, no message is shown,
// and the image name already stored is kept.
TEST(LayoutTouchPad, PercorsoVuotoOInesistenteSenzaMessaggi)
{
    MessaggiRegistrati messaggi;
    LayoutTouchPad l;
    l.immagineNumerica = "prima";
    EXPECT_EQ(LeggiLayoutTouchPad(l, "", '.'), EsitoLayout::NonLeggibile);
    EXPECT_EQ(LeggiLayoutTouchPad(l, CartellaTest() + "manca.KeyPad", '.'), EsitoLayout::NonLeggibile);
    EXPECT_TRUE(messaggi.Mostrati().empty());
    EXPECT_TRUE(TabelleUguali(l, Predefinito()));
    EXPECT_EQ(l.immagineNumerica, "prima");
}

// A path that exists but cannot be read as a file is treated differently from a missing one:
// loading fails and exactly one message with the stop icon appears. The mask isolates the icon
// bits from the rest of the message type.
TEST(LayoutTouchPad, CartellaNonSiApre)
{
    MessaggiRegistrati messaggi;
    CTastieraTouchPad pad;
    EXPECT_FALSE(pad.CaricaLayout(CartellaTest()));
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_EQ(messaggi.Mostrati()[0].testo, CString("Impossibile aprire il file\n") + CartellaTest());
    EXPECT_EQ(messaggi.Mostrati()[0].tipo & MB_ICONMASK, MB_ICONSTOP);
}

TEST(LayoutTouchPad, SoloRigheVuoteDaIlPredefinito)
{
    MessaggiRegistrati messaggi;
    CTastieraTouchPad pad;
    // A value unlike the built-in one, so the comparison below proves that loading replaced the
    // table. Lines holding only blanks, a carriage return or a backspace character count as empty
    // and are no error.
    pad.m_Layout.codiciNum[0][0] = 99;
    EXPECT_TRUE(pad.CaricaLayout(ScriviLayout("vuoto.KeyPad", "\n   \r\n \b \n")));
    EXPECT_TRUE(TabelleUguali(pad.m_Layout, Predefinito(SeparatoreDecimale())));
    EXPECT_TRUE(messaggi.Mostrati().empty());
}

// Keywords match in either case, and blanks are allowed before them and inside the brackets.
// Column 7 is out of range, as the numeric pad has columns 0 to 6: that line is skipped with a
// warning and the lines after it still apply. A caption of blanks only becomes empty, while " at"
// keeps its leading blank.
TEST(LayoutTouchPad, RigheDiTasti)
{
    MessaggiRegistrati messaggi;
    const CString percorso = ScriviLayout("tasti.KeyPad",
                                          "nummap[0][0]=27;Esc\n"
                                          "NUMMAP[7][0]=0;x\n"
                                          "  ALFAMAP[4][4]=0;   \n"
                                          "ALFAMAP[5][2]=0;G\n"
                                          "ALFASMAP[1][1]=55;QQ\n"
                                          "ALFAGMAP[ 2 ][ 3 ]=0; at\n"
                                          "NUMMAP[6][4]=-7;\xB1\n");
    LayoutTouchPad l;
    EXPECT_EQ(LeggiLayoutTouchPad(l, percorso, '.'), EsitoLayout::Letto);
    EXPECT_EQ(l.didascalieNum[0][0], "Esc");
    EXPECT_EQ(l.codiciNum[0][0], 27);
    EXPECT_EQ(l.didascalieAlfa[4][4], "");
    EXPECT_EQ(l.didascalieAlfa[5][2], "G");
    EXPECT_EQ(l.didascalieShift[5][2], "G"); // the built-in shifted one, untouched
    EXPECT_EQ(l.didascalieShift[1][1], "QQ");
    EXPECT_EQ(l.codiciAlfa[1][1], 0); // shifted lines carry no code
    EXPECT_EQ(l.didascalieAltGr[2][3], " at");
    EXPECT_EQ(l.codiciNum[6][4], -7);
    EXPECT_EQ(l.didascalieNum[6][4], "\xB1");
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_EQ(messaggi.Mostrati()[0].testo,
              CString("Invalid row/col index (line 2)\nNUMMAP[7][0]=0;x\n\nReading from") + percorso);
    EXPECT_EQ(messaggi.Mostrati()[0].tipo & MB_ICONMASK, MB_ICONEXCLAMATION);
}

// One malformed line discards the whole file: the valid lines before it are undone, the one after
// it is not applied, and image names are cleared, even one left from an earlier load. CaricaLayout
// still returns true because the built-in layout is usable. The bad line is always the third,
// after two good ones.
TEST(LayoutTouchPad, ErroreDiSintassiNonApplicaNullaDelFile)
{
    struct Caso { const char* riga; };
    const Caso casi[] = {{";commento"}, {"NUMMAP[0][0]27;x"}, {"NUMMAP[0]=27;x"}, {"NUMMAP[0][0]=27 x"},
                         {"NUMPAD tasti.png"}, {"QUALCOSA=1"}};
    for (const Caso& caso : casi) {
        MessaggiRegistrati messaggi;
        const std::string testo = std::string("NUMPAD=num.png\nNUMMAP[1][1]=0;A\n") + caso.riga + "\nNUMMAP[2][2]=0;B\n";
        const CString percorso = ScriviLayout("sintassi.KeyPad", testo);
        CTastieraTouchPad pad;
        pad.m_Layout.immagineAlfabetica = "vecchia.png";
        EXPECT_TRUE(pad.CaricaLayout(percorso)) << caso.riga;
        EXPECT_TRUE(TabelleUguali(pad.m_Layout, Predefinito(SeparatoreDecimale()))) << caso.riga;
        EXPECT_EQ(pad.m_Layout.immagineNumerica, "") << caso.riga;
        EXPECT_EQ(pad.m_Layout.immagineAlfabetica, "") << caso.riga;
        ASSERT_EQ(messaggi.Mostrati().size(), 1u) << caso.riga;
        EXPECT_EQ(messaggi.Mostrati()[0].testo,
                  CString("Syntax error (line 3)\n") + caso.riga + "\n\nReading from" + percorso);
    }
}

TEST(LayoutTouchPad, RigaTroppoLungaEUnaSolaRigaErrata)
{
    MessaggiRegistrati messaggi;
    // Exactly 1023 characters is still a line.
    std::string giusta = "NUMMAP[1][1]=0;";
    giusta += std::string(1023 - giusta.size(), 'x');
    LayoutTouchPad l;
    EXPECT_EQ(LeggiLayoutTouchPad(l, ScriviLayout("giusta.KeyPad", giusta + "\n"), '.'), EsitoLayout::Letto);
    // The prefix takes 15 characters, so 1008 are left for the caption; the newline is not counted
    // in the 1023.
    EXPECT_EQ(l.didascalieNum[1][1].GetLength(), 1023 - 15);
    EXPECT_TRUE(messaggi.Mostrati().empty());

    // A longer one whose tail would read as a key line on its own.
    std::string lunga = "NUMMAP[1][1]=0;" + std::string(1023 - 15, 'y') + "NUMMAP[0][0]=0;Z\nNUMMAP[2][2]=0;W\n";
    EXPECT_EQ(LeggiLayoutTouchPad(l, ScriviLayout("lunga.KeyPad", lunga), '.'), EsitoLayout::ErroreSintassi);
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_EQ(messaggi.Mostrati()[0].testo.Left(22), "Syntax error (line 1)\n");
    EXPECT_TRUE(TabelleUguali(l, Predefinito()));
}

// Accepted names are joined to the layout file's own folder. Slashes, backslashes, colons, two
// dots in a row and an empty value are refused, so "x..png" is rejected too. A refusal leaves the
// name empty without a message, and the next line is still read.
TEST(LayoutTouchPad, NomiDelleImmagini)
{
    MessaggiRegistrati messaggi;
    struct Caso { const char* valore; bool accettato; };
    const Caso casi[] = {{"tasti.png", true},    {" spazio.png", true},  {"../fuori.png", false}, {"sotto/x.png", false},
                         {"/etc/x.png", false},  {"C:x.png", false},     {"a\\b.png", false},     {"", false},
                         {"x..png", false}};
    for (const Caso& caso : casi) {
        const CString percorso = ScriviLayout("immagini.KeyPad", std::string("NUMPAD=") + caso.valore + "\nALFAPAD=alfa.bmp\n");
        LayoutTouchPad l;
        ASSERT_EQ(LeggiLayoutTouchPad(l, percorso, '.'), EsitoLayout::Letto) << caso.valore;
        EXPECT_EQ(l.immagineNumerica, caso.accettato ? CartellaTest() + caso.valore : CString()) << caso.valore;
        EXPECT_EQ(l.immagineAlfabetica, CartellaTest() + "alfa.bmp");
    }
    EXPECT_TRUE(messaggi.Mostrati().empty());
}

TEST(LayoutTouchPad, ByteACasoNonRomponoIlLettore)
{
    MessaggiRegistrati messaggi;
    // The seed is fixed and the generator's sequence is defined by the standard, so a failing
    // input can be reproduced. Mixing fragments of valid syntax with random bytes gets past the
    // keyword check more often than noise alone, and the two long numbers do not fit in a 32-bit
    // int.
    std::mt19937 caso(7);
    const char* semi[] = {"NUMMAP[", "ALFAMAP[", "][", "]=", ";", "\n", "-2147483649", "99999999999", "=", "NUMPAD="};
    for (int prova = 0; prova < 200; ++prova) {
        std::string testo;
        const int pezzi = static_cast<int>(caso() % 40);
        for (int i = 0; i < pezzi; ++i) {
            if (caso() % 2) testo += semi[caso() % 10];
            else testo += static_cast<char>(caso() % 256);
        }
        LayoutTouchPad l;
        const EsitoLayout esito = LeggiLayoutTouchPad(l, ScriviLayout("caso.KeyPad", testo), '.');
        // The file exists and can be opened, so only these two outcomes are acceptable; a text of
        // zero pieces is simply an empty file.
        EXPECT_TRUE(esito == EsitoLayout::Letto || esito == EsitoLayout::ErroreSintassi);
    }
}
