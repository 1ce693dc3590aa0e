// The glyph editors' rules: which drawn glyphs a font takes, the next code, spacing saved for one
// or every glyph, copy and swap, all keeping the pair-advance tables.
#include <gtest/gtest.h>

#include "FontProva.h"
#include "text/dialogs/EditorGlifi.h"

namespace {
CString FontEditor()
{
    const CString p = PercorsoTest("editor.f2d");
    RimuoviFile(p);
    CFileFont f(p, 0.0);
    for (int c : {'a', 'b', ' '}) {
        ListaEnti l;
        if (c != ' ') l.Add(new CSegmento(0, 0, 0, c == 'a' ? 0.5 : 0.25, 1, 0));
        double t[256] = {};
        t['b'] = c == 'a' ? 0.4 : 0.0;
        f.ScriviCarattere(c, 0.7, &l.enti, nullptr, c == 'a' ? t : nullptr, 0);
    }
    return p;
}

double Avanzamento(const char* p, int c, double* tabella = nullptr)
{
    CFileFont f(p, false);
    double a = -1, t[256];
    f.LeggiCarattere(c, &a, nullptr, nullptr, tabella ? tabella : t);
    return a;
}
} // namespace

TEST(EditorGlifi, VerificaEProssimoCodice)
{
    ListaEnti piatto, profondo, altro;
    piatto.Add(new CSegmento(0, 0, 0, 1, 1, 0));
    profondo.Add(new CSegmento(0, 0, -1, 1, 1, 0));
    profondo.Add(new CCerchio(0, 0, 0, 1));
    altro.Add(new CEnte());
    const CQuadrotto q(0, 0, 1, 1);
    EXPECT_EQ(VerificaGlifo(piatto.enti, true, q, false), GLIFO_SCRIVIBILE);
    EXPECT_EQ(VerificaGlifo(profondo.enti, true, q, false), GLIFO_PROFONDO_IN_2D);
    EXPECT_EQ(VerificaGlifo(piatto.enti, false, q, false), GLIFO_PIATTO_IN_3D);
    EXPECT_EQ(VerificaGlifo(profondo.enti, false, q, false), GLIFO_SCRIVIBILE);
    EXPECT_EQ(VerificaGlifo(ListaEnti().enti, false, q, true), GLIFO_SCRIVIBILE);
    EXPECT_EQ(ProssimoCodiceGlifo('Z'), '[');
    EXPECT_EQ(ProssimoCodiceGlifo(126), 126);
    EXPECT_EQ(ProssimoCodiceGlifo(255), 0);
    EXPECT_EQ(ProssimoCodiceGlifo(0), 'A');
}

TEST(EditorGlifi, ScritturaSpaziaturaCopiaEScambio)
{
    const CString p = FontEditor();
    // A drawn glyph: x from the extents' left edge, advance = width + spacing.
    ListaEnti primo, secondo;
    primo.Add(new CSegmento(10, 0, 0, 11, 1, 0));
    ASSERT_TRUE(ScriviGlifoDisegnato(p, 'c', primo.enti, secondo.enti, CQuadrotto(10, 0, 11, 1), 0.08));
    {
        CFileFont f(p, false);
        ListaEnti l;
        double a = 0;
        ASSERT_TRUE(f.LeggiCarattere('c', &a, &l.enti, nullptr, nullptr));
        EXPECT_DOUBLE_EQ(a, 1.08);
        EXPECT_EQ(l[0]->geometria.x1, 0);
    }
    // One glyph's advance; the table stays.
    ASSERT_TRUE(SalvaSpaziaturaGlifo(p, 'a', 0.9, false, 0));
    double t[256];
    EXPECT_EQ(Avanzamento(p, 'a', t), 0.9);
    EXPECT_EQ(t['b'], 0.4);
    // Every glyph but the space: width + spacing, tables kept.
    ASSERT_TRUE(SalvaSpaziaturaGlifo(p, 'a', 0.9, true, 0.1));
    EXPECT_DOUBLE_EQ(Avanzamento(p, 'a', t), 0.6);
    EXPECT_EQ(t['b'], 0.4);
    EXPECT_DOUBLE_EQ(Avanzamento(p, 'b'), 0.35);
    EXPECT_EQ(Avanzamento(p, ' '), 0.7);
    // Copy keeps the source; swap exchanges, tables travel with their glyphs.
    ASSERT_TRUE(IncollaGlifo(p, 'a', 'x', false));
    EXPECT_DOUBLE_EQ(Avanzamento(p, 'x', t), 0.6);
    EXPECT_EQ(t['b'], 0.4);
    ASSERT_TRUE(IncollaGlifo(p, 'a', 'b', true));
    EXPECT_DOUBLE_EQ(Avanzamento(p, 'b', t), 0.6);
    EXPECT_EQ(t['b'], 0.4);
    EXPECT_DOUBLE_EQ(Avanzamento(p, 'a', t), 0.35);
    EXPECT_EQ(t['b'], 0.0);
}
