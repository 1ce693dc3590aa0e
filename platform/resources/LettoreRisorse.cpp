#include "platform/resources/LettoreRisorse.h"

#include <cctype>
#include <filesystem>
#include <unordered_map>

#include "platform/core/Hooks.h"
#include "platform/resources/CostantiRisorse.h"
#include "platform/resources/IdStandard.h"
#include "platform/resources/detail/Lessico.h"

using risorse::ErroreSintassi;
using risorse::Token;
using risorse::ValoreStile;

namespace {

constexpr DWORD STILE_FIGLIO = WS_CHILD | WS_VISIBLE;
constexpr int MAX_MENU_ANNIDATI = 32;

// Names a script may use without defining them: the SDK headers it includes would give them.
const std::unordered_map<std::string, std::uint32_t>& SimboliPredefiniti()
{
    static const std::unordered_map<std::string, std::uint32_t> simboli = [] {
        std::unordered_map<std::string, std::uint32_t> s;
#define VANTREL_SIMBOLO(nome, valore) s.emplace(#nome, static_cast<std::uint32_t>(valore));
        VANTREL_STILI_FINESTRA(VANTREL_SIMBOLO)
        VANTREL_STILI_DIALOGO(VANTREL_SIMBOLO)
        VANTREL_STILI_CONTROLLI(VANTREL_SIMBOLO)
        VANTREL_FLAG_MENU(VANTREL_SIMBOLO)
        VANTREL_FLAG_ACCELERATORI(VANTREL_SIMBOLO)
        VANTREL_COSTANTI_VERSIONE(VANTREL_SIMBOLO)
        VANTREL_LINGUE(VANTREL_SIMBOLO)
        VANTREL_ID_STANDARD(VANTREL_SIMBOLO)
#undef VANTREL_SIMBOLO
        const std::pair<const char*, std::uint32_t> altri[] = {
            {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5}, {"IDYES", 6},
            {"IDNO", 7}, {"IDCLOSE", 8}, {"IDHELP", 9}, {"IDTRYAGAIN", 10}, {"IDCONTINUE", 11},
            {"IDC_STATIC", 0xFFFFFFFFu}, {"VS_VERSION_INFO", 1},
            {"ANSI_CHARSET", 0}, {"DEFAULT_CHARSET", 1}, {"SYMBOL_CHARSET", 2}, {"EASTEUROPE_CHARSET", 238},
            {"FW_DONTCARE", 0}, {"FW_THIN", 100}, {"FW_LIGHT", 300}, {"FW_NORMAL", 400}, {"FW_REGULAR", 400},
            {"FW_MEDIUM", 500}, {"FW_SEMIBOLD", 600}, {"FW_BOLD", 700}, {"FW_HEAVY", 900},
            {"VK_LBUTTON", 0x01}, {"VK_RBUTTON", 0x02}, {"VK_CANCEL", 0x03}, {"VK_MBUTTON", 0x04},
            {"VK_BACK", 0x08}, {"VK_TAB", 0x09}, {"VK_CLEAR", 0x0C}, {"VK_RETURN", 0x0D}, {"VK_SHIFT", 0x10},
            {"VK_CONTROL", 0x11}, {"VK_MENU", 0x12}, {"VK_PAUSE", 0x13}, {"VK_CAPITAL", 0x14},
            {"VK_ESCAPE", 0x1B}, {"VK_SPACE", 0x20}, {"VK_PRIOR", 0x21}, {"VK_NEXT", 0x22}, {"VK_END", 0x23},
            {"VK_HOME", 0x24}, {"VK_LEFT", 0x25}, {"VK_UP", 0x26}, {"VK_RIGHT", 0x27}, {"VK_DOWN", 0x28},
            {"VK_SELECT", 0x29}, {"VK_PRINT", 0x2A}, {"VK_EXECUTE", 0x2B}, {"VK_SNAPSHOT", 0x2C},
            {"VK_INSERT", 0x2D}, {"VK_DELETE", 0x2E}, {"VK_HELP", 0x2F}, {"VK_LWIN", 0x5B}, {"VK_RWIN", 0x5C},
            {"VK_APPS", 0x5D}, {"VK_MULTIPLY", 0x6A}, {"VK_ADD", 0x6B}, {"VK_SEPARATOR", 0x6C},
            {"VK_SUBTRACT", 0x6D}, {"VK_DECIMAL", 0x6E}, {"VK_DIVIDE", 0x6F}, {"VK_NUMLOCK", 0x90},
            {"VK_SCROLL", 0x91}, {"VK_OEM_1", 0xBA}, {"VK_OEM_PLUS", 0xBB}, {"VK_OEM_COMMA", 0xBC},
            {"VK_OEM_MINUS", 0xBD}, {"VK_OEM_PERIOD", 0xBE}, {"VK_OEM_2", 0xBF}, {"VK_OEM_3", 0xC0},
            {"VK_OEM_4", 0xDB}, {"VK_OEM_5", 0xDC}, {"VK_OEM_6", 0xDD}, {"VK_OEM_7", 0xDE},
        };
        for (const auto& [nome, valore] : altri) s.emplace(nome, valore);
        for (int k = 0; k <= 9; ++k) s.emplace("VK_NUMPAD" + std::to_string(k), 0x60 + k);
        for (int k = 1; k <= 24; ++k) s.emplace("VK_F" + std::to_string(k), 0x6F + k);
        return s;
    }();
    return simboli;
}

bool RisolviPredefinito(const Token& t, std::uint32_t& valore)
{
    const auto& s = SimboliPredefiniti();
    auto it = s.find(t.testo);
    if (it == s.end()) return false;
    valore = it->second;
    return true;
}

std::string Maiuscolo(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Window classes by the spelling Win32 gives them; scripts may write any case.
CString ClasseCanonica(const std::string& nome)
{
    static const std::unordered_map<std::string, const char*> classi = [] {
        std::unordered_map<std::string, const char*> m;
        for (const char* c : {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox", "SysListView32",
                              "SysTreeView32", "msctls_trackbar32", "msctls_updown32", "msctls_progress32",
                              "SysTabControl32", "SysHeader32", "RICHEDIT", "RichEdit20A", "RichEdit20W",
                              "RICHEDIT50W", "SysDateTimePick32", "SysMonthCal32", "SysIPAddress32", "SysLink",
                              "ComboBoxEx32", "msctls_hotkey32", "SysAnimate32", "ToolbarWindow32",
                              "msctls_statusbar32"})
            m.emplace(Maiuscolo(c), c);
        return m;
    }();
    auto it = classi.find(Maiuscolo(nome));
    return it == classi.end() ? CString(nome.c_str()) : CString(it->second);
}

// Class names written as identifiers in CONTROL statements.
const char* ClasseDaIdentificatore(const std::string& nome)
{
    static const std::unordered_map<std::string, const char*> classi = {
        {"BUTTON", "Button"}, {"EDIT", "Edit"}, {"STATIC", "Static"}, {"LISTBOX", "ListBox"},
        {"SCROLLBAR", "ScrollBar"}, {"COMBOBOX", "ComboBox"}, {"WC_BUTTON", "Button"}, {"WC_EDIT", "Edit"},
        {"WC_STATIC", "Static"}, {"WC_LISTBOX", "ListBox"}, {"WC_SCROLLBAR", "ScrollBar"},
        {"WC_COMBOBOX", "ComboBox"}, {"WC_LISTVIEW", "SysListView32"}, {"WC_TREEVIEW", "SysTreeView32"},
        {"WC_TABCONTROL", "SysTabControl32"}, {"WC_HEADER", "SysHeader32"}, {"TRACKBAR_CLASS", "msctls_trackbar32"},
        {"UPDOWN_CLASS", "msctls_updown32"}, {"PROGRESS_CLASS", "msctls_progress32"},
        {"RICHEDIT_CLASS", "RichEdit20A"}, {"TOOLBARCLASSNAME", "ToolbarWindow32"},
        {"STATUSCLASSNAME", "msctls_statusbar32"},
    };
    auto it = classi.find(nome);
    return it == classi.end() ? nullptr : it->second;
}

const char* ClasseDaAtomo(std::uint32_t atomo)
{
    static const char* const classi[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
    return atomo >= 0x80 && atomo <= 0x85 ? classi[atomo - 0x80] : nullptr;
}

enum class Forma { Testo, SenzaTesto, Icona, Control };

struct IstruzioneControllo
{
    const char* classe;
    DWORD stile;
    Forma forma;
};

const IstruzioneControllo* TrovaIstruzione(const Token& t)
{
    static const std::unordered_map<std::string, IstruzioneControllo> istruzioni = {
        {"LTEXT", {"Static", SS_LEFT | WS_GROUP, Forma::Testo}},
        {"RTEXT", {"Static", SS_RIGHT | WS_GROUP, Forma::Testo}},
        {"CTEXT", {"Static", SS_CENTER | WS_GROUP, Forma::Testo}},
        {"PUSHBUTTON", {"Button", BS_PUSHBUTTON | WS_TABSTOP, Forma::Testo}},
        {"DEFPUSHBUTTON", {"Button", BS_DEFPUSHBUTTON | WS_TABSTOP, Forma::Testo}},
        {"PUSHBOX", {"Button", BS_PUSHBOX | WS_TABSTOP, Forma::Testo}},
        {"CHECKBOX", {"Button", BS_CHECKBOX | WS_TABSTOP, Forma::Testo}},
        {"AUTOCHECKBOX", {"Button", BS_AUTOCHECKBOX | WS_TABSTOP, Forma::Testo}},
        {"STATE3", {"Button", BS_3STATE | WS_TABSTOP, Forma::Testo}},
        {"AUTO3STATE", {"Button", BS_AUTO3STATE | WS_TABSTOP, Forma::Testo}},
        {"RADIOBUTTON", {"Button", BS_RADIOBUTTON | WS_TABSTOP, Forma::Testo}},
        {"AUTORADIOBUTTON", {"Button", BS_AUTORADIOBUTTON | WS_TABSTOP, Forma::Testo}},
        {"GROUPBOX", {"Button", BS_GROUPBOX, Forma::Testo}},
        {"EDITTEXT", {"Edit", ES_LEFT | WS_BORDER | WS_TABSTOP, Forma::SenzaTesto}},
        {"COMBOBOX", {"ComboBox", CBS_SIMPLE | WS_TABSTOP, Forma::SenzaTesto}},
        {"LISTBOX", {"ListBox", LBS_NOTIFY | WS_BORDER, Forma::SenzaTesto}},
        {"SCROLLBAR", {"ScrollBar", SBS_HORZ, Forma::SenzaTesto}},
        {"ICON", {"Static", SS_ICON, Forma::Icona}},
        {"CONTROL", {"", 0, Forma::Control}},
    };
    if (t.tipo != Token::Tipo::Identificatore) return nullptr;
    auto it = istruzioni.find(Maiuscolo(t.testo));
    return it == istruzioni.end() ? nullptr : &it->second;
}

class Lettore
{
public:
    Lettore(risorse::Preprocessore& pp, SorgenteRisorse& sorgente, TabellaRisorse& tabella)
        : m_t(pp.token), m_chiavi(pp.chiaviFile), m_sorgente(sorgente), m_tabella(tabella)
    {
    }

    void Leggi()
    {
        while (Attuale().tipo != Token::Tipo::Fine) {
            const Token& a = Attuale();
            if (a.Parola("LANGUAGE")) {
                ++m_pos;
                m_lingua = Lingua();
            } else if (a.Parola("STRINGTABLE")) {
                ++m_pos;
                TabellaStringhe();
            } else if (a.Parola("VERSION") || a.Parola("CHARACTERISTICS")) {
                ++m_pos;
                Espressione();
            } else if (a.tipo == Token::Tipo::Identificatore || a.tipo == Token::Tipo::Numero ||
                       a.tipo == Token::Tipo::Stringa) {
                Risorsa();
            } else {
                Errore("unexpected " + a.Descrizione());
            }
        }
    }

private:
    const Token& Attuale() const { return m_t[m_pos]; }
    const Token& Avanza() { return m_pos + 1 < m_t.size() ? m_t[m_pos++] : m_t.back(); }
    [[noreturn]] void Errore(const std::string& messaggio) const { ErroreA(Attuale(), messaggio); }
    [[noreturn]] static void ErroreA(const Token& t, const std::string& messaggio)
    {
        throw ErroreSintassi(t.file, t.riga, messaggio);
    }

    bool Simbolo(const char* s)
    {
        if (!Attuale().E(s)) return false;
        ++m_pos;
        return true;
    }
    void Virgola()
    {
        if (!Simbolo(",")) Errore("expected ',', found " + Attuale().Descrizione());
    }
    bool ParolaSeguente(const char* parola)
    {
        if (!Attuale().Parola(parola)) return false;
        ++m_pos;
        return true;
    }
    // BEGIN or '{'; returns its line for the message of a missing END.
    int Inizio()
    {
        if (!Attuale().Parola("BEGIN") && !Attuale().E("{")) Errore("expected BEGIN, found " + Attuale().Descrizione());
        return Avanza().riga;
    }
    bool InizioBlocco() const { return Attuale().Parola("BEGIN") || Attuale().E("{"); }
    // True (and consumed) at END or '}'; the end of file inside a block is an error.
    bool FineBlocco(int rigaInizio, int fileInizio)
    {
        if (Attuale().tipo == Token::Tipo::Fine) throw ErroreSintassi(fileInizio, rigaInizio, "BEGIN without END");
        if (!Attuale().Parola("END") && !Attuale().E("}")) return false;
        ++m_pos;
        return true;
    }
    void SaltaBlocco()
    {
        const Token& inizio = m_t[m_pos - 1];
        int livello = 1;
        while (livello > 0) {
            if (Attuale().tipo == Token::Tipo::Fine) ErroreA(inizio, "BEGIN without END");
            if (Attuale().Parola("BEGIN") || Attuale().E("{")) ++livello;
            if (Attuale().Parola("END") || Attuale().E("}")) --livello;
            ++m_pos;
        }
    }

    ValoreStile Stile() { return risorse::ValutaEspressione(m_t, m_pos, RisolviPredefinito, false); }
    std::uint32_t Espressione() { return Stile().Valore(); }
    std::uint32_t Limitato(std::uint32_t massimo, const char* cosa)
    {
        const Token& t = Attuale();
        const std::uint32_t v = Espressione();
        if (v > massimo) ErroreA(t, std::string(cosa) + " out of range");
        return v;
    }
    int Coordinata()
    {
        const Token& t = Attuale();
        const auto v = static_cast<std::int32_t>(Espressione());
        if (v < -32768 || v > 32767) ErroreA(t, "coordinate out of range");
        return v;
    }
    std::string Stringa()
    {
        if (Attuale().tipo != Token::Tipo::Stringa) Errore("expected a string, found " + Attuale().Descrizione());
        std::string s;
        while (Attuale().tipo == Token::Tipo::Stringa) s += Avanza().testo;
        return s;
    }
    IdRisorsa NomeRisorsa()
    {
        const Token& t = Attuale();
        IdRisorsa id;
        std::uint32_t v = 0;
        if (t.tipo == Token::Tipo::Numero || (t.tipo == Token::Tipo::Identificatore && RisolviPredefinito(t, v))) {
            if (t.tipo == Token::Tipo::Numero) v = t.valore;
            if (v > 0xFFFF) Errore("resource id out of range");
            id.numero = v;
        } else if (t.tipo == Token::Tipo::Identificatore || t.tipo == Token::Tipo::Stringa) {
            if (t.testo.empty()) Errore("empty resource name");
            id.nome = Maiuscolo(t.testo).c_str();
        } else {
            Errore("expected a resource name, found " + t.Descrizione());
        }
        ++m_pos;
        return id;
    }
    static std::string Nome(const IdRisorsa& id)
    {
        return id.PerNumero() ? std::to_string(id.numero) : std::string(id.nome.GetString());
    }
    void Duplicato(const Token& t, const char* tipo, const IdRisorsa& id) const
    {
        ErroreA(t, std::string("duplicate ") + tipo + " " + Nome(id));
    }

    WORD Lingua()
    {
        const std::uint32_t primaria = Limitato(0x3FF, "language");
        Virgola();
        const std::uint32_t secondaria = Limitato(0x3F, "sub-language");
        return MAKELANGID(static_cast<WORD>(primaria), static_cast<WORD>(secondaria));
    }
    void OpzioniMemoria()
    {
        static const char* const opzioni[] = {"DISCARDABLE", "MOVEABLE", "FIXED", "PURE", "IMPURE",
                                              "PRELOAD", "LOADONCALL", "SHARED", "NONSHARED"};
        for (bool ancora = true; ancora;) {
            ancora = false;
            for (const char* o : opzioni)
                if (ParolaSeguente(o)) ancora = true;
        }
    }
    // LANGUAGE, CHARACTERISTICS and VERSION before a resource's BEGIN.
    void OpzioniRisorsa(WORD& lingua)
    {
        for (;;) {
            if (ParolaSeguente("LANGUAGE"))
                lingua = Lingua();
            else if (ParolaSeguente("CHARACTERISTICS") || ParolaSeguente("VERSION"))
                Espressione();
            else
                return;
        }
    }
    std::string ChiaveFile(const Token& t) const
    {
        return t.file >= 0 && static_cast<size_t>(t.file) < m_chiavi.size() ? m_chiavi[static_cast<size_t>(t.file)] : std::string();
    }

    void TabellaStringhe()
    {
        OpzioniMemoria();
        WORD lingua = m_lingua;
        OpzioniRisorsa(lingua);
        const int file = Attuale().file;
        const int riga = Inizio();
        while (!FineBlocco(riga, file)) {
            const Token& t = Attuale();
            const std::uint32_t id = Limitato(0xFFFF, "string id");
            Simbolo(",");
            std::string testo = Stringa();
            if (!m_tabella.AggiungiStringa(id, lingua, CString(std::move(testo))))
                ErroreA(t, "duplicate string id " + std::to_string(id));
        }
    }

    void Risorsa()
    {
        const Token& nome = Attuale();
        const IdRisorsa id = NomeRisorsa();
        const Token& tipo = Attuale();
        if (tipo.tipo != Token::Tipo::Identificatore && tipo.tipo != Token::Tipo::Numero)
            Errore("expected a resource type after " + nome.Descrizione() + ", found " + tipo.Descrizione());
        ++m_pos;
        if (tipo.Parola("DIALOG") || tipo.Parola("DIALOGEX"))
            Dialogo(nome, id, tipo.Parola("DIALOGEX"));
        else if (tipo.Parola("MENU") || tipo.Parola("MENUEX"))
            Menu(nome, id, tipo.Parola("MENUEX"));
        else if (tipo.Parola("ACCELERATORS"))
            Acceleratori(nome, id);
        else if (tipo.Parola("TOOLBAR"))
            Toolbar(nome, id);
        else if (tipo.Parola("BITMAP"))
            Immagine(nome, id, TipoImmagine::Bitmap);
        else if (tipo.Parola("ICON"))
            Immagine(nome, id, TipoImmagine::Icona);
        else if (tipo.Parola("CURSOR"))
            Immagine(nome, id, TipoImmagine::Cursore);
        else if (tipo.Parola("VERSIONINFO"))
            Versione();
        else
            AltraRisorsa(tipo);
    }

    // Data the program does not use (RCDATA, DLGINIT, layout, files of other types): checked and set aside.
    void AltraRisorsa(const Token& tipo)
    {
        OpzioniMemoria();
        WORD lingua = m_lingua;
        OpzioniRisorsa(lingua);
        if (Attuale().tipo == Token::Tipo::Stringa) {
            ++m_pos;
        } else if (InizioBlocco()) {
            ++m_pos;
            SaltaBlocco();
        } else {
            ErroreA(tipo, "unknown resource type " + tipo.Descrizione());
        }
    }

    void Dialogo(const Token& nome, const IdRisorsa& id, bool esteso)
    {
        ModelloDialogo d;
        d.id = id;
        d.esteso = esteso;
        d.lingua = m_lingua;
        d.file = m_sorgente.NomeVisibile(ChiaveFile(nome)).c_str();
        d.riga = nome.riga;
        OpzioniMemoria();
        d.x = Coordinata();
        Virgola();
        d.y = Coordinata();
        Virgola();
        d.cx = Coordinata();
        Virgola();
        d.cy = Coordinata();
        if (esteso && Simbolo(",")) d.idAiuto = Espressione();

        bool haStile = false;
        ValoreStile stile;
        bool haTitolo = false;
        while (!InizioBlocco()) {
            if (ParolaSeguente("STYLE")) {
                stile = Stile();
                haStile = true;
            } else if (ParolaSeguente("EXSTYLE")) {
                d.stileEsteso = Espressione();
            } else if (ParolaSeguente("CAPTION")) {
                d.titolo = CString(Stringa());
                haTitolo = true;
            } else if (ParolaSeguente("CLASS")) {
                d.classe = CString(Stringa());
            } else if (ParolaSeguente("FONT")) {
                d.font.presente = true;
                d.font.punti = static_cast<WORD>(Limitato(0xFFFF, "font size"));
                Virgola();
                d.font.nome = CString(Stringa());
                if (Simbolo(",")) d.font.peso = static_cast<WORD>(Limitato(0xFFFF, "font weight"));
                if (Simbolo(",")) d.font.corsivo = static_cast<BYTE>(Limitato(0xFF, "italic flag"));
                if (Simbolo(",")) d.font.charset = static_cast<BYTE>(Limitato(0xFF, "character set"));
            } else if (ParolaSeguente("MENU")) {
                d.haMenu = true;
                d.menu = NomeRisorsa();
            } else if (ParolaSeguente("LANGUAGE")) {
                d.lingua = Lingua();
            } else if (ParolaSeguente("CHARACTERISTICS") || ParolaSeguente("VERSION")) {
                Espressione();
            } else {
                Errore("expected BEGIN, found " + Attuale().Descrizione());
            }
        }
        d.stile = haStile ? stile.Applica(0) : (WS_POPUP | WS_BORDER | WS_SYSMENU);
        if (haTitolo) d.stile |= WS_CAPTION;
        if (d.font.presente) d.stile |= DS_SETFONT;

        const int file = Attuale().file;
        const int riga = Inizio();
        while (!FineBlocco(riga, file)) d.controlli.push_back(Controllo(esteso));
        if (!m_tabella.AggiungiDialogo(std::move(d))) Duplicato(nome, "dialog", id);
    }

    void TestoControllo(ModelloControllo& c)
    {
        const Token& t = Attuale();
        std::uint32_t v = 0;
        if (t.tipo == Token::Tipo::Stringa) {
            c.testo = CString(Stringa());
        } else if (t.tipo == Token::Tipo::Identificatore && !RisolviPredefinito(t, v) && !t.Parola("NOT")) {
            c.testo = t.testo.c_str(); // a named resource
            ++m_pos;
        } else {
            c.testoPerId = true;
            c.idTesto = Limitato(0xFFFF, "resource id");
        }
    }

    ModelloControllo Controllo(bool esteso)
    {
        const Token& k = Attuale();
        const IstruzioneControllo* istruzione = TrovaIstruzione(k);
        if (!istruzione) {
            if (k.tipo == Token::Tipo::Identificatore) ErroreA(k, "unknown control statement " + k.Descrizione());
            ErroreA(k, "expected a control statement or END, found " + k.Descrizione());
        }
        ++m_pos;
        ModelloControllo c;
        c.riga = k.riga;
        c.classe = istruzione->classe;
        DWORD base = STILE_FIGLIO | istruzione->stile;
        if (istruzione->forma != Forma::SenzaTesto) {
            TestoControllo(c);
            Virgola();
        }
        c.id = static_cast<int>(Espressione());
        Virgola();
        bool opzionali = true;
        if (istruzione->forma == Forma::Control) {
            const Token& cl = Attuale();
            std::uint32_t atomo = 0;
            if (cl.tipo == Token::Tipo::Stringa) {
                c.classe = ClasseCanonica(Stringa());
                if (c.classe.IsEmpty()) ErroreA(cl, "empty control class");
            } else if (cl.tipo == Token::Tipo::Identificatore && ClasseDaIdentificatore(cl.testo)) {
                c.classe = ClasseDaIdentificatore(cl.testo);
                ++m_pos;
            } else if (cl.tipo == Token::Tipo::Numero && (atomo = cl.valore, ClasseDaAtomo(atomo))) {
                c.classe = ClasseDaAtomo(atomo);
                ++m_pos;
            } else {
                ErroreA(cl, "unknown control class " + cl.Descrizione());
            }
            Virgola();
            base = Stile().Applica(base);
            Virgola();
        }
        c.x = Coordinata();
        Virgola();
        c.y = Coordinata();
        if (istruzione->forma == Forma::Icona) {
            opzionali = Simbolo(",");
            if (opzionali) {
                c.cx = Coordinata();
                Virgola();
                c.cy = Coordinata();
            }
        } else {
            Virgola();
            c.cx = Coordinata();
            Virgola();
            c.cy = Coordinata();
        }
        if (opzionali && istruzione->forma != Forma::Control && Simbolo(",")) base = Stile().Applica(base);
        c.stile = base;
        if (opzionali && Simbolo(",")) c.stileEsteso = Espressione();
        if (opzionali && Simbolo(",")) c.idAiuto = Espressione();
        if (esteso && InizioBlocco()) { // control data
            ++m_pos;
            SaltaBlocco();
        }
        return c;
    }

    UINT FlagMenu()
    {
        static const std::pair<const char*, UINT> flag[] = {
            {"CHECKED", MF_CHECKED}, {"GRAYED", MF_GRAYED}, {"HELP", MF_HELP}, {"INACTIVE", MF_DISABLED},
            {"MENUBARBREAK", MF_MENUBARBREAK}, {"MENUBREAK", MF_MENUBREAK},
        };
        UINT risultato = 0;
        for (;;) {
            const bool virgola = Simbolo(",");
            bool trovato = false;
            for (const auto& [nome, valore] : flag) {
                if (ParolaSeguente(nome)) {
                    risultato |= valore;
                    trovato = true;
                    break;
                }
            }
            if (trovato) continue;
            if (virgola) Errore("unknown menu option " + Attuale().Descrizione());
            return risultato;
        }
    }
    // ", value" of a MENUEX item, where a value may be left out.
    bool ParametroEx(std::uint32_t& valore)
    {
        if (!Simbolo(",")) return false;
        if (!Attuale().E(",") && !Attuale().Parola("BEGIN") && !Attuale().E("{")) valore = Espressione();
        return true;
    }

    std::vector<VoceMenu> VociMenu(bool esteso, int profondita, int file, int riga)
    {
        if (profondita > MAX_MENU_ANNIDATI) ErroreA(m_t[m_pos - 1], "menus nested too deeply");
        std::vector<VoceMenu> voci;
        while (!FineBlocco(riga, file)) {
            VoceMenu v;
            if (ParolaSeguente("MENUITEM")) {
                if (ParolaSeguente("SEPARATOR")) {
                    v.flag = MF_SEPARATOR;
                } else {
                    v.testo = CString(Stringa());
                    if (esteso) {
                        std::uint32_t id = 0, tipo = 0, stato = 0;
                        if (ParametroEx(id) && ParametroEx(tipo)) ParametroEx(stato);
                        v.id = id;
                        v.flag = (tipo | stato) & ~static_cast<UINT>(MF_POPUP);
                    } else {
                        Virgola();
                        v.id = Espressione();
                        v.flag = FlagMenu();
                    }
                }
            } else if (ParolaSeguente("POPUP")) {
                v.testo = CString(Stringa());
                if (esteso) {
                    std::uint32_t id = 0, tipo = 0, stato = 0, aiuto = 0;
                    if (ParametroEx(id) && ParametroEx(tipo) && ParametroEx(stato)) ParametroEx(aiuto);
                    v.id = id;
                    v.flag = tipo | stato;
                    v.idAiuto = aiuto;
                } else {
                    v.flag = FlagMenu();
                }
                v.flag |= MF_POPUP;
                const int fileFiglio = Attuale().file;
                const int rigaFiglio = Inizio();
                v.voci = VociMenu(esteso, profondita + 1, fileFiglio, rigaFiglio);
            } else {
                Errore("expected MENUITEM or POPUP, found " + Attuale().Descrizione());
            }
            voci.push_back(std::move(v));
        }
        return voci;
    }

    void Menu(const Token& nome, const IdRisorsa& id, bool esteso)
    {
        ModelloMenu m;
        m.id = id;
        m.esteso = esteso;
        m.lingua = m_lingua;
        OpzioniMemoria();
        OpzioniRisorsa(m.lingua);
        const int file = Attuale().file;
        const int riga = Inizio();
        m.voci = VociMenu(esteso, 0, file, riga);
        if (!m_tabella.AggiungiMenu(std::move(m))) Duplicato(nome, "menu", id);
    }

    void Acceleratori(const Token& nome, const IdRisorsa& id)
    {
        TabellaAcceleratori tabella;
        tabella.id = id;
        tabella.lingua = m_lingua;
        OpzioniMemoria();
        OpzioniRisorsa(tabella.lingua);
        const int file = Attuale().file;
        const int riga = Inizio();
        while (!FineBlocco(riga, file)) {
            const Token& evento = Attuale();
            ACCEL a;
            bool controllo = false;
            bool daStringa = false;
            if (evento.tipo == Token::Tipo::Stringa) {
                const std::string s = Stringa();
                daStringa = true;
                if (s.size() == 2 && s[0] == '^') {
                    const int c = std::toupper(static_cast<unsigned char>(s[1]));
                    if (c < '@' || c > '_') ErroreA(evento, "invalid control character in accelerator");
                    a.key = static_cast<WORD>(c - '@');
                    controllo = true;
                } else if (s.size() == 1) {
                    a.key = static_cast<unsigned char>(s[0]);
                } else {
                    ErroreA(evento, "accelerator key must be one character");
                }
            } else {
                a.key = static_cast<WORD>(Limitato(0xFFFF, "accelerator key"));
            }
            Virgola();
            a.cmd = static_cast<WORD>(Limitato(0xFFFF, "command id"));
            static const std::pair<const char*, BYTE> opzioni[] = {
                {"ASCII", 0}, {"VIRTKEY", FVIRTKEY}, {"NOINVERT", FNOINVERT},
                {"ALT", FALT}, {"SHIFT", FSHIFT}, {"CONTROL", FCONTROL},
            };
            for (;;) {
                const bool virgola = Simbolo(",");
                bool trovata = false;
                for (const auto& [parola, valore] : opzioni) {
                    if (ParolaSeguente(parola)) {
                        a.fVirt |= valore;
                        trovata = true;
                        break;
                    }
                }
                if (trovata) continue;
                if (virgola) Errore("unknown accelerator option " + Attuale().Descrizione());
                break;
            }
            if (a.fVirt & FVIRTKEY) {
                if (controllo) ErroreA(evento, "'^' is not allowed with VIRTKEY");
                if (daStringa) a.key = static_cast<WORD>(std::toupper(a.key));
            }
            tabella.voci.push_back(a);
        }
        if (!m_tabella.AggiungiAcceleratori(std::move(tabella))) Duplicato(nome, "accelerator table", id);
    }

    void Toolbar(const Token& nome, const IdRisorsa& id)
    {
        ModelloToolbar t;
        t.id = id;
        t.lingua = m_lingua;
        OpzioniMemoria();
        t.larghezza = static_cast<int>(Limitato(0xFFFF, "button width"));
        Virgola();
        t.altezza = static_cast<int>(Limitato(0xFFFF, "button height"));
        OpzioniRisorsa(t.lingua);
        const int file = Attuale().file;
        const int riga = Inizio();
        while (!FineBlocco(riga, file)) {
            if (ParolaSeguente("BUTTON"))
                t.pulsanti.push_back(Espressione());
            else if (ParolaSeguente("SEPARATOR"))
                t.pulsanti.push_back(ID_SEPARATOR);
            else
                Errore("expected BUTTON or SEPARATOR, found " + Attuale().Descrizione());
        }
        if (!m_tabella.AggiungiToolbar(std::move(t))) Duplicato(nome, "toolbar", id);
    }

    void Immagine(const Token& nome, const IdRisorsa& id, TipoImmagine tipo)
    {
        ImmagineRisorsa im;
        im.id = id;
        im.tipo = tipo;
        im.lingua = m_lingua;
        OpzioniMemoria();
        const Token& t = Attuale();
        if (t.tipo != Token::Tipo::Stringa) Errore("expected a file name, found " + t.Descrizione());
        const std::string percorso = Stringa();
        if (percorso.empty()) ErroreA(t, "empty file name");
        const std::string chiave = SorgenteRisorse::ChiaveRelativa(ChiaveFile(t), percorso);
        im.percorso = chiave.c_str();
        if (!m_sorgente.TrovaImmagine(chiave, im)) ErroreA(t, "cannot open image file '" + percorso + "'");
        if (!m_tabella.AggiungiImmagine(std::move(im)))
            Duplicato(nome, tipo == TipoImmagine::Bitmap ? "bitmap" : tipo == TipoImmagine::Icona ? "icon" : "cursor", id);
    }

    void NumeriVersione(WORD (&v)[4])
    {
        int k = 0;
        do {
            if (k == 4) Errore("a version has at most four numbers");
            v[k++] = static_cast<WORD>(Limitato(0xFFFF, "version number"));
        } while (Simbolo(","));
    }

    void Versione()
    {
        InformazioniVersione v;
        while (!InizioBlocco()) {
            if (ParolaSeguente("FILEVERSION"))
                NumeriVersione(v.versioneFile);
            else if (ParolaSeguente("PRODUCTVERSION"))
                NumeriVersione(v.versioneProdotto);
            else if (ParolaSeguente("FILEFLAGSMASK"))
                v.fileFlagsMask = Espressione();
            else if (ParolaSeguente("FILEFLAGS"))
                v.fileFlags = Espressione();
            else if (ParolaSeguente("FILEOS"))
                v.fileOS = Espressione();
            else if (ParolaSeguente("FILETYPE"))
                v.fileType = Espressione();
            else if (ParolaSeguente("FILESUBTYPE"))
                v.fileSubtype = Espressione();
            else
                Errore("expected BEGIN, found " + Attuale().Descrizione());
        }
        const int file = Attuale().file;
        const int riga = Inizio();
        while (!FineBlocco(riga, file)) {
            if (!ParolaSeguente("BLOCK")) Errore("expected BLOCK, found " + Attuale().Descrizione());
            const CString blocco(Stringa());
            const int fileBlocco = Attuale().file;
            const int rigaBlocco = Inizio();
            if (blocco.CompareNoCase("StringFileInfo") == 0) {
                while (!FineBlocco(rigaBlocco, fileBlocco)) {
                    if (!ParolaSeguente("BLOCK")) Errore("expected BLOCK, found " + Attuale().Descrizione());
                    InformazioniVersione::TabellaStringhe tabella;
                    tabella.lingua = CString(Stringa());
                    const int fileTabella = Attuale().file;
                    const int rigaTabella = Inizio();
                    while (!FineBlocco(rigaTabella, fileTabella)) {
                        if (!ParolaSeguente("VALUE")) Errore("expected VALUE, found " + Attuale().Descrizione());
                        const CString chiave(Stringa());
                        Virgola();
                        std::string valore = Stringa();
                        while (!valore.empty() && valore.back() == '\0') valore.pop_back();
                        tabella.valori.emplace_back(chiave, CString(std::move(valore)));
                    }
                    v.tabelle.push_back(std::move(tabella));
                }
            } else if (blocco.CompareNoCase("VarFileInfo") == 0) {
                while (!FineBlocco(rigaBlocco, fileBlocco)) {
                    if (!ParolaSeguente("VALUE")) Errore("expected VALUE, found " + Attuale().Descrizione());
                    Stringa();
                    while (Simbolo(",")) {
                        const auto lingua = static_cast<WORD>(Limitato(0xFFFF, "language"));
                        Virgola();
                        const auto codepage = static_cast<WORD>(Limitato(0xFFFF, "code page"));
                        v.traduzioni.emplace_back(lingua, codepage);
                    }
                }
            } else {
                SaltaBlocco();
            }
        }
        m_tabella.ImpostaVersione(std::move(v));
    }

    const std::vector<Token>& m_t;
    const std::vector<std::string>& m_chiavi;
    SorgenteRisorse& m_sorgente;
    TabellaRisorse& m_tabella;
    size_t m_pos = 0;
    WORD m_lingua = 0;
};

} // namespace

bool LeggiRisorse(SorgenteRisorse& sorgente, const std::string& script, TabellaRisorse& tabella, ErroreRisorse* errore)
{
    risorse::Preprocessore pp(sorgente);
    try {
        pp.Elabora(script);
        Lettore(pp, sorgente, tabella).Leggi();
        return true;
    } catch (const ErroreSintassi& e) {
        if (errore) {
            const bool fileNoto = e.file >= 0 && static_cast<size_t>(e.file) < pp.chiaviFile.size();
            errore->file = sorgente.NomeVisibile(fileNoto ? pp.chiaviFile[static_cast<size_t>(e.file)] : script).c_str();
            errore->riga = e.riga;
            errore->messaggio = e.what();
        }
        return false;
    }
}

bool LeggiFileRisorse(const char* percorso, TabellaRisorse& tabella, ErroreRisorse* errore,
                      const std::vector<std::string>& cartelleInclude)
{
    namespace fs = std::filesystem;
    std::error_code e;
    const fs::path script = fs::absolute(percorso, e);
    SorgenteDisco sorgente(script.parent_path().string());
    for (const std::string& cartella : cartelleInclude)
        sorgente.AggiungiCartellaInclude(fs::absolute(cartella, e).lexically_relative(script.parent_path()).generic_string());
    return LeggiRisorse(sorgente, script.filename().string(), tabella, errore);
}

bool LeggiTestoRisorse(const char* nome, std::string_view testo, TabellaRisorse& tabella, ErroreRisorse* errore)
{
    SorgenteMemoria sorgente;
    sorgente.AggiungiVista(nome, testo);
    return LeggiRisorse(sorgente, nome, tabella, errore);
}
