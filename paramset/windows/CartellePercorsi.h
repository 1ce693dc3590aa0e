// The rules of the folder editor that need no window: filters, typed folders, folder checks,
// restored defaults and dependants.
#pragma once

#include <vector>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

// True when the folder's filter or the requested one is empty, or a comma-separated word of the
// request (trimmed, upper-cased) occurs inside the folder's filter.
bool FiltroAmmesso(const CString& filtroCartella, const CString& richiesta);
// A typed folder: trailing separators collapsed to one, one added when missing ("" gives one).
CString TestoNuovoPercorso(const CString& testo);
// The text without one trailing separator.
CString TogliBarraFinale(const CString& testo);

enum class StatoCartella { Ok, Lettura, Manca };
// "OK", "LETTURA" or "MANCA".
const char* TestoStatoCartella(StatoCartella stato);
COLORREF ColoreStatoCartella(StatoCartella stato);
// Exists and listable, then writable: probed with a fresh file of a unique name, always removed,
// so no file of the user is touched.
StatoCartella VerificaPercorso(const CString& cartella);

// "<NAME>" of a folder.
CString MacroCartella(const CString& nome);
// True when a value still holds a macro ("<...>").
bool ContieneMacro(const CString& valore);
// The macro inside a default replaced by a folder (which ends with its separator): the separator
// after the macro is taken by the folder's own, any other character stays. Unchanged when the
// default does not hold the macro (in any case).
CString SostituisciMacro(const CString& predefinito, const CString& macro, const CString& valore);
// Indexes of the defaults that hold the macro, in any case.
std::vector<size_t> Dipendenti(const std::vector<CString>& predefiniti, const CString& macro);
