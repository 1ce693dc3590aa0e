#include <gtest/gtest.h>

#include "Tela.h"

TEST(ModiMappa, LometricRibaltaLaYEScalaADecimiDiMillimetro)
{
    Tela t(400, 400);
    EXPECT_EQ(t.dc.SetMapMode(MM_LOMETRIC), MM_TEXT);
    POINT p[] = {{0, 0}, {1000, -1000}, {254, 254}};
    t.dc.LPtoDP(p, 3);
    EXPECT_EQ(p[0].x, 0);
    EXPECT_EQ(p[1].x, 378); // 100 mm at 96 dpi
    EXPECT_EQ(p[1].y, 378);
    EXPECT_EQ(p[2].x, 96);  // one inch
    EXPECT_EQ(p[2].y, -96);
    t.dc.DPtoLP(&p[2], 1);
    EXPECT_EQ(p[2].x, 254);
    EXPECT_EQ(p[2].y, 254);
    // Drawing goes through the same mapping.
    t.dc.MoveTo(0, -100);
    t.dc.LineTo(254, -100);
    const QImage img = t.Immagine(); // device pixels
    EXPECT_EQ(img.pixel(50, 38), 0xFF000000u);
    EXPECT_EQ(img.pixel(50, 37), 0xFFFFFFFFu);
    EXPECT_EQ(img.pixel(96, 38), 0xFFFFFFFFu);
    CSize s(100, 100);
    t.dc.LPtoDP(&s);
    EXPECT_EQ(s, CSize(38, 38));
}

TEST(ModiMappa, ModiFissiEIsotropico)
{
    struct Caso { int modo; int unitaPerPollice; };
    const Caso casi[] = {{MM_HIMETRIC, 2540}, {MM_LOENGLISH, 100}, {MM_HIENGLISH, 1000}, {MM_TWIPS, 1440}};
    for (const Caso& c : casi) {
        Tela t(8, 8);
        t.dc.SetMapMode(c.modo);
        POINT p{c.unitaPerPollice, c.unitaPerPollice};
        t.dc.LPtoDP(&p);
        EXPECT_EQ(p.x, 96) << c.modo;
        EXPECT_EQ(p.y, -96) << c.modo;
        // Extents are fixed in these modes.
        t.dc.SetWindowExt(1, 1);
        EXPECT_NE(t.dc.GetWindowExt(), CSize(1, 1));
    }
    Tela t(8, 8);
    t.dc.SetMapMode(MM_ISOTROPIC);
    t.dc.SetWindowExt(100, 100);
    t.dc.SetViewportExt(400, -200);
    EXPECT_EQ(t.dc.GetViewportExt(), CSize(200, -200));
    t.dc.SetViewportOrg(10, 300);
    POINT p{50, 50};
    t.dc.LPtoDP(&p);
    EXPECT_EQ(p.x, 110);
    EXPECT_EQ(p.y, 200);
    t.dc.SetMapMode(MM_ANISOTROPIC);
    t.dc.SetViewportExt(400, -200);
    t.dc.ScaleViewportExt(1, 2, 3, 1);
    EXPECT_EQ(t.dc.GetViewportExt(), CSize(200, -600));
}

TEST(ModiMappa, OriginiERitaglioLogico)
{
    Tela t(50, 50);
    t.dc.SetWindowOrg(100, 100);
    t.dc.SetViewportOrg(5, 5);
    t.dc.IntersectClipRect(100, 100, 120, 110);
    CRect box;
    EXPECT_EQ(t.dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(100, 100, 120, 110));
    t.dc.ExcludeClipRect(105, 100, 110, 110);
    EXPECT_EQ(t.dc.GetClipBox(&box), COMPLEXREGION);
    EXPECT_FALSE(t.dc.PtVisible(107, 105));
    EXPECT_TRUE(t.dc.PtVisible(102, 105));
    RECT tutto{0, 0, 1000, 1000};
    t.dc.FillSolidRect(&tutto, RGB(0, 0, 0));
    const QImage img = t.Immagine(); // device pixels
    EXPECT_EQ(img.pixel(5, 5), 0xFF000000u);
    EXPECT_EQ(img.pixel(12, 5), 0xFFFFFFFFu);  // excluded
    EXPECT_EQ(img.pixel(25, 5), 0xFFFFFFFFu);  // outside
    EXPECT_EQ(img.pixel(4, 5), 0xFFFFFFFFu);
    EXPECT_EQ(t.dc.GetBkColor(), RGB(0, 0, 0)); // FillSolidRect leaves the background colour set
}

TEST(StatoDC, SaveDCERestoreDCRiportanoTuttoIndietro)
{
    Tela t;
    CPen p(PS_SOLID, 1, RGB(255, 0, 0));
    const int primo = t.dc.SaveDC();
    t.dc.SelectObject(&p);
    t.dc.SetMapMode(MM_LOMETRIC);
    t.dc.SetROP2(R2_XORPEN);
    t.dc.SetTextAlign(TA_BASELINE | TA_CENTER);
    t.dc.IntersectClipRect(0, 0, 10, -10);
    const int secondo = t.dc.SaveDC();
    EXPECT_EQ(secondo, primo + 1);
    t.dc.SetBkMode(TRANSPARENT);
    EXPECT_TRUE(t.dc.RestoreDC(-1));
    EXPECT_EQ(t.dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(t.dc.GetROP2(), R2_XORPEN);
    EXPECT_TRUE(t.dc.RestoreDC(primo));
    EXPECT_EQ(t.dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(t.dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(t.dc.GetTextAlign(), TA_LEFT | TA_TOP);
    EXPECT_EQ(t.dc.GetCurrentPen()->m_hObject, GetStockObject(BLACK_PEN));
    CRect box;
    t.dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 64, 64));
    EXPECT_FALSE(t.dc.RestoreDC(5));
}

TEST(StatoDC, CapacitaDelDispositivo)
{
    Tela t;
    EXPECT_EQ(t.dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(t.dc.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(t.dc.GetDeviceCaps(NUMCOLORS), -1);
    EXPECT_EQ(t.dc.GetDeviceCaps(RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_TRUE(t.dc.GetDeviceCaps(RASTERCAPS) & RC_STRETCHDIB);
    EXPECT_FALSE(t.dc.IsPrinting());
    HDC schermo = GetDC(nullptr);
    ASSERT_NE(schermo, nullptr);
    EXPECT_EQ(GetDeviceCaps(schermo, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(schermo, HORZRES), 1920);
    EXPECT_EQ(ReleaseDC(nullptr, schermo), 1);
    EXPECT_EQ(GetDeviceCaps(schermo, LOGPIXELSY), 0);
}

TEST(Handle, FromHandleAttachEDetach)
{
    Tela t;
    HDC h = t.dc.GetSafeHdc();
    CDC* w = CDC::FromHandle(h);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w, CDC::FromHandle(h));
    w->SetTextColor(RGB(9, 9, 9));
    EXPECT_EQ(t.dc.GetTextColor(), RGB(9, 9, 9));
    CDC altro;
    EXPECT_TRUE(altro.Attach(h));
    EXPECT_EQ(altro.Detach(), h);
    EXPECT_EQ(CDC::FromHandle(nullptr), nullptr);
    HDC m = CreateCompatibleDC(h);
    HBITMAP b = CreateCompatibleBitmap(h, 4, 4);
    HGDIOBJ vecchia = SelectObject(m, b);
    EXPECT_NE(vecchia, nullptr);
    EXPECT_TRUE(PatBlt(m, 0, 0, 4, 4, WHITENESS));
    EXPECT_EQ(GetPixel(m, 1, 1), RGB(255, 255, 255));
    SelectObject(m, vecchia);
    EXPECT_TRUE(DeleteDC(m));
    EXPECT_FALSE(DeleteDC(m));
    DeleteObject(b);
}
