// The drawing background (solid colour or vertical gradient, profile section "Sfondo") and the
// colours derived from it.
#pragma once

#include "platform/core/CRect.h"
#include "platform/core/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

class CDC;

// Fills the rectangle with the background the profile asks for.
void DisegnaSfondo(CDC* pDC, const CRect& rettangolo, BOOL bRettangoloRiferimento);

// Vertical gradient from coloreAlto to coloreBasso when bSfumato and the context has more than
// 15 bits per pixel, else a solid fill of coloreSolido. The gradient spans the rectangle itself
// when bRettangoloRiferimento is set or the context has no window, else the window's whole
// rectangle on the screen, so separately painted parts join into one gradient.
void RiempiSfumato(CDC* pDC, const CRect& rettangolo, BOOL bSfumato, COLORREF coloreSolido,
                   COLORREF coloreAlto, COLORREF coloreBasso, BOOL bRettangoloRiferimento);

// The colour of one gradient row: t = 1 at the top of the reference, 0 at its bottom.
COLORREF ColoreSfumato(COLORREF coloreAlto, COLORREF coloreBasso, double t);

COLORREF ColoreSfondo();
COLORREF ColorePrincipale();
// 255 for a channel of 128 or less, 0 above: text and marks that stand out on the colour.
COLORREF ColoreContrasto(COLORREF colore);
COLORREF ColoreInverso(COLORREF colore);
// The colour black entities take on screen over a background (solid, or a gradient judged at its
// middle): its contrasting colour, black itself on a light background.
COLORREF NeroSuColori(BOOL bSfumato, COLORREF coloreSolido, COLORREF coloreAlto, COLORREF coloreBasso);
// The same over the background DisegnaSfondo paints.
COLORREF NeroSuSfondoProgramma();

// While it lives, black drawn on a screen context comes out in the given colour (a preview's
// black entities seen on its dark background); a printer's context and a null one keep black.
class NeroContrastato
{
public:
    NeroContrastato(CDC* dc, COLORREF nero);
    ~NeroContrastato();
    NeroContrastato(const NeroContrastato&) = delete;
    NeroContrastato& operator=(const NeroContrastato&) = delete;

private:
    CDC* m_dc;
    COLORREF m_prima = CLR_INVALID;
};
// Each channel halved on its own (the packed value shifted would bleed bits between channels).
COLORREF ColoreDimezzato(COLORREF colore);
