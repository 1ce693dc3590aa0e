#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Fixture.h"
#include "platform/registry/ProfiloApplicazione.h"

namespace {

struct CasoQuadrato
{
    bool orario;
    double distanza;
    int modo;
    double area, perimetro;
    int archi;
};

void ControllaCaso(CProfilo& sorgente, const CasoQuadrato& c, const char* nome)
{
    ProfiloPosseduto r(sorgente.Offset(c.distanza, c.modo, false, false, false));
    ASSERT_NE(r.p, nullptr) << nome;
    r->Ricalcola(0.0002);
    EXPECT_TRUE(r->Chiuso) << nome;
    EXPECT_NEAR(r->Area, c.area, 0.01) << nome;
    EXPECT_NEAR(r->Perimetro, c.perimetro, 1e-6) << nome;
    EXPECT_EQ(ContaTipo(*r, ENTE_ARCO), c.archi) << nome;
    EXPECT_TRUE(Continuo(*r)) << nome;
    // The result holds clones of its own.
    for (INT_PTR i = 0; i < r->GetSize(); ++i)
        for (INT_PTR j = 0; j < sorgente.GetSize(); ++j) EXPECT_NE(r->GetAt(i), sorgente.GetAt(j));
}

} // namespace

TEST(Offset, SquareBothDirectionsAndJoinModesFromEveryStartAndSense)
{
    const CasoQuadrato casi[] = {
        {false, 1, 0, 64, 32, 0},
        {false, -1, 0, 144, 48, 0},
        {false, -1, 1, 140 + PI, 40 + 2 * PI, 4},
        {false, 1, 1, 64, 32, 0},
        {true, 1, 0, 144, 48, 0},
        {true, -1, 0, 64, 32, 0},
        {true, 1, 1, 140 + PI, 40 + 2 * PI, 4},
    };
    for (const CasoQuadrato& c : casi) {
        ProfiloPosseduto q(Quadrato(10, c.orario));
        for (int giro = 0; giro < 4; ++giro) {
            ControllaCaso(*q, c, c.orario ? "clockwise" : "counter-clockwise");
            q->RuotaInizio(1);
        }
        // The source stays as it was.
        q->Ricalcola(0.0002);
        EXPECT_NEAR(q->Area, 100, 1e-9);
        EXPECT_NEAR(q->Perimetro, 40, 1e-9);
    }
}

TEST(Offset, CircleBothDirectionsAndInwardsPastItsRadius)
{
    struct
    {
        bool orario;
        double distanza, raggio;
    } casi[] = {{false, 2, 8}, {false, -2, 12}, {true, 2, 12}, {true, -2, 8}};
    for (const auto& c : casi) {
        ProfiloPosseduto p(Cerchio(10, c.orario));
        ProfiloPosseduto r(p->Offset(c.distanza, 0, false, false, false));
        ASSERT_NE(r.p, nullptr);
        ASSERT_EQ(r->GetSize(), 1);
        EXPECT_NEAR(r->Area, PI * c.raggio * c.raggio, 1e-9);
        EXPECT_NEAR(r->Perimetro, 2 * PI * c.raggio, 1e-9);
        EXPECT_EQ(r->Verso, p->Verso);
    }
    ProfiloPosseduto p(Cerchio(10));
    EXPECT_EQ(p->Offset(10, 0, false, false, false), nullptr);
    EXPECT_EQ(p->Offset(12, 0, true, false, false), nullptr);
}

TEST(Offset, ArcsVanishInwardsAndNeighboursMeet)
{
    // Corner radius 2, inwards by 3: the arcs vanish and the sides meet in sharp corners.
    ProfiloPosseduto p(RettangoloArrotondato(20, 10, 2));
    for (int modo : {0, 1}) {
        ProfiloPosseduto r(p->Offset(3, modo, false, false, false));
        ASSERT_NE(r.p, nullptr);
        EXPECT_EQ(r->GetSize(), 4);
        EXPECT_EQ(ContaTipo(*r, ENTE_ARCO), 0);
        EXPECT_NEAR(r->Area, 14 * 4, 1e-6);
        EXPECT_NEAR(r->Perimetro, 2 * (14 + 4), 1e-6);
        EXPECT_TRUE(Continuo(*r));
    }
    // Arcs shrunk below the smallest radius are left out as well, and so are arcs left a few
    // microns round (0.0008: a machine refuses such an arc as one of radius zero).
    ProfiloPosseduto fine(RettangoloArrotondato(20, 10, 1));
    for (double d : {0.9999, 0.9992}) {
        ProfiloPosseduto f(fine->Offset(d, 0, false, false, false));
        ASSERT_NE(f.p, nullptr);
        EXPECT_EQ(ContaTipo(*f, ENTE_ARCO), 0) << d;
        EXPECT_NEAR(f->Area, (20 - 2 * d) * (10 - 2 * d), 0.01) << d;
        EXPECT_TRUE(Continuo(*f)) << d;
    }

    // Inwards by less than the radius the arcs shrink and stay.
    ProfiloPosseduto r(p->Offset(1, 0, false, false, false));
    ASSERT_NE(r.p, nullptr);
    EXPECT_EQ(ContaTipo(*r, ENTE_ARCO), 4);
    EXPECT_NEAR(r->Area, 18 * 8 - (4 - PI), 0.01);
}

TEST(Offset, OutAndBackReturnsAConvexProfile)
{
    // Outwards the corners become arcs; back inwards they vanish and the square returns.
    for (bool orario : {false, true}) {
        ProfiloPosseduto q(Quadrato(10, orario));
        const double fuori = orario ? 1.5 : -1.5;
        ProfiloPosseduto a(q->Offset(fuori, 1, false, false, false));
        ASSERT_NE(a.p, nullptr);
        ProfiloPosseduto b(a->Offset(-fuori, 1, false, false, false));
        ASSERT_NE(b.p, nullptr);
        EXPECT_NEAR(b->Area, 100, 1e-6);
        EXPECT_NEAR(b->Perimetro, 40, 1e-6);
        EXPECT_NEAR(b->Ingombro.xmin, 0, 1e-6);
        EXPECT_NEAR(b->Ingombro.ymax, 10, 1e-6);
    }
    ProfiloPosseduto s(RettangoloArrotondato(30, 12, 6));
    for (double d : {-2.0, 2.0, 5.0}) {
        ProfiloPosseduto a(s->Offset(d, 0, false, false, false));
        ASSERT_NE(a.p, nullptr);
        ProfiloPosseduto b(a->Offset(-d, 0, false, false, false));
        ASSERT_NE(b.p, nullptr);
        EXPECT_NEAR(b->Area, s->Area, 1e-3) << d;
        EXPECT_NEAR(b->Perimetro, s->Perimetro, 1e-6) << d;
    }
}

TEST(Offset, OpenProfileKeepsItsFreeEndsAndCarriesPoints)
{
    CProfilo* p = new CProfilo;
    p->Add(new CPunto(0, 0));
    AggiungiSegmento(*p, 0, 0, 10, 0);
    AggiungiSegmento(*p, 10, 0, 10, 10);
    p->Add(new CPunto(10, 10));
    p->Ricalcola(0.0002);
    ProfiloPosseduto sorgente(p);
    ProfiloPosseduto r(p->Offset(1, 0, false, false, false));
    ASSERT_NE(r.p, nullptr);
    ASSERT_EQ(r->GetSize(), 4);
    EXPECT_FALSE(r->Chiuso);
    EXPECT_EQ(r->GetAt(0)->Tipo(), ENTE_PUNTO);
    EXPECT_EQ(r->GetAt(3)->Tipo(), ENTE_PUNTO);
    EXPECT_NEAR(r->GetAt(0)->geometria.xc, 0, 1e-9);
    EXPECT_NEAR(r->GetAt(0)->geometria.yc, 1, 1e-9);
    EXPECT_NEAR(r->GetAt(1)->geometria.x2, 9, 1e-9);
    EXPECT_NEAR(r->GetAt(2)->geometria.y1, 1, 1e-9);
    EXPECT_NEAR(r->GetAt(3)->geometria.xc, 9, 1e-9);
    EXPECT_NEAR(r->GetAt(3)->geometria.yc, 10, 1e-9);
}

TEST(Offset, PointsKeepTheirFlagsWord)
{
    // The points ride along with the path and keep what their flags word says (a wire stop's kind
    // in its high bits, a wire pause as a negative number), on a closed and on an open profile.
    const int flags[] = {0x3000000, -5, 0x5000002};
    for (bool chiuso : {true, false}) {
        SCOPED_TRACE(chiuso);
        CProfilo* p = new CProfilo;
        AggiungiSegmento(*p, 0, 0, 10, 0);
        p->Add(new CPunto(10, 0));
        AggiungiSegmento(*p, 10, 0, 10, 10);
        p->Add(new CPunto(10, 10));
        AggiungiSegmento(*p, 10, 10, 0, 10);
        p->Add(new CPunto(0, 10));
        if (chiuso) AggiungiSegmento(*p, 0, 10, 0, 0);
        for (int i = 0; i < 3; ++i) p->GetAt(2 * i + 1)->geometria.flag = flags[i];
        p->Ricalcola(0.0002);
        ProfiloPosseduto sorgente(p);
        for (double d : {1.0, -1.0}) {
            ProfiloPosseduto r(p->Offset(d, 0, true, false, false));
            ASSERT_NE(r.p, nullptr);
            std::vector<int> visti;
            for (INT_PTR i = 0; i < r->GetSize(); ++i)
                if (r->GetAt(i)->Tipo() == ENTE_PUNTO) visti.push_back(r->GetAt(i)->geometria.flag);
            EXPECT_EQ(visti, std::vector<int>(std::begin(flags), std::end(flags))) << d;
        }
    }
}

TEST(Offset, MemberMarksScaleTheDistance)
{
    ProfiloPosseduto q(Quadrato(10));
    q->GetAt(0)->marca = 2;
    q->GetAt(1)->marca = -1;
    q->GetAt(2)->marca = 1;
    ProfiloPosseduto r(q->Offset(1, 0, false, true, false));
    ASSERT_NE(r.p, nullptr);
    // The bottom moves 2 inwards, the top 1, the sides marked 0 and −1 stay: 10 × 7.
    EXPECT_NEAR(r->Area, 70, 1e-6);
    ProfiloPosseduto s(q->Offset(1, 0, false, true, true));
    ASSERT_NE(s.p, nullptr);
    // Now the right side moves 1 outwards: 11 × 7.
    EXPECT_NEAR(s->Area, 77, 1e-6);
    ProfiloPosseduto t(q->Offset(1, 0, false, false, false));
    ASSERT_NE(t.p, nullptr);
    EXPECT_NEAR(t->Area, 64, 1e-6);
}

namespace {

// Rectangle 20 × 10 with a slot 1 wide and 5 deep down from the top edge.
CProfilo* ConIntaglio()
{
    return Poligono({{0, 0}, {20, 0}, {20, 10}, {10.5, 10}, {10.5, 5}, {9.5, 5}, {9.5, 10}, {0, 10}});
}

} // namespace

TEST(Offset, LoopCuttingAndItsSettings)
{
    CProfiloApplicazione profilo("Vantrel");
    profilo.SetRegistryKey("ProvaOffset");
    ProfiloPosseduto p(ConIntaglio());

    ProfiloPosseduto tagliato(p->Offset(-1, 0, true, false, false));
    ASSERT_NE(tagliato.p, nullptr);
    tagliato->Ricalcola(0.0002);
    EXPECT_TRUE(tagliato->Chiuso);
    EXPECT_TRUE(Continuo(*tagliato));
    // Outwards by 1 the slot closes: the loop it leaves is cut away.
    EXPECT_NEAR(tagliato->Area, 22 * 12, 1e-6);
    EXPECT_NEAR(tagliato->Perimetro, 2 * (22 + 12), 1e-6);
    EXPECT_EQ(ContaTipo(*tagliato, ENTE_PUNTO), 0);

    profilo.WriteProfileInt("", "SegnalaOffsetTagliato", 1);
    ProfiloPosseduto segnato(p->Offset(-1, 0, true, false, false));
    ASSERT_NE(segnato.p, nullptr);
    EXPECT_GE(ContaTipo(*segnato, ENTE_PUNTO), 1);
    EXPECT_EQ(segnato->GetSize() - ContaTipo(*segnato, ENTE_PUNTO), tagliato->GetSize());

    profilo.WriteProfileInt("", "OffsetTagliato", 0);
    ProfiloPosseduto intero(p->Offset(-1, 0, true, false, false));
    ASSERT_NE(intero.p, nullptr);
    EXPECT_GT(intero->GetSize(), tagliato->GetSize());
    EXPECT_EQ(ContaTipo(*intero, ENTE_PUNTO), 0);
}

TEST(Offset, LoopCuttingFromEveryStart)
{
    // The slot's loop may lie across the closing corner, and a start on the slot floor has both its
    // joins collapse it: the body is kept whatever the start and the sense.
    for (bool inverti : {false, true}) {
        ProfiloPosseduto p(ConIntaglio());
        if (inverti) p->Inverti(false);
        for (int giro = 0; giro < 8; ++giro) {
            ProfiloPosseduto r(p->Offset(inverti ? 1 : -1, 0, true, false, false));
            p->RuotaInizio(1);
            if (!r.p) {
                ADD_FAILURE() << giro;
                continue;
            }
            r->Ricalcola(0.0002);
            EXPECT_TRUE(r->Chiuso) << giro;
            EXPECT_NEAR(r->Area, 22 * 12, 1e-6) << giro;
            EXPECT_NEAR(r->Perimetro, 2 * (22 + 12), 1e-6) << giro;
            EXPECT_TRUE(Continuo(*r)) << giro;
        }
    }
}

TEST(Offset, LoopCuttingOfARaisedProfileAsOnThePlane)
{
    // A raised contour (a wire's upper one) has extents grown by its height: the crossings are
    // still looked for in the plane, closed and open alike.
    for (bool chiuso : {true, false}) {
        ProfiloPosseduto piano(ConIntaglio());
        ProfiloPosseduto alto(ConIntaglio());
        if (!chiuso) {
            for (CProfilo* p : {piano.p, alto.p}) {
                delete p->GetAt(p->GetSize() - 1);
                p->RemoveAt(p->GetSize() - 1);
                p->Ricalcola(0.0002);
            }
        }
        for (INT_PTR i = 0; i < alto->GetSize(); ++i) {
            CEnte* e = alto->GetAt(i);
            e->geometria.ImpostaZEstremi(-30, -30);
            e->Ricalcola();
        }
        alto->Ricalcola(0.0002);
        ProfiloPosseduto a(piano->Offset(-1, 0, true, false, false));
        ProfiloPosseduto b(alto->Offset(-1, 0, true, false, false));
        ASSERT_NE(a.p, nullptr) << chiuso;
        ASSERT_NE(b.p, nullptr) << chiuso;
        a->Ricalcola(0.0002);
        b->Ricalcola(0.0002);
        EXPECT_EQ(a->GetSize(), b->GetSize()) << chiuso;
        EXPECT_NEAR(a->Perimetro, b->Perimetro, 1e-9) << chiuso;
        if (chiuso) EXPECT_NEAR(b->Area, 22 * 12, 1e-6);
    }
}

TEST(Offset, LoopCuttingKeepsTheBodyOfASimpleProfile)
{
    // Joints and the closing corner are no loops: nothing may be cut away.
    for (bool orario : {false, true}) {
        ProfiloPosseduto q(Quadrato(10, orario));
        for (int modo : {0, 1}) {
            ProfiloPosseduto r(q->Offset(-1, modo, true, false, false));
            ASSERT_NE(r.p, nullptr);
            r->Ricalcola(0.0002);
            EXPECT_EQ(r->GetSize(), orario ? 4 : 4 + 4 * modo);
        }
    }
}

TEST(RaccordaSpigoli, RadiusThresholdAndInnerCorners)
{
    ProfiloPosseduto q(Quadrato(10));
    EXPECT_FALSE(q->RaccordaSpigoli(1, 2.0, false, false));
    EXPECT_EQ(q->GetSize(), 4);
    EXPECT_FALSE(q->RaccordaSpigoli(1, 0.1, false, true));
    EXPECT_EQ(q->GetSize(), 4);
    EXPECT_TRUE(q->RaccordaSpigoli(1, 0.1, false, false));
    EXPECT_EQ(q->GetSize(), 8);
    EXPECT_EQ(ContaTipo(*q, ENTE_ARCO), 4);
    EXPECT_NEAR(q->Area, 100 - (4 - PI), 0.01);
    EXPECT_NEAR(q->Perimetro, 32 + 2 * PI, 1e-6);
    EXPECT_TRUE(Continuo(*q));

    // A clockwise hole at depth 1: every corner is inner.
    ProfiloPosseduto foro(Quadrato(10, true));
    foro->Profondita = 1;
    EXPECT_TRUE(foro->RaccordaSpigoli(2, PI / 2, false, true));
    EXPECT_EQ(ContaTipo(*foro, ENTE_ARCO), 4);
    EXPECT_NEAR(foro->Area, 100 - 4 * (4 - PI), 0.01);
    EXPECT_EQ(foro->Verso, 1);
}

TEST(RaccordaSpigoli, TangentJoinsAndImpossibleCorners)
{
    // A zero threshold still leaves tangent joins alone.
    ProfiloPosseduto r(RettangoloArrotondato(20, 10, 2));
    const double area = r->Area;
    EXPECT_FALSE(r->RaccordaSpigoli(5, 0, false, false));
    EXPECT_EQ(r->GetSize(), 8);
    EXPECT_NEAR(r->Area, area, 1e-9);

    // A radius larger than the sides cannot be placed: the corners are marked instead.
    ProfiloPosseduto q(Quadrato(10));
    EXPECT_FALSE(q->RaccordaSpigoli(20, 0.1, true, false));
    EXPECT_EQ(q->GetSize(), 8);
    EXPECT_EQ(ContaTipo(*q, ENTE_PUNTO), 4);
    EXPECT_NEAR(q->Area, 100, 1e-9);
}

TEST(ReimpostaCentroArco, ArcPassesThroughItsEndsAgain)
{
    for (double r : {5.0, -5.0}) {
        CArco a(0, 0, 0, r, 0, PI / 2);
        a.geometria.x2 += 0.3; // end moved by a neighbour
        const double xs = a.geometria.x1, ys = a.geometria.y1, xe = a.geometria.x2, ye = a.geometria.y2;
        ReimpostaCentroArco(&a, 0.001);
        a.Ricalcola();
        ASSERT_EQ(a.Tipo(), ENTE_ARCO);
        EXPECT_NEAR(a.geometria.x1, xs, 1e-9);
        EXPECT_NEAR(a.geometria.y1, ys, 1e-9);
        EXPECT_NEAR(a.geometria.x2, xe, 1e-9);
        EXPECT_NEAR(a.geometria.y2, ye, 1e-9);
        EXPECT_NEAR(std::fabs(a.geometria.raggio), 5, 1e-12);
        EXPECT_LT(std::hypot(a.geometria.xc, a.geometria.yc), 0.5);
    }
}

TEST(Offset, EveryResultOwnsValidMembersOfItsOwn)
{
    // Stars, slots, rounded and mixed outlines at many distances: whatever comes out holds valid
    // members that are not the source's, and deleting it deletes each of them once.
    ProfiloPosseduto sorgenti[] = {
        ProfiloPosseduto(Poligono({{0, 0}, {4, 1}, {8, 0}, {7, 4}, {8, 8}, {4, 7}, {0, 8}, {1, 4}})),
        ProfiloPosseduto(ConIntaglio()),
        ProfiloPosseduto(RettangoloArrotondato(20, 10, 2)),
        ProfiloPosseduto(Cerchio(5, true)),
        ProfiloPosseduto(new CProfilo),
        ProfiloPosseduto(Poligono({{0, 0}, {10, 0}, {10, 2}, {0, 2}})),
        ProfiloPosseduto(Poligono({{0, 0}, {10, 0}, {10, 2}, {6, 2}, {5, 1.9}, {4, 2}, {0, 2}})),
    };
    CProfilo& misto = *sorgenti[4];
    AggiungiSegmento(misto, 0, 0, 10, 0);
    AggiungiArco(misto, 10, 3, 3, 1.5 * PI, 0.5 * PI);
    misto.Add(new CPunto(10, 6));
    AggiungiArco(misto, 10, 8, 2, 1.5 * PI, 0.5 * PI, true);
    AggiungiSegmento(misto, 10, 10, 0, 10);
    AggiungiSegmento(misto, 0, 10, 0, 0);
    misto.Ricalcola(0.0002);
    for (ProfiloPosseduto& s : sorgenti) {
        for (bool inverti : {false, true}) {
            if (inverti) s->Inverti(false);
            for (double d : {-4.0, -2.1, -1.0, -0.5, 0.5, 0.95, 1.0, 1.05, 1.6, 2.5, 4.0}) {
                for (int modo : {0, 1}) {
                    for (bool taglia : {false, true}) {
                        ProfiloPosseduto r(s->Offset(d, modo, taglia, false, false));
                        if (!r.p) continue;
                        EXPECT_GT(r->GetSize(), 0);
                        for (INT_PTR i = 0; i < r->GetSize(); ++i) {
                            EXPECT_NE(r->GetAt(i)->Tipo(), 0);
                            for (INT_PTR j = 0; j < s->GetSize(); ++j) EXPECT_NE(r->GetAt(i), s->GetAt(j));
                        }
                        r->Ricalcola(0.0002);
                        r->RaccordaSpigoli(0.5, 0.1, true, false);
                        r->MakeUp(true, true, true, 0.001, true, 0.05, true);
                    }
                }
            }
        }
    }
}

TEST(Offset, EmptyAndHollowProfiles)
{
    ProfiloPosseduto vuoto(new CProfilo);
    EXPECT_EQ(vuoto->Offset(1, 0, true, false, false), nullptr);
    EXPECT_FALSE(vuoto->RaccordaSpigoli(1, 0.1, true, false));
    EXPECT_TRUE(vuoto->MakeUp(true, true, true, 0.001, true, 0.01, true));
    EXPECT_EQ(vuoto->GetSize(), 0);

    // Null slots are skipped by the offset and the rounding, and dropped by the make-up.
    CProfilo* p = new CProfilo;
    AggiungiSegmento(*p, 0, 0, 10, 0);
    p->Add(nullptr);
    AggiungiSegmento(*p, 10, 0, 10, 10);
    ProfiloPosseduto buchi(p);
    ProfiloPosseduto r(p->Offset(1, 0, false, false, false));
    ASSERT_NE(r.p, nullptr);
    EXPECT_EQ(r->GetSize(), 2);
    EXPECT_FALSE(p->RaccordaSpigoli(1, 0.1, false, false));
    EXPECT_TRUE(p->MakeUp(false, true, false, 0.001, false, 0, false));
    EXPECT_EQ(p->GetSize(), 2);

    // A lone point is carried; an offset of points only gives the points back.
    ProfiloPosseduto punti(new CProfilo);
    punti->Add(new CPunto(1, 2));
    ProfiloPosseduto q(punti->Offset(1, 0, true, false, false));
    ASSERT_NE(q.p, nullptr);
    ASSERT_EQ(q->GetSize(), 1);
    EXPECT_EQ(q->GetAt(0)->Tipo(), ENTE_PUNTO);
    EXPECT_NE(q->GetAt(0), punti->GetAt(0));
}

// The joins an offset or a rounding adds lie at the height of the contour they join (a wire's
// upper contour lies below the plane): every member of the result keeps the contour's height.
TEST(Offset, GiuntiAllaQuotaDelProfilo)
{
    for (const double z : {0.0, -12.0, 7.5}) {
        for (const bool orario : {false, true}) {
            ProfiloPosseduto q(Quadrato(10, orario));
            for (INT_PTR i = 0; i < q->GetSize(); ++i) {
                q->GetAt(i)->geometria.ImpostaZEstremi(z, z);
                q->GetAt(i)->Ricalcola();
            }
            q->Ricalcola(0.0002);
            // Outwards with arcs at the corners.
            ProfiloPosseduto r(q->Offset(orario ? 1 : -1, 1, false, false, false));
            ASSERT_NE(r.p, nullptr);
            EXPECT_EQ(ContaTipo(*r, ENTE_ARCO), 4) << z;
            ProfiloPosseduto arrotondato(Quadrato(10, orario));
            for (INT_PTR i = 0; i < arrotondato->GetSize(); ++i) {
                arrotondato->GetAt(i)->geometria.ImpostaZEstremi(z, z);
                arrotondato->GetAt(i)->Ricalcola();
            }
            arrotondato->Ricalcola(0.0002);
            EXPECT_TRUE(arrotondato->RaccordaSpigoli(1, 0.1, false, false));
            for (CProfilo* p : {r.p, arrotondato.p}) {
                EXPECT_EQ(ContaTipo(*p, ENTE_ARCO), 4) << z;
                for (INT_PTR i = 0; i < p->GetSize(); ++i) {
                    CPuntoXYZ a, b;
                    p->GetAt(i)->PuntoIniziale(a);
                    p->GetAt(i)->PuntoFinale(b);
                    EXPECT_EQ(a.z, z) << i << " " << p->GetAt(i)->geometria.tipo;
                    EXPECT_EQ(b.z, z) << i << " " << p->GetAt(i)->geometria.tipo;
                }
            }
        }
    }
}

namespace {

// Plate 100 × 50, counter-clockwise, with a half-round notch of radius r down from the middle of
// its top edge: the arc runs clockwise between two collinear sides.
CProfilo* LastraConTacca(double r)
{
    CProfilo* p = new CProfilo;
    AggiungiSegmento(*p, 0, 0, 100, 0);
    AggiungiSegmento(*p, 100, 0, 100, 50);
    AggiungiSegmento(*p, 100, 50, 50 + r, 50);
    AggiungiArco(*p, 50, 50, r, PI, 2 * PI, true);
    AggiungiSegmento(*p, 50 - r, 50, 0, 50);
    AggiungiSegmento(*p, 0, 50, 0, 0);
    p->Ricalcola(0.0002);
    return p;
}

// Shortest distance from (x, y) to a segment or arc member.
double DistanzaDaMembro(const CEnte* e, double x, double y)
{
    const GeometriaEnte& g = e->geometria;
    const double fine = std::min(std::hypot(x - g.x1, y - g.y1), std::hypot(x - g.x2, y - g.y2));
    if (g.tipo == ENTE_ARCO) {
        const double a = std::atan2(y - g.yc, x - g.xc);
        const double dentro = std::fmod(std::fmod(a - g.angolo1, 2 * PI) + 2 * PI, 2 * PI);
        const double ampiezza = std::fmod(std::fmod(g.angolo2 - g.angolo1, 2 * PI) + 2 * PI, 2 * PI);
        if (dentro <= ampiezza) return std::fabs(std::hypot(x - g.xc, y - g.yc) - std::fabs(g.raggio));
        return fine;
    }
    const double dx = g.x2 - g.x1, dy = g.y2 - g.y1, l2 = dx * dx + dy * dy;
    if (l2 <= 0) return fine;
    const double t = std::clamp(((x - g.x1) * dx + (y - g.y1) * dy) / l2, 0.0, 1.0);
    return std::hypot(x - g.x1 - t * dx, y - g.y1 - t * dy);
}

double DistanzaDaProfilo(const CProfilo& p, double x, double y)
{
    double d = 1e300;
    for (INT_PTR i = 0; i < p.GetSize(); ++i) d = std::min(d, DistanzaDaMembro(p.GetAt(i), x, y));
    return d;
}

// Points along every segment and arc of the profile, the ends included.
std::vector<CPuntoXYZ> PuntiDelPercorso(const CProfilo& p, int perMembro = 64)
{
    std::vector<CPuntoXYZ> punti;
    for (INT_PTR i = 0; i < p.GetSize(); ++i) {
        CEnte* e = p.GetAt(i);
        if (e->Tipo() != ENTE_SEGMENTO && e->Tipo() != ENTE_ARCO) continue;
        for (int k = 0; k <= perMembro; ++k) {
            CPuntoXYZ q;
            if (e->PuntoAParametro(static_cast<double>(k) / perMembro, q)) punti.push_back(q);
        }
    }
    return punti;
}

} // namespace

// The notch's arc vanishes outwards past its radius; the path then runs round the notch's two
// corners at the distance and dips between them, as the same fillet between perpendicular sides
// is met by its sides. It climbed over the notch on an arc round one corner only and came back to
// the top side on a slant: a wedge over half the plate.
TEST(Offset, VanishedArcBetweenCollinearSidesFromEveryStartAndSense)
{
    const double r = 0.8;
    for (const double d : {0.9, 1.0, 1.2, 1.5}) {
        for (const int modo : {0, 1}) {
            for (const bool orario : {false, true}) {
                ProfiloPosseduto p(LastraConTacca(r));
                if (orario) p->Inverti(false);
                for (int giro = 0; giro < p->GetSize(); ++giro) {
                    const std::string caso = "distance " + std::to_string(d) + ", mode " + std::to_string(modo) +
                                             (orario ? ", clockwise" : ", counter-clockwise") + ", start " +
                                             std::to_string(giro);
                    ProfiloPosseduto o(p->Offset(orario ? d : -d, modo, true, false, false));
                    p->RuotaInizio(1);
                    if (!o.p) {
                        ADD_FAILURE() << caso;
                        continue;
                    }
                    o->Ricalcola(0.0002);
                    EXPECT_TRUE(o->Chiuso) << caso;
                    EXPECT_TRUE(Continuo(*o)) << caso;
                    EXPECT_EQ(o->Verso, p->Verso) << caso;
                    // Never nearer the plate than the distance, and at the distance everywhere but
                    // at the plate's sharp corners (mode 0 leaves them sharp).
                    double vicino = 1e300, lontano = 0, fondo = 1e300;
                    for (const CPuntoXYZ& q : PuntiDelPercorso(*o)) {
                        const double t = DistanzaDaProfilo(*p, q.x, q.y);
                        vicino = std::min(vicino, t);
                        const bool spigolo = (q.x < 0 || q.x > 100) && (q.y < 0 || q.y > 50);
                        if (modo == 1 || !spigolo) lontano = std::max(lontano, t);
                        if (std::fabs(q.x - 50) < r && q.y > 25) fondo = std::min(fondo, q.y);
                    }
                    EXPECT_GE(vicino, d - 1e-6) << caso;
                    EXPECT_LE(lontano, d + 1e-6) << caso;
                    // Over the notch the path dips to where the circles round its corners meet.
                    EXPECT_NEAR(fondo, 50 + std::sqrt(d * d - r * r), 1e-6) << caso;
                    // The plate grown by the distance, less that dip.
                    const double angoli = modo == 1 ? (4 - PI) * d * d : 0;
                    const double settore = r * d - (r / 2 * std::sqrt(d * d - r * r) + d * d / 2 * std::asin(r / d));
                    EXPECT_NEAR(o->Area, (100 + 2 * d) * (50 + 2 * d) - angoli - 2 * settore, 0.01) << caso;
                }
            }
        }
    }
}
