// Degenerate inputs: each ends in a valid result or a clean failure code, never a crash, a hang
// or non-finite coordinates.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <future>
#include <thread>

#include "entities/CArco.h"
#include "entities/CSegmento.h"
#include "voronoi/CVoronoi.h"
#include "voronoi/Contorni.h"
#include "voronoi/VoronoiDisegno.h"

namespace
{
struct CasoDegenere
{
    const char* nome;
    std::function<void(Contorni&)> forma;
};

void Sposta(std::vector<Vertice>& v, double dx, double dy)
{
    for (Vertice& w : v) w.x += dx, w.y += dy;
}

const CasoDegenere casi[] = {
    {"giunti allineati", [](Contorni& c) { c.Aggiungi({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}}, true); }},
    {"foro che tocca il contorno",
     [](Contorni& c) {
         c.Aggiungi(Rettangolo(0, 0, 20, 20), true);
         c.Aggiungi(Rettangolo(0, 5, 5, 10), false);
     }},
    {"vertici ripetuti", [](Contorni& c) { c.Aggiungi({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, true); }},
    {"segmento quasi nullo", [](Contorni& c) { c.Aggiungi({{0, 0}, {10, 0}, {10, 1e-5}, {10, 10}, {0, 10}}, true); }},
    {"arco minuscolo", [](Contorni& c) { c.Aggiungi({{0, 0, 0.5}, {0.0005, 0}, {10, 0}, {10, 10}, {0, 10}}, true); }},
    {"arco di ampiezza minima",
     [](Contorni& c) { c.Aggiungi({{0, 0}, {10, 0, 1e-4}, {20, 0}, {20, 10}, {0, 10}}, true); }},
    {"lati lunghi quasi paralleli", [](Contorni& c) { c.Aggiungi({{0, 0}, {1000, 0}, {1000, 1}, {0, 1.001}}, true); }},
    {"coordinate spostate di 1e7",
     [](Contorni& c) {
         auto f = Rettangolo(0, 0, 30, 20);
         auto h = Rettangolo(10, 5, 15, 10);
         Sposta(f, 1e7, 1e7);
         Sposta(h, 1e7, 1e7);
         c.Aggiungi(f, true);
         c.Aggiungi(h, false);
     }},
    {"scheggia sottile", [](Contorni& c) { c.Aggiungi({{0, 0}, {100, 0}, {100, 0.01}}, true); }},
    {"un cerchio", [](Contorni& c) { c.Cerchio(3, 4, 7, true); }},
    {"cerchi concentrici",
     [](Contorni& c) {
         c.Cerchio(0, 0, 10, true);
         c.Cerchio(0, 0, 9.5, false);
     }},
    {"foro circolare tangente",
     [](Contorni& c) {
         c.Aggiungi(Rettangolo(-10, -10, 10, 10), true);
         c.Cerchio(0, 0, 10, false);
     }},
    {"stella a punte sottili",
     [](Contorni& c) { c.Aggiungi(StellaSottile(), true); }},
};

// The engine's outcome: the tracing's count, or -1 / -2 for a construction or propagation that
// refused the input.
int Esegui(Contorni& c)
{
    CVoronoi v;
    if (!v.Costruisci(c.profilo, nullptr)) return VORONOI_ERRORE_COSTRUZIONE;
    if (!v.Propaga(nullptr)) return VORONOI_ERRORE_PROPAGAZIONE;
    CArrayEnti lista;
    const int n = v.TracciaOffset(0, 99999, lista, false);
    for (INT_PTR i = 0; i < lista.GetSize(); ++i) {
        const GeometriaEnte& g = lista[i]->geometria;
        EXPECT_TRUE(std::isfinite(g.x1) && std::isfinite(g.y1) && std::isfinite(g.x2) && std::isfinite(g.y2));
    }
    EliminaTuttiEnti(lista);
    if (n >= 0) {
        const double d = v.DistanzaMassima(nullptr, nullptr, -1) / 3;
        v.EstraiAnelli(d, lista, 0, nullptr);
        for (INT_PTR i = 0; i < lista.GetSize(); ++i) {
            const GeometriaEnte& g = lista[i]->geometria;
            EXPECT_TRUE(std::isfinite(g.x1) && std::isfinite(g.y1) && std::isfinite(g.x2) && std::isfinite(g.y2));
        }
        EliminaTuttiEnti(lista);
    }
    return n < 0 ? VORONOI_ERRORE_TRACCIAMENTO : n;
}
} // namespace

TEST(Degeneri, RisultatoValidoOFallimentoPulito)
{
    for (const CasoDegenere& caso : casi) {
        SCOPED_TRACE(caso.nome);
        Contorni c;
        caso.forma(c);
        auto futuro = std::async(std::launch::async, [&c] { return Esegui(c); });
        if (futuro.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            std::fprintf(stderr, "hang: %s\n", caso.nome);
            std::_Exit(1);
        }
        const int esito = futuro.get();
        if (std::getenv("VORONOI_DIAG")) std::printf("%s: %d\n", caso.nome, esito);
        EXPECT_TRUE(esito >= 0 || esito == VORONOI_ERRORE_COSTRUZIONE || esito == VORONOI_ERRORE_PROPAGAZIONE ||
                    esito == VORONOI_ERRORE_TRACCIAMENTO);
    }
}

// Inputs that are no region for the engine end in the code of the step that meets them: a hole
// lying along a side of the outer contour leaves records that start met and never close (the
// tracing refuses them; the drawing driver never groups such a hole, see the document tests),
// and an arc of radius below the tolerance has no curve (the construction refuses it).
TEST(Degeneri, CodiciDeiCasiSenzaRegione)
{
    const struct
    {
        const char* nome;
        int codice;
    } attesi[] = {{"foro che tocca il contorno", VORONOI_ERRORE_TRACCIAMENTO}, {"arco minuscolo", VORONOI_ERRORE_COSTRUZIONE}};
    for (const auto& atteso : attesi)
        for (const CasoDegenere& caso : casi) {
            if (std::string(caso.nome) != atteso.nome) continue;
            SCOPED_TRACE(caso.nome);
            Contorni c;
            caso.forma(c);
            EXPECT_EQ(Esegui(c), atteso.codice);
        }
}
