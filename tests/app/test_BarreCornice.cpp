// The main frame's bars in the running program: the drawing's child frame and the key-hint bar.
#include <gtest/gtest.h>

#include "app/CMainFrame.h"
#include "app/CVantrelApp.h"
#include "app/bars/ChildFrame.h"
#include "commands/view/CVantrelView.h"
#include "platform/ui/CDocTemplate.h"

TEST(BarreCornice, AKeyCellReachesTheViewAndTheBarFollowsTheEngine)
{
    auto app = std::make_unique<CVantrelApp>();
    ASSERT_TRUE(app->InitInstance());
    auto* cornice = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(cornice, nullptr);
    // A new drawing opens in the program's child frame, maximised as the first one.
    BOOL massimizzato = FALSE;
    auto* figlio = dynamic_cast<CChildFrame*>(cornice->MDIGetActive(&massimizzato));
    ASSERT_NE(figlio, nullptr);
    EXPECT_TRUE(massimizzato);
    auto* vista = dynamic_cast<CVantrelView*>(figlio->GetActiveView());
    ASSERT_NE(vista, nullptr);
    ASSERT_TRUE(cornice->BarraTasti.GetSafeHwnd());
    EXPECT_EQ(cornice->BarraTasti.GetDlgCtrlID(), static_cast<int>(ID_BARRA_TASTI));

    // Idle: the general shortcuts, "A" (autoscale) a key, the last cell nothing to press.
    const int comando = cornice->GestoreComandi.Comando;
    cornice->AggiornaBarraTasti();
    EXPECT_EQ(cornice->BarraTasti.CelleCorrenti()[5].tasto, 'A');
    cornice->SetFocus();
    cornice->SendMessage(WM_COMMAND, ID_PRIMO_TASTO + 5, 0);
    ElaboraMessaggiInCoda();
    // The key went to the view, which has the focus; the engine started nothing.
    EXPECT_EQ(CWnd::GetFocus(), vista);
    EXPECT_EQ(cornice->GestoreComandi.Comando, comando);
    // The cells' update: a cell with a key or command is enabled, one without is not.
    cornice->BarraTasti.OnUpdateCmdUI(cornice, FALSE);
    EXPECT_FALSE(cornice->BarraTasti.GetDlgItem(static_cast<int>(ID_PRIMO_TASTO) + 7)->IsWindowEnabled());
    EXPECT_TRUE(cornice->BarraTasti.GetDlgItem(static_cast<int>(ID_PRIMO_TASTO) + 5)->IsWindowEnabled());

    if (CDocument* d = vista->GetDocument()) d->SetModifiedFlag(FALSE);
    cornice->SendMessage(WM_CLOSE);
    ElaboraMessaggiInCoda();
    app->ExitInstance();
}
