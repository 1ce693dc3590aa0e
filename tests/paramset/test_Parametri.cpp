/*
 * Drives the component from outside, through automation calls by name, and compares the answers
 * with the registry, the files and the message boxes it leaves behind. The fixture gives a case
 * its own folder with a copy of the library and registers that copy; Crea then makes the object
 * from the program id. Declaration file and databases are prepared before Crea, because messages,
 * merges and renames already show right after it. A MessaggiRegistrati object is set up first in
 * each test so that messages raised while loading are recorded too.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "paramset/DatabaseTesti.h"
#include "platform/com/DispatchDriver.h"
#include "platform/registry/Registry.h"
#include "support/Messaggi.h"
#include "support/Registro.h"

namespace fs = std::filesystem;

namespace {

void CreaDatabase(const CString& percorso, const std::vector<std::vector<const char*>>& righe, const char* versione = "6.1.0");

// A copy of the real library in a folder of its own, with its declaration file beside it.
class Componente : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        // Every case starts from an empty store below the roots the component uses.
        SvuotaRegistroSoftware();
    }
    void TearDown() override { CoUninitialize(); }

    // Returns the case's folder with a closing slash, so that file names can be appended directly.
    // A null kelpmont leaves the declaration file out, while an empty string writes an empty one;
    // a missing file raises a message on creation. The folder name must differ from case to case
    // to keep their databases apart.
    CString Prepara(const char* nome, const char* kelpmont)
    {
        const CString cartella = CartellaTest() + nome + "/";
        fs::create_directories(cartella.GetString());
        fs::copy_file(ZEVPARAMSET_PATH, (cartella + "libZEVparamset.so").GetString(), fs::copy_options::overwrite_existing);
        if (kelpmont) ScriviKelpmont(cartella, kelpmont);
        // Undeclared, the texts folder is the component's own.
        CreaDatabase(cartella + "ZevTradU.mdb", {});
        // Crea knows only the program id, so the registration decides which copy it loads. EXPECT
        // is used because ASSERT macros cannot stand in a function that returns a value.
        EXPECT_EQ(RegistraLibreriaComponente(cartella + "libZEVparamset.so"), S_OK);
        return cartella;
    }
    static void ScriviKelpmont(const CString& cartella, const char* testo)
    {
        std::ofstream((cartella + "Kelpmont.txt").GetString(), std::ios::binary) << testo;
    }
    static HRESULT Crea(CDispatchDriver& d) { return d.CreateDispatch("ZEVparamset.Parametri"); }

    static CString Testo(const CDispatchDriver& d, const char* nome, std::initializer_list<VARIANT> args = {})
    {
        CVariant r;
        EXPECT_EQ(d.ChiamaMetodo(nome, &r, args), S_OK) << nome;
        EXPECT_EQ(r.vt, VT_BSTR) << nome;
        return r.ComeTesto();
    }
};

std::vector<BYTE> ValoreGrezzo(HKEY hive, const char* chiave, const char* nome, DWORD* tipo)
{
    // Reads the store past the component, so that the exact bytes can be checked. The first query
    // asks for the size only, the second fetches the data. A missing key or value gives an empty
    // vector, which the tests take as a sign that nothing was written; tipo means something only
    // when bytes came back.
    HKEY h = nullptr;
    std::vector<BYTE> dati;
    if (RegOpenKeyEx(hive, chiave, 0, KEY_READ, &h) != ERROR_SUCCESS) return dati;
    DWORD dimensione = 0;
    if (RegQueryValueEx(h, nome, nullptr, tipo, nullptr, &dimensione) == ERROR_SUCCESS) {
        dati.resize(dimensione);
        RegQueryValueEx(h, nome, nullptr, tipo, dati.data(), &dimensione);
    }
    RegCloseKey(h);
    return dati;
}

// A texts database with the table layout the component expects (ten languages).
void CreaDatabase(const CString& percorso, const std::vector<std::vector<const char*>>& righe, const char* versione)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(percorso, &db), SQLITE_OK);
    std::string sql = "CREATE TABLE Testi (Programma TEXT, Progressivo TEXT";
    for (int l = 1; l <= 15; ++l) sql += ", Testo_" + std::string(l < 10 ? "0" : "") + std::to_string(l) + " TEXT";
    sql += ", ModificatoDalCliente INTEGER, DataModifica TEXT, DataCreazione TEXT, Tradotti TEXT, Commento TEXT, ChiaviRicerca TEXT);"
           "CREATE TABLE Versione (Versione TEXT);";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* v = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Versione VALUES (?1)", -1, &v, nullptr);
    sqlite3_bind_text(v, 1, versione, -1, SQLITE_STATIC);
    sqlite3_step(v);
    sqlite3_finalize(v);
    // A row lists program, key, text in the first and second language, customer mark and change
    // date, in this order. A shorter row or a null entry leaves its parameter unbound, which
    // SQLite stores as NULL; the tests use that for a missing translation.
    for (const auto& r : righe) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Testi (Programma, Progressivo, Testo_01, Testo_02, ModificatoDalCliente, DataModifica) "
                               "VALUES (?1, ?2, ?3, ?4, ?5, ?6)", -1, &st, nullptr);
        for (size_t i = 0; i < r.size(); ++i) {
            // The case texts are single-byte CP1252, such as "\xE0", while SQLite expects UTF-8.
            // The converted string dies at the end of this pass, before sqlite3_step runs, so
            // SQLITE_TRANSIENT must make SQLite copy it. Parameters are numbered from 1, hence the
            // added one.
            const std::string u = Utf8DaCP1252(r[i]);
            if (r[i]) sqlite3_bind_text(st, static_cast<int>(i) + 1, u.c_str(), -1, SQLITE_TRANSIENT);
        }
        sqlite3_step(st);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

} // namespace

TEST_F(Componente, OgniNomeHaIlSuoIdentificatore)
{
    MessaggiRegistrati messaggi;
    Prepara("nomi", "");
    CDispatchDriver d;
    ASSERT_EQ(Crea(d), S_OK);
    struct Voce { const char* nome; DISPID id; };
    // Clients bound early keep these numbers in their own code and do not ask for the name again.
    // An id that moves would break them even though calls by name still work.
    const Voce voci[] = {
        {"Programma", 0x68030022}, {"LeggiParametroStringa", 0x60030028}, {"ScriviParametroStringa", 0x60030029},
        {"CurrentUser", 0x6003002A}, {"LocalMachine", 0x6003002B}, {"Sezione", 0x68030021}, {"ModoDebug", 0x68030020},
        {"LeggiParametro", 0x60030035}, {"ScriviParametro", 0x60030036}, {"Push", 0x60030037}, {"Pop", 0x60030038},
        {"RegistraDocumento", 0x60030039}, {"PercorsoTemp", 0x6003003A}, {"PercorsoPellor", 0x6003003B},
        {"FileTemporaneo", 0x6003003C}, {"Lingua", 0x6803001F}, {"CambiaLingua", 0x6003003E}, {"GestionePercorsi", 0x6003003F},
        {"SvuotaErrori", 0x60030040}, {"TraduciChiave", 0x60030041}, {"Traduci", 0x60030043}, {"DebugTraduzioni", 0x6803001E},
        {"VersioneProdotto", 0x6803001D}, {"VersioneUpgrade", 0x6803001C}, {"RadReg", 0x60030045}, {"CodCli", 0x60030046},
        {"PercorsoPrincipale", 0x60030048}, {"ScriviPercorso", 0x60030049}, {"Percorso", 0x6003004B},
        {"DebugPercorsi", 0x6803001B}, {"CambiaTesto", 0x6003004D}, {"CambiaPercorsi", 0x6003004E},
        {"TotalePercorsi", 0x6003004F}, {"DatiPercorso", 0x60030050}, {"PercorsoCLF", 0x6803001A},
        {"PercorsoCommesse", 0x68030019}, {"PercorsoSaberline", 0x68030018}, {"PercorsoDBTornex", 0x68030017},
        {"PercorsoDBGruppo", 0x68030016}, {"PercorsoDBLocale", 0x68030015}, {"PercorsoDef", 0x68030014},
        {"PercorsoDff", 0x68030013}, {"PercorsoDFFGruppo", 0x68030012}, {"PercorsoDFFLocale", 0x68030011},
        {"PercorsoDwg", 0x68030010}, {"PercorsoDxf", 0x6803000F}, {"PercorsoEps", 0x6803000E}, {"PercorsoESSI", 0x6803000D},
        {"PercorsoIges", 0x6803000C}, {"PercorsoISO", 0x6803000B}, {"PercorsoISOSaberline", 0x6803000A},
        {"PercorsoLastre", 0x68030009}, {"PercorsoMR", 0x68030008}, {"PercorsoPlt", 0x68030007},
        {"PercorsoPostProc", 0x68030006}, {"PercorsoProgettiBrolvik", 0x68030005}, {"PercorsoProgettiGlimhaven", 0x68030004},
        {"PercorsoQDX", 0x68030003}, {"VersioneProdottoMarmo", 0x68030002}, {"VersioneProdottoVetro", 0x68030001},
        {"VersioneProdottoVetroCam", 0x68030000}, {"ControllaValori", 0x60030052},
    };
    for (const Voce& v : voci) {
        DISPID id = 0;
        EXPECT_EQ(d.CercaId(v.nome, &id), S_OK) << v.nome;
        EXPECT_EQ(id, v.id) << v.nome;
        CString minuscolo = v.nome;
        EXPECT_EQ(d.CercaId(minuscolo.MakeLower(), &id), S_OK);
        EXPECT_EQ(id, v.id);
    }
    DISPID id = 0;
    EXPECT_EQ(d.CercaId("Inesistente", &id), DISP_E_UNKNOWNNAME);
    // Windows not yet made: nothing changed, and Booleans are -1 / 0.
    CVariant r;
    for (const char* nome : {"CambiaLingua", "GestionePercorsi", "CambiaTesto", "CambiaPercorsi"}) {
        ASSERT_EQ(d.ChiamaMetodo(nome, &r), S_OK);
        EXPECT_EQ(r.vt, VT_BOOL);
        EXPECT_EQ(r.boolVal, VARIANT_FALSE);
    }
    ASSERT_EQ(d.ScriviProprieta("ModoDebug", CVariant::Booleano(true)), S_OK);
    ASSERT_EQ(d.LeggiProprieta("ModoDebug", &r), S_OK);
    EXPECT_EQ(r.vt, VT_BOOL);
    EXPECT_EQ(r.boolVal, -1);
    d.ScriviProprieta("ModoDebug", CVariant::Booleano(false));
    EXPECT_EQ(d.ChiamaMetodo("Percorso", &r), DISP_E_BADPARAMCOUNT);
}

TEST_F(Componente, RegistroValoriTipizzati)
{
    MessaggiRegistrati messaggi;
    Prepara("registro", "REGISTRYROOT=Fendra\n");
    CDispatchDriver d;
    ASSERT_EQ(Crea(d), S_OK);
    EXPECT_EQ(Testo(d, "RadReg"), "SOFTWARE\\Fendra");
    // The key is built from the root, the program and the section, so these two properties must be
    // set before values are read or written. With the declared root Fendra, the raw checks look at
    // SOFTWARE\Fendra\Vantrel\Prova.
    ASSERT_EQ(d.ScriviProprieta("Programma", CVariant::Testo("Vantrel")), S_OK);
    ASSERT_EQ(d.ScriviProprieta("Sezione", CVariant::Testo("Prova")), S_OK);
    const char* chiave = "SOFTWARE\\Fendra\\Vantrel\\Prova";

    // First read creates the value with the default's encoding.
    CVariant r;
    ASSERT_EQ(d.ChiamaMetodo("LeggiParametro", &r, {CVariant::Testo("Intero"), CVariant::Intero(5)}), S_OK);
    EXPECT_EQ(r.vt, VT_I2);
    EXPECT_EQ(r.iVal, 5);
    DWORD tipo = 0;
    // The 16-bit integer 5 is kept as two bytes, low byte first, and as REG_BINARY, since the
    // registry has no 16-bit number type.
    EXPECT_EQ(ValoreGrezzo(HKEY_CURRENT_USER, chiave, "Intero", &tipo), (std::vector<BYTE>{5, 0}));
    EXPECT_EQ(tipo, REG_BINARY);

    struct Caso { const char* nome; CVariant valore; DWORD tipo; std::vector<BYTE> dati; };
    // Expected bytes are in little-endian order: 0x01020304 gives 4, 3, 2, 1. The single 1.0 has
    // the bit pattern 0x3F800000 and shares REG_DWORD with the long; the double 2.0 takes eight
    // bytes ending in 0x40. True is stored as one byte 1, not as the -1 of automation, and a text
    // includes its closing zero.
    const Caso casi[] = {
        {"Lungo", CVariant::Lungo(0x01020304), REG_DWORD, {4, 3, 2, 1}},
        {"Singolo", CVariant::Singolo(1.0f), REG_DWORD, {0, 0, 0x80, 0x3F}},
        {"Doppio", CVariant::Doppio(2.0), REG_BINARY, {0, 0, 0, 0, 0, 0, 0, 0x40}},
        {"Vero", CVariant::Booleano(true), REG_BINARY, {1}},
        {"Testo", CVariant::Testo("ab"), REG_SZ, {'a', 'b', 0}},
    };
    for (const Caso& c : casi) {
        ASSERT_EQ(d.ChiamaMetodo("ScriviParametro", &r, {CVariant::Testo(c.nome), c.valore}), S_OK);
        EXPECT_EQ(r.vt, VT_EMPTY);
        EXPECT_EQ(ValoreGrezzo(HKEY_CURRENT_USER, chiave, c.nome, &tipo), c.dati) << c.nome;
        EXPECT_EQ(tipo, c.tipo) << c.nome;
        CVariant letto;
        // The stored type does not tell a long from a single, as both are REG_DWORD, so the type
        // of the default passed here must decide how the bytes are read back. A caller has to pass
        // a default of the type it wrote.
        ASSERT_EQ(d.ChiamaMetodo("LeggiParametro", &letto, {CVariant::Testo(c.nome), c.valore}), S_OK);
        EXPECT_EQ(letto.vt, c.valore.vt);
        EXPECT_EQ(letto.ComeTesto(), c.valore.ComeTesto()) << c.nome;
    }
    EXPECT_TRUE(messaggi.Mostrati().empty());

    // A value of another size is reported and left as it was (not overwritten by the default).
    ASSERT_EQ(d.ChiamaMetodo("LeggiParametro", &r, {CVariant::Testo("Lungo"), CVariant::Intero(9)}), S_OK);
    EXPECT_EQ(r.vt, VT_EMPTY);
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], "ERROR! Variable Lungo\n type mismatch.");
    EXPECT_EQ(messaggi.Mostrati()[0].titolo, "ZEVparamset");
    EXPECT_EQ(ValoreGrezzo(HKEY_CURRENT_USER, chiave, "Lungo", &tipo), (std::vector<BYTE>{4, 3, 2, 1}));

    // Texts: 255 characters pass, 256 are refused with a beep.
    messaggi.Svuota();
    const CString lungo(static_cast<char>('x'), 255);
    ASSERT_EQ(d.ChiamaMetodo("ScriviParametroStringa", &r, {CVariant::Testo("Lungo255"), CVariant::Testo(lungo)}), S_OK);
    EXPECT_EQ(Testo(d, "LeggiParametroStringa", {CVariant::Testo("Lungo255")}), lungo);
    ASSERT_EQ(d.ChiamaMetodo("ScriviParametroStringa", &r, {CVariant::Testo("Lungo256"), CVariant::Testo(lungo + "y")}), S_OK);
    // The 256-character text is dropped as a whole, not cut to 255: the call returns S_OK, but the
    // raw check finds no value under the name.
    EXPECT_EQ(messaggi.Testi(), std::vector<CString>{"ERROR! String parameters maximum lenght is 255!"});
    EXPECT_EQ(messaggi.Suoni().size(), 1u);
    EXPECT_EQ(ValoreGrezzo(HKEY_CURRENT_USER, chiave, "Lungo256", &tipo).size(), 0u);
    // A missing text with no default creates nothing.
    EXPECT_EQ(Testo(d, "LeggiParametroStringa", {CVariant::Testo("Assente")}), "");
    EXPECT_EQ(ValoreGrezzo(HKEY_CURRENT_USER, chiave, "Assente", &tipo).size(), 0u);
}

TEST_F(Componente, PilaEDocumenti)
{
    MessaggiRegistrati messaggi;
    Prepara("pila", "REGISTRYROOT=Fendra\n");
    CDispatchDriver d;
    ASSERT_EQ(Crea(d), S_OK);
    CVariant r;
    d.ScriviProprieta("Programma", CVariant::Testo("Base"));
    for (int i = 0; i < 99; ++i) ASSERT_EQ(d.ChiamaMetodo("Push", &r), S_OK);
    EXPECT_TRUE(messaggi.Mostrati().empty());
    d.ScriviProprieta("Programma", CVariant::Testo("Altro"));
    // The hundredth Push stores nothing but still counts as a level, so later Pops stay paired
    // with their Pushes: the first Pop only takes this level back and leaves Altro, the second
    // reaches the 99th save and brings Base back.
    d.ChiamaMetodo("Push", &r);
    ASSERT_EQ(messaggi.Testi(), std::vector<CString>{"ERROR! Push without Pop somewhere"});
    EXPECT_EQ(messaggi.Mostrati()[0].tipo & MB_ICONMASK, MB_ICONERROR);
    // The refused save restores nothing; the one below it restores "Base".
    d.ChiamaMetodo("Pop", &r);
    d.LeggiProprieta("Programma", &r);
    EXPECT_EQ(r.ComeTesto(), "Altro");
    d.ChiamaMetodo("Pop", &r);
    d.LeggiProprieta("Programma", &r);
    EXPECT_EQ(r.ComeTesto(), "Base");
    // Only 98 saves are left, so more than half of these calls meet an empty stack. They must
    // neither raise a message nor change the program, because the last checks of this test still
    // use the key of Base and count one message.
    for (int i = 0; i < 200; ++i) d.ChiamaMetodo("Pop", &r);

    ASSERT_EQ(d.ChiamaMetodo("RegistraDocumento", &r, {CVariant::Testo(".qdx"), CVariant::Testo("Vantrel.Disegno"),
                                                        CVariant::Testo("/opt/Vantrel"), CVariant::Intero(2)}), S_OK);
    DWORD tipo = 0;
    // An empty value name addresses the default value of a key, which is where the shell looks for
    // the command and the icon. The quotes keep paths with blanks whole, and %1 stands for the
    // opened document.
    const auto comando = ValoreGrezzo(HKEY_CLASSES_ROOT, "Vantrel.Disegno\\shell\\open\\command", "", &tipo);
    EXPECT_EQ(std::string(comando.begin(), comando.end()), std::string("\"/opt/Vantrel\" \"%1\"") + std::string(1, 0));
    const auto icona = ValoreGrezzo(HKEY_CLASSES_ROOT, "Vantrel.Disegno\\DefaultIcon", "", &tipo);
    EXPECT_EQ(std::string(icona.begin(), icona.end()), std::string("/opt/Vantrel,2") + std::string(1, 0));
    // The selection after the registration still addresses the root.
    ASSERT_EQ(d.ChiamaMetodo("ScriviParametroStringa", &r, {CVariant::Testo("Dopo"), CVariant::Testo("1")}), S_OK);
    EXPECT_EQ(ValoreGrezzo(HKEY_CURRENT_USER, "SOFTWARE\\Fendra\\Base", "Dopo", &tipo).size(), 2u);
    EXPECT_EQ(messaggi.Testi().size(), 1u);
}

TEST_F(Componente, DichiarazioneCartelleRigaPerRiga)
{
    MessaggiRegistrati messaggi;
    const CString cartella = Prepara("kelpmont", nullptr);
    CDispatchDriver d;
    // Missing file: one message, the object still works with neutral results.
    ASSERT_EQ(Crea(d), S_OK);
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], "ERROR: missing file " + cartella + "Kelpmont.txt");
    EXPECT_EQ(messaggi.Mostrati()[0].titolo, "ZEVparamset - Kelpmont.txt");
    // Without a folder table a folder is an automation error and nothing is stored; the About
    // request and "WINDOWS" still answer.
    {
        CVariant r;
        EXPECT_EQ(d.ChiamaMetodo("Percorso", &r, {CVariant::Testo("CLF")}), DISP_E_EXCEPTION);
        EXPECT_EQ(d.ChiamaMetodo("ScriviPercorso", &r, {CVariant::Testo("CLF"), CVariant::Testo("X:\\")}),
                  DISP_E_EXCEPTION);
        EXPECT_EQ(d.LeggiProprieta("PercorsoCLF", &r), DISP_E_EXCEPTION);
        EXPECT_EQ(d.LeggiProprieta("PercorsoQDX", &r), DISP_E_EXCEPTION);
        EXPECT_EQ(d.ChiamaMetodo("PercorsoPellor", &r), DISP_E_EXCEPTION);
        DWORD tipo = 0;
        EXPECT_TRUE(ValoreGrezzo(HKEY_CURRENT_USER, "SOFTWARE\\Fendra", "PercorsoCLF", &tipo).empty());
        EXPECT_EQ(Testo(d, "Percorso", {CVariant::Testo("Windows")}), "C:\\WINDOWS\\");
        EXPECT_EQ(messaggi.Testi().size(), 1u);
    }

    // voce1: name, default and filter of folder 1 after the load ("|"-separated): a line rejected
    // by a check keeps what was filled before that check.
    struct Caso { const char* file; const char* messaggio; UINT icona; const char* voce1 = nullptr; };
    const Caso casi[] = {
        {"' solo commenti\n\n   \t\n", nullptr, 0},
        {"registryroot = Fendra\\\n", nullptr, 0},
        {"REGISTRYROOT\n", "Missing '=' in line 1\nREGISTRYROOT", MB_ICONERROR},
        {"\n = x\n", "Missing variable name before '=' in line 2\n= x", MB_ICONERROR},
        {"FOLDERS=0\n", "Too many CustomPath in line 1\nFOLDERS=0", MB_ICONERROR},
        {"FOLDERS=1001\n", "Too many CustomPath in line 1\nFOLDERS=1001", MB_ICONERROR},
        {"FOLDERS=abc\n", "Too many CustomPath in line 1\nFOLDERS=abc", MB_ICONERROR},
        {"FOLDERS=1000\n", "Missing declaration for folder 1", MB_ICONERROR},
        {"FOLDERS=2\nFOLDERS=2\n", "Double CustomPath definition in line 2\nFOLDERS=2", MB_ICONERROR},
        {"FOLDER1=CLF,c:\\clf\nFOLDERS=1\n", "Wrong folder number 1 in line 1\nFOLDER1=CLF,c:\\clf", MB_ICONERROR},
        {"FOLDERS=1\nFOLDER1=Dxf\n", "Expected ',' separator in line 2\nFOLDER1=Dxf", MB_ICONERROR, "||"},
        {"FOLDERS=1\nFOLDER1=Dxf,\n", "Missing default folder in line 2\nFOLDER1=Dxf,", MB_ICONERROR, "Dxf||"},
        {"FOLDERS=1\nFOLDER1= ,x,f\n", "Missing folder name in line 2\nFOLDER1= ,x,f", MB_ICONERROR, "|x|F"},
        {"FOLDERS=1\nFOLDER1=A,<P><Q>\n", "More then one <> in line 2\nFOLDER1=A,<P><Q>", MB_ICONERROR, "A|<P><Q>|"},
        {"FOLDERS=1\nFOLDER1=A,<PROGRAM,dxf\n", "Expected '>' in line 2\nFOLDER1=A,<PROGRAM,dxf", MB_ICONERROR, "A|<PROGRAM|DXF"},
        {"FOLDERS=1\nFOLDER1=A,x\nFOLDER01=B,y\n", "Folder 1 double definition in line 3\nFOLDER01=B,y", MB_ICONERROR, "A|x|"},
        {"FOLDERS=1\nFOLDER0=A,x,f\nFOLDER0=B,y\nFOLDER1=C,z\n", nullptr, 0},
        {"PIPPO=1\n", "Unknow variable name PIPPO in line 1\nPIPPO=1", MB_ICONERROR},
        {"REGISTRYROOT=A\nREGISTRYROOT=B\n", "Double RegistryRoot definition in line 2", MB_ICONINFORMATION},
        {"REGISTRYROOT=\\\nREGISTRYROOT=B\n", nullptr, 0},
        {"CUSTOMERCODE=7\nCUSTOMERCODE=8\n", "Double CustomerCode definition in line 2", MB_ICONINFORMATION},
        {"FOLDERS=1\nFOLDER1=A,<A>x\n", "Circular reference in default value for folder A\n<A>x", MB_ICONERROR},
        {"FOLDERS=1\nFOLDER1=A,<NONE>x\n", "Missing macro <NONE> in default folder \n<NONE>x", MB_ICONERROR},
        {"FOLDERS=3\nFOLDER1=A,<B>x\nFOLDER2=B,y\nFOLDER3=b,z\n", "More then one <> in default value for folder A\n<B>x", MB_ICONERROR},
        {"FOLDERS=2\nFOLDER1=A,<B>x\nFOLDER2=B,<PROGRAM>y\n", "Missing macro <PROGRAM> in default folder \n<B>x", MB_ICONERROR},
        {"FOLDERS=3\nFOLDER1=A,<B>x\nFOLDER2=B,<C>y\nFOLDER3=C,<B>z\n",
         "Circular reference in default value for folder B\n<C>y", MB_ICONERROR},
    };
    // The last cases check folder macros once the lines are read. A folder built on a later one
    // that itself uses <PROGRAM> is reported, whereas the resolution test declares CLF before
    // Sotto and gets no message. With A built on B, B on C and C on B, the message names B, where
    // the circle closes, and not A, which leads into it.
    for (const Caso& c : casi) {
        // The declaration is read when an object is made, so a new one after the rewrite is
        // enough, even though d is still alive. The recorder is emptied before that, since the
        // checks below look at its first entry.
        ScriviKelpmont(cartella, c.file);
        messaggi.Svuota();
        CDispatchDriver o;
        ASSERT_EQ(Crea(o), S_OK) << c.file;
        if (!c.messaggio) {
            EXPECT_TRUE(messaggi.Testi().empty()) << c.file << (messaggi.Testi().empty() ? "" : messaggi.Testi()[0].GetString());
            continue;
        }
        ASSERT_FALSE(messaggi.Testi().empty()) << c.file;
        EXPECT_EQ(messaggi.Testi()[0], c.messaggio);
        EXPECT_EQ(messaggi.Mostrati()[0].titolo, "ZEVparamset - Kelpmont.txt");
        EXPECT_EQ(messaggi.Mostrati()[0].tipo & MB_ICONMASK, c.icona) << c.file;
        if (c.voce1) {
            // The outputs start as "?" so that one the call left alone cannot pass for an empty
            // field. Name, default, current value and filter come back in this order; the current
            // value is not compared.
            BSTR b[4] = {AllocaBstr("?"), AllocaBstr("?"), AllocaBstr("?"), AllocaBstr("?")};
            CVariant r;
            ASSERT_EQ(o.ChiamaMetodo("DatiPercorso", &r, {CVariant::Intero(1), CVariant::RiferimentoTesto(&b[0]),
                                                           CVariant::RiferimentoTesto(&b[1]), CVariant::RiferimentoTesto(&b[2]),
                                                           CVariant::RiferimentoTesto(&b[3])}), S_OK);
            EXPECT_EQ(r.boolVal, VARIANT_TRUE) << c.file;
            // For " ,x,f" the result is "|x|F": default and filter were stored before the blank
            // name was refused, and the filter is in capitals. For "Dxf," only the name is there,
            // as reading stopped at the missing default.
            EXPECT_EQ(TestoDaBstr(b[0]) + "|" + TestoDaBstr(b[1]) + "|" + TestoDaBstr(b[3]), c.voce1) << c.file;
            for (BSTR x : b) SysFreeString(x);
        }
    }
}

TEST_F(Componente, RisoluzioneCartelle)
{
    MessaggiRegistrati messaggi;
    // Blanks and tabs around names and values and the trailing comment must not reach the result.
    // <PROGRAM> stands for the component's folder and <PELLOR> for the user's data folder; <clf>
    // refers to FOLDER1 in other letters, so Sotto is built on the resolved CLF. The literal puts
    // two backslashes after Clf, which come out as one closing slash.
    const CString cartella = Prepara("cartelle", "REGISTRYROOT = Fendra\nCUSTOMERCODE = 42\nFOLDERS = 3\n"
                                                 "FOLDER1 = CLF, <PROGRAM>Clf\\\\, VANTREL\n"
                                                 "FOLDER2 = Sotto, <clf>sub\t' comment\n"
                                                 "FOLDER3 = Immagini, <PELLOR>Immagini\n");
    CDispatchDriver d;
    ASSERT_EQ(Crea(d), S_OK);
    EXPECT_TRUE(messaggi.Testi().empty()) << (messaggi.Testi().empty() ? "" : messaggi.Testi()[0].GetString());
    EXPECT_EQ(Testo(d, "CodCli"), "42");
    EXPECT_EQ(Testo(d, "PercorsoPrincipale"), cartella);
    for (const char* nome : {"clf", " CLF ", "PercorsoCLF"}) EXPECT_EQ(Testo(d, "Percorso", {CVariant::Testo(nome)}), cartella + "Clf/");
    DWORD tipo = 0;
    // The first read of a declared folder stores the resolved path for the user, under the root
    // itself and not below a program.
    const auto creato = ValoreGrezzo(HKEY_CURRENT_USER, "SOFTWARE\\Fendra", "PercorsoCLF", &tipo);
    EXPECT_EQ(CString(reinterpret_cast<const char*>(creato.data())), cartella + "Clf/");
    EXPECT_EQ(Testo(d, "Percorso", {CVariant::Testo("Sotto")}), cartella + "Clf/sub/");
    // The built-in folder is the user's data folder: an installed component's folder is read-only.
    EXPECT_EQ(Testo(d, "Percorso", {CVariant::Testo("Immagini")}), CartellaDiSistema(CartellaSistema::Dati) + "Immagini/");
    EXPECT_EQ(Testo(d, "PercorsoPellor"), CartellaDiSistema(CartellaSistema::Dati));
    EXPECT_FALSE(ValoreGrezzo(HKEY_LOCAL_MACHINE, "SOFTWARE\\Fendra", "PercorsoPellor", &tipo).empty());
    // Undeclared: the component's folder, nothing written.
    EXPECT_EQ(Testo(d, "Percorso", {CVariant::Testo("Custom4")}), cartella);
    EXPECT_TRUE(ValoreGrezzo(HKEY_CURRENT_USER, "SOFTWARE\\Fendra", "PercorsoCustom4", &tipo).empty());
    // The leading word is taken off the name, which leaves nothing here: the answer is empty and a
    // message appears, but the call succeeds.
    EXPECT_EQ(Testo(d, "Percorso", {CVariant::Testo("Percorso")}), "");
    EXPECT_EQ(messaggi.Testi(), std::vector<CString>{"Wrong folder name 'Percorso'"});
    // Stored values come back normalised; writes of properties change nothing.
    CVariant r;
    ASSERT_EQ(d.ChiamaMetodo("ScriviPercorso", &r, {CVariant::Testo("clf"), CVariant::Testo("/dati//clf")}), S_OK);
    EXPECT_EQ(Testo(d, "Percorso", {CVariant::Testo("CLF")}), "/dati/clf/");
    // Writing the property returns S_OK yet has no effect; ScriviPercorso is the way to change a
    // folder.
    ASSERT_EQ(d.ScriviProprieta("PercorsoCLF", CVariant::Testo("/altro")), S_OK);
    ASSERT_EQ(d.LeggiProprieta("PercorsoCLF", &r), S_OK);
    EXPECT_EQ(r.ComeTesto(), "/dati/clf/");
    ASSERT_EQ(d.ChiamaMetodo("ScriviPercorso", &r, {CVariant::Testo("Nuova"), CVariant::Testo("/n")}), S_OK);
    EXPECT_EQ(Testo(d, "Percorso", {CVariant::Testo("Nuova")}), "/n/");

    // The table: N = 3 + 9 free slots; out-of-range indexes leave the outputs alone.
    ASSERT_EQ(d.ChiamaMetodo("TotalePercorsi", &r), S_OK);
    EXPECT_EQ(r.vt, VT_I2);
    EXPECT_EQ(r.iVal, 12);
    BSTR nome = AllocaBstr("x"), def = AllocaBstr("x"), valore = AllocaBstr("x"), filtro = AllocaBstr("x");
    CVariant refs[4] = {CVariant::RiferimentoTesto(&nome), CVariant::RiferimentoTesto(&def),
                        CVariant::RiferimentoTesto(&valore), CVariant::RiferimentoTesto(&filtro)};
    ASSERT_EQ(d.ChiamaMetodo("DatiPercorso", &r, {CVariant::Intero(1), refs[0], refs[1], refs[2], refs[3]}), S_OK);
    EXPECT_EQ(r.boolVal, VARIANT_TRUE);
    EXPECT_EQ(TestoDaBstr(nome), "CLF");
    EXPECT_EQ(TestoDaBstr(def), "<PROGRAM>Clf\\\\");
    EXPECT_EQ(TestoDaBstr(valore), "/dati/clf/");
    EXPECT_EQ(TestoDaBstr(filtro), "VANTREL");
    // Slots end at 12, so 13 is the first index past them. The four references still point at the
    // strings of the call before, hence the name must remain CLF.
    for (SHORT fuori : {SHORT(-1), SHORT(13)}) {
        ASSERT_EQ(d.ChiamaMetodo("DatiPercorso", &r, {CVariant::Intero(fuori), refs[0], refs[1], refs[2], refs[3]}), S_OK);
        EXPECT_EQ(r.boolVal, VARIANT_FALSE);
        EXPECT_EQ(TestoDaBstr(nome), "CLF");
    }
    for (BSTR b : {nome, def, valore, filtro}) SysFreeString(b);
}

// "<DOCUMENTI>" stands for the user's documents folder as xdg-user-dirs names it, the home folder
// when it names none that exists; a folder built on a documents-based folder follows it.
TEST_F(Componente, CartellaDocumentiDellUtente)
{
    MessaggiRegistrati messaggi;
    const CString cartella = Prepara("documenti", "FOLDERS = 2\nFOLDER1 = Disegni, <DOCUMENTI>, VANTREL\n"
                                                  "FOLDER2 = Sotto, <disegni>Sub/\n");
    const CString casa = CartellaTest() + "casa_documenti";
    fs::remove_all(casa.GetString());
    fs::create_directories((casa + "/config").GetString());
    // The old values are copied because setenv may invalidate the pointers getenv returned. After
    // that, xdg serves only to tell whether the variable was set, and its text is not read again.
    const std::string homePrima = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string xdgPrima = xdg ? xdg : "";
    // Both variables are moved: the configuration folder is where user-dirs.dirs is looked for,
    // and the home folder fills in $HOME inside it and is the fallback.
    setenv("HOME", casa, 1);
    setenv("XDG_CONFIG_HOME", casa + "/config", 1);
    struct Caso
    {
        const char* userDirs; // the line of user-dirs.dirs, none when null
        const char* crea;     // the folder made under the home folder, none when null
        const char* attesa;   // under the home folder
    };
    const Caso casi[] = {
        {nullptr, nullptr, "/"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Carte\"\n", "Carte", "/Carte/"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Manca\"\n", nullptr, "/"},
    };
    for (const Caso& c : casi) {
        // The first read of a folder stores its path, so without this the second case would still
        // get the answer of the first. The registration made by Prepara is not affected, as Crea
        // still works afterwards.
        SvuotaRegistroSoftware();
        fs::remove(((casa + "/config/user-dirs.dirs").GetString()));
        if (c.userDirs) std::ofstream((casa + "/config/user-dirs.dirs").GetString()) << c.userDirs;
        if (c.crea) fs::create_directories((casa + "/" + c.crea).GetString());
        CDispatchDriver d;
        ASSERT_EQ(Crea(d), S_OK);
        EXPECT_EQ(Testo(d, "Percorso", {CVariant::Testo("Disegni")}), casa + c.attesa) << (c.userDirs ? c.userDirs : "-");
        EXPECT_EQ(Testo(d, "Percorso", {CVariant::Testo("Sotto")}), casa + c.attesa + "Sub/");
    }
    setenv("HOME", homePrima.c_str(), 1);
    if (xdg) setenv("XDG_CONFIG_HOME", xdgPrima.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(messaggi.Testi().empty()) << (messaggi.Testi().empty() ? "" : messaggi.Testi()[0].GetString());
    (void)cartella;
}

TEST_F(Componente, TraduzioneDaDatabase)
{
    MessaggiRegistrati messaggi;
    const CString cartella = Prepara("testi", "FOLDERS=1\nFOLDER1=Testi,<PROGRAM>Testi/\n");
    fs::create_directories((cartella + "Testi").GetString());
    // Row 3 has no second text: the entry is known but untranslated, which the debug marks below
    // tell apart from a text that is not in the table.
    CreaDatabase(cartella + "Testi/ZevTradU.mdb", {
        {"P", "1", "pezzi", "pieces", "0", "20200101"},
        {"P", "2", "Attenzione", "Warning", "0", "20200101"},
        {"P", "3", "Vuoto", nullptr, "0", "20200101"},
        {"P", "4", "Porta l'unit\xE0", "Bring the unit", "0", "20200101"},
    });
    // Language 2 stored for the user.
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr), ERROR_SUCCESS);
    RegSetValueEx(h, "Lingua", 0, REG_SZ, reinterpret_cast<const BYTE*>("2"), 2);
    RegCloseKey(h);
    std::time_t ora = 1700000000;
    // The clock captures the local ora by reference, so raising ora moves the time without
    // waiting. For the same reason the handler must be replaced before the test ends and ora is
    // gone.
    const GestoreOra precedente = ImpostaGestoreOra([&] { return ora; });

    CDispatchDriver d;
    ASSERT_EQ(Crea(d), S_OK);
    EXPECT_TRUE(messaggi.Testi().empty()) << (messaggi.Testi().empty() ? "" : messaggi.Testi()[0].GetString());
    struct Caso { const char* testo; const char* atteso; };
    // Lookup ignores letter case, and a leading number, a closing colon or brackets are set aside
    // and put back around the translation: "12 pezzi:" gives "12 pieces:". A question mark is not
    // treated so, and "pezzi?" stays as it is. Attenzione at the start is translated on its own
    // and gets a colon before the rest.
    const Caso casi[] = {
        {"pezzi", "pieces"},
        {"PEZZI", "pieces"},
        {"12 pezzi:", "12 pieces:"},
        {"(pezzi)", "(pieces)"},
        {"pezzi?", "pezzi?"},
        {"Attenzione pezzi", "Warning: pieces"},
        {"ATTENZIONE", "Warning"},
        {"nessuno", "nessuno"},
        {"Porta l'unit\xE0", "Bring the unit"},
    };
    for (const Caso& c : casi) EXPECT_EQ(Testo(d, "Traduci", {CVariant::Testo(c.testo)}), c.atteso) << c.testo;
    EXPECT_EQ(Testo(d, "TraduciChiave", {CVariant::Testo("p"), CVariant::Testo("1")}), "pieces");
    EXPECT_EQ(Testo(d, "TraduciChiave", {CVariant::Testo("P"), CVariant::Testo("9")}), "???");
    // The rows made above hold only the program P; the PARAM entries come from the component,
    // which fills them in itself.
    EXPECT_EQ(Testo(d, "TraduciChiave", {CVariant::Testo("PARAM"), CVariant::Testo("01_SYS")}), "0");
    EXPECT_EQ(Testo(d, "TraduciChiave", {CVariant::Testo("PARAM"), CVariant::Testo("02_VAL")}), "\x80   euro");

    // Debug marks, and each missing text once in testi.txt.
    ASSERT_EQ(d.ScriviProprieta("DebugTraduzioni", CVariant::Booleano(true)), S_OK);
    ASSERT_EQ(d.ScriviProprieta("DebugTraduzioni", CVariant::Booleano(true)), S_OK);
    EXPECT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(Testo(d, "Traduci", {CVariant::Testo("nessuno")}), "{nessuno}");
    EXPECT_EQ(Testo(d, "Traduci", {CVariant::Testo("nessuno")}), "{nessuno}");
    EXPECT_EQ(Testo(d, "Traduci", {CVariant::Testo("Vuoto")}), "[Vuoto]");
    // Binary mode keeps the CR and LF of the log visible. The object is still alive here, so its
    // lines must already be on disk. The text nessuno was asked for twice and appears once.
    std::ifstream log((Testo(d, "PercorsoTemp") + "testi.txt").GetString(), std::ios::binary);
    const std::string contenuto((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(contenuto, "   MANCANTE:nessuno\r\nDA TRADURRE:Vuoto\r\n");
    d.ScriviProprieta("DebugTraduzioni", CVariant::Booleano(false));

    // After a pause the language is read again from the registry.
    RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr);
    RegSetValueEx(h, "Lingua", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);
    RegCloseKey(h);
    // The clock has not moved, so the language is still the remembered one although the registry
    // already says 1. Ten seconds later it is read again and pezzi comes back in its first
    // language.
    EXPECT_EQ(Testo(d, "Traduci", {CVariant::Testo("pezzi")}), "pieces");
    ora += 10;
    EXPECT_EQ(Testo(d, "Traduci", {CVariant::Testo("pezzi")}), "pezzi");
    ImpostaGestoreOra(precedente);
}

TEST_F(Componente, CopiaSpeditaEUnione)
{
    MessaggiRegistrati messaggi;
    const CString cartella = Prepara("unione", "FOLDERS=1\nFOLDER1=Testi,<PROGRAM>Testi/\n");
    const CString testi = cartella + "Testi/";
    fs::create_directories(testi.GetString());
    // A user copy whose version is "10.0.0": newer than 6.0.0, so it is merged, not replaced.
    CreaDatabase(testi + "ZevTradU.mdb", {
        {"P", "1", "uno", "one-customer", "1", "20200101"},
        {"P", "2", "due", "two-old", "0", "20200101"},
        {"P", "3", "tre", "three", "0", "20240101"},
    }, "10.0.0");
    // As text, "10.0.0" sorts before "6.0.0", so the parts must be compared as numbers or the user
    // copy would be taken for an old one.
    CreaDatabase(testi + "ZevTrad.mdb", {
        {"P", "1", "uno", "one-new", "0", "20240101"},
        {"P", "2", "due", "two-new", "0", "20240101"},
        {"P", "3", "TRE", "THREE", "0", "20250101"},
        {"P", "4", "quattro", "four", "0", "20240101"},
    });
    CDispatchDriver d;
    ASSERT_EQ(Crea(d), S_OK);
    EXPECT_TRUE(messaggi.Testi().empty()) << (messaggi.Testi().empty() ? "" : messaggi.Testi()[0].GetString());
    // The shipped file is renamed after use, so the next start does not merge it again. The user
    // copy has no .old twin because it was not replaced.
    EXPECT_FALSE(fs::exists((testi + "ZevTrad.mdb").GetString()));
    EXPECT_TRUE(fs::exists((testi + "ZevTrad.mdb.old").GetString()));
    EXPECT_FALSE(fs::exists((testi + "ZevTradU.mdb.old").GetString()));
    d.ScriviProprieta("Lingua", CVariant::Intero(2));
    struct Caso { const char* chiave; const char* atteso; };
    // Row 1 is older but marked as changed by the customer, so its text stays. Row 2 is unmarked
    // and older, so the shipped text wins. Row 3 is newer in the shipped file but differs only in
    // letter case, which does not count as a change. Row 4 is new and is added.
    const Caso casi[] = {{"1", "one-customer"}, {"2", "two-new"}, {"3", "three"}, {"4", "four"}};
    for (const Caso& c : casi)
        EXPECT_EQ(Testo(d, "TraduciChiave", {CVariant::Testo("P"), CVariant::Testo(c.chiave)}), c.atteso) << c.chiave;
}

TEST_F(Componente, CopiaSpeditaSenzaCopiaUtente)
{
    MessaggiRegistrati messaggi;
    const CString cartella = Prepara("spedita", "FOLDERS=1\nFOLDER1=Testi,<PROGRAM>Testi/\n");
    const CString testi = cartella + "Testi/";
    fs::create_directories(testi.GetString());
    CreaDatabase(testi + "ZevTrad.mdb", {{"P", "1", "uno", "one", "0", "20240101"}});
    CDispatchDriver d;
    ASSERT_EQ(Crea(d), S_OK);
    EXPECT_TRUE(fs::exists((testi + "ZevTradU.mdb").GetString()));
    EXPECT_TRUE(fs::exists((testi + "ZevTrad.mdb.old").GetString()));
    EXPECT_FALSE(fs::exists((testi + "ZevTrad.mdb").GetString()));
    // The unit rows were added to the user copy.
    EXPECT_EQ(Testo(d, "TraduciChiave", {CVariant::Testo("PARAM"), CVariant::Testo("04_SUP")}), "m\xB2  1000000");
    EXPECT_TRUE(messaggi.Testi().empty());
}

// An installed, read-only texts folder keeps the shipped database; the user copy lives in the
// user's data folder, which takes the shipped database over once per change of it.
TEST_F(Componente, TestiDiUnaInstallazioneDiSolaLettura)
{
    MessaggiRegistrati messaggi;
    const CString cartella = Prepara("installata", "FOLDERS=1\nFOLDER1=Testi,<PROGRAM>Testi/\n");
    const CString installata = cartella + "Testi/";
    const CString utente = CartellaDiSistema(CartellaSistema::Dati) + "Testi/";
    // The user's data folder is not part of the case's own folder, so its texts are cleared here
    // to make the first take-over start from nothing.
    fs::remove_all(utente.GetString());
    fs::create_directories(installata.GetString());
    CreaDatabase(installata + "ZevTrad.mdb", {{"P", "1", "uno", "one", "0", "20240101"}});
    // Without write permission on the folder no file in it can be made, renamed or removed, which
    // blocks the usual renaming to .old; the execute bit is needed to reach the files at all. The
    // folder is locked last, once the database is in place.
    const auto solaLettura = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec;
    fs::permissions((installata + "ZevTrad.mdb").GetString(), fs::perms::owner_read | fs::perms::group_read);
    fs::permissions(installata.GetString(), solaLettura);
    {
        CDispatchDriver d;
        ASSERT_EQ(Crea(d), S_OK);
        EXPECT_TRUE(messaggi.Testi().empty()) << (messaggi.Testi().empty() ? "" : messaggi.Testi()[0].GetString());
        d.ScriviProprieta("Lingua", CVariant::Intero(2));
        EXPECT_EQ(Testo(d, "TraduciChiave", {CVariant::Testo("P"), CVariant::Testo("1")}), "one");
        EXPECT_EQ(Testo(d, "Percorso", {CVariant::Testo("Testi")}), installata);
    }
    EXPECT_TRUE(fs::exists((installata + "ZevTrad.mdb").GetString())) << "the installed file stays";
    EXPECT_TRUE(fs::exists((utente + "ZevTradU.mdb").GetString()));
    EXPECT_TRUE(fs::exists((utente + "ZevTrad.mdb.old").GetString()));
    EXPECT_FALSE(fs::exists((utente + "ZevTrad.mdb").GetString()));

    // The same installed database is not taken over again: the user's corrections stay.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(utente + "ZevTradU.mdb", &db), SQLITE_OK);
        sqlite3_exec(db, "UPDATE Testi SET Testo_02='mine', ModificatoDalCliente=1 WHERE Progressivo='1'", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
        CDispatchDriver d;
        ASSERT_EQ(Crea(d), S_OK);
        // Language 2 is not set again here: the choice made through the first object was kept.
        EXPECT_EQ(Testo(d, "TraduciChiave", {CVariant::Testo("P"), CVariant::Testo("1")}), "mine");
    }
    // An update of the installation is merged into the user copy once.
    fs::permissions(installata.GetString(), fs::perms::owner_all);
    fs::remove((installata + "ZevTrad.mdb").GetString());
    CreaDatabase(installata + "ZevTrad.mdb", {{"P", "1", "uno", "one-new", "0", "20250101"}, {"P", "2", "due", "two", "0", "20250101"}});
    fs::permissions(installata.GetString(), solaLettura);
    {
        CDispatchDriver d;
        ASSERT_EQ(Crea(d), S_OK);
        d.ScriviProprieta("Lingua", CVariant::Intero(2));
        // The shipped row 1 now has a later date, but the customer's mark still outranks it; row 2
        // is new and arrives.
        EXPECT_EQ(Testo(d, "TraduciChiave", {CVariant::Testo("P"), CVariant::Testo("1")}), "mine");
        EXPECT_EQ(Testo(d, "TraduciChiave", {CVariant::Testo("P"), CVariant::Testo("2")}), "two");
    }
    EXPECT_TRUE(messaggi.Testi().empty()) << (messaggi.Testi().empty() ? "" : messaggi.Testi()[0].GetString());
    fs::permissions(installata.GetString(), fs::perms::owner_all);
}
