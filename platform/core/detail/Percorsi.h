// Paths between the program's Windows-1252 text and the names the Linux file system holds.
#pragma once

#include <string>

#include "platform/core/CString.h"

namespace percorsi {

// Both separators are accepted, as Win32 does; the result is in the file system's encoding.
std::string Nativo(const char* percorso);
CString DaNativo(const char* nativo);
// Absolute, with "." and ".." folded, without following links.
std::string Assoluto(const std::string& nativo);
// Last component (after the last separator).
CString NomeFile(const char* percorso);
// Name without its extension.
CString TitoloFile(const char* nome);
bool SeparatoreWin(char c);

} // namespace percorsi
