// The engraving wizard through its pages as the user goes: button states, the mode and face rules,
// the probing grid, the machine checks, Finish writing the program and Cancel keeping the values.
#include <gtest/gtest.h>

#include <QImage>

#include <sys/stat.h>

#include <functional>
#include <utility>

#include "document/CVantrelDoc.h"
#include "engraving/DialogoPostIncisione.h"
#include "engraving/Incisione.h"
#include "blocks/CBlocco.h"
#include "entities/CCerchio.h"
#include "entities/CCurva.h"
#include "entities/CPunto.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "integration/ServiziSistema.h"
#include "integration/Sfondo.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/Messaggi.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/File.h"
#include "support/Livelli.h"
#include "support/Messaggi.h"
#include "options/TempiCosti.h"
#include "ui/ModelliDialoghiCondivisi.h"
#include "ui/filedialogs/ZevOpenDialog.h"

namespace {
// A block of one line 5 long at height y on layer 1, added to the drawing.
CBlocco* BloccoDiUnaLinea(CVantrelDoc& d, const char* nome, double y)
{
    auto* b = new CBlocco(nome, 0, 0);
    auto* membro = new CSegmento(0, y, 0, 5, y, 0);
    membro->numeroLivello = 1;
    b->AggiungiEnte(membro);
    b->Ricalcola();
    b->numeroLivello = 1;
    EXPECT_TRUE(d.AggiungiEnteAlNumero(b, 1, false));
    return b;
}
bool AbilitatoIncisione(CWnd& f, int id) { return f.GetDlgItem(id) && f.GetDlgItem(id)->IsWindowEnabled(); }
bool VisibileIncisione(CWnd& f, int id) { return f.GetDlgItem(id) && f.GetDlgItem(id)->IsWindowVisible(); }

// No message but the run page's warning that the drawing has no depths (its outlines all at Z 0).
bool SoloSenzaProfondita(const MessaggiRegistrati& messaggi)
{
    for (const CString& t : messaggi.Testi())
        if (t.Find("Z 0") < 0) return false;
    return true;
}

bool Esiste(const CString& percorso)
{
    struct stat s;
    return stat(percorso.GetString(), &s) == 0;
}

class ProceduraIncisione : public ::testing::Test
{
protected:
    ProceduraIncisione()
    {
        app.SetRegistryKey("Fendra");
        // The compound entities' pen solid orange (the X range marks of the profile picture).
        app.WriteProfileInt("Composti", "Colore1", RGB(255, 128, 0));
        app.WriteProfileInt("Composti", "Colore2", RGB(255, 128, 0));
        app.WriteProfileInt("Composti", "Stile", 0);
        app.WriteProfileInt("Composti", "Spessore", 1);
        doc.disegnoModello = false;
        PreparaLivelli(doc, 12);
        // A ring: radii 10 and 6.
        doc.AggiungiEnteAlNumero(new CCerchio(0, 0, 0, 10), 1, false);
        doc.AggiungiEnteAlNumero(new CCerchio(0, 0, 0, 6), 1, false);
        doc.parametriIncisione.AngoloPunta = 90;
        doc.parametriIncisione.RaggioUtensile = 50;
        doc.parametriIncisione.Macchina = 0;
        cartella = CartellaTest() + "/";
        std::remove((cartella + "ZEVFRES.CLF").GetString());
    }
    // The wizard writes into the test folder; passi drive its sheet when it opens.
    void Passi(CIncisione& wizard, std::function<void(CPropertySheet&)> passi)
    {
        wizard.cartellaCLF = cartella;
        dialoghi.RegistraProssimo([passi = std::move(passi)](CWnd& w) { passi(static_cast<CPropertySheet&>(w)); });
    }
    CProfiloApplicazione app{"Vantrel"};
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    CVantrelDoc doc;
    CString cartella;
};
} // namespace

TEST(RegoleIncisione, MacchineOfferteControlliEOffset)
{
    const struct
    {
        int atipo, ctipo, cs, modo, faccia;
        bool offerta;
    } righe[] = {
        {0, 1, 0, 2, 6, false}, // mode 2 off face 1 needs A or an angle head
        {1, 0, 0, 2, 6, false}, // mode 2 needs C
        {0, 1, 0, 2, 1, false}, // on face 1 both axes
        {1, 1, 0, 2, 1, true},  {0, 0, 0, 0, 1, true},   {0, 0, 0, 0, 4, false}, {0, 0, 1, 0, 4, true},
        {0, 0, 17, 0, 4, false}, {0, 0, 9, 0, 4, true},  {0, 0, 17, 0, 5, true}, {0, 0, 33, 0, 2, true},
        {0, 0, 65, 0, 3, true},  {0, 0, 65, 0, 2, false}, {0, 0, 9, 0, 6, true},
    };
    for (const auto& r : righe) {
        RigaMacchinaIncisione riga;
        riga.AsseAtipo = r.atipo;
        riga.AsseCtipo = r.ctipo;
        riga.CSParametri = r.cs;
        EXPECT_EQ(MacchinaOffertaIncisione(riga, r.modo, r.faccia), r.offerta)
            << r.atipo << " " << r.ctipo << " " << r.cs << " " << r.modo << " " << r.faccia;
    }
    const struct
    {
        int modo, faccia, atipo, ctipo;
        bool aggregato;
        unsigned errore;
    } controlli[] = {
        {2, 6, 1, 0, false, 62931u}, {2, 1, 0, 1, false, 62932u}, {0, 3, 0, 1, false, 62933u},
        {0, 3, 0, 1, true, 0u},      {0, 1, 0, 0, false, 0u},
    };
    for (const auto& c : controlli)
        EXPECT_EQ(ControlloMacchinaIncisione(c.modo, c.faccia, c.atipo, c.ctipo, c.aggregato), c.errore)
            << c.modo << " " << c.faccia << " " << c.atipo << " " << c.ctipo << " " << c.aggregato;
    const double attesi[] = {0, 5, 5, -5, 5, -5, 0, 0};
    for (int faccia = 0; faccia <= 7; ++faccia) EXPECT_EQ(OffsetPianoIncisione(5, faccia), attesi[faccia]) << faccia;
}

TEST_F(ProceduraIncisione, FinoAFineScriveIlProgramma)
{
    CIncisione wizard;
    Passi(wizard, [&](CPropertySheet& f) {
        EXPECT_EQ(f.GetActivePage(), &wizard.paginaTipo);
        EXPECT_FALSE(AbilitatoIncisione(f, ID_WIZBACK));
        EXPECT_TRUE(AbilitatoIncisione(f, ID_WIZNEXT));
        // The mode pictures: bitmaps 726, 724, 725 in a list of 165 x 110.
        int cx = 0, cy = 0;
        EXPECT_EQ(wizard.paginaTipo.immaginiModi.GetImageCount(), 3);
        EXPECT_TRUE(wizard.paginaTipo.immaginiModi.GetIconSize(cx, cy));
        EXPECT_EQ(cx, 165);
        EXPECT_EQ(cy, 110);
        // Mode 2 turns face 3 into 6 and hides faces 2-4; mode 0 turns 6 into 5.
        CliccaControllo(wizard.paginaTipo, 1357);
        EXPECT_EQ(wizard.paginaTipo.NumeroPiano, 3);
        CliccaControllo(wizard.paginaTipo, 1299);
        EXPECT_EQ(wizard.paginaTipo.TipoIncisione, 2);
        EXPECT_EQ(wizard.paginaTipo.NumeroPiano, 6);
        EXPECT_FALSE(VisibileIncisione(wizard.paginaTipo, 1356));
        // In mode 2 a click in zone 2 beeps and keeps the face; zone 5 gives face 6.
        messaggi.Svuota();
        wizard.paginaTipo.ClicPagina(wizard.paginaTipo.zone[1].CenterPoint());
        EXPECT_EQ(wizard.paginaTipo.NumeroPiano, 6);
        EXPECT_EQ(messaggi.Suoni().size(), 1u);
        wizard.paginaTipo.ClicPagina(wizard.paginaTipo.zone[0].CenterPoint());
        EXPECT_EQ(wizard.paginaTipo.NumeroPiano, 1);
        SalvaImmagineFinestra(f, "incisione_tipo_avvolta.png");
        CliccaControllo(wizard.paginaTipo, 1297);
        wizard.paginaTipo.ClicPagina(wizard.paginaTipo.zone[4].CenterPoint());
        EXPECT_EQ(wizard.paginaTipo.NumeroPiano, 5);
        CliccaControllo(wizard.paginaTipo, 1355);
        EXPECT_TRUE(VisibileIncisione(wizard.paginaTipo, 1356));
        EXPECT_EQ(wizard.paginaTipo.NumeroPiano, 1);
        SalvaImmagineFinestra(f, "incisione_tipo.png");

        CliccaControllo(f, ID_WIZNEXT);
        ASSERT_EQ(f.GetActivePage(), &wizard.paginaProfilo);
        CPaginaProfilo& p = wizard.paginaProfilo;
        EXPECT_TRUE(AbilitatoIncisione(f, ID_WIZBACK));
        EXPECT_EQ(p.risultati.disegno.size(), 2u);
        EXPECT_FALSE(VisibileIncisione(p, 1138)); // no working profile in mode 0
        EXPECT_TRUE(VisibileIncisione(p, 1101));  // probing on face 1
        // 10 x 10 probe points refuse Next; 10 x 9 pass. The verdicts beside the fields show
        // while probing is on.
        CliccaControllo(p, 1101);
        ImpostaTestoControllo(p, 1105, "20");
        EXPECT_EQ(TestoControllo(p, 1104), "ERROR"); // the width itself is refused
        // Unreadable: 1105 keeps the step it had, 1097 zeroes its own.
        ImpostaTestoControllo(p, 1105, "4");
        ImpostaTestoControllo(p, 1097, "3");
        ImpostaTestoControllo(p, 1105, "x(");
        EXPECT_EQ(TestoControllo(p, 1104), "???");
        EXPECT_EQ(p.PassoX, 4);
        ImpostaTestoControllo(p, 1097, "x(");
        EXPECT_EQ(TestoControllo(p, 1098), "???");
        EXPECT_EQ(p.PassoY, 0);
        ImpostaTestoControllo(p, 1105, "10");
        ImpostaTestoControllo(p, 1097, "10");
        EXPECT_EQ(TestoControllo(p, 1104), "10");
        CliccaControllo(p, 1101);
        // The limit counts with probing on: switched on for the check, off again after it.
        ASSERT_EQ(p.TipoTastatura, 0);
        CliccaControllo(p, 1101);
        ASSERT_NE(p.TipoTastatura, 0);
        messaggi.Svuota();
        p.PassoX = 10;
        p.PassoY = 10;
        CliccaControllo(f, ID_WIZNEXT);
        EXPECT_EQ(f.GetActivePage(), &p);
        ASSERT_EQ(messaggi.Testi().size(), 1u);
        EXPECT_NE(messaggi.Testi()[0].Find("(10 x 10 = 100)"), -1) << messaggi.Testi()[0];
        CliccaControllo(p, 1101);
        ASSERT_EQ(p.TipoTastatura, 0);
        p.PassoY = 9;
        SalvaImmagineFinestra(f, "incisione_profilo.png");
        {
            // Mode 0: the profile picture marks the drawing's X range with the compound entities'
            // pen (set orange and solid here) at its ends; the drawing's picture shows the ring in
            // its own colour as the view shows it on the background (a dark one lightened).
            auto conta = [&](int id, QRgb colore) {
                CRect r;
                p.GetDlgItem(id)->GetWindowRect(&r);
                f.ScreenToClient(&r);
                const QImage immagine("incisione_profilo.png");
                int n = 0;
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x)
                        if (immagine.valid(x, y) && immagine.pixel(x, y) == colore) ++n;
                return std::pair{n, static_cast<int>(r.Height())};
            };
            const auto [arancio, alto] = conta(1050, qRgb(255, 128, 0));
            EXPECT_GE(arancio, 2 * (alto - 2)) << "no X range marks in mode 0";
            const COLORREF anello = ColoreSuFondo(doc.TrovaLivello(1)->enti[0]->Colore(), FondoProgramma());
            EXPECT_GT(conta(1049, qRgb(GetRValue(anello), GetGValue(anello), GetBValue(anello))).first, 40)
                << "the ring not in its colour";
        }
        CliccaControllo(f, ID_WIZNEXT);
        ASSERT_EQ(f.GetActivePage(), &wizard.paginaMacchina);
        CPaginaMacchina& m = wizard.paginaMacchina;
        // The document's own row is offered and chosen; a tip angle of 0 is refused.
        EXPECT_TRUE(AbilitatoIncisione(f, ID_WIZNEXT));
        EXPECT_EQ(m.Macchina, wizard.macchine.rigaDocumento);
        ImpostaTestoControllo(m, 1004, "0");
        messaggi.Svuota();
        CliccaControllo(f, ID_WIZNEXT);
        EXPECT_EQ(f.GetActivePage(), &m);
        EXPECT_EQ(messaggi.Testi().size(), 1u);
        ImpostaTestoControllo(m, 1004, "90");
        ImpostaTestoControllo(m, 1009, "0");
        CliccaControllo(f, ID_WIZNEXT);
        EXPECT_EQ(f.GetActivePage(), &m);
        ImpostaTestoControllo(m, 1009, "1000");
        CliccaControllo(f, ID_WIZNEXT);
        ASSERT_EQ(f.GetActivePage(), &wizard.paginaEsecuzione);
        EXPECT_TRUE(Esiste(cartella + "ZEVFRES.CLF"));
        EXPECT_FALSE(VisibileIncisione(f, ID_WIZNEXT));
        EXPECT_FALSE(VisibileIncisione(f, ID_WIZFINISH));
        EXPECT_FALSE(VisibileIncisione(wizard.paginaEsecuzione, 1353)); // no A range in mode 0
        // The ring of radius 10 in 71 chords within 0.01: no vertex falls on its leftmost point.
        EXPECT_EQ(TestoControllo(wizard.paginaEsecuzione, 1345), "-9.990");
        wizard.paginaEsecuzione.SendMessage(WM_TIMER, 1, 0);
        EXPECT_TRUE(VisibileIncisione(f, ID_WIZFINISH));
        SalvaImmagineFinestra(f, "incisione_esecuzione.png");
        // The maximise box is there, maximising is not.
        f.SendMessage(WM_SYSCOMMAND, 0xF030, 0);
        EXPECT_FALSE(f.IsZoomed());
        // Back shows Next again; Next computes and writes again.
        CliccaControllo(f, ID_WIZBACK);
        EXPECT_EQ(f.GetActivePage(), &m);
        EXPECT_TRUE(VisibileIncisione(f, ID_WIZNEXT));
        EXPECT_FALSE(VisibileIncisione(f, ID_WIZFINISH));
        CliccaControllo(f, ID_WIZNEXT);
        wizard.paginaEsecuzione.SendMessage(WM_TIMER, 1, 0);
        CliccaControllo(f, ID_WIZFINISH);
    });
    EXPECT_EQ(wizard.Esegui(&doc), ID_WIZFINISH);
    EXPECT_EQ(doc.parametriIncisione.PassoY, 9);
    EXPECT_EQ(doc.parametriIncisione.Avanzamento, 1000);
}

// The run page's buttons: the precision asked again while 0.09999 or less (0.05), 0.1 taken and
// the program written again; the times from the written lengths (work length / feed x 60).
TEST_F(ProceduraIncisione, PrecisioneETempiDellaPaginaDiEsecuzione)
{
    CIncisione wizard;
    int domande = 0;
    auto rispondi = [&](const char* valore) {
        return [&, valore](CWnd& w) {
            ++domande;
            ImpostaTestoControllo(w, IDC_FORMULA, valore);
            CliccaControllo(w, IDOK);
        };
    };
    Passi(wizard, [&](CPropertySheet& f) {
        for (int i = 0; i < 3; ++i) CliccaControllo(f, ID_WIZNEXT);
        ASSERT_EQ(f.GetActivePage(), &wizard.paginaEsecuzione);
        CPaginaEsecuzione& e = wizard.paginaEsecuzione;
        EXPECT_EQ(TestoControllo(e, 1111).Find("Precisione: "), 0);
        std::remove((cartella + "ZEVFRES.CLF").GetString());
        dialoghi.RegistraProssimo(rispondi("0.05"));
        dialoghi.RegistraProssimo(rispondi("0.1"));
        CliccaControllo(e, 1111);
        EXPECT_EQ(domande, 2);
        EXPECT_DOUBLE_EQ(wizard.percorso.precisione, 0.1);
        EXPECT_EQ(TestoControllo(e, 1111), CString("Precisione: 0.100"));
        EXPECT_TRUE(Esiste(cartella + "ZEVFRES.CLF"));
        // Cancelled: nothing changes.
        dialoghi.RegistraProssimo([&](CWnd& d) { CliccaControllo(d, IDCANCEL); });
        CliccaControllo(e, 1111);
        EXPECT_DOUBLE_EQ(wizard.percorso.precisione, 0.1);
        double lavoro = -1;
        int secondi = -1;
        dialoghi.Registra(872, [&](CWnd& d) {
            auto& t = dynamic_cast<CTempiCosti&>(d);
            lavoro = t.m_lunghezze.lavoro;
            secondi = t.m_lunghezze.secondiLavoro;
            CliccaControllo(d, IDCANCEL);
        });
        CliccaControllo(e, 1312);
        EXPECT_GT(lavoro, 2 * 3.14159 * 6);
        EXPECT_EQ(secondi, static_cast<int>(std::lround(lavoro / doc.parametriIncisione.Avanzamento * 60)));
        EXPECT_EQ(wizard.secondiLavoro, secondi);
        CliccaControllo(f, IDCANCEL);
    });
    wizard.Esegui(&doc);
}

// A machine of the table ("iconf.mac" in the management folder) with an angle head, on face 3:
// its fields read-only (typing is undone with the message), the spindle question asked when the
// sense is not 2, No keeping the page, Yes going on.
TEST_F(ProceduraIncisione, MacchinaPredefinitaESensoDelMandrino)
{
    const CString dati = CartellaTest() + "/dati_incisione";
    ::mkdir(dati.GetString(), 0755);
    ScriviFile(dati + "/iconf.mac", "7,\"Prova\",\"\",\"Testa\",1,-90,90,0,1,0,360,0,0,0,0,0,1\n");
    ScriviRegistroStringa(RadiceRegistro(), dati + "/", "PercorsoDBTornex", "");
    doc.parametriIncisione.SensoRotazione = 1;
    CIncisione wizard;
    Passi(wizard, [&](CPropertySheet& f) {
        ASSERT_EQ(wizard.macchine.righe.size(), 2u);
        CliccaControllo(wizard.paginaTipo, 1357);
        CliccaControllo(f, ID_WIZNEXT);
        CliccaControllo(f, ID_WIZNEXT);
        CPaginaMacchina& m = wizard.paginaMacchina;
        ASSERT_EQ(f.GetActivePage(), &m);
        ASSERT_TRUE(ScegliVoce(m, 1123, "Prova"));
        EXPECT_EQ(m.Macchina, 0);
        EXPECT_FALSE(m.modificabile);
        EXPECT_EQ(TestoControllo(m, 1340), CString("Non si possono modificare i parametri di una macchina predefinita."));
        EXPECT_FALSE(VisibileIncisione(m, 1084));
        EXPECT_TRUE(VisibileIncisione(m, 1376)); // the angle head's box
        messaggi.Svuota();
        ImpostaTestoControllo(m, 1322, "Altra");
        EXPECT_EQ(TestoControllo(m, 1322), CString("Prova"));
        EXPECT_EQ(messaggi.Testi().size(), 1u);
        messaggi.Svuota();
        messaggi.Rispondi(IDNO);
        CliccaControllo(f, ID_WIZNEXT);
        EXPECT_EQ(f.GetActivePage(), &m);
        ASSERT_EQ(messaggi.Testi().size(), 1u);
        EXPECT_NE(messaggi.Testi()[0].Find("senso di rotazione del mandrino"), -1) << messaggi.Testi()[0];
        messaggi.Rispondi(IDYES);
        CliccaControllo(f, ID_WIZNEXT);
        EXPECT_EQ(f.GetActivePage(), &wizard.paginaEsecuzione);
        CliccaControllo(f, IDCANCEL);
    });
    wizard.Esegui(&doc);
    ScriviRegistroStringa(RadiceRegistro(), "", "PercorsoDBTornex", "");
}

// The document's own machine edited, a table machine looked at, the own one chosen again: what
// was typed is still there, and goes to the document.
TEST_F(ProceduraIncisione, MacchinaPropriaConservataCambiandoScelta)
{
    const CString dati = CartellaTest() + "/dati_incisione_propria";
    ::mkdir(dati.GetString(), 0755);
    ScriviFile(dati + "/iconf.mac", "7,\"Prova\",\"\",\"Testa\",1,-90,90,0,1,0,360,0,0,0,0,0,1\n");
    ScriviRegistroStringa(RadiceRegistro(), dati + "/", "PercorsoDBTornex", "");
    doc.parametriIncisione.Nome = "Custom";
    CIncisione wizard;
    Passi(wizard, [&](CPropertySheet& f) {
        CliccaControllo(f, ID_WIZNEXT);
        CliccaControllo(f, ID_WIZNEXT);
        CPaginaMacchina& m = wizard.paginaMacchina;
        ASSERT_EQ(f.GetActivePage(), &m);
        ASSERT_TRUE(ScegliVoce(m, 1123, "Custom"));
        ImpostaTestoControllo(m, 1322, "Mia");
        ImpostaTestoControllo(m, 1086, "/opt/post/mia");
        ImpostaTestoControllo(m, 1006, "120");
        ASSERT_TRUE(ScegliVoce(m, 1123, "Prova"));
        EXPECT_EQ(TestoControllo(m, 1322), CString("Prova"));
        ASSERT_TRUE(ScegliVoce(m, 1123, "Custom"));
        EXPECT_EQ(TestoControllo(m, 1322), CString("Mia"));
        EXPECT_EQ(TestoControllo(m, 1086), CString("/opt/post/mia"));
        EXPECT_EQ(wizard.macchine.righe.back().AsseAmax, 120);
        CliccaControllo(f, IDCANCEL);
    });
    wizard.Esegui(&doc);
    ScriviRegistroStringa(RadiceRegistro(), "", "PercorsoDBTornex", "");
    EXPECT_EQ(doc.parametriIncisione.Nome, CString("Mia"));
    EXPECT_EQ(doc.parametriIncisione.PostEXE, CString("/opt/post/mia"));
    EXPECT_EQ(doc.parametriIncisione.AsseAmax, 120);
}

// Holes only: the other outlines go to the second pass as copies made of segments. A closed
// spline's copy starts where its first piece does; a construction line has no start at all, so
// the path cannot be computed: the run page shows message 62901 and stays on the machine page,
// the previous program kept.
TEST_F(ProceduraIncisione, SoloForiConAltriContorni)
{
    for (const bool retta : {false, true}) {
        SCOPED_TRACE(retta ? "construction line" : "closed spline");
        CVantrelDoc d;
        d.disegnoModello = false;
        PreparaLivelli(d, 12);
        const CPuntoXYZ nodi[] = {{20, -5, 0}, {30, -5, 0}, {30, 5, 0}, {20, 5, 0}};
        d.AggiungiEnteAlNumero(new CCurva(nodi, 4, CURVA_SEGMENTI, true, 0.01, 0.01, 5, true), 1, false);
        d.AggiungiEnteAlNumero(new CCerchio(40, 0, 0, 1), 1, false);
        if (retta) d.AggiungiEnteAlNumero(new CRetta(0, 20, 0, 10, 20, 0), 1, false);
        d.parametriIncisione = doc.parametriIncisione;
        d.parametriIncisione.RaggioFori = 1;
        d.parametriIncisione.SoloFori = true;
        ScriviFile(cartella + "ZEVFRES.CLF", "programma precedente");
        CIncisione wizard;
        Passi(wizard, [&](CPropertySheet& f) {
            CliccaControllo(f, ID_WIZNEXT);
            ASSERT_EQ(f.GetActivePage(), &wizard.paginaProfilo);
            EXPECT_TRUE(wizard.paginaProfilo.risultati.LavoraSoloFori());
            CliccaControllo(f, ID_WIZNEXT);
            ASSERT_EQ(f.GetActivePage(), &wizard.paginaMacchina);
            messaggi.Svuota();
            CliccaControllo(f, ID_WIZNEXT);
            if (!retta) {
                EXPECT_EQ(f.GetActivePage(), &wizard.paginaEsecuzione);
                EXPECT_TRUE(SoloSenzaProfondita(messaggi));
                EXPECT_NE(LeggiFile(cartella + "ZEVFRES.CLF"), "programma precedente");
                CliccaControllo(f, IDCANCEL);
                return;
            }
            EXPECT_EQ(f.GetActivePage(), &wizard.paginaMacchina);
            ASSERT_EQ(messaggi.Testi().size(), 1u);
            EXPECT_EQ(messaggi.Testi()[0], CString("Impossibile calcolare il percorso!"));
            EXPECT_TRUE(VisibileIncisione(f, ID_WIZNEXT));
            EXPECT_FALSE(VisibileIncisione(f, ID_WIZFINISH));
            EXPECT_TRUE(AbilitatoIncisione(f, IDCANCEL));
            EXPECT_EQ(LeggiFile(cartella + "ZEVFRES.CLF"), "programma precedente");
            // Holes and outlines walked in one pass: the path is computed and the program written.
            CliccaControllo(f, ID_WIZBACK);
            ASSERT_EQ(f.GetActivePage(), &wizard.paginaProfilo);
            CliccaControllo(wizard.paginaProfilo, 1102);
            EXPECT_FALSE(wizard.paginaProfilo.risultati.LavoraSoloFori());
            CliccaControllo(f, ID_WIZNEXT);
            messaggi.Svuota();
            CliccaControllo(f, ID_WIZNEXT);
            EXPECT_EQ(f.GetActivePage(), &wizard.paginaEsecuzione);
            EXPECT_TRUE(SoloSenzaProfondita(messaggi));
            EXPECT_NE(LeggiFile(cartella + "ZEVFRES.CLF"), "programma precedente");
            CliccaControllo(f, IDCANCEL);
        });
        EXPECT_EQ(wizard.Esegui(&d), IDCANCEL);
    }
}

TEST_F(ProceduraIncisione, AnnullaConservaIValori)
{
    CIncisione wizard;
    Passi(wizard, [&](CPropertySheet& f) {
        CliccaControllo(f, ID_WIZNEXT);
        CliccaControllo(f, ID_WIZNEXT);
        ASSERT_EQ(f.GetActivePage(), &wizard.paginaMacchina);
        ImpostaTestoControllo(wizard.paginaMacchina, 1009, "1234");
        CliccaControllo(f, IDCANCEL);
    });
    EXPECT_EQ(wizard.Esegui(&doc), IDCANCEL);
    EXPECT_EQ(doc.parametriIncisione.Avanzamento, 1234);
    EXPECT_FALSE(Esiste(cartella + "ZEVFRES.CLF"));
    EXPECT_EQ(wizard.Esegui(nullptr), IDCANCEL);
}

// The probe-point limit holds only while probing is on: with it off, a grid past the limit
// does not stop Next; switched on again, the same grid is refused.
TEST_F(ProceduraIncisione, LimitePuntiSoloConTastatura)
{
    CIncisione wizard;
    Passi(wizard, [&](CPropertySheet& f) {
        CliccaControllo(f, ID_WIZNEXT);
        ASSERT_EQ(f.GetActivePage(), &wizard.paginaProfilo);
        CPaginaProfilo& p = wizard.paginaProfilo;
        const struct
        {
            bool tastatura;
            bool avanti;
        } casi[] = {{true, false}, {false, true}};
        for (const auto& c : casi) {
            SCOPED_TRACE(c.tastatura);
            if ((p.IsDlgButtonChecked(1101) != 0) != c.tastatura) CliccaControllo(p, 1101);
            ASSERT_EQ(p.TipoTastatura != 0, c.tastatura);
            // Steps the page accepts, so that Next is not held back by a refused field.
            ImpostaTestoControllo(p, 1105, "10");
            ImpostaTestoControllo(p, 1097, "10");
            p.PassoX = 10;
            p.PassoY = 10;
            messaggi.Svuota();
            CliccaControllo(f, ID_WIZNEXT);
            EXPECT_EQ(f.GetActivePage() == &wizard.paginaMacchina, c.avanti);
            EXPECT_EQ(messaggi.Testi().empty(), c.avanti);
        }
        CliccaControllo(f, IDCANCEL);
    });
    EXPECT_EQ(wizard.Esegui(&doc), IDCANCEL);
}

TEST_F(ProceduraIncisione, DisegnoModificatoSoloQuandoIlSalvataggioCambia)
{
    // A cancelled run on a drawing never engraved stores the values (document and registry) but a
    // save writes the same file; an engraved drawing saves its section, so an edit counts.
    const struct
    {
        bool eseguita, modificatoPrima, blocco;
        const char* avanzamento; // typed on the machine page; nullptr: nothing typed
        bool modificato;
    } casi[] = {
        {false, false, false, nullptr, false}, {false, false, false, "1234", false},
        {true, false, false, nullptr, false},  {true, false, false, "1234", true},
        {true, false, true, nullptr, false},   {false, true, false, nullptr, true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(testing::Message() << c.eseguita << c.modificatoPrima << c.blocco << (c.avanzamento ? c.avanzamento : "-"));
        CVantrelDoc d;
        d.disegnoModello = false;
        PreparaLivelli(d, 12);
        d.AggiungiEnteAlNumero(new CCerchio(0, 0, 0, 10), 1, false);
        if (c.blocco) BloccoDiUnaLinea(d, "Incisione", 0);
        d.annulla.Clear();
        d.parametriIncisione.Avanzamento = 1000;
        d.incisioneEseguita = c.eseguita;
        d.SetModifiedFlag(c.modificatoPrima);
        bool bloccoEsploso = false;
        dialoghi.RegistraProssimo([&](CWnd& w) {
            auto& f = static_cast<CPropertySheet&>(w);
            bloccoEsploso = d.EnteSelezionato(true, ENTE_BLOCCO, false, -1) == nullptr;
            CliccaControllo(f, ID_WIZNEXT);
            CliccaControllo(f, ID_WIZNEXT);
            auto* m = dynamic_cast<CPropertyPage*>(f.GetActivePage());
            ASSERT_NE(m, nullptr);
            if (c.avanzamento) ImpostaTestoControllo(*m, 1009, c.avanzamento);
            CliccaControllo(f, IDCANCEL);
        });
        d.EseguiIncisione();
        EXPECT_EQ(d.IsModified() != FALSE, c.modificato);
        EXPECT_EQ(d.parametriIncisione.Avanzamento, c.avanzamento ? 1234 : 1000);
        EXPECT_EQ(d.incisioneEseguita, c.eseguita);
        if (c.blocco) {
            EXPECT_TRUE(bloccoEsploso);
            EXPECT_NE(d.EnteSelezionato(true, ENTE_BLOCCO, false, -1), nullptr);
        }
        CParametriIncisione registro;
        LeggiParametriIncisione(registro);
        EXPECT_EQ(registro.Avanzamento, d.parametriIncisione.Avanzamento);
    }
}

// The wizard's clean-up (the block exploded while it runs) is undone and not left to Redo: Redo
// would explode the block again; Undo still takes back the user's own last step.
TEST_F(ProceduraIncisione, PuliziaNonRipetibileDopoLaProcedura)
{
    CVantrelDoc d;
    d.disegnoModello = false;
    PreparaLivelli(d, 12);
    BloccoDiUnaLinea(d, "Incisione", 0);
    d.annulla.Clear();
    // The user's last step: a circle drawn.
    ASSERT_TRUE(d.annulla.New(&d, nullptr));
    auto* cerchio = new CCerchio(0, 0, 0, 10);
    ASSERT_TRUE(d.AggiungiEnteAlNumero(cerchio, 1, false));
    d.annulla.Close();
    bool esploso = false;
    dialoghi.RegistraProssimo([&](CWnd& w) {
        esploso = d.EnteSelezionato(true, ENTE_BLOCCO, false, -1) == nullptr;
        CliccaControllo(w, IDCANCEL);
    });
    d.EseguiIncisione();
    ASSERT_TRUE(esploso);
    EXPECT_NE(d.EnteSelezionato(true, ENTE_BLOCCO, false, -1), nullptr);
    EXPECT_FALSE(d.annulla.CanRedo());
    EXPECT_FALSE(d.Ripristina());
    EXPECT_NE(d.EnteSelezionato(true, ENTE_BLOCCO, false, -1), nullptr);
    EXPECT_TRUE(d.Annulla());
    EXPECT_TRUE(cerchio->Cancellato());
    EXPECT_NE(d.EnteSelezionato(true, ENTE_BLOCCO, false, -1), nullptr);
}

// The blocks exploded for the wizard give selected pieces only where the block was selected: the
// drawing of the selection is the user's (an unselected block's pieces joined it); afterwards the
// selection is the user's again.
TEST_F(ProceduraIncisione, SelezioneDopoLaPuliziaSoloDelleScelte)
{
    CVantrelDoc d;
    d.disegnoModello = false;
    PreparaLivelli(d, 12);
    auto blocco = [&](const char* nome, double y, bool scelto) {
        CBlocco* b = BloccoDiUnaLinea(d, nome, y);
        b->Evidenzia(scelto);
        return b;
    };
    CEnte* scelto = blocco("Scelto", 0, true);
    CEnte* altro = blocco("Altro", 20, false);
    auto* lato = new CSegmento(0, 40, 0, 5, 40, 0);
    ASSERT_TRUE(d.AggiungiEnteAlNumero(lato, 1, false));
    lato->Evidenzia(true);
    d.AggiornaSelezione(false);
    d.annulla.Clear();
    d.parametriIncisione.TipoDisegno = 1;
    std::vector<double> ySelezionati;
    size_t profili = 0;
    CIncisione wizard;
    Passi(wizard, [&](CPropertySheet& f) {
        for (CEnte* e = d.EnteSelezionato(true, ENTE_SEGMENTO, true, -1); e;
             e = d.EnteSelezionato(false, ENTE_SEGMENTO, true, -1))
            ySelezionati.push_back(e->geometria.y1);
        CliccaControllo(f, ID_WIZNEXT);
        profili = wizard.paginaProfilo.risultati.disegno.size();
        CliccaControllo(f, IDCANCEL);
    });
    wizard.Esegui(&d);
    std::sort(ySelezionati.begin(), ySelezionati.end());
    EXPECT_EQ(ySelezionati, (std::vector<double>{0, 40}));
    EXPECT_EQ(profili, 2u);
    EXPECT_TRUE(scelto->Evidenziato());
    EXPECT_FALSE(altro->Evidenziato());
    EXPECT_TRUE(lato->Evidenziato());
}

// The ".res" browse: the open dialog with the drawings' preview, titled "Apri", in the chosen
// file's folder or else the drawings' folder; cancelled, the file is forgotten and Next follows
// the drawing (the ring counts).
TEST_F(ProceduraIncisione, SfogliaIlFile3DConAnteprimaDallaCartellaGiusta)
{
    const CString altrove = CartellaTest() + "/res_incisione";
    ::mkdir(altrove.GetString(), 0755);
    const CString disegni = CartellaTest() + "/disegni_incisione";
    ::mkdir(disegni.GetString(), 0755);
    ScriviRegistroStringa(RadiceRegistro(), disegni + "/", "PercorsoDisegni", "");
    doc.parametriIncisione.NomeFile3D = altrove + "/pezzo.res";
    CIncisione wizard;
    std::vector<CString> cartelle;
    auto guarda = [&](CWnd& w) {
        auto& d = dynamic_cast<CZevOpenDialog&>(w);
        EXPECT_EQ(d.m_strTitolo, CString("Apri"));
        EXPECT_EQ(d.m_pAnteprima, &CVantrelDoc::AnteprimaFile);
        EXPECT_NE(d.m_strFiltro.Find("*.res"), -1);
        cartelle.push_back(d.m_strCartella);
        d.EndDialog(IDCANCEL);
    };
    Passi(wizard, [&](CPropertySheet& f) {
        dialoghi.Registra(IDD_DIALOGO_FILE, guarda);
        CliccaControllo(wizard.paginaTipo, 1084);
        EXPECT_TRUE(wizard.paginaTipo.NomeFile3D.IsEmpty());
        EXPECT_TRUE(AbilitatoIncisione(f, ID_WIZNEXT));
        dialoghi.Registra(IDD_DIALOGO_FILE, guarda);
        CliccaControllo(wizard.paginaTipo, 1084);
        CliccaControllo(f, IDCANCEL);
    });
    EXPECT_EQ(wizard.Esegui(&doc), IDCANCEL);
    ASSERT_EQ(cartelle.size(), 2u);
    EXPECT_NE(cartelle[0].Find("/res_incisione/"), -1) << cartelle[0].GetString();
    EXPECT_NE(cartelle[1].Find("/disegni_incisione/"), -1) << cartelle[1].GetString();
    EXPECT_TRUE(doc.parametriIncisione.NomeFile3D.IsEmpty());
    ScriviRegistroStringa(RadiceRegistro(), "", "PercorsoDisegni", "");
}

// The machine page shows the axis limits and starts with the angles' decimals, the A axis's
// offsets and length with the lengths' decimals.
TEST_F(ProceduraIncisione, AssiDellaMacchinaConIDecimaliDegliAngoli)
{
    app.WriteProfileInt("", "NumDecimaliAngoli", 1);
    app.WriteProfileInt("", "NumDecimali", 3);
    CParametriIncisione& par = doc.parametriIncisione;
    par.AsseAmax = 12.31;
    par.AsseCstart = 7.26;
    par.AsseA_DisassamentoX = 1.23456;
    CIncisione wizard;
    Passi(wizard, [&](CPropertySheet& f) {
        CliccaControllo(f, ID_WIZNEXT);
        CliccaControllo(f, ID_WIZNEXT);
        ASSERT_EQ(f.GetActivePage(), &wizard.paginaMacchina);
        const std::pair<int, const char*> campi[] = {{1006, "12.3"}, {1014, "7.3"}, {1017, "1.235"}};
        for (const auto& [id, testo] : campi) EXPECT_EQ(TestoControllo(wizard.paginaMacchina, id), CString(testo)) << id;
        CliccaControllo(f, IDCANCEL);
    });
    EXPECT_EQ(wizard.Esegui(&doc), IDCANCEL);
}

TEST_F(ProceduraIncisione, EscNellaLetturaDelFileResTieneLaPagina)
{
    // A ".res" file of a few thousand polylines: its reading shows the progress window and polls ESC.
    std::string res;
    for (int i = 0; i < 3000; ++i) res += std::to_string(i) + " 0 -1 -1002\n" + std::to_string(i) + " 5 -1 -1002\n0 0 0 0\n";
    const CString file = PercorsoTest("incisione.res");
    ScriviFile(file, res);
    // A drawing without entities: the profile chaining, which forgets earlier presses, has no work.
    CVantrelDoc vuoto;
    vuoto.disegnoModello = false;
    PreparaLivelli(vuoto, 12);
    vuoto.parametriIncisione = doc.parametriIncisione;
    vuoto.parametriIncisione.NomeFile3D = file;
    for (bool esc : {true, false}) {
        SCOPED_TRACE(esc);
        CIncisione wizard;
        Passi(wizard, [&](CPropertySheet& f) {
            if (esc) {
                ImpostaStatoTasto(VK_ESCAPE, true);
                ImpostaStatoTasto(VK_ESCAPE, false);
            }
            CliccaControllo(f, ID_WIZNEXT);
            ASSERT_EQ(f.GetActivePage(), &wizard.paginaProfilo);
            CPaginaProfilo& p = wizard.paginaProfilo;
            EXPECT_EQ(p.valido, !esc);
            EXPECT_EQ(p.risultati.disegno.size(), esc ? 0u : 3000u);
            messaggi.Svuota();
            CliccaControllo(f, ID_WIZNEXT);
            // Stopped: Next is refused with the page's failure, the wizard stays.
            EXPECT_EQ(f.GetActivePage(), esc ? static_cast<CPropertyPage*>(&p) : &wizard.paginaMacchina);
            EXPECT_EQ(messaggi.Testi().size(), esc ? 1u : 0u);
            CliccaControllo(f, IDCANCEL);
        });
        EXPECT_EQ(wizard.Esegui(&vuoto), IDCANCEL);
    }
}

TEST_F(ProceduraIncisione, AnteprimaDelProfiloInModo1)
{
    // The ring on layer 1 along an open profile on layer 4 that starts right of the ring's left
    // edge: its picture shows the working profile with its arrow, the ring's right edge as a line
    // and the left one, outside, as a zig-zag.
    doc.AggiungiEnteAlNumero(new CSegmento(CPuntoXYZ(-5, -12, 0), CPuntoXYZ(30, -12, 0)), 4, false);
    CParametriIncisione& par = doc.parametriIncisione;
    par.TipoIncisione = 1;
    par.TipoDisegno = 2;
    par.LivelloDisegno = 1;
    par.TipoProfilo = 2;
    par.LivelloProfilo = 4;
    CIncisione wizard;
    Passi(wizard, [&](CPropertySheet& f) {
        CliccaControllo(f, ID_WIZNEXT);
        ASSERT_EQ(f.GetActivePage(), &wizard.paginaProfilo);
        EXPECT_NE(wizard.paginaProfilo.risultati.profiloLavoro, nullptr);
        EXPECT_EQ(wizard.paginaProfilo.risultati.idErrore, 62900u); // the ring passes the profile's start
        SalvaImmagineFinestra(f, "incisione_profilo_modo1.png");
        CliccaControllo(f, IDCANCEL);
    });
    EXPECT_EQ(wizard.Esegui(&doc), IDCANCEL);
}

TEST_F(ProceduraIncisione, OpzioniDelPostProcessore)
{
    CDialogoPostIncisione d;
    d.AssiInvertiti = 1;
    d.QuartoAsse = "A";
    d.CifreDecimali = "3";
    dialoghi.Registra(357, [](CWnd& w) {
        EXPECT_EQ(w.IsDlgButtonChecked(1164), 1u);
        EXPECT_EQ(TestoControllo(w, 1170), "A");
        CliccaControllo(w, 1174);
        ImpostaTestoControllo(w, 1172, "C");
        ImpostaTestoControllo(w, 1173, "");
        CliccaControllo(w, IDOK);
    });
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.MultiPassate, 1);
    EXPECT_EQ(d.QuintoAsse, "C");
    EXPECT_EQ(d.CifreDecimali, ""); // an empty text is written as it is
}

// With probing off its disabled fields carry no verdict ("Punti X 0 ERROR"); probing on shows
// the verdict, and off again clears it.
TEST_F(ProceduraIncisione, SenzaTastaturaNessunVerdettoAccantoAiCampi)
{
    doc.parametriIncisione.TipoTastatura = 0;
    CIncisione wizard;
    Passi(wizard, [&](CPropertySheet& f) {
        CliccaControllo(f, ID_WIZNEXT);
        ASSERT_EQ(f.GetActivePage(), &wizard.paginaProfilo);
        CPaginaProfilo& p = wizard.paginaProfilo;
        for (int id : {1104, 1098, 1100}) EXPECT_EQ(TestoControllo(p, id), "") << id;
        EXPECT_TRUE(AbilitatoIncisione(f, ID_WIZNEXT));
        CliccaControllo(p, 1101);
        ImpostaTestoControllo(p, 1105, "0");
        EXPECT_EQ(TestoControllo(p, 1104), "ERROR");
        CliccaControllo(p, 1101);
        for (int id : {1104, 1098, 1100}) EXPECT_EQ(TestoControllo(p, id), "") << id;
        CliccaControllo(f, IDCANCEL);
    });
    wizard.Esegui(&doc);
}

// Wrapped engraving set up on the profile page: the layer picked in the profile combo is the one
// the working profile comes from (a circle and two work points on layer 11), and the same layer
// picked for the drawing and the profile is refused on Next with its message. Written, the
// program is a wrapped one.
TEST_F(ProceduraIncisione, AvvoltaConIlLivelloSceltoPerIlProfilo)
{
    // The combo's items are drawn from their layers: the item of a layer number.
    auto voce = [&](CWnd& pagina, int numero) {
        auto* c = static_cast<CComboBox*>(pagina.GetDlgItem(1138));
        for (int i = 0; c && i < c->GetCount(); ++i)
            if (doc.livelli[static_cast<INT_PTR>(c->GetItemData(i))]->numero == numero) return i;
        return -1;
    };
    doc.AggiungiEnteAlNumero(new CCerchio(0, 0, 0, 40), 11, false);
    doc.AggiungiEnteAlNumero(new CPunto(CPuntoXYZ(40, 0, 0)), 11, false);
    doc.AggiungiEnteAlNumero(new CPunto(CPuntoXYZ(-40, 0, 0)), 11, false);
    // A second candidate layer, chosen when the page opens.
    doc.AggiungiEnteAlNumero(new CSegmento(CPuntoXYZ(0, 50, 0), CPuntoXYZ(10, 50, 0)), 4, false);
    CParametriIncisione& par = doc.parametriIncisione;
    par.TipoIncisione = 2;
    par.NumeroPiano = 1;
    par.TipoDisegno = 2;
    par.LivelloDisegno = 1;
    par.TipoProfilo = 2;
    par.LivelloProfilo = 4;
    par.AsseAtipo = 1;
    par.AsseCtipo = 1;
    par.AsseAmin = -360;
    par.AsseAmax = 360;
    CIncisione wizard;
    Passi(wizard, [&](CPropertySheet& f) {
        CliccaControllo(f, ID_WIZNEXT);
        ASSERT_EQ(f.GetActivePage(), &wizard.paginaProfilo);
        CPaginaProfilo& p = wizard.paginaProfilo;
        EXPECT_EQ(p.risultati.idErrore, 62788u); // layer 4: no work point
        ASSERT_TRUE(ScegliVoce(p, 1138, voce(p, 11)));
        EXPECT_EQ(p.LivelloProfilo, 11) << p.risultati.ultimoErrore.GetString();
        EXPECT_TRUE(p.valido) << p.risultati.ultimoErrore.GetString();
        EXPECT_NE(p.risultati.profiloLavoro, nullptr);
        EXPECT_EQ(p.risultati.puntiLavoro.size(), 2u);
        // The drawing's layer for the profile too: refused.
        ASSERT_TRUE(ScegliVoce(p, 1138, voce(p, 1)));
        EXPECT_FALSE(p.valido);
        EXPECT_EQ(p.risultati.idErrore, 62868u);
        messaggi.Svuota();
        CliccaControllo(f, ID_WIZNEXT);
        EXPECT_EQ(f.GetActivePage(), &p);
        ASSERT_EQ(messaggi.Testi().size(), 1u);
        EXPECT_NE(messaggi.Testi()[0].Find("due livelli diversi"), -1) << messaggi.Testi()[0].GetString();
        ASSERT_TRUE(ScegliVoce(p, 1138, voce(p, 11)));
        EXPECT_TRUE(p.valido);
        CliccaControllo(f, ID_WIZNEXT);
        ASSERT_EQ(f.GetActivePage(), &wizard.paginaMacchina);
        CliccaControllo(f, ID_WIZNEXT);
        ASSERT_EQ(f.GetActivePage(), &wizard.paginaEsecuzione);
        wizard.paginaEsecuzione.SendMessage(WM_TIMER, 1, 0);
        CliccaControllo(f, ID_WIZFINISH);
    });
    EXPECT_EQ(wizard.Esegui(&doc), ID_WIZFINISH);
    const std::string programma = LeggiFile(cartella + "ZEVFRES.CLF");
    EXPECT_NE(programma.find("Incisione Avvolta"), std::string::npos);
    EXPECT_EQ(doc.parametriIncisione.LivelloProfilo, 11);
}

// The run page names the file written; a drawing of plain outlines (no depths) is written but
// the user is told that no point has a depth and where depths are given; with depths (the ring's Z
// as half widths of the groove) nothing is said.
TEST_F(ProceduraIncisione, PaginaDiEsecuzioneNominaIlFileEAvvisaSenzaProfondita)
{
    for (const bool conProfondita : {false, true}) {
        SCOPED_TRACE(conProfondita ? "with depths" : "plain outlines");
        if (conProfondita)
            for (INT_PTR i = 0; i < doc.TrovaLivello(1)->enti.GetSize(); ++i) {
                CEnte* e = doc.TrovaLivello(1)->enti[i];
                e->geometria.ImpostaZc(1);
                e->Ricalcola();
            }
        CIncisione wizard;
        Passi(wizard, [&](CPropertySheet& f) {
            CliccaControllo(f, ID_WIZNEXT);
            CliccaControllo(f, ID_WIZNEXT);
            messaggi.Svuota();
            CliccaControllo(f, ID_WIZNEXT);
            ASSERT_EQ(f.GetActivePage(), &wizard.paginaEsecuzione);
            EXPECT_TRUE(Esiste(cartella + "ZEVFRES.CLF"));
            const CString file = TestoControllo(wizard.paginaEsecuzione, 1359);
            EXPECT_NE(file.Find(cartella + "ZEVFRES.CLF"), -1) << file.GetString();
            if (conProfondita) {
                EXPECT_TRUE(messaggi.Testi().empty()) << messaggi.Testi()[0].GetString();
            } else {
                EXPECT_EQ(messaggi.Testi().size(), 1u);
                if (!messaggi.Testi().empty())
                    EXPECT_NE(messaggi.Testi()[0].Find("Automatico"), -1) << messaggi.Testi()[0].GetString();
            }
            wizard.paginaEsecuzione.SendMessage(WM_TIMER, 1, 0);
            CliccaControllo(f, ID_WIZFINISH);
        });
        EXPECT_EQ(wizard.Esegui(&doc), ID_WIZFINISH);
    }
}
