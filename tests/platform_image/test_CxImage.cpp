// The image model, pixel access, alpha, selection, geometry and the packed DIB interchange.
#include <gtest/gtest.h>

#include "platform/image/CxImage.h"
#include "platform_image/Campioni.h"

TEST(CxImageModello, CreaRigheAllineateEPaletteGrigia)
{
    struct Caso { DWORD w, bpp, riga, colori; };
    const Caso casi[] = {{1, 1, 4, 2}, {33, 1, 8, 2}, {9, 4, 8, 16}, {5, 8, 8, 256}, {5, 24, 16, 0}, {4, 24, 12, 0}};
    for (const Caso& c : casi) {
        CxImage im;
        ASSERT_NE(im.Create(c.w, 3, c.bpp), nullptr);
        EXPECT_EQ(im.GetEffWidth(), c.riga) << c.w << "x" << c.bpp;
        EXPECT_EQ(im.GetNumColors(), c.colori);
        EXPECT_EQ(im.GetSize(), 40 + 4 * c.colori + c.riga * 3);
        if (c.bpp <= 8) {
            EXPECT_TRUE(im.IsGrayScale());
        }
    }
    CxImage im;
    EXPECT_EQ(im.Create(40000, 10, 8), nullptr);
    EXPECT_EQ(im.Create(30000, 30000, 24), nullptr);  // over 1 GiB
    EXPECT_EQ(im.Create(0, 10, 8), nullptr);
    EXPECT_EQ(im.Create(10, 10, 16), nullptr);
    EXPECT_FALSE(im.IsValid());
}

TEST(CxImageModello, RigheDalBassoEBitPiuSignificativoPrima)
{
    CxImage im;
    im.Create(10, 2, 1);
    im.SetPixelIndex(0, 0, 1);
    im.SetPixelIndex(9, 1, 1);
    EXPECT_EQ(im.GetBits(0)[0], 0x80);
    EXPECT_EQ(im.GetBits(1)[1], 0x40);
    CxImage q;
    q.Create(3, 1, 4);
    q.SetPixelIndex(0, 0, 0xA);
    q.SetPixelIndex(1, 0, 0x5);
    q.SetPixelIndex(2, 0, 0xF);
    EXPECT_EQ(q.GetBits(0)[0], 0xA5);
    EXPECT_EQ(q.GetBits(0)[1], 0xF0);
    CxImage c;
    c.Create(2, 2, 24);
    c.SetPixelColor(1, 1, RGBQuad(1, 2, 3));
    const BYTE* p = c.GetBits(1) + 3;
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[1], 2);
    EXPECT_EQ(p[2], 1);
    EXPECT_EQ(c.GetBits(2), nullptr);
}

TEST(CxImageModello, PixelColoriIndiciEFuoriImmagine)
{
    for (DWORD bpp : {1u, 4u, 8u, 24u}) {
        CxImage im = Campioni::Immagine(7, 5, bpp);
        for (long y = 0; y < 5; ++y)
            for (long x = 0; x < 7; ++x) {
                const RGBQUAD c = im.GetPixelColor(x, y);
                EXPECT_EQ(c.rgbReserved, 255);
                if (bpp <= 8) {
                    EXPECT_EQ(im.GetPaletteColor(im.GetPixelIndex(x, y)).rgbRed, c.rgbRed);
                }
                CxImage copia(im);
                copia.SetPixelColor(x, y, RGBQuad(0, 0, 0));
                copia.SetPixelColor(x, y, c);
                EXPECT_TRUE(Campioni::StessiPixel(copia, im));
            }
        // Outside: the bottom-left pixel, or the transparent colour once one is set.
        EXPECT_EQ(RGBQuadInColorref(im.GetPixelColor(-1, 3)), RGBQuadInColorref(im.GetPixelColor(0, 0)));
        im.SetTransIndex(0);
        im.SetTransColor(RGBQuad(9, 8, 7));
        const RGBQUAD fuori = im.GetPixelColor(100, 0);
        EXPECT_EQ(RGBQuadInColorref(fuori), bpp <= 8 ? RGBQuadInColorref(im.GetPaletteColor(0)) : RGB(9, 8, 7));
        EXPECT_EQ(fuori.rgbReserved, 0);
        im.SetPixelColor(100, 0, RGBQuad(1, 1, 1));  // ignored
    }
}

TEST(CxImageModello, AlfaCopiaETrasferimento)
{
    CxImage im = Campioni::Immagine(4, 3, 24);
    EXPECT_TRUE(im.AlphaCreate());
    EXPECT_EQ(im.GetPixelColor(1, 1).rgbReserved, 255);
    im.AlphaSet(static_cast<BYTE>(10 * 25.5));
    EXPECT_EQ(im.GetPixelColor(3, 2).rgbReserved, 255);
    im.AlphaSet(2, 1, 7);
    EXPECT_EQ(im.GetPixelColor(2, 1).rgbReserved, 7);
    im.SetPixelColor(0, 0, RGBQuad(5, 6, 7, 99), true);
    EXPECT_EQ(im.AlphaGet(0, 0), 99);
    im.SelectionAddRect(RECT{1, 3, 3, 1});
    RECT box;
    im.SelectionGetBox(box);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.right, 3);
    EXPECT_EQ(box.bottom, 1);
    EXPECT_EQ(box.top, 3);

    CxImage tutto(im), senza(im, true, false, false);
    EXPECT_TRUE(tutto.AlphaIsValid());
    EXPECT_TRUE(tutto.SelectionIsValid());
    EXPECT_FALSE(senza.AlphaIsValid());
    EXPECT_FALSE(senza.SelectionIsValid());
    EXPECT_TRUE(Campioni::StessiPixel(tutto, im));

    CxImage destinazione;
    destinazione.Transfer(tutto);
    EXPECT_FALSE(tutto.IsValid());
    EXPECT_TRUE(Campioni::StessiPixel(destinazione, im));

    im.AlphaSet(0);
    im.SetTransColor(RGBQuad(255, 255, 255));
    im.AlphaStrip();
    EXPECT_FALSE(im.AlphaIsValid());
    EXPECT_EQ(RGBQuadInColorref(im.GetPixelColor(2, 2)), RGB(255, 255, 255));
}

TEST(CxImageDib, CampiDellaTestataByPerByte)
{
    CxImage im;
    im.Create(2, 1, 24);
    im.SetPixelColor(0, 0, RGBQuad(0x11, 0x22, 0x33));
    im.SetPixelColor(1, 0, RGBQuad(0x44, 0x55, 0x66));
    im.SetXDPI(254);
    im.SetYDPI(254);
    const std::vector<BYTE> dib = im.CopyToDIB();
    const std::vector<BYTE> atteso = {
        40, 0, 0, 0,  2, 0, 0, 0,  1, 0, 0, 0,  1, 0,  24, 0,  0, 0, 0, 0,  8, 0, 0, 0,
        0x10, 0x27, 0, 0,  0x10, 0x27, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,
        0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0, 0};
    EXPECT_EQ(dib, atteso);
}

TEST(CxImageDib, AndataERitornoPerOgniProfondita)
{
    for (DWORD bpp : {1u, 4u, 8u, 24u}) {
        CxImage im = Campioni::Immagine(13, 6, bpp);
        CxImage letta;
        const std::vector<BYTE> dib = im.CopyToDIB();
        ASSERT_TRUE(letta.CreateFromDIB(dib.data(), dib.size())) << letta.GetLastError();
        EXPECT_EQ(letta.GetBpp(), bpp);
        EXPECT_TRUE(Campioni::StessiPixel(letta, im));
        EXPECT_EQ(letta.CopyToDIB(), dib);
        // Every shorter buffer is refused cleanly.
        for (std::size_t n = 0; n < dib.size(); n += 7) EXPECT_FALSE(letta.CreateFromDIB(dib.data(), n)) << n;
        EXPECT_FALSE(letta.IsValid());
    }
    CxImage alfa = Campioni::Immagine(5, 4, 24);
    alfa.AlphaCreate();
    alfa.AlphaSet(1, 2, 77);
    const std::vector<BYTE> dib = alfa.CopyToDIB(true);
    EXPECT_EQ(dib[14], 32);
    CxImage letta;
    ASSERT_TRUE(letta.CreateFromDIB(dib.data(), dib.size()));
    EXPECT_TRUE(letta.AlphaIsValid());
    EXPECT_EQ(letta.AlphaGet(1, 2), 77);
    EXPECT_TRUE(Campioni::StessiPixel(letta, alfa));
}

TEST(CxImageGeometria, FlipMirrorERotazioniAdAngoloRetto)
{
    CxImage im = Campioni::Immagine(3, 2, 24);
    im.AlphaCreate();
    im.AlphaSet(0, 0, 10);
    CxImage f(im);
    ASSERT_TRUE(f.Flip());
    CxImage m(im);
    ASSERT_TRUE(m.Mirror());
    CxImage l, r, u;
    ASSERT_TRUE(im.RotateLeft(&l));
    ASSERT_TRUE(im.RotateRight(&r));
    ASSERT_TRUE(im.Rotate180(&u));
    EXPECT_EQ(l.GetWidth(), 2u);
    EXPECT_EQ(l.GetHeight(), 3u);
    for (long y = 0; y < 2; ++y)
        for (long x = 0; x < 3; ++x) {
            const COLORREF c = RGBQuadInColorref(im.GetPixelColor(x, y));
            EXPECT_EQ(RGBQuadInColorref(f.GetPixelColor(x, 1 - y)), c);
            EXPECT_EQ(RGBQuadInColorref(m.GetPixelColor(2 - x, y)), c);
            EXPECT_EQ(RGBQuadInColorref(l.GetPixelColor(1 - y, x)), c);  // counter-clockwise
            EXPECT_EQ(RGBQuadInColorref(r.GetPixelColor(y, 2 - x)), c);
            EXPECT_EQ(RGBQuadInColorref(u.GetPixelColor(2 - x, 1 - y)), c);
        }
    EXPECT_EQ(f.AlphaGet(0, 1), 10);
    EXPECT_EQ(m.AlphaGet(2, 0), 10);
    EXPECT_EQ(l.AlphaGet(1, 0), 10);
    // Rotate2 by a right angle is the exact turn; four quarter turns give the image back.
    CxImage g(im);
    ASSERT_TRUE(g.Rotate2(90.0f));
    EXPECT_TRUE(Campioni::StessiPixel(g, l));
    for (int i = 0; i < 3; ++i) g.Rotate(90.0f);
    EXPECT_TRUE(Campioni::StessiPixel(g, im));
    for (DWORD bpp : {1u, 4u, 8u}) {
        CxImage p = Campioni::Immagine(5, 3, bpp), q(p);
        q.RotateLeft();
        q.RotateRight();
        EXPECT_EQ(q.GetBpp(), bpp);
        EXPECT_TRUE(Campioni::StessiPixel(p, q));
    }
}

TEST(CxImageGeometria, RotazioneLiberaCresceEBordiDiFondo)
{
    CxImage im;
    im.Create(20, 10, 24);
    for (long y = 0; y < 10; ++y)
        for (long x = 0; x < 20; ++x) im.SetPixelColor(x, y, RGBQuad(200, 100, 50));
    CxImage r(im);
    ASSERT_TRUE(r.Rotate2(30.0f, nullptr, CxImage::IM_BILINEAR, CxImage::OM_BACKGROUND));
    // |20 cos 30| + |10 sin 30| = 22.32 → 23; |20 sin 30| + |10 cos 30| = 18.66 → 19.
    EXPECT_EQ(r.GetWidth(), 23u);
    EXPECT_EQ(r.GetHeight(), 19u);
    EXPECT_EQ(RGBQuadInColorref(r.GetPixelColor(11, 9)), RGB(200, 100, 50));
    EXPECT_EQ(RGBQuadInColorref(r.GetPixelColor(0, 0)), RGB(0, 0, 0));
    CxImage k(im);
    ASSERT_TRUE(k.Rotate2(45.0f, nullptr, CxImage::IM_BICUBIC2, CxImage::OM_REPEAT, nullptr, true, true));
    EXPECT_EQ(k.GetWidth(), 20u);
    EXPECT_EQ(RGBQuadInColorref(k.GetPixelColor(0, 0)), RGB(200, 100, 50));
    CxImage vuota;
    EXPECT_FALSE(vuota.Rotate(10.0f));
}

TEST(CxImageGeometria, RicampionamentoFormuleFissate)
{
    CxImage riga;
    riga.Create(4, 1, 8);
    for (long x = 0; x < 4; ++x) riga.SetPixelIndex(x, 0, static_cast<BYTE>(x * 10));
    CxImage n;
    ASSERT_TRUE(riga.Resample(2, 1, 1, &n));  // nearest: floor((i + ½)·W/W') = 1, 3
    EXPECT_EQ(n.GetBpp(), 8);
    EXPECT_EQ(n.GetPixelIndex(0, 0), 10);
    EXPECT_EQ(n.GetPixelIndex(1, 0), 30);
    ASSERT_TRUE(riga.Resample(8, 1, 1, &n));
    EXPECT_EQ(n.GetPixelIndex(2, 0), 10);
    EXPECT_EQ(n.GetPixelIndex(7, 0), 30);

    CxImage due;
    due.Create(2, 1, 24);
    due.SetPixelColor(0, 0, RGBQuad(0, 0, 0));
    due.SetPixelColor(1, 0, RGBQuad(255, 255, 255));
    struct Caso { CxImage::InterpolationMethod metodo; BYTE attesi[4]; };
    const Caso casi[] = {{CxImage::IM_BILINEAR, {0, 64, 191, 255}}, {CxImage::IM_BICUBIC2, {0, 52, 203, 255}}};
    for (const Caso& c : casi) {
        CxImage r;
        ASSERT_TRUE(due.Resample2(4, 1, c.metodo, CxImage::OM_REPEAT, &r));
        for (long x = 0; x < 4; ++x) EXPECT_EQ(r.GetPixelColor(x, 0).rgbRed, c.attesi[x]) << c.metodo << " " << x;
    }
    // Shrinking averages the covered pixels.
    CxImage q;
    q.Create(4, 1, 24);
    const BYTE v[4] = {0, 100, 200, 250};
    for (long x = 0; x < 4; ++x) q.SetPixelColor(x, 0, RGBQuad(v[x], v[x], v[x]));
    CxImage m;
    ASSERT_TRUE(q.Resample2(2, 1, CxImage::IM_BICUBIC2, CxImage::OM_REPEAT, &m));
    EXPECT_EQ(m.GetPixelColor(0, 0).rgbRed, 50);
    EXPECT_EQ(m.GetPixelColor(1, 0).rgbRed, 225);
    EXPECT_FALSE(q.Resample(3, 0));
    EXPECT_EQ(q.GetHeight(), 1u);
}

TEST(CxImageGeometria, TaglioConAltoDallaRigaSuperiore)
{
    CxImage im = Campioni::Immagine(6, 5, 24);
    CxImage t;
    ASSERT_TRUE(im.Crop(1, 1, 4, 3, &t));  // rows 1..2 from the top = rows 2..3 from the bottom
    EXPECT_EQ(t.GetWidth(), 3u);
    EXPECT_EQ(t.GetHeight(), 2u);
    EXPECT_EQ(RGBQuadInColorref(t.GetPixelColor(0, 0)), RGBQuadInColorref(im.GetPixelColor(1, 2)));
    EXPECT_EQ(RGBQuadInColorref(t.GetPixelColor(2, 1)), RGBQuadInColorref(im.GetPixelColor(3, 3)));
    ASSERT_TRUE(im.Crop(-5, -5, 100, 100, &t));
    EXPECT_TRUE(Campioni::StessiPixel(t, im));
    CxImage u(im);
    EXPECT_FALSE(u.Crop(2, 1, 2, 4));
    EXPECT_TRUE(Campioni::StessiPixel(u, im));
}
