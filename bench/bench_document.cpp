// Writing and reading a native drawing of 100,000 mixed entities; the rates are bytes of
// ".qdx" text per second, and the memory the read document takes is set against the file.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <unistd.h>

#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "entities/CTesto.h"

namespace {
constexpr int ENTI = 100000;

bool MisuraFissa(const char*, int, const char* testo, int* larghezza, int* discesa, int* cella)
{
    *larghezza = 48 * static_cast<int>(std::strlen(testo));
    *discesa = 20;
    *cella = 110;
    return true;
}

std::string Percorso(const char* nome) { return "/tmp/bench_document_" + std::to_string(getpid()) + "_" + nome; }

// Points, segments, arcs, circles and texts in the proportions of a cutting drawing, on 8 layers.
void RiempiDisegno(CVantrelDoc& d)
{
    ImpostaMisuraTesto(MisuraFissa);
    for (int l = 0; l < 8; ++l)
        d.livelli.Add(new CLivello(l, "Livello", 0x102030 * l, 1, 0, LIVELLO_STANDARD | LIVELLO_DEFINITO_DA_FILE));
    for (int i = 0; i < ENTI; ++i) {
        const double x = (i % 1000) * 1.37, y = (i / 1000) * 2.11;
        CEnte* e = nullptr;
        switch (i % 10) {
        case 0: e = new CPunto(x, y); break;
        case 1:
        case 2:
        case 3:
        case 4: e = new CSegmento(x, y, 0, x + 3.25, y + 1.125, 0); break;
        case 5:
        case 6: e = new CArco(x, y, 0, 1.75, 0.3, 2.9); break;
        case 7: e = new CCerchio(x, y, 0, 0.625); break;
        case 8: e = new CSegmento(x, y, 0.5, x + 1, y - 1, 0.25); break;
        default: e = new CTesto(x, y, "Pezzo 12", "Arial", 400, 0, 5); break;
        }
        if (i % 50 == 0) e->ImpostaAttributoIntero(7, i, "pezzo");
        d.livelli[i % 8]->Aggiungi(e, true);
    }
}

// Bytes held by the allocator: what a document takes, whatever pages it reuses.
long long MemoriaAllocata()
{
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long long>(m.uordblks + m.hblkhd);
}

long PiccoRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Resident pages now, in bytes.
long long RssAttuale()
{
    long pagine = 0, residenti = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &pagine, &residenti) != 2) residenti = 0;
    std::fclose(f);
    return static_cast<long long>(residenti) * sysconf(_SC_PAGESIZE);
}

long Dimensione(const std::string& p)
{
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    const long n = std::ftell(f);
    std::fclose(f);
    return n;
}

void ScriviDisegno(benchmark::State& stato)
{
    CVantrelDoc d;
    RiempiDisegno(d);
    const std::string p = Percorso("scrivi.qdx");
    for (auto _ : stato) {
        if (!d.ScriviDisegno(p.c_str(), 0, true)) stato.SkipWithError("write failed");
    }
    const long byte = Dimensione(p);
    stato.SetBytesProcessed(static_cast<int64_t>(stato.iterations()) * byte);
    stato.counters["file_MB"] = byte / 1e6;
    std::remove(p.c_str());
}
BENCHMARK(ScriviDisegno)->Unit(benchmark::kMillisecond)->UseRealTime();

void LeggiDisegno(benchmark::State& stato)
{
    const std::string p = Percorso("leggi.qdx");
    {
        CVantrelDoc d;
        RiempiDisegno(d);
        d.ScriviDisegno(p.c_str(), 0, true);
    }
    const long byte = Dimensione(p);
    long long memoria = 0;
    for (auto _ : stato) {
        const long long prima = MemoriaAllocata();
        auto d = std::make_unique<CVantrelDoc>();
        d->avvisaErroriLettura = false;
        if (!d->LeggiDisegno(p.c_str())) stato.SkipWithError("read failed");
        stato.PauseTiming();
        memoria = MemoriaAllocata() - prima;
        d.reset();
        stato.ResumeTiming();
    }
    // Once more, untimed, with freed memory given back first: what reading adds to the process.
    malloc_trim(0);
    const long long rssPrima = RssAttuale();
    long long residente = 0;
    {
        auto d = std::make_unique<CVantrelDoc>();
        d->avvisaErroriLettura = false;
        d->LeggiDisegno(p.c_str());
        residente = RssAttuale() - rssPrima;
    }
    stato.SetBytesProcessed(static_cast<int64_t>(stato.iterations()) * byte);
    stato.counters["file_MB"] = byte / 1e6;
    stato.counters["doc_MB"] = memoria / 1e6;
    stato.counters["doc_per_file"] = byte > 0 ? static_cast<double>(memoria) / byte : 0;
    stato.counters["peak_RSS_MB"] = PiccoRssKb() / 1024.0;
    // What reading the file added to the process's resident memory.
    stato.counters["read_RSS_MB"] = residente / 1e6;
    stato.counters["read_RSS_per_file"] = byte > 0 ? static_cast<double>(residente) / byte : 0;
    // The entity objects themselves, by the mix RiempiDisegno makes.
    const double enti = ENTI / 10.0 *
                        (sizeof(CPunto) + 5 * sizeof(CSegmento) + 2 * sizeof(CArco) + sizeof(CCerchio) + sizeof(CTesto));
    stato.counters["entities_MB"] = enti / 1e6;
    stato.counters["doc_per_entities"] = memoria / enti;
    std::remove(p.c_str());
}
BENCHMARK(LeggiDisegno)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
