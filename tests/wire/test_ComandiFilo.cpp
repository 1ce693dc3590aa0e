// The wire commands through the engine's headless frame: profile steps of a picked contour with
// an automatic start, a copy block of clicked points, the repetition of the sequence.
#include <gtest/gtest.h>

#include "SequenzaProva.h"
#include "commands/CGestoreComandi.h"
#include "support/Messaggi.h"
#include "commands/SupportoComandi.h"
#include "platform/ui/ProvaDialoghi.h"
#include "ui/ModelliDialoghiCondivisi.h"
#include "platform/ui/VirtualKeys.h"

namespace {
class ComandiFilo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegistraFilo();
        v = a.NuovoDisegno();
        ASSERT_NE(v, nullptr);
        doc = v->GetDocument();
        // A square of four segments on the current layer.
        const double q[5][2] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}};
        for (int i = 0; i < 4; ++i) doc->AggiungiEnte(new CSegmento(q[i][0], q[i][1], 0, q[i + 1][0], q[i + 1][1], 0));
    }
    CDialogoSequenzaFilo* S() { return SequenzaDi(*doc); }
    Ambiente a;
    VistaComandiProva* v = nullptr;
    CVantrelDoc* doc = nullptr;
};
} // namespace

TEST_F(ComandiFilo, ProfiloChiusoConStartAutomatico)
{
    MessaggiRegistrati messaggi;
    a.G().StartAutomatico = true;
    a.G().AvviaComando(33067);
    a.Clic(v, CPuntoXYZ(10, 0));
    ASSERT_NE(S(), nullptr);
    ASSERT_EQ(S()->passi.GetSize(), 2) << (messaggi.Testi().empty() ? "" : messaggi.Testi()[0].GetString());
    EXPECT_EQ(S()->passi[0]->tipo, PASSO_VAI);
    auto* cilindrico = dynamic_cast<CFiloStepCilindrico*>(S()->passi[1]);
    ASSERT_NE(cilindrico, nullptr);
    EXPECT_EQ(cilindrico->contorno.GetSize(), 4);
    // The contour is made of clones on the wire layer; the drawing's square stays.
    for (INT_PTR i = 0; i < cilindrico->contorno.GetSize(); ++i)
        EXPECT_EQ(cilindrico->contorno[i]->numeroLivello, doc->numeroLivelloFilo);
    // Another pick makes another step with its own start.
    a.Clic(v, CPuntoXYZ(20, 10));
    EXPECT_EQ(S()->passi.GetSize(), 4);
    // One undo step per pick.
    ASSERT_TRUE(doc->Annulla());
    EXPECT_EQ(S()->passi.GetSize(), 2);
    EXPECT_TRUE(messaggi.Testi().empty());
}

TEST_F(ComandiFilo, CopiaLavorazioniERipetizioni)
{
    MessaggiRegistrati messaggi;
    a.G().AvviaComando(33068);
    a.Clic(v, CPuntoXYZ(10, 0));
    ASSERT_NE(S(), nullptr);
    ASSERT_EQ(S()->passi.GetSize(), 1);

    a.G().AvviaComando(33179);
    for (double x : {100.0, 200.0, 300.0}) a.Clic(v, CPuntoXYZ(x, 0));
    a.Tasto(v, VK_END);
    ASSERT_EQ(S()->passi.GetSize(), 3);
    auto* copia = dynamic_cast<CFiloStepCopia*>(S()->passi[1]);
    ASSERT_NE(copia, nullptr);
    ASSERT_EQ(copia->enti.GetSize(), 3);
    EXPECT_NEAR(InizioEnte(copia->enti[0]).x, 300, 1e-9);

    // "Numero" 2.6 repeats the sequence three times; the running command stays.
    DialoghiRegistrati dialoghi;
    dialoghi.RegistraProssimo([](CWnd& w) {
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[0].formula, "2.6");
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[1].formula, "50");
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[2].formula, "0");
        CliccaControllo(w, IDOK);
    });
    a.G().AvviaComando(33180);
    EXPECT_EQ(a.G().Comando, 33179);
    ASSERT_EQ(S()->passi.GetSize(), 3 * 4);
    auto* ultimo = dynamic_cast<CFiloStepCilindrico*>(S()->passi[9]);
    ASSERT_NE(ultimo, nullptr);
    EXPECT_NEAR(InizioEnte(ultimo->contorno[0]).x - InizioEnte(dynamic_cast<CFiloStepCilindrico*>(S()->passi[0])->contorno[0]).x,
                150, 1e-9);
}
