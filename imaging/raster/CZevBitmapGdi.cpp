// The working bitmap and the GDI: taking bitmap handles over and drawing into a device context.
#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/raster/CZevBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/image/CxImage.h"

namespace {

// Bottom-up rows of the bitmap at 8 or 24 bits; empty when they cannot be read.
std::vector<BYTE> LeggiRighe(HBITMAP bitmap, const BITMAP& bm, WORD bpp, int& passo)
{
    passo = ((bm.bmWidth * bpp + 31) / 32) * 4;
    std::vector<BYTE> info(DimensioneBitmapInfo(256));
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = bm.bmWidth;
    bi->bmiHeader.biHeight = bm.bmHeight;
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = bpp;
    bi->bmiHeader.biCompression = BI_RGB;
    std::vector<BYTE> righe(static_cast<std::size_t>(passo) * static_cast<std::size_t>(bm.bmHeight));
    if (::GetDIBits(nullptr, bitmap, 0, static_cast<UINT>(bm.bmHeight), righe.data(), bi, DIB_RGB_COLORS) != bm.bmHeight) return {};
    return righe;
}

} // namespace

bool CZevBitmap::Assegna(HBITMAP bitmap, bool controllo)
{
    Rilascia();
    BITMAP bm{};
    if (!bitmap || ::GetObject(bitmap, sizeof bm, &bm) != static_cast<int>(sizeof bm)) return false;
    const bool otto = bm.bmBitsPixel == 8 && bm.bmPlanes == 1;
    if (controllo && !otto) {
        MostraErroreBitmap("ERROR: bitmap must be 8 bits.", "CBitmap.Load");
        return false;
    }
    if (otto && !bm.bmBits) {
        MostraErroreBitmap("ERROR: cannot get bits from bitmap.", "CBitmap.Load");
        return false;
    }
    DIBSECTION ds{};
    const bool dallAlto = ::GetObject(bitmap, sizeof ds, &ds) == static_cast<int>(sizeof ds) && ds.dsBmih.biHeight < 0;
    if (otto && !dallAlto) {
        m_bitmap = bitmap;
        m_record = bm;
        m_larghezza = bm.bmWidth;
        m_altezza = bm.bmHeight;
        m_riga = bm.bmWidthBytes;
        m_pixel = static_cast<BYTE*>(bm.bmBits);
        return PreparaTabelle();
    }
    // Byte-per-pixel work needs 8-bit bottom-up rows: other layouts are copied into a section of
    // our own (indices kept for 8 bits, grey levels for other depths).
    if (bm.bmWidth <= 0 || bm.bmHeight <= 0 || !CxImage::DimensioniAccettabili(bm.bmWidth, bm.bmHeight, 24)) return false;
    int passo = 0;
    const std::vector<BYTE> righe = LeggiRighe(bitmap, bm, otto ? 8 : 24, passo);
    if (righe.empty() || !Crea(bm.bmWidth, bm.bmHeight)) {
        Rilascia();
        return false;
    }
    for (int y = 0; y < m_altezza; ++y) {
        const BYTE* in = righe.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(passo);
        BYTE* out = m_pixel + m_tabellaRighe[static_cast<std::size_t>(y)];
        if (otto) {
            std::memcpy(out, in, static_cast<std::size_t>(m_larghezza));
            continue;
        }
        // The kit's grey: ITU-R BT.601 weights in 1/256.
        for (int x = 0; x < m_larghezza; ++x)
            out[x] = static_cast<BYTE>((77 * in[3 * x + 2] + 150 * in[3 * x + 1] + 29 * in[3 * x] + 128) >> 8);
    }
    ::DeleteObject(bitmap);
    return true;
}

bool CZevBitmap::Disegna(CDC* dc, int sinistra, int alto, int destra, int basso)
{
    if (!Caricata()) return false;
    if (!dc || !dc->GetSafeHdc()) {
        MostraErroreBitmap("ERROR: invalid DC!", "CBitmap.Draw");
        return false;
    }
    const int W = m_larghezza, H = m_altezza;
    const double e = std::min((destra - sinistra) / W, (basso - alto) / H);
    const int cx = sinistra + (destra - sinistra) / 2, cy = alto + (basso - alto) / 2;
    auto colonna = [&](int x) { return static_cast<int>(cx + (x - W / 2) * e); };
    auto riga = [&](int y) { return static_cast<int>(cy - (y - H / 2) * e); };
    auto colore = [&](int x, int y) { return RGB(0, m_pixel[m_tabellaRighe[static_cast<std::size_t>(y)] + x], 0); };
    if (e == 0 && dc->GetROP2() == R2_COPYPEN) {
        // Every pixel falls on the centre: only the last one drawn stays.
        dc->SetPixelV(colonna(W - 1), riga(H - 1), colore(W - 1, H - 1));
        return true;
    }
    // Pixels outside the clip box would change nothing.
    RECT box{};
    const bool conBox = e != 0 && dc->GetClipBox(&box) != ERROR;
    for (int y = 0; y < H; ++y) {
        const int dy = riga(y);
        if (conBox && (dy < box.top || dy >= box.bottom)) continue;
        for (int x = 0; x < W; ++x) {
            const int dx = colonna(x);
            if (conBox && (dx < box.left || dx >= box.right)) continue;
            dc->SetPixelV(dx, dy, colore(x, y));
        }
    }
    return true;
}
