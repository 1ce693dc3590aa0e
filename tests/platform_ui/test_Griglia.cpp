// The grid control: cells, fixed rows, widths in twips, the current row and its notice, removal.
#include <gtest/gtest.h>

#include <vector>

#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CGriglia.h"

namespace {

// Drives a grid control through a real dialog whose template is built in memory, with the grid as
// control 100. The dialog records the notification codes that arrive in WM_COMMAND from that
// control. The test changes cells, widths, current row and row count, then checks both the stored
// state and the notice.
class CDialogoGriglia : public CDialog
{
public:
    CDialogoGriglia() : CDialog(0x7A00)
    {
        m_modello = CreaModelloDialogo(0x7A00, "Griglia", 200, 120, STILE_DIALOGO_MODALE);
        AggiungiVisibile(m_modello, "VantrelGriglia", "", 100, 5, 5, 190, 110, WS_BORDER);
        m_modelloInMemoria = &m_modello;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == 100) avvisi.push_back(HIWORD(wParam));
        return CDialog::OnCommand(wParam, lParam);
    }
    CGrigliaCtrl& Griglia() { return *static_cast<CGrigliaCtrl*>(GetDlgItem(100)); }
    std::vector<UINT> avvisi;

private:
    ModelloDialogo m_modello;
};

} // namespace

TEST(Griglia, CelleRigheEAvvisi)
{
    CDialogoGriglia d;
    ASSERT_TRUE(d.Create(0x7A00));
    CGrigliaCtrl& g = d.Griglia();
    g.SetColonne(3);
    g.SetRigheFisse(1);
    g.SetRighe(4);
    EXPECT_EQ(g.GetRighe(), 4);
    EXPECT_EQ(g.GetColonne(), 3);
    g.SetTesto(0, 1, "Codice");
    for (int r = 1; r < 4; ++r) {
        CString t;
        t.Format("%d", r * 10);
        g.SetTesto(r, 1, t);
    }
    EXPECT_EQ(g.GetTesto(0, 1), CString("Codice"));
    EXPECT_EQ(g.GetTesto(2, 1), CString("20"));
    EXPECT_EQ(g.GetTesto(2, 2), CString());
    g.SetLarghezzaColonna(0, 0);
    // A twip is 1/1440 of an inch, so at 96 pixels per inch one pixel is 15 twips; 1500 is a whole
    // number of pixels and comes back without rounding.
    g.SetLarghezzaColonna(1, 1500);
    EXPECT_EQ(g.GetLarghezzaColonna(0), 0);
    EXPECT_EQ(g.GetLarghezzaColonna(1), 1500); // 100 pixels
    g.SetRiga(2);
    EXPECT_EQ(g.GetRiga(), 2);
    ASSERT_FALSE(d.avvisi.empty());
    EXPECT_EQ(d.avvisi.back(), GRN_CAMBIORIGA);
    g.RimuoviRiga(1);
    EXPECT_EQ(g.GetRighe(), 3);
    // Rows 1 to 3 held 10, 20 and 30; with row 1 gone, 20 moves up from row 2.
    EXPECT_EQ(g.GetTesto(1, 1), CString("20"));
    // Out of range: nothing happens.
    g.SetRiga(9);
    g.RimuoviRiga(9);
    EXPECT_EQ(g.GetRighe(), 3);
    d.DestroyWindow();
}
