// Start-up of the program to its first idle pass with a drawing shown, and its close.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "app/CMainFrame.h"
#include "app/CVantrelApp.h"
#include "document/CVantrelDoc.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "platform/core/MemoriaGrande.h"
#include "platform/ui/CDocTemplate.h"

namespace {

CString g_disegno;

void AvvioFinoAlPrimoIdle(benchmark::State& stato)
{
    for (auto _ : stato) {
        auto app = std::make_unique<CVantrelApp>();
        app->ImpostaArgomenti({g_disegno});
        if (!app->InitInstance()) {
            stato.SkipWithError("start-up failed");
            break;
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
    }
}
BENCHMARK(AvvioFinoAlPrimoIdle)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // The allocator set as the program's start sets it.
    memoria::TieniMemoriaLiberata();
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir casa;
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
