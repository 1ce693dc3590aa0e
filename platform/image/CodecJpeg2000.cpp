// JPEG 2000 (JP2 files and J2K code streams) through OpenJPEG, on memory streams.
#include <openjpeg.h>

#include <algorithm>
#include <cstring>

#include "platform/image/detail/Codec.h"

namespace immagine {

namespace {

struct Flusso
{
    const BYTE* sola = nullptr;
    std::size_t n = 0;
    std::vector<BYTE>* scritta = nullptr;
    std::size_t pos = 0;
    std::size_t Dimensione() const { return scritta ? scritta->size() : n; }
};

OPJ_SIZE_T Leggi(void* dest, OPJ_SIZE_T quanti, void* dati)
{
    auto* f = static_cast<Flusso*>(dati);
    if (f->pos >= f->Dimensione()) return static_cast<OPJ_SIZE_T>(-1);
    const std::size_t k = std::min<std::size_t>(quanti, f->Dimensione() - f->pos);
    std::memcpy(dest, f->sola + f->pos, k);
    f->pos += k;
    return k;
}

OPJ_SIZE_T Scrivi(void* sorgente, OPJ_SIZE_T quanti, void* dati)
{
    auto* f = static_cast<Flusso*>(dati);
    if (f->pos + quanti > f->scritta->size()) f->scritta->resize(f->pos + quanti);
    std::memcpy(f->scritta->data() + f->pos, sorgente, quanti);
    f->pos += quanti;
    return quanti;
}

OPJ_OFF_T Salta(OPJ_OFF_T quanti, void* dati)
{
    auto* f = static_cast<Flusso*>(dati);
    const long long nuova = static_cast<long long>(f->pos) + quanti;
    if (nuova < 0) return -1;
    if (!f->scritta && static_cast<std::size_t>(nuova) > f->n) {
        const OPJ_OFF_T fatti = static_cast<OPJ_OFF_T>(f->n - f->pos);
        f->pos = f->n;
        return fatti > 0 ? fatti : -1;
    }
    f->pos = static_cast<std::size_t>(nuova);
    return quanti;
}

OPJ_BOOL Posiziona(OPJ_OFF_T posizione, void* dati)
{
    auto* f = static_cast<Flusso*>(dati);
    if (posizione < 0 || (!f->scritta && static_cast<std::size_t>(posizione) > f->n)) return OPJ_FALSE;
    f->pos = static_cast<std::size_t>(posizione);
    return OPJ_TRUE;
}

void Taci(const char*, void*) {}

opj_stream_t* CreaFlusso(Flusso& f, bool lettura)
{
    opj_stream_t* s = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, lettura ? OPJ_TRUE : OPJ_FALSE);
    if (!s) return nullptr;
    opj_stream_set_user_data(s, &f, nullptr);
    if (lettura) {
        opj_stream_set_user_data_length(s, f.n);
        opj_stream_set_read_function(s, Leggi);
    } else {
        opj_stream_set_write_function(s, Scrivi);
    }
    opj_stream_set_skip_function(s, Salta);
    opj_stream_set_seek_function(s, Posiziona);
    return s;
}

void Silenzia(opj_codec_t* c)
{
    opj_set_error_handler(c, Taci, nullptr);
    opj_set_warning_handler(c, Taci, nullptr);
    opj_set_info_handler(c, Taci, nullptr);
}

inline BYTE A8Bit(OPJ_INT32 v, const opj_image_comp_t& c)
{
    if (c.sgnd) v += 1 << (c.prec - 1);
    if (c.prec > 8) v >>= (c.prec - 8);
    else if (c.prec < 8) v = v * 255 / ((1 << c.prec) - 1);
    return static_cast<BYTE>(std::clamp(v, 0, 255));
}

} // namespace

bool DecodificaJpeg2000(const BYTE* dati, std::size_t n, CxImage& im, bool codestream)
{
    Flusso f;
    f.sola = dati;
    f.n = n;
    opj_stream_t* s = CreaFlusso(f, true);
    opj_codec_t* c = opj_create_decompress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    opj_image_t* img = nullptr;
    auto fine = [&](const char* testo) {
        if (img) opj_image_destroy(img);
        if (c) opj_destroy_codec(c);
        if (s) opj_stream_destroy(s);
        if (testo) {
            im.Destroy();
            im.ImpostaErrore(testo);
            return false;
        }
        return true;
    };
    if (!s || !c) return fine("JPEG 2000: cannot start the decoder");
    Silenzia(c);
    opj_dparameters_t parametri;
    opj_set_default_decoder_parameters(&parametri);
    if (!opj_setup_decoder(c, &parametri) || !opj_read_header(s, c, &img) || !img) return fine("JPEG 2000: not a JPEG 2000 file");
    const long w = static_cast<long>(img->x1) - static_cast<long>(img->x0), h = static_cast<long>(img->y1) - static_cast<long>(img->y0);
    if (img->x1 <= img->x0 || img->y1 <= img->y0 || !CxImage::DimensioniAccettabili(w, h, 24) || img->numcomps < 1 || img->numcomps > 4)
        return fine("JPEG 2000: invalid or too large size");
    if (!opj_decode(c, s, img) || !opj_end_decompress(c, s)) return fine("JPEG 2000: damaged or cut short");
    const OPJ_UINT32 componenti = img->numcomps;
    for (OPJ_UINT32 i = 0; i < componenti; ++i) {
        const opj_image_comp_t& k = img->comps[i];
        if (!k.data || k.w != static_cast<OPJ_UINT32>(w) || k.h != static_cast<OPJ_UINT32>(h) || k.prec < 1 || k.prec > 16)
            return fine("JPEG 2000: unsupported component layout");
    }
    const bool grigia = componenti <= 2;
    const bool alfa = componenti == 2 || componenti == 4;
    if (!im.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), grigia ? 8 : 24)) return fine("JPEG 2000: out of memory");
    if (alfa) im.AlphaCreate();
    for (long r = 0; r < h; ++r) {
        const long y = h - 1 - r;
        BYTE* d = im.GetBits(static_cast<DWORD>(y));
        for (long x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(r) * w + x;
            if (grigia) {
                d[x] = A8Bit(img->comps[0].data[i], img->comps[0]);
            } else {
                d[3 * x + 2] = A8Bit(img->comps[0].data[i], img->comps[0]);
                d[3 * x + 1] = A8Bit(img->comps[1].data[i], img->comps[1]);
                d[3 * x] = A8Bit(img->comps[2].data[i], img->comps[2]);
            }
            if (alfa) im.AlphaSet(x, y, A8Bit(img->comps[componenti - 1].data[i], img->comps[componenti - 1]));
        }
    }
    return fine(nullptr);
}

bool CodificaJpeg2000(const CxImage& im, std::vector<BYTE>& out, std::string& errore, bool codestream)
{
    const long w = static_cast<long>(im.GetWidth()), h = static_cast<long>(im.GetHeight());
    const bool grigia = im.GetBpp() == 8 && im.IsGrayScale() && !im.AlphaIsValid();
    const bool alfa = im.AlphaIsValid();
    const OPJ_UINT32 componenti = grigia ? 1 : (alfa ? 4 : 3);
    opj_image_cmptparm_t parametriComp[4];
    std::memset(parametriComp, 0, sizeof parametriComp);
    for (OPJ_UINT32 i = 0; i < componenti; ++i) {
        parametriComp[i].dx = parametriComp[i].dy = 1;
        parametriComp[i].w = static_cast<OPJ_UINT32>(w);
        parametriComp[i].h = static_cast<OPJ_UINT32>(h);
        parametriComp[i].prec = 8;
        parametriComp[i].sgnd = 0;
    }
    opj_image_t* img = opj_image_create(componenti, parametriComp, grigia ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    if (!img) {
        errore = "JPEG 2000: out of memory";
        return false;
    }
    img->x0 = img->y0 = 0;
    img->x1 = static_cast<OPJ_UINT32>(w);
    img->y1 = static_cast<OPJ_UINT32>(h);
    if (alfa) img->comps[componenti - 1].alpha = 1;
    for (long r = 0; r < h; ++r)
        for (long x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(r) * w + x;
            const RGBQUAD c = im.BlindGetPixelColor(x, h - 1 - r, true);
            if (grigia) {
                img->comps[0].data[i] = c.rgbRed;
                continue;
            }
            img->comps[0].data[i] = c.rgbRed;
            img->comps[1].data[i] = c.rgbGreen;
            img->comps[2].data[i] = c.rgbBlue;
            if (alfa) img->comps[3].data[i] = c.rgbReserved;
        }
    // Lossless reversible 5/3 wavelet, one quality layer.
    opj_cparameters_t parametri;
    opj_set_default_encoder_parameters(&parametri);
    parametri.tcp_numlayers = 1;
    parametri.tcp_rates[0] = 0;
    parametri.cp_disto_alloc = 1;
    parametri.irreversible = 0;
    parametri.tcp_mct = componenti >= 3 ? 1 : 0;
    int livelli = 6;
    while (livelli > 1 && ((w >> (livelli - 1)) < 1 || (h >> (livelli - 1)) < 1)) --livelli;
    parametri.numresolution = livelli;
    opj_codec_t* c = opj_create_compress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    Flusso f;
    f.scritta = &out;
    opj_stream_t* s = CreaFlusso(f, false);
    bool ok = c && s;
    if (c) Silenzia(c);
    ok = ok && opj_setup_encoder(c, &parametri, img) && opj_start_compress(c, img, s) && opj_encode(c, s) && opj_end_compress(c, s);
    if (s) opj_stream_destroy(s);
    if (c) opj_destroy_codec(c);
    opj_image_destroy(img);
    if (!ok) {
        errore = "JPEG 2000: cannot encode";
        out.clear();
    }
    return ok;
}

} // namespace immagine
