// Texts of the program's string table in the user's language.
#pragma once

#include "platform/core/CString.h"

// The string-table entry of the id, translated; empty when the id has no entry.
CString TraduciStringa(UINT id);
void TraduciStringa(CString& testo, int id);
// The short tip of a command: the part after the last line feed of its entry.
CString CaricaSuggerimento(int id);
// The long description of a command: the part before the first line feed of its entry.
CString CaricaDescrizione(int id);
