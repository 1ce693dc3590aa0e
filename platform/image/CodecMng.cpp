// MNG and JNG through libmng: the first frame shown, as colour with alpha. Writing makes a
// single-frame MNG holding one PNG image (RGBA, deflated rows).
// The shared library is built with write support; this selects its full interface.
#define MNG_USE_SO
#include <cstdio>
#include <libmng.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/image/detail/Codec.h"

namespace immagine {

namespace {

struct Stato
{
    const BYTE* dati = nullptr;
    std::size_t n = 0;
    std::size_t pos = 0;
    std::vector<BYTE>* out = nullptr;
    std::vector<BYTE> tela;   // BGRA rows, top row first
    mng_uint32 larghezza = 0;
    mng_uint32 altezza = 0;
    bool troppoGrande = false;
};

Stato* DaHandle(mng_handle h) { return static_cast<Stato*>(mng_get_userdata(h)); }

mng_ptr MNG_DECL Alloca(mng_size_t n) { return std::calloc(1, n); }
void MNG_DECL Libera(mng_ptr p, mng_size_t) { std::free(p); }
mng_bool MNG_DECL Apri(mng_handle) { return MNG_TRUE; }
mng_bool MNG_DECL Chiudi(mng_handle) { return MNG_TRUE; }

mng_bool MNG_DECL LeggiDati(mng_handle h, mng_ptr dest, mng_uint32 quanti, mng_uint32p letti)
{
    Stato* s = DaHandle(h);
    const std::size_t k = std::min<std::size_t>(quanti, s->n - s->pos);
    std::memcpy(dest, s->dati + s->pos, k);
    s->pos += k;
    *letti = static_cast<mng_uint32>(k);
    return MNG_TRUE;
}

mng_bool MNG_DECL ScriviDati(mng_handle h, mng_ptr dati, mng_uint32 quanti, mng_uint32p scritti)
{
    Stato* s = DaHandle(h);
    const BYTE* b = static_cast<const BYTE*>(dati);
    s->out->insert(s->out->end(), b, b + quanti);
    *scritti = quanti;
    return MNG_TRUE;
}

mng_bool MNG_DECL Errore(mng_handle, mng_int32, mng_int8, mng_chunkid, mng_uint32, mng_int32, mng_int32, mng_pchar) { return MNG_FALSE; }

mng_bool MNG_DECL Testa(mng_handle h, mng_uint32 w, mng_uint32 a)
{
    Stato* s = DaHandle(h);
    if (!CxImage::DimensioniAccettabili(static_cast<long>(std::min<mng_uint32>(w, 1u << 20)), static_cast<long>(std::min<mng_uint32>(a, 1u << 20)), 24)) {
        s->troppoGrande = true;
        return MNG_FALSE;
    }
    s->larghezza = w;
    s->altezza = a;
    s->tela.assign(static_cast<std::size_t>(w) * a * 4, 0);
    return mng_set_canvasstyle(h, MNG_CANVAS_BGRA8) == MNG_NOERROR ? MNG_TRUE : MNG_FALSE;
}

mng_ptr MNG_DECL Riga(mng_handle h, mng_uint32 riga)
{
    Stato* s = DaHandle(h);
    if (riga >= s->altezza || s->tela.empty()) return nullptr;
    return s->tela.data() + static_cast<std::size_t>(riga) * s->larghezza * 4;
}

mng_bool MNG_DECL Aggiorna(mng_handle, mng_uint32, mng_uint32, mng_uint32, mng_uint32) { return MNG_TRUE; }
mng_uint32 MNG_DECL Tempo(mng_handle) { return 0; }
mng_bool MNG_DECL Timer(mng_handle, mng_uint32) { return MNG_TRUE; }

} // namespace

bool DecodificaMng(const BYTE* dati, std::size_t n, CxImage& im)
{
    Stato s;
    s.dati = dati;
    s.n = n;
    mng_handle h = mng_initialize(&s, Alloca, Libera, MNG_NULL);
    if (!h) {
        im.ImpostaErrore("MNG: cannot start the decoder");
        return false;
    }
    mng_setcb_errorproc(h, Errore);
    mng_setcb_openstream(h, Apri);
    mng_setcb_closestream(h, Chiudi);
    mng_setcb_readdata(h, LeggiDati);
    mng_setcb_processheader(h, Testa);
    mng_setcb_getcanvasline(h, Riga);
    mng_setcb_refresh(h, Aggiorna);
    mng_setcb_gettickcount(h, Tempo);
    mng_setcb_settimer(h, Timer);
    const mng_retcode esito = mng_readdisplay(h);
    mng_cleanup(&h);
    if ((esito != MNG_NOERROR && esito != MNG_NEEDTIMERWAIT) || s.tela.empty()) {
        im.Destroy();
        im.ImpostaErrore(s.troppoGrande ? "MNG: image too large" : "MNG: damaged or cut short");
        return false;
    }
    if (!im.Create(s.larghezza, s.altezza, 24)) {
        im.ImpostaErrore("MNG: out of memory");
        return false;
    }
    im.AlphaCreate();
    bool opaca = true;
    for (mng_uint32 r = 0; r < s.altezza; ++r) {
        const long y = static_cast<long>(s.altezza - 1 - r);
        const BYTE* p = s.tela.data() + static_cast<std::size_t>(r) * s.larghezza * 4;
        BYTE* d = im.GetBits(static_cast<DWORD>(y));
        BYTE* a = im.AlphaGetPointer(0, y);
        for (mng_uint32 x = 0; x < s.larghezza; ++x) {
            d[3 * x] = p[4 * x];
            d[3 * x + 1] = p[4 * x + 1];
            d[3 * x + 2] = p[4 * x + 2];
            a[x] = p[4 * x + 3];
            opaca = opaca && a[x] == 255;
        }
    }
    if (opaca) im.AlphaDelete();
    return true;
}

bool CodificaMng(const CxImage& im, std::vector<BYTE>& out, std::string& errore)
{
    const mng_uint32 w = im.GetWidth(), h = im.GetHeight();
    const bool alfa = im.AlphaIsValid();
    const std::size_t canali = alfa ? 4 : 3;
    // PNG rows, top row first, each after a filter byte 0.
    std::vector<BYTE> righe((static_cast<std::size_t>(w) * canali + 1) * h);
    BYTE* d = righe.data();
    for (mng_uint32 r = 0; r < h; ++r) {
        *d++ = 0;
        for (mng_uint32 x = 0; x < w; ++x) {
            const RGBQUAD c = im.BlindGetPixelColor(static_cast<long>(x), static_cast<long>(h - 1 - r), true);
            *d++ = c.rgbRed;
            *d++ = c.rgbGreen;
            *d++ = c.rgbBlue;
            if (alfa) *d++ = c.rgbReserved;
        }
    }
    uLongf compressa = compressBound(static_cast<uLong>(righe.size()));
    std::vector<BYTE> idat(compressa);
    if (compress2(idat.data(), &compressa, righe.data(), static_cast<uLong>(righe.size()), 6) != Z_OK) {
        errore = "MNG: cannot compress";
        return false;
    }
    Stato s;
    s.out = &out;
    mng_handle hm = mng_initialize(&s, Alloca, Libera, MNG_NULL);
    if (!hm) {
        errore = "MNG: cannot start the encoder";
        return false;
    }
    mng_setcb_errorproc(hm, Errore);
    mng_setcb_openstream(hm, Apri);
    mng_setcb_closestream(hm, Chiudi);
    mng_setcb_writedata(hm, ScriviDati);
    bool ok = mng_create(hm) == MNG_NOERROR;
    // Simplicity: a valid profile, no JNG, no transparency unless the image has alpha.
    ok = ok && mng_putchunk_mhdr(hm, w, h, 1000, 0, 1, 0, alfa ? 0x0049 : 0x0041) == MNG_NOERROR;
    ok = ok && mng_putchunk_ihdr(hm, w, h, 8, alfa ? 6 : 2, 0, 0, 0) == MNG_NOERROR;
    ok = ok && mng_putchunk_idat(hm, static_cast<mng_uint32>(compressa), idat.data()) == MNG_NOERROR;
    ok = ok && mng_putchunk_iend(hm) == MNG_NOERROR;
    ok = ok && mng_putchunk_mend(hm) == MNG_NOERROR;
    ok = ok && mng_write(hm) == MNG_NOERROR;
    mng_cleanup(&hm);
    if (!ok) {
        errore = "MNG: cannot encode";
        out.clear();
    }
    return ok;
}

} // namespace immagine
