// The hide toolbar's commands through the headless engine: the layer buttons, "Ricalcola" asking
// before it empties corrections, "Tolleranze", "Brutta ripresa", and the lines handed to the hide.
#include <QApplication>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "blocks/CBlocco.h"
#include "blocks/Registra.h"
#include "blocks/hatch/CCampitura.h"
#include "dimensions/CStileQuota.h"
#include "integration/ServiziSistema.h"
#include "platform/registry/Registry.h"
#include "support/File.h"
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
    void Seleziona(CEnte* e)
    {
        e->Evidenzia(true);
        ++doc->contaSelezionati;
    }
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

namespace {

// The images folder is the built program's own, where the build writes its arrow drawing.
void FrecciaNelleImmagini()
{
    const CString cartella = VANTREL_CARTELLA_PROGRAMMA;
    HKEY chiave = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, RadiceRegistro(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &chiave, nullptr) ==
        ERROR_SUCCESS) {
        RegSetValueEx(chiave, "PercorsoImmagini", 0, REG_SZ, reinterpret_cast<const BYTE*>(cartella.GetString()),
                      static_cast<DWORD>(cartella.GetLength() + 1));
        RegCloseKey(chiave);
    }
}

std::string ContenutoFile(const char* percorso)
{
    std::ifstream in(percorso, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

double Reale(CEnte* e, int id)
{
    double v = -999;
    e->LeggiAttributoReale(id, v);
    return v;
}

CCampitura* CampituraDi(CEnte* e)
{
    auto* b = dynamic_cast<CBlocco*>(e);
    for (INT_PTR i = 0; b && i < b->enti.GetSize(); ++i)
        if (auto* c = dynamic_cast<CCampitura*>(b->enti[i])) return c;
    return nullptr;
}

} // namespace

// The build writes the narrow arrow into both images folders (beside the program, and the
// parameter component's default): a closed head one unit long, the tip at the origin, pointing
// along -x, as the dimension styles place it and the direction areas turn it.
TEST_F(ComandiPelle, FrecciaStrettaNelleCartelleImmaginiDelProgramma)
{
    const CString programma = CString(VANTREL_CARTELLA_PROGRAMMA) + "Freccia Stretta.qdx";
    const CString pellor = CString(VANTREL_CARTELLA_IMMAGINI_PELLOR) + "Freccia Stretta.qdx";
    ASSERT_TRUE(std::filesystem::exists(programma.GetString()));
    EXPECT_EQ(ContenutoFile(programma), ContenutoFile(pellor));
    // A new dimension style finds it in the images folder and loads it as its arrow block.
    FrecciaNelleImmagini();
    CStileQuota stile;
    EXPECT_EQ(stile.fileFreccia, programma);
    ASSERT_TRUE(stile.CaricaFreccia());
    CBlocco& freccia = stile.bloccoFreccia;
    ASSERT_EQ(freccia.enti.GetSize(), 3);
    int allaPunta = 0;
    for (INT_PTR i = 0; i < freccia.enti.GetSize(); ++i) {
        CEnte* e = freccia.enti[i];
        ASSERT_EQ(e->Tipo(), ENTE_SEGMENTO);
        const CPuntoXYZ punti[] = {{e->geometria.x1, e->geometria.y1}, {e->geometria.x2, e->geometria.y2}};
        for (const CPuntoXYZ& q : punti) {
            EXPECT_GE(q.x, -1e-9);
            EXPECT_LE(q.x, 1 + 1e-9);
            EXPECT_LE(std::fabs(q.y), 0.2);
            if (std::hypot(q.x, q.y) < 1e-9) ++allaPunta;
        }
    }
    EXPECT_EQ(allaPunta, 2); // two sides meet at the tip
    const CQuadrotto ingombro = freccia.Estensione();
    EXPECT_NEAR(ingombro.xmin, 0, 1e-9);
    EXPECT_NEAR(ingombro.xmax, 1, 1e-9);
    EXPECT_LT(ingombro.Altezza(), ingombro.Larghezza() / 2); // narrow
}

TEST_F(ComandiPelle, AreaDiDirezioneGiraLeFrecce)
{
    FrecciaNelleImmagini();
    // A closed mark on layer 2 (hatched), a direction mark of the elaboration, a border strip.
    Corrente(2);
    CArrayEnti anello;
    const CPuntoXYZ v[] = {{20, 20}, {60, 20}, {60, 60}, {20, 60}};
    for (int i = 0; i < 4; ++i) anello.Add(new CSegmento(v[i], v[(i + 1) % 4]));
    doc->SegnaDifetto(anello, false, false);
    for (INT_PTR i = 0; i < anello.GetSize(); ++i) delete anello[i];
    ASSERT_EQ(Enti(*doc, 2).size(), 1u);
    ASSERT_NE(CampituraDi(Enti(*doc, 2)[0]), nullptr);
    auto* riferimento = new CBlocco("Riferimento", CPuntoXYZ(80, 80));
    riferimento->AggiungiEnte(new CPunto(80, 80));
    riferimento->AggiungiEnte(new CCerchio(CPuntoXYZ(80, 80), 1.0));
    riferimento->Ricalcola();
    riferimento->ImpostaAttributoIntero(-21, 1);
    riferimento->ImpostaAttributoIntero(-22, 80);
    riferimento->ImpostaAttributoIntero(-23, 0); // as the elaboration makes it
    doc->AggiungiEnteAlLivello(riferimento, 1);
    Poligono(*doc, 5, {{5, 5}, {95, 5}, {95, 10}, {5, 10}}, true, {{-21, 0}, {-22, 5}});
    doc->annulla.Clear();

    struct Caso
    {
        int livello;
        CPuntoXYZ clic;
        std::string risposta;
        double direzione; // -999: the dialog is not shown
    };
    const Caso casi[] = {
        {2, {40, 20}, "90", 90},   // the zone's arrows point at 90: the pattern turns by 270
        {1, {81, 80}, "45", 45},   // a direction mark has no hatch: only its direction
        {1, {81, 80}, "", 45},     // cancelled: unchanged
        {5, {50, 5}, "30", -999},  // -21 = 0: not a direction area, nothing asked
    };
    Avvia(33790);
    for (const Caso& c : casi) {
        DialoghiRegistrati dialoghi;
        RispondiDialoghi(dialoghi, {c.risposta});
        Clic(c.clic);
        EXPECT_EQ(G().Comando, 33790);
        ASSERT_EQ(Enti(*doc, c.livello).size(), 1u) << c.livello;
        CEnte* area = Enti(*doc, c.livello)[0];
        if (c.direzione == -999) {
            double d = 0;
            EXPECT_LT(area->LeggiAttributoReale(-23, d), 0);
            continue;
        }
        EXPECT_DOUBLE_EQ(Reale(area, -23), c.direzione) << c.livello;
        EXPECT_EQ(area->NomeAttributo(-23), "Direzione");
        EXPECT_EQ(area->numeroLivello, c.livello);
        if (CCampitura* h = CampituraDi(area)) {
            const CStileCampitura& s = h->stileCampitura;
            EXPECT_EQ(s.tipoCampitura, CAMPITURA_MOTIVO);
            EXPECT_DOUBLE_EQ(s.angoloMotivo, 270);
            EXPECT_DOUBLE_EQ(s.scalaMotivo, 30);
            EXPECT_DOUBLE_EQ(s.spaziaturaX, 10);
            EXPECT_DOUBLE_EQ(s.spaziaturaY, 10);
            EXPECT_EQ(s.bloccoMotivo.enti.GetSize(), 3);
            EXPECT_GT(h->riempimento.GetSize(), 0);
            // Every whole head (its back, 10 wide at scale 30) has its sides going up: the arrows point at 90.
            int teste = 0;
            for (INT_PTR i = 0; i < h->riempimento.GetSize(); ++i) {
                const auto& b = h->riempimento[i]->geometria;
                if (h->riempimento[i]->Tipo() != ENTE_SEGMENTO || std::fabs(b.y1 - b.y2) > 1e-6 ||
                    std::fabs(std::fabs(b.x1 - b.x2) - 10) > 1e-6)
                    continue;
                ++teste;
                for (INT_PTR j = 0; j < h->riempimento.GetSize(); ++j) {
                    const auto& l = h->riempimento[j]->geometria;
                    if (j == i || h->riempimento[j]->Tipo() != ENTE_SEGMENTO) continue;
                    for (const CPuntoXYZ& capo : {CPuntoXYZ(b.x1, b.y1), CPuntoXYZ(b.x2, b.y2)}) {
                        if (std::hypot(l.x1 - capo.x, l.y1 - capo.y) < 1e-6) {
                            EXPECT_GT(l.y2, capo.y + 1);
                        }
                        if (std::hypot(l.x2 - capo.x, l.y2 - capo.y) < 1e-6) {
                            EXPECT_GT(l.y1, capo.y + 1);
                        }
                    }
                }
            }
            EXPECT_GT(teste, 0);
            EXPECT_EQ(h->colore, RGB(255, 255, 255));
        }
    }
    // Each direction one step: the mark's 45 goes, then the zone's arrows.
    ASSERT_TRUE(doc->Annulla());
    EXPECT_EQ(Attributo(Enti(*doc, 1)[0], -23), 0);
    ASSERT_TRUE(doc->Annulla());
    CCampitura* h = CampituraDi(Enti(*doc, 2)[0]);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->stileCampitura.tipoCampitura, CAMPITURA_LINEE);
    double d = 0;
    EXPECT_LT(Enti(*doc, 2)[0]->LeggiAttributoReale(-23, d), 0);
}

TEST_F(ComandiPelle, CreaBordoParteSoloDaUnContornoScelto)
{
    CEnte* pelle = Enti(*doc, 0)[0];
    CBlocco* zona = Poligono(*doc, 2, {{20, 20}, {60, 20}, {60, 60}, {20, 60}}, true, {{-21, -1}, {-22, 2}});
    Avvia(32872);
    // Nothing selected, then a selected block that is no outline: the running command stays.
    Avvia(33791);
    EXPECT_EQ(G().Comando, 32872);
    Seleziona(zona);
    Avvia(33791);
    EXPECT_EQ(G().Comando, 32872);
    zona->Evidenzia(false);
    doc->contaSelezionati = 0;

    // The selected outline answers the pick: the two points at once, over the top.
    Seleziona(pelle);
    Avvia(33791);
    ASSERT_EQ(G().Comando, 33791);
    EXPECT_EQ(G().PassiDati(), 1);
    // ESC after a point goes back to the pick; the outline picked again asks the points.
    Clic(CPuntoXYZ(103, 50));
    EXPECT_EQ(G().PassiDati(), 2);
    G().Esc();
    EXPECT_EQ(G().Comando, 33791);
    EXPECT_EQ(G().PassiDati(), 0);
    Clic(CPuntoXYZ(100, 30));
    EXPECT_EQ(G().PassiDati(), 1);
    Clic(CPuntoXYZ(103, 50));
    // The projections of the first point and of the cursor on the outline are crossed.
    Muovi(CPuntoXYZ(-4, 70));
    EXPECT_EQ(v->schermo.count("croce 100.0000 50.0000 100.0000 50.0000 0.0000"), 1u);
    EXPECT_EQ(v->schermo.count("croce 0.0000 70.0000 0.0000 70.0000 0.0000"), 1u);
    Clic(CPuntoXYZ(-2, 50));
    std::vector<CEnte*> bordi = Enti(*doc, 5);
    ASSERT_EQ(bordi.size(), 1u);
    EXPECT_EQ(Attributo(bordi[0], -21), 0);
    EXPECT_EQ(Attributo(bordi[0], -22), 5);
    const CQuadrotto q = bordi[0]->Estensione();
    EXPECT_NEAR(q.ymin, 50, 1e-6);
    EXPECT_NEAR(q.ymax, 90, 1e-6);
    // Then a pick again: a zone is refused with a beep, the outline taken; the other way round
    // the run goes along the bottom.
    EXPECT_EQ(G().PassiDati(), 0);
    const int beep = Beep();
    Clic(CPuntoXYZ(40, 20));
    EXPECT_EQ(Beep(), beep + 1);
    EXPECT_EQ(G().PassiDati(), 0);
    Clic(CPuntoXYZ(50, 0));
    EXPECT_EQ(G().PassiDati(), 1);
    Clic(CPuntoXYZ(-2, 50));
    Clic(CPuntoXYZ(103, 50));
    bordi = Enti(*doc, 5);
    ASSERT_EQ(bordi.size(), 2u);
    EXPECT_NEAR(bordi[1]->Estensione().ymin, 10, 1e-6);
    EXPECT_NEAR(bordi[1]->Estensione().ymax, 50, 1e-6);
    // Each border one step.
    ASSERT_TRUE(doc->Annulla());
    EXPECT_EQ(Enti(*doc, 5).size(), 1u);
    ASSERT_TRUE(doc->Annulla());
    EXPECT_TRUE(Enti(*doc, 5).empty());
}
