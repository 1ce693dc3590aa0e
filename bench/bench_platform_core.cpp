#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/core/CList.h"
#include "platform/core/CMap.h"
#include "platform/core/CString.h"
#include "platform/core/ScrittoreTesto.h"
#include "platform/resources/LettoreRisorse.h"
#include "tests/platform_resources/ScriptGrande.h"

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

// Bytes of text a second of the native writer: 10,000 groups of records a file, each group written
// by `gruppo` (the writer, i, x, y), the file going to a temporary path.
template <class F>
static void MisuraScrittore(benchmark::State& state, const char* nome, F gruppo)
{
    const std::string percorso = "/tmp/bench_" + std::string(nome) + "_" + std::to_string(getpid()) + ".txt";
    int64_t byte = 0;
    for (auto _ : state) {
        CScrittoreTesto w;
        w.Apri(percorso.c_str());
        for (int i = 0; i < 10000; ++i) gruppo(w, i, (i % 1000) * 1.37, (i / 1000) * 2.11);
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

// The native writer's records as entities write them: numbers and separators formatted straight
// into the writer's block.
static void BM_ScrittoreRecord(benchmark::State& state)
{
    MisuraScrittore(state, "scrittore", [](CScrittoreTesto& w, int i, double x, double y) {
        w.Scrivi("2,%.15g,%.15g,%.15g,%.15g,%i,%i,%i,%i\n", x, y, x + 3.25, y + 1.125, 7, 1, 0, i % 8);
        w.Scrivi("5,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g,%i,%i,%i,%i\n", x, y, 1.75, 0.3, 2.9, 0.0, 0.0, 3, 1, 0,
                 i % 8);
        w.Scrivi("1102,%.8f,%.8f,%.8f,%.8f,%.8f\n", x, y, 7.85, 1.5, 0.25);
    });
}
BENCHMARK(BM_ScrittoreRecord)->Unit(benchmark::kMicrosecond);

// Collections at a million elements: aligned keys must still spread over the hash table.
static void BM_CMapChiaviAllineate(benchmark::State& state)
{
    for (auto _ : state) {
        CMap<DWORD, DWORD, DWORD, DWORD> m;
        for (DWORD i = 0; i < 1000000; ++i) m[i * 16] = i;
        DWORD v = 0;
        for (DWORD i = 0; i < 1000000; ++i) benchmark::DoNotOptimize(m.Lookup(i * 16, v));
    }
}
BENCHMARK(BM_CMapChiaviAllineate)->Unit(benchmark::kMillisecond);

static void BM_CListMilione(benchmark::State& state)
{
    for (auto _ : state) {
        CList<int, int> l;
        for (int i = 0; i < 1000000; ++i) l.AddTail(i);
        while (!l.IsEmpty()) l.RemoveHead();
    }
}
BENCHMARK(BM_CListMilione)->Unit(benchmark::kMillisecond);

// A resource script of 10,000 lines: 400 dialogs of 11 controls and 4,000 strings.
static void BM_LettoreRisorseGrande(benchmark::State& state)
{
    const std::string script = ScriptDiecimilaRighe();
    SorgenteMemoria s;
    s.AggiungiVista("grande.rc", script);
    s.Aggiungi("resource.h", "#define IDC_X 1\n");
    for (auto _ : state) {
        TabellaRisorse t;
        ErroreRisorse e;
        benchmark::DoNotOptimize(LeggiRisorse(s, "grande.rc", t, &e));
    }
}
BENCHMARK(BM_LettoreRisorseGrande)->Unit(benchmark::kMillisecond);

// The entity records of BM_ScrittoreRecord through the writer's record of numbers (no format pass).
static void BM_ScrittoreRecordNumeri(benchmark::State& state)
{
    MisuraScrittore(state, "scrittore_numeri", [](CScrittoreTesto& w, int i, double x, double y) {
        w.ScriviRecordNumeri(2, {x, y, x + 3.25, y + 1.125}, {7, 1, 0, i % 8});
        w.ScriviRecordNumeri(5, {x, y, 1.75, 0.3, 2.9, 0.0, 0.0}, {3, 1, 0, i % 8});
        w.Scrivi("1102,%.8f,%.8f,%.8f,%.8f,%.8f\n", x, y, 7.85, 1.5, 0.25);
    });
}
BENCHMARK(BM_ScrittoreRecordNumeri)->Unit(benchmark::kMicrosecond);
