// Saving and restoring window placements, with the screens the test sets.
#include <gtest/gtest.h>

#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MetricheSistema.h"
#include "ui/finestre/PosizioneFinestra.h"

namespace {

// Builds a placement from its normal rectangle and show command, where 1 is SW_SHOWNORMAL. The
// other fields stay zero, and length is filled in as the Windows structure requires.
WINDOWPLACEMENT Piazzamento(CRect r, UINT mostra = 1)
{
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    wp.showCmd = mostra;
    wp.rcNormalPosition = r;
    return wp;
}

// Two screens side by side, the second 1280 by 1024. Right and bottom edges are exclusive, so x =
// 1920 is already the second screen.
const CRect kPrimo(0, 0, 1920, 1080);
const CRect kSecondo(1920, 0, 3200, 1024);

// Replaces the process-wide screen provider for its own lifetime and puts the previous one back on
// destruction, so later tests are unaffected. The lambda holds its own copy of the list, since the
// constructor's argument is gone by the time it is called.
struct Schermi
{
    FornitoreSchermi prima;
    explicit Schermi(std::vector<CRect> s) { prima = ImpostaFornitoreSchermi([s] { return s; }); }
    ~Schermi() { ImpostaFornitoreSchermi(prima); }
};

} // namespace

TEST(PosizioneFinestra, CorrectionTable)
{
    struct Caso
    {
        const char* nome;
        std::vector<CRect> schermi;
        CRect salvato;
        CRect atteso;
    };
    // An overhanging window is shifted with its size kept: 2000 is 80 past 1920, so 1800 to 2000
    // becomes 1720 to 1920. Only a window larger than the desktop is cut down. One that spans both
    // screens stays put, while one on no screen returns to the first screen, ending at 1920 and
    // not at 3200.
    const Caso casi[] = {
        {"inside, one screen", {kPrimo}, CRect(100, 100, 500, 400), CRect(100, 100, 500, 400)},
        {"right overhang", {kPrimo}, CRect(1800, 100, 2000, 300), CRect(1720, 100, 1920, 300)},
        {"left and top overhang", {kPrimo}, CRect(-30, -10, 170, 90), CRect(0, 0, 200, 100)},
        {"wider and taller than the desktop", {kPrimo}, CRect(-5, -5, 2500, 1500), CRect(0, 0, 1920, 1080)},
        {"bottom overhang", {kPrimo}, CRect(10, 1000, 110, 1100), CRect(10, 980, 110, 1080)},
        {"on the second screen", {kPrimo, kSecondo}, CRect(2000, 100, 2600, 500), CRect(2000, 100, 2600, 500)},
        {"across both screens", {kPrimo, kSecondo}, CRect(1800, 100, 2200, 500), CRect(1800, 100, 2200, 500)},
        // A monitor that is gone: the window must come back where it can be seen.
        {"on no screen", {kPrimo, kSecondo}, CRect(4000, 100, 4400, 500), CRect(1520, 100, 1920, 500)},
        {"above every screen", {kPrimo, kSecondo}, CRect(100, -900, 400, -600), CRect(100, 0, 400, 300)},
    };
    for (const Caso& c : casi) {
        // The screens are passed in directly, so this table needs no provider installed.
        const WINDOWPLACEMENT wp = CorreggiPosizione(Piazzamento(c.salvato), FALSE, c.schermi);
        EXPECT_EQ(CRect(wp.rcNormalPosition), c.atteso) << c.nome;
        EXPECT_EQ(wp.showCmd, 1u) << c.nome;
    }
}

TEST(PosizioneFinestra, NeverMinimizedComesBackMaximized)
{
    // 2 and 6 are SW_SHOWMINIMIZED and SW_MINIMIZE. With TRUE both become 3, SW_SHOWMAXIMIZED;
    // with FALSE they pass through unchanged, and a normal window stays normal either way.
    for (UINT mostra : {2u, 6u}) {
        EXPECT_EQ(CorreggiPosizione(Piazzamento(CRect(0, 0, 10, 10), mostra), TRUE, {kPrimo}).showCmd, 3u);
        EXPECT_EQ(CorreggiPosizione(Piazzamento(CRect(0, 0, 10, 10), mostra), FALSE, {kPrimo}).showCmd, mostra);
    }
    EXPECT_EQ(CorreggiPosizione(Piazzamento(CRect(0, 0, 10, 10), 1), TRUE, {kPrimo}).showCmd, 1u);
}

TEST(PosizioneFinestra, SaveAndRestoreRoundTrip)
{
    CProfiloApplicazione profilo("Vantrel");
    profilo.SetRegistryKey("ProvaPosizione");
    // Pins the desktop to 1920 by 1080, so the corrected positions below do not depend on the
    // machine's real display.
    Schermi schermi({kPrimo});
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, "VantrelProvaPosizione", "P", WS_POPUP | WS_VISIBLE, CRect(100, 120, 400, 320), nullptr, 0));

    // Never saved: nothing changes.
    EXPECT_FALSE(RipristinaPosizioneFinestra(&w, "Mai", FALSE));
    CRect r;
    w.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(100, 120, 400, 320));

    SalvaPosizioneFinestra(&w, "Prova");
    // The default of 0 makes a missing entry fail. The stored right edge is the coordinate 400,
    // not the width of 300.
    EXPECT_EQ(profilo.GetProfileInt("Prova", "Codice", 0), 1u);
    EXPECT_EQ(static_cast<int>(profilo.GetProfileInt("Prova", "rcRight", 0)), 400);
    // Moves the window away first, so that a restore that did nothing would be noticed.
    w.MoveWindow(CRect(10, 10, 60, 60));
    EXPECT_TRUE(RipristinaPosizioneFinestra(&w, "Prova", FALSE));
    w.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(100, 120, 400, 320));

    // A placement saved partly off the right edge comes back shifted by the overhang.
    profilo.WriteProfileInt("Prova", "rcLeft", 1800);
    // Only the horizontal edges are overwritten; top 120 and bottom 320 remain from the save
    // above, which is why they reappear in the result.
    profilo.WriteProfileInt("Prova", "rcRight", 2000);
    EXPECT_TRUE(RipristinaPosizioneFinestra(&w, "Prova", FALSE));
    w.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(1720, 120, 1920, 320));
    w.DestroyWindow();
}

TEST(MetricheSistema, MonitorsAndEdges)
{
    Schermi schermi({kPrimo, kSecondo});
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    // SM_CXSCREEN covers the primary screen alone, while the virtual width spans both: 1920 + 1280
    // = 3200.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
    EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
}
