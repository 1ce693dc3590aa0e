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

// A window rectangle moved into an area (both in screen coordinates); a window larger than the
// area keeps its size with its left and top edges on the area's, so its title bar stays reachable.
RECT RettangoloDentroArea(const RECT& finestra, const RECT& area);
// Puts a top-level window's client area at the rectangle (screen coordinates), moved so the whole
// window, frame and title bar included, lies on the free area of the nearest screen.
void PiazzaClientSulloSchermo(CWnd& finestra, const RECT& client);
// Puts a top-level window's frame corner at the point, its client size kept, moved on screen the
// same way.
void PiazzaCorniceSulloSchermo(CWnd& finestra, int x, int y);
