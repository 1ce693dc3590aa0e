/*
 * Checks the dimensions built on circles, arcs and pairs of lines: measure, text, extension lines
 * and arrows, against coordinates that can be worked out by hand. A test passes the style of its
 * AmbienteTipi and some stack entities to a CQuota factory, mostly through the two helpers, then
 * takes the result apart with MembriGruppo, LeggiSegmento and Frecce. Member 0 is the dimension
 * line or arc itself. Refused input still yields an object, with Tipo() 0 and no members or
 * points, so the result is read without a null check.
 */
#include <memory>

#include "Supporto.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"

namespace {
// The unique_ptr takes over the raw pointer the factory returns. The angle argument is pinned to
// 0, so an inclined radius at another angle has to call the factory directly. Mind the order of
// the last two flags: testoCentrato comes first here, but the factory takes frecceInvertite before
// it.
std::unique_ptr<CQuota> QuotaRaggio(AmbienteTipi& a, CEnte* e, CPuntoXYZ pos, bool diametro,
                                    int sottoTipo = QUOTA_ALLINEATA, int* orientamento = nullptr,
                                    bool testoCentrato = false, bool frecceInvertite = false)
{
    return std::unique_ptr<CQuota>(CQuota::CQuotaRaggio(&a.stile, e, pos, diametro, sottoTipo, orientamento, 0,
                                                        frecceInvertite, testoCentrato, 0, false, 0, 0));
}

// Only the arrow flag is passed on. The flag after it, which selects the rest of the circle, stays
// false here, so a test that needs it calls the factory itself.
std::unique_ptr<CQuota> QuotaAngolo(AmbienteTipi& a, CEnte* e1, CEnte* e2, CPuntoXYZ pos,
                                    bool frecceInvertite = false)
{
    return std::unique_ptr<CQuota>(
        CQuota::CQuotaAngolare(&a.stile, e1, e2, pos, 0, frecceInvertite, false, false, 0, 0));
}

} // namespace

TEST(QuoteRaggio, CerchioConTestoFuori)
{
    AmbienteTipi a;
    CCerchio k(0, 0, 0, 10);
    auto q = QuotaRaggio(a, &k, CPuntoXYZ(20, 0), false);
    ASSERT_TRUE(Valida(*q));
    // The type is the kind and the subtype joined by OR; Genere() gives the kind alone.
    EXPECT_EQ(q->tipo, QUOTA_RAGGIO | QUOTA_ALLINEATA);
    EXPECT_DOUBLE_EQ(q->misura, 10);
    EXPECT_STREQ(q->testo, "R10");
    // The low four bits hold the justification of the text, so the mask keeps other bits out of
    // the comparison.
    EXPECT_EQ(q->allineamento & 0x0F, 2);
    EXPECT_EQ(q->Variante(), 0);
    EXPECT_PUNTO(q->Punto1(), 10, 0);
    EXPECT_PUNTO(q->Punto2(), 0, 0);
    // The finished dimension holds the centre and the radius; the text stayed at the position.
    EXPECT_PUNTO(q->Posizione(), 0, 0);
    EXPECT_DOUBLE_EQ(q->geometria.raggio, 10);
    ASSERT_TRUE(q->testi.Carica(0));
    EXPECT_NEAR(q->testi.corrente.x, 20, 1e-9);
    // With the text outside, the main line covers only rim to text, x from 10 to 20. The stretch
    // from the centre to the rim, 0 to 10, is a separate extension line.
    EXPECT_TRUE(StessoSegmento(LeggiSegmento(q->membri.GetAt(0)), 10, 0, 20, 0));
    EXPECT_EQ(CQuota::GruppoMembro(q->membri.GetAt(0)), MEMBRO_PRINCIPALE);
    const auto linee = MembriGruppo(*q, MEMBRO_LINEA);
    ASSERT_EQ(linee.size(), 1u);
    EXPECT_TRUE(StessoSegmento(LeggiSegmento(linee[0]), 0, 0, 10, 0));
    const auto f = Frecce(*q);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_PUNTO(f[0], 10, 0);
    // Angle 0 at (10, 0) faces away from the centre, towards the text; the inside layout turns the
    // same arrow to half a turn.
    EXPECT_NEAR(f[0].angolo, 0, 1e-9);
}

TEST(QuoteRaggio, DiametroERaggioInterno)
{
    AmbienteTipi a;
    CCerchio k(0, 0, 0, 10);
    {
        auto q = QuotaRaggio(a, &k, CPuntoXYZ(20, 0), true);
        ASSERT_TRUE(Valida(*q));
        EXPECT_EQ(q->Genere(), QUOTA_DIAMETRO);
        EXPECT_DOUBLE_EQ(q->misura, 20);
        EXPECT_STREQ(q->testo, "%33%20");
        // The line runs from the text at 20 through the centre to the far rim at -10. It already
        // crosses the whole circle, which is why no extension line is expected.
        EXPECT_TRUE(StessoSegmento(LeggiSegmento(q->membri.GetAt(0)), 20, 0, -10, 0));
        EXPECT_TRUE(MembriGruppo(*q, MEMBRO_LINEA).empty());
        const auto f = Frecce(*q);
        ASSERT_EQ(f.size(), 2u);
        EXPECT_PUNTO(f[0], 10, 0);
        EXPECT_NEAR(f[0].angolo, 0, 1e-9);
        EXPECT_PUNTO(f[1], -10, 0);
        EXPECT_NEAR(f[1].angolo, PI_GRECO, 1e-9);
    }
    // Inside the circle, and a centred text outside it, give the inside layout.
    for (auto [pos, centrato] : {std::pair{CPuntoXYZ(5, 0), false}, std::pair{CPuntoXYZ(30, 0), true}}) {
        SCOPED_TRACE(centrato);
        auto q = QuotaRaggio(a, &k, pos, false, QUOTA_ALLINEATA, nullptr, centrato);
        ASSERT_TRUE(Valida(*q));
        EXPECT_DOUBLE_EQ(q->misura, 10);
        EXPECT_TRUE(StessoSegmento(LeggiSegmento(q->membri.GetAt(0)), 0, 0, 10, 0));
        ASSERT_TRUE(q->testi.Carica(0));
        // The text sits halfway between centre and rim, (0 + 10) / 2 = 5, even for the centred
        // case placed at x = 30.
        EXPECT_NEAR(q->testi.corrente.x, 5, 1e-9);
        const auto f = Frecce(*q);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_PUNTO(f[0], 10, 0);
        EXPECT_NEAR(f[0].angolo, PI_GRECO, 1e-9);
        EXPECT_PUNTO(q->Posizione(), 0, 0);
    }
}

// The quarter arc from 0 to 90 degrees of radius 10 seen from outside, inside and opposite.
TEST(QuoteRaggio, ArcoNelleTreDisposizioni)
{
    // One row per layout: the position, the variant, the arrow, the ends of the main line and the
    // number of extension lines. The arrow point is (d, d) in all three rows, even when the
    // position lies on the other side of the centre.
    struct Caso
    {
        const char* nome;
        double px, py;
        // Tells the three arc layouts apart: 0 inside, 1 outside, 2 opposite. A full circle with
        // its text outside reports 0, so the value has to be read together with the kind of
        // entity.
        int variante;
        double frecciaX, frecciaY, frecciaAngolo;
        double lineaX1, lineaY1, lineaX2, lineaY2;
        size_t linee;
    };
    // Coordinate of the arc point at 45 degrees, about 7.071. All three positions lie on the
    // diagonal through the centre, so this is where the radius meets the arc.
    const double d = 10 / std::sqrt(2.0);
    const Caso casi[] = {
        {"fuori", 20, 20, 1, d, d, PI_GRECO / 4, d, d, 20, 20, 1},
        {"dentro", 3, 3, 0, d, d, PI_GRECO / 4 + PI_GRECO, d, d, 0, 0, 0},
        {"opposto", -20, -20, 2, d, d, 5 * PI_GRECO / 4, d, d, -20, -20, 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        AmbienteTipi a;
        CArco arco(0, 0, 0, 10, 0, MEZZO_PI);
        auto q = QuotaRaggio(a, &arco, CPuntoXYZ(c.px, c.py), false);
        ASSERT_TRUE(Valida(*q));
        EXPECT_EQ(q->Variante(), c.variante);
        EXPECT_DOUBLE_EQ(q->misura, 10);
        EXPECT_DOUBLE_EQ(q->geometria.angolo1, arco.geometria.angolo1);
        EXPECT_DOUBLE_EQ(q->geometria.angolo2, arco.geometria.angolo2);
        // For the opposite position the line goes from (d, d) through the centre to (-20, -20), so
        // it needs no extension line, unlike the outside case, which adds one.
        EXPECT_TRUE(StessoSegmento(LeggiSegmento(q->membri.GetAt(0)), c.lineaX1, c.lineaY1, c.lineaX2, c.lineaY2));
        EXPECT_EQ(MembriGruppo(*q, MEMBRO_LINEA).size(), c.linee);
        const auto f = Frecce(*q);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_PUNTO(f[0], c.frecciaX, c.frecciaY);
        // Both sides pass through Normale so that equal directions written a full turn apart still
        // match.
        EXPECT_NEAR(Normale(f[0].angolo), Normale(c.frecciaAngolo), 1e-9);
        EXPECT_PUNTO(q->Posizione(), 0, 0);
    }
}

TEST(QuoteRaggio, OrizzontaleOVerticaleEInclinata)
{
    AmbienteTipi a;
    CCerchio k(0, 0, 0, 10);
    // The orientation is read and written through the pointer. It starts at 2 so that the change
    // to 1 is visible, and the second call then starts from that 1 and must bring it back to 2.
    int orientamento = 2;
    auto sopra = QuotaRaggio(a, &k, CPuntoXYZ(3, 30), false, QUOTA_ORIZZONTALE_VERTICALE, &orientamento);
    EXPECT_EQ(orientamento, 1);
    // The rim point snaps to the axis: (0, 10), not the point of the circle that lies in the
    // direction of (3, 30).
    EXPECT_PUNTO(sopra->Punto1(), 0, 10);
    auto destra = QuotaRaggio(a, &k, CPuntoXYZ(30, 3), false, QUOTA_ORIZZONTALE_VERTICALE, &orientamento);
    EXPECT_EQ(orientamento, 2);
    EXPECT_PUNTO(destra->Punto1(), 10, 0);
    auto inclinata = std::unique_ptr<CQuota>(CQuota::CQuotaRaggio(&a.stile, &k, CPuntoXYZ(30, 3), false,
                                                                  QUOTA_INCLINATA, nullptr, 0, false, false,
                                                                  MEZZO_PI, false, 0, 0));
    // The foot (0, 3) lies inside the circle: the radius line runs from the centre up.
    EXPECT_PUNTO(inclinata->Punto1(), 0, 0);
    EXPECT_PUNTO(inclinata->Punto2(), 0, 10);
}

TEST(QuoteRaggio, IngressiDegeneriRifiutati)
{
    AmbienteTipi a;
    CCerchio nullo(0, 0, 0, 0);
    CSegmento s(0, 0, 0, 10, 0, 0);
    // The casts give the list one element type; a braced list of unlike pointers and nullptr would
    // not compile in a range for.
    for (CEnte* e : {static_cast<CEnte*>(&nullo), static_cast<CEnte*>(&s), static_cast<CEnte*>(nullptr)}) {
        auto q = QuotaRaggio(a, e, CPuntoXYZ(20, 0), false);
        EXPECT_EQ(q->Tipo(), 0);
        EXPECT_EQ(q->membri.GetSize(), 0);
        EXPECT_EQ(q->punti.Conta(), 0);
    }
}

TEST(QuoteAngolari, AngoloRettoSugliAssi)
{
    AmbienteTipi a;
    CSegmento s1(0, 0, 0, 10, 0, 0);
    CSegmento s2(0, 0, 0, 0, 10, 0);
    // The position sets the radius of the arc: (5, 5) is sqrt(50), about 7.07, from the vertex at
    // the origin.
    auto q = QuotaAngolo(a, &s1, &s2, CPuntoXYZ(5, 5));
    ASSERT_TRUE(Valida(*q));
    EXPECT_EQ(q->tipo, QUOTA_ANGOLARE);
    // The measure is in degrees, while the angles of text and arrows are in radians.
    EXPECT_NEAR(q->misura, 90, 1e-9);
    EXPECT_STREQ(q->testo, "90%34%");
    const double r = std::sqrt(50.0);
    EXPECT_PUNTO(q->Posizione(), 5, 5);
    // The text follows the tangent of the arc: at 45 degrees that is 45 + 90 = 135 degrees.
    EXPECT_NEAR(q->angoloTesto, 3 * PI_GRECO / 4, 1e-9);
    ASSERT_EQ(q->membri.GetAt(0)->Tipo(), ENTE_ARCO);
    EXPECT_EQ(CQuota::GruppoMembro(q->membri.GetAt(0)), MEMBRO_PRINCIPALE);
    // Only the size of the radius is compared, since entities can carry a negative one.
    EXPECT_NEAR(std::fabs(q->membri.GetAt(0)->geometria.raggio), r, 1e-9);
    const auto linee = MembriGruppo(*q, MEMBRO_LINEA);
    ASSERT_EQ(linee.size(), 2u);
    EXPECT_TRUE(StessoSegmento(LeggiSegmento(linee[0]), 0, 0, r, 0));
    EXPECT_TRUE(StessoSegmento(LeggiSegmento(linee[1]), 0, 0, 0, r));
    const auto f = Frecce(*q);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_PUNTO(f[0], r, 0);
    // Both arrows lie along the arc and face into the sector: up at (r, 0), to the right at (0,
    // r).
    EXPECT_NEAR(Normale(f[0].angolo), MEZZO_PI, 1e-9);
    EXPECT_PUNTO(f[1], 0, r);
    EXPECT_NEAR(Normale(f[1].angolo), 0, 1e-9);

    // Inverted arrows point the other way along the arc.
    auto inv = QuotaAngolo(a, &s1, &s2, CPuntoXYZ(5, 5), true);
    const auto g = Frecce(*inv);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_NEAR(Normale(g[0].angolo), 3 * MEZZO_PI, 1e-9);
    EXPECT_NEAR(Normale(g[1].angolo), PI_GRECO, 1e-9);

    // The choice flag measures the rest of the circle between the same two rays.
    auto resto = std::unique_ptr<CQuota>(
        CQuota::CQuotaAngolare(&a.stile, &s1, &s2, CPuntoXYZ(5, 5), 0, false, true, false, 0, 0));
    ASSERT_TRUE(Valida(*resto));
    EXPECT_NEAR(resto->misura, 270, 1e-9);
}

// Two lines crossing at 60 degrees away from the origin: the position picks the sector measured.
TEST(QuoteAngolari, SettoriInTuttiIQuadranti)
{
    const double ox = 100, oy = -50;
    const double c60 = std::cos(PI_GRECO / 3), s60 = std::sin(PI_GRECO / 3);
    struct Caso
    {
        double gradiPosizione;
        double misura;
    };
    // The lines at 0 and 60 degrees cut the plane into sectors 0-60, 60-180, 180-240 and 240-360,
    // measuring 60, 120, 60 and 120. So 75 falls in the second sector, and -20, which is 340, in
    // the last.
    const Caso casi[] = {{30, 60}, {120, 120}, {210, 60}, {300, 120}, {75, 120}, {-20, 120}};
    for (const Caso& c : casi) {
        // The order in which the two lines are given must not change the sector or the measure.
        for (bool scambiati : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.gradiPosizione << (scambiati ? " scambiati" : ""));
            AmbienteTipi a;
            // Each segment reaches 20 to both sides of the crossing, so every sector is bounded by
            // drawn lines.
            CSegmento s1(ox - 20, oy, 0, ox + 20, oy, 0);
            CSegmento s2(ox - 20 * c60, oy - 20 * s60, 0, ox + 20 * c60, oy + 20 * s60, 0);
            const double t = c.gradiPosizione * PI_GRECO / 180;
            const CPuntoXYZ pos(ox + 7 * std::cos(t), oy + 7 * std::sin(t));
            auto q = scambiati ? QuotaAngolo(a, &s2, &s1, pos) : QuotaAngolo(a, &s1, &s2, pos);
            ASSERT_TRUE(Valida(*q));
            EXPECT_NEAR(q->misura, c.misura, 1e-6);
            // The arc runs through the sector of the position, centred on the vertex.
            const CEnte* arco = q->membri.GetAt(0);
            ASSERT_EQ(arco->Tipo(), ENTE_ARCO);
            EXPECT_NEAR(arco->geometria.xc, ox, 1e-9);
            EXPECT_NEAR(arco->geometria.yc, oy, 1e-9);
            EXPECT_NEAR(std::fabs(arco->geometria.raggio), 7, 1e-9);
            // The angle is normalised first because the case of -20 degrees gives a negative t.
            EXPECT_TRUE(AngoloInArco(NormalizzaAngolo(t), arco->geometria.angolo1, arco->geometria.angolo2, 1e-9));
            EXPECT_EQ(MembriGruppo(*q, MEMBRO_LINEA).size(), 2u);
            EXPECT_EQ(q->punti.Conta(), 2);
        }
    }
}

TEST(QuoteAngolari, SenzaVerticeRifiutata)
{
    AmbienteTipi a;
    CSegmento s1(0, 0, 0, 10, 0, 0);
    CSegmento s2(0, 5, 0, 10, 5, 0);
    CSegmento s3(0, 0, 0, 0, 10, 0);
    struct Caso
    {
        const char* nome;
        CEnte* e1;
        CEnte* e2;
        CPuntoXYZ pos;
    };
    // Parallel lines and a line paired with itself have no single crossing point. A position on
    // the vertex gives no radius and no direction to pick a sector by.
    const Caso casi[] = {
        {"paralleli", &s1, &s2, CPuntoXYZ(5, 2)},
        {"stessa retta", &s1, &s1, CPuntoXYZ(5, 2)},
        {"posizione sul vertice", &s1, &s3, CPuntoXYZ(0, 0)},
        {"un ente mancante", &s1, nullptr, CPuntoXYZ(5, 2)},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        auto q = QuotaAngolo(a, c.e1, c.e2, c.pos);
        EXPECT_EQ(q->Tipo(), 0);
        EXPECT_EQ(q->membri.GetSize(), 0);
        EXPECT_EQ(q->punti.Conta(), 0);
    }
}
