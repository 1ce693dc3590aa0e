// The frame's wire items in the running program: the wire tool bar shown and hidden, the
// sequence window shown and hidden, the wire parameters dialog reached.
#include <gtest/gtest.h>

#include "app/CMainFrame.h"
#include "app/CVantrelApp.h"
#include "commands/view/CVantrelView.h"
#include "document/CVantrelDoc.h"
#include "platform/ui/ProvaDialoghi.h"
#include "wire/CDialogoSequenzaFilo.h"
#include "wire/DialogoConico.h"

TEST(CorniceFilo, BarraFiloSequenzaEParametri)
{
    auto app = std::make_unique<CVantrelApp>();
    ASSERT_TRUE(app->InitInstance());
    auto* cornice = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(cornice, nullptr);
    auto* vista = cornice->MDIGetActive() ? dynamic_cast<CVantrelView*>(cornice->MDIGetActive()->GetActiveView()) : nullptr;
    ASSERT_NE(vista, nullptr);
    auto* doc = dynamic_cast<CVantrelDoc*>(vista->GetDocument());
    ASSERT_NE(doc, nullptr);

    // Tool bar 283 is one of the frame's, shown and hidden by its item.
    CBarraStrumenti* barra = cornice->Barra(283);
    ASSERT_NE(barra, nullptr);
    const bool visibile = barra->IsWindowVisible() != FALSE;
    cornice->SendMessage(WM_COMMAND, 32958, 0);
    EXPECT_NE(barra->IsWindowVisible() != FALSE, visibile);
    EXPECT_GT(barra->GetCount(), 10);

    // "Visualizza sequenza" makes the sequence and shows its window; again hides it.
    cornice->SendMessage(WM_COMMAND, 33185, 0);
    CDialogoSequenzaFilo* s = SequenzaDi(*doc);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->m_hWnd);
    EXPECT_TRUE(s->IsWindowVisible());
    EXPECT_GT(s->barra.GetCount(), 10);
    cornice->SendMessage(WM_COMMAND, 33185, 0);
    EXPECT_FALSE(s->IsWindowVisible());

    // "Parametri filo": the dialog on the sequence; Cancel changes nothing.
    {
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(CDialogoConico::IDD, [](CWnd& w) {
            ImpostaTestoControllo(w, 1135, "7");
            CliccaControllo(w, IDCANCEL);
        });
        cornice->SendMessage(WM_COMMAND, 33186, 0);
        ASSERT_EQ(dialoghi.Aperti().size(), 1u);
        EXPECT_EQ(s->spessore, 0);
    }

    doc->SetModifiedFlag(FALSE);
    cornice->SendMessage(WM_CLOSE);
    ElaboraMessaggiInCoda();
    app->ExitInstance();
}
