// The debug window: lines only while shown, values with "%g", and a bounded list.
#include <gtest/gtest.h>

#include "platform/ui/DimensioneFinestra.h"
#include "ui/FinestraDebug.h"
#include "ui/ModelliDialoghiCondivisi.h"

// Checks the debug window by reading its list box directly. Lines and values go into the list only
// while the window is shown; hiding it keeps what is already there, and showing it again carries
// on from that point. The list holds at most kMassimoRighe lines and drops from the top.
TEST(FinestraDebug, RigheSoloQuandoVisibile)
{
    CFinestraDebug f;
    f.AggiungiRiga("persa");
    EXPECT_EQ(f.NumeroRighe(), 0);
    f.Mostra(1);
    ASSERT_TRUE(f.IsWindowVisible());
    f.AggiungiRiga("uno");
    f.AggiungiValore(0.5);
    f.AggiungiValore(1e20);
    ASSERT_EQ(f.NumeroRighe(), 3);
    auto* lista = static_cast<CListBox*>(f.GetDlgItem(IDC_LISTA_DEBUG));
    CString t;
    lista->GetText(1, t);
    EXPECT_EQ(t, "0.5");
    lista->GetText(2, t);
    EXPECT_EQ(t, "1e+20");
    f.Mostra(0);
    EXPECT_FALSE(f.IsWindowVisible());
    f.AggiungiRiga("persa");
    EXPECT_EQ(f.NumeroRighe(), 3);
    f.Mostra(1);
    // Three lines are already present, so N + 4 lines compete for N places: "uno", "0.5", "1e+20"
    // and one "riga" are pushed out.
    for (int i = 0; i < CFinestraDebug::kMassimoRighe; ++i) f.AggiungiRiga("riga");
    f.AggiungiRiga("ultima");
    EXPECT_EQ(f.NumeroRighe(), CFinestraDebug::kMassimoRighe);
    lista->GetText(0, t);
    EXPECT_EQ(t, "riga"); // the oldest went first
    lista->GetText(CFinestraDebug::kMassimoRighe - 1, t);
    EXPECT_EQ(t, "ultima");
}

TEST(FinestraDebug, ListaSegueLaFinestra)
{
    CFinestraDebug f;
    f.Mostra(1);
    CWnd* lista = f.GetDlgItem(IDC_LISTA_DEBUG);
    CRect prima;
    lista->GetWindowRect(&prima);
    CRect w;
    f.GetWindowRect(&w);
    // Only the outer rectangle is changed here; the list has to pick up the same 40 and 30 pixels
    // by itself.
    ImpostaRettangoloFinestra(&f, CRect(w.left, w.top, w.right + 40, w.bottom + 30));
    CRect dopo;
    lista->GetWindowRect(&dopo);
    EXPECT_EQ(dopo.Width(), prima.Width() + 40);
    EXPECT_EQ(dopo.Height(), prima.Height() + 30);
}
