/*
 * Copies bitmaps with a change of colour and size, and draws bitmaps and icons either transparent
 * or embossed. Each function takes the handle's picture as a QImage, works on its pixels, and
 * gives back a new bitmap or passes the result to DisegnaTrasparente. A handle with no picture
 * ends in a null bitmap, FALSE or a zero size.
 */
#include "platform/ui/ImmaginiBitmap.h"

#include <QImage>

#include "platform/gdi/CDC.h"
#include "platform/gdi/detail/BitmapQt.h"
#include "platform/ui/detail/IconeQt.h"

namespace {

QRgb QrgbImmagini(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

QImage MappaImmagine(QImage immagine, const COLORREF* chiave, COLORREF sostituto)
{
    if (!chiave) return immagine;
    // The high byte is left out of the comparison, so the match is on colour alone.
    const QRgb da = QrgbImmagini(*chiave) & 0xFFFFFF, a = QrgbImmagini(sostituto);
    for (int y = 0; y < immagine.height(); ++y) {
        auto* riga = reinterpret_cast<QRgb*>(immagine.scanLine(y));
        for (int x = 0; x < immagine.width(); ++x)
            if ((riga[x] & 0xFFFFFF) == da) riga[x] = a;
    }
    return immagine;
}

BOOL RilievoImmagine(CDC* pDC, int x0, int y0, const QImage& immagine)
{
    if (immagine.isNull()) return FALSE;
    const QImage im = immagine.convertToFormat(QImage::Format_ARGB32);
    QImage maschera(im.size(), QImage::Format_ARGB32);
    maschera.fill(Qt::transparent);
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) {
            const QRgb c = im.pixel(x, y);
            // Only opaque, darker pixels form the relief: a grey of 128 is kept, while 192 and
            // lighter drop out.
            if (qAlpha(c) >= 128 && qGray(c) < 192) maschera.setPixel(x, y, 0xFF000000);
        }
    auto tinta = [&](COLORREF colore) {
        QImage t = maschera;
        const QRgb v = QrgbImmagini(colore) | 0xFF000000;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x)
                if (qAlpha(t.pixel(x, y))) t.setPixel(x, y, v);
        return t;
    };
    // The highlight goes down first, one pixel right and below, so the shadow drawn next covers it
    // and leaves a light edge.
    DisegnaTrasparente(pDC, x0 + 1, y0 + 1, tinta(::GetSysColor(COLOR_BTNHIGHLIGHT)));
    DisegnaTrasparente(pDC, x0, y0, tinta(::GetSysColor(COLOR_BTNSHADOW)));
    return TRUE;
}

} // namespace

HBITMAP CopiaBitmapMappata(HBITMAP origine, int larghezza, int altezza, const COLORREF* chiave, COLORREF sostituto)
{
    const QImage im = ImmagineDaBitmap(origine).convertToFormat(QImage::Format_RGB32);
    if (im.isNull()) return nullptr;
    const int w = larghezza > 0 ? larghezza : im.width();
    const int h = altezza > 0 ? altezza : im.height();
    // Colours are replaced before scaling, and the fast scaling does not blend pixels, so no
    // mixtures of the key colour appear at the edges.
    const QImage scalata = MappaImmagine(im, chiave, sostituto).scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return scalata.isNull() ? nullptr : CreaBitmapDaImmagine(scalata);
}

BOOL DisegnaBitmapTrasparente(CDC* pDC, int x, int y, HBITMAP bitmap)
{
    const QImage im = ImmagineDaBitmap(bitmap);
    return !im.isNull() && DisegnaTrasparente(pDC, x, y, im.convertToFormat(QImage::Format_ARGB32));
}

BOOL DisegnaBitmapInRilievo(CDC* pDC, int x, int y, HBITMAP bitmap)
{
    return RilievoImmagine(pDC, x, y, ImmagineDaBitmap(bitmap));
}

BOOL DisegnaIconaInRilievo(CDC* pDC, int x, int y, HICON icona, int larghezza, int altezza)
{
    return RilievoImmagine(pDC, x, y, ImmagineDaIcona(icona).scaled(larghezza, altezza));
}

CSize DimensioniIcona(HICON icona)
{
    const QImage im = ImmagineDaIcona(icona);
    return CSize(im.width(), im.height());
}
