/*
 * Turns the program's Italian texts into the user's language and writes them into menus, dialogs,
 * tabs, combos and message boxes. The functions that fill windows and menus go through
 * TraduciTesto, which asks TraduciUno for the whole text and, when nothing is found, cuts it and
 * calls itself on the pieces. TraduciUno asks the integration object if one is set, else the
 * SQLite table of texts, opened at the first lookup that needs it. The object, the folder and the
 * language are globals, so the two Imposta functions have to run before the first text is
 * translated.
 */
#include "integration/Traduzione.h"

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

#include "integration/ComponentiEsterni.h"
#include "platform/com/Unknown.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Utf8.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ControlliComuni.h"

namespace {

// Accented letters are written in the program's texts as the plain letter in braces.
const struct
{
    const char* escape;
    // The Windows-1252 code, which for these letters is also the UTF-16 one, so Traduci can pass
    // it to SostituisciEscapeWide. Note that "{E}" is the e with acute accent (0xE9), not a
    // capital.
    unsigned char lettera;
} ESCAPE[] = {
    {"{a}", 0xE0}, {"{e}", 0xE8}, {"{E}", 0xE9}, {"{i}", 0xEC}, {"{o}", 0xF2}, {"{u}", 0xF9},
};

// Translation state: one user-interface thread.
CComponentiEsterni* g_componenti = nullptr;
CString g_cartellaTesti;
int g_lingua = 1;

// The program's own texts database, opened once and kept.
struct ConnessioneTesti
{
    sqlite3* db = nullptr;
    ~ConnessioneTesti() { Chiudi(); }
    // The pointer is reset, so a second call, or the destructor after it, does not close the same
    // handle twice. CercaTesto finalizes its statement before returning, so none is pending here.
    void Chiudi()
    {
        if (db) sqlite3_close(db);
        db = nullptr;
    }
} g_testi;

// Decides where CercaTesto stops trimming: digits, blanks and punctuation are not letters. The
// cast matters because char may be signed, and 0xE0 would then compare as a negative number.
bool Lettera(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == 0xE0 || u == 0xE8 || u == 0xEC || u == 0xF2
           || u == 0xF9;
}

// For the entry "Apre un file\nApri" this gives "Apri" and PrimaDelACapo gives "Apre un file"; a
// text without a line feed comes back whole from both.
CString DopoUltimoACapo(const CString& t)
{
    const int p = t.ReverseFind('\n');
    return p > 0 ? t.Mid(p + 1) : t;
}

CString PrimaDelACapo(const CString& t)
{
    const int p = t.Find('\n');
    return p > 0 ? t.Left(p) : t;
}

// Win32 registers the controls as "Static" and "Button"; names given in another case at
// creation are the same class.
bool ClasseConTesto(CWnd* figlio)
{
    char classe[32] = {};
    figlio->GetClassName(classe, sizeof classe);
    const CString nome(classe);
    return nome.CompareNoCase("Static") == 0 || nome.CompareNoCase("Button") == 0;
}

// Visits the direct children only, not the children of those. Edit fields, lists and other classes
// are skipped, so what they hold is not rewritten.
void TraduciFigli(CWnd* finestra)
{
    for (CWnd* figlio = finestra->GetWindow(GW_CHILD); figlio; figlio = figlio->GetWindow(GW_HWNDNEXT)) {
        if (!ClasseConTesto(figlio)) continue;
        CString testo;
        figlio->GetWindowText(testo);
        figlio->SetWindowText(TraduciTesto(testo));
    }
}

} // namespace

// Only the pointer is kept: the object must outlive its use here, or nullptr must be set before it
// goes away.
void ImpostaComponentiTraduzione(CComponentiEsterni* componenti) { g_componenti = componenti; }

// The folder is joined to the file name as it is, so it must end with its separator. A new folder
// closes the database, and ApriDatabaseTesti opens the other one at the next lookup. A new
// language alone keeps the connection, since the column is chosen at each lookup.
void ImpostaLinguaTraduzione(const char* cartella, int lingua)
{
    const CString nuova = cartella ? cartella : "";
    if (nuova != g_cartellaTesti) g_testi.Chiudi();
    g_cartellaTesti = nuova;
    g_lingua = lingua;
}

CString SostituisciEscape(const CString& testo)
{
    CString t = testo;
    for (const auto& e : ESCAPE) t.Replace(e.escape, CString(static_cast<char>(e.lettera)));
    return t;
}

// The string must belong to the caller, because it may be freed and replaced. With pattern "{a}"
// and code 0xE0, the seven units of "citt{a}" become the five of "città". Null or empty arguments
// leave everything as it is.
void SostituisciEscapeWide(BSTR* stringa, const char* modello, unsigned codice)
{
    if (!stringa || !*stringa || !modello || !*modello) return;
    const UINT lunghezza = SysStringLen(*stringa);
    const std::size_t lungModello = std::strlen(modello);
    const OLECHAR* s = *stringa;
    std::u16string risultato;
    risultato.reserve(lunghezza);
    bool sostituito = false;
    for (UINT i = 0; i < lunghezza;) {
        // The length test comes first, so the comparison never reads past the end of the string.
        bool uguale = i + lungModello <= lunghezza;
        for (std::size_t k = 0; uguale && k < lungModello; ++k)
            uguale = s[i + k] == static_cast<OLECHAR>(static_cast<unsigned char>(modello[k]));
        if (uguale) {
            risultato += static_cast<OLECHAR>(codice & 0xFF);
            i += static_cast<UINT>(lungModello);
            sostituito = true;
        } else {
            risultato += s[i++];
        }
    }
    if (!sostituito) return;
    // The new string is allocated before the old one is freed: if memory runs out, the caller
    // still holds the unreplaced text.
    BSTR nuova = SysAllocStringLen(risultato.data(), static_cast<UINT>(risultato.size()));
    if (!nuova) return;
    SysFreeString(*stringa);
    *stringa = nuova;
}

// Asks the component's "Traduci" member through IDispatch. A failed call, an answer that is not a
// string and an answer equal to the text sent all count as not found, and the text then comes back
// with its escapes replaced but its line breaks still written as backslash and n; TraduciTesto
// turns those back.
CString CComponentiEsterni::Traduci(const CString& testo, const CString& secondo, bool* trovato)
{
    bool locale = false;
    if (!trovato) trovato = &locale;
    *trovato = false;
    // Language 1 is the texts' own, so replacing the escapes already gives the final text, and
    // reporting it as found stops TraduciTesto from cutting it up.
    if (m_strLingua == "1") {
        *trovato = true;
        return SostituisciEscape(testo);
    }
    if (!m_bParametri || !m_pDispParametri) return SostituisciEscape(testo);

    // The component keeps line breaks as backslash and n.
    CString inviato = testo;
    inviato.Replace("\n", "\\n");
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(CercaId(m_pDispParametri, "Traduci", &id))) return SostituisciEscape(inviato);

    CBstr primo(inviato);
    // Detached from its holder because SostituisciEscapeWide may free and reallocate it; from here
    // on this function must free it.
    BSTR bstrPrimo = primo.Stacca();
    for (const auto& e : ESCAPE) SostituisciEscapeWide(&bstrPrimo, e.escape, e.lettera);
    CBstr secondoBstr(secondo);

    // The variants only borrow their strings and must not be cleared: bstrPrimo is freed by hand
    // below, and clearing would free it twice.
    VARIANT argomenti[2];
    VariantInit(&argomenti[0]);
    VariantInit(&argomenti[1]);
    argomenti[0].vt = VT_BSTR; // last first
    argomenti[0].bstrVal = secondoBstr;
    argomenti[1].vt = VT_BSTR;
    argomenti[1].bstrVal = bstrPrimo;
    DISPPARAMS parametri{argomenti, nullptr, 2, 0};
    VARIANT risposta;
    VariantInit(&risposta);
    EXCEPINFO eccezione{};
    const HRESULT hr = m_pDispParametri->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parametri,
                                                &risposta, &eccezione, nullptr);
    // Whoever calls Invoke owns the strings of the exception record. It starts zeroed and
    // SysFreeString accepts null, so this holds whether or not the component filled it.
    SysFreeString(eccezione.bstrSource);
    SysFreeString(eccezione.bstrDescription);
    SysFreeString(eccezione.bstrHelpFile);

    CString risultato = SostituisciEscape(inviato);
    if (SUCCEEDED(hr) && risposta.vt == VT_BSTR) {
        const UINT n = SysStringLen(risposta.bstrVal);
        // Two empty strings are equal without memcmp, because an empty BSTR may be a null pointer.
        // bstrPrimo has to stay alive until this comparison is done.
        const bool uguale = n == SysStringLen(bstrPrimo)
                            && (n == 0 || std::memcmp(risposta.bstrVal, bstrPrimo, n * sizeof(OLECHAR)) == 0);
        if (!uguale) {
            *trovato = true;
            risultato = TestoDaBstr(risposta.bstrVal);
            risultato.Replace("\\n", "\n");
        }
    }
    VariantClear(&risposta);
    SysFreeString(bstrPrimo);
    return risultato;
}

// With an integration object the database is not consulted at all. Without one, the escapes are
// replaced before the search, so the table is searched with real accented letters. The exact text
// is tried first, so a row that includes the punctuation wins over the trimmed one.
CString TraduciUno(const CString& testo, bool* trovato)
{
    bool locale = false;
    if (!trovato) trovato = &locale;
    if (g_componenti) return g_componenti->Traduci(testo, CString(), trovato);
    const CString t = SostituisciEscape(testo);
    if (g_lingua == 1) {
        *trovato = true;
        return t;
    }
    if (ApriDatabaseTesti()) {
        const CString r = CercaTesto(t, trovato, false);
        if (*trovato) return r;
        return CercaTesto(t, trovato, true);
    }
    *trovato = false;
    return t;
}

// When the whole text is not found it is cut at the first rule that applies: parentheses, then a
// tab, a line feed or a plus sign, then a final question mark. Each piece is shorter than the text
// it came from, so the recursion ends. "Apri\tCTRL+O" becomes the translation of "Apri", the tab
// and "CTRL+O" unchanged.
CString TraduciTesto(const CString& originale, const char* daTogliere)
{
    CString testo = originale;
    for (const char* c = daTogliere; c && *c; ++c) testo.Remove(*c);
    if (testo.IsEmpty()) return testo;
    // Paper sizes and key names are the same in every language; without this test "CTRL+O" would
    // be cut at the plus sign.
    if (testo == "A1" || testo == "A2" || testo.Left(5) == "CTRL+") return testo;

    bool trovato = false;
    CString r = TraduciUno(testo, &trovato);
    if (!trovato) {
        const int p = testo.Find('(');
        const int q = testo.ReverseFind(')');
        int separatore = testo.Find('\t');
        if (separatore < 0) separatore = testo.Find('\n');
        if (separatore < 0) separatore = testo.Find('+');
        // A parenthesis at position 0 is not cut here, as the part before it would be empty;
        // CercaTesto strips an enclosing pair itself. In "Foro (mm) x" the pieces are "Foro ",
        // "mm" and ") x", the last one carrying the closing parenthesis.
        if (p > 0 && q > p) {
            // The part before keeps its blank: one blank stands before the parenthesis either way.
            const CString prima = TraduciTesto(testo.Left(p));
            r = prima + (prima.Right(1) == " " ? "(" : " (") + TraduciTesto(testo.Mid(p + 1, q - p - 1))
                + TraduciTesto(testo.Mid(q));
        } else if (separatore > 0) {
            r = TraduciTesto(testo.Left(separatore)) + CString(testo[separatore]) + TraduciTesto(testo.Mid(separatore + 1));
        } else if (testo.GetLength() > 1 && testo.Right(1) == "?") {
            // CercaTesto does not trim a text that has a question mark, so "Salvare?" finds the
            // row "Salvare" only through this step.
            r = TraduciTesto(testo.Left(testo.GetLength() - 1)) + "?";
        }
    }
    r.Replace("\\n", "\n");
    return r;
}

// A failure is not remembered: while the file is missing or cannot be opened, each lookup tries
// again.
bool ApriDatabaseTesti()
{
    if (g_testi.db) return true;
    CString percorso = g_cartellaTesti + "ZevTradU.mdb";
    percorso.Replace('\\', '/');
    if (_access(percorso, 4) != 0) return false;
    sqlite3* db = nullptr;
    // SQLite expects file names in UTF-8, while the program's strings are Windows-1252.
    const std::string nativo = Utf8DaCP1252(percorso);
    if (sqlite3_open_v2(nativo.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it must be closed too.
        sqlite3_close(db);
        return false;
    }
    g_testi.db = db;
    return true;
}

// Expects ApriDatabaseTesti to have succeeded; without a connection, a row or a filled column the
// text comes back unchanged and *trovato stays false. With rifila, "(Profondità:)" is searched as
// "Profondità", with "(" kept as prefix and ":)" as suffix to put round the translation.
CString CercaTesto(const CString& testo, bool* trovato, bool rifila)
{
    bool locale = false;
    if (!trovato) trovato = &locale;
    *trovato = false;
    CString prefisso, suffisso, chiave = testo;
    if (rifila && testo.Find('?') < 0) {
        if (chiave.GetLength() >= 2 && chiave[0] == '(' && chiave[chiave.GetLength() - 1] == ')') {
            prefisso = "(";
            suffisso = ")";
            chiave = chiave.Mid(1, chiave.GetLength() - 2);
        }
        int primo = 0;
        while (primo < chiave.GetLength() && !Lettera(chiave[primo])) ++primo;
        prefisso += chiave.Left(primo);
        chiave = chiave.Mid(primo);
        int ultimo = chiave.GetLength() - 1;
        while (ultimo >= 0 && !Lettera(chiave[ultimo])) --ultimo;
        // What is trimmed at the end goes before the closing parenthesis already set apart, which
        // keeps the original order.
        suffisso = chiave.Mid(ultimo + 1) + suffisso;
        chiave = chiave.Left(ultimo + 1);
    }
    if (!g_testi.db || g_lingua < 1) return testo;

    // The key is bound, never written into the statement.
    sqlite3_stmt* istruzione = nullptr;
    // NOCASE folds only the ASCII letters, so an accented letter must match exactly.
    if (sqlite3_prepare_v2(g_testi.db, "SELECT * FROM Testi WHERE Testo_01 = ?1 COLLATE NOCASE LIMIT 1", -1,
                           &istruzione, nullptr) != SQLITE_OK) {
        sqlite3_finalize(istruzione);
        return testo;
    }
    const std::string chiaveUtf8 = Utf8DaCP1252(chiave);
    CString risultato = testo;
    sqlite3_bind_text(istruzione, 1, chiaveUtf8.c_str(), static_cast<int>(chiaveUtf8.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(istruzione) == SQLITE_ROW) {
        // SELECT * makes the column order of the table part of the contract: language 2 reads
        // index 3, counted from 0. A language beyond the last column counts as not found.
        const int colonna = g_lingua + 1;
        if (colonna < sqlite3_column_count(istruzione)) {
            const char* campo = reinterpret_cast<const char*>(sqlite3_column_text(istruzione, colonna));
            if (campo && *campo) {
                // The field's memory belongs to the statement, so it is converted and copied
                // before sqlite3_finalize.
                risultato = prefisso + CP1252DaUtf8(campo) + suffisso;
                *trovato = true;
            }
        }
    }
    sqlite3_finalize(istruzione);
    return risultato;
}

CString TraduciStringa(UINT id)
{
    CString t;
    if (!CaricaStringaRisorsa(id, t)) return CString();
    return TraduciTesto(t);
}

void TraduciStringa(CString& testo, int id) { testo = TraduciStringa(static_cast<UINT>(id)); }

// The translation comes first, so the lookup key keeps its placeholder and the argument, often a
// name or a number, is not translated.
CString TraduciSostituisci(const CString& testo, const char* argomento)
{
    CString t = TraduciTesto(testo);
    const char* a = argomento ? argomento : "";
    t.Replace("%1", a);
    t.Replace("&1", a);
    return t;
}

void TraduciFormatta1(CString& testo, UINT id, const char* argomento)
{
    // Emptied first so that no earlier text remains if the load writes nothing. For the same
    // reason argomento must not point into testo.
    testo.Empty();
    CaricaStringaRisorsa(id, testo);
    testo = TraduciSostituisci(testo, argomento);
}

int MessaggioDaId(UINT id, UINT stile, UINT idAiuto) { return AfxMessageBox(TraduciStringa(id), stile, idAiuto); }

// Submenus are translated before the item that opens them. The ampersands are removed before the
// lookup and do not come back, so the items lose their underlined letters.
void TraduciMenu(HMENU menu)
{
    if (!menu) return;
    const int voci = ::GetMenuItemCount(menu);
    for (int i = 0; i < voci; ++i) {
        const UINT posizione = static_cast<UINT>(i);
        const HMENU sotto = ::GetSubMenu(menu, i);
        if (sotto) TraduciMenu(sotto);
        const UINT id = ::GetMenuItemID(menu, i);
        // GetMenuItemID gives 0 for a separator and -1 for an item that opens a submenu, so the
        // latter goes on to be translated.
        if (id == 0) continue;
        // A call without a buffer returns only the length; the extra char holds the terminator.
        const int lunghezza = ::GetMenuString(menu, posizione, nullptr, 0, MF_BYPOSITION);
        std::vector<char> buffer(static_cast<std::size_t>(lunghezza) + 1, '\0');
        ::GetMenuString(menu, posizione, buffer.data(), lunghezza + 1, MF_BYPOSITION);
        const CString tradotto = TraduciTesto(buffer.data(), "&");
        // Checks and greying set before the translation stay.
        const UINT stato = ::GetMenuState(menu, posizione, MF_BYPOSITION) & (MF_CHECKED | MF_GRAYED | MF_DISABLED);
        // An item with a submenu must be given its handle again with MF_POPUP, or it would turn
        // into a plain command.
        if (sotto)
            ::ModifyMenu(menu, posizione, MF_BYPOSITION | MF_STRING | MF_POPUP | stato,
                         reinterpret_cast<UINT_PTR>(sotto), tradotto);
        else
            ::ModifyMenu(menu, posizione, MF_BYPOSITION | MF_STRING | stato, id, tradotto);
    }
}

void TraduciMenu(CMenu* menu)
{
    if (menu) TraduciMenu(menu->GetSafeHmenu());
}

// The window must exist and still hold the Italian texts: they are read from the window itself and
// used as lookup keys.
void TraduciDialogo(CWnd* finestra)
{
    if (!finestra || !finestra->GetSafeHwnd()) return;
    CString titolo;
    finestra->GetWindowText(titolo);
    finestra->SetWindowText(TraduciTesto(titolo));
    TraduciFigli(finestra);
}

void TraduciFoglioProprieta(CPropertySheet* foglio)
{
    if (!foglio || !foglio->GetSafeHwnd()) return;
    CString titolo;
    foglio->GetWindowText(titolo);
    foglio->SetTitle(TraduciTesto(titolo));
    TraduciFigli(foglio);
    CTabCtrl* schede = foglio->GetTabControl();
    if (!schede || !schede->GetSafeHwnd()) return;
    const int conta = schede->GetItemCount();
    for (int i = 0; i < conta; ++i) {
        char testo[256] = {};
        TCITEM voce{};
        voce.mask = TCIF_TEXT;
        voce.pszText = testo;
        voce.cchTextMax = 255;
        if (!schede->GetItem(i, &voce)) continue;
        testo[255] = '\0';
        // The tab control may point pszText at its own storage instead of filling the buffer, so
        // the returned pointer is the one read.
        CString tradotto = TraduciTesto(voce.pszText ? voce.pszText : testo);
        TCITEM nuova{};
        nuova.mask = TCIF_TEXT;
        // TCITEM wants a writable pointer, hence GetBuffer; it stays valid until ReleaseBuffer,
        // which therefore follows SetItem.
        nuova.pszText = tradotto.GetBuffer();
        schede->SetItem(i, &nuova);
        tradotto.ReleaseBuffer();
    }
}

// Items are added to those the combo already has. "A\n\nB" gives two items, "A" and "B": a skipped
// empty line takes no index. The last piece sets inizio to one past the length, which ends the
// loop.
void RiempiComboDaStringa(CComboBox* combo, UINT id)
{
    if (!combo) return;
    const CString testo = TraduciStringa(id);
    int inizio = 0;
    while (inizio <= testo.GetLength()) {
        int fine = testo.Find('\n', inizio);
        if (fine < 0) fine = testo.GetLength();
        const CString pezzo = testo.Mid(inizio, fine - inizio);
        if (!pezzo.IsEmpty()) combo->AddString(pezzo);
        inizio = fine + 1;
    }
}

// The texts are fixed English ones, whatever the user's language; a code outside the table comes
// back as its number, as in "Unknown error 1234."
CString TestoErroreSistema(DWORD codice)
{
    static const struct
    {
        LONG codice;
        const char* testo;
    } TESTI[] = {
        {ERROR_SUCCESS, "The operation completed successfully."},
        {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
        {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
        {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
        {ERROR_ACCESS_DENIED, "Access is denied."},
        {ERROR_INVALID_HANDLE, "The handle is invalid."},
        {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
        {ERROR_INVALID_DATA, "The data is invalid."},
        {ERROR_CURRENT_DIRECTORY, "The directory cannot be removed."},
        {ERROR_NOT_SAME_DEVICE, "The system cannot move the file to a different disk drive."},
        {ERROR_NO_MORE_FILES, "There are no more files."},
        {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
        {ERROR_READ_FAULT, "The system cannot read from the specified device."},
        {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process."},
        {ERROR_LOCK_VIOLATION, "The process cannot access the file because another process has locked a portion of the file."},
        {ERROR_HANDLE_EOF, "Reached the end of the file."},
        {ERROR_HANDLE_DISK_FULL, "The disk is full."},
        {ERROR_FILE_EXISTS, "The file exists."},
        {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
        {ERROR_DISK_FULL, "There is not enough space on the disk."},
        {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
        {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
        {ERROR_NEGATIVE_SEEK, "An attempt was made to move the file pointer before the beginning of the file."},
        {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
        {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
        {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
        {ERROR_MORE_DATA, "More data is available."},
        {ERROR_NO_MORE_ITEMS, "No more data is available."},
        {ERROR_DIRECTORY, "The directory name is invalid."},
    };
    for (const auto& t : TESTI)
        if (static_cast<DWORD>(t.codice) == codice) return t.testo;
    CString r;
    r.Format("Unknown error %lu.", static_cast<unsigned long>(codice));
    return r;
}

void MostraUltimoErrore()
{
    // The code is read before anything else, since translating the title could itself change the
    // thread's last error. Callers must likewise come here straight after the failed call.
    const CString testo = TestoErroreSistema(::GetLastError());
    ::MessageBox(nullptr, testo, TraduciTesto("Errore"), MB_OK | MB_ICONERROR);
}

CString CaricaSuggerimento(int id) { return DopoUltimoACapo(TraduciStringa(static_cast<UINT>(id))); }

CString CaricaDescrizione(int id) { return PrimaDelACapo(TraduciStringa(static_cast<UINT>(id))); }
