// Entity parameters: rows from the attributes, codes below 1 refused, untouched decimals kept at
// full precision, duplicate codes refused, and the program's own negative codes never deleted.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "entities/CPunto.h"
#include "geometry/ProfiloApplicazione.h"
#include "options/ParametriEnte.h"
#include "platform/ui/CGriglia.h"
#include "platform/ui/DimensioneFinestra.h"
#include "platform/ui/MetricheSistema.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "support/Registro.h"

namespace {

// Fixture for the parameters dialog: the tests share an emptied registry, recorders for dialogs
// and messages, and a point with a real, an integer and a text attribute. A test registers a
// handler for dialog 233 first and then calls Esegui, which runs it, so handlers may capture the
// test's locals by reference.
class ParametriEnte : public ::testing::Test
{
protected:
    ParametriEnte()
    {
        // Cleared before anything else so that values left by an earlier test cannot change how
        // the dialog opens here.
        SvuotaRegistroSoftware();
        app.SetRegistryKey("Fendra");
        punto.ImpostaAttributoReale(5, 1.23456789, "Spessore");
        // The one attribute with a negative code, and the one set without a description; the tests
        // use it to check that such a row survives and cannot be deleted.
        punto.ImpostaAttributoIntero(-17, 12);
        punto.ImpostaAttributoStringa(8, "lamiera", "Materiale");
    }
    CProfiloApplicazione app{"Vantrel"};
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
    CPunto punto{1, 2};
};

// The static_cast is unchecked, so w must be a dialog whose control 1357 exists and really is the
// grid.
CGrigliaCtrl& Griglia(CWnd& w) { return *static_cast<CGrigliaCtrl*>(w.GetDlgItem(1357)); }

} // namespace

TEST_F(ParametriEnte, RigheNonToccateTengonoIlValore)
{
    dialoghi.Registra(233, [](CWnd& w) {
        Griglia(w).SetRiga(3); // the text row
        ImpostaTestoControllo(w, 1006, "acciaio");
        SalvaImmagineFinestra(w, "parametri_ente.png");
        CliccaControllo(w, IDOK);
    });
    CParametriEnte dlg;
    // Esegui hands back a raw pointer that the caller owns, hence the unique_ptr; after Cancel it
    // is null.
    std::unique_ptr<CEnte> copia(dlg.Esegui(&punto));
    ASSERT_TRUE(copia);
    double reale = 0;
    ASSERT_GE(copia->LeggiAttributoReale(5, reale), 0);
    EXPECT_DOUBLE_EQ(reale, 1.23456789); // shown with 3 decimals, stored untouched
    CString testo;
    copia->LeggiAttributoStringa(8, testo);
    EXPECT_EQ(testo, CString("acciaio"));
    int indice = 0;
    // Editing the text row and pressing OK must carry the negative code over to the copy as well.
    EXPECT_GE(copia->LeggiAttributoIntero(-17, indice), 0);
    EXPECT_EQ(indice, 12);
}

TEST_F(ParametriEnte, CodiciErratiEDoppi)
{
    dialoghi.Registra(233, [&](CWnd& w) {
        auto& d = static_cast<CParametriEnte&>(w);
        // Grid row 0 holds the headings, so Conta rows fill 1 to nuovo and the "<Nuovo>" line is
        // nuovo + 1: with 3 parameters, grid row 4.
        const int nuovo = d.Griglia().Conta();
        Griglia(w).SetRiga(nuovo + 1);
        EXPECT_EQ(Griglia(w).GetTesto(0, 1), CString("Codice"));
        EXPECT_EQ(Griglia(w).GetTesto(nuovo + 1, 3), CString("<Nuovo>"));
        ImpostaTestoControllo(w, 1003, "0");
        EXPECT_EQ(TestoControllo(w, 1034), CString("Valore errato"));
        EXPECT_EQ(d.Griglia().Conta(), nuovo);
        ImpostaTestoControllo(w, 1003, "5"); // the decimal's code, as an integer
        EXPECT_EQ(d.Griglia().Conta(), nuovo); // no type yet: no row
        // Choosing a type completes the new row, so the count rises only now and two rows carry
        // code 5. The duplicate is tolerated until OK.
        ScegliVoce(w, 1137, 0);
        EXPECT_EQ(d.Griglia().Conta(), nuovo + 1);
        CliccaControllo(w, IDOK);
        // The refused OK must leave the dialog open, otherwise the remaining steps would run on a
        // closed window.
        EXPECT_TRUE(w.IsWindowVisible());
        // The negative code cannot be deleted: the button is off on its row.
        for (int r = 0; r < d.Griglia().Conta(); ++r)
            if (d.Griglia().Riga(r).id < 0) {
                // Riga counts from 0 without the heading, SetRiga counts it, hence the + 1.
                Griglia(w).SetRiga(r + 1);
                EXPECT_FALSE(w.GetDlgItem(1167)->IsWindowEnabled());
            }
        CliccaControllo(w, IDCANCEL);
    });
    CParametriEnte dlg;
    EXPECT_FALSE(dlg.Esegui(&punto));
    // Exactly one message: the code 0 was reported inside the dialog, only the duplicate through a
    // message.
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], CString("Due parametri hanno lo stesso codice."));
}

TEST_F(ParametriEnte, RiapertoDoveChiusoEMaiPiuPiccolo)
{
    CRect prima, dopo, grigliaPrima;
    dialoghi.Registra(233, [&](CWnd& w) {
        w.GetWindowRect(&prima);
        w.GetDlgItem(1357)->GetWindowRect(&grigliaPrima);
        // CRect takes edges, not sizes, so the origin is added back: a width of 400 gives a right
        // edge of 560 and a new width of 520.
        ImpostaRettangoloFinestra(&w, CRect(40, 30, 40 + prima.Width() + 120, 30 + prima.Height() + 60));
        const CRect griglia = [&] {
            CRect r;
            w.GetDlgItem(1357)->GetWindowRect(&r);
            return r;
        }();
        EXPECT_GT(griglia.Width(), grigliaPrima.Width() + 100); // the grid stretched with the window
        CliccaControllo(w, IDCANCEL);
    });
    CParametriEnte primo;
    primo.Esegui(&punto);
    // The second handler only measures: the larger size has to come back without any resizing
    // here.
    dialoghi.Registra(233, [&](CWnd& w) {
        w.GetWindowRect(&dopo);
        CliccaControllo(w, IDCANCEL);
    });
    CParametriEnte secondo;
    secondo.Esegui(&punto);
    // prima was read before the first window was enlarged, so the reopened one must exceed it by
    // the same 120 and 60.
    EXPECT_EQ(dopo.Width(), prima.Width() + 120);
    EXPECT_EQ(dopo.Height(), prima.Height() + 60);
}

TEST_F(ParametriEnte, PresaESuggerimentoDellaGriglia)
{
    // The size grip in the bottom-right corner, and the tip over the grid giving the description
    // of the row under the mouse.
    CParametriEnte dlg;
    dialoghi.Registra(233, [&](CWnd& w) {
        auto& d = static_cast<CParametriEnte&>(w);
        CRect client;
        d.GetClientRect(&client);
        ASSERT_TRUE(d.PresaVisibile());
        EXPECT_EQ(d.Presa().BottomRight(), client.BottomRight());
        EXPECT_EQ(d.Presa().Width(), ::GetSystemMetrics(SM_CXVSCROLL));
        EXPECT_GT(d.Presa().Height(), 0);
        // Wider: the grip follows the corner.
        CRect finestra;
        d.GetWindowRect(&finestra);
        // MoveWindow takes a width and height. The client rectangle is read again afterwards
        // because its corner has moved.
        d.MoveWindow(finestra.left, finestra.top, finestra.Width() + 40, finestra.Height() + 30);
        d.GetClientRect(&client);
        EXPECT_EQ(d.Presa().BottomRight(), client.BottomRight());

        CGrigliaCtrl& g = Griglia(w);
        // The row of each description: find a point over it, put the cursor there, hover.
        std::map<int, CString> viste;
        CPoint dove;
        // The provider reads dove by reference, so each assignment in the loop moves the simulated
        // cursor. The previous provider is kept and put back after the scan, since this one refers
        // to a local.
        FornitoreCursore prima = ImpostaFornitoreCursore([&] { return dove; });
        CRect r;
        g.GetClientRect(&r);
        for (int y = r.top + 1; y < r.bottom; y += 2) {
            dove = CPoint(r.left + 5, y);
            // The cursor position is in screen coordinates, while the mouse message below keeps
            // the client ones.
            g.ClientToScreen(&dove);
            const int riga = g.RigaSottoMouse();
            // Values below 1 are the heading or no row at all; a row already seen is skipped, as
            // several scan steps fall on it.
            if (riga < 1 || viste.count(riga)) continue;
            MSG m{g.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, y), 0, {0, 0}};
            d.m_ToolTip.RelayEvent(&m);
            viste[riga] = d.m_ToolTip.TestoMostrato();
        }
        ImpostaFornitoreCursore(prima);
        ASSERT_GE(viste.size(), 3u);
        for (const auto& [riga, testo] : viste) EXPECT_EQ(testo, g.GetTesto(riga, 4)) << riga;
        // Matching texts alone would also pass if every description were empty, so one known
        // description must have been shown.
        bool spessore = false;
        for (const auto& [riga, testo] : viste) spessore = spessore || testo == "Spessore";
        EXPECT_TRUE(spessore);
        SalvaImmagineFinestra(w, "parametri_ente_presa.png");
        CliccaControllo(w, IDCANCEL);
    });
    std::unique_ptr<CEnte> nessuno(dlg.Esegui(&punto));
    EXPECT_FALSE(nessuno);
}
