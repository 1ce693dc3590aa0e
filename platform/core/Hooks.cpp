/*
 * Carries out Win32 and MFC calls for message boxes, sounds, keys, time, separators and errors,
 * and finds resource strings and system folders. Replaceable handlers are kept in globals under
 * one mutex; a call copies its handler under the lock, then runs the copy with the lock released.
 * Without a handler, messages go to stderr, time comes from the system clocks, sounds do nothing
 * and string loading fails. Key states and separators are atomics outside that mutex, and the last
 * error is kept per thread.
 */
#include "platform/core/Hooks.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "platform/core/FileTemporanei.h"
#include "platform/core/detail/QtTesto.h"

namespace {

// Guards the handlers, the application name and the folders. It is not recursive: code holding it
// must not call NomeApplicazione, CartellaDiSistema or anything else that locks it.
std::mutex& MutexGestori()
{
    static std::mutex m;
    return m;
}

// Returns the former handler so that a caller can put it back later.
template <typename Gestore>
Gestore Sostituisci(Gestore& attuale, Gestore nuovo)
{
    std::lock_guard lock(MutexGestori());
    Gestore precedente = std::move(attuale);
    attuale = std::move(nuovo);
    return precedente;
}

// Running a copy lets a handler call back into these functions, or replace itself, without
// deadlock. A handler just replaced may therefore still be running on another thread.
template <typename Gestore>
Gestore Copia(const Gestore& attuale)
{
    std::lock_guard lock(MutexGestori());
    return attuale;
}

GestoreMessaggi g_messaggi;
GestoreSuoni g_suoni;
GestoreOrologio g_tick;
GestoreOra g_ora;
CaricatoreStringhe g_stringhe;
CString g_nomeApplicazione = "Vantrel";

int MessaggioSuStderr(const RichiestaMessaggio& r)
{
    std::fprintf(stderr, "[%s] %s\n", r.titolo.GetString(), r.testo.GetString());
    return RispostaPredefinita(r.tipo);
}

int Mostra(const char* testo, const char* titolo, UINT tipo)
{
    RichiestaMessaggio r;
    r.testo = testo;
    // NomeApplicazione takes the mutex, so the title is settled before Copia locks it in turn.
    r.titolo = titolo ? CString(titolo) : NomeApplicazione();
    r.tipo = tipo;
    GestoreMessaggi gestore = Copia(g_messaggi);
    return gestore ? gestore(r) : MessaggioSuStderr(r);
}

// Per key: bit 0x80 down, bit 0x01 pressed since last asked.
std::array<std::atomic<unsigned char>, 256> g_tasti{};

// Zero means not set: GetLocaleInfo then asks the system locale. RipristinaSeparatoriUtente relies
// on this.
std::atomic<char> g_decimale{0};
std::atomic<char> g_migliaia{0};

// Only the first character of the separator counts; an empty string or a zero conversion gives the
// default.
char PrimoCarattere(const QString& s, char predefinito)
{
    if (s.isEmpty()) return predefinito;
    const unsigned char c = CP1252DaUnicode(s.at(0).unicode());
    return c ? static_cast<char>(c) : predefinito;
}

// Indexed by the CartellaSistema value; an empty entry means that CartellaPredefinita decides.
std::array<CString, 4> g_cartelle;

CString ConSeparatore(QString percorso)
{
    if (!percorso.endsWith('/')) percorso += '/';
    return DaQString(percorso);
}

CString CartellaPredefinita(CartellaSistema quale)
{
    const char* home = std::getenv("VANTREL_HOME");
    switch (quale) {
    case CartellaSistema::Programma: {
        char percorso[4096];
        // readlink writes no terminator, so one byte is kept back for the zero stored at
        // percorso[n].
        const ssize_t n = readlink("/proc/self/exe", percorso, sizeof percorso - 1);
        if (n <= 0) return ConSeparatore(QDir::currentPath());
        percorso[n] = '\0';
        return ConSeparatore(QFileInfo(QString::fromLocal8Bit(percorso)).absolutePath());
    }
    case CartellaSistema::Temporanea:
        // Private to the user: files put there are not readable, nor replaceable, by others.
        return CartellaTemporaneaPrivata();
    case CartellaSistema::Impostazioni:
        // VANTREL_HOME moves settings and data together: "/srv/v" gives "/srv/v/" here and
        // "/srv/v/data/" for the data.
        if (home && *home) return ConSeparatore(QString::fromLocal8Bit(home));
        return ConSeparatore(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Vantrel");
    case CartellaSistema::Dati:
        if (home && *home) return ConSeparatore(QString::fromLocal8Bit(home) + "/data");
        return ConSeparatore(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Vantrel");
    }
    return CString();
}

} // namespace

int RispostaPredefinita(UINT tipo)
{
    // Rows follow the numeric order of the MB_ button groups, since the group value is the index;
    // columns are the first, second and third button. Two-button rows repeat the second.
    static const int pulsanti[][3] = {
        {IDOK, IDOK, IDOK},                 // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},         // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},       // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},            // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},                // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL},      // MB_RETRYCANCEL
        {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, // MB_CANCELTRYCONTINUE
    };
    const UINT gruppo = tipo & MB_TYPEMASK;
    if (gruppo > MB_CANCELTRYCONTINUE) return IDOK;
    // MB_YESNO with MB_DEFBUTTON2 (0x100) is row 4, column 1: IDNO. The remainder keeps the column
    // within the row, so a fourth default button (0x300) becomes the first.
    const UINT predefinito = ((tipo & MB_DEFMASK) >> 8) % 3;
    return pulsanti[gruppo][predefinito];
}

GestoreMessaggi ImpostaGestoreMessaggi(GestoreMessaggi gestore) { return Sostituisci(g_messaggi, std::move(gestore)); }

int AfxMessageBox(const char* text, UINT type, UINT) { return Mostra(text ? text : "", nullptr, type); }

int AfxMessageBox(UINT promptId, UINT type, UINT)
{
    CString testo;
    // A string that cannot be loaded is replaced by its number, so the message still appears.
    if (!CaricaStringaRisorsa(promptId, testo)) testo.Format("%u", promptId);
    return Mostra(testo, nullptr, type);
}

int MessageBox(HWND, const char* text, const char* caption, UINT type)
{
    return Mostra(text ? text : "", caption ? caption : "Error", type);
}

void ImpostaNomeApplicazione(const char* nome)
{
    std::lock_guard lock(MutexGestori());
    g_nomeApplicazione = nome;
}

CString NomeApplicazione()
{
    std::lock_guard lock(MutexGestori());
    return g_nomeApplicazione;
}

GestoreSuoni ImpostaGestoreSuoni(GestoreSuoni gestore) { return Sostituisci(g_suoni, std::move(gestore)); }

BOOL Beep(DWORD frequency, DWORD duration)
{
    // The duration is only passed on; nothing here waits for it.
    if (auto g = Copia(g_suoni)) g(Suono{false, frequency, duration, 0});
    return TRUE;
}

BOOL MessageBeep(UINT type)
{
    if (auto g = Copia(g_suoni)) g(Suono{true, 0, 0, type});
    return TRUE;
}

void ImpostaStatoTasto(int virtualKey, bool premuto)
{
    if (virtualKey < 0 || virtualKey > 255) return;
    auto& t = g_tasti[static_cast<size_t>(virtualKey)];
    // A press sets both bits, and a release keeps the latch. A key pressed and released between
    // two polls goes from 0x81 to 0x01, and GetAsyncKeyState still reports it once.
    if (premuto) t.store(0x81);
    else t.fetch_and(0x01);
}

void AzzeraStatoTasti()
{
    for (auto& t : g_tasti) t.store(0);
}

SHORT GetAsyncKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255) return 0;
    auto& t = g_tasti[static_cast<size_t>(virtualKey)];
    // Only a set latch is cleared: polls of a key not pressed (long work on several threads asks
    // often) only read, and leave the value's cache line shared between the processors.
    unsigned char s = t.load(std::memory_order_relaxed);
    // fetch_and returns the old value while clearing the latch in one step, so of two threads
    // polling together only one receives the press.
    if (s & 0x01) s = t.fetch_and(0x80);
    // 0x81 becomes 0x8001, which is negative as a SHORT, so callers may test the sign for a key
    // held down.
    return static_cast<SHORT>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

// Leaves the latch alone, so asking here does not use up a press that GetAsyncKeyState has yet to
// report.
SHORT GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255) return 0;
    const unsigned char s = g_tasti[static_cast<size_t>(virtualKey)].load();
    return static_cast<SHORT>((s & 0x80) ? 0x8000 : 0);
}

GestoreOrologio ImpostaGestoreTick(GestoreOrologio gestore) { return Sostituisci(g_tick, std::move(gestore)); }

DWORD GetTickCount()
{
    if (auto g = Copia(g_tick)) return g();
    using namespace std::chrono;
    // steady_clock is unaffected by changes to the wall clock. The cast wraps about every 49.7
    // days; unsigned differences stay right across one wrap.
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

GestoreOra ImpostaGestoreOra(GestoreOra gestore) { return Sostituisci(g_ora, std::move(gestore)); }

std::time_t OraCorrente()
{
    if (auto g = Copia(g_ora)) return g();
    return std::time(nullptr);
}

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void GetLocalTime(SYSTEMTIME* t)
{
    if (!t) return;
    // Goes through OraCorrente, so a clock handler governs this function too.
    const std::time_t ora = OraCorrente();
    std::tm tm{};
    localtime_r(&ora, &tm);
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    t->wYear = static_cast<WORD>(tm.tm_year + 1900);
    t->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    t->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    t->wDay = static_cast<WORD>(tm.tm_mday);
    t->wHour = static_cast<WORD>(tm.tm_hour);
    t->wMinute = static_cast<WORD>(tm.tm_min);
    t->wSecond = static_cast<WORD>(tm.tm_sec);
    // time_t is read in whole seconds, so there is no fraction to give.
    t->wMilliseconds = 0;
}

void ImpostaSeparatoriUtente(char decimale, char migliaia)
{
    g_decimale.store(decimale);
    g_migliaia.store(migliaia);
}

void RipristinaSeparatoriUtente() { ImpostaSeparatoriUtente(0, 0); }

int GetLocaleInfo(LCID, LCTYPE type, LPSTR data, int size)
{
    char c;
    if (type == LOCALE_SDECIMAL) {
        c = g_decimale.load();
        if (!c) c = PrimoCarattere(QLocale::system().decimalPoint(), '.');
    } else if (type == LOCALE_STHOUSAND) {
        c = g_migliaia.load();
        if (!c) c = PrimoCarattere(QLocale::system().groupSeparator(), ',');
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Size 0 asks for the length needed: one character and its terminator. A size of 1 fails
    // below.
    if (size == 0) return 2;
    if (!data || size < 2) {
        SetLastError(122); // ERROR_INSUFFICIENT_BUFFER
        return 0;
    }
    data[0] = c;
    data[1] = '\0';
    return 2;
}

void ImpostaCartellaSistema(CartellaSistema quale, const char* percorso)
{
    CString valore;
    if (percorso && *percorso) {
        valore = percorso;
        // "/srv/t" is stored as "/srv/t/", since callers append file names directly. A null or
        // empty path clears the entry and brings the default back.
        if (valore.Right(1) != "/") valore += '/';
    }
    std::lock_guard lock(MutexGestori());
    g_cartelle[static_cast<size_t>(quale)] = valore;
}

CString CartellaDiSistema(CartellaSistema quale)
{
    {
        std::lock_guard lock(MutexGestori());
        const CString& impostata = g_cartelle[static_cast<size_t>(quale)];
        // The returned CString is built before the lock is released, so the reference is not used
        // outside it.
        if (!impostata.IsEmpty()) return impostata;
    }
    // Worked out after the lock is released, as it may read the environment and create folders on
    // disk.
    return CartellaPredefinita(quale);
}

CaricatoreStringhe ImpostaCaricatoreStringhe(CaricatoreStringhe caricatore)
{
    return Sostituisci(g_stringhe, std::move(caricatore));
}

bool CaricaStringaRisorsa(UINT id, CString& testo)
{
    auto g = Copia(g_stringhe);
    // Without a loader the result is false and testo is left untouched.
    return g && g(id, testo);
}

namespace {
// One value per thread, so a failure on one thread does not overwrite the error another is about
// to read.
thread_local DWORD t_ultimoErrore = 0;
}

DWORD GetLastError() { return t_ultimoErrore; }
void SetLastError(DWORD error) { t_ultimoErrore = error; }
