// Arcs and circles tangent to three picked entities.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "geometry/Trasformazione.h"

namespace {

CPuntoXYZ PTre(double x, double y) { return CPuntoXYZ(x, y, 0); }

// Expected circle; r is the plain positive radius, because the checks compare it with the absolute
// value of raggio.
struct Atteso
{
    double cx, cy, r;
};

// Checks one built entity against the expected circle. A Tipo() of 0 means that no tangent circle
// was made. The ASSERT then leaves only this helper, so the geometry is not read, and the calling
// loop goes on with its next order.
void VerificaCerchio(const CEnte& k, Atteso a, double tol, const char* nome)
{
    ASSERT_NE(k.Tipo(), 0) << nome;
    EXPECT_NEAR(k.geometria.xc, a.cx, tol) << nome;
    EXPECT_NEAR(k.geometria.yc, a.cy, tol) << nome;
    // The sign is dropped because raggio can be negative, as in the circle built with radius -2
    // further down.
    EXPECT_NEAR(std::fabs(k.geometria.raggio), a.r, tol) << nome;
}

// The three (entity, pick) pairs in every order give the same circle.
void VerificaOgniOrdine(CEnte* e[3], CPuntoXYZ p[3], Atteso a, double tol, const char* nome)
{
    // The indices start in ascending order, so next_permutation goes through all six orders before
    // it returns false.
    std::array<int, 3> ordine{0, 1, 2};
    do {
        // An entity and its pick share one index, so every pick stays with its own entity while
        // the order changes.
        int i = ordine[0], j = ordine[1], k = ordine[2];
        CCerchio c(e[i], p[i], e[j], p[j], e[k], p[k]);
        CArco arco(e[i], p[i], e[j], p[j], e[k], p[k]);
        VerificaCerchio(c, a, tol, nome);
        VerificaCerchio(arco, a, tol, nome);
        // VerificaCerchio ignores the sign of the radius, so the arc's positive radius needs this
        // check of its own.
        EXPECT_GT(arco.geometria.raggio, 0) << nome;
    } while (std::next_permutation(ordine.begin(), ordine.end()));
}

} // namespace

// The same three side lines have four tangent circles, and the picks alone decide which one is
// built. With sides 3, 4 and 5 the radii follow from the triangle: inscribed (3 + 4 - 5) / 2 = 1,
// beyond the hypotenuse (3 + 4 + 5) / 2 = 6, below the base 6 / (6 - 4) = 3, where the first 6 is
// the area and the second the half perimeter.
TEST(TangentiTreEnti, TriangoloInscrittoEdExinscritti)
{
    // Sides of the triangle (0,0), (4,0), (0,3).
    CSegmento base(0, 0, 0, 4, 0, 0), ipotenusa(4, 0, 0, 0, 3, 0), lato(0, 3, 0, 0, 0, 0);
    // The order here must match the order of the picks in each case: base, hypotenuse, side. Some
    // picks lie 0.05 off their line, so a pick does not have to be exactly on the entity.
    CEnte* enti[3] = {&base, &ipotenusa, &lato};
    struct Caso
    {
        const char* nome;
        CPuntoXYZ prese[3];
        Atteso atteso;
    } casi[] = {
        {"inscritto", {PTre(1, 0.05), PTre(1.6, 1.8), PTre(0.05, 1)}, {1, 1, 1}},
        {"oltre l'ipotenusa", {PTre(6, 0.05), PTre(2.4, 1.2), PTre(0.05, 6)}, {6, 6, 6}},
        // Opposite (0,3): touches the base between its ends and the other two sides' extensions.
        {"sotto la base", {PTre(3, 0), PTre(4.8, -0.6), PTre(0, -3)}, {3, -3, 3}},
    };
    for (Caso& c : casi) VerificaOgniOrdine(enti, c.prese, c.atteso, 1e-6, c.nome);
}

// An arc runs counterclockwise, so its ends are the first and third contacts in whichever order
// makes the sweep pass through the second one.
TEST(TangentiTreEnti, ArcoDaPrimoATerzoAttraversoIlSecondo)
{
    CSegmento base(0, 0, 0, 4, 0, 0), ipotenusa(4, 0, 0, 0, 3, 0), lato(0, 3, 0, 0, 0, 0);
    CPuntoXYZ pb = PTre(1, 0.05), pi = PTre(1.6, 1.8), pl = PTre(0.05, 1);
    // Contacts: (1, 0) at 270°, (1.6, 1.8) at about 53°, (0, 1) at 180°; the long way holds the second.
    CArco a(&base, pb, &ipotenusa, pi, &lato, pl);
    ASSERT_EQ(a.Tipo(), ENTE_ARCO);
    EXPECT_NEAR(a.geometria.angolo1, 1.5 * PI_GRECO, 1e-6);
    EXPECT_NEAR(a.geometria.angolo2, PI_GRECO, 1e-6);
    // From 270° up to 180° the sweep is 270° and passes 53°. The opposite choice of ends would
    // sweep only 90° and miss the hypotenuse's contact.
    EXPECT_GT(a.Ampiezza(), PI_GRECO);
    // Another order: from the hypotenuse's contact through the side's to the base's.
    CArco b(&base, pb, &lato, pl, &ipotenusa, pi);
    ASSERT_EQ(b.Tipo(), ENTE_ARCO);
    // The contact (1.6, 1.8) seen from the centre (1, 1) is the offset (0.6, 0.8). Going from 53°
    // to 270° passes 180°, so the arc starts at the third entity given and ends at the first.
    EXPECT_NEAR(b.geometria.angolo1, std::atan2(0.8, 0.6), 1e-6);
    EXPECT_NEAR(b.geometria.angolo2, 1.5 * PI_GRECO, 1e-6);
    // A contact on a segment's extension is taken on its line, never at the origin.
    CSegmento corta(10, 0, 0, 20, 0, 0), alto(-10, 2, 0, 10, 2, 0), verticale(3, -10, 0, 3, 10, 0);
    // The circle has centre (4, 1) and radius 1. Its contact (4, 0) lies before the start of the
    // first segment, which begins at x = 10.
    CArco c(&corta, PTre(4, 0), &verticale, PTre(3, 1), &alto, PTre(4, 2));
    ASSERT_EQ(c.Tipo(), ENTE_ARCO);
    EXPECT_NEAR(c.geometria.xc, 4, 1e-6);
    EXPECT_NEAR(c.geometria.yc, 1, 1e-6);
    CPuntoXYZ s, f;
    c.PuntoIniziale(s);
    c.PuntoFinale(f);
    // From (4, 0) at 270° counterclockwise to (4, 2) at 90° the arc would miss (3, 1) at 180°. The
    // ends are therefore exchanged, and the arc starts at the third entity's contact.
    EXPECT_NEAR(s.x, 4, 1e-6);
    EXPECT_NEAR(s.y, 2, 1e-6);
    EXPECT_NEAR(f.x, 4, 1e-6);
    EXPECT_NEAR(f.y, 0, 1e-6);
}

TEST(TangentiTreEnti, RetteParalleleEConcorrenti)
{
    CRetta sotto(PTre(-10, 0), PTre(10, 0)), sopra(PTre(-10, 4), PTre(10, 4)), traversa(PTre(0, -10), PTre(0, 10));
    // The same line as sopra drawn the other way round: the direction of a line must not change
    // the result.
    CRetta opposta(PTre(10, 4), PTre(-10, 4));
    CPuntoXYZ prese[3] = {PTre(2, 0), PTre(2, 4), PTre(0, 2)};
    CEnte* enti[3] = {&sotto, &sopra, &traversa};
    VerificaOgniOrdine(enti, prese, {2, 2, 2}, 1e-6, "destra");
    CPuntoXYZ sinistra[3] = {PTre(-2, 0), PTre(-2, 4), PTre(0, 2)};
    VerificaOgniOrdine(enti, sinistra, {-2, 2, 2}, 1e-6, "sinistra");
    CEnte* versiOpposti[3] = {&sotto, &opposta, &traversa};
    VerificaOgniOrdine(versiOpposti, prese, {2, 2, 2}, 1e-6, "versi opposti");

    // Three parallel lines have no common tangent circle, so the entity stays at type 0.
    CRetta terza(PTre(-10, 9), PTre(10, 9));
    EXPECT_EQ(CCerchio(&sotto, PTre(0, 0), &sopra, PTre(0, 4), &terza, PTre(0, 9)).Tipo(), 0);
    // With sotto these lines all meet at the origin, where only a circle of radius zero would
    // touch the three, and that counts as no solution.
    CRetta a(PTre(0, 0), PTre(1, 1)), b(PTre(0, 0), PTre(1, -2));
    EXPECT_EQ(CCerchio(&sotto, PTre(1, 0), &a, PTre(1, 1), &b, PTre(1, -2)).Tipo(), 0);
    EXPECT_EQ(CArco(&sotto, PTre(1, 0), &a, PTre(1, 1), &b, PTre(1, -2)).Tipo(), 0);
}

// The given circle takes part with both signs of its radius, and the expected results are the
// same.
TEST(TangentiTreEnti, CerchioEDueRette)
{
    // A circle between two parallel lines: radius half the gap, outside or inside the circle.
    CRetta sotto(PTre(-20, 0), PTre(20, 0)), sopra(PTre(-20, 10), PTre(20, 10));
    CCerchio cerchio(PTre(0, 5), 2), orario(PTre(0, 5), -2);
    for (CCerchio* k : {&cerchio, &orario}) {
        CEnte* enti[3] = {&sotto, &sopra, k};
        // Touching from outside puts the centres 5 + 2 = 7 apart. In the third set of picks the
        // given circle lies inside the new one, so the distance is 5 - 2 = 3 and the contact is on
        // the far side, at (-2, 5).
        CPuntoXYZ fuori[3] = {PTre(7, 0), PTre(7, 10), PTre(2, 5)};
        VerificaOgniOrdine(enti, fuori, {7, 5, 5}, 1e-6, "fuori");
        CPuntoXYZ fuoriSinistra[3] = {PTre(-7, 0), PTre(-7, 10), PTre(-2, 5)};
        VerificaOgniOrdine(enti, fuoriSinistra, {-7, 5, 5}, 1e-6, "fuori a sinistra");
        CPuntoXYZ dentro[3] = {PTre(3, 0), PTre(3, 10), PTre(-2, 5)};
        VerificaOgniOrdine(enti, dentro, {3, 5, 5}, 1e-6, "dentro");
    }
    // Two crossing lines and a circle in their angle.
    CSegmento asseX(-20, 0, 0, 20, 0, 0), asseY(0, -20, 0, 0, 20, 0);
    CCerchio lontano(PTre(10, 10), 3);
    CEnte* enti[3] = {&asseX, &asseY, &lontano};
    // The small circle in the corner touching the far one from outside: centre (c, c) with c·√2 + c = 10√2 − 3.
    double c = (10 * std::sqrt(2.0) - 3) / (std::sqrt(2.0) + 1);
    // c is about 4.615, and the true contact on the far circle is near (7.88, 7.88). The pick (8,
    // 8) only has to be close to it.
    CPuntoXYZ prese[3] = {PTre(c, 0), PTre(0, c), PTre(8, 8)};
    VerificaOgniOrdine(enti, prese, {c, c, c}, 1e-6, "angolo");
}

// By symmetry the centre is (0, h). For the line, h² = 1 + (2 - h)² gives h = 1.25, which is also
// the radius.
TEST(TangentiTreEnti, DuePuntiConRettaOCerchio)
{
    CPunto a(-1, 2), b(1, 2);
    CRetta retta(PTre(-10, 0), PTre(10, 0));
    CEnte* conRetta[3] = {&a, &b, &retta};
    CPuntoXYZ prese[3] = {PTre(-1, 2), PTre(1, 2), PTre(0, 0)};
    VerificaOgniOrdine(conRetta, prese, {0, 1.25, 1.25}, 1e-6, "retta");

    CPunto c(-1, 0), d(1, 0);
    CCerchio cerchio(PTre(0, 5), 2);
    CEnte* conCerchio[3] = {&c, &d, &cerchio};
    // Outside contact: 5 - h = r + 2 with r² = 1 + h² gives h = 4/3 and r = 5/3.
    CPuntoXYZ esterno[3] = {PTre(-1, 0), PTre(1, 0), PTre(0, 3)};
    VerificaOgniOrdine(conCerchio, esterno, {0, 4.0 / 3, 5.0 / 3}, 1e-4, "esterno");
    // Here the new circle encloses the given one and touches it at (0, 7): 5 - h = r - 2 gives h =
    // 48/14 and r = 50/14.
    CPuntoXYZ interno[3] = {PTre(-1, 0), PTre(1, 0), PTre(0, 7)};
    VerificaOgniOrdine(conCerchio, interno, {0, 48.0 / 14, 50.0 / 14}, 1e-4, "interno");
}

TEST(TangentiTreEnti, TreCerchiEDueCerchiERetta)
{
    // The unit circle at the origin touches all three from outside.
    CCerchio a(PTre(3, 0), 2), b(PTre(0, 4), 3), c(PTre(-2.5, 0), 1.5);
    CEnte* tre[3] = {&a, &b, &c};
    CPuntoXYZ prese[3] = {PTre(1, 0), PTre(0, 1), PTre(-1, 0)};
    VerificaOgniOrdine(tre, prese, {0, 0, 1}, 1e-4, "tre cerchi");

    // The unit circle at (0, 1) touches the x axis and two circles from outside.
    CRetta asse(PTre(-10, 0), PTre(10, 0));
    CCerchio d(PTre(3, 1), 2), e(PTre(0, 4), 2);
    CEnte* dueERetta[3] = {&d, &e, &asse};
    CPuntoXYZ prese2[3] = {PTre(1, 1), PTre(0, 2), PTre(0, 0)};
    VerificaOgniOrdine(dueERetta, prese2, {0, 1, 1}, 1e-6, "due cerchi e retta");
}

// A half-line and a segment only 0.0001 long are refused whether they come first or second. The
// second half checks that building a circle or an arc leaves its source entities unchanged.
TEST(TangentiTreEnti, EntiNonAdattiEIngressiIntatti)
{
    CSemiRetta semiretta(PTre(0, 0), 0.5);
    CRetta a(PTre(-10, 0), PTre(10, 0)), b(PTre(0, -10), PTre(0, 10));
    CCerchio k(PTre(3, 3), 1);
    CSegmento corto(5, 5, 0, 5.0001, 5, 0);
    for (CEnte* e : std::vector<CEnte*>{&semiretta, &corto}) {
        EXPECT_EQ(CCerchio(e, PTre(1, 1), &a, PTre(1, 0), &b, PTre(0, 1)).Tipo(), 0);
        EXPECT_EQ(CArco(&a, PTre(1, 0), e, PTre(1, 1), &b, PTre(0, 1)).Tipo(), 0);
    }
    std::vector<CEnte*> enti{&a, &b, &k};
    std::vector<ElementoGeometrico> prima;
    // The geometry is copied before the constructors run, since they receive pointers to the
    // entities themselves.
    for (CEnte* e : enti) prima.push_back(e->geometria);
    CCerchio(&a, PTre(1, 0), &b, PTre(0, 1), &k, PTre(2, 2));
    CArco(&k, PTre(2, 2), &a, PTre(1, 0), &b, PTre(0, 1));
    for (size_t i = 0; i < enti.size(); ++i) EXPECT_TRUE(ElementiIdentici(prima[i], enti[i]->geometria)) << i;
}

// Turning, moving and mirroring the whole picture moves the circle with it.
TEST(TangentiTreEnti, InvariantiSottoTrasformazioni)
{
    // Builds new entities at each call, because Trasforma changes them in place and every case
    // must start from the same picture.
    auto scena = [] {
        std::vector<std::unique_ptr<CEnte>> s;
        s.push_back(std::make_unique<CSegmento>(-2, -1, 0, 4, -1, 0));
        s.push_back(std::make_unique<CCerchio>(PTre(0, 4), 3));
        s.push_back(std::make_unique<CCerchio>(PTre(-2.5, 0), 1.5));
        return s;
    };
    CPuntoXYZ prese[3] = {PTre(0, -1), PTre(0, 1), PTre(-1, 0)};
    auto o = scena();
    CCerchio base(o[0].get(), prese[0], o[1].get(), prese[1], o[2].get(), prese[2]);
    VerificaCerchio(base, {0, 0, 1}, 1e-4, "base");
    for (int caso = 0; caso < 3; ++caso) {
        Trasformazione t;
        InizializzaTrasformazione(&t);
        // Case 0 is not turned, case 1 is turned by 0.7 and case 2 by 1.4 with a mirror added.
        ImpostaAngoloTrasformazione(&t, 0.7 * caso);
        if (caso == 2) ImpostaSpecchioTrasformazione(&t, -1, 0);
        ImpostaDestinazioneTrasformazione(&t, 3 - caso, 2 * caso);
        auto m = scena();
        CPuntoXYZ q[3];
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(m[i]->Trasforma(t));
            q[i] = prese[i];
            // The picks go through the same transformation as the entities; left where they were,
            // they could select another tangent circle.
            TrasformaXY(t, &q[i].x, &q[i].y);
        }
        CCerchio k(m[0].get(), q[0], m[1].get(), q[1], m[2].get(), q[2]);
        // The expected centre is the base circle's centre transformed. The radius stays 1, because
        // turning, mirroring and moving keep lengths.
        double cx = base.geometria.xc, cy = base.geometria.yc;
        TrasformaXY(t, &cx, &cy);
        VerificaCerchio(k, {cx, cy, 1}, 1e-4, "trasformato");
    }
}
