#include <gtest/gtest.h>

#include <filesystem>

#include "Fixture.h"
#include "ScriptGrande.h"
#include "platform/core/Hooks.h"
#include "platform/resources/CostantiRisorse.h"
#include "platform/resources/IdStandard.h"
#include "platform/resources/Risorse.h"

namespace {

// Ids from data/resource.h.
constexpr UINT IDD_TUTTI = 100, IDR_PRINCIPALE = 128, IDI_PROGRAMMA = 129, IDB_LOGO = 130, IDC_MANINA = 131,
               IDR_CONTESTO = 140;
constexpr DWORD FIGLIO = WS_CHILD | WS_VISIBLE;

TabellaRisorse Leggi(std::string_view testo, ErroreRisorse* errore = nullptr)
{
    TabellaRisorse t;
    ErroreRisorse e;
    const bool ok = LeggiTestoRisorse("prova.rc", testo, t, &e);
    if (errore)
        *errore = e;
    else
        EXPECT_TRUE(ok) << e.Testo().GetString();
    return t;
}

CString Stringa(const TabellaRisorse& t, UINT id)
{
    CString s;
    EXPECT_TRUE(t.TrovaStringa(id, s)) << id;
    return s;
}

} // namespace

TEST(LettoreRisorse, OgniControlloDelDialogoConStiliPredefinitiEId)
{
    const TabellaRisorse t = LeggiFixture();
    const ModelloDialogo* d = t.TrovaDialogo(IDD_TUTTI);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->esteso);
    EXPECT_EQ(d->Rettangolo(), CRect(10, 20, 310, 220));
    EXPECT_EQ(d->stile, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    EXPECT_EQ(d->stileEsteso, WS_EX_TOOLWINDOW);
    EXPECT_STREQ(d->titolo, "Tutti i controlli \"citati\"");
    EXPECT_TRUE(d->font.presente);
    EXPECT_EQ(d->font.punti, 8);
    EXPECT_STREQ(d->font.nome, "MS Sans Serif");
    EXPECT_EQ(d->font.peso, 700);
    EXPECT_EQ(d->font.corsivo, 1);
    EXPECT_EQ(d->font.charset, 0);
    EXPECT_TRUE(d->haMenu);
    EXPECT_EQ(d->menu.numero, IDR_PRINCIPALE);
    EXPECT_EQ(d->lingua, MAKELANGID(LANG_ITALIAN, SUBLANG_ITALIAN));

    struct Atteso
    {
        int id;
        const char* classe;
        const char* testo;
        CRect rect;
        DWORD stile;
        DWORD esteso;
    };
    const Atteso attesi[] = {
        {IDC_STATIC, "Static", "Sinistra:", {7, 7, 47, 15}, FIGLIO | SS_LEFT | WS_GROUP, 0},
        {1000, "Static", "Destra", {50, 7, 90, 15}, FIGLIO | SS_RIGHT, 0},
        {1001, "Static", "Centro", {95, 7, 135, 15}, FIGLIO | SS_CENTER | WS_GROUP | SS_NOPREFIX, 0},
        {1002, "Edit", "", {7, 20, 87, 34}, FIGLIO | ES_LEFT | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
        {1003, "Button", "&Applica", {7, 40, 57, 54}, FIGLIO | BS_PUSHBUTTON | WS_TABSTOP, 0},
        {IDOK, "Button", "OK", {60, 40, 110, 54}, FIGLIO | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
        {1004, "Button", "Check", {7, 60, 57, 70}, FIGLIO | BS_CHECKBOX | WS_TABSTOP, 0},
        {1005, "Button", "Auto", {60, 60, 110, 70}, FIGLIO | BS_AUTOCHECKBOX | WS_TABSTOP, 0},
        {1006, "Button", "Tre", {7, 72, 57, 82}, FIGLIO | BS_3STATE | WS_TABSTOP, 0},
        {1007, "Button", "Auto tre", {60, 72, 110, 82}, FIGLIO | BS_AUTO3STATE | WS_TABSTOP, 0},
        {1008, "Button", "Radio", {7, 84, 57, 94}, FIGLIO | BS_RADIOBUTTON | WS_TABSTOP | WS_GROUP, 0},
        {1009, "Button", "Auto radio", {60, 84, 110, 94}, FIGLIO | BS_AUTORADIOBUTTON | WS_TABSTOP, 0},
        {1010, "Button", "Gruppo", {5, 100, 125, 140}, FIGLIO | BS_GROUPBOX, 0},
        {1011, "ComboBox", "", {130, 7, 210, 67}, FIGLIO | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0},
        {1012, "ListBox", "", {130, 25, 210, 65}, FIGLIO | LBS_NOTIFY | LBS_SORT | WS_BORDER | WS_VSCROLL, 0},
        {1013, "ScrollBar", "", {130, 70, 210, 80}, FIGLIO | SBS_HORZ, 0},
        {1014, "Static", "", {220, 7, 240, 27}, FIGLIO | SS_ICON, 0},
        {1015, "SysListView32", "", {7, 150, 107, 190}, FIGLIO | LVS_REPORT | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP, 0},
        {1016, "SysTreeView32", "Tree", {110, 150, 170, 190}, FIGLIO | TVS_HASBUTTONS | TVS_HASLINES | WS_BORDER, 0},
        {1017, "msctls_trackbar32", "", {175, 150, 235, 165}, FIGLIO | TBS_AUTOTICKS | WS_TABSTOP, 0},
        {1018, "msctls_updown32", "", {240, 150, 250, 164}, FIGLIO | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY, 0},
        {1019, "msctls_progress32", "", {175, 170, 235, 178}, FIGLIO | PBS_SMOOTH | WS_BORDER, 0},
        {1020, "SysTabControl32", "", {250, 7, 295, 37}, FIGLIO | TCS_MULTILINE, 0},
        {1021, "SysHeader32", "", {250, 40, 295, 52}, FIGLIO | HDS_BUTTONS, 0},
        {1022, "ScrollBar", "", {285, 60, 295, 110}, FIGLIO | SBS_VERT, 0},
        {1023, "RichEdit20A", "Rich", {250, 120, 295, 140}, FIGLIO | ES_MULTILINE | WS_VSCROLL, 0},
        {1024, "Button", "Btn", {250, 145, 295, 155}, FIGLIO | BS_OWNERDRAW, WS_EX_STATICEDGE},
        {1025, "Static", "", {250, 160, 295, 180}, WS_CHILD | SS_BITMAP, 0},
        {1026, "Button", "Check", {250, 182, 295, 192}, FIGLIO | BS_AUTOCHECKBOX | WS_TABSTOP, 0},
    };
    ASSERT_EQ(d->controlli.size(), std::size(attesi));
    for (size_t k = 0; k < std::size(attesi); ++k) {
        const ModelloControllo& c = d->controlli[k];
        const Atteso& a = attesi[k];
        SCOPED_TRACE(testing::Message() << "control " << a.id << " line " << c.riga);
        EXPECT_EQ(c.id, a.id);
        EXPECT_STREQ(c.classe, a.classe);
        EXPECT_STREQ(c.testo, a.testo);
        EXPECT_EQ(c.Rettangolo(), a.rect);
        EXPECT_EQ(c.stile, a.stile) << std::hex << c.stile << " != " << a.stile;
        EXPECT_EQ(c.stileEsteso, a.esteso);
    }
    // Pictures name their image by id.
    EXPECT_TRUE(d->TrovaControllo(1014)->testoPerId);
    EXPECT_EQ(d->TrovaControllo(1014)->idTesto, IDI_PROGRAMMA);
    EXPECT_EQ(d->TrovaControllo(1025)->idTesto, IDB_LOGO);
    EXPECT_EQ(d->TrovaControllo(1024)->idAiuto, 77u);
    EXPECT_FALSE(d->TrovaControllo(1003)->testoPerId);
}

TEST(LettoreRisorse, DialogoPerNomeConStilePredefinito)
{
    const TabellaRisorse t = LeggiFixture();
    const ModelloDialogo* d = t.TrovaDialogo("dialogo_nominato");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d, t.TrovaDialogo("DIALOGO_NOMINATO"));
    EXPECT_FALSE(d->esteso);
    EXPECT_EQ(d->stile, WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION | DS_SETFONT);
    EXPECT_EQ(d->font.peso, 0);
    EXPECT_EQ(t.TrovaDialogo(MAKEINTRESOURCE(IDD_TUTTI)), t.TrovaDialogo(IDD_TUTTI));
    EXPECT_EQ(t.TrovaDialogo("#100"), t.TrovaDialogo(IDD_TUTTI));
    EXPECT_EQ(t.TrovaDialogo(999u), nullptr);
    EXPECT_EQ(t.TrovaDialogo("ALTRO"), nullptr);
}

TEST(LettoreRisorse, MenuConPopupAnnidatiEFlag)
{
    const TabellaRisorse t = LeggiFixture();
    const ModelloMenu* m = t.TrovaMenu(IDR_PRINCIPALE);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->voci.size(), 3u);
    const VoceMenu& file = m->voci[0];
    EXPECT_STREQ(file.testo, "&File");
    ASSERT_TRUE(file.Popup());
    ASSERT_EQ(file.voci.size(), 4u);
    EXPECT_STREQ(file.voci[0].testo, "&Nuovo\tCtrl+N");
    EXPECT_EQ(file.voci[0].id, ID_FILE_NEW);
    EXPECT_TRUE(file.voci[1].Separatore());
    ASSERT_TRUE(file.voci[2].Popup());
    ASSERT_EQ(file.voci[2].voci.size(), 1u);
    EXPECT_EQ(file.voci[2].voci[0].id, ID_FILE_MRU_FILE1);
    EXPECT_EQ(file.voci[2].voci[0].flag, MF_GRAYED);
    EXPECT_EQ(file.voci[3].id, ID_APP_EXIT);
    EXPECT_EQ(m->voci[1].voci[0].flag, MF_CHECKED);
    EXPECT_EQ(m->voci[1].voci[1].flag, MF_MENUBARBREAK | MF_DISABLED);
    EXPECT_EQ(m->voci[2].flag, MF_POPUP | MF_HELP);
    EXPECT_EQ(m->TrovaComando(ID_FILE_MRU_FILE1), &file.voci[2].voci[0]);
    EXPECT_EQ(m->TrovaComando(12345), nullptr);

    const ModelloMenu* ex = t.TrovaMenu(IDR_CONTESTO);
    ASSERT_NE(ex, nullptr);
    EXPECT_TRUE(ex->esteso);
    ASSERT_EQ(ex->voci.size(), 1u);
    EXPECT_EQ(ex->voci[0].idAiuto, 500u);
    ASSERT_EQ(ex->voci[0].voci.size(), 3u);
    EXPECT_EQ(ex->voci[0].voci[0].flag, MFS_DEFAULT);
    EXPECT_TRUE(ex->voci[0].voci[1].Separatore());
    EXPECT_EQ(ex->voci[0].voci[2].id, ID_EDIT_PASTE);
    EXPECT_EQ(ex->voci[0].voci[2].flag, MFS_GRAYED);
}

TEST(LettoreRisorse, Acceleratori)
{
    const TabellaRisorse t = LeggiFixture();
    const TabellaAcceleratori* a = t.TrovaAcceleratori(IDR_PRINCIPALE);
    ASSERT_NE(a, nullptr);
    struct Atteso
    {
        BYTE fVirt;
        WORD key;
        WORD cmd;
    };
    const Atteso attesi[] = {
        {FVIRTKEY | FCONTROL | FNOINVERT, 'N', ID_FILE_NEW},
        {0, 3, ID_EDIT_COPY},             // "^C": Ctrl+C as a character
        {0, 'a', ID_EDIT_SELECT_ALL},
        {FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO}, // virtual keys are upper-case letters
        {FVIRTKEY, 0x74, 32773},          // VK_F5
        {FVIRTKEY | FSHIFT | FALT, 0x2E, ID_EDIT_CLEAR},
        {0, 65, ID_APP_ABOUT},
    };
    ASSERT_EQ(a->voci.size(), std::size(attesi));
    for (size_t k = 0; k < std::size(attesi); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(a->voci[k].fVirt, attesi[k].fVirt);
        EXPECT_EQ(a->voci[k].key, attesi[k].key);
        EXPECT_EQ(a->voci[k].cmd, attesi[k].cmd);
    }
}

TEST(LettoreRisorse, ToolbarImmaginiEVersione)
{
    const TabellaRisorse t = LeggiFixture();
    const ModelloToolbar* tb = t.TrovaToolbar(IDR_PRINCIPALE);
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(tb->larghezza, 16);
    EXPECT_EQ(tb->altezza, 15);
    EXPECT_EQ(tb->pulsanti, (std::vector<UINT>{ID_FILE_NEW, ID_SEPARATOR, ID_EDIT_COPY}));

    struct Atteso
    {
        TipoImmagine tipo;
        UINT id;
        const char* percorso;
    };
    for (const Atteso& a : {Atteso{TipoImmagine::Bitmap, IDR_PRINCIPALE, "immagini/toolbar.bmp"},
                            Atteso{TipoImmagine::Bitmap, IDB_LOGO, "immagini/logo.png"},
                            Atteso{TipoImmagine::Icona, IDI_PROGRAMMA, "immagini/programma.ico"},
                            Atteso{TipoImmagine::Cursore, IDC_MANINA, "immagini/manina.cur"}}) {
        const ImmagineRisorsa* im = t.TrovaImmagine(a.tipo, a.id);
        ASSERT_NE(im, nullptr) << a.percorso;
        EXPECT_STREQ(im->percorso, a.percorso);
        EXPECT_TRUE(std::filesystem::is_regular_file(im->percorsoDisco.GetString())) << im->percorsoDisco.GetString();
    }
    EXPECT_EQ(t.TrovaImmagine(TipoImmagine::Icona, IDB_LOGO), nullptr);

    const InformazioniVersione* v = t.Versione();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->versioneFile[0], 2);
    EXPECT_EQ(v->versioneFile[3], 66);
    EXPECT_EQ(v->versioneProdotto[1], 5);
    EXPECT_EQ(v->fileFlagsMask, VS_FFI_FILEFLAGSMASK);
    EXPECT_EQ(v->fileOS, VOS_NT_WINDOWS32);
    EXPECT_EQ(v->fileType, VFT_APP);
    ASSERT_EQ(v->tabelle.size(), 1u);
    EXPECT_STREQ(v->tabelle[0].lingua, "041004b0");
    EXPECT_STREQ(v->Valore("FileVersion"), "2, 5, 0, 66");
    EXPECT_STREQ(v->Valore("CompanyName"), "Vantrel");
    EXPECT_TRUE(v->Valore("Missing").IsEmpty());
    ASSERT_EQ(v->traduzioni.size(), 1u);
    EXPECT_EQ(v->traduzioni[0], (std::pair<WORD, WORD>(0x410, 1200)));
}

TEST(LettoreRisorse, TabellaStringhe)
{
    const TabellaRisorse t = LeggiFixture();
    EXPECT_STREQ(Stringa(t, 200), "Testo semplice"); // the English table is another language: set aside
    EXPECT_STREQ(Stringa(t, 201), "Riga1\nRiga2\tTab \\ \"doppie\" \"altre\"");
    EXPECT_STREQ(Stringa(t, 202), "Prima e seconda");
    EXPECT_STREQ(Stringa(t, 203), "Perch\xE9 cos\xEC"); // Windows-1252 bytes kept
    EXPECT_STREQ(Stringa(t, 204), "");
    EXPECT_STREQ(Stringa(t, 205), "base");           // a macro naming a string, chosen by #elif/#else
    EXPECT_STREQ(Stringa(t, 210), "Da espressione"); // id given by an expression
    CString s;
    EXPECT_FALSE(t.TrovaStringa(206, s));
}

TEST(LettoreRisorse, EspressioniEStiliConNot)
{
    struct Caso
    {
        const char* espressione;
        DWORD atteso;
    };
    // CONTROL starts from WS_CHILD | WS_VISIBLE; NOT clears what came before it.
    const Caso casi[] = {
        {"0", WS_CHILD | WS_VISIBLE},
        {"NOT WS_VISIBLE", WS_CHILD},
        {"WS_TABSTOP | NOT WS_VISIBLE | WS_GROUP", WS_CHILD | WS_TABSTOP | WS_GROUP},
        {"NOT WS_VISIBLE | WS_VISIBLE", WS_CHILD | WS_VISIBLE},
        {"WS_TABSTOP | NOT (WS_TABSTOP | WS_CHILD)", WS_VISIBLE},
        {"(1 + 2) * 4 - 1", WS_CHILD | WS_VISIBLE | 11},
        {"0x10 | 010 | 1L", WS_CHILD | WS_VISIBLE | 0x10 | 8 | 1},
        {"~0xFFFFFFF0 & 0xFF", WS_CHILD | WS_VISIBLE | 0xF},
        {"1 << 4 >> 2", WS_CHILD | WS_VISIBLE | 4},
        {"-1 & 7", WS_CHILD | WS_VISIBLE | 7},
        {"12 / 5 % 2 ^ 8", WS_CHILD | WS_VISIBLE | 8},
    };
    for (const Caso& c : casi) {
        const std::string script = std::string("1 DIALOG 0,0,10,10\nBEGIN\n CONTROL \"\",1,\"Button\",") +
                                   c.espressione + ",0,0,1,1\nEND\n";
        const TabellaRisorse t = Leggi(script);
        ASSERT_NE(t.TrovaDialogo(1u), nullptr) << c.espressione;
        EXPECT_EQ(t.TrovaDialogo(1u)->controlli.at(0).stile, c.atteso) << c.espressione;
    }
}

TEST(LettoreRisorse, Preprocessore)
{
    struct Caso
    {
        const char* script;
        const char* atteso; // string 1
    };
    const Caso casi[] = {
        {"#define A 1\n#if A\nSTRINGTABLE { 1 \"si\" }\n#else\nSTRINGTABLE { 1 \"no\" }\n#endif\n", "si"},
        {"#if 0\n#if 1\nSTRINGTABLE { 1 \"no\" }\n#endif\n#elif 1\nSTRINGTABLE { 1 \"elif\" }\n#else\nx\n#endif\n", "elif"},
        {"#define X\n#ifdef X\n#undef X\n#endif\n#ifndef X\nSTRINGTABLE { 1 \"undef\" }\n#endif\n", "undef"},
        {"#define B (A + 1)\n#define A 2\nSTRINGTABLE { B - 2 \"tardi\" }\n", "tardi"},
        {"#define A A\nSTRINGTABLE { 1 \"ricorsione fermata\" }\n#if defined A && !defined(Z) && (3 > 2 || 0) && 2 == 2\n"
         "STRINGTABLE { 2 \"x\" }\n#endif\n", "ricorsione fermata"},
        {"#if 1 ? 0 : 1\nSTRINGTABLE { 1 \"no\" }\n#else\nSTRINGTABLE { 1 \"ternario\" }\n#endif\n", "ternario"},
        {"// commento\n/* su\npiu' righe */ STRINGTABLE /* in mezzo */ BEGIN 1, \"commenti\" // fine\nEND\n", "commenti"},
        {"#define LUNGA 1 \\\n  + 0\nSTRINGTABLE { LUNGA \"continuata\" }\n", "continuata"},
        {"STRINGTABLE { 1 L\"larga\" }\n#pragma code_page(65001)\n#line 5\n", "larga"},
        {"STRINGTABLE { 1 \"\\x41\\101\\q\" }", "AA\\q"},
        {"STRINGTABLE DISCARDABLE\nBEGIN\n1 \"opzioni\"\nEND\n", "opzioni"},
    };
    for (const Caso& c : casi) {
        const TabellaRisorse t = Leggi(c.script);
        CString s;
        EXPECT_TRUE(t.TrovaStringa(1, s)) << c.script;
        EXPECT_STREQ(s, c.atteso) << c.script;
    }
}

TEST(LettoreRisorse, IncludeRelativiEDaCartelle)
{
    SorgenteMemoria s;
    s.Aggiungi("res/main.rc", "#include \"sub\\\\ids.h\"\n#include \"comune.h\"\nSTRINGTABLE { ID_A \"a\" ID_B \"b\" }\n"
                              "ID_A BITMAP \"../img/x.bmp\"\n");
    s.Aggiungi("res/sub/ids.h", "#define ID_A 7\n");
    s.Aggiungi("inc/comune.h", "#define ID_B 8\n");
    s.Aggiungi("img/x.bmp", std::string("BM\0\1", 4));
    s.AggiungiCartellaInclude("inc");
    TabellaRisorse t;
    ErroreRisorse e;
    ASSERT_TRUE(LeggiRisorse(s, "res/main.rc", t, &e)) << e.Testo().GetString();
    EXPECT_STREQ(Stringa(t, 7), "a");
    EXPECT_STREQ(Stringa(t, 8), "b");
    const ImmagineRisorsa* im = t.TrovaImmagine(TipoImmagine::Bitmap, 7);
    ASSERT_NE(im, nullptr);
    EXPECT_STREQ(im->percorso, "img/x.bmp");
    EXPECT_EQ(im->dati, std::string_view("BM\0\1", 4));
}

TEST(LettoreRisorse, TestiUtf8EUtf16ConBomDiventanoCP1252)
{
    const std::string utf8 = "\xEF\xBB\xBFSTRINGTABLE { 1 \"Perch\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD\" }\n";
    EXPECT_STREQ(Stringa(Leggi(utf8), 1), "Perch\xE9 \x80 ?");

    const std::u16string testo = u"STRINGTABLE { 1 \"Citt\u00E0 \u20AC\" }\n";
    std::string utf16 = "\xFF\xFE";
    for (char16_t c : testo) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    EXPECT_STREQ(Stringa(Leggi(utf16), 1), "Citt\xE0 \x80");
    // Without a byte-order mark the bytes are Windows-1252 already.
    EXPECT_STREQ(Stringa(Leggi("STRINGTABLE { 1 \"\xC3\xA9\" }"), 1), "\xC3\xA9");
}

TEST(LettoreRisorse, AltraLinguaMessaDaParteDuplicatoStessaLinguaErrore)
{
    const TabellaRisorse t = Leggi("LANGUAGE 0x10, 1\n1 MENU { MENUITEM \"it\", 1 }\n"
                                   "LANGUAGE 9, 1\n1 MENU { MENUITEM \"en\", 1 }\n");
    EXPECT_STREQ(t.TrovaMenu(1u)->voci.at(0).testo, "it");
    ErroreRisorse e;
    Leggi("1 MENU { MENUITEM \"a\", 1 }\n1 MENU { MENUITEM \"b\", 1 }\n", &e);
    EXPECT_EQ(e.riga, 2);
    EXPECT_STREQ(e.messaggio, "duplicate menu 1");
}

TEST(LettoreRisorse, DiecimilaRighe)
{
    const std::string script = ScriptDiecimilaRighe();
    SorgenteMemoria s;
    s.AggiungiVista("grande.rc", script);
    s.Aggiungi("resource.h", "#define IDC_X 1\n");
    // Its speed is measured by bench_platform_core (LettoreRisorseGrande).
    TabellaRisorse t;
    ErroreRisorse e;
    ASSERT_TRUE(LeggiRisorse(s, "grande.rc", t, &e)) << e.Testo().GetString();
    EXPECT_EQ(t.Dialoghi().size(), 400u);
    EXPECT_EQ(t.NumeroStringhe(), 4000u);
}
