// Hatch lines over a slab with n × n square holes: the fitted growth shows whether the time follows
// the members and the lines or their product. Pattern fills over a large slab.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/PitturaQt.h"
#include "blocks/hatch/CCampitura.h"
#include "blocks/hatch/Tratteggio.h"
#include "entities/CSegmento.h"
#include "profiles/CProfilo.h"
#include "tests/blocks_hatch/Supporto.h"

namespace {

// Side 20·n with n × n holes of side 10, lines 0.5 apart: 4·(n² + 1) members, 40·n lines.
// dopoPittura: each run after a small paint through Qt, as a command runs after GUI code.
void Linee(benchmark::State& stato, bool dopoPittura)
{
    const int n = static_cast<int>(stato.range(0));
    const double lato = 20.0 * n;
    CArrayProfili profili;
    profili.Add(Quadrato(0, 0, lato, true));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) profili.Add(Quadrato(20 * i + 5, 20 * j + 5, 10, false));
    const CQuadrotto estensione(0, 0, lato, lato);
    std::vector<LineaTratteggio> linee;
    for (auto _ : stato) {
        if (dopoPittura) {
            stato.PauseTiming();
            DipingiConQt();
            stato.ResumeTiming();
        }
        linee.clear();
        benchmark::DoNotOptimize(CalcolaLineeTratteggio(profili, estensione, 0, 0.25, 0, 0.5, 0, linee));
    }
    stato.counters["pezzi"] = static_cast<double>(linee.size());
    stato.SetComplexityN(4LL * (n * n + 1) + 40LL * n);
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        profili[i]->EliminaEnti();
        delete profili[i];
    }
}
void LineeLastraForata(benchmark::State& stato) { Linee(stato, false); }
void LineeLastraForataDopoPittura(benchmark::State& stato) { Linee(stato, true); }
BENCHMARK(LineeLastraForata)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(LineeLastraForataDopoPittura)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// A round slab of 8000 chords with a round hole covered by a pattern of unit segments every
// 1.5 × 1.5: about 100,000 copies a fill.
void Motivo(benchmark::State& stato, bool dopoPittura)
{
    const int n = 8000;
    auto cerchio = [n](double r, double verso) {
        auto* p = new CProfilo;
        for (int k = 0; k < n; ++k) {
            const double a = verso * 2 * M_PI * k / n, b = verso * 2 * M_PI * (k + 1) / n;
            p->Add(new CSegmento(r * std::cos(a), r * std::sin(a), 0, r * std::cos(b), r * std::sin(b), 0));
        }
        p->Ricalcola(0.0002);
        return p;
    };
    CCampitura h;
    h.contorni.Add(cerchio(100, -1));
    h.contorni.Add(cerchio(300, 1));
    CStileCampitura& s = h.stileCampitura;
    s.tipoCampitura = CAMPITURA_MOTIVO;
    s.fileMotivo = "motivo.qdx";
    s.scalaMotivo = 1;
    s.angoloMotivo = 0;
    s.origineX = s.origineY = 0;
    h.AnnidaProfili();
    s.bloccoMotivo.AggiungiEnte(new CSegmento(0, 0, 0, 1, 0, 0));
    s.spaziaturaX = 0.5;
    s.spaziaturaY = 1.5;
    for (auto _ : stato) {
        if (dopoPittura) {
            stato.PauseTiming();
            DipingiConQt();
            stato.ResumeTiming();
        }
        benchmark::DoNotOptimize(h.Calcola());
    }
    stato.counters["copie"] = static_cast<double>(h.riempimento.GetSize());
}
void MotivoLastraForata(benchmark::State& stato) { Motivo(stato, false); }
void MotivoLastraForataDopoPittura(benchmark::State& stato) { Motivo(stato, true); }
BENCHMARK(MotivoLastraForata)->Unit(benchmark::kMillisecond);
BENCHMARK(MotivoLastraForataDopoPittura)->Unit(benchmark::kMillisecond);

} // namespace
