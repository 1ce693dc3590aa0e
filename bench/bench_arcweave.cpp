// Spline library exports: one quadratic outline piece as text conversion tabulates it, and the
// largest fit-point spline the NURBS export accepts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "arcweave/Arcweave.h"

// Input points are built once, before the timed loop, so the figures cover the export call and the
// handling of its output. The first bench reuses one caller-owned buffer, while the second
// receives an array from each call.
static void BM_TabulaArcweave(benchmark::State& state)
{
    // Interleaved x, y zigzag: 3 points give (0, 0), (10, 40), (20, 0).
    std::vector<double> xy;
    for (int i = 0; i < state.range(0); ++i) {
        xy.push_back(i * 10.0);
        xy.push_back(i % 2 ? 40.0 : 0.0);
    }
    // Room for 2,500 x, y pairs.
    std::vector<double> out(2 * 2500);
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TabulaArcweave(static_cast<short>(state.range(0)), xy.data(), 0.01, &n, out.data()));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["punti"] = n;
    state.SetItemsProcessed(state.iterations()); // items_per_second: calls a second
}
BENCHMARK(BM_TabulaArcweave)->Arg(3)->Arg(40)->Arg(400);

static void BM_SplineDXF_NURBS_Diretta(benchmark::State& state)
{
    // Three doubles a point, z always 0.
    std::vector<double> punti;
    for (int i = 0; i < state.range(0); ++i) {
        punti.push_back(i);
        punti.push_back(std::sin(i * 0.05) * 20);
        punti.push_back(0);
    }
    for (auto _ : state) {
        int n = 0;
        double* tabulati = nullptr;
        benchmark::DoNotOptimize(SplineDXF_NURBS_Diretta(0, static_cast<int>(state.range(0)), punti.data(), 1e-6, nullptr,
                                                         nullptr, 0, 0, nullptr, 0.001, &n, &tabulati));
        // Freed every round, inside the timing, or memory would grow with the iteration count.
        std::free(tabulati);
    }
}
BENCHMARK(BM_SplineDXF_NURBS_Diretta)->Arg(20)->Arg(1638);
