// The bits of a monochrome bitmap, read once, for pixel queries, counts and clearing of rectangles.
#pragma once

#include <vector>

#include "platform/core/CArray.h"
#include "platform/core/CRect.h"
#include "platform/gdi/GdiTypes.h"

class CDC;

class CBitmapMonocromatica
{
public:
    CBitmapMonocromatica(CDC* pDC, HBITMAP hBitmap);

    bool HaBit() const { return !m_bit.empty(); }
    int Larghezza() const { return m_bm.bmWidth; }
    int Altezza() const { return m_bm.bmHeight; }

    // Whether the pixel is set; false outside the bitmap.
    bool Pixel(int x, int y) const;
    // Set pixels with x0 <= x < x1 and y0 <= y < y1, the range clipped to the bitmap.
    int ContaPixel(int x0, int y0, int x1, int y1) const;
    void CancellaPixel(int x0, int y0, int x1, int y1);
    // Each rectangle (left, top, right, bottom) moved by (dx, dy) is cleared.
    void CancellaRettangoli(const CArray<CRect, CRect&>& rettangoli, int dx, int dy);

private:
    bool Limita(int& x0, int& y0, int& x1, int& y1) const;
    BYTE* Byte(int x, int y) { return &m_bit[static_cast<size_t>(m_bm.bmHeight - y - 1) * m_passo + static_cast<size_t>(x / 8)]; }
    const BYTE* Byte(int x, int y) const
    {
        return &m_bit[static_cast<size_t>(m_bm.bmHeight - y - 1) * m_passo + static_cast<size_t>(x / 8)];
    }

    BITMAP m_bm{};
    std::vector<BYTE> m_bit; // bottom-up rows; empty when reading failed
    size_t m_passo = 0;
};
