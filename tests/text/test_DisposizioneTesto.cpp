// One line of text in a stroke font on a straight, inclined or steep line and round an arc, with
// spacing and pair advances.
#include <gtest/gtest.h>

#include <cmath>

#include "FontProva.h"
#include "geometry/RegoleNumeriche.h"
#include "text/dialogs/DisposizioneTesto.h"

namespace {
// "a": a stroke 1 high, advance 1, with the pair advance 0.75 before "b"; "b": a stroke 2 high,
// 0.5 wide at the top, advance 0.5.
CString FontDisposizione()
{
    static CString percorso;
    if (!percorso.IsEmpty()) return percorso;
    percorso = PercorsoTest("disposizione.f2d");
    RimuoviFile(percorso);
    CFileFont f(percorso, 0.0);
    ListaEnti a, b;
    a.Add(new CSegmento(0, 0, 0, 0, 1, 0));
    b.Add(new CSegmento(0, 0, 0, 0, 2, 0));
    b.Add(new CSegmento(0, 2, 0, 0.5, 2, 0));
    double tabella[256] = {};
    tabella['b'] = 0.75;
    f.ScriviCarattere('a', 1, &a.enti, nullptr, tabella, 0);
    f.ScriviCarattere('b', 0.5, &b.enti, nullptr, nullptr, 0);
    return percorso;
}

// The laid-out start point of each character's first entity.
std::vector<CPuntoXYZ> Origini(const CDisposizioneTesto& t)
{
    std::vector<CPuntoXYZ> o;
    for (int i = 0; i < t.m_nCaratteri; ++i) {
        const int e = t.m_PrimoEnte[static_cast<size_t>(i)];
        if (e < t.m_PrimoEnte[static_cast<size_t>(i) + 1]) {
            const GeometriaEnte& g = t.m_Disposti[e]->geometria;
            o.emplace_back(g.x1, g.y1, 0);
        }
    }
    return o;
}

std::vector<CPuntoXYZ> Disponi(const char* testo, double angolo, double spaziatura = 100, double altezza = 2,
                                double raggio = 0)
{
    CDisposizioneTesto t;
    t.m_strTesto = testo;
    t.m_dAngolo = angolo;
    t.m_dSpaziatura = spaziatura;
    t.m_dAltezza = altezza;
    t.m_dRaggio = raggio;
    EXPECT_TRUE(t.CaricaFont(FontDisposizione(), false));
    EXPECT_TRUE(t.DisponiSuArco());
    return Origini(t);
}
} // namespace

TEST(DisposizioneTesto, LineeDritteInclinateERipide)
{
    struct Caso
    {
        const char* testo;
        double angolo, spaziatura;
        std::vector<double> xy;
    };
    const Caso casi[] = {
        // Running sum of the advances × height; "a" before "b" takes its pair advance.
        {"aab", 0, 100, {0, 0, 2, 0, 3.5, 0}},
        // Spacing 200: half of each advance before and after; the share before the first is dropped.
        {"aa", 0, 200, {0, 0, 4, 0}},
        // 180: leftwards, skipping the next glyph's own advance.
        {"ab", 180, 100, {0, 0, -1, 0}},
        // 90: stacked upwards by the running box's top.
        {"ab", 90, 100, {0, 0, 0, 2}},
        // Missing characters take no room.
        {"aza", 0, 100, {0, 0, 2, 0}},
    };
    for (const Caso& c : casi) {
        const auto o = Disponi(c.testo, c.angolo, c.spaziatura);
        ASSERT_EQ(o.size() * 2, c.xy.size()) << c.testo << " " << c.angolo;
        for (size_t i = 0; i < o.size(); ++i) {
            EXPECT_NEAR(o[i].x, c.xy[2 * i], 1e-9) << c.testo << " " << c.angolo << " " << i;
            EXPECT_NEAR(o[i].y, c.xy[2 * i + 1], 1e-9) << c.testo << " " << c.angolo << " " << i;
        }
    }
    // A gentle slope: each origin rises by tan(α) × advance, the glyphs stay upright.
    const auto o = Disponi("aa", 20);
    EXPECT_NEAR(o[1].x, 2, 1e-9);
    EXPECT_NEAR(o[1].y, 2 * std::tan(20 * M_PI / 180), 1e-9);
    const auto meno = Disponi("aab", -30), piu = Disponi("aab", 330);
    for (size_t i = 0; i < meno.size(); ++i) {
        EXPECT_NEAR(meno[i].x, piu[i].x, 1e-9);
        EXPECT_NEAR(meno[i].y, piu[i].y, 1e-9);
    }
}

TEST(DisposizioneTesto, ArcoERaggioMinimo)
{
    CDisposizioneTesto t;
    t.m_strTesto = "aab";
    t.m_dAltezza = 2;
    ASSERT_TRUE(t.CaricaFont(FontDisposizione(), false));
    EXPECT_DOUBLE_EQ(t.m_dAvanzamentoTotale, 2.25);
    EXPECT_EQ(t.RaggioMinimo(), Arrotonda(2.25 * 2 / (2 * M_PI) + 0.5));
    t.m_dRaggio = 10;
    t.m_dAngolo = 90;
    ASSERT_TRUE(t.DisponiSuArco());
    const auto o = Origini(t);
    ASSERT_EQ(o.size(), 3u);
    // The first glyph (no width) stands on the arc at the top, upright.
    EXPECT_NEAR(o[0].x, 0, 1e-9);
    EXPECT_NEAR(o[0].y, 10, 1e-9);
    // Then clockwise by twice atan(advance × height / 2 / R).
    const double teta = M_PI / 2 - 2 * std::atan2(1.0 * 2 / 2, 10);
    EXPECT_NEAR(o[1].x, 10 * std::cos(teta), 1e-9);
    EXPECT_NEAR(o[1].y, 10 * std::sin(teta), 1e-9);
    // The glyph turned to the arc: its stroke points away from the centre.
    const GeometriaEnte& g = t.m_Disposti[t.m_PrimoEnte[1]]->geometria;
    EXPECT_NEAR(std::atan2(g.y2 - g.y1, g.x2 - g.x1), teta, 1e-9);
}
