#include "ui/BitmapMonocromatica.h"

#include <algorithm>
#include <climits>

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"

namespace {

// A device-independent header with room for 256 colours.
struct InfoDib
{
    BITMAPINFOHEADER intestazione;
    RGBQUAD colori[256];
};

} // namespace

CBitmapMonocromatica::CBitmapMonocromatica(CDC* pDC, HBITMAP hBitmap)
{
    if (!hBitmap || ::GetObject(hBitmap, sizeof(BITMAP), &m_bm) == 0 || m_bm.bmWidth <= 0 || m_bm.bmHeight <= 0 ||
        m_bm.bmWidthBytes <= 0) {
        m_bm = BITMAP{};
        return;
    }
    HDC dc = pDC ? pDC->GetSafeHdc() : nullptr;
    InfoDib info{};
    info.intestazione.biSize = sizeof(BITMAPINFOHEADER);
    info.intestazione.biBitCount = 0;
    BITMAPINFO* pInfo = reinterpret_cast<BITMAPINFO*>(&info);
    if (::GetDIBits(dc, hBitmap, 0, static_cast<UINT>(m_bm.bmHeight), nullptr, pInfo, DIB_RGB_COLORS) == 0) {
        m_bm = BITMAP{};
        return;
    }
    const size_t altezza = static_cast<size_t>(m_bm.bmHeight);
    // The device row rounded up to four bytes is the row of the bits read.
    m_passo = static_cast<size_t>((m_bm.bmWidthBytes - 1) / 4) * 4 + 4;
    // Whatever format the bitmap reports, the buffer holds the rows it will write.
    const size_t bitRiga = static_cast<size_t>(info.intestazione.biWidth) * std::max<WORD>(info.intestazione.biBitCount, 1);
    const size_t passoDib = (bitRiga + 31) / 32 * 4;
    const size_t dimensione = std::max((static_cast<size_t>(m_bm.bmWidthBytes) + 4) * altezza, passoDib * altezza);
    m_bit.assign(dimensione, 0);
    info.intestazione.biHeight = m_bm.bmHeight; // bottom-up
    if (::GetDIBits(dc, hBitmap, 0, static_cast<UINT>(m_bm.bmHeight), m_bit.data(), pInfo, DIB_RGB_COLORS) == 0 ||
        passoDib > m_passo) {
        m_bit.clear();
        m_passo = 0;
    }
}

bool CBitmapMonocromatica::Pixel(int x, int y) const
{
    if (m_bit.empty() || x < 0 || y < 0 || x >= m_bm.bmWidth || y >= m_bm.bmHeight) return false;
    return (*Byte(x, y) >> (7 - x % 8)) & 1;
}

bool CBitmapMonocromatica::Limita(int& x0, int& y0, int& x1, int& y1) const
{
    if (m_bit.empty()) return false;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, static_cast<int>(m_bm.bmWidth));
    y1 = std::min(y1, static_cast<int>(m_bm.bmHeight));
    return x0 < x1 && y0 < y1;
}

int CBitmapMonocromatica::ContaPixel(int x0, int y0, int x1, int y1) const
{
    if (!Limita(x0, y0, x1, y1)) return 0;
    int conta = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if ((*Byte(x, y) >> (7 - x % 8)) & 1) ++conta;
    return conta;
}

void CBitmapMonocromatica::CancellaPixel(int x0, int y0, int x1, int y1)
{
    if (!Limita(x0, y0, x1, y1)) return;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) *Byte(x, y) &= static_cast<BYTE>(~(1u << (7 - x % 8)));
}

void CBitmapMonocromatica::CancellaRettangoli(const CArray<CRect, CRect&>& rettangoli, int dx, int dy)
{
    if (m_bit.empty()) return;
    // Moved corners are kept inside the int range before clipping.
    auto sposta = [](int v, int d) {
        return static_cast<int>(std::clamp<long long>(static_cast<long long>(v) + d, INT_MIN, INT_MAX));
    };
    for (INT_PTR i = 0; i < rettangoli.GetSize(); ++i) {
        const CRect& r = rettangoli[i];
        CancellaPixel(sposta(r.left, dx), sposta(r.top, dy), sposta(r.right, dx), sposta(r.bottom, dy));
    }
}
