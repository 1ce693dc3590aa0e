#include "platform/image/CxImage.h"

#include <algorithm>
#include <cstdlib>

CxImage::CxImage(DWORD imagetype) : m_tipo(imagetype) {}

CxImage::CxImage(const CxImage& src, bool copypixels, bool copyselection, bool copyalpha)
{
    Copy(src, copypixels, copyselection, copyalpha);
}

CxImage& CxImage::operator=(const CxImage& src)
{
    if (this != &src) Copy(src, true, true, true);
    return *this;
}

bool CxImage::DimensioniAccettabili(long width, long height, long bpp)
{
    if (width <= 0 || height <= 0 || width > LatoMassimo || height > LatoMassimo) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) return false;
    const std::size_t riga = ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bpp) + 31) / 32) * 4;
    // The alpha plane may come on top of the rows.
    return riga * static_cast<std::size_t>(height) + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) <= ByteMassimi;
}

void* CxImage::Create(DWORD dwWidth, DWORD dwHeight, DWORD wBpp, DWORD imagetype)
{
    Destroy();
    if (wBpp > 24 || !DimensioniAccettabili(static_cast<long>(std::min<DWORD>(dwWidth, LatoMassimo + 1)),
                                            static_cast<long>(std::min<DWORD>(dwHeight, LatoMassimo + 1)),
                                            static_cast<long>(wBpp))) {
        m_errore = "CxImage::Create: invalid size or bit depth";
        return nullptr;
    }
    m_larghezza = static_cast<long>(dwWidth);
    m_altezza = static_cast<long>(dwHeight);
    m_bpp = static_cast<WORD>(wBpp);
    m_riga = ((dwWidth * wBpp + 31) / 32) * 4;
    m_pixel.assign(static_cast<std::size_t>(m_riga) * m_altezza, 0);
    if (wBpp <= 8) SetGrayPalette();
    else m_palette.clear();
    m_tipo = imagetype;
    m_errore.clear();
    return m_pixel.data();
}

bool CxImage::Destroy()
{
    m_pixel.clear();
    m_pixel.shrink_to_fit();
    m_palette.clear();
    m_alfa.clear();
    m_alfa.shrink_to_fit();
    m_selezione.clear();
    m_selezione.shrink_to_fit();
    m_boxSelezione = RECT{0, 0, 0, 0};
    m_larghezza = m_altezza = 0;
    m_bpp = 0;
    m_riga = 0;
    return true;
}

void CxImage::Copy(const CxImage& src, bool copypixels, bool copyselection, bool copyalpha)
{
    if (this == &src) return;
    m_larghezza = src.m_larghezza;
    m_altezza = src.m_altezza;
    m_bpp = src.m_bpp;
    m_riga = src.m_riga;
    m_palette = src.m_palette;
    if (copypixels) m_pixel = src.m_pixel;
    else m_pixel.assign(src.m_pixel.size(), 0);
    if (copyalpha) m_alfa = src.m_alfa;
    else m_alfa.clear();
    if (copyselection) {
        m_selezione = src.m_selezione;
        m_boxSelezione = src.m_boxSelezione;
    } else {
        m_selezione.clear();
        m_boxSelezione = RECT{0, 0, 0, 0};
    }
    m_tipo = src.m_tipo;
    m_qualitaJpeg = src.m_qualitaJpeg;
    m_dpiX = src.m_dpiX;
    m_dpiY = src.m_dpiY;
    m_indiceTrasparente = src.m_indiceTrasparente;
    m_coloreTrasparente = src.m_coloreTrasparente;
    m_numeroPagine = src.m_numeroPagine;
    m_pagina = src.m_pagina;
    m_errore.clear();
}

bool CxImage::Transfer(CxImage& from, bool bTransferFrames)
{
    if (this == &from) return true;
    const long pagine = m_numeroPagine;
    const long pagina = m_pagina;
    *this = std::move(from);
    if (!bTransferFrames) {
        m_numeroPagine = pagine;
        m_pagina = pagina;
    }
    from.Destroy();
    return true;
}

DWORD CxImage::GetSize() const
{
    return static_cast<DWORD>(40 + m_palette.size() * 4 + m_pixel.size());
}

BYTE* CxImage::GetBits(DWORD row)
{
    if (m_pixel.empty() || row >= static_cast<DWORD>(m_altezza)) return nullptr;
    return m_pixel.data() + static_cast<std::size_t>(row) * m_riga;
}

const BYTE* CxImage::GetBits(DWORD row) const
{
    if (m_pixel.empty() || row >= static_cast<DWORD>(m_altezza)) return nullptr;
    return m_pixel.data() + static_cast<std::size_t>(row) * m_riga;
}

bool CxImage::IsGrayScale() const
{
    if (m_palette.empty() || m_bpp > 8) return false;
    for (const RGBQUAD& c : m_palette)
        if (c.rgbRed != c.rgbGreen || c.rgbRed != c.rgbBlue) return false;
    return true;
}

// ---------------------------------------------------------------- palette

void CxImage::SetPalette(const RGBQUAD* pPal, DWORD nColors)
{
    if (m_bpp == 0 || m_bpp > 8 || !pPal) return;
    const DWORD n = std::min<DWORD>(nColors, 1u << m_bpp);
    m_palette.assign(static_cast<std::size_t>(1) << m_bpp, RGBQUAD{});
    std::copy(pPal, pPal + n, m_palette.begin());
}

RGBQUAD CxImage::GetPaletteColor(BYTE idx) const
{
    if (idx < m_palette.size()) return m_palette[idx];
    return RGBQUAD{};
}

void CxImage::SetPaletteColor(BYTE idx, RGBQUAD c)
{
    if (idx < m_palette.size()) m_palette[idx] = c;
}

void CxImage::SetGrayPalette()
{
    if (m_bpp == 0 || m_bpp > 8) return;
    const int n = 1 << m_bpp;
    m_palette.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const BYTE g = static_cast<BYTE>(i * 255 / (n - 1));
        m_palette[static_cast<std::size_t>(i)] = RGBQUAD{g, g, g, 0};
    }
}

BYTE CxImage::GetNearestIndex(RGBQUAD c) const
{
    long migliore = 0x7FFFFFFF;
    BYTE indice = 0;
    for (std::size_t i = 0; i < m_palette.size(); ++i) {
        const long dr = long(m_palette[i].rgbRed) - c.rgbRed;
        const long dg = long(m_palette[i].rgbGreen) - c.rgbGreen;
        const long db = long(m_palette[i].rgbBlue) - c.rgbBlue;
        const long d = dr * dr + dg * dg + db * db;
        if (d < migliore) {
            migliore = d;
            indice = static_cast<BYTE>(i);
            if (d == 0) break;
        }
    }
    return indice;
}

// ---------------------------------------------------------------- pixels

BYTE CxImage::BlindGetPixelIndex(long x, long y) const
{
    const BYTE* riga = m_pixel.data() + static_cast<std::size_t>(y) * m_riga;
    switch (m_bpp) {
    case 8: return riga[x];
    case 4: return static_cast<BYTE>((riga[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F);
    case 1: return static_cast<BYTE>((riga[x >> 3] >> (7 - (x & 7))) & 1);
    default: return 0;
    }
}

void CxImage::BlindSetPixelIndex(long x, long y, BYTE i)
{
    BYTE* riga = m_pixel.data() + static_cast<std::size_t>(y) * m_riga;
    switch (m_bpp) {
    case 8: riga[x] = i; break;
    case 4: {
        const int spostamento = (x & 1) ? 0 : 4;
        BYTE& b = riga[x >> 1];
        b = static_cast<BYTE>((b & ~(0x0F << spostamento)) | ((i & 0x0F) << spostamento));
        break;
    }
    case 1: {
        const int bit = 7 - (x & 7);
        BYTE& b = riga[x >> 3];
        b = static_cast<BYTE>((i & 1) ? (b | (1 << bit)) : (b & ~(1 << bit)));
        break;
    }
    default: break;
    }
}

RGBQUAD CxImage::BlindGetPixelColor(long x, long y, bool bGetAlpha) const
{
    RGBQUAD c;
    if (m_bpp == 24) {
        const BYTE* p = m_pixel.data() + static_cast<std::size_t>(y) * m_riga + static_cast<std::size_t>(x) * 3;
        c = RGBQUAD{p[0], p[1], p[2], 0};
    } else {
        c = GetPaletteColor(BlindGetPixelIndex(x, y));
        c.rgbReserved = 0;
    }
    if (bGetAlpha) c.rgbReserved = m_alfa.empty() ? 255 : m_alfa[static_cast<std::size_t>(y) * m_larghezza + x];
    return c;
}

void CxImage::BlindSetPixelColor(long x, long y, RGBQUAD c, bool bSetAlpha)
{
    if (m_bpp == 24) {
        BYTE* p = m_pixel.data() + static_cast<std::size_t>(y) * m_riga + static_cast<std::size_t>(x) * 3;
        p[0] = c.rgbBlue;
        p[1] = c.rgbGreen;
        p[2] = c.rgbRed;
    } else {
        BlindSetPixelIndex(x, y, GetNearestIndex(c));
    }
    if (bSetAlpha && !m_alfa.empty()) m_alfa[static_cast<std::size_t>(y) * m_larghezza + x] = c.rgbReserved;
}

RGBQUAD CxImage::GetPixelColor(long x, long y, bool bGetAlpha) const
{
    if (m_pixel.empty()) return RGBQUAD{};
    if (!IsInside(x, y)) {
        if (m_indiceTrasparente >= 0) {
            RGBQUAD c = GetTransColor();
            c.rgbReserved = 0;
            return c;
        }
        return BlindGetPixelColor(0, 0, bGetAlpha);
    }
    return BlindGetPixelColor(x, y, bGetAlpha);
}

void CxImage::SetPixelColor(long x, long y, RGBQUAD c, bool bSetAlpha)
{
    if (m_pixel.empty() || !IsInside(x, y)) return;
    BlindSetPixelColor(x, y, c, bSetAlpha);
}

BYTE CxImage::GetPixelIndex(long x, long y) const
{
    if (m_pixel.empty() || m_bpp > 8) return 0;
    if (!IsInside(x, y)) return m_indiceTrasparente >= 0 ? static_cast<BYTE>(m_indiceTrasparente) : BlindGetPixelIndex(0, 0);
    return BlindGetPixelIndex(x, y);
}

void CxImage::SetPixelIndex(long x, long y, BYTE i)
{
    if (m_pixel.empty() || m_bpp > 8 || !IsInside(x, y)) return;
    BlindSetPixelIndex(x, y, i);
}

BYTE CxImage::GetPixelGray(long x, long y) const
{
    const RGBQUAD c = GetPixelColor(x, y, false);
    // ITU-R BT.601 weights in 1/256: (77 R + 150 G + 29 B + 128) >> 8.
    return static_cast<BYTE>((77 * c.rgbRed + 150 * c.rgbGreen + 29 * c.rgbBlue + 128) >> 8);
}

// ---------------------------------------------------------------- transparency and alpha

RGBQUAD CxImage::GetTransColor() const
{
    if (m_bpp <= 8 && m_indiceTrasparente >= 0 && static_cast<std::size_t>(m_indiceTrasparente) < m_palette.size()) {
        RGBQUAD c = m_palette[static_cast<std::size_t>(m_indiceTrasparente)];
        c.rgbReserved = 0;
        return c;
    }
    return m_coloreTrasparente;
}

bool CxImage::AlphaCreate()
{
    if (m_pixel.empty()) return false;
    if (m_alfa.empty()) m_alfa.assign(static_cast<std::size_t>(m_larghezza) * m_altezza, 255);
    return true;
}

void CxImage::AlphaSet(BYTE level)
{
    if (!m_alfa.empty()) std::fill(m_alfa.begin(), m_alfa.end(), level);
}

void CxImage::AlphaSet(long x, long y, BYTE level)
{
    if (!m_alfa.empty() && IsInside(x, y)) m_alfa[static_cast<std::size_t>(y) * m_larghezza + x] = level;
}

BYTE CxImage::AlphaGet(long x, long y) const
{
    if (m_alfa.empty() || !IsInside(x, y)) return 255;
    return m_alfa[static_cast<std::size_t>(y) * m_larghezza + x];
}

BYTE* CxImage::AlphaGetPointer(long x, long y)
{
    if (m_alfa.empty() || !IsInside(x, y)) return nullptr;
    return m_alfa.data() + static_cast<std::size_t>(y) * m_larghezza + x;
}

void CxImage::AlphaInvert()
{
    for (BYTE& a : m_alfa) a = static_cast<BYTE>(255 - a);
}

void CxImage::AlphaStrip()
{
    if (m_alfa.empty() || m_pixel.empty()) return;
    if (m_bpp < 24) IncreaseBpp(24);
    const RGBQUAD fondo = m_coloreTrasparente;
    for (long y = 0; y < m_altezza; ++y)
        for (long x = 0; x < m_larghezza; ++x) {
            RGBQUAD c = BlindGetPixelColor(x, y, true);
            const int a = c.rgbReserved;
            // Rounded blend c·a + fondo·(255 − a), in 1/255.
            c.rgbRed = static_cast<BYTE>((c.rgbRed * a + fondo.rgbRed * (255 - a) + 127) / 255);
            c.rgbGreen = static_cast<BYTE>((c.rgbGreen * a + fondo.rgbGreen * (255 - a) + 127) / 255);
            c.rgbBlue = static_cast<BYTE>((c.rgbBlue * a + fondo.rgbBlue * (255 - a) + 127) / 255);
            BlindSetPixelColor(x, y, c);
        }
    AlphaDelete();
}

// ---------------------------------------------------------------- selection

bool CxImage::SelectionCreate()
{
    if (m_pixel.empty()) return false;
    m_selezione.assign(static_cast<std::size_t>(m_larghezza) * m_altezza, 0);
    m_boxSelezione = RECT{0, 0, 0, 0};
    return true;
}

bool CxImage::SelectionDelete()
{
    m_selezione.clear();
    m_selezione.shrink_to_fit();
    m_boxSelezione = RECT{0, 0, 0, 0};
    return true;
}

bool CxImage::SelectionAddRect(RECT r, BYTE level)
{
    if (m_pixel.empty()) return false;
    if (m_selezione.empty() && !SelectionCreate()) return false;
    // r in the bottom-up numbering: left/bottom inclusive, right/top exclusive.
    const long x0 = std::clamp<long>(std::min(r.left, r.right), 0, m_larghezza);
    const long x1 = std::clamp<long>(std::max(r.left, r.right), 0, m_larghezza);
    const long y0 = std::clamp<long>(std::min(r.top, r.bottom), 0, m_altezza);
    const long y1 = std::clamp<long>(std::max(r.top, r.bottom), 0, m_altezza);
    for (long y = y0; y < y1; ++y)
        std::fill_n(m_selezione.begin() + static_cast<std::ptrdiff_t>(y * m_larghezza + x0), x1 - x0, level);
    RicalcolaBoxSelezione();
    return true;
}

bool CxImage::SelectionIsInside(long x, long y) const
{
    if (!IsInside(x, y)) return false;
    if (m_selezione.empty()) return true;
    return m_selezione[static_cast<std::size_t>(y) * m_larghezza + x] != 0;
}

void CxImage::RicalcolaBoxSelezione()
{
    long x0 = m_larghezza, x1 = -1, y0 = m_altezza, y1 = -1;
    for (long y = 0; y < m_altezza; ++y)
        for (long x = 0; x < m_larghezza; ++x)
            if (m_selezione[static_cast<std::size_t>(y) * m_larghezza + x]) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) m_boxSelezione = RECT{0, 0, 0, 0};
    else m_boxSelezione = RECT{static_cast<LONG>(x0), static_cast<LONG>(y1 + 1), static_cast<LONG>(x1 + 1), static_cast<LONG>(y0)};
}
