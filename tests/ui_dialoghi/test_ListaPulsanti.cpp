// The button list: as many buttons as texts, the window shortened to them, the index pressed.
#include <gtest/gtest.h>

#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "ui/ListaPulsanti.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

// Fills a button list, opens it through a registered handler and reads the chosen index from
// m_nScelto. The first opening, with all eight buttons in use, gives the full height against which
// the shortened window is measured.
class ListaPulsanti : public ::testing::Test
{
protected:
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
};

int AltezzaFinestra(CWnd& w)
{
    CRect r;
    w.GetWindowRect(&r);
    return r.Height();
}

} // namespace

TEST_F(ListaPulsanti, TrePulsantiEScelta)
{
    int piena = 0;
    {
        CListaPulsanti otto;
        for (int i = 0; i < 9; ++i) otto.AggiungiPulsante("P", 0); // more than eight: the first eight
        dialoghi.Registra(IDD_LISTA_PULSANTI, [&](CWnd& w) {
            piena = AltezzaFinestra(w);
            EXPECT_TRUE(w.GetDlgItem(IDC_PRIMO_PULSANTE + 7)->IsWindowVisible());
            CliccaControllo(w, IDC_PRIMO_PULSANTE + 7);
        });
        EXPECT_EQ(otto.DoModal(), IDOK);
        EXPECT_EQ(otto.m_nScelto, 7);
    }
    CListaPulsanti l;
    // This leaves the icon array one short; the next AggiungiPulsante must fill the gap, or the
    // icons would slip by one against the texts.
    l.m_aTesti.Add("Camera A"); // filled directly, without an icon
    EXPECT_EQ(l.AggiungiPulsante("Camera B", 0), 1);
    EXPECT_EQ(l.AggiungiPulsante("Camera C", 0), 2);
    EXPECT_EQ(l.m_aIcone.GetSize(), 3); // positions kept
    l.m_strPreselezionato = "Camera B";
    l.m_strTitolo = "Scelta";
    l.m_strMessaggio = "Scegliere la camera";
    int altezza = 0;
    dialoghi.Registra(IDD_LISTA_PULSANTI, [&](CWnd& w) {
        altezza = AltezzaFinestra(w);
        // The comparison with FALSE turns the BOOL into a bool, so it can be compared with i < 3.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(w.GetDlgItem(IDC_PRIMO_PULSANTE + i)->IsWindowVisible() != FALSE, i < 3) << i;
        EXPECT_EQ(TestoControllo(w, IDC_PRIMO_PULSANTE + 1), "Camera B");
        CWnd* fuoco = CWnd::GetFocus();
        // The preselected text is matched to a button, here index 1, which opens with the focus.
        EXPECT_TRUE(fuoco && fuoco->m_hWnd == w.GetDlgItem(IDC_PRIMO_PULSANTE + 1)->m_hWnd);
        CliccaControllo(w, IDC_PRIMO_PULSANTE + 2);
    });
    EXPECT_EQ(l.DoModal(), IDOK);
    EXPECT_EQ(l.m_nScelto, 2);
    // Five unused buttons at 38 pixels each make 190.
    EXPECT_EQ(altezza, piena - 190);
    EXPECT_EQ(dialoghi.Aperti().back().titolo, "Scelta");

    dialoghi.Registra(IDD_LISTA_PULSANTI, [](CWnd& w) { PremiTasto(*w.GetDlgItem(IDC_PRIMO_PULSANTE), VK_ESCAPE); });
    EXPECT_EQ(l.DoModal(), IDCANCEL);
    // The same object still held 2 from the previous opening; Esc must clear it to -1.
    EXPECT_EQ(l.m_nScelto, -1);
}
