#include <gtest/gtest.h>

#include <string>
#include <vector>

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

namespace {

// A memory DC on a 32-bit DIB section: fills and copies onto it take the general way.
struct TelaDibBlit
{
    TelaDibBlit(int w, int h)
    {
        dc.CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap = CreateDIBSection(dc.GetSafeHdc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        vecchia = SelectObject(dc.GetSafeHdc(), bitmap);
        dc.PatBlt(0, 0, w, h, WHITENESS);
    }
    ~TelaDibBlit()
    {
        SelectObject(dc.GetSafeHdc(), vecchia);
        DeleteObject(bitmap);
    }
    CDC dc;
    HBITMAP bitmap = nullptr;
    HGDIOBJ vecchia = nullptr;
};

// Both DCs the same size: every pixel equal.
void StessiPixelBlit(CDC& a, CDC& b, int w, int h, const std::string& caso)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(a.GetPixel(x, y), b.GetPixel(x, y)) << caso << " at " << x << "," << y;
}

} // namespace

TEST(Blit, CopieERiempimentiSuImmagineComeLaViaGenerale)
{
    // Pixels, fills and one-to-one copies onto a picture are written straight; a DIB section
    // takes the general way. Random rectangles (partly outside either side), clip regions and origins.
    Tela sorgente(40, 30);
    sorgente.Sfondo();
    // A source whose pixels carry no alpha: copies write them opaque.
    QImage trasparente(40, 30, QImage::Format_ARGB32_Premultiplied);
    trasparente.fill(0);
    for (int x = 0; x < 40; ++x) trasparente.setPixel(x, x % 30, qRgba(0, 0, 0, 0) | 0x00102030u);
    CDC suTrasparente;
    ASSERT_TRUE(suTrasparente.CreaSuImmagine(&trasparente));
    uint32_t stato = 12345;
    auto caso = [&](int n) {
        stato = stato * 1103515245u + 12345u;
        return static_cast<int>((stato >> 8) % static_cast<uint32_t>(n));
    };
    std::vector<COLORREF> ritorni;
    for (int giro = 0; giro < 300; ++giro) {
        Tela immagine(32, 24);
        TelaDibBlit dib(32, 24);
        const bool clip = giro % 3 == 1, origine = giro % 4 == 2;
        const int x = caso(44) - 6, y = caso(34) - 5, w = caso(30) - 2, h = caso(24) - 2, xs = caso(40) - 4, ys = caso(30) - 4;
        for (CDC* dc : {&immagine.dc, &dib.dc}) {
            if (origine) dc->SetViewportOrg(3, -2);
            if (clip) {
                CRgn a, b;
                a.CreateRectRgn(1, 2, 14, 20);
                b.CreateRectRgn(10, 8, 30, 23);
                a.CombineRgn(&a, &b, RGN_OR);
                dc->SelectClipRgn(&a);
            }
            // Some colours as palette indices (the standard colours without a palette).
            const COLORREF colore = giro % 5 == 0 ? (0x01000000u | static_cast<COLORREF>(giro % 16)) : RGB(giro & 255, 40, 200);
            if (giro % 6 == 3) ritorni.push_back(dc->SetPixel(x + 6, y + 5, colore));
            else if (giro % 2) dc->FillSolidRect(x, y, w, h, colore);
            else dc->BitBlt(x, y, w, h, giro % 10 == 4 ? &suTrasparente : &sorgente.dc, xs, ys, SRCCOPY);
            dc->SetViewportOrg(0, 0);
            dc->SelectClipRgn(nullptr);
        }
        StessiPixelBlit(immagine.dc, dib.dc, 32, 24, "giro " + std::to_string(giro));
        if (ritorni.size() == 2) {
            EXPECT_EQ(ritorni[0], ritorni[1]) << giro;
        }
        ritorni.clear();
    }
    // Onto a picture with alpha (a window's): the copied pixels are opaque.
    QImage finestra(20, 20, QImage::Format_ARGB32_Premultiplied);
    finestra.fill(0);
    {
        CDC dc;
        ASSERT_TRUE(dc.CreaSuImmagine(&finestra));
        dc.BitBlt(2, 2, 10, 10, &suTrasparente, 0, 0, SRCCOPY);
    }
    EXPECT_EQ(finestra.pixel(2, 2), 0xFF102030u);
    EXPECT_EQ(finestra.pixel(11, 10), 0xFF000000u);
    EXPECT_EQ(finestra.pixel(12, 12), 0u);
}
