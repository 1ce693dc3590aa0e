#include <benchmark/benchmark.h>

#include "platform/core/CString.h"

static void BM_FormatDouble(benchmark::State& state)
{
    CString s;
    double v = 0.1;
    for (auto _ : state) {
        s.Format("%.15g,%.15g", v, v * 3);
        benchmark::DoNotOptimize(s.GetString());
        v += 1.0;
    }
}
BENCHMARK(BM_FormatDouble);
