// Start-up of the program to its first idle pass with a drawing shown, and its close: a start after
// an earlier one and the first start in a fresh settings folder.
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
#include "platform/registry/Registry.h"
#include "platform/ui/CDocTemplate.h"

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
