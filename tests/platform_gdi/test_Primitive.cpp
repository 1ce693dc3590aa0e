#include <gtest/gtest.h>

#include <QGuiApplication>

#include <functional>
#include <random>
#include <array>
#include <cstdlib>
#include <vector>

#include "Tela.h"
#include "platform/gdi/SostitutoNero.h"
#include "platform/gdi/detail/Raster.h"

void* CreaApplicazioneTest(int& argc, char** argv) { return new QGuiApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QGuiApplication*>(a); }

TEST(Linee, IlPuntoFinaleNonSiDisegnaInNessunaDirezione)
{
    const int direzioni[][2] = {{10, 0}, {-10, 0}, {0, 10}, {0, -10}, {10, 10}, {-10, 10}, {7, 3}, {-5, 11}, {3, -14}, {-13, -6}};
    for (const auto& d : direzioni) {
        Tela t;
        t.dc.MoveTo(32, 32);
        t.dc.LineTo(32 + d[0], 32 + d[1]);
        SCOPED_TRACE(::testing::Message() << d[0] << "," << d[1]);
        EXPECT_FALSE(t.Bianco(32, 32));
        EXPECT_TRUE(t.Bianco(32 + d[0], 32 + d[1]));
        EXPECT_EQ(t.ContaNonBianchi(), std::max(std::abs(d[0]), std::abs(d[1])));
        EXPECT_EQ(t.dc.GetCurrentPosition(), CPoint(32 + d[0], 32 + d[1]));
    }
}

TEST(Linee, UnaPoliLineaChiusaNonLasciaBuchiNeRipetePixel)
{
    Tela t;
    const POINT p[] = {{10, 10}, {40, 12}, {30, 40}, {10, 10}};
    t.dc.SetROP2(R2_XORPEN);
    t.dc.SelectStockObject(WHITE_PEN);
    t.dc.Polyline(p, 4);
    // Each pixel is touched once: with XOR of white on white nothing would survive a double touch.
    for (const POINT& v : p) EXPECT_FALSE(t.Bianco(v.x, v.y));
}

TEST(Linee, IlRitaglioTieneGliStessiPixelDentroENessunoFuori)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> c(-40, 110);
    Tela libera(80, 80), ritagliata(80, 80), regione(80, 80);
    ritagliata.dc.IntersectClipRect(13, 17, 61, 55);
    CRgn due;
    due.CreateRectRgn(0, 0, 30, 30);
    CRgn altro;
    altro.CreateRectRgn(40, 35, 80, 80);
    due.CombineRgn(&due, &altro, RGN_OR);
    regione.dc.SelectClipRgn(&due);
    for (int i = 0; i < 200; ++i) {
        const int x0 = c(rng), y0 = c(rng), x1 = c(rng), y1 = c(rng);
        for (Tela* t : {&libera, &ritagliata, &regione}) {
            t->dc.MoveTo(x0, y0);
            t->dc.LineTo(x1, y1);
        }
    }
    // GetPixel answers only inside the clip: compare the bitmaps themselves.
    const QImage l = libera.Immagine(), r = ritagliata.Immagine(), g = regione.Immagine();
    const QRgb bianco = 0xFFFFFFFF;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const bool dentro = x >= 13 && x < 61 && y >= 17 && y < 55;
            EXPECT_EQ(r.pixel(x, y), dentro ? l.pixel(x, y) : bianco) << x << "," << y;
            EXPECT_EQ(g.pixel(x, y), due.PtInRegion(x, y) ? l.pixel(x, y) : bianco) << x << "," << y;
        }
    EXPECT_NE(l, QImage(80, 80, QImage::Format_RGB32));
}

TEST(Linee, EstremiLontanissimiDisegnanoLaParteVisibile)
{
    Tela t;
    t.dc.MoveTo(-2000000000, 10);
    t.dc.LineTo(2000000000, 10);
    t.dc.MoveTo(20, -1500000000);
    t.dc.LineTo(20, 1500000000);
    for (int i = 0; i < 64; ++i) {
        EXPECT_FALSE(t.Bianco(i, 10));
        EXPECT_FALSE(t.Bianco(20, i));
    }
    EXPECT_EQ(t.ContaNonBianchi(), 127);
}

TEST(Forme, RettangoloEscludeIlBordoDestroEInferiore)
{
    Tela t;
    CBrush grigio(RGB(128, 128, 128));
    t.dc.SelectObject(&grigio);
    t.dc.Rectangle(10, 10, 20, 15);
    EXPECT_EQ(t.Inchiostro(), QRect(QPoint(10, 10), QPoint(19, 14)));
    for (int x = 10; x < 20; ++x) {
        EXPECT_EQ(t.dc.GetPixel(x, 10), RGB(0, 0, 0));
        EXPECT_EQ(t.dc.GetPixel(x, 14), RGB(0, 0, 0));
    }
    EXPECT_EQ(t.dc.GetPixel(19, 12), RGB(0, 0, 0));
    for (int y = 11; y < 14; ++y)
        for (int x = 11; x < 19; ++x) EXPECT_EQ(t.dc.GetPixel(x, y), RGB(128, 128, 128));

    // Without a pen GDI fills one pixel less on the right and at the bottom.
    Tela senza;
    senza.dc.SelectObject(&grigio);
    senza.dc.SelectStockObject(NULL_PEN);
    senza.dc.Rectangle(10, 10, 20, 15);
    EXPECT_EQ(senza.Inchiostro(), QRect(QPoint(10, 10), QPoint(18, 13)));
}

TEST(Forme, EllisseStaNelRettangoloSenzaBordoDestroEInferiore)
{
    Tela t;
    t.dc.SelectStockObject(BLACK_BRUSH);
    t.dc.Ellipse(10, 10, 31, 21);
    EXPECT_EQ(t.Inchiostro(), QRect(QPoint(10, 10), QPoint(30, 20)));
    Tela senza;
    senza.dc.SelectStockObject(BLACK_BRUSH);
    senza.dc.SelectStockObject(NULL_PEN);
    senza.dc.Ellipse(10, 10, 31, 21);
    const QRect r = senza.Inchiostro();
    EXPECT_GE(r.left(), 10);
    EXPECT_GE(r.top(), 10);
    EXPECT_LE(r.right(), 29);
    EXPECT_LE(r.bottom(), 19);
}

TEST(Forme, ArcoPrendeIlVersoAntiorario)
{
    // From the east radial to the north radial: counter-clockwise is the upper right quarter.
    Tela t(101, 101);
    t.dc.Arc(0, 0, 101, 101, 100, 50, 50, 0);
    QRect r = t.Inchiostro();
    EXPECT_GE(r.left(), 49);
    EXPECT_LE(r.bottom(), 51);
    EXPECT_GT(r.width(), 40);

    Tela orario(101, 101);
    orario.dc.SetArcDirection(AD_CLOCKWISE);
    orario.dc.Arc(0, 0, 101, 101, 100, 50, 50, 0);
    r = orario.Inchiostro();
    EXPECT_LE(r.left(), 1);
    EXPECT_GE(r.bottom(), 99);

    Tela torta(101, 101);
    torta.dc.SelectStockObject(BLACK_BRUSH);
    torta.dc.Pie(0, 0, 101, 101, 100, 50, 50, 0);
    EXPECT_FALSE(torta.Bianco(70, 30));
    EXPECT_TRUE(torta.Bianco(30, 70));
}

namespace {

struct Primitiva
{
    const char* nome;
    std::function<void(CDC&)> disegna;
};

std::vector<Primitiva> Primitive()
{
    return {
        {"LineTo", [](CDC& dc) { dc.MoveTo(3, 5); dc.LineTo(50, 41); }},
        {"Polyline", [](CDC& dc) { const POINT p[] = {{2, 2}, {60, 10}, {30, 50}, {5, 30}}; dc.Polyline(p, 4); }},
        {"Polygon", [](CDC& dc) { const POINT p[] = {{8, 4}, {60, 20}, {20, 58}}; dc.Polygon(p, 3); }},
        {"Rectangle", [](CDC& dc) { dc.Rectangle(5, 7, 50, 40); }},
        {"Ellipse", [](CDC& dc) { dc.SelectStockObject(NULL_BRUSH); dc.Ellipse(5, 7, 50, 40); }},
        {"Arc", [](CDC& dc) { dc.Arc(4, 4, 60, 60, 60, 10, 4, 40); }},
        {"PennaLarga", [](CDC& dc) { CPen p(PS_SOLID, 5, RGB(200, 30, 90)); CPen* v = dc.SelectObject(&p); dc.MoveTo(10, 50); dc.LineTo(55, 12); dc.SelectObject(v); }},
        {"Tratteggiata", [](CDC& dc) { CPen p(PS_DASHDOT, 1, RGB(20, 180, 40)); CPen* v = dc.SelectObject(&p); dc.SetBkMode(TRANSPARENT); dc.MoveTo(0, 30); dc.LineTo(63, 33); dc.SelectObject(v); }},
    };
}

} // namespace

TEST(OperazioniRaster, DisegnareDueVolteConXorONotRipristinaLImmagine)
{
    for (int rop : {R2_XORPEN, R2_NOT, R2_NOTXORPEN}) {
        for (const Primitiva& p : Primitive()) {
            SCOPED_TRACE(::testing::Message() << p.nome << " rop " << rop);
            Tela t;
            t.Sfondo();
            CPen penna(PS_SOLID, 1, RGB(255, 255, 0));
            CBrush pennello(RGB(0, 128, 255));
            t.dc.SelectObject(&penna);
            t.dc.SelectObject(&pennello);
            const QImage prima = t.Immagine();
            t.dc.SetROP2(rop);
            p.disegna(t.dc);
            EXPECT_NE(t.Immagine(), prima);
            p.disegna(t.dc);
            EXPECT_EQ(t.Immagine(), prima);
        }
    }
}

TEST(OperazioniRaster, OgniModoCombinaPennaEDestinazioneComeGdi)
{
    struct Caso { int rop; COLORREF atteso; };
    // Pen 0x0000FF (red in COLORREF order: R=FF), destination 0x00FF00 grey-green.
    const COLORREF penna = RGB(0xF0, 0x0F, 0x33), dest = RGB(0x3C, 0xAA, 0x55);
    const Caso casi[] = {
        {R2_BLACK, RGB(0, 0, 0)}, {R2_WHITE, RGB(255, 255, 255)}, {R2_NOP, dest}, {R2_COPYPEN, penna},
        {R2_NOT, dest ^ 0xFFFFFF}, {R2_XORPEN, penna ^ dest}, {R2_NOTXORPEN, (penna ^ dest) ^ 0xFFFFFF},
        {R2_MERGEPEN, penna | dest}, {R2_MASKPEN, penna & dest}, {R2_NOTCOPYPEN, penna ^ 0xFFFFFF},
        {R2_MASKPENNOT, penna & (dest ^ 0xFFFFFF)}, {R2_MERGENOTPEN, (penna ^ 0xFFFFFF) | dest},
    };
    for (const Caso& c : casi) {
        for (bool larga : {false, true}) {
            Tela t(16, 16);
            CBrush fondo(dest);
            RECT tutto{0, 0, 16, 16};
            t.dc.FillRect(&tutto, &fondo);
            CPen p(PS_SOLID, larga ? 3 : 1, penna);
            t.dc.SelectObject(&p);
            t.dc.SetROP2(c.rop);
            t.dc.MoveTo(2, 8);
            t.dc.LineTo(14, 8);
            EXPECT_EQ(t.dc.GetPixel(8, 8), c.atteso) << "rop " << c.rop << (larga ? " wide" : "");
        }
    }
}

TEST(Penne, IlTratteggioDellePenneGeometricheScalaConLaLarghezza)
{
    auto primoTratto = [](Tela& t, int y) {
        int x = 0;
        while (x < t.larghezza && t.Bianco(x, y)) ++x;
        int n = 0;
        while (x < t.larghezza && !t.Bianco(x, y)) ++x, ++n;
        return n;
    };
    for (int w : {2, 4, 6}) {
        Tela t(200, 40);
        LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
        CPen p(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, w, &lb);
        t.dc.SelectObject(&p);
        t.dc.MoveTo(0, 20);
        t.dc.LineTo(200, 20);
        EXPECT_EQ(primoTratto(t, 20), 3 * w) << w;

        Tela u(200, 40);
        const DWORD stile[] = {static_cast<DWORD>(5 * w), static_cast<DWORD>(2 * w)};
        CPen q(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, w, &lb, 2, stile);
        u.dc.SelectObject(&q);
        u.dc.MoveTo(0, 20);
        u.dc.LineTo(200, 20);
        EXPECT_EQ(primoTratto(u, 20), 5 * w) << w;
    }
}

TEST(Penne, LeLacuneDellePenneCosmeticheHannoIlColoreDiSfondoSeOpaco)
{
    for (int modo : {OPAQUE, TRANSPARENT}) {
        Tela t(64, 8);
        CPen p(PS_DASH, 1, RGB(0, 0, 0));
        t.dc.SelectObject(&p);
        t.dc.SetBkColor(RGB(255, 0, 0));
        t.dc.SetBkMode(modo);
        t.dc.MoveTo(0, 4);
        t.dc.LineTo(64, 4);
        for (int x = 0; x < 18; ++x) EXPECT_EQ(t.dc.GetPixel(x, 4), RGB(0, 0, 0)) << x;
        for (int x = 18; x < 24; ++x) EXPECT_EQ(t.dc.GetPixel(x, 4), modo == OPAQUE ? RGB(255, 0, 0) : RGB(255, 255, 255)) << x;
        EXPECT_EQ(t.dc.GetPixel(24, 4), RGB(0, 0, 0));
    }
}

// The selection pen: two pixels wide, 2 on and 5 off, flat ends. A geometric pen's gaps show what
// lies below in either background mode (the entities lay the background under it themselves).
// Every kind of line an entity draws (a segment, a polyline, a diagonal, a clipped one) takes it.
TEST(Penne, LePenneGeometricheStretteTratteggianoSenzaToccareLeLacune)
{
    const COLORREF penna = RGB(255, 255, 255), fondo = RGB(0, 0, 255), tela = RGB(0, 0, 0);
    const DWORD trattini[] = {2, 5};
    LOGBRUSH lb{BS_SOLID, penna, 0};
    for (int modo : {OPAQUE, TRANSPARENT})
        for (bool ritaglio : {false, true}) {
            Tela t(64, 64);
            t.dc.FillSolidRect(0, 0, 64, 64, tela);
            CPen p(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 2, &lb, 2, trattini);
            t.dc.SelectObject(&p);
            t.dc.SetBkColor(fondo);
            t.dc.SetBkMode(modo);
            if (ritaglio) t.dc.IntersectClipRect(0, 0, 40, 64);
            t.dc.MoveTo(0, 10);
            t.dc.LineTo(63, 10);
            // GetPixel answers inside the clip only.
            t.dc.SelectClipRgn(nullptr);
            const int fine = ritaglio ? 40 : 63;
            for (int x = 0; x < 64; ++x) {
                const COLORREF atteso = x < fine && x % 7 < 2 ? penna : tela;
                // The width covers rows 9 and 10, as Qt's two-pixel stroke on row 10.
                EXPECT_EQ(t.dc.GetPixel(x, 9), atteso) << x << " modo " << modo << " ritaglio " << ritaglio;
                EXPECT_EQ(t.dc.GetPixel(x, 10), atteso) << x;
                EXPECT_EQ(t.dc.GetPixel(x, 8), tela) << x;
                EXPECT_EQ(t.dc.GetPixel(x, 11), tela) << x;
            }
            // A polyline's dashes run on across its corner; a diagonal has every pixel of its width.
            const POINT spezzata[] = {{5, 30}, {10, 30}, {10, 50}};
            t.dc.Polyline(spezzata, 3);
            EXPECT_EQ(t.dc.GetPixel(5, 30), penna);
            EXPECT_EQ(t.dc.GetPixel(8, 30), tela);
            EXPECT_EQ(t.dc.GetPixel(10, 31), tela);
            EXPECT_EQ(t.dc.GetPixel(10, 32), penna);
            EXPECT_EQ(t.dc.GetPixel(9, 33), penna);
            EXPECT_EQ(t.dc.GetPixel(10, 34), tela);
            t.dc.MoveTo(20, 20);
            t.dc.LineTo(30, 30);
            EXPECT_EQ(t.dc.GetPixel(20, 20), penna);
            EXPECT_EQ(t.dc.GetPixel(20, 19), penna);
        }
}

TEST(Pixel, SetPixelEGetPixelRispettanoSuperficieERitaglio)
{
    Tela t(10, 10);
    EXPECT_EQ(t.dc.SetPixel(3, 3, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(t.dc.GetPixel(3, 3), RGB(1, 2, 3));
    EXPECT_EQ(t.dc.GetPixel(10, 3), CLR_INVALID);
    EXPECT_EQ(t.dc.SetPixel(-1, 3, 0), CLR_INVALID);
    t.dc.IntersectClipRect(0, 0, 5, 5);
    EXPECT_EQ(t.dc.SetPixel(7, 7, 0), CLR_INVALID);
    EXPECT_EQ(t.dc.GetPixel(7, 7), CLR_INVALID);
    EXPECT_EQ(t.Immagine().pixel(7, 7), 0xFFFFFFFFu);
    // Palette indexes: the VGA colours of the default palette.
    EXPECT_EQ(t.dc.SetPixel(1, 1, PALETTEINDEX(9)), RGB(255, 0, 0));
}

// Every pixel of a segment, ends inside the clip rectangle or across it, is the one the rule
// gives: on the major axis at i, on the minor at round-half-up(i * minor / major).
TEST(Linee, IPixelDiUnSegmentoSonoQuelliDellaRegolaDentroEAttraversoIlRitaglio)
{
    unsigned seme = 99;
    auto caso = [&seme](int n) {
        seme = seme * 1664525u + 1013904223u;
        return static_cast<int>((seme >> 8) % static_cast<unsigned>(n));
    };
    const int l = 10, t = 20, r = 90, b = 70;
    for (int k = 0; k < 20000; ++k) {
        const int x0 = caso(120) - 10, y0 = caso(110) - 10, x1 = caso(120) - 10, y1 = caso(110) - 10;
        std::vector<std::array<int, 3>> tracciati, attesi;
        gdi::TracciaSegmento(x0, y0, x1, y1, l, t, r, b, [&](int x, int y, int i) { tracciati.push_back({x, y, i}); });
        const int dx = x1 - x0, dy = y1 - y0;
        const int n = std::max(std::abs(dx), std::abs(dy)), m = std::min(std::abs(dx), std::abs(dy));
        for (int i = 0; i < n; ++i) {
            const int minore = (2 * i * m + n) / (2 * n);
            const int x = x0 + (std::abs(dx) >= std::abs(dy) ? i * (dx < 0 ? -1 : 1) : minore * (dx < 0 ? -1 : 1));
            const int y = y0 + (std::abs(dx) >= std::abs(dy) ? minore * (dy < 0 ? -1 : 1) : i * (dy < 0 ? -1 : 1));
            if (x >= l && x < r && y >= t && y < b) attesi.push_back({x, y, i});
        }
        ASSERT_EQ(tracciati, attesi) << x0 << "," << y0 << " " << x1 << "," << y1;
    }
}

// A view's entities in black on a dark background: every way black reaches the surface (one-pixel
// pen, wide pen, brush, text, pixel) comes out in the substitute while it is set, and black again
// after; other colours never change.
TEST(SostitutoNero, OgniPrimitivaNeraPrendeIlSostitutoEPoiTornaNera)
{
    const COLORREF verde = RGB(0, 200, 0);
    struct Caso
    {
        const char* nome;
        std::function<void(CDC&, COLORREF)> disegna;
        int x, y; // a pixel the primitive covers
    };
    const Caso casi[] = {
        {"penna sottile", [](CDC& dc, COLORREF c) { CPen p(PS_SOLID, 1, c); CPen* v = dc.SelectObject(&p); dc.MoveTo(2, 10); dc.LineTo(60, 10); dc.SelectObject(v); }, 30, 10},
        {"penna larga", [](CDC& dc, COLORREF c) { CPen p(PS_SOLID, 5, c); CPen* v = dc.SelectObject(&p); dc.MoveTo(2, 20); dc.LineTo(60, 20); dc.SelectObject(v); }, 30, 20},
        {"pennello", [](CDC& dc, COLORREF c) { CBrush b(c); dc.FillRect(CRect(10, 30, 40, 40), &b); }, 20, 35},
        {"rettangolo pieno", [](CDC& dc, COLORREF c) { dc.FillSolidRect(10, 42, 30, 6, c); }, 20, 45},
        {"pixel", [](CDC& dc, COLORREF c) { dc.SetPixel(50, 50, c); }, 50, 50},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        Tela t;
        EXPECT_EQ(ImpostaSostitutoNero(&t.dc, RGB(255, 255, 0)), CLR_INVALID);
        k.disegna(t.dc, RGB(0, 0, 0));
        EXPECT_EQ(t.dc.GetPixel(k.x, k.y), RGB(255, 255, 0));
        k.disegna(t.dc, verde);
        EXPECT_EQ(t.dc.GetPixel(k.x, k.y), verde);
        EXPECT_EQ(ImpostaSostitutoNero(&t.dc, CLR_INVALID), RGB(255, 255, 0));
        k.disegna(t.dc, RGB(0, 0, 0));
        EXPECT_EQ(t.dc.GetPixel(k.x, k.y), RGB(0, 0, 0));
    }
    // Text: some of the glyphs' pixels take the substitute, none stays black.
    Tela t(120, 40);
    ImpostaSostitutoNero(&t.dc, RGB(255, 0, 255));
    t.dc.SetBkMode(TRANSPARENT);
    t.dc.SetTextColor(RGB(0, 0, 0));
    t.dc.TextOut(4, 4, CString("WWW"));
    int magenta = 0, neri = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            magenta += t.dc.GetPixel(x, y) == RGB(255, 0, 255);
            neri += t.dc.GetPixel(x, y) == RGB(0, 0, 0);
        }
    EXPECT_GT(magenta, 10);
    EXPECT_EQ(neri, 0);
}

TEST(Penne, IlTrattoLargoSullAsseCopreIlSuoRettangolo)
{
    // A solid flat-ended stroke along an axis on a picture covers the rectangle from its start to
    // its end left out, w wide from w / 2 before the axis, either way along it and cut at the edges.
    const LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
    const POINT casi[][2] = {{{5, 20}, {40, 20}}, {{40, 21}, {5, 21}},  {{20, 3}, {20, 50}},  {{21, 50}, {21, 3}},
                             {{-10, 1}, {70, 1}}, {{62, -5}, {62, 80}}, {{30, 30}, {31, 30}}, {{30, 40}, {30, 39}}};
    for (int w : {2, 3, 4, 5})
        for (const auto& c : casi) {
            Tela t;
            CPen p(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, w, &lb);
            CPen* v = t.dc.SelectObject(&p);
            t.dc.MoveTo(c[0].x, c[0].y);
            t.dc.LineTo(c[1].x, c[1].y);
            t.dc.SelectObject(v);
            const bool orizzontale = c[0].y == c[1].y;
            const int da = orizzontale ? c[0].x : c[0].y, fino = orizzontale ? c[1].x : c[1].y;
            const int inizio = fino > da ? da : fino + 1, lungo = std::abs(fino - da);
            const int croce = (orizzontale ? c[0].y : c[0].x) - w / 2;
            const QRect atteso = (orizzontale ? QRect(inizio, croce, lungo, w) : QRect(croce, inizio, w, lungo)) & QRect(0, 0, 64, 64);
            EXPECT_EQ(t.Inchiostro(), atteso) << "w " << w << " (" << c[0].x << "," << c[0].y << ")-(" << c[1].x << "," << c[1].y << ")";
            EXPECT_EQ(t.ContaNonBianchi(), atteso.width() * atteso.height());
        }
}
