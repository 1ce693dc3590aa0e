// Camera RAW files through LibRaw (dcraw in library form), read only: developed to 8-bit RGB.
#include <libraw/libraw.h>

#include <cstring>

#include "platform/image/detail/Codec.h"

namespace immagine {

bool DecodificaRaw(const BYTE* dati, std::size_t n, CxImage& im)
{
    auto rifiuta = [&](libraw_data_t* lr, const char* testo) {
        if (lr) libraw_close(lr);
        im.Destroy();
        im.ImpostaErrore(testo);
        return false;
    };
    libraw_data_t* lr = libraw_init(0);
    if (!lr) return rifiuta(nullptr, "RAW: cannot start the decoder");
    lr->params.output_bps = 8;
    lr->params.use_camera_wb = 1;
    lr->params.user_flip = 0;
    // libraw_open_buffer keeps a pointer to the data; the data outlives the handle here.
    if (libraw_open_buffer(lr, const_cast<BYTE*>(dati), n) != LIBRAW_SUCCESS) return rifiuta(lr, "RAW: not a camera RAW file");
    if (!CxImage::DimensioniAccettabili(lr->sizes.raw_width, lr->sizes.raw_height, 24) ||
        !CxImage::DimensioniAccettabili(lr->sizes.width, lr->sizes.height, 24))
        return rifiuta(lr, "RAW: invalid or too large size");
    if (libraw_unpack(lr) != LIBRAW_SUCCESS || libraw_dcraw_process(lr) != LIBRAW_SUCCESS) return rifiuta(lr, "RAW: damaged or cut short");
    int errore = 0;
    libraw_processed_image_t* immagine = libraw_dcraw_make_mem_image(lr, &errore);
    if (!immagine) return rifiuta(lr, "RAW: cannot develop the image");
    const long w = immagine->width, h = immagine->height;
    const int colori = immagine->colors;
    const bool valida = immagine->type == LIBRAW_IMAGE_BITMAP && immagine->bits == 8 && (colori == 1 || colori == 3) &&
                        CxImage::DimensioniAccettabili(w, h, 24) &&
                        immagine->data_size >= static_cast<unsigned>(w) * static_cast<unsigned>(h) * static_cast<unsigned>(colori);
    if (!valida || !im.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), colori == 1 ? 8 : 24)) {
        libraw_dcraw_clear_mem(immagine);
        return rifiuta(lr, "RAW: unsupported developed image");
    }
    for (long r = 0; r < h; ++r) {
        const BYTE* s = immagine->data + static_cast<std::size_t>(r) * w * colori;
        BYTE* d = im.GetBits(static_cast<DWORD>(h - 1 - r));
        if (colori == 1) {
            std::memcpy(d, s, static_cast<std::size_t>(w));
            continue;
        }
        for (long x = 0; x < w; ++x) {
            d[3 * x] = s[3 * x + 2];
            d[3 * x + 1] = s[3 * x + 1];
            d[3 * x + 2] = s[3 * x];
        }
    }
    libraw_dcraw_clear_mem(immagine);
    libraw_close(lr);
    return true;
}

} // namespace immagine
