// Windows bitmaps: the .bmp file and the packed DIB it holds.
#include <algorithm>

#include "platform/image/detail/Codec.h"
#include "platform/image/detail/Flusso.h"

namespace immagine {

namespace {

bool Rifiuta(CxImage& im, const char* testo)
{
    im.Destroy();
    im.ImpostaErrore(testo);
    return false;
}

// Position of the lowest set bit and the width of a channel mask.
void AnalizzaMaschera(DWORD m, int& spostamento, int& bit)
{
    spostamento = 0;
    bit = 0;
    if (m == 0) return;
    while (!(m & 1)) { m >>= 1; ++spostamento; }
    while (m & 1) { m >>= 1; ++bit; }
}

inline BYTE Canale(DWORD v, DWORD maschera, int spostamento, int bit)
{
    if (bit == 0) return 0;
    const DWORD x = (v & maschera) >> spostamento;
    const DWORD massimo = (bit >= 32) ? 0xFFFFFFFFu : ((1u << bit) - 1);
    return static_cast<BYTE>((static_cast<unsigned long long>(x) * 255 + massimo / 2) / massimo);
}

// RLE8/RLE4 rows into an indexed image (bottom-up).
bool DecodificaRle(const BYTE* dati, std::size_t n, CxImage& im, int bpp)
{
    Lettore l(dati, n);
    long x = 0, y = 0;
    const long w = static_cast<long>(im.GetWidth()), h = static_cast<long>(im.GetHeight());
    auto metti = [&](BYTE indice) {
        if (x < w && y < h) im.BlindSetPixelIndex(x, y, indice);
        ++x;
    };
    while (y < h) {
        const BYTE conta = l.U8();
        const BYTE valore = l.U8();
        if (!l.Ok()) return false;
        if (conta > 0) {
            for (int i = 0; i < conta; ++i) metti(bpp == 8 ? valore : static_cast<BYTE>((i & 1) ? (valore & 0x0F) : (valore >> 4)));
            continue;
        }
        if (valore == 0) { x = 0; ++y; }           // end of line
        else if (valore == 1) return true;         // end of bitmap
        else if (valore == 2) {                    // delta
            const BYTE dx = l.U8(), dy = l.U8();
            if (!l.Ok()) return false;
            x += dx;
            y += dy;
        } else {                                   // a literal run, padded to a word
            const int quanti = valore;
            const std::size_t byte = bpp == 8 ? static_cast<std::size_t>(quanti) : static_cast<std::size_t>((quanti + 1) / 2);
            if (l.Restanti() < byte) return false;
            const BYTE* p = l.Corrente();
            for (int i = 0; i < quanti; ++i)
                metti(bpp == 8 ? p[i] : static_cast<BYTE>((i & 1) ? (p[i / 2] & 0x0F) : (p[i / 2] >> 4)));
            l.Salta(byte + (byte & 1));
            if (!l.Ok()) return false;
        }
    }
    return true;
}

} // namespace

bool DecodificaDib(const BYTE* dib, std::size_t n, const BYTE* bits, std::size_t nbits, CxImage& im)
{
    Lettore l(dib, n);
    const DWORD dimensioneTesta = l.U32();
    if (!l.Ok()) return Rifiuta(im, "DIB: header cut short");
    long larghezza = 0, altezza = 0;
    WORD bpp = 0;
    DWORD compressione = BI_RGB, coloriUsati = 0;
    long ppmX = 0, ppmY = 0;
    bool nucleo = false;
    DWORD maschere[4] = {0, 0, 0, 0};
    if (dimensioneTesta == 12) {
        nucleo = true;
        larghezza = l.U16();
        altezza = static_cast<SHORT>(l.U16());
        l.U16();
        bpp = l.U16();
    } else if (dimensioneTesta >= 40 && dimensioneTesta <= 1024) {
        larghezza = l.I32();
        altezza = l.I32();
        l.U16();
        bpp = l.U16();
        compressione = l.U32();
        l.U32();
        ppmX = l.I32();
        ppmY = l.I32();
        coloriUsati = l.U32();
        l.U32();
        if (dimensioneTesta >= 52) {
            for (int i = 0; i < 3; ++i) maschere[i] = l.U32();
            if (dimensioneTesta >= 56) maschere[3] = l.U32();
        }
    } else {
        return Rifiuta(im, "DIB: unknown header");
    }
    if (!l.Ok() || !l.Vai(dimensioneTesta)) return Rifiuta(im, "DIB: header cut short");
    if (dimensioneTesta == 40 && compressione == BI_BITFIELDS) {
        for (int i = 0; i < 3; ++i) maschere[i] = l.U32();
        if (!l.Ok()) return Rifiuta(im, "DIB: masks cut short");
    }
    const bool dallAlto = altezza < 0;
    if (altezza == static_cast<long>(0x80000000u) || larghezza <= 0 || altezza == 0) return Rifiuta(im, "DIB: invalid size");
    if (dallAlto) altezza = -altezza;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return Rifiuta(im, "DIB: unsupported bit count");
    const bool rle = compressione == BI_RLE8 || compressione == BI_RLE4;
    if (!(compressione == BI_RGB || (compressione == BI_RLE8 && bpp == 8) || (compressione == BI_RLE4 && bpp == 4) ||
          (compressione == BI_BITFIELDS && (bpp == 16 || bpp == 32))))
        return Rifiuta(im, "DIB: unsupported compression");
    if (rle && dallAlto) return Rifiuta(im, "DIB: top-down compressed rows");
    if (!CxImage::DimensioniAccettabili(larghezza, altezza, bpp <= 8 ? bpp : 24)) return Rifiuta(im, "DIB: image too large");

    // The palette.
    std::vector<RGBQUAD> palette;
    const DWORD massimo = bpp <= 8 ? (1u << bpp) : 0;
    DWORD voci = coloriUsati ? coloriUsati : massimo;
    if (voci > 4096) return Rifiuta(im, "DIB: invalid colour count");
    const std::size_t dimVoce = nucleo ? 3 : 4;
    if (l.Restanti() < voci * dimVoce && bits == nullptr) return Rifiuta(im, "DIB: palette cut short");
    for (DWORD i = 0; i < voci && l.Restanti() >= dimVoce; ++i) {
        RGBQUAD c;
        c.rgbBlue = l.U8();
        c.rgbGreen = l.U8();
        c.rgbRed = l.U8();
        if (!nucleo) l.U8();
        if (i < massimo) palette.push_back(c);
    }
    if (bits == nullptr) {
        bits = l.Corrente();
        nbits = l.Restanti();
    }

    if (!im.Create(static_cast<DWORD>(larghezza), static_cast<DWORD>(altezza), bpp <= 8 ? bpp : 24)) return Rifiuta(im, "DIB: out of memory");
    if (bpp <= 8) {
        palette.resize(massimo, RGBQUAD{});
        im.SetPalette(palette);
    }
    im.SetXDPI(DpiDaMetro(ppmX));
    im.SetYDPI(DpiDaMetro(ppmY));
    if (rle) {
        if (!DecodificaRle(bits, nbits, im, bpp)) return Rifiuta(im, "DIB: compressed rows cut short");
        return true;
    }
    const std::size_t riga = ((static_cast<std::size_t>(larghezza) * bpp + 31) / 32) * 4;
    if (nbits / riga < static_cast<std::size_t>(altezza)) return Rifiuta(im, "DIB: pixel rows cut short");
    if (bpp <= 8 || bpp == 24) {
        for (long y = 0; y < altezza; ++y) {
            const BYTE* s = bits + static_cast<std::size_t>(dallAlto ? altezza - 1 - y : y) * riga;
            std::copy(s, s + riga, im.GetBits(static_cast<DWORD>(y)));
        }
        return true;
    }
    // 16 and 32 bits through channel masks.
    if (compressione == BI_RGB) {
        if (bpp == 16) {
            maschere[0] = 0x7C00; maschere[1] = 0x03E0; maschere[2] = 0x001F; maschere[3] = 0;
        } else {
            maschere[0] = 0x00FF0000; maschere[1] = 0x0000FF00; maschere[2] = 0x000000FF; maschere[3] = 0xFF000000;
        }
    }
    int sp[4], nb[4];
    for (int i = 0; i < 4; ++i) AnalizzaMaschera(maschere[i], sp[i], nb[i]);
    bool alfaUsata = false;
    if (nb[3] > 0) {
        for (long y = 0; y < altezza && !alfaUsata; ++y) {
            const BYTE* s = bits + static_cast<std::size_t>(y) * riga;
            for (long x = 0; x < larghezza && !alfaUsata; ++x) {
                const DWORD v = bpp == 16 ? DWORD(s[2 * x] | (s[2 * x + 1] << 8))
                                          : DWORD(s[4 * x]) | (DWORD(s[4 * x + 1]) << 8) | (DWORD(s[4 * x + 2]) << 16) | (DWORD(s[4 * x + 3]) << 24);
                alfaUsata = (v & maschere[3]) != 0;
            }
        }
    }
    // An alpha byte that is 0 everywhere is unused padding, not full transparency.
    if (alfaUsata) im.AlphaCreate();
    for (long y = 0; y < altezza; ++y) {
        const BYTE* s = bits + static_cast<std::size_t>(dallAlto ? altezza - 1 - y : y) * riga;
        for (long x = 0; x < larghezza; ++x) {
            const DWORD v = bpp == 16 ? DWORD(s[2 * x] | (s[2 * x + 1] << 8))
                                      : DWORD(s[4 * x]) | (DWORD(s[4 * x + 1]) << 8) | (DWORD(s[4 * x + 2]) << 16) | (DWORD(s[4 * x + 3]) << 24);
            RGBQUAD c{Canale(v, maschere[2], sp[2], nb[2]), Canale(v, maschere[1], sp[1], nb[1]), Canale(v, maschere[0], sp[0], nb[0]),
                      alfaUsata ? Canale(v, maschere[3], sp[3], nb[3]) : BYTE(255)};
            im.BlindSetPixelColor(x, y, c, alfaUsata);
        }
    }
    return true;
}

void CodificaDib(const CxImage& im, std::vector<BYTE>& out, bool conAlfa)
{
    Scrittore s(out);
    const bool trentadue = conAlfa && im.AlphaIsValid() && im.GetBpp() == 24;
    const WORD bpp = trentadue ? 32 : im.GetBpp();
    const long w = static_cast<long>(im.GetWidth()), h = static_cast<long>(im.GetHeight());
    const DWORD riga = ((static_cast<DWORD>(w) * bpp + 31) / 32) * 4;
    const DWORD colori = bpp <= 8 ? (1u << bpp) : 0;
    s.U32(40);
    s.I32(w);
    s.I32(h);
    s.U16(1);
    s.U16(bpp);
    s.U32(BI_RGB);
    s.U32(riga * static_cast<DWORD>(h));
    s.I32(MetroDaDpi(im.GetXDPI()));
    s.I32(MetroDaDpi(im.GetYDPI()));
    s.U32(colori);
    s.U32(0);
    for (DWORD i = 0; i < colori; ++i) {
        const RGBQUAD c = im.GetPaletteColor(static_cast<BYTE>(i));
        s.U8(c.rgbBlue);
        s.U8(c.rgbGreen);
        s.U8(c.rgbRed);
        s.U8(0);
    }
    if (!trentadue) {
        for (long y = 0; y < h; ++y) s.Scrivi(im.GetBits(static_cast<DWORD>(y)), riga);
        return;
    }
    for (long y = 0; y < h; ++y) {
        const BYTE* p = im.GetBits(static_cast<DWORD>(y));
        for (long x = 0; x < w; ++x) {
            s.Scrivi(p + 3 * x, 3);
            s.U8(im.AlphaGet(x, y));
        }
    }
}

bool DecodificaBmp(const BYTE* dati, std::size_t n, CxImage& im)
{
    Lettore l(dati, n);
    const WORD tipo = l.U16();
    l.U32();
    l.U32();
    const DWORD inizioPixel = l.U32();
    if (!l.Ok() || tipo != 0x4D42) return Rifiuta(im, "BMP: not a bitmap file");
    if (inizioPixel < 14 + 12 || inizioPixel > n) return Rifiuta(im, "BMP: invalid pixel offset");
    return DecodificaDib(dati + 14, inizioPixel - 14, dati + inizioPixel, n - inizioPixel, im);
}

bool CodificaBmp(const CxImage& im, std::vector<BYTE>& out, std::string& errore)
{
    std::vector<BYTE> dib;
    CodificaDib(im, dib, true);
    const DWORD colori = im.GetBpp() <= 8 ? (1u << im.GetBpp()) : 0;
    Scrittore s(out);
    s.U16(0x4D42);
    s.U32(static_cast<DWORD>(14 + dib.size()));
    s.U16(0);
    s.U16(0);
    s.U32(14 + 40 + 4 * colori);
    s.Scrivi(dib.data(), dib.size());
    return true;
}

} // namespace immagine
