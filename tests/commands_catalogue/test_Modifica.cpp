// Move, rotate, scale and centre: what each passes to its operation (stand-ins on the document's
// own transform of the selection), the preview with copies, the keys, the refusals.
#include <algorithm>
#include <cmath>

#include "SupportoCatalogo.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "entities/CCerchio.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "entities/CTesto.h"
#include "support/Messaggi.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

class Modifica : public ConCatalogo
{
protected:
    void SetUp() override
    {
        ConCatalogo::SetUp();
        ServiziCatalogo& s = OperazioniCatalogo();
        s.sposta = [this](CVantrelDoc* d, CPuntoXYZ base, CPuntoXYZ destinazione, int n, bool copia, bool livelli,
                          bool attributi, CVantrelDoc* altro) {
            ++chiamate;
            Trasformazione t;
            InizializzaTrasformazione(&t);
            ImpostaPernoTrasformazione(&t, base.x, base.y);
            ImpostaDestinazioneTrasformazione(&t, destinazione.x, destinazione.y);
            return d->TrasformaSelezione(n, t, copia, livelli, attributi, altro == d ? nullptr : altro, false);
        };
        s.ruota = [this](CVantrelDoc* d, CPuntoXYZ centro, CPuntoXYZ riferimento, CPuntoXYZ destinazione, int n,
                         bool copia, bool livelli, bool attributi) {
            ++chiamate;
            angolo = std::atan2(destinazione.y - centro.y, destinazione.x - centro.x) -
                     std::atan2(riferimento.y - centro.y, riferimento.x - centro.x);
            Trasformazione t;
            InizializzaTrasformazione(&t);
            ImpostaPernoTrasformazione(&t, centro.x, centro.y);
            ImpostaAngoloTrasformazione(&t, angolo);
            return d->TrasformaSelezione(n, t, copia, livelli, attributi, nullptr, false);
        };
        s.scala = [this](CVantrelDoc*, CPuntoXYZ, double x, double y, int, bool, bool, bool, bool) {
            ++chiamate;
            fx = x;
            fy = y;
            return 1;
        };
        s.centra = [this](CVantrelDoc*, CPuntoXYZ, CPuntoXYZ, double, int, int, double, double, int, bool, bool,
                          bool, CVantrelDoc*) {
            ++chiamate;
            return 1;
        };
    }
    void TearDown() override
    {
        OperazioniCatalogo() = ServiziCatalogo();
        ConCatalogo::TearDown();
    }
    template <class T> T* Selezionato(T* e)
    {
        Aggiungi(e)->Evidenzia(true);
        doc->AggiornaSelezione(false);
        return e;
    }
    int EntiSulloSchermo() const
    {
        int n = 0;
        for (const auto& [chiave, volte] : v->schermo) n += chiave.rfind("ente ", 0) == 0;
        return n;
    }
    int chiamate = 0;
    double angolo = 0, fx = 0, fy = 0;
};

TEST_F(Modifica, SpostaConTreCopieMostraLeTreEFaTreCopieInUnPasso)
{
    Selezionato(new CSegmento(CPuntoXYZ(10, 10), CPuntoXYZ(20, 10)));
    G().CopiaAbilitata = true;
    G().Ripetizioni = 3;
    Avvia(ID_SPOSTA);
    Clic(CPuntoXYZ(10, 10));
    Muovi(CPuntoXYZ(30, 10));
    EXPECT_EQ(EntiSulloSchermo(), 3);
    const int prima = doc->annulla.IndiceAnnulla();
    Clic(CPuntoXYZ(30, 10));
    EXPECT_EQ(chiamate, 1);
    std::vector<double> inizi;
    for (CEnte* e : Presenti(doc)) {
        CPuntoXYZ p;
        e->PuntoIniziale(p);
        inizi.push_back(p.x);
    }
    std::sort(inizi.begin(), inizi.end());
    EXPECT_EQ(inizi, (std::vector<double>{10, 30, 50, 70}));
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - prima, 1);
    EXPECT_EQ(G().IndicePasso, G().PassoIniziale);
    a.Destro(v);
    a.Destro(v);
    EXPECT_EQ(v->SulloSchermo(), 0);
}

TEST_F(Modifica, OltreMaxEntiTracciatiSoloIlRettangolo)
{
    Selezionato(new CSegmento(CPuntoXYZ(10, 10), CPuntoXYZ(20, 10)));
    Selezionato(new CSegmento(CPuntoXYZ(10, 20), CPuntoXYZ(20, 20)));
    G().MaxEntiTracciati = 1;
    Avvia(ID_SPOSTA);
    Clic(CPuntoXYZ(10, 10));
    Muovi(CPuntoXYZ(30, 10));
    EXPECT_EQ(EntiSulloSchermo(), 0);
    EXPECT_EQ(v->schermo.count("linea 30.0000 10.0000 40.0000 10.0000 0.0000"), 1u);
    EXPECT_EQ(v->schermo.count("linea 40.0000 20.0000 30.0000 20.0000 0.0000"), 1u);
}

TEST_F(Modifica, RuotaConTreCopieESenzaPuntiFineProponeNovanta)
{
    Selezionato(new CSegmento(CPuntoXYZ(100, 100), CPuntoXYZ(120, 100)));
    G().CopiaAbilitata = true;
    G().Ripetizioni = 3;
    Avvia(ID_RUOTA);
    DialoghiRegistrati dialoghi;
    CString proposto;
    dialoghi.RegistraProssimo([&](CWnd& w) {
        proposto = TestoControllo(w, IDC_FORMULA);
        CliccaControllo(w, IDOK);
    });
    Muovi(CPuntoXYZ(50, 50));
    a.Tasto(v, VK_END);
    EXPECT_EQ(proposto, "90");
    EXPECT_EQ(chiamate, 1);
    EXPECT_NEAR(angolo, M_PI / 2, 1e-12);
    EXPECT_EQ(Presenti(doc).size(), 4u);
}

TEST_F(Modifica, RuotaDopoCentroERiferimentoFineProponeLAngoloDelRiferimentoEConfermatoRuotaDiZero)
{
    Selezionato(new CSegmento(CPuntoXYZ(100, 100), CPuntoXYZ(120, 100)));
    Avvia(ID_RUOTA);
    Clic(CPuntoXYZ(100, 100));
    Clic(CPuntoXYZ(110, 110));
    Muovi(CPuntoXYZ(100, 130));
    EXPECT_NEAR(G().ValoreCorrente, 45, 1e-9);
    DialoghiRegistrati dialoghi;
    CString proposto;
    dialoghi.RegistraProssimo([&](CWnd& w) {
        proposto = TestoControllo(w, IDC_FORMULA);
        CliccaControllo(w, IDOK);
    });
    a.Tasto(v, VK_END);
    EXPECT_EQ(proposto, "45");
    EXPECT_NEAR(angolo, 0, 1e-12);
}

TEST_F(Modifica, RuotaConUnTestoSelezionatoNonParte)
{
    Selezionato(new CTesto(10, 10, "abc", "Arial", 400, 0, 5));
    Avvia(ID_SPOSTA);
    Avvia(ID_RUOTA);
    EXPECT_EQ(G().Comando, ID_SPOSTA);
    EXPECT_EQ(Beep(), 1);
}

TEST_F(Modifica, CentraRifiutaUnaSemirettaColMessaggio)
{
    Selezionato(new CSemiRetta(CPuntoXYZ(10, 10), 0.5));
    MessaggiRegistrati messaggi;
    Avvia(ID_CENTRA);
    EXPECT_EQ(G().Comando, ID_SELEZIONE_SINGOLA);
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], "Bisogna utilizzare il comando SPOSTA.");
}

TEST_F(Modifica, CentraPrendeIlRiferimentoDallaSelezioneEMuoviNonCopia)
{
    Selezionato(new CSegmento(CPuntoXYZ(10, 10), CPuntoXYZ(30, 10)));
    G().CopiaAbilitata = true;
    Muovi(CPuntoXYZ(5, 5));
    Avvia(ID_MUOVI);
    EXPECT_EQ(G().Comando, ID_CENTRA);
    EXPECT_FALSE(G().CopiaAbilitata);
    EXPECT_EQ(G().PassoIniziale, 0);
    Clic(CPuntoXYZ(100, 100));
    EXPECT_EQ(chiamate, 1);
}

TEST_F(Modifica, ScalaDiUnaSelezioneLargaZeroColBaseAlCentroHaFattoreUno)
{
    Selezionato(new CSegmento(CPuntoXYZ(50, 0), CPuntoXYZ(50, 100)));
    Avvia(32912);
    EXPECT_FALSE(G().SoloProporzionale);
    Clic(CPuntoXYZ(50, 50));
    Muovi(CPuntoXYZ(60, 100));
    for (const auto& [chiave, volte] : v->schermo) EXPECT_EQ(chiave.find("nan"), std::string::npos) << chiave;
    Clic(CPuntoXYZ(60, 100));
    EXPECT_DOUBLE_EQ(fx, 1);
    EXPECT_DOUBLE_EQ(fy, 0.5);
}

TEST_F(Modifica, ScalaConUnCerchioSoloProporzionaleEAvviso)
{
    Selezionato(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(100, 50)));
    MessaggiRegistrati messaggi;
    Selezionato(new CCerchio(CPuntoXYZ(50, 25), 10));
    Avvia(32912);
    EXPECT_TRUE(G().SoloProporzionale);
    EXPECT_EQ(messaggi.Testi().size(), 1u);
    Clic(CPuntoXYZ(0, 0));
    Clic(CPuntoXYZ(200, 10));
    EXPECT_DOUBLE_EQ(fx, 2);
    EXPECT_DOUBLE_EQ(fy, 2);
}

} // namespace
