// TIFF through libtiff, on memory; one page at a time (CxImage::SetFrame), the page count kept.
// Errors and warnings go to handlers that only record them, never to stderr.
#include <tiffio.h>

#include <algorithm>
#include <cstring>

#include "platform/image/detail/Codec.h"

namespace immagine {

namespace {

struct Memoria
{
    const BYTE* sola = nullptr;     // reading
    std::size_t n = 0;
    std::vector<BYTE>* scritta = nullptr;  // writing
    std::size_t pos = 0;
    std::string errore;

    std::size_t Dimensione() const { return scritta ? scritta->size() : n; }
};

tmsize_t Leggi(thandle_t h, void* dest, tmsize_t quanti)
{
    auto* m = static_cast<Memoria*>(h);
    const std::size_t totale = m->Dimensione();
    if (quanti < 0 || m->pos >= totale) return 0;
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(quanti), totale - m->pos);
    std::memcpy(dest, (m->scritta ? m->scritta->data() : m->sola) + m->pos, k);
    m->pos += k;
    return static_cast<tmsize_t>(k);
}

tmsize_t Scrivi(thandle_t h, void* sorgente, tmsize_t quanti)
{
    auto* m = static_cast<Memoria*>(h);
    if (!m->scritta || quanti < 0) return 0;
    const std::size_t k = static_cast<std::size_t>(quanti);
    if (m->pos + k > m->scritta->size()) m->scritta->resize(m->pos + k);
    std::memcpy(m->scritta->data() + m->pos, sorgente, k);
    m->pos += k;
    return quanti;
}

toff_t Cerca(thandle_t h, toff_t posizione, int da)
{
    auto* m = static_cast<Memoria*>(h);
    long long base = 0;
    if (da == SEEK_CUR) base = static_cast<long long>(m->pos);
    else if (da == SEEK_END) base = static_cast<long long>(m->Dimensione());
    const long long nuova = base + static_cast<long long>(posizione);
    if (nuova < 0 || nuova > (1LL << 31)) return static_cast<toff_t>(-1);
    m->pos = static_cast<std::size_t>(nuova);
    return static_cast<toff_t>(nuova);
}

int Chiudi(thandle_t) { return 0; }
toff_t Dimensione(thandle_t h) { return static_cast<toff_t>(static_cast<Memoria*>(h)->Dimensione()); }
int Mappa(thandle_t, void**, toff_t*) { return 0; }
void Smappa(thandle_t, void*, toff_t) {}

int RegistraErrore(TIFF*, void* dati, const char*, const char* formato, va_list argomenti)
{
    auto* m = static_cast<Memoria*>(dati);
    if (m->errore.empty()) {
        char testo[256];
        std::vsnprintf(testo, sizeof testo, formato, argomenti);
        m->errore = testo;
    }
    return 1;
}

int IgnoraAvviso(TIFF*, void*, const char*, const char*, va_list) { return 1; }

TIFF* Apri(Memoria& m, const char* modo)
{
    TIFFOpenOptions* opzioni = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(opzioni, RegistraErrore, &m);
    TIFFOpenOptionsSetWarningHandlerExtR(opzioni, IgnoraAvviso, &m);
    TIFFOpenOptionsSetMaxSingleMemAlloc(opzioni, static_cast<tmsize_t>(CxImage::ByteMassimi));
    TIFF* tif = TIFFClientOpenExt("memoria", modo, &m, Leggi, Scrivi, Cerca, Chiudi, Dimensione, Mappa, Smappa, opzioni);
    TIFFOpenOptionsFree(opzioni);
    return tif;
}

bool RifiutaTiff(CxImage& im, TIFF* tif, const char* testo)
{
    if (tif) TIFFClose(tif);
    im.Destroy();
    im.ImpostaErrore(testo);
    return false;
}

// Indexed and grey strips of 1, 4 or 8 bits read as they are, so palettes and bit depths survive.
bool LeggiIndicizzata(TIFF* tif, CxImage& im, uint32_t w, uint32_t h, uint16_t bps, uint16_t fotometria)
{
    if (TIFFIsTiled(tif)) return false;
    const tmsize_t byteRiga = TIFFScanlineSize(tif);
    if (byteRiga <= 0 || static_cast<std::size_t>(byteRiga) < (static_cast<std::size_t>(w) * bps + 7) / 8) return false;
    std::vector<BYTE> riga(static_cast<std::size_t>(byteRiga));
    if (!im.Create(w, h, bps)) return false;
    const std::size_t copia = std::min<std::size_t>(static_cast<std::size_t>(byteRiga), im.GetEffWidth());
    for (uint32_t r = 0; r < h; ++r) {
        if (TIFFReadScanline(tif, riga.data(), r, 0) < 0) return false;
        std::memcpy(im.GetBits(h - 1 - r), riga.data(), copia);
    }
    const int colori = 1 << bps;
    std::vector<RGBQUAD> pal(static_cast<std::size_t>(colori));
    uint16_t *rosso = nullptr, *verde = nullptr, *blu = nullptr;
    if (fotometria == PHOTOMETRIC_PALETTE && TIFFGetField(tif, TIFFTAG_COLORMAP, &rosso, &verde, &blu)) {
        for (int i = 0; i < colori; ++i)
            pal[static_cast<std::size_t>(i)] = RGBQuad(static_cast<BYTE>(rosso[i] >> 8), static_cast<BYTE>(verde[i] >> 8), static_cast<BYTE>(blu[i] >> 8));
    } else {
        for (int i = 0; i < colori; ++i) {
            BYTE g = static_cast<BYTE>(i * 255 / (colori - 1));
            if (fotometria == PHOTOMETRIC_MINISWHITE) g = static_cast<BYTE>(255 - g);
            pal[static_cast<std::size_t>(i)] = RGBQuad(g, g, g);
        }
    }
    im.SetPalette(pal);
    return true;
}

// 8-bit RGB and RGBA strips read as they are: libtiff's RGBA reader would premultiply the alpha.
bool LeggiRgb(TIFF* tif, CxImage& im, uint32_t w, uint32_t h, uint16_t spp, bool alfa)
{
    if (TIFFIsTiled(tif)) return false;
    const tmsize_t byteRiga = TIFFScanlineSize(tif);
    if (byteRiga <= 0 || static_cast<std::size_t>(byteRiga) < static_cast<std::size_t>(w) * spp) return false;
    std::vector<BYTE> riga(static_cast<std::size_t>(byteRiga));
    if (!im.Create(w, h, 24)) return false;
    if (alfa) im.AlphaCreate();
    for (uint32_t r = 0; r < h; ++r) {
        if (TIFFReadScanline(tif, riga.data(), r, 0) < 0) return false;
        const long y = static_cast<long>(h - 1 - r);
        BYTE* d = im.GetBits(static_cast<DWORD>(y));
        BYTE* a = alfa ? im.AlphaGetPointer(0, y) : nullptr;
        for (uint32_t x = 0; x < w; ++x) {
            const BYTE* s = riga.data() + static_cast<std::size_t>(x) * spp;
            d[3 * x] = s[2];
            d[3 * x + 1] = s[1];
            d[3 * x + 2] = s[0];
            if (a) a[x] = s[3];
        }
    }
    return true;
}

} // namespace

bool DecodificaTiff(const BYTE* dati, std::size_t n, CxImage& im)
{
    Memoria m;
    m.sola = dati;
    m.n = n;
    TIFF* tif = Apri(m, "rm");
    if (!tif) return RifiutaTiff(im, nullptr, "TIFF: not a TIFF file");
    const long pagine = static_cast<long>(std::min<tdir_t>(TIFFNumberOfDirectories(tif), 65535));
    const long pagina = im.GetFrame();
    if (pagina >= pagine || !TIFFSetDirectory(tif, static_cast<tdir_t>(pagina))) return RifiutaTiff(im, tif, "TIFF: no such page");
    uint32_t w = 0, h = 0;
    uint16_t bps = 1, spp = 1, fotometria = PHOTOMETRIC_MINISBLACK, planare = PLANARCONFIG_CONTIG;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planare);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &fotometria)) fotometria = spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    if (w > static_cast<uint32_t>(CxImage::LatoMassimo) || h > static_cast<uint32_t>(CxImage::LatoMassimo) ||
        !CxImage::DimensioniAccettabili(static_cast<long>(w), static_cast<long>(h), 24) ||
        static_cast<std::size_t>(w) * h * 4 > CxImage::ByteMassimi)
        return RifiutaTiff(im, tif, "TIFF: invalid or too large size");
    bool letta = false;
    if (spp == 1 && (bps == 1 || bps == 4 || bps == 8) && planare == PLANARCONFIG_CONTIG &&
        (fotometria == PHOTOMETRIC_MINISBLACK || fotometria == PHOTOMETRIC_MINISWHITE || fotometria == PHOTOMETRIC_PALETTE)) {
        uint16_t compressione = COMPRESSION_NONE;
        TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compressione);
        letta = compressione != COMPRESSION_OJPEG && LeggiIndicizzata(tif, im, w, h, bps, fotometria);
    }
    uint16_t extra = 0;
    uint16_t* tipiExtra = nullptr;
    TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extra, &tipiExtra);
    const bool alfa = extra > 0 && tipiExtra && (tipiExtra[0] == EXTRASAMPLE_ASSOCALPHA || tipiExtra[0] == EXTRASAMPLE_UNASSALPHA);
    if (!letta && fotometria == PHOTOMETRIC_RGB && bps == 8 && planare == PLANARCONFIG_CONTIG &&
        (spp == 3 || (spp == 4 && extra == 1 && tipiExtra && tipiExtra[0] == EXTRASAMPLE_UNASSALPHA))) {
        uint16_t compressione = COMPRESSION_NONE;
        TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compressione);
        letta = compressione != COMPRESSION_OJPEG && compressione != COMPRESSION_JPEG && LeggiRgb(tif, im, w, h, spp, spp == 4);
    }
    if (!letta) {
        // Everything else through libtiff's RGBA reader, bottom row first as we store it.
        char testo[1024] = "";
        if (!TIFFRGBAImageOK(tif, testo)) return RifiutaTiff(im, tif, "TIFF: unsupported layout");
        std::vector<uint32_t> raster(static_cast<std::size_t>(w) * h);
        if (!TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_BOTLEFT, 0)) return RifiutaTiff(im, tif, "TIFF: damaged or cut short");
        if (!im.Create(w, h, 24)) return RifiutaTiff(im, tif, "TIFF: out of memory");
        if (alfa) im.AlphaCreate();
        for (uint32_t y = 0; y < h; ++y) {
            BYTE* d = im.GetBits(y);
            const uint32_t* s = raster.data() + static_cast<std::size_t>(y) * w;
            for (uint32_t x = 0; x < w; ++x) {
                d[3 * x] = static_cast<BYTE>(TIFFGetB(s[x]));
                d[3 * x + 1] = static_cast<BYTE>(TIFFGetG(s[x]));
                d[3 * x + 2] = static_cast<BYTE>(TIFFGetR(s[x]));
            }
            if (alfa) {
                BYTE* a = im.AlphaGetPointer(0, static_cast<long>(y));
                for (uint32_t x = 0; x < w; ++x) a[x] = static_cast<BYTE>(TIFFGetA(s[x]));
            }
        }
    }
    float resX = 0, resY = 0;
    uint16_t unita = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unita);
    const float fattore = unita == RESUNIT_CENTIMETER ? 2.54f : 1.0f;
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &resX) && resX > 0 && resX < 1e6f) im.SetXDPI(static_cast<long>(resX * fattore + 0.5f));
    if (TIFFGetField(tif, TIFFTAG_YRESOLUTION, &resY) && resY > 0 && resY < 1e6f) im.SetYDPI(static_cast<long>(resY * fattore + 0.5f));
    TIFFClose(tif);
    im.ImpostaNumeroPagine(pagine);
    return true;
}

bool CodificaTiff(const CxImage& im, std::vector<BYTE>& out, std::string& errore)
{
    Memoria m;
    m.scritta = &out;
    TIFF* tif = Apri(m, "w");
    if (!tif) {
        errore = "TIFF: cannot encode";
        return false;
    }
    const uint32_t w = im.GetWidth(), h = im.GetHeight();
    const int bit = im.GetBpp();
    const bool alfa = im.AlphaIsValid();
    const bool indicizzata = bit <= 8 && !alfa;
    bool grigia = false;
    if (indicizzata) {
        grigia = true;
        const int colori = 1 << bit;
        for (int i = 0; i < colori && grigia; ++i) {
            const RGBQUAD c = im.GetPaletteColor(static_cast<BYTE>(i));
            const BYTE g = static_cast<BYTE>(i * 255 / (colori - 1));
            grigia = c.rgbRed == g && c.rgbGreen == g && c.rgbBlue == g;
        }
    }
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(im.GetXDPI()));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(im.GetYDPI()));
    std::vector<uint16_t> rosso, verde, blu;
    if (indicizzata) {
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(bit));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(1));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, grigia ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_PALETTE);
        if (!grigia) {
            const int colori = 1 << bit;
            for (int i = 0; i < colori; ++i) {
                const RGBQUAD c = im.GetPaletteColor(static_cast<BYTE>(i));
                rosso.push_back(static_cast<uint16_t>(c.rgbRed * 257));
                verde.push_back(static_cast<uint16_t>(c.rgbGreen * 257));
                blu.push_back(static_cast<uint16_t>(c.rgbBlue * 257));
            }
            TIFFSetField(tif, TIFFTAG_COLORMAP, rosso.data(), verde.data(), blu.data());
        }
    } else {
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(8));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(alfa ? 4 : 3));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        if (alfa) {
            uint16_t tipo = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, static_cast<uint16_t>(1), &tipo);
        }
    }
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    std::vector<BYTE> riga(static_cast<std::size_t>(w) * 4 + 4);
    bool ok = true;
    for (uint32_t r = 0; r < h && ok; ++r) {
        const long y = static_cast<long>(h - 1 - r);
        if (indicizzata) {
            std::memcpy(riga.data(), im.GetBits(static_cast<DWORD>(y)), (static_cast<std::size_t>(w) * bit + 7) / 8);
        } else if (bit == 24 && !alfa) {
            // Blue, green, red turned round, row by row: what the pixel-by-pixel reading gives.
            const BYTE* s = im.GetBits(static_cast<DWORD>(y));
            BYTE* d = riga.data();
            for (uint32_t x = 0; x < w; ++x, s += 3, d += 3) {
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
            }
        } else {
            BYTE* d = riga.data();
            for (uint32_t x = 0; x < w; ++x) {
                const RGBQUAD c = im.BlindGetPixelColor(static_cast<long>(x), y, true);
                *d++ = c.rgbRed;
                *d++ = c.rgbGreen;
                *d++ = c.rgbBlue;
                if (alfa) *d++ = c.rgbReserved;
            }
        }
        ok = TIFFWriteScanline(tif, riga.data(), r, 0) >= 0;
    }
    ok = ok && TIFFWriteDirectory(tif);
    TIFFClose(tif);
    if (!ok) {
        errore = m.errore.empty() ? std::string("TIFF: cannot encode") : "TIFF: " + m.errore;
        out.clear();
    }
    return ok;
}

} // namespace immagine
