// Building, writing and reading back 100,000 mixed entities through their native records.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/PitturaQt.h"
#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CCurva.h"
#include "entities/CPunto.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "entities/CTesto.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"

namespace {
constexpr int ENTI = 100000;

bool MisuraFissa(const char*, int, const char* testo, int* larghezza, int* discesa, int* cella)
{
    *larghezza = 48 * static_cast<int>(std::strlen(testo));
    *discesa = 20;
    *cella = 110;
    return true;
}

CEnte* Crea(int i)
{
    const double x = (i % 1000) * 1.37, y = (i / 1000) * 2.11;
    switch (i % 8) {
    case 0: return new CPunto(x, y);
    case 1:
    case 2:
    case 3: return new CSegmento(x, y, 0, x + 3.25, y + 1.125, 0);
    case 4: return new CArco(x, y, 0, 1.75, 0.3, 2.9);
    case 5: return new CCerchio(x, y, 0, 0.625);
    case 6: return new CSemiRetta(CPuntoXYZ(x, y), 0.5);
    default: return new CTesto(x, y, "Pezzo 12", "Arial", 400, 0, 5);
    }
}

std::string Percorso() { return "/tmp/bench_entities_" + std::to_string(getpid()) + ".qdx"; }

void CostruisciEnti(benchmark::State& stato)
{
    ImpostaMisuraTesto(MisuraFissa);
    for (auto _ : stato) {
        std::vector<std::unique_ptr<CEnte>> enti;
        enti.reserve(ENTI);
        for (int i = 0; i < ENTI; ++i) enti.emplace_back(Crea(i));
        benchmark::DoNotOptimize(enti.data());
    }
    stato.SetItemsProcessed(static_cast<int64_t>(stato.iterations()) * ENTI);
}
BENCHMARK(CostruisciEnti)->Unit(benchmark::kMillisecond)->UseRealTime();

void ScriviRecord(benchmark::State& stato)
{
    ImpostaMisuraTesto(MisuraFissa);
    std::vector<std::unique_ptr<CEnte>> enti;
    for (int i = 0; i < ENTI; ++i) enti.emplace_back(Crea(i));
    const std::string p = Percorso();
    for (auto _ : stato) {
        CScrittoreTesto f;
        f.Apri(p.c_str());
        for (auto& e : enti) e->ScriviRecord(&f, 3, -1);
        if (!f.Chiudi()) stato.SkipWithError("write failed");
    }
    stato.SetItemsProcessed(static_cast<int64_t>(stato.iterations()) * ENTI);
    std::remove(p.c_str());
}
BENCHMARK(ScriviRecord)->Unit(benchmark::kMillisecond)->UseRealTime();

void LeggiRecord(benchmark::State& stato)
{
    ImpostaMisuraTesto(MisuraFissa);
    const std::string p = Percorso();
    {
        CScrittoreTesto f;
        f.Apri(p.c_str());
        for (int i = 0; i < ENTI; ++i) {
            std::unique_ptr<CEnte> e(Crea(i));
            e->ScriviRecord(&f, 3, -1);
        }
        f.Chiudi();
    }
    for (auto _ : stato) {
        CLettoreTesto file;
        file.Apri(p.c_str());
        int letti = 0, contatore = 0;
        char riga[512];
        CVantrelDoc doc;
        while (file.LeggiRiga(riga, sizeof riga)) {
            const char* virgola = std::strchr(riga, ',');
            if (!virgola) continue;
            bool errore = false;
            CEnte* e = doc.LeggiRecord(&file, std::atoi(riga), virgola + 1, contatore, errore, false, false, false);
            if (e) ++letti;
            delete e;
        }
        if (letti != ENTI) stato.SkipWithError("records lost");
    }
    stato.SetItemsProcessed(static_cast<int64_t>(stato.iterations()) * ENTI);
    std::remove(p.c_str());
}
BENCHMARK(LeggiRecord)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

namespace {
// Curves of 40 nodes on a wave rebuilt (the spline tabulated into pieces), kind by argument:
// segments, arcs, tangent arcs, cubic spline. dopoPittura: each rebuild after a small paint
// through Qt, as an edit's rebuild follows GUI code.
void Curve(benchmark::State& stato, bool dopoPittura)
{
    const int tipo = static_cast<int>(stato.range(0));
    std::vector<CPuntoXYZ> nodi;
    for (int i = 0; i < 40; ++i) nodi.emplace_back(i * 5.0, 20.0 * std::sin(i * 0.4), 0.0);
    CCurva curva(nodi.data(), static_cast<int>(nodi.size()), tipo, false, 0.01, 0.01, 5, false);
    size_t pezzi = 0;
    for (auto _ : stato) {
        if (dopoPittura) {
            stato.PauseTiming();
            DipingiConQt();
            stato.ResumeTiming();
        }
        if (!curva.Ricostruisci()) stato.SkipWithError("rebuild failed");
        pezzi = static_cast<size_t>(curva.pezzi.GetSize());
    }
    stato.counters["pezzi"] = static_cast<double>(pezzi);
}
void RicostruisciCurva(benchmark::State& stato) { Curve(stato, false); }
void RicostruisciCurvaDopoPittura(benchmark::State& stato) { Curve(stato, true); }
BENCHMARK(RicostruisciCurva)->DenseRange(CURVA_SEGMENTI, CURVA_CSPLINE)->Unit(benchmark::kMicrosecond);
BENCHMARK(RicostruisciCurvaDopoPittura)->DenseRange(CURVA_SEGMENTI, CURVA_CSPLINE)->Unit(benchmark::kMicrosecond);
} // namespace
