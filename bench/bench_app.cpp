// Start-up of the program to its first idle pass with a drawing shown, and its close: a start after
// an earlier one and the first start in a fresh settings folder; the insertion of a parametric
// figure of 10,000 entities (command 1028) into the drawing shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "app/CMainFrame.h"
#include "app/Instradamento.h"
#include "app/CVantrelApp.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "platform/core/MemoriaGrande.h"
#include "platform/registry/Registry.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CMDIFrameWnd.h"

namespace {

CString g_disegno;
QString g_casa;

// The program started on the sample to its first idle pass (timed), then closed (not timed).
bool AvviaFinoAlPrimoIdle(benchmark::State& stato)
{
    auto app = std::make_unique<CVantrelApp>();
    app->ImpostaArgomenti({g_disegno});
    if (!app->InitInstance()) {
        stato.SkipWithError("start-up failed");
        return false;
    }
    app->EseguiInattivita();
    stato.PauseTiming();
    for (CDocTemplate* t : app->Modelli())
        for (POSITION p = t->GetFirstDocPosition(); p;) t->GetNextDoc(p)->SetModifiedFlag(FALSE);
    if (app->m_pMainWnd) app->m_pMainWnd->SendMessage(WM_CLOSE);
    ElaboraMessaggiInCoda();
    app->ExitInstance();
    app.reset();
    stato.ResumeTiming();
    return true;
}

void ImpostaCasa(const QString& cartella)
{
    setenv("VANTREL_HOME", cartella.toLocal8Bit().constData(), 1);
    setenv("XDG_STATE_HOME", (cartella + "/stato").toLocal8Bit().constData(), 1);
    // The settings store reads its files again from the folder named now.
    RicaricaRegistro();
}

// A start after an earlier one: the settings folder holds what the first start wrote.
void AvvioFinoAlPrimoIdle(benchmark::State& stato)
{
    ImpostaCasa(g_casa);
    for (auto _ : stato)
        if (!AvviaFinoAlPrimoIdle(stato)) break;
}
BENCHMARK(AvvioFinoAlPrimoIdle)->Unit(benchmark::kMillisecond)->Iterations(5);

// Command 1028 on a figure of n entities (half segments, half arcs) on a layer the drawing lacks:
// the layer made, the copies in the drag list (argument 0) or in one block (1), the drag command
// started and its first picture drawn. The undo takes the layer back between rounds.
void InserimentoFiguraParametrica(benchmark::State& stato)
{
    const int n = static_cast<int>(stato.range(0));
    const bool inBlocco = stato.range(1) != 0;
    auto app = std::make_unique<CVantrelApp>();
    app->ImpostaArgomenti({g_disegno});
    if (!app->InitInstance()) {
        stato.SkipWithError("start-up failed");
        return;
    }
    app->EseguiInattivita();
    auto* cornice = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    CMDIChildWnd* figlia = cornice ? cornice->MDIGetActive() : nullptr;
    CVantrelDoc* doc = figlia && figlia->GetActiveView() ? dynamic_cast<CVantrelDoc*>(figlia->GetActiveView()->GetDocument())
                                                        : nullptr;
    if (!doc) {
        stato.SkipWithError("no drawing");
        return;
    }
    CVantrelDoc figura;
    figura.OnNewDocument();
    auto* livello = new CLivello(77, "Figura", 0x00FF00, 1, 0, LIVELLO_VISIBILE | LIVELLO_SELEZIONABILE);
    figura.livelli.Add(livello);
    for (int i = 0; i < n; ++i) {
        const double x = (i % 100) * 10.0, y = (i / 100) * 10.0;
        if (i % 2)
            livello->enti.Add(new CArco(CPuntoXYZ(x, y), 4, 0, 3.14159));
        else
            livello->enti.Add(new CSegmento(CPuntoXYZ(x, y), CPuntoXYZ(x + 8, y + 3)));
    }
    FiguraParametricaPronta() = [&] { return FiguraPronta{&figura, true, 5, 5}; };
    app->WriteProfileInt("", "ParametricheInBlocchi", inBlocco ? 1 : 0);
    CGestoreComandi& m = cornice->GestoreComandi;
    for (auto _ : stato) {
        cornice->SendMessage(WM_COMMAND, 1028, 0);
        stato.PauseTiming();
        if (m.NumeroTrascinati() != (inBlocco ? 1 : n)) stato.SkipWithError("figure not placed");
        m.RiavviaComando(true);
        m.SvuotaTrascinamento();
        doc->Annulla();
        stato.ResumeTiming();
    }
    FiguraParametricaPronta() = nullptr;
    app->WriteProfileInt("", "ParametricheInBlocchi", 0);
    doc->SetModifiedFlag(FALSE);
    cornice->SendMessage(WM_CLOSE);
    ElaboraMessaggiInCoda();
    app->ExitInstance();
}
BENCHMARK(InserimentoFiguraParametrica)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

// The first start in a fresh settings folder: every default value written, in one burst. Within
// 1.2 times the start above.
void PrimoAvvioImpostazioniNuove(benchmark::State& stato)
{
    for (auto _ : stato) {
        stato.PauseTiming();
        QTemporaryDir nuova;
        ImpostaCasa(nuova.path());
        stato.ResumeTiming();
        const bool ok = AvviaFinoAlPrimoIdle(stato);
        stato.PauseTiming();
        ImpostaCasa(g_casa);
        stato.ResumeTiming();
        if (!ok) break;
    }
}
BENCHMARK(PrimoAvvioImpostazioniNuove)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // The allocator set as the program's start sets it.
    memoria::TieniMemoriaLiberata();
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir casa;
    g_casa = casa.path();
    setenv("VANTREL_HOME", casa.path().toLocal8Bit().constData(), 1);
    setenv("XDG_STATE_HOME", (casa.path() + "/stato").toLocal8Bit().constData(), 1);
    QApplication applicazione(argc, argv);
    {
        // The sample: a plate with a thousand holes.
        CVantrelDoc doc;
        doc.OnNewDocument();
        for (int i = 0; i < 4; ++i)
            doc.AggiungiEnte(new CSegmento(CPuntoXYZ(i % 2 ? 1000 : 0, i / 2 ? 1000 : 0), CPuntoXYZ(i / 2 ? 0 : 1000, i % 2 ? 0 : 1000)));
        for (int i = 0; i < 1000; ++i) doc.AggiungiEnte(new CCerchio(CPuntoXYZ(15 + (i % 32) * 30, 15 + (i / 32) * 30), 8));
        g_disegno = CString(casa.path().toLocal8Bit().constData()) + "/campione.qdx";
        if (!doc.OnSaveDocument(g_disegno)) return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
