// A full draw of a drawing of mixed entities with readable texts into a 1920×1080 off-screen
// buffer, through the document's own drawing (the view's repaint and the preview pictures).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "bench/DisegnoMisto.h"
#include "bench/ProfiloMisura.h"
#include "platform/gdi/CDC.h"

namespace {

void Disegna(benchmark::State& stato, bool soloTesti)
{
    const int enti = static_cast<int>(stato.range(0));
    CVantrelDoc d;
    RiempiDisegno(d, enti, soloTesti);
    const CQuadrotto ingombro = d.IngombroTotale(false);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 1920, 1080);
    CBitmap* vecchia = dc.SelectObject(&bitmap);
    const CRect r(0, 0, 1920, 1080);
    for (auto _ : stato) {
        d.DisegnaTutto(&dc, &r, true, false, false, false, &ingombro);
        benchmark::DoNotOptimize(dc.GetPixel(960, 540));
    }
    stato.counters["entities/s"] = benchmark::Counter(static_cast<double>(enti) * stato.iterations(), benchmark::Counter::kIsRate);
    dc.SelectObject(vecchia);
}

void DisegnaMisti(benchmark::State& stato) { Disegna(stato, false); }
// The same draw with the application's profile present, as in the program.
void DisegnaMistiConProfilo(benchmark::State& stato)
{
    ProfiloMisura profilo;
    Disegna(stato, false);
}
void DisegnaSoloTesti(benchmark::State& stato) { Disegna(stato, true); }

} // namespace

BENCHMARK(DisegnaMisti)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DisegnaMistiConProfilo)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DisegnaSoloTesti)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Fonts need the application object.
int main(int argc, char** argv)
{
    CartellaImpostazioniMisura();
    QGuiApplication applicazione(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
