// Small services of the program: its registry root and registry values, the program folder,
// the user's folders, the wait cursor, icon and cursor resources and file versions.
#pragma once

#include "platform/core/CString.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Messaggi.h"

// "SOFTWARE\" and the root declared by the REGISTRYROOT line of "Kelpmont.txt" in the program
// folder (upper case); "SOFTWARE\Fendra" without file or line.
CString RadiceRegistro();
// The same reading of the lines of a declaration file (for tests and the file's own reader).
CString RadiceRegistroDaFile(const char* percorsoFile);

// Registry values below percorso (+ "\" + sottochiave when given) of radice (null: the
// current user's hive). A value of another type, or a text of 255 bytes or more, reads as
// missing; with crea the key and the missing value are made with the default.
CString LeggiRegistroStringa(const char* percorso, const char* predefinito, const char* nomeValore,
                             const char* sottochiave, bool crea, HKEY radice = nullptr);
LONG LeggiRegistroIntero(const char* percorso, LONG predefinito, const char* nomeValore, const char* sottochiave,
                         bool crea, HKEY radice = nullptr);
// Written in the current user's hive, the key made when missing.
bool ScriviRegistroStringa(const char* percorso, const char* testo, const char* nomeValore, const char* sottochiave);
bool ScriviRegistroIntero(const char* percorso, LONG valore, const char* nomeValore, const char* sottochiave);

// The folder of the program file, with its trailing separator; empty until set.
void ImpostaPercorsoProgramma();
CString PercorsoProgramma();

CString CartellaDocumentiUtente();
CString CartellaImmaginiUtente();

// Messages of the folder-browse dialog's callback.
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_SETSTATUSTEXTA = WM_USER + 100;
constexpr UINT BFFM_SETSELECTIONA = WM_USER + 102;
// Callback of the folder-browse dialog: selects the folder given as data at the start and shows
// the selected folder (a link followed) as status text. Always 0.
int RichiamoSfogliaCartelle(HWND finestra, UINT messaggio, LPARAM parametro, LPARAM dati);

// The system's version class 0..7; the pure table for given version numbers.
int VersioneSistema();
int VersioneSistemaDa(bool nt, DWORD maggiore, DWORD minore);

// Switches the application's wait cursor on and off; repeated calls do not nest.
void ImpostaCursoreAttesa(bool attivo);

// Resources of the program: the cursor (the system arrow when missing) and the icons at
// 16 x 16 and 32 x 32 (null when missing).
HCURSOR CaricaCursore(UINT id);
HICON CaricaIcona16(UINT id);
HICON CaricaIcona32(UINT id);

// The version of a library ("1, 2, 3" from lib….so.1.2.3), empty when none.
CString VersioneFile(const char* percorso);
// The number after the last comma of the version, -1 when there is none.
int VersioneFileNumero(const char* percorso);
int NumeroDaVersione(const char* versione);
// The program's own version, set when it is built (VANTREL_BUILD); "DEBUG" without an
// application object.
CString LeggiVersione();
// The build number: the version after its last comma, trimmed; "9999" when there is none.
CString LeggiBuild();
CString BuildDaVersione(const char* versione);
