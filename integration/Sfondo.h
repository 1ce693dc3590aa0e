// The drawing background (solid colour or vertical gradient, profile section "Sfondo") and the
// colours derived from it.
#pragma once

#include <span>
#include <utility>
#include <vector>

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
// The background as one colour: a gradient judged at its middle.
COLORREF FondoMedio(BOOL bSfumato, COLORREF coloreSolido, COLORREF coloreAlto, COLORREF coloreBasso);
// The same for the background DisegnaSfondo paints.
COLORREF FondoProgramma();
// The ratio of the two colours' relative luminances, the larger over the smaller (1 to 21).
double RapportoContrasto(COLORREF a, COLORREF b);
// A colour as drawn on screen over a background of colour fondo: black in the background's
// contrasting colour (black itself on a light background); a colour whose luminance ratio to the
// background is under 3 (the dark blue of rapids, the dark red of lead-outs on the default dark
// view) three fifths of the way to white or to black, whichever stands out more; any other as it is.
COLORREF ColoreSuFondo(COLORREF colore, COLORREF fondo);
// The colours of the palette, black aside, that ColoreSuFondo changes, each with its screen colour.
std::vector<std::pair<COLORREF, COLORREF>> ColoriSuFondo(std::span<const COLORREF> tavolozza, COLORREF fondo);
// Black entities over the background DisegnaSfondo paints.
COLORREF NeroSuSfondoProgramma();

// While it lives, black and the palette's colours drawn on a screen context come out as
// ColoreSuFondo gives them (a view's or a preview's entities seen on its dark background); a
// printer's context and a null one keep their colours.
class ColoriContrastati
{
public:
    ColoriContrastati(CDC* dc, COLORREF fondo, std::span<const COLORREF> tavolozza);
    ~ColoriContrastati();
    ColoriContrastati(const ColoriContrastati&) = delete;
    ColoriContrastati& operator=(const ColoriContrastati&) = delete;

private:
    CDC* m_dc;
    COLORREF m_nero = CLR_INVALID;
    std::vector<std::pair<COLORREF, COLORREF>> m_colori;
};
// Each channel halved on its own (the packed value shifted would bleed bits between channels).
COLORREF ColoreDimezzato(COLORREF colore);
