// A window's placement kept in one profile section per window.
#pragma once

#include <vector>

#include "platform/core/CRect.h"
#include "platform/ui/CFrameWnd.h"

class CWnd;

void SalvaPosizioneFinestra(CWnd* pFinestra, LPCTSTR sezione);
// FALSE, leaving the window alone, when the section holds no saved placement.
BOOL RipristinaPosizioneFinestra(CWnd* pFinestra, LPCTSTR sezione, BOOL bMaiMinimizzata);

// The placement to apply for a saved one: never-minimized turns a minimized state into maximized;
// a rectangle is brought inside the primary screen when it meets no screen at all (a monitor that
// is gone) or, with one screen, whenever it sticks out.
WINDOWPLACEMENT CorreggiPosizione(WINDOWPLACEMENT salvata, BOOL bMaiMinimizzata, const std::vector<CRect>& schermi);
// The rectangle moved (and cut to the desktop's size) so that no edge lies outside the desktop.
CRect PortaDentroDesktop(const CRect& rettangolo, const CRect& desktop);
