// JPEG through libjpeg(-turbo). Its errors come back through longjmp; its messages are not printed.
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "platform/image/detail/Codec.h"

namespace immagine {

namespace {

struct GestoreErrori
{
    jpeg_error_mgr base;
    std::jmp_buf salto;
};

[[noreturn]] void Esci(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<GestoreErrori*>(cinfo->err)->salto, 1);
}

void Taci(j_common_ptr) {}

// Reads everything libjpeg hands over while the setjmp of the caller is active; no C++ object
// with a destructor lives in this frame.
bool LeggiRighe(jpeg_decompress_struct* cinfo, GestoreErrori* errori, BYTE* dest, std::size_t byteRiga, JDIMENSION altezza)
{
    if (setjmp(errori->salto)) return false;
    jpeg_start_decompress(cinfo);
    while (cinfo->output_scanline < altezza) {
        JSAMPROW riga = dest + static_cast<std::size_t>(cinfo->output_scanline) * byteRiga;
        jpeg_read_scanlines(cinfo, &riga, 1);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

bool LeggiTesta(jpeg_decompress_struct* cinfo, GestoreErrori* errori, const BYTE* dati, std::size_t n)
{
    if (setjmp(errori->salto)) return false;
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, dati, static_cast<unsigned long>(n));
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
    return true;
}

bool ScriviRighe(jpeg_compress_struct* cinfo, GestoreErrori* errori, const BYTE* righe, std::size_t byteRiga, JDIMENSION altezza)
{
    if (setjmp(errori->salto)) return false;
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < altezza) {
        JSAMPROW riga = const_cast<BYTE*>(righe) + static_cast<std::size_t>(cinfo->next_scanline) * byteRiga;
        jpeg_write_scanlines(cinfo, &riga, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

bool Imposta(jpeg_compress_struct* cinfo, GestoreErrori* errori, unsigned char** buffer, unsigned long* dimensione, long w, long h,
             bool grigia, int qualita, long dpiX, long dpiY)
{
    if (setjmp(errori->salto)) return false;
    jpeg_create_compress(cinfo);
    jpeg_mem_dest(cinfo, buffer, dimensione);
    cinfo->image_width = static_cast<JDIMENSION>(w);
    cinfo->image_height = static_cast<JDIMENSION>(h);
    cinfo->input_components = grigia ? 1 : 3;
    cinfo->in_color_space = grigia ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, qualita, TRUE);
    cinfo->density_unit = 1;
    cinfo->X_density = static_cast<UINT16>(std::clamp(dpiX, 1L, 65535L));
    cinfo->Y_density = static_cast<UINT16>(std::clamp(dpiY, 1L, 65535L));
    return true;
}

} // namespace

bool DecodificaJpeg(const BYTE* dati, std::size_t n, CxImage& im)
{
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    GestoreErrori errori;
    cinfo.err = jpeg_std_error(&errori.base);
    errori.base.error_exit = Esci;
    errori.base.output_message = Taci;
    errori.base.emit_message = [](j_common_ptr, int) {};
    auto fallisci = [&](const char* testo) {
        jpeg_destroy_decompress(&cinfo);
        im.Destroy();
        im.ImpostaErrore(testo);
        return false;
    };
    if (!LeggiTesta(&cinfo, &errori, dati, n)) return fallisci("JPEG: damaged or cut short");
    const long w = static_cast<long>(cinfo.image_width), h = static_cast<long>(cinfo.image_height);
    if (!CxImage::DimensioniAccettabili(w, h, 24)) return fallisci("JPEG: image too large");
    const bool grigia = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = grigia ? JCS_GRAYSCALE : (cmyk ? JCS_CMYK : JCS_EXT_BGR);
    const int componenti = grigia ? 1 : (cmyk ? 4 : 3);
    const std::size_t byteRiga = static_cast<std::size_t>(w) * componenti;
    std::vector<BYTE> righe(byteRiga * static_cast<std::size_t>(h));
    if (!LeggiRighe(&cinfo, &errori, righe.data(), byteRiga, static_cast<JDIMENSION>(h))) return fallisci("JPEG: damaged or cut short");
    if (!im.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), grigia ? 8 : 24)) return fallisci("JPEG: out of memory");
    // Adobe writes CMYK inverted.
    const bool invertito = cmyk && cinfo.saw_Adobe_marker;
    for (long r = 0; r < h; ++r) {
        const BYTE* s = righe.data() + static_cast<std::size_t>(r) * byteRiga;
        BYTE* d = im.GetBits(static_cast<DWORD>(h - 1 - r));
        if (!cmyk) {
            std::memcpy(d, s, byteRiga);
            continue;
        }
        for (long x = 0; x < w; ++x) {
            int c = s[4 * x], m = s[4 * x + 1], y = s[4 * x + 2], k = s[4 * x + 3];
            if (!invertito) { c = 255 - c; m = 255 - m; y = 255 - y; k = 255 - k; }
            d[3 * x] = static_cast<BYTE>(y * k / 255);
            d[3 * x + 1] = static_cast<BYTE>(m * k / 255);
            d[3 * x + 2] = static_cast<BYTE>(c * k / 255);
        }
    }
    if (cinfo.density_unit == 1) {
        im.SetXDPI(cinfo.X_density);
        im.SetYDPI(cinfo.Y_density);
    } else if (cinfo.density_unit == 2) {
        im.SetXDPI((cinfo.X_density * 254 + 50) / 100);
        im.SetYDPI((cinfo.Y_density * 254 + 50) / 100);
    }
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool CodificaJpeg(const CxImage& im, std::vector<BYTE>& out, std::string& errore)
{
    const long w = static_cast<long>(im.GetWidth()), h = static_cast<long>(im.GetHeight());
    if (w > 65500 || h > 65500) {
        errore = "JPEG: image too large";
        return false;
    }
    // Grey 8-bit images stay grey; everything else goes as 24-bit colour.
    const bool grigia = im.GetBpp() == 8 && im.IsGrayScale();
    const int componenti = grigia ? 1 : 3;
    const std::size_t byteRiga = static_cast<std::size_t>(w) * componenti;
    std::vector<BYTE> righe(byteRiga * static_cast<std::size_t>(h));
    for (long r = 0; r < h; ++r) {
        BYTE* d = righe.data() + static_cast<std::size_t>(r) * byteRiga;
        const long y = h - 1 - r;
        if (im.GetBpp() == 24) {
            std::memcpy(d, im.GetBits(static_cast<DWORD>(y)), byteRiga);
        } else if (grigia) {
            for (long x = 0; x < w; ++x) d[x] = im.BlindGetPixelColor(x, y, false).rgbRed;
        } else {
            for (long x = 0; x < w; ++x) {
                const RGBQUAD c = im.BlindGetPixelColor(x, y, false);
                d[3 * x] = c.rgbBlue;
                d[3 * x + 1] = c.rgbGreen;
                d[3 * x + 2] = c.rgbRed;
            }
        }
    }
    jpeg_compress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    GestoreErrori errori;
    cinfo.err = jpeg_std_error(&errori.base);
    errori.base.error_exit = Esci;
    errori.base.output_message = Taci;
    unsigned char* buffer = nullptr;
    unsigned long dimensione = 0;
    const bool ok = Imposta(&cinfo, &errori, &buffer, &dimensione, w, h, grigia, im.GetJpegQuality(), im.GetXDPI(), im.GetYDPI()) &&
                    ScriviRighe(&cinfo, &errori, righe.data(), byteRiga, static_cast<JDIMENSION>(h));
    jpeg_destroy_compress(&cinfo);
    if (ok && buffer) out.assign(buffer, buffer + dimensione);
    std::free(buffer);
    if (!ok) errore = "JPEG: cannot encode";
    return ok;
}

} // namespace immagine
