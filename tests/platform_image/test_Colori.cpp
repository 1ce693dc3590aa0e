// Colour operations, histogram, filters, blur and flood fill on small images with exact values.
#include <gtest/gtest.h>

#include "platform/image/CxImage.h"
#include "platform_image/Campioni.h"

namespace {

CxImage Grigia(long w, long h, BYTE v)
{
    CxImage im;
    im.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 8);
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x) im.SetPixelIndex(x, y, v);
    return im;
}

CxImage Colori(std::initializer_list<COLORREF> c)
{
    CxImage im;
    im.Create(static_cast<DWORD>(c.size()), 1, 24);
    long x = 0;
    for (COLORREF v : c) im.SetPixelColor(x++, 0, v);
    return im;
}

COLORREF Px(const CxImage& im, long x, long y = 0) { return RGBQuadInColorref(im.GetPixelColor(x, y)); }

} // namespace

TEST(CxImageColori, GrigiNegativoLuceGammaSpostamento)
{
    CxImage im = Colori({RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)});
    CxImage g(im);
    ASSERT_TRUE(g.GrayScale());
    EXPECT_EQ(g.GetBpp(), 8);
    EXPECT_TRUE(g.IsGrayScale());
    // (77 R + 150 G + 29 B + 128) >> 8
    const BYTE grigi[4] = {77, 149, 29, 255};
    for (long x = 0; x < 4; ++x) EXPECT_EQ(g.GetPixelIndex(x, 0), grigi[x]);
    g.Negative();
    EXPECT_EQ(g.GetPixelIndex(0, 0), 255 - 77);
    CxImage n(im);
    n.Negative();
    EXPECT_EQ(Px(n, 0), RGB(0, 255, 255));

    struct Caso { long luce, contrasto; BYTE da, a; };
    const Caso casi[] = {{10, 0, 250, 255}, {10, 0, 100, 110}, {-10, 0, 5, 0}, {0, 50, 200, 236}, {0, 50, 100, 86}, {0, 50, 0, 0}, {0, -100, 30, 128}};
    for (const Caso& c : casi) {
        CxImage p = Colori({RGB(c.da, c.da, c.da)});
        p.Light(c.luce, c.contrasto);
        EXPECT_EQ(p.GetPixelColor(0, 0).rgbGreen, c.a) << c.luce << "," << c.contrasto << " on " << int(c.da);
    }
    CxImage gm = Colori({RGB(64, 64, 0)});
    gm.GammaRGB(2.0f, 1.0f, 1.0f);  // 255·(64/255)^(1/2) = 127.7
    EXPECT_EQ(Px(gm, 0), RGB(128, 64, 0));
    EXPECT_FALSE(gm.Gamma(0.0f));
    CxImage sp = Colori({RGB(250, 5, 100)});
    sp.ShiftRGB(10, -10, 0);
    EXPECT_EQ(Px(sp, 0), RGB(255, 0, 100));
    // An indexed image changes its palette, not its indices.
    CxImage pal = Campioni::Immagine(4, 4, 4);
    const BYTE indice = pal.GetPixelIndex(1, 1);
    pal.ShiftRGB(255, 255, 255);
    EXPECT_EQ(pal.GetPixelIndex(1, 1), indice);
    EXPECT_EQ(Px(pal, 1, 1), RGB(255, 255, 255));
    CxImage vuota;
    EXPECT_FALSE(vuota.Light(10, 0));
    EXPECT_FALSE(vuota.GrayScale());
}

TEST(CxImageColori, SogliaProfonditaERetinatura)
{
    CxImage im = Colori({RGB(129, 129, 129), RGB(128, 128, 128), RGB(255, 255, 255), RGB(0, 0, 0)});
    CxImage s(im);
    ASSERT_TRUE(s.Threshold(128));
    EXPECT_EQ(s.GetBpp(), 1);
    EXPECT_EQ(Px(s, 0), RGB(255, 255, 255));
    EXPECT_EQ(Px(s, 1), RGB(0, 0, 0));
    EXPECT_EQ(s.GetPixelIndex(2, 0), 1);

    CxImage p = Campioni::Immagine(9, 4, 1);
    CxImage q(p);
    ASSERT_TRUE(q.IncreaseBpp(8));
    EXPECT_EQ(q.GetBpp(), 8);
    EXPECT_TRUE(Campioni::StessiPixel(p, q));
    ASSERT_TRUE(q.IncreaseBpp(24));
    EXPECT_TRUE(Campioni::StessiPixel(p, q));
    EXPECT_FALSE(q.IncreaseBpp(8));
    ASSERT_TRUE(q.DecreaseBpp(1, false, p.GetPalette(), 2));
    EXPECT_TRUE(Campioni::StessiPixel(p, q));

    // Mid grey: error diffusion and ordered dither both give half the pixels white.
    for (long metodo : {0L, 1L}) {
        CxImage g = Grigia(32, 32, 128);
        ASSERT_TRUE(g.Dither(metodo));
        EXPECT_EQ(g.GetBpp(), 1);
        long bianchi = 0;
        for (long y = 0; y < 32; ++y)
            for (long x = 0; x < 32; ++x) bianchi += g.GetPixelIndex(x, y);
        EXPECT_NEAR(bianchi, 512, 20) << metodo;
    }
    CxImage g = Grigia(4, 4, 200);
    ASSERT_TRUE(g.DecreaseBpp(1, false));
    EXPECT_EQ(Px(g, 2, 2), RGB(255, 255, 255));
}

TEST(CxImageColori, Istogramma)
{
    CxImage im = Colori({RGB(10, 20, 30), RGB(10, 0, 30), RGB(10, 20, 255)});
    long r[256], g[256], b[256], k[256];
    EXPECT_EQ(im.Histogram(r, g, b, k), 3);
    EXPECT_EQ(r[10], 3);
    EXPECT_EQ(g[20], 2);
    EXPECT_EQ(g[0], 1);
    EXPECT_EQ(b[255], 1);
    EXPECT_EQ(k[(77 * 10 + 150 * 20 + 29 * 30 + 128) >> 8], 1);
    EXPECT_EQ(im.Histogram(nullptr, nullptr, b), 2);
}

TEST(CxImageFiltri, FiltroMediaDegliOttoVicini)
{
    CxImage im = Grigia(3, 3, 16);
    im.SetPixelIndex(1, 1, 80);
    const long k[9] = {1, 1, 1, 1, 0, 1, 1, 1, 1};
    ASSERT_TRUE(im.Filter(k, 3, 8, 0));
    EXPECT_EQ(im.GetBpp(), 8);
    EXPECT_EQ(im.GetPixelIndex(1, 1), 16);
    // Every other pixel sees the 80 once among its (edge-repeated) neighbours: (7·16 + 80) / 8.
    for (long y = 0; y < 3; ++y)
        for (long x = 0; x < 3; ++x)
            if (x != 1 || y != 1) {
                EXPECT_EQ(im.GetPixelIndex(x, y), 24) << x << "," << y;
            }
    CxImage c = Colori({RGB(0, 0, 0), RGB(100, 50, 10)});
    const long uno[9] = {0, 0, 0, 0, 2, 0, 0, 0, 0};
    c.Filter(uno, 3, 1, 5);
    EXPECT_EQ(Px(c, 1), RGB(205, 105, 25));
}

TEST(CxImageFiltri, SfocaturaGaussiana)
{
    CxImage im = Grigia(7, 7, 0);
    im.SetPixelIndex(3, 3, 255);
    CxImage b;
    ASSERT_TRUE(im.GaussianBlur(1.0f, &b));
    EXPECT_EQ(im.GetPixelIndex(3, 3), 255);
    // Centre weight 1 / Σ exp(−k²/2) for |k| ≤ 3 = 0.39905; 255 · 0.39905² = 40.6.
    EXPECT_EQ(b.GetPixelIndex(3, 3), 41);
    EXPECT_EQ(b.GetPixelIndex(2, 3), b.GetPixelIndex(4, 3));
    EXPECT_EQ(b.GetPixelIndex(3, 2), b.GetPixelIndex(2, 3));
    CxImage piatta = Colori({RGB(9, 90, 200), RGB(9, 90, 200), RGB(9, 90, 200)});
    piatta.GaussianBlur(2.5f);
    EXPECT_EQ(Px(piatta, 0), RGB(9, 90, 200));
}

TEST(CxImageFiltri, RiempimentoConTolleranzaEOpacita)
{
    // A vertical wall at x = 2 splits the image; the left side has two close shades.
    CxImage im;
    im.Create(5, 3, 24);
    for (long y = 0; y < 3; ++y)
        for (long x = 0; x < 5; ++x) im.SetPixelColor(x, y, x == 2 ? RGB(0, 0, 0) : RGB(200, 200, 200));
    im.SetPixelColor(0, 2, RGB(205, 200, 195));
    CxImage a(im);
    ASSERT_TRUE(a.FloodFill(0, 0, RGBQuad(255, 0, 0), 0));
    EXPECT_EQ(Px(a, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(Px(a, 0, 2), RGB(205, 200, 195));
    EXPECT_EQ(Px(a, 3, 0), RGB(200, 200, 200));
    CxImage b(im);
    b.FloodFill(0, 0, RGBQuad(255, 0, 0), 5);
    EXPECT_EQ(Px(b, 0, 2), RGB(255, 0, 0));
    EXPECT_EQ(Px(b, 2, 1), RGB(0, 0, 0));
    CxImage c(im);
    c.FloodFill(4, 2, RGBQuad(0, 0, 0), 0, 128);
    // (0·128 + 200·127 + 127) / 255 = 100
    EXPECT_EQ(Px(c, 3, 1), RGB(100, 100, 100));
    EXPECT_FALSE(c.FloodFill(9, 9, RGBQuad(0, 0, 0)));
    // A colour outside the palette turns an indexed image into 24 bits.
    CxImage p = Grigia(3, 3, 7);
    p.FloodFill(1, 1, RGBQuad(1, 2, 3));
    EXPECT_EQ(p.GetBpp(), 24);
    EXPECT_EQ(Px(p, 2, 2), RGB(1, 2, 3));
}
