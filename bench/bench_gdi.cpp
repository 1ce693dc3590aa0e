// Clipped one-pixel segments into a full-HD memory DC, the view's off-screen buffer case.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/gdi/CDC.h"

static void BM_SegmentiRitagliati(benchmark::State& state)
{
    constexpr int kSegmenti = 100000;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 1920, 1080);
    CBitmap* vecchia = dc.SelectObject(&bitmap);
    CPen penna(PS_SOLID, 1, RGB(0, 0, 255));
    CPen* vecchiaPenna = dc.SelectObject(&penna);
    // Short segments spread over and around the surface; about a fifth leave it.
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> x(-200, 2120), y(-200, 1280), d(-150, 150);
    std::vector<POINT> estremi;
    estremi.reserve(2 * kSegmenti);
    for (int i = 0; i < kSegmenti; ++i) {
        const int x0 = x(rng), y0 = y(rng);
        estremi.push_back(POINT{x0, y0});
        estremi.push_back(POINT{x0 + d(rng), y0 + d(rng)});
    }
    for (auto _ : state) {
        for (int i = 0; i < kSegmenti; ++i) {
            dc.MoveTo(estremi[2 * i].x, estremi[2 * i].y);
            dc.LineTo(estremi[2 * i + 1].x, estremi[2 * i + 1].y);
        }
        benchmark::DoNotOptimize(dc.GetPixel(960, 540));
    }
    state.counters["segmenti/s"] = benchmark::Counter(static_cast<double>(kSegmenti) * state.iterations(), benchmark::Counter::kIsRate);
    dc.SelectObject(vecchiaPenna);
    dc.SelectObject(vecchia);
}
BENCHMARK(BM_SegmentiRitagliati)->Unit(benchmark::kMillisecond);
