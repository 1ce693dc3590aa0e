// Thinning of a 4,000 x 3,000 picture of thick strokes and discs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <unistd.h>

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

// The hide road on a synthetic 20 Mpx hide with twelve holes: our boundary and simple tracing
// against libpotrace (straight corners) on the same picture, in one run.
#include "imaging/raster/CTracciatore.h"
#include "tests/imaging/PelleSintetica.h"

namespace {

constexpr int PelleW = 5200;
constexpr int PelleH = 3850;

const std::vector<unsigned char>& PixelPelle()
{
    static const std::vector<unsigned char> p = PelleSintetica::Pixel(PelleW, PelleH);
    return p;
}

void BM_TracciaPelle(benchmark::State& stato)
{
    const auto& pixel = PixelPelle();
    const std::string uscita = "/tmp/bench_imaging_pelle_" + std::to_string(getpid()) + ".txt";
    CZevBitmap b;
    for (auto _ : stato) {
        stato.PauseTiming();
        PelleSintetica::InBitmap(pixel, PelleW, PelleH, b);
        stato.ResumeTiming();
        b.EstraiBordi();
        CTracciatore t;
        benchmark::DoNotOptimize(t.Traccia(b, uscita.c_str(), 1000000, 2, "TraceHide"));
    }
    std::remove(uscita.c_str());
}
BENCHMARK(BM_TracciaPelle)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PotracePelle(benchmark::State& stato)
{
    const auto& pixel = PixelPelle();
    for (auto _ : stato) benchmark::DoNotOptimize(PelleSintetica::Potrace(pixel, PelleW, PelleH));
}
BENCHMARK(BM_PotracePelle)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
