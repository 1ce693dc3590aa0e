// A large drawing worked on as a user works on it, through the program's own frame and view (its
// messages, the command engine and the paints the message loop runs): File > Apri of a .qdx of the
// mixed drawing (bench/DisegnoMisto.h), "Zoom tutto", "Seleziona tutto", a zoom with everything
// selected, Modifica > Sposta of the whole selection (the preview after the base point, then the
// move), Annulla, Ripeti, the drawing closed, the same file opened again, then a drawing twice as
// large (VANTREL_ENTI_USO_GRANDE, 2,000,000 unless set) opened beside it and zoomed. Each step once, its
// wall and processor seconds as counters; "MB" the resident memory before opening, with the
// drawing open and after closing it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "app/CMainFrame.h"
#include "app/CVantrelApp.h"
#include "bench/DisegnoMisto.h"
#include "commands/CGestoreComandi.h"
#include "commands/view/CVantrelView.h"
#include "document/CVantrelDoc.h"
#include "platform/core/MemoriaGrande.h"
#include "platform/registry/Registry.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CMDIFrameWnd.h"

namespace {

CString g_disegno;
CString g_disegnoGrande;

double SecondiProcessore()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

double MegabyteResidenti()
{
    long pagine = 0, residenti = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pagine, &residenti) != 2) residenti = 0;
        std::fclose(f);
    }
    return residenti * 4096.0 / (1 << 20);
}

// One step, the events it posts handled and its paints run, as the message loop would.
void Passo(benchmark::State& stato, const std::string& nome, const std::function<void()>& azione)
{
    const auto inizio = std::chrono::steady_clock::now();
    const double cpu = SecondiProcessore();
    azione();
    ElaboraMessaggiInCoda();
    const auto fine = std::chrono::steady_clock::now();
    const double parete = std::chrono::duration<double>(fine - inizio).count();
    // The step's span on the monotonic clock, for a profiler's time filter
    // (perf record -k CLOCK_MONOTONIC, then perf report --time start,end).
    if (std::getenv("VANTREL_USO_TEMPI"))
        std::fprintf(stderr, "%s: %.6f,%.6f\n", nome.c_str(),
                     std::chrono::duration<double>(inizio.time_since_epoch()).count(),
                     std::chrono::duration<double>(fine.time_since_epoch()).count());
    stato.counters[nome + " s"] = parete;
    stato.counters[nome + " cpu s"] = SecondiProcessore() - cpu;
}

CVantrelView* VistaAttiva(CMainFrame* cornice)
{
    CMDIChildWnd* figlia = cornice ? cornice->MDIGetActive() : nullptr;
    return figlia ? dynamic_cast<CVantrelView*>(figlia->GetActiveView()) : nullptr;
}

void PercorsoUtente(benchmark::State& stato)
{
    for (auto _ : stato) {
        auto app = std::make_unique<CVantrelApp>();
        app->ImpostaArgomenti({});
        if (!app->InitInstance()) {
            stato.SkipWithError("start-up failed");
            return;
        }
        app->EseguiInattivita();
        auto* cornice = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
        CGestoreComandi& g = cornice->GestoreComandi;
        stato.counters["MB prima"] = MegabyteResidenti();
        Passo(stato, "Apri", [&] { app->OpenDocumentFile(g_disegno); });
        CVantrelView* v = VistaAttiva(cornice);
        if (!v || !v->GetDocument()) {
            stato.SkipWithError("no drawing");
            return;
        }
        CVantrelDoc* doc = v->GetDocument();
        Passo(stato, "Zoom tutto", [&] { cornice->SendMessage(WM_COMMAND, 32844, 0); });
        Passo(stato, "Seleziona tutto", [&] { cornice->SendMessage(WM_COMMAND, 32890, 0); });
        stato.counters["selezionati"] = doc->contaSelezionati;
        Passo(stato, "Zoom tutto selezionati", [&] { cornice->SendMessage(WM_COMMAND, 32844, 0); });
        const CQuadrotto box = doc->ingombroSelezione;
        const CPuntoXYZ base = box.Centro(), arrivo(base.x + box.Larghezza() / 10, base.y + box.Altezza() / 10);
        Passo(stato, "Sposta anteprima", [&] {
            cornice->SendMessage(WM_COMMAND, 32910, 0);
            g.ClicSinistro(v, base);
            g.MuoviCursore(v, arrivo, false);
        });
        Passo(stato, "Sposta", [&] { g.ClicSinistro(v, arrivo); });
        Passo(stato, "Esc", [&] {
            g.Esc();
            g.Esc();
        });
        Passo(stato, "Annulla", [&] { v->SendMessage(WM_COMMAND, 57643, 0); });
        Passo(stato, "Ripeti", [&] { v->SendMessage(WM_COMMAND, 57644, 0); });
        stato.counters["MB aperto"] = MegabyteResidenti();
        Passo(stato, "Chiudi", [&] {
            doc->SetModifiedFlag(FALSE);
            doc->OnCloseDocument();
        });
        stato.counters["MB chiuso"] = MegabyteResidenti();
        Passo(stato, "Apri di nuovo", [&] { app->OpenDocumentFile(g_disegno); });
        // File > Apri of the larger drawing in a program that already has one open.
        Passo(stato, "Apri grande con uno aperto", [&] { app->OpenDocumentFile(g_disegnoGrande); });
        CVantrelView* vg = VistaAttiva(cornice);
        if (vg && vg->GetDocument()) {
            double enti = 0;
            for (INT_PTR i = 0; i < vg->GetDocument()->livelli.GetSize(); ++i) enti += vg->GetDocument()->livelli[i]->enti.GetSize();
            stato.counters["enti grande"] = enti;
            Passo(stato, "Zoom tutto grande", [&] { cornice->SendMessage(WM_COMMAND, 32844, 0); });
        }
        stato.PauseTiming();
        for (CDocTemplate* t : app->Modelli())
            for (POSITION p = t->GetFirstDocPosition(); p;) t->GetNextDoc(p)->SetModifiedFlag(FALSE);
        cornice->SendMessage(WM_CLOSE);
        ElaboraMessaggiInCoda();
        app->ExitInstance();
        app.reset();
        stato.ResumeTiming();
    }
}
BENCHMARK(PercorsoUtente)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    memoria::TieniMemoriaLiberata();
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir casa;
    setenv("VANTREL_HOME", casa.path().toLocal8Bit().constData(), 1);
    setenv("XDG_STATE_HOME", (casa.path() + "/stato").toLocal8Bit().constData(), 1);
    QApplication applicazione(argc, argv);
    // The drawings as files: what File > Apri reads.
    const auto scrivi = [&casa](const char* variabile, int enti, const char* nome, CString& percorso) {
        CVantrelDoc doc;
        doc.OnNewDocument();
        const char* n = std::getenv(variabile);
        RiempiDisegno(doc, n ? std::atoi(n) : enti, false);
        doc.livelloCorrente = doc.livelli[0];
        percorso = CString(casa.path().toLocal8Bit().constData()) + "/" + nome;
        return doc.OnSaveDocument(percorso) != FALSE;
    };
    if (!scrivi("VANTREL_ENTI_USO", 1000000, "grande.qdx", g_disegno) ||
        !scrivi("VANTREL_ENTI_USO_GRANDE", 2000000, "piu_grande.qdx", g_disegnoGrande))
        return 1;
    // "MB prima" as in a program that has not had the drawing yet.
    memoria::RendiMemoriaLiberata();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
