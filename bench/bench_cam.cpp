// Benchmarks of the cutting order: CRapidiAutomatici::Esegui on a nested sheet (parts with
// holes, led in or not) and on a scatter, with the rapid length against a 2-opt tour as a figure; the
// automatic lead-ins on a sheet of plates with round holes; the check of a sheet's kerf paths
// against its parts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <time.h>
#include <vector>

#include "bench/FoglioTaglio.h"
#include "cam/CRapidiAutomatici.h"
#include "cam/MaterialePezzi.h"
#include "cam/Registra.h"
#include "commands/CGestoreComandi.h"
#include "document/CVantrelDoc.h"
#include "document/ImpostazioniGriglia.h"
#include "entities/CArco.h"
#include "entities/CSegmento.h"
#include "inlay/Registra.h"
#include "integration/ServiziSistema.h"

namespace {

// An empty drawing with layer 0 current.
std::unique_ptr<CVantrelDoc> DocumentoBench()
{
    auto doc = std::make_unique<CVantrelDoc>();
    doc->DeleteContents();
    doc->livelli.Add(new CLivello(0, "0", 0, 1, 0, LIVELLO_STANDARD));
    doc->livelloCorrente = doc->livelli[0];
    return doc;
}

std::unique_ptr<CVantrelDoc> FoglioParti(int n, bool foriConAttacco)
{
    auto doc = DocumentoBench();
    RiempiFoglioParti(*doc, n, foriConAttacco);
    return doc;
}

std::unique_ptr<CVantrelDoc> FoglioAnnidato(int n) { return FoglioParti(n, true); }
std::unique_ptr<CVantrelDoc> ForiSenzaAttacco(int n) { return FoglioParti(n, false); }

std::unique_ptr<CVantrelDoc> Sparsi(int n)
{
    auto doc = DocumentoBench();
    std::mt19937 caso(7);
    const double lato = std::sqrt(n) * 40;
    std::uniform_real_distribution<double> u(0, lato);
    for (int k = 0; k < n; ++k) QuadratoBench(*doc, u(caso), u(caso), 5);
    return doc;
}

double LunghezzaRapidi(CVantrelDoc& doc)
{
    double l = 0;
    for (INT_PTR j = 0; j < doc.livelli[0]->enti.GetSize(); ++j) {
        CEnte* e = doc.livelli[0]->enti[j];
        if (e->colore == BENCH_RAPIDO) l += e->geometria.lunghezza;
    }
    return l;
}

// The same moves improved by 2-opt over the profiles' ends and starts (a figure to compare with).
double Lunghezza2Opt(CRapidiAutomatici& r)
{
    const INT_PTR n = r.profili.GetSize();
    std::vector<CPuntoXYZ> inizio(static_cast<size_t>(n)), fine(static_cast<size_t>(n));
    for (INT_PTR i = 0; i < n; ++i) {
        r.profili[i]->PuntoIniziale(inizio[static_cast<size_t>(i)]);
        r.profili[i]->PuntoFinale(fine[static_cast<size_t>(i)]);
    }
    std::vector<size_t> giro(static_cast<size_t>(n));
    for (size_t i = 0; i < giro.size(); ++i) giro[i] = i;
    auto d = [&](size_t a, size_t b) { return std::hypot(inizio[b].x - fine[a].x, inizio[b].y - fine[a].y); };
    auto totale = [&] {
        double t = 0;
        for (size_t i = 0; i + 1 < giro.size(); ++i) t += d(giro[i], giro[i + 1]);
        return t;
    };
    double migliore = totale();
    for (int passo = 0; passo < 3; ++passo) {
        bool meglio = false;
        for (size_t i = 1; i + 2 < giro.size(); ++i)
            for (size_t j = i + 1; j + 1 < giro.size(); ++j) {
                // Profiles are cut one way, so a reversed stretch is priced as it stands.
                const double prima = d(giro[i - 1], giro[i]) + d(giro[j], giro[j + 1]);
                const double dopo = d(giro[i - 1], giro[j]) + d(giro[i], giro[j + 1]);
                if (dopo + 1e-9 >= prima) continue;
                std::reverse(giro.begin() + static_cast<long>(i), giro.begin() + static_cast<long>(j) + 1);
                const double t = totale();
                if (t < migliore) {
                    migliore = t;
                    meglio = true;
                } else {
                    std::reverse(giro.begin() + static_cast<long>(i), giro.begin() + static_cast<long>(j) + 1);
                }
            }
        if (!meglio) break;
    }
    return migliore;
}

template <std::unique_ptr<CVantrelDoc> (*Disegno)(int)>
void BM_RapidiAutomatici(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    double rapidi = 0;
    std::unique_ptr<CVantrelDoc> doc;
    for (auto _ : state) {
        state.PauseTiming();
        doc = Disegno(n);
        CRapidiAutomatici r;
        state.ResumeTiming();
        benchmark::DoNotOptimize(r.Esegui(doc.get(), 0.001, nullptr));
        state.PauseTiming();
        rapidi = LunghezzaRapidi(*doc);
        if (n <= 1000) state.counters["rapidi_2opt"] = Lunghezza2Opt(r);
        state.counters["senza_attacco"] = static_cast<double>(r.contorniSenzaAttacco.size());
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["profili"] = n;
    state.counters["rapidi"] = rapidi;
}

// n marking strokes: chains of five joined strokes in rows, every other chain with a stroke drawn
// backwards; the aim is well under half a second for 10,000.
void BM_Marcature(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Visualizzazione().indiciAttacchi[3] = 15;
    size_t catene = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = DocumentoBench();
        const int colonne = static_cast<int>(std::ceil(std::sqrt(n / 5.0)));
        for (int k = 0; k < n; ++k) {
            const int catena = k / 5, tratto = k % 5;
            const double x = (catena % colonne) * 60.0 + tratto * 10, y = (catena / colonne) * 10.0;
            if (catena % 2 && tratto == 2) SegmentoBench(*doc, x + 10, y, x, y, BENCH_MARCATURA);
            else SegmentoBench(*doc, x, y, x + 10, y, BENCH_MARCATURA);
        }
        CRapidiAutomatici r;
        state.ResumeTiming();
        benchmark::DoNotOptimize(r.Esegui(doc.get(), 0.001, nullptr));
        state.PauseTiming();
        catene = static_cast<size_t>(r.profili.GetSize());
        r.EliminaProfili();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["tratti"] = n;
    state.counters["catene"] = static_cast<double>(catene);
}

// n contours: plates 100 x 60 with a round hole of radius 10 (n / 2 plates), in rows, each given
// its lead-in and lead-out of 5 by the automatic lead-ins.
void BM_AttacchiAutomatici(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    RegistraIntarsio();
    CRapidiAutomatici::chiediParametriAttacco = [](double v[3]) {
        v[0] = 5;
        v[1] = 5;
        v[2] = 0;
        return true;
    };
    size_t attacchi = 0;
    for (auto _ : state) {
        auto doc = DocumentoBench();
        const int piastre = n / 2;
        const int colonne = static_cast<int>(std::ceil(std::sqrt(piastre)));
        for (int k = 0; k < piastre; ++k) {
            const double x = (k % colonne) * 120.0, y = (k / colonne) * 80.0;
            SegmentoBench(*doc, x, y, x + 100, y, BENCH_TAGLIO);
            SegmentoBench(*doc, x + 100, y, x + 100, y + 60, BENCH_TAGLIO);
            SegmentoBench(*doc, x + 100, y + 60, x, y + 60, BENCH_TAGLIO);
            SegmentoBench(*doc, x, y + 60, x, y, BENCH_TAGLIO);
            // The hole as two half arcs: a full circle would ask to be opened.
            for (double a : {0.0, M_PI}) {
                auto* c = new CArco(x + 50, y + 30, 0, 10, a, a + M_PI);
                c->numeroLivello = 0;
                if (doc->AggiungiEnteNelSuoLivello(c)) c->colore = BENCH_TAGLIO;
            }
        }
        CRapidiAutomatici r;
        const auto inizio = std::chrono::steady_clock::now();
        r.AttacchiAutomatici(doc.get());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count());
        attacchi = 0;
        for (INT_PTR j = 0; j < doc->livelli[0]->enti.GetSize(); ++j) {
            CEnte* e = doc->livelli[0]->enti[j];
            if (!e->Cancellato() && e->colore == BENCH_ENTRATA) ++attacchi;
        }
    }
    CRapidiAutomatici::chiediParametriAttacco = nullptr;
    state.counters["contorni"] = n;
    state.counters["attacchi"] = static_cast<double>(attacchi);
}

// The lead-in sequence of Ctrl+3 over n profiles: parts of 20 with a square hole of 6 (n / 2
// parts) in rows 10 apart, End pressed until every profile is led in (leads of 2).
void BM_SequenzaAttacchi(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    RegistraTaglio();
    size_t attacchi = 0;
    for (auto _ : state) {
        auto doc = DocumentoBench();
        const int parti = n / 2;
        const int colonne = static_cast<int>(std::ceil(std::sqrt(parti)));
        auto quadrato = [&](double x, double y, double l) {
            SegmentoBench(*doc, x, y, x + l, y, BENCH_TAGLIO);
            SegmentoBench(*doc, x + l, y, x + l, y + l, BENCH_TAGLIO);
            SegmentoBench(*doc, x + l, y + l, x, y + l, BENCH_TAGLIO);
            SegmentoBench(*doc, x, y + l, x, y, BENCH_TAGLIO);
        };
        for (int k = 0; k < parti; ++k) {
            const double x = (k % colonne) * 30.0, y = (k / colonne) * 30.0;
            quadrato(x, y, 20);
            quadrato(x + 7, y + 7, 6);
        }
        CGestoreComandi g;
        g.Documento = doc.get();
        g.Attacchi.Entrata = 2;
        g.Attacchi.Uscita = 2;
        g.Attacchi.Sovra = 0;
        g.ImpostaComando(33393);
        const auto inizio = std::chrono::steady_clock::now();
        g.SequenzaProfili = true;
        g.CostruisciSequenzaProfili(nullptr);
        for (int k = 0; k < 2 * n && g.SequenzaProfili && !g.ProfiliSequenza.empty(); ++k) g.GestisciTasto(nullptr);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count());
        attacchi = 0;
        for (INT_PTR j = 0; j < doc->livelli[0]->enti.GetSize(); ++j) {
            CEnte* e = doc->livelli[0]->enti[j];
            if (!e->Cancellato() && e->colore == BENCH_ENTRATA) ++attacchi;
        }
        g.SvuotaSequenza();
    }
    state.counters["profili"] = n;
    state.counters["attacchi"] = static_cast<double>(attacchi);
}

// A part of the checked sheet: a plate 24 x 18 with corners rounded by 2 at (x, y), a round hole
// of radius 3 and, when asked, a square hole of 6; and the paths a kerf of k cuts them along,
// each from its lead-in.
void ParteControllata(CVantrelDoc& doc, double x, double y, bool conQuadro, double k,
                      std::vector<std::vector<std::unique_ptr<CEnte>>>& percorsi)
{
    auto arco = [](double cx, double cy, double r, double a, double b) {
        auto* e = new CArco(cx, cy, 0, r, a * M_PI / 180, b * M_PI / 180);
        e->Ricalcola();
        return e;
    };
    auto segmento = [](double x1, double y1, double x2, double y2) {
        auto* e = new CSegmento(x1, y1, 0, x2, y2, 0);
        e->Ricalcola();
        return e;
    };
    // The plate, counter-clockwise from the middle of its left edge, and its path r outside it.
    auto piastra = [&](double r, auto&& aggiungi) {
        aggiungi(segmento(x - r, y + 9, x - r, y + 2));
        aggiungi(arco(x + 2, y + 2, 2 + r, 180, 270));
        aggiungi(segmento(x + 2, y - r, x + 22, y - r));
        aggiungi(arco(x + 22, y + 2, 2 + r, 270, 360));
        aggiungi(segmento(x + 24 + r, y + 2, x + 24 + r, y + 16));
        aggiungi(arco(x + 22, y + 16, 2 + r, 0, 90));
        aggiungi(segmento(x + 22, y + 18 + r, x + 2, y + 18 + r));
        aggiungi(arco(x + 2, y + 16, 2 + r, 90, 180));
        aggiungi(segmento(x - r, y + 16, x - r, y + 9));
    };
    auto nelDisegno = [&](CEnte* e) {
        e->numeroLivello = 0;
        if (doc.AggiungiEnteNelSuoLivello(e)) e->colore = BENCH_TAGLIO;
    };
    piastra(0, nelDisegno);
    nelDisegno(arco(x + 7, y + 9, 3, 0, 180));
    nelDisegno(arco(x + 7, y + 9, 3, 180, 360));
    const double q0x = x + 13, q0y = y + 6;
    if (conQuadro) {
        nelDisegno(segmento(q0x, q0y, q0x + 6, q0y));
        nelDisegno(segmento(q0x + 6, q0y, q0x + 6, q0y + 6));
        nelDisegno(segmento(q0x + 6, q0y + 6, q0x, q0y + 6));
        nelDisegno(segmento(q0x, q0y + 6, q0x, q0y));
    }
    percorsi.emplace_back();
    auto& esterno = percorsi.back();
    esterno.emplace_back(segmento(x - k - 3, y + 9, x - k, y + 9));
    piastra(k, [&](CEnte* e) { esterno.emplace_back(e); });
    esterno.emplace_back(segmento(x - k, y + 9, x - k - 2, y + 11));
    percorsi.emplace_back();
    auto& tondo = percorsi.back();
    tondo.emplace_back(segmento(x + 7, y + 9, x + 10 - k, y + 9));
    tondo.emplace_back(arco(x + 7, y + 9, 3 - k, 0, 360));
    tondo.emplace_back(segmento(x + 10 - k, y + 9, x + 7, y + 9));
    if (!conQuadro) return;
    percorsi.emplace_back();
    auto& quadro = percorsi.back();
    quadro.emplace_back(segmento(q0x + 3, q0y + 3, q0x + k, q0y + 3));
    quadro.emplace_back(segmento(q0x + k, q0y + 3, q0x + k, q0y + k));
    quadro.emplace_back(segmento(q0x + k, q0y + k, q0x + 6 - k, q0y + k));
    quadro.emplace_back(segmento(q0x + 6 - k, q0y + k, q0x + 6 - k, q0y + 6 - k));
    quadro.emplace_back(segmento(q0x + 6 - k, q0y + 6 - k, q0x + k, q0y + 6 - k));
    quadro.emplace_back(segmento(q0x + k, q0y + 6 - k, q0x + k, q0y + 3));
    quadro.emplace_back(segmento(q0x + k, q0y + 3, q0x + 3, q0y + 3));
}

// The guard of a cutting program on a sheet of n parts (half of them with a second hole: 2.5 n
// profiles): the parts read from the drawing's closed contours, then each kerf path (a kerf of 1,
// and 0 where the machine compensates) swept against them. Timed by hand around the check.
void BM_ControlloMateriale(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const double k = static_cast<double>(state.range(1)) / 1000;
    auto doc = DocumentoBench();
    std::vector<std::vector<std::unique_ptr<CEnte>>> percorsi;
    const int colonne = static_cast<int>(std::ceil(std::sqrt(n)));
    for (int i = 0; i < n; ++i)
        ParteControllata(*doc, (i % colonne) * 30.0, (i / colonne) * 24.0, i % 2 == 0, k, percorsi);
    int nominati = 0;
    for (auto _ : state) {
        const auto inizio = std::chrono::steady_clock::now();
        CMaterialePezzi materiale(MembriContorniTaglio(*doc), 0.001);
        nominati = 0;
        std::vector<CPuntoXYZ> punti;
        for (auto& p : percorsi) {
            punti.clear();
            CPuntoXYZ a;
            p.front()->PuntoIniziale(a);
            punti.push_back(a);
            for (auto& e : p) CMaterialePezzi::Corde(e.get(), punti);
            if (materiale.Incursione(punti, k) > 0) ++nominati;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count());
    }
    state.counters["profili"] = static_cast<double>(percorsi.size());
    state.counters["nominati"] = nominati;
}

// The thread's processor time in seconds: a shared machine's load does not count.
double TempoProcessore()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// "Scrive il CLF" on the nested sheet of n profiles with its holes on a layer of their own, after
// the plates' layer (each plate waits for its hole) or before it: kerf 0 (the machine
// compensates), written into the user's folder. Timed by hand around the write, in processor time.
void BM_ScriviCLFForiSulLoroLivello(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const bool foriPrima = state.range(1) != 0;
    CRapidiAutomatici::chiediKerf = [](double& k) {
        k = 0;
        return true;
    };
    CRapidiAutomatici::lanciaPostProcessor = [] { return 0; };
    CRapidiAutomatici::interrompiCLF = [] { return false; };
    // The user's CLF folder for the run, given back after it.
    const std::filesystem::path cartella = std::filesystem::temp_directory_path() / "vantrel_bench_clf";
    std::filesystem::create_directories(cartella);
    const CString radice = RadiceRegistro();
    const CString prima = LeggiRegistroStringa(radice, "", "PercorsoCLF", "", false);
    ScriviRegistroStringa(radice, cartella.string().c_str(), "PercorsoCLF", "");
    bool scritto = false;
    for (auto _ : state) {
        auto doc = DocumentoBench();
        doc->livelli.Add(new CLivello(1, "1", 0, 1, 0, LIVELLO_STANDARD));
        RiempiFoglioParti(*doc, n, true, foriPrima ? 1 : 0, foriPrima ? 0 : 1);
        CRapidiAutomatici r;
        const double inizio = TempoProcessore();
        scritto = r.ScriviCLF(doc.get(), 0.001, 1, 0);
        state.SetIterationTime(TempoProcessore() - inizio);
    }
    CRapidiAutomatici::chiediKerf = nullptr;
    CRapidiAutomatici::lanciaPostProcessor = nullptr;
    CRapidiAutomatici::interrompiCLF = nullptr;
    ScriviRegistroStringa(radice, prima, "PercorsoCLF", "");
    std::filesystem::remove_all(cartella);
    state.counters["profili"] = n;
    state.counters["scritto"] = scritto;
}

} // namespace

// Timed by hand around the run alone: making and freeing the drawing are not part of it.
BENCHMARK(BM_AttacchiAutomatici)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
// The whole sequence over 5,000 profiles stays within a few seconds.
BENCHMARK(BM_SequenzaAttacchi)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_Marcature)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidiAutomatici<FoglioAnnidato>)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidiAutomatici<Sparsi>)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidiAutomatici<ForiSenzaAttacco>)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriviCLFForiSulLoroLivello)->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
// A sheet of 2,000 parts (5,000 profiles) is checked well within 2 s.
BENCHMARK(BM_ControlloMateriale)->Args({2000, 1000})->Args({2000, 0})->Unit(benchmark::kMillisecond)->UseManualTime();
