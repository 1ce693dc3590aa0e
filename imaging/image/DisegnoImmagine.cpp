#include "imaging/image/DisegnoImmagine.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/CDC.h"

namespace {

int PassoDib(long larghezza, int bpp)
{
    return static_cast<int>(((larghezza * bpp + 31) / 32) * 4);
}

BITMAPINFOHEADER Intestazione(long larghezza, long altezza, WORD bpp, DWORD colori)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = static_cast<LONG>(larghezza);
    h.biHeight = static_cast<LONG>(altezza);
    h.biPlanes = 1;
    h.biBitCount = bpp;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(PassoDib(larghezza, bpp)) * static_cast<DWORD>(altezza < 0 ? -altezza : altezza);
    h.biClrUsed = colori;
    return h;
}

CRect Normalizzato(POINT a, POINT b)
{
    return CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

CRect InDispositivo(const CDC& dc, const RECT& r)
{
    POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
    dc.LPtoDP(p, 2);
    return Normalizzato(p[0], p[1]);
}

bool Stirata(const CxImage& im, const CRect& d)
{
    return d.Width() != static_cast<int>(im.GetWidth()) || d.Height() != static_cast<int>(im.GetHeight());
}

BYTE Miscela(int sopra, int sotto, int alfa)
{
    return static_cast<BYTE>((sopra * alfa + sotto * (255 - alfa) + 127) / 255);
}

// Image pixels over a copy of the destination's visible part, then the copy put back: the only
// way to honour the colour key and the alpha on every kind of DC, readable or not.
long Componi(const CxImage& im, CDC& dc, const CRect& destinazione, bool specchioX, bool specchioY, const CRect& visibile,
             const ModoDisegnoImmagine& modo, bool chiave, bool alfa)
{
    const int vw = visibile.Width(), vh = visibile.Height();
    const long W = static_cast<long>(im.GetWidth()), H = static_cast<long>(im.GetHeight());
    BITMAPINFO info{};
    info.bmiHeader = Intestazione(vw, -vh, 32, 0);
    void* bits = nullptr;
    HBITMAP sezione = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!sezione || !bits) return 0;
    CDC memoria;
    if (!memoria.CreateCompatibleDC(&dc)) {
        ::DeleteObject(sezione);
        return 0;
    }
    const HGDIOBJ precedente = ::SelectObject(memoria.GetSafeHdc(), sezione);
    memoria.BitBlt(0, 0, vw, vh, &dc, visibile.left, visibile.top, SRCCOPY);

    // Nearest source pixel of each destination pixel's centre, as the blits choose it.
    std::vector<long> colonne(static_cast<std::size_t>(vw)), righe(static_cast<std::size_t>(vh));
    const long dw = destinazione.Width(), dh = destinazione.Height();
    for (int i = 0; i < vw; ++i) {
        long u = static_cast<long>(((visibile.left + i - destinazione.left) * 2LL + 1) * W / (2LL * dw));
        u = std::clamp(u, 0L, W - 1);
        colonne[static_cast<std::size_t>(i)] = specchioX ? W - 1 - u : u;
    }
    for (int j = 0; j < vh; ++j) {
        long v = static_cast<long>(((visibile.top + j - destinazione.top) * 2LL + 1) * H / (2LL * dh));
        v = std::clamp(v, 0L, H - 1);
        // Rows are counted from the bottom in the kit; the top of the picture goes to the top.
        righe[static_cast<std::size_t>(j)] = specchioY ? v : H - 1 - v;
    }
    const bool liscio = modo.liscio && (dw != W || dh != H);
    const long indiceChiave = im.GetTransIndex();
    const RGBQUAD coloreChiave = im.GetTransColor();
    const bool conIndici = im.GetBpp() <= 8;
    auto* base = static_cast<BYTE*>(bits);
    for (int j = 0; j < vh; ++j) {
        BYTE* riga = base + static_cast<std::size_t>(j) * static_cast<std::size_t>(vw) * 4;
        const long ys = righe[static_cast<std::size_t>(j)];
        for (int i = 0; i < vw; ++i) {
            const long xs = colonne[static_cast<std::size_t>(i)];
            if (chiave) {
                if (conIndici ? im.BlindGetPixelIndex(xs, ys) == indiceChiave
                              : [&] {
                                    const RGBQUAD c = im.BlindGetPixelColor(xs, ys, false);
                                    return c.rgbRed == coloreChiave.rgbRed && c.rgbGreen == coloreChiave.rgbGreen &&
                                           c.rgbBlue == coloreChiave.rgbBlue;
                                }())
                    continue;
            }
            int a = alfa ? im.AlphaGet(xs, ys) : 255;
            a = (a * modo.opacita + 127) / 255;
            if (a == 0) continue;
            RGBQUAD c;
            if (liscio) {
                // Centre of the destination pixel in source pixels, rows from the bottom.
                float fx = (static_cast<float>(visibile.left + i - destinazione.left) + 0.5f) * W / dw - 0.5f;
                float fy = (static_cast<float>(visibile.top + j - destinazione.top) + 0.5f) * H / dh - 0.5f;
                if (specchioX) fx = static_cast<float>(W - 1) - fx;
                if (!specchioY) fy = static_cast<float>(H - 1) - fy;
                c = im.GetPixelColorInterpolated(fx, fy, CxImage::IM_BILINEAR, CxImage::OM_REPEAT);
            } else {
                c = im.BlindGetPixelColor(xs, ys, false);
            }
            BYTE* d = riga + 4 * i;
            if (a == 255) {
                d[0] = c.rgbBlue;
                d[1] = c.rgbGreen;
                d[2] = c.rgbRed;
            } else {
                d[0] = Miscela(c.rgbBlue, d[0], a);
                d[1] = Miscela(c.rgbGreen, d[1], a);
                d[2] = Miscela(c.rgbRed, d[2], a);
            }
        }
    }
    dc.BitBlt(visibile.left, visibile.top, vw, vh, &memoria, 0, 0, SRCCOPY);
    ::SelectObject(memoria.GetSafeHdc(), precedente);
    memoria.DeleteDC();
    ::DeleteObject(sezione);
    return 1;
}

} // namespace

std::vector<BYTE> InfoDibImmagine(const CxImage& immagine)
{
    const WORD bpp = immagine.GetBpp();
    const DWORD colori = bpp <= 8 ? (1u << bpp) : 0;
    std::vector<BYTE> info(DimensioneBitmapInfo(static_cast<int>(colori)));
    const BITMAPINFOHEADER h = Intestazione(static_cast<long>(immagine.GetWidth()), static_cast<long>(immagine.GetHeight()), bpp, colori);
    std::memcpy(info.data(), &h, sizeof h);
    for (DWORD i = 0; i < colori; ++i) {
        RGBQUAD c = immagine.GetPaletteColor(static_cast<BYTE>(i));
        c.rgbReserved = 0;
        std::memcpy(info.data() + sizeof h + i * sizeof(RGBQUAD), &c, sizeof c);
    }
    return info;
}

long DisegnaCxImage(const CxImage& immagine, HDC dc, long x, long y, long cx, long cy, const ModoDisegnoImmagine& modo,
                    const RECT* ritaglio)
{
    CDC* pdc = CDC::FromHandle(dc);
    if (!pdc || !immagine.IsValid()) return 0;
    const long W = static_cast<long>(immagine.GetWidth()), H = static_cast<long>(immagine.GetHeight());
    if (cx < 0) cx = W;
    if (cy < 0) cy = H;
    if (cx == 0 || cy == 0) return 0;

    POINT angoli[2] = {{static_cast<LONG>(x), static_cast<LONG>(y)}, {static_cast<LONG>(x + cx), static_cast<LONG>(y + cy)}};
    pdc->LPtoDP(angoli, 2);
    const CRect destinazione = Normalizzato(angoli[0], angoli[1]);
    const bool chiave = modo.coloreChiave && immagine.GetTransIndex() >= 0;
    const bool alfa = modo.alfa && immagine.AlphaIsValid();

    if (!chiave && !alfa && modo.opacita == 255 && !(modo.liscio && Stirata(immagine, destinazione))) {
        const std::vector<BYTE> info = InfoDibImmagine(immagine);
        const int salvato = ritaglio ? pdc->SaveDC() : 0;
        if (ritaglio) pdc->IntersectClipRect(ritaglio);
        const int righe = pdc->StretchDIBits(static_cast<int>(x), static_cast<int>(y), static_cast<int>(cx), static_cast<int>(cy), 0, 0,
                                             static_cast<int>(W), static_cast<int>(H), immagine.GetBits(),
                                             reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, modo.rop);
        if (ritaglio) pdc->RestoreDC(salvato);
        return righe > 0 ? 1 : 0;
    }

    RECT box{};
    CRect visibile = destinazione;
    if (pdc->GetClipBox(&box) == NULLREGION) return 1;
    visibile &= InDispositivo(*pdc, box);
    if (ritaglio) visibile &= InDispositivo(*pdc, *ritaglio);
    if (visibile.IsRectEmpty()) return 1;
    // Device units from here on, whatever mapping the caller set.
    const int salvato = pdc->SaveDC();
    pdc->SetMapMode(MM_TEXT);
    pdc->SetWindowOrg(0, 0);
    pdc->SetViewportOrg(0, 0);
    const long esito = Componi(immagine, *pdc, destinazione, angoli[1].x < angoli[0].x, angoli[1].y < angoli[0].y, visibile, modo,
                               chiave, alfa);
    pdc->RestoreDC(salvato);
    return esito;
}

HBITMAP CreaBitmapDaCxImage(const CxImage& immagine, HDC dc)
{
    if (!immagine.IsValid()) return nullptr;
    const std::vector<BYTE> info = InfoDibImmagine(immagine);
    const auto* bi = reinterpret_cast<const BITMAPINFO*>(info.data());
    if (dc) return ::CreateDIBitmap(dc, &bi->bmiHeader, CBM_INIT, immagine.GetBits(), bi, DIB_RGB_COLORS);
    void* bits = nullptr;
    HBITMAP sezione = ::CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!sezione || !bits) return nullptr;
    std::memcpy(bits, immagine.GetBits(), static_cast<std::size_t>(immagine.GetEffWidth()) * immagine.GetHeight());
    return sezione;
}

bool CaricaCxImageDaBitmap(CxImage& immagine, HBITMAP bitmap, HPALETTE palette)
{
    BITMAP bm{};
    if (!bitmap || ::GetObject(bitmap, sizeof bm, &bm) != static_cast<int>(sizeof bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) {
        immagine.Destroy();
        return false;
    }
    const WORD bpp = (bm.bmBitsPixel == 1 || bm.bmBitsPixel == 4 || bm.bmBitsPixel == 8 || bm.bmBitsPixel == 24) ? bm.bmBitsPixel : 24;
    if (!CxImage::DimensioniAccettabili(bm.bmWidth, bm.bmHeight, bpp)) {
        immagine.Destroy();
        return false;
    }
    const DWORD colori = bpp <= 8 ? (1u << bpp) : 0;
    const std::size_t testa = DimensioneBitmapInfo(static_cast<int>(colori));
    const std::size_t passo = static_cast<std::size_t>(PassoDib(bm.bmWidth, bpp));
    // Packed DIB: header, colour table, bottom-up rows.
    std::vector<BYTE> dib(testa + passo * static_cast<std::size_t>(bm.bmHeight));
    auto* bi = reinterpret_cast<BITMAPINFO*>(dib.data());
    bi->bmiHeader = Intestazione(bm.bmWidth, bm.bmHeight, bpp, 0);
    if (::GetDIBits(nullptr, bitmap, 0, static_cast<UINT>(bm.bmHeight), dib.data() + testa, bi, DIB_RGB_COLORS) != bm.bmHeight) {
        immagine.Destroy();
        return false;
    }
    bi->bmiHeader.biClrUsed = colori;
    if (palette && colori) {
        std::vector<PALETTEENTRY> voci(colori);
        const UINT n = ::GetPaletteEntries(palette, 0, colori, voci.data());
        for (UINT i = 0; i < n; ++i) {
            const RGBQUAD c{voci[i].peBlue, voci[i].peGreen, voci[i].peRed, 0};
            std::memcpy(dib.data() + sizeof(BITMAPINFOHEADER) + i * sizeof(RGBQUAD), &c, sizeof c);
        }
    }
    return immagine.CreateFromDIB(dib.data(), dib.size());
}
