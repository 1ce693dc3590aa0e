// Controls anchored to a resizable dialog's edges: the change rules, then on a live dialog.
#include <gtest/gtest.h>

#include "platform/ui/CDialog.h"
#include "platform/ui/DimensioneFinestra.h"
#include "ui/LayoutControlli.h"

// Goes from the arithmetic to a live window: first the size change to apply given a minimum, then
// how anchor flags turn that change into a new rectangle, and last both together on a dialog made
// in memory. On the dialog the order matters: Inizializza before adding controls, then resize the
// window, then call Ridimensiona.
TEST(LayoutControlli, VariazioneConMinimo)
{
    struct Caso
    {
        int attuale, memorizzata, minima;
        bool senzaMinimo;
        int attesa;
    };
    const Caso casi[] = {
        {250, 200, 200, false, 50},  // grown
        {300, 250, 200, false, 50},  // grown again
        {150, 200, 200, false, 0},   // below the minimum: nothing
        {150, 250, 200, false, -50}, // back to the minimum only
        {260, 150, 200, false, 60},  // from below the minimum: counted from it
        {150, 200, 200, true, -50},  // no minimum
        {200, 200, 200, false, 0},
    };
    // Both sizes are raised to the minimum before subtracting, unless the minimum is off: 260
    // against 150 with minimum 200 gives 260 - 200 = 60, while 150 against 250 gives 200 - 250 =
    // -50.
    for (const Caso& c : casi)
        EXPECT_EQ(VariazioneLayout(c.attuale, c.memorizzata, c.minima, c.senzaMinimo), c.attesa)
            << c.attuale << " " << c.memorizzata << " " << c.senzaMinimo;
}

TEST(LayoutControlli, AncoraggiSiSommano)
{
    struct Caso
    {
        UINT flag;
        CRect atteso;
    };
    const CRect base(10, 20, 110, 70);
    const Caso casi[] = {
        {0, base},
        {LAYOUT_DESTRA, CRect(40, 20, 140, 70)},
        {LAYOUT_BASSO, CRect(10, 70, 110, 120)},
        {LAYOUT_LARGHEZZA, CRect(10, 20, 140, 70)},
        {LAYOUT_ALTEZZA, CRect(10, 20, 110, 120)},
        {LAYOUT_LARGHEZZA | LAYOUT_ALTEZZA, CRect(10, 20, 140, 120)},
        {LAYOUT_DESTRA | LAYOUT_LARGHEZZA, CRect(40, 20, 170, 70)},
    };
    for (const Caso& c : casi) {
        CRect r = base;
        // Growth is 30 across and 50 down. Right anchoring moves both vertical edges and width
        // anchoring only the right one, so together the left goes from 10 to 40 and the right from
        // 110 to 170.
        ApplicaAncoraggio(r, c.flag, 30, 50);
        EXPECT_EQ(r, c.atteso) << c.flag;
    }
}

TEST(LayoutControlli, DialogoVero)
{
    ModelloDialogo m;
    m.stile = WS_POPUP | WS_CAPTION | WS_THICKFRAME;
    m.cx = 200;
    m.cy = 120;
    for (int id : {10, 11}) {
        ModelloControllo c;
        c.classe = "Button";
        c.id = id;
        c.x = 10;
        c.y = 10 + 20 * (id - 10);
        c.cx = 50;
        c.cy = 14;
        c.stile = WS_CHILD | WS_VISIBLE;
        m.controlli.push_back(c);
    }
    CDialog d;
    ASSERT_TRUE(d.CreateIndirect(m));
    d.ShowWindow(SW_SHOW);
    CLayoutControlli layout;
    EXPECT_FALSE(layout.AggiungiControllo(10, LAYOUT_BASSO)); // no dialog yet
    layout.Inizializza(&d);
    EXPECT_TRUE(layout.AggiungiControllo(10, LAYOUT_BASSO));
    EXPECT_TRUE(layout.AggiungiControllo(d.GetDlgItem(11), LAYOUT_ALTEZZA));
    EXPECT_FALSE(layout.AggiungiControllo(99, LAYOUT_BASSO));
    // Client coordinates, so the figures don't depend on where the dialog stands on the screen.
    auto rettangolo = [&](int id) {
        CRect r;
        d.GetDlgItem(id)->GetWindowRect(&r);
        d.ScreenToClient(&r);
        return r;
    };
    const CRect r10 = rettangolo(10), r11 = rettangolo(11);
    CRect w;
    d.GetWindowRect(&w);
    ImpostaRettangoloFinestra(&d, CRect(w.left, w.top, w.right, w.bottom + 50));
    layout.Ridimensiona(TRUE);
    const int crescita = rettangolo(10).top - r10.top;
    EXPECT_EQ(crescita, 50);
    EXPECT_EQ(rettangolo(11).Height(), r11.Height() + 50);
    EXPECT_EQ(rettangolo(11).top, r11.top);
    // Shrunk below the start: back to the start size only.
    ImpostaRettangoloFinestra(&d, CRect(w.left, w.top, w.right, w.bottom - 40));
    layout.Ridimensiona(FALSE);
    // The window went from 50 above its start height to 40 below it, but the controls move back by
    // 50, not 90.
    EXPECT_EQ(rettangolo(10), r10);
    EXPECT_TRUE(layout.RimuoviControllo(10));
    EXPECT_FALSE(layout.RimuoviControllo(10));
    // The failed second removal leaves the other control registered.
    EXPECT_EQ(layout.NumeroControlli(), 1);
    d.DestroyWindow();
}
