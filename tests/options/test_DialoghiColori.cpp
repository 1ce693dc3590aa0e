// Lead colours, colour values and the vertical order dialog.
#include <gtest/gtest.h>

#include "document/CVantrelDoc.h"
#include "document/ImpostazioniGriglia.h"
#include "geometry/RegoleNumeriche.h"
#include "options/DialoghiColori.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/Icone.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "support/Registro.h"

namespace {

// The body of the constructor runs after the members are built, so the registry is emptied first
// and the key is set next; a test then finds none of the values an earlier one stored. The two
// recorders stand in for the user: handlers drive the dialogs, queued answers reply to the message
// boxes.
class DialoghiColori : public ::testing::Test
{
protected:
    DialoghiColori()
    {
        SvuotaRegistroSoftware();
        app.SetRegistryKey("Fendra");
    }
    // The separators outlive the fixture, so a test that sets the comma would otherwise pass it on
    // to the next.
    ~DialoghiColori() override { ImpostaSeparatori('.', ','); }
    CProfiloApplicazione app{"Vantrel"};
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
};

} // namespace

TEST_F(DialoghiColori, ColoriAttacchiChiedeEScrive)
{
    CVantrelDoc doc;
    doc.SetModifiedFlag(FALSE);
    // No must come before Yes: both rounds share the document and the profile, and the first
    // expects no stored colour and an unmodified document.
    for (int risposta : {IDNO, IDYES}) {
        dialoghi.Registra(929, [&](CWnd& w) {
            EXPECT_EQ(TestoControllo(w, 1139), CString("Verde"));   // lime
            EXPECT_EQ(TestoControllo(w, 1138), CString("Marrone")); // maroon
            EXPECT_EQ(TestoControllo(w, 1140), CString("Blu scuro")); // navy
            EXPECT_EQ(TestoControllo(w, 1141), CString("Bianco"));
            ScegliVoce(w, 1140, 12);
            // The answer is queued before the click, because OK asks its question while the click
            // is still being handled.
            messaggi.Rispondi(risposta);
            CliccaControllo(w, IDOK);
            if (risposta == IDNO) {
                EXPECT_TRUE(w.IsWindowVisible());
                // A refused OK leaves the dialog open, so it has to be cancelled for the modal
                // call to return.
                CliccaControllo(w, IDCANCEL);
            }
        });
        EXPECT_EQ(doc.ModificaColoriAttacchi(), risposta == IDYES);
        // The default -1 tells an absent key from a stored colour index.
        EXPECT_EQ(static_cast<int>(app.GetProfileInt("Attacchi", "iColoreRapidi", -1)), risposta == IDYES ? 12 : -1);
        EXPECT_EQ(doc.IsModified() != FALSE, risposta == IDYES);
    }
    // A COLORREF holds red in its low byte, so entry 12 of the list arrives here as 0x0000FF.
    EXPECT_EQ(Visualizzazione().coloriAttacchi[2], 0x0000FFu);
    // These settings are shared beyond this test, so they go back to their defaults.
    Visualizzazione() = ImpostazioniVisualizzazione();
}

TEST_F(DialoghiColori, ValoriColoriConLaVirgola)
{
    ImpostaSeparatori(',', '.');
    CVantrelDoc doc;
    doc.testiDocumento[0] = "0.5";
    dialoghi.Registra(706, [](CWnd& w) {
        EXPECT_EQ(TestoControllo(w, 1003), CString("0,5"));
        ImpostaTestoControllo(w, 1018, "1,25");
        SalvaImmagineFinestra(w, "valori_colori.png");
        CliccaControllo(w, IDOK);
    });
    EXPECT_TRUE(doc.ModificaValoriColori());
    // The field nobody touched makes the round trip too: "0.5" is shown as "0,5" and stored with
    // the point again.
    EXPECT_EQ(doc.testiDocumento[0], CString("0.5"));
    EXPECT_EQ(doc.testiDocumento[15], CString("1.25"));
    dialoghi.Registra(706, [](CWnd& w) {
        ImpostaTestoControllo(w, 1003, "9");
        CliccaControllo(w, IDCANCEL);
    });
    EXPECT_FALSE(doc.ModificaValoriColori());
    EXPECT_EQ(doc.testiDocumento[0], CString("0.5"));
}

TEST_F(DialoghiColori, OrdineVerticaleLimitiDelCursore)
{
    COrdineVerticale dlg;
    // Both values start out of range and the dialog is confirmed untouched: 250 comes back as 100
    // and direction 5 as 1.
    dlg.m_nPercentuale = 250;
    dlg.m_nDirezione = 5;
    dialoghi.Registra(1011, [](CWnd& w) { CliccaControllo(w, IDOK); });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nPercentuale, 100);
    EXPECT_EQ(dlg.m_nDirezione, 1);
}

TEST_F(DialoghiColori, OrdineVerticaleIconeESuggerimenti)
{
    COrdineVerticale dlg;
    dlg.m_nPercentuale = 40;
    dialoghi.Registra(1011, [](CWnd& w) {
        // The cast is unchecked; it holds because dialog 1011 is opened here from a
        // COrdineVerticale.
        auto& d = static_cast<COrdineVerticale&>(w);
        // The two directions are pictures; their tips name them, the slider's gives its position.
        struct Caso
        {
            int id;
            const char* suggerimento;
        };
        for (const Caso& c : {Caso{1297, "Dall'alto in basso"}, Caso{1298, "Dall basso in alto"}, Caso{1315, "40"}}) {
            CWnd* controllo = d.GetDlgItem(c.id);
            ASSERT_NE(controllo, nullptr);
            if (c.id != 1315) {
                EXPECT_NE(controllo->SendMessage(BM_GETIMAGE, IMAGE_ICON, 0), 0) << c.id;
                CString testo;
                controllo->GetWindowText(testo);
                EXPECT_TRUE(testo.IsEmpty()) << c.id;
            }
            MSG m{controllo->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3), 0, {0, 0}};
            d.m_ToolTip.RelayEvent(&m);
            EXPECT_EQ(d.m_ToolTip.TestoMostrato(), c.suggerimento) << c.id;
        }
        // Dragging: the tip follows the thumb.
        CWnd* cursore = d.GetDlgItem(1315);
        cursore->SendMessage(TBM_SETPOS, TRUE, 70);
        // TBM_SETPOS moves the thumb without notifying the parent, so the scroll message is sent
        // by hand with the slider's handle in lParam.
        d.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 70), reinterpret_cast<LPARAM>(cursore->m_hWnd));
        MSG m{cursore->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3), 0, {0, 0}};
        d.m_ToolTip.RelayEvent(&m);
        EXPECT_EQ(d.m_ToolTip.TestoMostrato(), "70");
        EXPECT_TRUE(SalvaImmagineFinestra(d, "ordine_verticale.png"));
        CliccaControllo(w, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nPercentuale, 70);
    EXPECT_EQ(dlg.m_nDirezione, 0);
    // Three different pictures.
    for (UINT id : {775u, 817u, 808u}) {
        // The caller owns the returned icon and destroys it.
        HICON i = COrdineVerticale::IconaOrdine(id);
        EXPECT_NE(i, nullptr) << id;
        if (i) DestroyIcon(i);
    }
}
