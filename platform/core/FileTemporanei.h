// The user's private temporary folder and the unique files made in it.
#pragma once

#include "platform/core/CString.h"

// The process's private temporary folder, with a trailing separator: "Vantrel/" in the user's
// runtime folder ($XDG_RUNTIME_DIR) when that is the user's own, else a fresh folder made with
// mkdtemp under the system's temporary folder (removed when the process ends). Mode 0700, owned
// by the user; empty when none can be made.
CString CartellaTemporaneaPrivata();
// The folder as it is chosen from the runtime folder given (null: none); fatta tells that it was
// made with mkdtemp, and is then the caller's to remove.
CString ScegliCartellaTemporaneaPrivata(const char* runtime, bool* fatta = nullptr);
// A new file, mode 0600, in the temporary folder (CartellaDiSistema(Temporanea)), named with the
// prefix, a number never given before in this process, random letters and the extension (without
// its dot; none when empty), made by mkstemps so that no other file is ever taken. Empty when it
// cannot be made.
CString CreaFileTemporaneo(const char* prefisso, const char* estensione);
