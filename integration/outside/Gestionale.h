// Helpers of the management component's services.
#pragma once

#include <functional>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

// The management component reads its mode property some time after it is written, so the slab
// store and job-order forms are opened only after a short pause (the user-interface thread waits,
// without handling messages, so nothing else reaches the component meanwhile). Tests replace the
// pause; an empty handler restores Sleep.
using GestorePausa = std::function<void(DWORD millisecondi)>;
GestorePausa ImpostaPausaComponenti(GestorePausa gestore);
void PausaComponenti(DWORD millisecondi);

// The drawing to open for a slab file answered by the slab store: a text with a backslash is a
// path as the component names it; otherwise it must be a plain file name (no separator, not "."
// or "..", no control character) and becomes the job-order folder, the name and ".QDX".
// False, with the path empty, for a name that is not plain or an empty one.
bool PercorsoFileLastra(const char* fileLastra, const char* cartellaCommesse, CString* percorso);
