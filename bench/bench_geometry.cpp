// Intersections and point distances of the element solvers, items per second.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "geometry/DistanzaElementi.h"
#include "geometry/IntersecaElementi.h"

namespace {

constexpr int N = 1024;

std::vector<ElementoGeometrico> Elementi(int tipo, unsigned seme)
{
    std::mt19937 g(seme);
    std::uniform_real_distribution<double> u(-10, 10), r(1, 8), ang(0, DUE_PI);
    std::vector<ElementoGeometrico> v;
    v.reserve(N);
    for (int i = 0; i < N; ++i) {
        switch (tipo) {
        case ELEMENTO_SEGMENTO: v.push_back(ElementoSegmento(u(g), u(g), u(g), u(g))); break;
        case ELEMENTO_ARCO: v.push_back(ElementoArco(u(g) / 2, u(g) / 2, r(g), ang(g), ang(g))); break;
        default: v.push_back(ElementoCerchio(u(g) / 2, u(g) / 2, r(g))); break;
        }
    }
    return v;
}

void Intersezioni(benchmark::State& stato, int tipo1, int tipo2, int controllo)
{
    const auto a = Elementi(tipo1, 1), b = Elementi(tipo2, 2);
    int trovate = 0;
    size_t i = 0;
    for (auto _ : stato) {
        double x = 0, y = 0;
        trovate += IntersecaElementi(&x, &y, a[i % N], b[(i * 7 + 3) % N], controllo, TOLLERANZA_GEOMETRICA) != 0;
        benchmark::DoNotOptimize(x);
        ++i;
    }
    benchmark::DoNotOptimize(trovate);
    stato.SetItemsProcessed(static_cast<int64_t>(stato.iterations()));
}

void DistanzaPunto(benchmark::State& stato, int tipo)
{
    const auto e = Elementi(tipo, 3);
    std::mt19937 g(4);
    std::uniform_real_distribution<double> u(-15, 15);
    std::vector<ElementoGeometrico> punti;
    for (int i = 0; i < N; ++i) punti.push_back(ElementoPunto(u(g), u(g)));
    size_t i = 0;
    for (auto _ : stato) {
        ElementoGeometrico v;
        benchmark::DoNotOptimize(DistanzaElementi(punti[i % N], e[(i * 5 + 1) % N], &v, &v, 0, TOLLERANZA_GEOMETRICA));
        ++i;
    }
    stato.SetItemsProcessed(static_cast<int64_t>(stato.iterations()));
}

} // namespace

BENCHMARK_CAPTURE(Intersezioni, SegmentoSegmento, ELEMENTO_SEGMENTO, ELEMENTO_SEGMENTO, 1);
BENCHMARK_CAPTURE(Intersezioni, SegmentoSegmentoPortanti, ELEMENTO_SEGMENTO, ELEMENTO_SEGMENTO, 0);
BENCHMARK_CAPTURE(Intersezioni, SegmentoArco, ELEMENTO_SEGMENTO, ELEMENTO_ARCO, 1);
BENCHMARK_CAPTURE(Intersezioni, ArcoArco, ELEMENTO_ARCO, ELEMENTO_ARCO, 1);
BENCHMARK_CAPTURE(Intersezioni, CerchioCerchio, ELEMENTO_CERCHIO, ELEMENTO_CERCHIO, 1);
BENCHMARK_CAPTURE(DistanzaPunto, Segmento, ELEMENTO_SEGMENTO);
BENCHMARK_CAPTURE(DistanzaPunto, Arco, ELEMENTO_ARCO);
BENCHMARK_CAPTURE(DistanzaPunto, Cerchio, ELEMENTO_CERCHIO);
