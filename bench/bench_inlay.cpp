// The inlay recognition with repetitions on a floor of 100 x 100 tiles (some joined into L shapes,
// whose labels go by erosion): the regions walked once, equal pieces bucketed by area and
// perimeter before their shapes are compared.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "inlay/Registra.h"
#include "inlay/output/ReportIntarsio.h"
#include "inlay/workbench/AiutiUscite.h"
#include "inlay/workbench/BancoIntarsio.h"
#include "platform/core/MemoriaGrande.h"

namespace
{
const bool memoriaTenutaIntarsio = (memoria::TieniMemoriaLiberata(), true);

// The floor's unit edges on layer 1; in every fifth 2 x 2 block two inner edges are left out, so
// that three tiles make an L beside a square.
void PavimentoIntarsio(CVantrelDoc& doc, int n, double lato)
{
    auto togli = [&](int bx, int by) { return bx % 2 == 0 && by % 2 == 0 && ((bx / 2 + by / 2) % 5 == 0); };
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x < n; ++x) {
            // The edge between the block's two left tiles.
            if (y % 2 == 1 && y < n && x % 2 == 0 && togli(x, y - 1)) continue;
            doc.AggiungiEnteAlNumero(new CSegmento(CPuntoXYZ(x * lato, y * lato, 0), CPuntoXYZ((x + 1) * lato, y * lato, 0)), 1,
                                     false);
        }
    for (int x = 0; x <= n; ++x)
        for (int y = 0; y < n; ++y) {
            // The edge between the block's two lower tiles.
            if (x % 2 == 1 && x < n && y % 2 == 0 && togli(x - 1, y)) continue;
            doc.AggiungiEnteAlNumero(new CSegmento(CPuntoXYZ(x * lato, y * lato, 0), CPuntoXYZ(x * lato, (y + 1) * lato, 0)), 1,
                                     false);
        }
}

void BM_RiconoscimentoPavimento(benchmark::State& stato)
{
    RegistraIntarsio();
    const int n = static_cast<int>(stato.range(0));
    for (auto _ : stato) {
        stato.PauseTiming();
        auto doc = std::make_unique<CVantrelDoc>();
        doc->disegnoModello = false;
        doc->OnNewDocument();
        PavimentoIntarsio(*doc, n, 10);
        stato.ResumeTiming();
        const int trovati = doc->TrovaProfiliChiusi(INTARSIO_ORDINA | INTARSIO_RIPETIZIONI, nullptr, 0.001, 0.0015,
                                                    false, false, true, -1);
        benchmark::DoNotOptimize(trovati);
        stato.PauseTiming();
        stato.counters["pezzi"] = static_cast<double>(doc->datiIntarsio.Pezzi.GetSize());
        doc.reset();
        stato.ResumeTiming();
    }
}
BENCHMARK(BM_RiconoscimentoPavimento)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

// The recognised floor, made once per size.
CVantrelDoc& PavimentoRiconosciuto(int n)
{
    static std::unique_ptr<CVantrelDoc> doc;
    static int fatto = -1;
    if (fatto != n) {
        RegistraIntarsio();
        doc = std::make_unique<CVantrelDoc>();
        doc->disegnoModello = false;
        doc->OnNewDocument();
        PavimentoIntarsio(*doc, n, 10);
        doc->TrovaProfiliChiusi(INTARSIO_ORDINA | INTARSIO_RIPETIZIONI, nullptr, 0.001, 0.0015, false, false, true, -1);
        fatto = n;
    }
    return *doc;
}

// The workbench's tree of the floor's pieces.
void BM_AlberoBancoPavimento(benchmark::State& stato)
{
    CVantrelDoc& doc = PavimentoRiconosciuto(static_cast<int>(stato.range(0)));
    for (auto _ : stato) {
        CBancoIntarsio banco(doc.datiIntarsio, &doc);
        banco.RiempiAlbero();
        stato.counters["voci"] = static_cast<double>(banco.voci.size());
    }
}
BENCHMARK(BM_AlberoBancoPavimento)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

// The report's scaled copies, its print list, page count and every cell's values and totals.
void BM_ListaReportPavimento(benchmark::State& stato)
{
    CVantrelDoc& doc = PavimentoRiconosciuto(static_cast<int>(stato.range(0)));
    CBancoIntarsio banco(doc.datiIntarsio, &doc);
    banco.RiempiAlbero();
    for (auto _ : stato) {
        CCopieScalate copie;
        copie.Crea(doc.datiIntarsio);
        CReportIntarsio report(doc.datiIntarsio, banco, copie);
        const int pezzi = report.PezziDaStampare();
        OpzioniReport o;
        report.Prepara(o);
        for (CProfilo* p : report.Lista()) report.AggiungiTotali(*p, report.Valori(*p));
        stato.counters["pezzi"] = pezzi;
    }
}
BENCHMARK(BM_ListaReportPavimento)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
