// The array dialog 886: defaults without saved settings, "Incastro" on one axis only, "Crea"
// disabled without directions, one direction with rapids, what OK saves.
#include <gtest/gtest.h>

#include "construction/DialogoMatrice.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/ProvaDialoghi.h"

namespace {

// Drives the array dialog through its controls and checks both the members it leaves and the
// settings it stores. A test registers a handler for the dialog, then calls DoModal; the handler
// runs on the open window, checks and clicks, and closes it with OK or Cancel. The state shared
// between dialog and test is the "Matrice" section of the profile, so it is emptied before and
// after a test. Handlers must be registered before DoModal, and settings meant to be loaded must
// be written before it too.
class Matrice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        profilo.SetRegistryKey("ProvaMatrice");
        Pulisci();
    }
    void TearDown() override { Pulisci(); }
    void Pulisci()
    {
        // A null value deletes the entry instead of storing an empty one, so the dialog falls back
        // to its defaults. A setting added to the dialog needs its key here, or it leaks from one
        // test to the next.
        for (const char* k : {"Direzioni", "MirrorOX", "MirrorOY", "MirrorVX", "MirrorVY", "RipetizioniX", "RipetizioniY",
                              "Angolo", "PassoX", "PassoY", "DistanzaX", "DistanzaY", "Collisione", "Rapidi"})
            profilo.WriteProfileString("Matrice", k, nullptr);
    }
    static bool Acceso(CWnd& w, int id) { return static_cast<CDialog&>(w).IsDlgButtonChecked(id) == BST_CHECKED; }
    static bool Abilitato(CWnd& w, int id) { return w.GetDlgItem(id)->IsWindowEnabled(); }
    CProfiloApplicazione profilo{"Vantrel"};
};

} // namespace

TEST_F(Matrice, ValoriPredefinitiESalvataggio)
{
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(IDD_MATRICE, [](CWnd& w) {
        EXPECT_TRUE(Acceso(w, IDC_MATRICE_SU));
        EXPECT_TRUE(Acceso(w, IDC_MATRICE_SINISTRA));
        EXPECT_FALSE(Acceso(w, IDC_MATRICE_DESTRA));
        EXPECT_FALSE(Acceso(w, IDC_MATRICE_GIU));
        EXPECT_TRUE(Acceso(w, IDC_MATRICE_PASSO_X));
        EXPECT_TRUE(Acceso(w, IDC_MATRICE_PASSO_Y));
        EXPECT_FALSE(Acceso(w, IDC_MATRICE_MIRROR_OX));
        EXPECT_EQ(TestoControllo(w, IDC_MATRICE_RIPETIZIONI_X), "0");
        EXPECT_FALSE(w.GetDlgItem(IDC_MATRICE_RAPIDI)->IsWindowVisible());
        EXPECT_TRUE(Abilitato(w, IDOK));
        SalvaImmagineFinestra(w, "matrice_886.png");
        // Not a number: the member ends up 0, while the text is saved as typed, as checked after
        // DoModal.
        ImpostaTestoControllo(w, IDC_MATRICE_RIPETIZIONI_X, "tre");
        ImpostaTestoControllo(w, IDC_MATRICE_RIPETIZIONI_Y, "4");
        ImpostaTestoControllo(w, IDC_MATRICE_DISTANZA_X, "12.5");
        CliccaControllo(w, IDC_MATRICE_INCASTRO_X);
        CliccaControllo(w, IDOK);
    });
    CDialogoMatrice d;
    ASSERT_EQ(d.DoModal(), IDOK);
    // Directions add up as bits: up and left, the two defaults, give 9, while right alone gives 2
    // in the last test.
    EXPECT_EQ(d.direzioni, 9);
    EXPECT_EQ(d.ripetizioniX, 0);
    EXPECT_EQ(d.ripetizioniY, 4);
    EXPECT_EQ(d.distanzaX, 12.5);
    // 2 is the value of "Incastro", chosen by the click on the X axis in the handler.
    EXPECT_EQ(d.passoX, 2);
    EXPECT_EQ(profilo.GetProfileString("Matrice", "RipetizioniX", ""), "tre");
    EXPECT_EQ(profilo.GetProfileString("Matrice", "DistanzaX", ""), "12.5");
    // The -1 default tells a missing entry from a stored one; the cast is needed because
    // GetProfileInt returns an unsigned value.
    EXPECT_EQ(static_cast<int>(profilo.GetProfileInt("Matrice", "PassoX", -1)), 2);
}

TEST_F(Matrice, IncastroSuUnAsseSoloECreaSenzaDirezioni)
{
    // Both axes are saved as "Incastro", a pair the dialog does not accept: on loading Y keeps it
    // and X falls back to "Quadrotto".
    profilo.WriteProfileInt("Matrice", "PassoX", 2);
    profilo.WriteProfileInt("Matrice", "PassoY", 2);
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(IDD_MATRICE, [](CWnd& w) {
        EXPECT_TRUE(Acceso(w, IDC_MATRICE_QUADROTTO_X));
        EXPECT_TRUE(Acceso(w, IDC_MATRICE_INCASTRO_Y));
        // Choosing it on X takes it away from Y, so the last axis clicked wins.
        CliccaControllo(w, IDC_MATRICE_INCASTRO_X);
        EXPECT_TRUE(Acceso(w, IDC_MATRICE_INCASTRO_X));
        EXPECT_TRUE(Acceso(w, IDC_MATRICE_QUADROTTO_Y));
        // Every direction off: nothing to make.
        CliccaControllo(w, IDC_MATRICE_SU);
        // Up and left were the two directions on by default, so after this click none is left and
        // OK and both repetition fields go grey.
        CliccaControllo(w, IDC_MATRICE_SINISTRA);
        EXPECT_FALSE(Abilitato(w, IDOK));
        EXPECT_FALSE(Abilitato(w, IDC_MATRICE_RIPETIZIONI_X));
        EXPECT_FALSE(Abilitato(w, IDC_MATRICE_RIPETIZIONI_Y));
        // The inversion turns all four on.
        CliccaControllo(w, IDC_MATRICE_INVERTI);
        EXPECT_TRUE(Abilitato(w, IDOK));
        EXPECT_FALSE(Abilitato(w, IDC_MATRICE_RAPIDI));
        CliccaControllo(w, IDCANCEL);
    });
    CDialogoMatrice d;
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    // Cancel writes nothing.
    EXPECT_EQ(static_cast<int>(profilo.GetProfileInt("Matrice", "Direzioni", -1)), -1);
}

TEST_F(Matrice, ConIRapidiUnaDirezioneSola)
{
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(IDD_MATRICE, [](CWnd& w) {
        EXPECT_TRUE(w.GetDlgItem(IDC_MATRICE_RAPIDI)->IsWindowVisible());
        // With rapids enabled a click replaces the choice instead of adding to it: up and left go
        // off, and direzioni ends as 2 rather than 11.
        CliccaControllo(w, IDC_MATRICE_DESTRA);
        EXPECT_TRUE(Acceso(w, IDC_MATRICE_DESTRA));
        EXPECT_FALSE(Acceso(w, IDC_MATRICE_SU));
        EXPECT_FALSE(Acceso(w, IDC_MATRICE_SINISTRA));
        EXPECT_TRUE(Abilitato(w, IDC_MATRICE_RAPIDI));
        CliccaControllo(w, IDOK);
    });
    CDialogoMatrice d;
    // Must be set before DoModal, since the handler already expects the rapids box to be visible;
    // without it the first test finds the box hidden.
    d.rapidiAbilitati = true;
    ASSERT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.direzioni, 2);
    // The box was not clicked and nothing was saved, so 1 is the default.
    EXPECT_EQ(d.rapidi, 1);
}
