// The wire commands through the engine's headless frame: profile steps of a picked contour with
// an automatic start, a copy block of clicked points, the repetition of the sequence.
#include <gtest/gtest.h>

#include "SequenzaProva.h"
#include "commands/CGestoreComandi.h"
#include "entities/CCerchio.h"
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

namespace {
// A square from the corner (x, y), its first side split into members.
void QuadratoFilo(CVantrelDoc* doc, double x, double y, double lato, int divisioniPrimoLato)
{
    const double q[5][2] = {{x, y}, {x + lato, y}, {x + lato, y + lato}, {x, y + lato}, {x, y}};
    for (int i = 0; i < 4; ++i) {
        const int n = i == 0 ? divisioniPrimoLato : 1;
        for (int k = 0; k < n; ++k) {
            const double a = double(k) / n, b = double(k + 1) / n;
            doc->AggiungiEnte(new CSegmento(q[i][0] + (q[i + 1][0] - q[i][0]) * a, q[i][1] + (q[i + 1][1] - q[i][1]) * a, 0,
                                            q[i][0] + (q[i + 1][0] - q[i][0]) * b, q[i][1] + (q[i + 1][1] - q[i][1]) * b, 0));
        }
    }
}

int EvidenziatiFilo(CVantrelDoc* doc)
{
    int n = 0;
    for (INT_PTR i = 0; i < doc->livelloCorrente->enti.GetSize(); ++i) n += doc->livelloCorrente->enti[i]->Evidenziato();
    return n;
}
} // namespace

// A taper cut of closed profiles: the XY pick is chained at once (a lone segment refused and taken
// back, a good one highlighted); UV contours of another member count ask whether to pair them.
TEST_F(ComandiFilo, ConicoChiusoCatenaXYSubitoESincronizza)
{
    struct Caso {
        int risposta;
        bool accoppiati;
    };
    for (const Caso& caso : {Caso{IDYES, true}, Caso{IDNO, false}}) {
        SCOPED_TRACE(caso.risposta);
        v = a.NuovoDisegno();
        doc = v->GetDocument();
        QuadratoFilo(doc, 0, 0, 20, 1);
        QuadratoFilo(doc, -20, -20, 60, 3);
        doc->AggiungiEnte(new CSegmento(100, 100, 0, 120, 100, 0));
        MessaggiRegistrati messaggi;
        a.G().FiloConico = true;
        a.G().AvviaComando(33067);
        ASSERT_EQ(a.G().PassoIniziale, 1);
        // An open lone segment makes no closed profile: the pick is taken back.
        a.Clic(v, CPuntoXYZ(110, 100));
        ASSERT_EQ(messaggi.Testi().size(), 1u);
        EXPECT_EQ(messaggi.Testi()[0], "Profilo non costruibile!");
        EXPECT_EQ(a.G().IndicePasso, a.G().PassoIniziale);
        // The small square is chained and highlighted before the UV pick.
        a.Clic(v, CPuntoXYZ(10, 0));
        EXPECT_EQ(a.G().IndicePasso, 0);
        EXPECT_EQ(EvidenziatiFilo(doc), 4);
        // A right click takes the XY pick back with its highlight; picked again it is chained again.
        a.Destro(v);
        EXPECT_EQ(a.G().IndicePasso, a.G().PassoIniziale);
        EXPECT_EQ(EvidenziatiFilo(doc), 0);
        a.Clic(v, CPuntoXYZ(10, 0));
        EXPECT_EQ(EvidenziatiFilo(doc), 4);
        messaggi.Rispondi(caso.risposta);
        a.Clic(v, CPuntoXYZ(40, 10));
        ASSERT_NE(S(), nullptr);
        ASSERT_EQ(S()->passi.GetSize(), 1);
        auto* conico = dynamic_cast<CFiloStepConico*>(S()->passi[0]);
        ASSERT_NE(conico, nullptr);
        const std::vector<CString> testi = messaggi.Testi();
        ASSERT_GE(testi.size(), 2u);
        EXPECT_NE(testi[1].Find("I due profili devono contenere lo stesso numero di enti"), -1);
        EXPECT_NE(testi[1].Find("Sincronizzazione profili"), -1);
        EXPECT_EQ(conico->Concorde(), caso.accoppiati);
        if (!caso.accoppiati) {
            EXPECT_EQ(conico->contorno.GetSize(), 4);
            EXPECT_EQ(conico->contornoUV.GetSize(), 6);
        }
        // Every member of both contours is in the drawing's wire layer.
        for (CProfilo* c : {&conico->contorno, &conico->contornoUV})
            for (INT_PTR i = 0; i < c->GetSize(); ++i) EXPECT_EQ(c->GetAt(i)->numeroLivello, doc->numeroLivelloFilo);
        // The taper cut deselects what the XY pick highlighted.
        EXPECT_EQ(EvidenziatiFilo(doc), 0);
        a.G().Esc();
    }
}

// A round die drawn as one circle is a contour for the three profile commands: one pick for the
// closed and the automatic ones, the circle as first and last entity for the open one.
TEST_F(ComandiFilo, UnCerchioSoloEUnContorno)
{
    struct Caso {
        int comando;
        int clic;
    };
    for (const Caso& caso : {Caso{33067, 1}, Caso{33068, 1}, Caso{33066, 2}}) {
        SCOPED_TRACE(caso.comando);
        v = a.NuovoDisegno();
        doc = v->GetDocument();
        doc->AggiungiEnte(new CCerchio(50, 50, 0, 10));
        MessaggiRegistrati messaggi;
        a.G().AvviaComando(caso.comando);
        a.Clic(v, CPuntoXYZ(60, 50));
        if (caso.clic == 2) a.Clic(v, CPuntoXYZ(40, 50));
        ASSERT_NE(S(), nullptr);
        CFiloStepCilindrico* cilindrico = nullptr;
        for (INT_PTR i = 0; i < S()->passi.GetSize() && !cilindrico; ++i)
            cilindrico = dynamic_cast<CFiloStepCilindrico*>(S()->passi[i]);
        ASSERT_NE(cilindrico, nullptr);
        ASSERT_EQ(cilindrico->contorno.GetSize(), 1);
        EXPECT_EQ(cilindrico->contorno[0]->Tipo(), ENTE_CERCHIO);
        EXPECT_EQ(cilindrico->contorno[0]->numeroLivello, doc->numeroLivelloFilo);
        EXPECT_TRUE(messaggi.Testi().empty());
        a.G().Esc();
    }
}

// The open profile: the first entity is turned round when picked near its start, and shows its
// direction while the last pick is pending.
TEST_F(ComandiFilo, ProfiloApertoGiraIlPrimoEnte)
{
    a.G().AvviaComando(33066);
    CEnte* primo = doc->livelloCorrente->enti[0];
    a.Clic(v, CPuntoXYZ(2, 0));
    EXPECT_NEAR(InizioEnte(primo).x, 20, 1e-9);
    a.Muovi(v, CPuntoXYZ(0, 15));
    int conDirezione = 0;
    auto finisce = [](const std::string& t, const char* coda) {
        const std::string c(coda);
        return t.size() >= c.size() && t.compare(t.size() - c.size(), c.size(), c) == 0;
    };
    for (const auto& voce : v->schermo)
        conDirezione += voce.first.rfind("ente ", 0) == 0 && (finisce(voce.first, " 1.0000") || finisce(voce.first, " 2.0000"));
    EXPECT_GE(conDirezione, 1);
}

// The point commands: a rubber line to the second point, the pause's time as the live label, the
// stub and the synchronisation switch the snap to automatic.
TEST_F(ComandiFilo, AnteprimeEAggancioDeiPunti)
{
    a.G().FiloConico = true;
    a.G().TempoPausa = 7;
    DialoghiRegistrati dialoghi;
    dialoghi.RegistraProssimo([](CWnd& w) { CliccaControllo(w, IDOK); });
    a.G().AvviaComando(33070);
    ASSERT_EQ(a.G().Comando, 33070);
    a.G().BasePunto = BP_CURSORE;
    a.Clic(v, CPuntoXYZ(50, 50));
    a.Muovi(v, CPuntoXYZ(70, 60));
    EXPECT_EQ(v->schermo.count("linea 50.0000 50.0000 70.0000 60.0000 0.0000"), 1u);
    EXPECT_EQ(a.G().TestoValore, "Tempo (sec.)");
    EXPECT_EQ(a.G().ValoreCorrente, 7);

    for (int id : {33173, 33175}) {
        a.G().BasePunto = BP_CURSORE;
        a.G().AvviaComando(id);
        EXPECT_EQ(a.G().BasePunto, BP_AUTOMATICO) << id;
    }
}

// "Vai" on a point where an XY and a UV entity meet becomes a taper cut and asks nothing more than
// whether the XY entity is divided at the start (Cancel places nothing, Yes divides it).
TEST_F(ComandiFilo, VaiSuDueEntiDiventaConico)
{
    struct Caso {
        int risposta;
        INT_PTR passi;
        INT_PTR enti;
    };
    for (const Caso& caso : {Caso{IDCANCEL, 0, 2}, Caso{IDYES, 1, 3}}) {
        SCOPED_TRACE(caso.risposta);
        v = a.NuovoDisegno();
        doc = v->GetDocument();
        // Two segments crossing at their middles.
        doc->AggiungiEnte(new CSegmento(100, 100, 0, 140, 100, 0));
        doc->AggiungiEnte(new CSegmento(120, 80, 0, 120, 120, 0));
        a.G().BasePunto = BP_AUTOMATICO;
        MessaggiRegistrati messaggi;
        messaggi.Rispondi(caso.risposta);
        a.G().FiloConico = false;
        a.G().Proporzionale = true;
        a.G().AvviaComando(33069);
        ASSERT_EQ(a.G().PassoIniziale, 0);
        a.Clic(v, CPuntoXYZ(120.3, 100.2));
        EXPECT_TRUE(a.G().FiloConico);
        EXPECT_FALSE(a.G().Proporzionale);
        ASSERT_EQ(messaggi.Testi().size(), 1u);
        EXPECT_EQ(messaggi.Testi()[0], "Divido l'ente in corrispondenza dello start?");
        ASSERT_EQ(S() ? S()->passi.GetSize() : 0, caso.passi);
        INT_PTR vivi = 0;
        for (INT_PTR i = 0; i < doc->livelloCorrente->enti.GetSize(); ++i) vivi += !doc->livelloCorrente->enti[i]->Cancellato();
        EXPECT_EQ(vivi, caso.enti);
        if (caso.passi == 0) continue;
        auto* vai = dynamic_cast<CFiloStepVai*>(S()->passi[0]);
        ASSERT_NE(vai, nullptr);
        ASSERT_NE(vai->puntoUV, nullptr);
        CPuntoXYZ uv;
        vai->puntoUV->Centro(uv);
        EXPECT_NEAR(uv.x, 120, 1e-9);
        EXPECT_NEAR(uv.y, 100, 1e-9);
        // The division is one undo step with the start.
        ASSERT_TRUE(doc->Annulla());
        EXPECT_EQ(S()->passi.GetSize(), 0);
        vivi = 0;
        for (INT_PTR i = 0; i < doc->livelloCorrente->enti.GetSize(); ++i) vivi += !doc->livelloCorrente->enti[i]->Cancellato();
        EXPECT_EQ(vivi, 2);
    }
}

// "Profilo(i)" on a taper cut: four picks, the XY pair chained and highlighted after the second;
// an XY first entity drawn against the profile's direction is turned round and chains.
TEST_F(ComandiFilo, ConicoApertoQuattroPick)
{
    v = a.NuovoDisegno();
    doc = v->GetDocument();
    // The XY first entity runs against the profile; it is picked at the end the profile goes on from.
    doc->AggiungiEnte(new CSegmento(120, 0, 0, 100, 0, 0));
    doc->AggiungiEnte(new CSegmento(120, 0, 0, 120, 20, 0));
    doc->AggiungiEnte(new CSegmento(100, 50, 0, 120, 50, 0));
    doc->AggiungiEnte(new CSegmento(120, 50, 0, 120, 70, 0));
    MessaggiRegistrati messaggi;
    a.G().FiloConico = true;
    a.G().AvviaComando(33066);
    ASSERT_EQ(a.G().PassoIniziale, 3);
    a.Clic(v, CPuntoXYZ(119, 0));
    EXPECT_NEAR(InizioEnte(doc->livelloCorrente->enti[0]).x, 100, 1e-9);
    a.Clic(v, CPuntoXYZ(120, 15));
    EXPECT_EQ(a.G().IndicePasso, 1);
    EXPECT_EQ(EvidenziatiFilo(doc), 2);
    a.Clic(v, CPuntoXYZ(119, 50));
    a.Clic(v, CPuntoXYZ(120, 65));
    ASSERT_NE(S(), nullptr);
    ASSERT_EQ(S()->passi.GetSize(), 1);
    auto* conico = dynamic_cast<CFiloStepConico*>(S()->passi[0]);
    ASSERT_NE(conico, nullptr);
    EXPECT_EQ(conico->contorno.GetSize(), 2);
    EXPECT_EQ(conico->contornoUV.GetSize(), 2);
    EXPECT_TRUE(conico->Concorde());
    EXPECT_TRUE(messaggi.Testi().empty());
}

TEST_F(ComandiFilo, StubDaCursoreInModoConicoHaUnSoloPunto)
{
    // The stubs are enabled in the taper mode only, and ask one point: no second one is read.
    MessaggiRegistrati messaggi;
    a.G().AvviaComando(33067);
    a.Clic(v, CPuntoXYZ(10, 0));
    ASSERT_NE(S(), nullptr);
    ASSERT_EQ(S()->passi.GetSize(), 1);
    a.G().FiloConico = true;
    a.G().AvviaComando(33173);
    ASSERT_EQ(a.G().Comando, 33173);
    a.Clic(v, CPuntoXYZ(20, 7));
    auto* cilindrico = dynamic_cast<CFiloStepCilindrico*>(S()->passi[0]);
    ASSERT_NE(cilindrico, nullptr);
    ASSERT_EQ(cilindrico->sottoPassi.GetSize(), 1);
    auto* stub = dynamic_cast<CFiloStepStub*>(cilindrico->sottoPassi[0]);
    ASSERT_NE(stub, nullptr);
    EXPECT_EQ(stub->puntoUV, nullptr);
    EXPECT_TRUE(messaggi.Testi().empty());
}
