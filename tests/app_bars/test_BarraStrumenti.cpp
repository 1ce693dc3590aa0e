// The customisable tool bar: its records, the customise dialog through the test hook, saved
// layouts and the control it hosts.
#include <gtest/gtest.h>

#include <vector>

#include "RisorseProva.h"
#include "app/bars/BarraStrumenti.h"
#include "platform/registry/Registry.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ProvaDialoghi.h"

namespace {

// Two cases are built in on purpose: 33026 has no string, so its recorded name must be empty, and
// the short name of 33110 is longer than the 79 characters that fit in a notification's text.
constexpr const char* kScript =
    "180 TOOLBAR 16, 15\nBEGIN\n BUTTON 32900\n BUTTON 33026\n SEPARATOR\n BUTTON 32901\nEND\n"
    "286 TOOLBAR 16, 15\nBEGIN\n BUTTON 32902\n BUTTON 33110\n BUTTON 32903\n SEPARATOR\n BUTTON 32904\nEND\n"
    "STRINGTABLE\nBEGIN\n"
    " 32900 \"Cerchio dato il centro e il diametro\\nCentro e diametro\"\n"
    " 32901 \"Sposta\\nSposta la selezione\"\n"
    " 32902 \"Quota lineare\\nLineare\"\n"
    " 33110 \"Stili\\nStile di quota con un nome molto lungo, oltre le settantanove lettere del record di sistema\"\n"
    " 62871 \"Modifica\"\n"
    "END\n";

// A frame that answers the customise dialog as the main frame does.
class Cornice : public CFrameWnd
{
public:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        // The static function is asked first and fills pResult when the notification belongs to
        // the customise dialog; anything else goes on to the base frame.
        if (CBarraStrumenti::NotificaPersonalizzazione(reinterpret_cast<NMHDR*>(lParam), pResult)) return TRUE;
        return CFrameWnd::OnNotify(wParam, lParam, pResult);
    }
};

std::vector<UINT> Pulsanti(CToolBar& barra)
{
    std::vector<UINT> ids;
    // Separators are counted too and give id 0, and hidden buttons keep their place, so two lists
    // are equal only if the whole order is the same.
    for (int i = 0; i < barra.GetCount(); ++i) ids.push_back(barra.GetItemID(i));
    return ids;
}

class Barra : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallaRisorse(kScript, {{180, 3}, {286, 4}});
        ASSERT_TRUE(cornice.Create(nullptr, "Prova", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 400)));
        app.m_pMainWnd = &cornice;
    }
    void TearDown() override
    {
        app.m_pMainWnd = nullptr;
        cornice.DestroyWindow();
        RipristinaRisorse();
    }
    // The bar's right click with the dialog answered by the function.
    void Personalizza(CBarraStrumenti& barra, DialoghiRegistrati::Azione azione)
    {
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(IDD_PERSONALIZZA_BARRA, std::move(azione));
        // The message returns after the dialog has been closed, so the count below is final. It is
        // 0 when the right click opened nothing.
        barra.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
        aperti = dialoghi.Aperti().size();
    }
    // Selects the button of the bar's list with that id; false when it is not listed.
    static bool ScegliAttuale(CWnd& d, CBarraStrumenti& barra, UINT id)
    {
        // The rows of the dialog's list follow the bar's buttons, so a button's index in the bar
        // is also its row.
        const int i = barra.CommandToIndex(id);
        if (i < 0) return false;
        d.SendDlgItemMessage(IDC_BARRA_ATTUALI, LB_SETCURSEL, static_cast<WPARAM>(i));
        return true;
    }

    CWinApp app{"ProvaBarreStrumenti"};
    Cornice& cornice = *new Cornice; // deletes itself when destroyed
    size_t aperti = 0;
};

} // namespace

TEST_F(Barra, RecordsEveryButtonWithItsShortName)
{
    CBarraStrumenti barra;
    // The last argument, 0, gives no alignment; the bar must then choose the top by itself, as
    // checked below.
    ASSERT_TRUE(barra.Crea(&cornice, 180, 0xE830, 62871, 0));
    EXPECT_EQ(barra.Risorsa(), 180u);
    EXPECT_EQ(barra.Didascalia(), CString("Modifica"));
    EXPECT_EQ(barra.GetBarStyle() & CBRS_ALIGN_ANY, static_cast<DWORD>(CBRS_ALIGN_TOP));
    EXPECT_EQ(barra.m_dwDockStyle, static_cast<DWORD>(CBRS_ALIGN_ANY));
    // The separator has a record of its own, with id 0 and an empty name: three buttons and one
    // separator make four.
    ASSERT_EQ(barra.ContaRegistrati(), 4);
    const struct { int id; const char* nome; } attesi[] = {
        {32900, "Centro e diametro"}, {33026, ""}, {0, ""}, {32901, "Sposta la selezione"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(barra.Registrato(i).idCommand, attesi[i].id) << i;
        EXPECT_EQ(barra.NomeRegistrato(i), CString(attesi[i].nome)) << i;
    }
    EXPECT_TRUE(barra.Registrato(2).fsStyle & TBSTYLE_SEP);
    // The customise dialog's question: the record and its name, nothing past the last one.
    char testo[80] = {};
    NMTOOLBAR nm{};
    nm.pszText = testo;
    nm.cchText = sizeof testo;
    // Records are numbered from 0, so 3 is the last one here; both 4 and -1 must be answered with
    // 0, which ends the dialog's enumeration.
    nm.iItem = 0;
    EXPECT_EQ(barra.InfoPulsante(&nm), 1);
    EXPECT_EQ(nm.tbButton.idCommand, 32900);
    EXPECT_STREQ(testo, "Centro e diametro");
    nm.iItem = 4;
    EXPECT_EQ(barra.InfoPulsante(&nm), 0);
    nm.iItem = -1;
    EXPECT_EQ(barra.InfoPulsante(&nm), 0);
    // A reload records nothing again.
    ASSERT_TRUE(barra.Ricarica());
    EXPECT_EQ(barra.ContaRegistrati(), 4);
    // Failing resource: no bar.
    CBarraStrumenti manca;
    EXPECT_FALSE(manca.Crea(&cornice, 999, 0xE831, 62871, CBRS_ALIGN_TOP));
}

TEST_F(Barra, LongNamesAreKeptWholeAndCutOnlyInTheRecord)
{
    CBarraStrumenti barra;
    ASSERT_TRUE(barra.Crea(&cornice, 286, 0xE830, 62871, 0));
    const CString intero = "Stile di quota con un nome molto lungo, oltre le settantanove lettere del record di sistema";
    // A check on the test's own data: with a shorter name the cut would not be exercised.
    ASSERT_GT(intero.GetLength(), 79);
    EXPECT_EQ(barra.NomeRegistrato(1), intero);
    char testo[80];
    // The buffer is filled with letters so that a missing terminator would show up. In 80 bytes
    // there is room for 79 characters and the final zero.
    std::memset(testo, 'x', sizeof testo);
    NMTOOLBAR nm{};
    nm.iItem = 1;
    nm.pszText = testo;
    nm.cchText = sizeof testo;
    EXPECT_EQ(barra.InfoPulsante(&nm), 1);
    EXPECT_EQ(CString(testo), intero.Left(79));
}

TEST_F(Barra, CustomiseDialogResetAndTheButtonsWithControls)
{
    CBarraStrumenti barra;
    ASSERT_TRUE(barra.Crea(&cornice, 286, 0xE830, 62871, 0));
    // The order as loaded, kept for comparison after the reset and again after the dialog has
    // closed.
    const std::vector<UINT> risorsa = Pulsanti(barra);
    CBarraStrumenti* durante = nullptr;
    Personalizza(barra, [&](CWnd& d) {
        durante = CBarraStrumenti::personalizzata;
        // An ordinary button goes; the one with the dimension-style combo stays.
        ASSERT_TRUE(ScegliAttuale(d, barra, 32902));
        CliccaControllo(d, IDC_BARRA_TOGLI);
        // The bar is checked while the dialog is still open, since removals act on it at once
        // rather than at closing.
        EXPECT_EQ(barra.CommandToIndex(32902), -1);
        ASSERT_TRUE(ScegliAttuale(d, barra, 33110));
        CliccaControllo(d, IDC_BARRA_TOGLI);
        EXPECT_GE(barra.CommandToIndex(33110), 0);
        // Reset: exactly the resource's buttons.
        CliccaControllo(d, IDC_BARRA_RIPRISTINA);
        EXPECT_EQ(Pulsanti(barra), risorsa);
        d.SendMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(aperti, 1u);
    // The static pointer names the bar being customised just while its dialog is open, and it must
    // be null again afterwards.
    EXPECT_EQ(durante, &barra);
    EXPECT_EQ(CBarraStrumenti::personalizzata, nullptr);
    EXPECT_EQ(Pulsanti(barra), risorsa);

    // Without the button, it cannot be put back from the dialog either.
    ASSERT_TRUE(barra.GetToolBarCtrl().DeleteButton(barra.CommandToIndex(33110)));
    Personalizza(barra, [&](CWnd& d) {
        const int n = static_cast<int>(d.SendDlgItemMessage(IDC_BARRA_DISPONIBILI, LB_GETCOUNT));
        int trovati = 0;
        for (int i = 0; i < n; ++i) {
            CString t;
            const int l = static_cast<int>(d.SendDlgItemMessage(IDC_BARRA_DISPONIBILI, LB_GETTEXTLEN, static_cast<WPARAM>(i)));
            // The length does not include the terminating zero, hence the extra byte.
            std::vector<char> b(static_cast<size_t>(l) + 1);
            d.SendDlgItemMessage(IDC_BARRA_DISPONIBILI, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(b.data()));
            // Comparing the beginning alone finds the entry whether or not its long name was cut.
            // It must be listed once, yet adding it must leave the bar unchanged.
            if (CString(b.data()).Find("Stile di quota") != 0) continue;
            ++trovati;
            d.SendDlgItemMessage(IDC_BARRA_DISPONIBILI, LB_SETCURSEL, static_cast<WPARAM>(i));
            CliccaControllo(d, IDC_BARRA_AGGIUNGI);
        }
        EXPECT_EQ(trovati, 1);
        EXPECT_EQ(barra.CommandToIndex(33110), -1);
        d.SendMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(aperti, 1u);

    // A bar that is not customisable opens no dialog.
    barra.NonPersonalizzabile();
    EXPECT_FALSE(barra.Personalizzabile());
    // The function closes the dialog if one should open after all, so a failure ends in the count
    // below rather than in a test that hangs.
    Personalizza(barra, [](CWnd& d) { d.SendMessage(WM_COMMAND, IDCANCEL); });
    EXPECT_EQ(aperti, 0u);
}

TEST_F(Barra, SavedLayoutAndTheHostedControlWithItsButton)
{
    CBarraStrumenti barra;
    ASSERT_TRUE(barra.Crea(&cornice, 180, 0xE830, 62871, 0));
    CStatic ripetizioni;
    ASSERT_TRUE(ripetizioni.Create("3", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &barra, 33779));
    barra.controllo = &ripetizioni;
    cornice.ShowWindow(SW_SHOW);
    barra.ShowWindow(SW_SHOW);
    CToolBarCtrl& c = barra.GetToolBarCtrl();

    barra.PosizionaControllo();
    CRect posto, r;
    barra.GetItemRect(barra.CommandToIndex(33026), &posto);
    ripetizioni.GetWindowRect(&r);
    // The control's rectangle comes in screen coordinates and the button's in the bar's own; they
    // can be compared only after the conversion.
    barra.ScreenToClient(&r);
    EXPECT_EQ(r, posto);
    EXPECT_TRUE(ripetizioni.IsWindowVisible());

    c.HideButton(33026);
    // The hidden button is still in this list, so the order and the hidden state are checked
    // separately after the restore.
    const std::vector<UINT> salvati = Pulsanti(barra);
    c.SaveState(HKEY_CURRENT_USER, "Software\\ProvaBarre\\ToolBar", "Prova-59440");
    // A size message makes the bar place its control again; since its button is now hidden, the
    // control must disappear with it.
    barra.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 30));
    EXPECT_FALSE(ripetizioni.IsWindowVisible());

    ASSERT_TRUE(barra.Ricarica());
    EXPECT_FALSE(c.IsButtonHidden(33026));
    // Together with the reload, which shows 33026 again, this makes the bar differ from the saved
    // layout in both content and visibility, so the restore has something to undo.
    ASSERT_TRUE(c.DeleteButton(0));
    ASSERT_TRUE(c.RestoreState(HKEY_CURRENT_USER, "Software\\ProvaBarre\\ToolBar", "Prova-59440"));
    EXPECT_EQ(Pulsanti(barra), salvati);
    EXPECT_TRUE(c.IsButtonHidden(33026));
    barra.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 30));
    EXPECT_FALSE(ripetizioni.IsWindowVisible());
    c.HideButton(33026, FALSE);
    barra.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 30));
    EXPECT_TRUE(ripetizioni.IsWindowVisible());
}

namespace {

// A dialog-like window: it enables one of its tool bar's buttons and hears the scrolls.
class Contenitore : public CWnd
{
public:
    std::vector<WPARAM> scorrimenti;
    // This handler is the sole reason why button 500 can be enabled; 501 has none and ends up
    // disabled.
    afx_msg void OnAggiorna500(CCmdUI* ui) { ui->Enable(TRUE); }
    afx_msg void OnHScroll(UINT nSBCode, UINT, CScrollBar*) { scorrimenti.push_back(nSBCode); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Contenitore, CWnd)
    ON_UPDATE_COMMAND_UI(500, OnAggiorna500)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

} // namespace

TEST(BarreInterne, ADialogsToolBarAsksTheDialogAndPassesItsScrolls)
{
    Contenitore dialogo;
    ASSERT_TRUE(dialogo.CreateEx(0, "VantrelProvaBarre", "D", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0));
    CBarraCursore cursore;
    ASSERT_TRUE(cursore.Create(&dialogo, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE801));
    const UINT ids[] = {500, 501};
    ASSERT_TRUE(cursore.SetButtons(ids, 2));
    // TRUE asks for buttons without a handler to be disabled. The query has to reach the dialog,
    // as the bar has no handler for 500 of its own.
    cursore.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_TRUE(cursore.IsButtonEnabled(500));
    EXPECT_FALSE(cursore.IsButtonEnabled(501)); // no handler in the dialog
    // The low word of wParam is the scroll code, which the dialog records; the numbers 5, 6 and 7
    // are there to tell the messages apart.
    cursore.SendMessage(WM_HSCROLL, 5, 0);
    EXPECT_EQ(dialogo.scorrimenti, std::vector<WPARAM>{5});
    // Hidden: neither.
    cursore.ShowWindow(SW_HIDE);
    cursore.SendMessage(WM_HSCROLL, 6, 0);
    EXPECT_EQ(dialogo.scorrimenti.size(), 1u);

    CBarraScheda scheda;
    ASSERT_TRUE(scheda.Create(&dialogo, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE800));
    scheda.SendMessage(WM_HSCROLL, 7, 0);
    // The 6 sent to the hidden bar is absent, while the second kind of bar passes its 7 on in the
    // same way.
    EXPECT_EQ(dialogo.scorrimenti, (std::vector<WPARAM>{5, 7}));
    dialogo.DestroyWindow();
}
