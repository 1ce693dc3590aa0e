// The character image workbench's grey-level operations, with the indices typed by the user kept
// inside the image and the refused cases (equal calibration columns, buffers of another size).
#include <gtest/gtest.h>

#include <vector>

#include "text/dialogs/ImmaginiCaratteri.h"

namespace {
struct Immagine
{
    std::vector<uint8_t> dati;
    PixelGrigi p;
    Immagine(int w, int h, uint8_t v = 0) : dati(static_cast<size_t>((w + 3) / 4 * 4) * h, v)
    {
        p = PixelGrigi{dati.data(), w, h, (w + 3) / 4 * 4};
    }
};
} // namespace

TEST(ImmaginiCaratteri, OperazioniETagli)
{
    Immagine a(6, 4), b(6, 4), c(6, 4, 100), altra(5, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) a.p.At(x, y) = static_cast<uint8_t>(40 * x);
    ASSERT_TRUE(BinarizzaGrigi(a.p, b.p, 100, true));
    EXPECT_EQ(b.p.At(2, 0), 0);
    EXPECT_EQ(b.p.At(3, 0), 255);
    ASSERT_TRUE(CombinaGrigi(a.p, c.p, b.p, true));
    EXPECT_EQ(b.p.At(5, 1), 255);
    EXPECT_EQ(b.p.At(1, 1), 140);
    ASSERT_TRUE(CombinaGrigi(a.p, c.p, b.p, false));
    EXPECT_EQ(b.p.At(1, 1), 0);
    EXPECT_EQ(b.p.At(4, 1), 60);
    EXPECT_FALSE(CombinaGrigi(a.p, altra.p, b.p, true));

    // The gain falls from k at the first column to 1 at the last; columns beyond the image are
    // taken as its border, equal columns are refused.
    ASSERT_TRUE(CalibraColonne(a.p, b.p, 0, 400, 3));
    EXPECT_EQ(b.p.At(5, 0), 200);
    EXPECT_EQ(b.p.At(0, 0), 0);
    EXPECT_GT(b.p.At(2, 0), 80);
    EXPECT_FALSE(CalibraColonne(a.p, b.p, 7, 9, 3));
    EXPECT_FALSE(CalibraColonne(a.p, b.p, 2, 2, 3));

    Immagine piena(6, 4, 9), tagliata(6, 4);
    ASSERT_TRUE(RifilaBordi(piena.p, tagliata.p, 1, 0, 1, 0));
    int rimasti = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) rimasti += tagliata.p.At(x, y) != 0;
    // Rows 1 and 2, columns 1 to 4.
    EXPECT_EQ(rimasti, 2 * 4);
    ASSERT_TRUE(RifilaBordi(piena.p, tagliata.p, 1000, -5, 99, 99));
    EXPECT_EQ(IstogrammaGrigi(tagliata.p)[0], 24u);
    EXPECT_EQ(IstogrammaGrigi(a.p)[40], 4u);
}
