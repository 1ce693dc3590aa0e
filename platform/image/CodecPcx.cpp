// ZSoft PCX: 1, 4 (one plane or four planes), 8 and 24/32-bit (three or four planes), run-length coded.
#include <algorithm>

#include "platform/image/detail/Codec.h"
#include "platform/image/detail/Flusso.h"

namespace immagine {

namespace {

bool RifiutaPcx(CxImage& im, const char* testo)
{
    im.Destroy();
    im.ImpostaErrore(testo);
    return false;
}

// Runs of at most 63 equal bytes within one plane line; single bytes below 0xC0 go as they are.
void ComprimiRiga(Scrittore& s, const BYTE* p, std::size_t n)
{
    std::size_t i = 0;
    while (i < n) {
        std::size_t j = i + 1;
        while (j < n && j - i < 63 && p[j] == p[i]) ++j;
        const std::size_t quanti = j - i;
        if (quanti > 1 || p[i] >= 0xC0) s.U8(static_cast<BYTE>(0xC0 | quanti));
        s.U8(p[i]);
        i = j;
    }
}

} // namespace

bool DecodificaPcx(const BYTE* dati, std::size_t n, CxImage& im)
{
    Lettore l(dati, n);
    const BYTE produttore = l.U8();
    const BYTE versione = l.U8();
    const BYTE codifica = l.U8();
    const BYTE bpp = l.U8();
    const WORD xmin = l.U16(), ymin = l.U16(), xmax = l.U16(), ymax = l.U16();
    const WORD dpiX = l.U16(), dpiY = l.U16();
    RGBQUAD ega[16];
    for (RGBQUAD& c : ega) {
        c.rgbRed = l.U8();
        c.rgbGreen = l.U8();
        c.rgbBlue = l.U8();
        c.rgbReserved = 0;
    }
    l.U8();
    const BYTE piani = l.U8();
    const WORD byteRiga = l.U16();
    if (!l.Ok() || n < 128) return RifiutaPcx(im, "PCX: header cut short");
    if (produttore != 0x0A || codifica > 1) return RifiutaPcx(im, "PCX: not a PCX file");
    if (xmax < xmin || ymax < ymin) return RifiutaPcx(im, "PCX: invalid size");
    const long w = xmax - xmin + 1, h = ymax - ymin + 1;
    int bitImmagine = 0;
    if (bpp == 1 && piani == 1) bitImmagine = 1;
    else if ((bpp == 1 && piani == 4) || (bpp == 4 && piani == 1)) bitImmagine = 4;
    else if (bpp == 8 && piani == 1) bitImmagine = 8;
    else if (bpp == 8 && (piani == 3 || piani == 4)) bitImmagine = 24;
    else return RifiutaPcx(im, "PCX: unsupported planes or bit depth");
    if (static_cast<long>(byteRiga) * 8 < w * bpp || byteRiga > (w * bpp + 7) / 8 + 64) return RifiutaPcx(im, "PCX: invalid line length");
    if (!CxImage::DimensioniAccettabili(w, h, bitImmagine)) return RifiutaPcx(im, "PCX: image too large");
    const std::size_t lineaTotale = static_cast<std::size_t>(byteRiga) * piani;
    std::vector<BYTE> righe(lineaTotale * static_cast<std::size_t>(h));
    l.Vai(128);
    std::size_t k = 0;
    if (codifica == 0) {
        if (!l.Leggi(righe.data(), righe.size())) return RifiutaPcx(im, "PCX: pixels cut short");
        k = righe.size();
    }
    while (k < righe.size()) {
        BYTE b = l.U8();
        if (!l.Ok()) return RifiutaPcx(im, "PCX: pixels cut short");
        std::size_t quanti = 1;
        if ((b & 0xC0) == 0xC0) {
            quanti = b & 0x3F;
            b = l.U8();
            if (!l.Ok()) return RifiutaPcx(im, "PCX: pixels cut short");
        }
        quanti = std::min(quanti, righe.size() - k);
        std::fill_n(righe.begin() + static_cast<std::ptrdiff_t>(k), quanti, b);
        k += quanti;
    }
    if (!im.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), static_cast<DWORD>(bitImmagine))) return RifiutaPcx(im, "PCX: out of memory");
    im.SetXDPI(dpiX);
    im.SetYDPI(dpiY);
    if (bitImmagine == 8) {
        // Version 5 keeps the 256 colours after a 0x0C byte at the end of the file.
        if (versione >= 5 && n >= 128 + 769 && dati[n - 769] == 0x0C) {
            std::vector<RGBQUAD> pal(256);
            const BYTE* p = dati + n - 768;
            for (int i = 0; i < 256; ++i) pal[static_cast<std::size_t>(i)] = RGBQuad(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
            im.SetPalette(pal);
        }
    } else if (bitImmagine == 4) {
        im.SetPalette(ega, 16);
    } else if (bitImmagine == 1) {
        const bool vuota = ega[0] == ega[1];
        if (!vuota) im.SetPalette(ega, 2);
    }
    if (bitImmagine == 24 && piani == 4) im.AlphaCreate();
    for (long r = 0; r < h; ++r) {
        const long y = h - 1 - r;
        const BYTE* riga = righe.data() + static_cast<std::size_t>(r) * lineaTotale;
        for (long x = 0; x < w; ++x) {
            switch (bitImmagine) {
            case 1: im.BlindSetPixelIndex(x, y, static_cast<BYTE>((riga[x >> 3] >> (7 - (x & 7))) & 1)); break;
            case 8: im.BlindSetPixelIndex(x, y, riga[x]); break;
            case 4:
                if (piani == 1) im.BlindSetPixelIndex(x, y, static_cast<BYTE>((riga[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F));
                else {
                    BYTE v = 0;
                    for (int p = 0; p < 4; ++p) v |= static_cast<BYTE>(((riga[p * byteRiga + (x >> 3)] >> (7 - (x & 7))) & 1) << p);
                    im.BlindSetPixelIndex(x, y, v);
                }
                break;
            default: {
                const RGBQUAD c{riga[2 * byteRiga + x], riga[byteRiga + x], riga[x], piani == 4 ? riga[3 * byteRiga + x] : BYTE(255)};
                im.BlindSetPixelColor(x, y, c, piani == 4);
            }
            }
        }
    }
    return true;
}

bool CodificaPcx(const CxImage& im, std::vector<BYTE>& out, std::string& errore)
{
    const long w = static_cast<long>(im.GetWidth()), h = static_cast<long>(im.GetHeight());
    if (w > 65535 || h > 65535) {
        errore = "PCX: image too large";
        return false;
    }
    const int bit = im.GetBpp();
    const bool alfa = bit == 24 && im.AlphaIsValid();
    const BYTE piani = bit == 24 ? (alfa ? 4 : 3) : (bit == 4 ? 4 : 1);
    const BYTE bpp = (bit == 1 || bit == 4) ? 1 : 8;
    WORD byteRiga = static_cast<WORD>((w * bpp + 7) / 8);
    byteRiga = static_cast<WORD>(byteRiga + (byteRiga & 1));
    Scrittore s(out);
    s.U8(0x0A);
    s.U8(5);
    s.U8(1);
    s.U8(bpp);
    s.U16(0);
    s.U16(0);
    s.U16(static_cast<WORD>(w - 1));
    s.U16(static_cast<WORD>(h - 1));
    s.U16(static_cast<WORD>(im.GetXDPI()));
    s.U16(static_cast<WORD>(im.GetYDPI()));
    for (int i = 0; i < 16; ++i) {
        const RGBQUAD c = bit <= 4 ? im.GetPaletteColor(static_cast<BYTE>(i)) : RGBQUAD{};
        s.U8(c.rgbRed);
        s.U8(c.rgbGreen);
        s.U8(c.rgbBlue);
    }
    s.U8(0);
    s.U8(piani);
    s.U16(byteRiga);
    s.U16(bit == 8 && im.IsGrayScale() ? 2 : 1);
    s.Zeri(58);
    std::vector<BYTE> linea(static_cast<std::size_t>(byteRiga) * piani);
    for (long r = 0; r < h; ++r) {
        const long y = h - 1 - r;
        std::fill(linea.begin(), linea.end(), 0);
        for (long x = 0; x < w; ++x) {
            if (bit == 1) {
                if (im.BlindGetPixelIndex(x, y)) linea[static_cast<std::size_t>(x >> 3)] |= static_cast<BYTE>(0x80 >> (x & 7));
            } else if (bit == 4) {
                const BYTE v = im.BlindGetPixelIndex(x, y);
                for (int p = 0; p < 4; ++p)
                    if (v & (1 << p)) linea[static_cast<std::size_t>(p * byteRiga + (x >> 3))] |= static_cast<BYTE>(0x80 >> (x & 7));
            } else if (bit == 8) {
                linea[static_cast<std::size_t>(x)] = im.BlindGetPixelIndex(x, y);
            } else {
                const RGBQUAD c = im.BlindGetPixelColor(x, y, true);
                linea[static_cast<std::size_t>(x)] = c.rgbRed;
                linea[static_cast<std::size_t>(byteRiga + x)] = c.rgbGreen;
                linea[static_cast<std::size_t>(2 * byteRiga + x)] = c.rgbBlue;
                if (alfa) linea[static_cast<std::size_t>(3 * byteRiga + x)] = c.rgbReserved;
            }
        }
        for (int p = 0; p < piani; ++p) ComprimiRiga(s, linea.data() + static_cast<std::size_t>(p) * byteRiga, byteRiga);
    }
    if (bit == 8) {
        s.U8(0x0C);
        for (int i = 0; i < 256; ++i) {
            const RGBQUAD c = im.GetPaletteColor(static_cast<BYTE>(i));
            s.U8(c.rgbRed);
            s.U8(c.rgbGreen);
            s.U8(c.rgbBlue);
        }
    }
    return true;
}

} // namespace immagine
