/*
 * Exercises removing and adding a measured line on chain dimensions, both serial and progressive.
 * The tests build a chain through AmbienteModifiche, apply EliminaLinea or AggiungiQuota, and then
 * check that the texts, the main line, the extension lines and the arrows still agree with one
 * another. Refused edits are checked by comparing LeggiStato snapshots from before and after, so a
 * half-done change shows up. The helpers read the main line from member 0, so an edit has to keep
 * it in first place.
 */
#include <algorithm>

#include "Supporto.h"

namespace {
struct Tratto
{
    double x1, y1, x2, y2;
};

// Checks the main line's two ends in order, then the points that follow from it: for (0, 5)-(25,
// 5) the position must be (12.5, 5). A failed ASSERT leaves only this helper, not the calling
// test.
void EXPECT_PRINCIPALE(CQuota& q, Tratto t)
{
    const CEnte* p = q.membri.GetAt(0);
    ASSERT_EQ(CQuota::GruppoMembro(p), MEMBRO_PRINCIPALE);
    EXPECT_NEAR(p->geometria.x1, t.x1, 1e-9);
    EXPECT_NEAR(p->geometria.y1, t.y1, 1e-9);
    EXPECT_NEAR(p->geometria.x2, t.x2, 1e-9);
    EXPECT_NEAR(p->geometria.y2, t.y2, 1e-9);
    // The three points follow the dimension line.
    EXPECT_PUNTO(q.Punto1(), t.x1, t.y1);
    EXPECT_PUNTO(q.Punto2(), t.x2, t.y2);
    EXPECT_PUNTO(q.Posizione(), (t.x1 + t.x2) / 2, (t.y1 + t.y2) / 2);
}

// Takes x2 because that end lies on the dimension line. A progressive chain keeps its base line in
// a group of its own, so both groups are read. Sorting hides the storage order, so expected lists
// must be in ascending order.
std::vector<double> PiediLinee(CQuota& q)
{
    std::vector<double> r;
    for (const CEnte* m : MembriGruppo(q, MEMBRO_LINEA)) r.push_back(m->geometria.x2);
    for (const CEnte* m : MembriGruppo(q, MEMBRO_BASE)) r.push_back(m->geometria.x2);
    std::sort(r.begin(), r.end());
    return r;
}

// Each stored arrow has its copy among the members.
void EXPECT_FRECCE(CQuota& q, size_t n)
{
    EXPECT_EQ(static_cast<size_t>(q.punti.Conta()), n);
    EXPECT_EQ(MembriGruppo(q, MEMBRO_FRECCIA).size(), n);
}
} // namespace

// Chains through x = 0, 10, 25 with their line at height 5; texts "10" and "15" (serial) or
// "10" and "25" (progressive, base at 0).
TEST(ModificheCatene, EliminaLinea)
{
    struct Caso
    {
        const char* nome;
        bool progressiva;
        double scala;
        CPuntoXYZ punto;
        std::vector<CString> testi;
        Tratto principale;
        std::vector<double> linee;
        size_t frecce;
    };
    // Removing an inner line joins its two spans: 10 and 15 become 25, shown as 50 at scale 2.
    // Removing an outer line drops its span and shortens the main line. A serial chain has two
    // arrows per span, a progressive one an arrow for each line other than the base.
    const Caso casi[] = {
        {"interna", false, 1, CPuntoXYZ(10.5, 2, 0), {"25"}, {0, 5, 25, 5}, {0, 25}, 2},
        {"ultima", false, 1, CPuntoXYZ(26, 1, 0), {"10"}, {0, 5, 10, 5}, {0, 10}, 2},
        {"prima", false, 1, CPuntoXYZ(-1, 1, 0), {"15"}, {10, 5, 25, 5}, {10, 25}, 2},
        {"progressiva interna, scala 2", true, 2, CPuntoXYZ(10, 3, 0), {"50"}, {0, 5, 25, 5}, {0, 25}, 1},
        {"progressiva ultima", true, 1, CPuntoXYZ(25, 3, 0), {"10"}, {0, 5, 10, 5}, {0, 10}, 1},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        AmbienteModifiche a;
        a.stile.scalaMisure = c.scala;
        auto q = a.Catena({0, 10, 25}, 5, c.progressiva);
        ASSERT_TRUE(Valida(*q));
        ASSERT_TRUE(q->EliminaLinea(c.punto));
        EXPECT_EQ(TestiVisibili(*q), c.testi);
        EXPECT_PRINCIPALE(*q, c.principale);
        EXPECT_EQ(PiediLinee(*q), c.linee);
        EXPECT_FRECCE(*q, c.frecce);
        EXPECT_TRUE(Valida(*q));
        EXPECT_GT(q->etichetta.GetSize(), 0);
    }
}

TEST(ModificheCatene, EliminaLineaRifiutataLasciaLaQuotaComEra)
{
    AmbienteModifiche a;
    // Two lines hold a single span; taking one away would leave nothing to measure.
    auto due = a.Catena({0, 10}, 5, false);
    ASSERT_TRUE(Valida(*due));
    const StatoQuota prima = LeggiStato(*due);
    EXPECT_FALSE(due->EliminaLinea(CPuntoXYZ(10, 1, 0)));
    EXPECT_TRUE(LeggiStato(*due) == prima);

    // A progressive chain of two has only its base and one line.
    auto base = a.Catena({0, 10}, 5, true);
    const StatoQuota primaBase = LeggiStato(*base);
    EXPECT_FALSE(base->EliminaLinea(CPuntoXYZ(0, 1, 0)));
    EXPECT_TRUE(LeggiStato(*base) == primaBase);

    auto lineare = a.Lineare(0, 10, 4);
    const StatoQuota primaLineare = LeggiStato(*lineare);
    EXPECT_FALSE(lineare->EliminaLinea(CPuntoXYZ(0, 1, 0)));
    EXPECT_TRUE(LeggiStato(*lineare) == primaLineare);
}

TEST(ModificheCatene, AggiungiQuota)
{
    struct Caso
    {
        const char* nome;
        bool progressiva;
        CPuntoXYZ punto;
        std::vector<CString> testi;
        Tratto principale;
        std::vector<double> linee;
        size_t frecce;
    };
    // A serial chain splits the span the point falls in: at 17 the old text 15 becomes 25 - 17 = 8
    // in its place, and 17 - 10 = 7 is added last. A progressive chain keeps its texts and adds
    // the distance from the base. A point outside the chain makes the main line longer.
    const Caso casi[] = {
        {"nella campata", false, CPuntoXYZ(17, -3, 0), {"10", "8", "7"}, {0, 5, 25, 5}, {0, 10, 17, 25}, 6},
        {"oltre la fine", false, CPuntoXYZ(30, -3, 0), {"10", "15", "5"}, {0, 5, 30, 5}, {0, 10, 25, 30}, 6},
        {"prima dell'inizio", false, CPuntoXYZ(-4, 0, 0), {"10", "15", "4"}, {-4, 5, 25, 5}, {-4, 0, 10, 25}, 6},
        {"progressiva nella campata", true, CPuntoXYZ(17, -3, 0), {"10", "25", "17"}, {0, 5, 25, 5},
         {0, 10, 17, 25}, 3},
        {"progressiva oltre la fine", true, CPuntoXYZ(30, -3, 0), {"10", "25", "30"}, {0, 5, 30, 5},
         {0, 10, 25, 30}, 3},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        AmbienteModifiche a;
        auto q = a.Catena({0, 10, 25}, 5, c.progressiva);
        ASSERT_TRUE(q->AggiungiQuota(c.punto));
        EXPECT_EQ(TestiVisibili(*q), c.testi);
        EXPECT_PRINCIPALE(*q, c.principale);
        EXPECT_EQ(PiediLinee(*q), c.linee);
        EXPECT_FRECCE(*q, c.frecce);
        // The new line starts shortened by distanzaAccorcia (1) from the picked point.
        const CEnte* nuova = nullptr;
        for (const CEnte* l : MembriGruppo(*q, MEMBRO_LINEA))
            if (std::fabs(l->geometria.x2 - c.punto.x) < 1e-9) nuova = l;
        ASSERT_NE(nuova, nullptr);
        EXPECT_NEAR(nuova->geometria.y2, 5, 1e-9);
        // For the point (17, -3) the line runs up to (17, 5), so it starts at (17, -2).
        EXPECT_NEAR(std::hypot(nuova->geometria.x1 - c.punto.x, nuova->geometria.y1 - c.punto.y), 1, 1e-9);
        EXPECT_TRUE(Valida(*q));
    }
}

TEST(ModificheCatene, AggiungiQuotaProgressivaPuntaVersoLaBase)
{
    AmbienteModifiche a;
    auto q = a.Catena({0, 10, 25}, 5, true);
    ASSERT_TRUE(q->AggiungiQuota(CPuntoXYZ(17, -3, 0)));
    // The arrow of an added line is stored last. Seen from x = 17 the base at x = 0 lies to the
    // left, hence the angle of half a turn.
    ASSERT_TRUE(q->punti.Carica(q->punti.Conta() - 1));
    EXPECT_PUNTO(CPuntoXYZ(q->punti.x, q->punti.y, 0), 17, 5);
    EXPECT_NEAR(NormalizzaAngolo(q->punti.angolo), PI_GRECO, 1e-9);
}

TEST(ModificheCatene, AggiungiQuotaSuUnaLineaEsistenteNeSpostaSoloLInizio)
{
    AmbienteModifiche a;
    auto q = a.Catena({0, 10, 25}, 5, false);
    StatoQuota atteso = LeggiStato(*q);
    // The picked point (10, 3), shortened by 1 towards the dimension line, is (10, 4).
    ASSERT_TRUE(q->AggiungiQuota(CPuntoXYZ(10, 3, 0)));
    const auto linee = MembriGruppo(*q, MEMBRO_LINEA);
    ASSERT_EQ(linee.size(), 3u);
    const CEnte* dieci = nullptr;
    for (const CEnte* l : linee)
        if (std::fabs(l->geometria.x2 - 10) < 1e-9) dieci = l;
    ASSERT_NE(dieci, nullptr);
    EXPECT_NEAR(dieci->geometria.y1, 4, 1e-9);
    EXPECT_NEAR(dieci->geometria.y2, 5, 1e-9);
    EXPECT_EQ(TestiVisibili(*q), (std::vector<CString>{"10", "15"}));

    // Below the line's start the projection falls off it: nothing changes.
    auto r = a.Catena({0, 10, 25}, 5, false);
    atteso = LeggiStato(*r);
    // The call returns true even though nothing changes, so the result says that the point was
    // accepted, not that the chain was altered.
    ASSERT_TRUE(r->AggiungiQuota(CPuntoXYZ(10, -6, 0)));
    EXPECT_TRUE(LeggiStato(*r) == atteso);
}

TEST(ModificheCatene, AggiungiQuotaRifiutataLasciaLaQuotaComEra)
{
    AmbienteModifiche a;
    // Nearer than the character height (2) to the line at 10, on either side.
    for (double x : {11.5, 8.5, 26.0, -1.0}) {
        SCOPED_TRACE(x);
        auto q = a.Catena({0, 10, 25}, 5, false);
        const StatoQuota prima = LeggiStato(*q);
        EXPECT_FALSE(q->AggiungiQuota(CPuntoXYZ(x, -3, 0)));
        EXPECT_TRUE(LeggiStato(*q) == prima);
    }

    // A dimension line reaching beyond its outer line: a new line there has no neighbour on one side.
    auto q = a.Catena({0, 10, 25}, 5, false);
    CEnte* principale = q->membri.GetAt(0);
    principale->geometria.x1 = -20;
    principale->Ricalcola();
    // Written after Ricalcola, so the member still counts as the main line whatever that call
    // leaves in the flag.
    principale->geometria.flag = MEMBRO_PRINCIPALE;
    const StatoQuota prima = LeggiStato(*q);
    // The point x = -10 lies within the main line, which now runs from -20 to 25, but the first
    // measured line is at 0, so there is no span to split.
    EXPECT_FALSE(q->AggiungiQuota(CPuntoXYZ(-10, -3, 0)));
    EXPECT_TRUE(LeggiStato(*q) == prima);
}

// Adding a line and removing it again gives back the chain's lines, texts and dimension line.
TEST(ModificheCatene, AggiungiPoiEliminaRendeLaCatena)
{
    for (bool progressiva : {false, true}) {
        SCOPED_TRACE(progressiva);
        AmbienteModifiche a;
        auto q = a.Catena({0, 10, 25}, 5, progressiva);
        const auto testi = TestiVisibili(*q);
        // The added line lengthens the main line to 40, so the removal must also bring its end
        // back to 25, not just drop the line and its text.
        ASSERT_TRUE(q->AggiungiQuota(CPuntoXYZ(40, -3, 0)));
        ASSERT_TRUE(q->EliminaLinea(CPuntoXYZ(40, 0, 0)));
        EXPECT_EQ(TestiVisibili(*q), testi);
        EXPECT_PRINCIPALE(*q, {0, 5, 25, 5});
        EXPECT_EQ(PiediLinee(*q), (std::vector<double>{0, 10, 25}));
    }
}
