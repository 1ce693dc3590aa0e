// The parts a cutting program is checked against: how deep a torch's sweep along a path reaches
// past their lines, for a plate with a square hole, a round hole and an island in it, every path
// also run backwards; and the closed cuts a run wrote, which hold what lies inside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cam/MaterialePezzi.h"
#include "entities/CArco.h"
#include "entities/CSegmento.h"

namespace {

class MaterialePezzi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Plate 100 x 60; square hole 20 x 20 at (10, 20); round hole of radius 10 about (70, 30)
        // drawn as two arcs; in the square hole an island 10 x 10 at (15, 25).
        Rettangolo(0, 0, 100, 60);
        Rettangolo(10, 20, 30, 40);
        Arco(70, 30, 10, 0, M_PI);
        Arco(70, 30, 10, M_PI, 2 * M_PI);
        Rettangolo(15, 25, 25, 35);
        std::vector<CEnte*> membri;
        for (auto& e : enti) membri.push_back(e.get());
        materiale = std::make_unique<CMaterialePezzi>(membri, 0.001);
    }
    void Rettangolo(double x0, double y0, double x1, double y1)
    {
        const double p[][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int i = 0; i < 4; ++i)
            enti.emplace_back(new CSegmento(p[i][0], p[i][1], 0, p[(i + 1) % 4][0], p[(i + 1) % 4][1], 0));
        for (int i = 0; i < 4; ++i) enti[enti.size() - 1 - static_cast<size_t>(i)]->Ricalcola();
    }
    void Arco(double cx, double cy, double r, double a, double b)
    {
        enti.emplace_back(new CArco(cx, cy, 0, r, a, b));
        enti.back()->Ricalcola();
    }
    std::vector<std::unique_ptr<CEnte>> enti;
    std::unique_ptr<CMaterialePezzi> materiale;
};

// A path as points: a circle of radius r about (cx, cy) as the chords an arc path gives.
std::vector<CPuntoXYZ> Cerchio(double cx, double cy, double r)
{
    CArco a(cx, cy, 0, r, 0, M_PI);
    CArco b(cx, cy, 0, r, M_PI, 2 * M_PI);
    a.Ricalcola();
    b.Ricalcola();
    std::vector<CPuntoXYZ> p{CPuntoXYZ(cx + r, cy)};
    CMaterialePezzi::Corde(&a, p);
    CMaterialePezzi::Corde(&b, p);
    return p;
}

std::vector<CPuntoXYZ> Linee(std::vector<std::pair<double, double>> punti)
{
    std::vector<CPuntoXYZ> p;
    for (const auto& [x, y] : punti) p.emplace_back(x, y);
    return p;
}

// Each path with the torch's radius and how deep the sweep reaches into a part (0: it keeps out,
// within the tolerance); the same backwards.
TEST_F(MaterialePezzi, IncursioneDelSolco)
{
    struct Caso
    {
        const char* nome;
        std::vector<CPuntoXYZ> percorso;
        double raggio, profondita;
    } casi[] = {
        {"plate's path at the kerf outside it, with its lead-in",
         Linee({{-4, 30}, {-1.5, 30}, {-1.5, -1.5}, {101.5, -1.5}, {101.5, 61.5}, {-1.5, 61.5}, {-1.5, 30}}), 1.5, 0},
        {"the same path half a millimetre too near", Linee({{-1, 30}, {-1, -1}, {101, -1}}), 1.5, 0.5},
        {"kerf 0 on the plate's drawn line", Linee({{-3, 30}, {0, 30}, {0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 30}}), 0, 0},
        {"kerf 0 led in from the scrap", Linee({{-5, 10}, {0, 10}, {0, 0}, {100, 0}}), 0, 0},
        {"kerf 0 led in across the plate's line", Linee({{-5, 10}, {10, 10}}), 0, 10.001},
        {"kerf 0 just inside the line", Linee({{0.01, 5}, {0.01, 50}}), 0, 0},
        {"round hole's path at the kerf", Cerchio(70, 30, 8.5), 1.5, 0},
        {"round hole's path a tenth too wide", Cerchio(70, 30, 8.6), 1.5, 0.1},
        {"kerf 0 on the round hole", Cerchio(70, 30, 10), 0, 0},
        {"square hole's path round the island at the kerf",
         Linee({{11.5, 30}, {11.5, 21.5}, {28.5, 21.5}, {28.5, 23.5}}), 1.5, 0},
        {"half a millimetre into the island", Linee({{14, 22}, {14, 30}}), 1.5, 0.5},
        {"a pierce on the plate's line", Linee({{50, 60.2}}), 1, 0.8},
        {"a cut across the plate", Linee({{-5, 50}, {105, 50}}), 1, 1},
    };
    for (const Caso& c : casi)
        for (bool indietro : {false, true}) {
            std::vector<CPuntoXYZ> p = c.percorso;
            if (indietro) std::reverse(p.begin(), p.end());
            CPuntoXYZ dove;
            const double d = materiale->Incursione(p, c.raggio, &dove);
            const std::string nome = std::string(c.nome) + (indietro ? ", backwards" : "");
            if (c.profondita == 0) EXPECT_EQ(d, 0) << nome;
            else EXPECT_NEAR(d, c.profondita, 0.01) << nome;
        }
}

// Contours as a lead's overlap leaves them: a round plate of arcs, the last run on past the
// first's start (its chords stray from the arc by more than the drawing's tolerance), and a traced
// square of short steps whose first member was lengthened straight, its end off the next step;
// a cut across either still reaches into a part.
TEST(MaterialePezziSovrapposti, UnContornoAllungatoResta)
{
    std::vector<std::unique_ptr<CEnte>> enti;
    const double g = M_PI / 180;
    enti.emplace_back(new CArco(0, 0, 0, 87.5, 113.7 * g, 204 * g));
    enti.emplace_back(new CArco(0, 0, 0, 87.5, 204 * g, 384 * g));
    enti.emplace_back(new CArco(0, 0, 0, 87.5, 24 * g, 115 * g));
    // A traced square 200..210 in steps of 0.1, its first step lengthened straight by 0.9 and
    // ending 0.0015 off the steps it runs along.
    std::vector<std::pair<double, double>> p;
    for (int k = 0; k < 100; ++k) p.emplace_back(200 + 0.1 * k, 0);
    for (int k = 0; k < 100; ++k) p.emplace_back(210, 0.1 * k);
    for (int k = 0; k < 100; ++k) p.emplace_back(210 - 0.1 * k, 10);
    for (int k = 0; k < 100; ++k) p.emplace_back(200, 10 - 0.1 * k);
    for (size_t k = 1; k < p.size(); ++k) {
        const auto& [x1, y1] = p[k];
        const auto& [x2, y2] = p[(k + 1) % p.size()];
        enti.emplace_back(new CSegmento(x1, y1, 0, x2, y2, 0));
    }
    enti.emplace_back(new CSegmento(200, 0, 0, 201, 0.0015, 0));
    std::vector<CEnte*> membri;
    for (auto& e : enti) {
        e->Ricalcola();
        membri.push_back(e.get());
    }
    const CMaterialePezzi materiale(membri, 0.001);
    EXPECT_NEAR(materiale.Incursione(Linee({{0, 0}, {0, 100}}), 1, nullptr), 1, 0.01) << "round plate";
    // Kerf 0 along a round hole from its scrap, run on past its start by 0.002 as its arcs are:
    // the chords of the two arcs that overlap there cross each other by a hair, no cut into the
    // part.
    const double fine = 100 + 0.002 / 20 * 180 / M_PI;
    std::vector<std::unique_ptr<CEnte>> foro;
    foro.emplace_back(new CArco(300, 0, 0, 20, 100 * g, 250 * g));
    foro.emplace_back(new CArco(300, 0, 0, 20, 250 * g, 400 * g));
    foro.emplace_back(new CArco(300, 0, 0, 20, 40 * g, fine * g));
    std::vector<CEnte*> membriForo;
    for (auto& e : foro) {
        e->Ricalcola();
        membriForo.push_back(e.get());
    }
    const CMaterialePezzi materialeForo(membriForo, 0.001);
    auto polare = [](double r, double gradi) {
        return CPuntoXYZ(300 + r * std::cos(gradi * M_PI / 180), r * std::sin(gradi * M_PI / 180));
    };
    std::vector<CPuntoXYZ> giro{polare(10, 100), polare(20, 100)};
    for (CEnte* e : membriForo) CMaterialePezzi::Corde(e, giro);
    giro.push_back(polare(10, fine));
    EXPECT_EQ(materialeForo.Incursione(giro, 0, nullptr), 0) << "round hole at kerf 0";
    EXPECT_NEAR(materiale.Incursione(Linee({{205, 5}, {205, 15}}), 1, nullptr), 1, 0.01) << "traced square";
}

// A lead's overlap run on past the end of the member it splits, off the contour: a square whose
// bottom line runs 0.5 past its corner, and a filleted corner whose two pieces each run on along
// the fillet's circle past the lines they meet (a round hole's fillet smaller than S). The loose
// stub is no contour, but the contour it hangs on stays: a cut across it still reaches into the
// part. A line hanging off the contour by one end, and an open line, still hold nothing.
TEST(MaterialePezziSovrapposti, LaSovrapposizioneOltreLoSpigoloNonTogliIlContorno)
{
    struct Caso
    {
        const char* nome;
        std::vector<std::pair<std::pair<double, double>, std::pair<double, double>>> linee;
        bool raccordo;
        std::vector<CPuntoXYZ> percorso;
        double profondita;
    } casi[] = {
        {"a line run on past the corner",
         {{{0, 0}, {20.5, 0}}, {{18.5, 0}, {20, 0}}, {{20, 0}, {20, 20}}, {{20, 20}, {0, 20}}, {{0, 20}, {0, 0}}},
         false, Linee({{10, 10}, {10, -5}}), 1},
        {"the fillet's pieces run on along its circle",
         {{{20, 2}, {20, 20}}, {{20, 20}, {0, 20}}, {{0, 20}, {0, 0}}, {{0, 0}, {18, 0}}}, true,
         Linee({{10, 10}, {25, 10}}), 1},
        {"a line hanging off the square", {{{0, 0}, {20, 0}}, {{20, 0}, {20, 20}}, {{20, 20}, {0, 20}},
                                            {{0, 20}, {0, 0}}, {{20, 10}, {30, 10}}},
         false, Linee({{25, 5}, {25, 15}}), 0},
        {"an open line", {{{0, 0}, {20, 0}}, {{20, 0}, {20, 20}}}, false, Linee({{10, -5}, {10, 5}}), 0},
    };
    const double g = M_PI / 180;
    for (const Caso& c : casi) {
        std::vector<std::unique_ptr<CEnte>> enti;
        for (const auto& [a, b] : c.linee)
            enti.emplace_back(new CSegmento(a.first, a.second, 0, b.first, b.second, 0));
        if (c.raccordo) {
            // The corner (20, 0) rounded by radius 2 about (18, 2), split in its middle and each
            // piece run on by 1 along the circle, 0.24 off the line it should have run on to.
            const double passo = 1 / 2.0 / g;
            enti.emplace_back(new CArco(18, 2, 0, 2, -90 * g - passo * g, -45 * g));
            enti.emplace_back(new CArco(18, 2, 0, 2, -45 * g, 0 + passo * g));
        }
        std::vector<CEnte*> membri;
        for (auto& e : enti) {
            e->Ricalcola();
            membri.push_back(e.get());
        }
        const CMaterialePezzi materiale(membri, 0.001);
        const double d = materiale.Incursione(c.percorso, 1, nullptr);
        if (c.profondita == 0) EXPECT_EQ(d, 0) << c.nome;
        else EXPECT_NEAR(d, c.profondita, 0.01) << c.nome;
    }
}

// A run's closed cuts: a cut that comes back to its start (or runs on past it) holds what lies
// inside it; an open one holds nothing.
TEST(TagliChiusi, TengonoCioCheContengono)
{
    CTagliChiusi tagli;
    tagli.Aggiungi(Linee({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
    tagli.Aggiungi(Linee({{20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 0}, {22, 0}}));
    tagli.Aggiungi(Linee({{40, 0}, {50, 0}, {50, 10}, {40, 10}}));
    // Out and back by its start along a hair before it goes round (an overlap's retrace at the
    // kerf): it was given up as a ring of no area, and an island's hole cut after it went unseen.
    tagli.Aggiungi(Linee({{60, 0}, {60.05, 0}, {60.002, 0.001}, {70, 0}, {70, 10}, {60, 10}, {60, 0}}));
    EXPECT_TRUE(tagli.Dentro(CPuntoXYZ(5, 5)));
    EXPECT_TRUE(tagli.Dentro(CPuntoXYZ(25, 5)));
    EXPECT_FALSE(tagli.Dentro(CPuntoXYZ(45, 5)));
    EXPECT_FALSE(tagli.Dentro(CPuntoXYZ(15, 5)));
    EXPECT_TRUE(tagli.Dentro(CPuntoXYZ(65, 5)));
}

} // namespace
