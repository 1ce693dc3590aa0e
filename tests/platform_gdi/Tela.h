// A memory DC on a white bitmap, and helpers to read what was drawn.
#pragma once

#include <QImage>

#include "platform/gdi/CDC.h"
#include "platform/gdi/detail/BitmapQt.h"

struct Tela
{
    explicit Tela(int w = 64, int h = 64) : larghezza(w), altezza(h)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        vecchia = dc.SelectObject(&bitmap);
        dc.PatBlt(0, 0, w, h, WHITENESS);
    }
    ~Tela() { dc.SelectObject(vecchia); }

    QImage Immagine() const { return ImmagineDaBitmap(bitmap); }
    bool Bianco(int x, int y) const { return dc.GetPixel(x, y) == RGB(255, 255, 255); }
    // Smallest rectangle holding every non-white pixel (right and bottom inclusive); empty when none.
    QRect Inchiostro() const
    {
        QRect r;
        for (int y = 0; y < altezza; ++y)
            for (int x = 0; x < larghezza; ++x)
                if (!Bianco(x, y)) r |= QRect(x, y, 1, 1);
        return r;
    }
    int ContaNonBianchi() const
    {
        int n = 0;
        for (int y = 0; y < altezza; ++y)
            for (int x = 0; x < larghezza; ++x) n += !Bianco(x, y);
        return n;
    }
    // A background that every raster operation changes visibly.
    void Sfondo()
    {
        for (int y = 0; y < altezza; ++y)
            for (int x = 0; x < larghezza; ++x) dc.SetPixelV(x, y, RGB(x * 4 & 255, y * 4 & 255, (x * y) & 255));
    }

    int larghezza, altezza;
    CDC dc;
    CBitmap bitmap;
    CBitmap* vecchia = nullptr;
};
