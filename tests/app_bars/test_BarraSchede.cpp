// The tabbed tool bar's window: its tabs, the embedded combo, the tabs' command memory, the
// configuration dialog through the test hook, the reset and the transition's waits.
#include <gtest/gtest.h>

#include "RisorseProva.h"
#include "app/bars/BarraSchede.h"
#include "app/bars/DialogoSchede.h"
#include "platform/registry/Registry.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CTreeCtrl.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"

namespace {

// Forty buttons in the "Spigoli" bars.
std::string Quaranta(int id, int lato)
{
    // The forty ids run from 34100 to 34139 whatever the size, so the 16 and 24 pixel bars start
    // the same commands. Quaranta(263, 24) opens with "263 TOOLBAR 24, 24", and SetUp must ask for
    // 40 images for that id.
    std::string s = std::to_string(id) + " TOOLBAR " + std::to_string(lato) + ", " + std::to_string(lato) + "\nBEGIN\n";
    for (int i = 0; i < 40; ++i) s += " BUTTON " + std::to_string(34100 + i) + "\n";
    return s + "END\n";
}

// The bars come in pairs with the same buttons, the small icons first and then the 24 pixel ones:
// 133 and 258, 184 and 249, 483 and 485. In the strings, the text after the escaped newline is the
// short name: 32919 gives "Centro", which the configuration tree is expected to show.
constexpr const char* kBarre =
    "133 TOOLBAR 16, 15\nBEGIN\n BUTTON 32857\n BUTTON 32858\nEND\n"
    "258 TOOLBAR 24, 24\nBEGIN\n BUTTON 32857\n BUTTON 32858\nEND\n"
    "184 TOOLBAR 16, 15\nBEGIN\n BUTTON 32919\n SEPARATOR\n BUTTON 32920\nEND\n"
    "249 TOOLBAR 24, 24\nBEGIN\n BUTTON 32919\n SEPARATOR\n BUTTON 32920\nEND\n"
    "483 TOOLBAR 16, 15\nBEGIN\n BUTTON 33512\n BUTTON 33532\n BUTTON 33513\nEND\n"
    "485 TOOLBAR 24, 24\nBEGIN\n BUTTON 33512\n BUTTON 33532\n BUTTON 33513\nEND\n"
    "365 TOOLBAR 16, 15\nBEGIN\n BUTTON 33732\n BUTTON 33854\n BUTTON 33855\nEND\n"
    "367 TOOLBAR 24, 24\nBEGIN\n BUTTON 33732\n BUTTON 33854\n BUTTON 33855\nEND\n"
    "988 TOOLBAR 16, 15\nBEGIN\n BUTTON 33967\n BUTTON 33952\nEND\n"
    "989 TOOLBAR 24, 24\nBEGIN\n BUTTON 33967\n BUTTON 33952\nEND\n"
    "898 TOOLBAR 16, 16\nBEGIN\n BUTTON 33854\n BUTTON 33855\n BUTTON 33856\n BUTTON 33857\n BUTTON 33858\n"
    " BUTTON 33859\n BUTTON 33860\n BUTTON 33861\n BUTTON 33862\n BUTTON 33863\n BUTTON 33864\n BUTTON 33865\n"
    " BUTTON 33866\nEND\n"
    "905 TOOLBAR 24, 24\nBEGIN\n BUTTON 33854\n BUTTON 33855\n BUTTON 33856\n BUTTON 33857\n BUTTON 33858\n"
    " BUTTON 33859\n BUTTON 33860\n BUTTON 33861\n BUTTON 33862\n BUTTON 33863\n BUTTON 33864\n BUTTON 33865\n"
    " BUTTON 33866\nEND\n"
    "STRINGTABLE\nBEGIN\n 61566 \"Linee\"\n 62879 \"Archi\"\n 62738 \"Campiture\"\n"
    " 32919 \"Arco dato il centro\\nCentro\"\n 32920 \"Arco per tre punti\\nTre punti\"\nEND\n";

// Records the commands the bar starts.
class CorniceSchede : public CFrameWnd
{
public:
    std::vector<UINT> comandi;
    // Controls' notifications: id and code.
    std::vector<std::pair<UINT, UINT>> notifiche;
    // The high word of wParam tells the two cases apart: zero is a command, kept from id 32000 up,
    // while a nonzero code with a window handle in lParam is a control's notification. Both are
    // answered TRUE and go no further; the rest takes the frame's normal route.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == 0 && LOWORD(wParam) >= 32000) {
            comandi.push_back(LOWORD(wParam));
            return TRUE;
        }
        if (HIWORD(wParam) != 0 && lParam) {
            notifiche.emplace_back(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        }
        return CFrameWnd::OnCommand(wParam, lParam);
    }
};

// The tests declare their CBarraSchede as a local, so the bar goes away at the end of the test
// body, while the frame and the hooks that TearDown removes are still there.
class BarraSchede : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The resources must be in place before a bar is created. The final true loads the
        // program's own resources first, because the script defines only some of the families
        // behind the eighteen default tabs.
        InstallaRisorse(std::string(kBarre) + Quaranta(211, 16) + Quaranta(263, 24),
                        {{211, 40}, {263, 40}, {133, 2}, {258, 2}, {184, 3}, {249, 3}, {483, 3}, {485, 3}, {365, 3},
                         {367, 3}, {988, 2}, {989, 2}, {898, 13}, {905, 13}},
                        true);
        // The registry outlives a test, so the section is deleted here; otherwise icon size,
        // hidden tabs or "DefaultButton" written by one test would change the next one's starting
        // state.
        app.SetRegistryKey("Prove");
        if (HKEY k = app.GetAppRegistryKey()) {
            RegDeleteTree(k, "TabToolbar-711");
            RegCloseKey(k);
        }
        ASSERT_TRUE(cornice.Create(nullptr, "Prova", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1100, 400)));
        app.m_pMainWnd = &cornice;
        // The wait function is static and shared by the bars. The old one is kept for TearDown,
        // and the replacement just notes the milliseconds, so transitions run at once and their
        // steps can be counted.
        primaAttesa = CBarraSchede::attesa;
        CBarraSchede::attesa = [this](DWORD ms) { attese.push_back(ms); };
        ServiziBarraSchede& s = CBarraSchede::Servizi();
        // The lambda reads motore at the moment the bar asks, so a test changes the running
        // command simply by assigning the member.
        s.comandoCorrente = [this] { return motore; };
        s.riempiStiliCampiture = [this](CComboBox* c) {
            // The pointer is noted even when it is null, so riempito tells which combo was handed
            // over last; a string is added only to a real one.
            riempito = c;
            if (c) c->AddString("Stile 1");
        };
    }
    void TearDown() override
    {
        // The hooks go first, since they capture this fixture and must not outlast it. The main
        // window pointer is cleared before the frame is destroyed, because the frame deletes
        // itself and the pointer would be left dangling.
        CBarraSchede::attesa = primaAttesa;
        CBarraSchede::Servizi() = ServiziBarraSchede{};
        app.m_pMainWnd = nullptr;
        cornice.DestroyWindow();
        RipristinaRisorse();
    }
    // The default of -99 keeps a missing entry distinct from a stored 0, which here means a hidden
    // tab or small icons.
    int Profilo(const char* voce) { return static_cast<int>(app.GetProfileInt("TabToolbar-711", voce, -99)); }

    CWinApp app{"ProvaBarraSchede"};
    CorniceSchede& cornice = *new CorniceSchede; // deletes itself when destroyed
    std::function<void(DWORD)> primaAttesa;
    std::vector<DWORD> attese;
    UINT motore = 0;
    CComboBox* riempito = nullptr;
    MessaggiRegistrati messaggi;
};

} // namespace

TEST_F(BarraSchede, AnEmptySectionGivesEighteenTabsAndTheFirstSelected)
{
    CBarraSchede barra;
    ASSERT_EQ(barra.Crea(&cornice, ID_BARRA_SCHEDE, 62855), 1);
    EXPECT_EQ(barra.Schede().GetItemCount(), 18);
    EXPECT_EQ(barra.Schede().GetCurSel(), 0);
    EXPECT_EQ(barra.VoceCorrente(), 0);
    EXPECT_EQ(barra.Titolo(), CString("Toolbar Principale"));
    EXPECT_EQ(barra.Barra().GetCount(), 2); // "Linee", large icons
    EXPECT_TRUE(messaggi.Testi().empty());
    EXPECT_TRUE(attese.empty()); // the first selection has no transition
    // The arguments are stretch, then horizontal. Stretching replaces just the length along the
    // bar with 32767: the width when horizontal, the height when vertical; the other measure stays
    // at 68 or 1024.
    EXPECT_EQ(barra.CalcFixedLayout(FALSE, TRUE), CSize(1024, 68));
    EXPECT_EQ(barra.CalcFixedLayout(TRUE, TRUE), CSize(32767, 68));
    EXPECT_EQ(barra.CalcFixedLayout(TRUE, FALSE), CSize(1024, 32767));
}

TEST_F(BarraSchede, CampitureShowsTheHatchStyleComboWhereItsButtonWas)
{
    CBarraSchede barra;
    ASSERT_EQ(barra.Crea(&cornice, ID_BARRA_SCHEDE, 62855), 1);
    cornice.ShowWindow(SW_SHOW);
    barra.ShowWindow(SW_SHOW);
    barra.MoveWindow(0, 0, 1024, 68);
    // The tab is named here by its small bar's id, 483, although large icons are in use; other
    // tests pass the large id, such as 263 or 367. Either one of the pair must find the tab.
    ASSERT_TRUE(barra.SelezionaToolbar(483));
    // The wipe: the old picture down and the new one up, each step 10 ms, none really waited.
    EXPECT_FALSE(attese.empty());
    for (DWORD a : attese) EXPECT_EQ(a, 10u);
    CWnd* combo = barra.TrovaControllo(ID_COMBO_STILI_CAMPITURE);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(riempito, combo);
    CRect posto, r;
    // The button keeps its place in the tool bar and is widened to 180 pixels to make room. The
    // combo must have that same width to cover it.
    const int i = barra.Barra().CommandToIndex(ID_PULSANTE_STILI_CAMPITURE);
    ASSERT_GE(i, 0);
    barra.Barra().GetItemRect(i, &posto);
    EXPECT_EQ(posto.Width(), 180);
    combo->GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 180);
    // The result says whether the control exists in the tab shown, not whether its state changed:
    // the dimension style combo belongs to no control here, so the call for it gives FALSE.
    EXPECT_TRUE(barra.AbilitaControllo(ID_COMBO_STILI_CAMPITURE, FALSE));
    EXPECT_FALSE(combo->IsWindowEnabled());
    EXPECT_TRUE(barra.AbilitaControllo(ID_COMBO_STILI_CAMPITURE, TRUE));
    EXPECT_FALSE(barra.AbilitaControllo(ID_COMBO_STILI_QUOTE, TRUE));
    ElaboraMessaggiInCoda();
    EXPECT_TRUE(SalvaImmagineFinestra(barra, Artefatto("barra_schede_campiture")));
    // Another tab takes the combo away.
    ASSERT_TRUE(barra.SelezionaToolbar(133));
    EXPECT_EQ(barra.TrovaControllo(ID_COMBO_STILI_CAMPITURE), nullptr);
    EXPECT_FALSE(barra.SelezionaToolbar(4242));
}

TEST_F(BarraSchede, ATabStartsTheArcCommandUsedLastInIt)
{
    // The setting has to be stored before Crea, so that the bar finds it on creation and starts a
    // command already with its first tab.
    app.WriteProfileInt("TabToolbar-711", "DefaultButton", 1);
    CBarraSchede barra;
    ASSERT_EQ(barra.Crea(&cornice, ID_BARRA_SCHEDE, 62855), 1);
    // The first tab, "Linee", starts its default on creation; then "Archi" its own.
    ASSERT_TRUE(barra.SelezionaToolbar(184));
    ElaboraMessaggiInCoda();
    EXPECT_EQ(cornice.comandi, (std::vector<UINT>{32857, 32919}));
    // Leaving "Archi" while 32920 runs is what makes the tab remember it. "Linee" then starts
    // 32857 as before, and the return to "Archi" starts 32920 instead of its first button 32919:
    // four commands in total.
    motore = 32920; // drawing with another arc command
    ASSERT_TRUE(barra.SelezionaToolbar(133));
    ElaboraMessaggiInCoda();
    EXPECT_EQ(cornice.comandi.back(), 32857u);
    // The running command is set back to one of "Linee", as it would be in real use after that tab
    // started it; 32920 must then come from the memory of "Archi" and not from the current
    // command.
    motore = 32857;
    ASSERT_TRUE(barra.SelezionaToolbar(184));
    ElaboraMessaggiInCoda();
    EXPECT_EQ(cornice.comandi.back(), 32920u);
    EXPECT_EQ(cornice.comandi.size(), 4u);
}

TEST_F(BarraSchede, ButtonsAndEmbeddedControlsTellTheFrame)
{
    CBarraSchede barra;
    ASSERT_EQ(barra.Crea(&cornice, ID_BARRA_SCHEDE, 62855), 1);
    cornice.ShowWindow(SW_SHOW);
    barra.ShowWindow(SW_SHOW);
    barra.MoveWindow(0, 0, 1024, 68);
    // A click on a button of the tab shown: its command reaches the frame, whatever the bar's parent.
    ASSERT_TRUE(barra.SelezionaToolbar(184));
    ElaboraMessaggiInCoda();
    // Whatever the selection itself started is dropped, so the comparison below sees the click
    // alone.
    cornice.comandi.clear();
    ASSERT_TRUE(barra.Barra().CliccaPulsante(32920));
    ElaboraMessaggiInCoda();
    EXPECT_EQ(cornice.comandi, std::vector<UINT>{32920});
    // The hatch style combo's choice too.
    ASSERT_TRUE(barra.SelezionaToolbar(483));
    CWnd* combo = barra.TrovaControllo(ID_COMBO_STILI_CAMPITURE);
    ASSERT_NE(combo, nullptr);
    // This imitates what the combo sends to its parent, the inner tool bar, when a choice is made.
    // The notification has to climb from there to the frame, which records it because the code is
    // nonzero and lParam holds the combo's handle.
    barra.Barra().SendMessage(WM_COMMAND, MAKEWPARAM(ID_COMBO_STILI_CAMPITURE, CBN_SELCHANGE),
                              reinterpret_cast<LPARAM>(combo->m_hWnd));
    EXPECT_EQ(cornice.notifiche,
              (std::vector<std::pair<UINT, UINT>>{{ID_COMBO_STILI_CAMPITURE, static_cast<UINT>(CBN_SELCHANGE)}}));
}

TEST_F(BarraSchede, ConfigurationRefusesNoFamilyThenTakesTheDefaults)
{
    CBarraSchede barra;
    ASSERT_EQ(barra.Crea(&cornice, ID_BARRA_SCHEDE, 62855), 1);
    DialoghiRegistrati dialoghi;
    // A failed ASSERT inside the function below leaves just that function, not the test. The flag
    // then stays false and the check after Configura still fails.
    bool rifiutato = false;
    // The answer is registered before Configura, which opens the dialog and returns once it has
    // been closed; the whole conversation with the dialog therefore takes place in this function.
    dialoghi.Registra(IDD_CONFIGURA_SCHEDE, [&](CWnd& d) {
        auto* albero = dynamic_cast<CTreeCtrl*>(d.GetDlgItem(IDC_ALBERO_SCHEDE));
        ASSERT_NE(albero, nullptr);
        int famiglie = 0;
        for (HTREEITEM n = albero->GetRootItem(); n; n = albero->GetNextSiblingItem(n)) {
            ++famiglie;
            EXPECT_TRUE(albero->GetCheck(n));
            // Unchecking while walking leaves no family selected, the state that the confirm
            // button must refuse.
            albero->SetCheck(n, FALSE);
        }
        EXPECT_EQ(famiglie, 18);
        // The "Archi" family lists its buttons by their short names, the separator empty.
        HTREEITEM archi = albero->GetNextSiblingItem(albero->GetRootItem());
        HTREEITEM primo = albero->GetChildItem(archi);
        ASSERT_NE(primo, nullptr);
        EXPECT_EQ(albero->GetItemText(primo), CString("Centro"));
        EXPECT_EQ(albero->GetItemText(albero->GetNextSiblingItem(primo)), CString(""));
        CliccaControllo(d, IDC_CONFERMA_SCHEDE);
        // Exactly one message must have been shown by now; a second one, or another text, counts
        // as a failure.
        rifiutato = messaggi.Testi().size() == 1 && messaggi.Testi()[0] == "Bisogna selezionare almeno una toolbar.";
        // The refused confirm must leave the dialog open, since the steps below go on using its
        // tree and buttons.
        EXPECT_TRUE(d.IsWindowVisible() || d.m_hWnd);
        CliccaControllo(d, IDC_PREDEFINITO_SCHEDE);
        for (HTREEITEM n = albero->GetRootItem(); n; n = albero->GetNextSiblingItem(n)) EXPECT_TRUE(albero->GetCheck(n));
        // One family less out of 18 gives the 17 tabs expected below, and a 0 stored under
        // "TabToolbar133". The entry carries the small bar's id even when large icons are in use.
        albero->SetCheck(albero->GetRootItem(), FALSE); // "Linee" hidden
        CliccaControllo(d, IDC_ICONE_PICCOLE);
        CliccaControllo(d, IDC_CONFERMA_SCHEDE);
    });
    EXPECT_TRUE(barra.Configura());
    EXPECT_TRUE(rifiutato);
    EXPECT_EQ(barra.Schede().GetItemCount(), 17);
    EXPECT_EQ(Profilo("LargeIcon"), 0);
    EXPECT_EQ(Profilo("TabToolbar133"), 0);
    EXPECT_EQ(Profilo("TabToolbar184"), 1);
    // Small icons lower the bar from 68 to 54 pixels, which shows that the new setting reaches the
    // layout at once.
    EXPECT_EQ(barra.CalcFixedLayout(FALSE, TRUE).cy, 54);

    // Reset: the defaults written, no dialog.
    const size_t aperti = dialoghi.Aperti().size();
    // The hook is still registered, so a dialog opened here would be counted; an unchanged count
    // proves that the defaults were applied without asking.
    barra.Ripristina();
    EXPECT_EQ(dialoghi.Aperti().size(), aperti);
    EXPECT_EQ(barra.Schede().GetItemCount(), 18);
    EXPECT_EQ(Profilo("LargeIcon"), 1);
    EXPECT_EQ(Profilo("TabToolbar133"), 1);
}

TEST_F(BarraSchede, LeadInAndDeviceFamiliesGetTheirArrowsComboAndSlider)
{
    std::vector<int> trasparenze;
    // The other services set by SetUp stay as they are. The vector is declared before the bar and
    // so outlives it, which matters because the hook writes to it by reference.
    CBarraSchede::Servizi().impostaTrasparenzaSfondo = [&](int p) { trasparenze.push_back(p); };
    CBarraSchede barra;
    ASSERT_EQ(barra.Crea(&cornice, ID_BARRA_SCHEDE, 62855), 1);
    // The large bar's id comes first, then the small one's, then the caption string. The two
    // families added here bring the 18 default tabs to 20.
    ASSERT_TRUE(barra.AggiungiScheda(367, 365, 61566, 0, 0));
    ASSERT_TRUE(barra.AggiungiScheda(989, 988, 61566, 0, 0));
    EXPECT_EQ(barra.Schede().GetItemCount(), 20);

    ASSERT_TRUE(barra.SelezionaToolbar(367));
    CBarraScheda& b = barra.Barra();
    EXPECT_TRUE(b.GetButtonStyle(b.CommandToIndex(33854)) & TBBS_DROPDOWN);
    EXPECT_TRUE(b.GetButtonStyle(b.CommandToIndex(33855)) & TBBS_DROPDOWN);
    EXPECT_FALSE(b.GetButtonStyle(b.CommandToIndex(33732)) & TBBS_DROPDOWN);
    // Of the commands from 33854 to 33866, just 33855 is to stay visible. The family is named by
    // its small id, 365, while the large bar is on screen, and the change must still reach that
    // bar.
    barra.MostraSoloPulsante(365, 33855, 33854, 33866);
    EXPECT_TRUE(b.GetToolBarCtrl().IsButtonHidden(33854));
    EXPECT_FALSE(b.GetToolBarCtrl().IsButtonHidden(33855));
    // Not a device family: the scroll does not reach the background.
    barra.SendMessage(WM_SCHEDA_SCORRI, 0, 4);
    EXPECT_TRUE(trasparenze.empty());

    ASSERT_TRUE(barra.SelezionaToolbar(989));
    CWnd* combo = barra.TrovaControllo(ID_COMBO_DISPOSITIVI);
    ASSERT_NE(combo, nullptr);
    CRect r;
    combo->GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 180);
    auto* cursore = dynamic_cast<CSliderCtrl*>(barra.TrovaControllo(ID_CURSORE_TRASPARENZA));
    ASSERT_NE(cursore, nullptr);
    EXPECT_EQ(cursore->GetPos(), 10);
    // The message carries the position 4 in lParam and is sent without moving the slider; the
    // value passed on must come from the message. The same message was ignored while the lead-in
    // tab was shown.
    barra.SendMessage(WM_SCHEDA_SCORRI, 0, 4);
    EXPECT_EQ(trasparenze, std::vector<int>{4});
}

TEST_F(BarraSchede, ScrollArrowsWhenTheToolBarIsWiderThanTheTabs)
{
    CBarraSchede barra;
    ASSERT_EQ(barra.Crea(&cornice, ID_BARRA_SCHEDE, 62855), 1);
    cornice.ShowWindow(SW_SHOW);
    barra.ShowWindow(SW_SHOW);
    ASSERT_TRUE(barra.SelezionaToolbar(483));
    EXPECT_FALSE(barra.Scorrimento());
    // "Spigoli" has forty buttons: wider than the tabs.
    ASSERT_TRUE(barra.SelezionaToolbar(263));
    ASSERT_TRUE(barra.Scorrimento());
    CWnd* sinistra = barra.GetDlgItem(IDC_FRECCIA_SINISTRA);
    CWnd* destra = barra.GetDlgItem(IDC_FRECCIA_DESTRA);
    ASSERT_TRUE(sinistra && destra);
    // Both arrows exist as soon as scrolling is needed, but an arrow is visible only when there is
    // something to reach on its side. At the start nothing lies to the left. The style bit is read
    // because it does not depend on the parents being visible.
    EXPECT_FALSE(sinistra->GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(destra->GetStyle() & WS_VISIBLE);
    attese.clear();
    barra.ScorriConFreccia(IDC_FRECCIA_DESTRA);
    // A negative offset means that the tool bar has moved left. One press is enough to reach the
    // end here, so the arrows swap.
    EXPECT_LT(barra.Spostamento(), 0);
    EXPECT_FALSE(attese.empty());
    EXPECT_TRUE(sinistra->GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(destra->GetStyle() & WS_VISIBLE);
    barra.ScorriConFreccia(IDC_FRECCIA_SINISTRA);
    EXPECT_EQ(barra.Spostamento(), 0);
    EXPECT_TRUE(destra->GetStyle() & WS_VISIBLE);
}

// The wipe prints the tool bar before and after the change (WM_PRINT): the old picture slides
// down and the new one rises, 3 pixels a step; without the wipe the new picture fades in over 25
// steps. Each step waits 10 ms.
TEST_F(BarraSchede, TransitionsShowTheBarsOwnPictures)
{
    CBarraSchede barra;
    ASSERT_EQ(barra.Crea(&cornice, ID_BARRA_SCHEDE, 62855), 1);
    cornice.ShowWindow(SW_SHOW);
    barra.ShowWindow(SW_SHOW);
    barra.MoveWindow(0, 0, 1024, 68);
    ASSERT_TRUE(barra.SelezionaToolbar(133));
    CRect primo;
    barra.Barra().GetItemRect(0, &primo);
    ASSERT_FALSE(primo.IsRectEmpty());
    // Earlier selections may have waited too; clearing the list leaves the steps of the next
    // transition alone to be counted.
    attese.clear();
    ASSERT_TRUE(barra.SelezionaToolbar(483)); // the second button becomes the hatch-style combo
    const CBarraSchede::FiguraBarra& prima = barra.FiguraPrima();
    const CBarraSchede::FiguraBarra& dopo = barra.FiguraDopo();
    ASSERT_GT(prima.altezza, 0);
    // The pictures hold one 32-bit value per pixel, row after row without padding. The index in
    // the lambda below, y times the width plus x, relies on this.
    ASSERT_EQ(prima.pixel.size(), static_cast<size_t>(prima.larghezza) * static_cast<size_t>(prima.altezza));
    ASSERT_EQ(dopo.pixel.size(), static_cast<size_t>(dopo.larghezza) * static_cast<size_t>(dopo.altezza));
    auto pixel = [](const CBarraSchede::FiguraBarra& f, CPoint p) {
        // The top byte is masked off because it is not part of the colour; with it, an equal
        // colour could compare as different.
        return f.pixel[static_cast<size_t>(p.y) * static_cast<size_t>(f.larghezza) + static_cast<size_t>(p.x)] & 0xFFFFFFu;
    };
    // The same colour as qRgb(0, 96, 160) in the bitmaps: 96 is 0x60 and 160 is 0xA0.
    const uint32_t figura = 0x0060A0; // the test bitmaps' colour
    // How much of the first button shows a picture.
    auto figure = [&](const CBarraSchede::FiguraBarra& f) {
        int n = 0;
        // The first button's rectangle, measured on the tab "Linee", serves for the three
        // pictures, and the loops stop at the picture's edges so that no pixel outside it is read.
        // A full 24 by 24 picture has 576 pixels, so a count above 100 means that an icon was
        // really printed.
        for (int y = primo.top; y < primo.bottom && y < f.altezza; ++y)
            for (int x = primo.left; x < primo.right && x < f.larghezza; ++x) n += pixel(f, CPoint(x, y)) == figura;
        return n;
    };
    // QImage uses the vector's memory without copying it, so the image is saved at once, while the
    // picture is still there.
    QImage(reinterpret_cast<const uchar*>(prima.pixel.data()), prima.larghezza, prima.altezza, QImage::Format_RGB32)
        .save(Artefatto("barra_schede_transizione_prima").GetString());
    EXPECT_GT(figure(prima), 100);
    EXPECT_GT(figure(dopo), 100);
    // Adding 2 before dividing rounds up, so that a last partial step is counted: a height of 40
    // takes 14 steps of 3 pixels, not 13. The old picture's descent and the new one's rise are
    // counted separately and added.
    const int passi = (dopo.altezza + 2) / 3 + (prima.altezza + 2) / 3;
    EXPECT_EQ(barra.FotogrammiTransizione(), passi);
    EXPECT_EQ(attese, std::vector<DWORD>(static_cast<size_t>(passi), 10u));
    QImage(reinterpret_cast<const uchar*>(dopo.pixel.data()), dopo.larghezza, dopo.altezza, QImage::Format_RGB32)
        .save(Artefatto("barra_schede_transizione_dopo").GetString());

    // The setting is changed directly in the model and takes effect at the next selection. The
    // fade needs no picture of the old tab, hence the empty one expected below.
    barra.Modello().impostazioni.Wipe = 0;
    attese.clear();
    ASSERT_TRUE(barra.SelezionaToolbar(133));
    EXPECT_TRUE(barra.FiguraPrima().pixel.empty());
    EXPECT_EQ(barra.FotogrammiTransizione(), 25);
    EXPECT_EQ(attese, std::vector<DWORD>(25, 10u));
    const CBarraSchede::FiguraBarra& dissolta = barra.FiguraDopo();
    QImage(reinterpret_cast<const uchar*>(dissolta.pixel.data()), dissolta.larghezza, dissolta.altezza, QImage::Format_RGB32)
        .save(Artefatto("barra_schede_dissolvenza_dopo").GetString());
    EXPECT_GT(figure(dissolta), 100);
}

// The bevel buttons' drop-down: menu 894 under the button, each entry with its command's picture
// from the bevel bar of the icon size (905 large, 898 small); other ids open nothing.
TEST_F(BarraSchede, BevelMenuEntriesShowTheirPictures)
{
    CBarraSchede barra;
    ASSERT_EQ(barra.Crea(&cornice, ID_BARRA_SCHEDE, 62855), 1);
    ASSERT_TRUE(barra.AggiungiScheda(367, 365, 61566, 0, 0));
    ASSERT_TRUE(barra.SelezionaToolbar(367));
    struct Voce
    {
        UINT id;
        int lato; // of its picture, 0 without
    };
    std::vector<Voce> voci;
    int aperti = 0;
    // The handler stands in for the menu on screen: it notes the entries and returns 0, as if
    // nothing had been chosen. The previous handler is kept and put back at the end of the test.
    GestoreMenuContestuali prima = ImpostaGestoreMenuContestuali([&](HMENU menu, HWND) -> UINT {
        ++aperti;
        // Emptied at each opening, so the entries checked belong to the latest menu, while aperti
        // goes on counting over the whole test.
        voci.clear();
        for (int k = 0; k < ::GetMenuItemCount(menu); ++k) {
            MENUITEMINFO mii{};
            mii.cbSize = sizeof(mii);
            // An entry's picture is carried as its unchecked mark, so that bitmap is asked for and
            // its width is taken as the icon size.
            mii.fMask = MIIM_ID | MIIM_CHECKMARKS;
            ::GetMenuItemInfo(menu, static_cast<UINT>(k), TRUE, &mii);
            BITMAP bm{};
            if (mii.hbmpUnchecked) ::GetObject(mii.hbmpUnchecked, sizeof(bm), &bm);
            voci.push_back({mii.wID, mii.hbmpUnchecked ? bm.bmWidth : 0});
        }
        return 0;
    });
    barra.MenuATendina(33732);
    EXPECT_EQ(aperti, 0);
    for (const auto& [grandi, lato] : {std::pair{1, 24}, std::pair{0, 16}}) {
        // Changing the model's icon size is enough, without rebuilding the bar: the menu takes its
        // pictures from the matching bevel bar each time it opens.
        barra.Modello().impostazioni.LargeIcon = grandi;
        barra.MenuATendina(33854);
        ASSERT_FALSE(voci.empty());
        int conFigura = 0;
        for (const Voce& v : voci) {
            if (v.id == 0) continue; // the separator
            EXPECT_EQ(v.lato, lato) << v.id;
            conFigura += v.lato > 0;
        }
        // Thirteen is the number of buttons in bars 898 and 905, from 33854 to 33866; each needs
        // its entry with a picture.
        EXPECT_EQ(conFigura, 13);
    }
    EXPECT_EQ(aperti, 2);
    ImpostaGestoreMenuContestuali(prima);
}

// The tabs wrap into rows in a narrow bar; a click on a tab of the last row selects its family,
// a right click on a tab opens the configuration.
TEST_F(BarraSchede, TabsInRowsAClickSelectsARightClickConfigures)
{
    CBarraSchede barra;
    ASSERT_EQ(barra.Crea(&cornice, ID_BARRA_SCHEDE, 62855), 1);
    cornice.ShowWindow(SW_SHOW);
    barra.ShowWindow(SW_SHOW);
    // More tabs than a row holds: the bar fills its row, the tabs wrap, the bar grows by the new rows.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(barra.AggiungiScheda(258, 133, 61566, 0, 0));
    cornice.RecalcLayout();
    ElaboraMessaggiInCoda();
    CControlloSchede& schede = barra.Schede();
    ASSERT_GE(schede.GetRowCount(), 2);
    // Each row after the first adds 27 pixels, and 3 are taken off once: two rows give 92 and
    // three give 119.
    const int alta = 68 + (schede.GetRowCount() - 1) * 27 - 3;
    EXPECT_EQ(barra.CalcFixedLayout(FALSE, TRUE).cy, alta);
    CRect fuori;
    barra.GetWindowRect(&fuori);
    EXPECT_GE(fuori.Height(), alta);
    CRect tutta;
    cornice.GetClientRect(&tutta);
    EXPECT_LE(fuori.Width(), tutta.Width());
    EXPECT_GE(fuori.Width(), tutta.Width() - 40);
    EXPECT_TRUE(SalvaImmagineFinestra(barra, Artefatto("barra_schede_righe")));
    const int ultima = schede.GetItemCount() - 1;
    CRect r;
    // The tab under the mouse tips its caption.
    ASSERT_TRUE(schede.GetItemRect(1, &r));
    schede.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
    EXPECT_EQ(barra.SuggerimentiSchede().TestoMostrato(), "Archi");
    ASSERT_TRUE(schede.GetItemRect(ultima, &r));
    // The click goes through the tab control as the user's would, unlike SelezionaToolbar; the
    // control's selection and the bar's current entry must end up the same.
    ClicMouse(schede, r.CenterPoint());
    ElaboraMessaggiInCoda();
    EXPECT_EQ(schede.GetCurSel(), ultima);
    EXPECT_EQ(barra.VoceCorrente(), ultima);
    DialoghiRegistrati dialoghi;
    // The dialog is cancelled at once, so the tabs stay as they were and the selection can still
    // be compared afterwards.
    dialoghi.Registra(IDD_CONFIGURA_SCHEDE, [](CWnd& d) { static_cast<CDialog&>(d).EndDialog(IDCANCEL); });
    ASSERT_TRUE(schede.GetItemRect(0, &r));
    ClicMouse(schede, r.CenterPoint(), MK_RBUTTON);
    ElaboraMessaggiInCoda();
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_EQ(dialoghi.Aperti()[0].idModello, IDD_CONFIGURA_SCHEDE);
    EXPECT_EQ(schede.GetCurSel(), ultima) << "a right click selects nothing";
}

namespace {
// A frame whose update handler enables one command while its switch is on.
class CorniceConAggiornamento : public CorniceSchede
{
public:
    bool abilitato = false;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override
    {
        // Only the update query for 32920 is answered here, and TRUE ends its routing; other
        // commands and codes keep the base frame's behaviour.
        if (nID == 32920 && nCode == static_cast<int>(CN_UPDATE_COMMAND_UI) && pExtra) {
            static_cast<CCmdUI*>(pExtra)->Enable(abilitato);
            return TRUE;
        }
        return CorniceSchede::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};
} // namespace

TEST_F(BarraSchede, TheFramesIdleUpdateReachesTheButtonsOfTheTabShown)
{
    // A frame of its own: its update handler decides the button's state.
    auto& propria = *new CorniceConAggiornamento; // deletes itself when destroyed
    ASSERT_TRUE(propria.Create(nullptr, "Aggiornata", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1100, 400)));
    // The main window is changed for the length of the test and set back before this frame is
    // destroyed, so the application does not keep a pointer to a deleted window.
    app.m_pMainWnd = &propria;
    {
        // The inner block makes the bar go away before its parent frame is destroyed further down.
        CBarraSchede barra;
        ASSERT_EQ(barra.Crea(&propria, ID_BARRA_SCHEDE, 62855), 1);
        propria.ShowWindow(SW_SHOW);
        barra.ShowWindow(SW_SHOW);
        // Shown while the command is not available (as at start, before a drawing opens).
        ASSERT_TRUE(barra.SelezionaToolbar(184));
        EXPECT_FALSE(barra.Barra().IsButtonEnabled(32920));
        // Available later: the next idle time enables it, and takes it back again.
        propria.abilitato = true;
        // The frame's idle step is called directly instead of waiting for the message loop. It
        // must reach the buttons inside the tab, and in both directions: once to enable, once to
        // disable.
        propria.OnIdleUpdateCmdUI();
        EXPECT_TRUE(barra.Barra().IsButtonEnabled(32920));
        propria.abilitato = false;
        propria.OnIdleUpdateCmdUI();
        EXPECT_FALSE(barra.Barra().IsButtonEnabled(32920));
    }
    app.m_pMainWnd = &cornice;
    propria.DestroyWindow();
}
