// Moving and sizing a window to a window rectangle. Dialogs built from templates get a fixed size;
// the program still resizes them itself (forms that shrink to their rows, lists that fit their
// buttons), and dialogs with a sizing border stay resizable by the user.
#pragma once

#include "platform/ui/CWnd.h"

// The rectangle is the whole window (frame included) in screen coordinates for top-level windows,
// in the parent's client coordinates for child windows. FALSE without a window.
BOOL ImpostaRettangoloFinestra(CWnd* finestra, const RECT& rettangolo);
