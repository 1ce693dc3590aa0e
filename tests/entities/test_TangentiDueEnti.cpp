// Arcs and circles of a given radius through or tangent to two anchors.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "geometry/Trasformazione.h"
#include "support/PuntiEnte.h"

namespace {

CPuntoXYZ PDue(double x, double y) { return CPuntoXYZ(x, y, 0); }

// Compares x and y separately, so the tolerance is a square around the point and not a circle.
bool Vicino(double ax, double ay, double bx, double by, double tol = 1e-6)
{
    return std::fabs(ax - bx) <= tol && std::fabs(ay - by) <= tol;
}

// Distance of a centre from an entity's carrier less the radius: 0 when the circle touches it.
double ScartoTangenza(double cx, double cy, double r, const CEnte& e)
{
    // Works on the carrier: a segment counts as its endless line and an arc as its full circle, so
    // a contact beyond their ends still counts.
    const GeometriaEnte& g = e.geometria;
    // The sign of a radius only tells the sense of travel, so distances use its size.
    r = std::fabs(r);
    if (e.Tipo() == ENTE_SEGMENTO) {
        double L = Ipotenusa(g.x2 - g.x1, g.y2 - g.y1);
        // Cross product over length gives the distance from the line. For the segment from (-10,0)
        // to (10,0) and centre (2,2) that is 40 / 20 = 2. The segment must have some length, or
        // this divides by zero.
        double d = std::fabs((g.x2 - g.x1) * (cy - g.y1) - (g.y2 - g.y1) * (cx - g.x1)) / L;
        return d - r;
    }
    // A line keeps its equation in the circle's fields: yc multiplies x, xc multiplies y and
    // raggio is the constant. With a unit normal the sum is already a distance.
    if (e.Tipo() == ENTE_RETTA) return std::fabs(g.yc * cx + g.xc * cy + g.raggio) - r;
    if (e.Tipo() == ENTE_PUNTO) return Ipotenusa(cx - g.xc, cy - g.yc) - r;
    double d = Ipotenusa(cx - g.xc, cy - g.yc), R = std::fabs(g.raggio);
    // Two circles touch from outside at distance R + r or from inside at |R - r|, and the nearer
    // case counts. With R = 10, r = 2 and d = 8 the gaps are 4 and 0, so the result is 0.
    return std::fmin(std::fabs(d - (R + r)), std::fabs(d - std::fabs(R - r)));
}

// Makes a transformation callable on points, so a test can move its picks and expected answers
// just as Trasforma moves the entities.
struct Trasformata
{
    Trasformazione t;
    explicit Trasformata(double angolo, double dx, double dy, bool specchio = false)
    {
        // Initialising comes first, since the calls after it each set just one part of the
        // transformation.
        InizializzaTrasformazione(&t);
        ImpostaAngoloTrasformazione(&t, angolo);
        if (specchio) ImpostaSpecchioTrasformazione(&t, -1, 0);
        ImpostaDestinazioneTrasformazione(&t, dx, dy);
    }
    // The point is taken by value, so the caller's copy stays as it was. Only x and y are passed
    // on, and z is kept.
    CPuntoXYZ operator()(CPuntoXYZ p) const
    {
        TrasformaXY(t, &p.x, &p.y);
        return p;
    }
};

} // namespace

TEST(TangentiDueEnti, DuePuntiERaggio)
{
    // Height of the centre over the chord: half the chord is 1 and the radius 1.5, so h =
    // sqrt(2.25 - 1), about 1.118.
    const double h = std::sqrt(1.25);
    // A null entity means that the point beside it is itself the anchor. The two zeros at the end
    // ask for the angles to be worked out from the anchors.
    CArco antiorario(nullptr, PDue(0, 0), nullptr, PDue(2, 0), 1.5, 0, 0);
    CArco orario(nullptr, PDue(0, 0), nullptr, PDue(2, 0), -1.5, 0, 0);
    CCerchio cerchio(nullptr, PDue(0, 0), nullptr, PDue(2, 0), 1.5, false);
    CCerchio cerchioOrario(nullptr, PDue(0, 0), nullptr, PDue(2, 0), -1.5, false);
    for (CEnte* e : std::vector<CEnte*>{&antiorario, &orario, &cerchio, &cerchioOrario}) {
        EXPECT_NE(e->Tipo(), 0);
        EXPECT_NEAR(e->geometria.xc, 1, 1e-9);
        EXPECT_NEAR(e->geometria.yc, h, 1e-9);
    }
    // The sign of the radius is stored as given, although both signs lead to the same centre.
    EXPECT_DOUBLE_EQ(orario.geometria.raggio, -1.5);
    EXPECT_DOUBLE_EQ(cerchioOrario.geometria.raggio, -1.5);
    // Both run from the first point to the second: the short way below the centre, or the long way over it.
    for (CArco* a : {&antiorario, &orario}) {
        EXPECT_TRUE(Vicino(Inizio(a).x, Inizio(a).y, 0, 0)) << a->geometria.raggio;
        EXPECT_TRUE(Vicino(Fine(a).x, Fine(a).y, 2, 0)) << a->geometria.raggio;
    }
    // Seen from the centre the chord spans 2 * asin(1 / 1.5), about 84 degrees. The positive
    // radius takes that way and the negative one the remaining 276.
    EXPECT_LT(antiorario.Ampiezza(), PI_GRECO);
    EXPECT_GT(orario.Ampiezza(), PI_GRECO);

    // The centre lies to the left of the way from first to second point, so swapping the points
    // moves it from h to -h.
    CCerchio scambiato(nullptr, PDue(2, 0), nullptr, PDue(0, 0), 1.5, false);
    EXPECT_NEAR(scambiato.geometria.yc, -h, 1e-9);

    // The points can be at most one diameter apart, here 3. At exactly 3 the centre is their
    // midpoint (1.5, 0), while at 3.01 no circle reaches both. Coincident points fix no centre and
    // are refused.
    struct Caso
    {
        double distanza;
        bool valido;
    } casi[] = {{3.01, false}, {3.0, true}, {0, false}};
    for (const Caso& c : casi) {
        CCerchio k(nullptr, PDue(0, 0), nullptr, PDue(c.distanza, 0), 1.5, false);
        CArco a(nullptr, PDue(0, 0), nullptr, PDue(c.distanza, 0), 1.5, 0, 0);
        EXPECT_EQ(k.Tipo() == ENTE_CERCHIO, c.valido) << c.distanza;
        EXPECT_EQ(a.Tipo() == ENTE_ARCO, c.valido) << c.distanza;
        if (c.valido) {
            EXPECT_TRUE(Vicino(k.geometria.xc, k.geometria.yc, 1.5, 0));
        }
    }

    // Angles that are not both zero are kept as given instead of being derived from the anchors.
    CArco dati(nullptr, PDue(0, 0), nullptr, PDue(2, 0), 1.5, 0.5, 2.5);
    EXPECT_DOUBLE_EQ(dati.geometria.angolo1, 0.5);
    EXPECT_DOUBLE_EQ(dati.geometria.angolo2, 2.5);

    // Tipo 0 marks an entity that could not be built. A radius of 6e8 would fit two points 2
    // apart, so its refusal is a limit on size and not on geometry.
    for (double r : {0.0, 6e8, -6e8}) {
        EXPECT_EQ(CArco(nullptr, PDue(0, 0), nullptr, PDue(2, 0), r, 0, 0).Tipo(), 0) << r;
        EXPECT_EQ(CCerchio(nullptr, PDue(0, 0), nullptr, PDue(2, 0), r, false).Tipo(), 0) << r;
    }
}

// Two crossing lines leave four corners for a circle of radius 2, and the picks choose one. Picks
// at (3, 0.1) and (0.1, 3) mean the first quadrant, so the centre is (2, 2) and the arc goes from
// (2, 0) to (0, 2).
TEST(TangentiDueEnti, ArcoTraDueRetteSceglieLAngoloDellePrese)
{
    CSegmento asseX(-10, 0, 0, 10, 0, 0), asseY(0, -10, 0, 0, 10, 0);
    struct Caso
    {
        CPuntoXYZ presa1, presa2;
        double cx, cy;
    } casi[] = {
        {PDue(3, 0.1), PDue(0.1, 3), 2, 2},
        {PDue(-3, 0.1), PDue(-0.1, 3), -2, 2},
        {PDue(-3, -0.1), PDue(-0.1, -3), -2, -2},
        {PDue(3, -0.1), PDue(0.1, -3), 2, -2},
    };
    for (const Caso& c : casi) {
        // The sign changes the sense of travel, but neither the centre nor which end comes first.
        for (double r : {2.0, -2.0}) {
            CArco a(&asseX, c.presa1, &asseY, c.presa2, r, 0, 0);
            ASSERT_EQ(a.Tipo(), ENTE_ARCO);
            EXPECT_TRUE(Vicino(a.geometria.xc, a.geometria.yc, c.cx, c.cy)) << c.cx << "," << c.cy;
            EXPECT_DOUBLE_EQ(a.geometria.raggio, r);
            // From the contact on the first line to the one on the second.
            EXPECT_TRUE(Vicino(Inizio(&a).x, Inizio(&a).y, c.cx, 0, 1e-6));
            EXPECT_TRUE(Vicino(Fine(&a).x, Fine(&a).y, 0, c.cy, 1e-6));
        }
    }
    // Parallel lines give no candidate at all.
    CSegmento sopra(-10, 4, 0, 10, 4, 0);
    // A circle of radius 2 fits this strip of height 4 at every x, so nothing would fix its
    // centre.
    EXPECT_EQ(CArco(&asseX, PDue(0, 0), &sopra, PDue(0, 4), 2, 0, 0).Tipo(), 0);
    EXPECT_EQ(CCerchio(&asseX, PDue(0, 0), &sopra, PDue(0, 4), 2, false).Tipo(), 0);
}

TEST(TangentiDueEnti, ArcoDaCerchioERettaParteSullaRetta)
{
    CCerchio cerchio(PDue(0, 3.5), 2);
    CRetta retta(PDue(-10, 0), PDue(10, 0));
    CArco a(&cerchio, PDue(0, 1.5), &retta, PDue(2, 0), 1, 0, 0);
    ASSERT_EQ(a.Tipo(), ENTE_ARCO);
    // The centre lies 1 above the line and 2 + 1 = 3 from the circle's centre, which is 2.5
    // higher. That leaves x * x = 9 - 6.25. The pick at x = 2 selects the positive root.
    double x = std::sqrt(9 - 6.25);
    EXPECT_TRUE(Vicino(a.geometria.xc, a.geometria.yc, x, 1, 1e-6));
    EXPECT_TRUE(Vicino(Inizio(&a).x, Inizio(&a).y, x, 0, 1e-6));
    // The arc ends on the circle although the circle was passed first, so only the distance from
    // its centre is checked here.
    EXPECT_NEAR(Ipotenusa(Fine(&a).x, Fine(&a).y - 3.5), 2, 1e-6);

    // A point entity is a circle of radius 0: the arc passes through it.
    CPunto punto(0, 3);
    // Touching the line puts the centre at height 2.5, which is 0.5 below the point. So x * x =
    // 6.25 - 0.25 = 6, the root used for the start of the arc.
    CArco p(&punto, PDue(0, 3), &retta, PDue(2, 0), 2.5, 0, 0);
    ASSERT_EQ(p.Tipo(), ENTE_ARCO);
    EXPECT_NEAR(Ipotenusa(p.geometria.xc, p.geometria.yc - 3), 2.5, 1e-6);
    EXPECT_NEAR(p.geometria.yc, 2.5, 1e-6);
    // Circle before line: the line goes first, so the arc ends at the point.
    EXPECT_TRUE(Vicino(Inizio(&p).x, Inizio(&p).y, std::sqrt(6.0), 0, 1e-6));
    EXPECT_TRUE(Vicino(Fine(&p).x, Fine(&p).y, 0, 3, 1e-6));
}

// Here the sides of the lines choose the corner. With picks (-1, 3) and (5, 0), the second is
// right of the Y axis but lies on the X axis, so the height 3 of the first pick decides above or
// below, and the centre is (2, 2).
TEST(TangentiDueEnti, CerchioTraDueRetteSegueILati)
{
    CSegmento asseX(-10, 0, 0, 10, 0, 0), asseY(0, -10, 0, 0, 10, 0);
    struct Caso
    {
        CPuntoXYZ presa1, presa2;
        double cx, cy;
    } casi[] = {
        // One point off both lines as both picks: the angle that holds it.
        {PDue(3, 1), PDue(3, 1), 2, 2},
        {PDue(-3, 1), PDue(-3, 1), -2, 2},
        {PDue(-3, -1), PDue(-3, -1), -2, -2},
        {PDue(3, -1), PDue(3, -1), 2, -2},
        // The second pick on the other side of the first line moves the circle there.
        {PDue(3, 1), PDue(3, -1), 2, -2},
        // A second pick on the first line leaves that line's side to the first pick.
        {PDue(-1, 3), PDue(5, 0), 2, 2},
        {PDue(-1, -3), PDue(-5, 0), -2, -2},
    };
    for (const Caso& c : casi) {
        // Between two lines the flag makes no difference in these rows, so both values must give
        // the same centre.
        for (bool raccordo : {false, true}) {
            CCerchio k(&asseX, c.presa1, &asseY, c.presa2, 2, raccordo);
            ASSERT_EQ(k.Tipo(), ENTE_CERCHIO);
            EXPECT_TRUE(Vicino(k.geometria.xc, k.geometria.yc, c.cx, c.cy))
                << c.presa1.x << "," << c.presa1.y << " " << c.presa2.x << "," << c.presa2.y;
        }
    }
}

TEST(TangentiDueEnti, RaccordoTraCerchiSecantiVaAllIncrocioVicino)
{
    // These circles cross at (3, 4) and (3, -4), since 9 + 16 = 25. The picks sit close to one
    // crossing, and segno mirrors the scene to try the other.
    CCerchio a(PDue(0, 0), 5), b(PDue(6, 0), 5);
    for (double segno : {1.0, -1.0}) {
        CPuntoXYZ presa1 = PDue(3.2, 3.8 * segno), presa2 = PDue(2.8, 3.8 * segno);
        CCerchio k(&a, presa1, &b, presa2, 1, true);
        ASSERT_EQ(k.Tipo(), ENTE_CERCHIO) << segno;
        EXPECT_LT(ScartoTangenza(k.geometria.xc, k.geometria.yc, 1, a), 1e-6);
        EXPECT_LT(ScartoTangenza(k.geometria.xc, k.geometria.yc, 1, b), 1e-6);
        double vicino = Ipotenusa(k.geometria.xc - 3, k.geometria.yc - 4 * segno);
        double lontano = Ipotenusa(k.geometria.xc - 3, k.geometria.yc + 4 * segno);
        EXPECT_LT(vicino, lontano);
        // Circles of radius 1 touching both near this crossing have centres 4 or 6 from each
        // centre, and all four combinations lie within 2 of it. The check fixes the crossing, not
        // which of the four is taken.
        EXPECT_LT(vicino, 2.0);
    }
    // Without the flag the nearest rule picks the candidate whose contacts lie nearest the picks.
    CCerchio c(PDue(0, 0), 2), d(PDue(10, 0), 2);
    // Touching both from outside needs a distance of 4 + 2 = 6 from each centre, so x = 5 and y =
    // sqrt(36 - 25), above or below. The height of the picks decides which.
    for (double segno : {1.0, -1.0}) {
        CCerchio k(&c, PDue(1.5, 1.3 * segno), &d, PDue(8.5, 1.3 * segno), 4, false);
        ASSERT_EQ(k.Tipo(), ENTE_CERCHIO);
        EXPECT_TRUE(Vicino(k.geometria.xc, k.geometria.yc, 5, std::sqrt(11.0) * segno, 1e-6)) << segno;
    }
}

TEST(TangentiDueEnti, CerchioPerUnPuntoTangenteAUnEnte)
{
    CRetta retta(PDue(-10, 0), PDue(10, 0));
    // The contacts fall at about 2.449 and -2.449, well past the ends of this segment. It must
    // give the same circles as the endless line.
    CSegmento segmento(-1, 0, 0, 1, 0, 0);
    // The centre is 2.5 above the line and 0.5 below the point (0, 3), so x * x = 6.25 - 0.25. The
    // side of the pick gives the sign.
    const double x = std::sqrt(6.0);
    struct Caso
    {
        CEnte* ente;
        CPuntoXYZ presa;
        double cx;
    } casi[] = {{&retta, PDue(5, 0), x}, {&retta, PDue(-5, 0), -x}, {&segmento, PDue(5, 0), x}, {&segmento, PDue(-5, 0), -x}};
    for (const Caso& c : casi) {
        CCerchio k(c.ente, c.presa, nullptr, PDue(0, 3), 2.5, false);
        ASSERT_EQ(k.Tipo(), ENTE_CERCHIO);
        EXPECT_TRUE(Vicino(k.geometria.xc, k.geometria.yc, c.cx, 2.5, 1e-6)) << c.presa.x;
    }
    // Through a point on the entity, or inside a circle too small for it: none.
    EXPECT_EQ(CCerchio(&retta, PDue(5, 0), nullptr, PDue(3, 0.0001), 2.5, false).Tipo(), 0);
    // A circle of radius 2 touching this one is centred 0 or 4 from the origin. Neither can be 2
    // away from (0.5, 0), so no answer exists.
    CCerchio piccolo(PDue(0, 0), 2);
    EXPECT_EQ(CCerchio(&piccolo, PDue(2, 0), nullptr, PDue(0.5, 0), 2, false).Tipo(), 0);
    // Inside a large circle there is room: the centre must be 10 - 2 = 8 from the origin and 2
    // from (7, 0), and those two distances can meet.
    CCerchio grande(PDue(0, 0), 10);
    CCerchio dentro(&grande, PDue(10, 0), nullptr, PDue(7, 0), 2, false);
    ASSERT_EQ(dentro.Tipo(), ENTE_CERCHIO);
    EXPECT_NEAR(Ipotenusa(dentro.geometria.xc, dentro.geometria.yc), 8, 1e-6);
    EXPECT_NEAR(Ipotenusa(dentro.geometria.xc - 7, dentro.geometria.yc), 2, 1e-6);
    // Forms outside the Part: the arc with one entity, the circle with only the second.
    EXPECT_EQ(CArco(&retta, PDue(5, 0), nullptr, PDue(0, 3), 2.5, 0, 0).Tipo(), 0);
    EXPECT_EQ(CCerchio(nullptr, PDue(5, 0), &retta, PDue(0, 3), 2.5, false).Tipo(), 0);
}

// Half-lines and segments too short to have a direction cannot serve as anchors. The second part
// checks that building arcs and circles leaves the source entities untouched.
TEST(TangentiDueEnti, EntiNonAdattiEIngressiIntatti)
{
    CSemiRetta semiretta(PDue(0, 0), 0.5);
    CSegmento corto(0, 0, 0, 0.0001, 0, 0);
    CSegmento asseY(0, -10, 0, 0, 10, 0);
    // The negative radii here and in the arc below would reveal a constructor that dropped the
    // sign in its source entity.
    CCerchio cerchio(PDue(5, 5), -2);
    CArco arco(PDue(0, 0), -3, 0.2, 1.0);
    for (CEnte* e : std::vector<CEnte*>{&semiretta, &corto}) {
        EXPECT_EQ(CArco(e, PDue(1, 1), &asseY, PDue(0, 1), 1, 0, 0).Tipo(), 0);
        EXPECT_EQ(CCerchio(e, PDue(1, 1), &asseY, PDue(0, 1), 1, false).Tipo(), 0);
    }
    std::vector<CEnte*> enti{&asseY, &cerchio, &arco};
    // Holds copies of the geometry taken before any construction, to compare with afterwards.
    std::vector<ElementoGeometrico> prima;
    for (CEnte* e : enti) prima.push_back(e->geometria);
    for (CEnte* a : enti)
        for (CEnte* b : enti) {
            // Both orders of each pair are tried, but an entity is not paired with itself.
            if (a == b) continue;
            // The results are temporaries and are thrown away at once. Whether a solution exists
            // does not matter here, since failed attempts must leave the inputs alone too.
            CArco(a, PDue(1, 1), b, PDue(4, 4), 1, 0, 0);
            CCerchio(a, PDue(1, 1), b, PDue(4, 4), 1, false);
            CCerchio(a, PDue(1, 1), b, PDue(4, 4), 1, true);
            CCerchio(a, PDue(1, 1), nullptr, PDue(4, 4), 1, false);
        }
    for (size_t i = 0; i < enti.size(); ++i) EXPECT_TRUE(ElementiIdentici(prima[i], enti[i]->geometria)) << i;
}

// Moving, turning or mirroring the whole picture moves the answer with it.
TEST(TangentiDueEnti, InvariantiSottoTrasformazioni)
{
    // Owns its two entities through the base class, so one list can mix segments, circles, lines,
    // points and arcs.
    struct Scena
    {
        std::unique_ptr<CEnte> a, b;
        CPuntoXYZ p1, p2;
    };
    // Builds the scenes anew at each call. Trasforma changes entities in place and a unique_ptr
    // cannot be copied, so the original and the moved set need a call each.
    auto scene = [] {
        std::vector<Scena> s;
        s.push_back({std::make_unique<CSegmento>(-10, 1, 0, 10, 2, 0), std::make_unique<CSegmento>(1, -10, 0, -1, 10, 0),
                     PDue(4, 1.3), PDue(0.4, 5)});
        s.push_back({std::make_unique<CCerchio>(PDue(0, 0), 5), std::make_unique<CRetta>(PDue(-10, 7), PDue(10, 7.5)),
                     PDue(3, 4), PDue(1, 7)});
        s.push_back({std::make_unique<CCerchio>(PDue(0, 0), 5), std::make_unique<CCerchio>(PDue(6, 0), 4), PDue(3, 4),
                     PDue(4, 3.5)});
        s.push_back({std::make_unique<CPunto>(1, 1), std::make_unique<CArco>(PDue(6, 0), 3, 1.0, 3.0), PDue(1, 1), PDue(5, 2)});
        return s;
    };
    // A plain shift, a turn of 1.1 radians with a shift, and a mirror with a shift.
    const Trasformata trasformazioni[] = {Trasformata(0, 7, -3), Trasformata(1.1, -2, 5), Trasformata(0, 1, 1, true)};
    for (const Trasformata& t : trasformazioni) {
        bool specchio = t.t.specchioX == -1;
        std::vector<Scena> originali = scene(), mosse = scene();
        for (size_t i = 0; i < originali.size(); ++i) {
            Scena& o = originali[i];
            Scena& m = mosse[i];
            ASSERT_TRUE(m.a->Trasforma(t.t));
            ASSERT_TRUE(m.b->Trasforma(t.t));
            // The picks must move along with the entities, or they could select another candidate.
            CPuntoXYZ q1 = t(o.p1), q2 = t(o.p2);
            // A mirror flips senses, so only the circle (whose choice reads no sense) keeps its centre there.
            CCerchio k(o.a.get(), o.p1, o.b.get(), o.p2, 1.5, false);
            CCerchio km(m.a.get(), q1, m.b.get(), q2, 1.5, false);
            ASSERT_EQ(k.Tipo(), ENTE_CERCHIO) << i;
            ASSERT_EQ(km.Tipo(), ENTE_CERCHIO) << i;
            // Solving first and moving the centre must land where moving first and solving does.
            CPuntoXYZ c = t(CPuntoXYZ(k.geometria.xc, k.geometria.yc, 0));
            EXPECT_TRUE(Vicino(c.x, c.y, km.geometria.xc, km.geometria.yc, 1e-6)) << i;
            // Under a mirror the same radius sign would run the arc the other way round, so its
            // ends are not comparable.
            if (specchio) continue;
            CArco a(o.a.get(), o.p1, o.b.get(), o.p2, 1.5, 0, 0);
            CArco am(m.a.get(), q1, m.b.get(), q2, 1.5, 0, 0);
            ASSERT_EQ(a.Tipo(), ENTE_ARCO) << i;
            ASSERT_EQ(am.Tipo(), ENTE_ARCO) << i;
            CPuntoXYZ s = t(Inizio(&a)), f = t(Fine(&a));
            EXPECT_TRUE(Vicino(s.x, s.y, Inizio(&am).x, Inizio(&am).y, 1e-6)) << i;
            EXPECT_TRUE(Vicino(f.x, f.y, Fine(&am).x, Fine(&am).y, 1e-6)) << i;
            // Agreement between the two arcs would not show that either touches anything, so
            // tangency is checked as well, against the entities that were not moved.
            EXPECT_LT(ScartoTangenza(a.geometria.xc, a.geometria.yc, 1.5, *o.a), 1e-6) << i;
            EXPECT_LT(ScartoTangenza(a.geometria.xc, a.geometria.yc, 1.5, *o.b), 1e-6) << i;
        }
    }
}
