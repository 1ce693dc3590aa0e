// A picture of what the screen shows.
#pragma once

#include "platform/core/CRect.h"
#include "platform/gdi/GdiTypes.h"

// A device bitmap holding what the screen shows in the rectangle (screen pixels); what no screen
// covers is black. Null when the rectangle is empty. The caller deletes it.
HBITMAP CopiaSchermo(const RECT& rettangolo);

class CWnd;
// MoveWindow for a top-level window whose size was fixed when it was made (dialogs keep their
// template's size): the fixed size follows, so the window really takes the new one.
void SpostaFinestraFissa(CWnd& finestra, int x, int y, int larghezza, int altezza);
