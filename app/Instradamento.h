// Menu, toolbar and key commands of the main frame: an id the engine knows starts its command.
#pragma once

#include "platform/core/WinTypes.h"

class CGestoreComandi;

// True when the id was the engine's (the command started); false leaves it to the frame.
bool InstradaAlMotore(CGestoreComandi& motore, UINT id);
