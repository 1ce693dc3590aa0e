/*
 * Checks which points of a profile are chosen for dimensioning when it is seen from a given
 * direction. The angle passed to PuntiQuotatura points from the profile towards the viewer, and
 * the expected points come ordered along that angle minus 90 degrees: left to right from above,
 * right to left from below. Corners hidden behind other parts are left out, and arcs add their
 * extreme points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/profiles_annida/SupportoProfili.h"

namespace {

std::vector<CPuntoXYZ> Punti(CProfilo& p, double a)
{
    CArrayPunti punti;
    const int n = p.PuntiQuotatura(punti, a);
    EXPECT_EQ(n, punti.GetSize());
    std::vector<CPuntoXYZ> v;
    for (INT_PTR i = 0; i < punti.GetSize(); ++i) v.push_back(punti[i]);
    return v;
}

void AttendiPunti(const std::vector<CPuntoXYZ>& v, const std::vector<CPuntoXYZ>& attesi, const char* caso)
{
    // ASSERT leaves only this helper, before the loop could index past the shorter list; the
    // calling test goes on.
    ASSERT_EQ(v.size(), attesi.size()) << caso;
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_NEAR(v[i].x, attesi[i].x, 1e-6) << caso << " point " << i;
        EXPECT_NEAR(v[i].y, attesi[i].y, 1e-6) << caso << " point " << i;
    }
}

TEST(PuntiQuotatura, RettangoloTieneGliAngoliSuperioriPerOgniInizioEVerso)
{
    for (bool antiorario : {true, false}) {
        for (int inizio = 0; inizio < 4; ++inizio) {
            ProfiloPtr r = Poligono(antiorario ? std::vector<CPuntoXYZ>{{0, 0}, {20, 0}, {20, 10}, {0, 10}}
                                               : std::vector<CPuntoXYZ>{{0, 0}, {0, 10}, {20, 10}, {20, 0}});
            // Turning the start through all four corners, in both directions of travel, shows that
            // the result depends on the shape alone.
            r->RuotaInizio(inizio);
            AttendiPunti(Punti(*r, MEZZO_PI), {{0, 10}, {20, 10}}, "above");
            AttendiPunti(Punti(*r, 3 * MEZZO_PI), {{20, 0}, {0, 0}}, "below");
        }
    }
}

TEST(PuntiQuotatura, CerchioSoloDaSinistraADestra)
{
    ProfiloPtr c = Cerchio(1, 2, 5);
    AttendiPunti(Punti(*c, MEZZO_PI), {{-4, 2}, {6, 2}}, "circle");
}

TEST(PuntiQuotatura, ArchiTangentiDelloStessoCerchioSenzaGiunto)
{
    ProfiloPtr p(new CProfilo);
    p->Add(new CArco(0, 0, 0, 5, 0, PI_GRECO));
    p->Add(new CArco(0, 0, 0, 5, PI_GRECO, DUE_PI));
    p->Ricalcola(TOLLERANZA_GEOMETRICA);
    ASSERT_TRUE(p->Chiuso);
    // Seen from the right, the joint at (5, 0) lies on the visible side but is smooth, so only the
    // extremes along y are expected.
    AttendiPunti(Punti(*p, 0), {{0, 5}, {0, -5}}, "two halves measured along y");
}

TEST(PuntiQuotatura, AsolaEProfiloAperto)
{
    ProfiloPtr asola(new CProfilo);
    asola->Add(new CSegmento(CPuntoXYZ(0, -5), CPuntoXYZ(20, -5)));
    asola->Add(new CArco(20, 0, 0, 5, -MEZZO_PI, MEZZO_PI));
    asola->Add(new CSegmento(CPuntoXYZ(20, 5), CPuntoXYZ(0, 5)));
    asola->Add(new CArco(0, 0, 0, 5, MEZZO_PI, 3 * MEZZO_PI));
    asola->Ricalcola(TOLLERANZA_GEOMETRICA);
    // The ends come from the arcs' extremes at x = -5 and 25. The smooth joints between line and
    // arc do count here, unlike those between arcs of one circle.
    AttendiPunti(Punti(*asola, MEZZO_PI), {{-5, 0}, {0, 5}, {20, 5}, {25, 0}}, "slot");

    ProfiloPtr elle = Poligono({{0, 0}, {10, 0}, {10, 10}}, false);
    // The corner (10, 0) lies straight below (10, 10) and is hidden by it.
    AttendiPunti(Punti(*elle, MEZZO_PI), {{0, 0}, {10, 10}}, "open L");
}

} // namespace

namespace {

// A comb of n teeth on a straight back: every corner of the teeth is hidden from below.
ProfiloPtr Pettine(int n)
{
    std::vector<CPuntoXYZ> v{{0, 0}, {2.0 * n, 0}};
    for (int i = n - 1; i >= 0; --i) {
        v.emplace_back(2.0 * i + 2, 5);
        v.emplace_back(2.0 * i + 1, 5);
        v.emplace_back(2.0 * i + 1, 2);
        v.emplace_back(2.0 * i, 2);
    }
    return Poligono(v);
}

TEST(PuntiQuotatura, PettineVistoDaSottoEDaSopra)
{
    ProfiloPtr piccolo = Pettine(3);
    AttendiPunti(Punti(*piccolo, 3 * MEZZO_PI), {{6, 0}, {0, 0}}, "from below only the back's ends");
    const std::vector<CPuntoXYZ> sopra = Punti(*piccolo, MEZZO_PI);
    // One point for each x from 0 to 6, the highest there: (0, 2) at the left end, then the tooth
    // corners at height 5.
    EXPECT_EQ(sopra.size(), 7u) << "from above every tooth edge and the left end";

    // Large: the hidden points are found through the members across their lines, not all members.
    ProfiloPtr grande = Pettine(20000);
    // This comb has 2 + 4 * 20000 = 80002 corners; testing each against every side would take some
    // 6.4 billion checks.
    AttendiPunti(Punti(*grande, 3 * MEZZO_PI), {{40000, 0}, {0, 0}}, "large comb from below");
}

} // namespace
