// The drawing view's costs on a 1920×1080 buffer: a full redraw in the view's layer order, a
// zoomed view (the box of 1% of the extents, widened to the buffer's shape: about 3% of the
// entities) and a window of 1% of the drawing's area (both drawn from the layers' spatial index),
// a frame's fixed costs (the background gradient and the buffer's copy onto the window), a
// rubber-band step (an XOR rectangle drawn and taken back) and the tooltip's entity search; the full
// redraw and the 1% window again with every entity highlighted (the selection pen).
// "in vista" counts the entities each view shows. VistaUnPercento paints that window through the
// view itself: background, layers, scale bar and the copy onto the window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "bench/DisegnoMisto.h"
#include "bench/ProfiloMisura.h"
#include "commands/view/CVantrelView.h"
#include "document/IndiceEnti.h"
#include "geometry/CScala.h"
#include "integration/Sfondo.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DCRegistratore.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CWinApp.h"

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
    // Texts without their background boxes, as the view paints them.
    const int modo = dc->SetBkMode(TRANSPARENT);
    for (int maschera : {0x400, 0xBFF})
        for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i) d.livelli[i]->Disegna(dc, s, d.livelloCorrente, maschera);
    dc->SetBkMode(modo);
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
// The same views with every entity highlighted: the selection pen instead of each entity's own.
void Evidenziati(CVantrelDoc& d, bool acceso)
{
    for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i)
        for (INT_PTR k = 0; k < d.livelli[i]->enti.GetSize(); ++k) d.livelli[i]->enti[k]->Evidenzia(acceso);
}
void RidisegnoCompletoSelezionati(benchmark::State& stato)
{
    Evidenziati(Disegno(static_cast<int>(stato.range(0))), true);
    Ridisegno(stato, 1.2);
    Evidenziati(Disegno(static_cast<int>(stato.range(0))), false);
}
void RidisegnoUnPercentoSelezionati(benchmark::State& stato)
{
    Evidenziati(Disegno(static_cast<int>(stato.range(0))), true);
    Ridisegno(stato, 0.01, true);
    Evidenziati(Disegno(static_cast<int>(stato.range(0))), false);
}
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

class FiglioVistaMisura : public CMDIChildWnd
{
    DECLARE_DYNCREATE(FiglioVistaMisura)
};
IMPLEMENT_DYNCREATE(FiglioVistaMisura, CMDIChildWnd)

class AppVistaMisura : public CWinApp
{
public:
    AppVistaMisura() : CWinApp("MisuraVista") {}
    BOOL InitInstance() override
    {
        modello = new CMultiDocTemplate(129, RUNTIME_CLASS(CVantrelDoc), RUNTIME_CLASS(FiglioVistaMisura),
                                        RUNTIME_CLASS(CVantrelView));
        AddDocTemplate(modello);
        auto* cornice = new CMDIFrameWnd;
        if (!cornice->LoadFrame(128)) {
            delete cornice;
            return FALSE;
        }
        m_pMainWnd = cornice;
        cornice->ShowWindow(SW_SHOW);
        return TRUE;
    }
    CMultiDocTemplate* modello = nullptr;
};

// A whole frame of the view (its background, layers, scale bar and the buffer's copy onto the
// window) on RidisegnoUnPercento's window, the view 1920×1080 in a frame of its own.
void FotogrammaVista(benchmark::State& stato, bool conProfilo)
{
    AppVistaMisura app;
    if (conProfilo) ImpostaProfiloMisura(app);
    if (!app.InitInstance() || !app.modello->OpenDocumentFile(nullptr)) {
        stato.SkipWithError("no view");
        return;
    }
    auto* cornice = static_cast<CMDIFrameWnd*>(app.m_pMainWnd);
    CMDIChildWnd* figlio = cornice->MDIGetActive();
    auto* v = figlio ? dynamic_cast<CVantrelView*>(figlio->GetActiveView()) : nullptr;
    if (!v || !v->GetDocument()) {
        stato.SkipWithError("no view");
        return;
    }
    CVantrelDoc& d = *v->GetDocument();
    const INT_PTR primo = d.livelli.GetSize(); // after the new drawing's own layers
    RiempiDisegno(d, static_cast<int>(stato.range(0)), false);
    d.livelloCorrente = d.livelli[primo];
    v->MoveWindow(0, 0, 1920, 1080);
    v->SendMessage(WM_SIZE, 0, MAKELPARAM(1920, 1080));
    const CRect r = v->RettangoloBuffer();
    CDCRegistratore finestra(r.Width(), r.Height(), true);
    v->OnDraw(&finestra); // the first fit, and the indexes built
    v->m_Scala = VistaDellaQuota(d, 0.01); // the window of RidisegnoUnPercento
    stato.counters["in vista"] = EntiInVista(d, v->m_Scala);
    v->OnDraw(&finestra); // the texts of this size met once, outside the timing
    for (auto _ : stato) {
        v->OnDraw(&finestra);
        benchmark::DoNotOptimize(finestra.GetPixel(960, 540));
    }
    for (CDocument* doc : std::vector<CDocument*>(app.modello->Documenti())) doc->SetModifiedFlag(FALSE);
    app.m_pMainWnd->SendMessage(WM_CLOSE);
    app.ExitInstance();
    ElaboraMessaggiInCoda();
}
void VistaUnPercento(benchmark::State& stato) { FotogrammaVista(stato, false); }
// The same with the program's registry key and settings: every settings read goes to the registry.
void VistaUnPercentoConProfilo(benchmark::State& stato) { FotogrammaVista(stato, true); }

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
BENCHMARK(RidisegnoCompletoSelezionati)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RidisegnoUnPercentoSelezionati)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RidisegnoZoomatoScansione)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(VistaUnPercento)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(VistaUnPercentoConProfilo)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FondoECopia)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PassoElastico)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(CercaEnteSuggerimento)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Fonts and the view's windows need the application object; settings go to a folder of its own.
int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    CartellaImpostazioniMisura();
    QApplication applicazione(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
