// The hide toolbar's commands through the headless engine: the layer buttons, "Ricalcola" asking
// before it empties corrections, "Tolleranze", "Brutta ripresa", and the lines handed to the hide.
#include <QApplication>

#include "blocks/CBlocco.h"
#include "blocks/Registra.h"
#include "entities/CSegmento.h"
#include "commands/catalogue/Catalogo.h"
#include "commands_catalogue/SupportoCatalogo.h"
#include "document/CLivello.h"
#include "imaging/hide/Registra.h"
#include "imaging/hide/TolleranzePelle.h"
#include "integration/ServiziParametri.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "tests/imaging_hide/SupportoPelle.h"

void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

using namespace supporto_pelle;

namespace {

class ComandiPelle : public ConCatalogo
{
protected:
    void SetUp() override
    {
        ConCatalogo::SetUp();
        RegistraBlocchi();
        RegistraPelle();
        T = CartellaPelle();
        LivelliPelle(*doc);
        Poligono(*doc, 0, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true, {{-20, 1}, {-21, -1}, {-24, 10000}});
        doc->annulla.Clear();
        doc->SetModifiedFlag(FALSE);
    }
    void Corrente(int numero) { doc->livelloCorrente = doc->TrovaLivello(numero); }
    CString T;
};

} // namespace

TEST_F(ComandiPelle, PulsantiDeiLivelliLascianoIlComando)
{
    Avvia(32872);
    const struct
    {
        int id, livello;
    } casi[] = {{33794, 0}, {33783, 2}, {33784, 3}, {33785, 4}, {33786, 5}};
    for (const auto& c : casi) {
        Avvia(c.id);
        EXPECT_EQ(doc->livelloCorrente->numero, c.livello) << c.id;
        EXPECT_EQ(G().Comando, 32872) << c.id;
    }
}

TEST_F(ComandiPelle, RicalcolaChiedePrimaDiSvuotareUnaPelleCorretta)
{
    Scrivi(T + "SLBordo.kvr", "1\n5  5000  1\n0  0\n100  0\n100  50\n0  50\n0  0\n0\n");
    doc->documentoPelle = true;
    doc->SetModifiedFlag(TRUE);
    {
        MessaggiRegistrati messaggi;
        messaggi.Rispondi(IDNO);
        Avvia(33782);
        ASSERT_FALSE(messaggi.Testi().empty());
        EXPECT_EQ(messaggi.Testi()[0], "Le correzioni della pelle andranno perse. Ricalcolare?");
        ASSERT_EQ(Enti(*doc, 0).size(), 1u);
        EXPECT_EQ(Attributo(Enti(*doc, 0)[0], -24), 10000);
    }
    MessaggiRegistrati messaggi;
    messaggi.Rispondi(IDYES);
    Avvia(33782);
    ASSERT_EQ(Enti(*doc, 0).size(), 1u);
    EXPECT_EQ(Attributo(Enti(*doc, 0)[0], -24), 5000);
    EXPECT_TRUE(doc->documentoPelle);
    // Not modified since: no question.
    doc->SetModifiedFlag(FALSE);
    messaggi.Svuota();
    Avvia(33782);
    for (const CString& t : messaggi.Testi()) EXPECT_NE(t, "Le correzioni della pelle andranno perse. Ricalcolare?");
}

TEST_F(ComandiPelle, TolleranzeEBruttaRipresa)
{
    {
        DialoghiRegistrati dialoghi;
        bool aperto = false;
        dialoghi.Registra(IDD_TOLLERANZE_PELLE, [&](CWnd& d) {
            aperto = true;
            ImpostaTestoControllo(d, 1008, "400");
            CliccaControllo(d, IDOK);
        });
        G().AvviaComando(33795);
        EXPECT_TRUE(aperto);
    }
    EXPECT_EQ(doc->HideMinArea, 400);
    MessaggiRegistrati messaggi;
    messaggi.Rispondi(IDNO);
    Avvia(33789);
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], "Archivio questa pelle?");
    EXPECT_FALSE(Esiste(T + "Hide0.zip"));
}

TEST_F(ComandiPelle, ManoLiberaSullaPelleEUnaMarcaSullaQualita)
{
    struct Caso
    {
        int livello;
        int livelloRisultato;
        int entiRisultato;
    };
    // On layer 0 the corner is cut away; on a quality layer it becomes a mark there.
    const Caso casi[] = {{0, 0, 1}, {3, 3, 1}};
    for (const Caso& c : casi) {
        SetUp();
        Corrente(c.livello);
        Avvia(32873);
        v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 290));
        CPuntoXYZ da(80, -10);
        for (int k = 1; k <= 5; ++k) {
            const CPuntoXYZ a(80 + 5 * k, -10 + 5 * k);
            catalogo::TrattoManoLibera(G(), v, da, a);
            da = a;
        }
        a.Rilascia(v, da);
        const std::vector<CEnte*> enti = Enti(*doc, c.livelloRisultato);
        ASSERT_EQ(static_cast<int>(enti.size()), c.entiRisultato) << c.livello;
        if (c.livello == 0) {
            EXPECT_EQ(Attributo(enti[0], -24), 9950);
        } else {
            EXPECT_EQ(Attributo(enti[0], -22), 3);
        }
        // The stroke's own segments are gone again; one undo takes the change back.
        for (CEnte* e : Enti(*doc, c.livello)) EXPECT_EQ(e->Tipo(), ENTE_BLOCCO);
        ASSERT_TRUE(doc->Annulla());
        EXPECT_EQ(Attributo(Enti(*doc, 0)[0], -24), 10000);
        if (c.livello != 0) {
            EXPECT_TRUE(Enti(*doc, c.livello).empty());
        }
    }
}

TEST_F(ComandiPelle, SalvaConsegnaLaPelle)
{
    doc->documentoPelle = true;
    doc->SetModifiedFlag(TRUE);
    EXPECT_EQ(doc->SalvaPuntiPelle(false), 1);
    EXPECT_EQ(Leggi(T + "SLPelle.kvr"), "1\r\n5  10000  1\r\n-1  -1\r\n100  -1\r\n100  100\r\n-1  100\r\n-1  -1\r\n0\r\n");
}

TEST_F(ComandiPelle, CambiaLaQualitaGiraSuiLivelli)
{
    // Three picks on a zone of quality 4 with layer 4 current: 5, 2, 3, the layer following.
    Poligono(*doc, 4, {{20, 20}, {60, 20}, {60, 60}, {20, 60}}, true, {{-21, -1}, {-22, 4}});
    Corrente(4);
    Avvia(33787);
    for (int attesa : {5, 2, 3}) {
        Clic(CPuntoXYZ(40, 20));
        std::vector<CEnte*> zone;
        for (int n : {2, 3, 4, 5})
            for (CEnte* e : Enti(*doc, n)) zone.push_back(e);
        ASSERT_EQ(zone.size(), 1u);
        EXPECT_EQ(Attributo(zone[0], -22), attesa);
        EXPECT_EQ(zone[0]->numeroLivello, attesa);
        EXPECT_EQ(doc->livelloCorrente->numero, attesa);
    }
    // On another layer the zone takes that layer's quality; each change one step.
    Avvia(33785);
    Avvia(33787);
    Clic(CPuntoXYZ(40, 20));
    ASSERT_EQ(Enti(*doc, 4).size(), 1u);
    ASSERT_TRUE(doc->Annulla());
    EXPECT_EQ(Enti(*doc, 3).size(), 1u);
    EXPECT_TRUE(Enti(*doc, 4).empty());
}

TEST_F(ComandiPelle, AreeDalTrattoDelMouse)
{
    Corrente(2);
    Avvia(33793);
    ASSERT_EQ(G().Comando, 33793);
    v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 290));
    // As the view does while the button is held: each piece on layer 99 and a copy to the list.
    CPuntoXYZ da(40, -10);
    for (int k = 1; k <= 12; ++k) {
        const CPuntoXYZ a(40, -10 + 10 * k);
        auto* s = new CSegmento(da, a);
        doc->AggiungiEnteAlNumero(s, 99, false);
        G().AggiungiATrascinamento(s->Clona(), true);
        da = a;
    }
    a.Rilascia(v, da);
    const std::vector<CEnte*> aree = Enti(*doc, 99);
    ASSERT_EQ(aree.size(), 2u);
    for (CEnte* e : aree) EXPECT_EQ(e->Tipo(), ENTE_BLOCCO);
    ASSERT_TRUE(doc->Annulla());
    // The seed stays: it was never journaled.
    EXPECT_EQ(Enti(*doc, 99).size(), 1u);
}

TEST_F(ComandiPelle, SimmetriaRaggruppaLaSpezzata)
{
    Avvia(33792);
    for (CPuntoXYZ p : {CPuntoXYZ(50, -10), CPuntoXYZ(50, 50)}) Clic(p);
    a.DoppioClic(v, CPuntoXYZ(50, 110));
    const std::vector<CEnte*> simmetrie = Enti(*doc, 98);
    ASSERT_EQ(simmetrie.size(), 1u);
    EXPECT_EQ(Attributo(simmetrie[0], -22), 98);
    EXPECT_EQ(Attributo(simmetrie[0], -21), 0);
    EXPECT_EQ(G().Comando, 33792);
}
