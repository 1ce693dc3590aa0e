// GIF through giflib: the first frame on the logical screen, with its palette and transparent index.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/image/detail/Codec.h"

namespace immagine {

namespace {

struct SorgenteGif
{
    const BYTE* dati;
    std::size_t n;
    std::size_t pos;
};

int LeggiDati(GifFileType* gif, GifByteType* dest, int quanti)
{
    auto* s = static_cast<SorgenteGif*>(gif->UserData);
    if (quanti <= 0) return 0;
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(quanti), s->n - s->pos);
    std::memcpy(dest, s->dati + s->pos, k);
    s->pos += k;
    return static_cast<int>(k);
}

int ScriviDati(GifFileType* gif, const GifByteType* dati, int quanti)
{
    auto* out = static_cast<std::vector<BYTE>*>(gif->UserData);
    out->insert(out->end(), dati, dati + quanti);
    return quanti;
}

bool RifiutaGif(CxImage& im, GifFileType* gif, const char* testo)
{
    int errore = 0;
    if (gif) DGifCloseFile(gif, &errore);
    im.Destroy();
    im.ImpostaErrore(testo);
    return false;
}

int BitPerPalette(int colori)
{
    int bit = 1;
    while ((1 << bit) < colori) ++bit;
    return bit;
}

} // namespace

bool DecodificaGif(const BYTE* dati, std::size_t n, CxImage& im)
{
    SorgenteGif sorgente{dati, n, 0};
    int errore = 0;
    GifFileType* gif = DGifOpen(&sorgente, LeggiDati, &errore);
    if (!gif) return RifiutaGif(im, nullptr, "GIF: not a GIF file");
    const long w = gif->SWidth, h = gif->SHeight;
    if (!CxImage::DimensioniAccettabili(w, h, 8)) return RifiutaGif(im, gif, "GIF: invalid size");
    int trasparente = -1;
    std::vector<GifPixelType> linea;
    for (;;) {
        GifRecordType tipo = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &tipo) == GIF_ERROR) return RifiutaGif(im, gif, "GIF: damaged or cut short");
        if (tipo == TERMINATE_RECORD_TYPE) return RifiutaGif(im, gif, "GIF: no image");
        if (tipo == EXTENSION_RECORD_TYPE) {
            int codice = 0;
            GifByteType* estensione = nullptr;
            if (DGifGetExtension(gif, &codice, &estensione) == GIF_ERROR) return RifiutaGif(im, gif, "GIF: damaged or cut short");
            if (codice == GRAPHICS_EXT_FUNC_CODE && estensione && estensione[0] >= 4) {
                GraphicsControlBlock gcb;
                if (DGifExtensionToGCB(estensione[0], estensione + 1, &gcb) == GIF_OK) trasparente = gcb.TransparentColor;
            }
            while (estensione) {
                if (DGifGetExtensionNext(gif, &estensione) == GIF_ERROR) return RifiutaGif(im, gif, "GIF: damaged or cut short");
            }
            continue;
        }
        if (tipo != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR) return RifiutaGif(im, gif, "GIF: damaged or cut short");
        const GifImageDesc& d = gif->Image;
        const ColorMapObject* mappa = d.ColorMap ? d.ColorMap : gif->SColorMap;
        if (!mappa || mappa->ColorCount <= 0 || mappa->ColorCount > 256) return RifiutaGif(im, gif, "GIF: no colour table");
        if (d.Width <= 0 || d.Height <= 0 || d.Width > CxImage::LatoMassimo || d.Height > CxImage::LatoMassimo)
            return RifiutaGif(im, gif, "GIF: invalid frame size");
        const int bitPal = BitPerPalette(mappa->ColorCount);
        const DWORD bpp = bitPal == 1 ? 1 : (bitPal <= 4 ? 4 : 8);
        if (!im.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), bpp)) return RifiutaGif(im, gif, "GIF: out of memory");
        std::vector<RGBQUAD> pal(std::size_t(1) << bpp);
        for (int i = 0; i < mappa->ColorCount; ++i)
            pal[static_cast<std::size_t>(i)] = RGBQuad(mappa->Colors[i].Red, mappa->Colors[i].Green, mappa->Colors[i].Blue);
        im.SetPalette(pal);
        // Outside the frame: the transparent index when there is one, else the screen background.
        const int fondo = trasparente >= 0 ? trasparente : gif->SBackGroundColor;
        if (fondo > 0 && fondo < (1 << bpp))
            for (long y = 0; y < h; ++y)
                for (long x = 0; x < w; ++x) im.BlindSetPixelIndex(x, y, static_cast<BYTE>(fondo));
        if (trasparente >= 0 && trasparente < (1 << bpp)) im.SetTransIndex(trasparente);
        linea.resize(static_cast<std::size_t>(d.Width));
        static const int inizio[4] = {0, 4, 2, 1}, passo[4] = {8, 8, 4, 2};
        const int passate = d.Interlace ? 4 : 1;
        for (int p = 0; p < passate; ++p) {
            for (int r = d.Interlace ? inizio[p] : 0; r < d.Height; r += d.Interlace ? passo[p] : 1) {
                if (DGifGetLine(gif, linea.data(), d.Width) == GIF_ERROR) return RifiutaGif(im, gif, "GIF: damaged or cut short");
                const long riga = d.Top + r;
                if (riga < 0 || riga >= h) continue;
                const long y = h - 1 - riga;
                for (int x = 0; x < d.Width; ++x) {
                    const long colonna = d.Left + x;
                    if (colonna >= 0 && colonna < w) im.BlindSetPixelIndex(colonna, y, linea[static_cast<std::size_t>(x)]);
                }
            }
        }
        DGifCloseFile(gif, &errore);
        return true;
    }
}

bool CodificaGif(const CxImage& im, std::vector<BYTE>& out, std::string& errore)
{
    const long w = static_cast<long>(im.GetWidth()), h = static_cast<long>(im.GetHeight());
    if (w > 65535 || h > 65535) {
        errore = "GIF: image too large";
        return false;
    }
    // Indices of every pixel, top row first, and the palette.
    std::vector<BYTE> indici(static_cast<std::size_t>(w) * h);
    std::vector<RGBQUAD> pal;
    int trasparente = -1;
    if (im.GetBpp() <= 8 && !im.AlphaIsValid()) {
        pal.assign(im.GetPalette(), im.GetPalette() + im.GetNumColors());
        for (long r = 0; r < h; ++r)
            for (long x = 0; x < w; ++x) indici[static_cast<std::size_t>(r) * w + x] = im.BlindGetPixelIndex(x, h - 1 - r);
        trasparente = im.GetTransIndex() < static_cast<long>(pal.size()) ? static_cast<int>(im.GetTransIndex()) : -1;
    } else {
        // Colour images: their own colours when they fit in 255 entries, else a 6×6×6 cube;
        // pixels with alpha below 128 take the last entry, which is the transparent one.
        const bool alfa = im.AlphaIsValid();
        std::unordered_map<DWORD, BYTE> colori;
        bool esatta = true;
        for (long y = 0; y < h && esatta; ++y)
            for (long x = 0; x < w && esatta; ++x) {
                const RGBQUAD c = im.BlindGetPixelColor(x, y, true);
                if (alfa && c.rgbReserved < 128) continue;
                const DWORD k = RGBQuadInColorref(c);
                if (colori.count(k)) continue;
                if (colori.size() >= 255) esatta = false;
                else {
                    colori.emplace(k, static_cast<BYTE>(pal.size()));
                    pal.push_back(RGBQuad(c.rgbRed, c.rgbGreen, c.rgbBlue));
                }
            }
        if (!esatta) {
            pal.clear();
            for (int i = 0; i < 216; ++i) pal.push_back(RGBQuad(static_cast<BYTE>(i / 36 * 51), static_cast<BYTE>(i / 6 % 6 * 51), static_cast<BYTE>(i % 6 * 51)));
        }
        if (alfa) {
            trasparente = 255;
            pal.resize(256, RGBQUAD{});
        }
        for (long r = 0; r < h; ++r)
            for (long x = 0; x < w; ++x) {
                const RGBQUAD c = im.BlindGetPixelColor(x, h - 1 - r, true);
                BYTE i;
                if (alfa && c.rgbReserved < 128) i = 255;
                else if (esatta) i = colori[RGBQuadInColorref(c)];
                else i = static_cast<BYTE>((c.rgbRed + 25) / 51 * 36 + (c.rgbGreen + 25) / 51 * 6 + (c.rgbBlue + 25) / 51);
                indici[static_cast<std::size_t>(r) * w + x] = i;
            }
    }
    const int bit = std::max(1, BitPerPalette(static_cast<int>(pal.size())));
    pal.resize(std::size_t(1) << bit, RGBQUAD{});
    std::vector<GifColorType> voci(pal.size());
    for (std::size_t i = 0; i < pal.size(); ++i) voci[i] = GifColorType{pal[i].rgbRed, pal[i].rgbGreen, pal[i].rgbBlue};
    int codice = 0;
    GifFileType* gif = EGifOpen(&out, ScriviDati, &codice);
    if (!gif) {
        errore = "GIF: cannot encode";
        return false;
    }
    ColorMapObject* mappa = GifMakeMapObject(static_cast<int>(voci.size()), voci.data());
    bool ok = mappa != nullptr;
    EGifSetGifVersion(gif, trasparente >= 0);
    ok = ok && EGifPutScreenDesc(gif, static_cast<int>(w), static_cast<int>(h), bit, 0, mappa) != GIF_ERROR;
    if (ok && trasparente >= 0) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.TransparentColor = trasparente;
        GifByteType estensione[4];
        const std::size_t lunghezza = EGifGCBToExtension(&gcb, estensione);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(lunghezza), estensione) != GIF_ERROR;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, static_cast<int>(w), static_cast<int>(h), false, nullptr) != GIF_ERROR;
    for (long r = 0; r < h && ok; ++r)
        ok = EGifPutLine(gif, indici.data() + static_cast<std::size_t>(r) * w, static_cast<int>(w)) != GIF_ERROR;
    if (EGifCloseFile(gif, &codice) == GIF_ERROR) ok = false;
    GifFreeMapObject(mappa);
    if (!ok) {
        errore = "GIF: cannot encode";
        out.clear();
    }
    return ok;
}

} // namespace immagine
