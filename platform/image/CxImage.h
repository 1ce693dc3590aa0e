// The raster image of the imaging kit: 1, 4, 8 or 24 bits per pixel with an optional palette,
// alpha plane and selection; rows stored bottom-up and padded to 4 bytes, as in a DIB.
// Pixel (x, y): x from the left, y from the bottom row.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/CRect.h"
#include "platform/core/WinBitmap.h"
#include "platform/core/WinTypes.h"

// Format codes, as stored in drawings and settings.
enum ENUM_CXIMAGE_FORMATS : DWORD
{
    CXIMAGE_FORMAT_UNKNOWN = 0,
    CXIMAGE_FORMAT_BMP = 1,
    CXIMAGE_FORMAT_GIF = 2,
    CXIMAGE_FORMAT_JPG = 3,
    CXIMAGE_FORMAT_PNG = 4,
    CXIMAGE_FORMAT_TIF = 6,
    CXIMAGE_FORMAT_TGA = 7,
    CXIMAGE_FORMAT_PCX = 8,
    CXIMAGE_FORMAT_WMF = 10,
    CXIMAGE_FORMAT_JP2 = 11,
    CXIMAGE_FORMAT_JPC = 12,
    CXIMAGE_FORMAT_MNG = 17,
    CXIMAGE_FORMAT_RAW = 19,
};

class CxImage
{
public:
    enum InterpolationMethod
    {
        IM_NEAREST_NEIGHBOUR = 1,
        IM_BILINEAR = 2,
        IM_BICUBIC = 4,
        IM_BICUBIC2 = 5,
    };
    enum OverflowMethod
    {
        OM_COLOR = 1,      // the replacement colour given
        OM_BACKGROUND = 2, // the transparent colour when set, else the replacement colour
        OM_TRANSPARENT = 3,
        OM_WRAP = 4,
        OM_REPEAT = 5,     // the nearest edge pixel
        OM_MIRROR = 6,
    };

    // Decoders refuse larger images before allocating.
    static constexpr long LatoMassimo = 32768;
    static constexpr std::size_t ByteMassimi = std::size_t(1) << 30;

    explicit CxImage(DWORD imagetype = CXIMAGE_FORMAT_UNKNOWN);
    CxImage(const CxImage& src, bool copypixels = true, bool copyselection = true, bool copyalpha = true);
    CxImage& operator=(const CxImage& src);
    CxImage(CxImage&&) noexcept = default;
    CxImage& operator=(CxImage&&) noexcept = default;
    virtual ~CxImage() = default;

    // --- life ---
    // New image filled with zeros; grey palette for 1, 4 and 8 bits. Null on a refused size.
    void* Create(DWORD dwWidth, DWORD dwHeight, DWORD wBpp, DWORD imagetype = CXIMAGE_FORMAT_UNKNOWN);
    bool Destroy();
    bool IsValid() const { return !m_pixel.empty(); }
    void Copy(const CxImage& src, bool copypixels = true, bool copyselection = true, bool copyalpha = true);
    // Takes over from's pixels and settings; from is left empty.
    bool Transfer(CxImage& from, bool bTransferFrames = true);

    // --- information ---
    DWORD GetWidth() const { return static_cast<DWORD>(m_larghezza); }
    DWORD GetHeight() const { return static_cast<DWORD>(m_altezza); }
    WORD GetBpp() const { return m_bpp; }
    DWORD GetEffWidth() const { return m_riga; }
    DWORD GetNumColors() const { return static_cast<DWORD>(m_palette.size()); }
    DWORD GetSize() const;
    BYTE* GetBits(DWORD row = 0);
    const BYTE* GetBits(DWORD row = 0) const;
    DWORD GetType() const { return m_tipo; }
    bool SetType(DWORD type) { m_tipo = type; return true; }
    long GetXDPI() const { return m_dpiX; }
    long GetYDPI() const { return m_dpiY; }
    void SetXDPI(long dpi) { m_dpiX = dpi > 0 ? dpi : 96; }
    void SetYDPI(long dpi) { m_dpiY = dpi > 0 ? dpi : 96; }
    BYTE GetJpegQuality() const { return m_qualitaJpeg; }
    void SetJpegQuality(BYTE q) { m_qualitaJpeg = q < 1 ? 1 : (q > 100 ? 100 : q); }
    bool IsGrayScale() const;
    bool IsInside(long x, long y) const { return x >= 0 && y >= 0 && x < m_larghezza && y < m_altezza; }
    // Text of the last failure of a load, decode, encode or save.
    const char* GetLastError() const { return m_errore.c_str(); }
    // Progress (0-100) of long operations, and the flag a caller sets to stop them.
    long GetProgress() const { return m_progresso; }
    void SetProgress(long p) { m_progresso = p; }
    long GetEscape() const { return m_escape; }
    void SetEscape(long e) { m_escape = e; }
    // Pages of a multi-page file (TIFF): which one Decode reads, and how many the last file had.
    long GetNumFrames() const { return m_numeroPagine; }
    long GetFrame() const { return m_pagina; }
    void SetFrame(long n) { m_pagina = n < 0 ? 0 : n; }

    // --- palette ---
    RGBQUAD* GetPalette() { return m_palette.empty() ? nullptr : m_palette.data(); }
    const RGBQUAD* GetPalette() const { return m_palette.empty() ? nullptr : m_palette.data(); }
    void SetPalette(const RGBQUAD* pPal, DWORD nColors = 256);
    void SetPalette(const std::vector<RGBQUAD>& pal) { SetPalette(pal.data(), static_cast<DWORD>(pal.size())); }
    RGBQUAD GetPaletteColor(BYTE idx) const;
    void SetPaletteColor(BYTE idx, RGBQUAD c);
    void SetPaletteColor(BYTE idx, BYTE r, BYTE g, BYTE b, BYTE alpha = 0) { SetPaletteColor(idx, RGBQuad(r, g, b, alpha)); }
    void SetGrayPalette();
    BYTE GetNearestIndex(RGBQUAD c) const;

    // --- pixels ---
    // Outside the image: the transparent colour when one is set, else the bottom-left pixel.
    RGBQUAD GetPixelColor(long x, long y, bool bGetAlpha = true) const;
    void SetPixelColor(long x, long y, RGBQUAD c, bool bSetAlpha = false);
    void SetPixelColor(long x, long y, COLORREF cr) { SetPixelColor(x, y, ColorrefInRGBQuad(cr)); }
    BYTE GetPixelIndex(long x, long y) const;
    void SetPixelIndex(long x, long y, BYTE i);
    BYTE GetPixelGray(long x, long y) const;
    // Unchecked forms for loops that stay inside the image.
    RGBQUAD BlindGetPixelColor(long x, long y, bool bGetAlpha = true) const;
    BYTE BlindGetPixelIndex(long x, long y) const;
    void BlindSetPixelColor(long x, long y, RGBQUAD c, bool bSetAlpha = false);
    void BlindSetPixelIndex(long x, long y, BYTE i);

    // --- transparency ---
    long GetTransIndex() const { return m_indiceTrasparente; }
    void SetTransIndex(long idx) { m_indiceTrasparente = idx < 0 ? -1 : idx; }
    RGBQUAD GetTransColor() const;
    void SetTransColor(RGBQUAD rgb) { m_coloreTrasparente = rgb; m_coloreTrasparente.rgbReserved = 0; }
    bool IsTransparent() const { return m_indiceTrasparente >= 0 || AlphaIsValid(); }

    // --- alpha plane (one byte per pixel, bottom-up, 255 opaque) ---
    bool AlphaCreate();
    void AlphaDelete() { m_alfa.clear(); m_alfa.shrink_to_fit(); }
    bool AlphaIsValid() const { return !m_alfa.empty(); }
    void AlphaSet(BYTE level);
    void AlphaSet(long x, long y, BYTE level);
    BYTE AlphaGet(long x, long y) const;
    BYTE* AlphaGetPointer(long x = 0, long y = 0);
    void AlphaInvert();
    // Folds the alpha into the colours over the transparent colour (or black), then drops it.
    void AlphaStrip();

    // --- selection (a mask of 0 or 255, with its bounding box) ---
    bool SelectionCreate();
    bool SelectionDelete();
    bool SelectionIsValid() const { return !m_selezione.empty(); }
    bool SelectionAddRect(RECT r, BYTE level = 255);
    bool SelectionIsInside(long x, long y) const;
    // left/bottom inclusive, right/top exclusive, in the bottom-up numbering.
    void SelectionGetBox(RECT& r) const { r = m_boxSelezione; }

    // --- geometry ---
    bool Flip(bool bFlipSelection = false, bool bFlipAlpha = true);
    bool Mirror(bool bMirrorSelection = false, bool bMirrorAlpha = true);
    bool RotateLeft(CxImage* iDst = nullptr);
    bool RotateRight(CxImage* iDst = nullptr);
    bool Rotate180(CxImage* iDst = nullptr);
    // Counter-clockwise by angle degrees; the image grows to hold the turned picture, corners black.
    bool Rotate(float angle, CxImage* iDst = nullptr);
    bool Rotate2(float angle, CxImage* iDst = nullptr, InterpolationMethod inMethod = IM_BILINEAR,
                 OverflowMethod ofMethod = OM_BACKGROUND, RGBQUAD* replColor = nullptr,
                 bool optimizeRightAngles = true, bool bKeepOriginalSize = false);
    // mode 0 bilinear, 1 nearest pixel, 2 bicubic.
    bool Resample(long newx, long newy, int mode = 1, CxImage* iDst = nullptr);
    bool Resample2(long newx, long newy, InterpolationMethod inMethod = IM_BICUBIC2, OverflowMethod ofMethod = OM_REPEAT,
                   CxImage* iDst = nullptr, bool disableAveraging = false);
    // top and bottom measured from the top row; right and bottom exclusive.
    bool Crop(long left, long top, long right, long bottom, CxImage* iDst = nullptr);
    bool Crop(const RECT& r, CxImage* iDst = nullptr) { return Crop(r.left, r.top, r.right, r.bottom, iDst); }
    // The colour at a real position, for the interpolating geometry.
    RGBQUAD GetPixelColorInterpolated(float x, float y, InterpolationMethod inMethod = IM_BILINEAR,
                                      OverflowMethod ofMethod = OM_BACKGROUND, RGBQUAD* rplColor = nullptr) const;
    RGBQUAD GetPixelColorWithOverflow(long x, long y, OverflowMethod ofMethod = OM_BACKGROUND, RGBQUAD* rplColor = nullptr) const;

    // --- colours ---
    bool GrayScale();
    bool Negative();
    bool Light(long brightness, long contrast = 0);
    bool Gamma(float gamma);
    bool GammaRGB(float gammaR, float gammaG, float gammaB);
    bool ShiftRGB(long r, long g, long b);
    bool Threshold(BYTE level);
    bool IncreaseBpp(DWORD nbit);
    // To 1, 4 or 8 bits: the given palette, or a grey / fixed colour palette; error diffusion on request.
    bool DecreaseBpp(DWORD nbit, bool errordiffusion, const RGBQUAD* ppal = nullptr, DWORD clrimportant = 0);
    // To 1 bit: 0 Floyd-Steinberg error diffusion, 1 ordered 4x4 Bayer matrix.
    bool Dither(long method = 0);
    // Counts per level; any array may be null. colorspace 0 is RGB. Result: the largest count.
    long Histogram(long* red, long* green = nullptr, long* blue = nullptr, long* gray = nullptr, long colorspace = 0) const;

    // --- filters and fills ---
    bool Filter(const long* kernel, long Ksize, long Kfactor, long Koffset);
    bool GaussianBlur(float radius = 1.0f, CxImage* iDst = nullptr);
    bool FloodFill(long xStart, long yStart, RGBQUAD cFillColor, BYTE tolerance = 0, BYTE nOpacity = 255,
                   bool bSelectFilledArea = false, BYTE nSelectionLevel = 255);

    // --- files and memory ---
    bool Load(const char* filename, DWORD imagetype = CXIMAGE_FORMAT_UNKNOWN);
    bool Save(const char* filename, DWORD imagetype);
    bool Decode(const BYTE* buffer, DWORD size, DWORD imagetype);
    // buffer is malloc'ed; release it with FreeMemory.
    bool Encode(BYTE*& buffer, long& size, DWORD imagetype);
    bool Encode(std::vector<BYTE>& dati, DWORD imagetype);
    static void FreeMemory(void* memblock);
    // The format a file's first bytes show, or CXIMAGE_FORMAT_UNKNOWN.
    static DWORD RiconosciFormato(const BYTE* buffer, std::size_t size);

    // --- packed DIB interchange (BITMAPINFOHEADER, palette, rows; little-endian) ---
    bool CreateFromDIB(const BYTE* dib, std::size_t size);
    // 1/4/8/24 bits as the image is; 32 bits (alpha in the fourth byte) when withAlpha and it has alpha.
    std::vector<BYTE> CopyToDIB(bool withAlpha = false) const;

    // For the codecs.
    void ImpostaErrore(const char* testo) { m_errore = testo ? testo : ""; }
    void ImpostaNumeroPagine(long n) { m_numeroPagine = n; }
    static bool DimensioniAccettabili(long width, long height, long bpp);

protected:
    long m_larghezza = 0;
    long m_altezza = 0;
    WORD m_bpp = 0;
    DWORD m_riga = 0;
    std::vector<BYTE> m_pixel;
    std::vector<RGBQUAD> m_palette;
    std::vector<BYTE> m_alfa;
    std::vector<BYTE> m_selezione;
    RECT m_boxSelezione{0, 0, 0, 0};
    DWORD m_tipo = CXIMAGE_FORMAT_UNKNOWN;
    BYTE m_qualitaJpeg = 90;
    long m_dpiX = 96;
    long m_dpiY = 96;
    long m_indiceTrasparente = -1;
    RGBQUAD m_coloreTrasparente{};
    long m_progresso = 0;
    long m_escape = 0;
    long m_numeroPagine = 0;
    long m_pagina = 0;
    std::string m_errore;

private:
    bool ScriviFormato(std::vector<BYTE>& dati, DWORD imagetype);
    void RicalcolaBoxSelezione();
};
