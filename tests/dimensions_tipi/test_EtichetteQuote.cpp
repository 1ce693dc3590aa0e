/*
 * Builds label and chain dimensions from point lists and checks the resulting members, arrows,
 * texts and type. Two helpers wrap the CQuota factory functions and own what these return; the
 * tests then read the members by group and walk the arrow and text lists with their cursors. A
 * label is a leader from an arrow point to a text, while a chain sorts its points along a line and
 * measures either each interval or the distances from a base. Rejected input still yields an
 * object, but one whose Tipo is 0.
 */
#include <memory>
#include <string>
#include <vector>

#include "Supporto.h"

namespace {
// Point 0 is the text position and the last point carries the arrow, with an optional knee between
// them. An empty list is passed as a null pointer with count 0. The points are taken by value, so
// the array lives until the factory returns.
std::unique_ptr<CQuota> Etichetta(AmbienteTipi& a, std::vector<CPuntoXYZ> p, const char* testo,
                                  int sottoTipo = QUOTA_ALLINEATA, int* orientamento = nullptr,
                                  bool nonAllungare = false, bool senzaTesto = false)
{
    return std::unique_ptr<CQuota>(CQuota::CQuotaEtichetta(&a.stile, p.empty() ? nullptr : p.data(),
                                                           static_cast<int>(p.size()), testo, sottoTipo,
                                                           orientamento, 0, 0, nonAllungare, senzaTesto, 0, 0));
}

// Point 0 is the position; the others are measured points.
std::unique_ptr<CQuota> Catena(AmbienteTipi& a, bool progressiva, std::vector<CPuntoXYZ> p,
                               std::vector<CEnte*> enti = {}, int sottoTipo = QUOTA_ORIZZONTALE_VERTICALE,
                               int* orientamento = nullptr, double angolo = 0, bool senzaTesto = false)
{
    // The measured points take indices 1 to size - 1, so p must hold at least the position. When
    // enti is given it runs parallel to p, with an unused entry at index 0.
    return std::unique_ptr<CQuota>(CQuota::CQuotaCatena(&a.stile, progressiva, enti.empty() ? nullptr : enti.data(),
                                                        p.data(), 1, static_cast<int>(p.size()) - 1, sottoTipo,
                                                        orientamento, 0, angolo, senzaTesto));
}

std::vector<std::string> TestiVisibili(CQuota& q)
{
    std::vector<std::string> r;
    // The cursor belongs to the dimension and may stand anywhere after earlier reads, so it is
    // rewound first. Each text is copied out because the next step replaces the current one.
    q.testi.AzzeraCursore();
    while (q.testi.Successivo()) r.emplace_back(q.testi.visibileCorrente.GetString());
    return r;
}

// Width of a text of n characters in the test font at character height 2.
double Larghezza(int n) { return (n - 0.5) * 2; }
} // namespace

TEST(Etichette, DuePunti)
{
    AmbienteTipi a;
    // The leg is about 20.6 long and the text only 3 wide, so the given points are kept unchanged.
    auto q = Etichetta(a, {CPuntoXYZ(20, 5), CPuntoXYZ(0, 0)}, "AB");
    ASSERT_TRUE(Valida(*q));
    EXPECT_EQ(q->tipo, QUOTA_ETICHETTA | QUOTA_ALLINEATA);
    EXPECT_EQ(q->Variante(), 2);
    EXPECT_DOUBLE_EQ(q->misura, 0);
    EXPECT_STREQ(q->testo, "AB");
    // Only the low four bits hold the justification. The value 2 makes the text end at the
    // position, so it lies back along the leg.
    EXPECT_EQ(q->allineamento & 0x0F, 2);
    EXPECT_PUNTO(q->Posizione(), 20, 5);
    EXPECT_NEAR(q->larghezzaTesto, Larghezza(2), 1e-9);
    EXPECT_TRUE(StessoSegmento(LeggiSegmento(q->membri.GetAt(0)), 0, 0, 20, 5));
    EXPECT_EQ(CQuota::GruppoMembro(q->membri.GetAt(0)), MEMBRO_PRINCIPALE);
    EXPECT_TRUE(MembriGruppo(*q, MEMBRO_RACCORDO).empty());
    const auto f = Frecce(*q);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_PUNTO(f[0], 0, 0);
    // The arrow angle runs from the tip along the leader towards the text.
    EXPECT_NEAR(f[0].angolo, std::atan2(5.0, 20.0), 1e-9);
    EXPECT_EQ(MembriGruppo(*q, MEMBRO_FRECCIA).size(), 1u);
}

// A text wider than the last leg lengthens it, or with nonAllungare starts at the knee.
TEST(Etichette, TestoPiuLungoDellUltimoTratto)
{
    AmbienteTipi a;
    const char* lungo = "ABCDEFGHIJKLMNOP";
    // Sixteen characters are (16 - 0.5) * 2 = 31 wide, more than the leg of about 20.6. The free
    // end therefore moves out along the same direction to about (30.07, 7.52), and the position
    // moves with it.
    const double w = Larghezza(16);
    const double t = std::atan2(5.0, 20.0);
    auto q = Etichetta(a, {CPuntoXYZ(20, 5), CPuntoXYZ(0, 0)}, lungo);
    ASSERT_TRUE(Valida(*q));
    EXPECT_TRUE(StessoSegmento(LeggiSegmento(q->membri.GetAt(0)), 0, 0, w * std::cos(t), w * std::sin(t)));
    EXPECT_PUNTO(q->Posizione(), w * std::cos(t), w * std::sin(t));
    EXPECT_EQ(q->allineamento & 0x0F, 2);

    auto corto = Etichetta(a, {CPuntoXYZ(20, 5), CPuntoXYZ(0, 0)}, lungo, QUOTA_ALLINEATA, nullptr, true);
    ASSERT_TRUE(Valida(*corto));
    EXPECT_TRUE(StessoSegmento(LeggiSegmento(corto->membri.GetAt(0)), 0, 0, 20, 5));
    // With only two points the leg starts at the arrow point, so the text begins at (0, 0). The
    // justification must change to 1 together with the position, or the text would run away from
    // the leg.
    EXPECT_PUNTO(corto->Posizione(), 0, 0);
    EXPECT_EQ(corto->allineamento & 0x0F, 1);
}

TEST(Etichette, TrePuntiEDirezioni)
{
    AmbienteTipi a;
    auto q = Etichetta(a, {CPuntoXYZ(30, 10), CPuntoXYZ(20, 10), CPuntoXYZ(0, 0)}, "X");
    ASSERT_TRUE(Valida(*q));
    EXPECT_EQ(q->Variante(), 3);
    // The leg that carries the text is the principal member, and the stretch from the arrow to the
    // knee goes into a separate group. The arrow follows that first stretch, not the text leg.
    EXPECT_TRUE(StessoSegmento(LeggiSegmento(q->membri.GetAt(0)), 20, 10, 30, 10));
    const auto raccordi = MembriGruppo(*q, MEMBRO_RACCORDO);
    ASSERT_EQ(raccordi.size(), 1u);
    EXPECT_TRUE(StessoSegmento(LeggiSegmento(raccordi[0]), 0, 0, 20, 10));
    const auto f = Frecce(*q);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NEAR(f[0].angolo, std::atan2(10.0, 20.0), 1e-9);
    EXPECT_EQ(q->allineamento & 0x0F, 2);

    // A last leg pointing left begins the text at its free end.
    auto sinistra = Etichetta(a, {CPuntoXYZ(-20, 0), CPuntoXYZ(0, 0)}, "X");
    // Text ending at the position would lie outside a leg that runs left, so the justification
    // becomes 1. The leg's angle of pi is still what angoloTesto keeps.
    EXPECT_EQ(sinistra->allineamento & 0x0F, 1);
    EXPECT_NEAR(sinistra->angoloTesto, PI_GRECO, 1e-9);

    // Above the square around the knee: a vertical last leg.
    int orientamento = 2;
    auto verticale = Etichetta(a, {CPuntoXYZ(1, 30), CPuntoXYZ(0, 0), CPuntoXYZ(-10, -10)}, "X",
                               QUOTA_ORIZZONTALE_VERTICALE, &orientamento);
    // The variable starts at 2, so finding 1 proves that the factory wrote the chosen orientation
    // back.
    EXPECT_EQ(orientamento, 1);
    // The position (1, 30) is projected onto the vertical through the knee: its x offset is
    // dropped and its y kept.
    EXPECT_TRUE(StessoSegmento(LeggiSegmento(verticale->membri.GetAt(0)), 0, 0, 0, 30));
}

TEST(Etichette, AnteprimaEIngressiDegeneri)
{
    AmbienteTipi a;
    // Without text a label has no arrows either, unlike a chain, which keeps them in that mode.
    auto anteprima = Etichetta(a, {CPuntoXYZ(20, 5), CPuntoXYZ(0, 0)}, "AB", QUOTA_ALLINEATA, nullptr, false, true);
    ASSERT_TRUE(Valida(*anteprima));
    EXPECT_EQ(anteprima->punti.Conta(), 0);
    EXPECT_EQ(anteprima->testi.Conta(), 0);
    EXPECT_TRUE(MembriGruppo(*anteprima, MEMBRO_FRECCIA).empty());

    auto uno = Etichetta(a, {CPuntoXYZ(20, 5)}, "AB");
    EXPECT_EQ(uno->Tipo(), 0);
    auto nessuno = Etichetta(a, {}, "AB");
    EXPECT_EQ(nessuno->Tipo(), 0);
    // Two coincident points give a leg of no length and no direction, so the label is rejected
    // with no members left behind.
    auto nullo = Etichetta(a, {CPuntoXYZ(3, 3), CPuntoXYZ(3, 3)}, "", QUOTA_ALLINEATA, nullptr, false, true);
    EXPECT_EQ(nullo->Tipo(), 0);
    EXPECT_EQ(nullo->membri.GetSize(), 0);
}

TEST(Catene, SerieOrizzontaleInOgniOrdine)
{
    // The first two lists hold the same points in different order. Both must sort to 0, 10, 25 and
    // give the intervals 10 and 15, so the order of picking does not matter in a series.
    const std::vector<std::vector<CPuntoXYZ>> ordini = {
        {CPuntoXYZ(5, 5), CPuntoXYZ(0, 0), CPuntoXYZ(10, 0), CPuntoXYZ(25, 0)},
        {CPuntoXYZ(5, 5), CPuntoXYZ(25, 0), CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)},
        // Two points 0.0001 apart along the line count once.
        {CPuntoXYZ(5, 5), CPuntoXYZ(10.0001, 0), CPuntoXYZ(25, 0), CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)},
    };
    for (size_t k = 0; k < ordini.size(); ++k) {
        SCOPED_TRACE(k);
        AmbienteTipi a;
        int orientamento = 2;
        auto q = Catena(a, false, ordini[k], {}, QUOTA_ORIZZONTALE_VERTICALE, &orientamento);
        ASSERT_TRUE(Valida(*q));
        EXPECT_EQ(q->tipo, QUOTA_SERIE | QUOTA_ORIZZONTALE_VERTICALE);
        EXPECT_EQ(orientamento, 1);
        EXPECT_DOUBLE_EQ(q->angoloTesto, 0);
        EXPECT_EQ(TestiVisibili(*q), (std::vector<std::string>{"10", "15"}));
        // The chain has several values but one misura, which holds the last interval.
        EXPECT_NEAR(q->misura, 15, 1e-9);
        EXPECT_TRUE(StessoSegmento(LeggiSegmento(q->membri.GetAt(0)), 0, 5, 25, 5, 1e-3));
        EXPECT_EQ(CQuota::GruppoMembro(q->membri.GetAt(0)), MEMBRO_PRINCIPALE);
        // One extension line stands at each distinct point. The third list has four measured
        // points, and still three lines, because two of them merge.
        EXPECT_EQ(MembriGruppo(*q, MEMBRO_LINEA).size(), 3u);
        EXPECT_TRUE(MembriGruppo(*q, MEMBRO_BASE).empty());
        const auto f = Frecce(*q);
        ASSERT_EQ(f.size(), 4u);
        // Each interval has an arrow at both ends, with angles running from the tip into the
        // interval. The inner point at 10 therefore appears twice, with opposite directions.
        const Freccia attese[] = {{0, 5, 0}, {10, 5, PI_GRECO}, {10, 5, 0}, {25, 5, PI_GRECO}};
        for (size_t i = 0; i < 4; ++i) {
            // The x tolerance is wider than the others because the merged point may stay at 10 or
            // at 10.0001.
            EXPECT_NEAR(f[i].x, attese[i].x, 1e-3);
            EXPECT_NEAR(f[i].y, attese[i].y, 1e-9);
            EXPECT_NEAR(f[i].angolo, attese[i].angolo, 1e-9);
        }
        // The stored position is the middle of the whole line, (0 + 25) / 2 = 12.5. Only the
        // height of the given position (5, 5) survives.
        EXPECT_PUNTO(q->Posizione(), 12.5, 5);
    }
}

// The base is the point gathered first (from the last index); a base that merges with a
// coincident point hands its role to that point rather than to the first point of the chain.
TEST(Catene, ProgressivaDallaBase)
{
    struct Caso
    {
        const char* nome;
        std::vector<CPuntoXYZ> punti;
        std::vector<std::string> testi;
        double xBase;
    };
    // Texts are distances from the base in the order of the points along the line. In the first
    // row the base 10 gives 10 to the left and 15 to the right. In the last row the base 10.0001
    // merges with 10; had the role passed to the point at 0, the texts would be 10 and 30 instead
    // of 10 and 20.
    const Caso casi[] = {
        {"base in mezzo", {CPuntoXYZ(5, 5), CPuntoXYZ(0, 0), CPuntoXYZ(25, 0), CPuntoXYZ(10, 0)}, {"10", "15"}, 10},
        {"base all'inizio", {CPuntoXYZ(5, 5), CPuntoXYZ(25, 0), CPuntoXYZ(10, 0), CPuntoXYZ(0, 0)}, {"10", "25"}, 0},
        {"base fusa",
         {CPuntoXYZ(5, 5), CPuntoXYZ(30, 0), CPuntoXYZ(10, 0), CPuntoXYZ(0, 0), CPuntoXYZ(10.0001, 0)},
         {"10", "20"},
         10},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        AmbienteTipi a;
        auto q = Catena(a, true, c.punti);
        ASSERT_TRUE(Valida(*q));
        EXPECT_EQ(q->Genere(), QUOTA_PROGRESSIVA);
        EXPECT_EQ(TestiVisibili(*q), c.testi);
        const auto base = MembriGruppo(*q, MEMBRO_BASE);
        ASSERT_EQ(base.size(), 1u);
        // Equal x at both ends shows that the base line is vertical, standing at the base point.
        EXPECT_NEAR(base[0]->geometria.x1, c.xBase, 1e-3);
        EXPECT_NEAR(base[0]->geometria.x2, c.xBase, 1e-3);
        // One arrow per point other than the base, pointing away from it.
        const auto f = Frecce(*q);
        ASSERT_EQ(f.size(), c.testi.size());
        for (const auto& x : f) {
            // No arrow may sit on the base itself; the other points are at least 10 away, so a
            // margin of 1 is enough.
            EXPECT_GT(std::fabs(x.x - c.xBase), 1);
            EXPECT_NEAR(Normale(x.angolo), x.x > c.xBase ? PI_GRECO : 0, 1e-9);
        }
    }
}

TEST(Catene, EntiEDirezioni)
{
    AmbienteTipi a;
    // A segment gives both its ends, the one nearer its picked point first: that end is the base.
    CSegmento s(0, 0, 0, 10, 0, 0);
    // The pick at (9, 0) is nearer the end at 10, which becomes the base. The other end at 0
    // supplies the only distance, 10, so a single segment is enough for a chain.
    auto q = Catena(a, true, {CPuntoXYZ(5, 5), CPuntoXYZ(9, 0)}, {nullptr, &s});
    ASSERT_TRUE(Valida(*q));
    const auto base = MembriGruppo(*q, MEMBRO_BASE);
    ASSERT_EQ(base.size(), 1u);
    EXPECT_NEAR(base[0]->geometria.x1, 10, 1e-9);
    EXPECT_EQ(TestiVisibili(*q), (std::vector<std::string>{"10"}));

    // A given angle pointing left is turned to read left to right.
    auto inclinata = Catena(a, false, {CPuntoXYZ(5, 5), CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)}, {}, QUOTA_INCLINATA,
                            nullptr, PI_GRECO);
    ASSERT_TRUE(Valida(*inclinata));
    EXPECT_NEAR(inclinata->angoloTesto, 0, 1e-9);
    EXPECT_NEAR(inclinata->misura, 10, 1e-9);

    // Vertical: the position right of the points.
    int orientamento = 1;
    auto verticale = Catena(a, false, {CPuntoXYZ(20, 5), CPuntoXYZ(0, 0), CPuntoXYZ(0, 12)}, {},
                            QUOTA_ORIZZONTALE_VERTICALE, &orientamento);
    // Here 2 goes with a position displaced sideways from the points, while the horizontal series
    // gets 1. The line stands at x 20 and the distances are taken along y.
    EXPECT_EQ(orientamento, 2);
    EXPECT_TRUE(StessoSegmento(LeggiSegmento(verticale->membri.GetAt(0)), 20, 0, 20, 12));
    EXPECT_EQ(TestiVisibili(*verticale), (std::vector<std::string>{"12"}));

    // A sub-kind without a direction of its own takes the horizontal-or-vertical rule.
    auto allineata = Catena(a, false, {CPuntoXYZ(5, 5), CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)}, {}, QUOTA_ALLINEATA);
    ASSERT_TRUE(Valida(*allineata));
    // The replacement is stored in the dimension's type, so later readers see the sub-kind that
    // was applied and not the one requested.
    EXPECT_EQ(allineata->SottoTipo(), QUOTA_ORIZZONTALE_VERTICALE);
    EXPECT_NEAR(allineata->angoloTesto, 0, 1e-9);

    // Without text: the geometry and arrows, no text items.
    auto anteprima = Catena(a, false, {CPuntoXYZ(5, 5), CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)}, {},
                            QUOTA_ORIZZONTALE_VERTICALE, nullptr, 0, true);
    ASSERT_TRUE(Valida(*anteprima));
    EXPECT_EQ(anteprima->testi.Conta(), 0);
    EXPECT_EQ(anteprima->etichetta.GetSize(), 0);
    // One interval still has its two arrows, although no text is laid out.
    EXPECT_EQ(anteprima->punti.Conta(), 2);
}

TEST(Catene, SenzaPuntiRifiutata)
{
    AmbienteTipi a;
    CEnte senzaPunti;
    std::vector<CPuntoXYZ> p = {CPuntoXYZ(5, 5), CPuntoXYZ(1, 1)};
    std::vector<CEnte*> e = {nullptr, &senzaPunti};
    // A chain needs two distinct points. The cases are an entity that supplies none, a single
    // point, two points that merge into one, a count of zero, and a null point array.
    std::vector<std::unique_ptr<CQuota>> casi;
    casi.emplace_back(Catena(a, false, p, e));
    casi.emplace_back(Catena(a, false, {CPuntoXYZ(5, 5), CPuntoXYZ(1, 1)}));
    casi.emplace_back(Catena(a, true, {CPuntoXYZ(5, 5), CPuntoXYZ(1, 1), CPuntoXYZ(1.0001, 1)}));
    casi.emplace_back(CQuota::CQuotaCatena(&a.stile, false, nullptr, p.data(), 1, 0, 4, nullptr, 0, 0, false));
    casi.emplace_back(CQuota::CQuotaCatena(&a.stile, false, nullptr, nullptr, 1, 1, 4, nullptr, 0, 0, false));
    for (size_t i = 0; i < casi.size(); ++i) {
        SCOPED_TRACE(i);
        // A rejected chain must be empty as well as invalid: no members or arrow points may remain
        // from the attempt.
        EXPECT_EQ(casi[i]->Tipo(), 0);
        EXPECT_EQ(casi[i]->membri.GetSize(), 0);
        EXPECT_EQ(casi[i]->punti.Conta(), 0);
    }
}
