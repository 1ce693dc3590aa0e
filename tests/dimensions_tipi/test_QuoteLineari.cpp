/*
 * Checks the dimensions that measure a distance: along a segment, between points, across a circle
 * or closed curve, and between two entities. CQuotaEnte measures one entity and CQuotaDueEnti a
 * pair, where a null entity leaves just its point; crossing segments turn the result into an
 * angular dimension. The position decides where the dimension line runs and, for some subtypes,
 * which direction is measured. Results are read back by member group, with the dimension line as
 * member 0, and a refused input gives an object with Tipo() 0 that holds nothing.
 */
#include <memory>

#include "Supporto.h"
#include "entities/CCerchio.h"
#include "entities/CCurva.h"
#include "entities/CPunto.h"

namespace {
// Leaves the arrows in their normal direction; a test for inverted arrows has to call the factory
// itself. The orientation may be null, but when it is given the factory can change the caller's
// value.
std::unique_ptr<CQuota> QuotaSegmento(AmbienteTipi& a, CSegmento& s, CPuntoXYZ pos, int sottoTipo,
                                      int* orientamento = nullptr, bool testoCentrato = false, double angolo = 0)
{
    return std::unique_ptr<CQuota>(CQuota::CQuotaEnte(&a.stile, &s, pos, sottoTipo, orientamento, 0, false,
                                                      testoCentrato, angolo, false, 0, 0));
}

// Both entities are null, so the factory measures between the bare points p1 and p2.
std::unique_ptr<CQuota> QuotaPunti(AmbienteTipi& a, CPuntoXYZ p1, CPuntoXYZ p2, CPuntoXYZ pos, int sottoTipo,
                                   int* orientamento = nullptr, double angolo = 0)
{
    return std::unique_ptr<CQuota>(CQuota::CQuotaDueEnti(&a.stile, nullptr, p1, nullptr, p2, pos, sottoTipo,
                                                         orientamento, 0, false, false, angolo, false, 0, 0));
}
} // namespace

TEST(QuoteLineari, SegmentoAllineatoConPosizioneNellaCampata)
{
    AmbienteTipi a;
    CSegmento s(0, 0, 0, 10, 0, 0);
    auto q = QuotaSegmento(a, s, CPuntoXYZ(5, 4), QUOTA_ALLINEATA);
    ASSERT_TRUE(Valida(*q));
    // Kind and subtype are joined by OR, so this comparison checks both at once.
    EXPECT_EQ(q->tipo, QUOTA_LINEARE | QUOTA_ALLINEATA);
    EXPECT_EQ(q->Variante(), 0);
    EXPECT_DOUBLE_EQ(q->misura, 10);
    EXPECT_STREQ(q->testo, "10");
    // The low four bits are the justification: 0 with the text inside the span, 2 past the end of
    // the segment, 1 before its start.
    EXPECT_EQ(q->allineamento & 0x0F, 0);
    EXPECT_PUNTO(q->Posizione(), 5, 4);
    // The stored points are the ends of the segment carried to the height of the position, from y
    // = 0 to y = 4, not the ends themselves.
    EXPECT_PUNTO(q->Punto1(), 0, 4);
    EXPECT_PUNTO(q->Punto2(), 10, 4);

    ASSERT_GT(q->membri.GetSize(), 0);
    EXPECT_EQ(CQuota::GruppoMembro(q->membri.GetAt(0)), MEMBRO_PRINCIPALE);
    EXPECT_TRUE(StessoSegmento(LeggiSegmento(q->membri.GetAt(0)), 0, 4, 10, 4));
    const auto linee = MembriGruppo(*q, MEMBRO_LINEA);
    ASSERT_EQ(linee.size(), 2u);
    // Each extension line starts at the measured end and finishes on the dimension line; the first
    // belongs to the start of the segment.
    EXPECT_TRUE(StessoSegmento(LeggiSegmento(linee[0]), 0, 0, 0, 4));
    EXPECT_TRUE(StessoSegmento(LeggiSegmento(linee[1]), 10, 0, 10, 4));
    EXPECT_EQ(MembriGruppo(*q, MEMBRO_PRINCIPALE).size(), 1u);
    // One copy of the one-stroke arrow block per stored point.
    EXPECT_EQ(MembriGruppo(*q, MEMBRO_FRECCIA).size(), 2u);

    const auto f = Frecce(*q);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_PUNTO(f[0], 0, 4);
    // Inside the span the arrow angles face each other: 0 at the left end, half a turn at the
    // right one.
    EXPECT_NEAR(f[0].angolo, 0, 1e-9);
    EXPECT_PUNTO(f[1], 10, 4);
    EXPECT_NEAR(f[1].angolo, PI_GRECO, 1e-9);

    ASSERT_EQ(q->testi.Conta(), 1);
    // The current row is read only after Carica(0) has succeeded. It holds the number measured,
    // next to the text made from it.
    ASSERT_TRUE(q->testi.Carica(0));
    EXPECT_DOUBLE_EQ(q->testi.corrente.valore, 10);
    EXPECT_STREQ(q->testi.automaticoCorrente, "10");
    EXPECT_GT(q->etichetta.GetSize(), 0);
}

// A position outside the span lengthens the dimension line to it and turns the arrows round.
TEST(QuoteLineari, PosizioneFuoriDallaCampata)
{
    // One row per side of the span 0 to 10. The line grows only towards the position: 0 to 14 for
    // a position at 14, -4 to 10 for one at -4.
    struct Caso
    {
        double px;
        double lineaDa, lineaA;
        double angoloTesto;
        int giustificazione;
    };
    const Caso casi[] = {
        {14, 0, 14, PI_GRECO, 2},
        {-4, -4, 10, PI_GRECO, 1},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.px);
        AmbienteTipi a;
        CSegmento s(0, 0, 0, 10, 0, 0);
        auto q = QuotaSegmento(a, s, CPuntoXYZ(c.px, 4), QUOTA_ALLINEATA);
        ASSERT_TRUE(Valida(*q));
        EXPECT_TRUE(StessoSegmento(LeggiSegmento(q->membri.GetAt(0)), c.lineaDa, 4, c.lineaA, 4));
        EXPECT_PUNTO(q->Posizione(), c.px, 4);
        EXPECT_NEAR(q->angoloTesto, c.angoloTesto, 1e-9);
        EXPECT_EQ(q->allineamento & 0x0F, c.giustificazione);
        // The measure is still the 10 of the segment, although the line drawn is 14 long. Arrows
        // and extension lines stay at the ends of the span too.
        EXPECT_DOUBLE_EQ(q->misura, 10);
        const auto f = Frecce(*q);
        ASSERT_EQ(f.size(), 2u);
        EXPECT_PUNTO(f[0], 0, 4);
        EXPECT_PUNTO(f[1], 10, 4);
        EXPECT_NEAR(f[0].angolo, PI_GRECO, 1e-9);
        // The turned angle is compared as it is stored, half a turn plus half a turn, without
        // being reduced to 0. Code that compares directions should normalise them first.
        EXPECT_NEAR(f[1].angolo, 2 * PI_GRECO, 1e-9);
    }

    // A centred text stays on the middle of the line whatever the position.
    AmbienteTipi a;
    CSegmento s(0, 0, 0, 10, 0, 0);
    auto q = QuotaSegmento(a, s, CPuntoXYZ(14, 4), QUOTA_ALLINEATA, nullptr, true);
    // The middle of the span, (0 + 10) / 2 = 5, replaces the x of the position; only its height of
    // 4 is kept. The line is not lengthened to 14 either.
    EXPECT_PUNTO(q->Posizione(), 5, 4);
    EXPECT_EQ(q->allineamento & 0x0F, 0);
    EXPECT_TRUE(StessoSegmento(LeggiSegmento(q->membri.GetAt(0)), 0, 4, 10, 4));
}

// Aligned, horizontal, vertical and inclined distances of the points (0, 0) and (30, 40).
TEST(QuoteLineari, DistanzeSecondoIlSottotipo)
{
    struct Caso
    {
        const char* nome;
        int sottoTipo;
        double px, py;
        // The orientation passed in, where 1 is horizontal and 2 vertical. It matters when the
        // position lies beyond a corner of the box around the points, where neither direction is
        // favoured.
        int orientamentoPrima;
        double angolo;
        double misura;
        int orientamentoDopo;
    };
    // Above or below the box the width of 30 is measured, to its left or right the height of 40.
    // At (50, 60), outside both spans, the previous orientation is kept, so the same position
    // gives 30 or 40. An inclined distance is the span projected on the angle: along the points
    // themselves, 30 * 0.6 + 40 * 0.8 = 50.
    const Caso casi[] = {
        {"allineata", QUOTA_ALLINEATA, 0, 50, 0, 0, 50, 0},
        {"sopra", QUOTA_ORIZZONTALE_VERTICALE, 10, 50, 2, 0, 30, 1},
        {"sotto", QUOTA_ORIZZONTALE_VERTICALE, 10, -5, 2, 0, 30, 1},
        {"a destra", QUOTA_ORIZZONTALE_VERTICALE, 40, 20, 1, 0, 40, 2},
        {"a sinistra", QUOTA_ORIZZONTALE_VERTICALE, -3, 20, 1, 0, 40, 2},
        {"oltre un angolo, prima orizzontale", QUOTA_ORIZZONTALE_VERTICALE, 50, 60, 1, 0, 30, 1},
        {"oltre un angolo, prima verticale", QUOTA_ORIZZONTALE_VERTICALE, 50, 60, 2, 0, 40, 2},
        {"dentro", QUOTA_ORIZZONTALE_VERTICALE, 10, 10, 2, 0, 40, 2},
        {"inclinata 0", QUOTA_INCLINATA, 0, 50, 0, 0, 30, 0},
        {"inclinata 90", QUOTA_INCLINATA, 0, 50, 0, MEZZO_PI, 40, 0},
        {"inclinata lungo i punti", QUOTA_INCLINATA, 0, 50, 0, std::atan2(40.0, 30.0), 50, 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Swapping the points must leave the measure and the orientation unchanged.
        for (bool invertiti : {false, true}) {
            AmbienteTipi a;
            // A fresh copy for each run, since the factory writes to it and the second run has to
            // start from the same value as the first.
            int orientamento = c.orientamentoPrima;
            const CPuntoXYZ p1 = invertiti ? CPuntoXYZ(30, 40) : CPuntoXYZ(0, 0);
            const CPuntoXYZ p2 = invertiti ? CPuntoXYZ(0, 0) : CPuntoXYZ(30, 40);
            auto q = QuotaPunti(a, p1, p2, CPuntoXYZ(c.px, c.py), c.sottoTipo, &orientamento, c.angolo);
            ASSERT_TRUE(Valida(*q));
            EXPECT_NEAR(q->misura, c.misura, 1e-9);
            EXPECT_EQ(orientamento, c.orientamentoDopo);
            // The arrows mark the measured span; the dimension line runs through the position.
            const auto f = Frecce(*q);
            ASSERT_EQ(f.size(), 2u);
            // The distance between the arrow points is the measured span, not the distance of the
            // original points: 30 for a horizontal dimension of points that are 50 apart.
            EXPECT_NEAR(std::hypot(f[1].x - f[0].x, f[1].y - f[0].y), c.misura, 1e-9);
            const Segmento l = LeggiSegmento(q->membri.GetAt(0));
            ElementoGeometrico linea = ElementoSegmento(l.x1, l.y1, l.x2, l.y2);
            ElementoGeometrico pos = ElementoPunto(c.px, c.py);
            // ProiettaPunto moves pos to its foot on the line. The result must be inside the
            // segment and the foot must not have moved, which together mean that the drawn line,
            // not just its carrier, passes through the position.
            EXPECT_EQ(ProiettaPunto(&pos, linea, false), POSIZIONE_DENTRO);
            EXPECT_NEAR(std::hypot(pos.xc - c.px, pos.yc - c.py), 0, 1e-9);
        }
    }
}

TEST(QuoteLineari, CerchioOrarioOrizzontale)
{
    AmbienteTipi a;
    // The radius is negative on purpose: the dimension must store 3, measure 2 * 3 = 6 and run
    // from 1 - 3 = -2 to 1 + 3 = 4.
    CCerchio k(1, 2, 0, -3);
    int orientamento = 2;
    auto q = std::unique_ptr<CQuota>(CQuota::CQuotaEnte(&a.stile, &k, CPuntoXYZ(1, 10), QUOTA_ORIZZONTALE_VERTICALE,
                                                        &orientamento, 0, false, false, 0, false, 0, 0));
    ASSERT_TRUE(Valida(*q));
    EXPECT_EQ(q->tipo, QUOTA_CERCHIO | QUOTA_ORIZZONTALE_VERTICALE);
    EXPECT_EQ(orientamento, 1);
    EXPECT_DOUBLE_EQ(q->geometria.raggio, 3);
    EXPECT_DOUBLE_EQ(q->misura, 6);
    EXPECT_STREQ(q->testo, "%33%6");
    EXPECT_TRUE(StessoSegmento(LeggiSegmento(q->membri.GetAt(0)), -2, 10, 4, 10));
    EXPECT_EQ(MembriGruppo(*q, MEMBRO_LINEA).size(), 2u);
}

TEST(QuoteLineari, SegmentiParalleliSovrapposti)
{
    AmbienteTipi a;
    CSegmento s1(0, 0, 0, 10, 0, 0);
    CSegmento s2(-5, 5, 0, 8, 5, 0);
    // The points given on the segments are at x = 3, but the line is expected at x = 4, the x of
    // the position. That x lies within both segments, 0 to 10 and -5 to 8.
    auto q = std::unique_ptr<CQuota>(CQuota::CQuotaDueEnti(&a.stile, &s1, CPuntoXYZ(3, 0), &s2, CPuntoXYZ(3, 5),
                                                           CPuntoXYZ(4, 2), QUOTA_ALLINEATA, nullptr, 0, false,
                                                           false, 0, false, 0, 0));
    ASSERT_TRUE(Valida(*q));
    EXPECT_EQ(q->Genere(), QUOTA_LINEARE);
    EXPECT_NEAR(q->misura, 5, 1e-9);
    EXPECT_STREQ(q->testo, "5");
    // The dimension line crosses both segments square at the position: no extension lines.
    EXPECT_TRUE(StessoSegmento(LeggiSegmento(q->membri.GetAt(0)), 4, 0, 4, 5));
    EXPECT_TRUE(MembriGruppo(*q, MEMBRO_LINEA).empty());
}

TEST(QuoteLineari, SegmentiIncrociatiDannoUnaQuotaAngolare)
{
    AmbienteTipi a;
    CSegmento s1(-10, 0, 0, 10, 0, 0);
    CSegmento s2(0, -10, 0, 0, 10, 0);
    auto q = std::unique_ptr<CQuota>(CQuota::CQuotaDueEnti(&a.stile, &s1, CPuntoXYZ(5, 0), &s2, CPuntoXYZ(0, 5),
                                                           CPuntoXYZ(3, 4), QUOTA_ALLINEATA, nullptr, 0, false,
                                                           false, 0, false, 0, 0));
    ASSERT_TRUE(Valida(*q));
    // The kind changes to angular but the requested subtype stays in the type, whereas
    // CQuotaAngolare gives QUOTA_ANGOLARE alone.
    EXPECT_EQ(q->tipo, QUOTA_ANGOLARE | QUOTA_ALLINEATA);
    EXPECT_NEAR(q->misura, 90, 1e-6);
}

TEST(QuoteLineari, AccorciaLeLineeDiRichiamo)
{
    AmbienteTipi a;
    // The style has to be set before the dimension is built, because the factory works out the
    // extension lines from it.
    a.stile.accorciaLinee = 1;
    a.stile.distanzaAccorcia = 1.0;
    CSegmento s(0, 0, 0, 10, 0, 0);
    auto q = QuotaSegmento(a, s, CPuntoXYZ(5, 4), QUOTA_ALLINEATA);
    const auto linee = MembriGruppo(*q, MEMBRO_LINEA);
    ASSERT_EQ(linee.size(), 2u);
    // The cut is taken at the segment's end, not at the dimension line: the line starts at y = 1
    // instead of 0 and still reaches 4.
    EXPECT_TRUE(StessoSegmento(LeggiSegmento(linee[0]), 0, 1, 0, 4));
    EXPECT_TRUE(StessoSegmento(LeggiSegmento(linee[1]), 10, 1, 10, 4));
    EXPECT_EQ(CQuota::GruppoMembro(q->membri.GetAt(0)), MEMBRO_PRINCIPALE);
}

// Nothing to measure, or nothing a linear dimension can be built on: the dimension stays invalid
// and holds nothing.
TEST(QuoteLineari, IngressiDegeneriRifiutati)
{
    AmbienteTipi a;
    // Gathers the refused dimensions under a name each, so that one loop can make the same checks
    // and the trace tells which case failed. The pairs are built in place because a unique_ptr
    // cannot be copied.
    std::vector<std::pair<const char*, std::unique_ptr<CQuota>>> casi;
    casi.emplace_back("punti coincidenti", QuotaPunti(a, CPuntoXYZ(2, 2), CPuntoXYZ(2, 2), CPuntoXYZ(5, 5),
                                                      QUOTA_ALLINEATA));
    // The points share x = 0, and the position (9, 20) is outside both spans, so the horizontal
    // orientation is kept and the width to measure is 0. Starting from vertical would leave a
    // distance of 10.
    int orizzontale = 1;
    casi.emplace_back("campata vista di taglio", QuotaPunti(a, CPuntoXYZ(0, 0), CPuntoXYZ(0, 10), CPuntoXYZ(9, 20),
                                                            QUOTA_ORIZZONTALE_VERTICALE, &orizzontale));
    casi.emplace_back("sottotipo 0", QuotaPunti(a, CPuntoXYZ(0, 0), CPuntoXYZ(10, 0), CPuntoXYZ(5, 5), 0));
    casi.emplace_back("sottotipo 7", QuotaPunti(a, CPuntoXYZ(0, 0), CPuntoXYZ(10, 0), CPuntoXYZ(5, 5), 7));
    CSegmento s(0, 0, 0, 10, 0, 0);
    casi.emplace_back("ente con sottotipo 2", QuotaSegmento(a, s, CPuntoXYZ(5, 5), 2));
    CPunto punto(3, 3);
    casi.emplace_back("punto", std::unique_ptr<CQuota>(CQuota::CQuotaEnte(&a.stile, &punto, CPuntoXYZ(5, 5),
                                                                          QUOTA_ALLINEATA, nullptr, 0, false, false,
                                                                          0, false, 0, 0)));
    CCerchio nullo(0, 0, 0, 0);
    casi.emplace_back("cerchio nullo", std::unique_ptr<CQuota>(CQuota::CQuotaEnte(&a.stile, &nullo, CPuntoXYZ(5, 5),
                                                                                  QUOTA_ALLINEATA, nullptr, 0, false,
                                                                                  false, 0, false, 0, 0)));
    casi.emplace_back("nessun ente", std::unique_ptr<CQuota>(CQuota::CQuotaEnte(&a.stile, nullptr, CPuntoXYZ(5, 5),
                                                                                QUOTA_ALLINEATA, nullptr, 0, false,
                                                                                false, 0, false, 0, 0)));
    // A point lying on the segment: no distance, and no angle between a point and a segment.
    casi.emplace_back("punto sul segmento",
                      std::unique_ptr<CQuota>(CQuota::CQuotaDueEnti(&a.stile, &s, CPuntoXYZ(3, 0), nullptr,
                                                                    CPuntoXYZ(4, 0), CPuntoXYZ(5, 5), QUOTA_ALLINEATA,
                                                                    nullptr, 0, false, false, 0, false, 0, 0)));
    for (auto& [nome, q] : casi) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(q->Tipo(), 0);
        EXPECT_EQ(q->membri.GetSize(), 0);
        // The label has to be empty as well, so that a refused dimension leaves no text behind.
        EXPECT_EQ(q->etichetta.GetSize(), 0);
        EXPECT_EQ(q->punti.Conta(), 0);
    }
}

// A closed curve is measured across its extents, from where it touches their sides.
TEST(QuoteLineari, CurvaChiusaAttraversoLIngombro)
{
    AmbienteTipi a;
    const CPuntoXYZ vertici[] = {CPuntoXYZ(0, 0), CPuntoXYZ(10, 0), CPuntoXYZ(20, 5), CPuntoXYZ(10, 10),
                                 CPuntoXYZ(0, 10)};
    // The kind expected below is that of a closed curve, so closure is asserted before anything is
    // measured.
    CCurva curva(vertici, 5, CURVA_SEGMENTI, true, 0.01, 0.01, 10, true);
    ASSERT_TRUE(curva.Chiusa());
    // The expected values come from the extents the curve itself reports, not from its vertices.
    const CQuadrotto R = curva.ingombro;
    ASSERT_GT(R.Larghezza(), 0);
    for (int atteso : {1, 2}) {
        SCOPED_TRACE(atteso);
        // For 1 the position is centred above the extents, for 2 centred to their right, each 10
        // away, so that the position alone picks the direction.
        const CPuntoXYZ pos = atteso == 1 ? CPuntoXYZ(R.CentroX(), R.ymax + 10) : CPuntoXYZ(R.xmax + 10, R.CentroY());
        int orientamento = 0;
        auto q = std::unique_ptr<CQuota>(CQuota::CQuotaEnte(&a.stile, &curva, pos, QUOTA_ALLINEATA, &orientamento, 0,
                                                            false, false, 0, false, 0, 0));
        ASSERT_TRUE(Valida(*q));
        // Aligned was asked for, but on a closed curve the type comes back as horizontal or
        // vertical.
        EXPECT_EQ(q->tipo, QUOTA_CURVA_CHIUSA | QUOTA_ORIZZONTALE_VERTICALE);
        EXPECT_EQ(orientamento, atteso);
        EXPECT_NEAR(q->misura, atteso == 1 ? R.Larghezza() : R.Altezza(), 1e-9);
        const auto linee = MembriGruppo(*q, MEMBRO_LINEA);
        ASSERT_EQ(linee.size(), 2u);
        for (int k = 0; k < 2; ++k) {
            // Each extension line starts on its side of the extents, where the curve touches it.
            const CPuntoXYZ inizio(linee[k]->geometria.x1, linee[k]->geometria.y1);
            if (atteso == 1) EXPECT_NEAR(inizio.x, k == 0 ? R.xmin : R.xmax, 1e-9);
            else EXPECT_NEAR(inizio.y, k == 0 ? R.ymin : R.ymax, 1e-9);
            // Side numbers as IntersecaLatoIngombro takes them: 0 is ymax, 1 ymin, 2 xmin, 3 xmax.
            const int lato = atteso == 1 ? (k == 0 ? 2 : 3) : (k == 0 ? 1 : 0);
            double basso, alto;
            ASSERT_TRUE(curva.IntersecaLatoIngombro(basso, alto, lato));
            ASSERT_LE(basso, alto);
            const double lungoIlLato = atteso == 1 ? inizio.y : inizio.x;
            // A curve can touch a side along a stretch: the edge on x = 0 runs from y = 0 to 10,
            // while at (20, 5) there is just a corner. The extension line may start at either end
            // of the stretch.
            EXPECT_TRUE(std::fabs(lungoIlLato - basso) < 1e-9 || std::fabs(lungoIlLato - alto) < 1e-9);
        }
    }
}

// A point and a segment: the distance to the segment's carrier, the segment extended by its
// extension line from its nearer end.
TEST(QuoteLineari, PuntoESegmento)
{
    AmbienteTipi a;
    CSegmento s(0, 0, 0, 10, 0, 0);
    // The position at x = 20 is past the segment's end at 10, so the line is drawn at x = 20, from
    // y = 0 down to -6. The segment is then extended from 10 to 20, its nearer end, and the point
    // from 4 to 20.
    auto q = std::unique_ptr<CQuota>(CQuota::CQuotaDueEnti(&a.stile, &s, CPuntoXYZ(4, 0), nullptr, CPuntoXYZ(4, -6),
                                                           CPuntoXYZ(20, -3), QUOTA_ALLINEATA, nullptr, 0, false,
                                                           false, 0, false, 0, 0));
    ASSERT_TRUE(Valida(*q));
    EXPECT_NEAR(q->misura, 6, 1e-9);
    EXPECT_STREQ(q->testo, "6");
    EXPECT_TRUE(StessoSegmento(LeggiSegmento(q->membri.GetAt(0)), 20, 0, 20, -6));
    const auto linee = MembriGruppo(*q, MEMBRO_LINEA);
    ASSERT_EQ(linee.size(), 2u);
    EXPECT_TRUE(StessoSegmento(LeggiSegmento(linee[0]), 10, 0, 20, 0));
    EXPECT_TRUE(StessoSegmento(LeggiSegmento(linee[1]), 4, -6, 20, -6));
}

TEST(QuoteLineari, FrecceInvertite)
{
    AmbienteTipi a;
    CSegmento s(0, 0, 0, 10, 0, 0);
    auto q = std::unique_ptr<CQuota>(CQuota::CQuotaEnte(&a.stile, &s, CPuntoXYZ(5, 4), QUOTA_ALLINEATA, nullptr, 0,
                                                        true, false, 0, false, 0, 0));
    ASSERT_TRUE(Valida(*q));
    const auto f = Frecce(*q);
    ASSERT_EQ(f.size(), 2u);
    // The position is inside the span, yet the arrows face outwards as they do for a position
    // outside it. The justification stays 0, so the flag turns the arrows without moving the text.
    EXPECT_NEAR(Normale(f[0].angolo), PI_GRECO, 1e-9);
    EXPECT_NEAR(Normale(f[1].angolo), 0, 1e-9);
    EXPECT_EQ(q->allineamento & 0x0F, 0);
}
