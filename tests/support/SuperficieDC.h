// A device context over one of the three 32-bit surfaces the drawing's direct paths write to: a
// picture (0), and DIB sections with rows bottom-up (1) and top-down (2). Tests draw the same on
// each through two paths and compare the bytes.
#pragma once

#include <QImage>

#include <cstring>
#include <vector>

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"

class SuperficieDC
{
    // Declared before the context, so that what it draws on outlives it.
    QImage figura;
    CBitmap dib;
    CBitmap* vecchia = nullptr;
    void* bits = nullptr;
    int l = 0, a = 0;

public:
    CDC dc;

    // The picture filled with fondoFigura, a section with the byte fondoDib; false when it cannot be made.
    bool Crea(int tipo, int larghezza, int altezza, QImage::Format formato, QRgb fondoFigura, BYTE fondoDib)
    {
        l = larghezza;
        a = altezza;
        if (tipo == 0) {
            figura = QImage(l, a, formato);
            figura.fill(fondoFigura);
            return dc.CreaSuImmagine(&figura);
        }
        BITMAPINFO bi{};
        bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), l, tipo == 1 ? a : -a, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        if (!dib.Attach(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0))) return false;
        std::memset(bits, fondoDib, static_cast<size_t>(l) * a * 4);
        dc.CreateCompatibleDC(nullptr);
        vecchia = dc.SelectObject(&dib);
        return true;
    }

    // The surface's bytes, the section taken out of the context first (drawing ends here).
    std::vector<BYTE> Byte()
    {
        if (!bits) return std::vector<BYTE>(figura.constBits(), figura.constBits() + figura.sizeInBytes());
        dc.SelectObject(vecchia);
        const auto* b = static_cast<const BYTE*>(bits);
        return std::vector<BYTE>(b, b + static_cast<size_t>(l) * a * 4);
    }
};
