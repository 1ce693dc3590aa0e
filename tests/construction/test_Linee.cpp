// The line constructions: one table of commands and the results they must give.
#include <algorithm>
#include <functional>

#include "SupportoCostruzioni.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"

namespace {

// The table gives its angles in degrees, such as 30 or 22.5, while the directions read back are in
// radians.
constexpr double GRADO = PI_GRECO / 180;

// Distance of a point from the infinite line of a segment or line entity.
double DistanzaDaLinea(const CEnte* e, double x, double y)
{
    // A line entity keeps the equation a*x + b*y + c = 0 in its geometry: a in yc, b in xc, c in
    // raggio. A segment has end points instead, so the coefficients are worked out from it. The
    // arguments must stay in the order yc, xc, raggio: exchanging the first two would exchange x
    // and y.
    CRetta r = e->Tipo() == ENTE_SEGMENTO ? CRetta(e) : CRetta(e->geometria.yc, e->geometria.xc, e->geometria.raggio);
    // Nothing is divided by the length of (yc, xc), so the result is a distance only while those
    // two form a unit vector. For the line y = 2 with b = 1 and c = -2, the point (0, 0) gives
    // |-2| = 2.
    return std::fabs(r.geometria.yc * x + r.geometria.xc * y + r.geometria.raggio);
}

double DirezioneLinea(const CEnte* e)
{
    // The direction runs from the first end to the second, so a segment drawn the other way
    // differs by 180 degrees. Checks that do not care about the sense pass the result through
    // DirezioneModuloPi.
    if (e->Tipo() == ENTE_SEGMENTO) return NormalizzaAngolo(std::atan2(e->geometria.y2 - e->geometria.y1, e->geometria.x2 - e->geometria.x1));
    return DirezioneRetta(e);
}

// The heights of horizontal lines, rounded to 1e-9 and sorted.
std::vector<double> Altezze(const std::vector<CEnte*>& v)
{
    std::vector<double> h;
    for (CEnte* e : v) {
        // With a = 0 a normalised b is 1 or -1, depending on the sense of the line, hence the
        // absolute value.
        EXPECT_NEAR(std::fabs(e->geometria.xc), 1, 1e-9);
        // Solves b*y + c = 0 for y. The division cancels the sign of b: b = 1, c = -4 and b = -1,
        // c = 4 both give 4. Rounding removes the noise in the last digits, so whole vectors can
        // be compared with ==.
        h.push_back(std::round(-e->geometria.raggio / e->geometria.xc * 1e9) / 1e9);
    }
    // Sorted, so the order in which the lines were created does not matter to the caller.
    std::sort(h.begin(), h.end());
    return h;
}

// Same line whatever its sense.
double DirezioneModuloPi(double a) { return std::fmod(NormalizzaAngolo(a), PI_GRECO); }

} // namespace

// Each row runs one command on a fresh drawing, then checks how many entities came out, their
// geometry, and finally that the step can be undone against the dump taken before it.
TEST_F(Costruzioni, LineeTabella)
{
    // The reference entities live on the stack and are not added to the drawing, so only the
    // results of a command are counted. The rows capture them by reference and share them: a
    // construction that changed its input would upset the rows after it.
    CSegmento asseX(0, 0, 0, 10, 0, 0), asseY(0, 0, 0, 0, 10, 0), alto(0, 10, 0, 10, 10, 0);
    CRetta rettaX(CPuntoXYZ(0, 0, 0), CPuntoXYZ(1, 0, 0));
    CCerchio cerchio(CPuntoXYZ(0, 0, 0), 5.0), lontano(CPuntoXYZ(20, 0, 0), 5.0), dentro(CPuntoXYZ(1, 0, 0), 1.0);
    CArco arco(CPuntoXYZ(0, 0, 0), 5.0, 0, MEZZO_PI);
    CPunto punto(3, 4);
    struct Caso
    {
        // Shown by SCOPED_TRACE when a row fails. The accented a is written as the byte \xe0; a
        // hex escape swallows any hex digits that follow, so it must be followed by a space, a
        // colon or another character that is not one.
        const char* nome;
        std::function<void(CVantrelDoc&)> comando;
        // Checks the entities added, in order; none expected: an empty vector.
        int quante;
        // Left null in the rows that expect no entity; the loop must not call it then, as an empty
        // std::function throws.
        std::function<void(const std::vector<CEnte*>&)> verifica;
    };
    // Picked points choose among solutions. For a parallel the pick gives the side only: at (5,
    // -3) with distance 2 the copy lies at y = -2, and a pick on the line itself gives no side, so
    // the copy stays at y = 0. For the extension from an end, the pick at the middle of 0..10
    // continues past 10 to 13, while the pick at x = 1 goes backwards from 0 to -3. A full circle
    // has no end, so nothing is created.
    const Caso casi[] = {
        {"due punti", [](CVantrelDoc& d) { d.CreaSegmento({1, 2, 0}, {4, 6, 0}); }, 1,
         [](auto& v) { EXPECT_EQ(v[0]->Tipo(), ENTE_SEGMENTO); EXPECT_NEAR(v[0]->geometria.lunghezza, 5, 1e-9); }},
        {"due punti coincidenti", [](CVantrelDoc& d) { d.CreaSegmento({1, 2, 0}, {1, 2, 0}); }, 0, nullptr},
        {"tangente ad un arco da fuori", [&](CVantrelDoc& d) { d.CreaLineaTangenteArco({10, 0, 0}, &cerchio, {0, 5, 0}); }, 1,
         [](auto& v) {
             EXPECT_EQ(v[0]->Tipo(), ENTE_SEGMENTO);
             // A line that touches the circle is exactly one radius, 5, from its centre.
             EXPECT_NEAR(DistanzaDaLinea(v[0], 0, 0), 5, 1e-6);
             // Two tangents leave (10, 0), touching at (2.5, 4.33) and (2.5, -4.33). The pick at
             // (0, 5) asks for the upper one.
             EXPECT_GT(v[0]->geometria.y2, 0);
         }},
        {"tangente ad un arco sul cerchio", [&](CVantrelDoc& d) { d.CreaLineaTangenteArco({0, 5.0001, 0}, &cerchio, {0, 5, 0}); }, 1,
         [](auto& v) {
             // From a point taken as lying on the circle there is no length between point and
             // contact, so the result is an infinite line.
             EXPECT_EQ(v[0]->Tipo(), ENTE_RETTA);
             // The given point is 0.0001 off the circle, a hundred times this tolerance: the line
             // must touch the circle, not pass through the point as given.
             EXPECT_NEAR(DistanzaDaLinea(v[0], 0, 0), 5, 1e-6);
             EXPECT_NEAR(DirezioneModuloPi(DirezioneLinea(v[0])), 0, 1e-6);
         }},
        {"tangente ad un arco da dentro", [&](CVantrelDoc& d) { d.CreaLineaTangenteArco({1, 1, 0}, &cerchio, {0, 5, 0}); }, 0, nullptr},
        {"tangente a due archi", [&](CVantrelDoc& d) { d.CreaLineaTangenteDueArchi(&cerchio, {0, 5, 0}, &lontano, {20, 5, 0}); }, 1,
         [](auto& v) {
             // Equal radii and both picks on top give the outer tangent y = 5, running from the
             // first circle to the second.
             EXPECT_NEAR(v[0]->geometria.y1, 5, 1e-6);
             EXPECT_NEAR(v[0]->geometria.y2, 5, 1e-6);
             EXPECT_NEAR(v[0]->geometria.x1, 0, 1e-6);
             EXPECT_NEAR(v[0]->geometria.x2, 20, 1e-6);
         }},
        {"tangente a due archi uno dentro", [&](CVantrelDoc& d) { d.CreaLineaTangenteDueArchi(&cerchio, {0, 5, 0}, &dentro, {2, 0, 0}); }, 0, nullptr},
        {"parallela a un segmento", [&](CVantrelDoc& d) { d.CreaParallela(&asseX, {5, -3, 0}, 2); }, 1,
         [](auto& v) { EXPECT_EQ(v[0]->Tipo(), ENTE_SEGMENTO); EXPECT_NEAR(v[0]->geometria.y1, -2, 1e-9); EXPECT_NEAR(v[0]->geometria.x2, 10, 1e-9); }},
        {"parallela a una retta", [&](CVantrelDoc& d) { d.CreaParallela(&rettaX, {5, 3, 0}, 2); }, 1,
         [](auto& v) { EXPECT_EQ(v[0]->Tipo(), ENTE_RETTA); EXPECT_NEAR(DistanzaDaLinea(v[0], 0, 2), 0, 1e-9); }},
        {"parallela automatica sulla linea", [&](CVantrelDoc& d) { d.CreaParallela(&asseX, {5, 0, 0}, 2); }, 1,
         [](auto& v) { EXPECT_NEAR(v[0]->geometria.y1, 0, 1e-9); EXPECT_NEAR(v[0]->geometria.y2, 0, 1e-9); }},
        {"parallela per un punto", [&](CVantrelDoc& d) { d.CreaParallelaPerPunto(&asseX, {50, 4, 0}); }, 1,
         [](auto& v) { EXPECT_NEAR(v[0]->geometria.y1, 4, 1e-9); EXPECT_NEAR(v[0]->geometria.x1, 0, 1e-9); }},
        {"perpendicolare", [&](CVantrelDoc& d) { d.CreaPerpendicolare(&asseX, {3, 4, 0}); }, 1,
         [](auto& v) { EXPECT_EQ(v[0]->Tipo(), ENTE_RETTA); EXPECT_NEAR(DistanzaDaLinea(v[0], 3, 0), 0, 1e-9); EXPECT_NEAR(DirezioneModuloPi(DirezioneLinea(v[0])), MEZZO_PI, 1e-9); }},
        {"perpendicolare a un cerchio", [&](CVantrelDoc& d) { d.CreaPerpendicolare(&cerchio, {3, 4, 0}); }, 1,
         [](auto& v) { EXPECT_NEAR(DistanzaDaLinea(v[0], 0, 0), 0, 1e-9); EXPECT_NEAR(DistanzaDaLinea(v[0], 6, 8), 0, 1e-9); }},
        {"orizzontale", [](CVantrelDoc& d) { d.CreaLineaOrizzontale({3, 4, 0}); }, 1,
         [](auto& v) { EXPECT_EQ(v[0]->Tipo(), ENTE_RETTA); EXPECT_NEAR(DistanzaDaLinea(v[0], 100, 4), 0, 1e-9); }},
        {"orizzontale e verticale", [](CVantrelDoc& d) { d.CreaLineaVerticale({3, 4, 0}); d.CreaLineaOrizzontale({3, 4, 0}); }, 2,
         [](auto& v) { EXPECT_NEAR(DistanzaDaLinea(v[0], 3, 100), 0, 1e-9); EXPECT_NEAR(DistanzaDaLinea(v[1], 100, 4), 0, 1e-9); }},
        {"inclinata", [&](CVantrelDoc& d) { d.CreaLineaInclinata({0, 5, 0}, &asseX, 30); }, 1,
         [](auto& v) { EXPECT_NEAR(DirezioneModuloPi(DirezioneLinea(v[0])), 30 * GRADO, 1e-9); EXPECT_NEAR(DistanzaDaLinea(v[0], 0, 5), 0, 1e-9); }},
        {"inclinata e tangente", [&](CVantrelDoc& d) { d.CreaLineaInclinataTangente(&cerchio, &asseX, {0, 5, 0}, 0); }, 1,
         [](auto& v) { EXPECT_NEAR(DistanzaDaLinea(v[0], 0, 5), 0, 1e-6); }},
        {"tangente con angolo", [&](CVantrelDoc& d) { d.CreaLineaTangenteConAngolo(&cerchio, 90); }, 1,
         [](auto& v) { EXPECT_NEAR(DistanzaDaLinea(v[0], 5, 0), 0, 1e-9); }},
        {"tangente con angolo a un punto", [&](CVantrelDoc& d) { d.CreaLineaTangenteConAngolo(&punto, 45); }, 1,
         [](auto& v) { EXPECT_NEAR(DistanzaDaLinea(v[0], 3, 4), 0, 1e-9); }},
        {"tangente dall'estremit\xe0 a met\xe0: oltre la fine", [&](CVantrelDoc& d) { d.CreaLineaTangenteDaEstremita(&asseX, {5, 0, 0}, 3); }, 1,
         [](auto& v) { EXPECT_NEAR(v[0]->geometria.x1, 10, 1e-9); EXPECT_NEAR(v[0]->geometria.x2, 13, 1e-9); }},
        {"tangente dall'estremit\xe0 all'inizio", [&](CVantrelDoc& d) { d.CreaLineaTangenteDaEstremita(&asseX, {1, 0, 0}, 3); }, 1,
         [](auto& v) { EXPECT_NEAR(v[0]->geometria.x1, 0, 1e-9); EXPECT_NEAR(v[0]->geometria.x2, -3, 1e-9); }},
        {"tangente dall'estremit\xe0 di un arco", [&](CVantrelDoc& d) { d.CreaLineaTangenteDaEstremita(&arco, {0, 5, 0}, 2); }, 1,
         [](auto& v) { EXPECT_NEAR(v[0]->geometria.x1, 0, 1e-9); EXPECT_NEAR(v[0]->geometria.y1, 5, 1e-9); EXPECT_NEAR(v[0]->geometria.x2, -2, 1e-9); EXPECT_NEAR(v[0]->geometria.y2, 5, 1e-9); }},
        {"tangente dall'estremit\xe0 di un cerchio", [&](CVantrelDoc& d) { d.CreaLineaTangenteDaEstremita(&cerchio, {5, 0, 0}, 2); }, 0, nullptr},
        {"mediana 1", [&](CVantrelDoc& d) { d.CreaMediana(&asseX, {5, 0, 0}, &asseY, {0, 5, 0}, 1); }, 1,
         [](auto& v) { EXPECT_NEAR(DirezioneModuloPi(DirezioneLinea(v[0])), 45 * GRADO, 1e-9); EXPECT_NEAR(DistanzaDaLinea(v[0], 0, 0), 0, 1e-9); }},
        {"mediana 3 ad angolo retto", [&](CVantrelDoc& d) { d.CreaMediana(&asseX, {5, 0, 0}, &asseY, {0, 5, 0}, 3); }, 3,
         [](auto& v) {
             for (int i = 0; i < 3; ++i) {
                 EXPECT_NEAR(DistanzaDaLinea(v[i], 0, 0), 0, 1e-9);
                 // Three lines divide the right angle in four parts of 90 / 4 = 22.5 degrees, so
                 // they come at 22.5, 45 and 67.5, in order from the first line to the second.
                 EXPECT_NEAR(DirezioneModuloPi(DirezioneLinea(v[i])), (i + 1) * 22.5 * GRADO, 1e-9);
             }
         }},
        {"mediana 4 tra parallele", [&](CVantrelDoc& d) { d.CreaMediana(&asseX, {5, 0, 0}, &alto, {5, 10, 0}, 4); }, 4,
         [](auto& v) { EXPECT_EQ(Altezze(v), (std::vector<double>{2, 4, 6, 8})); }},
        {"mediana 2 tra parallele opposte", [&](CVantrelDoc& d) {
             // Drawn from right to left, against asseX: the opposite sense must not be taken for
             // an angle of 180 degrees. Two lines in a gap of 9 still fall at 3 and 6.
             CSegmento rovescio(10, 9, 0, 0, 9, 0);
             d.CreaMediana(&asseX, {5, 0, 0}, &rovescio, {5, 9, 0}, 2);
         }, 2,
         [](auto& v) { EXPECT_EQ(Altezze(v), (std::vector<double>{3, 6})); }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Called again by hand for each row, since the count below takes in everything present in
        // the drawing.
        SetUp();
        const std::string prima = Dump(doc);
        c.comando(doc);
        const std::vector<CEnte*> v = Presenti(doc);
        // Must be an ASSERT: the checks index v without looking at its size. A wrong count
        // therefore ends the whole table, not just this row.
        ASSERT_EQ(static_cast<int>(v.size()), c.quante);
        if (c.quante == 0) {
            // A refused command must also leave nothing recorded in the undo step, not merely no
            // entity.
            EXPECT_TRUE(doc.annulla.PassoVuoto());
            continue;
        }
        c.verifica(v);
        AnnullaRipristina(prima);
    }
}

TEST_F(Costruzioni, OrizzontaleTagliataNellaVista)
{
    // With infinite lines switched off, the construction needs the segmentoDaRetta hook to turn
    // its line into a segment.
    profilo.WriteProfileInt("", "LineeInfinite", 0);
    CVantrelDoc::segmentoDaRetta = TagliaNellaVista;
    CEnte* e = doc.CreaLineaOrizzontale({3, 4, 0});
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Tipo(), ENTE_SEGMENTO);
    // The absolute value accepts either sense of the segment.
    EXPECT_NEAR(std::fabs(e->geometria.x1 - e->geometria.x2), 100, 1e-9);
    EXPECT_NEAR(e->geometria.y1, 4, 1e-9);
    // The hook is static, so it would outlast this test. Clearing it also prepares the next check:
    // without it the vertical line is refused, with no fall back to an infinite one, and the
    // drawing keeps its single entity.
    CVantrelDoc::segmentoDaRetta = nullptr;
    EXPECT_EQ(doc.CreaLineaVerticale({3, 4, 0}), nullptr);
    EXPECT_EQ(Presenti(doc).size(), 1u);
}
