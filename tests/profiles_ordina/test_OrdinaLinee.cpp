// Hatch lines put in cutting order: a zig-zag from the first line whatever order and direction the
// lines come in, and joining segments only for gaps within the bridging length.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "entities/CSegmento.h"
#include "profiles/CProfilo.h"

namespace {
// n horizontal lines 1 apart from y = 0, the first one first, the others shuffled and some reversed.
void RigheTratteggio(CProfilo& p, int n, unsigned seme)
{
    std::vector<int> righe;
    for (int i = 1; i < n; ++i) righe.push_back(i);
    std::mt19937 caso(seme);
    std::shuffle(righe.begin(), righe.end(), caso);
    p.Add(new CSegmento(CPuntoXYZ(0, 0, 0), CPuntoXYZ(50, 0, 0)));
    for (int y : righe) {
        if (caso() % 2) p.Add(new CSegmento(CPuntoXYZ(0, y, 0), CPuntoXYZ(50, y, 0)));
        else p.Add(new CSegmento(CPuntoXYZ(50, y, 0), CPuntoXYZ(0, y, 0)));
    }
}
} // namespace

TEST(OrdinaLinee, ZigZagDaQualsiasiOrdine)
{
    for (int n : {2, 7, 2000}) {
        for (unsigned seme : {1u, 2u}) {
            CProfilo p;
            RigheTratteggio(p, n, seme);
            EXPECT_EQ(p.OrdinaLinee(0), n);
            ASSERT_EQ(p.GetSize(), n);
            for (INT_PTR i = 0; i < p.GetSize(); ++i) {
                CPuntoXYZ a, b;
                p.GetAt(i)->PuntoIniziale(a);
                p.GetAt(i)->PuntoFinale(b);
                EXPECT_DOUBLE_EQ(a.y, static_cast<double>(i)) << n;
                EXPECT_DOUBLE_EQ(a.x, i % 2 ? 50 : 0) << n << " " << i;
                EXPECT_DOUBLE_EQ(b.x, i % 2 ? 0 : 50);
            }
            p.EliminaEnti();
        }
    }
}

TEST(OrdinaLinee, PontiSoloEntroLaLunghezza)
{
    CProfilo p;
    p.Add(new CSegmento(CPuntoXYZ(0, 0, 0), CPuntoXYZ(10, 0, 0)));
    p.Add(new CSegmento(CPuntoXYZ(0, 1, 0), CPuntoXYZ(10, 1, 0)));
    p.Add(new CSegmento(CPuntoXYZ(10, 5, 0), CPuntoXYZ(0, 5, 0)));
    EXPECT_EQ(p.OrdinaLinee(2), 4); // one joint of 1; the gap of 4 stays open
    CPuntoXYZ a, b;
    ASSERT_EQ(p.GetSize(), 4);
    p.GetAt(1)->PuntoIniziale(a);
    p.GetAt(1)->PuntoFinale(b);
    EXPECT_DOUBLE_EQ(a.y, 0);
    EXPECT_DOUBLE_EQ(b.y, 1);
    EXPECT_DOUBLE_EQ(a.x, 10);
    p.EliminaEnti();
}
