// The label's text painter for one paint: the lines drawn into an image, turned by 0, 90, 180 or
// 270 degrees, optionally embossed, placed by the alignment with optional etched lines beside it.
#pragma once

#include <vector>

#include "platform/core/CRect.h"
#include "platform/core/CString.h"
#include "platform/gdi/GdiApi.h"

class CDC;

class CTestoRuotato
{
public:
    // Horizontal alignment 0 left, 1 centre, 2 right; vertical 0 top, 1 middle, 2 bottom.
    CTestoRuotato(CDC* pDC, const CString& testo, int orizzontale, int verticale, int rotazione, BOOL bInRilievo,
                  BOOL bLineaIncisa, COLORREF coloreSfondo = ::GetSysColor(COLOR_BTNFACE),
                  COLORREF coloreTesto = ::GetSysColor(COLOR_WINDOWTEXT));

    // Builds the turned image; FALSE (nothing to draw) when it cannot be made.
    BOOL Prepara();
    // The image's rectangle: the text box, width and height swapped for 90 and 270.
    CRect Rettangolo() const { return m_rettangolo; }
    // The turned image's pixels (0x00RRGGBB), row by row.
    const std::vector<DWORD>& Pixel() const { return m_pixel; }
    // Draws the image into the client rectangle of the label, with the etched lines when asked.
    void Disegna(const CRect& client);

    // Where a pixel of a w x h text box goes when the box is turned.
    static CPoint RuotaPunto(CPoint p, int larghezza, int altezza, int rotazione);
    // The pixels of a w x h image turned by the rotation (width and height swap for 90 and 270).
    static std::vector<DWORD> Ruota(const std::vector<DWORD>& pixel, int larghezza, int altezza, int rotazione);

private:
    void DisegnaLinee(const CRect& client, const CRect& posto);

    CDC* m_pDC;
    CString m_testo;
    int m_orizzontale, m_verticale, m_rotazione;
    BOOL m_bInRilievo, m_bLineaIncisa;
    COLORREF m_coloreSfondo, m_coloreTesto;
    std::vector<DWORD> m_pixel;
    CRect m_rettangolo;
};
