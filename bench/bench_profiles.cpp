// Benchmarks of the profiles subsystem: drawing repair, nesting and cutting order, the largest
// rectangle in a slab.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "profiles/CProfilo.h"
#include "profiles/edit/AgganciModifica.h"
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

// ---- Nesting and cutting order ----
// Two sizes each: the time per profile stays flat when the work grows as n log n.

// n squares of side 8 on a grid of pitch 10, each with a square hole of side 4 (2n profiles), in
// shuffled order; the entities are the caller's.
void QuadratiConForo(int n, CArrayProfili& profili, std::vector<std::unique_ptr<CEnte>>& enti)
{
    const int perRiga = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    auto quadrato = [&](double x, double y, double lato) {
        auto* p = new CProfilo;
        const double v[4][2] = {{x, y}, {x + lato, y}, {x + lato, y + lato}, {x, y + lato}};
        for (int i = 0; i < 4; ++i) {
            enti.emplace_back(new CSegmento(v[i][0], v[i][1], 0, v[(i + 1) % 4][0], v[(i + 1) % 4][1], 0));
            p->Add(enti.back().get());
        }
        p->Ricalcola(0.0002);
        return p;
    };
    std::vector<CProfilo*> v;
    for (int k = 0; k < n; ++k) {
        const double x = (k % perRiga) * 10.0, y = (k / perRiga) * 10.0;
        v.push_back(quadrato(x, y, 8));
        v.push_back(quadrato(x + 2, y + 2, 4));
    }
    std::shuffle(v.begin(), v.end(), std::mt19937(5));
    for (CProfilo* p : v) profili.Add(p);
}

void AnnidaQuadratiConForo(benchmark::State& stato)
{
    const int n = static_cast<int>(stato.range(0));
    for (auto _ : stato) {
        stato.PauseTiming();
        CArrayProfili profili;
        std::vector<std::unique_ptr<CEnte>> enti;
        QuadratiConForo(n, profili, enti);
        stato.ResumeTiming();
        AnnidaProfili(profili);
        stato.PauseTiming();
        int fori = 0;
        for (INT_PTR i = 0; i < profili.GetSize(); ++i) fori += profili[i]->Profondita == 1;
        if (fori != n) stato.SkipWithError("wrong nesting");
        for (INT_PTR i = 0; i < profili.GetSize(); ++i) delete profili[i];
        enti.clear();
        stato.ResumeTiming();
    }
    stato.counters["profili"] = 2.0 * n;
    stato.SetComplexityN(n);
}
BENCHMARK(AnnidaQuadratiConForo)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();

// The cutting order of a layer of n squares with a hole each, their segments in shuffled order:
// the chaining into profiles, the joining of open ones and the nearest-neighbour order.
void OrdinaProfiliLivello(benchmark::State& stato)
{
    const int n = static_cast<int>(stato.range(0));
    auto doc = std::make_unique<CVantrelDoc>(false, false, false, false, false, false);
    doc->DeleteContents();
    doc->livelli.Add(new CLivello(0, "0", 0, 1, 0, LIVELLO_STANDARD));
    doc->livelloCorrente = doc->livelli[0];
    {
        CArrayProfili profili;
        std::vector<std::unique_ptr<CEnte>> enti;
        QuadratiConForo(n, profili, enti);
        std::vector<CEnte*> segmenti;
        for (auto& e : enti) segmenti.push_back(e.release());
        std::shuffle(segmenti.begin(), segmenti.end(), std::mt19937(7));
        for (CEnte* e : segmenti) doc->AggiungiEnteNelSuoLivello(e);
        for (INT_PTR i = 0; i < profili.GetSize(); ++i) delete profili[i];
    }
    CLivello* livello = doc->livelli[0];
    for (auto _ : stato) {
        CArray<CProfilo*, CProfilo*> profili;
        const int trovati = doc->OrdinaProfili(profili, true, livello, nullptr, true);
        stato.PauseTiming();
        if (trovati != 2 * n) stato.SkipWithError("wrong profile count");
        for (INT_PTR i = 0; i < profili.GetSize(); ++i) delete profili[i];
        stato.ResumeTiming();
    }
    stato.counters["profili"] = 2.0 * n;
    stato.SetComplexityN(n);
}
BENCHMARK(OrdinaProfiliLivello)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();

// ---- Array copy with the collision check ----
// A stroke copied 40 x 40 times at a pitch of 10 over a drawing of n short strokes scattered on
// the same area: every copy is tried against the strokes near it.
void MatriceConCollisione(benchmark::State& stato)
{
    const int n = static_cast<int>(stato.range(0));
    int copie = 0;
    for (auto _ : stato) {
        stato.PauseTiming();
        auto doc = std::make_unique<CVantrelDoc>(false, false, false, false, false, false);
        doc->DeleteContents();
        doc->livelli.Add(new CLivello(0, "0", 0, 1, 0, LIVELLO_STANDARD));
        doc->livelloCorrente = doc->livelli[0];
        std::mt19937 caso(17);
        std::uniform_real_distribution<double> posto(0, 410), verso(-1, 1);
        for (int i = 0; i < n; ++i) {
            const double x = posto(caso), y = posto(caso);
            doc->AggiungiEnteNelSuoLivello(new CSegmento(x, y, 0, x + verso(caso), y + verso(caso), 0));
        }
        auto* gruppo = new CSegmento(0, 0, 0, 4, 0, 0);
        doc->AggiungiEnteNelSuoLivello(gruppo);
        gruppo->Evidenzia(true);
        doc->AggiornaSelezione(false);
        AgganciModifica().dialogoMatrice = [](bool, ImpostazioniMatrice& s) {
            s = ImpostazioniMatrice();
            s.direzioni = 8 | 1;
            s.ripetizioniX = s.ripetizioniY = 39;
            s.distanzaX = s.distanzaY = 10;
            s.controlloCollisione = true;
            return true;
        };
        stato.ResumeTiming();
        copie = doc->Matrice(false);
        stato.PauseTiming();
        AgganciModifica().dialogoMatrice = nullptr;
        doc.reset();
        stato.ResumeTiming();
    }
    stato.counters["copie"] = copie;
}
BENCHMARK(MatriceConCollisione)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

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
