// Hatch lines over a slab with n × n square holes: the fitted growth shows whether the time follows
// the members and the lines or their product.
#include <benchmark/benchmark.h>

#include <vector>

#include "blocks/hatch/Tratteggio.h"
#include "tests/blocks_hatch/Supporto.h"

namespace {

// Side 20·n with n × n holes of side 10, lines 0.5 apart: 4·(n² + 1) members, 40·n lines.
void LineeLastraForata(benchmark::State& stato)
{
    const int n = static_cast<int>(stato.range(0));
    const double lato = 20.0 * n;
    CArrayProfili profili;
    profili.Add(Quadrato(0, 0, lato, true));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) profili.Add(Quadrato(20 * i + 5, 20 * j + 5, 10, false));
    const CQuadrotto estensione(0, 0, lato, lato);
    std::vector<LineaTratteggio> linee;
    for (auto _ : stato) {
        linee.clear();
        benchmark::DoNotOptimize(CalcolaLineeTratteggio(profili, estensione, 0, 0.25, 0, 0.5, 0, linee));
    }
    stato.counters["pezzi"] = static_cast<double>(linee.size());
    stato.SetComplexityN(4LL * (n * n + 1) + 40LL * n);
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        profili[i]->EliminaEnti();
        delete profili[i];
    }
}
BENCHMARK(LineeLastraForata)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
