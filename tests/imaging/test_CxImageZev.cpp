// The image class: copies, loading by extension, colour replacement and the pixel operations.
#include <gtest/gtest.h>

#include "imaging/image/CxImageZev.h"
#include "support/Messaggi.h"

namespace {

CxImageZev Rampa(long w, long h)
{
    CxImageZev im;
    im.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 24);
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x)
            im.SetPixelColor(x, y, RGBQuad(static_cast<BYTE>(x * 40), static_cast<BYTE>(y * 30), static_cast<BYTE>(x * 10 + y)));
    return im;
}

} // namespace

TEST(CxImageZev, CopiaConPixelEPosizionamento)
{
    CxImageZev a = Rampa(3, 2);
    a.Posizionamento.Imposta(0, 0, 30, 20);
    a.Angolo = 0.25;
    a.Vertici[2] = CPuntoXYZ(5, 6, 7);
    a.AlphaCreate();
    a.AlphaSet(1, 1, 9);
    CxImageZev b(a);
    EXPECT_EQ(b.GetPixelColor(2, 1).rgbRed, 80);
    EXPECT_EQ(b.AlphaGet(1, 1), 9);
    EXPECT_EQ(b.Posizionamento.xmax, 30);
    EXPECT_EQ(b.Angolo, 0.25);
    EXPECT_EQ(b.Vertici[2].z, 7);
    CxImageZev c;
    c = a;
    EXPECT_EQ(c.GetWidth(), 3u);
    EXPECT_EQ(c.Vertici[2].y, 6);
    // Freeing the pixels keeps the placement.
    c.Destroy();
    EXPECT_EQ(c.Posizionamento.ymax, 20);
    EXPECT_EQ(c.DatiPixel(), nullptr);
    // CopiaPosizionamento copies nothing else.
    CxImageZev d;
    d.CopiaPosizionamento(a);
    EXPECT_FALSE(d.IsValid());
    EXPECT_EQ(d.Angolo, 0.25);
    // Held by the undo journal as an object of its own class, never archived.
    CObject* o = &b;
    EXPECT_STREQ(o->GetRuntimeClass()->m_lpszClassName, "CxImageZev");
    EXPECT_EQ(o->GetRuntimeClass()->m_wSchema, 0xFFFFu);
    EXPECT_EQ(CxImageZev().GetJpegQuality(), 90);
}

TEST(CxImageZev, EstensioneImmagine)
{
    struct Caso
    {
        int tipo;
        const char* estensione;
        DWORD formato;
    } casi[] = {{0, ".bmp", 1}, {1, ".jpg", 3}, {2, ".tif", 6}, {3, ".png", 4}, {4, ".tga", 7}, {5, ".jpg", 3}, {-1, ".jpg", 3}};
    for (const Caso& c : casi) {
        CString e;
        EXPECT_EQ(EstensioneImmagine(c.tipo, &e), c.formato) << c.tipo;
        EXPECT_EQ(e, c.estensione) << c.tipo;
        EXPECT_EQ(EstensioneImmagine(c.tipo, nullptr), c.formato);
    }
}

TEST(CxImageZev, CaricaSecondoLEstensione)
{
    CxImageZev im = Rampa(4, 3);
    const CString cartella = CartellaTest();
    struct Caso
    {
        const char* nome;
        DWORD scritto;
        DWORD atteso;
    } casi[] = {
        {"a.JPG", CXIMAGE_FORMAT_JPG, 3}, {"b.jpg", CXIMAGE_FORMAT_JPG, 3}, {"c.jpeg", CXIMAGE_FORMAT_JPG, 3},
        {"d.JPEG", CXIMAGE_FORMAT_JPG, 3}, {"e.tiff", CXIMAGE_FORMAT_TIF, 6}, {"f.tif", CXIMAGE_FORMAT_TIF, 6},
        {"g.png", CXIMAGE_FORMAT_PNG, 4}, {"h.bmp", CXIMAGE_FORMAT_BMP, 1}, {"i.tga", CXIMAGE_FORMAT_TGA, 7},
        {"j.pcx", CXIMAGE_FORMAT_PCX, 8}, {"k.gif", CXIMAGE_FORMAT_GIF, 2},
        // Unknown or missing extension: the file's signature decides.
        {"l.immagine", CXIMAGE_FORMAT_PNG, 4}, {"senza", CXIMAGE_FORMAT_JPG, 3},
    };
    for (const Caso& c : casi) {
        const CString percorso = cartella + c.nome;
        CxImageZev copia(im);
        if (c.scritto == CXIMAGE_FORMAT_GIF) copia.DecreaseBpp(8, false);
        ASSERT_TRUE(copia.Save(percorso, c.scritto)) << c.nome;
        CxImageZev letta;
        EXPECT_EQ(letta.Carica(percorso), c.atteso) << c.nome;
        EXPECT_EQ(letta.GetWidth(), 4u) << c.nome;
    }
    CxImageZev letta;
    EXPECT_EQ(letta.Carica(cartella + "manca.png"), 0u);
    // Contents that do not match the extension.
    ASSERT_TRUE(CxImageZev(im).Save(cartella + "finto.png", CXIMAGE_FORMAT_JPG));
    EXPECT_EQ(letta.Carica(cartella + "finto.png"), 0u);
    EXPECT_FALSE(letta.IsValid());
}

TEST(CxImageZev, SostituisciColore)
{
    CxImageZev im;
    EXPECT_FALSE(im.SostituisciColore(RGBQuad(0, 0, 0), RGBQuad(1, 1, 1), 0, 255));
    im.Create(3, 1, 24);
    im.SetPixelColor(0, 0, RGBQuad(255, 255, 255));
    im.SetPixelColor(1, 0, RGBQuad(250, 252, 247));
    im.SetPixelColor(2, 0, RGBQuad(240, 255, 255));
    // Tolerance 0 touches only the exact colour.
    CxImageZev a(im);
    EXPECT_TRUE(a.SostituisciColore(RGBQuad(255, 255, 255), RGBQuad(0, 0, 0), 0, 255));
    EXPECT_EQ(a.GetPixelColor(0, 0).rgbRed, 0);
    EXPECT_EQ(a.GetPixelColor(1, 0).rgbRed, 250);
    // Tolerance 10 snaps near colours, per channel.
    CxImageZev b(im);
    b.SostituisciColore(RGBQuad(255, 255, 255), RGBQuad(255, 255, 255), 10, 255);
    EXPECT_EQ(b.GetPixelColor(1, 0).rgbBlue, 255);
    EXPECT_EQ(b.GetPixelColor(2, 0).rgbRed, 240);
    // Blend 128 of white towards black: (128·0 + 255·127) >> 8 = 126.
    CxImageZev c(im);
    c.SostituisciColore(RGBQuad(255, 255, 255), RGBQuad(0, 0, 0), 0, 128);
    const RGBQUAD g = c.GetPixelColor(0, 0);
    EXPECT_EQ(g.rgbRed, 126);
    EXPECT_EQ(g.rgbGreen, 126);
    EXPECT_EQ(g.rgbBlue, 126);
}

TEST(CxImageZev, InterpolaRestaNeiLimiti)
{
    CxImageZev vuota;
    vuota.InterpolaColonna(0, 0, 1);
    vuota.InterpolaRiga(5, 1, 3);
    EXPECT_FALSE(vuota.IsValid());

    CxImageZev im = Rampa(5, 4);
    // Inside: the mean of the two outer pixels, only the channel asked.
    CxImageZev a(im);
    a.InterpolaColonna(2, 0, 1);
    EXPECT_EQ(a.GetPixelColor(2, 3).rgbRed, (40 + 120) / 2);
    EXPECT_EQ(a.GetPixelColor(2, 3).rgbGreen, 90);
    // At the border the outer pixel is the edge one.
    CxImageZev b(im);
    b.InterpolaColonna(0, 0, 3);
    EXPECT_EQ(b.GetPixelColor(0, 1).rgbRed, (0 + 120) / 2);
    CxImageZev c(im);
    c.InterpolaRiga(3, 1, 2);
    EXPECT_EQ(c.GetPixelColor(4, 3).rgbGreen, (30 + 90) / 2);
    // A line outside the image, or another channel, changes nothing.
    CxImageZev d(im);
    d.InterpolaColonna(7, 0, 1);
    d.InterpolaRiga(-1, 0, 1);
    d.InterpolaRiga(1, 3, 1);
    for (long y = 0; y < 4; ++y)
        for (long x = 0; x < 5; ++x) EXPECT_TRUE(d.GetPixelColor(x, y) == im.GetPixelColor(x, y));
}

TEST(CxImageZev, RegolaColori)
{
    CxImageZev im;
    im.Create(1, 1, 24);
    im.SetPixelColor(0, 0, RGBQuad(100, 200, 10));
    struct Caso
    {
        int r, g, b, f;
        BYTE er, eg, eb;
    } casi[] = {{10, 0, -20, 0, 110, 200, 0}, {0, 0, 0, 127, 100, 200, 10}, {0, 0, 0, 128, 200, 255, 20}, {-50, 0, 5, 255, 100, 255, 30}};
    for (const Caso& c : casi) {
        CxImageZev a(im);
        a.RegolaColori(c.r, c.g, c.b, c.f);
        const RGBQUAD p = a.GetPixelColor(0, 0);
        EXPECT_EQ(p.rgbRed, c.er) << c.f;
        EXPECT_EQ(p.rgbGreen, c.eg) << c.f;
        EXPECT_EQ(p.rgbBlue, c.eb) << c.f;
    }
}
