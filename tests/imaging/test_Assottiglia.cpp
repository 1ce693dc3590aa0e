// Thinning, fills, shapes and scan lines of the working bitmap.
#include <gtest/gtest.h>

#include "Disegni.h"
#include "support/Messaggi.h"

using Disegni::Disegna;
using Disegni::Righe;
using R = std::vector<std::string>;

TEST(Assottiglia, FigureNote)
{
    struct Caso
    {
        const char* nome;
        R prima, dopo;
    } casi[] = {
        {"square 5 x 5", {".......", ".#####.", ".#####.", ".#####.", ".#####.", ".#####.", "......."},
         {".......", ".......", ".......", "...#...", ".......", ".......", "......."}},
        {"bar 3 x 10", {"............", ".##########.", ".##########.", ".##########.", "............"},
         {"............", "............", "..########..", "............", "............"}},
        {"line one pixel wide", {"........", ".######.", "........"}, {"........", ".######.", "........"}},
        {"pixels on the edge", {"###", "###", "###"}, {"...", ".#.", "..."}},
    };
    for (const Caso& c : casi) {
        CZevBitmap b;
        Disegna(b, c.prima);
        ASSERT_TRUE(b.Assottiglia()) << c.nome;
        EXPECT_EQ(Righe(b), c.dopo) << c.nome;
        // Into another bitmap: the source stays as it was.
        CZevBitmap s, d;
        Disegna(s, c.prima);
        ASSERT_TRUE(s.AssottigliaIn(d));
        EXPECT_EQ(Righe(d), c.dopo) << c.nome;
        EXPECT_EQ(Righe(s), c.prima) << c.nome;
    }
}

TEST(Assottiglia, TabellaEssenziali)
{
    int n = 0;
    for (int c = 0; c < 256; ++c) n += PixelEssenziale(c);
    EXPECT_EQ(n, 123);
    EXPECT_FALSE(PixelEssenziale(0));
    EXPECT_FALSE(PixelEssenziale(1 | 2 | 4));   // one group below
    EXPECT_TRUE(PixelEssenziale(2 | 32));       // below and above
    EXPECT_TRUE(PixelEssenziale(1 | 16));       // opposite corners
    EXPECT_FALSE(PixelEssenziale(1 | 2 | 128)); // a corner joined by its two sides
}

TEST(Riempimenti, Parita)
{
    CZevBitmap b;
    Disegna(b, {".......", ".#####.", ".#...#.", ".#...#.", ".#...#.", ".#####.", "......."});
    EXPECT_TRUE(b.RiempiInterno(255));
    EXPECT_EQ(Righe(b), (R{".......", ".#####.", ".#####.", ".#####.", ".#####.", ".#####.", "......."}));
    // A lone vertical line: its middle pixels cross, its ends only touch.
    Disegna(b, {".......", "...#...", "...#...", "...#...", "...#...", "...#...", "......."});
    EXPECT_FALSE(b.RiempiInterno(255));
    // Row by row: each row of the ring is filled alone.
    Disegna(b, {".......", ".#####.", ".#...#.", ".#...#.", ".#...#.", ".#####.", "......."});
    EXPECT_TRUE(b.RiempiRighe(1, 255));
    EXPECT_EQ(Righe(b)[3], ".#####.");
}

TEST(Riempimenti, DaiBordiEIngrossa)
{
    struct Caso
    {
        const char* nome;
        bool (*operazione)(CZevBitmap&);
        R prima, dopo;
        bool risultato;
    } casi[] = {
        {"right of the first", [](CZevBitmap& b) { return b.RiempiDaiBordi(1, 0, false); }, {"..#...", "......"}, {"..####", "......"}, true},
        {"left of the last", [](CZevBitmap& b) { return b.RiempiDaiBordi(-1, 0, false); }, {"...#..", "......"}, {"####..", "......"}, true},
        {"half width", [](CZevBitmap& b) { return b.RiempiDaiBordi(1, 0, true); }, {"....#.", "..#..."}, {"....#.", "..####"}, true},
        {"upwards", [](CZevBitmap& b) { return b.RiempiDaiBordi(0, 1, false); }, {"..", "..", "#.", ".."}, {"#.", "#.", "#.", ".."}, true},
        {"downwards", [](CZevBitmap& b) { return b.RiempiDaiBordi(0, -1, false); }, {"..", ".#", "..", ".."}, {"..", ".#", ".#", ".#"}, true},
        {"no direction", [](CZevBitmap& b) { return b.RiempiDaiBordi(0, 0, false); }, {"#."}, {"#."}, false},
        {"widen rows", [](CZevBitmap& b) { return b.Ingrossa(true, false, 1); }, {"..#.....", "#......#"}, {".###....", "##....##"}, true},
        {"widen columns", [](CZevBitmap& b) { return b.Ingrossa(false, true, 2); }, {".", ".", ".", "#", ".", "."}, {".", "#", "#", "#", "#", "#"}, true},
        {"widen by 0", [](CZevBitmap& b) { return b.Ingrossa(true, true, 0); }, {".#."}, {".#."}, false},
    };
    for (const Caso& c : casi) {
        CZevBitmap b;
        Disegna(b, c.prima);
        EXPECT_EQ(c.operazione(b), c.risultato) << c.nome;
        EXPECT_EQ(Righe(b), c.dopo) << c.nome;
    }
}

TEST(Riempimenti, FigureTagliateAlBordo)
{
    CZevBitmap b(5, 5);
    EXPECT_TRUE(b.RiempiCerchio(2, 2, 2, false));
    EXPECT_EQ(Righe(b), (R{".....", ".###.", "#####", ".###.", "....."}));
    EXPECT_TRUE(b.RiempiCerchio(2, 2, 2, true));
    EXPECT_TRUE(b.Vuota());
    // Shapes reaching beyond the bitmap are clipped, never written outside it.
    EXPECT_TRUE(b.RiempiRettangolo(3, -4, 40, 1, false));
    EXPECT_EQ(Righe(b), (R{".....", ".....", ".....", "...##", "...##"}));
    b.Riempi(0);
    EXPECT_TRUE(b.RiempiCerchio(0, 0, 9, false));
    EXPECT_TRUE(b.RiempiRettangoloArrotondato(-20, -20, 30, 30, 6));
    EXPECT_EQ(Righe(b), (R(5, "#####")));
    b.Riempi(0);
    EXPECT_TRUE(b.RiempiRettangoloArrotondato(0, 0, 4, 4, 1));
    EXPECT_EQ(Righe(b), (R{".###.", "#####", "#####", "#####", ".###."}));
}

TEST(Tratteggi, Corse)
{
    CZevBitmap b;
    Disegna(b, {"..........", ".##..###..", "..........", "....#.....", ".........."});
    POINT p[8];
    EXPECT_EQ(b.TratteggioOrizzontale(1, 8, p), 6);
    EXPECT_EQ(p[0].x, 4);
    EXPECT_EQ(p[0].y, 1);
    EXPECT_EQ(p[1].x, 4);
    EXPECT_EQ(p[2].x, 1);
    EXPECT_EQ(p[3].x, 2);
    EXPECT_EQ(p[5].x, 7);
    // Capacity 2: back after the first run; an odd capacity is never overrun.
    EXPECT_EQ(b.TratteggioOrizzontale(1, 2, p), 2);
    EXPECT_EQ(b.TratteggioOrizzontale(1, 3, p), 2);
    // Along a line across one set pixel: first and last point are that pixel.
    int conta = 0;
    EXPECT_TRUE(b.SegmentiLungoLinea(0, 1, 9, 1, conta, 8, p));
    EXPECT_EQ(conta, 2);
    EXPECT_EQ(p[0].x, 4);
    EXPECT_EQ(p[1].x, 4);
    conta = 0;
    EXPECT_FALSE(b.SegmentiLungoLinea(0, 3, 9, 3, conta, 2, p));
    EXPECT_EQ(conta, 2);
    // Vertical runs.
    Disegna(b, {"...", "...", "...", ".#.", ".#.", "...", "..."});
    EXPECT_EQ(b.TratteggioVerticale(1, 8, p), 2);
    EXPECT_EQ(p[0].y, 2);
    EXPECT_EQ(p[1].y, 3);
    // Inclined lines over a filled square find runs; a full buffer keeps what it found.
    CZevBitmap q(20, 20);
    q.RiempiRettangolo(5, 5, 14, 14, false);
    POINT molti[200];
    const int n = q.TratteggioInclinato(3, 45, 200, molti);
    EXPECT_GT(n, 0);
    EXPECT_EQ(n % 2, 0);
    EXPECT_EQ(q.TratteggioInclinato(3, 45, 4, molti), 4);
}

TEST(Tratteggi, SemplificaPunti)
{
    const LONG S = CZevBitmap::Separatore;
    POINT p[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {5, 5}, {S, S}, {0, 0}, {1, 1}, {S, S}};
    const int n = CZevBitmap::SemplificaPunti(11, p);
    // The straight stretch collapses to its ends; runs of three points or fewer stay.
    EXPECT_EQ(n, 7);
    EXPECT_EQ(p[0].x, 0);
    EXPECT_EQ(p[1].x, 5);
    EXPECT_EQ(p[1].y, 0);
    EXPECT_EQ(p[2].y, 5);
    EXPECT_EQ(p[3].x, S);
    EXPECT_EQ(p[5].x, 1);
}

TEST(Tratteggi, UnisciEDifferenze)
{
    MessaggiRegistrati m;
    CZevBitmap a, b, c(3, 4), vuota;
    Disegna(a, {"#..", "..."});
    Disegna(b, {"...", ".##"});
    EXPECT_EQ(a.ContaDifferenze(a, 5), 0);
    EXPECT_EQ(a.ContaDifferenze(b, 1), 1);
    EXPECT_EQ(a.ContaDifferenze(b, 10), 3); // fewer than the limit: still counted
    EXPECT_EQ(a.ContaDifferenze(c, 1), -4);
    EXPECT_EQ(vuota.ContaDifferenze(a, 1), -1);
    EXPECT_EQ(a.ContaDifferenze(vuota, 1), -2);
    EXPECT_TRUE(a.Unisci(b));
    EXPECT_EQ(Righe(a), (R{"#..", ".##"}));
    EXPECT_FALSE(a.Unisci(c));
}
