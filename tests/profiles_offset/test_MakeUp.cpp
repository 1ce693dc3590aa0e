/*
 * Runs CProfilo::MakeUp on small profiles whose outcome can be worked out by hand: merged members,
 * circles closed from arcs, flat arcs made straight, snapped coordinates, repaired corners and
 * tangent arcs. MakeUp edits the profile in place, so a test that compares two settings builds a
 * fresh profile for each. Most tests switch on only the steps they are about and then read the
 * member count, types and geometry. Area and perimeter are read after a further Ricalcola. The
 * last test compares the merging with a plain reference written out beside it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Fixture.h"
#include "entities/CRetta.h"

namespace {

constexpr double PI_MAKEUP = 3.141592653589793;
constexpr double TOL = 0.001;

// Leaves the tangency step off, so arcs are not shifted towards their neighbours in the tests that
// use this shortcut.
bool MakeUpTutto(CProfilo& p, bool compatta = true, bool cerchi = true, bool griglia = false)
{
    return p.MakeUp(true, compatta, cerchi, TOL, false, 0.01, griglia);
}

// Counter-clockwise circle of radius 10 split into n equal arcs, closed.
CProfilo* CerchioInArchi(int n)
{
    CProfilo* p = new CProfilo;
    // The end angle is normalised because the last arc ends on a full turn: with n = 4 and i = 3
    // it is DUE_PI * 4 / 4.
    for (int i = 0; i < n; ++i) AggiungiArco(*p, 0, 0, 10, DUE_PI * i / n, NormalizzaAngolo(DUE_PI * (i + 1) / n));
    p->Ricalcola(0.0002);
    return p;
}

} // namespace

TEST(MakeUp, CurveOrHalfLineStopsAfterClearingInvalidMembers)
{
    ProfiloPosseduto p(new CProfilo);
    AggiungiSegmento(*p, 0, 0, 10, 0);
    p->Add(new CSemiRetta(CPuntoXYZ(10, 0), 0.5));
    // Both ends coincide, which gives the segment type 0; the assertion below confirms this before
    // the test relies on it.
    CSegmento* invalido = new CSegmento(10, 0, 0, 10, 0, 0);
    p->Add(invalido);
    ASSERT_EQ(invalido->Tipo(), 0);
    EXPECT_FALSE(p->MakeUp(true, true, true, TOL, true, 0.01, true));
    // The count drops from 3 to 2 although MakeUp returned false: the invalid member goes, the
    // segment and the half-line stay.
    ASSERT_EQ(p->GetSize(), 2);
    EXPECT_EQ(p->GetAt(0)->Tipo(), ENTE_SEGMENTO);
    EXPECT_EQ(p->GetAt(1)->Tipo(), ENTE_SEMIRETTA);
}

TEST(MakeUp, CollinearSegmentsMergeAKinkStays)
{
    // With a kink of 0.0005 the chord from (0, 0) to (30, 0) passes within TOL of both inner ends,
    // so one member is left. With 0.01 the chord from (0, 0) to (20, 0.01) already misses (10, 0)
    // by 0.005, and all three stay.
    struct
    {
        double kink;
        int membri;
    } casi[] = {{0.0, 1}, {0.0005, 1}, {0.01, 3}};
    for (const auto& c : casi) {
        ProfiloPosseduto p(new CProfilo);
        AggiungiSegmento(*p, 0, 0, 10, 0);
        AggiungiSegmento(*p, 10, 0, 20, c.kink);
        AggiungiSegmento(*p, 20, c.kink, 30, 0);
        p->GetAt(2)->marca = 7;
        p->Ricalcola(0.0002);
        // Flat arcs off: the marks survive, and the absorbed member's mark passes on.
        EXPECT_TRUE(p->MakeUp(false, true, true, TOL, false, 0, false)) << c.kink;
        ASSERT_EQ(p->GetSize(), c.membri) << c.kink;
        if (c.membri == 1) {
            EXPECT_NEAR(p->GetAt(0)->geometria.x2, 30, 1e-12);
            // The mask asks only that the bits of the absorbed third member arrive, whatever else
            // the mark holds.
            EXPECT_EQ(p->GetAt(0)->marca & 7, 7);
        }
    }
}

TEST(MakeUp, ClosedRingOfSegmentsMergesAcrossTheClosingCorner)
{
    // The square starts in the middle of its bottom side: the two halves meet at the closing corner.
    ProfiloPosseduto p(Poligono({{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
    ASSERT_EQ(p->GetSize(), 5);
    EXPECT_TRUE(MakeUpTutto(*p));
    ASSERT_EQ(p->GetSize(), 4);
    p->Ricalcola(0.0002);
    EXPECT_TRUE(p->Chiuso);
    EXPECT_NEAR(p->Area, 100, 1e-9);
}

TEST(MakeUp, ArcsOfOneCircleMerge)
{
    ProfiloPosseduto aperto(new CProfilo);
    AggiungiArco(*aperto, 0, 0, 10, 0, 1);
    AggiungiArco(*aperto, 0, 0, 10, 1, 2);
    aperto->Ricalcola(0.0002);
    EXPECT_TRUE(MakeUpTutto(*aperto));
    ASSERT_EQ(aperto->GetSize(), 1);
    EXPECT_EQ(aperto->GetAt(0)->Tipo(), ENTE_ARCO);
    // Radius 10 over 2 radians gives 20.
    EXPECT_NEAR(aperto->GetAt(0)->geometria.lunghezza, 20, 1e-9);

    for (int n : {2, 4}) {
        ProfiloPosseduto con(CerchioInArchi(n));
        EXPECT_TRUE(MakeUpTutto(*con));
        ASSERT_EQ(con->GetSize(), 1) << n;
        EXPECT_EQ(con->GetAt(0)->Tipo(), ENTE_CERCHIO) << n;
        con->Ricalcola(0.0002);
        EXPECT_NEAR(con->Area, PI_MAKEUP * 100, 1e-9);

        // With circles off the full ring has to stay made of arcs, at least two of them, with the
        // circumference unchanged at 20π.
        ProfiloPosseduto senza(CerchioInArchi(n));
        EXPECT_TRUE(MakeUpTutto(*senza, true, false));
        EXPECT_GE(senza->GetSize(), 2) << n;
        EXPECT_EQ(ContaTipo(*senza, ENTE_ARCO), senza->GetSize());
        senza->Ricalcola(0.0002);
        EXPECT_NEAR(senza->Perimetro, 20 * PI_MAKEUP, 1e-6);
    }

    // An arc running back over the same circle is not a continuation.
    ProfiloPosseduto indietro(new CProfilo);
    AggiungiArco(*indietro, 0, 0, 10, 0, 1);
    // Reversed, this arc starts at angle 1, where the first one ends, and runs back to 0.5.
    // Centre, radius and joint all agree, so only the sense of travel keeps the two apart.
    AggiungiArco(*indietro, 0, 0, 10, 0.5, 1, true);
    indietro->Ricalcola(0.0002);
    EXPECT_TRUE(MakeUpTutto(*indietro));
    EXPECT_EQ(indietro->GetSize(), 2);
}

// A circle closed from arcs at one height keeps that height, whether the arcs carry it in their ends
// (as offsets make them) or in their centre.
TEST(MakeUp, CircleOfArcsKeepsTheirHeight)
{
    for (int n : {1, 2, 4})
        for (bool agliEstremi : {true, false}) {
            SCOPED_TRACE(std::to_string(n) + (agliEstremi ? " ends" : " centre"));
            ProfiloPosseduto p(new CProfilo);
            for (int i = 0; i < n; ++i) {
                // A single arc stops 0.0001 radians short of the full turn; at radius 10 that
                // leaves a gap just under TOL, which still counts as closed.
                const double a = DUE_PI * i / n, b = n == 1 ? DUE_PI - 0.0001 : NormalizzaAngolo(DUE_PI * (i + 1) / n);
                p->Add(agliEstremi ? new CArco(0, 0, 2.5, 2.5, 10, a, b) : new CArco(0, 0, 2.5, 10, a, b));
            }
            p->Ricalcola(0.0002);
            EXPECT_TRUE(MakeUpTutto(*p));
            ASSERT_EQ(p->GetSize(), 1);
            ASSERT_EQ(p->GetAt(0)->Tipo(), ENTE_CERCHIO);
            // Compared exactly: the height has to arrive unrounded, in the centre and in the start
            // point alike.
            EXPECT_EQ(p->GetAt(0)->geometria.Zc(), 2.5);
            EXPECT_EQ(p->GetAt(0)->geometria.Z1(), 2.5);
        }
}

TEST(MakeUp, LoneArcBecomesCircleAndFlatArcBecomesSegment)
{
    ProfiloPosseduto quasi(new CProfilo);
    // The two ends are 0.0002 radians apart, a gap just under 0.001 at radius 5.
    AggiungiArco(*quasi, 3, 4, 5, 0.0001, DUE_PI - 0.0001);
    // The circle replaces the arc as a member, so the attribute shows whether the arc's data is
    // carried over.
    quasi->GetAt(0)->ImpostaAttributoIntero(5, 42);
    EXPECT_TRUE(quasi->MakeUp(false, false, true, TOL, false, 0, false));
    ASSERT_EQ(quasi->GetSize(), 1);
    EXPECT_EQ(quasi->GetAt(0)->Tipo(), ENTE_CERCHIO);
    int v = 0;
    EXPECT_GE(quasi->GetAt(0)->LeggiAttributoIntero(5, v), 0);
    EXPECT_EQ(v, 42);

    // Radius 100 over 0.1: sagitta about 0.0000125.
    ProfiloPosseduto piatto(new CProfilo);
    AggiungiSegmento(*piatto, -5, 100, 0, 100);
    // Reversed so that it starts at (0, 100), where the segment before it ends.
    AggiungiArco(*piatto, 0, 0, 100, PI_MAKEUP / 2 - 0.001, PI_MAKEUP / 2, true);
    // A bit set by hand, to see that the segment replacing the arc takes over its flags.
    piatto->GetAt(1)->geometria.flag |= 0x40;
    EXPECT_TRUE(piatto->MakeUp(true, false, false, TOL, false, 0, false));
    ASSERT_EQ(piatto->GetSize(), 2);
    EXPECT_EQ(piatto->GetAt(1)->Tipo(), ENTE_SEGMENTO);
    EXPECT_NEAR(piatto->GetAt(1)->geometria.lunghezza, 0.1, 1e-6);
    EXPECT_TRUE(piatto->GetAt(1)->geometria.flag & 0x40);
    // Flat arcs off: the arc stays.
    ProfiloPosseduto resta(new CProfilo);
    AggiungiArco(*resta, 0, 0, 100, PI_MAKEUP / 2 - 0.001, PI_MAKEUP / 2);
    AggiungiSegmento(*resta, 0, 100, -5, 100);
    EXPECT_TRUE(resta->MakeUp(false, false, false, TOL, false, 0, false));
    EXPECT_EQ(resta->GetAt(0)->Tipo(), ENTE_ARCO);
}

TEST(MakeUp, AxisSnappingGridAndRejoinedCorners)
{
    ProfiloPosseduto p(new CProfilo);
    // The rise of 0.0005 is below TOL, so the segment is laid flat at y = 0 and the start of the
    // next one has to follow it down.
    AggiungiSegmento(*p, 0, 0, 10, 0.0005);
    AggiungiSegmento(*p, 10, 0.0005, 10, 5);
    EXPECT_TRUE(p->MakeUp(true, false, false, TOL, false, 0, false));
    ASSERT_EQ(p->GetSize(), 2);
    EXPECT_EQ(p->GetAt(0)->geometria.y2, 0);
    EXPECT_EQ(p->GetAt(1)->geometria.y1, 0);
    EXPECT_EQ(p->GetAt(1)->geometria.x1, 10);
    // The first member had its end moved and carries bit 4; the second had its start moved and
    // carries bit 2.
    EXPECT_EQ(p->GetAt(0)->marca & 4, 4);
    EXPECT_EQ(p->GetAt(1)->marca & 2, 2);
    // Ricalcola is not called in this test, so the extents have to come from MakeUp itself.
    EXPECT_EQ(p->Ingombro.ymax, 5);

    // The grid step is TOL. Values go to the nearest step and halves go away from zero on both
    // sides: 2.0005 gives 2.001 and -2.0005 gives -2.001.
    struct
    {
        double v, atteso;
    } griglia[] = {{1.23449, 1.234}, {-1.23451, -1.235}, {2.0005, 2.001}, {-2.0005, -2.001}};
    for (const auto& c : griglia) {
        ProfiloPosseduto g(new CProfilo);
        AggiungiSegmento(*g, c.v, 3.1, 7.3, 9.7);
        AggiungiSegmento(*g, 7.3, 9.7, 20, 20);
        EXPECT_TRUE(g->MakeUp(false, false, false, TOL, false, 0, true));
        EXPECT_NEAR(g->GetAt(0)->geometria.x1, c.atteso, 1e-12) << c.v;
    }
}

TEST(MakeUp, OvershootIsTrimmedAMissIsNotExtended)
{
    ProfiloPosseduto sopra(new CProfilo);
    // The two segments cross at (10, 0), each running 0.01 past it, and both are cut back to that
    // point.
    AggiungiSegmento(*sopra, 0, 0, 10.01, 0);
    AggiungiSegmento(*sopra, 10, -0.01, 10, 5);
    EXPECT_TRUE(sopra->MakeUp(false, false, false, TOL, false, 0, false));
    ASSERT_EQ(sopra->GetSize(), 2);
    EXPECT_NEAR(sopra->GetAt(0)->geometria.x2, 10, 1e-12);
    EXPECT_NEAR(sopra->GetAt(1)->geometria.y1, 0, 1e-12);

    ProfiloPosseduto corto(new CProfilo);
    // The lines carrying these segments cross near (9.70, 0.97), before the second one starts, so
    // the segments share no point. The first keeps its end and the second's start is brought to
    // it.
    AggiungiSegmento(*corto, 0, 0, 9.99, 1);
    AggiungiSegmento(*corto, 10, 1.5, 12, 5);
    EXPECT_TRUE(corto->MakeUp(false, false, false, TOL, false, 0, false));
    ASSERT_EQ(corto->GetSize(), 2);
    EXPECT_NEAR(corto->GetAt(0)->geometria.x2, 9.99, 1e-12);
    EXPECT_NEAR(corto->GetAt(1)->geometria.x1, 9.99, 1e-12);
}

TEST(MakeUp, ShortMembersGoAndASingleMemberKeepsTheExtents)
{
    ProfiloPosseduto p(new CProfilo);
    AggiungiSegmento(*p, 0, 0, 10, 3);
    // Its length is 0.0005, below TOL, so it is dropped and its mark passes to the member that
    // remains.
    AggiungiSegmento(*p, 10, 3, 10.0004, 3.0003);
    p->GetAt(1)->marca = 9;
    // Wrong on purpose: xmax still being 1 afterwards, with a member reaching x = 10, shows that
    // the extents are left alone when a single member remains.
    p->Ingombro = CQuadrotto(-1, -1, 1, 1);
    EXPECT_TRUE(p->MakeUp(false, false, false, TOL, false, 0, false));
    ASSERT_EQ(p->GetSize(), 1);
    EXPECT_EQ(p->GetAt(0)->marca, 9);
    EXPECT_EQ(p->Ingombro.xmax, 1);

    // A zero tolerance is taken as the geometric one rather than dividing the grid by it.
    ProfiloPosseduto z(Quadrato(10));
    EXPECT_TRUE(z->MakeUp(true, true, true, 0, true, 0, true));
    EXPECT_EQ(z->GetSize(), 4);
}

TEST(MakeUp, NearlyTangentArcsAreMadeTangent)
{
    // Two arcs meeting at (10, 0) with a slight kink: the second's centre moves onto the line of centres.
    ProfiloPosseduto p(new CProfilo);
    AggiungiArco(*p, 0, 0, 10, -0.5, 0);
    // The second circle's centre sits 0.1 above the first's axis: a kink of about 0.01 at (10, 0).
    const double a = NormalizzaAngolo(std::atan2(-0.1, -10.0));
    AggiungiArco(*p, 20, 0.1, std::hypot(10.0, 0.1), a - 0.5, a, true);
    p->Ricalcola(0.0002);
    const double prima = std::fabs(AngoloTraElementi(p->GetAt(0)->geometria, p->GetAt(1)->geometria, 0));
    // Makes sure there is a kink to remove; otherwise the check after MakeUp would prove nothing.
    ASSERT_GT(prima, 1e-3);
    EXPECT_TRUE(p->MakeUp(false, false, false, TOL, true, 0.1, false));
    ASSERT_EQ(p->GetSize(), 2);
    const double dopo = std::fabs(AngoloTraElementi(p->GetAt(0)->geometria, p->GetAt(1)->geometria, 0));
    EXPECT_LT(dopo, 1e-5);
    // Moving a centre must not open the joint.
    EXPECT_NEAR(p->GetAt(0)->geometria.x2, p->GetAt(1)->geometria.x1, 1e-9);
    EXPECT_NEAR(p->GetAt(0)->geometria.y2, p->GetAt(1)->geometria.y1, 1e-9);
}

namespace {

// Distance to the chord as a segment, not as an endless line: t is clamped to 0..1, so a point
// lying beyond an end, as after a step back, is measured to that end. The ends must differ, since
// L2 is a divisor.
double DistanzaDaCorda(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay, L2 = dx * dx + dy * dy;
    double t = ((px - ax) * dx + (py - ay) * dy) / L2;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

} // namespace

TEST(MakeUp, CompactionMatchesTheChordRuleOnNoisyChains)
{
    // Chains along a diagonal with sideways noise around the tolerance, some steps going back:
    // the merged count must be that of the plain chord rule, end by end.
    unsigned seme = 12345;
    // A fixed seed and unsigned wrap-around give the same chains on every run. The result lies
    // between 0 and 1, both included.
    auto caso = [&] {
        seme = seme * 1103515245u + 12345u;
        return ((seme >> 8) & 0xFFFF) / 65535.0;
    };
    for (int prova = 0; prova < 40; ++prova) {
        std::vector<std::pair<double, double>> v;
        double t = 0;
        for (int i = 0; i <= 60; ++i) {
            // Up to 0.0015 on each axis, which is about 0.0021 across the diagonal, so the noise
            // falls on both sides of TOL.
            const double lato = (caso() - 0.5) * 0.003;
            v.push_back({t / std::sqrt(2.0) - lato, t / std::sqrt(2.0) + lato});
            // About one step in ten goes back by 0.3, the others forward by 0.2 to 1.2. Steps are
            // far longer than TOL, so none is dropped as too short and the count depends on
            // merging alone.
            t += caso() < 0.1 ? -0.3 : 0.2 + caso();
        }
        ProfiloPosseduto p(new CProfilo);
        for (size_t i = 0; i + 1 < v.size(); ++i) AggiungiSegmento(*p, v[i].first, v[i].second, v[i + 1].first, v[i + 1].second);
        // The rule: from each start, the furthest end whose chord keeps every end between within the tolerance.
        int attesi = 0;
        for (size_t s = 0; s + 1 < v.size();) {
            size_t f = s + 1;
            // Ends are tried in order and the first failure stops the search, even if a later end
            // would fit again. Since f starts at s + 1, the outer loop moves on each time.
            for (size_t i = s + 2; i < v.size(); ++i) {
                // A chord shorter than 0.0002 counts as a failure; this also keeps DistanzaDaCorda
                // from dividing by zero.
                bool ok = std::hypot(v[i].first - v[s].first, v[i].second - v[s].second) >= 0.0002;
                for (size_t k = s + 1; ok && k < i; ++k)
                    ok = DistanzaDaCorda(v[k].first, v[k].second, v[s].first, v[s].second, v[i].first, v[i].second) <= TOL;
                if (!ok) break;
                f = i;
            }
            ++attesi;
            s = f;
        }
        p->MakeUp(false, true, false, TOL, false, 0, false);
        EXPECT_EQ(p->GetSize(), attesi) << prova;
    }
}
