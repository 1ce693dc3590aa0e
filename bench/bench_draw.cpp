// A full draw of a drawing of mixed entities with readable texts into a 1920×1080 off-screen
// buffer, through the document's own drawing (the view's repaint and the preview pictures).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>
#include <cstring>

#include "bench/DisegnoMisto.h"
#include "bench/ProfiloMisura.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"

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

// Labels drawn straight on the buffer, 10,000 a round from a few hundred strings in three
// fonts: turned ones (TextOut, 30/90/300 degrees) and block labels (one line centred in a box).
void Etichette(benchmark::State& stato, bool ruotate)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 1920, 1080);
    CBitmap* vecchia = dc.SelectObject(&bitmap);
    CFont font[3];
    const LONG angoli[] = {300, 900, 3000};
    for (int k = 0; k < 3; ++k) {
        LOGFONT lf{};
        lf.lfHeight = -11 - 2 * k;
        lf.lfEscapement = ruotate ? angoli[k] : 0;
        std::strcpy(lf.lfFaceName, k == 1 ? "Times New Roman" : "Arial");
        font[k].CreateFontIndirect(&lf);
    }
    dc.SetBkMode(TRANSPARENT);
    constexpr int ETICHETTE = 10000;
    for (auto _ : stato) {
        for (int i = 0; i < ETICHETTE; ++i) {
            char etichetta[32];
            std::snprintf(etichetta, sizeof etichetta, "B%d-%d", (i / 10) % 100, i % 3);
            CFont* prima = dc.SelectObject(&font[i % 3]);
            dc.SetTextColor(RGB(i % 200, 40, 90));
            const int x = 60 + (i * 37) % 1800, y = 60 + (i * 53) % 960;
            if (ruotate) {
                dc.TextOut(x, y, etichetta);
            } else {
                CRect r(x - 40, y - 12, x + 40, y + 12);
                dc.DrawText(etichetta, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
            }
            dc.SelectObject(prima);
        }
        benchmark::DoNotOptimize(dc.GetPixel(960, 540));
    }
    stato.counters["labels/s"] = benchmark::Counter(static_cast<double>(ETICHETTE) * stato.iterations(), benchmark::Counter::kIsRate);
    dc.SelectObject(vecchia);
}

void EtichetteRuotate(benchmark::State& stato) { Etichette(stato, true); }
void EtichetteDiBlocchi(benchmark::State& stato) { Etichette(stato, false); }

} // namespace

BENCHMARK(EtichetteRuotate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EtichetteDiBlocchi)->Unit(benchmark::kMillisecond)->UseRealTime();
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
