/*
 * Wraps the system services the program relies on: registry texts and numbers, program and user
 * folders, wait cursor, resources and version numbers. Registry reads go through one path builder
 * and one opener, and fall back to the caller's default. ImpostaPercorsoProgramma has to run
 * early, because the registry root is declared in a file of the program folder. That folder and
 * the wait cursor flag are the state kept here; neither is guarded by a lock. Version texts use
 * commas between their parts, and the build number is taken from behind the last one.
 */
#include "integration/ServiziSistema.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "geometry/Testi.h"
#include "platform/core/FileSystem.h"
#include "platform/core/InfoFile.h"
#include "platform/resources/Risorse.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Cursori.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/Icone.h"

namespace {

// Empty until ImpostaPercorsoProgramma succeeds. Before that, RadiceRegistro would look for its
// file in the working directory.
CString g_cartellaProgramma;
// The state last asked for, so that repeated requests do not reach the application's cursor calls.
bool g_bCursoreAttesa = false;

// The buffer the registry texts are read into.
constexpr DWORD LUNGHEZZA_TESTO_REGISTRO = 255;

// "A" with "B" or with "\B" gives "A\B" in both cases. An empty subkey leaves the path as it is.
CString PercorsoChiave(const char* percorso, const char* sottochiave)
{
    CString chiave = percorso ? percorso : "";
    if (sottochiave && *sottochiave) {
        // An empty path takes the subkey alone, never a key with a leading separator.
        if (chiave.IsEmpty())
            chiave = sottochiave[0] == '\\' ? sottochiave + 1 : sottochiave;
        else
            chiave += sottochiave[0] == '\\' ? CString(sottochiave) : "\\" + CString(sottochiave);
    }
    return chiave;
}

// Opens for reading first, so a key the user may not write can still be read. Only a failed open
// with crea set tries to create it. The caller closes the handle; null means there is none.
HKEY ApriChiave(HKEY radice, const CString& chiave, bool crea)
{
    if (!radice) radice = HKEY_CURRENT_USER;
    HKEY aperta = nullptr;
    if (RegOpenKeyEx(radice, chiave, 0, KEY_QUERY_VALUE, &aperta) == ERROR_SUCCESS) return aperta;
    aperta = nullptr;
    if (!crea) return nullptr;
    DWORD esito = 0;
    if (RegCreateKeyEx(radice, chiave, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &aperta, &esito)
        != ERROR_SUCCESS)
        return nullptr;
    return aperta;
}

// Writes a missing value through a handle that may only have been opened for reading.
void ScriviMancante(HKEY radice, const CString& chiave, const char* nome, DWORD tipo, const BYTE* dati, DWORD byte)
{
    HKEY scrivibile = nullptr;
    // A failure is left silent: the reader answers with the default whether or not it could be
    // stored.
    if (RegOpenKeyEx(radice ? radice : HKEY_CURRENT_USER, chiave, 0, KEY_SET_VALUE, &scrivibile) != ERROR_SUCCESS)
        return;
    RegSetValueEx(scrivibile, nome, 0, tipo, dati, byte);
    RegCloseKey(scrivibile);
}

// An empty folder becomes "/" here, so callers put their own fallbacks before this step.
CString ConSeparatoreFinale(CString cartella)
{
    if (cartella.IsEmpty() || (cartella.Right(1) != "/" && cartella.Right(1) != "\\")) cartella += "/";
    return cartella;
}

CString CartellaCorrente()
{
    char buffer[MAX_PATH] = {};
    const DWORD n = GetCurrentDirectory(sizeof buffer, buffer);
    // A buffer that is too small makes the call return the size it needs, so a length at or above
    // the buffer's size is no valid path.
    if (n == 0 || n >= sizeof buffer) return CString();
    return CString(buffer);
}

// Reads with crea off, so asking for an absent entry adds nothing to the system's key.
CString ValoreShellFolders(const char* nome)
{
    return LeggiRegistroStringa("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "", nome, "",
                                false, HKEY_CURRENT_USER);
}

} // namespace

// ---- Registry root ----

CString RadiceRegistroDaFile(const char* percorsoFile)
{
    // The default holds until a line replaces it, so a file that cannot be opened and one without
    // the keyword give the same root.
    CString radice = "SOFTWARE\\Fendra";
    FILE* file = percorsoFile ? std::fopen(percorsoFile, "r") : nullptr;
    if (!file) return radice;
    char riga[1024];
    while (std::fgets(riga, sizeof riga, file)) {
        CString testo(riga);
        TogliSpazi(testo);
        testo.MakeUpper();
        // The line is already in upper case, so the keyword may be written in any case and the
        // name comes out in capitals: "RegistryRoot=Abc" gives "SOFTWARE\ABC".
        if (testo.Left(12) != "REGISTRYROOT") continue;
        // The keyword stands alone: "REGISTRYROOTX=" names another setting.
        CString resto = testo.Mid(12);
        resto.TrimLeft();
        if (!resto.IsEmpty() && resto[0] != '=') continue;
        const int uguale = testo.Find('=');
        // The keyword without "=" keeps the default, yet it still ends the search: the first
        // matching line decides.
        if (uguale >= 0) {
            CString nome = testo.Mid(uguale + 1);
            nome.Trim();
            radice = "SOFTWARE\\" + nome;
        }
        break;
    }
    std::fclose(file);
    return radice;
}

CString RadiceRegistro() { return RadiceRegistroDaFile(PercorsoProgramma() + "Kelpmont.txt"); }

// ---- Registry values ----

CString LeggiRegistroStringa(const char* percorso, const char* predefinito, const char* nomeValore,
                             const char* sottochiave, bool crea, HKEY radice)
{
    CString risultato = predefinito ? predefinito : "";
    const CString chiave = PercorsoChiave(percorso, sottochiave);
    HKEY aperta = ApriChiave(radice, chiave, crea);
    if (!aperta) return risultato;
    // One byte more than the query may fill, so the array ends in a zero even when 255 bytes
    // arrive.
    BYTE dati[LUNGHEZZA_TESTO_REGISTRO + 1] = {};
    DWORD byte = LUNGHEZZA_TESTO_REGISTRO;
    DWORD tipo = REG_NONE;
    const LSTATUS esito = RegQueryValueEx(aperta, nomeValore, nullptr, &tipo, dati, &byte);
    RegCloseKey(aperta);
    if (esito == ERROR_SUCCESS && (tipo == REG_SZ || tipo == REG_EXPAND_SZ)) {
        // Stored texts need not carry their terminator; one filling the whole buffer is too long.
        const void* fine = std::memchr(dati, 0, byte);
        // The text ends at its first zero. "abc" stored as three bare bytes has none and takes the
        // next line with its length; an empty stored text has length 0 and is answered as empty,
        // not as the default.
        if (fine) return CString(reinterpret_cast<const char*>(dati));
        if (byte < LUNGHEZZA_TESTO_REGISTRO) return CString(reinterpret_cast<const char*>(dati), static_cast<int>(byte));
        return risultato;
    }
    // Only a missing value gets the default: one too long or of another type stays as it is.
    if (esito == ERROR_FILE_NOT_FOUND && crea)
        ScriviMancante(radice, chiave, nomeValore, REG_SZ, reinterpret_cast<const BYTE*>(risultato.GetString()),
                       static_cast<DWORD>(risultato.GetLength()));
    return risultato;
}

// Works like the text reading, but accepts only a DWORD of exactly four bytes; anything else gives
// the default.
LONG LeggiRegistroIntero(const char* percorso, LONG predefinito, const char* nomeValore, const char* sottochiave,
                         bool crea, HKEY radice)
{
    const CString chiave = PercorsoChiave(percorso, sottochiave);
    HKEY aperta = ApriChiave(radice, chiave, crea);
    if (!aperta) return predefinito;
    BYTE dati[4] = {};
    DWORD byte = sizeof dati;
    DWORD tipo = REG_NONE;
    const LSTATUS esito = RegQueryValueEx(aperta, nomeValore, nullptr, &tipo, dati, &byte);
    RegCloseKey(aperta);
    // The lowest byte comes first: 2C 01 00 00 gives 0x2C + 0x01 * 256 = 300. Each byte is widened
    // to DWORD before the shift, since shifting an int by 24 could run into its sign bit.
    if (esito == ERROR_SUCCESS && tipo == REG_DWORD && byte == 4)
        return static_cast<LONG>(static_cast<DWORD>(dati[0]) | static_cast<DWORD>(dati[1]) << 8
                                 | static_cast<DWORD>(dati[2]) << 16 | static_cast<DWORD>(dati[3]) << 24);
    if (esito == ERROR_FILE_NOT_FOUND && crea) {
        const DWORD v = static_cast<DWORD>(predefinito);
        // The same byte order as in the reading above, so a stored default reads back unchanged;
        // -1 becomes four FF bytes.
        const BYTE scrivi[4] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
                                static_cast<BYTE>(v >> 24)};
        ScriviMancante(radice, chiave, nomeValore, REG_DWORD, scrivi, 4);
    }
    return predefinito;
}

// Shared by both writers. RegCreateKeyEx opens the key when it exists and makes it otherwise, and
// the handle is closed whether or not the value was written.
static bool ScriviValore(const char* percorso, const char* sottochiave, const char* nomeValore, DWORD tipo,
                         const BYTE* dati, DWORD byte)
{
    HKEY chiave = nullptr;
    DWORD esito = 0;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, PercorsoChiave(percorso, sottochiave), 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_ALL_ACCESS, nullptr, &chiave, &esito)
        != ERROR_SUCCESS)
        return false;
    const bool scritto = RegSetValueEx(chiave, nomeValore, 0, tipo, dati, byte) == ERROR_SUCCESS;
    RegCloseKey(chiave);
    return scritto;
}

bool ScriviRegistroStringa(const char* percorso, const char* testo, const char* nomeValore, const char* sottochiave)
{
    const char* t = testo ? testo : "";
    // The length leaves out the terminator, which LeggiRegistroStringa allows for. A null text is
    // written as an empty one.
    return ScriviValore(percorso, sottochiave, nomeValore, REG_SZ, reinterpret_cast<const BYTE*>(t),
                        static_cast<DWORD>(std::strlen(t)));
}

bool ScriviRegistroIntero(const char* percorso, LONG valore, const char* nomeValore, const char* sottochiave)
{
    const DWORD v = static_cast<DWORD>(valore);
    const BYTE dati[4] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
                          static_cast<BYTE>(v >> 24)};
    return ScriviValore(percorso, sottochiave, nomeValore, REG_DWORD, dati, 4);
}

// ---- Program and user folders ----

void ImpostaPercorsoProgramma()
{
    char nome[MAX_PATH] = {};
    const DWORD n = GetModuleFileName(nullptr, nome, MAX_PATH);
    // A result of MAX_PATH means the name was cut off. The folder set before is then kept instead
    // of a wrong one.
    if (n == 0 || n >= MAX_PATH) return;
    char unita[_MAX_DRIVE] = {};
    char cartella[_MAX_DIR] = {};
    // The directory part keeps its closing separator: "/opt/v/bin/app" gives "/opt/v/bin/".
    // Callers append file names directly and depend on it.
    _splitpath(nome, unita, cartella, nullptr, nullptr);
    g_cartellaProgramma = CString(unita) + cartella;
}

CString PercorsoProgramma() { return g_cartellaProgramma; }

// Tries the shell folder entry, the user's documents folder, the working directory and at last
// "/", so the answer is never empty.
CString CartellaDocumentiUtente()
{
    CString cartella = ValoreShellFolders("Personal");
    if (cartella.IsEmpty()) cartella = PercorsoCartellaUtente(CartellaUtente::Documenti);
    if (cartella.IsEmpty()) cartella = CartellaCorrente();
    if (cartella.IsEmpty()) cartella = "/";
    return ConSeparatoreFinale(cartella);
}

CString CartellaImmaginiUtente()
{
    CString cartella = ValoreShellFolders("My Pictures");
    // The documents entry of the registry comes before the user's own pictures folder, which is
    // asked only when both entries are empty.
    if (cartella.IsEmpty()) cartella = ValoreShellFolders("Personal");
    if (cartella.IsEmpty()) cartella = PercorsoCartellaUtente(CartellaUtente::Immagini);
    if (cartella.IsEmpty()) cartella = CartellaCorrente();
    if (cartella.IsEmpty()) cartella = "/";
    return ConSeparatoreFinale(cartella);
}

int RichiamoSfogliaCartelle(HWND finestra, UINT messaggio, LPARAM parametro, LPARAM dati)
{
    if (messaggio == BFFM_INITIALIZED) {
        const char* iniziale = reinterpret_cast<const char*>(dati);
        if (iniziale && *iniziale) {
            CString cartella(iniziale);
            // Separators at the end are removed, but one character is kept so that "/" remains the
            // root.
            while (cartella.GetLength() > 1 && (cartella.Right(1) == "\\" || cartella.Right(1) == "/"))
                cartella = cartella.Left(cartella.GetLength() - 1);
            // TRUE says that the last argument is a path text and not an item list. SendMessage
            // returns after the message is handled, so the local text lives long enough.
            SendMessage(finestra, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(cartella.GetString()));
        }
    } else if (messaggio == BFFM_SELCHANGED) {
        char percorso[MAX_PATH] = {};
        // A selection without a file system path, such as a virtual folder, leaves the status text
        // as it was.
        if (parametro && SHGetPathFromIDList(reinterpret_cast<LPITEMIDLIST>(parametro), percorso)) {
            // A link shows the folder it leads to.
            const CString destinazione = DestinazioneCollegamento(percorso);
            CString mostrato = destinazione.IsEmpty() ? CString(percorso) : destinazione;
            SendMessage(finestra, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(mostrato.GetString()));
        }
    }
    return 0;
}

// ---- System version ----

int VersioneSistemaDa(bool nt, DWORD maggiore, DWORD minore)
{
    if (!nt) {
        if (maggiore < 4) return 0;
        if (maggiore == 4 && minore == 10) return 3;
        if (maggiore == 4 && minore == 90) return 4;
        return 2;
    }
    if (maggiore == 4) return 5;
    if (maggiore == 5 && minore == 0) return 6;
    if (maggiore == 5 && minore == 1) return 7;
    return 1;
}

// A current system of the NT line, newer than any the table names.
int VersioneSistema() { return VersioneSistemaDa(true, 10, 0); }

// ---- Wait cursor and resources ----

void ImpostaCursoreAttesa(bool attivo)
{
    CWinApp* app = AfxGetApp();
    // Without an application the flag stays untouched, so a later call still sees a change to
    // make.
    if (!app) return;
    // Only changes are passed on: on, on, off makes one Begin and one End, which keeps the pair
    // balanced.
    if (attivo && !g_bCursoreAttesa)
        app->BeginWaitCursor();
    else if (!attivo && g_bCursoreAttesa)
        app->EndWaitCursor();
    g_bCursoreAttesa = attivo;
}

HCURSOR CaricaCursore(UINT id)
{
    if (HCURSOR c = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id))) return c;
    // A null instance selects the system's own cursors.
    return LoadCursor(nullptr, IDC_ARROW);
}

HICON CaricaIcona16(UINT id)
{
    // LR_SHARED leaves the icon owned by the system, so callers must not destroy the handle. The
    // same holds for CaricaIcona32.
    return static_cast<HICON>(LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_ICON, 16, 16, LR_SHARED));
}

HICON CaricaIcona32(UINT id)
{
    return static_cast<HICON>(LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_ICON, 32, 32, LR_SHARED));
}

// ---- File versions ----

CString VersioneFile(const char* percorso)
{
    if (!percorso || !*percorso) return CString();
    // A shared library carries its version in its real name: lib<name>.so.1.2.3.
    const CString nome = NomeCanonico(percorso);
    const int so = nome.Find(".so.");
    if (so < 0) return CString();
    const CString numeri = nome.Mid(so + 4);
    CString versione;
    int inizio = 0;
    for (;;) {
        const int punto = numeri.Find('.', inizio);
        const CString p = punto < 0 ? numeri.Mid(inizio) : numeri.Mid(inizio, punto - inizio);
        // Each part a whole number that fits 32 bits.
        if (p.IsEmpty() || p.GetLength() > 10 || p.SpanIncluding("0123456789") != p ||
            std::strtoull(p, nullptr, 10) > 0xFFFFFFFFull)
            return CString();
        // The comma is what NumeroDaVersione searches for: "1.2.3" becomes "1, 2, 3".
        if (!versione.IsEmpty()) versione += ", ";
        versione += p;
        if (punto < 0) break;
        inizio = punto + 1;
    }
    return versione;
}

int NumeroDaVersione(const char* versione)
{
    const char* virgola = versione ? std::strrchr(versione, ',') : nullptr;
    if (!virgola) return -1;
    // atoi skips the blank after the comma, so "1, 2, 3" gives 3. A version of one part has no
    // comma and gives -1.
    return std::atoi(virgola + 1);
}

int VersioneFileNumero(const char* percorso) { return NumeroDaVersione(VersioneFile(percorso)); }

CString LeggiVersione()
{
    // "DEBUG" contains no comma, so LeggiBuild turns it into "9999".
    if (!AfxGetApp()) return "DEBUG";
    return VANTREL_VERSIONE;
}

CString BuildDaVersione(const char* versione)
{
    const char* virgola = versione ? std::strrchr(versione, ',') : nullptr;
    // A comma at the very start has no version before it and counts as none: ",5" gives "9999".
    if (!virgola || virgola == versione) return "9999";
    CString build = virgola + 1;
    build.Trim();
    return build.IsEmpty() ? CString("9999") : build;
}

CString LeggiBuild() { return BuildDaVersione(LeggiVersione()); }
