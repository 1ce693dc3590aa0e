// Objects lent from caches for the whole run: DeleteObject leaves them alone, as it does the
// stock objects, so a borrower deleting by mistake cannot pull a shared object from under others.
#pragma once

#include "platform/gdi/GdiTypes.h"

// FALSE for an unknown handle.
BOOL RendiPermanente(HGDIOBJ h);
