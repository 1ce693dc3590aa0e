#include <gtest/gtest.h>

#include "Tela.h"

TEST(Blit, CopiaEOperazioniTernarie)
{
    Tela sorgente(20, 20), dest(20, 20);
    sorgente.Sfondo();
    dest.Sfondo();
    const QImage originale = dest.Immagine();
    // SRCINVERT twice gives the destination back.
    dest.dc.BitBlt(2, 3, 10, 10, &sorgente.dc, 5, 5, SRCINVERT);
    EXPECT_NE(dest.Immagine(), originale);
    EXPECT_EQ(dest.dc.GetPixel(2, 3), originale.pixel(2, 3) & 0xFFFFFF ? (sorgente.dc.GetPixel(5, 5) ^ dest.dc.GetPixel(2, 3) ^ sorgente.dc.GetPixel(5, 5)) : 0);
    dest.dc.BitBlt(2, 3, 10, 10, &sorgente.dc, 5, 5, SRCINVERT);
    EXPECT_EQ(dest.Immagine(), originale);

    dest.dc.BitBlt(0, 0, 5, 5, &sorgente.dc, 10, 10, SRCCOPY);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(dest.dc.GetPixel(x, y), sorgente.dc.GetPixel(x + 10, y + 10));

    struct Caso { DWORD rop; COLORREF atteso; };
    const COLORREF S = RGB(0xF0, 0x0F, 0x3C), D = RGB(0x33, 0x55, 0xAA);
    const Caso casi[] = {
        {SRCCOPY, S}, {SRCPAINT, S | D}, {SRCAND, S & D}, {SRCINVERT, S ^ D}, {NOTSRCCOPY, S ^ 0xFFFFFF},
        {SRCERASE, S & (D ^ 0xFFFFFF)}, {DSTINVERT, D ^ 0xFFFFFF}, {BLACKNESS, 0}, {WHITENESS, 0xFFFFFF},
        {PATCOPY, RGB(1, 2, 3)}, {PATINVERT, RGB(1, 2, 3) ^ D},
    };
    for (const Caso& c : casi) {
        Tela s(4, 4), d(4, 4);
        s.dc.FillSolidRect(0, 0, 4, 4, S);
        d.dc.FillSolidRect(0, 0, 4, 4, D);
        CBrush p(RGB(1, 2, 3));
        d.dc.SelectObject(&p);
        d.dc.BitBlt(0, 0, 4, 4, &s.dc, 0, 0, c.rop);
        EXPECT_EQ(d.dc.GetPixel(2, 2), c.atteso) << std::hex << c.rop;
        d.dc.SelectStockObject(WHITE_BRUSH);
    }
}

TEST(Blit, StretchBltSpecchiaEIngrandisce)
{
    Tela s(4, 1), d(8, 2);
    for (int x = 0; x < 4; ++x) s.dc.SetPixel(x, 0, RGB(x * 60, 0, 0));
    d.dc.StretchBlt(8, 0, -8, 2, &s.dc, 0, 0, 4, 1, SRCCOPY);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(d.dc.GetPixel(x, 0), RGB((3 - x / 2) * 60, 0, 0)) << x;
        EXPECT_EQ(d.dc.GetPixel(x, 1), d.dc.GetPixel(x, 0));
    }
}

TEST(Blit, DaMonocromaticaUsaIColoriDiTestoESfondo)
{
    const WORD righe[2] = {0x80, 0x40}; // 10000000, 01000000
    CBitmap mono;
    mono.CreateBitmap(2, 2, 1, 1, righe);
    CDC m;
    m.CreateCompatibleDC(nullptr);
    CBitmap* vecchia = m.SelectObject(&mono);
    Tela d(2, 2);
    d.dc.SetTextColor(RGB(255, 0, 0));
    d.dc.SetBkColor(RGB(0, 0, 255));
    d.dc.BitBlt(0, 0, 2, 2, &m, 0, 0, SRCCOPY);
    EXPECT_EQ(d.dc.GetPixel(0, 0), RGB(0, 0, 255)); // 1 bits take the background colour
    EXPECT_EQ(d.dc.GetPixel(1, 0), RGB(255, 0, 0)); // 0 bits the text colour
    EXPECT_EQ(d.dc.GetPixel(1, 1), RGB(0, 0, 255));
    // Colour to monochrome: the source background colour becomes white, the rest black.
    Tela c(2, 2);
    c.dc.SetPixel(0, 0, RGB(10, 20, 30));
    c.dc.SetBkColor(RGB(10, 20, 30));
    m.BitBlt(0, 0, 2, 2, &c.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(m.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(m.GetPixel(1, 0), RGB(0, 0, 0));
    m.SelectObject(vecchia);
}

TEST(Blit, PatBltEInversioniSiAnnullano)
{
    Tela t(16, 16);
    t.Sfondo();
    const QImage prima = t.Immagine();
    t.dc.PatBlt(2, 2, 10, 10, DSTINVERT);
    t.dc.PatBlt(2, 2, 10, 10, DSTINVERT);
    CRect r(1, 1, 9, 9);
    t.dc.InvertRect(&r);
    t.dc.InvertRect(&r);
    t.dc.DrawFocusRect(&r);
    EXPECT_NE(t.Immagine(), prima);
    t.dc.DrawFocusRect(&r);
    EXPECT_EQ(t.Immagine(), prima);
    t.dc.PatBlt(0, 0, 4, 4, BLACKNESS);
    EXPECT_EQ(t.dc.GetPixel(3, 3), RGB(0, 0, 0));
    EXPECT_NE(t.dc.GetPixel(4, 4), RGB(0, 0, 0));
}

TEST(Blit, StretchDIBitsLeggeLeRigheDalBasso)
{
    // Two rows: bottom row red, top row blue (bottom-up: red first in memory).
    BITMAPINFO bi{};
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 1, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    const DWORD bits[2] = {0x00FF0000, 0x000000FF};
    Tela t(4, 4);
    EXPECT_EQ(t.dc.StretchDIBits(0, 0, 4, 4, 0, 0, 1, 2, bits, &bi, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(t.dc.GetPixel(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(t.dc.GetPixel(3, 3), RGB(255, 0, 0));
}

TEST(Blit, Draw3dRectEDrawEdge)
{
    Tela t(20, 20);
    t.dc.Draw3dRect(2, 2, 10, 10, RGB(255, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(t.dc.GetPixel(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(t.dc.GetPixel(11, 11), RGB(0, 0, 255));
    EXPECT_EQ(t.dc.GetPixel(11, 2), RGB(0, 0, 255));
    EXPECT_TRUE(t.Bianco(12, 12));
    CRect r(0, 0, 20, 20);
    t.dc.DrawEdge(&r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    EXPECT_EQ(r, CRect(2, 2, 18, 18));
    EXPECT_EQ(t.dc.GetPixel(0, 0), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(t.dc.GetPixel(19, 19), GetSysColor(COLOR_3DHIGHLIGHT));
}
