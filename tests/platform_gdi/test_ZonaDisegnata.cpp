// A window DC reports what it drew when released, so the window shows only that part anew:
// every pixel a drawing changes lies inside the reported part, and a small drawing reports a
// small part.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <QImage>

#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"

namespace {

struct FinestraFinta
{
    FinestraFinta()
    {
        immagine.fill(0xFF808080u);
        ImpostaGestoreDCFinestra(
            [this](CWnd*, bool, SuperficieFinestra& sf) {
                sf.immagine = &immagine;
                return true;
            },
            [this](CWnd*, bool, const RECT& r) {
                disegnato = r;
                ++chiusure;
            });
    }
    ~FinestraFinta() { ImpostaGestoreDCFinestra(nullptr, nullptr); }
    CWnd* Finestra() { return reinterpret_cast<CWnd*>(&segnaposto); }

    QImage immagine{200, 150, QImage::Format_RGB32};
    RECT disegnato{-1, -1, -1, -1};
    int chiusure = 0;
    int segnaposto = 0;
};

QRect Cambiati(const QImage& prima, const QImage& dopo)
{
    QRect r;
    for (int y = 0; y < prima.height(); ++y)
        for (int x = 0; x < prima.width(); ++x)
            if (prima.pixel(x, y) != dopo.pixel(x, y)) r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

TEST(ZonaDisegnata, OgniPixelCambiatoStaNellaZonaRiferita)
{
    struct Caso
    {
        const char* nome;
        std::function<void(CDC&)> disegna;
    };
    const Caso casi[] = {
        {"linea", [](CDC& dc) { dc.MoveTo(20, 30); dc.LineTo(60, 45); }},
        {"linea invertita",
         [](CDC& dc) {
             dc.SetROP2(R2_NOT);
             dc.MoveTo(100, 100);
             dc.LineTo(130, 90);
         }},
        {"penna larga",
         [](CDC& dc) {
             CPen penna(PS_SOLID, 7, RGB(200, 0, 0));
             CPen* vecchia = dc.SelectObject(&penna);
             dc.MoveTo(40, 40);
             dc.LineTo(80, 70);
             dc.SelectObject(vecchia);
         }},
        {"rettangolo", [](CDC& dc) { dc.Rectangle(10, 10, 50, 40); }},
        {"ellisse", [](CDC& dc) { dc.Ellipse(120, 20, 170, 60); }},
        {"arco", [](CDC& dc) { dc.Arc(30, 80, 90, 140, 90, 110, 30, 110); }},
        {"testo", [](CDC& dc) { dc.TextOut(50, 100, "Vantrel", 7); }},
        {"riempimento", [](CDC& dc) { dc.FillSolidRect(150, 100, 20, 30, RGB(0, 0, 255)); }},
        {"inversione", [](CDC& dc) { dc.PatBlt(5, 120, 30, 20, DSTINVERT); }},
        {"pixel", [](CDC& dc) { dc.SetPixel(199, 149, RGB(1, 2, 3)); }},
        {"rettangolo di fuoco",
         [](CDC& dc) {
             const RECT r{60, 10, 100, 30};
             dc.DrawFocusRect(&r);
         }},
        {"poligono",
         [](CDC& dc) {
             const POINT p[] = {{150, 70}, {190, 80}, {160, 95}};
             dc.Polygon(p, 3);
         }},
        {"in parte fuori", [](CDC& dc) { dc.Rectangle(-20, -20, 15, 12); }},
    };
    for (const Caso& c : casi) {
        FinestraFinta f;
        const QImage prima = f.immagine.copy();
        {
            CClientDC dc(f.Finestra());
            c.disegna(dc);
        }
        ASSERT_EQ(f.chiusure, 1) << c.nome;
        const QRect cambiati = Cambiati(prima, f.immagine);
        ASSERT_FALSE(cambiati.isEmpty()) << c.nome;
        const QRect zona(f.disegnato.left, f.disegnato.top, f.disegnato.right - f.disegnato.left,
                         f.disegnato.bottom - f.disegnato.top);
        EXPECT_TRUE(zona.contains(cambiati)) << c.nome;
        // A few pixels of margin (a text reserves room for any angle), never the whole window.
        const std::string nome = c.nome;
        const int margine = nome == "testo" ? 2 * (cambiati.width() + cambiati.height()) + 12
                            : nome == "penna larga" ? 20
                                                    : 12;
        EXPECT_LE(zona.width(), cambiati.width() + margine) << c.nome;
        EXPECT_LE(zona.height(), cambiati.height() + margine) << c.nome;
    }
}

TEST(ZonaDisegnata, NienteDisegnatoNienteDaMostrare)
{
    FinestraFinta f;
    {
        CClientDC dc(f.Finestra());
        dc.MoveTo(10, 10);
        dc.SetROP2(R2_NOP);
        dc.LineTo(50, 50);
    }
    EXPECT_EQ(f.chiusure, 1);
    EXPECT_TRUE(f.disegnato.right <= f.disegnato.left || f.disegnato.bottom <= f.disegnato.top);
}
