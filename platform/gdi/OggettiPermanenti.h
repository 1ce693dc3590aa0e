// Objects lent from caches for the whole run: DeleteObject leaves them alone, as it does the
// stock objects, so a borrower deleting by mistake cannot pull a shared object from under others.
#pragma once

#include "platform/gdi/GdiTypes.h"

// FALSE for an unknown handle.
BOOL RendiPermanente(HGDIOBJ h);

// Grows whenever any object is deleted: a handle remembered while it stays the same still names
// the same object.
unsigned long long ContaEliminazioni();
