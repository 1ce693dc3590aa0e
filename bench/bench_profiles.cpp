// Benchmarks of the profiles subsystem: drawing repair, the largest rectangle in a slab.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "profiles/edit/MakeUpDisegno.h"
#include "profiles/slab/QuadrottoMassimo.h"

// ---- Drawing repair ----
namespace {

// 1,000 closed 100-gons of radius 50 on a grid, each with one segment stopping 0.3 short of the
// next vertex: 100,000 segments and 1,000 gaps.
std::unique_ptr<CVantrelDoc> DisegnoConBuchi()
{
    auto doc = std::make_unique<CVantrelDoc>();
    doc->DeleteContents();
    doc->livelli.Add(new CLivello(0, "0", 0, 1, 0, LIVELLO_STANDARD));
    doc->livelloCorrente = doc->livelli[0];
    constexpr int lati = 100;
    for (int k = 0; k < 1000; ++k) {
        const double cx = (k % 40) * 120.0, cy = (k / 40) * 120.0;
        for (int i = 0; i < lati; ++i) {
            const double a = 2 * M_PI * i / lati, b = 2 * M_PI * (i + 1) / lati;
            double x2 = cx + 50 * std::cos(b), y2 = cy + 50 * std::sin(b);
            const double x1 = cx + 50 * std::cos(a), y1 = cy + 50 * std::sin(a);
            if (i == 0) {
                const double l = std::hypot(x2 - x1, y2 - y1);
                x2 = x1 + (x2 - x1) * (l - 0.3) / l;
                y2 = y1 + (y2 - y1) * (l - 0.3) / l;
            }
            doc->AggiungiEnteNelSuoLivello(new CSegmento(x1, y1, 0, x2, y2, 0));
        }
    }
    return doc;
}

void MakeUpCentomilaSegmenti(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = DisegnoConBuchi();
        state.ResumeTiming();
        {
            CMakeUp m(doc.get(), 14);
            m.Esegui(0.01, 1.0, false);
            if (m.UltimeDiscontinuita() != 0) state.SkipWithError("gaps left");
        }
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(MakeUpCentomilaSegmenti)->Unit(benchmark::kMillisecond);

// ---- Largest rectangle in a slab ----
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
