// Opening a link with the desktop's handler (what ShellExecute "open" did for labels). Only
// http, https, mailto and file addresses are opened, never a command; tests replace the opener.
#pragma once

#include <functional>

#include "platform/core/CString.h"

// True when the address has one of the accepted schemes (or is an absolute path, taken as a file).
bool CollegamentoAmmesso(const CString& indirizzo);
// Opens an accepted address; false for any other or when the desktop refuses it.
bool ApriCollegamento(const CString& indirizzo);
using ApritoreCollegamenti = std::function<bool(const CString& indirizzo)>;
ApritoreCollegamenti ImpostaApritoreCollegamenti(ApritoreCollegamenti apritore);
