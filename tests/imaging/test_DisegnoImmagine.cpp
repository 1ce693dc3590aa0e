// Images drawn into device contexts and moved through bitmap handles.
#include <gtest/gtest.h>

#include <cstring>

#include "imaging/image/CxImageZev.h"
#include "imaging/image/DisegnoImmagine.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DCRegistratore.h"

namespace {

// A memory DC on a bitmap of one colour.
struct Tela
{
    Tela(int w, int h, COLORREF fondo = RGB(255, 255, 255))
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        vecchia = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, fondo);
    }
    ~Tela() { dc.SelectObject(vecchia); }
    CDC dc;
    CBitmap bitmap;
    CBitmap* vecchia = nullptr;
};

COLORREF Colore(const RGBQUAD& c) { return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue); }

// Same depth, colour table and rows.
bool StessiPixel(const CxImage& a, const CxImage& b)
{
    if (a.GetBpp() != b.GetBpp() || a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
    for (DWORD i = 0; a.GetBpp() <= 8 && i < (1u << a.GetBpp()); ++i)
        if (Colore(a.GetPaletteColor(static_cast<BYTE>(i))) != Colore(b.GetPaletteColor(static_cast<BYTE>(i)))) return false;
    for (DWORD y = 0; y < a.GetHeight(); ++y)
        if (std::memcmp(a.GetBits(y), b.GetBits(y), (a.GetWidth() * a.GetBpp() + 7) / 8) != 0) return false;
    return true;
}

// 3 x 2 picture of six distinct colours.
CxImageZev SeiColori()
{
    CxImageZev im;
    im.Create(3, 2, 24);
    for (long y = 0; y < 2; ++y)
        for (long x = 0; x < 3; ++x) im.SetPixelColor(x, y, RGBQuad(static_cast<BYTE>(40 * x + 10), static_cast<BYTE>(100 * y + 20), 77));
    return im;
}

// Whether the picture lies at (x0, y0) scaled by k in the DC, its top row on top.
void VerificaPosata(const CDC& dc, const CxImage& im, int x0, int y0, int k)
{
    const int W = static_cast<int>(im.GetWidth()), H = static_cast<int>(im.GetHeight());
    for (int dy = 0; dy < H * k; ++dy)
        for (int dx = 0; dx < W * k; ++dx)
            ASSERT_EQ(dc.GetPixel(x0 + dx, y0 + dy), Colore(im.GetPixelColor(dx / k, H - 1 - dy / k))) << dx << "," << dy;
}

} // namespace

TEST(DisegnoImmagine, PosizioneEIngrandimentoInOgniModo)
{
    CxImageZev im = SeiColori();
    struct Caso
    {
        const char* nome;
        long (*disegna)(CxImageZev&, HDC, long, long, long, long);
    };
    const Caso casi[] = {
        {"Draw", [](CxImageZev& i, HDC h, long x, long y, long cx, long cy) { return i.Draw(h, x, y, cx, cy); }},
        {"Draw2", [](CxImageZev& i, HDC h, long x, long y, long cx, long cy) { return i.Draw2(h, x, y, cx, cy); }},
        {"Stretch", [](CxImageZev& i, HDC h, long x, long y, long cx, long cy) { return i.Stretch(h, x, y, cx, cy); }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        CxImageZev copia(im);
        for (int k : {1, 3}) {
            Tela t(20, 16);
            EXPECT_EQ(c.disegna(copia, t.dc.GetSafeHdc(), 5, 4, k == 1 ? -1 : 3 * k, k == 1 ? -1 : 2 * k), 1);
            VerificaPosata(t.dc, im, 5, 4, k);
            // Nothing outside the placed rectangle.
            EXPECT_EQ(t.dc.GetPixel(4, 4), RGB(255, 255, 255));
            EXPECT_EQ(t.dc.GetPixel(5 + 3 * k, 4 + 2 * k - 1), RGB(255, 255, 255));
            EXPECT_EQ(t.dc.GetPixel(5, 3), RGB(255, 255, 255));
        }
    }
    // The view's scrolling origin and a clip rectangle hold for the composing path too.
    CxImageZev chiave(im);
    chiave.SetTransIndex(0);
    chiave.SetTransColor(RGBQuad(1, 2, 3)); // no pixel has it: everything is drawn
    for (CxImageZev* i : {&im, &chiave}) {
        Tela t(20, 16);
        t.dc.SetViewportOrg(2, 1);
        t.dc.IntersectClipRect(0, 0, 5, 20);
        EXPECT_EQ(i->Draw(t.dc.GetSafeHdc(), 3, 3, 6, 4), 1);
        t.dc.SetViewportOrg(0, 0);
        t.dc.SelectClipRgn(nullptr);
        for (int dy = 0; dy < 4; ++dy)
            for (int dx = 0; dx < 6; ++dx) {
                const COLORREF atteso = dx + 3 < 5 ? Colore(im.GetPixelColor(dx / 2, 1 - dy / 2)) : RGB(255, 255, 255);
                ASSERT_EQ(t.dc.GetPixel(5 + dx, 4 + dy), atteso) << dx << "," << dy;
            }
    }
}

TEST(DisegnoImmagine, RegistratoreVedeIlRettangolo)
{
    CxImageZev im = SeiColori();
    CDCRegistratore dc(40, 30, true);
    EXPECT_EQ(im.Disegna(&dc, 10, 5, 12, 8), 1);
    ASSERT_EQ(dc.Conta(TipoRecordDC::Blt), 1);
    EXPECT_EQ(dc.DiTipo(TipoRecordDC::Blt)[0]->rettangolo, CRect(10, 5, 22, 13));
    EXPECT_EQ(dc.GetPixel(10, 5), Colore(im.GetPixelColor(0, 1)));
    EXPECT_EQ(dc.GetPixel(21, 12), Colore(im.GetPixelColor(2, 0)));
    // With a colour key the composed block goes back in one blit over the visible part only.
    im.SetTransIndex(0);
    im.SetTransColor(im.GetPixelColor(0, 0));
    dc.Svuota();
    EXPECT_EQ(im.Disegna(&dc, 30, 20, 30, 30), 1);
    ASSERT_EQ(dc.Conta(TipoRecordDC::Blt), 1);
    EXPECT_EQ(dc.DiTipo(TipoRecordDC::Blt)[0]->rettangolo, CRect(30, 20, 40, 30));
    // No DC, no image: nothing drawn.
    EXPECT_EQ(im.Disegna(nullptr, 0, 0, 3, 2), 0);
    CxImageZev vuota;
    EXPECT_EQ(vuota.Draw(dc.GetSafeHdc()), 0);
}

TEST(DisegnoImmagine, ColoreChiaveEAlfa)
{
    const COLORREF fondo = RGB(0, 0, 200);
    // 24 bits: pixels of the key colour leave the destination; Stretch ignores the key.
    CxImageZev im = SeiColori();
    const RGBQUAD chiave = im.GetPixelColor(1, 0);
    im.SetTransIndex(0);
    im.SetTransColor(chiave);
    {
        Tela t(10, 10, fondo);
        im.Draw2(t.dc.GetSafeHdc(), 0, 0, 6, 4);
        EXPECT_EQ(t.dc.GetPixel(2, 2), fondo); // kit (1, 0) lands on the lower half, columns 2-3
        EXPECT_EQ(t.dc.GetPixel(3, 3), fondo);
        EXPECT_EQ(t.dc.GetPixel(0, 2), Colore(im.GetPixelColor(0, 0)));
        EXPECT_EQ(t.dc.GetPixel(2, 0), Colore(im.GetPixelColor(1, 1)));
        im.Stretch(t.dc.GetSafeHdc(), 0, 0, 6, 4);
        EXPECT_EQ(t.dc.GetPixel(2, 2), Colore(chiave));
    }
    // 8 bits: the transparent index decides, whatever colour it has.
    CxImageZev indici;
    indici.Create(2, 1, 8);
    indici.SetPaletteColor(5, 9, 9, 9);
    indici.SetPaletteColor(6, 9, 9, 9);
    indici.SetPixelIndex(0, 0, 5);
    indici.SetPixelIndex(1, 0, 6);
    indici.SetTransIndex(5);
    {
        Tela t(2, 1, fondo);
        indici.Draw(t.dc.GetSafeHdc(), 0, 0);
        EXPECT_EQ(t.dc.GetPixel(0, 0), fondo);
        EXPECT_EQ(t.dc.GetPixel(1, 0), RGB(9, 9, 9));
    }
    // Alpha: Draw blends, Draw2 copies, the opacity scales the alpha.
    CxImageZev alfa;
    alfa.Create(2, 1, 24); // black
    alfa.AlphaCreate();
    alfa.AlphaSet(0, 0, 128);
    alfa.AlphaSet(1, 0, 0);
    struct Caso
    {
        int modo; // 0 Draw, 1 Draw2, 2 opacity 128, 3 opacity 0
        COLORREF primo, secondo;
    };
    // Over white: (0 x a + 255 x (255 - a) + 127) / 255.
    const Caso casi[] = {
        {0, RGB(127, 127, 127), RGB(255, 255, 255)},
        {1, RGB(0, 0, 0), RGB(0, 0, 0)},
        {2, RGB(191, 191, 191), RGB(255, 255, 255)}, // a = (128 x 128 + 127) / 255 = 64
        {3, RGB(255, 255, 255), RGB(255, 255, 255)},
    };
    for (const Caso& c : casi) {
        Tela t(2, 1);
        const HDC h = t.dc.GetSafeHdc();
        const RECT r{0, 0, 2, 1};
        if (c.modo == 0) alfa.Draw(h, r);
        if (c.modo == 1) alfa.Draw2(h, r);
        if (c.modo == 2) alfa.DisegnaConOpacita(h, r, 128);
        if (c.modo == 3) alfa.DisegnaConOpacita(h, r, 0);
        EXPECT_EQ(t.dc.GetPixel(0, 0), c.primo) << c.modo;
        EXPECT_EQ(t.dc.GetPixel(1, 0), c.secondo) << c.modo;
    }
}

TEST(DisegnoImmagine, LiscioSfumaIlPassaggio)
{
    CxImageZev im;
    im.Create(2, 1, 24);
    im.SetPixelColor(1, 0, RGBQuad(255, 255, 255));
    Tela vicino(8, 1), liscio(8, 1);
    im.Draw(vicino.dc.GetSafeHdc(), 0, 0, 8, 1);
    im.Draw(liscio.dc.GetSafeHdc(), 0, 0, 8, 1, nullptr, true);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(vicino.dc.GetPixel(x, 0), x < 4 ? RGB(0, 0, 0) : RGB(255, 255, 255));
    // Bilinear: the ends stay, the middle climbs steadily.
    EXPECT_EQ(liscio.dc.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(liscio.dc.GetPixel(7, 0), RGB(255, 255, 255));
    for (int x = 2; x < 6; ++x) {
        const int v = GetRValue(liscio.dc.GetPixel(x, 0));
        EXPECT_GT(v, GetRValue(liscio.dc.GetPixel(x - 1, 0))) << x;
        EXPECT_GT(v, 0);
        EXPECT_LT(v, 255);
    }
}

TEST(DisegnoImmagine, AndataERitornoDallaBitmap)
{
    // Every depth the kit holds: image -> section -> image keeps depth, palette and pixels.
    for (WORD bpp : {1, 4, 8, 24}) {
        SCOPED_TRACE(bpp);
        CxImageZev im;
        im.Create(7, 5, bpp);
        if (bpp <= 8)
            for (DWORD i = 0; i < (1u << bpp); ++i) im.SetPaletteColor(static_cast<BYTE>(i), static_cast<BYTE>(i * 7), static_cast<BYTE>(255 - i), 3);
        for (long y = 0; y < 5; ++y)
            for (long x = 0; x < 7; ++x) {
                if (bpp <= 8) im.SetPixelIndex(x, y, static_cast<BYTE>((x * 3 + y) % (1 << bpp)));
                else im.SetPixelColor(x, y, RGBQuad(static_cast<BYTE>(x * 30), static_cast<BYTE>(y * 50), static_cast<BYTE>(x * y)));
            }
        const HBITMAP sezione = im.MakeBitmap();
        ASSERT_NE(sezione, nullptr);
        BITMAP bm{};
        ASSERT_EQ(GetObject(sezione, sizeof bm, &bm), static_cast<int>(sizeof bm));
        EXPECT_EQ(bm.bmBitsPixel, bpp);
        ASSERT_NE(bm.bmBits, nullptr);
        EXPECT_EQ(std::memcmp(bm.bmBits, im.GetBits(), im.GetEffWidth() * 5), 0);

        CxImageZev ritorno;
        ritorno.Posizionamento = CQuadrotto(1, 2, 3, 4);
        ASSERT_TRUE(ritorno.CreateFromHBITMAP(sezione));
        EXPECT_EQ(ritorno.Posizionamento.xmax, 3); // the placement is not the bitmap's business
        EXPECT_EQ(ritorno.GetBpp(), bpp);
        EXPECT_TRUE(StessiPixel(ritorno, im));
        // And HBITMAP -> image -> HBITMAP: the same rows.
        const HBITMAP di_nuovo = ritorno.MakeBitmap();
        BITMAP bm2{};
        ASSERT_EQ(GetObject(di_nuovo, sizeof bm2, &bm2), static_cast<int>(sizeof bm2));
        EXPECT_EQ(std::memcmp(bm2.bmBits, bm.bmBits, static_cast<std::size_t>(bm.bmWidthBytes) * 5), 0);
        DeleteObject(di_nuovo);
        DeleteObject(sezione);
    }
    // A device bitmap for a DC arrives back as 24 bits with the same colours.
    CxImageZev im = SeiColori();
    Tela t(1, 1);
    const HBITMAP ddb = im.MakeBitmap(t.dc.GetSafeHdc());
    ASSERT_NE(ddb, nullptr);
    CxImageZev ritorno;
    ASSERT_TRUE(ritorno.CreateFromHBITMAP(ddb));
    EXPECT_EQ(ritorno.GetBpp(), 24);
    EXPECT_TRUE(StessiPixel(ritorno, im));
    DeleteObject(ddb);
    // A palette given with the bitmap replaces its colour table.
    CxImageZev grigio;
    grigio.Create(1, 1, 8);
    const HBITMAP s8 = grigio.MakeBitmap();
    LOGPALETTE lp{0x300, 1, {{10, 20, 30, 0}}};
    const HPALETTE pal = CreatePalette(&lp);
    ASSERT_TRUE(ritorno.CreateFromHBITMAP(s8, pal));
    EXPECT_EQ(Colore(ritorno.GetPixelColor(0, 0)), RGB(10, 20, 30));
    DeleteObject(pal);
    DeleteObject(s8);
    // Nothing to read: empty image, false.
    EXPECT_FALSE(ritorno.CreateFromHBITMAP(nullptr));
    EXPECT_FALSE(ritorno.IsValid());
}

TEST(DisegnoImmagine, TrattiSullaSezioneTornanoNellImmagine)
{
    // Strokes drawn on the section of an 8-bit image land on the nearest palette entry.
    CxImageZev im;
    im.Create(10, 10, 8);
    const HBITMAP sezione = im.MakeBitmap();
    CDC m;
    m.CreateCompatibleDC(nullptr);
    const HGDIOBJ prima = ::SelectObject(m.GetSafeHdc(), sezione);
    CPen bianca(PS_SOLID, 1, RGB(250, 250, 250));
    CPen* vecchia = m.SelectObject(&bianca);
    m.MoveTo(0, 9);
    m.LineTo(10, 9);
    m.SelectObject(vecchia);
    ::SelectObject(m.GetSafeHdc(), prima);
    ASSERT_TRUE(im.CreateFromHBITMAP(sezione));
    EXPECT_EQ(im.GetBpp(), 8);
    for (long x = 0; x < 10; ++x) {
        EXPECT_EQ(im.GetPixelIndex(x, 0), 250) << x; // device row 9 is the bottom row
        EXPECT_EQ(im.GetPixelIndex(x, 1), 0);
    }
    DeleteObject(sezione);
}
