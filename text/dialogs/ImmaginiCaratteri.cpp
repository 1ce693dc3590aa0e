/*
 * Pixel operations on 8-bit grey images, each reading its sources and writing a buffer the caller
 * has allocated with the same width and height. Strides may differ, since rows are addressed
 * through riga. The writing functions return false before touching the result when a shape is
 * invalid or does not match.
 */
#include "text/dialogs/ImmaginiCaratteri.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr double PI_IMMAGINI = 3.14159265358979323846;

// A stride shorter than the width, negative ones included, is refused.
bool Valida(const PixelGrigi& p) { return p.dati && p.larghezza > 0 && p.altezza > 0 && p.riga >= p.larghezza; }

void CopiaGrigi(const PixelGrigi& a, PixelGrigi& b)
{
    for (int y = 0; y < a.altezza; ++y)
        std::memcpy(b.dati + static_cast<size_t>(y) * b.riga, a.dati + static_cast<size_t>(y) * a.riga,
                    static_cast<size_t>(a.larghezza));
}
} // namespace

bool BinarizzaGrigi(const PixelGrigi& a, PixelGrigi& b, int soglia, bool binarizza)
{
    if (!Valida(a) || !Valida(b) || !a.StessaForma(b)) return false;
    // The comparison is strict: at threshold 128, 128 becomes 0 and 129 becomes 255.
    for (int y = 0; y < a.altezza; ++y)
        for (int x = 0; x < a.larghezza; ++x)
            b.At(x, y) = binarizza ? (a.At(x, y) > soglia ? 255 : 0) : a.At(x, y);
    return true;
}

bool CalibraColonne(const PixelGrigi& a, PixelGrigi& b, int da, int fino, int k)
{
    if (!Valida(a) || !Valida(b) || !a.StessaForma(b)) return false;
    da = std::clamp(da, 0, a.larghezza - 1);
    fino = std::clamp(fino, 0, a.larghezza - 1);
    // Tested after the clamping, which can make two different columns equal; T - F would then be a
    // zero divisor.
    if (da == fino) return false;
    CopiaGrigi(a, b);
    const double T = fino, F = da;
    for (int x = std::min(da, fino); x <= std::max(da, fino); ++x) {
        // The gain is 2k - 1 at da and 1 at fino, whichever lies further left. With k = 3, da = 0
        // and fino = 100 it is 5 at column 0, 2.71 at 50 and 1 at 100.
        const double g = 1 + (k - 1) * ((T - x) / (T - F)) * (1 - std::sin((x - T) * PI_IMMAGINI / (2 * (T - F))));
        for (int y = 0; y < a.altezza; ++y) {
            const double v = b.At(x, y) * g;
            b.At(x, y) = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
        }
    }
    return true;
}

bool RifilaBordi(const PixelGrigi& a, PixelGrigi& b, int n, int s, int e, int o)
{
    if (!Valida(a) || !Valida(b) || !a.StessaForma(b)) return false;
    CopiaGrigi(a, b);
    const int H = a.altezza, W = a.larghezza;
    n = std::clamp(n, 0, H);
    // s and o are the last index cleared, so 4 clears five rows and -1 clears none, while n and e
    // are counts.
    s = std::clamp(s + 1, 0, H);
    e = std::clamp(e, 0, W);
    o = std::clamp(o + 1, 0, W);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (y >= H - n || y < s || x >= W - e || x < o) b.At(x, y) = 0;
    return true;
}

bool CombinaGrigi(const PixelGrigi& a, const PixelGrigi& c, PixelGrigi& b, bool somma)
{
    if (!Valida(a) || !Valida(b) || !Valida(c) || !a.StessaForma(b) || !a.StessaForma(c)) return false;
    for (int y = 0; y < a.altezza; ++y)
        for (int x = 0; x < a.larghezza; ++x) {
            // Computed as int, so 200 + 100 reaches the clamp as 300 and 50 - 80 as -30 instead of
            // wrapping round.
            const int v = somma ? a.At(x, y) + c.At(x, y) : a.At(x, y) - c.At(x, y);
            b.At(x, y) = static_cast<uint8_t>(std::clamp(v, 0, 255));
        }
    return true;
}

std::array<unsigned, 256> IstogrammaGrigi(const PixelGrigi& a)
{
    std::array<unsigned, 256> h{};
    // An invalid image gives 256 zeros.
    if (!Valida(a)) return h;
    for (int y = 0; y < a.altezza; ++y)
        for (int x = 0; x < a.larghezza; ++x) ++h[a.At(x, y)];
    return h;
}
