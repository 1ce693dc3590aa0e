// Fillet and circular notch, chamfer and corner notch.
#include "SupportoSpigoli.h"

namespace {

// Shared ground for the corner tests. SetUp gives an empty document with layers 0 and 1, then
// Angolo has to be called before the two pointers are used. After a command the pointers can still
// be asked whether their segment was erased, because an edit marks the old entity and puts new
// ones beside it.
struct Spigoli : Disegno
{
    // Two segments meeting at a right angle at (10, 10): one along +x, one along +y.
    void Angolo()
    {
        // The segments sit on different layers so that numeroLivello of a new entity tells which
        // of the two gave it its attributes.
        orizzontale = Segmento(10, 10, 40, 10);
        verticale = Segmento(10, 10, 10, 40, 1);
    }
    CSegmento* orizzontale = nullptr;
    CSegmento* verticale = nullptr;
};

// The centre must lie 5 from both segments inside the corner, so it is (15, 15). The circle
// touches them at (15, 10) and (10, 15), and both segments are cut back to those points.
TEST_F(Spigoli, RaccordoTraDueSegmenti)
{
    Angolo();
    // Dump lists live entities only, so an equal text after the undo means that the old segments
    // are back and the new pieces are gone. It prints no heights.
    const std::string prima = Dump();
    CArco* arco = nullptr;
    ASSERT_TRUE(Comando([&] {
        return doc.Raccorda(5, 0, CPuntoXYZ(30, 10), orizzontale, CPuntoXYZ(10, 30), verticale, false, false, true,
                            nullptr, &arco);
    }));
    ASSERT_NE(arco, nullptr);
    EXPECT_NEAR(arco->geometria.xc, 15, 1e-9);
    EXPECT_NEAR(arco->geometria.yc, 15, 1e-9);
    EXPECT_NEAR(arco->geometria.raggio, 5, 1e-12);
    EXPECT_NEAR(arco->geometria.lunghezza, MEZZO_PI * 5, 1e-6) << "a quarter";
    // Seen from (15, 15), π points at (10, 15) on the vertical segment. A quarter turn on, 1.5π
    // points at (15, 10), the other point of contact.
    EXPECT_NEAR(arco->geometria.angolo1, PI_GRECO, 1e-9);
    EXPECT_EQ(arco->numeroLivello, 1) << "the second entity's attributes";
    EXPECT_NE(Trova(ENTE_SEGMENTO, 15, 10, 40, 10), nullptr);
    EXPECT_NE(Trova(ENTE_SEGMENTO, 10, 15, 10, 40), nullptr);
    EXPECT_TRUE(orizzontale->Cancellato());
    // Two shortened segments and the arc; the erased originals are not counted.
    EXPECT_EQ(Vivi().size(), 3u);
    // A single undo is enough because Comando puts the two cuts and the new arc into one step.
    ASSERT_TRUE(doc.Annulla());
    EXPECT_EQ(Dump(), prima);
}

// Second argument 1 in place of 0: the segments are cut at the same points as for the fillet, but
// the arc goes the long way round.
TEST_F(Spigoli, ScantonaturaCircolare)
{
    Angolo();
    // Segmento makes everything at height 0, so a height of 3 on the cut piece can only come from
    // the original segment.
    orizzontale->geometria.ImpostaZEstremi(3, 3);
    CArco* arco = nullptr;
    ASSERT_TRUE(Comando([&] {
        return doc.Raccorda(5, 1, CPuntoXYZ(30, 10), orizzontale, CPuntoXYZ(10, 30), verticale, false, false, true,
                            nullptr, &arco);
    }));
    ASSERT_NE(arco, nullptr);
    EXPECT_NEAR(arco->geometria.lunghezza, 1.5 * PI_GRECO * 5, 1e-6) << "three quarters round the corner";
    // Starting at 1.5π and running for 1.5π, the arc ends at π. On the circle about (15, 15) these
    // are (15, 10) and (10, 15), so it is the part that the plain fillet leaves out.
    EXPECT_NEAR(arco->geometria.angolo1, 1.5 * PI_GRECO, 1e-9);
    CEnte* tagliato = Trova(ENTE_SEGMENTO, 15, 10, 40, 10);
    ASSERT_NE(tagliato, nullptr);
    EXPECT_EQ(tagliato->geometria.Z2(), 3) << "the cut entity keeps its heights";
    EXPECT_NE(Trova(ENTE_SEGMENTO, 10, 15, 10, 40), nullptr);
}

// With a single pick the second entity is null and the document finds the partner itself, here the
// horizontal segment meeting the picked one at (10, 10). The pick at x = 12 lies to the right of
// the vertical segment, which puts the centre on that side.
TEST_F(Spigoli, RaccordoUnaSceltaSenzaTaglio)
{
    Angolo();
    CArco* arco = nullptr;
    ASSERT_TRUE(Comando([&] {
        return doc.Raccorda(5, 0, CPuntoXYZ(12, 13), verticale, CPuntoXYZ(), nullptr, false, true, false, nullptr,
                            &arco);
    }));
    ASSERT_NE(arco, nullptr);
    EXPECT_NEAR(arco->geometria.xc, 15, 1e-9);
    EXPECT_EQ(arco->numeroLivello, 1) << "the picked entity is the second";
    // Without cutting, both originals stay live and the arc is simply added: three entities again,
    // but not the same three as after a cutting fillet.
    EXPECT_FALSE(orizzontale->Cancellato());
    EXPECT_EQ(Vivi().size(), 3u);
}

// One pick lying on the picked segment tells no side of it: the fillet goes into the corner the
// two segments make, as their ends meet there (it went to the far side, a loop past the corner).
TEST_F(Spigoli, RaccordoUnaSceltaSulSegmentoNelloSpigolo)
{
    // The picks are 0.3 from the corner and the contact points 0.2, so each pick falls on the part
    // of its segment that stays.
    for (const CPuntoXYZ pick : {CPuntoXYZ(10.3, 10), CPuntoXYZ(10, 10.3)}) {
        Angolo();
        CArco* arco = nullptr;
        ASSERT_TRUE(Comando([&] {
            return doc.Raccorda(0.2, 0, pick, pick.y == 10 ? orizzontale : verticale, CPuntoXYZ(), nullptr, false,
                                true, true, nullptr, &arco);
        }));
        ASSERT_NE(arco, nullptr);
        EXPECT_NEAR(arco->geometria.xc, 10.2, 1e-9);
        EXPECT_NEAR(arco->geometria.yc, 10.2, 1e-9);
        EXPECT_NE(Trova(ENTE_SEGMENTO, 10.2, 10, 40, 10), nullptr);
        EXPECT_NE(Trova(ENTE_SEGMENTO, 10, 10.2, 10, 40), nullptr);
        // Clears the drawing for the next pick, since Angolo adds a new pair without removing the
        // old one. Vivi returns its own list, so marking entities while walking it is harmless.
        for (CEnte* e : Vivi()) e->Cancella(true);
    }
}

// The left half circle of radius 15 about (20, 20) crosses x = 10 at y = 20 ± 11.18. Both picks
// are above the upper crossing, near y = 31.18, so the corner to round is that one.
TEST_F(Spigoli, RaccordoSegmentoArcoTangente)
{
    CSegmento* s = Segmento(10, 0, 10, 40);
    CArco* a = Aggiungi(new CArco(CPuntoXYZ(20, 20, 0), 15.0, MEZZO_PI, 1.5 * PI_GRECO));
    CArco* arco = nullptr;
    ASSERT_TRUE(Comando([&] {
        return doc.Raccorda(2, 0, CPuntoXYZ(10, 38), s, CPuntoXYZ(16, 34.5), a, false, false, true, nullptr, &arco);
    }));
    ASSERT_NE(arco, nullptr);
    const GeometriaEnte& g = arco->geometria;
    EXPECT_NEAR(g.raggio, 2, 1e-12);
    EXPECT_NEAR(std::fabs(g.xc - 10), 2, 1e-6) << "tangent to the segment";
    // A circle of radius 2 touching the arc has its centre 15 - 2 = 13 from (20, 20) when inside
    // and 15 + 2 = 17 when outside. The centre (12, 35), for example, is 2 from the segment and
    // √(64 + 225) = 17 from (20, 20).
    const double d = Ipotenusa(g.xc - 20, g.yc - 20);
    EXPECT_TRUE(std::fabs(d - 13) < 1e-6 || std::fabs(d - 17) < 1e-6) << "tangent to the arc";
    EXPECT_TRUE(s->Cancellato());
    EXPECT_TRUE(a->Cancellato());
    // Half of a circle of radius 2 is 2π long; the fillet must be shorter than that.
    EXPECT_LT(g.lunghezza, PI_GRECO * 2) << "the smaller part";
}

// A line has no ends, so cutting it at the contact point (15, 10) leaves a half-line starting
// there.
TEST_F(Spigoli, RettaRaccordataDiventaSemiretta)
{
    CRetta* r = Aggiungi(new CRetta(CPuntoXYZ(0, 10), CPuntoXYZ(1, 10)));
    CSegmento* v = Segmento(10, 10, 10, 40);
    ASSERT_TRUE(Comando([&] {
        return doc.Raccorda(5, 0, CPuntoXYZ(30, 10), r, CPuntoXYZ(10, 30), v, false, false, true, nullptr, nullptr);
    }));
    EXPECT_TRUE(r->Cancellato());
    // The search goes by kind because Trova compares two end points, and a half-line has just a
    // start. The flag makes the test fail when no half-line is found at all.
    bool semiretta = false;
    for (CEnte* e : Vivi())
        if (e->Tipo() == ENTE_SEMIRETTA) {
            semiretta = true;
            EXPECT_NEAR(e->geometria.x1, 15, 1e-6);
            EXPECT_NEAR(e->geometria.y1, 10, 1e-6);
        }
    EXPECT_TRUE(semiretta);
}

TEST_F(Spigoli, SenzaSoluzioneIlDisegnoNonCambia)
{
    CSegmento* a = Segmento(0, 10, 40, 10);
    CSegmento* b = Segmento(0, 20, 40, 20);
    // Stands at x = 50, beyond the ends of the other two at x = 40, so a single pick on it finds
    // no partner.
    CSegmento* c = Segmento(50, 0, 50, 5);
    const std::string prima = Dump();
    // Parallel: no circle of radius 2 touches both.
    EXPECT_FALSE(Comando([&] {
        // The segments are 10 apart, so a circle touching both would need radius 5.
        return doc.Raccorda(2, 0, CPuntoXYZ(5, 10), a, CPuntoXYZ(5, 20), b, false, false, true, nullptr, nullptr);
    }));
    // One pick with nothing crossing.
    EXPECT_FALSE(Comando([&] {
        return doc.Raccorda(2, 0, CPuntoXYZ(50, 2), c, CPuntoXYZ(), nullptr, false, true, true, nullptr, nullptr);
    }));
    EXPECT_FALSE(Comando([&] {
        return doc.Smussa(5, 5, 1, CPuntoXYZ(50, 2), c, CPuntoXYZ(), nullptr, true, true, nullptr);
    }));
    // Parallel: no corner to chamfer.
    EXPECT_FALSE(Comando([&] {
        return doc.Smussa(5, 5, 1, CPuntoXYZ(5, 10), a, CPuntoXYZ(5, 20), b, false, true, nullptr);
    }));
    EXPECT_EQ(Dump(), prima);
    // Four commands were opened and closed without an edit; a step that stays empty must not be
    // counted.
    EXPECT_EQ(doc.annulla.NumeroPassi(), 0) << "the journal is unchanged";
}

TEST_F(Spigoli, SmussoDueLunghezze)
{
    Angolo();
    const std::string prima = Dump();
    ASSERT_TRUE(Comando([&] {
        // The values differ so that a swap would show: 20 along the first entity cuts at (30, 10),
        // 10 along the second at (10, 20). Both picks lie beyond the cuts, on the parts that stay.
        return doc.Smussa(10, 20, 1, CPuntoXYZ(35, 10), orizzontale, CPuntoXYZ(10, 35), verticale, false, true,
                          nullptr);
    }));
    CEnte* smusso = Trova(ENTE_SEGMENTO, 30, 10, 10, 20);
    ASSERT_NE(smusso, nullptr) << "the second value along the first entity, the first along the second";
    EXPECT_EQ(smusso->numeroLivello, 1);
    EXPECT_NE(Trova(ENTE_SEGMENTO, 30, 10, 40, 10), nullptr);
    EXPECT_NE(Trova(ENTE_SEGMENTO, 10, 20, 10, 40), nullptr);
    EXPECT_EQ(Vivi().size(), 3u);
    ASSERT_TRUE(doc.Annulla());
    EXPECT_EQ(Dump(), prima);
}

TEST_F(Spigoli, ScantonaturaRettangolare)
{
    Angolo();
    ASSERT_TRUE(Comando([&] {
        // Third argument 0 with the same lengths: the cuts fall where the chamfer has them, but
        // two sides meeting at (30, 20) join them.
        return doc.Smussa(10, 20, 0, CPuntoXYZ(35, 10), orizzontale, CPuntoXYZ(10, 35), verticale, false, true,
                          nullptr);
    }));
    EXPECT_NE(Trova(ENTE_SEGMENTO, 30, 10, 30, 20), nullptr);
    EXPECT_NE(Trova(ENTE_SEGMENTO, 30, 20, 10, 20), nullptr);
    EXPECT_NE(Trova(ENTE_SEGMENTO, 30, 10, 40, 10), nullptr);
    EXPECT_NE(Trova(ENTE_SEGMENTO, 10, 20, 10, 40), nullptr);
    EXPECT_EQ(Trova(ENTE_SEGMENTO, 30, 10, 10, 20), nullptr) << "no diagonal";
    EXPECT_EQ(Vivi().size(), 4u);
}

// In mode 2 the first value is the length of the chamfer and the second its direction in degrees
// from +x, going from the horizontal segment to the vertical one. The chamfer and the corner form
// a right triangle, whose angle on the horizontal segment is 180 minus the given one.
TEST_F(Spigoli, SmussoLunghezzaEAngolo)
{
    struct Caso
    {
        double gradi;
        bool riesce;
        double vp1, vp2;
    };
    // For 100 degrees the triangle has 80 at the horizontal segment, so the legs are 10·sin 10° =
    // 1.736 and 10·sin 80° = 9.848. For 60 it would need 120 beside the right angle, which no
    // triangle has, so the call is refused.
    const Caso casi[] = {
        {135, true, 10 * std::sin(PI_GRECO / 4), 10 * std::sin(PI_GRECO / 4)},
        {100, true, 10 * std::sin(10 * PI_GRECO / 180), 10 * std::sin(80 * PI_GRECO / 180)},
        {60, false, 0, 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.gradi);
        SetUp();
        Angolo();
        const std::string prima = Dump();
        const bool r = Comando([&] {
            return doc.Smussa(10, c.gradi, 2, CPuntoXYZ(35, 10), orizzontale, CPuntoXYZ(10, 35), verticale, false,
                              false, nullptr);
        });
        ASSERT_EQ(r, c.riesce);
        if (!r) {
            EXPECT_EQ(Dump(), prima);
            continue;
        }
        CEnte* smusso = Trova(ENTE_SEGMENTO, 10 + c.vp1, 10, 10, 10 + c.vp2);
        ASSERT_NE(smusso, nullptr);
        EXPECT_NEAR(smusso->geometria.lunghezza, 10, 1e-9);
        const GeometriaEnte& g = smusso->geometria;
        // Trova accepts the ends in either order, so this line fixes the direction: a chamfer
        // drawn the other way would give 315 instead of 135.
        EXPECT_NEAR(NormalizzaAngolo(std::atan2(g.y2 - g.y1, g.x2 - g.x1)), c.gradi * PI_GRECO / 180, 1e-9);
    }
}

TEST_F(Spigoli, SmussoUnaSceltaTogliePezziDelloSpigolo)
{
    Angolo();
    ASSERT_TRUE(Comando([&] {
        // The pick is 1 to the right of the vertical segment, on the corner's side. Were the
        // picked entity taken as the first, the cuts would fall at (10, 30) and (20, 10) instead.
        return doc.Smussa(10, 20, 1, CPuntoXYZ(11, 30), verticale, CPuntoXYZ(), nullptr, true, true, nullptr);
    }));
    // The picked entity is the second: the first length runs along it.
    EXPECT_NE(Trova(ENTE_SEGMENTO, 30, 10, 40, 10), nullptr);
    EXPECT_NE(Trova(ENTE_SEGMENTO, 10, 20, 10, 40), nullptr);
    EXPECT_NE(Trova(ENTE_SEGMENTO, 30, 10, 10, 20), nullptr);
    EXPECT_EQ(Vivi().size(), 3u);
}

} // namespace
