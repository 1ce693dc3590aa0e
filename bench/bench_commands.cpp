// The command engine on large drawings: nearest snaps and picks, the automatic snap's
// neighbourhood, a mouse move with a rubber band, the continuity check; a Boost R-tree on the
// same boxes as the peer an index is measured against.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include "blocks/CBlocco.h"
#include "commands/CGestoreComandi.h"
#include "commands/RegistroComandi.h"
#include "commands/VistaComandi.h"
#include "commands/catalogue/Catalogo.h"
#include "document/CVantrelDoc.h"
#include "document/IndiceEnti.h"
#include "entities/CSegmento.h"

namespace {

// A view with no window: counts what it is asked to draw.
class VistaMuta : public CVistaComandi
{
public:
    // The document pointer is borrowed: the benchmarks declare the owning unique_ptr before the
    // view, so the view is destroyed first.
    explicit VistaMuta(CVantrelDoc* d, CQuadrotto v) : doc(d), visibile(v) {}
    const CScala& ScalaVista() const override { return scala; }
    CVantrelDoc* GetDocument() const override { return doc; }
    CWnd* FinestraVista() override { return nullptr; }
    void DisegnaLineaXor(CPuntoXYZ, CPuntoXYZ, int) override { ++disegni; }
    void DisegnaRettangoloXor(CPuntoXYZ, CPuntoXYZ, int, int) override { ++disegni; }
    void DisegnaFrecciaXor(CPuntoXYZ, CPuntoXYZ) override { ++disegni; }
    void DisegnaCroce(CPuntoXYZ) override { ++disegni; }
    void DisegnaCerchioXor(CPuntoXYZ, double) override { ++disegni; }
    void DisegnaTestoXor(const char*, CPuntoXYZ) override { ++disegni; }
    void EvidenziaEnte(CEnte*, int) override { ++disegni; }
    void ImpostaCursore() override {}
    void AggiungiMarcatore(CPuntoXYZ) override {}
    // Returns the plain distance without counting a drawing, so disegni holds calls to the shape
    // and highlight methods and leaves out markers, labels and distances.
    double MostraDistanza(CPuntoXYZ a, CPuntoXYZ b) override { return a.DistanzaPiana(b); }
    void ScriviEtichetta(CPuntoXYZ, const char*, int) override {}
    bool Annulla(int) override { return false; }
    void Ridisegna() override {}
    CQuadrotto RettangoloVisibile() const override { return visibile; }
    // The pick square has a fixed side of 2 drawing units whatever the view's width: around
    // (10000, 10000) it runs from 9999 to 10001 on both axes.
    CQuadrotto AreaPick(CPuntoXYZ p) const override { return CQuadrotto(p.x - 1, p.y - 1, p.x + 1, p.y + 1); }
    bool HaCattura() const override { return false; }
    bool MovimentoInAttesa() const override { return false; }
    CVantrelDoc* doc;
    CQuadrotto visibile;
    CScala scala;
    long disegni = 0;
};

// n short segments scattered over a square of side lato, on one layer.
std::unique_ptr<CVantrelDoc> Disegno(int n, double lato)
{
    auto d = std::make_unique<CVantrelDoc>(false, false, false, false, false, false);
    d->DeleteContents();
    d->livelli.Add(new CLivello(0, "L0", 0, 1, 0, LIVELLO_STANDARD));
    d->livelloCorrente = d->livelli[0];
    d->annulla.SetEnabled(false);
    // The fixed seed gives the same segments for the same n and side, so a row with the index and
    // a row with the scan search one identical drawing.
    std::mt19937 caso(7);
    std::uniform_real_distribution<double> u(0, lato);
    for (int i = 0; i < n; ++i) {
        // Two declarators are evaluated in order, x before y. Drawn as two arguments of one call,
        // the numbers could be taken in either order and the drawing would depend on the compiler.
        const double x = u(caso), y = u(caso);
        d->AggiungiEnte(new CSegmento(CPuntoXYZ(x, y), CPuntoXYZ(x + 1, y + 0.5)));
    }
    return d;
}

// Second argument 1: every layer scanned, as before the index.
struct SogliaBench
{
    // SogliaIndiceEnti() returns a reference to a value shared by the whole process. The
    // initializer saves it before the body may overwrite it.
    explicit SogliaBench(bool scansione) : prima(SogliaIndiceEnti())
    {
        // 2^40 is far above any layer size used here, so no layer reaches the threshold. The cast
        // comes before the shift because a 32-bit int cannot be shifted by 40.
        if (scansione) SogliaIndiceEnti() = INT_PTR(1) << 40;
    }
    // Puts the threshold back when the benchmark returns, since the next benchmark runs in the
    // same process and would otherwise inherit the scan.
    ~SogliaBench() { SogliaIndiceEnti() = prima; }
    INT_PTR prima;
};

// Times one snap search from the centre of the drawing. The mode and the width of the view are
// parameters, so the same search runs with the whole drawing in view or a small part of it.
void Aggancio(benchmark::State& stato, int modo, double vista)
{
    const int n = static_cast<int>(stato.range(0));
    SogliaBench soglia(stato.range(1) != 0);
    const double lato = 20000;
    auto d = Disegno(n, lato);
    CGestoreComandi g;
    // The view is centred on the cursor point: a width of 200 gives 9900 to 10100 on both axes,
    // and 20000 gives the full 0 to 20000.
    VistaMuta v(d.get(), CQuadrotto(lato / 2 - vista / 2, lato / 2 - vista / 2, lato / 2 + vista / 2, lato / 2 + vista / 2));
    g.ImpostaComando(40100);
    g.AggiungiPasso(PASSO_PUNTO);
    g.Documento = d.get();
    g.Vista = &v;
    g.BasePunto = modo;
    // The index is built by the first search, measured on its own below.
    g.PuntiPasso[0] = CPuntoXYZ(lato / 2, lato / 2);
    g.Aggancia(false);
    for (auto _ : stato) {
        // The point is set again on each pass, because the search works on PuntiPasso[0] and a
        // snapped result left there would make the next pass start from another place.
        g.PuntiPasso[0] = CPuntoXYZ(lato / 2, lato / 2);
        benchmark::DoNotOptimize(g.Aggancia(false));
    }
}

void FineEnteTuttaVista(benchmark::State& s) { Aggancio(s, BP_FINE_ENTE, 20000); }
// A 200-unit view covers 1/10,000 of the drawing's area, so about 100 of 1,000,000 segments lie in
// it, and about one of 10,000.
void FineEnteZoom(benchmark::State& s) { Aggancio(s, BP_FINE_ENTE, 200); }
void Gravitato(benchmark::State& s) { Aggancio(s, BP_GRAVITATO, 20000); }
BENCHMARK(FineEnteTuttaVista)
    ->Args({10000, 0})->Args({100000, 0})->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(FineEnteZoom)
    ->Args({10000, 0})->Args({100000, 0})->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(Gravitato)->Args({100000, 0})->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

void IndiceCostruzione(benchmark::State& stato)
{
    auto d = Disegno(static_cast<int>(stato.range(0)), 20000);
    CLivello* l = d->livelli[0];
    for (auto _ : stato) {
        // Marks the geometry as changed so that Indice() has to build again. Without it the passes
        // after the first could be handed the index already built.
        GeometriaEntiCambiata();
        benchmark::DoNotOptimize(&l->Indice());
    }
}
BENCHMARK(IndiceCostruzione)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A window taking about 1,000 of the entities (each pass selects them, the next clears them).
void SelezioneFinestra(benchmark::State& stato)
{
    const int n = static_cast<int>(stato.range(0));
    SogliaBench soglia(stato.range(1) != 0);
    auto d = Disegno(n, 20000);
    // The side shrinks as n grows to keep the expected catch at 1,000. For n = 1,000,000 it is
    // about 632.5, an area of 400,000 at 0.0025 segments per square unit.
    const double lato = 20000 * std::sqrt(1000.0 / n);
    FinestraSelezione f;
    f.finestra = CQuadrotto(5000, 5000, 5000 + lato, 5000 + lato);
    // Two untimed passes keep the first search's preparation out of the figures and let the loop
    // start from a drawing that already has a selection to clear.
    d->SelezionaFinestra(f);
    d->SelezionaFinestra(f);
    int presi = 0;
    for (auto _ : stato) presi = d->SelezionaFinestra(f);
    stato.counters["presi"] = presi;
}
BENCHMARK(SelezioneFinestra)->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

// The automatic snap asked at the middle of a 1000 × 1000 view of the drawing.
void MisuraCercaVicino(benchmark::State& stato, CVantrelDoc* d)
{
    CGestoreComandi g;
    VistaMuta v(d, CQuadrotto(0, 0, 1000, 1000));
    g.ImpostaComando(40100);
    g.AggiungiPasso(PASSO_PUNTO);
    g.Documento = d;
    g.Vista = &v;
    for (auto _ : stato) {
        // The three arguments are made anew on each pass, so that nothing a search writes into
        // them carries over to the next.
        CPuntoXYZ p(500, 500);
        CEnte* e = nullptr;
        int tipo = BP_AUTOMATICO;
        g.CercaVicino(p, e, tipo);
        benchmark::DoNotOptimize(e);
    }
}

// About a thousand entities in view of the automatic snap's square.
void CercaVicino(benchmark::State& stato)
{
    SogliaBench soglia(stato.range(1) != 0);
    // The side equals the view's, so the whole drawing is in view and n sets the density: 0.001
    // segments per square unit for 1,000, 0.1 for 100,000.
    auto d = Disegno(static_cast<int>(stato.range(0)), 1000);
    MisuraCercaVicino(stato, d.get());
}
BENCHMARK(CercaVicino)->Args({1000, 0})->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

void MuoviCursoreConElastico(benchmark::State& stato)
{
    auto d = Disegno(1000, 1000);
    ComportamentoComando linea;
    linea.avvia = [](CGestoreComandi& g) { g.AggiungiPasso(PASSO_PUNTO).AggiungiPasso(PASSO_PUNTO); };
    // The lambdas capture nothing and get the manager and view as arguments, so the registered
    // command holds no reference to this function's locals after it returns.
    linea.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool) {
        if (i == 0) v->DisegnaLineaXor(g.PuntiPasso[1], g.PuntiPasso[0], 0);
    };
    RegistraComando(40101, linea);
    CGestoreComandi g;
    g.BasePunto = BP_CURSORE;
    VistaMuta v(d.get(), CQuadrotto(0, 0, 1000, 1000));
    g.AvviaComando(40101);
    // The click supplies the first of the two points. The moves below then come while the second
    // is awaited, which is when the rubber band has a fixed end to start from.
    g.ClicSinistro(&v, CPuntoXYZ(10, 10));
    double x = 0;
    for (auto _ : stato) {
        // The cursor advances half a unit per pass (100.5, 101, 101.5), so no move repeats the
        // position before it.
        x += 0.5;
        g.MuoviCursore(&v, CPuntoXYZ(100 + x, 200), false);
    }
    // kAvgIterations divides the total by the number of passes. The total runs from the view's
    // creation, so anything drawn by the opening click is in it too.
    stato.counters["disegni/mossa"] = benchmark::Counter(static_cast<double>(v.disegni), benchmark::Counter::kAvgIterations);
}
BENCHMARK(MuoviCursoreConElastico)->Unit(benchmark::kMicrosecond);

void VerificaContinuita(benchmark::State& stato)
{
    // 200,000 segments over a side of 100,000 leave about 50,000 square units to each, so ends
    // that meet are rare.
    auto d = Disegno(static_cast<int>(stato.range(0)), 100000);
    CGestoreComandi g;
    VistaMuta v(d.get(), CQuadrotto(0, 0, 100000, 100000));
    for (auto _ : stato) benchmark::DoNotOptimize(g.VerificaContinuita(&v, false, nullptr, nullptr));
}
BENCHMARK(VerificaContinuita)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The lead-in sequence of 10,000 square profiles: outlines each holding the given number of holes
// (second argument), nearest the origin first, holes before their outline.
void SequenzaProfiliAttacchi(benchmark::State& stato)
{
    const int n = static_cast<int>(stato.range(0)), fori = static_cast<int>(stato.range(1));
    auto d = Disegno(0, 1);
    // Adds a closed square as four separate segments. The index (i + 1) % 4 brings the last one
    // from p[3] back to p[0], and shared corners use the same values, so they coincide exactly.
    auto quadrato = [&](double x, double y, double lato) {
        const CPuntoXYZ p[4] = {{x, y}, {x + lato, y}, {x + lato, y + lato}, {x, y + lato}};
        for (int i = 0; i < 4; ++i) d->AggiungiEnte(new CSegmento(p[i], p[(i + 1) % 4]));
    };
    // An outline and its holes count together: 10,000 with 99 holes gives 100 outlines, and with
    // 9,999 holes a single one. In the argument sets below the division is exact, so the squares
    // total n.
    const int contorni = n / (fori + 1);
    // Cells of 10 units per side of the outline, one more than the holes need: 99 holes give 10 +
    // 1 = 11, a side of 110. With no holes it is 1, which also keeps the divisions by lato valid.
    const int lato = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(fori)))) + 1;
    const int perRiga = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(contorni))));
    for (int c = 0; c < contorni; ++c) {
        // Outlines stand 20 units apart. The extra 0.001 * c gives those in one column slightly
        // different x values: with 10 per row, outline 10 starts at 0.01 instead of 0.
        const double x0 = (c % perRiga) * (lato * 10.0 + 20) + 0.001 * c, y0 = (c / perRiga) * (lato * 10.0 + 20);
        quadrato(x0, y0, lato * 10.0);
        // A hole of side 6 placed 2 units into its 10-unit cell stays 4 from its neighbours and at
        // least 2 from the outline. With lato 11 the last column spans 102 to 108 of 110.
        for (int h = 0; h < fori; ++h) quadrato(x0 + 2 + (h % lato) * 10, y0 + 2 + (h / lato) * 10, 6);
    }
    CGestoreComandi g;
    VistaMuta v(d.get(), CQuadrotto(0, 0, 1000, 1000));
    g.Documento = d.get();
    g.Vista = &v;
    for (auto _ : stato) {
        g.SequenzaProfili = true;
        g.CostruisciSequenzaProfili(nullptr);
        benchmark::DoNotOptimize(g.ProfiliSequenza.size());
    }
    stato.counters["profili"] = static_cast<double>(g.ProfiliSequenza.size());
}
// The last two sets both put all holes in a single outline, at 10,000 and 2,500 squares, so their
// times show how the cost grows when the count is four times larger.
BENCHMARK(SequenzaProfiliAttacchi)
    ->Args({10000, 0})
    ->Args({10000, 99})
    ->Args({10000, 9999})
    ->Args({2500, 2499})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The automatic snap's neighbourhood over one block of many members, the cursor over it.
void CercaVicinoBlocco(benchmark::State& stato)
{
    auto d = Disegno(0, 1);
    const int n = static_cast<int>(stato.range(0));
    std::mt19937 caso(3);
    std::uniform_real_distribution<double> u(0, 1000);
    auto* b = new CBlocco("grande", 0, 0);
    for (int i = 0; i < n; ++i) {
        const double x = u(caso), y = u(caso);
        b->AggiungiEnte(new CSegmento(CPuntoXYZ(x, y), CPuntoXYZ(x + 4, y + 2)));
    }
    // Called once after the last member and before the block enters the document, so that what it
    // computes from the members takes in all of them.
    b->Ricalcola();
    // The layer holds this one entity, so the work being timed lies among the block's members, not
    // in choosing between entities of the layer.
    d->AggiungiEnte(b);
    MisuraCercaVicino(stato, d.get());
}
BENCHMARK(CercaVicinoBlocco)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using PuntoB = bg::model::point<double, 2, bg::cs::cartesian>;
using Scatola = bg::model::box<PuntoB>;
using Voce = std::pair<Scatola, int>;

// Builds the R-tree's input from the same generated drawing. Boxes are copied out with the
// entity's position in the layer, so the result stays valid after the document is destroyed on
// return.
std::vector<Voce> Scatole(int n, double lato)
{
    auto d = Disegno(n, lato);
    std::vector<Voce> voci;
    voci.reserve(static_cast<size_t>(n));
    CLivello* l = d->livelli[0];
    for (INT_PTR i = 0; i < l->enti.GetSize(); ++i) {
        const CQuadrotto q = l->enti[i]->Estensione();
        voci.emplace_back(Scatola(PuntoB(q.xmin, q.ymin), PuntoB(q.xmax, q.ymax)), static_cast<int>(i));
    }
    return voci;
}

void RTreeCostruzione(benchmark::State& stato)
{
    const auto voci = Scatole(static_cast<int>(stato.range(0)), 20000);
    for (auto _ : stato) {
        // The range constructor packs the tree in bulk instead of inserting boxes one by one. The
        // tree lives inside the loop body, so its destruction is timed as well.
        bgi::rtree<Voce, bgi::rstar<16>> albero(voci.begin(), voci.end());
        benchmark::DoNotOptimize(albero.size());
    }
}
BENCHMARK(RTreeCostruzione)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

void RTreeVicino(benchmark::State& stato)
{
    const auto voci = Scatole(static_cast<int>(stato.range(0)), 20000);
    bgi::rtree<Voce, bgi::rstar<16>> albero(voci.begin(), voci.end());
    for (auto _ : stato) {
        std::vector<Voce> trovati;
        // Asks for one neighbour of (10000, 10000), the point Aggancio searches from. Distance is
        // measured to the boxes, not to the segments inside them.
        albero.query(bgi::nearest(PuntoB(10000, 10000), 1), std::back_inserter(trovati));
        benchmark::DoNotOptimize(trovati.data());
    }
}
BENCHMARK(RTreeVicino)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void RTreeFinestra(benchmark::State& stato)
{
    const int n = static_cast<int>(stato.range(0));
    const auto voci = Scatole(n, 20000);
    bgi::rtree<Voce, bgi::rstar<16>> albero(voci.begin(), voci.end());
    const double lato = 20000 * std::sqrt(1000.0 / n);
    // The same window as SelezioneFinestra, so the two times can be set side by side. The
    // intersects test also accepts boxes that cross the border.
    const Scatola f(PuntoB(5000, 5000), PuntoB(5000 + lato, 5000 + lato));
    for (auto _ : stato) {
        std::vector<Voce> trovati;
        albero.query(bgi::intersects(f), std::back_inserter(trovati));
        benchmark::DoNotOptimize(trovati.data());
    }
}
BENCHMARK(RTreeFinestra)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

// The catalogue's move with every entity of a large drawing selected: past the tracing limit a
// mouse move draws only the extents box.
void SpostaMilioneSelezionati(benchmark::State& stato)
{
    auto d = Disegno(static_cast<int>(stato.range(0)), 20000);
    d->SelezionaEnti(true, false, false, TUTTI_I_TIPI, false, false, 0, 0);
    d->AggiornaSelezione(false);
    // The catalogue has to be registered before AvviaComando, which receives a command number and
    // nothing else. For the same reason the view and document are set on the manager first.
    RegistraCatalogo();
    CGestoreComandi g;
    g.BasePunto = BP_CURSORE;
    VistaMuta v(d.get(), CQuadrotto(0, 0, 20000, 20000));
    g.Vista = &v;
    g.Documento = d.get();
    g.AvviaComando(ID_SPOSTA);
    g.ClicSinistro(&v, CPuntoXYZ(10, 10));
    double x = 0;
    for (auto _ : stato) {
        x += 0.5;
        g.MuoviCursore(&v, CPuntoXYZ(100 + x, 200), false);
    }
    // Reports how many entities were really selected, so a run that moved fewer than n shows in
    // the results.
    stato.counters["selezionati"] = d->contaSelezionati;
}
BENCHMARK(SpostaMilioneSelezionati)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The idle command's window taking about 1,000 of the entities: press, release, recount (each
// pass clears what the previous one took).
void FinestraCatalogo(benchmark::State& stato)
{
    const int n = static_cast<int>(stato.range(0));
    auto d = Disegno(n, 20000);
    RegistraCatalogo();
    CGestoreComandi g;
    g.BasePunto = BP_CURSORE;
    VistaMuta v(d.get(), CQuadrotto(0, 0, 20000, 20000));
    const double lato = 20000 * std::sqrt(1000.0 / n);
    // The press and release corners span the window SelezioneFinestra uses, here reached through
    // the mouse handling of the command.
    const CPuntoXYZ da(5000, 5000), a(5000 + lato, 5000 + lato);
    g.AvviaComando(ID_SELEZIONE_SINGOLA);
    // One untimed press and release comes first, so the timed passes start with a previous
    // selection to clear and the first search's preparation behind them.
    g.ClicSinistro(&v, da);
    g.RilascioSinistro(&v, a, false, true);
    for (auto _ : stato) {
        g.ClicSinistro(&v, da);
        g.RilascioSinistro(&v, a, false, true);
    }
    stato.counters["presi"] = d->contaSelezionati;
}
BENCHMARK(FinestraCatalogo)->Arg(1000000)->Unit(benchmark::kMillisecond);
