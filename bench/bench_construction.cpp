// Splitting at crossings and removing overlaps over large drawings: the candidates come from a
// grid of extents, so the time follows the entities and the crossings, not their pairs.
#include <benchmark/benchmark.h>

#include <cmath>

#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"

namespace {

void PreparaDisegnoCostruzioni(CVantrelDoc& doc)
{
    doc.DeleteContents();
    doc.livelli.Add(new CLivello(0, "L0", 0, 1, 0, LIVELLO_STANDARD));
    doc.livelloCorrente = doc.livelli[0];
    doc.annulla.Clear();
}

// n/2 small crosses on a grid: n short segments, n/2 crossings.
void DivideIntersezioniCroci(benchmark::State& stato)
{
    const int n = static_cast<int>(stato.range(0));
    const int lato = 1 + static_cast<int>(std::sqrt(n / 2.0));
    int trovate = 0;
    for (auto _ : stato) {
        stato.PauseTiming();
        CVantrelDoc doc;
        PreparaDisegnoCostruzioni(doc);
        for (int k = 0; k < n / 2; ++k) {
            const double x = 2.0 * (k % lato), y = 2.0 * (k / lato);
            doc.AggiungiEnte(new CSegmento(x, y, 0, x + 1, y + 1, 0));
            doc.AggiungiEnte(new CSegmento(x, y + 1, 0, x + 1, y, 0));
        }
        stato.ResumeTiming();
        trovate = doc.DivideIntersezioni(0.0002, 0.0002, false, true, nullptr, nullptr, nullptr, true);
        stato.PauseTiming();
        doc.DeleteContents();
        stato.ResumeTiming();
    }
    stato.counters["incroci"] = trovate;
    stato.SetComplexityN(n);
}
BENCHMARK(DivideIntersezioniCroci)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// n segments on a grid, every tenth one doubled.
void EliminaSovrapposizioniDoppi(benchmark::State& stato)
{
    const int n = static_cast<int>(stato.range(0));
    const int lato = 1 + static_cast<int>(std::sqrt(n));
    int tolti = 0;
    for (auto _ : stato) {
        stato.PauseTiming();
        CVantrelDoc doc;
        PreparaDisegnoCostruzioni(doc);
        for (int k = 0; k < n; ++k) {
            const double x = 2.0 * (k % lato), y = 2.0 * (k / lato);
            doc.AggiungiEnte(new CSegmento(x, y, 0, x + 1, y + 0.5, 0));
            if (k % 10 == 0) doc.AggiungiEnte(new CSegmento(x, y, 0, x + 1, y + 0.5, 0));
        }
        stato.ResumeTiming();
        tolti = doc.EliminaSovrapposizioni(nullptr, false, false, false, 0.0002, false, true);
        stato.PauseTiming();
        doc.DeleteContents();
        stato.ResumeTiming();
    }
    stato.counters["tolti"] = tolti;
    stato.SetComplexityN(n);
}
BENCHMARK(EliminaSovrapposizioniDoppi)->Arg(10000)->Arg(90000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
