// Colour operations: grey levels, negative, brightness and contrast, gamma, channel shift,
// threshold, bit depth changes, dithering and the histogram.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/image/CxImage.h"

namespace {

using Tabella = std::array<BYTE, 256>;

inline BYTE Limita(long v) { return static_cast<BYTE>(std::clamp(v, 0L, 255L)); }

inline BYTE Grigio(const RGBQUAD& c)
{
    // ITU-R BT.601 weights in 1/256.
    return static_cast<BYTE>((77 * c.rgbRed + 150 * c.rgbGreen + 29 * c.rgbBlue + 128) >> 8);
}

bool PaletteGrigiaStandard(const CxImage& im)
{
    const DWORD n = im.GetNumColors();
    if (n < 2) return false;
    for (DWORD i = 0; i < n; ++i) {
        const RGBQUAD c = im.GetPaletteColor(static_cast<BYTE>(i));
        const BYTE g = static_cast<BYTE>(i * 255 / (n - 1));
        if (c.rgbRed != g || c.rgbGreen != g || c.rgbBlue != g) return false;
    }
    return true;
}

// Applies one table per channel: to the palette of an indexed image, to the bytes of a 24-bit one.
void ApplicaTabelle(CxImage& im, const Tabella& r, const Tabella& g, const Tabella& b)
{
    if (im.GetBpp() <= 8) {
        RGBQUAD* pal = im.GetPalette();
        for (DWORD i = 0; pal && i < im.GetNumColors(); ++i) {
            pal[i].rgbRed = r[pal[i].rgbRed];
            pal[i].rgbGreen = g[pal[i].rgbGreen];
            pal[i].rgbBlue = b[pal[i].rgbBlue];
        }
        return;
    }
    const long w = static_cast<long>(im.GetWidth());
    for (DWORD y = 0; y < im.GetHeight(); ++y) {
        BYTE* p = im.GetBits(y);
        for (long x = 0; x < w; ++x, p += 3) {
            p[0] = b[p[0]];
            p[1] = g[p[1]];
            p[2] = r[p[2]];
        }
    }
}

// The fixed palettes DecreaseBpp uses when none is given.
std::vector<RGBQUAD> PalettePredefinita(DWORD nbit, bool grigia)
{
    const std::size_t n = std::size_t(1) << nbit;
    std::vector<RGBQUAD> pal(n);
    if (grigia || nbit == 1) {
        for (std::size_t i = 0; i < n; ++i) {
            const BYTE v = static_cast<BYTE>(i * 255 / (n - 1));
            pal[i] = RGBQUAD{v, v, v, 0};
        }
    } else if (nbit == 4) {
        // The sixteen standard Windows colours.
        static const BYTE vga[16][3] = {{0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128},
                                        {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},
                                        {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (std::size_t i = 0; i < 16; ++i) pal[i] = RGBQuad(vga[i][0], vga[i][1], vga[i][2]);
    } else {
        // 3-3-2 bits of red, green and blue.
        for (std::size_t i = 0; i < n; ++i)
            pal[i] = RGBQuad(static_cast<BYTE>((i >> 5) * 255 / 7), static_cast<BYTE>(((i >> 2) & 7) * 255 / 7),
                             static_cast<BYTE>((i & 3) * 255 / 3));
    }
    return pal;
}

} // namespace

bool CxImage::GrayScale()
{
    if (!IsValid()) return false;
    if (m_bpp == 8 && PaletteGrigiaStandard(*this)) return true;
    CxImage r;
    if (!r.Create(static_cast<DWORD>(m_larghezza), static_cast<DWORD>(m_altezza), 8, m_tipo)) return false;
    for (long y = 0; y < m_altezza; ++y) {
        BYTE* d = r.GetBits(static_cast<DWORD>(y));
        for (long x = 0; x < m_larghezza; ++x) d[x] = Grigio(BlindGetPixelColor(x, y, false));
    }
    if (m_indiceTrasparente >= 0) {
        const BYTE g = Grigio(GetTransColor());
        m_indiceTrasparente = g;
        m_coloreTrasparente = RGBQUAD{g, g, g, 0};
    }
    m_pixel.swap(r.m_pixel);
    m_palette.swap(r.m_palette);
    m_bpp = 8;
    m_riga = r.m_riga;
    return true;
}

bool CxImage::Negative()
{
    if (!IsValid()) return false;
    if (m_bpp <= 8 && PaletteGrigiaStandard(*this)) {
        // Grey images keep their ramp and turn their levels, so the bytes read as the negative.
        const BYTE massimo = static_cast<BYTE>(m_palette.size() - 1);
        for (long y = 0; y < m_altezza; ++y)
            for (long x = 0; x < m_larghezza; ++x) BlindSetPixelIndex(x, y, static_cast<BYTE>(massimo - BlindGetPixelIndex(x, y)));
        return true;
    }
    Tabella t;
    for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<BYTE>(255 - i);
    ApplicaTabelle(*this, t, t, t);
    return true;
}

bool CxImage::Light(long brightness, long contrast)
{
    if (!IsValid()) return false;
    // v' = (v − 128) · (100 + contrast) / 100 + 128 + brightness, rounded and clamped to 0..255.
    const double c = (100.0 + static_cast<double>(contrast)) / 100.0;
    Tabella t;
    for (int i = 0; i < 256; ++i)
        t[static_cast<std::size_t>(i)] = Limita(std::lround((i - 128) * c + 128.0 + static_cast<double>(brightness)));
    ApplicaTabelle(*this, t, t, t);
    return true;
}

bool CxImage::Gamma(float gamma)
{
    return GammaRGB(gamma, gamma, gamma);
}

bool CxImage::GammaRGB(float gammaR, float gammaG, float gammaB)
{
    if (!IsValid() || !(gammaR > 0) || !(gammaG > 0) || !(gammaB > 0)) return false;
    // v' = 255 · (v / 255)^(1 / gamma), rounded: a gamma above 1 lightens.
    auto tabella = [](float g) {
        Tabella t;
        for (int i = 0; i < 256; ++i)
            t[static_cast<std::size_t>(i)] = Limita(std::lround(255.0 * std::pow(i / 255.0, 1.0 / static_cast<double>(g))));
        return t;
    };
    ApplicaTabelle(*this, tabella(gammaR), tabella(gammaG), tabella(gammaB));
    return true;
}

bool CxImage::ShiftRGB(long r, long g, long b)
{
    if (!IsValid()) return false;
    Tabella tr, tg, tb;
    for (int i = 0; i < 256; ++i) {
        tr[static_cast<std::size_t>(i)] = Limita(i + r);
        tg[static_cast<std::size_t>(i)] = Limita(i + g);
        tb[static_cast<std::size_t>(i)] = Limita(i + b);
    }
    ApplicaTabelle(*this, tr, tg, tb);
    return true;
}

bool CxImage::Threshold(BYTE level)
{
    if (!IsValid()) return false;
    CxImage r;
    if (!r.Create(static_cast<DWORD>(m_larghezza), static_cast<DWORD>(m_altezza), 1, m_tipo)) return false;
    for (long y = 0; y < m_altezza; ++y)
        for (long x = 0; x < m_larghezza; ++x)
            if (Grigio(BlindGetPixelColor(x, y, false)) > level) r.BlindSetPixelIndex(x, y, 1);
    m_pixel.swap(r.m_pixel);
    m_palette.swap(r.m_palette);
    m_bpp = 1;
    m_riga = r.m_riga;
    m_indiceTrasparente = -1;
    return true;
}

bool CxImage::IncreaseBpp(DWORD nbit)
{
    if (!IsValid()) return false;
    if (nbit == m_bpp) return true;
    if ((nbit != 4 && nbit != 8 && nbit != 24) || nbit < m_bpp) return false;
    CxImage r;
    if (!r.Create(static_cast<DWORD>(m_larghezza), static_cast<DWORD>(m_altezza), nbit, m_tipo)) return false;
    if (nbit <= 8) {
        std::vector<RGBQUAD> pal(m_palette);
        pal.resize(std::size_t(1) << nbit, RGBQUAD{});
        r.SetPalette(pal);
        for (long y = 0; y < m_altezza; ++y)
            for (long x = 0; x < m_larghezza; ++x) r.BlindSetPixelIndex(x, y, BlindGetPixelIndex(x, y));
    } else {
        for (long y = 0; y < m_altezza; ++y)
            for (long x = 0; x < m_larghezza; ++x) r.BlindSetPixelColor(x, y, BlindGetPixelColor(x, y, false));
        if (m_indiceTrasparente >= 0) m_coloreTrasparente = GetTransColor();
    }
    m_pixel.swap(r.m_pixel);
    m_palette.swap(r.m_palette);
    m_bpp = static_cast<WORD>(nbit);
    m_riga = r.m_riga;
    return true;
}

bool CxImage::DecreaseBpp(DWORD nbit, bool errordiffusion, const RGBQUAD* ppal, DWORD clrimportant)
{
    if (!IsValid()) return false;
    if (nbit != 1 && nbit != 4 && nbit != 8) return false;
    if (nbit > m_bpp) return false;
    std::vector<RGBQUAD> pal;
    if (ppal) {
        const DWORD n = clrimportant > 0 ? std::min<DWORD>(clrimportant, 1u << nbit) : (1u << nbit);
        pal.assign(ppal, ppal + n);
        pal.resize(std::size_t(1) << nbit, RGBQUAD{});
    } else {
        pal = PalettePredefinita(nbit, m_bpp <= 8 ? IsGrayScale() : false);
    }
    CxImage r;
    if (!r.Create(static_cast<DWORD>(m_larghezza), static_cast<DWORD>(m_altezza), nbit, m_tipo)) return false;
    r.SetPalette(pal);
    // Floyd-Steinberg: the error of each pixel goes 7/16 right, 3/16 below-left, 5/16 below, 1/16 below-right
    // (rows processed from the top row down).
    std::vector<long> errore, errore2;
    if (errordiffusion) {
        errore.assign(static_cast<std::size_t>(m_larghezza + 2) * 3, 0);
        errore2.assign(errore.size(), 0);
    }
    for (long y = m_altezza - 1; y >= 0; --y) {
        for (long x = 0; x < m_larghezza; ++x) {
            RGBQUAD c = BlindGetPixelColor(x, y, false);
            if (errordiffusion) {
                long* e = &errore[static_cast<std::size_t>(x + 1) * 3];
                c.rgbRed = Limita(c.rgbRed + e[0] / 16);
                c.rgbGreen = Limita(c.rgbGreen + e[1] / 16);
                c.rgbBlue = Limita(c.rgbBlue + e[2] / 16);
            }
            const BYTE i = r.GetNearestIndex(c);
            r.BlindSetPixelIndex(x, y, i);
            if (errordiffusion) {
                const RGBQUAD q = pal[i];
                const long d[3] = {long(c.rgbRed) - q.rgbRed, long(c.rgbGreen) - q.rgbGreen, long(c.rgbBlue) - q.rgbBlue};
                for (int k = 0; k < 3; ++k) {
                    errore[static_cast<std::size_t>(x + 2) * 3 + k] += d[k] * 7;
                    errore2[static_cast<std::size_t>(x) * 3 + k] += d[k] * 3;
                    errore2[static_cast<std::size_t>(x + 1) * 3 + k] += d[k] * 5;
                    errore2[static_cast<std::size_t>(x + 2) * 3 + k] += d[k];
                }
            }
        }
        if (errordiffusion) {
            errore.swap(errore2);
            std::fill(errore2.begin(), errore2.end(), 0);
        }
    }
    if (m_indiceTrasparente >= 0) m_indiceTrasparente = r.GetNearestIndex(GetTransColor());
    m_pixel.swap(r.m_pixel);
    m_palette.swap(r.m_palette);
    m_bpp = static_cast<WORD>(nbit);
    m_riga = r.m_riga;
    return true;
}

bool CxImage::Dither(long method)
{
    if (!IsValid()) return false;
    if (method == 0) {
        if (!GrayScale()) return false;
        return DecreaseBpp(1, true);
    }
    // Ordered dither with the 4 × 4 Bayer matrix: white when grey > (m + ½) · 16.
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    CxImage r;
    if (!r.Create(static_cast<DWORD>(m_larghezza), static_cast<DWORD>(m_altezza), 1, m_tipo)) return false;
    for (long y = 0; y < m_altezza; ++y)
        for (long x = 0; x < m_larghezza; ++x) {
            const int soglia = bayer[(m_altezza - 1 - y) & 3][x & 3] * 16 + 8;
            if (Grigio(BlindGetPixelColor(x, y, false)) > soglia) r.BlindSetPixelIndex(x, y, 1);
        }
    m_pixel.swap(r.m_pixel);
    m_palette.swap(r.m_palette);
    m_bpp = 1;
    m_riga = r.m_riga;
    m_indiceTrasparente = -1;
    return true;
}

long CxImage::Histogram(long* red, long* green, long* blue, long* gray, long colorspace) const
{
    if (!IsValid()) return 0;
    long* tavole[4] = {red, green, blue, gray};
    for (long* t : tavole)
        if (t) std::fill_n(t, 256, 0L);
    for (long y = 0; y < m_altezza; ++y)
        for (long x = 0; x < m_larghezza; ++x) {
            const RGBQUAD c = BlindGetPixelColor(x, y, false);
            if (red) ++red[c.rgbRed];
            if (green) ++green[c.rgbGreen];
            if (blue) ++blue[c.rgbBlue];
            if (gray) ++gray[Grigio(c)];
        }
    long massimo = 0;
    for (long* t : tavole)
        if (t) massimo = std::max(massimo, *std::max_element(t, t + 256));
    return massimo;
}
