// Thinning of a 4,000 x 3,000 picture of thick strokes and discs.
#include <benchmark/benchmark.h>

#include "imaging/image/CxImageZev.h"
#include "imaging/raster/CZevBitmap.h"

namespace {

constexpr int W = 4000;
constexpr int H = 3000;

// Strokes 9 pixels thick every 60 pixels both ways, and a disc of radius 20 in every cell.
bool Acceso(int x, int y)
{
    if (x < 4 || y < 4 || x >= W - 4 || y >= H - 4) return false;
    if (x % 60 < 9 || y % 60 < 9) return true;
    const int dx = x % 60 - 35, dy = y % 60 - 35;
    return dx * dx + dy * dy <= 20 * 20;
}

void BM_Scheletrizza(benchmark::State& stato)
{
    CxImageZev modello;
    modello.Create(W, H, 1);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (Acceso(x, y)) modello.BlindSetPixelIndex(x, y, 1);
    for (auto _ : stato) {
        stato.PauseTiming();
        CxImageZev im(modello);
        stato.ResumeTiming();
        benchmark::DoNotOptimize(im.Scheletrizza());
    }
}
BENCHMARK(BM_Scheletrizza)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Assottiglia(benchmark::State& stato)
{
    CZevBitmap modello(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (Acceso(x, y)) modello.ImpostaPixel(x, y, 255);
    CZevBitmap b;
    for (auto _ : stato) {
        stato.PauseTiming();
        b.Copia(modello);
        stato.ResumeTiming();
        benchmark::DoNotOptimize(b.Assottiglia());
    }
}
BENCHMARK(BM_Assottiglia)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
