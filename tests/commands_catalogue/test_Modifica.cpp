// Move, rotate, scale and centre: what each passes to its operation (stand-ins on the document's
// own transform of the selection), the preview with copies, the keys, the refusals.
#include <algorithm>
#include <cmath>

#include "SupportoCatalogo.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "blocks/CBlocco.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "entities/CTesto.h"
#include "support/Messaggi.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

// Replaces the catalogue's operations with lambdas that count calls. Move and rotate really
// transform the selection, so tests can look at the resulting entities; scale only records its
// arguments and centre only counts, both returning 1 without touching the drawing.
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
            // A target that is the source document itself is passed on as null, the same value the
            // rotation uses.
            return d->TrasformaSelezione(n, t, copia, livelli, attributi, altro == d ? nullptr : altro, false);
        };
        s.ruota = [this](CVantrelDoc* d, CPuntoXYZ centro, CPuntoXYZ riferimento, CPuntoXYZ destinazione, int n,
                         bool copia, bool livelli, bool attributi) {
            ++chiamate;
            // The turn is the direction of the destination minus that of the reference, both seen
            // from the centre, in radians. It is not reduced to one turn; a reference at 45
            // degrees and a destination at 45 give 0.
            angolo = std::atan2(destinazione.y - centro.y, destinazione.x - centro.x) -
                     std::atan2(riferimento.y - centro.y, riferimento.x - centro.x);
            Trasformazione t;
            InizializzaTrasformazione(&t);
            ImpostaPernoTrasformazione(&t, centro.x, centro.y);
            ImpostaAngoloTrasformazione(&t, angolo);
            return d->TrasformaSelezione(n, t, copia, livelli, attributi, nullptr, false);
        };
        s.scala = [this](CVantrelDoc* d, CPuntoXYZ b, double x, double y, int, bool, bool, bool, bool flag) {
            ++chiamate;
            fx = x;
            fy = y;
            base = b;
            opzione = flag;
            // Whether an undo step is open can only be seen during the call, so it is stored here;
            // the tests check afterwards that the step was closed again.
            passoAperto = d->annulla.IsOpen();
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
        // The lambdas hold a pointer to this fixture, so they are dropped before it is destroyed.
        // Assigning a fresh set also removes any operation a single test installed.
        OperazioniCatalogo() = ServiziCatalogo();
        ConCatalogo::TearDown();
    }
    // Adds the entity, highlights it and only then refreshes the selection, so that the refresh
    // finds it highlighted. Earlier highlights are not cleared: repeated calls build up a multiple
    // selection.
    template <class T> T* Selezionato(T* e)
    {
        Aggiungi(e)->Evidenzia(true);
        doc->AggiornaSelezione(false);
        return e;
    }
    int EntiSulloSchermo() const
    {
        int n = 0;
        // Counts the distinct keys that begin with "ente "; the mapped value is ignored, so a key
        // drawn several times counts once. Lines such as those of the extents box have other keys
        // and are left out.
        for (const auto& [chiave, volte] : v->schermo) n += chiave.rfind("ente ", 0) == 0;
        return n;
    }
    int chiamate = 0;
    double angolo = 0, fx = 0, fy = 0;
    CPuntoXYZ base;
    bool opzione = false, passoAperto = false;
};

TEST_F(Modifica, SpostaConTreCopieMostraLeTreEFaTreCopieInUnPasso)
{
    Selezionato(new CSegmento(CPuntoXYZ(10, 10), CPuntoXYZ(20, 10)));
    G().CopiaAbilitata = true;
    G().Ripetizioni = 3;
    Avvia(ID_SPOSTA);
    Clic(CPuntoXYZ(10, 10));
    Muovi(CPuntoXYZ(30, 10));
    // The move is 20 to the right, and each copy goes one move further than the one before: the
    // preview holds three entities, not just the first copy.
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
    // Sorted so that the comparison does not depend on the order in which the entities are listed.
    // The original stays at 10 and the copies start at 10 + 20, 10 + 40 and 10 + 60.
    std::sort(inizi.begin(), inizi.end());
    EXPECT_EQ(inizi, (std::vector<double>{10, 30, 50, 70}));
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - prima, 1);
    EXPECT_EQ(G().IndicePasso, G().PassoIniziale);
    a.Destro(v);
    a.Destro(v);
    // After the two right clicks nothing of the preview may be left on the screen.
    EXPECT_EQ(v->SulloSchermo(), 0);
}

TEST_F(Modifica, OltreMaxEntiTracciatiSoloIlRettangolo)
{
    Selezionato(new CSegmento(CPuntoXYZ(10, 10), CPuntoXYZ(20, 10)));
    Selezionato(new CSegmento(CPuntoXYZ(10, 20), CPuntoXYZ(20, 20)));
    // Two entities are selected against a limit of one, so the preview falls back to the box
    // around the selection.
    G().MaxEntiTracciati = 1;
    Avvia(ID_SPOSTA);
    Clic(CPuntoXYZ(10, 10));
    Muovi(CPuntoXYZ(30, 10));
    EXPECT_EQ(EntiSulloSchermo(), 0);
    // The selection spans (10, 10)-(20, 20); moved by (20, 0) its box has the bottom side from x =
    // 30 to 40 at y = 10, and the top side, drawn right to left, at y = 20.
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
    // The answer is registered before the key is pressed, because the dialog opens and closes
    // within the handling of the key. It keeps the proposed text and confirms it unchanged.
    dialoghi.RegistraProssimo([&](CWnd& w) {
        proposto = TestoControllo(w, IDC_FORMULA);
        CliccaControllo(w, IDOK);
    });
    Muovi(CPuntoXYZ(50, 50));
    a.Tasto(v, VK_END);
    EXPECT_EQ(proposto, "90");
    EXPECT_EQ(chiamate, 1);
    EXPECT_NEAR(angolo, M_PI / 2, 1e-12);
    // The original plus three copies.
    EXPECT_EQ(Presenti(doc).size(), 4u);
}

TEST_F(Modifica, RuotaDopoCentroERiferimentoFineProponeLAngoloDelRiferimentoEConfermatoRuotaDiZero)
{
    Selezionato(new CSegmento(CPuntoXYZ(100, 100), CPuntoXYZ(120, 100)));
    Avvia(ID_RUOTA);
    Clic(CPuntoXYZ(100, 100));
    Clic(CPuntoXYZ(110, 110));
    Muovi(CPuntoXYZ(100, 130));
    // Around the centre (100, 100) the cursor lies at 90 degrees and the reference (110, 110) at
    // 45, so the turn shown is 45.
    EXPECT_NEAR(G().ValoreCorrente, 45, 1e-9);
    DialoghiRegistrati dialoghi;
    CString proposto;
    dialoghi.RegistraProssimo([&](CWnd& w) {
        proposto = TestoControllo(w, IDC_FORMULA);
        CliccaControllo(w, IDOK);
    });
    a.Tasto(v, VK_END);
    EXPECT_EQ(proposto, "45");
    // The confirmed value is the direction of the destination, not an amount added to the
    // reference: 45 - 45 leaves no rotation.
    EXPECT_NEAR(angolo, 0, 1e-12);
}

TEST_F(Modifica, RuotaConUnTestoSelezionatoNonParte)
{
    Selezionato(new CTesto(10, 10, "abc", "Arial", 400, 0, 5));
    // Move is started first so that the refusal is visible: the rotation beeps once and the
    // running command stays.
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

// A group prepared by another command (a parametric figure, texts, a library block) follows the
// cursor: its extents box and its entities, held by the chosen reference point, not the selection.
TEST_F(Modifica, CentraTrascinaIlGruppoPreparatoNonLaSelezione)
{
    // The selection lies at y = 300, far from the group, so the text "300.0000" in a screen key
    // would betray that the selection was drawn.
    Selezionato(new CSegmento(CPuntoXYZ(300, 300), CPuntoXYZ(320, 300)));
    struct Caso
    {
        const char* nome;
        int massimo;
        int enti;
    };
    for (const Caso& c : {Caso{"entities drawn", 500, 2}, Caso{"over the limit: the box only", 1, 0}}) {
        SCOPED_TRACE(c.nome);
        v->schermo.clear();
        G().MaxEntiTracciati = c.massimo;
        G().SvuotaTrascinamento();
        // The two segments form an L with extents (0, 0)-(10, 4). Both are needed for the box to
        // have a height, and with a limit of one they exceed it.
        G().AggiungiATrascinamentoPunti(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)), 1);
        G().AggiungiATrascinamentoPunti(new CSegmento(CPuntoXYZ(10, 0), CPuntoXYZ(10, 4)), 1);
        G().RiavviaComando(true);
        G().AvviaComando(ID_CENTRA);
        G().ImpostaTrascinamento(1, nullptr);
        G().ScegliPuntoRiferimento(5, true, false);
        ASSERT_EQ(G().Comando, ID_CENTRA);
        // Held by its centre (5, 2): at the cursor (105, 102) the group lies at (100, 100)-(110, 104).
        Muovi(CPuntoXYZ(105, 102));
        EXPECT_EQ(EntiSulloSchermo(), c.enti);
        // The box is expected in both cases, with the entities or alone: its bottom side at y =
        // 100 and its top side at y = 104.
        EXPECT_EQ(v->schermo.count("linea 100.0000 100.0000 110.0000 100.0000 0.0000"), 1u);
        EXPECT_EQ(v->schermo.count("linea 110.0000 104.0000 100.0000 104.0000 0.0000"), 1u);
        for (const auto& [chiave, volte] : v->schermo) EXPECT_EQ(chiave.find("300.0000"), std::string::npos) << chiave;
        G().Esc();
    }
    // The group belongs to the shared command state, so it is emptied explicitly rather than left
    // for the next test.
    G().SvuotaTrascinamento();
}

TEST_F(Modifica, CentraPrendeIlRiferimentoDallaSelezioneEMuoviNonCopia)
{
    Selezionato(new CSegmento(CPuntoXYZ(10, 10), CPuntoXYZ(30, 10)));
    G().CopiaAbilitata = true;
    Muovi(CPuntoXYZ(5, 5));
    Avvia(ID_MUOVI);
    // The move command runs as the centre command with copying turned off, even though it was on
    // before the start.
    EXPECT_EQ(G().Comando, ID_CENTRA);
    EXPECT_FALSE(G().CopiaAbilitata);
    EXPECT_EQ(G().PassoIniziale, 0);
    // One click is enough: the reference point comes from the selection, so only the destination
    // is asked for.
    Clic(CPuntoXYZ(100, 100));
    EXPECT_EQ(chiamate, 1);
}

// A single character block moves along its line: "Solo X" on; any other selection leaves it.
TEST_F(Modifica, CentraDiUnCarattereSoloX)
{
    struct Caso
    {
        const char* nome;
        int tipo;
        bool altro;
        bool soloX;
    };
    const Caso casi[] = {
        {"character block", BLOCCO_CARATTERE, false, true},
        {"plain block", BLOCCO_SEMPLICE, false, false},
        {"character block and a segment", BLOCCO_CARATTERE, true, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The blocks of earlier cases stay in the document, still highlighted. Without clearing
        // them the second case would have two blocks selected; the refresh happens in Selezionato
        // below.
        for (INT_PTR l = 0; l < doc->livelli.GetSize(); ++l)
            for (INT_PTR i = 0; i < doc->livelli[l]->enti.GetSize(); ++i) doc->livelli[l]->enti[i]->Evidenzia(false);
        auto* b = new CBlocco("A", 0, 0);
        b->AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(3, 5)));
        b->Ricalcola();
        b->tipoBlocco = c.tipo;
        Selezionato(b);
        if (c.altro) Selezionato(new CSegmento(CPuntoXYZ(10, 10), CPuntoXYZ(30, 10)));
        // Both switches start opposite to what a character block needs, so the command itself must
        // change them; in the other cases they must come out as they went in.
        G().SoloX = false;
        G().SoloY = true;
        Avvia(ID_CENTRA);
        EXPECT_EQ(G().Comando, ID_CENTRA);
        EXPECT_EQ(G().SoloX, c.soloX);
        EXPECT_EQ(G().SoloY, !c.soloX);
        G().Esc();
    }
}

TEST_F(Modifica, ScalaDiUnaSelezioneLargaZeroColBaseAlCentroHaFattoreUno)
{
    // A vertical segment has width 0 and height 100, so a horizontal factor computed by plain
    // division would divide by zero.
    Selezionato(new CSegmento(CPuntoXYZ(50, 0), CPuntoXYZ(50, 100)));
    Avvia(32912);
    EXPECT_FALSE(G().SoloProporzionale);
    Clic(CPuntoXYZ(50, 50));
    Muovi(CPuntoXYZ(60, 100));
    for (const auto& [chiave, volte] : v->schermo) EXPECT_EQ(chiave.find("nan"), std::string::npos) << chiave;
    Clic(CPuntoXYZ(60, 100));
    // A factor is the distance from the base to the size point over the selection's size.
    // Vertically that is 50 / 100 = 0.5; horizontally 10 / 0 has no value, and 1 keeps the width.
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
    // The warning comes when the command starts, before any point is given.
    EXPECT_EQ(messaggi.Testi().size(), 1u);
    Clic(CPuntoXYZ(0, 0));
    Clic(CPuntoXYZ(200, 10));
    // The point asks for 200 / 100 = 2 across and 10 / 50 = 0.2 up; with proportional scaling the
    // 2 is used for both.
    EXPECT_DOUBLE_EQ(fx, 2);
    EXPECT_DOUBLE_EQ(fy, 2);
}

TEST_F(Modifica, ScalaColPuntoAllaPariDellaBaseScalaEntrambiILatiColFattoreDellAltro)
{
    // The selection is 100 x 50; the size point level with the base (same y, same x) gives one
    // factor 0, which must follow the other rather than flatten the selection.
    Selezionato(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(100, 50)));
    struct Caso
    {
        const char* nome;
        bool cerchio; // a circle selected too: proportional only
        CPuntoXYZ punto;
        double fattore;
    };
    // The points give 200 / 100 = 2, 150 / 50 = 3 and 100 / 50 = 2, with 0 on the other axis. The
    // circle case must stay last: the selection carries over between cases, and a circle selected
    // earlier would force proportional scaling on the others.
    for (const Caso& c : {Caso{"Stessa y", false, CPuntoXYZ(200, 0), 2}, Caso{"Stessa x", false, CPuntoXYZ(0, 150), 3},
                          Caso{"Stessa x, solo proporzionale", true, CPuntoXYZ(0, 100), 2}}) {
        SCOPED_TRACE(c.nome);
        MessaggiRegistrati messaggi;
        // The circle spans (40, 15)-(60, 35), inside the segment's box, so the selection remains
        // 100 x 50.
        if (c.cerchio) Selezionato(new CCerchio(CPuntoXYZ(50, 25), 10));
        chiamate = 0;
        Avvia(32912);
        EXPECT_EQ(G().SoloProporzionale, c.cerchio);
        Clic(CPuntoXYZ(0, 0));
        Clic(c.punto);
        ASSERT_EQ(chiamate, 1);
        EXPECT_DOUBLE_EQ(fx, c.fattore);
        EXPECT_DOUBLE_EQ(fy, c.fattore);
        G().Esc();
    }
}

// The scale dialog: what it shows, and the factors and switch typed (none: Cancel).
struct RispostaCalcolatrice
{
    const char* fattoreX;
    const char* fattoreY;
    // The state wanted for the switch, not a request to click it.
    bool opzione;
};

// Only registers the answer; it runs when the dialog opens. The lambda copies the pointers, not
// what they point to, so the answer and the three results must outlive the dialog. The results are
// untouched if no dialog appears.
void RispondiCalcolatrice(DialoghiRegistrati& dialoghi, const RispostaCalcolatrice* r, CString* larghezza,
                          CString* altezza, bool* opzioneAbilitata)
{
    dialoghi.Registra(IDD_CALCOLATRICE, [=](CWnd& w) {
        *larghezza = TestoControllo(w, IDC_LARGHEZZA);
        *altezza = TestoControllo(w, IDC_ALTEZZA);
        *opzioneAbilitata = w.GetDlgItem(IDC_OPZIONE)->IsWindowEnabled();
        if (!r) {
            CliccaControllo(w, IDCANCEL);
            return;
        }
        // Proportional is switched off before the factors are typed, so that X and Y can differ,
        // as in 2 and 3.
        if (w.IsDlgButtonChecked(IDC_PROPORZIONALE) == BST_CHECKED) CliccaControllo(w, IDC_PROPORZIONALE);
        ImpostaTestoControllo(w, IDC_FATTORE_X, r->fattoreX);
        ImpostaTestoControllo(w, IDC_FATTORE_Y, r->fattoreY);
        // A click toggles the box, so it is made only when the current state differs from the
        // wanted one.
        if ((w.IsDlgButtonChecked(IDC_OPZIONE) == BST_CHECKED) != r->opzione) CliccaControllo(w, IDC_OPZIONE);
        CliccaControllo(w, IDOK);
    });
}

TEST_F(Modifica, ScalaSenzaSelezioneApreLaCalcolatriceSuiDuePunti)
{
    const RispostaCalcolatrice due{"2", "3", false};
    struct Caso
    {
        const char* nome;
        const RispostaCalcolatrice* risposta;
        int chiamate;
    };
    for (const Caso& c : {Caso{"OK", &due, 1}, Caso{"Annulla", nullptr, 0}}) {
        SCOPED_TRACE(c.nome);
        chiamate = 0;
        Avvia(32912);
        DialoghiRegistrati dialoghi;
        CString larghezza, altezza;
        // Starts true so that the false expected below can only have been written by the dialog's
        // answer.
        bool abilitata = true;
        RispondiCalcolatrice(dialoghi, c.risposta, &larghezza, &altezza, &abilitata);
        Clic(CPuntoXYZ(10, 20));
        Clic(CPuntoXYZ(40, 60));
        // The dialog's sizes are the differences between the two points, 40 - 10 and 60 - 20; the
        // first point becomes the base of the scaling.
        EXPECT_EQ(larghezza, "30");
        EXPECT_EQ(altezza, "40");
        EXPECT_FALSE(abilitata);
        EXPECT_EQ(chiamate, c.chiamate);
        if (c.chiamate) {
            EXPECT_DOUBLE_EQ(fx, 2);
            EXPECT_DOUBLE_EQ(fy, 3);
            EXPECT_DOUBLE_EQ(base.x, 10);
            EXPECT_DOUBLE_EQ(base.y, 20);
            EXPECT_TRUE(passoAperto);
        }
        // Holds for Cancel as well as OK: no undo step stays open and the points given are
        // forgotten, so the command is ready for a new pair.
        EXPECT_FALSE(doc->annulla.IsOpen());
        EXPECT_EQ(G().PassiDati(), 0);
        G().Esc();
    }
}

TEST_F(Modifica, ScalaColTastoFineSulleMisureDellaSelezione)
{
    // Nothing selected: a beep, no dialog.
    {
        Avvia(32912);
        // The count of beeps is cumulative, so only the difference across the key press matters.
        const int beep = Beep();
        a.Tasto(v, VK_END);
        EXPECT_EQ(Beep() - beep, 1);
        EXPECT_EQ(chiamate, 0);
        G().Esc();
    }
    Selezionato(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(100, 50)));
    const RispostaCalcolatrice risposta{"1.5", "0.5", false};
    struct Caso
    {
        const char* nome;
        bool basePrima; // the base point given before the key
        double bx, by;
    };
    // Without a base point the centre of the 100 x 50 selection, (50, 25), is used; a point
    // clicked first takes its place.
    for (const Caso& c : {Caso{"Centro della selezione", false, 50, 25}, Caso{"Base data", true, 5, 5}}) {
        SCOPED_TRACE(c.nome);
        chiamate = 0;
        Avvia(32912);
        if (c.basePrima) Clic(CPuntoXYZ(5, 5));
        DialoghiRegistrati dialoghi;
        CString larghezza, altezza;
        bool abilitata = true;
        RispondiCalcolatrice(dialoghi, &risposta, &larghezza, &altezza, &abilitata);
        // The cursor is placed away from both expected bases: neither the base nor the sizes in
        // the dialog may come from it.
        Muovi(CPuntoXYZ(70, 70));
        a.Tasto(v, VK_END);
        EXPECT_EQ(larghezza, "100");
        EXPECT_EQ(altezza, "50");
        // Without a dimension selected the switch stays off.
        EXPECT_FALSE(abilitata);
        ASSERT_EQ(chiamate, 1);
        EXPECT_DOUBLE_EQ(fx, 1.5);
        EXPECT_DOUBLE_EQ(fy, 0.5);
        EXPECT_DOUBLE_EQ(base.x, c.bx);
        EXPECT_DOUBLE_EQ(base.y, c.by);
        EXPECT_FALSE(opzione);
        EXPECT_TRUE(passoAperto);
        EXPECT_FALSE(doc->annulla.IsOpen());
        EXPECT_EQ(G().PassiDati(), 0);
        G().Esc();
    }
}

TEST_F(Modifica, ScalaConUnBloccoDiArchiSoloProporzionale)
{
    auto* b = new CBlocco("B", 0, 0);
    b->AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)));
    // The arc sits in a block inside the block, so looking only at the outer block's direct
    // entities would miss it and leave the factors free.
    auto* interno = new CBlocco("I", 0, 0);
    interno->AggiungiEnte(new CArco(CPuntoXYZ(0, 0), 5, 0, M_PI));
    interno->Ricalcola();
    b->AggiungiEnte(interno);
    b->Ricalcola();
    Selezionato(b);
    MessaggiRegistrati messaggi;
    Avvia(32912);
    EXPECT_TRUE(G().SoloProporzionale);
    EXPECT_EQ(messaggi.Testi().size(), 1u);
    G().Esc();
    // A block of segments only: both factors free.
    b->Evidenzia(false);
    auto* segmenti = new CBlocco("S", 0, 0);
    segmenti->AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(10, 5)));
    segmenti->Ricalcola();
    Selezionato(segmenti);
    Avvia(32912);
    EXPECT_FALSE(G().SoloProporzionale);
    EXPECT_EQ(messaggi.Testi().size(), 1u);
}

TEST_F(Modifica, SpostaERuotaMostranoLaCorniceDelloSfondo)
{
    bool visibile = false;
    // Returns the corners of a 100 x 50 frame and reports its visibility separately. The lambda
    // refers to the local flag, so each case can change it without installing the operation again.
    OperazioniCatalogo().corniceSfondo = [&](CVantrelDoc*, CPuntoXYZ* q, bool& mostrato) {
        q[0] = CPuntoXYZ(0, 0);
        q[1] = CPuntoXYZ(100, 0);
        q[2] = CPuntoXYZ(100, 50);
        q[3] = CPuntoXYZ(0, 50);
        mostrato = visibile;
        return true;
    };
    // The frame's top side moved by (10, 20), or turned 90 degrees about the origin.
    const std::string spostato = "linea 110.0000 70.0000 10.0000 70.0000 0.0000";
    // A quarter turn takes (x, y) to (-y, x), so the top side from (100, 50) to (0, 50) becomes
    // (-50, 100) to (-50, 0).
    const std::string ruotato = "linea -50.0000 100.0000 -50.0000 0.0000 0.0000";
    // Runs one command up to its preview and tells whether the moved frame was drawn. The rotation
    // needs one more click, the reference at 0 degrees, before the cursor at 90 degrees; the
    // screen is read before Esc leaves the command.
    auto mostra = [&](int id) {
        v->schermo.clear();
        Avvia(id);
        Clic(CPuntoXYZ(0, 0));
        if (id == ID_RUOTA) Clic(CPuntoXYZ(10, 0));
        Muovi(id == ID_RUOTA ? CPuntoXYZ(0, 10) : CPuntoXYZ(10, 20));
        const bool c = v->schermo.count(id == ID_RUOTA ? ruotato : spostato) > 0;
        G().Esc();
        G().Esc();
        return c;
    };
    struct Caso
    {
        const char* nome;
        bool selezione, visibile, cornice;
    };
    // With nothing selected the frame is previewed even when the background is hidden; once
    // something is selected it appears only if the background is shown.
    for (const Caso& c : {Caso{"Nessuna selezione", false, false, true}, Caso{"Selezione, sfondo nascosto", true, false, false},
                          Caso{"Selezione, sfondo mostrato", true, true, true}}) {
        SCOPED_TRACE(c.nome);
        for (CEnte* e : Presenti(doc)) e->Cancella(true);
        if (c.selezione) Selezionato(new CSegmento(CPuntoXYZ(200, 200), CPuntoXYZ(220, 200)));
        // Needed for the case without a selection, where Selezionato is not called and the refresh
        // must still drop the entities just erased.
        doc->AggiornaSelezione(false);
        visibile = c.visibile;
        EXPECT_EQ(mostra(ID_SPOSTA), c.cornice);
        EXPECT_EQ(mostra(ID_RUOTA), c.cornice);
    }
}

} // namespace
