// Truevision TGA: colour-mapped, true-colour and grey, plain or run-length coded.
#include <algorithm>

#include "platform/image/detail/Codec.h"
#include "platform/image/detail/Flusso.h"

namespace immagine {

namespace {

bool RifiutaTga(CxImage& im, const char* testo)
{
    im.Destroy();
    im.ImpostaErrore(testo);
    return false;
}

RGBQUAD ColoreDa(const BYTE* p, int byte)
{
    switch (byte) {
    case 2: {
        const WORD v = static_cast<WORD>(p[0] | (p[1] << 8));
        auto cinque = [](int x) { return static_cast<BYTE>((x << 3) | (x >> 2)); };
        return RGBQUAD{cinque(v & 0x1F), cinque((v >> 5) & 0x1F), cinque((v >> 10) & 0x1F), static_cast<BYTE>((v & 0x8000) ? 255 : 0)};
    }
    case 3: return RGBQUAD{p[0], p[1], p[2], 255};
    case 4: return RGBQUAD{p[0], p[1], p[2], p[3]};
    default: return RGBQUAD{p[0], p[0], p[0], 255};
    }
}

} // namespace

bool DecodificaTga(const BYTE* dati, std::size_t n, CxImage& im)
{
    Lettore l(dati, n);
    const BYTE lunghezzaId = l.U8();
    const BYTE tipoMappa = l.U8();
    const BYTE tipo = l.U8();
    const WORD primaVoce = l.U16();
    const WORD voci = l.U16();
    const BYTE bitVoce = l.U8();
    l.U16();
    l.U16();
    const WORD larghezza = l.U16();
    const WORD altezza = l.U16();
    const BYTE bitPixel = l.U8();
    const BYTE descrittore = l.U8();
    if (!l.Ok()) return RifiutaTga(im, "TGA: header cut short");
    const BYTE base = tipo & 7;
    const bool rle = (tipo & 8) != 0;
    if ((tipo & ~0x0B) != 0 || base < 1 || base > 3 || tipoMappa > 1) return RifiutaTga(im, "TGA: unsupported image type");
    if (base == 1 && (tipoMappa != 1 || bitPixel != 8)) return RifiutaTga(im, "TGA: unsupported colour map");
    if (base == 2 && bitPixel != 15 && bitPixel != 16 && bitPixel != 24 && bitPixel != 32) return RifiutaTga(im, "TGA: unsupported pixel depth");
    if (base == 3 && bitPixel != 8 && bitPixel != 16) return RifiutaTga(im, "TGA: unsupported pixel depth");
    if (!CxImage::DimensioniAccettabili(larghezza, altezza, 24)) return RifiutaTga(im, "TGA: invalid size");
    l.Salta(lunghezzaId);
    // The colour map: its entries number colours from primaVoce on.
    std::vector<RGBQUAD> palette(256, RGBQUAD{});
    if (tipoMappa == 1) {
        const int byteVoce = (bitVoce + 7) / 8;
        if (byteVoce < 2 || byteVoce > 4) return RifiutaTga(im, "TGA: unsupported colour map entry");
        if (base == 1 && static_cast<unsigned>(primaVoce) + voci > 256) return RifiutaTga(im, "TGA: colour map too large");
        if (l.Restanti() < static_cast<std::size_t>(voci) * byteVoce) return RifiutaTga(im, "TGA: colour map cut short");
        for (unsigned i = 0; i < voci; ++i) {
            RGBQUAD c = ColoreDa(l.Corrente(), byteVoce);
            c.rgbReserved = 0;
            if (base == 1) palette[primaVoce + i] = c;
            l.Salta(static_cast<std::size_t>(byteVoce));
        }
    }
    if (!l.Ok()) return RifiutaTga(im, "TGA: colour map cut short");
    const int byte = (bitPixel + 7) / 8;
    const bool indicizzata = base == 1 || base == 3;  // grey with alpha: 8-bit grey plus the alpha plane
    const bool alfa = (base == 2 && bitPixel == 32 && (descrittore & 0x0F) != 0) || (base == 3 && bitPixel == 16) ||
                      (base == 2 && bitPixel == 16 && (descrittore & 0x0F) != 0);
    if (!im.Create(larghezza, altezza, indicizzata ? 8 : 24)) return RifiutaTga(im, "TGA: out of memory");
    if (base == 1) im.SetPalette(palette);
    if (alfa) im.AlphaCreate();
    const bool dallAlto = (descrittore & 0x20) != 0;
    const bool daDestra = (descrittore & 0x10) != 0;
    const std::size_t totale = static_cast<std::size_t>(larghezza) * altezza;
    std::size_t indice = 0;
    auto metti = [&](const BYTE* p) {
        const long riga = static_cast<long>(indice / larghezza), colonna = static_cast<long>(indice % larghezza);
        const long y = dallAlto ? altezza - 1 - riga : riga;
        const long x = daDestra ? larghezza - 1 - colonna : colonna;
        if (indicizzata) im.BlindSetPixelIndex(x, y, p[0]);
        else im.BlindSetPixelColor(x, y, ColoreDa(p, byte), alfa);
        if (base == 3 && bitPixel == 16) im.AlphaSet(x, y, p[1]);
        ++indice;
    };
    if (!rle) {
        if (l.Restanti() / static_cast<std::size_t>(byte) < totale) return RifiutaTga(im, "TGA: pixels cut short");
        while (indice < totale) {
            metti(l.Corrente());
            l.Salta(static_cast<std::size_t>(byte));
        }
        return true;
    }
    while (indice < totale) {
        const BYTE testa = l.U8();
        if (!l.Ok()) return RifiutaTga(im, "TGA: pixels cut short");
        const std::size_t quanti = std::min<std::size_t>((testa & 0x7F) + 1u, totale - indice);
        if (testa & 0x80) {
            if (l.Restanti() < static_cast<std::size_t>(byte)) return RifiutaTga(im, "TGA: pixels cut short");
            for (std::size_t i = 0; i < quanti; ++i) metti(l.Corrente());
            l.Salta(static_cast<std::size_t>(byte));
        } else {
            if (l.Restanti() / static_cast<std::size_t>(byte) < quanti) return RifiutaTga(im, "TGA: pixels cut short");
            for (std::size_t i = 0; i < quanti; ++i) {
                metti(l.Corrente());
                l.Salta(static_cast<std::size_t>(byte));
            }
        }
    }
    return true;
}

bool CodificaTga(const CxImage& im, std::vector<BYTE>& out, std::string& errore)
{
    const long w = static_cast<long>(im.GetWidth()), h = static_cast<long>(im.GetHeight());
    if (w > 65535 || h > 65535) {
        errore = "TGA: image too large";
        return false;
    }
    Scrittore s(out);
    const bool indicizzata = im.GetBpp() <= 8;
    const bool alfa = im.AlphaIsValid();
    const BYTE bitPixel = indicizzata ? 8 : (alfa ? 32 : 24);
    s.U8(0);
    s.U8(indicizzata ? 1 : 0);
    s.U8(indicizzata ? 1 : 2);
    s.U16(0);
    s.U16(indicizzata ? 256 : 0);
    s.U8(indicizzata ? 24 : 0);
    s.U16(0);
    s.U16(0);
    s.U16(static_cast<WORD>(w));
    s.U16(static_cast<WORD>(h));
    s.U8(bitPixel);
    s.U8(bitPixel == 32 ? 8 : 0);  // bottom-left origin
    if (indicizzata) {
        for (int i = 0; i < 256; ++i) {
            const RGBQUAD c = im.GetPaletteColor(static_cast<BYTE>(i));
            s.U8(c.rgbBlue);
            s.U8(c.rgbGreen);
            s.U8(c.rgbRed);
        }
    }
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x) {
            if (indicizzata) {
                s.U8(im.BlindGetPixelIndex(x, y));
                continue;
            }
            const RGBQUAD c = im.BlindGetPixelColor(x, y, true);
            s.U8(c.rgbBlue);
            s.U8(c.rgbGreen);
            s.U8(c.rgbRed);
            if (alfa) s.U8(c.rgbReserved);
        }
    return true;
}

} // namespace immagine
