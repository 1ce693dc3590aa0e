// A window DC reports what it drew when released, so the window shows only that part anew:
// every pixel a drawing changes lies inside the reported part, and a small drawing reports a
// small part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>
#include <functional>
#include <string>
#include <QImage>

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/CRgn.h"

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
            },
            [this](CWnd*, const RECT& r) { mostrati.push_back(r); });
    }
    ~FinestraFinta() { ImpostaGestoreDCFinestra(nullptr, nullptr); }
    CWnd* Finestra() { return reinterpret_cast<CWnd*>(&segnaposto); }

    QImage immagine{200, 150, QImage::Format_RGB32};
    RECT disegnato{-1, -1, -1, -1};
    int chiusure = 0;
    std::vector<RECT> mostrati;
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

QRect ZonaDi(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// An animation draws on one DC between waits: GdiFlush shows what the open DC drew since the last
// time, once; the release shows only what came after; a DC for painting is not shown by it.
TEST(ZonaDisegnata, GdiFlushMostraCioCheUnDCApertoHaDisegnato)
{
    FinestraFinta f;
    {
        CClientDC dc(f.Finestra());
        dc.MoveTo(20, 30);
        dc.LineTo(60, 45);
        GdiFlush();
        ASSERT_EQ(f.mostrati.size(), 1u);
        EXPECT_TRUE(ZonaDi(f.mostrati[0]).contains(QRect(20, 30, 40, 15)));
        EXPECT_EQ(f.chiusure, 0);
        GdiFlush();
        EXPECT_EQ(f.mostrati.size(), 1u);
        dc.Rectangle(150, 100, 170, 120);
        GdiFlush();
        ASSERT_EQ(f.mostrati.size(), 2u);
        EXPECT_TRUE(ZonaDi(f.mostrati[1]).contains(QRect(150, 100, 19, 19)));
        EXPECT_FALSE(ZonaDi(f.mostrati[1]).intersects(QRect(20, 30, 40, 15)));
        dc.SetPixel(5, 5, RGB(1, 2, 3));
    }
    EXPECT_EQ(f.chiusure, 1);
    EXPECT_TRUE(ZonaDi(f.disegnato).contains(QRect(5, 5, 1, 1)));
    EXPECT_FALSE(ZonaDi(f.disegnato).intersects(QRect(150, 100, 19, 19)));
    // Released: nothing left to show.
    GdiFlush();
    EXPECT_EQ(f.mostrati.size(), 2u);
    {
        CPaintDC dc(f.Finestra());
        dc.Rectangle(10, 10, 50, 40);
        GdiFlush();
    }
    EXPECT_EQ(f.mostrati.size(), 2u);
}

// Solid one-pixel polylines are drawn in one pass; under a clip region (the whole window) they go
// segment by segment. Both leave the same pixels and report the same part, for short arcs with
// repeated points, closed outlines and points off the window.
TEST(ZonaDisegnata, UnaSpezzataInUnaPassataEQuellaSegmentoPerSegmento)
{
    std::vector<std::vector<POINT>> spezzate;
    unsigned seme = 12345;
    auto caso = [&seme](int n) {
        seme = seme * 1103515245u + 12345u;
        return static_cast<int>((seme >> 8) % static_cast<unsigned>(n));
    };
    for (int k = 0; k < 300; ++k) {
        std::vector<POINT> p;
        const int cx = caso(260) - 30, cy = caso(210) - 30, r = 1 + caso(k % 3 ? 4 : 60);
        const int n = 2 + caso(12);
        for (int i = 0; i < n; ++i) {
            const double a = 6.283185307179586 * i / n;
            p.push_back(POINT{cx + static_cast<LONG>(r * std::cos(a)), cy + static_cast<LONG>(r * std::sin(a))});
            if (caso(4) == 0) p.push_back(p.back()); // a point repeated
        }
        spezzate.push_back(p);
    }
    auto disegna = [&](bool ritaglio, RECT& zona) {
        FinestraFinta f;
        {
            CClientDC dc(f.Finestra());
            CRgn tutto;
            tutto.CreateRectRgn(0, 0, 200, 150);
            if (ritaglio) dc.SelectClipRgn(&tutto);
            dc.SelectStockObject(NULL_BRUSH);
            for (size_t k = 0; k < spezzate.size(); ++k) {
                CPen penna(PS_SOLID, k % 5 ? 1 : 0, RGB(k % 256, 40, 200 - k % 100));
                CPen* vecchia = dc.SelectObject(&penna);
                const std::vector<POINT>& p = spezzate[k];
                if (k % 4 == 3) dc.Polygon(p.data(), static_cast<int>(p.size()));
                else dc.Polyline(p.data(), static_cast<int>(p.size()));
                dc.SelectObject(vecchia);
            }
        }
        zona = f.disegnato;
        return f.immagine;
    };
    RECT zone[2];
    const QImage unaPassata = disegna(false, zone[0]);
    const QImage perSegmento = disegna(true, zone[1]);
    EXPECT_EQ(unaPassata, perSegmento);
    EXPECT_EQ(std::tie(zone[0].left, zone[0].top, zone[0].right, zone[0].bottom),
              std::tie(zone[1].left, zone[1].top, zone[1].right, zone[1].bottom));
    QImage grigia(unaPassata.size(), unaPassata.format());
    grigia.fill(0xFF808080u);
    EXPECT_GT(Cambiati(grigia, unaPassata).width(), 150);
}

// The same, one polyline or line at a time and for every kind of pen: short ones inside the window
// (circles and arcs of a few pixels, with repeated points) are drawn straight from their points by
// the pens of one solid pixel and report the part of the segment-by-segment pass, each on its own;
// every other pen leaves what it left before.
TEST(ZonaDisegnata, OgniSpezzataRiferisceLaZonaDelPassaggioPerSegmento)
{
    const LOGBRUSH pieno{BS_SOLID, RGB(30, 90, 250), 0}, tratteggio{BS_HATCHED, RGB(30, 90, 250), HS_CROSS};
    const DWORD trattini[] = {2, 1};
    const std::function<void(CPen&)> penne[] = {
        [](CPen& p) { p.CreatePen(PS_SOLID, 0, RGB(200, 10, 10)); },
        [](CPen& p) { p.CreatePen(PS_SOLID, 1, RGB(200, 10, 10)); },
        [](CPen& p) { p.CreatePen(PS_SOLID, 2, RGB(200, 10, 10)); },
        [](CPen& p) { p.CreatePen(PS_DASH, 1, RGB(200, 10, 10)); },
        [](CPen& p) { p.CreatePen(PS_DOT, 0, RGB(200, 10, 10)); },
        [](CPen& p) { p.CreatePen(PS_DASHDOT, 1, RGB(200, 10, 10)); },
        [](CPen& p) { p.CreatePen(PS_DASHDOTDOT, 1, RGB(200, 10, 10)); },
        [](CPen& p) { p.CreatePen(PS_NULL, 1, RGB(200, 10, 10)); },
        [](CPen& p) { p.CreatePen(PS_INSIDEFRAME, 1, RGB(200, 10, 10)); },
        [](CPen& p) { p.CreatePen(PS_INSIDEFRAME, 3, RGB(200, 10, 10)); },
        [](CPen& p) { p.CreatePen(PS_SOLID, 1, PALETTEINDEX(12)); },
        [&](CPen& p) { p.CreatePen(PS_COSMETIC | PS_SOLID, 1, &pieno); },
        [&](CPen& p) { p.CreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &pieno); },
        [&](CPen& p) { p.CreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 1, &pieno); },
        [&](CPen& p) { p.CreatePen(PS_GEOMETRIC | PS_SOLID, 2, &pieno); },
        [&](CPen& p) { p.CreatePen(PS_GEOMETRIC | PS_USERSTYLE, 1, &pieno, 2, trattini); },
        [&](CPen& p) { p.CreatePen(PS_GEOMETRIC | PS_SOLID, 1, &tratteggio); },
    };
    unsigned seme = 4321;
    auto caso = [&seme](int n) {
        seme = seme * 1103515245u + 12345u;
        return static_cast<int>((seme >> 8) % static_cast<unsigned>(n));
    };
    for (int k = 0; k < 680; ++k) {
        std::vector<POINT> p;
        const int cx = caso(220) - 10, cy = caso(170) - 10, r = caso(k % 4 ? 5 : 40);
        const int n = 2 + caso(9);
        for (int i = 0; i < n; ++i) {
            const double a = 6.283185307179586 * i / n;
            p.push_back(POINT{cx + static_cast<LONG>(r * std::cos(a)), cy + static_cast<LONG>(r * std::sin(a))});
            if (caso(4) == 0) p.push_back(p.back());
        }
        if (k % 7 == 0) p.assign(static_cast<size_t>(2 + caso(3)), p.front()); // nothing but one point
        auto disegna = [&](bool ritaglio, RECT& zona) {
            FinestraFinta f;
            {
                CClientDC dc(f.Finestra());
                CRgn tutto;
                tutto.CreateRectRgn(0, 0, 200, 150);
                if (ritaglio) dc.SelectClipRgn(&tutto);
                CPen penna;
                penne[static_cast<size_t>(k) % std::size(penne)](penna);
                CPen* vecchia = dc.SelectObject(&penna);
                if (k % 2) {
                    dc.Polyline(p.data(), static_cast<int>(p.size()));
                } else {
                    dc.MoveTo(p[0].x, p[0].y);
                    dc.LineTo(p[1].x, p[1].y);
                }
                dc.SelectObject(vecchia);
            }
            zona = f.disegnato;
            return f.immagine;
        };
        RECT zone[2];
        const QImage unaPassata = disegna(false, zone[0]);
        const QImage perSegmento = disegna(true, zone[1]);
        ASSERT_EQ(unaPassata, perSegmento) << k;
        ASSERT_EQ(std::tie(zone[0].left, zone[0].top, zone[0].right, zone[0].bottom),
                  std::tie(zone[1].left, zone[1].top, zone[1].right, zone[1].bottom))
            << k;
    }
}

// Pixels (one per tiny entity) report each a margin of 2 around them, cut to the window.
TEST(ZonaDisegnata, PixelRiferisconoIlLoroMargineTagliatoAllaFinestra)
{
    const std::vector<std::vector<QPoint>> casi = {
        {{0, 0}}, {{199, 149}}, {{1, 148}}, {{100, 70}}, {{0, 149}, {199, 0}}, {{5, 6}, {7, 9}, {3, 140}},
    };
    for (const auto& punti : casi) {
        FinestraFinta f;
        QRect atteso;
        {
            CClientDC dc(f.Finestra());
            for (const QPoint& p : punti) {
                dc.SetPixel(p.x(), p.y(), RGB(9, 8, 7));
                atteso |= QRect(p, QSize(1, 1)).adjusted(-2, -2, 2, 2) & QRect(0, 0, 200, 150);
            }
        }
        const QRect zona(f.disegnato.left, f.disegnato.top, f.disegnato.right - f.disegnato.left,
                         f.disegnato.bottom - f.disegnato.top);
        EXPECT_EQ(zona, atteso) << punti.front().x() << "," << punti.front().y();
    }
}
