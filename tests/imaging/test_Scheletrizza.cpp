// Thinning of 1-bit pictures by the image class.
#include <gtest/gtest.h>

#include "Disegni.h"

using Disegni::Righe;
using Disegni::UnBit;

TEST(Scheletrizza, FigureNote)
{
    struct Caso
    {
        const char* nome;
        std::vector<std::string> prima, dopo;
    } casi[] = {
        {"bar 3 x 8",
         {"............", "............", "..########..", "..########..", "..########..", "............", "............"},
         {"............", "............", "............", "...######...", "............", "............", "............"}},
        {"square 5 x 5",
         {".......", ".#####.", ".#####.", ".#####.", ".#####.", ".#####.", "......."},
         {".......", ".......", ".......", "...#...", ".......", ".......", "......."}},
        {"L of thick strokes",
         {"..........", ".###......", ".###......", ".###......", ".########.", ".########.", ".########.", ".........."},
         {"..........", "..........", "..#.......", "..#.......", "..#.......", "...#####..", "..........", ".........."}},
        {"one-pixel line unchanged",
         {"........", ".######.", "........"},
         {"........", ".######.", "........"}},
    };
    for (const Caso& c : casi) {
        CxImageZev im = UnBit(c.prima);
        EXPECT_TRUE(im.Scheletrizza()) << c.nome;
        EXPECT_EQ(Righe(im), c.dopo) << c.nome;
        EXPECT_EQ(im.GetProgress(), 100) << c.nome;
    }
}

TEST(Scheletrizza, BordoIntattoERifiuti)
{
    // Without a selection the outermost rows and columns are never changed.
    CxImageZev pieno = UnBit({"######", "######", "######", "######", "######"});
    ASSERT_TRUE(pieno.Scheletrizza());
    const auto r = Righe(pieno);
    EXPECT_EQ(r.front(), "######");
    EXPECT_EQ(r.back(), "######");
    for (const auto& riga : r) {
        EXPECT_EQ(riga.front(), '#');
        EXPECT_EQ(riga.back(), '#');
    }
    // Not 1 bit, or empty: refused and unchanged.
    CxImageZev colori;
    colori.Create(4, 4, 24);
    colori.SetPixelColor(1, 1, RGBQuad(255, 255, 255));
    EXPECT_FALSE(colori.Scheletrizza());
    EXPECT_EQ(colori.GetPixelColor(1, 1).rgbRed, 255);
    CxImageZev vuota;
    EXPECT_FALSE(vuota.Scheletrizza());
    // The escape flag stops before the first pass.
    CxImageZev fermata = UnBit({".......", ".#####.", ".#####.", ".#####.", "......."});
    const auto prima = Righe(fermata);
    fermata.SetEscape(1);
    EXPECT_TRUE(fermata.Scheletrizza());
    EXPECT_EQ(Righe(fermata), prima);
}

TEST(Scheletrizza, SelezioneAlBordoNonEsceDallImmagine)
{
    // A selection touching the image edge: neighbours outside read as clear.
    CxImageZev im = UnBit({"#####", "#####", "#####", "#####"});
    im.SelectionCreate();
    RECT tutto{0, 4, 5, 0};
    im.SelectionAddRect(tutto);
    EXPECT_TRUE(im.Scheletrizza());
    int accesi = 0;
    for (const auto& r : Righe(im))
        for (char c : r) accesi += c == '#';
    EXPECT_GT(accesi, 0);
    EXPECT_LT(accesi, 20);
}
