// The places where the program meets the person and the machine: message boxes, sounds,
// the keyboard poll, the clock, the user's number separators and the folders.
// Each has one replaceable handler, so tests answer dialogs and read what was shown.
#pragma once

#include <ctime>
#include <functional>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

// Message box types and answers.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_CANCELTRYCONTINUE = 0x6;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

struct RichiestaMessaggio
{
    CString testo;
    CString titolo;
    UINT tipo = MB_OK;
};
using GestoreMessaggi = std::function<int(const RichiestaMessaggio&)>;

// Installs the handler of every message box and gives back the one it replaces.
// An empty handler restores the default: the text on stderr and the default button.
GestoreMessaggi ImpostaGestoreMessaggi(GestoreMessaggi gestore);
// The answer a box of this type gives when nobody presses a button.
int RispostaPredefinita(UINT tipo);

int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// Title of the message boxes that name none.
void ImpostaNomeApplicazione(const char* nome);
CString NomeApplicazione();

// Sounds: Beep(frequency, duration) and MessageBeep(type).
struct Suono
{
    bool messaggio = false; // MessageBeep rather than Beep
    DWORD frequenza = 0;
    DWORD durata = 0;
    UINT tipo = 0;
};
using GestoreSuoni = std::function<void(const Suono&)>;
GestoreSuoni ImpostaGestoreSuoni(GestoreSuoni gestore);
BOOL Beep(DWORD frequency, DWORD duration);
BOOL MessageBeep(UINT type);

// Keyboard poll. The window layer reports every key change; long work asks GetAsyncKeyState.
// Bit 0x8000: down now; bit 1: pressed since the last question.
void ImpostaStatoTasto(int virtualKey, bool premuto);
void AzzeraStatoTasti();
SHORT GetAsyncKeyState(int virtualKey);
SHORT GetKeyState(int virtualKey);

// Clock. Tests freeze or advance it.
using GestoreOrologio = std::function<DWORD()>;
GestoreOrologio ImpostaGestoreTick(GestoreOrologio gestore);
DWORD GetTickCount();
using GestoreOra = std::function<std::time_t()>;
GestoreOra ImpostaGestoreOra(GestoreOra gestore);
std::time_t OraCorrente();
void Sleep(DWORD milliseconds);

struct SYSTEMTIME
{
    WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
void GetLocalTime(SYSTEMTIME* time);

// The user's number separators.
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCTYPE LOCALE_SDECIMAL = 0x0E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x0F;
void ImpostaSeparatoriUtente(char decimale, char migliaia);
void RipristinaSeparatoriUtente();
int GetLocaleInfo(LCID locale, LCTYPE type, LPSTR data, int size);

// Folders, each with a trailing separator. Tests point them at a temporary folder.
enum class CartellaSistema { Programma, Temporanea, Impostazioni, Dati };
// An empty path restores the default.
void ImpostaCartellaSistema(CartellaSistema quale, const char* percorso);
CString CartellaDiSistema(CartellaSistema quale);

// Texts of the resource string table, supplied by the resource layer.
using CaricatoreStringhe = std::function<bool(UINT id, CString& testo)>;
CaricatoreStringhe ImpostaCaricatoreStringhe(CaricatoreStringhe caricatore);
bool CaricaStringaRisorsa(UINT id, CString& testo);
