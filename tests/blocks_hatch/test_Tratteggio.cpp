// Line sets: clipping to boundaries with holes and islands, the line range, tangents, vertices,
// the two-family kinds, and a boundary of many thousand members.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Supporto.h"
#include "blocks/hatch/Tratteggio.h"

namespace {

struct Caso
{
    double angolo, distanza, ox, oy;
    int segmenti;       // -1: not checked
    double lunghezza;   // exact total
};

// Every piece lies inside the region and runs from its smaller to its larger position.
void ControllaPezzi(CCampitura& h, double angolo)
{
    const double ux = std::cos(angolo * M_PI / 180), uy = std::sin(angolo * M_PI / 180);
    for (INT_PTR i = 0; i < h.riempimento.GetSize(); ++i) {
        const GeometriaEnte& g = h.riempimento[i]->geometria;
        ASSERT_EQ(h.riempimento[i]->Tipo(), ENTE_SEGMENTO);
        // Positions grow against the line's direction.
        EXPECT_LE((g.x2 - g.x1) * ux + (g.y2 - g.y1) * uy, 1e-9);
        const CPuntoXYZ medio((g.x1 + g.x2) / 2, (g.y1 + g.y2) / 2);
        int dentro = 0;
        for (INT_PTR k = 0; k < h.contorni.GetSize(); ++k) dentro += h.contorni[k]->ContienePunto(medio) ? 1 : 0;
        EXPECT_EQ(dentro % 2, 1) << "piece " << i << " at " << medio.x << "," << medio.y;
    }
}

// Length of the line {(ox, oy) + h·n + s·u} inside the axis-aligned square, by clipping.
double CordaQuadrato(double x0, double y0, double lato, double ox, double oy, double angolo, double h)
{
    const double ux = std::cos(angolo), uy = std::sin(angolo);
    const double px = ox - h * uy, py = oy + h * ux;
    double s0 = -1e9, s1 = 1e9;
    auto taglia = [&](double p, double u, double lo, double hi) {
        if (std::fabs(u) < 1e-15) {
            if (p < lo || p > hi) s1 = s0 - 1;
            return;
        }
        double a = (lo - p) / u, b = (hi - p) / u;
        if (a > b) std::swap(a, b);
        s0 = std::max(s0, a);
        s1 = std::min(s1, b);
    };
    taglia(px, ux, x0, x0 + lato);
    taglia(py, uy, y0, y0 + lato);
    return s1 > s0 ? s1 - s0 : 0;
}

} // namespace

TEST(Tratteggio, QuadratoConForoATantiAngoliEPassi)
{
    // Square 100 with a hole 40 wide in its middle: area 8400.
    const Caso casi[] = {
        {0, 10, 0, 0, 14, 700},     // the lines along the outer edges are not drawn; along the hole's edges they are
        {0, 10, 0, 5, 14, 840},     // every line cuts the hole or not: exactly area / distance
        {90, 10, 5, 0, 14, 840},
        {0, 7, 0, 0.5, -1, -1},
        {30, 3, 1, 2, -1, -1},
        {45, 2.5, 0, 0, -1, -1},
        {135, 1.3, 17, -4, -1, -1},
        {-60, 4, 0, 0, -1, -1},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angolo << " distance " << c.distanza);
        std::unique_ptr<CCampitura> h(
            CampituraLinee({Quadrato(30, 30, 40), Quadrato(0, 0, 100)}, c.angolo, c.distanza, c.ox, c.oy));
        ASSERT_EQ(h->contorni.GetSize(), 2);
        ControllaPezzi(*h, c.angolo);
        const double totale = LunghezzaTotale(*h);
        if (c.segmenti >= 0) {
            EXPECT_EQ(h->riempimento.GetSize(), c.segmenti);
        }
        double atteso = c.lunghezza;
        if (atteso < 0) {
            // The chords of every line of the family, measured apart.
            atteso = 0;
            const double a = c.angolo * M_PI / 180;
            for (int k = -1000; k <= 1000; ++k) {
                const double h = k * c.distanza;
                atteso += CordaQuadrato(0, 0, 100, c.ox, c.oy, a, h) - CordaQuadrato(30, 30, 40, c.ox, c.oy, a, h);
            }
        }
        EXPECT_NEAR(totale, atteso, 1e-6);
    }
}

TEST(Tratteggio, IlVersoEL_InizioDeiContorniNonCambianoIlRiempimento)
{
    std::unique_ptr<CCampitura> a(CampituraLinee({Quadrato(0, 0, 100), Quadrato(30, 30, 40)}, 30, 3, 1, 2));
    std::unique_ptr<CCampitura> b(CampituraLinee(
        {Poligono({{30, 70}, {70, 70}, {70, 30}, {30, 30}}), Poligono({{100, 100}, {0, 100}, {0, 0}, {100, 0}})}, 30,
        3, 1, 2));
    EXPECT_EQ(a->riempimento.GetSize(), b->riempimento.GetSize());
    EXPECT_NEAR(LunghezzaTotale(*a), LunghezzaTotale(*b), 1e-6);
}

TEST(Tratteggio, IsoleEForiSiAlternano)
{
    // Outline, hole, island: the line y = 50 is drawn outside the hole and inside the island.
    std::unique_ptr<CCampitura> h(
        CampituraLinee({Quadrato(0, 0, 100), Quadrato(20, 20, 60), Quadrato(40, 40, 20)}, 0, 10, 0, 5));
    ControllaPezzi(*h, 0);
    double sulMezzo = 0;
    int pezzi = 0;
    for (INT_PTR i = 0; i < h->riempimento.GetSize(); ++i) {
        CEnte* e = h->riempimento[i];
        if (std::fabs(e->geometria.y1 - 45) < 1e-9) sulMezzo += Lunghezza(e), ++pezzi;
    }
    EXPECT_EQ(pezzi, 3);
    EXPECT_NEAR(sulMezzo, 60, 1e-9);
    EXPECT_NEAR(LunghezzaTotale(*h) * 10, 10000 - 3600 + 400, 1e-6);
}

TEST(Tratteggio, BordiSulleLineeVerticiETangenti)
{
    {
        // Square on the lines: the two edge lines are left out, the nine between are drawn.
        std::unique_ptr<CCampitura> h(CampituraLinee({Quadrato(0, 0, 100)}, 0, 10));
        ASSERT_EQ(h->riempimento.GetSize(), 9);
        for (INT_PTR i = 0; i < 9; ++i) EXPECT_NEAR(Lunghezza(h->riempimento[i]), 100, 1e-9);
        // Odd lines come first to last, even ones last to first; all run from larger to smaller x.
        EXPECT_NEAR(h->riempimento[0]->geometria.y1, 10, 1e-9);
        EXPECT_NEAR(h->riempimento[0]->geometria.x1, 100, 1e-9);
    }
    {
        // A diamond whose side vertices lie on a line: each vertex is one crossing.
        std::unique_ptr<CCampitura> h(
            CampituraLinee({Poligono({{50, 0}, {100, 50}, {50, 100}, {0, 50}})}, 0, 10));
        EXPECT_EQ(h->riempimento.GetSize(), 9);
        EXPECT_NEAR(LunghezzaTotale(*h), 500, 1e-6);
    }
    {
        // Lines touching a round hole go straight over it.
        std::unique_ptr<CCampitura> h(CampituraLinee({Quadrato(0, 0, 100), Cerchio(50, 50, 10)}, 0, 10));
        ControllaPezzi(*h, 0);
        double y40 = 0, y50 = 0;
        for (INT_PTR i = 0; i < h->riempimento.GetSize(); ++i) {
            CEnte* e = h->riempimento[i];
            if (std::fabs(e->geometria.y1 - 40) < 1e-9) y40 += Lunghezza(e);
            if (std::fabs(e->geometria.y1 - 50) < 1e-9) y50 += Lunghezza(e);
        }
        EXPECT_NEAR(y40, 100, 1e-6);
        EXPECT_NEAR(y50, 80, 1e-6);
    }
}

TEST(Tratteggio, SecondaFamigliaPerTipoLinea2)
{
    struct Riga
    {
        int tipo;
        double d1, d2;
        std::vector<double> y; // heights of horizontal pieces, when the family is horizontal
        int verticali;
    };
    const Riga righe[] = {
        {1, 3, 7, {3, 10, 13, 20, 23, 30, 33, 40, 43, 50, 53, 60, 63, 70, 73, 80, 83, 90, 93}, 0},
        // Distance 1 larger than distance 2: the shifted family keeps its first line.
        {1, 7, 3, {7, 10, 17, 20, 27, 30, 37, 40, 47, 50, 57, 60, 67, 70, 77, 80, 87, 90, 97}, 0},
        {2, 25, 20, {25, 50, 75}, 4},
        {0, 25, 20, {25, 50, 75}, 0},
    };
    for (const Riga& r : righe) {
        SCOPED_TRACE(r.tipo);
        auto* h = new CCampitura;
        std::unique_ptr<CCampitura> tieni(h);
        h->contorni.Add(Quadrato(0, 0, 100));
        h->stileCampitura.tipoCampitura = CAMPITURA_LINEE;
        h->stileCampitura.angolo1 = 0;
        h->stileCampitura.distanza1 = r.d1;
        h->stileCampitura.distanza2 = r.d2;
        h->stileCampitura.tipoLinea2 = r.tipo;
        h->stileCampitura.copiaStileLinea1 = 0;
        h->stileCampitura.colore1 = 0x0000FF;
        h->stileCampitura.colore2 = 0x00FF00;
        h->AnnidaProfili();
        EXPECT_TRUE(h->Calcola());
        std::vector<double> ys;
        int verticali = 0;
        for (INT_PTR i = 0; i < h->riempimento.GetSize(); ++i) {
            const GeometriaEnte& g = h->riempimento[i]->geometria;
            if (std::fabs(g.y1 - g.y2) < 1e-9)
                ys.push_back(g.y1);
            else
                ++verticali;
        }
        std::sort(ys.begin(), ys.end());
        ASSERT_EQ(ys.size(), r.y.size());
        for (size_t i = 0; i < ys.size(); ++i) EXPECT_NEAR(ys[i], r.y[i], 1e-9);
        EXPECT_EQ(verticali, r.verticali);
        if (r.tipo == 1) {
            // The second family has its own colour.
            int secondi = 0;
            for (INT_PTR i = 0; i < h->riempimento.GetSize(); ++i)
                secondi += h->riempimento[i]->Colore() == 0x00FF00 ? 1 : 0;
            EXPECT_EQ(secondi, 10);
        }
    }
}

TEST(Tratteggio, TipoNonImpostatoQuotaZEBordo)
{
    {
        std::unique_ptr<CCampitura> h(CampituraLinee({Quadrato(0, 0, 100)}, 0, 10));
        h->stileCampitura.tipoCampitura = CAMPITURA_NON_IMPOSTATA;
        EXPECT_FALSE(h->Calcola());
        EXPECT_EQ(h->riempimento.GetSize(), 0);
    }
    {
        std::unique_ptr<CCampitura> h(CampituraLinee({Quadrato(0, 0, 100)}, 0, 10));
        h->stileCampitura.quotaZ = 2.5;
        ASSERT_TRUE(h->Calcola());
        for (INT_PTR i = 0; i < h->riempimento.GetSize(); ++i) {
            EXPECT_EQ(h->riempimento[i]->geometria.Z1(), 2.5);
            EXPECT_EQ(h->riempimento[i]->geometria.Z2(), 2.5);
        }
    }
    {
        // A border distance of 10 fills the square shrunk to 80; the boundary given stays.
        std::unique_ptr<CCampitura> h(CampituraLinee({Quadrato(0, 0, 100)}, 0, 10, 0, 5));
        h->stileCampitura.distanzaBordo = 10;
        ASSERT_TRUE(h->Calcola());
        EXPECT_NEAR(LunghezzaTotale(*h), 8 * 80, 1e-6);
        ASSERT_EQ(h->contorni.GetSize(), 1);
        EXPECT_NEAR(h->contorni[0]->Area, 10000, 1e-6);
    }
}

TEST(Tratteggio, DistanzaTroppoPiccolaPerL_Area)
{
    std::unique_ptr<CCampitura> h(CampituraLinee({Quadrato(0, 0, 1e6)}, 0, 0.0003));
    EXPECT_EQ(h->riempimento.GetSize(), 0);
    EXPECT_FALSE(h->Calcola());
    h->stileCampitura.distanza1 = 0.0001; // below the smallest distance: nothing either
    EXPECT_FALSE(h->Calcola());
}

TEST(Tratteggio, EstremiQuadrottoSuRetta)
{
    const CQuadrotto q(10, 20, 30, 60);
    const double a = 30 * M_PI / 180;
    const ElementoGeometrico l1 = ElementoRetta(1, 2, a), l2 = ElementoRetta(1, 2, a + M_PI / 2);
    double dmin = 0, dmax = 0;
    CPuntoXYZ piede;
    EstremiQuadrottoSuRetta(q, l2, l1, dmin, dmax, &piede);
    const double nx = -std::sin(a), ny = std::cos(a);
    const double angoli[4][2] = {{10, 20}, {30, 20}, {10, 60}, {30, 60}};
    double attesoMin = 1e300, attesoMax = -1e300;
    for (auto& c : angoli) {
        const double d = (c[0] - 1) * nx + (c[1] - 2) * ny;
        attesoMin = std::min(attesoMin, d);
        attesoMax = std::max(attesoMax, d);
    }
    EXPECT_NEAR(dmin, attesoMin, 1e-9);
    EXPECT_NEAR(dmax, attesoMax, 1e-9);
    // The projection lies on l2 at that distance from l1.
    EXPECT_NEAR(l2.yc * piede.x + l2.xc * piede.y + l2.raggio, 0, 1e-9);
    EXPECT_NEAR(l1.yc * piede.x + l1.xc * piede.y + l1.raggio, dmin, 1e-9);
}

// Its time is measured by bench_blocks.
TEST(Tratteggio, LastraConDiecimilaFori)
{
    // 2000 × 2000 with 100 × 100 holes of side 10: 40,004 members, 4000 lines.
    CArrayProfili profili;
    profili.Add(Quadrato(0, 0, 2000, true));
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j) profili.Add(Quadrato(20 * i + 5, 20 * j + 5, 10, false));
    CQuadrotto estensione(0, 0, 2000, 2000);
    std::vector<LineaTratteggio> linee;
    const long long scandite = CalcolaLineeTratteggio(profili, estensione, 0, 0.25, 0, 0.5, 0, linee);
    EXPECT_EQ(scandite, 4002); // one line beyond each side finds nothing
    double totale = 0;
    for (const LineaTratteggio& l : linee) totale += std::hypot(l.fine.x - l.inizio.x, l.fine.y - l.inizio.y);
    EXPECT_NEAR(totale, (2000.0 * 2000 - 10000 * 100) / 0.5, 1e-3);
    EXPECT_EQ(linee.size(), 2000u + 2000u * 101);
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        profili[i]->EliminaEnti();
        delete profili[i];
    }
}

TEST(Tratteggio, PiuDiMilleIncrociSuUnaLinea)
{
    // 600 holes in one row: the line through them crosses 1202 members.
    CArrayProfili profili;
    profili.Add(Quadrato(0, 0, 6010, true));
    for (int i = 0; i < 600; ++i) profili.Add(Quadrato(10 * i + 5, 2.5, 5, false));
    std::vector<LineaTratteggio> linee;
    CalcolaLineeTratteggio(profili, CQuadrotto(0, 0, 6010, 6010), 0, 5, 0, 6010, 0, linee);
    ASSERT_EQ(linee.size(), 601u);
    double totale = 0;
    for (const LineaTratteggio& l : linee) totale += l.inizio.x - l.fine.x;
    EXPECT_NEAR(totale, 6010 - 600 * 5, 1e-6);
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        profili[i]->EliminaEnti();
        delete profili[i];
    }
}

// Outline, hole and island with round edges, turned, mirrored either way and moved: the hatch
// recomputed on its carried boundaries still fills the outline less the hole plus the island (the
// mirror turns every boundary round, the parity of the fill must not care).
TEST(Tratteggio, IsoleEForiDopoSpecchiERotazioni)
{
    struct Caso
    {
        double angolo;
        short specchioX, specchioY;
    } casi[] = {{0, 1, 1}, {PI_GRECO / 2, 1, 1}, {0, -1, 1}, {0, 1, -1}, {PI_GRECO, -1, -1}, {PI_GRECO / 2, -1, 1}};
    for (const Caso& c : casi) {
        std::unique_ptr<CCampitura> h(
            CampituraLinee({Quadrato(0, 0, 100), Cerchio(50, 50, 30), Quadrato(40, 40, 20)}, 0, 0.5, 0, 0.25));
        const double prima = LunghezzaTotale(*h);
        Trasformazione t;
        InizializzaTrasformazione(&t);
        ImpostaPernoTrasformazione(&t, 50, 50);
        ImpostaDestinazioneTrasformazione(&t, 250, 150.0);
        ImpostaAngoloTrasformazione(&t, c.angolo);
        ImpostaSpecchioTrasformazione(&t, c.specchioX, c.specchioY);
        ASSERT_TRUE(h->Trasforma(t));
        ControllaPezzi(*h, 0);
        // Lines 0.5 apart: the covered area within a strip's width of the same.
        const double area = 10000 - PI_GRECO * 900 + 400;
        EXPECT_NEAR(prima * 0.5, area, 60) << c.angolo << " " << c.specchioX << " " << c.specchioY;
        EXPECT_NEAR(LunghezzaTotale(*h) * 0.5, area, 60) << c.angolo << " " << c.specchioX << " " << c.specchioY;
        // No fill in the ring between the island and the hole's edge.
        for (INT_PTR i = 0; i < h->riempimento.GetSize(); ++i) {
            const GeometriaEnte& g = h->riempimento[i]->geometria;
            const double mx = (g.x1 + g.x2) / 2 - 250, my = (g.y1 + g.y2) / 2 - 150;
            const double r = std::hypot(mx, my);
            const bool nellIsola = std::fabs(mx) <= 10 + 1e-6 && std::fabs(my) <= 10 + 1e-6;
            EXPECT_TRUE(r >= 30 - 1e-6 || nellIsola) << "(" << mx << ", " << my << ")";
        }
    }
}
