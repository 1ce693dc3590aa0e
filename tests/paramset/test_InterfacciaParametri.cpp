/*
 * Tests the component as a real shared library, called both through its interface's virtual table
 * and by name through IDispatch, and expects both ways to agree. The fixture copies the library
 * into a folder of its own with a declaration file and a texts database, registers the copy and
 * creates one object, to which the table pointer and the dispatch driver both lead. Crea has to
 * come first in a test, after SetUp has initialised COM and emptied the registry. The tests cover
 * the order and identifiers of the table, the results of the calls, and the library's windows
 * driven from the test program.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "paramset/InterfacciaParametri.h"
#include "paramset/windows/FormLingua.h"
#include "paramset/windows/FormMisure.h"
#include "platform/com/DispatchDriver.h"
#include "platform/com/FinestraComponente.h"
#include "platform/ui/ProvaDialoghi.h"
#include "platform/registry/Registry.h"
#include "support/Messaggi.h"
#include "support/Registro.h"

namespace fs = std::filesystem;

namespace {

// The slot of a virtual function in its table: in this ABI a pointer to a virtual member holds
// one plus the slot's byte offset.
template <class Membro>
size_t Posto(Membro membro)
{
    // A pointer to a member function takes two words here: the function part, which is used, and
    // the adjustment of the object pointer, which is ignored. On an ABI with another layout this
    // stops the build.
    static_assert(sizeof membro == 2 * sizeof(std::uintptr_t));
    std::uintptr_t p = 0;
    std::memcpy(&p, &membro, sizeof p);
    // With 8-byte pointers, a stored value of 57 means offset 56, which is slot 7.
    return (p - 1) / sizeof(void*);
}

// One object of the real library, reached both through the interface's table and by name.
class Anticipato : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // COM must be initialised before the object is created and closed only after both
        // references to it are released, which sets the order in TearDown.
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        SvuotaRegistroSoftware();
    }
    void TearDown() override
    {
        // Still null when Crea stopped early or was never called.
        if (m_p) m_p->Release();
        m_d.ReleaseDispatch();
        CoUninitialize();
    }

    // The library with its declaration file and a texts database holding two languages.
    void Crea(const char* nome)
    {
        m_cartella = CartellaTest() + nome + "/";
        fs::create_directories((m_cartella + "Testi").GetString());
        // The copy makes the test folder the component's program folder, so it finds the
        // declaration file and the database beside itself, and <PROGRAM> expands to this folder.
        // Overwriting lets the test run again over an earlier copy.
        fs::copy_file(ZEVPARAMSET_PATH, (m_cartella + "libZEVparamset.so").GetString(), fs::copy_options::overwrite_existing);
        // Both defaults lack the final slash except Testi, so CLF also shows that the component
        // adds it.
        std::ofstream((m_cartella + "Kelpmont.txt").GetString(), std::ios::binary)
            << "REGISTRYROOT=Fendra\nCUSTOMERCODE=42\nFOLDERS=2\nFOLDER1=CLF,<PROGRAM>Clf,VANTREL\nFOLDER2=Testi,<PROGRAM>Testi/\n";
        CreaDatabase(m_cartella + "Testi/ZevTradU.mdb");
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Fendra", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        // The language is stored before the object exists, so that it starts in language 2. The
        // size 2 counts the digit and its terminating zero.
        RegSetValueEx(h, "Lingua", 0, REG_SZ, reinterpret_cast<const BYTE*>("2"), 2);
        RegCloseKey(h);
        ASSERT_EQ(RegistraLibreriaComponente(m_cartella + "libZEVparamset.so"), S_OK);

        CLSID clsid{};
        // The identifier is looked up by program name, which works only once the copy has been
        // registered. The temporary string lives until the end of the call.
        ASSERT_EQ(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(TestoOle("ZEVparamset.Parametri").c_str()), &clsid), S_OK);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID__Parametri, reinterpret_cast<void**>(&m_p)), S_OK);
        ASSERT_NE(m_p, nullptr);
        IDispatch* dispatch = nullptr;
        ASSERT_EQ(m_p->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
        // The driver takes over the reference obtained from QueryInterface; TearDown gives it back
        // through ReleaseDispatch, separately from the one held by m_p.
        m_d.AttachDispatch(dispatch);
    }

    static void CreaDatabase(const CString& percorso)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(percorso, &db), SQLITE_OK);
        std::string sql = "CREATE TABLE Testi (Programma TEXT, Progressivo TEXT";
        // Column numbers always have two digits: 9 gives Testo_09 and 10 gives Testo_10.
        for (int l = 1; l <= 15; ++l) sql += ", Testo_" + std::string(l < 10 ? "0" : "") + std::to_string(l) + " TEXT";
        sql += ", ModificatoDalCliente INTEGER, DataModifica TEXT, DataCreazione TEXT, Tradotti TEXT, Commento TEXT,"
               " ChiaviRicerca TEXT);"
               "CREATE TABLE Versione (Versione TEXT); INSERT INTO Versione VALUES ('6.1.0');"
               "INSERT INTO Testi (Programma, Progressivo, Testo_01, Testo_02, ModificatoDalCliente, DataModifica) VALUES"
               " ('P', '1', 'pezzi', 'pieces', 0, '20200101');";
        // The database holds a single text, "pezzi", with the key P and 1; only language 2 has a
        // translation for it.
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // Calls a method by name and returns its result as text, ready to compare with a string from
    // the table call. A failed call is reported with the method's name, and the test goes on.
    CString PerNome(const char* nome, std::initializer_list<VARIANT> args = {})
    {
        CVariant r;
        EXPECT_EQ(m_d.ChiamaMetodo(nome, &r, args), S_OK) << nome;
        return r.ComeTesto();
    }

    VARIANT_BOOL Booleano(const char* nome)
    {
        CVariant r;
        EXPECT_EQ(m_d.ChiamaMetodo(nome, &r), S_OK) << nome;
        // The type is checked because boolVal means something only in a VT_BOOL result.
        EXPECT_EQ(r.vt, VT_BOOL) << nome;
        return r.boolVal;
    }

    CString m_cartella;
    _Parametri* m_p = nullptr;
    CDispatchDriver m_d;
};

} // namespace

// The interface's functions, in table order, against the identifiers of the calls by name.
TEST_F(Anticipato, OrdineDellaTabellaEIdentificatori)
{
    MessaggiRegistrati messaggi;
    Crea("ordine");
    enum Genere { Leggi, Scrivi, Metodo };
    // The id is only the low part of the identifier; the high part depends on whether the entry is
    // a property or a method.
    struct Voce { size_t posto; const char* nome; Genere genere; int id; };
    // The order of this list is itself under test: entry i must be slot 7 + i, so an entry added,
    // dropped or moved shifts all those after it. A property takes two slots, reading then
    // writing, with one identifier for both. The identifiers do not follow the table: it begins
    // with 0x22 and ends with 0x52.
    const Voce voci[] = {
        {Posto(&_Parametri::get_Programma), "Programma", Leggi, 0x22},
        {Posto(&_Parametri::put_Programma), "Programma", Scrivi, 0x22},
        {Posto(&_Parametri::LeggiParametroStringa), "LeggiParametroStringa", Metodo, 0x28},
        {Posto(&_Parametri::ScriviParametroStringa), "ScriviParametroStringa", Metodo, 0x29},
        {Posto(&_Parametri::CurrentUser), "CurrentUser", Metodo, 0x2A},
        {Posto(&_Parametri::LocalMachine), "LocalMachine", Metodo, 0x2B},
        {Posto(&_Parametri::get_Sezione), "Sezione", Leggi, 0x21},
        {Posto(&_Parametri::put_Sezione), "Sezione", Scrivi, 0x21},
        {Posto(&_Parametri::get_ModoDebug), "ModoDebug", Leggi, 0x20},
        {Posto(&_Parametri::put_ModoDebug), "ModoDebug", Scrivi, 0x20},
        {Posto(&_Parametri::LeggiParametro), "LeggiParametro", Metodo, 0x35},
        {Posto(&_Parametri::ScriviParametro), "ScriviParametro", Metodo, 0x36},
        {Posto(&_Parametri::Push), "Push", Metodo, 0x37},
        {Posto(&_Parametri::Pop), "Pop", Metodo, 0x38},
        {Posto(&_Parametri::RegistraDocumento), "RegistraDocumento", Metodo, 0x39},
        {Posto(&_Parametri::PercorsoTemp), "PercorsoTemp", Metodo, 0x3A},
        {Posto(&_Parametri::PercorsoPellor), "PercorsoPellor", Metodo, 0x3B},
        {Posto(&_Parametri::FileTemporaneo), "FileTemporaneo", Metodo, 0x3C},
        {Posto(&_Parametri::get_Lingua), "Lingua", Leggi, 0x1F},
        {Posto(&_Parametri::put_Lingua), "Lingua", Scrivi, 0x1F},
        {Posto(&_Parametri::CambiaLingua), "CambiaLingua", Metodo, 0x3E},
        {Posto(&_Parametri::GestionePercorsi), "GestionePercorsi", Metodo, 0x3F},
        {Posto(&_Parametri::SvuotaErrori), "SvuotaErrori", Metodo, 0x40},
        {Posto(&_Parametri::TraduciChiave), "TraduciChiave", Metodo, 0x41},
        {Posto(&_Parametri::Traduci), "Traduci", Metodo, 0x43},
        {Posto(&_Parametri::get_DebugTraduzioni), "DebugTraduzioni", Leggi, 0x1E},
        {Posto(&_Parametri::put_DebugTraduzioni), "DebugTraduzioni", Scrivi, 0x1E},
        {Posto(&_Parametri::get_VersioneProdotto), "VersioneProdotto", Leggi, 0x1D},
        {Posto(&_Parametri::put_VersioneProdotto), "VersioneProdotto", Scrivi, 0x1D},
        {Posto(&_Parametri::get_VersioneUpgrade), "VersioneUpgrade", Leggi, 0x1C},
        {Posto(&_Parametri::put_VersioneUpgrade), "VersioneUpgrade", Scrivi, 0x1C},
        {Posto(&_Parametri::RadReg), "RadReg", Metodo, 0x45},
        {Posto(&_Parametri::CodCli), "CodCli", Metodo, 0x46},
        {Posto(&_Parametri::PercorsoPrincipale), "PercorsoPrincipale", Metodo, 0x48},
        {Posto(&_Parametri::ScriviPercorso), "ScriviPercorso", Metodo, 0x49},
        {Posto(&_Parametri::Percorso), "Percorso", Metodo, 0x4B},
        {Posto(&_Parametri::get_DebugPercorsi), "DebugPercorsi", Leggi, 0x1B},
        {Posto(&_Parametri::put_DebugPercorsi), "DebugPercorsi", Scrivi, 0x1B},
        {Posto(&_Parametri::CambiaTesto), "CambiaTesto", Metodo, 0x4D},
        {Posto(&_Parametri::CambiaPercorsi), "CambiaPercorsi", Metodo, 0x4E},
        {Posto(&_Parametri::TotalePercorsi), "TotalePercorsi", Metodo, 0x4F},
        {Posto(&_Parametri::DatiPercorso), "DatiPercorso", Metodo, 0x50},
        {Posto(&_Parametri::get_PercorsoCLF), "PercorsoCLF", Leggi, 0x1A},
        {Posto(&_Parametri::put_PercorsoCLF), "PercorsoCLF", Scrivi, 0x1A},
        {Posto(&_Parametri::get_PercorsoCommesse), "PercorsoCommesse", Leggi, 0x19},
        {Posto(&_Parametri::put_PercorsoCommesse), "PercorsoCommesse", Scrivi, 0x19},
        {Posto(&_Parametri::get_PercorsoSaberline), "PercorsoSaberline", Leggi, 0x18},
        {Posto(&_Parametri::put_PercorsoSaberline), "PercorsoSaberline", Scrivi, 0x18},
        {Posto(&_Parametri::get_PercorsoDBTornex), "PercorsoDBTornex", Leggi, 0x17},
        {Posto(&_Parametri::put_PercorsoDBTornex), "PercorsoDBTornex", Scrivi, 0x17},
        {Posto(&_Parametri::get_PercorsoDBGruppo), "PercorsoDBGruppo", Leggi, 0x16},
        {Posto(&_Parametri::put_PercorsoDBGruppo), "PercorsoDBGruppo", Scrivi, 0x16},
        {Posto(&_Parametri::get_PercorsoDBLocale), "PercorsoDBLocale", Leggi, 0x15},
        {Posto(&_Parametri::put_PercorsoDBLocale), "PercorsoDBLocale", Scrivi, 0x15},
        {Posto(&_Parametri::get_PercorsoDef), "PercorsoDef", Leggi, 0x14},
        {Posto(&_Parametri::put_PercorsoDef), "PercorsoDef", Scrivi, 0x14},
        {Posto(&_Parametri::get_PercorsoDff), "PercorsoDff", Leggi, 0x13},
        {Posto(&_Parametri::put_PercorsoDff), "PercorsoDff", Scrivi, 0x13},
        {Posto(&_Parametri::get_PercorsoDFFGruppo), "PercorsoDFFGruppo", Leggi, 0x12},
        {Posto(&_Parametri::put_PercorsoDFFGruppo), "PercorsoDFFGruppo", Scrivi, 0x12},
        {Posto(&_Parametri::get_PercorsoDFFLocale), "PercorsoDFFLocale", Leggi, 0x11},
        {Posto(&_Parametri::put_PercorsoDFFLocale), "PercorsoDFFLocale", Scrivi, 0x11},
        {Posto(&_Parametri::get_PercorsoDwg), "PercorsoDwg", Leggi, 0x10},
        {Posto(&_Parametri::put_PercorsoDwg), "PercorsoDwg", Scrivi, 0x10},
        {Posto(&_Parametri::get_PercorsoDxf), "PercorsoDxf", Leggi, 0x0F},
        {Posto(&_Parametri::put_PercorsoDxf), "PercorsoDxf", Scrivi, 0x0F},
        {Posto(&_Parametri::get_PercorsoEps), "PercorsoEps", Leggi, 0x0E},
        {Posto(&_Parametri::put_PercorsoEps), "PercorsoEps", Scrivi, 0x0E},
        {Posto(&_Parametri::get_PercorsoESSI), "PercorsoESSI", Leggi, 0x0D},
        {Posto(&_Parametri::put_PercorsoESSI), "PercorsoESSI", Scrivi, 0x0D},
        {Posto(&_Parametri::get_PercorsoIges), "PercorsoIges", Leggi, 0x0C},
        {Posto(&_Parametri::put_PercorsoIges), "PercorsoIges", Scrivi, 0x0C},
        {Posto(&_Parametri::get_PercorsoISO), "PercorsoISO", Leggi, 0x0B},
        {Posto(&_Parametri::put_PercorsoISO), "PercorsoISO", Scrivi, 0x0B},
        {Posto(&_Parametri::get_PercorsoISOSaberline), "PercorsoISOSaberline", Leggi, 0x0A},
        {Posto(&_Parametri::put_PercorsoISOSaberline), "PercorsoISOSaberline", Scrivi, 0x0A},
        {Posto(&_Parametri::get_PercorsoLastre), "PercorsoLastre", Leggi, 0x09},
        {Posto(&_Parametri::put_PercorsoLastre), "PercorsoLastre", Scrivi, 0x09},
        {Posto(&_Parametri::get_PercorsoMR), "PercorsoMR", Leggi, 0x08},
        {Posto(&_Parametri::put_PercorsoMR), "PercorsoMR", Scrivi, 0x08},
        {Posto(&_Parametri::get_PercorsoPlt), "PercorsoPlt", Leggi, 0x07},
        {Posto(&_Parametri::put_PercorsoPlt), "PercorsoPlt", Scrivi, 0x07},
        {Posto(&_Parametri::get_PercorsoPostProc), "PercorsoPostProc", Leggi, 0x06},
        {Posto(&_Parametri::put_PercorsoPostProc), "PercorsoPostProc", Scrivi, 0x06},
        {Posto(&_Parametri::get_PercorsoProgettiBrolvik), "PercorsoProgettiBrolvik", Leggi, 0x05},
        {Posto(&_Parametri::put_PercorsoProgettiBrolvik), "PercorsoProgettiBrolvik", Scrivi, 0x05},
        {Posto(&_Parametri::get_PercorsoProgettiGlimhaven), "PercorsoProgettiGlimhaven", Leggi, 0x04},
        {Posto(&_Parametri::put_PercorsoProgettiGlimhaven), "PercorsoProgettiGlimhaven", Scrivi, 0x04},
        {Posto(&_Parametri::get_PercorsoQDX), "PercorsoQDX", Leggi, 0x03},
        {Posto(&_Parametri::put_PercorsoQDX), "PercorsoQDX", Scrivi, 0x03},
        {Posto(&_Parametri::get_VersioneProdottoMarmo), "VersioneProdottoMarmo", Leggi, 0x02},
        {Posto(&_Parametri::put_VersioneProdottoMarmo), "VersioneProdottoMarmo", Scrivi, 0x02},
        {Posto(&_Parametri::get_VersioneProdottoVetro), "VersioneProdottoVetro", Leggi, 0x01},
        {Posto(&_Parametri::put_VersioneProdottoVetro), "VersioneProdottoVetro", Scrivi, 0x01},
        {Posto(&_Parametri::get_VersioneProdottoVetroCam), "VersioneProdottoVetroCam", Leggi, 0x00},
        {Posto(&_Parametri::put_VersioneProdottoVetroCam), "VersioneProdottoVetroCam", Scrivi, 0x00},
        {Posto(&_Parametri::ControllaValori), "ControllaValori", Metodo, 0x52},
    };
    // The loop checks only the entries present, so this count is what notices one missing at the
    // end.
    ASSERT_EQ(std::size(voci), 97u);
    // IUnknown's three functions and IDispatch's four come first.
    for (size_t i = 0; i < std::size(voci); ++i) {
        const Voce& v = voci[i];
        // get_Programma, entry 0, is slot 7, and ControllaValori, entry 96, is slot 103.
        EXPECT_EQ(v.posto, 7 + i) << v.nome;
        DISPID id = 0;
        ASSERT_EQ(m_d.CercaId(v.nome, &id), S_OK) << v.nome;
        // Properties start at 0x68030000 and methods at 0x60030000: Programma is 0x68030022 and
        // Push 0x60030037.
        EXPECT_EQ(id, (v.genere == Metodo ? 0x60030000 : 0x68030000) + v.id) << v.nome;
    }
}

TEST_F(Anticipato, ChiamateComePerNome)
{
    MessaggiRegistrati messaggi;
    Crea("chiamate");
    ASSERT_TRUE(messaggi.Testi().empty()) << messaggi.Testi()[0].GetString();
    // One object: the interface, IDispatch and IUnknown lead to it.
    _Parametri* altro = nullptr;
    ASSERT_EQ(m_d.m_lpDispatch->QueryInterface(IID__Parametri, reinterpret_cast<void**>(&altro)), S_OK);
    // Asking the dispatch pointer for the interface gives back the very same pointer, so state set
    // one way is visible the other way. The request adds a reference, which is released at once.
    EXPECT_EQ(altro, m_p);
    altro->Release();

    CBstr b;
    ASSERT_EQ(m_p->RadReg(&b), S_OK);
    EXPECT_EQ(b.Testo(), "SOFTWARE\\Fendra");
    EXPECT_EQ(b.Testo(), PerNome("RadReg"));
    ASSERT_EQ(m_p->CodCli(&b), S_OK);
    EXPECT_EQ(b.Testo(), "42");

    // The selection set through the table is the one calls by name see.
    CBstr programma("Vantrel"), sezione("Prova");
    // The setters take the address of a BSTR. This variable only borrows the string, which the
    // CBstr still owns and frees.
    BSTR rif = programma;
    ASSERT_EQ(m_p->put_Programma(&rif), S_OK);
    rif = sezione;
    ASSERT_EQ(m_p->put_Sezione(&rif), S_OK);
    CVariant r;
    ASSERT_EQ(m_d.LeggiProprieta("Sezione", &r), S_OK);
    EXPECT_EQ(r.ComeTesto(), "Prova");
    ASSERT_EQ(m_p->get_Programma(&b), S_OK);
    EXPECT_EQ(b.Testo(), "Vantrel");

    // A value of each type written through the table reads back the same both ways.
    struct Caso { const char* nome; CVariant valore; };
    const Caso casi[] = {
        {"Intero", CVariant::Intero(-7)}, {"Lungo", CVariant::Lungo(0x01020304)}, {"Singolo", CVariant::Singolo(1.5f)},
        {"Doppio", CVariant::Doppio(2.25)}, {"Vero", CVariant::Booleano(true)}, {"Testo", CVariant::Testo("ab")},
    };
    // Each value is written through the table and read back both ways; the type is compared as
    // well as the text, since 1.5 as a float and as a double would look alike in text.
    for (const Caso& c : casi) {
        CBstr nome(c.nome);
        CVariant valore = c.valore, vuoto;
        ASSERT_EQ(m_p->ScriviParametro(&nome, &valore, &vuoto), S_OK) << c.nome;
        // Writing returns no value, so the result stays empty.
        EXPECT_EQ(vuoto.vt, VT_EMPTY);
        CVariant anticipato, perNome;
        ASSERT_EQ(m_p->LeggiParametro(&nome, &valore, &anticipato), S_OK);
        ASSERT_EQ(m_d.ChiamaMetodo("LeggiParametro", &perNome, {CVariant::Testo(c.nome), c.valore}), S_OK);
        EXPECT_EQ(anticipato.vt, c.valore.vt) << c.nome;
        EXPECT_EQ(perNome.vt, c.valore.vt) << c.nome;
        EXPECT_EQ(anticipato.ComeTesto(), c.valore.ComeTesto()) << c.nome;
        EXPECT_EQ(perNome.ComeTesto(), c.valore.ComeTesto()) << c.nome;
    }
    CBstr chiave("Stringa"), valore("uno");
    ASSERT_EQ(m_p->ScriviParametroStringa(chiave, valore), S_OK);
    // An optional argument left out must still be passed through the table, as a special "omitted"
    // value; by name it is simply not given.
    ASSERT_EQ(m_p->LeggiParametroStringa(chiave, CVariant::Omesso(), &b), S_OK);
    EXPECT_EQ(b.Testo(), "uno");
    EXPECT_EQ(PerNome("LeggiParametroStringa", {CVariant::Testo("Stringa")}), "uno");
    VARIANT_BOOL vero = VARIANT_TRUE, letto = 0;
    ASSERT_EQ(m_p->put_ModoDebug(&vero), S_OK);
    ASSERT_EQ(m_p->get_ModoDebug(&letto), S_OK);
    // VARIANT_TRUE is -1, not 1, and must come back unchanged.
    EXPECT_EQ(letto, -1);
    ASSERT_EQ(m_d.LeggiProprieta("ModoDebug", &r), S_OK);
    EXPECT_EQ(r.boolVal, -1);
    // Debug mode is switched off again so that it cannot affect the checks that follow.
    vero = VARIANT_FALSE;
    m_p->put_ModoDebug(&vero);

    // Folders: by name, through a folder property and from the table of declarations.
    for (const char* nome : {"clf", "Testi", "Assente"}) {
        // "clf" differs in case from the declared CLF, and "Assente" is not declared at all; both
        // ways must treat them alike.
        ASSERT_EQ(m_p->Percorso(CBstr(nome), &b), S_OK);
        EXPECT_EQ(b.Testo(), PerNome("Percorso", {CVariant::Testo(nome)})) << nome;
    }
    // The string still holds the answer of the last turn: an undeclared folder gives the program
    // folder.
    EXPECT_EQ(b.Testo(), m_cartella);
    CVariant clf;
    ASSERT_EQ(m_p->get_PercorsoCLF(&clf), S_OK);
    EXPECT_EQ(clf.vt, VT_BSTR);
    EXPECT_EQ(clf.ComeTesto(), m_cartella + "Clf/");
    short totale = 0;
    ASSERT_EQ(m_p->TotalePercorsi(&totale), S_OK);
    ASSERT_EQ(m_d.ChiamaMetodo("TotalePercorsi", &r), S_OK);
    EXPECT_EQ(totale, r.iVal);
    // The strings start as "x" so that the check below proves each one was replaced.
    CBstr nome("x"), predefinito("x"), cartella("x"), filtro("x");
    VARIANT_BOOL esiste = 0;
    // Folders are counted from 1. The default comes back as declared, with its macro, while the
    // folder itself is expanded and ends with a slash.
    ASSERT_EQ(m_p->DatiPercorso(1, &nome, &predefinito, &cartella, &filtro, &esiste), S_OK);
    EXPECT_EQ(esiste, VARIANT_TRUE);
    EXPECT_EQ(nome.Testo() + "|" + predefinito.Testo() + "|" + cartella.Testo() + "|" + filtro.Testo(),
              "CLF|<PROGRAM>Clf|" + m_cartella + "Clf/|VANTREL");
    CBstr intatto("x");
    rif = intatto;
    // A number past the end is not an error: the call succeeds, says that the folder does not
    // exist and leaves the caller's string alone, the same pointer with the same text.
    ASSERT_EQ(m_p->DatiPercorso(99, &rif, &predefinito, &cartella, &filtro, &esiste), S_OK);
    EXPECT_EQ(esiste, VARIANT_FALSE);
    EXPECT_EQ(rif, static_cast<BSTR>(intatto));
    EXPECT_EQ(TestoDaBstr(rif), "x");

    // Translation into language 2, with and without the optional characters.
    short lingua = 0;
    ASSERT_EQ(m_p->get_Lingua(&lingua), S_OK);
    EXPECT_EQ(lingua, 2);
    CVariant omesso = CVariant::Omesso();
    for (const char* testo : {"pezzi", "(pezzi)", "nessuno"}) {
        ASSERT_EQ(m_p->Traduci(CBstr(testo), &omesso, &b), S_OK);
        EXPECT_EQ(b.Testo(), PerNome("Traduci", {CVariant::Testo(testo)})) << testo;
    }
    // A null pointer for the optional argument counts as omitted.
    ASSERT_EQ(m_p->Traduci(CBstr("pezzi"), nullptr, &b), S_OK);
    EXPECT_EQ(b.Testo(), "pieces");
    // The key "p" finds the row stored under "P".
    ASSERT_EQ(m_p->TraduciChiave(CBstr("p"), CBstr("1"), &omesso, &b), S_OK);
    EXPECT_EQ(b.Testo(), "pieces");
    EXPECT_TRUE(messaggi.Testi().empty());

    // An error the component does not foresee (its table gone from under it): a failure code
    // here, an exception by name.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_cartella + "Testi/ZevTradU.mdb", &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "ALTER TABLE Testi RENAME TO Altro", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_EQ(m_p->TraduciChiave(CBstr("P"), CBstr("1"), &omesso, &b), E_FAIL);
    // On failure the result string is set to null, so the earlier "pieces" cannot be taken for an
    // answer.
    EXPECT_EQ(static_cast<BSTR>(b), nullptr);
    EXCEPINFO eccezione{};
    ASSERT_EQ(m_d.ChiamaMetodo("TraduciChiave", &r, {CVariant::Testo("P"), CVariant::Testo("1")}, &eccezione),
              DISP_E_EXCEPTION);
    // By name the same failure carries its details: the component as source and a description that
    // mentions the table.
    EXPECT_EQ(TestoDaBstr(eccezione.bstrSource), "ZEVparamset");
    EXPECT_NE(TestoDaBstr(eccezione.bstrDescription).Find("Testi"), -1) << TestoDaBstr(eccezione.bstrDescription);
    // The strings of the exception belong to the caller, who has to free them.
    SysFreeString(eccezione.bstrSource);
    SysFreeString(eccezione.bstrDescription);
    SysFreeString(eccezione.bstrHelpFile);
    EXPECT_EQ(m_p->SvuotaErrori(), S_OK);

    // A window member not yet made: nothing changed; results need somewhere to go.
    VARIANT_BOOL cambiato = VARIANT_TRUE;
    ASSERT_EQ(m_p->GestionePercorsi(&cambiato), S_OK);
    EXPECT_EQ(cambiato, VARIANT_FALSE);
    // A null address for a result or for a new value is refused with E_POINTER instead of being
    // used.
    EXPECT_EQ(m_p->RadReg(nullptr), E_POINTER);
    EXPECT_EQ(m_p->put_Programma(nullptr), E_POINTER);
}

// The library has its own window layer: its language window reaches the program's dialog test
// hook by template id and is driven there by control id.
TEST_F(Anticipato, FinestraDelComponenteRispostaDalProgramma)
{
    MessaggiRegistrati messaggi;
    Crea("finestra");
    {
        // Nobody answers: the window ends as cancelled and nothing changes.
        DialoghiRegistrati dialoghi;
        EXPECT_EQ(Booleano("CambiaLingua"), VARIANT_FALSE);
        ASSERT_EQ(dialoghi.Aperti().size(), 1u);
        EXPECT_EQ(dialoghi.Aperti()[0].idModello, IDD_FORM_LINGUA);
        EXPECT_FALSE(dialoghi.Aperti()[0].gestito);
        EXPECT_EQ(dialoghi.Aperti()[0].risultato, IDCANCEL);
    }
    DialoghiRegistrati dialoghi;
    // The starting values are the opposite of what is expected, so the checks after the call fail
    // if the actions never run.
    bool preselezionata = false, altre = true;
    CString titolo;
    dialoghi.Registra(IDD_FORM_LINGUA, [&](CWnd& w) {
        // The window comes from the library's own window layer, so it is driven through
        // CFinestraComponente and control ids rather than through the program's control classes.
        auto* f = dynamic_cast<CFinestraComponente*>(&w);
        ASSERT_NE(f, nullptr);
        titolo = f->Titolo();
        // The option buttons follow the languages, starting with language 1 at ID_OPTION1: + 1 is
        // language 2, the current one, and + 6 is language 7.
        preselezionata = f->Selezionato(ID_OPTION1 + 1);
        altre = f->Selezionato(ID_OPTION1) || f->Selezionato(ID_OPTION1 + 6);
        EXPECT_TRUE(f->SalvaImmagine(CString(VANTREL_CARTELLA_BUILD) + "/paramset_finestra_componente.png"));
        f->Clicca(ID_OPTION1 + 6);
        // Choosing an option does not close the window; only the confirm button ends it, with
        // IDOK.
        EXPECT_FALSE(f->Terminata());
        f->Clicca(ID_COMMAND1);
        EXPECT_TRUE(f->Terminata());
    });
    EXPECT_EQ(Booleano("CambiaLingua"), VARIANT_TRUE);
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_TRUE(dialoghi.Aperti()[0].gestito);
    EXPECT_EQ(dialoghi.Aperti()[0].risultato, IDOK);
    EXPECT_TRUE(preselezionata);
    EXPECT_FALSE(altre);
    EXPECT_FALSE(titolo.IsEmpty());
    short lingua = 0;
    ASSERT_EQ(m_p->get_Lingua(&lingua), S_OK);
    EXPECT_EQ(lingua, 7);
    // A window the component opens from one of its own windows reaches the program as well.
    DialoghiRegistrati annidati;
    CString valuta;
    annidati.Registra(IDD_FORM_LINGUA, [&](CWnd& w) {
        auto& f = dynamic_cast<CFinestraComponente&>(w);
        f.Clicca(ID_OPTION1 + 1);
        // The units window opens inside this click, and its actions below run to the end before
        // the click returns. Esc then closes the language window.
        f.Clicca(ID_CMDMISURE);
        f.Premi(VK_ESCAPE);
    });
    annidati.Registra(IDD_FORM_MISURE, [&](CWnd& w) {
        auto& f = dynamic_cast<CFinestraComponente&>(w);
        EXPECT_TRUE(f.Selezionato(ID_OPTSISTEMA));
        EXPECT_FALSE(f.Abilitato(ID_CONFERMA_MISURE));
        // The confirm button is off until a value is edited.
        f.ImpostaTesto(ID_TXTMISURE + 2, "25");
        EXPECT_TRUE(f.Abilitato(ID_CONFERMA_MISURE));
        valuta = f.Testo(ID_CBOVALUTA);
        f.Premi(VK_ESCAPE);
    });
    // Language 2 was clicked but the window was left with Esc, so nothing counts as changed.
    EXPECT_EQ(Booleano("CambiaLingua"), VARIANT_FALSE);
    ASSERT_EQ(annidati.Aperti().size(), 2u);
    // Windows are recorded in the order they open, so the nested one comes second even though it
    // closes first.
    EXPECT_EQ(annidati.Aperti()[1].idModello, IDD_FORM_MISURE);
    EXPECT_EQ(annidati.Aperti()[1].risultato, IDCANCEL);
    // The byte 0x80 is the euro sign in code page 1252.
    EXPECT_EQ(valuta, "\x80   = EURO");
    EXPECT_TRUE(messaggi.Testi().empty());
}
