// Dialogs from resource templates: data exchange both ways, refusals, radio groups, default
// button and Esc, modal windows driven by scripts, and a picture of the dialog.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/ui/CComboBox.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ProvaDialoghi.h"
#include "platform/ui/Schermo.h"
#include "support/Messaggi.h"
#include "ScriptProva.h"

namespace {

// A test dialog whose members hold one value per control, so a test can compare the two sides of
// the exchange. OnInitDialog fills the lists and then lets the base copy the members out through
// DoDataExchange; OK runs the same function the other way. The command handlers append a word to a
// shared vector, which keeps the order in which notifications arrived.
class CDialogoProva : public CDialog
{
public:
    CDialogoProva() : CDialog(IDD_PROVA) {}

    // The starting values pass the validators in DoDataExchange: 42 lies in 0..100, 0.25 in -1..1,
    // and "abc" has 3 of 5 characters. The refusal test spoils one control at a time and expects a
    // single message, so a default out of range would break it.
    int m_intero = 42;
    UINT m_positivo = 7;
    double m_reale = 0.25;
    float m_float = 1.5f;
    CString m_testo = "abc";
    int m_check = 1;
    // Radio values are zero-based positions in their group, not control ids: 1 here means
    // IDC_RADIO2, and 0 in the next group means IDC_ALTRO1.
    int m_radio = 1;
    int m_altro = 0;
    int m_combo = 2;
    CString m_lista = "Beta";
    int m_cursore = 30;
    CComboBox m_comboCtrl;
    std::vector<CString> comandi;

    // The entries must exist before the base call, because that is when index 2 of the combo and
    // the string "Beta" of the list are selected.
    BOOL OnInitDialog() override
    {
        // Filled before the base's data exchange binds the member, so by id.
        for (const char* s : {"Zero", "Uno", "Due", "Tre"}) SendDlgItemMessage(IDC_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        auto* l = static_cast<CListBox*>(GetDlgItem(IDC_LISTA));
        // Added out of order on purpose: "Beta" goes in last, yet the exchange test finds it at
        // index 1, which holds only if the list sorts.
        for (const char* s : {"Gamma", "Alfa", "Beta"}) l->AddString(s);
        return CDialog::OnInitDialog();
    }

    // One function serves both directions, with pDX carrying which one. Each DDV call stands right
    // after the DDX call of its own control, since a refusal puts the focus on the control
    // exchanged last. Put another DDX between them and the wrong field could get it.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_COMBO, m_comboCtrl);
        DDX_Text(pDX, IDC_INTERO, m_intero);
        // Both limits are included. Text that is no integer is refused by the DDX call above with
        // its own message, so this check sees only numbers: "12a" stops there, "101" stops here.
        DDV_MinMaxInt(pDX, m_intero, 0, 100);
        DDX_Text(pDX, IDC_SENZASEGNO, m_positivo);
        DDX_Text(pDX, IDC_REALE, m_reale);
        DDV_MinMaxDouble(pDX, m_reale, -1.0, 1.0);
        DDX_Text(pDX, IDC_REALE_FLOAT, m_float);
        DDX_Text(pDX, IDC_TESTO, m_testo);
        DDV_MaxChars(pDX, m_testo, 5);
        DDX_Check(pDX, IDC_CHECK, m_check);
        // A radio exchange names only the first button of the group; the others are found from it,
        // so the buttons of a group must stay together in the template.
        DDX_Radio(pDX, IDC_RADIO1, m_radio);
        DDX_Radio(pDX, IDC_ALTRO1, m_altro);
        DDX_CBIndex(pDX, IDC_COMBO, m_combo);
        DDX_LBString(pDX, IDC_LISTA, m_lista);
        DDX_Slider(pDX, IDC_CURSORE, m_cursore);
    }

protected:
    afx_msg void OnEtichetta() { comandi.push_back("etichetta"); }
    afx_msg void OnSceltaCombo() { comandi.push_back("selchange"); }
    afx_msg void OnChiusuraCombo() { comandi.push_back("closeup"); }
    afx_msg void OnSelEndOk() { comandi.push_back("selendok"); }
    // Runs for changes made by the program too, so the initial copy of "abc" into the edit already
    // leaves an entry.
    afx_msg void OnCambioTesto() { comandi.push_back("en-change"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDialogoProva, CDialog)
    ON_STN_CLICKED(IDC_ETICHETTA, OnEtichetta)
    ON_CBN_SELCHANGE(IDC_COMBO, OnSceltaCombo)
    ON_CBN_CLOSEUP(IDC_COMBO, OnChiusuraCombo)
    ON_CBN_SELENDOK(IDC_COMBO, OnSelEndOk)
    ON_EN_CHANGE(IDC_TESTO, OnCambioTesto)
END_MESSAGE_MAP()

class Dialoghi : public ::testing::Test
{
protected:
    // The templates must be loaded before a test body constructs and opens a dialog by its id.
    void SetUp() override { CaricaScriptProva(); }
    // Holds the functions that play the user, by template id, and a record of each dialog opened.
    // A test registers its function before DoModal, which runs it while the dialog is up.
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
};

} // namespace

TEST_F(Dialoghi, ScambioDatiNeiDueSensi)
{
    CDialogoProva d;
    // Checks in this function see the members copied out to the controls; those after DoModal see
    // the controls copied back.
    dialoghi.Registra(IDD_PROVA, [](CWnd& w) {
        auto& dlg = static_cast<CDialogoProva&>(w);
        // The members reached the controls.
        EXPECT_EQ(TestoControllo(dlg, IDC_INTERO), "42");
        EXPECT_EQ(TestoControllo(dlg, IDC_SENZASEGNO), "7");
        EXPECT_EQ(TestoControllo(dlg, IDC_REALE), "0.25");
        EXPECT_EQ(TestoControllo(dlg, IDC_REALE_FLOAT), "1.5");
        EXPECT_EQ(TestoControllo(dlg, IDC_TESTO), "abc");
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CHECK), 1u);
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO3), IDC_RADIO2);
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_ALTRO1, IDC_ALTRO2), IDC_ALTRO1);
        EXPECT_EQ(dlg.m_comboCtrl.GetCurSel(), 2);
        EXPECT_EQ(dlg.m_comboCtrl.m_hWnd, dlg.GetDlgItem(IDC_COMBO)->m_hWnd);
        EXPECT_EQ(TestoControllo(dlg, IDC_LISTA), "");
        EXPECT_EQ(dlg.SendDlgItemMessage(IDC_LISTA, LB_GETCURSEL), 1); // sorted: Alfa, Beta, Gamma
        EXPECT_EQ(dlg.SendDlgItemMessage(IDC_CURSORE, 0x0400), 30);
        // The user changes them.
        ImpostaTestoControllo(dlg, IDC_INTERO, " 99 ");
        // Above 2147483647, the largest signed 32-bit value, but within UINT: it comes back whole
        // only if the text is read as unsigned.
        ImpostaTestoControllo(dlg, IDC_SENZASEGNO, "4000000000");
        ImpostaTestoControllo(dlg, IDC_REALE, "-0.5e0");
        // The escape ends at the x, which is no hexadecimal digit, so this is four characters,
        // within the limit of five. The first is outside ASCII and must come back as the same
        // byte.
        ImpostaTestoControllo(dlg, IDC_TESTO, "\xE8xyz");
        CliccaControllo(dlg, IDC_CHECK);
        CliccaControllo(dlg, IDC_RADIO3);
        CliccaControllo(dlg, IDC_ALTRO2);
        EXPECT_TRUE(ScegliVoce(dlg, IDC_COMBO, 3));
        EXPECT_TRUE(ScegliVoce(dlg, IDC_LISTA, "Gamma"));
        CliccaControllo(dlg, IDOK);
    });
    // Stops the test if the answer is not OK, because the values below are copied back only on OK.
    ASSERT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.m_intero, 99);
    EXPECT_EQ(d.m_positivo, 4000000000u);
    EXPECT_DOUBLE_EQ(d.m_reale, -0.5);
    EXPECT_EQ(d.m_testo, "\xE8xyz");
    EXPECT_EQ(d.m_check, 0);
    EXPECT_EQ(d.m_radio, 2);
    EXPECT_EQ(d.m_altro, 1);
    EXPECT_EQ(d.m_combo, 3);
    EXPECT_EQ(d.m_lista, "Gamma");
    // Win32 order of a choice in the list; the edit tells of every change, SetWindowText included.
    const std::vector<CString> attesi{"en-change", "en-change", "selchange", "selendok", "closeup"};
    // The first "en-change" comes from the initial copy of "abc", the second from the new text.
    // Setting the combo to index 2 at the start adds nothing: only the user's choice notifies.
    std::vector<CString> visti = d.comandi;
    EXPECT_EQ(visti, attesi);
    EXPECT_TRUE(messaggi.Mostrati().empty());
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_EQ(dialoghi.Aperti()[0].titolo, "Prova dei controlli");
    EXPECT_EQ(dialoghi.Aperti()[0].risultato, IDOK);
}

TEST_F(Dialoghi, ValoriRifiutatiConMessaggioEFocus)
{
    struct Caso
    {
        int id;
        const char* testo;
        const char* messaggio;
    };
    // Too large for the type counts as unreadable, not as out of range: 99999999999 does not fit
    // an int and 1e999 does not fit a double, so both get the parsing message. 101 and 2 are
    // readable and get the range message. A comma is no decimal separator.
    const Caso casi[] = {
        {IDC_INTERO, "12a", "Please enter an integer."},
        {IDC_INTERO, "", "Please enter an integer."},
        {IDC_INTERO, "99999999999", "Please enter an integer."},
        {IDC_INTERO, "101", "Please enter an integer between 0 and 100."},
        {IDC_SENZASEGNO, "-3", "Please enter a positive integer."},
        {IDC_REALE, "1,5", "Please enter a number."},
        {IDC_REALE, "1e999", "Please enter a number."},
        {IDC_REALE, "2", "Please enter a number between -1 and 1."},
        {IDC_TESTO, "sei ch", "Please enter no more than 5 characters."},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        // The recorder lives for the whole test, so without this the count of one message would
        // fail from the second case on.
        messaggi.Svuota();
        CDialogoProva d;
        dialoghi.Registra(IDD_PROVA, [&](CWnd& w) {
            auto& dlg = static_cast<CDialogoProva&>(w);
            ImpostaTestoControllo(dlg, c.id, c.testo);
            CliccaControllo(dlg, IDOK);
            EXPECT_FALSE(dlg.Terminato()); // refused: the dialog stays open
            EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(c.id));
            // Cancel closes without another exchange; the refused text is still in the control,
            // and OK would only be refused again.
            dlg.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(d.DoModal(), IDCANCEL);
        ASSERT_EQ(messaggi.Testi().size(), 1u);
        EXPECT_EQ(messaggi.Testi()[0], c.messaggio);
        // The type also carries the button bits, so the icon is masked out before comparing.
        EXPECT_EQ(messaggi.Mostrati()[0].tipo & MB_ICONMASK, MB_ICONEXCLAMATION);
    }
}

TEST_F(Dialoghi, GruppiDiRadio)
{
    CDialogoProva d;
    dialoghi.Registra(IDD_PROVA, [](CWnd& dlg) {
        CliccaControllo(dlg, IDC_RADIO1);
        CliccaControllo(dlg, IDC_ALTRO2);
        // One checked in each group: a click in one group leaves the other alone.
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO3), IDC_RADIO1);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_RADIO2), 0u);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_ALTRO2), 1u);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_ALTRO1), 0u);
        // Checks the third button and clears the rest of the range, so the value copied back on OK
        // is 2, not the 0 of the earlier click.
        dlg.CheckRadioButton(IDC_RADIO1, IDC_RADIO3, IDC_RADIO3);
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO3), IDC_RADIO3);
        // The dialog manager's groups.
        CWnd* r1 = dlg.GetDlgItem(IDC_RADIO1);
        EXPECT_EQ(dlg.GetNextDlgGroupItem(r1)->GetDlgCtrlID(), IDC_RADIO2);
        // Going backwards from the first button wraps to the last of the same group.
        EXPECT_EQ(dlg.GetNextDlgGroupItem(r1, TRUE)->GetDlgCtrlID(), IDC_RADIO3);
        CliccaControllo(dlg, IDOK);
    });
    ASSERT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.m_radio, 2);
    EXPECT_EQ(d.m_altro, 1);
}

TEST_F(Dialoghi, InvioEdEscape)
{
    for (int tasto : {VK_RETURN, VK_ESCAPE}) {
        CDialogoProva d;
        dialoghi.Registra(IDD_PROVA, [tasto](CWnd& dlg) {
            // The low word is the id of the default button; the high word holds a flag, so the
            // whole value would not equal IDOK.
            EXPECT_EQ(LOWORD(static_cast<CDialog&>(dlg).GetDefID()), IDOK);
            EXPECT_TRUE(PremiTasto(*dlg.GetDlgItem(IDC_INTERO), tasto));
        });
        EXPECT_EQ(d.DoModal(), tasto == VK_RETURN ? IDOK : IDCANCEL);
    }
    // Tab moves along the tab stops.
    CDialogoProva d;
    dialoghi.Registra(IDD_PROVA, [](CWnd& dlg) {
        dlg.GetDlgItem(IDC_INTERO)->SetFocus();
        PremiTasto(*dlg.GetDlgItem(IDC_INTERO), VK_TAB);
        EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), IDC_SENZASEGNO);
        static_cast<CDialog&>(dlg).EndDialog(IDCANCEL);
    });
    d.DoModal();
}

TEST_F(Dialoghi, ClicSuEtichettaConNotifica)
{
    CDialogoProva d;
    dialoghi.Registra(IDD_PROVA, [&d](CWnd& dlg) {
        // Opening the dialog has already recorded an "en-change" from the initial copy, which
        // would spoil the comparison below.
        d.comandi.clear();
        CliccaControllo(dlg, IDC_ETICHETTA);
        static_cast<CDialog&>(dlg).EndDialog(IDCANCEL);
    });
    d.DoModal();
    EXPECT_EQ(d.comandi, std::vector<CString>{"etichetta"});
}

TEST_F(Dialoghi, SenzaCopioneRispondeAnnulla)
{
    CDialog d(IDD_SECONDO);
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_FALSE(dialoghi.Aperti()[0].gestito);
    EXPECT_EQ(dialoghi.Aperti()[0].idModello, IDD_SECONDO);
    // A function that leaves the dialog open: it ends with Cancel too.
    dialoghi.Registra(IDD_SECONDO, [](CWnd&) {});
    CDialog d2(IDD_SECONDO);
    EXPECT_EQ(d2.DoModal(), IDCANCEL);
    // The record grows across dialogs, so the second one opened is at index 1.
    EXPECT_TRUE(dialoghi.Aperti()[1].lasciatoAperto);
}

TEST_F(Dialoghi, UnDialogoApertoDaUnAltroPrendeInput)
{
    // A modal dialog owned by another: the owner takes no input, the inner one and its controls do.
    CDialogoProva esterno;
    dialoghi.Registra(IDD_PROVA, [&](CWnd& e) {
        CDialog interno(IDD_SECONDO, &e);
        // Registered from inside the outer function and run nested in it. The captured references
        // stay valid because the inner DoModal returns before this scope ends.
        dialoghi.Registra(IDD_SECONDO, [&](CWnd& i) {
            EXPECT_FALSE(e.IsWindowEnabled());
            EXPECT_FALSE(e.Widget()->isEnabled());
            EXPECT_TRUE(i.Widget()->isEnabled());
            // Compares Qt's state with the window's own for each control, so one disabled in its
            // own right passes, while one disabled only through the owner would not.
            for (CWnd* c = i.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
                EXPECT_EQ(c->Widget()->isEnabled(), c->IsWindowEnabled() != FALSE);
            static_cast<CDialog&>(i).EndDialog(IDOK);
        });
        EXPECT_EQ(interno.DoModal(), IDOK);
        EXPECT_TRUE(e.IsWindowEnabled());
        EXPECT_TRUE(e.Widget()->isEnabled());
        static_cast<CDialog&>(e).EndDialog(IDCANCEL);
    });
    EXPECT_EQ(esterno.DoModal(), IDCANCEL);
}

TEST_F(Dialoghi, IlFuocoTornaDoveEraDopoUnDialogoModale)
{
    // Disabling the owner takes the keys from its control; after the inner dialog they come back
    // to that control (the drawing's view after a command's values form), not to the owner's first.
    CDialogoProva esterno;
    dialoghi.Registra(IDD_PROVA, [&](CWnd& e) {
        e.Widget()->show();
        CWnd* testo = e.GetDlgItem(IDC_TESTO);
        // A failed ASSERT leaves only this function. The dialog then stays open and ends with
        // Cancel, so the check on DoModal below would still pass; the failure is reported here.
        ASSERT_TRUE(testo);
        testo->SetFocus();
        ASSERT_EQ(e.Widget()->focusWidget(), testo->Widget());
        CDialog interno(IDD_SECONDO, &e);
        dialoghi.Registra(IDD_SECONDO, [&](CWnd& i) {
            EXPECT_NE(e.Widget()->focusWidget(), testo->Widget());
            static_cast<CDialog&>(i).EndDialog(IDOK);
        });
        EXPECT_EQ(interno.DoModal(), IDOK);
        EXPECT_EQ(CWnd::GetFocus(), testo);
        EXPECT_EQ(e.Widget()->focusWidget(), testo->Widget());
        static_cast<CDialog&>(e).EndDialog(IDCANCEL);
    });
    EXPECT_EQ(esterno.DoModal(), IDCANCEL);
}

TEST_F(Dialoghi, ModelloInMemoriaEModeless)
{
    ModelloDialogo m;
    m.stile = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    m.cx = 100;
    m.cy = 40;
    m.titolo = "In memoria";
    ModelloControllo e;
    e.classe = "Edit";
    e.id = 10;
    e.x = 5;
    e.y = 5;
    e.cx = 60;
    e.cy = 12;
    e.stile = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER;
    m.controlli.push_back(e);
    CDialog d;
    d.InitModalIndirect(m);
    // A template in memory has no resource id to register under, so the function is tied to the
    // next dialog opened.
    dialoghi.RegistraProssimo([](CWnd& dlg) {
        EXPECT_NE(dlg.GetDlgItem(10), nullptr);
        EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(10));
        // Any number will do: DoModal hands back what EndDialog was given.
        static_cast<CDialog&>(dlg).EndDialog(77);
    });
    EXPECT_EQ(d.DoModal(), 77);

    CDialog modeless;
    ASSERT_TRUE(modeless.CreateIndirect(m));
    EXPECT_TRUE(modeless.GetStyle() & WS_POPUP);
    // The caption's boxes as the style gives them: no minimise or maximise box on a dialog.
    const Qt::WindowFlags flag = modeless.Widget()->windowFlags();
    EXPECT_FALSE(flag & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flag & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flag & Qt::WindowTitleHint);
    CString t;
    modeless.GetWindowText(t);
    EXPECT_EQ(t, "In memoria");
    EXPECT_TRUE(modeless.DestroyWindow());
}

TEST(SchermoDialoghi, RettangoloDentroArea)
{
    const RECT area{0, 0, 800, 600};
    struct Caso {
        RECT finestra, atteso;
    } casi[] = {
        {{10, 20, 110, 120}, {10, 20, 110, 120}},       // inside: kept
        {{10, -25, 110, 75}, {10, 0, 110, 100}},        // title bar above the screen
        {{-40, 30, 60, 130}, {0, 30, 100, 130}},        // off the left edge
        {{750, 550, 850, 650}, {700, 500, 800, 600}},   // off the right and bottom edges
        {{-10, -10, 900, 700}, {0, 0, 910, 710}},       // larger than the area: corner on the area's
        {{5000, 5000, 5100, 5100}, {700, 500, 800, 600}},
    };
    for (const Caso& c : casi) {
        // The window is moved, not resized. {750,550,850,650} passes the right and bottom edges by
        // 50 each, so it moves to {700,500,800,600}. When it cannot fit, the top left corner wins,
        // which keeps the title bar in reach.
        const RECT r = RettangoloDentroArea(c.finestra, area);
        EXPECT_EQ(CRect(r), CRect(c.atteso)) << c.finestra.left << "," << c.finestra.top;
    }
}

// A popup's template position counts from its owner's client area, DS_ABSALIGN from the screen;
// a stored placement off the screen comes back onto it.
TEST(SchermoDialoghi, PosizioneDeiPopupEPiazzamento)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ModelloDialogo m;
    m.stile = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_ABSALIGN;
    m.x = 40;
    m.y = 30;
    m.cx = 60;
    m.cy = 30;
    CDialog proprietario;
    ASSERT_TRUE(proprietario.CreateIndirect(m));
    CRect rp;
    proprietario.GetWindowRect(&rp);
    // The owner must lie strictly inside the screen area; had it been pushed back to the edge, the
    // corner comparison below would prove less.
    ASSERT_GT(rp.left, area.left());
    ASSERT_GT(rp.top, area.top());
    CPoint origine(0, 0);
    proprietario.ClientToScreen(&origine);

    m.stile = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    m.x = 0;
    m.y = 0;
    CDialog figlio;
    ASSERT_TRUE(figlio.CreateIndirect(m, &proprietario));
    CPoint angolo(0, 0);
    figlio.ClientToScreen(&angolo);
    EXPECT_EQ(angolo, origine);

    // Template position at the owner's corner (the owner at the screen's corner): all of it stays on.
    m.stile = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_ABSALIGN;
    // Both coordinates fall above and left of the area, so without the correction the dialog would
    // open out of sight.
    m.x = -200;
    m.y = -200;
    CDialog fuori;
    ASSERT_TRUE(fuori.CreateIndirect(m));
    CRect rf;
    fuori.GetWindowRect(&rf);
    EXPECT_GE(rf.left, area.left());
    EXPECT_GE(rf.top, area.top());

    // A placement read from a file made on a larger screen.
    const struct {
        RECT normale;
    } piazzamenti[] = {{{10, -300, 110, -250}}, {{area.right() + 500, 20, area.right() + 620, 90}},
                       {{-900, area.bottom() + 400, -800, area.bottom() + 460}}};
    for (const auto& p : piazzamenti) {
        WINDOWPLACEMENT wp{};
        wp.length = sizeof wp;
        // Sets the normal position without showing the window.
        wp.showCmd = SW_HIDE;
        wp.rcNormalPosition = p.normale;
        ASSERT_TRUE(::SetWindowPlacement(figlio.m_hWnd, &wp));
        CRect r;
        figlio.GetWindowRect(&r);
        EXPECT_GE(r.left, area.left());
        EXPECT_GE(r.top, area.top());
        // Uses left plus width because QRect::right() is one less, while a RECT's right edge is
        // exclusive: for a width of 800 from 0 they give 799 and 800.
        EXPECT_LE(r.right, area.left() + area.width());
        EXPECT_LE(r.bottom, area.top() + area.height());
    }
    // Owned windows go before their owner, since destroying an owner destroys them too and this
    // call would then fail.
    EXPECT_TRUE(figlio.DestroyWindow());
    EXPECT_TRUE(fuori.DestroyWindow());
    EXPECT_TRUE(proprietario.DestroyWindow());
}

TEST_F(Dialoghi, ImmagineDelDialogo)
{
    CDialogoProva d;
    const CString percorso = CString(VANTREL_CARTELLA_BUILD) + "/platform_ui_dialogo.png";
    dialoghi.Registra(IDD_PROVA, [&](CWnd& dlg) {
        EXPECT_TRUE(SalvaImmagineFinestra(dlg, percorso));
        static_cast<CDialog&>(dlg).EndDialog(IDCANCEL);
    });
    d.DoModal();
    // A missing file has size 0, so this catches both no file and a nearly empty one; it does not
    // judge the picture itself.
    EXPECT_GT(QFileInfo(QString::fromLocal8Bit(percorso.GetString())).size(), 1000);
}
