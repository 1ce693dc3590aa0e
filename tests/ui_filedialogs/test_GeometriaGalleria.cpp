#include <gtest/gtest.h>

#include "ui/filedialogs/GeometriaGalleria.h"

namespace {

MetricheGalleria Schermo()
{
    MetricheGalleria m;
    m.schermoLarghezza = 1024;
    m.schermoAltezza = 768;
    m.barraVerticale = 17;
    m.corniceX = 3;
    m.corniceY = 3;
    m.didascaliaPiccola = 17;
    return m;
}

TEST(GeometriaGalleria, LayoutOnTheScreen)
{
    // 1024 × 0.78125 = 800, 768 × 0.78125 = 600.
    const ImpaginazioneGalleria g = CalcolaImpaginazione(10, 4, Schermo());
    EXPECT_EQ(g.cella, 200);
    EXPECT_EQ(g.righe, 3);
    // (600 - 17 - 6 - 3) / 200 = 2 rest 174: 3 rows, all of them.
    EXPECT_EQ(g.righeVisibili, 3);
    EXPECT_EQ(g.altezza, 3 * 200 + 17 + 6 + 4);
    EXPECT_EQ(g.larghezza, 4 * 200 + 6 + 3);
    EXPECT_EQ(g.x, (1024 - g.larghezza) / 2);
    EXPECT_EQ(g.y, (768 - g.altezza) / 2);

    // (574) / 400 = 1 rest: 2 rows, 827 > 0.96 × 768: one row less, and a scroll bar.
    const ImpaginazioneGalleria s = CalcolaImpaginazione(10, 2, Schermo());
    EXPECT_EQ(s.cella, 400);
    EXPECT_EQ(s.righe, 5);
    EXPECT_EQ(s.righeVisibili, 1);
    EXPECT_EQ(s.altezza, 400 + 17 + 6 + 4);
    EXPECT_EQ(s.larghezza, 2 * 400 + 6 + 3 + 17);

    // Everything fits: the height shrinks to the rows, no scroll bar.
    const ImpaginazioneGalleria h = CalcolaImpaginazione(5, 8, Schermo());
    EXPECT_EQ(h.cella, 100);
    EXPECT_EQ(h.righe, 1);
    EXPECT_EQ(h.larghezza, 8 * 100 + 6 + 3);
    EXPECT_EQ(h.altezza, 100 + 17 + 6 + 4);

    // Nonsense input stays defined.
    const ImpaginazioneGalleria z = CalcolaImpaginazione(0, 0, Schermo());
    EXPECT_GE(z.cella, 1);
    EXPECT_EQ(z.righe, 0);
    EXPECT_GE(z.righeVisibili, 1);
}

TEST(GeometriaGalleria, ScrollingByRows)
{
    CScorrimentoGalleria s;
    s.Imposta(100, 10, 3); // content 1000
    s.Dimensiona(301);     // page 300
    EXPECT_EQ(s.Pagina(), 300);
    EXPECT_EQ(s.MassimoScorrimento(), 1001);
    EXPECT_EQ(s.RigaSu(), 0);
    EXPECT_EQ(s.RigaGiu(), 100);
    EXPECT_EQ(s.DaRidisegnare(), (std::vector<bool>{false, false, true}));
    // Page down moves one row, page up returns to the first row.
    EXPECT_EQ(s.PaginaGiu(), 200);
    EXPECT_EQ(s.PaginaGiu(), 300);
    EXPECT_EQ(s.PaginaSu(), 0);
    EXPECT_EQ(s.DaRidisegnare(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(s.RigaSu(), 0);
    // A thumb release snaps to the nearer row boundary, the later one at a tie.
    EXPECT_EQ(s.Rilascia(149), 100);
    EXPECT_EQ(s.DaRidisegnare(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(s.Rilascia(150), 200);
    EXPECT_EQ(s.Rilascia(0), 0);
    EXPECT_EQ(s.DaRidisegnare(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(s.Rilascia(690), 700);
    // Within the last row the position stands as asked; line down stops at the end.
    EXPECT_EQ(s.Rilascia(698), 700);
    for (int i = 0; i < 20; ++i) s.RigaGiu();
    EXPECT_EQ(s.Posizione(), 700);
    // A release inside a row snaps back; line down then reaches the end.
    s.Rilascia(0);
    s.Rilascia(640);
    EXPECT_EQ(s.Posizione(), 600);
    s.RigaGiu();
    EXPECT_EQ(s.Posizione(), 700);
    // Taller window than content: no scrolling.
    s.Dimensiona(2000);
    EXPECT_EQ(s.Posizione(), 0);
    EXPECT_EQ(s.MassimoScorrimento(), 0);
    EXPECT_EQ(s.RigaGiu(), 0);
}

TEST(GeometriaGalleria, NamesShortenedToTheCell)
{
    auto misura = [](const CString& t) { return t.GetLength() * 10; }; // 10 px a character
    EXPECT_EQ(AccorciaNome("corto.qdx", 100, 10, misura), CString("corto.qdx"));
    // 14 characters in 100 px: cut to 10, then to 8 so that two more fit, and "..".
    EXPECT_EQ(AccorciaNome("lunghissimo.qdx", 100, 10, misura), CString("lunghiss.."));
    EXPECT_EQ(AccorciaNome("abc", 10, 10, misura), CString(".."));
}

} // namespace
