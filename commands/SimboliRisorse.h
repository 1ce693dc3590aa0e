// The command symbols of an optional "resource.h" beside the program, for the status prompt.
#pragma once

#include <string>

#include "platform/core/CString.h"

// The symbol of the command id in the file at the path; empty when the file or the id is missing.
// The file is read again only when its size or time changed.
CString SimboloComando(const std::string& percorso, int id);
