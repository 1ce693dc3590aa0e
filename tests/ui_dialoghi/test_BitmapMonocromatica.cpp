// Pixel queries, counts and clearing on a monochrome bitmap made in memory.
#include <gtest/gtest.h>

#include "platform/gdi/CBitmap.h"
#include "ui/BitmapMonocromatica.h"

namespace {

// 10 x 3, every pixel set except (4, 1); rows are word-aligned, top row first.
void BitmapProva(CBitmap& b)
{
    const BYTE bit[6] = {0xFF, 0xC0, 0xF7, 0xC0, 0xFF, 0xC0};
    ASSERT_TRUE(b.CreateBitmap(10, 3, 1, 1, bit));
}

} // namespace

TEST(BitmapMonocromatica, PixelEBordi)
{
    CBitmap b;
    BitmapProva(b);
    CBitmapMonocromatica m(nullptr, static_cast<HBITMAP>(b.GetSafeHandle()));
    ASSERT_TRUE(m.HaBit());
    EXPECT_EQ(m.Larghezza(), 10);
    EXPECT_EQ(m.Altezza(), 3);
    EXPECT_TRUE(m.Pixel(0, 0));
    EXPECT_TRUE(m.Pixel(9, 2));
    EXPECT_FALSE(m.Pixel(4, 1));
    for (auto [x, y] : {std::pair{-1, 0}, {10, 0}, {0, -1}, {0, 3}}) EXPECT_FALSE(m.Pixel(x, y)) << x << "," << y;
}

TEST(BitmapMonocromatica, ContaECancellaFinoAllUltimaRigaEColonna)
{
    CBitmap b;
    BitmapProva(b);
    CBitmapMonocromatica m(nullptr, static_cast<HBITMAP>(b.GetSafeHandle()));
    // The whole bitmap, the last column and row included; ranges clipped to it.
    EXPECT_EQ(m.ContaPixel(0, 0, 10, 3), 29);
    EXPECT_EQ(m.ContaPixel(-5, -5, 100, 100), 29);
    EXPECT_EQ(m.ContaPixel(9, 0, 10, 3), 3);
    EXPECT_EQ(m.ContaPixel(5, 2, 5, 3), 0);
    m.CancellaPixel(8, 2, 50, 50);
    EXPECT_EQ(m.ContaPixel(0, 0, 10, 3), 27);
    EXPECT_FALSE(m.Pixel(9, 2));

    CArray<CRect, CRect&> rettangoli;
    CRect r(0, 0, 2, 2);
    rettangoli.Add(r);
    m.CancellaRettangoli(rettangoli, 1, 1); // x 1..2, y 1..2
    EXPECT_EQ(m.ContaPixel(0, 0, 10, 3), 23);
    EXPECT_FALSE(m.Pixel(1, 1));
    EXPECT_FALSE(m.Pixel(2, 2));
    EXPECT_TRUE(m.Pixel(0, 0));
    EXPECT_TRUE(m.Pixel(3, 1));
}

TEST(BitmapMonocromatica, SenzaBitmap)
{
    CBitmapMonocromatica m(nullptr, nullptr);
    EXPECT_FALSE(m.HaBit());
    EXPECT_FALSE(m.Pixel(0, 0));
    EXPECT_EQ(m.ContaPixel(0, 0, 10, 10), 0);
    CArray<CRect, CRect&> rettangoli;
    m.CancellaRettangoli(rettangoli, 0, 0);
}
