// The circle and arc constructions: one table of commands and the results they must give.
#include <functional>

#include "SupportoCostruzioni.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"

namespace {

// Radians in one degree, so that the table can state its angles in degrees.
constexpr double GRADO_CERCHI = PI_GRECO / 180;

// The angles are in radians and are compared for arcs alone, so circle rows leave them out. Rows
// that expect no entity pass an empty value that is not read.
struct Atteso
{
    int tipo;
    double xc, yc, raggio;
    double angolo1 = 0, angolo2 = 0;
};

} // namespace

TEST_F(Costruzioni, CerchiEArchiTabella)
{
    // These entities live on the stack and are not added to the document, so the result must be
    // the one entity present. The lines y = 0, y = 10 and x = 0 admit a circle of radius 5 on
    // either side of the y axis; the picks at x = 3 choose the centre (5,5).
    CSegmento asseX(-10, 0, 0, 10, 0, 0), asseY(0, -10, 0, 0, 10, 0), alto(-10, 10, 0, 10, 10, 0);
    // Picked at (9,0), near its end (10,0), this segment gives the arc its starting point. Leaving
    // along x and passing through (10,10) puts the centre at (10,5) with radius 5, from 270 to 90
    // degrees.
    CSegmento corto(0, 0, 0, 10, 0, 0);
    // The complement keeps centre and radius and swaps the angles: 0 to 90 degrees becomes 90 to
    // 0, the other three quarters of the circle.
    CArco arco(CPuntoXYZ(0, 0, 0), 5.0, 0, MEZZO_PI), orario(CPuntoXYZ(0, 0, 0), -5.0, 0, MEZZO_PI);
    // p1, p2 and p3 lie on the circle of radius 5 around the origin. p1, p3 and q3 are all on the
    // x axis, so no circle passes through them.
    CPunto p1(5, 0), p2(0, 5), p3(-5, 0), q3(10, 0);
    struct Caso
    {
        const char* nome;
        std::function<CEnte*(CVantrelDoc&)> comando;
        bool esiste;
        Atteso atteso;
    };
    // Points (-3,0) and (3,0) are 6 apart: radius 3 fits with the centre midway, radius 2 cannot
    // reach both. With no entity, the centre lies 3 from the point towards the cursor, (2,3) for a
    // cursor at (2,1); a cursor on the point gives no direction and so no circle. An arc's 370
    // degrees come back as 10. The arrival point gives just a direction: (0,30) ends an arc of
    // radius 2 at 90 degrees.
    const Caso casi[] = {
        {"centro e diametro 10", [](CVantrelDoc& d) { return d.CreaCerchioCentroRaggio({1, 2, 0}, 10 / 2.0); }, true, {ENTE_CERCHIO, 1, 2, 5}},
        {"raggio oltre 5e8", [](CVantrelDoc& d) { return d.CreaCerchioCentroRaggio({1, 2, 0}, 6e8); }, false, {}},
        {"raggio sotto 0.0002", [](CVantrelDoc& d) { return d.CreaCerchioCentroRaggio({1, 2, 0}, 0.0001); }, false, {}},
        {"centro e punto", [](CVantrelDoc& d) { return d.CreaCerchioCentroPunto({1, 1, 0}, {4, 5, 0}); }, true, {ENTE_CERCHIO, 1, 1, 5}},
        {"due punti e raggio", [](CVantrelDoc& d) { return d.CreaCerchioDuePuntiRaggio({-3, 0, 0}, {3, 0, 0}, 3); }, true, {ENTE_CERCHIO, 0, 0, 3}},
        {"due punti e raggio corto", [](CVantrelDoc& d) { return d.CreaCerchioDuePuntiRaggio({-3, 0, 0}, {3, 0, 0}, 2); }, false, {}},
        {"tre punti", [](CVantrelDoc& d) { return d.CreaCerchioTrePunti({5, 0, 0}, {0, 5, 0}, {-5, 0, 0}); }, true, {ENTE_CERCHIO, 0, 0, 5}},
        {"tre punti allineati", [](CVantrelDoc& d) { return d.CreaCerchioTrePunti({0, 0, 0}, {1, 1, 0}, {2, 2, 0}); }, false, {}},
        {"centro e tangenza", [&](CVantrelDoc& d) { return d.CreaCerchioCentroTangenza({3, 4, 0}, &asseX); }, true, {ENTE_CERCHIO, 3, 4, 4}},
        {"raggio e tangenza dal lato del cursore", [&](CVantrelDoc& d) { return d.CreaCerchioRaggioTangenza({2, 0, 0}, &asseX, {2, -1, 0}, 3); }, true, {ENTE_CERCHIO, 2, -3, 3}},
        {"raggio e tangenza senza ente", [](CVantrelDoc& d) { return d.CreaCerchioRaggioTangenza({2, 0, 0}, nullptr, {2, 1, 0}, 3); }, true, {ENTE_CERCHIO, 2, 3, 3}},
        {"raggio e tangenza senza ente sul punto", [](CVantrelDoc& d) { return d.CreaCerchioRaggioTangenza({2, 0, 0}, nullptr, {2, 0, 0}, 3); }, false, {}},
        {"tangente a tre punti", [&](CVantrelDoc& d) { return d.CreaCerchioTangenteTreEnti(&p1, {}, &p2, {}, &p3, {}); }, true, {ENTE_CERCHIO, 0, 0, 5}},
        {"tangente a tre punti allineati", [&](CVantrelDoc& d) { return d.CreaCerchioTangenteTreEnti(&p1, {}, &p3, {}, &q3, {}); }, false, {}},
        {"tangente a tre rette", [&](CVantrelDoc& d) { return d.CreaCerchioTangenteTreEnti(&asseX, {3, 0, 0}, &alto, {3, 10, 0}, &asseY, {0, 5, 0}); }, true, {ENTE_CERCHIO, 5, 5, 5}},
        {"arco centro e raggio", [](CVantrelDoc& d) { return d.CreaArcoCentroRaggio({0, 0, 0}, 2, 0, 370 * GRADO_CERCHI); }, true, {ENTE_ARCO, 0, 0, 2, 0, 10 * GRADO_CERCHI}},
        {"arco centro e punto", [](CVantrelDoc& d) { return d.CreaArcoCentroPunto({0, 0, 0}, {3, 4, 0}, 0, MEZZO_PI); }, true, {ENTE_ARCO, 0, 0, 5, 0, MEZZO_PI}},
        {"arco due punti e raggio tra i punti", [](CVantrelDoc& d) { return d.CreaArcoDuePuntiRaggio({3, 0, 0}, {-3, 0, 0}, 3, 0, 0); }, true, {ENTE_ARCO, 0, 0, 3, 0, PI_GRECO}},
        {"arco tre punti", [](CVantrelDoc& d) { return d.CreaArcoTrePunti({5, 0, 0}, {0, 5, 0}, {-5, 0, 0}); }, true, {ENTE_ARCO, 0, 0, 5, 0, PI_GRECO}},
        {"arco tre punti allineati", [](CVantrelDoc& d) { return d.CreaArcoTrePunti({0, 0, 0}, {1, 0, 0}, {2, 0, 0}); }, false, {}},
        {"centro, partenza e arrivo lontano", [](CVantrelDoc& d) { return d.CreaArcoCentroPartenzaArrivo({0, 0, 0}, {2, 0, 0}, {0, 30, 0}); }, true, {ENTE_ARCO, 0, 0, 2, 0, MEZZO_PI}},
        {"centro, partenza e arrivo sotto", [](CVantrelDoc& d) { return d.CreaArcoCentroPartenzaArrivo({1, 1, 0}, {1, 3, 0}, {1, 0.5, 0}); }, true, {ENTE_ARCO, 1, 1, 2, MEZZO_PI, 3 * MEZZO_PI}},
        {"arco centro e tangenza", [&](CVantrelDoc& d) { return d.CreaArcoCentroTangenza({3, 4, 0}, &asseX, 0, PI_GRECO); }, true, {ENTE_ARCO, 3, 4, 4, 0, PI_GRECO}},
        {"arco tangente a tre punti", [&](CVantrelDoc& d) { return d.CreaArcoTangenteTreEnti(&p1, {}, &p2, {}, &p3, {}); }, true, {ENTE_ARCO, 0, 0, 5, 0, PI_GRECO}},
        {"arco tangente a tre punti allineati", [&](CVantrelDoc& d) { return d.CreaArcoTangenteTreEnti(&p1, {}, &p3, {}, &q3, {}); }, false, {}},
        {"arco punto e tangenza", [&](CVantrelDoc& d) { return d.CreaArcoPuntoTangenza(&corto, {9, 0, 0}, {10, 10, 0}); }, true, {ENTE_ARCO, 10, 5, 5, 3 * MEZZO_PI, MEZZO_PI}},
        {"complementare", [&](CVantrelDoc& d) { return d.CreaArcoComplementare(&arco); }, true, {ENTE_ARCO, 0, 0, 5, MEZZO_PI, 0}},
        {"complementare di un segmento", [&](CVantrelDoc& d) { return d.CreaArcoComplementare(&asseX); }, false, {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The fixture's SetUp is run again by hand because the rows share one test; without it the
        // entities of earlier rows would still be counted as present.
        SetUp();
        const std::string prima = Dump(doc);
        CEnte* e = c.comando(doc);
        // A refused command must leave no trace: a null result, no entity in the drawing and an
        // undo step with nothing in it. There is then nothing to undo, so the row ends here.
        if (!c.esiste) {
            EXPECT_EQ(e, nullptr);
            EXPECT_TRUE(Presenti(doc).empty());
            EXPECT_TRUE(doc.annulla.PassoVuoto());
            continue;
        }
        // This has to stop the test, since the lines below read through the pointer.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(Presenti(doc), std::vector<CEnte*>{e});
        EXPECT_EQ(e->Tipo(), c.atteso.tipo);
        EXPECT_NEAR(e->geometria.xc, c.atteso.xc, 1e-6);
        EXPECT_NEAR(e->geometria.yc, c.atteso.yc, 1e-6);
        // A radius may be stored with a negative sign, so its size is compared and the sign left
        // free.
        EXPECT_NEAR(std::fabs(e->geometria.raggio), c.atteso.raggio, 1e-6);
        if (c.atteso.tipo == ENTE_ARCO) {
            EXPECT_NEAR(e->geometria.angolo1, c.atteso.angolo1, 1e-6);
            EXPECT_NEAR(e->geometria.angolo2, c.atteso.angolo2, 1e-6);
        }
        // The dump was taken before the command ran, so it is the state that undoing must bring
        // back.
        AnnullaRipristina(prima);
    }
}

// Tangent to both picked entities, or through the point where an entity is missing.
TEST_F(Costruzioni, RaggioETangenzeToccanoGliEnti)
{
    // The two axes cross at the origin, so a circle of radius 3 touching both has its centre at 3
    // from each of them, in one of the four quadrants.
    CSegmento asseX(-10, 0, 0, 10, 0, 0), asseY(0, -10, 0, 0, 10, 0);
    struct Caso
    {
        const char* nome;
        CEnte* e1;
        CPuntoXYZ q1;
        CEnte* e2;
        CPuntoXYZ q2;
        bool arco;
    };
    // A null second entity turns its pick into a point the circle must pass through, here (1,4).
    const Caso casi[] = {
        {"cerchio tra due rette", &asseX, {2, 0, 0}, &asseY, {0, 2, 0}, false},
        {"cerchio da una retta a un punto", &asseX, {2, 0, 0}, nullptr, {1, 4, 0}, false},
        {"arco tra due rette", &asseX, {2, 0, 0}, &asseY, {0, 2, 0}, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        SetUp();
        CEnte* e = c.arco ? doc.CreaArcoRaggioTangenze(c.e1, c.q1, c.e2, c.q2, 3, 0, 0)
                          : doc.CreaCerchioRaggioTangenze(c.e1, c.q1, c.e2, c.q2, 3);
        ASSERT_NE(e, nullptr);
        const GeometriaEnte& g = e->geometria;
        // Absolute values accept a solution on either side of a line, so the test fixes the
        // tangency and not the choice between quadrants.
        EXPECT_NEAR(std::fabs(g.raggio), 3, 1e-6);
        EXPECT_NEAR(std::fabs(g.yc), 3, 1e-6);
        // For the point row, yc = 3 leaves xc = 1 + sqrt(8) or 1 - sqrt(8), because the centre is
        // 1 below (1,4) and 3 away from it. Both pass the distance check.
        if (c.e2) EXPECT_NEAR(std::fabs(g.xc), 3, 1e-6);
        else EXPECT_NEAR(Ipotenusa(g.xc - c.q2.x, g.yc - c.q2.y), 3, 1e-6);
    }
}
