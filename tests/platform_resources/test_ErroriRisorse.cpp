#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "Fixture.h"

namespace {

std::string LeggiDato(const std::string& nome)
{
    std::ifstream f(CartellaDatiRisorse() + "/" + nome, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(ErroriRisorse, OgniErroreDiceFileERiga)
{
    struct Caso
    {
        const char* script;
        int riga;
        const char* messaggio;
    };
    const Caso casi[] = {
        {"STRINGTABLE\nBEGIN\n 1 \"aperta\nEND\n", 3, "unterminated string"},
        {"1 DIALOG 0,0,10,10\nBEGIN\n  BOTTONE \"x\",1,0,0,1,1\nEND\n", 3, "unknown control statement 'BOTTONE'"},
        {"1 DIALOG 0,0,10,10\nBEGIN\n  LTEXT \"x\",1,0,0,1,1\n", 2, "BEGIN without END"},
        {"1 MENU\nBEGIN\n POPUP \"a\"\n BEGIN\n  MENUITEM \"b\", 1\nEND\n", 2, "BEGIN without END"},
        {"1 DIALOG 0,0,10,10\nBEGIN\n  EDITTEXT IDC_MANCANTE,0,0,1,1\nEND\n", 3, "undefined identifier 'IDC_MANCANTE'"},
        {"1 DIALOG 0,0,10,10\nSTYLE WS_POPUP | WS_NESSUNO\nBEGIN\nEND\n", 2, "undefined identifier 'WS_NESSUNO'"},
        {"1 DIALOG 0,0,10\nBEGIN\nEND\n", 2, "expected ',', found 'BEGIN'"},
        {"1 DIALOG 0,0,10,10\nBEGIN\n  CONTROL \"\",1,2,0,0,0,1,1\nEND\n", 3, "unknown control class '2'"},
        {"1 DIALOG 0,0,10,10\nBEGIN\n  LTEXT \"x\",1,0,0,1,40000\nEND\n", 3, "coordinate out of range"},
        {"\n#if 1\nSTRINGTABLE { 1 \"a\" }\n", 2, "#if without #endif"},
        {"#endif\n", 1, "#endif without #if"},
        {"#if 1\n#else\n#else\n#endif\n", 3, "#else after #else"},
        {"#define F(x) x\n", 1, "macros with parameters are not supported"},
        {"#include \"manca.h\"\n", 1, "cannot open include file 'manca.h'"},
        {"#pippo\n", 1, "unknown directive #pippo"},
        {"#error fermo qui\n", 1, "#error fermo qui"},
        {"/* mai chiuso\n\n", 1, "unterminated comment"},
        {"STRINGTABLE { 1 \"a\"\n 1 \"b\" }\n", 2, "duplicate string id 1"},
        {"STRINGTABLE { 70000 \"a\" }\n", 1, "string id out of range"},
        {"STRINGTABLE { 1 / 0 \"a\" }\n", 1, "division by zero"},
        {"STRINGTABLE { 0x1FFFFFFFF \"a\" }\n", 1, "number too large '0x1FFFFFFFF'"},
        {"STRINGTABLE { 12ab \"a\" }\n", 1, "invalid number '12ab'"},
        {"1 MENU { MENUITEM \"a\", 1, SPUNTATO }\n", 1, "unknown menu option 'SPUNTATO'"},
        {"1 MENU { VOCE \"a\", 1 }\n", 1, "expected MENUITEM or POPUP, found 'VOCE'"},
        {"1 ACCELERATORS { \"ab\", 1 }\n", 1, "accelerator key must be one character"},
        {"1 ACCELERATORS { \"^C\", 1, VIRTKEY }\n", 1, "'^' is not allowed with VIRTKEY"},
        {"1 ACCELERATORS { \"a\", 1, SUPER }\n", 1, "unknown accelerator option 'SUPER'"},
        {"1 TOOLBAR 16, 15 { BOTTONE 1 }\n", 1, "expected BUTTON or SEPARATOR, found 'BOTTONE'"},
        {"1 BITMAP \"manca.bmp\"\n", 1, "cannot open image file 'manca.bmp'"},
        {"1 BITMAP manca\n", 1, "expected a file name, found 'manca'"},
        {"\n1 DIALOGX 0, 0, 10, 10\n", 2, "unknown resource type 'DIALOGX'"},
        {"1 DIALOG 0,0,10,10\nCAPTON \"x\"\nBEGIN\nEND\n", 2, "expected BEGIN, found 'CAPTON'"},
        {"STRINGTABLE { 1 \"a\" } @\n", 1, "unexpected character '@'"},
        {"1 VERSIONINFO\nFILEVERSION 1,2,3,4,5\nBEGIN\nEND\n", 2, "a version has at most four numbers"},
        {"1 DIALOG 0,0,10,10\nBEGIN\n  LTEXT \"x\",(1,0,0,1,1\nEND\n", 3, "expected ')', found ','"},
    };
    for (const Caso& c : casi) {
        TabellaRisorse t;
        ErroreRisorse e;
        EXPECT_FALSE(LeggiTestoRisorse("guasto.rc", c.script, t, &e)) << c.script;
        EXPECT_STREQ(e.file, "guasto.rc") << c.script;
        EXPECT_EQ(e.riga, c.riga) << c.script << "\n" << e.Testo().GetString();
        EXPECT_STREQ(e.messaggio, c.messaggio) << c.script;
    }
}

TEST(ErroriRisorse, ErroreInUnFileInclusoNominaQuelFile)
{
    SorgenteMemoria s;
    s.Aggiungi("principale.rc", "#include \"ids.h\"\nSTRINGTABLE { ID_A \"a\" }\n");
    s.Aggiungi("ids.h", "#define ID_A 1\n\n#define ID_B \"aperta\n");
    TabellaRisorse t;
    ErroreRisorse e;
    EXPECT_FALSE(LeggiRisorse(s, "principale.rc", t, &e));
    EXPECT_STREQ(e.Testo(), "ids.h:3: unterminated string");
}

TEST(ErroriRisorse, MacroCheEsplodonoSiFermano)
{
    std::string script;
    for (int k = 0; k < 70; ++k) script += "#define M" + std::to_string(k) + " M" + std::to_string(k + 1) + "\n";
    script += "STRINGTABLE { M0 \"a\" }\n";
    TabellaRisorse t;
    ErroreRisorse e;
    EXPECT_FALSE(LeggiTestoRisorse("macro.rc", script, t, &e));
    EXPECT_EQ(e.riga, 71);
    EXPECT_STREQ(e.messaggio, "macro 'M64' expands too deeply");

    // Each level doubles the tokens: stopped by the limit, not by memory.
    script.clear();
    for (int k = 0; k < 40; ++k) script += "#define D" + std::to_string(k) + " D" + std::to_string(k + 1) + " D" + std::to_string(k + 1) + "\n";
    script += "STRINGTABLE { D0 \"a\" }\n";
    EXPECT_FALSE(LeggiTestoRisorse("macro.rc", script, t, &e));
    EXPECT_EQ(e.riga, 41);
    EXPECT_STREQ(e.messaggio, "macro 'D0' expands too far");
}

TEST(ErroriRisorse, AnnidamentiProfondiNonConsumanoLoStack)
{
    std::string menu = "1 MENU\nBEGIN\n";
    for (int k = 0; k < 5000; ++k) menu += "POPUP \"a\" BEGIN\n";
    TabellaRisorse t;
    ErroreRisorse e;
    EXPECT_FALSE(LeggiTestoRisorse("menu.rc", menu, t, &e));
    EXPECT_STREQ(e.messaggio, "menus nested too deeply");

    const std::string parentesi = "STRINGTABLE { " + std::string(100000, '(') + "1 \"a\" }";
    EXPECT_FALSE(LeggiTestoRisorse("p.rc", parentesi, t, &e));
    EXPECT_STREQ(e.messaggio, "expression nested too deeply");

    std::string include;
    SorgenteMemoria s;
    s.Aggiungi("a.rc", "#include \"a.rc\"\n");
    EXPECT_FALSE(LeggiRisorse(s, "a.rc", t, &e));
    EXPECT_STREQ(e.messaggio, "#include nested too deeply");
}

// Cut and garbled copies of the test script: every one is read or refused, never a crash.
TEST(ErroriRisorse, ScriptTroncatiEGuastiNonFannoDanni)
{
    const std::string script = LeggiDato("fixture.rc");
    const std::string header = LeggiDato("resource.h");
    ASSERT_FALSE(script.empty());
    const char* immagini[] = {"immagini/toolbar.bmp", "immagini/logo.png", "immagini/programma.ico", "immagini/manina.cur"};

    auto Prova = [&](const std::string& rc, const std::string& h) {
        SorgenteMemoria s;
        s.AggiungiVista("fixture.rc", rc);
        s.AggiungiVista("resource.h", h);
        for (const char* im : immagini) s.Aggiungi(im, "x");
        TabellaRisorse t;
        ErroreRisorse e;
        if (!LeggiRisorse(s, "fixture.rc", t, &e)) {
            EXPECT_FALSE(e.messaggio.IsEmpty());
            EXPECT_GE(e.riga, 0);
        }
    };

    for (size_t n = 0; n < script.size(); n += 7) Prova(script.substr(0, n), header);
    std::mt19937 caso(12345);
    const char sostituti[] = "\"\\/*#(),|{}\n \x00\xFF" "BEGINEND0x9-~";
    for (int k = 0; k < 1500; ++k) {
        std::string rc = script;
        std::string h = header;
        std::string& bersaglio = (k % 5 == 0) ? h : rc;
        const int modifiche = 1 + static_cast<int>(caso() % 8);
        for (int m = 0; m < modifiche && !bersaglio.empty(); ++m) {
            const size_t pos = caso() % bersaglio.size();
            switch (caso() % 3) {
            case 0: bersaglio[pos] = sostituti[caso() % (sizeof sostituti - 1)]; break;
            case 1: bersaglio.erase(pos, 1 + caso() % 20); break;
            default: bersaglio.insert(pos, bersaglio.substr(caso() % bersaglio.size(), caso() % 40)); break;
            }
        }
        Prova(rc, h);
    }
}
