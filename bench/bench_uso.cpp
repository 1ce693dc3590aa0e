// A large drawing worked on as a user works on it, through the program's own frame and view (its
// messages, the command engine and the paints the message loop runs): File > Apri of a .qdx of the
// mixed drawing (bench/DisegnoMisto.h), "Zoom tutto", "Seleziona tutto", a zoom with everything
// selected, Modifica > Sposta of the whole selection (the preview after the base point, then the
// move), Annulla, Ripeti, the drawing closed, the same file opened again, then a drawing twice as
// large (VANTREL_ENTI_USO_GRANDE, 2,000,000 unless set) opened beside it and zoomed. A sheet of
// 2,000 parts with a hole each, all led in (VANTREL_PARTI_USO): "Rapidi automatici", Annulla and
// "Scrive il CLF" (up to the kerf question, answered at once). The 1,000,000 mixed drawing as a
// DXF opened through the converter component and closed, its memory before, open and after. The
// same steps
// (without the larger drawing) on a drawing of segments, arcs, circles and texts 4:3:2:1
// (VANTREL_ENTI_USO_TESTI, 1,000,000 unless set): texts cost most to draw. Each step once, its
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
#include "bench/FoglioTaglio.h"
#include "cam/CRapidiAutomatici.h"
#include "pathmorph/Pathmorph.h"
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
CString g_disegnoTesti;
CString g_foglio;
CString g_dxf;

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

// The program started as a user starts it, its idle work done; null (the benchmark skipped) when it
// does not start.
std::unique_ptr<CVantrelApp> AvviaProgramma(benchmark::State& stato)
{
    auto app = std::make_unique<CVantrelApp>();
    app->ImpostaArgomenti({});
    if (!app->InitInstance()) {
        stato.SkipWithError("start-up failed");
        return nullptr;
    }
    return app;
}

// Its drawings left unchanged and its frame closed, untimed.
void ChiudiProgramma(benchmark::State& stato, std::unique_ptr<CVantrelApp>& app)
{
    stato.PauseTiming();
    for (CDocTemplate* t : app->Modelli())
        for (POSITION p = t->GetFirstDocPosition(); p;) t->GetNextDoc(p)->SetModifiedFlag(FALSE);
    app->m_pMainWnd->SendMessage(WM_CLOSE);
    ElaboraMessaggiInCoda();
    app->ExitInstance();
    app.reset();
    stato.ResumeTiming();
}

// conTesti: the drawing with texts, and no larger drawing after it.
void PercorsoUtente(benchmark::State& stato, bool conTesti)
{
    const CString& disegno = conTesti ? g_disegnoTesti : g_disegno;
    for (auto _ : stato) {
        auto app = AvviaProgramma(stato);
        if (!app) return;
        app->EseguiInattivita();
        auto* cornice = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
        CGestoreComandi& g = cornice->GestoreComandi;
        stato.counters["MB prima"] = MegabyteResidenti();
        Passo(stato, "Apri", [&] { app->OpenDocumentFile(disegno); });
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
        Passo(stato, "Apri di nuovo", [&] { app->OpenDocumentFile(disegno); });
        // File > Apri of the larger drawing in a program that already has one open.
        if (!conTesti) Passo(stato, "Apri grande con uno aperto", [&] { app->OpenDocumentFile(g_disegnoGrande); });
        CVantrelView* vg = VistaAttiva(cornice);
        if (!conTesti && vg && vg->GetDocument()) {
            double enti = 0;
            for (INT_PTR i = 0; i < vg->GetDocument()->livelli.GetSize(); ++i) enti += vg->GetDocument()->livelli[i]->enti.GetSize();
            stato.counters["enti grande"] = enti;
            Passo(stato, "Zoom tutto grande", [&] { cornice->SendMessage(WM_COMMAND, 32844, 0); });
        }
        ChiudiProgramma(stato, app);
    }
}
BENCHMARK_CAPTURE(PercorsoUtente, misto, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(PercorsoUtente, testi, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The cutting commands on a large sheet, through the frame as the menu sends them.
void PercorsoTaglio(benchmark::State& stato)
{
    for (auto _ : stato) {
        auto app = AvviaProgramma(stato);
        if (!app) return;
        app->EseguiInattivita();
        auto* cornice = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
        Passo(stato, "Apri foglio", [&] { app->OpenDocumentFile(g_foglio); });
        CVantrelView* v = VistaAttiva(cornice);
        if (!v || !v->GetDocument()) {
            stato.SkipWithError("no sheet");
            return;
        }
        double kerf = -1;
        CRapidiAutomatici::chiediKerf = [&](double& k) {
            k = 0;
            kerf = k;
            return true;
        };
        CRapidiAutomatici::lanciaPostProcessor = [] { return 0; };
        Passo(stato, "Rapidi automatici", [&] { cornice->SendMessage(WM_COMMAND, 33397, 0); });
        Passo(stato, "Annulla rapidi", [&] { v->SendMessage(WM_COMMAND, 57643, 0); });
        Passo(stato, "Scrive il CLF", [&] { cornice->SendMessage(WM_COMMAND, 33399, 0); });
        if (kerf < 0) stato.SkipWithError("no kerf question: no program written");
        CRapidiAutomatici::chiediKerf = nullptr;
        CRapidiAutomatici::lanciaPostProcessor = nullptr;
        ChiudiProgramma(stato, app);
    }
}
BENCHMARK(PercorsoTaglio)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A DXF opened and closed: what its conversion held goes back with the drawing.
void PercorsoDXF(benchmark::State& stato)
{
    for (auto _ : stato) {
        auto app = AvviaProgramma(stato);
        if (!app) return;
        app->WriteProfileInt("", "RichiediParametriDWGDXF", 0);
        app->EseguiInattivita();
        auto* cornice = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
        memoria::RendiMemoriaLiberata();
        stato.counters["MB prima"] = MegabyteResidenti();
        Passo(stato, "Apri DXF", [&] { app->OpenDocumentFile(g_dxf); });
        CVantrelView* v = VistaAttiva(cornice);
        if (!v || !v->GetDocument()) {
            stato.SkipWithError("no drawing from the DXF (converter component not found?)");
            return;
        }
        stato.counters["MB aperto"] = MegabyteResidenti();
        Passo(stato, "Chiudi DXF", [&] {
            v->GetDocument()->SetModifiedFlag(FALSE);
            v->GetDocument()->OnCloseDocument();
        });
        stato.counters["MB chiuso"] = MegabyteResidenti();
        ChiudiProgramma(stato, app);
    }
}
BENCHMARK(PercorsoDXF)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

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
    const auto scrivi = [&casa](const char* variabile, int enti, const char* nome, CString& percorso, bool conTesti = false) {
        CVantrelDoc doc;
        doc.OnNewDocument();
        const char* n = std::getenv(variabile);
        RiempiDisegno(doc, n ? std::atoi(n) : enti, false, conTesti);
        doc.livelloCorrente = doc.livelli[0];
        percorso = CString(casa.path().toLocal8Bit().constData()) + "/" + nome;
        return doc.OnSaveDocument(percorso) != FALSE;
    };
    if (!scrivi("VANTREL_ENTI_USO", 1000000, "grande.qdx", g_disegno) ||
        !scrivi("VANTREL_ENTI_USO_GRANDE", 2000000, "piu_grande.qdx", g_disegnoGrande) ||
        !scrivi("VANTREL_ENTI_USO_TESTI", 1000000, "testi.qdx", g_disegnoTesti, true))
        return 1;
    {
        CVantrelDoc foglio;
        foglio.OnNewDocument();
        const char* n = std::getenv("VANTREL_PARTI_USO");
        auto* livello = new CLivello(1, "Foglio", 0, 1, 0, LIVELLO_STANDARD | LIVELLO_DEFINITO_DA_FILE);
        foglio.livelli.Add(livello);
        RiempiFoglioParti(foglio, 2 * (n ? std::atoi(n) : 2000), true, livello->numero);
        foglio.livelloCorrente = livello;
        g_foglio = CString(casa.path().toLocal8Bit().constData()) + "/foglio.qdx";
        if (!foglio.OnSaveDocument(g_foglio)) return 1;
    }
    // The program measures its texts with the screen's fonts, as a user's does.
    ImpostaMisuraTesto(nullptr);
    g_dxf = CString(casa.path().toLocal8Bit().constData()) + "/grande.dxf";
    if (EsportaDXF(g_disegno, g_dxf, 5) != PATHMORPH_OK) return 1;
    // "MB prima" as in a program that has not had the drawing yet.
    memoria::RendiMemoriaLiberata();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
