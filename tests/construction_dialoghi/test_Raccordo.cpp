// The corner fillet question 490: the preview arc, a fillet too short to make, the radius typed,
// stepped and held, "Si, tutti" with and without "Interrompi su errore", what closing saves.
#include <gtest/gtest.h>

#include <cmath>

#include "construction/DialogoRaccordo.h"
#include "entities/CSegmento.h"
#include "geometry/CScala.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/ProvaDialoghi.h"

namespace {

// Stands in for the drawing view so that the fillet question can run without a real one, counting
// the previews drawn and the redraws requested. The fixture ties a dialog to this view, to two
// segments meeting at a right angle and to a radius, all by pointer, so a test changes the input
// by assigning the member and sees the dialog's edits at once. Tests either call CalcolaAnteprima
// directly or go through Esegui, which opens the dialog only when the stored answer does not
// settle the matter. Handlers for the expected windows are registered before Esegui.
class VistaRaccordoProva : public CVistaRaccordo
{
public:
    CScala& Scala() override { return scala; }
    void EvidenziaEnte(CEnte* ente, int) override { ++disegni; ultimoTipo = ente->geometria.tipo; }
    void Invalida() override { ++invalidazioni; }
    CScala scala{0, 0, 1};
    // Drawing and erasing a preview both pass through EvidenziaEnte, so an erased preview counts
    // two in disegni.
    int disegni = 0, invalidazioni = 0, ultimoTipo = 0;
};

class Raccordo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        profilo.SetRegistryKey("ProvaRaccordo");
        // Removes the saved choice so the dialog starts from its default, which is checked on.
        profilo.WriteProfileString("MakeUpWindow", "StopSuErrore", nullptr);
        dialogo.vista = &vista;
        dialogo.ente1 = &primo;
        dialogo.ente2 = &secondo;
        dialogo.raggio = &raggio;
    }
    void TearDown() override { profilo.WriteProfileString("MakeUpWindow", "StopSuErrore", nullptr); }
    static bool Abilitato(CWnd& w, int id) { return w.GetDlgItem(id)->IsWindowEnabled(); }

    CProfiloApplicazione profilo{"Vantrel"};
    // The corner at the origin: in from the left, out upwards.
    CSegmento primo{-100, 0, 0, 0, 0, 0};
    CSegmento secondo{0, 0, 0, 0, 100, 0};
    double raggio = 10;
    VistaRaccordoProva vista;
    // Declared last, so it is destroyed before the view, entities and radius it points to.
    CDialogoRaccordo dialogo;
};

} // namespace

TEST_F(Raccordo, AnteprimaPerRaggio)
{
    // The smallest accepted radius lies between the two middle cases: 0.0002 makes a fillet,
    // 0.0001 does not.
    struct Caso
    {
        double raggio;
        bool valido;
    } casi[] = {{10, true}, {0.5, true}, {0.0002, true}, {0.0001, false}, {0, false}};
    for (const Caso& c : casi) {
        raggio = c.raggio;
        dialogo.CalcolaAnteprima();
        EXPECT_EQ(static_cast<bool>(dialogo.raccordoValido), c.valido) << c.raggio;
        EXPECT_FALSE(dialogo.tangenza);
        if (c.valido) {
            // The arc touches both sides of the corner, so its centre is one radius left and one
            // up, and it spans a quarter turn: radius 10 gives centre (-10, 10) and length 15.708.
            EXPECT_NEAR(dialogo.arco.geometria.xc, -c.raggio, 1e-9);
            EXPECT_NEAR(dialogo.arco.geometria.yc, c.raggio, 1e-9);
            EXPECT_NEAR(dialogo.arco.geometria.lunghezza, c.raggio * M_PI / 2, 1e-9);
        }
    }
}

TEST_F(Raccordo, SiTuttiSenzaChiedere)
{
    DialoghiRegistrati dialoghi;
    // The answer "Si, tutti" is already given, so Esegui decides by itself: yes for radius 10, no
    // for 0.0001, with no window opened.
    dialogo.esito = ESITO_RACCORDO_TUTTI;
    dialogo.stopSuErrore = 0;
    EXPECT_EQ(dialogo.Esegui(), ESITO_RACCORDO_SI);
    raggio = 0.0001;
    EXPECT_EQ(dialogo.Esegui(), ESITO_RACCORDO_NO);
    EXPECT_TRUE(dialoghi.Aperti().empty());
    // With "Interrompi su errore" the corner that cannot be made is shown.
    dialogo.stopSuErrore = 1;
    dialoghi.Registra(IDD_RACCORDO, [](CWnd& w) {
        EXPECT_FALSE(Abilitato(w, IDOK));
        EXPECT_FALSE(Abilitato(w, IDC_RACCORDO_SI_TUTTI));
        CliccaControllo(w, IDC_RACCORDO_NO);
    });
    EXPECT_EQ(dialogo.Esegui(), ESITO_RACCORDO_NO);
    // One window in all: the two calls before "Interrompi su errore" was set opened none.
    EXPECT_EQ(dialoghi.Aperti().size(), 1u);
}

TEST_F(Raccordo, RaggioScrittoEPassi)
{
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(IDD_RACCORDO, [this](CWnd& w) {
        EXPECT_EQ(TestoControllo(w, IDC_RACCORDO_RAGGIO), "10");
        EXPECT_TRUE(static_cast<CDialog&>(w).IsDlgButtonChecked(IDC_RACCORDO_STOP) == BST_CHECKED);
        EXPECT_TRUE(Abilitato(w, IDOK));
        EXPECT_EQ(TestoControllo(w, IDC_RACCORDO_TITOLO), "Creo un raccordo di raggio :");
        SalvaImmagineFinestra(w, "raccordo_490.png");
        ImpostaTestoControllo(w, IDC_RACCORDO_RAGGIO, "abc");
        EXPECT_EQ(TestoControllo(w, IDC_RACCORDO_ECO), "???");
        EXPECT_EQ(raggio, 10);
        // The field takes expressions, and the result reaches the caller's radius while typing,
        // before any OK.
        ImpostaTestoControllo(w, IDC_RACCORDO_RAGGIO, "2*3");
        EXPECT_EQ(TestoControllo(w, IDC_RACCORDO_ECO), "6");
        EXPECT_EQ(raggio, 6);
        CliccaControllo(w, IDC_RACCORDO_SU);
        EXPECT_EQ(raggio, 7);
        // Held down from 0.3: stops at 0, a fillet that cannot be made.
        ImpostaTestoControllo(w, IDC_RACCORDO_RAGGIO, "0.3");
        CliccaControllo(w, IDC_RACCORDO_GIU);
        EXPECT_NEAR(raggio, 0.2, 1e-12);
        // Timer 3 repeats the down step. From 0.2 two repeats reach zero and the other three must
        // stay there, exactly 0 and not slightly negative.
        for (int k = 0; k < 5; ++k) w.SendMessage(WM_TIMER, 3, 0);
        EXPECT_EQ(raggio, 0);
        EXPECT_FALSE(Abilitato(w, IDOK));
        // Held up from 0: 0.1 steps below 1, then 10.0 once more than nine repeats are counted.
        CliccaControllo(w, IDC_RACCORDO_SU);
        EXPECT_NEAR(raggio, 0.1, 1e-12);
        // Timer 2 repeats the up step: the click gave 0.1 and nine repeats of 0.1 bring it to 1.0.
        for (int k = 0; k < 9; ++k) w.SendMessage(WM_TIMER, 2, 0);
        EXPECT_NEAR(raggio, 1.0, 1e-9);
        // Past nine repeats the step is 10, so these two go from 1 to 11 and then to 21.
        w.SendMessage(WM_TIMER, 2, 0);
        w.SendMessage(WM_TIMER, 2, 0);
        EXPECT_NEAR(raggio, 21.0, 1e-9);
        EXPECT_EQ(TestoControllo(w, IDC_RACCORDO_RAGGIO), "21");
        EXPECT_TRUE(Abilitato(w, IDOK));
        // Switches "Interrompi su errore" off; the 0 must reach both the member and the profile on
        // closing.
        CliccaControllo(w, IDC_RACCORDO_STOP);
        CliccaControllo(w, IDC_RACCORDO_SI_TUTTI);
    });
    EXPECT_EQ(dialogo.Esegui(), ESITO_RACCORDO_SI);
    EXPECT_EQ(dialogo.esito, ESITO_RACCORDO_TUTTI);
    EXPECT_EQ(dialogo.stopSuErrore, 0);
    EXPECT_EQ(static_cast<int>(profilo.GetProfileInt("MakeUpWindow", "StopSuErrore", -1)), 0);
    EXPECT_EQ(vista.invalidazioni, 1);
    // Preview drawn and erased as often.
    EXPECT_EQ(vista.disegni % 2, 0);
}

TEST_F(Raccordo, FineEdEscape)
{
    DialoghiRegistrati dialoghi;
    // Two handlers for the same dialog are used in order of registration: the first Esegui is
    // closed by the button, the second by the key.
    dialoghi.Registra(IDD_RACCORDO, [](CWnd& w) { CliccaControllo(w, IDCANCEL); });
    dialoghi.Registra(IDD_RACCORDO, [](CWnd& w) { PremiTasto(w, VK_ESCAPE); });
    EXPECT_EQ(dialogo.Esegui(), ESITO_RACCORDO_FINE);
    EXPECT_EQ(dialogo.Esegui(), ESITO_RACCORDO_FINE);
}

TEST_F(Raccordo, PuntoDiTangenza)
{
    // An arc that touches the incoming line at (-50, 0), away from the corner.
    CArco tocca(CPuntoXYZ(-50, 50, 0), 50, 0, M_PI / 2);
    dialogo.ente2 = &tocca;
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(IDD_RACCORDO, [](CWnd& w) {
        // Moving the tangent point needs no radius, so the step button is hidden and the field
        // disabled, yet OK stays available.
        EXPECT_FALSE(w.GetDlgItem(IDC_RACCORDO_SU)->IsWindowVisible());
        EXPECT_EQ(TestoControllo(w, IDC_RACCORDO_TITOLO), "Sposto il punto di tangenza");
        EXPECT_FALSE(Abilitato(w, IDC_RACCORDO_RAGGIO));
        EXPECT_TRUE(Abilitato(w, IDOK));
        CliccaControllo(w, IDOK);
    });
    EXPECT_EQ(dialogo.Esegui(), ESITO_RACCORDO_SI);
    EXPECT_TRUE(dialogo.tangenza);
    EXPECT_NEAR(dialogo.puntoTangenza[0], -50, 1e-6);
    EXPECT_NEAR(dialogo.puntoTangenza[1], 0, 1e-6);
    // Seen from the arc's centre (-50, 50), the point (-50, 0) is straight below, at three
    // quarters of a turn, about 4.712.
    EXPECT_NEAR(dialogo.angolo2, 3 * M_PI / 2, 1e-6);
    // Two marker circles, drawn and erased.
    EXPECT_EQ(vista.disegni, 4);
}

TEST_F(Raccordo, RiapreDoveLasciato)
{
    CRect lasciato;
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(IDD_RACCORDO, [&lasciato](CWnd& w) {
        CRect r;
        w.GetWindowRect(&r);
        // The shift makes the position differ from the one the dialog opened at, so a second
        // opening at the default place would fail the test.
        w.MoveWindow(r.left + 37, r.top + 23, r.Width(), r.Height(), TRUE);
        w.GetWindowRect(&lasciato);
        CliccaControllo(w, IDC_RACCORDO_NO);
    });
    CRect riaperto;
    dialoghi.Registra(IDD_RACCORDO, [&riaperto](CWnd& w) {
        w.GetWindowRect(&riaperto);
        CliccaControllo(w, IDC_RACCORDO_NO);
    });
    EXPECT_EQ(dialogo.Esegui(), ESITO_RACCORDO_NO);
    EXPECT_EQ(dialogo.Esegui(), ESITO_RACCORDO_NO);
    EXPECT_EQ(riaperto.TopLeft(), lasciato.TopLeft());
    // A null key deletes the whole section, window position included; TearDown removes just one
    // entry of it.
    profilo.WriteProfileString("MakeUpWindow", nullptr, nullptr);
}
