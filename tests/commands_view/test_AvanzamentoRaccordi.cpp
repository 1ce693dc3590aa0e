// The automatic fillets' progress in pane 1 of the status bar (the frame's control through the
// hook, or one made in the pane for the run) and Esc, polled before each first entity.
#include <gtest/gtest.h>

#include <cmath>

#include "AmbienteVista.h"
#include "commands/ServiziCornice.h"
#include "construction/DialogoRaccordo.h"
#include "geometry/ProfiloApplicazione.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CStatusBar.h"
#include "platform/ui/ProvaDialoghi.h"
#include "../document/SupportoDocumento.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"

namespace {

// A square drawn with alternating directions and a circle: five entities for the progress,
// four corners whose first entities are 0, 0, 1 and 2.
struct QuadratoECerchio
{
    AmbienteVista a;
    CVantrelView* v = nullptr;
    CVantrelDoc* doc = nullptr;
    QuadratoECerchio()
    {
        v = a.NuovoDisegno();
        if (!v) return;
        doc = v->GetDocument();
        const CPuntoXYZ q[] = {CPuntoXYZ(0, 0), CPuntoXYZ(20, 0), CPuntoXYZ(20, 20), CPuntoXYZ(0, 20)};
        for (int i = 0; i < 4; ++i)
            doc->AggiungiEnteAlLivello(i % 2 ? new CSegmento(q[(i + 1) % 4], q[i]) : new CSegmento(q[i], q[(i + 1) % 4]), 1);
        doc->AggiungiEnteAlLivello(new CCerchio(CPuntoXYZ(50, 50), 5), 1);
        if (CProfiloApplicazione* p = ProfiloApplicazione()) p->WriteProfileString("", "RaggioRaccordiAuto", "3");
    }
    ~QuadratoECerchio()
    {
        ImpostaStatoTasto(VK_ESCAPE, false);
        if (CProfiloApplicazione* p = ProfiloApplicazione()) p->WriteProfileString("", "RaggioRaccordiAuto", nullptr);
    }
};

// The frame's progress control, lent through the hook for the test's life.
struct BarraDellaCornice
{
    CProgressCtrl barra;
    std::function<CProgressCtrl*()> prima;
    BarraDellaCornice()
    {
        EXPECT_TRUE(barra.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 12), AfxGetMainWnd(), 33023));
        barra.SetRange32(0, 100);
        barra.SetPos(42);
        prima = CorniceComandi().barraAvanzamento;
        CorniceComandi().barraAvanzamento = [this] { return &barra; };
    }
    ~BarraDellaCornice() { CorniceComandi().barraAvanzamento = prima; }
    std::pair<int, int> Intervallo() const
    {
        int basso = -1, alto = -1;
        barra.GetRange(basso, alto);
        return {basso, alto};
    }
};

int ArchiDopoRaccordi(CVantrelDoc* doc)
{
    int n = 0;
    for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i)
        for (INT_PTR j = 0; j < doc->livelli[i]->enti.GetSize(); ++j)
            n += !doc->livelli[i]->enti[j]->Cancellato() && doc->livelli[i]->enti[j]->Tipo() == ENTE_ARCO;
    return n;
}

} // namespace

// Over the entities of the drawing's layers, one step per first entity of the pair loop; the
// frame's control is given back at 0.
TEST(AvanzamentoRaccordi, UnPassoPerPrimoEnteNellaBarraDellaCornice)
{
    QuadratoECerchio f;
    ASSERT_NE(f.v, nullptr);
    BarraDellaCornice cornice;
    DialoghiRegistrati dialoghi;
    std::vector<int> posizioni;
    std::vector<std::pair<int, int>> intervalli;
    for (int i = 0; i < 4; ++i)
        dialoghi.Registra(IDD_RACCORDO, [&](CWnd& w) {
            posizioni.push_back(cornice.barra.GetPos());
            intervalli.push_back(cornice.Intervallo());
            CliccaControllo(w, IDC_RACCORDO_NO);
        });
    f.v->RaccordiAutomatici(80, 100, 0.01, 0, true);
    EXPECT_EQ(posizioni, (std::vector<int>{1, 1, 2, 3}));
    EXPECT_EQ(intervalli, (std::vector<std::pair<int, int>>(4, {0, 5})));
    EXPECT_EQ(cornice.barra.GetPos(), 0);
    // Marking runs over the same bar.
    cornice.barra.SetPos(42);
    f.v->RaccordiAutomatici(80, 100, 0.01, 0, false);
    EXPECT_EQ(cornice.Intervallo(), std::pair(0, 5));
    EXPECT_EQ(cornice.barra.GetPos(), 0);
    EXPECT_EQ(f.doc->livelloVerifiche->enti.GetSize(), 4);
}

// Esc is polled before each first entity: the second corner of the first entity is still asked,
// then the run stops, keeping the fillet made in its undo step and giving the view back.
TEST(AvanzamentoRaccordi, EscFermaPrimaDelPrimoEnteSeguente)
{
    QuadratoECerchio f;
    ASSERT_NE(f.v, nullptr);
    BarraDellaCornice cornice;
    const std::string prima = Dump(*f.doc);
    const double scala = f.v->ScalaVista().Scala();
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(IDD_RACCORDO, [&](CWnd& w) {
        ImpostaStatoTasto(VK_ESCAPE, true);
        CliccaControllo(w, IDOK);
    });
    dialoghi.Registra(IDD_RACCORDO, [&](CWnd& w) { CliccaControllo(w, IDC_RACCORDO_NO); });
    f.v->RaccordiAutomatici(80, 100, 0.01, 0, true);
    EXPECT_EQ(dialoghi.Aperti().size(), 2u);
    EXPECT_EQ(ArchiDopoRaccordi(f.doc), 1);
    // The fillet's arc and piece widen the range.
    EXPECT_EQ(cornice.Intervallo(), std::pair(0, 7));
    EXPECT_EQ(f.v->ScalaVista().Scala(), scala);
    EXPECT_TRUE(f.doc->Annulla());
    EXPECT_EQ(Dump(*f.doc), prima);
    // Marking with Esc held marks nothing.
    f.v->RaccordiAutomatici(80, 100, 0.01, 0, false);
    EXPECT_EQ(f.doc->livelloVerifiche->enti.GetSize(), 0);
    ImpostaStatoTasto(VK_ESCAPE, false);
    f.v->RaccordiAutomatici(80, 100, 0.01, 0, false);
    EXPECT_EQ(f.doc->livelloVerifiche->enti.GetSize(), 4);
}

// Without a control from the frame, the run makes its own in pane 1 of the main frame's status
// bar and removes it at the end.
TEST(AvanzamentoRaccordi, BarraPropriaNelRiquadroUnoDellaBarraDiStato)
{
    QuadratoECerchio f;
    ASSERT_NE(f.v, nullptr);
    auto* principale = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    ASSERT_NE(principale, nullptr);
    CStatusBar stato;
    ASSERT_TRUE(stato.Create(principale));
    const UINT indicatori[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
    ASSERT_TRUE(stato.SetIndicators(indicatori, 3));
    stato.SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, 120);
    stato.SetPaneInfo(2, ID_SEPARATOR, SBPS_NORMAL, 60);
    principale->RecalcLayout();
    ElaboraMessaggiInCoda();
    CRect riquadro;
    stato.GetItemRect(1, &riquadro);
    ASSERT_FALSE(riquadro.IsRectEmpty());
    const auto prima = CorniceComandi().barraAvanzamento;
    CorniceComandi().barraAvanzamento = nullptr;
    DialoghiRegistrati dialoghi;
    bool vista = false;
    dialoghi.Registra(IDD_RACCORDO, [&](CWnd& w) {
        auto* barra = dynamic_cast<CProgressCtrl*>(stato.GetDlgItem(33023));
        if (barra) {
            vista = barra->IsWindowVisible() != FALSE;
            CRect r;
            barra->GetWindowRect(&r);
            stato.ScreenToClient(&r);
            EXPECT_EQ(r, riquadro);
            int basso = -1, alto = -1;
            barra->GetRange(basso, alto);
            EXPECT_EQ(std::pair(basso, alto), std::pair(0, 5));
            EXPECT_EQ(barra->GetPos(), 1);
            const std::string percorso = std::string(VANTREL_CARTELLA_BUILD) + "/raccordi_avanzamento.png";
            EXPECT_TRUE(SalvaImmagineFinestra(stato, percorso.c_str()));
        }
        CliccaControllo(w, IDC_RACCORDO_STOP);
    });
    f.v->RaccordiAutomatici(80, 100, 0.01, 0, true);
    CorniceComandi().barraAvanzamento = prima;
    EXPECT_TRUE(vista);
    EXPECT_EQ(stato.GetDlgItem(33023), nullptr);
}
