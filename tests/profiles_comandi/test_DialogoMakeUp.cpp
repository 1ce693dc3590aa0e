// The make-up dialog of one profile: nothing changes without "Applica", an applied result replaces
// the profile in one step, the enabling rules, and a picture of the dialog with its preview.
#include "SupportoComandiProfili.h"
#include "platform/ui/ProvaDialoghi.h"
#include "profiles/CProfilo.h"
#include "profiles/edit/DialoghiProfili.h"

namespace {

// Runs the make-up dialog on a rectangle with one side in two pieces and compares the drawing
// before and after. The fixture draws the rectangle and keeps its profile; a handler registered
// for the dialog then presses the buttons while MakeUpProfilo waits. The result of that call tells
// whether a change was applied, and the dump or the live segments must agree with it.
struct DialogoMakeUp : DisegnoComandi
{
    // A 100 × 50 rectangle whose bottom side is drawn in two aligned pieces.
    void Profilo()
    {
        Segmento(0, 0, 40, 0);
        Segmento(40, 0, 100, 0);
        Segmento(100, 0, 100, 50);
        Segmento(100, 50, 0, 50);
        Segmento(0, 50, 0, 0);
        ASSERT_TRUE(doc.CostruisciProfilo(Vivi()[0], nullptr, nullptr, profilo, 0.01, -1, false, false, 0, false, false));
    }
    // The profile is emptied while the drawing it was built from is still there, before the base
    // class tears down.
    void TearDown() override
    {
        profilo.RemoveAll();
        DisegnoComandi::TearDown();
    }
    CProfilo profilo;
};

TEST_F(DialogoMakeUp, EsciSenzaApplicaNonCambiaNulla)
{
    Profilo();
    const std::string prima = Dump();
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(IDD_MAKEUP, [](CWnd& w) {
        EXPECT_EQ(TestoControllo(w, IDC_MU_SEGMENTI), "5");
        EXPECT_EQ(TestoControllo(w, IDC_MU_TOTALE), "5");
        // The perimeter is 2 × (100 + 50) = 300 drawing units, shown divided by 1000.
        EXPECT_EQ(TestoControllo(w, IDC_MU_PERIMETRO), "0.300");
        EXPECT_FALSE(w.GetDlgItem(IDC_MU_APPLICA)->IsWindowEnabled());
        CliccaControllo(w, IDC_MU_CALCOLA);
        CliccaControllo(w, IDCANCEL);
    });
    EXPECT_FALSE(Comando([&] { return doc.MakeUpProfilo(profilo, 0.001, 0.001); }));
    EXPECT_EQ(Dump(), prima);

    // Here a result is applied and then restored before leaving, so the call must answer false
    // just as if nothing had been applied.
    dialoghi.Registra(IDD_MAKEUP, [](CWnd& w) {
        CliccaControllo(w, IDC_MU_CALCOLA);
        CliccaControllo(w, IDC_MU_APPLICA);
        CliccaControllo(w, IDC_MU_RIPRISTINA);
        CliccaControllo(w, IDCANCEL);
    });
    EXPECT_FALSE(Comando([&] { return doc.MakeUpProfilo(profilo, 0.001, 0.001); }));
    EXPECT_EQ(Dump(), prima);
}

TEST_F(DialogoMakeUp, ApplicaSostituisceInUnPasso)
{
    Profilo();
    doc.coloriSfondo.sfondo0 = 0xFFFFFF;
    const std::string prima = Dump();
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(IDD_MAKEUP, [](CWnd& w) {
        CliccaControllo(w, IDC_MU_CALCOLA);
        EXPECT_EQ(TestoControllo(w, IDC_MU_DSEGMENTI), "-1") << "the two aligned pieces joined";
        EXPECT_EQ(TestoControllo(w, IDC_MU_DARCHI), "=");
        // Joining aligned pieces takes the segments from 5 to 4 but leaves the length alone, so
        // the perimeter reads the same as before.
        EXPECT_EQ(TestoControllo(w, IDC_MU_PERIMETRO_DOPO), "0.300");
        EXPECT_TRUE(w.GetDlgItem(IDC_MU_APPLICA)->IsWindowEnabled());
        SalvaImmagineFinestra(w, "dialogo_makeup.png");
        CliccaControllo(w, IDC_MU_APPLICA);
        EXPECT_FALSE(w.GetDlgItem(IDC_MU_APPLICA)->IsWindowEnabled());
        // Leaving through Cancel does not take back what was applied: the call still answers true.
        CliccaControllo(w, IDCANCEL);
    });
    EXPECT_TRUE(Comando([&] { return doc.MakeUpProfilo(profilo, 0.001, 0.001); }));
    EXPECT_EQ(Vivi(ENTE_SEGMENTO).size(), 4u);
    EXPECT_NE(Trova(ENTE_SEGMENTO, 0, 0, 100, 0, 1e-9), nullptr);
    AnnullaInUnPasso(prima);
}

TEST_F(DialogoMakeUp, Abilitazioni)
{
    Profilo();
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(IDD_MAKEUP, [](CWnd& w) {
        EXPECT_TRUE(w.GetDlgItem(IDC_MU_CERCHI)->IsWindowEnabled());
        CliccaControllo(w, IDC_MU_ALLINEATI);
        EXPECT_FALSE(w.GetDlgItem(IDC_MU_CERCHI)->IsWindowEnabled());
        // Two clicks on the same control check both ways of the rule: the first disables the angle
        // field, the second enables it again.
        CliccaControllo(w, IDC_MU_TANGENZE);
        EXPECT_FALSE(w.GetDlgItem(IDC_MU_ANGOLO)->IsWindowEnabled());
        CliccaControllo(w, IDC_MU_TANGENZE);
        EXPECT_TRUE(w.GetDlgItem(IDC_MU_ANGOLO)->IsWindowEnabled());
        CliccaControllo(w, IDCANCEL);
    });
    EXPECT_FALSE(doc.MakeUpProfilo(profilo, 0.001, 0.001));
}

} // namespace
