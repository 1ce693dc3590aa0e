// Statistics: the measures of nested closed profiles, the weight and its units, the drawing's
// values and the settings written only by what the opening loaded.
#include <gtest/gtest.h>

#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "options/Statistiche.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Livelli.h"
#include "support/Messaggi.h"
#include "support/Registro.h"

namespace {

void Quadrato(CLivello* l, double x, double y, double lato)
{
    const double p[5][2] = {{x, y}, {x + lato, y}, {x + lato, y + lato}, {x, y + lato}, {x, y}};
    for (int i = 0; i < 4; ++i) l->Aggiungi(new CSegmento(p[i][0], p[i][1], 0, p[i + 1][0], p[i + 1][1], 0), true);
}

class Statistiche : public ::testing::Test
{
protected:
    Statistiche()
    {
        SvuotaRegistroSoftware();
        app.SetRegistryKey("Fendra");
        PreparaLivelli(doc, 1);
    }
    CProfiloApplicazione app{"Vantrel"};
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
    CVantrelDoc doc;
};

} // namespace

TEST_F(Statistiche, AreeConBuchiEIsole)
{
    const struct
    {
        bool isola, aperto, disgiunto;
        int chiusi, aperti;
        double area, perimetro;
    } casi[] = {
        {false, false, false, 2, 0, 750000, 6000},
        {true, false, false, 3, 0, 760000, 6400},
        {false, true, false, 2, 1, 750000, 6050},
        {false, false, true, 3, 0, 760000, 6400},
    };
    for (const auto& c : casi) {
        PreparaLivelli(doc, 1);
        CLivello* l = doc.livelli[0];
        Quadrato(l, 0, 0, 1000);
        Quadrato(l, 250, 250, 500);
        if (c.isola) Quadrato(l, 450, 450, 100);
        if (c.disgiunto) Quadrato(l, 2000, 0, 100);
        if (c.aperto) l->Aggiungi(new CSegmento(3000, 0, 0, 3050, 0, 0), true);
        CArray<CProfilo*, CProfilo*> profili;
        doc.OrdinaProfili(profili, false, nullptr, nullptr, false);
        const MisureProfili m = MisuraProfili(profili);
        EXPECT_EQ(m.chiusi, c.chiusi);
        EXPECT_EQ(m.aperti, c.aperti);
        EXPECT_NEAR(m.area, c.area, 1e-6);
        EXPECT_NEAR(m.perimetro, c.perimetro, 1e-6);
        for (INT_PTR i = 0; i < profili.GetSize(); ++i) delete profili[i];
    }
}

TEST_F(Statistiche, PesoSegueLeUnitaEIlDisegno)
{
    Quadrato(doc.livelli[0], 0, 0, 1000);
    Quadrato(doc.livelli[0], 250, 250, 500);
    doc.SetModifiedFlag(FALSE);
    CStatistiche dlg;
    dlg.m_pDocumento = &doc;
    dlg.m_testi[1049] = "3";
    dialoghi.Registra(236, [&](CWnd& w) {
        EXPECT_FALSE(w.GetDlgItem(1240)->IsWindowEnabled());
        CliccaControllo(w, 4);
        EXPECT_FALSE(w.GetDlgItem(4)->IsWindowEnabled());
        EXPECT_EQ(TestoControllo(w, 1056), CString("2"));
        EXPECT_EQ(TestoControllo(w, 1058), CString("0.750"));
        EXPECT_EQ(TestoControllo(w, 1057), CString("6.000"));
        ImpostaTestoControllo(w, 1135, "20");
        ImpostaTestoControllo(w, 1238, "2.7");
        EXPECT_EQ(TestoControllo(w, 1061), CString("40.5"));
        // A new area unit gives a new weight at once.
        ScegliVoce(w, 1240, 0);
        EXPECT_EQ(TestoControllo(w, 1058), CString("750000.000"));
        EXPECT_EQ(TestoControllo(w, 1061), CString("40500000"));
        // Not a formula: the weight stays.
        ImpostaTestoControllo(w, 1238, "2*(3");
        EXPECT_EQ(TestoControllo(w, 1061), CString("40500000"));
        SalvaImmagineFinestra(w, "statistiche.png");
        CliccaControllo(w, IDOK);
    });
    dlg.DoModal();
    EXPECT_DOUBLE_EQ(doc.spessoreMateriale, 20);
    EXPECT_DOUBLE_EQ(doc.pesoSpecifico, 2.7);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(Statistiche, SenzaCalcolaNessunaChiaveScritta)
{
    app.WriteProfileInt("Statistiche", "msArea", 2);
    {
        CStatistiche dlg;
        dlg.m_pDocumento = &doc;
        dialoghi.Registra(236, [](CWnd& w) { CliccaControllo(w, IDCANCEL); });
        dlg.DoModal();
    }
    EXPECT_EQ(static_cast<int>(app.GetProfileInt("Statistiche", "msArea", -1)), 2);
    EXPECT_EQ(static_cast<int>(app.GetProfileInt("Statistiche", "msPerimetro", -1)), -1);
    EXPECT_EQ(app.GetProfileString("Statistiche", "Spessore", "<assente>"), CString("<assente>"));
}
