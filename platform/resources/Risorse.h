// The program's resources: the scripts embedded at build time, read once at start-up,
// and the Win32-style calls that look them up.
#pragma once

#include "platform/resources/LettoreRisorse.h"
#include "platform/resources/TabellaRisorse.h"

using HACCEL = struct HACCEL__*;

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCEA(i) MAKEINTRESOURCE(i)
#endif
inline bool IS_INTRESOURCE(const void* p) { return (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0; }

constexpr LONG ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr LONG ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// What vantrel_resources() embeds: a script, the files it includes and the images it names,
// each under its path relative to the script's folder.
struct FileIncorporato
{
    const char* percorso;
    const char* dati;
    unsigned long dimensione;
};
struct ScriptIncorporato
{
    const char* script;               // key of the script among its files
    const FileIncorporato* file;
    unsigned numeroFile;
    const char* const* cartelleInclude;
    unsigned numeroCartelle;
};
// Called by the generated code before main starts.
bool RegistraScriptIncorporato(const ScriptIncorporato* script);
// Reads every registered script into the table; false on the first error.
bool LeggiRisorseIncorporate(TabellaRisorse& tabella, ErroreRisorse* errore);

// Reads every embedded script (once) and installs the string-table loader for
// CString::LoadString and AfxMessageBox(id). False after showing the error.
bool InizializzaRisorse();
// The program's resources, read on first use.
const TabellaRisorse& RisorseProgramma();
// Replaces the program's resources (tests) and installs the string-table loader over them.
void ImpostaRisorseProgramma(TabellaRisorse tabella);

// Copies at most bufferMax - 1 characters and a terminating NUL; returns the characters copied,
// 0 when the id has no string (buffer emptied) or the buffer is unusable.
int LoadString(HINSTANCE istanza, UINT id, LPSTR buffer, int bufferMax);
inline int LoadStringA(HINSTANCE istanza, UINT id, LPSTR buffer, int bufferMax)
{
    return LoadString(istanza, id, buffer, bufferMax);
}

// Accelerator tables as handles; the handle stays valid while the program's resources do.
HACCEL LoadAccelerators(HINSTANCE istanza, LPCSTR nome);
// With a null destination, the number of entries; otherwise the entries copied.
int CopyAcceleratorTable(HACCEL tabella, ACCEL* destinazione, int numero);
BOOL DestroyAcceleratorTable(HACCEL tabella);
const TabellaAcceleratori* TabellaDaAcceleratori(HACCEL tabella);
