/*
 * Draws a text with a blended patch behind it and, for the higher shape numbers, an outline around
 * it. ScriviEtichettaForma measures the text under the context's current alignment and derives one
 * box, which both the patch and the outline use. The colours come from the context, so the caller
 * sets font, alignment, text and background colours beforehand.
 */
#include "ui/finestre/EtichettaForma.h"

#include <algorithm>

#include "geometry/CPenna.h"
#include "imaging/image/CxImageZev.h"
#include "platform/gdi/CDC.h"
#include "ui/finestre/AiutiFinestre.h"
#include "integration/Sfondo.h"

namespace {

RGBQUAD QuadDaColore(COLORREF c)
{
    RGBQUAD q{};
    q.rgbRed = GetRValue(c);
    q.rgbGreen = GetGValue(c);
    q.rgbBlue = GetBValue(c);
    return q;
}

// Grows the shorter side around its middle, giving an odd pixel to the bottom or right. A box 100
// wide and 41 high has d = 59: the top moves up 29 and the bottom down 30, making it 100 high.
void Quadra(CRect& r)
{
    const int w = r.Width(), h = r.Height();
    if (w > h) {
        const int d = w - h;
        r.top -= d / 2;
        r.bottom += d - d / 2;
    } else if (h > w) {
        const int d = h - w;
        r.left -= d / 2;
        r.right += d - d / 2;
    }
}

// The translucent patch behind the text.
void DisegnaToppa(CDC* pDC, const CRect& box, int opacita, int forma)
{
    const COLORREF sfondo = pDC->GetBkColor();
    const COLORREF contrasto = ColoreContrasto(sfondo);
    const bool ellittica = forma == 1 || forma == 2 || forma == 4 || forma == 5;
    CDC memoria;
    if (!memoria.CreateCompatibleDC(pDC)) return;
    BITMAPINFO info{};
    info.bmiHeader.biWidth = box.Width();
    info.bmiHeader.biHeight = box.Height();
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(memoria.GetSafeHdc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib) return;
    // The earlier bitmap is kept so that dib can be deselected before it is read and deleted; GDI
    // does not delete a bitmap still selected in a context.
    HGDIOBJ primaBitmap = ::SelectObject(memoria.GetSafeHdc(), dib);
    const CRect locale(0, 0, box.Width(), box.Height());
    // For round shapes the corners are filled with the contrast colour, which is later declared
    // transparent, so only the ellipse shows. A rectangle is filled wholly with the background
    // colour.
    memoria.FillSolidRect(&locale, ellittica ? contrasto : sfondo);
    if (ellittica) {
        CPen penna;
        penna.Attach(CreaPennaStile(0, 1, sfondo));
        CBrush pennello(sfondo);
        CPen* primaPenna = memoria.SelectObject(&penna);
        CBrush* primoPennello = memoria.SelectObject(&pennello);
        memoria.Ellipse(&locale);
        memoria.SelectObject(primaPenna);
        memoria.SelectObject(primoPennello);
    }
    ::SelectObject(memoria.GetSafeHdc(), primaBitmap);
    CxImageZev immagine;
    if (immagine.CreateFromHBITMAP(dib)) {
        immagine.SetTransIndex(0);
        immagine.SetTransColor(QuadDaColore(contrasto));
        // The opacity is limited to 0 to 255 before it is narrowed to a byte; otherwise 256 would
        // wrap to 0.
        if (immagine.AlphaCreate()) immagine.AlphaSet(static_cast<BYTE>(std::clamp(opacita, 0, 255)));
        immagine.Draw(pDC->GetSafeHdc(), box);
    }
    ::DeleteObject(dib);
}

} // namespace

void ScriviEtichettaForma(CDC* pDC, int x, int y, const CString& testo, int opacita, int forma)
{
    if (!pDC) return;
    CRect box = RettangoloTesto(pDC, testo);
    box.OffsetRect(x, y);
    // Squaring comes before the margin of 4 on each side, which then keeps the box square, so the
    // ellipse drawn in it is a circle.
    if (forma == 2 || forma == 5) Quadra(box);
    box.InflateRect(4, 4);
    if (box.Width() > 0 && box.Height() > 0) DisegnaToppa(pDC, box, opacita, forma);

    // In opaque mode the text would paint its own solid background over the patch.
    const int primaModalita = pDC->SetBkMode(TRANSPARENT);
    pDC->TextOut(x, y, testo);
    pDC->SetBkMode(primaModalita);

    // The hollow brush leaves the text and patch inside the outline visible. The old pen is
    // selected again before penna is destroyed at the end of the block.
    if (forma > 2) {
        CPen penna(PS_SOLID, 1, pDC->GetTextColor());
        CPen* primaPenna = pDC->SelectObject(&penna);
        CGdiObject* primoPennello = pDC->SelectStockObject(HOLLOW_BRUSH);
        if (forma == 3)
            pDC->Rectangle(&box);
        else
            pDC->Ellipse(&box);
        pDC->SelectObject(primaPenna);
        pDC->SelectObject(primoPennello);
    }
}
