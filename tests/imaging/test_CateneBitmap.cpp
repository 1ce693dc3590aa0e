// Chains of pixels, line cleaning, chains to points and line drawing.
#include <gtest/gtest.h>

#include "Disegni.h"
#include "platform/core/Hooks.h"

using Disegni::Disegna;
using Disegni::Righe;

namespace {

// The chains as (x, y) lists, in the order they were stored (top of the array first).
std::vector<std::vector<std::pair<int, int>>> Catene(const CZevBitmap& b, const std::vector<int>& indici, int contatore)
{
    std::vector<std::vector<std::pair<int, int>>> catene(1);
    for (int i = static_cast<int>(indici.size()) - 1; i >= contatore; --i) {
        if (indici[static_cast<std::size_t>(i)] == 0) {
            catene.emplace_back();
            continue;
        }
        int x, y;
        b.CoordinateDaIndice(indici[static_cast<std::size_t>(i)], x, y);
        catene.back().push_back({x, y});
    }
    catene.pop_back();
    return catene;
}

const std::vector<std::string> Croce = {".......", "...#...", "...#...", ".#####.", "...#...", "...#...", "......."};

} // namespace

TEST(CateneBitmap, CroceInTreCatene)
{
    CZevBitmap b;
    Disegna(b, Croce);
    std::vector<int> indici(20, -7);
    int contatore = 20;
    ASSERT_TRUE(b.EstraiCatene(indici.data(), contatore));
    EXPECT_EQ(contatore, 20 - 9 - 3);
    using V = std::vector<std::pair<int, int>>;
    const auto c = Catene(b, indici, contatore);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0], (V{{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}}));
    EXPECT_EQ(c[1], (V{{1, 3}, {2, 3}}));
    EXPECT_EQ(c[2], (V{{4, 3}, {5, 3}}));
    EXPECT_TRUE(b.Vuota());
    // Too small an array: refused.
    Disegna(b, Croce);
    std::vector<int> poco(11);
    int c2 = 11;
    EXPECT_FALSE(b.EstraiCatene(poco.data(), c2));
    // A chain start on a clear pixel.
    int c3 = 11;
    EXPECT_FALSE(b.SeguiCatena(0, poco.data(), c3));
}

TEST(CateneBitmap, CateneDaEstremi)
{
    CZevBitmap b;
    // A T: from the left end the walk reaches the junction and stops there; the branches follow.
    Disegna(b, {".......", ".#####.", "...#...", "...#...", "......."});
    std::vector<int> indici(30);
    int contatore = 30;
    AzzeraStatoTasti();
    ASSERT_TRUE(b.EstraiCateneDaEstremi(indici.data(), contatore));
    EXPECT_TRUE(b.Vuota());
    const auto c = Catene(b, indici, contatore);
    std::size_t pixel = 0;
    for (const auto& k : c) pixel += k.size();
    EXPECT_EQ(pixel, 7u);
    EXPECT_GE(c.size(), 2u);
    EXPECT_EQ(c[0].front(), (std::pair<int, int>{3, 1})); // the stem's end comes first in scan order
    // Esc during the work stops it.
    Disegna(b, {".......", ".#####.", "......."});
    ImpostaStatoTasto(0x1B, true);
    contatore = 30;
    EXPECT_FALSE(b.EstraiCateneDaEstremi(indici.data(), contatore));
    ImpostaStatoTasto(0x1B, false);
    AzzeraStatoTasti();
}

TEST(CateneBitmap, Pulizia)
{
    struct Caso
    {
        const char* nome;
        void (*operazione)(CZevBitmap&);
        std::vector<std::string> prima, dopo;
    } casi[] = {
        // Cleared in scan order: the line runs away from its left end; its last pixel has no neighbour left.
        {"prune an open line", [](CZevBitmap& b) { b.PotaEstremi(500); },
         {"......", ".####.", "......", "......"}, {"......", "....#.", "......", "......"}},
        {"prune keeps a ring", [](CZevBitmap& b) { b.PotaEstremi(500); },
         {".....", ".###.", ".#.#.", ".###.", "....."}, {".....", ".###.", ".#.#.", ".###.", "....."}},
        {"corner up-right cleared", [](CZevBitmap& b) { b.TogliSpigoli(); },
         {".....", "..#..", "..##.", ".....", "....."}, {".....", "..#..", "...#.", ".....", "....."}},
        {"corner left-up kept", [](CZevBitmap& b) { b.TogliSpigoli(); },
         {".....", "..#..", ".##..", ".....", "....."}, {".....", "..#..", ".##..", ".....", "....."}},
        {"double point", [](CZevBitmap& b) { b.TogliPuntiDoppi(); },
         {".....", ".##..", "..#..", ".....", "....."}, {".....", ".##..", ".....", ".....", "....."}},
        {"middle point", [](CZevBitmap& b) { b.TogliPuntiMediani(); },
         {".....", ".###.", "..#..", ".....", "....."}, {".....", ".#.#.", "..#..", ".....", "....."}},
    };
    for (const Caso& c : casi) {
        CZevBitmap b;
        Disegna(b, c.prima);
        c.operazione(b);
        EXPECT_EQ(Righe(b), c.dopo) << c.nome;
    }
}

TEST(CateneBitmap, CateneInPunti)
{
    CZevBitmap b(10, 10); // stride 12
    const int indici[] = {0, 2 * 12 + 3, 2 * 12 + 4, 0, 5 * 12 + 1, 5 * 12 + 2, 5 * 12 + 3};
    // Top index 7, bottom index -1: every entry; chains read from the top.
    POINT p[16];
    const int n = b.CateneInPunti(indici, 7, -1, p, true, 16);
    const LONG S = CZevBitmap::Separatore;
    const std::vector<std::pair<LONG, LONG>> atteso = {{3, 5}, {2, 5}, {1, 5}, {3, 5}, {S, S}, {4, 2}, {3, 2}, {4, 2}, {S, S}, {S, S}};
    ASSERT_EQ(n, static_cast<int>(atteso.size()));
    for (int i = 0; i < n; ++i) EXPECT_EQ((std::pair<LONG, LONG>{p[i].x, p[i].y}), atteso[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(b.CateneInPunti(indici, 7, -1, p, false, 16), 8);
    EXPECT_EQ(b.CateneInPunti(indici, 7, -1, p, true, 9), -1);
}

TEST(CateneBitmap, DisegnaLinea)
{
    struct Caso
    {
        int x1, y1, x2, y2;
        std::vector<std::string> atteso;
    } casi[] = {
        // Minor steps in 16.16 from the pixel's middle: 0, 0.5, 1, 1.5, 2 → 0, 1, 1, 2, 2.
        {0, 0, 4, 2, {".....", ".....", "...##", ".##..", "#...."}},
        {1, 0, 2, 4, {"..#..", "..#..", "..#..", ".#...", ".#..."}},
        {4, 4, 0, 2, {"...##", ".##..", "#....", ".....", "....."}},
        {2, 2, 2, 2, {".....", ".....", "..#..", ".....", "....."}},
        {-3, 1, 7, 1, {".....", ".....", ".....", "#####", "....."}},
    };
    for (const Caso& c : casi) {
        CZevBitmap b(5, 5);
        b.DisegnaLinea(c.x1, c.y1, c.x2, c.y2, 255);
        EXPECT_EQ(Righe(b), c.atteso) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}
