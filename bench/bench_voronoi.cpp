// The Voronoi engine against Boost.Polygon's segment Voronoi diagram on the same shapes, and the
// offset drivers.
#include <benchmark/benchmark.h>

#include <boost/polygon/polygon.hpp>
#include <boost/polygon/voronoi.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "bench/PitturaQt.h"
#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CSegmento.h"
#include "geometry/CPuntoXYZ.h"
#include "platform/core/MemoriaGrande.h"
#include "profiles/CProfilo.h"
#include "voronoi/CVoronoi.h"
#include "voronoi/VoronoiDisegno.h"

namespace
{
// The allocator set as the program's start sets it.
const bool memoriaTenuta = (memoria::TieniMemoriaLiberata(), true);

// Each run timed by the steady clock around the work alone. PauseTiming and ResumeTiming read the
// CPU clock inside the timed span, and on a virtual machine that read is a system call of about
// 1.3 µs: a quarter of a 5 µs offset.
class Cronometro
{
public:
    void Avvia() { inizio = std::chrono::steady_clock::now(); }
    void Ferma(benchmark::State& stato)
    {
        stato.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count());
    }

private:
    std::chrono::steady_clock::time_point inizio;
};

// With VANTREL_IMPRONTA set, a fingerprint of the records and the traced axis (FNV-1a over their
// bits) becomes a counter, to check that a speed change leaves every output the same; the runs
// that print it are not for timing.
const bool improntaChiesta = std::getenv("VANTREL_IMPRONTA") != nullptr;

class ImprontaVoronoi
{
public:
    template <class T>
    void Aggiungi(const T& v)
    {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        for (unsigned char c : b) h = (h ^ c) * 16777619u;
    }
    template <class T, size_t N>
    void Aggiungi(const T (&v)[N])
    {
        for (const T& x : v) Aggiungi(x);
    }
    void Records(const CVoronoi& v)
    {
        for (int k = 0; k <= v.ultima; ++k) {
            const Bisettrice& b = v.bisettrici[k];
            Aggiungi(b.precedenteB), Aggiungi(b.precedenteA), Aggiungi(b.avanti), Aggiungi(b.indietro);
            Aggiungi(b.seguente), Aggiungi(b.gruppo), Aggiungi(b.distanzaApice), Aggiungi(b.distanzaTangenza);
            Aggiungi(b.tipo), Aggiungi(b.inizio), Aggiungi(b.distanzaInizio), Aggiungi(b.fine), Aggiungi(b.distanzaFine);
            Aggiungi(b.tipoA), Aggiungi(b.sitoA), Aggiungi(b.geometriaA), Aggiungi(b.tipoB), Aggiungi(b.sitoB);
            Aggiungi(b.geometriaB), Aggiungi(b.coefficienti), Aggiungi(b.latoA), Aggiungi(b.latoB);
        }
    }
    void Enti(CArrayEnti& enti)
    {
        for (int i = 0; i < enti.GetSize(); ++i) {
            CEnte* e = enti[i];
            CPuntoXYZ p;
            if (e->PuntoIniziale(p)) Aggiungi(p.x), Aggiungi(p.y);
            if (e->Centro(p)) Aggiungi(p.x), Aggiungi(p.y);
            if (e->PuntoFinale(p)) Aggiungi(p.x), Aggiungi(p.y);
        }
    }
    // 32 bits: a counter is a double.
    double Valore() const { return static_cast<double>(h); }

private:
    uint32_t h = 2166136261u;
};

struct Lato
{
    double x1, y1, x2, y2, bombatura;
    int contorno;
};

// A star-like outer polygon and a grid of holes, about n sides in all; with archi every third
// outer side bulges.
std::vector<Lato> Forma(int n, bool archi)
{
    std::mt19937 caso(7);
    std::uniform_real_distribution<double> u(-0.3, 0.3);
    const int buchi = n >= 5000 ? 100 : 16;
    const int latiBuco = n >= 5000 ? 80 : 30;
    const int fuori = n - buchi * latiBuco;
    std::vector<Lato> lati;
    auto anello = [&](double cx, double cy, double r0, double r1, int m, bool antiorario, int contorno) {
        std::vector<std::pair<double, double>> v;
        for (int i = 0; i < m; ++i) {
            const double a = 2 * M_PI * (i + u(caso)) / m;
            const double r = r0 + (r1 - r0) * (u(caso) + 0.3) / 0.6;
            v.emplace_back(std::round(cx + r * std::cos(a)), std::round(cy + r * std::sin(a)));
        }
        if (!antiorario) std::reverse(v.begin(), v.end());
        for (int i = 0; i < m; ++i) {
            const auto [x1, y1] = v[i];
            const auto [x2, y2] = v[(i + 1) % m];
            if (x1 == x2 && y1 == y2) continue;
            lati.push_back({x1, y1, x2, y2, archi && antiorario && i % 3 == 0 ? 0.02 : 0.0, contorno});
        }
    };
    anello(0, 0, 9000, 10000, fuori, true, 0);
    const int lato = static_cast<int>(std::sqrt(static_cast<double>(buchi)));
    int contorno = 1;
    for (int i = 0; i < lato; ++i)
        for (int j = 0; j < lato; ++j) {
            const double passo = 9000.0 / lato;
            anello(-4500 + passo * (i + 0.5), -4500 + passo * (j + 0.5), passo * 0.2, passo * 0.3, latiBuco, false,
                   contorno++);
        }
    return lati;
}

std::vector<CEnte*> Enti(const std::vector<Lato>& lati)
{
    std::vector<CEnte*> enti;
    for (const Lato& l : lati) {
        CEnte* e;
        if (l.bombatura == 0) {
            e = new CSegmento(l.x1, l.y1, 0, l.x2, l.y2, 0);
        } else {
            const double amp = 4 * std::atan(l.bombatura), corda = std::hypot(l.x2 - l.x1, l.y2 - l.y1);
            const double r = corda / (2 * std::sin(amp / 2)), h = r * std::cos(amp / 2);
            const double ux = (l.x2 - l.x1) / corda, uy = (l.y2 - l.y1) / corda;
            const double cx = (l.x1 + l.x2) / 2 - uy * h, cy = (l.y1 + l.y2) / 2 + ux * h;
            e = new CArco(cx, cy, 0, r, std::atan2(l.y1 - cy, l.x1 - cx), std::atan2(l.y2 - cy, l.x2 - cx));
        }
        e->marca = l.contorno;
        enti.push_back(e);
    }
    return enti;
}

void MotoreIntero(benchmark::State& stato, bool archi)
{
    const std::vector<Lato> lati = Forma(static_cast<int>(stato.range(0)), archi);
    Cronometro cronometro;
    for (auto _ : stato) {
        std::vector<CEnte*> enti = Enti(lati);
        CProfilo profilo;
        for (CEnte* e : enti) profilo.Add(e);
        CArrayEnti asse;
        // The engine's teardown is timed, as Boost.Polygon's diagram's is.
        cronometro.Avvia();
        bool ok;
        int n, record;
        {
            CVoronoi v;
            ok = v.Costruisci(profilo, nullptr) && v.Propaga(nullptr);
            n = ok ? v.TracciaOffset(0, 99999, asse, false) : -1;
            record = v.ultima + 1;
            if (improntaChiesta) {
                ImprontaVoronoi impronta;
                impronta.Records(v);
                impronta.Enti(asse);
                stato.counters["impronta"] = impronta.Valore();
            }
            // The sites stay the caller's.
            v.siti.RemoveAll();
        }
        cronometro.Ferma(stato);
        stato.counters["records"] = record;
        EliminaTuttiEnti(asse);
        for (CEnte* e : enti) delete e;
        if (n < 0) {
            stato.SkipWithError(ok ? "tracing failed" : "engine failed");
            break;
        }
    }
    stato.counters["sides"] = static_cast<double>(lati.size());
}

void BM_Voronoi_Segmenti(benchmark::State& s) { MotoreIntero(s, false); }

// The diagram alone, as Boost.Polygon's construct_voronoi makes it: the sites' contacts and the
// propagation, without tracing the axis into entities (BM_Voronoi_Segmenti's last step).
void BM_Voronoi_SegmentiDiagramma(benchmark::State& stato)
{
    const std::vector<Lato> lati = Forma(static_cast<int>(stato.range(0)), false);
    Cronometro cronometro;
    for (auto _ : stato) {
        std::vector<CEnte*> enti = Enti(lati);
        CProfilo profilo;
        for (CEnte* e : enti) profilo.Add(e);
        cronometro.Avvia();
        bool ok;
        int record;
        {
            CVoronoi v;
            ok = v.Costruisci(profilo, nullptr) && v.Propaga(nullptr);
            record = v.ultima + 1;
            if (improntaChiesta) {
                ImprontaVoronoi impronta;
                impronta.Records(v);
                stato.counters["impronta"] = impronta.Valore();
            }
            v.siti.RemoveAll();
        }
        cronometro.Ferma(stato);
        stato.counters["records"] = record;
        for (CEnte* e : enti) delete e;
        if (!ok) {
            stato.SkipWithError("engine failed");
            break;
        }
    }
    stato.counters["sides"] = static_cast<double>(lati.size());
}
void BM_Voronoi_SegmentiArchi(benchmark::State& s) { MotoreIntero(s, true); }

void BM_Boost_Segmenti(benchmark::State& stato)
{
    using Segmento = boost::polygon::segment_data<int>;
    std::vector<Segmento> segmenti;
    for (const Lato& l : Forma(static_cast<int>(stato.range(0)), false))
        segmenti.emplace_back(boost::polygon::point_data<int>(static_cast<int>(l.x1 * 1000), static_cast<int>(l.y1 * 1000)),
                              boost::polygon::point_data<int>(static_cast<int>(l.x2 * 1000), static_cast<int>(l.y2 * 1000)));
    for (auto _ : stato) {
        boost::polygon::voronoi_diagram<double> vd;
        boost::polygon::construct_voronoi(segmenti.begin(), segmenti.end(), &vd);
        benchmark::DoNotOptimize(vd.vertices().size());
    }
}

// A closed profile of n vertices alternating segments and arcs: teeth 10 deep, about one unit
// apart on the larger ones (narrower teeth would let an arc cross its neighbour and the profile
// cross itself).
CProfilo* ProfiloArchi(int n)
{
    CProfilo* p = new CProfilo;
    std::vector<Lato> lati;
    const double base = std::max(90.0, 0.16 * n);
    for (int i = 0; i < n; ++i) {
        const double a1 = 2 * M_PI * i / n, a2 = 2 * M_PI * (i + 1) / n;
        const double r1 = i % 2 ? base : base + 10, r2 = (i + 1) % 2 ? base : base + 10;
        lati.push_back({r1 * std::cos(a1), r1 * std::sin(a1), r2 * std::cos(a2), r2 * std::sin(a2), i % 2 ? 0.05 : 0.0, 0});
    }
    for (CEnte* e : Enti(lati)) p->Add(e);
    p->Ricalcola(TOLLERANZA_GEOMETRICA);
    return p;
}

// dopoPittura: each run after a small paint through Qt, as a command runs after GUI code.
void OffsetGruppo(benchmark::State& stato, bool dopoPittura)
{
    CProfilo* p = ProfiloArchi(static_cast<int>(stato.range(0)));
    CArrayProfili gruppo;
    gruppo.Add(p);
    CVoronoi motore;
    Cronometro cronometro;
    for (auto _ : stato) {
        if (dopoPittura) DipingiConQt();
        CArrayEnti r;
        cronometro.Avvia();
        const int esito = CalcolaVoronoiGruppo(&motore, 0, -3, gruppo, r, false, false, false);
        cronometro.Ferma(stato);
        EliminaTuttiEnti(r);
        if (esito <= 0) {
            stato.SkipWithError("no offset");
            break;
        }
    }
    stato.SetItemsProcessed(stato.iterations() * stato.range(0));
    p->EliminaEnti();
    delete p;
}

void BM_OffsetGruppo(benchmark::State& s) { OffsetGruppo(s, false); }
void BM_OffsetGruppoDopoPittura(benchmark::State& s) { OffsetGruppo(s, true); }

// The document's entry (orientation, nesting) and the group driver, after a small paint through Qt.
void BM_CalcolaVoronoiDopoPittura(benchmark::State& stato)
{
    CProfilo* p = ProfiloArchi(static_cast<int>(stato.range(0)));
    CArrayProfili profili;
    profili.Add(p);
    CVantrelDoc d;
    CVoronoi motore;
    Cronometro cronometro;
    for (auto _ : stato) {
        DipingiConQt();
        CArrayEnti r;
        cronometro.Avvia();
        const int esito = d.CalcolaVoronoi(&motore, 0, -3, profili, r, false, false, false);
        cronometro.Ferma(stato);
        EliminaTuttiEnti(r);
        if (esito <= 0) {
            stato.SkipWithError("no offset");
            break;
        }
    }
    stato.SetItemsProcessed(stato.iterations() * stato.range(0));
    p->EliminaEnti();
    delete p;
}

// The centre line of a profile, after a small paint through Qt; the profile is used up by each run.
void BM_LineaCentraleDopoPittura(benchmark::State& stato)
{
    CVantrelDoc d;
    Cronometro cronometro;
    for (auto _ : stato) {
        CArrayProfili profili;
        CProfilo* p = ProfiloArchi(static_cast<int>(stato.range(0)));
        // The members stay ours: the call deletes the profile, not them.
        std::vector<CEnte*> membri(p->GetData(), p->GetData() + p->GetSize());
        profili.Add(p);
        DipingiConQt();
        CArrayEnti r;
        cronometro.Avvia();
        const int esito = d.LineaCentraleVoronoi(profili, 0, r);
        cronometro.Ferma(stato);
        EliminaTuttiEnti(r);
        for (CEnte* e : membri) delete e;
        if (esito <= 0) {
            stato.SkipWithError("no centre line");
            break;
        }
    }
    stato.SetItemsProcessed(stato.iterations() * stato.range(0));
}

void BM_OffsetDaMotore(benchmark::State& stato)
{
    CProfilo* p = ProfiloArchi(static_cast<int>(stato.range(0)));
    CVoronoi motore;
    if (!motore.Costruisci(*p, nullptr) || !motore.Propaga(nullptr)) stato.SkipWithError("engine failed");
    Cronometro cronometro;
    for (auto _ : stato) {
        CArrayEnti r;
        cronometro.Avvia();
        motore.EstraiAnelli(3, r, 0, nullptr);
        cronometro.Ferma(stato);
        EliminaTuttiEnti(r);
    }
    stato.SetItemsProcessed(stato.iterations() * stato.range(0));
    motore.siti.RemoveAll();
    p->EliminaEnti();
    delete p;
}

void OffsetProfilo(benchmark::State& stato, bool dopoPittura)
{
    CProfilo* p = ProfiloArchi(static_cast<int>(stato.range(0)));
    Cronometro cronometro;
    for (auto _ : stato) {
        if (dopoPittura) DipingiConQt();
        cronometro.Avvia();
        CProfilo* o = p->Offset(-3, 0, true, false, false);
        cronometro.Ferma(stato);
        if (o) {
            o->EliminaEnti();
            delete o;
        }
    }
    stato.SetItemsProcessed(stato.iterations() * stato.range(0));
    p->EliminaEnti();
    delete p;
}
void BM_OffsetProfilo(benchmark::State& s) { OffsetProfilo(s, false); }
void BM_OffsetProfiloDopoPittura(benchmark::State& s) { OffsetProfilo(s, true); }
} // namespace

BENCHMARK(BM_Voronoi_Segmenti)->Arg(1000)->Arg(3000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Voronoi_SegmentiDiagramma)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Boost_Segmenti)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Voronoi_SegmentiArchi)->Arg(1000)->Arg(3000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetGruppo)->Arg(6)->Arg(16000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OffsetGruppoDopoPittura)->Arg(6)->Arg(16000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalcolaVoronoiDopoPittura)->Arg(6)->Arg(16000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineaCentraleDopoPittura)->Arg(6)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OffsetDaMotore)->Arg(6)->Arg(16000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OffsetProfilo)->Arg(6)->Arg(16000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OffsetProfiloDopoPittura)->Arg(6)->Arg(16000)->UseManualTime()->Unit(benchmark::kMicrosecond);
