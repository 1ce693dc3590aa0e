// Pixel-level helpers: raster operations and GDI's one-pixel lines with the end pixel left out.
#pragma once

#include <QRect>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/gdi/GdiTypes.h"

namespace gdi {

// Binary raster operation on 24-bit colours: the code (rop - 1) is the truth table over (pen, dest).
inline uint32_t ApplicaRop2(int rop, uint32_t p, uint32_t d)
{
    const unsigned c = static_cast<unsigned>(rop - 1) & 0xF;
    uint32_t r = 0;
    if (c & 8) r |= p & d;
    if (c & 4) r |= p & ~d;
    if (c & 2) r |= ~p & d;
    if (c & 1) r |= ~p & ~d;
    return r & 0xFFFFFFu;
}

// Ternary raster operation: bit (P<<2 | S<<1 | D) of the operation's index gives the result bit.
inline uint32_t ApplicaRop3(DWORD rop, uint32_t p, uint32_t s, uint32_t d)
{
    const unsigned idx = (rop >> 16) & 0xFF;
    uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!((idx >> i) & 1)) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r & 0xFFFFFFu;
}
inline bool Rop3UsaSorgente(DWORD rop) { const unsigned i = (rop >> 16) & 0xFF; return ((i >> 2) & 0x33) != (i & 0x33); }
inline bool Rop3UsaMotivo(DWORD rop) { const unsigned i = (rop >> 16) & 0xFF; return ((i >> 4) & 0x0F) != (i & 0x0F); }
inline bool Rop3UsaDestinazione(DWORD rop) { const unsigned i = (rop >> 16) & 0xFF; return ((i >> 1) & 0x55) != (i & 0x55); }

inline int64_t DivisioneInferiore(int64_t a, int64_t b) // b > 0
{
    int64_t q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}
inline int64_t DivisioneSuperiore(int64_t a, int64_t b) { return -DivisioneInferiore(-a, b); }

// Pixels of the line (x0,y0)-(x1,y1) without its end pixel, inside the clip rectangle
// [l,r) x [t,b). plot(x, y, i) gets each pixel with its index along the line.
// Pixel i lies on the major axis at i and on the minor axis at round-half-up(i * minor / major).
template <class Plot>
inline void TracciaSegmento(int x0, int y0, int x1, int y1, int l, int t, int r, int b, Plot&& plot)
{
    const int64_t dx = static_cast<int64_t>(x1) - x0, dy = static_cast<int64_t>(y1) - y0;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    if (adx == 0 && ady == 0) return;
    if (l >= r || t >= b) return;
    const bool xMaggiore = adx >= ady;
    // Work in (major, minor) terms.
    const int64_t maj0 = xMaggiore ? x0 : y0, min0 = xMaggiore ? y0 : x0;
    const int64_t n = xMaggiore ? adx : ady, m = xMaggiore ? ady : adx;
    const int sMaj = (xMaggiore ? dx : dy) < 0 ? -1 : 1;
    const int sMin = (xMaggiore ? dy : dx) < 0 ? -1 : 1;
    const int64_t majLo = xMaggiore ? l : t, majHi = (xMaggiore ? r : b) - 1;
    const int64_t minLo = xMaggiore ? t : l, minHi = (xMaggiore ? b : r) - 1;

    int64_t iMin = 0, iMax = n - 1;
    if (x0 >= l && x0 < r && x1 >= l && x1 < r && y0 >= t && y0 < b && y1 >= t && y1 < b) {
        // Both ends inside: every pixel is, and the walk starts at the first without dividing.
        const int64_t due_n = 2 * n, due_m = 2 * m;
        int64_t maj = maj0, min = min0, resto = n;
        for (int64_t i = 0; i < n; ++i) {
            if (xMaggiore) plot(static_cast<int>(maj), static_cast<int>(min), static_cast<int>(i));
            else plot(static_cast<int>(min), static_cast<int>(maj), static_cast<int>(i));
            maj += sMaj;
            resto += due_m;
            if (resto >= due_n) { resto -= due_n; min += sMin; }
        }
        return;
    }
    if (sMaj > 0) { iMin = std::max(iMin, majLo - maj0); iMax = std::min(iMax, majHi - maj0); }
    else { iMin = std::max(iMin, maj0 - majHi); iMax = std::min(iMax, maj0 - majLo); }
    const int64_t kMin = sMin > 0 ? minLo - min0 : min0 - minHi;
    const int64_t kMax = sMin > 0 ? minHi - min0 : min0 - minLo;
    if (m == 0) {
        if (kMin > 0 || kMax < 0) return;
    } else {
        // k(i) = floor((2 i m + n) / 2n), monotone in i.
        iMin = std::max(iMin, DivisioneSuperiore(2 * n * kMin - n, 2 * m));
        iMax = std::min(iMax, DivisioneSuperiore(2 * n * (kMax + 1) - n, 2 * m) - 1);
    }
    if (iMin > iMax) return;

    const int64_t due_n = 2 * n, due_m = 2 * m;
    const int64_t num = 2 * iMin * m + n;
    int64_t k = num / due_n;
    int64_t resto = num % due_n;
    int64_t maj = maj0 + sMaj * iMin;
    int64_t min = min0 + sMin * k;
    for (int64_t i = iMin; i <= iMax; ++i) {
        if (xMaggiore) plot(static_cast<int>(maj), static_cast<int>(min), static_cast<int>(i));
        else plot(static_cast<int>(min), static_cast<int>(maj), static_cast<int>(i));
        maj += sMaj;
        resto += due_m;
        if (resto >= due_n) { resto -= due_n; min += sMin; }
    }
}

} // namespace gdi
