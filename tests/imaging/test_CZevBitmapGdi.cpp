// The working bitmap as a GDI bitmap: its section, handles taken over, drawing into a DC.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Disegni.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DCRegistratore.h"
#include "support/Messaggi.h"

namespace {

// A bottom-up (or top-down) DIB section of the given depth; colour tables are grey.
HBITMAP Sezione(int w, int h, WORD bpp, void** bits, bool dallAlto = false)
{
    std::vector<BYTE> info(DimensioneBitmapInfo(256));
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = w;
    bi->bmiHeader.biHeight = dallAlto ? -h : h;
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = bpp;
    bi->bmiHeader.biCompression = BI_RGB;
    for (int i = 0; i < 256; ++i) {
        const BYTE g = static_cast<BYTE>(255 - i); // reversed, to tell it from the one Crea makes
        const RGBQUAD c{g, g, g, 0};
        std::memcpy(info.data() + sizeof(BITMAPINFOHEADER) + 4 * i, &c, 4);
    }
    return CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, bits, nullptr, 0);
}

bool Esiste(HBITMAP h) { return GetObjectType(h) == OBJ_BITMAP; }

} // namespace

TEST(CZevBitmapGdi, CreaUnaSezioneVera)
{
    CZevBitmap b(10, 3);
    ASSERT_NE(b.Bitmap(), nullptr);
    BITMAP bm{};
    ASSERT_EQ(GetObject(b.Bitmap(), sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel, 8);
    EXPECT_EQ(bm.bmWidthBytes, 12);
    EXPECT_EQ(bm.bmBits, b.Bits());
    EXPECT_EQ(b.RecordBitmap().bmWidth, 10);
    // The bytes are the section's: a DC with it selected sees them as greys, bottom row last.
    b.ImpostaPixel(2, 0, 200);
    CDC m;
    m.CreateCompatibleDC(nullptr);
    const HGDIOBJ prima = SelectObject(m.GetSafeHdc(), b.Bitmap());
    EXPECT_EQ(m.GetPixel(2, 2), RGB(200, 200, 200));
    m.SetPixelV(0, 0, RGB(7, 7, 7)); // top-left
    SelectObject(m.GetSafeHdc(), prima);
    EXPECT_EQ(b.ValorePixel(0, 2), 7);
    // Released: the handle goes with it.
    const HBITMAP h = b.Bitmap();
    b.Rilascia();
    EXPECT_FALSE(Esiste(h));
    EXPECT_EQ(b.Bitmap(), nullptr);
}

TEST(CZevBitmapGdi, AssegnaUnHandle)
{
    MessaggiRegistrati m;
    // An 8-bit section is taken over as it is: same memory, same palette when saved.
    void* bits = nullptr;
    const HBITMAP otto = Sezione(5, 2, 8, &bits);
    static_cast<BYTE*>(bits)[8 + 1] = 33; // row 1, column 1
    CZevBitmap b;
    ASSERT_TRUE(b.Assegna(otto, true));
    EXPECT_EQ(b.Bitmap(), otto);
    EXPECT_EQ(b.Bits(), bits);
    EXPECT_EQ(b.Riga(), 8);
    EXPECT_EQ(b.ValorePixel(1, 1), 33);
    const CString percorso = CartellaTest() + "sezione.bmp";
    ASSERT_TRUE(b.Salva(percorso));
    CxImage letta;
    ASSERT_TRUE(letta.Load(percorso, CXIMAGE_FORMAT_BMP));
    EXPECT_EQ(letta.GetPaletteColor(33).rgbRed, 255 - 33);

    // With the check a 24-bit section is refused and stays the caller's.
    const HBITMAP ventiquattro = Sezione(3, 2, 24, &bits);
    static_cast<BYTE*>(bits)[0] = 255; // bottom-left: blue 255
    EXPECT_FALSE(b.Assegna(ventiquattro, true));
    EXPECT_EQ(b.Bits(), nullptr);
    EXPECT_FALSE(Esiste(otto)); // the previous one was released
    ASSERT_TRUE(Esiste(ventiquattro));
    ASSERT_EQ(m.Mostrati().size(), 1u);
    EXPECT_EQ(m.Mostrati()[0].testo, "ERROR: bitmap must be 8 bits.");
    EXPECT_EQ(m.Mostrati()[0].titolo, "CBitmap.Load");
    // Without it the pixels become grey levels in a section of its own, and the handle is consumed.
    ASSERT_TRUE(b.Assegna(ventiquattro, false));
    EXPECT_FALSE(Esiste(ventiquattro));
    EXPECT_EQ(b.Larghezza(), 3);
    EXPECT_EQ(b.Riga(), 4);
    EXPECT_EQ(b.ValorePixel(0, 0), (29 * 255 + 128) >> 8);
    EXPECT_EQ(b.ValorePixel(1, 0), 0);
    // A device bitmap likewise.
    CBitmap ddb;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    ddb.CreateCompatibleBitmap(&dc, 4, 4);
    CBitmap* vecchia = dc.SelectObject(&ddb);
    dc.FillSolidRect(0, 0, 4, 4, RGB(255, 255, 255));
    dc.SelectObject(vecchia);
    ASSERT_TRUE(b.Assegna(static_cast<HBITMAP>(ddb.Detach()), false));
    EXPECT_EQ(b.ValorePixel(3, 3), 255);
    // A top-down 8-bit section keeps its indices, put bottom-up.
    const HBITMAP giu = Sezione(2, 2, 8, &bits, true);
    static_cast<BYTE*>(bits)[0] = 9; // top-left
    ASSERT_TRUE(b.Assegna(giu, true));
    EXPECT_EQ(b.ValorePixel(0, 1), 9);
    EXPECT_EQ(b.ValorePixel(0, 0), 0);
    // Nothing readable.
    EXPECT_FALSE(b.Assegna(nullptr, false));
    EXPECT_EQ(m.Mostrati().size(), 1u);
}

TEST(CZevBitmapGdi, DisegnaCentratoInScalaIntera)
{
    CZevBitmap b;
    Disegni::Disegna(b, {"#..", ".#."});
    b.ImpostaPixel(2, 1, 100);
    // 30 x 20 for a 3 x 2 bitmap: scale 10; centre (15, 10); pixel (x, y) at (15 + (x - 1) 10, 10 - (y - 1) 10).
    struct Caso
    {
        RECT r;
        int punti;
        POINT primo;  // pixel (0, 0)
        POINT ultimo; // pixel (2, 1)
    };
    const Caso casi[] = {
        {{0, 0, 30, 20}, 6, {5, 20}, {25, 10}},
        {{0, 0, 31, 29}, 6, {5, 24}, {25, 14}},     // scale min(10, 14) = 10, centre (15, 14)
        {{100, 50, 106, 52}, 6, {102, 52}, {104, 51}}, // scale min(2, 1) = 1, centre (103, 51)
        {{0, 0, 2, 100}, 1, {1, 50}, {1, 50}},      // narrower than the bitmap: scale 0, one point
    };
    for (const Caso& c : casi) {
        CDCRegistratore dc(200, 200);
        ASSERT_TRUE(b.Disegna(&dc, c.r.left, c.r.top, c.r.right, c.r.bottom));
        const auto pixel = dc.DiTipo(TipoRecordDC::Pixel);
        ASSERT_EQ(static_cast<int>(pixel.size()), c.punti) << c.r.right;
        EXPECT_EQ(pixel.front()->punti[0], CPoint(c.primo)) << c.r.right;
        EXPECT_EQ(pixel.front()->colore, c.punti == 1 ? RGB(0, 100, 0) : RGB(0, 0, 0));
        EXPECT_EQ(pixel.back()->punti[0], CPoint(c.ultimo)) << c.r.right;
        EXPECT_EQ(pixel.back()->colore, RGB(0, 100, 0));
    }
    // On a memory DC: one device pixel per bitmap pixel, the rest untouched.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, 30, 20);
    CBitmap* vecchia = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, 30, 20, RGB(255, 255, 255));
    ASSERT_TRUE(b.Disegna(&dc, 0, 0, 30, 20));
    EXPECT_EQ(dc.GetPixel(5, 10), RGB(0, 255, 0));  // pixel (0, 1)
    EXPECT_EQ(dc.GetPixel(15, 10), RGB(0, 0, 0));   // pixel (1, 1)
    EXPECT_EQ(dc.GetPixel(15, 20 - 1), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(6, 10), RGB(255, 255, 255));
    dc.SelectObject(vecchia);
}

TEST(CZevBitmapGdi, DisegnaSenzaDCOSenzaBitmap)
{
    MessaggiRegistrati m;
    CZevBitmap b(2, 2);
    EXPECT_FALSE(b.Disegna(nullptr, 0, 0, 10, 10));
    CZevBitmap vuota;
    CDCRegistratore dc;
    EXPECT_FALSE(vuota.Disegna(&dc, 0, 0, 10, 10));
    ASSERT_EQ(m.Mostrati().size(), 2u);
    EXPECT_EQ(m.Mostrati()[0].testo, "ERROR: invalid DC!");
    EXPECT_EQ(m.Mostrati()[0].titolo, "CBitmap.Draw");
    EXPECT_EQ(m.Mostrati()[1].testo, "ERROR: bitmap not loaded!");
    EXPECT_EQ(dc.Record().size(), 0u);
}
