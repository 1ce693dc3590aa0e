// Starting another program: by name (searched on PATH) with an argument list, never through a
// shell, so no argument is read as a command. The program runs on its own; nobody waits for it.
#pragma once

#include <vector>

#include "platform/core/CString.h"

// False when the program cannot be started (not found, not executable).
bool AvviaProgramma(const CString& programma, const std::vector<CString>& argomenti);
