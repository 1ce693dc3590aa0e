// Wire machining: pairing two large taper contours, and the [EROSIONE] section of a drawing whose
// steps hold many entities, read and written (compare with bench_document's reader and writer).
#include <benchmark/benchmark.h>


#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "wire/CDialogoSequenzaFilo.h"
#include "wire/PassiContorno.h"
#include "wire/LavoroFilo.h"
#include "wire/Registra.h"

namespace {
// XY: n equal pieces; UV: n pieces of alternating lengths, so that nearly every pair splits.
void Contorni(int n, CArrayEnti& xy, CArrayEnti& uv)
{
    for (int i = 0; i < n; ++i) xy.Add(new CSegmento(i, 0, 0, i + 1, 0, 0));
    double x = 0;
    for (int i = 0; i < n; ++i) {
        // The lengths run 0.5, 1.5, 0.5, 1.5, so the upper ends fall at 0.5, 2, 2.5, 4 against 1,
        // 2, 3, 4 below. An even n makes both contours n long, and they share an end at each even
        // x.
        const double l = i % 2 ? 1.5 : 0.5;
        uv.Add(new CSegmento(x, 5, -10, x + l, 5, -10));
        x += l;
    }
}

// Times Accoppia alone: the contours and the step are built anew for each iteration with the clock
// stopped, because pairing works on the step's own contours and a second run on the same step
// would not start from the same input.
void AccoppiaContorni(benchmark::State& stato)
{
    const int n = static_cast<int>(stato.range(0));
    for (auto _ : stato) {
        stato.PauseTiming();
        CArrayEnti xy, uv;
        Contorni(n, xy, uv);
        CFiloStepConico passo(CPuntoXYZ(0, 1, 0), CPuntoXYZ(0, 6, 0), xy, uv, 2);
        stato.ResumeTiming();
        passo.Accoppia(nullptr, true);
        // Uses the size of the paired contour so that the optimiser cannot treat the result as
        // unneeded.
        benchmark::DoNotOptimize(passo.contorno.GetSize());
        stato.PauseTiming();
        passo.EliminaEnti();
        stato.ResumeTiming();
    }
}
BENCHMARK(AccoppiaContorni)->Arg(10000)->Unit(benchmark::kMillisecond);

std::string PercorsoBench(const char* nome) { return std::string("/tmp/bench_wire_") + nome; }

// A drawing whose sequence holds one cylindrical step of n members.
void ScriviSezioneGrande(int n, const std::string& percorso)
{
    RegistraFilo();
    CVantrelDoc doc;
    doc.disegnoModello = false;
    doc.OnNewDocument();
    // The sequence has to be created before the next line, which dereferences what SequenzaDi
    // returns.
    doc.CreaSequenzaFilo();
    CDialogoSequenzaFilo& s = *SequenzaDi(doc);
    CArrayEnti enti;
    for (int i = 0; i < n; ++i) {
        auto* e = new CSegmento(i, 0, 0, i + 1, 0.5, 0);
        // The level number must be set before the entity is added, since the document files it by
        // that number.
        e->numeroLivello = doc.numeroLivelloFilo;
        doc.AggiungiEnteNelSuoLivello(e);
        enti.Add(e);
    }
    auto* c = new CFiloStepCilindrico(CPuntoXYZ(0, 1, 0), enti, 2);
    c->posizione = 0;
    s.AggiungiPasso(c);
    doc.ScriviDisegno(percorso.c_str(), 0, false);
}

void LeggiSezioneErosione(benchmark::State& stato)
{
    const std::string p = PercorsoBench("leggi.qdx");
    ScriviSezioneGrande(static_cast<int>(stato.range(0)), p);
    // The document is built and destroyed inside the timed loop, so its construction and its
    // release of n entities count in the result along with the reading.
    for (auto _ : stato) {
        CVantrelDoc doc;
        doc.avvisaErroriLettura = false;
        if (!doc.LeggiDisegno(p.c_str())) stato.SkipWithError("read failed");
    }
    // One item is one member of the step, so the reported rate is in entities per second: 100000
    // for each pass of the loop.
    stato.SetItemsProcessed(stato.iterations() * stato.range(0));
}
BENCHMARK(LeggiSezioneErosione)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void ScriviSezioneErosione(benchmark::State& stato)
{
    const std::string p = PercorsoBench("scrivi.qdx");
    ScriviSezioneGrande(static_cast<int>(stato.range(0)), p);
    // Reading happens once, before the clock starts. The loop then writes the same document again
    // and again to a second file, which leaves the source drawing as it was prepared.
    CVantrelDoc doc;
    doc.LeggiDisegno(p.c_str());
    const std::string q = PercorsoBench("riscritto.qdx");
    for (auto _ : stato)
        if (!doc.ScriviDisegno(q.c_str(), 0, false)) stato.SkipWithError("write failed");
    stato.SetItemsProcessed(stato.iterations() * stato.range(0));
}
BENCHMARK(ScriviSezioneErosione)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The wire job's phases 1-5 on a taper step of two closed contours of n members each (polygons
// about the same centre, the upper one turned so that no pair is alike), roughing and finishing.
void LavoroFilo(benchmark::State& stato)
{
    RegistraFilo();
    const int n = static_cast<int>(stato.range(0));
    for (auto _ : stato) {
        stato.PauseTiming();
        // Held by pointer, like the job further down, so that both can be destroyed at a chosen
        // point while the clock is stopped.
        auto documento = std::make_unique<CVantrelDoc>();
        CVantrelDoc& doc = *documento;
        doc.disegnoModello = false;
        doc.OnNewDocument();
        doc.SetPathName("/tmp/bench_wire_lavoro.qdx", false);
        doc.CreaSequenzaFilo();
        CDialogoSequenzaFilo& s = *SequenzaDi(doc);
        s.macchina.nome = "Bench";
        s.spessore = 30;
        s.lunghezzaAttacco = 2;
        CArrayEnti xy, uv;
        const double pi = 3.14159265358979323846;
        // Adds the n sides of a regular polygon to the drawing and to the given array. Side i runs
        // from angle i to angle i + 1, so the last one ends a full turn after the start and closes
        // the contour up to rounding. With n = 4, r = 100 and no phase, side 0 goes from (100, 0)
        // to (0, 100).
        auto poligono = [&](CArrayEnti& enti, double r, double fase, double z) {
            for (int i = 0; i < n; ++i) {
                const double a = fase + 2 * pi * i / n, b = fase + 2 * pi * (i + 1) / n;
                auto* e = new CSegmento(r * std::cos(a), r * std::sin(a), z, r * std::cos(b), r * std::sin(b), z);
                e->numeroLivello = doc.numeroLivelloFilo;
                doc.AggiungiEnteNelSuoLivello(e);
                enti.Add(e);
            }
        };
        poligono(xy, 100, 0, 0);
        // The turn of 0.3 / n radians is about 5% of a side's angle of 2 * pi / n, whatever n is.
        // The depth of -30 agrees with the thickness of 30 set above.
        poligono(uv, 80, 0.3 / n, -30);
        auto* passo = new CFiloStepConico(CPuntoXYZ(0, 0, 0), CPuntoXYZ(0, 0, 0), xy, uv, 2);
        passo->posizione = 0;
        passo->lavorazione.nome = "Bench";
        passo->lavorazione.tipoConicita = 2;
        for (int tipo : {1, 3}) {
            auto p = std::make_unique<CDatiPassata>();
            p->tipo = tipo;
            p->valore = tipo == 1 ? 0.2 : 0;
            passo->lavorazione.passate.push_back(std::move(p));
        }
        s.AggiungiPasso(passo);
        auto lavoroFilo = std::make_unique<CLavoroFilo>(&doc);
        CLavoroFilo& lavoro = *lavoroFilo;
        lavoro.cartellaCLF = "/tmp/";
        lavoro.cartellaTemporanea = "/tmp/";
        lavoro.interrompi = [] { return false; };
        stato.ResumeTiming();
        // Phases 1-5 and the files closed, without the last phase's pause.
        const bool ok = lavoro.PreparaElementi() && lavoro.ApriFileUscita() && lavoro.CalcolaPassate() == 0 &&
                        lavoro.SincronizzaPassate() == 0 && (lavoro.OrdinaLavorazioni(), lavoro.ScriviUscita() == 0) &&
                        lavoro.ChiudiFileUscita(true);
        // Stops the clock before the teardown. The chain above ends at the first phase that fails,
        // so a failed run has timed just the phases up to that one.
        stato.PauseTiming();
        if (!ok) stato.SkipWithError("job failed");
        // The job was built on a pointer to the document, so it goes first.
        lavoroFilo.reset();
        documento.reset();
        stato.ResumeTiming();
    }
    // Counts n items per job, although the two contours together hold 2 * n members.
    stato.SetItemsProcessed(stato.iterations() * stato.range(0));
}
BENCHMARK(LavoroFilo)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
