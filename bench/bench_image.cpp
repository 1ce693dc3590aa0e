// Decode and encode of a 20-megapixel picture as JPEG and PNG, made in memory.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/image/CxImage.h"

namespace {

constexpr DWORD W = 5472, H = 3648;  // 19.96 megapixels

// A photograph-like mix: smooth gradients with a little texture.
const CxImage& Immagine()
{
    static const CxImage im = [] {
        CxImage i;
        i.Create(W, H, 24);
        unsigned seme = 1;
        for (DWORD y = 0; y < H; ++y) {
            BYTE* p = i.GetBits(y);
            for (DWORD x = 0; x < W; ++x) {
                seme = seme * 1103515245u + 12345u;
                const int rumore = static_cast<int>((seme >> 16) & 7);
                p[3 * x] = static_cast<BYTE>((x * 255 / W + rumore) & 0xFF);
                p[3 * x + 1] = static_cast<BYTE>((y * 255 / H + rumore) & 0xFF);
                p[3 * x + 2] = static_cast<BYTE>(((x + y) / 40 % 2 ? 200 : 60) + rumore);
            }
        }
        return i;
    }();
    return im;
}

const std::vector<BYTE>& Codificata(DWORD formato)
{
    static std::vector<BYTE> jpeg, png;
    std::vector<BYTE>& dati = formato == CXIMAGE_FORMAT_JPG ? jpeg : png;
    if (dati.empty()) {
        CxImage copia(Immagine());
        copia.Encode(dati, formato);
    }
    return dati;
}

void Codifica(benchmark::State& stato, DWORD formato)
{
    CxImage im(Immagine());
    std::vector<BYTE> dati;
    for (auto _ : stato) {
        if (!im.Encode(dati, formato)) stato.SkipWithError(im.GetLastError());
        benchmark::DoNotOptimize(dati.data());
    }
    stato.counters["MB"] = static_cast<double>(dati.size()) / 1e6;
}

void Decodifica(benchmark::State& stato, DWORD formato)
{
    const std::vector<BYTE>& dati = Codificata(formato);
    for (auto _ : stato) {
        CxImage im;
        if (!im.Decode(dati.data(), static_cast<DWORD>(dati.size()), formato)) stato.SkipWithError(im.GetLastError());
        benchmark::DoNotOptimize(im.GetBits());
    }
}

} // namespace

BENCHMARK_CAPTURE(Codifica, jpeg, CXIMAGE_FORMAT_JPG)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Decodifica, jpeg, CXIMAGE_FORMAT_JPG)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Codifica, png, CXIMAGE_FORMAT_PNG)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(Decodifica, png, CXIMAGE_FORMAT_PNG)->Unit(benchmark::kMillisecond)->Iterations(3);
