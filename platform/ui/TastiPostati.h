// Keys sent to a window through the message queue, as a program posts WM_KEYDOWN to a control:
// the control acts on them as on typed keys (an edit deletes, moves its caret, ...).
#pragma once

#include "platform/core/WinTypes.h"

// Queues a press and release of the virtual key for the window; FALSE when it has no widget.
BOOL PostaTastoPremuto(HWND finestra, int virtualKey);
