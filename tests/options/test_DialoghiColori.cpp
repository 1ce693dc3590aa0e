// Lead colours, colour values and the vertical order dialog.
#include <gtest/gtest.h>

#include "document/CVantrelDoc.h"
#include "document/ImpostazioniGriglia.h"
#include "geometry/RegoleNumeriche.h"
#include "options/DialoghiColori.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "support/Registro.h"

namespace {

class DialoghiColori : public ::testing::Test
{
protected:
    DialoghiColori()
    {
        SvuotaRegistroSoftware();
        app.SetRegistryKey("Fendra");
    }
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
    for (int risposta : {IDNO, IDYES}) {
        dialoghi.Registra(929, [&](CWnd& w) {
            EXPECT_EQ(TestoControllo(w, 1139), CString("Verde"));   // lime
            EXPECT_EQ(TestoControllo(w, 1138), CString("Marrone")); // maroon
            EXPECT_EQ(TestoControllo(w, 1140), CString("Blu scuro")); // navy
            EXPECT_EQ(TestoControllo(w, 1141), CString("Bianco"));
            ScegliVoce(w, 1140, 12);
            messaggi.Rispondi(risposta);
            CliccaControllo(w, IDOK);
            if (risposta == IDNO) {
                EXPECT_TRUE(w.IsWindowVisible());
                CliccaControllo(w, IDCANCEL);
            }
        });
        EXPECT_EQ(ModificaColoriAttacchi(&doc, nullptr), risposta == IDYES);
        EXPECT_EQ(static_cast<int>(app.GetProfileInt("Attacchi", "iColoreRapidi", -1)), risposta == IDYES ? 12 : -1);
        EXPECT_EQ(doc.IsModified() != FALSE, risposta == IDYES);
    }
    EXPECT_EQ(Visualizzazione().coloriAttacchi[2], 0x0000FFu);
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
    EXPECT_TRUE(ModificaValoriColori(&doc, nullptr));
    EXPECT_EQ(doc.testiDocumento[0], CString("0.5"));
    EXPECT_EQ(doc.testiDocumento[15], CString("1.25"));
    dialoghi.Registra(706, [](CWnd& w) {
        ImpostaTestoControllo(w, 1003, "9");
        CliccaControllo(w, IDCANCEL);
    });
    EXPECT_FALSE(ModificaValoriColori(&doc, nullptr));
    EXPECT_EQ(doc.testiDocumento[0], CString("0.5"));
}

TEST_F(DialoghiColori, OrdineVerticaleLimitiDelCursore)
{
    COrdineVerticale dlg;
    dlg.m_nPercentuale = 250;
    dlg.m_nDirezione = 5;
    dialoghi.Registra(1011, [](CWnd& w) { CliccaControllo(w, IDOK); });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nPercentuale, 100);
    EXPECT_EQ(dlg.m_nDirezione, 1);
}
