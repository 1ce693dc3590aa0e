// PNG through libpng. Errors come back through longjmp to the setjmp of each call.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "platform/image/detail/Codec.h"

namespace immagine {

namespace {

struct Sorgente
{
    const BYTE* dati;
    std::size_t n;
    std::size_t pos;
};

void LeggiDati(png_structp png, png_bytep dest, png_size_t quanti)
{
    auto* s = static_cast<Sorgente*>(png_get_io_ptr(png));
    if (quanti > s->n - s->pos) png_error(png, "PNG: data cut short");
    std::memcpy(dest, s->dati + s->pos, quanti);
    s->pos += quanti;
}

void ScriviDati(png_structp png, png_bytep dati, png_size_t quanti)
{
    auto* out = static_cast<std::vector<BYTE>*>(png_get_io_ptr(png));
    out->insert(out->end(), dati, dati + quanti);
}

void Svuota(png_structp) {}

void Errore(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void Avviso(png_structp, png_const_charp) {}

} // namespace

bool DecodificaPng(const BYTE* dati, std::size_t n, CxImage& im)
{
    if (n < 8 || png_sig_cmp(dati, 0, 8) != 0) {
        im.ImpostaErrore("PNG: not a PNG file");
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Errore, Avviso);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    Sorgente sorgente{dati, n, 0};
    std::vector<BYTE> buffer;         // rows as libpng gives them, declared before setjmp
    std::vector<png_bytep> righe;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        im.Destroy();
        im.ImpostaErrore("PNG: damaged or cut short");
        return false;
    }
    png_set_read_fn(png, &sorgente, LeggiDati);
    png_set_user_limits(png, static_cast<png_uint_32>(CxImage::LatoMassimo), static_cast<png_uint_32>(CxImage::LatoMassimo));
    png_set_chunk_malloc_max(png, 64u << 20);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int profondita = 0, tipo = 0, interlacciato = 0;
    png_get_IHDR(png, info, &w, &h, &profondita, &tipo, &interlacciato, nullptr, nullptr);
    if (!CxImage::DimensioniAccettabili(static_cast<long>(w), static_cast<long>(h), 24)) {
        png_destroy_read_struct(&png, &info, nullptr);
        im.ImpostaErrore("PNG: image too large");
        return false;
    }
    // Palette with transparency: one fully transparent entry becomes the transparent index;
    // anything subtler is read as colour with alpha.
    long indiceTrasparente = -1;
    bool paletteConAlfa = false;
    if (tipo == PNG_COLOR_TYPE_PALETTE && png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_bytep alfa = nullptr;
        int quanti = 0;
        png_get_tRNS(png, info, &alfa, &quanti, nullptr);
        for (int i = 0; i < quanti; ++i) {
            if (alfa[i] == 255) continue;
            if (alfa[i] == 0 && indiceTrasparente < 0) indiceTrasparente = i;
            else paletteConAlfa = true;
        }
        if (paletteConAlfa) indiceTrasparente = -1;
    }
    const bool indicizzata = (tipo == PNG_COLOR_TYPE_PALETTE && !paletteConAlfa) ||
                             (tipo == PNG_COLOR_TYPE_GRAY && !png_get_valid(png, info, PNG_INFO_tRNS));
    int bitImmagine = 24;
    if (indicizzata) {
        bitImmagine = profondita == 1 ? 1 : (profondita <= 4 ? 4 : 8);
        if (profondita == 16) png_set_strip_16(png);
        if (profondita < 8) png_set_packing(png);
    } else {
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_bgr(png);
    }
    if (interlacciato != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t byteRiga = png_get_rowbytes(png, info);
    const int canali = png_get_channels(png, info);
    if (byteRiga < static_cast<std::size_t>(w) * static_cast<std::size_t>(canali) || byteRiga > static_cast<std::size_t>(w) * 8) {
        png_error(png, "PNG: unexpected row layout");
    }
    buffer.resize(byteRiga * h);
    righe.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) righe[y] = buffer.data() + static_cast<std::size_t>(y) * byteRiga;
    png_read_image(png, righe.data());
    png_read_end(png, nullptr);

    if (!im.Create(w, h, static_cast<DWORD>(bitImmagine))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (tipo == PNG_COLOR_TYPE_PALETTE && indicizzata) {
        png_colorp palette = nullptr;
        int quanti = 0;
        png_get_PLTE(png, info, &palette, &quanti);
        std::vector<RGBQUAD> pal(std::size_t(1) << bitImmagine);
        for (int i = 0; i < quanti && i < static_cast<int>(pal.size()); ++i)
            pal[static_cast<std::size_t>(i)] = RGBQuad(palette[i].red, palette[i].green, palette[i].blue);
        im.SetPalette(pal);
        im.SetTransIndex(indiceTrasparente);
    } else if (indicizzata) {
        // Grey levels of 1, 2 or 4 bits spread over the full range.
        std::vector<RGBQUAD> pal(std::size_t(1) << bitImmagine);
        const int livelli = profondita >= 8 ? 256 : (1 << profondita);
        for (int i = 0; i < livelli && i < static_cast<int>(pal.size()); ++i) {
            const BYTE g = static_cast<BYTE>(i * 255 / (livelli - 1));
            pal[static_cast<std::size_t>(i)] = RGBQuad(g, g, g);
        }
        im.SetPalette(pal);
    }
    const bool alfa = !indicizzata && canali == 4;
    if (alfa) im.AlphaCreate();
    for (png_uint_32 r = 0; r < h; ++r) {
        const long y = static_cast<long>(h - 1 - r);
        const BYTE* s = righe[r];
        if (indicizzata) {
            for (png_uint_32 x = 0; x < w; ++x) im.BlindSetPixelIndex(static_cast<long>(x), y, s[x]);
        } else if (canali == 3) {
            std::memcpy(im.GetBits(static_cast<DWORD>(y)), s, static_cast<std::size_t>(w) * 3);
        } else {
            BYTE* d = im.GetBits(static_cast<DWORD>(y));
            BYTE* a = im.AlphaGetPointer(0, y);
            for (png_uint_32 x = 0; x < w; ++x) {
                d[3 * x] = s[4 * x];
                d[3 * x + 1] = s[4 * x + 1];
                d[3 * x + 2] = s[4 * x + 2];
                a[x] = s[4 * x + 3];
            }
        }
    }
    png_uint_32 resX = 0, resY = 0;
    int unita = 0;
    if (png_get_pHYs(png, info, &resX, &resY, &unita) && unita == PNG_RESOLUTION_METER) {
        im.SetXDPI(DpiDaMetro(static_cast<long>(std::min<png_uint_32>(resX, 100000000))));
        im.SetYDPI(DpiDaMetro(static_cast<long>(std::min<png_uint_32>(resY, 100000000))));
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool CodificaPng(const CxImage& im, std::vector<BYTE>& out, std::string& errore)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Errore, Avviso);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const long w = static_cast<long>(im.GetWidth()), h = static_cast<long>(im.GetHeight());
    const int bit = im.GetBpp();
    const bool alfa = im.AlphaIsValid();
    // Indexed images with alpha are written as colour with alpha.
    const bool indicizzata = bit <= 8 && !alfa;
    std::vector<BYTE> riga(static_cast<std::size_t>(w) * 4 + 8);
    std::vector<png_color> palette;
    std::vector<png_byte> trasparenze;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        errore = "PNG: cannot encode";
        return false;
    }
    png_set_write_fn(png, &out, ScriviDati, Svuota);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), indicizzata ? bit : 8,
                 indicizzata ? PNG_COLOR_TYPE_PALETTE : (alfa ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB),
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indicizzata) {
        const int quanti = 1 << bit;
        for (int i = 0; i < quanti; ++i) {
            const RGBQUAD c = im.GetPaletteColor(static_cast<BYTE>(i));
            palette.push_back(png_color{c.rgbRed, c.rgbGreen, c.rgbBlue});
        }
        png_set_PLTE(png, info, palette.data(), quanti);
        const long t = im.GetTransIndex();
        if (t >= 0 && t < quanti) {
            trasparenze.assign(static_cast<std::size_t>(t) + 1, 255);
            trasparenze[static_cast<std::size_t>(t)] = 0;
            png_set_tRNS(png, info, trasparenze.data(), static_cast<int>(trasparenze.size()), nullptr);
        }
    }
    png_set_pHYs(png, info, static_cast<png_uint_32>(MetroDaDpi(im.GetXDPI())), static_cast<png_uint_32>(MetroDaDpi(im.GetYDPI())),
                 PNG_RESOLUTION_METER);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    for (long r = 0; r < h; ++r) {
        const long y = h - 1 - r;
        if (indicizzata) {
            // Our rows hold the indices MSB first, as PNG does.
            png_write_row(png, const_cast<png_bytep>(im.GetBits(static_cast<DWORD>(y))));
            continue;
        }
        BYTE* d = riga.data();
        for (long x = 0; x < w; ++x) {
            const RGBQUAD c = im.BlindGetPixelColor(x, y, true);
            *d++ = c.rgbRed;
            *d++ = c.rgbGreen;
            *d++ = c.rgbBlue;
            if (alfa) *d++ = c.rgbReserved;
        }
        png_write_row(png, riga.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace immagine
