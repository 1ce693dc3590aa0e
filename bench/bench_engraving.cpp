// The engraving job at scale: 10,000 profiles of 100 segments each (a million path points)
// computed, ordered and written as ZEVFRES.CLF.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engraving/ProgrammaIncisione.h"
#include "entities/CSegmento.h"

namespace {
struct DisegnoIncisione
{
    std::vector<std::unique_ptr<CProfilo, EliminaProfiloIncisione>> profili;
    DisegnoIncisione(int conta, int lati)
    {
        std::mt19937 caso(5);
        std::uniform_real_distribution<double> u(0, 5000);
        for (int i = 0; i < conta; ++i) {
            auto* p = new CProfilo;
            double x = u(caso), y = u(caso);
            for (int k = 0; k < lati; ++k) {
                const double nx = x + 0.5, ny = y + (k % 2 ? 0.3 : -0.3);
                p->Add(new CSegmento(CPuntoXYZ(x, y, 0.5), CPuntoXYZ(nx, ny, 0.5)));
                x = nx;
                y = ny;
            }
            p->Ricalcola(0.001);
            profili.emplace_back(p);
        }
    }
};

void IncisioneCompleta(benchmark::State& stato)
{
    const std::string cartella = std::string(P_tmpdir) + "/";
    for (auto _ : stato) {
        stato.PauseTiming();
        DisegnoIncisione disegno(10000, 100);
        IngressoIncisione in;
        for (auto& p : disegno.profili) in.disegno.push_back(p.get());
        CParametriIncisione par;
        CPercorsoIncisione percorso;
        CProgrammaIncisione programma;
        programma.par = &par;
        programma.percorso = &percorso;
        programma.cartella = cartella.c_str();
        programma.disegno = "bench.qdx";
        stato.ResumeTiming();
        if (percorso.CalcolaPercorsoIncisione(par, in) != 1 || !programma.ScriviCLFIncisione())
            stato.SkipWithError("not written");
        benchmark::DoNotOptimize(percorso.principale.size());
        stato.counters["punti"] = static_cast<double>(percorso.principale.size());
    }
}
BENCHMARK(IncisioneCompleta)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
