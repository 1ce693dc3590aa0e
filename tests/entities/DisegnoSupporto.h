// Views and device contexts the drawing tests share.
#pragma once

#include "entities/ImpostazioniEnti.h"
#include "geometry/CScala.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"

struct Vista
{
    // World origin at the client's bottom left, 2 pixels per unit.
    CScala scala{0, 300, 2};
    Vista()
    {
        scala.ImpostaFinestra(CRect(0, 0, 400, 300), FALSE);
        scala.ImpostaFattorePenna(1);
    }
    CPoint Dev(double x, double y) const
    {
        int dx, dy;
        scala.MondoASchermoIntero(x, y, &dx, &dy);
        return CPoint(dx, dy);
    }
};

struct Anteprima
{
    Anteprima() { AnteprimaFileInCorso = 1; }
    ~Anteprima() { AnteprimaFileInCorso = 0; }
};

// A memory DC on a bitmap of one colour, the size of the view's client.
struct Tela
{
    explicit Tela(COLORREF fondo = RGB(255, 255, 255), int w = 400, int h = 300) : fondo(fondo), w(w), h(h)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        vecchia = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, fondo);
    }
    ~Tela() { dc.SelectObject(vecchia); }
    // Pixels that are not the background.
    std::vector<CPoint> Disegnati() const
    {
        std::vector<CPoint> p;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (dc.GetPixel(x, y) != fondo) p.emplace_back(x, y);
        return p;
    }
    CDC dc;
    CBitmap bitmap;
    CBitmap* vecchia = nullptr;
    COLORREF fondo;
    int w, h;
};

// The drawing settings changed for one test and put back after it.
struct ImpostazioniTemporanee
{
    ImpostazioniTemporanee() : salvate(Impostazioni()) {}
    ~ImpostazioniTemporanee()
    {
        CFont* font = Impostazioni().fontEtichette;
        Impostazioni() = salvate;
        Impostazioni().fontEtichette = font;
    }
    ImpostazioniEnti salvate;
};
