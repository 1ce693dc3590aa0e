// Small images with a known pattern, and pixel comparison, for the image tests.
#pragma once

#include <cstdlib>

#include "platform/image/CxImage.h"

namespace Campioni {

// Distinct non-grey palette colours for indexed images; a colour ramp for 24 bits.
inline CxImage Immagine(DWORD w, DWORD h, DWORD bpp)
{
    CxImage im;
    im.Create(w, h, bpp);
    if (bpp <= 8) {
        const DWORD n = 1u << bpp;
        for (DWORD i = 0; i < n; ++i)
            im.SetPaletteColor(static_cast<BYTE>(i), static_cast<BYTE>(i * 37 + 11), static_cast<BYTE>(i * 91 + 3), static_cast<BYTE>(255 - i * 13));
        for (DWORD y = 0; y < h; ++y)
            for (DWORD x = 0; x < w; ++x) im.SetPixelIndex(static_cast<long>(x), static_cast<long>(y), static_cast<BYTE>((x * 3 + y * 5) % n));
    } else {
        for (DWORD y = 0; y < h; ++y)
            for (DWORD x = 0; x < w; ++x)
                im.SetPixelColor(static_cast<long>(x), static_cast<long>(y),
                                 RGBQuad(static_cast<BYTE>(x * 17 + y * 3), static_cast<BYTE>(x * 5 + y * 29), static_cast<BYTE>(x * y * 7)));
    }
    return im;
}

// Same size and the same colour (and alpha) at every pixel, whatever the bit depth; tolleranza per channel.
inline bool StessiPixel(const CxImage& a, const CxImage& b, int tolleranza = 0, bool alfa = true)
{
    if (!a.IsValid() || !b.IsValid() || a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
    for (long y = 0; y < static_cast<long>(a.GetHeight()); ++y)
        for (long x = 0; x < static_cast<long>(a.GetWidth()); ++x) {
            const RGBQUAD p = a.GetPixelColor(x, y), q = b.GetPixelColor(x, y);
            if (std::abs(p.rgbRed - q.rgbRed) > tolleranza || std::abs(p.rgbGreen - q.rgbGreen) > tolleranza ||
                std::abs(p.rgbBlue - q.rgbBlue) > tolleranza || (alfa && p.rgbReserved != q.rgbReserved))
                return false;
        }
    return true;
}

// Mean absolute difference per channel, for lossy formats.
inline double ErroreMedio(const CxImage& a, const CxImage& b)
{
    double somma = 0;
    for (long y = 0; y < static_cast<long>(a.GetHeight()); ++y)
        for (long x = 0; x < static_cast<long>(a.GetWidth()); ++x) {
            const RGBQUAD p = a.GetPixelColor(x, y), q = b.GetPixelColor(x, y);
            somma += std::abs(p.rgbRed - q.rgbRed) + std::abs(p.rgbGreen - q.rgbGreen) + std::abs(p.rgbBlue - q.rgbBlue);
        }
    return somma / (3.0 * a.GetWidth() * a.GetHeight());
}

} // namespace Campioni
