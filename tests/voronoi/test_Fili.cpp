// The propagation's first predictions (and the contact step's lists made first) on several threads
// against all on one: the same records, bit for bit, propagated whole and stopped at depths, on gears
// and regions big enough to go threaded and on small and degenerate shapes sent there by lowered
// thresholds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "platform/core/Parallelo.h"
#include "voronoi/CVoronoi.h"
#include "voronoi/Contorni.h"
#include "voronoi/Forme.h"

namespace
{
// Takes the process-wide thread limit when constructed and puts it back when destroyed. A failed
// ASSERT returns from the test early, and the destructor still runs then, so later tests don't
// inherit a changed limit.
struct FiliPropagazioneRipristinati
{
    int prima = parallelo::FiliMassimi();
    ~FiliPropagazioneRipristinati() { parallelo::ImpostaFiliMassimi(prima); }
};

// A toothed ring, every other side bulging by bombatura (0: segments only).
void IngranaggioFili(Contorni& c, int lati, double bombatura)
{
    std::vector<Vertice> v;
    for (int i = 0; i < lati; ++i) {
        // Even vertices lie at radius 100, odd ones at 90, so 1600 sides give 800 teeth. The
        // product starts with a double, so dividing by lati is not an integer division.
        const double a = 2 * M_PI * i / lati, r = i % 2 ? 90.0 : 100.0;
        v.push_back({r * std::cos(a), r * std::sin(a), i % 2 ? bombatura : 0.0});
    }
    c.Aggiungi(v, true);
}

// A square with a grid of square holes, some of them circles.
void GrigliaFili(Contorni& c, int lato, bool cerchi)
{
    c.Aggiungi(Rettangolo(0, 0, 10.0 * lato, 10.0 * lato), true);
    for (int i = 0; i < lato; ++i)
        for (int j = 0; j < lato; ++j) {
            // The shift in x runs from -0.6 to 0.6, which breaks the regularity of the grid. For i
            // = 1, j = 2 it is 0.3 * (13 % 5 - 2) = 0.3, so x = 15.3. A hole reaches at most 2.5
            // from its centre, so it stays inside its own 10 by 10 cell and touches neither its
            // neighbours nor the outer square.
            const double x = 10.0 * i + 5 + 0.3 * ((i * 7 + j * 3) % 5 - 2), y = 10.0 * j + 5;
            if (cerchi && (i + j) % 3 == 0) c.Cerchio(x, y, 2.5, false);
            else c.Aggiungi(Rettangolo(x - 2, y - 2 - 0.1 * (j % 3), x + 2 + 0.1 * (i % 4), y + 2), false);
        }
}

// Every field of every record, bit for bit (no padding), and what Propaga answered.
struct EsitoFili
{
    bool costruito = false, propagato = false;
    double propagataFino = -1;
    int numeroGruppi = 0, iniziali = 0, record = 0;
    std::vector<unsigned char> bit;
};

template <class T>
void AccodaBit(std::vector<unsigned char>& b, const T& x)
{
    const auto* p = reinterpret_cast<const unsigned char*>(&x);
    b.insert(b.end(), p, p + sizeof x);
}

struct CasoFili
{
    const char* nome;
    std::function<void(Contorni&)> forma;
    std::vector<double> profondita; // -1: the whole region
    // The large shapes use 512 and the small ones 1, which lowers the threshold enough for them to
    // go threaded too.
    int soglia;                     // previsioniInParallelo (and sitiListePrime, at most 256)
    bool completa = false;          // ricercaCompleta
    bool contattiFino = false;      // contacts searched to the depth only
};

// Runs one case from scratch with its own contours and engine, so nothing carries over between the
// one-thread and four-thread runs except the thread limit, which is set first.
EsitoFili EseguiFili(const CasoFili& caso, double fino, int fili)
{
    parallelo::ImpostaFiliMassimi(fili);
    Contorni c;
    caso.forma(c);
    CVoronoi v;
    v.ricercaCompleta = caso.completa;
    v.previsioniInParallelo = caso.soglia;
    v.sitiListePrime = std::min(caso.soglia, 256);
    EsitoFili e;
    e.costruito = v.Costruisci(c.profilo, nullptr, caso.contattiFino ? fino : -1);
    // Counted before Propaga can add records, since this is the size the test holds against the
    // threshold. ultima is the index of the last record, hence the + 1.
    e.iniziali = v.ultima + 1;
    if (e.costruito) e.propagato = v.Propaga(nullptr, fino);
    e.propagataFino = v.propagataFino;
    e.numeroGruppi = v.numeroGruppi;
    e.record = v.ultima + 1;
    // After a failed build no record is read and bit stays empty.
    for (int k = 0; k <= v.ultima && e.costruito; ++k) {
        const Bisettrice& r = v.bisettrici[k];
        for (int x : {r.precedenteB, r.precedenteA, r.avanti, r.indietro, r.seguente, r.gruppo, r.tipo, r.tipoA, r.sitoA,
                      r.tipoB, r.sitoB, r.latoA, r.latoB})
            AccodaBit(e.bit, x);
        for (double x : {r.distanzaApice, r.distanzaTangenza, r.distanzaInizio, r.distanzaFine}) AccodaBit(e.bit, x);
        AccodaBit(e.bit, r.inizio);
        AccodaBit(e.bit, r.fine);
        AccodaBit(e.bit, r.puntoPrecedente);
        AccodaBit(e.bit, r.puntoCorrente);
        AccodaBit(e.bit, r.copia);
        AccodaBit(e.bit, r.geometriaA);
        AccodaBit(e.bit, r.geometriaB);
        AccodaBit(e.bit, r.coefficienti);
        AccodaBit(e.bit, r.tracciata);
        AccodaBit(e.bit, r.primaTracciata);
    }
    v.siti.RemoveAll();
    return e;
}
} // namespace

TEST(PropagazioneFili, PrimePrevisioniComeSuUnFilo)
{
    // Declared before the first run, so it saves the limit that EseguiFili is about to overwrite.
    FiliPropagazioneRipristinati ripristino;
    std::vector<CasoFili> casi = {
        {"gear of arcs", [](Contorni& c) { IngranaggioFili(c, 1600, 0.05); }, {-1, 0.5, 3}, 512},
        {"gear of segments", [](Contorni& c) { IngranaggioFili(c, 1600, 0); }, {-1, 3}, 512},
        {"grid of holes", [](Contorni& c) { GrigliaFili(c, 12, false); }, {-1, 1, 2.2}, 512},
        {"grid with circles", [](Contorni& c) { GrigliaFili(c, 12, true); }, {-1, 1.5}, 512},
        {"gear, contacts to the depth", [](Contorni& c) { IngranaggioFili(c, 1600, 0.05); }, {0.5, 3, 6}, 512, false,
         true},
        {"grid, contacts to the depth", [](Contorni& c) { GrigliaFili(c, 12, true); }, {1, 2.2, 4}, 512, false, true},
        {"grid, full measure", [](Contorni& c) { GrigliaFili(c, 6, true); }, {-1, 1.5}, 1, true},
        {"long sides nearly parallel", [](Contorni& c) { c.Aggiungi({{0, 0}, {1000, 0}, {1000, 1}, {0, 1.001}}, true); },
         {-1, 0.2}, 1},
        {"thin sliver", [](Contorni& c) { c.Aggiungi({{0, 0}, {100, 0}, {100, 0.01}}, true); }, {-1}, 1},
        {"joints in line", [](Contorni& c) { c.Aggiungi({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}}, true); },
         {-1}, 1},
        {"hole touching the contour",
         [](Contorni& c) {
             // The hole's left side lies on the square's left side, from y = 5 to y = 10.
             c.Aggiungi(Rettangolo(0, 0, 20, 20), true);
             c.Aggiungi(Rettangolo(0, 5, 5, 10), false);
         },
         {-1, 3}, 1},
        {"concentric circles",
         [](Contorni& c) {
             // The gap is 0.5 all the way round, so no single point is the nearest.
             c.Cerchio(0, 0, 10, true);
             c.Cerchio(0, 0, 9.5, false);
         },
         {-1}, 1},
        {"thin star",
         [](Contorni& c) { c.Aggiungi(StellaSottile(), true); },
         {-1, 5}, 1},
    };
    for (unsigned seme = 1; seme <= 8; ++seme)
        casi.push_back({"seeded polygon",
                        [seme](Contorni& c) {
                            // The generator is made anew on each call: the shape is built once per
                            // thread count and must be the same polygon both times.
                            std::mt19937 caso(seme);
                            PoligonoCasuale(c, caso, seme % 2 == 0);
                        },
                        {-1, 0.5, 2, 12}, 1});
    int minimo = 1 << 30, fermate = 0, rifiutate = 0;
    for (const CasoFili& caso : casi) {
        for (double fino : caso.profondita) {
            SCOPED_TRACE(testing::Message() << caso.nome << " depth " << fino);
            const EsitoFili uno = EseguiFili(caso, fino, 1), quattro = EseguiFili(caso, fino, 4);
            // Stops here because two failed builds would both leave bit empty and compare equal.
            ASSERT_TRUE(uno.costruito);
            EXPECT_EQ(uno.costruito, quattro.costruito);
            EXPECT_EQ(uno.propagato, quattro.propagato);
            EXPECT_EQ(uno.propagataFino, quattro.propagataFino);
            EXPECT_EQ(uno.numeroGruppi, quattro.numeroGruppi);
            ASSERT_EQ(uno.record, quattro.record);
            // Compared inside EXPECT_TRUE so that a failure doesn't print the bytes.
            EXPECT_TRUE(uno.bit == quattro.bit);
            // Cases with threshold 1 are left out, as their few records would pull the minimum
            // below 512.
            if (caso.soglia > 1) minimo = std::min(minimo, uno.iniziali);
            // propagataFino stays negative unless the propagation stopped at a depth.
            fermate += uno.propagataFino >= 0;
            rifiutate += !uno.propagato;
        }
    }
    // The big shapes went threaded; some runs stopped at their depth, some were refused (the
    // contacts did not reach far enough).
    std::printf("threaded shapes from %d records, %d stopped, %d refused\n", minimo, fermate, rifiutate);
    // These three checks keep the comparison from passing emptily, with no large shape reaching
    // its threshold or no run stopped or refused.
    EXPECT_GE(minimo, 512);
    EXPECT_GT(fermate, 5);
    EXPECT_GT(rifiutate, 0);
}
