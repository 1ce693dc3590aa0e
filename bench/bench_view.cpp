// The drawing view's costs on a 1920×1080 buffer: a full redraw in the view's layer order, a
// zoomed view (the box of 1% of the extents, widened to the buffer's shape: about 3% of the
// entities) and a window of 1% of the drawing's area (both drawn from the layers' spatial index),
// a frame's fixed costs (the background gradient and the buffer's copy onto the window), a
// rubber-band step (an XOR rectangle drawn and taken back) and the tooltip's entity search.
// "in vista" counts the entities each view shows.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "bench/DisegnoMisto.h"
#include "document/IndiceEnti.h"
#include "geometry/CScala.h"
#include "integration/Sfondo.h"
#include "platform/gdi/CDC.h"

namespace {

struct Buffer
{
    Buffer()
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, 1920, 1080);
        vecchia = dc.SelectObject(&bitmap);
    }
    ~Buffer() { dc.SelectObject(vecchia); }
    CDC dc;
    CBitmap bitmap;
    CBitmap* vecchia = nullptr;
    const CRect r{0, 0, 1920, 1080};
};

// One drawing per size, kept across benchmarks (a million entities take seconds to make).
CVantrelDoc& Disegno(int enti)
{
    static int fatti = 0;
    static CVantrelDoc* d = nullptr;
    if (fatti != enti) {
        delete d;
        d = new CVantrelDoc;
        RiempiDisegno(*d, enti, false);
        d->livelloCorrente = d->livelli[0];
        fatti = enti;
    }
    return *d;
}

// The share of the drawing's extents around its centre (1 the whole drawing).
CScala Vista(CVantrelDoc& d, double quota)
{
    const CQuadrotto t = d.IngombroTotale(false);
    const double k = std::sqrt(quota) / 2;
    const CPuntoXYZ c = t.Centro();
    CScala s;
    s.ImpostaEstensione(CQuadrotto(c.x - t.Larghezza() * k, c.y - t.Altezza() * k, c.x + t.Larghezza() * k,
                                   c.y + t.Altezza() * k));
    s.ImpostaFinestra(CRect(0, 0, 1920, 1080), TRUE);
    s.AggiornaAreaVisibile();
    return s;
}

// A window onto that share of the drawing's area, shaped like the buffer: the share the
// buffer shows (the box above is widened to the buffer's shape, showing about three times more).
CScala VistaDellaQuota(CVantrelDoc& d, double quota)
{
    const CQuadrotto t = d.IngombroTotale(false);
    const double l = std::sqrt(quota * t.Larghezza() * t.Altezza() * 1920.0 / 1080.0), a = l * 1080.0 / 1920.0;
    const CPuntoXYZ c = t.Centro();
    CScala s;
    s.ImpostaEstensione(CQuadrotto(c.x - l / 2, c.y - a / 2, c.x + l / 2, c.y + a / 2));
    s.ImpostaFinestra(CRect(0, 0, 1920, 1080), TRUE);
    s.AggiornaAreaVisibile();
    return s;
}

// Entities whose extents meet the visible area: what the view shows.
double EntiInVista(CVantrelDoc& d, const CScala& s)
{
    const CQuadrotto v = s.AreaVisibile();
    double n = 0;
    for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i)
        for (INT_PTR k = 0; k < d.livelli[i]->enti.GetSize(); ++k) {
            const CQuadrotto& q = d.livelli[i]->enti[k]->ingombro;
            n += !(q.xmax < v.xmin || q.xmin > v.xmax || q.ymax < v.ymin || q.ymin > v.ymax);
        }
    return n;
}

// The paint's layer order: hatches of every layer, then every other kind.
void DisegnaComeLaVista(CVantrelDoc& d, CDC* dc, const CScala& s)
{
    for (int maschera : {0x400, 0xBFF})
        for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i) d.livelli[i]->Disegna(dc, s, d.livelloCorrente, maschera);
}

void Ridisegno(benchmark::State& stato, double quota, bool formaBuffer = false)
{
    CVantrelDoc& d = Disegno(static_cast<int>(stato.range(0)));
    const CScala s = formaBuffer ? VistaDellaQuota(d, quota) : Vista(d, quota);
    stato.counters["in vista"] = EntiInVista(d, s);
    Buffer b;
    DisegnaComeLaVista(d, &b.dc, s); // the indexes are built once, outside the timing
    for (auto _ : stato) {
        b.dc.FillSolidRect(&b.r, RGB(0, 0, 0));
        DisegnaComeLaVista(d, &b.dc, s);
        benchmark::DoNotOptimize(b.dc.GetPixel(960, 540));
    }
}

void RidisegnoCompleto(benchmark::State& stato) { Ridisegno(stato, 1.2); }
void RidisegnoZoomato(benchmark::State& stato) { Ridisegno(stato, 0.01); }
// 1% of the drawing's area on the buffer.
void RidisegnoUnPercento(benchmark::State& stato) { Ridisegno(stato, 0.01, true); }
// The same view through the plain scan, for comparison.
void RidisegnoZoomatoScansione(benchmark::State& stato)
{
    const INT_PTR prima = SogliaIndiceEnti();
    SogliaIndiceEnti() = INT_PTR(1) << 40;
    Ridisegno(stato, 0.01);
    SogliaIndiceEnti() = prima;
}

// A frame's fixed costs in the view: the background gradient over the whole buffer (the
// program's default) and the buffer's copy onto the window.
void FondoECopia(benchmark::State& stato)
{
    Buffer b, finestra;
    for (auto _ : stato) {
        RiempiSfumato(&b.dc, b.r, TRUE, RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 128), TRUE);
        finestra.dc.BitBlt(0, 0, 1920, 1080, &b.dc, 0, 0, SRCCOPY);
        benchmark::DoNotOptimize(finestra.dc.GetPixel(960, 540));
    }
}

void PassoElastico(benchmark::State& stato)
{
    Buffer b;
    b.dc.FillSolidRect(&b.r, RGB(0, 0, 0));
    CPen penna(PS_DOT, 1, RGB(128, 128, 128));
    CPen* prima = b.dc.SelectObject(&penna);
    b.dc.SelectStockObject(NULL_BRUSH);
    b.dc.SetROP2(R2_XORPEN);
    int k = 0;
    for (auto _ : stato) {
        // The previous rectangle taken back, the new one drawn.
        const CRect r(200 + k % 50, 150, 1400 + k % 70, 900);
        b.dc.Rectangle(&r);
        b.dc.Rectangle(&r);
        ++k;
    }
    b.dc.SelectObject(prima);
}

void CercaEnteSuggerimento(benchmark::State& stato)
{
    CVantrelDoc& d = Disegno(static_cast<int>(stato.range(0)));
    const CScala s = Vista(d, 0.01);
    const CQuadrotto area = s.AreaVisibile();
    int k = 0;
    for (auto _ : stato) {
        CPuntoXYZ p(area.xmin + area.Larghezza() * ((k * 37) % 100) / 100.0,
                    area.ymin + area.Altezza() * ((k * 61) % 100) / 100.0);
        benchmark::DoNotOptimize(d.CercaEnte(p, &area, TUTTI_I_TIPI, CERCA_PUNTO_STESSO, false, -1, false, false, 0, 0, -1));
        ++k;
    }
}

} // namespace

BENCHMARK(RidisegnoCompleto)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RidisegnoZoomato)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RidisegnoUnPercento)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RidisegnoZoomatoScansione)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FondoECopia)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PassoElastico)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(CercaEnteSuggerimento)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Fonts need the application object.
int main(int argc, char** argv)
{
    QGuiApplication applicazione(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
