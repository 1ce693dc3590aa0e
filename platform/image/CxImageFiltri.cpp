// Convolution filters, Gaussian blur and flood fill.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/image/CxImage.h"

namespace {

// Filters work on the bytes of an 8-bit grey image or on the three channels of a 24-bit one.
bool PreparaCanali(CxImage& im, int& canali)
{
    if (im.GetBpp() == 8 && im.IsGrayScale()) {
        bool rampa = true;
        for (DWORD i = 0; i < im.GetNumColors() && rampa; ++i) rampa = im.GetPaletteColor(static_cast<BYTE>(i)).rgbRed == i;
        if (rampa) {
            canali = 1;
            return true;
        }
    }
    if (im.GetBpp() != 24 && !im.IncreaseBpp(24)) return false;
    canali = 3;
    return true;
}

} // namespace

bool CxImage::Filter(const long* kernel, long Ksize, long Kfactor, long Koffset)
{
    if (!IsValid() || !kernel || Ksize < 1 || Ksize > 25 || (Ksize & 1) == 0) return false;
    int canali = 0;
    if (!PreparaCanali(*this, canali)) return false;
    if (Kfactor == 0) Kfactor = 1;
    const long k2 = Ksize / 2;
    const std::vector<BYTE> origine = m_pixel;
    // v' = Σ k(i, j) · v(x + i, y + j) / Kfactor + Koffset (integer division toward zero), clamped;
    // positions beyond the edge read the nearest edge pixel. Kernel rows go from the top row down.
    for (long y = 0; y < m_altezza; ++y) {
        BYTE* d = m_pixel.data() + static_cast<std::size_t>(y) * m_riga;
        for (long x = 0; x < m_larghezza; ++x) {
            if (!m_selezione.empty() && !SelectionIsInside(x, y)) continue;
            for (int c = 0; c < canali; ++c) {
                long somma = 0;
                for (long j = -k2; j <= k2; ++j) {
                    const long sy = std::clamp(y - j, 0L, m_altezza - 1);
                    const BYTE* s = origine.data() + static_cast<std::size_t>(sy) * m_riga;
                    const long* riga = kernel + (j + k2) * Ksize;
                    for (long i = -k2; i <= k2; ++i) {
                        const long sx = std::clamp(x + i, 0L, m_larghezza - 1);
                        somma += riga[i + k2] * s[sx * canali + c];
                    }
                }
                d[x * canali + c] = static_cast<BYTE>(std::clamp(somma / Kfactor + Koffset, 0L, 255L));
            }
        }
    }
    return true;
}

bool CxImage::GaussianBlur(float radius, CxImage* iDst)
{
    if (!IsValid() || !(radius > 0)) return false;
    CxImage copia;
    CxImage& im = iDst ? copia : *this;
    if (iDst) copia.Copy(*this);
    int canali = 0;
    if (!PreparaCanali(im, canali)) return false;
    // Weights exp(−k² / (2σ²)) with σ = radius, for |k| ≤ ceil(3σ), normalised to 1;
    // applied along rows then columns, edges repeated, rounded to the nearest level.
    const long n = std::max(1L, static_cast<long>(std::ceil(3.0 * radius)));
    std::vector<double> pesi(static_cast<std::size_t>(2 * n + 1));
    double totale = 0;
    for (long k = -n; k <= n; ++k) {
        pesi[static_cast<std::size_t>(k + n)] = std::exp(-(k * k) / (2.0 * radius * radius));
        totale += pesi[static_cast<std::size_t>(k + n)];
    }
    for (double& p : pesi) p /= totale;
    const long w = im.m_larghezza, h = im.m_altezza;
    const DWORD passo = im.m_riga;
    std::vector<double> tmp(static_cast<std::size_t>(w) * h * canali);
    for (long y = 0; y < h; ++y) {
        const BYTE* s = im.m_pixel.data() + static_cast<std::size_t>(y) * passo;
        for (long x = 0; x < w; ++x)
            for (int c = 0; c < canali; ++c) {
                double v = 0;
                for (long k = -n; k <= n; ++k) v += pesi[static_cast<std::size_t>(k + n)] * s[std::clamp(x + k, 0L, w - 1) * canali + c];
                tmp[(static_cast<std::size_t>(y) * w + x) * canali + c] = v;
            }
    }
    for (long y = 0; y < h; ++y) {
        BYTE* d = im.m_pixel.data() + static_cast<std::size_t>(y) * passo;
        for (long x = 0; x < w; ++x)
            for (int c = 0; c < canali; ++c) {
                double v = 0;
                for (long k = -n; k <= n; ++k)
                    v += pesi[static_cast<std::size_t>(k + n)] * tmp[(static_cast<std::size_t>(std::clamp(y + k, 0L, h - 1)) * w + x) * canali + c];
                d[x * canali + c] = static_cast<BYTE>(std::clamp(std::lround(v), 0L, 255L));
            }
    }
    if (iDst) iDst->Transfer(copia);
    return true;
}

bool CxImage::FloodFill(long xStart, long yStart, RGBQUAD cFillColor, BYTE tolerance, BYTE nOpacity, bool bSelectFilledArea,
                        BYTE nSelectionLevel)
{
    if (!IsValid() || !IsInside(xStart, yStart)) return false;
    cFillColor.rgbReserved = 0;
    if (m_bpp <= 8) {
        // An indexed image keeps its palette only when the fill colour is in it and no blend is asked.
        bool presente = false;
        for (const RGBQUAD& c : m_palette)
            presente |= c.rgbRed == cFillColor.rgbRed && c.rgbGreen == cFillColor.rgbGreen && c.rgbBlue == cFillColor.rgbBlue;
        if ((!presente || nOpacity != 255) && !IncreaseBpp(24)) return false;
    }
    const RGBQUAD seme = BlindGetPixelColor(xStart, yStart, false);
    auto simile = [&](long x, long y) {
        const RGBQUAD c = BlindGetPixelColor(x, y, false);
        return std::abs(c.rgbRed - seme.rgbRed) <= tolerance && std::abs(c.rgbGreen - seme.rgbGreen) <= tolerance &&
               std::abs(c.rgbBlue - seme.rgbBlue) <= tolerance;
    };
    // 4-connected scan-line fill; each pixel is visited once through the mark plane.
    std::vector<BYTE> visto(static_cast<std::size_t>(m_larghezza) * m_altezza, 0);
    std::vector<std::pair<long, long>> pila;
    pila.emplace_back(xStart, yStart);
    if (bSelectFilledArea && m_selezione.empty()) SelectionCreate();
    while (!pila.empty()) {
        auto [x, y] = pila.back();
        pila.pop_back();
        if (visto[static_cast<std::size_t>(y) * m_larghezza + x] || !simile(x, y)) continue;
        long x0 = x, x1 = x;
        while (x0 > 0 && !visto[static_cast<std::size_t>(y) * m_larghezza + x0 - 1] && simile(x0 - 1, y)) --x0;
        while (x1 < m_larghezza - 1 && !visto[static_cast<std::size_t>(y) * m_larghezza + x1 + 1] && simile(x1 + 1, y)) ++x1;
        for (long i = x0; i <= x1; ++i) visto[static_cast<std::size_t>(y) * m_larghezza + i] = 1;
        for (long dy : {-1L, 1L}) {
            const long ny = y + dy;
            if (ny < 0 || ny >= m_altezza) continue;
            bool inCorsa = false;
            for (long i = x0; i <= x1; ++i) {
                const bool candidato = !visto[static_cast<std::size_t>(ny) * m_larghezza + i] && simile(i, ny);
                if (candidato && !inCorsa) pila.emplace_back(i, ny);
                inCorsa = candidato;
            }
        }
    }
    for (long y = 0; y < m_altezza; ++y)
        for (long x = 0; x < m_larghezza; ++x) {
            if (!visto[static_cast<std::size_t>(y) * m_larghezza + x]) continue;
            if (nOpacity == 255) {
                BlindSetPixelColor(x, y, cFillColor);
            } else {
                // fill·o + pixel·(255 − o), in 1/255, rounded.
                RGBQUAD c = BlindGetPixelColor(x, y, false);
                const int o = nOpacity;
                c.rgbRed = static_cast<BYTE>((cFillColor.rgbRed * o + c.rgbRed * (255 - o) + 127) / 255);
                c.rgbGreen = static_cast<BYTE>((cFillColor.rgbGreen * o + c.rgbGreen * (255 - o) + 127) / 255);
                c.rgbBlue = static_cast<BYTE>((cFillColor.rgbBlue * o + c.rgbBlue * (255 - o) + 127) / 255);
                BlindSetPixelColor(x, y, c);
            }
            if (bSelectFilledArea) m_selezione[static_cast<std::size_t>(y) * m_larghezza + x] = nSelectionLevel;
        }
    if (bSelectFilledArea) RicalcolaBoxSelezione();
    return true;
}
