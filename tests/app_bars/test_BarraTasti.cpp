// The key-hint bar: the cells of each mode, refilling, a hidden bar, and pressing a cell.
#include <gtest/gtest.h>

#include <vector>

#include "RisorseProva.h"
#include "app/bars/BarraTasti.h"
#include "platform/core/Hooks.h"
#include "platform/resources/Risorse.h"
#include "platform/resources/TabellaRisorse.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ProvaDialoghi.h"
#include "platform/ui/VirtualKeys.h"

namespace {

// An empty testo means the cell must be blank and its button hidden. A cell with text but with
// tasto and comando both 0 is a plain hint: it is shown, but TastoAttivo must be false for it.
struct Atteso
{
    const char* testo;
    BYTE tasto;
    UINT comando;
};

// A window that records the keys and commands it hears.
class Registratore : public CFrameWnd
{
public:
    std::vector<std::pair<UINT, WPARAM>> tasti;
    // Filled together with tasti, so entry i belongs to the key message at tasti[i].
    std::vector<LPARAM> lParam;
    std::vector<UINT> comandi;
    // Recorded messages end here with 0 and do not reach CFrameWnd. Everything else must be passed
    // on, or creating, showing and destroying the window would no longer work.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lp) override
    {
        if (message == WM_KEYDOWN || message == WM_KEYUP) {
            tasti.emplace_back(message, wParam);
            lParam.push_back(lp);
            return 0;
        }
        if (message == WM_COMMAND) {
            // The command id is in the low word; the high word of a WM_COMMAND carries the
            // notification code.
            comandi.push_back(LOWORD(wParam));
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lp);
    }
};

// A bar whose cells a test may set, for the cases no mode lays out.
class BarraProva : public CBarraTasti
{
public:
    // Changes the stored cell alone, not its button's text or visibility, which is enough for a
    // test of PremiTasto. The index is not checked here and must be below kCelle.
    void ImpostaCella(int i, const Cella& c) { m_celle[static_cast<size_t>(i)] = c; }
};

class BarraTasti : public ::testing::Test
{
protected:
    // The order matters: the registry key is chosen before the profile value is written, and the
    // bar is shown before Riempi, because the buttons take their text from the cells only while
    // the bar is visible. Each test therefore starts in the general mode with its eight buttons
    // shown.
    void SetUp() override
    {
        RipristinaRisorse();
        AzzeraStatoTasti();
        app.SetRegistryKey("Prove");
        ASSERT_TRUE(cornice.Create(nullptr, "Prova", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 400)));
        app.m_pMainWnd = &cornice;
        // Tests in this file set this value to 1, so it is put back to 0 before the next one,
        // which could otherwise get the rotation cells once caps lock is on.
        app.WriteProfileInt("", "TastiComeLarkwheel", 0);
        ASSERT_EQ(barra.Crea(&cornice, ID_BARRA_TASTI, 62855), 1);
        cornice.ShowWindow(SW_SHOW);
        barra.ShowWindow(SW_SHOW);
        barra.Riempi();
    }
    // The main window pointer is cleared before the frame is destroyed, since the frame deletes
    // itself and the application would be left with a dangling pointer. The key states go back to
    // zero for the tests that follow.
    void TearDown() override
    {
        AzzeraStatoTasti();
        app.m_pMainWnd = nullptr;
        cornice.DestroyWindow();
    }
    CString TestoPulsante(int i)
    {
        CString t;
        barra.GetDlgItem(static_cast<int>(ID_PRIMO_TASTO) + i)->GetWindowText(t);
        return t;
    }
    // Tests the button's own style bit. IsWindowVisible would also look at the parents and answer
    // false under a hidden bar, so it could not show that a hidden bar leaves its buttons as they
    // were.
    bool PulsanteMostrato(int i)
    {
        return (barra.GetDlgItem(static_cast<int>(ID_PRIMO_TASTO) + i)->GetStyle() & WS_VISIBLE) != 0;
    }

    CWinApp app{"ProvaBarraTasti"};
    Registratore& cornice = *new Registratore; // deletes itself when destroyed
    BarraProva barra;
};

} // namespace

// Each row sets the inputs, fills the bar and compares the cells, the buttons and TastoAttivo. A
// mode can depend on the steps too: 33740 shows the INS hint with 1 step and the FINE hint with 2.
TEST_F(BarraTasti, CellsOfEachModeAsATable)
{
    struct Riga
    {
        int modo;
        int passi;
        BYTE flag;
        bool maiuscole;
        int larkwheel;
        // Lists the leading cells; those after the end of the list must be blank.
        std::vector<Atteso> celle;
    };
    // The full row of general cells, expected both for mode 0 and for 32857. The first five carry
    // a command, the next two a key, and the last is a hint that cannot be pressed.
    const std::vector<Atteso> generali = {
        {"CTRL+O\nApri", 0, 57601}, {"CTRL+S\nSalva", 0, 57603}, {"CTRL+D\nParametriche", 0, 32955},
        {"CTRL+P\nStampa", 0, 57607}, {"W\nZoom", 0, 32840},       {"A\nAutoscala", 'A', 0},
        {"R\nRefresh", 'R', 0},       {"Tasto centrale\nPAN", 0, 0}};
    const std::vector<Riga> righe = {
        {0, 0, 0, false, 0, generali},
        {32857, 1, 0, false, 0, generali},
        {32860, 0, 0, false, 0, {{"INS\nDistanza", VK_INSERT, 0}}},
        {32911, 0, 0, false, 0, {{"FINE\nAngolo", VK_END, 0}}},
        {32868, 0, 0, false, 0, {{"INS\nAngolo", VK_INSERT, 0}}},
        {32925, 0, 0, false, 0, {{"INS\nAngoli", VK_INSERT, 0}}},
        {32908, 0, 0, false, 0, {{"INS\nTolleranza", VK_INSERT, 0}}},
        {32975, 0, 0, false, 0, {{"INS\nQuantit\xE0", VK_INSERT, 0}}},
        {32813, 0, 0, false, 0, {{"INS\nDiametro", VK_INSERT, 0}}},
        {33567, 0, 0, false, 0, {{"INS\nParametri", VK_INSERT, 0}}},
        {33740, 1, 0, false, 0, {{"INS\nParametri", VK_INSERT, 0}}},
        {33740, 2, 0, false, 0, {{"FINE\nCrea", VK_END, 0}}},
        {32970, 1, 0, false, 0, {}},
        {32971, 2, 0, false, 0, {{"FINE\nCrea", VK_END, 0}}},
        {32983, 0, 0, false, 0, {{"FINE\nParametri", VK_END, 0}}},
        {32974, 0, 0, false, 0, {{"INS\nDistanze", VK_INSERT, 0}}},
        {34038, 0, 0, false, 0, {{"INS\nRaggio", VK_INSERT, 0}}},
        {32965, 0, 0, false, 0, {{"INS\nLunghezza", VK_INSERT, 0}}},
        {33506, 0, 0, false, 0, {{"1..9\nOrigine", 0, 0}, {"ESC\nFine", VK_ESCAPE, 0}}},
        {33391, 0, 1, false, 0,
         {{"TAB\nProfilo", VK_TAB, 0}, {"Su/Giu\nEnte", VK_DOWN, 0}, {"Sinistra/Destra\nPosizione", VK_RIGHT, 0},
          {"I\nLato", 'I', 0}, {"O\nDirezione", 'O', 0}, {"FINE\nTaglia", VK_END, 0}, {"ESC\nFine", VK_ESCAPE, 0}}},
        {33394, 2, 0, false, 0, {{"MAIUSC\nSpigolo", 0, 0}, {"INS\nParametri", VK_INSERT, 0}}},
        {33392, 0, 0, false, 0, {{"ESC\nFine", VK_ESCAPE, 0}}},
        {33400, 0, 0, false, 0, {{"+/-\nVelocit\xE0", 0, 0}, {"P\nPausa", 'P', 0}, {"ESC\nFine", VK_ESCAPE, 0}}},
        {33075, 0, 0, false, 0, {{"CTRL\nComplementare", 0, 0}, {"MAIUSC\nInverti frecce", 0, 0}}},
        {33061, 0, 0, false, 0, {{"+ - \nRaggio", 0, 0}, {".\nPasso", 0, 0}}},
        {32915, 0, 0, true, 1,
         {{"1..9\nOrigine", 0, 0}, {"F3-F4\n+-1\xB0", VK_F4, 0}, {"F5-F6\n+-5\xB0", VK_F6, 0},
          {"F7-F8\n+-10\xB0", VK_F8, 0}, {"F9-F10\n+-45\xB0", VK_F10, 0}, {"F11-F12\nSpecchio X/Y", 0, 0},
          {"INVIO\nCoordinate", VK_RETURN, 0}, {"ESC\nAnnulla", VK_ESCAPE, 0}}},
        {32915, 0, 0, true, 0, {{"INS\nAngolo", VK_INSERT, 0}}},
        {32915, 0, 0, false, 1, {{"INS\nAngolo", VK_INSERT, 0}}},
    };
    for (const Riga& r : righe) {
        app.WriteProfileInt("", "TastiComeLarkwheel", r.larkwheel);
        ImpostaStatoTasto(VK_CAPITAL, r.maiuscole);
        barra.ImpostaModo(r.modo, r.passi, r.flag);
        // The explicit fill is needed because ImpostaModo does nothing when mode, steps and flag
        // repeat. The last three rows are all 32915, 0, 0 and differ only in caps lock and the
        // profile value, so without this call the last two would still show the rotation cells.
        barra.Riempi();
        for (int i = 0; i < CBarraTasti::kCelle; ++i) {
            const CBarraTasti::Cella& c = barra.CelleCorrenti()[static_cast<size_t>(i)];
            // Past the row's list a blank cell is expected: for 32860, which lists one cell, i = 0
            // is compared with the INS hint and i = 1 onwards with empty text, key 0 and command
            // 0.
            const Atteso a = i < static_cast<int>(r.celle.size()) ? r.celle[static_cast<size_t>(i)] : Atteso{"", 0, 0};
            EXPECT_EQ(c.testo, CString(a.testo)) << r.modo << " cell " << i;
            EXPECT_EQ(c.tasto, a.tasto) << r.modo << " cell " << i;
            EXPECT_EQ(c.comando, a.comando) << r.modo << " cell " << i;
            // The buttons follow while the bar is visible.
            EXPECT_EQ(PulsanteMostrato(i), *a.testo != 0) << r.modo << " cell " << i;
            if (*a.testo) {
                EXPECT_EQ(TestoPulsante(i), CString(a.testo)) << r.modo << " cell " << i;
            }
            // A cell can be pressed exactly when it has a key or a command: CTRL+O with command
            // 57601 can, while the MAIUSC hint of 33394, with both at 0, cannot.
            EXPECT_EQ(barra.TastoAttivo(ID_PRIMO_TASTO + static_cast<UINT>(i)), a.tasto || a.comando);
        }
    }
    // The rotation row as the user sees it.
    app.WriteProfileInt("", "TastiComeLarkwheel", 1);
    ImpostaStatoTasto(VK_CAPITAL, true);
    barra.ImpostaModo(32915, 0, 0);
    barra.Riempi();
    barra.MoveWindow(0, 0, 900, 50);
    // Runs the messages left by the move before the picture is taken.
    ElaboraMessaggiInCoda();
    EXPECT_TRUE(SalvaImmagineFinestra(barra, Artefatto("barra_tasti_rotazione")));
    // The ids just outside the cell range must be answered with false, not used as an index.
    EXPECT_FALSE(barra.TastoAttivo(ID_PRIMO_TASTO - 1));
    EXPECT_FALSE(barra.TastoAttivo(ID_ULTIMO_TASTO + 1));
    EXPECT_EQ(barra.Titolo(), CString("Toolbar Principale"));
}

// ImpostaModo compares mode, steps and flag with the stored ones and refills if one differs. Caps
// lock and the profile value are not part of that comparison, so a change in them shows only after
// a direct Riempi.
TEST_F(BarraTasti, ARepeatedModeRefillsOnlyWhenStepsOrFlagChanged)
{
    barra.ImpostaModo(32970, 1, 0);
    EXPECT_TRUE(barra.CelleCorrenti()[0].testo.IsEmpty());
    // More points given while the curve command runs: the key to end it appears.
    barra.ImpostaModo(32970, 2, 0);
    EXPECT_EQ(barra.CelleCorrenti()[0].testo, CString("FINE\nCrea"));
    barra.ImpostaModo(33391, 0, 0);
    EXPECT_EQ(barra.CelleCorrenti()[0].testo, CString("ESC\nFine"));
    barra.ImpostaModo(33391, 0, 1);
    EXPECT_EQ(barra.CelleCorrenti()[0].testo, CString("TAB\nProfilo"));
    // The very same mode, steps and flag: nothing is read again.
    barra.ImpostaModo(32915, 0, 0);
    app.WriteProfileInt("", "TastiComeLarkwheel", 1);
    ImpostaStatoTasto(VK_CAPITAL, true);
    // Both conditions for the rotation cells now hold, but the three arguments are the same as
    // before, so the old INS hint stays.
    barra.ImpostaModo(32915, 0, 0);
    EXPECT_EQ(barra.CelleCorrenti()[0].testo, CString("INS\nAngolo"));
    barra.Riempi();
    EXPECT_EQ(barra.CelleCorrenti()[0].testo, CString("1..9\nOrigine"));
}

TEST_F(BarraTasti, AHiddenBarKeepsItsButtonsUntilTheNextFillWhileVisible)
{
    ASSERT_EQ(TestoPulsante(0), CString("CTRL+O\nApri"));
    barra.ShowWindow(SW_HIDE);
    // The new mode is stored although the bar is hidden; the button texts stay those of the
    // general mode.
    barra.ImpostaModo(32911, 0, 0);
    EXPECT_EQ(TestoPulsante(0), CString("CTRL+O\nApri"));
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(PulsanteMostrato(i)) << i;
    barra.ShowWindow(SW_SHOW);
    // This fill brings the buttons up to date with mode 32911, whose single cell leaves buttons 1
    // to 7 hidden.
    barra.Riempi();
    EXPECT_EQ(TestoPulsante(0), CString("FINE\nAngolo"));
    for (int i = 1; i < 8; ++i) EXPECT_FALSE(PulsanteMostrato(i)) << i;
}

TEST_F(BarraTasti, PressingACellSendsItsKeyOrPostsItsCommand)
{
    // Plays the view that receives the keys, while cornice, the main window, receives the
    // commands. Two recorders make it visible which way a press went.
    Registratore& vista = *new Registratore;
    ASSERT_TRUE(vista.Create(nullptr, "Vista", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 200)));
    // Outside the cells nothing happens.
    barra.PremiTasto(ID_PRIMO_TASTO - 1, &vista);
    barra.PremiTasto(ID_ULTIMO_TASTO + 1, &vista);
    ElaboraMessaggiInCoda();
    EXPECT_TRUE(vista.tasti.empty());
    EXPECT_TRUE(cornice.comandi.empty());

    barra.PremiTasto(ID_PRIMO_TASTO + 5, &vista); // "A": autoscale
    // The key messages are already there without running the queue, so they are sent and not
    // posted. Commands are posted and show up only after ElaboraMessaggiInCoda.
    ASSERT_EQ(vista.tasti.size(), 2u);
    EXPECT_EQ(vista.tasti[0], std::make_pair(WM_KEYDOWN, static_cast<WPARAM>('A')));
    EXPECT_EQ(vista.tasti[1], std::make_pair(WM_KEYUP, static_cast<WPARAM>('A')));
    EXPECT_EQ(vista.lParam[0], 1);
    // The low word is the repeat count 1; bits 30 and 31 mark a key that was down and is now being
    // released, which gives 0xC0000001.
    EXPECT_EQ(static_cast<DWORD>(vista.lParam[1]), 0xC0000001u);
    EXPECT_EQ(CWnd::GetFocus(), &vista);

    barra.PremiTasto(ID_PRIMO_TASTO + 1, &vista); // CTRL+S: save, to the main window
    // A cell with a command but no key leaves the view's record at the two messages of the earlier
    // press.
    EXPECT_EQ(vista.tasti.size(), 2u);
    ElaboraMessaggiInCoda();
    EXPECT_EQ(cornice.comandi, std::vector<UINT>{57603});

    // A cell with both: the key wins.
    barra.ImpostaCella(7, CBarraTasti::Cella{"X\nEntrambi", 32840, 'X'});
    barra.PremiTasto(ID_PRIMO_TASTO + 7, &vista);
    ElaboraMessaggiInCoda();
    // Two messages from A and two from X. The command 32840 of the same cell was not posted, so
    // the main window still has one command.
    EXPECT_EQ(vista.tasti.size(), 4u);
    EXPECT_EQ(vista.tasti[2].second, static_cast<WPARAM>('X'));
    EXPECT_EQ(cornice.comandi.size(), 1u);
    vista.DestroyWindow();
}

// A hint never names a key that does something else: every cell that runs a command names the
// keys the main frame's accelerator table gives that command, in every mode.
TEST_F(BarraTasti, ACommandsCellNamesTheKeyThatRunsIt)
{
    const TabellaAcceleratori* tabella = RisorseProgramma().TrovaAcceleratori(128);
    ASSERT_NE(tabella, nullptr);
    // Turns a key name into the command the accelerator table gives it. "CTRL+S" becomes the key S
    // with FVIRTKEY and FCONTROL; "W" keeps FVIRTKEY alone. A name that is not one character after
    // the prefix gives 0, which matches no command cell and so fails the comparison.
    auto comandoDelTasto = [&](const CString& tasto) -> UINT {
        BYTE modificatori = FVIRTKEY;
        CString resto = tasto;
        if (resto.Left(5) == "CTRL+") {
            modificatori |= FCONTROL;
            resto = resto.Mid(5);
        }
        if (resto.GetLength() != 1) return 0;
        // FNOINVERT is masked out because it does not change which keys must be pressed; the other
        // modifier bits must match exactly.
        for (const ACCEL& a : tabella->voci)
            if (a.key == static_cast<BYTE>(resto[0]) && (a.fVirt & ~FNOINVERT) == modificatori) return a.cmd;
        return 0;
    };
    int comandi = 0;
    for (int modo : {0, 32857, 32860, 32911, 33391, 33400, 33506, 32915})
        for (bool flag : {false, true}) {
            const CBarraTasti::Celle celle = CBarraTasti::CelleDelModo(modo, 0, flag, false);
            for (const CBarraTasti::Cella& c : celle) {
                if (!c.comando) continue;
                ++comandi;
                // The key name is the part before the line break. Find gives -1 when there is
                // none, so the position is checked before it is used as a length.
                const int a = c.testo.Find('\n');
                ASSERT_GT(a, 0) << c.testo.GetString();
                EXPECT_EQ(comandoDelTasto(c.testo.Left(a)), c.comando) << c.testo.GetString();
            }
        }
    // Guards against a loop that compares nothing: the general cells alone hold five commands.
    EXPECT_GE(comandi, 5);
}
