// The main frame's bars in the running program: the drawing's child frame, the key-hint bar and
// the tabbed tool bar.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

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

TEST(BarreCornice, TheTabbedBarShowsEveryFamilyAndATabItsButtons)
{
    auto app = std::make_unique<CVantrelApp>();
    ASSERT_TRUE(app->InitInstance());
    auto* cornice = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(cornice, nullptr);
    CBarraSchede& barra = cornice->BarraSchede;
    ASSERT_TRUE(barra.GetSafeHwnd());
    // The transitions' waits are not what is tested here.
    const auto attesaPrima = CBarraSchede::attesa;
    CBarraSchede::attesa = [](DWORD) {};
    EXPECT_EQ(barra.GetDlgCtrlID(), static_cast<int>(ID_BARRA_SCHEDE));
    EXPECT_EQ(barra.Titolo(), "Toolbar Principale");
    // Whatever an earlier run left in the settings: the defaults, every family shown.
    barra.Ripristina();
    EXPECT_TRUE(cornice->BarraSchedeVisibile());

    // The sixteen families, "Pazza" and the slab bar, in tab order, each with its caption.
    const std::pair<UINT, const char*> famiglie[] = {
        {258, "Linee"},    {249, "Archi"},  {253, "Cerchi"},  {259, "Macro"},     {264, "Curve"},     {257, "Modifica"},
        {261, "Trim"},     {263, "Spigoli"}, {267, "Zoom"},   {262, "Selezione"}, {260, "Misura"},    {266, "Verifica"},
        {289, "Quotatura"}, {363, "Blocchi"}, {485, "Campiture"}, {513, "Testo"}, {1036, "Pazza"}, {918, "Lastra"}};
    ASSERT_EQ(barra.Schede().GetItemCount(), 18);
    for (int i = 0; i < 18; ++i) {
        char testo[64] = {};
        TCITEM t{};
        t.mask = TCIF_TEXT;
        t.pszText = testo;
        t.cchTextMax = sizeof testo;
        ASSERT_TRUE(barra.Schede().GetItem(i, &t));
        EXPECT_STREQ(testo, famiglie[i].second) << i;
        // Each family's pictures exist in both sizes: the tab's bar is never empty.
        ASSERT_TRUE(cornice->MostraSchedaToolbar(famiglie[i].first)) << famiglie[i].second;
        EXPECT_EQ(cornice->ToolbarSchedaCorrente(), static_cast<int>(famiglie[i].first));
        EXPECT_GT(barra.Barra().GetCount(), 0) << famiglie[i].second;
    }

    // The slab bar holds the slab commands, and "Rettangolo" that draws the slab's rectangle there.
    ASSERT_TRUE(cornice->MostraSchedaToolbar(911));
    for (UINT id : {32992u, 33912u, 33913u, 33914u, 33915u, 33958u, 33956u, 33982u})
        EXPECT_GE(barra.Barra().CommandToIndex(id), 0) << id;

    // A tab switch shows that family's buttons; "Campiture" puts the style combo filled by the frame
    // where its button was; "Testo" its text commands; the small id finds the same tab.
    ASSERT_TRUE(cornice->MostraSchedaToolbar(483));
    EXPECT_EQ(cornice->SecondoIdSchedaCorrente(), 483);
    EXPECT_GE(barra.Barra().CommandToIndex(33512), 0);
    EXPECT_LT(barra.Barra().CommandToIndex(33403), 0);
    EXPECT_NE(barra.TrovaControllo(ID_COMBO_STILI_CAMPITURE), nullptr);
    ASSERT_TRUE(cornice->MostraSchedaToolbar(513));
    EXPECT_GE(barra.Barra().CommandToIndex(33403), 0);
    EXPECT_LT(barra.Barra().CommandToIndex(33512), 0);
    EXPECT_EQ(barra.TrovaControllo(ID_COMBO_STILI_CAMPITURE), nullptr);
    EXPECT_FALSE(cornice->MostraSchedaToolbar(147));

    // The program's own pictures for the tabs and the bevel drop-down's menu with its two bars.
    CImageList immagini;
    ASSERT_TRUE(immagini.Create(IDB_IMMAGINI_SCHEDE, 16, 1, RGB(192, 192, 192)));
    EXPECT_EQ(immagini.GetImageCount(), 29);
    CMenu cianfrini;
    ASSERT_TRUE(cianfrini.LoadMenu(IDR_MENU_CIANFRINI));
    ASSERT_NE(cianfrini.GetSubMenu(0), nullptr);
    EXPECT_EQ(cianfrini.GetSubMenu(0)->GetMenuItemID(0), ID_PRIMO_CIANFRINO);
    EXPECT_EQ(cianfrini.GetSubMenu(0)->GetMenuItemCount(), 17u);
    CToolBar piccoli, grandi;
    ASSERT_TRUE(piccoli.Create(cornice) && piccoli.LoadToolBar(898));
    ASSERT_TRUE(grandi.Create(cornice) && grandi.LoadToolBar(905));
    EXPECT_EQ(piccoli.GetCount(), 13);
    EXPECT_EQ(grandi.GetCount(), 13);
    piccoli.DestroyWindow();
    grandi.DestroyWindow();

    // "Modifica": the repetitions counter inside the bar follows the engine's count.
    ASSERT_TRUE(cornice->MostraSchedaToolbar(257));
    CWnd* contatore = barra.TrovaControllo(ID_PULSANTE_NUMERO_RIPETIZIONI);
    ASSERT_NE(contatore, nullptr);
    cornice->OnIdleUpdateCmdUI();
    ElaboraMessaggiInCoda();
    CString testo;
    contatore->GetWindowText(testo);
    EXPECT_EQ(testo.Left(2), "# ");

    // Hiding the bar and showing it again.
    cornice->MostraBarraSchede(false);
    EXPECT_FALSE(cornice->BarraSchedeVisibile());
    cornice->MostraBarraSchede(true);
    EXPECT_TRUE(cornice->BarraSchedeVisibile());
    cornice->SendMessage(WM_COMMAND, 33762, 0);
    EXPECT_FALSE(cornice->BarraSchedeVisibile());
    cornice->SendMessage(WM_COMMAND, 33762, 0);
    EXPECT_TRUE(cornice->BarraSchedeVisibile());

    ASSERT_TRUE(cornice->MostraSchedaToolbar(258));
    cornice->MoveWindow(0, 0, 1280, 800);
    ElaboraMessaggiInCoda();
    const QImage schermata = cornice->Widget()->grab().toImage();
    EXPECT_FALSE(schermata.isNull());
    schermata.save(VANTREL_CARTELLA_BUILD "/cornice_barra_schede.png");

    for (CDocTemplate* t : app->Modelli())
        for (POSITION p = t->GetFirstDocPosition(); p;) t->GetNextDoc(p)->SetModifiedFlag(FALSE);
    cornice->SendMessage(WM_CLOSE);
    ElaboraMessaggiInCoda();
    app->ExitInstance();
    CBarraSchede::attesa = attesaPrima;
}

// "Visualizza": "Barra degli strumenti" and "Barra di creazione" are checked while their bars
// show, and each toggles its own bar (the creation bar's item toggled the key-hint bar).
TEST(BarreCornice, VisualizzaSpuntaLeBarreMostrate)
{
    auto app = std::make_unique<CVantrelApp>();
    ASSERT_TRUE(app->InitInstance());
    auto* cornice = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(cornice, nullptr);
    cornice->ShowWindow(SW_SHOW);
    struct Voce : CCmdUI
    {
        int spunta = -1;
        void Enable(BOOL = TRUE) override {}
        void SetCheck(int n) override { spunta = n; }
    };
    const std::pair<UINT, UINT> voci[] = {{59392, 128}, {33568, 130}};
    for (const auto& [comando, risorsa] : voci) {
        SCOPED_TRACE(comando);
        CBarraStrumenti* barra = cornice->Barra(risorsa);
        ASSERT_NE(barra, nullptr);
        const bool tasti = cornice->BarraTastiVisibile();
        for (int giro = 0; giro < 2; ++giro) {
            Voce voce;
            voce.m_nID = comando;
            voce.DoUpdate(cornice, FALSE);
            EXPECT_EQ(voce.spunta, barra->IsWindowVisible() ? 1 : 0);
            const bool prima = barra->IsWindowVisible() != FALSE;
            cornice->SendMessage(WM_COMMAND, comando, 0);
            ElaboraMessaggiInCoda();
            EXPECT_EQ(barra->IsWindowVisible() != FALSE, !prima);
            EXPECT_EQ(cornice->BarraTastiVisibile(), tasti);
        }
    }
    cornice->SendMessage(WM_CLOSE);
    ElaboraMessaggiInCoda();
    app->ExitInstance();
}
