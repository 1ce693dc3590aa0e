// The working bitmap: sizes, .bmp files, archive form and the binary morphology.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <iterator>

#include "Disegni.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "support/Messaggi.h"

using Disegni::Disegna;
using Disegni::Righe;

namespace {

std::vector<BYTE> LeggiFile(const char* percorso)
{
    std::ifstream f(percorso, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(f), {});
}

unsigned long U32(const std::vector<BYTE>& b, std::size_t i)
{
    return b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) | (static_cast<unsigned long>(b[i + 3]) << 24);
}

unsigned U16(const std::vector<BYTE>& b, std::size_t i)
{
    return b[i] | (b[i + 1] << 8);
}

} // namespace

TEST(CZevBitmap, TabelleEPosizioni)
{
    CZevBitmap b(10, 5);
    EXPECT_EQ(b.Riga(), 12);
    EXPECT_EQ(b.Dimensione(), 60);
    b.ImpostaPixel(3, 2, 7);
    EXPECT_EQ(b.Bits()[27], 7);
    EXPECT_EQ(b.ValorePixel(3, 2), 7);
    int x = 0, y = 0;
    b.CoordinateDaIndice(27, x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 2);
    // Outside the buffer: nothing written, 0 read, pointers held at the ends.
    b.ImpostaPixel(-1, 0, 9);
    b.ImpostaPixel(0, 5, 9);
    EXPECT_EQ(b.ValorePixel(0, 5), 0);
    EXPECT_EQ(b.PuntatorePixel(-3, -3), b.Bits());
    EXPECT_EQ(b.PuntatorePixel(100, 100), b.Bits() + 59);
    EXPECT_STREQ(b.GetRuntimeClass()->m_lpszClassName, "CZevBitmap");
    EXPECT_EQ(b.GetRuntimeClass()->m_wSchema, 0u);
    CObject* nuovo = RUNTIME_CLASS(CZevBitmap)->m_pfnCreateObject();
    delete nuovo;
}

TEST(CZevBitmap, SenzaBitmapAvvisa)
{
    MessaggiRegistrati m;
    CZevBitmap b;
    EXPECT_FALSE(b.Dilata());
    EXPECT_EQ(b.PixelPiuDenso(), -1);
    EXPECT_TRUE(b.Vuota());
    EXPECT_FALSE(b.Salva((CartellaTest() + "x.bmp")));
    ASSERT_EQ(m.Mostrati().size(), 4u);
    EXPECT_EQ(m.Mostrati()[0].testo, "ERROR: bitmap not loaded!");
    EXPECT_EQ(m.Mostrati()[0].titolo, "CBitmap.Profile");
    EXPECT_EQ(m.Mostrati()[0].tipo, MB_OK | MB_ICONERROR);
    EXPECT_EQ(m.Mostrati()[3].titolo, "CBitmap.Save");
}

TEST(CZevBitmap, SalvaDieciPerDieci)
{
    CZevBitmap b(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) b.ImpostaPixel(x, y, static_cast<BYTE>(x * 20 + y));
    const CString percorso = CartellaTest() + "dieci.bmp";
    ASSERT_TRUE(b.Salva(percorso));
    const std::vector<BYTE> f = LeggiFile(percorso);
    ASSERT_EQ(f.size(), 1198u);
    EXPECT_EQ(U16(f, 0), 0x4D42u);
    EXPECT_EQ(U32(f, 2), 1198u);
    EXPECT_EQ(U32(f, 6), 0u);
    EXPECT_EQ(U32(f, 10), 1078u);
    EXPECT_EQ(U32(f, 14), 40u);
    EXPECT_EQ(U32(f, 18), 10u);
    EXPECT_EQ(U32(f, 22), 10u);
    EXPECT_EQ(U16(f, 26), 1u);
    EXPECT_EQ(U16(f, 28), 8u);
    EXPECT_EQ(U32(f, 30), 0u);
    EXPECT_EQ(U32(f, 34), 120u);
    EXPECT_EQ(U32(f, 54 + 4 * 200), 0x00C8C8C8u); // grey palette
    EXPECT_EQ(f[1078 + 12 * 3 + 4], 4 * 20 + 3);  // bottom row first
    // Read back with the 8-bit check: the same pixels; saved again: the same bytes.
    CZevBitmap c;
    ASSERT_TRUE(c.Carica(percorso, true));
    EXPECT_EQ(Righe(c), Righe(b));
    EXPECT_EQ(c.ValorePixel(9, 9), 189);
    ASSERT_TRUE(c.Salva(percorso));
    EXPECT_EQ(LeggiFile(percorso), f);
}

TEST(CZevBitmap, CaricaRifiuti)
{
    MessaggiRegistrati m;
    CxImage colori;
    colori.Create(4, 4, 24);
    const CString a24 = CartellaTest() + "colori.bmp";
    ASSERT_TRUE(colori.Save(a24, CXIMAGE_FORMAT_BMP));
    CZevBitmap b(3, 3);
    EXPECT_FALSE(b.Carica(a24, true));
    EXPECT_EQ(b.Bits(), nullptr);
    // Without the check other depths arrive as grey levels.
    EXPECT_TRUE(b.Carica(a24, false));
    EXPECT_EQ(b.Larghezza(), 4);
    const std::string lungo(300, 'a');
    EXPECT_FALSE(b.Carica(lungo.c_str(), true));
    const CString manca = CartellaTest() + "manca.bmp";
    EXPECT_FALSE(b.Carica(manca, true));
    const CString finto = CartellaTest() + "finto.bmp";
    std::ofstream(static_cast<const char*>(finto)) << "not a bitmap";
    EXPECT_FALSE(b.Carica(finto, true));
    const auto t = m.Testi();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0], "ERROR: bitmap must be 8 bits.");
    EXPECT_EQ(t[1], "ERROR: bad bitmap file name");
    EXPECT_EQ(t[2], "ERROR: cannot open\n" + manca + "\nfor reading.");
    EXPECT_EQ(t[3], "ERROR:\n" + finto + "\nis not a valid bitmap file.");
    EXPECT_EQ(m.Mostrati()[0].titolo, "CBitmap.Load");
}

TEST(CZevBitmap, Archivio)
{
    auto scrivi = [](CZevBitmap& b) {
        CMemFile f;
        {
            CArchive ar(&f, CArchive::store);
            b.Serialize(ar);
            ar.Close();
        }
        const UINT n = static_cast<UINT>(f.GetLength());
        BYTE* dati = f.Detach();
        std::vector<BYTE> v(dati, dati + n);
        std::free(dati);
        return v;
    };
    CZevBitmap vuota;
    EXPECT_EQ(scrivi(vuota), std::vector<BYTE>(4, 0));
    CZevBitmap b;
    Disegna(b, {"#..", ".#.", "..#"});
    const std::vector<BYTE> dati = scrivi(b);
    ASSERT_EQ(dati.size(), 4u + 12 * 3); // 16-bit sizes, then 24-bit rows of 12 bytes
    EXPECT_EQ(dati[0], 3);
    EXPECT_EQ(dati[4], 0); // bottom row first: its first pixel is clear
    EXPECT_EQ(dati[4 + 6], 255);
    std::vector<BYTE> copia(dati);
    CMemFile f(copia.data(), static_cast<UINT>(copia.size()));
    CArchive ar(&f, CArchive::load);
    CZevBitmap letta;
    letta.Serialize(ar);
    EXPECT_EQ(Righe(letta), Righe(b));
    // Cut short: the archive's own exception, the object left empty.
    std::vector<BYTE> corto(dati.begin(), dati.begin() + 10);
    CMemFile fc(corto.data(), static_cast<UINT>(corto.size()));
    CArchive arc(&fc, CArchive::load);
    CZevBitmap rotta;
    bool lanciata = false;
    try {
        rotta.Serialize(arc);
    } catch (CArchiveException* e) {
        lanciata = true;
        e->Delete();
    }
    EXPECT_TRUE(lanciata);
    EXPECT_EQ(rotta.Bits(), nullptr);
}

TEST(CZevBitmap, Morfologia)
{
    CZevBitmap b;
    // Dilation of a lone pixel: its eight neighbours, not itself.
    Disegna(b, {".....", ".....", "..#..", ".....", "....."});
    ASSERT_TRUE(b.Dilata());
    EXPECT_EQ(Righe(b), (std::vector<std::string>{".....", ".###.", ".#.#.", ".###.", "....."}));
    // Erosion keeps only pixels whose ring is full.
    Disegna(b, {".....", ".###.", ".###.", ".###.", "....."});
    EXPECT_TRUE(b.Erodi());
    EXPECT_EQ(Righe(b), (std::vector<std::string>{".....", ".....", "..#..", ".....", "....."}));
    EXPECT_EQ(b.PixelPiuDenso(), 2 * 8 + 2); // the centre
    EXPECT_TRUE(b.Erodi());
    EXPECT_TRUE(b.Vuota());
    EXPECT_FALSE(b.Erodi());
    EXPECT_EQ(b.PixelPiuDenso(), -1);
    // Boundary of a filled square: a ring one pixel wide (the last row is outside the inner range).
    Disegna(b, {"......", "......", ".####.", ".####.", ".####.", ".####.", "......"});
    ASSERT_TRUE(b.EstraiBordi());
    EXPECT_EQ(Righe(b), (std::vector<std::string>{"......", "......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}));
    // Densest pixel: first in scan order among equals.
    Disegna(b, {"......", ".###..", ".###..", ".###..", "......"});
    EXPECT_EQ(b.PixelPiuDenso(), 2 * 8 + 2);
    // Isolated points flip; frame, inversion and threshold.
    Disegna(b, {".....", ".....", "..#..", ".....", "....."});
    b.TogliPuntiIsolati();
    EXPECT_TRUE(b.Vuota());
    b.RiempiCornice(1, 1, 1, 1, 255);
    EXPECT_EQ(Righe(b), (std::vector<std::string>{"#####", "#...#", "#...#", "#...#", "#####"}));
    b.RiempiCornice(9, 9, 0, 0, 0); // more than the height: the whole height
    EXPECT_TRUE(b.Vuota());
    b.ImpostaPixel(1, 1, 200);
    b.ImpostaPixel(2, 1, 100);
    b.Binarizza(150, 255);
    EXPECT_EQ(b.ValorePixel(1, 1), 255);
    EXPECT_EQ(b.ValorePixel(2, 1), 0);
    b.Inverti();
    EXPECT_EQ(b.ValorePixel(1, 1), 0);
    EXPECT_EQ(b.Bits()[7], 255); // padding bytes too
}

TEST(CZevBitmap, CopiaEMemoria)
{
    CZevBitmap a;
    Disegna(a, {"#..", ".##"});
    CZevBitmap b(7, 7);
    b.Copia(a);
    EXPECT_EQ(Righe(b), Righe(a));
    CZevBitmap c;
    ASSERT_TRUE(c.CaricaDaMemoria(3, 2, a.Bits()));
    EXPECT_EQ(Righe(c), Righe(a));
    // A packed DIB of another depth arrives as grey levels.
    CxImage im;
    im.Create(2, 1, 24);
    im.SetPixelColor(1, 0, RGBQuad(255, 255, 255));
    const std::vector<BYTE> dib = im.CopyToDIB();
    CZevBitmap d;
    EXPECT_TRUE(d.AssegnaDaDib(dib.data(), dib.size()));
    EXPECT_EQ(d.ValorePixel(1, 0), 255);
    EXPECT_FALSE(d.AssegnaDaDib(nullptr, 0));
    std::unique_ptr<BITMAPINFOHEADER> h(CZevBitmap::InfoBitmap24(5, 3));
    EXPECT_EQ(h->biBitCount, 24);
    EXPECT_EQ(h->biSizeImage, 16u * 3);
}
