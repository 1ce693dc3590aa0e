// Corner relief, loop, tangent arcs, fold marks and the line clipped to the view.
#include <array>
#include <functional>
#include <memory>

#include "SupportoComandiProfili.h"
#include "entities/CPunto.h"
#include "geometry/CScala.h"
#include "geometry/RegoleNumeriche.h"

namespace {

// Checks the commands that rework a corner or an edge, namely relief, loop, tangent arcs and fold
// mark, and the cutting of an infinite line to the visible area. Tests draw the entities, pass
// them with the points where they are picked, and look for the resulting pieces by their
// coordinates. After a success one undo must restore the drawing; after a refusal the dump must be
// unchanged. The line test adds nothing to the drawing and depends on a hook that supplies the
// scale of the active view.
struct Rilievi : DisegnoComandi
{
};

TEST_F(Rilievi, ScaricoLineareSullaBisettrice)
{
    // Arriving at V = (0, 0) along +x and along −y.
    CSegmento* a = Segmento(-10, 0, 0, 0);
    CSegmento* b = Segmento(0, 10, 0, 0, 1);
    const std::string prima = Dump();
    ASSERT_TRUE(Comando([&] { return doc.Scarico(2, true, {-5, 0, 0}, a, {0, 5, 0}, b, false, false, nullptr); }));
    // The two segments continue past the corner along +x and -y, so the relief runs between them,
    // along (1, -1). Its length of 2 gives 2 / √2, about 1.414, on each axis.
    const double s = 2 / std::sqrt(2.0);
    CEnte* r = Trova(ENTE_SEGMENTO, 0, 0, s, -s, 1e-9);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->geometria.flag, 1) << "only the relief has the flag word set";
    EXPECT_EQ(r->numeroLivello, 0) << "the first entity's attributes";
    // Without the cut both sides stay as they are, and the relief is the third entity.
    EXPECT_EQ(Vivi().size(), 3u);
    AnnullaInUnPasso(prima);
}

TEST_F(Rilievi, ScaricoLineareConTaglioTieneLaDirezione)
{
    // The first segment runs past the corner and starts there after the cut: it keeps running
    // away from the corner, as it was drawn.
    CSegmento* a = Segmento(5, 0, -10, 0);
    CSegmento* b = Segmento(0, 10, 0, 0, 1);
    const std::string prima = Dump();
    ASSERT_TRUE(Comando([&] { return doc.Scarico(2, true, {-5, 0, 0}, a, {0, 5, 0}, b, false, true, nullptr); }));
    CEnte* tagliato = Trova(ENTE_SEGMENTO, 0, 0, -10, 0, 1e-9);
    ASSERT_NE(tagliato, nullptr);
    // Trova accepts either direction, so the ends are compared one by one to see that the segment
    // still starts at the corner.
    EXPECT_NEAR(tagliato->geometria.x1, 0, 1e-9);
    EXPECT_NEAR(tagliato->geometria.x2, -10, 1e-9);
    // The cut puts a new entity in place of the old one instead of changing it, so the old pointer
    // must read as deleted.
    EXPECT_TRUE(a->Cancellato());
    EXPECT_FALSE(b->Cancellato()) << "already ends at the corner: not replaced";
    const double s = 2 / std::sqrt(2.0);
    EXPECT_NE(Trova(ENTE_SEGMENTO, 0, 0, s, -s, 1e-9), nullptr);
    AnnullaInUnPasso(prima);
}

TEST_F(Rilievi, ScaricoCircolare)
{
    struct Caso
    {
        double raggio;
        bool taglia;
        // The circle is centred on the corner and meets the sides at a distance equal to its
        // radius. With 2 they are cut back to start at 2; with 20 it passes beyond the sides,
        // which are 10 long, so the cut is refused and nothing changes.
        bool riesce;
    } casi[] = {{2, false, true}, {2, true, true}, {20, true, false}};
    for (const Caso& c : casi) {
        SetUp();
        CSegmento* a = Segmento(0, 0, 10, 0);
        CSegmento* b = Segmento(0, 0, 0, 10);
        const std::string prima = Dump();
        EXPECT_EQ(Comando([&] { return doc.Scarico(c.raggio, false, {5, 0, 0}, a, {0, 5, 0}, b, false, c.taglia, nullptr); }),
                  c.riesce);
        if (!c.riesce) {
            EXPECT_EQ(Dump(), prima);
            continue;
        }
        std::vector<CEnte*> archi = Vivi(ENTE_ARCO);
        ASSERT_EQ(archi.size(), 1u);
        // The quarter between the two sides is left out, so three quarters of the circumference
        // remain: 1.5 × π × 2, about 9.42.
        EXPECT_NEAR(archi[0]->geometria.lunghezza, 1.5 * PI_GRECO * 2, 1e-6) << "270 degrees round the outside";
        if (c.taglia) {
            EXPECT_NE(Trova(ENTE_SEGMENTO, 2, 0, 10, 0, 1e-6), nullptr);
            EXPECT_NE(Trova(ENTE_SEGMENTO, 0, 2, 0, 10, 1e-6), nullptr);
        } else {
            EXPECT_FALSE(a->Cancellato());
        }
        AnnullaInUnPasso(prima);
    }
}

TEST_F(Rilievi, LaccioSenzaEConTaglio)
{
    for (double r : {5.0, -5.0}) {
        for (bool taglia : {false, true}) {
            SCOPED_TRACE(r);
            SCOPED_TRACE(taglia);
            SetUp();
            CSegmento* a = Segmento(0, 0, 20, 0);
            CSegmento* b = Segmento(0, 0, 0, 20, 1);
            const std::string prima = Dump();
            ASSERT_TRUE(Comando([&] { return doc.Laccio(r, {1, 0, 0}, a, {0, 1, 0}, b, false, taglia, nullptr); }));
            std::vector<CEnte*> archi = Vivi(ENTE_ARCO);
            ASSERT_EQ(archi.size(), 1u);
            const GeometriaEnte& g = archi[0]->geometria;
            // The sign of the radius may change where the loop lies but not its size or its
            // contact with the axes, so absolute values are compared.
            EXPECT_NEAR(std::fabs(g.raggio), 5, 1e-9);
            EXPECT_NEAR(std::fabs(g.yc), 5, 1e-9) << "tangent to the x axis";
            EXPECT_NEAR(std::fabs(g.xc), 5, 1e-9) << "tangent to the y axis";
            CPuntoXYZ i, f;
            archi[0]->PuntoIniziale(i);
            archi[0]->PuntoFinale(f);
            if (!taglia) {
                // The two sides stay whole and two more segments join the corner to the ends of
                // the arc. Which end is the start is not fixed, so either is accepted.
                EXPECT_EQ(Vivi(ENTE_SEGMENTO).size(), 4u);
                EXPECT_TRUE(Trova(ENTE_SEGMENTO, 0, 0, i.x, i.y, 1e-9) || Trova(ENTE_SEGMENTO, 0, 0, f.x, f.y, 1e-9));
            } else {
                EXPECT_EQ(Vivi(ENTE_SEGMENTO).size(), 2u) << "no joining segment: both fitted to the loop";
            }
            AnnullaInUnPasso(prima);
        }
    }
}

TEST_F(Rilievi, RendiTangentiRifiuta)
{
    CSegmento* s = Segmento(0, 0, 10, 0);
    CArco* a = Aggiungi(new CArco(CPuntoXYZ(15, 0, 0), 5.0, 0.0, PI_GRECO));
    CArco* b = Aggiungi(new CArco(CPuntoXYZ(50, 50, 0), 5.0, 0.0, PI_GRECO));
    const std::string prima = Dump();
    // Two refusals: here the line of the segment runs through the centre of the arc, and in the
    // next call the arcs have centres about 61 apart with radii of 5.
    EXPECT_FALSE(doc.RendiTangenti({5, 0, 0}, s, {10, 0, 0}, a, false, false, nullptr));
    EXPECT_FALSE(doc.RendiTangenti({20, 0, 0}, a, {55, 50, 0}, b, false, false, nullptr));
    EXPECT_EQ(Dump(), prima);
}

TEST_F(Rilievi, SegnoPiegatura)
{
    struct Caso
    {
        const char* nome;
        std::function<void(DisegnoComandi&)> disegno;
        CPuntoXYZ p, q;
        size_t segmenti, archi;
        std::vector<std::array<double, 4>> attesi;
    };
    const Caso casi[] = {
        {"un segmento", [](DisegnoComandi& d) { d.Segmento(0, 0, 20, 0); }, {10, 0, 0}, {10, 0.5, 0}, 4, 0,
         {{0, 0, 9, 0}, {11, 0, 20, 0}, {9, 0, 10, 3}, {11, 0, 10, 3}}},
        {"spigolo", [](DisegnoComandi& d) {
             d.Segmento(0, 0, 10, 0);
             d.Segmento(10, 0, 20, 5);
         },
         {10, 0, 0}, {10, 0.5, 0}, 4, 0, {{0, 0, 9, 0}, {11, 0.5, 20, 5}, {9, 0, 10, 3}, {11, 0.5, 10, 3}}},
        {"enti lontani", [](DisegnoComandi& d) {
             d.Segmento(0, 0, 9.5, 0);
             d.Segmento(10.5, 30, 20, 30);
         },
         {10, 0, 0}, {10, 0, 0}, 2, 0, {{0, 0, 9.5, 0}, {10.5, 30, 20, 30}}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        SetUp();
        c.disegno(*this);
        const std::string prima = Dump();
        // The mark is 3 high and 2 wide: around x = 10 the profile is opened from 9 to 11 and two
        // strokes meet at (10, 3). In the corner row the second segment rises by 0.5 for each
        // unit, so its cut falls at (11, 0.5).
        Comando([&] { return doc.SegnoPiegatura({10, -5, 0}, c.p, c.q, 3, 2, 90, 0.1); });
        EXPECT_EQ(Vivi(ENTE_SEGMENTO).size(), c.segmenti);
        for (const auto& a : c.attesi) EXPECT_NE(Trova(ENTE_SEGMENTO, a[0], a[1], a[2], a[3], 1e-6), nullptr);
        // More than two expected pieces means that a mark was made and can be undone. The last row
        // expects its two original segments, so there the drawing must be untouched.
        if (c.attesi.size() > 2) AnnullaInUnPasso(prima);
        else EXPECT_EQ(Dump(), prima) << "nothing removed";
    }
}

TEST_F(Rilievi, SegnoPiegaturaCerchio)
{
    Aggiungi(new CCerchio(CPuntoXYZ(0, 0, 0), 5.0));
    const std::string prima = Dump();
    Comando([&] { return doc.SegnoPiegatura({4, 0, 0}, {4, 4.58, 0}, {4, 4, 0}, 1, 1, 90, 0.1); });
    std::vector<CEnte*> archi = Vivi(ENTE_ARCO);
    ASSERT_EQ(archi.size(), 1u);
    // Half the circumference is π × 5, about 15.7, so a longer arc can only be the large part of
    // the opened circle.
    EXPECT_GT(archi[0]->geometria.lunghezza, PI_GRECO * 5) << "the long arc stays";
    EXPECT_EQ(Vivi(ENTE_SEGMENTO).size(), 2u);
    EXPECT_EQ(Vivi(ENTE_CERCHIO).size(), 0u);
    AnnullaInUnPasso(prima);
}

TEST_F(Rilievi, SegmentoDaRettaNellaVista)
{
    CScala scala(0, 100, 1); // world 0..100 × 0..100
    scala.ImpostaFinestra(CRect(0, 0, 100, 100), FALSE);
    CRetta r30(CPuntoXYZ(50, 50, 0), CPuntoXYZ(50 + std::cos(PI_GRECO / 6), 50 + std::sin(PI_GRECO / 6), 0));
    // This line lives on the stack, so false is passed to leave it with the caller.
    EXPECT_EQ(doc.SegmentoDaRetta(&r30, false), nullptr) << "no active view";
    AgganciModifica().scalaVistaAttiva = [&](CVantrelDoc*) -> const CScala* { return &scala; };
    struct Caso
    {
        double angolo; // degrees through (50, 50)
        double dx, dy; // offset of the line's point
        bool attesa;
        // Through the centre, 30 degrees meets the left side at y = 21.1 and 60 degrees meets the
        // bottom at x = 21.1. The rows at -45 degrees pass just outside the corner (100, 100): an
        // offset of 0.001 misses the view, 0.0001 still counts as touching it.
        bool daiLati; // from the left side to the right side
    } casi[] = {
        {30, 0, 0, true, true},     {60, 0, 0, true, false},      {45, 0, 0, true, false},
        {-45, 50.001, 50, false, false}, {-45, 50.0001, 50, true, false}, {0, 0, 0, true, true},
        {90, 0, 0, true, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.angolo);
        SCOPED_TRACE(c.dx);
        const double a = c.angolo * PI_GRECO / 180;
        const CPuntoXYZ p(50 + c.dx, 50 + c.dy, 0);
        CRetta* r = new CRetta(p, CPuntoXYZ(p.x + std::cos(a), p.y + std::sin(a), 0));
        std::unique_ptr<CEnte> s(doc.SegmentoDaRetta(r, true));
        ASSERT_EQ(s != nullptr, c.attesa);
        if (!s) {
            // With true the command takes over the line when it succeeds; after a null result it
            // still belongs to the test and is freed here.
            delete r;
            continue;
        }
        const GeometriaEnte& g = s->geometria;
        // The accepted row at the corner falls in neither branch: it is enough that a segment
        // comes back.
        if (c.daiLati) {
            EXPECT_NEAR(std::min(g.x1, g.x2), 0, 1e-9);
            EXPECT_NEAR(std::max(g.x1, g.x2), 100, 1e-9);
        } else if (c.dx == 0) {
            EXPECT_NEAR(std::min(g.y1, g.y2), 0, 1e-9);
            EXPECT_NEAR(std::max(g.y1, g.y2), 100, 1e-9);
        }
    }
}

} // namespace
