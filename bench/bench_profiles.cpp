// Profiles and slabs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "profiles/slab/QuadrottoMassimo.h"

namespace {

// An irregular slab outline as the exchange file gives it: about 2000 grid units across, the
// radius wandering by a few percent from vertex to vertex.
std::vector<VerticeIntero> ContornoLastra(int vertici)
{
    std::mt19937 caso(9108);
    std::uniform_real_distribution<double> scarto(-15, 15);
    std::vector<VerticeIntero> p;
    double raggio = 950;
    for (int i = 0; i < vertici; ++i) {
        const double a = 2 * M_PI * i / vertici;
        raggio = std::fmin(1000, std::fmax(800, raggio + scarto(caso)));
        p.push_back({int(std::lround(1000 + raggio * std::cos(a) * 1.0)), int(std::lround(1000 + raggio * 0.7 * std::sin(a)))});
    }
    return p;
}

void QuadrottoMassimoContorno(benchmark::State& stato)
{
    const std::vector<VerticeIntero> p = ContornoLastra(int(stato.range(0)));
    for (auto _ : stato) {
        RettangoloIntero r = RettangoloMassimoInPoligono(p);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(QuadrottoMassimoContorno)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
