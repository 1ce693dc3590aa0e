// Writing and opening a native drawing of mixed entities; the rates are bytes of ".qdx" text per
// second. The open goes the way a user's does (OnOpenDocument on a fresh document, texts measured
// by the program's own screen measure onto their layer), and the 1,000,000-entity open runs in a
// process of its own started for it, as the first open after the program starts.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench/DisegnoMisto.h"
#include "bench/ProfiloMisura.h"
#include "document/CVantrelDoc.h"
#include "document/IndiceEnti.h"
#include "document/format/ScritturaParallela.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "entities/CTesto.h"
#include "geometry/FormatoNumeri.h"
#include "platform/core/MemoriaGrande.h"

namespace {
constexpr int ENTI = 100000;

// This program's own file, for the child's command line.
std::string Programma()
{
    char percorso[4096];
    const ssize_t n = readlink("/proc/self/exe", percorso, sizeof percorso - 1);
    return n > 0 ? std::string(percorso, static_cast<size_t>(n)) : std::string();
}

std::string Percorso(const char* nome) { return "/tmp/bench_document_" + std::to_string(getpid()) + "_" + nome; }

// A document as the program makes one for a user's window, without its status bar.
std::unique_ptr<CVantrelDoc> NuovoDocumento() { return std::make_unique<CVantrelDoc>(false, false, false, true, true, false); }

// The mixed drawing on the 16 layers of a new drawing, measured by the program's own screen
// measure, some entities with an attribute.
void RiempiDisegno(CVantrelDoc& d, int enti)
{
    d.OnNewDocument();
    for (int i = 0; i < enti; ++i) {
        CEnte* e = EnteMisto(i, false, false);
        if (i % 50 == 0) e->ImpostaAttributoIntero(7, i, "pezzo");
        d.TrovaLivello(i % 8)->Aggiungi(e, true);
    }
}

int ContaEnti(const CVantrelDoc& d)
{
    int n = 0;
    for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i)
        if (d.livelli[i]->numero >= 0) n += static_cast<int>(d.livelli[i]->enti.GetSize());
    return n;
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

// A line of the process's memory status in kB: "VmHWM:" the peak resident memory so far,
// "VmRSS:" the resident memory now.
long StatoMemoriaKb(const char* voce)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char riga[256];
    long kb = 0;
    const size_t n = std::strlen(voce);
    while (std::fgets(riga, sizeof riga, f))
        if (std::strncmp(riga, voce, n) == 0) kb = std::atol(riga + n);
    std::fclose(f);
    return kb;
}
long PiccoRssKb() { return StatoMemoriaKb("VmHWM:"); }

void Scrivi(benchmark::State& stato, bool conProfilo)
{
    std::unique_ptr<ProfiloMisura> profilo(conProfilo ? new ProfiloMisura : nullptr);
    auto d = NuovoDocumento();
    RiempiDisegno(*d, ENTI);
    const std::string p = Percorso("scrivi.qdx");
    for (auto _ : stato) {
        if (!d->ScriviDisegno(p.c_str(), 0, true)) stato.SkipWithError("write failed");
    }
    const long byte = Dimensione(p);
    stato.SetBytesProcessed(static_cast<int64_t>(stato.iterations()) * byte);
    stato.counters["file_MB"] = byte / 1e6;
    std::remove(p.c_str());
}
void ScriviDisegno(benchmark::State& stato) { Scrivi(stato, false); }
BENCHMARK(ScriviDisegno)->Unit(benchmark::kMillisecond)->UseRealTime();
// The same save with the application's profile present, as in the program.
void ScriviDisegnoConProfilo(benchmark::State& stato) { Scrivi(stato, true); }
BENCHMARK(ScriviDisegnoConProfilo)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same save without helper threads, as a machine with one processor makes it.
void ScriviDisegnoInSerie(benchmark::State& stato)
{
    const INT_PTR soglia = SogliaScritturaParallela();
    SogliaScritturaParallela() = INT_PTR(1) << 40;
    ScriviDisegno(stato);
    SogliaScritturaParallela() = soglia;
}
BENCHMARK(ScriviDisegnoInSerie)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same save without the preview picture and background (fileCompleto false): the records
// alone, to tell their rate from the picture's share of a full save.
void ScriviSoloRecord(benchmark::State& stato)
{
    auto d = NuovoDocumento();
    RiempiDisegno(*d, ENTI);
    const std::string p = Percorso("scrivi_record.qdx");
    for (auto _ : stato) {
        if (!d->ScriviDisegno(p.c_str(), 0, false)) stato.SkipWithError("write failed");
    }
    const long byte = Dimensione(p);
    stato.SetBytesProcessed(static_cast<int64_t>(stato.iterations()) * byte);
    stato.counters["file_MB"] = byte / 1e6;
    std::remove(p.c_str());
}
BENCHMARK(ScriviSoloRecord)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each save as the first after a change of geometry with no view open: the layers' spatial
// indexes are out of date when the preview picture is drawn.
void ScriviDopoModifica(benchmark::State& stato)
{
    auto d = NuovoDocumento();
    RiempiDisegno(*d, ENTI);
    const std::string p = Percorso("scrivi_modifica.qdx");
    for (auto _ : stato) {
        GeometriaEntiCambiata();
        if (!d->ScriviDisegno(p.c_str(), 0, true)) stato.SkipWithError("write failed");
    }
    const long byte = Dimensione(p);
    stato.SetBytesProcessed(static_cast<int64_t>(stato.iterations()) * byte);
    std::remove(p.c_str());
}
BENCHMARK(ScriviDopoModifica)->Unit(benchmark::kMillisecond)->UseRealTime();

// Adds, a move, an erase, two undos and a redo of n segments in whole steps: linear in n.
void PassiGrandi(benchmark::State& stato)
{
    const int n = static_cast<int>(stato.range(0));
    for (auto _ : stato) {
        auto d = NuovoDocumento();
        d->OnNewDocument();
        d->annulla.New(d.get(), nullptr);
        for (int i = 0; i < n; ++i) d->AggiungiEnteAlNumero(new CSegmento(i, 0, 0, i + 1, 1, 0), i % 8, false);
        d->annulla.Close();
        d->SelezionaEnti(true, false, false, TUTTI_I_TIPI, false, false, 0, 0);
        d->AggiornaSelezione(false);
        d->annulla.New(d.get(), nullptr);
        Trasformazione t;
        InizializzaTrasformazione(&t);
        ImpostaDestinazioneTrasformazione(&t, 1, 1);
        d->TrasformaSelezione(1, t, false, false, false, nullptr, false);
        d->EliminaSelezione(false);
        d->annulla.Close();
        d->Annulla();
        d->Annulla();
        d->Ripristina();
    }
    stato.SetComplexityN(n);
}
BENCHMARK(PassiGrandi)->Arg(25000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void Apri(benchmark::State& stato, bool conProfilo)
{
    std::unique_ptr<ProfiloMisura> profilo(conProfilo ? new ProfiloMisura : nullptr);
    const std::string p = Percorso("apri.qdx");
    {
        auto d = NuovoDocumento();
        RiempiDisegno(*d, ENTI);
        d->ScriviDisegno(p.c_str(), 0, true);
    }
    const long byte = Dimensione(p);
    for (auto _ : stato) {
        auto d = NuovoDocumento();
        const bool aperto = d->OnOpenDocument(p.c_str());
        stato.PauseTiming();
        if (!aperto || ContaEnti(*d) != ENTI) {
            std::fprintf(stderr, "open %d, %d entities of %d\n", aperto, ContaEnti(*d), ENTI);
            stato.SkipWithError("open failed or entities lost");
            break;
        }
        d.reset();
        stato.ResumeTiming();
    }
    stato.SetBytesProcessed(static_cast<int64_t>(stato.iterations()) * byte);
    stato.counters["file_MB"] = byte / 1e6;
    std::remove(p.c_str());
}
void ApriDisegno(benchmark::State& stato) { Apri(stato, false); }
BENCHMARK(ApriDisegno)->Unit(benchmark::kMillisecond)->UseRealTime();
// The same open with the application's profile present, as in the program.
void ApriDisegnoConProfilo(benchmark::State& stato) { Apri(stato, true); }
BENCHMARK(ApriDisegnoConProfilo)->Unit(benchmark::kMillisecond)->UseRealTime();

// One settings read as a point's label makes it while a drawing opens, with the profile present.
void LetturaImpostazione(benchmark::State& stato)
{
    ProfiloMisura profilo;
    for (auto _ : stato) benchmark::DoNotOptimize(LeggiNumDecimali());
}
BENCHMARK(LetturaImpostazione);

// The child: opens the file once and prints the seconds it took and the peak RSS before and after.
int ApriInProcessoNuovo(const char* percorso)
{
    const long prima = PiccoRssKb();
    const auto inizio = std::chrono::steady_clock::now();
    auto d = NuovoDocumento();
    const bool aperto = d->OnOpenDocument(percorso);
    const double secondi = std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
    std::printf("%.6f %ld %ld %d %ld\n", secondi, prima, PiccoRssKb(), aperto ? ContaEnti(*d) : -1,
                StatoMemoriaKb("VmRSS:"));
    std::fflush(stdout);
    // The program keeps the drawing open: its teardown is not part of the open.
    std::_Exit(0);
}

// Opening 1,000,000 mixed entities in a process started for it: its heap and pages are new.
void ApriProcessoNuovo(benchmark::State& stato, bool conProfilo)
{
    const int enti = static_cast<int>(stato.range(0));
    const std::string p = Percorso("milione.qdx");
    {
        auto d = NuovoDocumento();
        RiempiDisegno(*d, enti);
        d->ScriviDisegno(p.c_str(), 0, true);
    }
    const long byte = Dimensione(p);
    double rss = 0, base = 0, finale = 0;
    for (auto _ : stato) {
        const std::string comando = Programma() + (conProfilo ? " --profilo" : "") + " --apri " + p;
        std::FILE* figlio = popen(comando.c_str(), "r");
        double secondi = 0;
        long prima = 0, dopo = 0, fine = 0;
        int contati = -1;
        if (!figlio || std::fscanf(figlio, "%lf %ld %ld %d %ld", &secondi, &prima, &dopo, &contati, &fine) != 5) {
            stato.SkipWithError("child failed");
            if (figlio) pclose(figlio);
            break;
        }
        pclose(figlio);
        if (contati != enti) stato.SkipWithError("entities lost");
        stato.SetIterationTime(secondi);
        rss = dopo * 1024.0;
        base = prima * 1024.0;
        finale = fine * 1024.0;
    }
    stato.SetBytesProcessed(static_cast<int64_t>(stato.iterations()) * byte);
    stato.counters["file_MB"] = byte / 1e6;
    stato.counters["peak_RSS_MB"] = rss / 1e6;
    stato.counters["start_RSS_MB"] = base / 1e6;
    // Resident once the open is over: the peak above it is what the open held only for a while.
    stato.counters["end_RSS_MB"] = finale / 1e6;
    // Peak resident memory of the process against the file, and what the open added to it.
    stato.counters["RSS_per_file"] = byte > 0 ? rss / byte : 0;
    stato.counters["open_RSS_per_file"] = byte > 0 ? (rss - base) / byte : 0;
    std::remove(p.c_str());
}
void ApriMilioneProcessoNuovo(benchmark::State& stato) { ApriProcessoNuovo(stato, false); }
BENCHMARK(ApriMilioneProcessoNuovo)->Arg(1000000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
void ApriMilioneProcessoNuovoConProfilo(benchmark::State& stato) { ApriProcessoNuovo(stato, true); }
BENCHMARK(ApriMilioneProcessoNuovoConProfilo)->Arg(1000000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
} // namespace

// Fonts need the application object. "--apri FILE": the child of the fresh-process open;
// "--scrivi N FILE": writes the drawing of N entities, for a profile of the open (with
// "--apri-volte");
// "--riscrivi IN OUT": see below; "--profilo" before any of them: with the application's profile.
int main(int argc, char** argv)
{
    // The allocator set as the program's start sets it.
    memoria::TieniMemoriaLiberata();
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    CartellaImpostazioniMisura();
    QGuiApplication applicazione(argc, argv);
    // "--profilo" first: the modes below run with the application's profile present.
    std::unique_ptr<ProfiloMisura> profilo;
    if (argc >= 2 && std::strcmp(argv[1], "--profilo") == 0) {
        profilo = std::make_unique<ProfiloMisura>();
        --argc;
        ++argv;
    }
    if (argc == 3 && std::strcmp(argv[1], "--apri") == 0) return ApriInProcessoNuovo(argv[2]);
    // "--riscrivi IN OUT": opens IN as a user does and saves it as OUT, to compare what two
    // builds of the reader made of one file.
    if (argc == 4 && std::strcmp(argv[1], "--riscrivi") == 0) {
        auto d = NuovoDocumento();
        return d->OnOpenDocument(argv[2]) && d->ScriviDisegno(argv[3], 0, true) ? 0 : 1;
    }
    // "--apri-volte N FILE": opens FILE N times in a row, for a profile of the opens after the first.
    if (argc == 4 && std::strcmp(argv[1], "--apri-volte") == 0) {
        for (int i = std::atoi(argv[2]); i > 0; --i) {
            auto d = NuovoDocumento();
            if (!d->OnOpenDocument(argv[3])) return 1;
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--scrivi") == 0) {
        auto d = NuovoDocumento();
        RiempiDisegno(*d, std::atoi(argv[2]));
        return d->ScriviDisegno(argv[3], 0, true) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
