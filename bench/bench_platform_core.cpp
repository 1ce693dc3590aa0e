#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/core/CString.h"
#include "platform/core/ScrittoreTesto.h"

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

// The native writer's records as entities write them: numbers and separators formatted straight
// into the writer's block; bytes of text a second, the file going to a temporary path.
static void BM_ScrittoreRecord(benchmark::State& state)
{
    const std::string percorso = "/tmp/bench_scrittore_" + std::to_string(getpid()) + ".txt";
    int64_t byte = 0;
    for (auto _ : state) {
        CScrittoreTesto w;
        w.Apri(percorso.c_str());
        for (int i = 0; i < 10000; ++i) {
            const double x = (i % 1000) * 1.37, y = (i / 1000) * 2.11;
            w.Scrivi("2,%.15g,%.15g,%.15g,%.15g,%i,%i,%i,%i\n", x, y, x + 3.25, y + 1.125, 7, 1, 0, i % 8);
            w.Scrivi("5,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g,%i,%i,%i,%i\n", x, y, 1.75, 0.3, 2.9, 0.0, 0.0, 3, 1,
                     0, i % 8);
            w.Scrivi("1102,%.8f,%.8f,%.8f,%.8f,%.8f\n", x, y, 7.85, 1.5, 0.25);
        }
        w.Chiudi();
        state.PauseTiming();
        std::FILE* f = std::fopen(percorso.c_str(), "rb");
        std::fseek(f, 0, SEEK_END);
        byte += std::ftell(f);
        std::fclose(f);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(byte);
    std::remove(percorso.c_str());
}
BENCHMARK(BM_ScrittoreRecord)->Unit(benchmark::kMicrosecond);

// The entity records of the one above through the writer's record of numbers (no format pass).
static void BM_ScrittoreRecordNumeri(benchmark::State& state)
{
    const std::string percorso = "/tmp/bench_scrittore_numeri_" + std::to_string(getpid()) + ".txt";
    int64_t byte = 0;
    for (auto _ : state) {
        CScrittoreTesto w;
        w.Apri(percorso.c_str());
        for (int i = 0; i < 10000; ++i) {
            const double x = (i % 1000) * 1.37, y = (i / 1000) * 2.11;
            w.ScriviRecordNumeri(2, {x, y, x + 3.25, y + 1.125}, {7, 1, 0, i % 8});
            w.ScriviRecordNumeri(5, {x, y, 1.75, 0.3, 2.9, 0.0, 0.0}, {3, 1, 0, i % 8});
            w.Scrivi("1102,%.8f,%.8f,%.8f,%.8f,%.8f\n", x, y, 7.85, 1.5, 0.25);
        }
        w.Chiudi();
        state.PauseTiming();
        std::FILE* f = std::fopen(percorso.c_str(), "rb");
        std::fseek(f, 0, SEEK_END);
        byte += std::ftell(f);
        std::fclose(f);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(byte);
    std::remove(percorso.c_str());
}
BENCHMARK(BM_ScrittoreRecordNumeri)->Unit(benchmark::kMicrosecond);
