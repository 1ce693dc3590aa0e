#include <gtest/gtest.h>

#include <QApplication>

#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

#include "integration/ComponentiEsterni.h"
#include "integration/Traduzione.h"
#include "platform/com/Unknown.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/core/Utf8.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/CWnd.h"
#include "support/Messaggi.h"

void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

namespace {

class TabellaStringhe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_precedente = ImpostaCaricatoreStringhe([](UINT id, CString& t) {
            switch (id) {
            case 10: t = "Citt{a} e caff{E}\\nPi{u} {o}{i}"; return true;
            case 11: t = "Disegna un segmento per due punti\nSegmento"; return true;
            case 12: t = "\nSolo suggerimento"; return true;
            case 13: t = "CTRL+{a}"; return true;
            case 14: t = "File %1 non trovato (&1)"; return true;
            case 15: t = "Uno\\nDue\\n\\nTre"; return true;
            case 16: t = "Salvare le modifiche?"; return true;
            default: return false;
            }
        });
    }
    void TearDown() override { ImpostaCaricatoreStringhe(m_precedente); }
    CaricatoreStringhe m_precedente;
};

TEST_F(TabellaStringhe, EscapesAndLineBreaksOfTheProgramsLanguage)
{
    EXPECT_EQ(TraduciStringa(10u), CString("Citt\xE0 e caff\xE9\nPi\xF9 \xF2\xEC"));
    CString t("prima");
    TraduciStringa(t, 99);
    EXPECT_TRUE(t.IsEmpty()) << "an id without an entry gives an empty text";
    EXPECT_EQ(TraduciStringa(13u), CString("CTRL+{a}")) << "shortcut texts are left alone";
}

TEST_F(TabellaStringhe, TipAndDescriptionOfACommand)
{
    EXPECT_EQ(CaricaSuggerimento(11), CString("Segmento"));
    EXPECT_EQ(CaricaDescrizione(11), CString("Disegna un segmento per due punti"));
    // A line feed in first place does not split the text.
    EXPECT_EQ(CaricaDescrizione(12), CString("\nSolo suggerimento"));
    EXPECT_EQ(CaricaSuggerimento(99), CString());
}

TEST_F(TabellaStringhe, FillingMessagesAndCombos)
{
    CString t;
    TraduciFormatta1(t, 14, "a.dxf");
    EXPECT_EQ(t, CString("File a.dxf non trovato (a.dxf)"));
    EXPECT_EQ(TraduciSostituisci("Lati: %1", "4"), CString("Lati: 4"));

    MessaggiRegistrati messaggi;
    messaggi.Rispondi(IDNO);
    EXPECT_EQ(MessaggioDaId(16, MB_YESNO | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_EQ(messaggi.Mostrati()[0].testo, CString("Salvare le modifiche?"));
    EXPECT_EQ(messaggi.Mostrati()[0].tipo, MB_YESNO | MB_ICONQUESTION);

    CWnd padre;
    ASSERT_TRUE(padre.CreateEx(0, "VantrelProvaCombo", "C", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 100), &padre, 5));
    RiempiComboDaStringa(&combo, 15);
    ASSERT_EQ(combo.GetCount(), 3) << "empty lines are skipped";
    CString voce;
    combo.GetLBText(2, voce);
    EXPECT_EQ(voce, CString("Tre"));
    padre.DestroyWindow();
}

TEST(MostraUltimoErrore, SystemTextUnderTheTranslatedCaption)
{
    MessaggiRegistrati messaggi;
    SetLastError(ERROR_FILE_NOT_FOUND);
    MostraUltimoErrore();
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_EQ(messaggi.Mostrati()[0].testo, CString("The system cannot find the file specified."));
    EXPECT_EQ(messaggi.Mostrati()[0].titolo, CString("Errore"));
    EXPECT_EQ(messaggi.Mostrati()[0].tipo & MB_ICONMASK, MB_ICONERROR);
}

TEST(SostituisciEscapeWide, RunsBecomeOneCharacterAndTheStringIsKeptWhenNothingMatches)
{
    const struct
    {
        const char16_t* prima;
        const char* modello;
        unsigned codice;
        const char16_t* dopo;
    } casi[] = {
        {u"Citt{a}", "{a}", 0xE0, u"Citt\u00E0"},
        {u"{a}{a}x{a", "{a}", 0x1E0, u"\u00E0\u00E0x{a"}, // low byte only; an unclosed escape stays
        {u"{E}{e}", "{E}", 0xE9, u"\u00E9{e}"},
        {u"", "{a}", 0xE0, u""},
    };
    for (const auto& c : casi) {
        BSTR s = SysAllocString(c.prima);
        SostituisciEscapeWide(&s, c.modello, c.codice);
        EXPECT_EQ(std::u16string(s, SysStringLen(s)), std::u16string(c.dopo));
        SysFreeString(s);
    }
    BSTR s = SysAllocString(u"niente");
    const BSTR prima = s;
    SostituisciEscapeWide(&s, "{a}", 0xE0);
    EXPECT_EQ(s, prima) << "no replacement: the same string";
    SysFreeString(s);
}

// The parameters component as the translation sees it: "Traduci" answers from a dictionary,
// keeping the blanks around a known core as the component's trimming does; everything else
// comes back unchanged.
class TraduttoreFinto : public IDispatch
{
public:
    std::map<std::u16string, std::u16string> dizionario;
    std::vector<std::u16string> chiesti;
    std::vector<std::u16string> secondi;
    bool senzaMembro = false;
    std::u16string testoCheFallisce;

    HRESULT QueryInterface(REFIID iid, void** o) override
    {
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *o = this;
            return S_OK;
        }
        *o = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT* n) override { *n = 0; return S_OK; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* nomi, UINT, LCID, DISPID* id) override
    {
        if (senzaMembro || std::u16string(nomi[0]) != u"Traduci") return DISP_E_UNKNOWNNAME;
        *id = 7;
        return S_OK;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* p, VARIANT* r, EXCEPINFO*, UINT*) override
    {
        if (id != 7 || !(flags & DISPATCH_METHOD) || p->cArgs != 2 || p->rgvarg[0].vt != VT_BSTR || p->rgvarg[1].vt != VT_BSTR)
            return DISP_E_BADPARAMCOUNT;
        const BSTR b = p->rgvarg[1].bstrVal;
        const std::u16string testo(b ? b : u"", SysStringLen(b));
        chiesti.push_back(testo);
        secondi.push_back(std::u16string(p->rgvarg[0].bstrVal ? p->rgvarg[0].bstrVal : u""));
        if (!testoCheFallisce.empty() && testo == testoCheFallisce) return E_FAIL;
        std::u16string risposta = testo;
        const auto inizio = testo.find_first_not_of(u' ');
        const auto fine = testo.find_last_not_of(u' ');
        if (auto it = dizionario.find(testo); it != dizionario.end()) {
            risposta = it->second;
        } else if (inizio != std::u16string::npos) {
            auto nucleo = dizionario.find(testo.substr(inizio, fine - inizio + 1));
            if (nucleo != dizionario.end()) risposta = testo.substr(0, inizio) + nucleo->second + testo.substr(fine + 1);
        }
        r->vt = VT_BSTR;
        r->bstrVal = SysAllocStringLen(risposta.data(), static_cast<UINT>(risposta.size()));
        return S_OK;
    }
};

// An integration object whose parameters component is the fake, in language 2.
class TraduzioneComponente : public ::testing::Test
{
protected:
    void SetUp() override
    {
        {
            MessaggiRegistrati nascosti; // the real components are not installed here
            m_componenti = std::make_unique<CComponentiEsterni>();
        }
        m_componenti->m_pDispParametri = &m_finto;
        m_componenti->m_bParametri = true;
        m_componenti->m_strLingua = "2";
        m_finto.dizionario = {
            {u"parola", u"word"},   {u"altro", u"other"},      {u"Apri", u"Open"},
            {u"Esci", u"Quit"},     {u"File", u"Archive"},     {u"Salvare", u"Save"},
            {u"a1", u"b1"},         {u"Citt\u00E0", u"City"}, {u"Uno\\nDue", u"One\\nTwo"},
            {u"Ciao", u"Hello"},    {u"Modifica", u"Edit"},    {u"Titolo", u"Title"},
            {u"Etichetta", u"Label"}, {u"&Pulsante", u"&Button"},
        };
        ImpostaComponentiTraduzione(m_componenti.get());
    }
    void TearDown() override
    {
        ImpostaComponentiTraduzione(nullptr);
        m_componenti.reset();
    }
    TraduttoreFinto m_finto;
    std::unique_ptr<CComponentiEsterni> m_componenti;
};

TEST_F(TraduzioneComponente, SplittingRulesOfTextsWithoutTranslation)
{
    const struct
    {
        const char* testo;
        const char* daTogliere;
        const char* atteso;
    } casi[] = {
        {"A1", "", "A1"},
        {"A2", "", "A2"},
        {"CTRL+Citt{a}", "", "CTRL+Citt{a}"}, // untouched, escapes included
        {"a1", "", "b1"},
        {"&Apri", "&", "Open"},
        {"parola (altro)", "", "word (other)"},
        // No translation at all: one blank before the parenthesis, as written.
        {"nulla (niente)", "", "nulla (niente)"},
        {"nulla(niente)", "", "nulla (niente)"},
        {"(altro)", "", "(altro)"}, // a parenthesis in first place does not split
        {"Apri\tCtrl+O", "", "Open\tCtrl+O"},
        {"\tApri+Esci", "", "\tApri+Esci"}, // a leading tab is the separator found: no split
        {"Apri+Esci", "", "Open+Quit"},
        {"+Apri", "", "+Apri"},
        {"Salvare?", "", "Save?"},
        {"?", "", "?"},
        {"Uno\nDue", "", "One\nTwo"},     // sent as backslash-n, answered the same way
        {"Ciao\\nmondo", "", "Ciao\nmondo"},
        {"Citt{a}", "", "City"},
        {"{x} e {E}", "", "{x} e \xE9"},
    };
    for (const auto& c : casi) EXPECT_EQ(TraduciTesto(c.testo, c.daTogliere), CString(c.atteso)) << c.testo;
}

TEST_F(TraduzioneComponente, ShortcutsAreNeverSentAndTheSecondTextIsEmpty)
{
    TraduciTesto("CTRL+S");
    TraduciTesto("A1");
    EXPECT_TRUE(m_finto.chiesti.empty());
    TraduciTesto("+Apri");
    ASSERT_EQ(m_finto.chiesti.size(), 1u) << "a text whose only separator is a leading + is asked once, whole";
    EXPECT_EQ(m_finto.secondi[0], u"");
    m_finto.chiesti.clear();
    TraduciTesto("Salvare?");
    EXPECT_EQ(m_finto.chiesti, (std::vector<std::u16string>{u"Salvare?", u"Salvare"}));
}

TEST_F(TraduzioneComponente, FoundFlagFollowsTheComponentsAnswer)
{
    bool trovato = true;
    EXPECT_EQ(TraduciUno("ignoto{a}", &trovato), CString("ignoto\xE0"));
    EXPECT_FALSE(trovato) << "an answer equal to the text sent means no translation";
    EXPECT_EQ(TraduciUno("Apri", &trovato), CString("Open"));
    EXPECT_TRUE(trovato);

    // Failed call or missing member: the text, with its escapes replaced, and nothing shown.
    MessaggiRegistrati messaggi;
    m_finto.testoCheFallisce = u"Esci";
    EXPECT_EQ(TraduciUno("Esci", &trovato), CString("Esci"));
    EXPECT_FALSE(trovato);
    m_finto.senzaMembro = true;
    EXPECT_EQ(TraduciUno("Citt{a}\nx", &trovato), CString("Citt\xE0\\nx"));
    EXPECT_FALSE(trovato);
    EXPECT_TRUE(messaggi.Mostrati().empty());

    // Component not bound: escapes replaced, flag cleared.
    m_componenti->m_bParametri = false;
    EXPECT_EQ(TraduciUno("Citt{a}", &trovato), CString("Citt\xE0"));
    EXPECT_FALSE(trovato);

    // The texts' own language: found at once, no call.
    m_componenti->m_bParametri = true;
    m_componenti->m_strLingua = "1";
    m_finto.chiesti.clear();
    EXPECT_EQ(TraduciUno("Pi{u}", &trovato), CString("Pi\xF9"));
    EXPECT_TRUE(trovato);
    EXPECT_TRUE(m_finto.chiesti.empty());
}

TEST_F(TraduzioneComponente, MenusSubmenusAndSeparators)
{
    HMENU barra = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 100, "&Apri");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_STRING | MF_CHECKED, 101, "&Esci");
    AppendMenu(barra, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenu(barra, MF_STRING | MF_GRAYED, 102, "&Modifica");

    CMenu menu;
    menu.Attach(barra);
    TraduciMenu(&menu);

    char testo[64];
    GetMenuString(barra, 0, testo, sizeof testo, MF_BYPOSITION);
    EXPECT_STREQ(testo, "Archive");
    EXPECT_EQ(GetSubMenu(barra, 0), file) << "the popup keeps its submenu";
    GetMenuString(barra, 1, testo, sizeof testo, MF_BYPOSITION);
    EXPECT_STREQ(testo, "Edit");
    EXPECT_EQ(GetMenuItemID(barra, 1), 102u);
    EXPECT_TRUE(GetMenuState(barra, 1, MF_BYPOSITION) & MF_GRAYED);
    GetMenuString(file, 0, testo, sizeof testo, MF_BYPOSITION);
    EXPECT_STREQ(testo, "Open");
    EXPECT_EQ(GetMenuItemID(file, 0), 100u);
    EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(GetMenuItemID(file, 1), 0u);
    GetMenuString(file, 2, testo, sizeof testo, MF_BYPOSITION);
    EXPECT_STREQ(testo, "Quit");
    EXPECT_TRUE(GetMenuState(file, 2, MF_BYPOSITION) & MF_CHECKED);
    TraduciMenu(static_cast<CMenu*>(nullptr));
}

TEST_F(TraduzioneComponente, DialogsTranslateTitleStaticsAndButtonsOnly)
{
    CWnd dialogo;
    ASSERT_TRUE(dialogo.CreateEx(0, "VantrelProvaTraduzione", "Titolo", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
    CStatic etichetta;
    ASSERT_TRUE(etichetta.Create("Etichetta", WS_CHILD, CRect(0, 0, 80, 20), &dialogo, 1));
    CButton pulsante;
    ASSERT_TRUE(pulsante.Create("&Pulsante", WS_CHILD | BS_PUSHBUTTON, CRect(0, 30, 80, 50), &dialogo, 2));
    CEdit campo;
    ASSERT_TRUE(campo.Create(WS_CHILD, CRect(0, 60, 80, 80), &dialogo, 3));
    campo.SetWindowText("Ciao");
    const HWND maiuscolo = CreateWindowEx(0, "STATIC", "Ciao", WS_CHILD, 0, 90, 80, 20, dialogo.GetSafeHwnd(),
                                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(4)), nullptr, nullptr);
    ASSERT_NE(maiuscolo, nullptr);

    TraduciDialogo(&dialogo);
    CString t;
    dialogo.GetWindowText(t);
    EXPECT_EQ(t, CString("Title"));
    etichetta.GetWindowText(t);
    EXPECT_EQ(t, CString("Label"));
    pulsante.GetWindowText(t);
    EXPECT_EQ(t, CString("&Button")) << "dialog texts keep their accelerator marks";
    campo.GetWindowText(t);
    EXPECT_EQ(t, CString("Ciao")) << "edits keep their text";
    CWnd::FromHandle(maiuscolo)->GetWindowText(t);
    EXPECT_EQ(t, CString("Hello"));
    dialogo.DestroyWindow();
}

// A page made from a template in memory.
class PaginaProva : public CPropertyPage
{
public:
    PaginaProva(const char* scheda)
    {
        m_copiaModello.cx = 120;
        m_copiaModello.cy = 60;
        m_copiaModello.stile = WS_CHILD;
        m_modelloInMemoria = &m_copiaModello;
        m_strCaption = scheda;
    }
};

TEST_F(TraduzioneComponente, PropertySheetsTitleButtonsAndTabs)
{
    PaginaProva prima("Ciao"), seconda("Modifica"); // outlive the sheet that points at them
    CPropertySheet foglio("Titolo");
    foglio.AddPage(&prima);
    foglio.AddPage(&seconda);
    ASSERT_TRUE(foglio.Create());
    const HWND pulsante = CreateWindowEx(0, "Button", "&Pulsante", WS_CHILD | BS_PUSHBUTTON, 0, 0, 60, 20,
                                         foglio.GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(77)),
                                         nullptr, nullptr);
    ASSERT_NE(pulsante, nullptr);

    TraduciFoglioProprieta(&foglio);
    CString t;
    foglio.GetWindowText(t);
    EXPECT_EQ(t, CString("Title"));
    CWnd::FromHandle(pulsante)->GetWindowText(t);
    EXPECT_EQ(t, CString("&Button"));
    CTabCtrl* schede = foglio.GetTabControl();
    ASSERT_NE(schede, nullptr);
    ASSERT_EQ(schede->GetItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        char testo[256] = {};
        TCITEM voce{};
        voce.mask = TCIF_TEXT;
        voce.pszText = testo;
        voce.cchTextMax = 255;
        ASSERT_TRUE(schede->GetItem(i, &voce));
        EXPECT_STREQ(testo, i == 0 ? "Hello" : "Edit");
    }
    foglio.DestroyWindow();
}

// The program's own lookup in a texts database of the component's layout.
class TraduzioneDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_cartella = CartellaTest() + "testi/";
        CreateDirectory(m_cartella, nullptr);
        const std::string percorso = Utf8DaCP1252(m_cartella + "ZevTradU.mdb");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(percorso.c_str(), &db), SQLITE_OK);
        const char* sql =
            "DROP TABLE IF EXISTS Testi;"
            "CREATE TABLE Testi (Programma TEXT, Progressivo TEXT, Testo_01 TEXT, Testo_02 TEXT, Testo_03 TEXT,"
            " ModificatoDalCliente INTEGER, DataModifica TEXT);"
            "INSERT INTO Testi VALUES ('P', '1', 'Pezzi', 'Pieces', 'Pi\xC3\xA8" "ces', 0, '');"
            "INSERT INTO Testi VALUES ('P', '2', 'L''utente', 'The user', '', 0, '');"
            "INSERT INTO Testi VALUES ('P', '3', 'Citt\xC3\xA0', 'City', 'Ville', 0, '');"
            "INSERT INTO Testi VALUES ('P', '4', 'Vuoto', '', '', 0, '');";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        ImpostaComponentiTraduzione(nullptr);
        ImpostaLinguaTraduzione(m_cartella, 2);
    }
    void TearDown() override { ImpostaLinguaTraduzione("", 1); }
    CString m_cartella;
};

TEST_F(TraduzioneDatabase, LookupTrimsPunctuationAndBindsTheKey)
{
    const struct
    {
        const char* testo;
        const char* atteso;
    } casi[] = {
        {"Pezzi", "Pieces"},
        {"pezzi", "Pieces"},          // the database compares without case
        {"12 pezzi:", "12 Pieces:"},  // trimmed: digits and blank before, colon after
        {"(Pezzi)", "(Pieces)"},
        {"Pezzi?", "Pieces?"},        // "?" blocks the trimming; the text is split at it instead
        {"L'utente", "The user"},
        {"Citt{a}", "City"},
        {"Vuoto", "Vuoto"},           // an empty translation is none
        {"x' OR '1'='1", "x' OR '1'='1"},
        {"Pezzi'; DROP TABLE Testi; --", "Pezzi'; DROP TABLE Testi; --"},
    };
    for (const auto& c : casi) EXPECT_EQ(TraduciTesto(c.testo), CString(c.atteso)) << c.testo;
    EXPECT_EQ(TraduciTesto("Pezzi"), CString("Pieces")) << "the table is still there";

    bool trovato = true;
    EXPECT_EQ(CercaTesto("Pezzi:", &trovato, false), CString("Pezzi:"));
    EXPECT_FALSE(trovato);
    EXPECT_EQ(CercaTesto("Pezzi:", &trovato, true), CString("Pieces:"));
    EXPECT_TRUE(trovato);
    EXPECT_EQ(CercaTesto("Pezzi?", &trovato, true), CString("Pezzi?"));
    EXPECT_FALSE(trovato);
}

TEST_F(TraduzioneDatabase, LanguagesAndMissingFiles)
{
    ImpostaLinguaTraduzione(m_cartella, 3);
    EXPECT_EQ(TraduciTesto("Pezzi"), CString("Pi\xE8" "ces"));
    ImpostaLinguaTraduzione(m_cartella, 9);
    EXPECT_EQ(TraduciTesto("Pezzi"), CString("Pezzi")) << "a language without column";
    ImpostaLinguaTraduzione(m_cartella, 1);
    bool trovato = false;
    EXPECT_EQ(TraduciUno("Pezzi", &trovato), CString("Pezzi"));
    EXPECT_TRUE(trovato) << "the texts' own language needs no database";
    ImpostaLinguaTraduzione(CartellaTest() + "altrove/", 2);
    EXPECT_FALSE(ApriDatabaseTesti());
    EXPECT_EQ(TraduciUno("Citt{a}", &trovato), CString("Citt\xE0"));
    EXPECT_FALSE(trovato);
}

} // namespace
