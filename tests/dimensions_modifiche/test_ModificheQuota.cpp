/*
 * Exercises the edits on a finished dimension: turning its arrows, shortening its extension lines,
 * moving the whole of it or one text, and replacing texts. Dimensions come from AmbienteModifiche
 * or straight from the CQuota factories, and the results are read from the members, the three
 * points, and the stored arrows and texts. Stored arrows and texts are read through a cursor, so
 * Carica or Successivo has to load an item before its values are used. The last argument of Sposta
 * and SpostaTesto selects the preview, which updates less than the edit does. Refused edits return
 * false and must leave the LeggiStato snapshot equal.
 */
#include "Supporto.h"

#include "entities/CArco.h"

namespace {
// Stands for no point in AccorciaLinee, which then shortens both extension lines instead of the
// nearer one.
const CPuntoXYZ* const SENZA_PUNTO = nullptr;
}

TEST(ModificheQuota, InvertiFrecceDueVolteRendeGliAngoliIniziali)
{
    AmbienteModifiche a;
    auto q = a.Lineare(0, 10, 4);
    ASSERT_TRUE(Valida(*q));
    std::vector<double> prima;
    q->punti.AzzeraCursore();
    while (q->punti.Successivo()) prima.push_back(q->punti.angolo);

    ASSERT_TRUE(q->InvertiFrecce());
    q->punti.Carica(0);
    // The sum is normalised because half a turn plus PI_GRECO makes a full turn, while stored
    // angles stay below DUE_PI, so the arrow must then read 0.
    EXPECT_NEAR(q->punti.angolo, NormalizzaAngolo(prima[0] + PI_GRECO), 1e-9);
    // Still two: the old arrow members must be replaced, not joined by the turned ones.
    EXPECT_EQ(MembriGruppo(*q, MEMBRO_FRECCIA).size(), 2u);
    ASSERT_TRUE(q->InvertiFrecce());
    for (int i = 0; i < q->punti.Conta(); ++i) {
        q->punti.Carica(i);
        EXPECT_NEAR(q->punti.angolo, NormalizzaAngolo(prima[i]), 1e-9);
        EXPECT_GE(q->punti.angolo, 0);
        EXPECT_LT(q->punti.angolo, DUE_PI);
    }
    EXPECT_EQ(MembriGruppo(*q, MEMBRO_FRECCIA).size(), 2u);
}

TEST(ModificheQuota, InvertiFrecceRifiutataLasciaLaCatenaComEra)
{
    AmbienteModifiche a;
    auto q = a.Catena({0, 10, 25}, 5, false);
    ASSERT_TRUE(Valida(*q));
    const StatoQuota prima = LeggiStato(*q);
    EXPECT_FALSE(q->InvertiFrecce());
    EXPECT_TRUE(LeggiStato(*q) == prima);
}

// Extension lines of the dimension of (0,0)-(10,0) at height 4 run from (0,0) and (10,0) up.
TEST(ModificheQuota, AccorciaLineeConESenzaPunto)
{
    struct Caso
    {
        const char* nome;
        bool conPunto;
        CPuntoXYZ punto;
        double distanza;
        bool esito;
        double inizioY[2]; // start heights of the two lines after the edit
    };
    // The lines are 4 long. Without a point both lose the distance at their start; with one, only
    // the line nearer to it does, so (9, 2) shortens the line at x = 10. A distance equal to the
    // length, 4, is already refused, since nothing would remain of the line.
    const Caso casi[] = {
        {"tutte", false, {}, 1.0, true, {1.0, 1.0}},
        {"vicina alla seconda", true, CPuntoXYZ(9, 2, 0), 1.0, true, {0.0, 1.0}},
        {"vicina alla prima", true, CPuntoXYZ(-3, 1, 0), 1.5, true, {1.5, 0.0}},
        {"pari alla lunghezza", false, {}, 4.0, false, {0.0, 0.0}},
        {"oltre la lunghezza col punto", true, CPuntoXYZ(10, 1, 0), 6.0, false, {0.0, 0.0}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        AmbienteModifiche a;
        auto q = a.Lineare(0, 10, 4);
        const StatoQuota prima = LeggiStato(*q);
        EXPECT_EQ(q->AccorciaLinee(c.conPunto ? &c.punto : SENZA_PUNTO, c.distanza), c.esito);
        const auto linee = MembriGruppo(*q, MEMBRO_LINEA);
        ASSERT_EQ(linee.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(linee[i]->geometria.y1, c.inizioY[i], 1e-9);
            EXPECT_NEAR(linee[i]->geometria.y2, 4.0, 1e-9);
            EXPECT_EQ(CQuota::GruppoMembro(linee[i]), MEMBRO_LINEA);
        }
        if (!c.esito) {
            EXPECT_TRUE(LeggiStato(*q) == prima);
        }
    }
}

TEST(ModificheQuota, AccorciaLineeRifiutaIlDiametro)
{
    AmbienteModifiche a;
    CArco arco(0, 0, 0, 5, 0, PI_GRECO);
    // The argument true makes this a diameter, where the radius test passes false. The refusal
    // does not depend on the distance being too long: 0.5 is small beside the arc's radius of 5.
    std::unique_ptr<CQuota> q(CQuota::CQuotaRaggio(&a.stile, &arco, CPuntoXYZ(8, 3, 0), true, QUOTA_ALLINEATA,
                                                   nullptr, 0, false, false, 0, false, 0, 0));
    const StatoQuota prima = LeggiStato(*q);
    EXPECT_FALSE(q->AccorciaLinee(nullptr, 0.5));
    EXPECT_TRUE(LeggiStato(*q) == prima);
}

// "Trasla" moves the dimension line only across itself; "Sposta" puts its middle on the point.
// Both keep the starts of the extension lines and move the three points by the same step.
TEST(ModificheQuota, SpostaETraslaUnaQuotaLineare)
{
    struct Caso
    {
        bool allineata;
        CPuntoXYZ punto;
        double dx, dy;
    };
    // The middle of the line is (5, 4). For (9, 7) the free move is (4, 3), while the aligned one
    // drops the part along the line and leaves (0, 3). The last point is the middle itself: a step
    // of zero still succeeds.
    const Caso casi[] = {
        {true, CPuntoXYZ(9, 7, 0), 0, 3},
        {false, CPuntoXYZ(9, 7, 0), 4, 3},
        {true, CPuntoXYZ(-2, -1, 0), 0, -5},
        {false, CPuntoXYZ(5, 4, 0), 0, 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << c.allineata << " " << c.punto.x << "," << c.punto.y);
        AmbienteModifiche a;
        auto q = a.Lineare(0, 10, 4);
        const CPuntoXYZ p1 = q->Punto1(), p2 = q->Punto2(), pos = q->Posizione();
        ASSERT_TRUE(q->Sposta(c.punto, c.allineata, false));
        const CEnte* principale = q->membri.GetAt(0);
        EXPECT_NEAR(principale->geometria.x1, 0 + c.dx, 1e-9);
        EXPECT_NEAR(principale->geometria.y1, 4 + c.dy, 1e-9);
        EXPECT_NEAR(principale->geometria.x2, 10 + c.dx, 1e-9);
        EXPECT_NEAR(principale->geometria.y2, 4 + c.dy, 1e-9);
        EXPECT_PUNTO(q->Punto1(), p1.x + c.dx, p1.y + c.dy);
        EXPECT_PUNTO(q->Punto2(), p2.x + c.dx, p2.y + c.dy);
        EXPECT_PUNTO(q->Posizione(), pos.x + c.dx, pos.y + c.dy);
        const auto linee = MembriGruppo(*q, MEMBRO_LINEA);
        ASSERT_EQ(linee.size(), 2u);
        EXPECT_PUNTO(CPuntoXYZ(linee[0]->geometria.x1, linee[0]->geometria.y1, 0), 0, 0);
        EXPECT_PUNTO(CPuntoXYZ(linee[1]->geometria.x1, linee[1]->geometria.y1, 0), 10, 0);
        EXPECT_NEAR(linee[0]->geometria.y2, 4 + c.dy, 1e-9);
        // Carica loads the item into corrente, so it has to come before the two readings.
        ASSERT_TRUE(q->testi.Carica(0));
        EXPECT_NEAR(q->testi.corrente.x, 5 + c.dx, 1e-9);
        EXPECT_NEAR(q->testi.corrente.y, 4 + c.dy, 1e-9);
        EXPECT_EQ(MembriGruppo(*q, MEMBRO_FRECCIA).size(), 2u);
        EXPECT_GT(q->etichetta.GetSize(), 0);
        EXPECT_TRUE(Valida(*q));
    }
}

TEST(ModificheQuota, SpostaDiUnRaggioSiFermaAllEstremoDellArco)
{
    AmbienteModifiche a;
    // Arc of radius 5 from 0 to 90 degrees; the point lies at 180 degrees.
    CArco arco(0, 0, 0, 5, 0, MEZZO_PI);
    std::unique_ptr<CQuota> q(CQuota::CQuotaRaggio(&a.stile, &arco, CPuntoXYZ(6, 6, 0), false, QUOTA_ALLINEATA,
                                                   nullptr, 0, false, false, 0, false, 0, 0));
    ASSERT_TRUE(Valida(*q));
    // The point is past the arc's end at 90 degrees and nearer to it than to the start at 0, so
    // the angle stops at 90. The arrow lands at (0, 5), while the position is the arc's centre.
    ASSERT_TRUE(q->Sposta(CPuntoXYZ(-8, 0.5, 0), false, false));
    EXPECT_NEAR(q->angoloTesto, MEZZO_PI, 1e-9);
    EXPECT_PUNTO(q->Posizione(), 0, 0);
    q->punti.Carica(0);
    EXPECT_PUNTO(CPuntoXYZ(q->punti.x, q->punti.y, 0), 0, 5);
}

TEST(ModificheQuota, SpostaDiUnAngolareCambiaIlRaggio)
{
    AmbienteModifiche a;
    CSegmento s1(0, 0, 0, 10, 0, 0), s2(0, 0, 0, 0, 10, 0);
    std::unique_ptr<CQuota> q(
        CQuota::CQuotaAngolare(&a.stile, &s1, &s2, CPuntoXYZ(3, 3, 0), 0, false, false, false, 0, 0));
    ASSERT_TRUE(Valida(*q));
    // The point (6, 8) is 10 away from the corner of the angle, so the arc, the three points and
    // the far ends of the extension lines all go to radius 10.
    ASSERT_TRUE(q->Sposta(CPuntoXYZ(6, 8, 0), false, false));
    const CEnte* arco = q->membri.GetAt(0);
    EXPECT_NEAR(std::fabs(arco->geometria.raggio), 10, 1e-9);
    EXPECT_NEAR(q->Punto1().DistanzaPiana(CPuntoXYZ(0, 0, 0)), 10, 1e-9);
    EXPECT_NEAR(q->Punto2().DistanzaPiana(CPuntoXYZ(0, 0, 0)), 10, 1e-9);
    EXPECT_NEAR(q->Posizione().DistanzaPiana(CPuntoXYZ(0, 0, 0)), 10, 1e-9);
    for (const CEnte* l : MembriGruppo(*q, MEMBRO_LINEA)) {
        EXPECT_NEAR(std::hypot(l->geometria.x1, l->geometria.y1), 0, 1e-9);
        EXPECT_NEAR(std::hypot(l->geometria.x2, l->geometria.y2), 10, 1e-9);
    }
}

TEST(ModificheQuota, SpostaTestoOltreLaFineAllungaLaLineaDiQuota)
{
    AmbienteModifiche a;
    auto q = a.Lineare(0, 10, 4);
    // The point is dropped onto the dimension line, so its height 9 is lost and the text goes to
    // (20, 4). Half the text's width, 1.5, then takes the line's end to 21.5, while the measured
    // points stay at 0 and 10.
    ASSERT_TRUE(q->SpostaTesto(CPuntoXYZ(20, 9, 0), 0, false, false));
    EXPECT_PUNTO(q->Posizione(), 20, 4);
    EXPECT_EQ(q->allineamento & 0x0F, 0);
    // "10" is 3 wide: the line reaches the far end of the text.
    const CEnte* principale = q->membri.GetAt(0);
    EXPECT_NEAR(principale->geometria.x1, 0, 1e-9);
    EXPECT_NEAR(principale->geometria.x2, 21.5, 1e-9);
    ASSERT_TRUE(q->testi.Carica(0));
    EXPECT_NEAR(q->testi.corrente.x, 20, 1e-9);
    EXPECT_PUNTO(q->Punto1(), 0, 4);
    EXPECT_PUNTO(q->Punto2(), 10, 4);

    // Centred: back to the middle; the line is reset to the measured span.
    ASSERT_TRUE(q->SpostaTesto(CPuntoXYZ(20, 9, 0), 0, true, false));
    EXPECT_PUNTO(q->Posizione(), 5, 4);
    EXPECT_NEAR(q->membri.GetAt(0)->geometria.x2, 10, 1e-9);
}

TEST(ModificheQuota, SpostaTestoConIndiceFuoriDallaCatenaNonCambiaNulla)
{
    AmbienteModifiche a;
    auto q = a.Catena({0, 2, 25}, 5, false);
    ASSERT_TRUE(Valida(*q));
    const StatoQuota prima = LeggiStato(*q);
    // The chain has two texts, so 5 is past the end and -1 before the start. Both are refused, the
    // second as a preview.
    EXPECT_FALSE(q->SpostaTesto(CPuntoXYZ(1, 5, 0), 5, false, false));
    EXPECT_TRUE(LeggiStato(*q) == prima);
    EXPECT_FALSE(q->SpostaTesto(CPuntoXYZ(1, 5, 0), -1, false, true));
    EXPECT_TRUE(LeggiStato(*q) == prima);
}

TEST(ModificheQuota, SpostaTestoDiUnaCampataCortaERifiutato)
{
    AmbienteModifiche a;
    // The span 0-2 gets a text 5 wide.
    auto q = a.Catena({0, 2, 125}, 5, false);
    ASSERT_TRUE(Valida(*q));
    ASSERT_EQ(q->testi.Conta(), 2);
    // Three glyphs make the text 5 wide against a span of 2, which leaves no room to move it. The
    // snapshot is taken after this change because the new text is part of the starting state.
    q->ModificaTestoVicino(CPuntoXYZ(1, 5, 0), "ABC", false);
    const StatoQuota prima = LeggiStato(*q);
    EXPECT_FALSE(q->SpostaTesto(CPuntoXYZ(1, 5, 0), 0, false, false));
    EXPECT_TRUE(LeggiStato(*q) == prima);

    // The long span moves its text; outside preview posizione ends in the middle of the points.
    ASSERT_TRUE(q->SpostaTesto(CPuntoXYZ(100, 9, 0), 1, false, false));
    ASSERT_TRUE(q->testi.Carica(1));
    EXPECT_NEAR(q->testi.corrente.x, 100, 1e-9);
    EXPECT_NEAR(q->testi.corrente.y, 5, 1e-9);
    EXPECT_PUNTO(q->Posizione(), (q->Punto1().x + q->Punto2().x) / 2, 5);
}

TEST(ModificheQuota, TestoVicinoELetturaDeiTesti)
{
    AmbienteModifiche a;
    auto q = a.Catena({0, 10, 25, 40}, 5, false);
    ASSERT_EQ(q->testi.Conta(), 3);
    struct Caso
    {
        CPuntoXYZ punto;
        int indice;
        const char* testo;
    };
    // Item positions: (5,5), (17.5,5), (32.5,5); ties go to the earlier item.
    const Caso casi[] = {
        {CPuntoXYZ(0, 0, 0), 0, "10"},
        {CPuntoXYZ(11.25, 5, 0), 0, "10"},
        {CPuntoXYZ(11.3, 5, 0), 1, "15"},
        {CPuntoXYZ(100, -50, 0), 2, "15"},
    };
    // The second point is 6.25 away from both the first and the second text, which makes the tie;
    // at 11.3 the second text is slightly nearer.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.punto.x);
        EXPECT_EQ(q->TestoVicino(c.punto), c.indice);
        CString automatico = "-", visibile = "-";
        EXPECT_EQ(q->LeggiTestoVicino(c.punto, automatico, visibile), 3);
        EXPECT_STREQ(automatico, c.testo);
        EXPECT_STREQ(visibile, c.testo);
    }

    CQuota vuota;
    CString automatico = "x", visibile = "y";
    EXPECT_EQ(vuota.TestoVicino(CPuntoXYZ(0, 0, 0)), -1);
    EXPECT_EQ(vuota.LeggiTestoVicino(CPuntoXYZ(0, 0, 0), automatico, visibile), 0);
    EXPECT_STREQ(automatico, "x");
    EXPECT_STREQ(visibile, "y");
}

TEST(ModificheQuota, ModificaTestoVicinoVisibileOEntrambi)
{
    AmbienteModifiche a;
    auto q = a.Catena({0, 10, 25}, 5, false);
    const CPuntoXYZ posizione = q->Posizione();
    // Item 1, at x = 17.5, is the nearest. With false only the displayed text changes and the
    // automatic "15" is kept; with true, further down, both take the new text.
    q->ModificaTestoVicino(CPuntoXYZ(18, 5, 0), "ABCD", false);
    CString automatico, visibile;
    q->LeggiTestoVicino(CPuntoXYZ(18, 5, 0), automatico, visibile);
    EXPECT_STREQ(automatico, "15");
    EXPECT_STREQ(visibile, "ABCD");
    ASSERT_TRUE(q->testi.Carica(1));
    // The width grows by 2 with each glyph, less the gap after the last: 2 * 4 - 1 = 7, just as
    // "10" gives 3.
    EXPECT_NEAR(q->testi.corrente.larghezza, 7, 1e-9);
    EXPECT_PUNTO(q->Posizione(), posizione.x, posizione.y);
    // Four glyphs plus two: only the texts' strokes are members of etichetta.
    EXPECT_EQ(q->etichetta.GetSize(), 6);

    q->ModificaTestoVicino(CPuntoXYZ(1, 5, 0), "Z", true);
    q->LeggiTestoVicino(CPuntoXYZ(1, 5, 0), automatico, visibile);
    EXPECT_STREQ(automatico, "Z");
    EXPECT_STREQ(visibile, "Z");
    EXPECT_EQ((std::vector<CString>{"Z", "ABCD"}), TestiVisibili(*q));
}

// A dimension read from elsewhere with its principal not first: the warning is shown by the
// edit, never by the preview that runs on every mouse move.
TEST(ModificheQuota, AvvisoDelPrincipaleSoloFuoriAnteprima)
{
    AmbienteModifiche a;
    auto q = a.Lineare(0, 10, 4);
    CEnte* principale = q->membri.GetAt(0);
    // The same member goes from first to last place, so only the order is unusual and the
    // dimension is otherwise complete.
    q->membri.RemoveAt(0);
    q->membri.Add(principale);
    MessaggiRegistrati messaggi;
    // Both previews still succeed, so the main line is found even when it is not in first place.
    EXPECT_TRUE(q->Sposta(CPuntoXYZ(5, 8, 0), true, true));
    EXPECT_TRUE(q->SpostaTesto(CPuntoXYZ(5, 8, 0), 0, false, true));
    EXPECT_TRUE(messaggi.Testi().empty());
    EXPECT_TRUE(q->Sposta(CPuntoXYZ(5, 8, 0), true, false));
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    // The escaped byte is the accented e of the Windows Western code page; written this way, the
    // comparison does not depend on the encoding of the source.
    EXPECT_STREQ(messaggi.Testi()[0], "ATTENZIONE! L'ente principale non \xE8 il primo!!!");
}

TEST(ModificheQuota, SenzaMembriNessunaModificaEPossibile)
{
    AmbienteModifiche a;
    CQuota q(&a.stile);
    // The type is set by hand because no factory built this dimension. The refusals then come from
    // the missing members, not from an unsuitable type.
    q.tipo = QUOTA_LINEARE | QUOTA_ALLINEATA;
    EXPECT_FALSE(q.Sposta(CPuntoXYZ(1, 1, 0), false, false));
    EXPECT_FALSE(q.SpostaTesto(CPuntoXYZ(1, 1, 0), 0, false, false));
    q.tipo = QUOTA_SERIE;
    EXPECT_FALSE(q.AggiungiQuota(CPuntoXYZ(1, 1, 0)));
    EXPECT_FALSE(q.EliminaLinea(CPuntoXYZ(1, 1, 0)));
}

// A label turns about its arrow point; its arrow and text turn with it.
TEST(ModificheQuota, SpostaDiUnEtichettaRuotaAttornoAllaFreccia)
{
    AmbienteModifiche a;
    // The arrow end comes last in the list: Punto1 is the second point given, (0, 0), and the text
    // end lies 20 away from it.
    const CPuntoXYZ punti[] = {CPuntoXYZ(20, 0, 0), CPuntoXYZ(0, 0, 0)};
    std::unique_ptr<CQuota> q(
        CQuota::CQuotaEtichetta(&a.stile, punti, 2, "AB", QUOTA_ALLINEATA, nullptr, 0, 0, false, false, 0, 0));
    ASSERT_TRUE(Valida(*q));
    ASSERT_EQ(q->Variante(), 2);
    EXPECT_PUNTO(q->Punto1(), 0, 0);
    // Only the direction of (0, 30) counts: the label keeps its length of 20, so its text end
    // stops at (0, 20).
    ASSERT_TRUE(q->Sposta(CPuntoXYZ(0, 30, 0), false, false));
    EXPECT_NEAR(q->angoloTesto, MEZZO_PI, 1e-9);
    EXPECT_PUNTO(q->Punto2(), 0, 20);
    const CEnte* principale = q->membri.GetAt(0);
    EXPECT_NEAR(principale->geometria.x2, 0, 1e-9);
    EXPECT_NEAR(principale->geometria.y2, 20, 1e-9);
    ASSERT_TRUE(q->punti.Carica(0));
    EXPECT_NEAR(NormalizzaAngolo(q->punti.angolo), MEZZO_PI, 1e-9);
    ASSERT_TRUE(q->testi.Carica(0));
    EXPECT_NEAR(q->testi.corrente.x, 0, 1e-9);
    EXPECT_NEAR(q->testi.corrente.y, 20, 1e-9);
    EXPECT_EQ(q->allineamento & 0x0F, 2);
    EXPECT_EQ(MembriGruppo(*q, MEMBRO_FRECCIA).size(), 1u);
}

// The rubber band's preview moves the outline only: arrows and the three points stay for the edit.
TEST(ModificheQuota, AnteprimaDelloSpostamento)
{
    AmbienteModifiche a;
    auto q = a.Lineare(0, 10, 4);
    ASSERT_TRUE(q->Sposta(CPuntoXYZ(5, 9, 0), true, true));
    EXPECT_NEAR(q->membri.GetAt(0)->geometria.y1, 9, 1e-9);
    EXPECT_PUNTO(q->Punto1(), 0, 4);
    EXPECT_PUNTO(q->Posizione(), 5, 4);
    EXPECT_STREQ(q->testo, "10");
    // The dimension had two arrow members before. A preview leaves it without them, so its result
    // must not be taken for a finished edit.
    EXPECT_EQ(MembriGruppo(*q, MEMBRO_FRECCIA).size(), 0u);
    // The preview frames the text instead of drawing it: four strokes.
    EXPECT_EQ(q->etichetta.GetSize(), 4);
}
