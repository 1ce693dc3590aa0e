// The V-bit parameters dialog: the limit depth, the refusal of a deeper cut, the layer choice and
// the profile section with a comma separator.
#include <gtest/gtest.h>

#include "document/CVantrelDoc.h"
#include "engraving/DialogoParametriIncisione.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Livelli.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "support/Messaggi.h"

namespace {
// Runs the V-bit dialog without a user and checks its two numeric helpers directly. A dialog test
// fills the object's members, registers a lambda for dialog 271 and calls DoModal, during which
// the lambda works on the open window; registration therefore comes first. The lambdas type into
// 1004 (angle), 1022 (radius) and 1005 (depth), then end with a click that closes the dialog.
// Results are read from the controls, the recorded messages, the profile, or the members after
// DoModal returns.
CString Testo(CWnd& d, int id)
{
    CString t;
    d.GetDlgItemText(id, t);
    return t;
}

// The id must belong to a control of the dialog, since the pointer is used directly.
bool Abilitato(CWnd& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }

// Built afresh for each TEST_F, so messages, dialog handlers and document layers do not carry over
// between tests.
class DialogoVBit : public ::testing::Test
{
protected:
    DialogoVBit()
    {
        app.SetRegistryKey("Fendra");
        // A null entry name deletes the whole section, so values saved by an earlier test cannot
        // be recovered here. The registry key is set first so that the deletion acts under it.
        app.WriteProfileString("Incisione", nullptr, nullptr);
        doc.disegnoModello = false;
        PreparaLivelli(doc, 12);
    }
    CProfiloApplicazione app{"Vantrel"};
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    CVantrelDoc doc;
};
} // namespace

// The valid rows follow -raggio / tan(angolo / 2): 5 and 60 give -5 / tan(30°) = -8.660254. An
// angle of 1 is accepted and 0.5 is not; radius 0 is valid, with limit 0.
TEST(ParametriVBit, ProfonditaLimite)
{
    const struct
    {
        double raggio, angolo;
        bool valida;
        double limite;
    } casi[] = {
        {5, 90, true, -5},        {5, 60, true, -8.660254}, {5, 1, true, -572.943251},
        {5, 0.5, false, 0},       {5, 180, false, 0},       {5, 185, false, 0},
        {5, 190, false, 0},       {0, 90, true, 0},
    };
    for (const auto& c : casi) {
        // Starts at a value no row expects, so a refused angle passes only if the call itself sets
        // the limit to 0.
        double l = 1;
        EXPECT_EQ(ProfonditaLimiteVBit(c.raggio, c.angolo, l), c.valida) << c.angolo;
        EXPECT_NEAR(l, c.limite, 1e-4) << c.angolo;
    }
}

TEST_F(DialogoVBit, LimiteRifiutoELivello)
{
    CDialogoParametriIncisione d;
    d.Inclinazione = "90";
    d.Raggio = "5";
    d.Profondita = "-5";
    d.Livello = 10;
    d.documento = &doc;
    dialoghi.Registra(271, [&](CWnd& w) {
        EXPECT_TRUE(Abilitato(w, IDOK));
        for (const char* angolo : {"", "0.5", "190", "180"}) {
            w.SetDlgItemText(1004, angolo);
            EXPECT_EQ(Testo(w, 1005), "???") << angolo;
        }
        w.SetDlgItemText(1004, "60");
        EXPECT_NEAR(TestoInNumero(Testo(w, 1005)), -8.660254, 1e-4);
        SalvaImmagineFinestra(w, "incisione_vbit.png");
        // Icon 276 beside the numbers.
        ASSERT_NE(w.GetDlgItem(276), nullptr);
        EXPECT_NE(w.GetDlgItem(276)->SendMessage(STM_GETICON), 0);
        // The angle goes in before the depth, because changing it would replace the typed depth
        // with the limit.
        w.SetDlgItemText(1004, "90");
        // At 90 degrees and radius 5 the limit is -5. Going 0.002 past it is refused, while 0.0009
        // past it is within the tolerance.
        w.SetDlgItemText(1005, "-5.002");
        CliccaControllo(w, IDOK);
        EXPECT_EQ(messaggi.Testi().size(), 1u); // refused: too deep for the bit
        w.SetDlgItemText(1005, "-5.0009");
        CliccaControllo(w, IDOK);
    });
    EXPECT_EQ(d.DoModal(), IDOK);
    // The accepted text comes back as typed, not pulled back to -5.
    EXPECT_EQ(d.Profondita, "-5.0009");
    EXPECT_EQ(d.Livello, 10);

    // A layer that is not offered: nothing chosen, OK and Salva disabled.
    CDialogoParametriIncisione e;
    e.Inclinazione = "90";
    e.Raggio = "5";
    e.Profondita = "-5";
    e.Livello = 40;
    e.documento = &doc;
    dialoghi.Registra(271, [&](CWnd& w) {
        EXPECT_FALSE(Abilitato(w, IDOK));
        EXPECT_FALSE(Abilitato(w, 4));
        // Recovering stays possible without a valid layer, unlike confirming or saving.
        EXPECT_TRUE(Abilitato(w, 5));
        CliccaControllo(w, IDCANCEL);
    });
    EXPECT_EQ(e.DoModal(), IDCANCEL);
    EXPECT_EQ(e.Livello, 40);

    // No document: the combo is disabled.
    CDialogoParametriIncisione f;
    f.Inclinazione = "90";
    f.Raggio = "5";
    dialoghi.Registra(271, [&](CWnd& w) {
        EXPECT_FALSE(Abilitato(w, 1075));
        EXPECT_FALSE(Abilitato(w, IDOK));
        CliccaControllo(w, IDCANCEL);
    });
    f.DoModal();
}

TEST_F(DialogoVBit, SalvaERecuperaConLaVirgola)
{
    // The user's separator is the program's setting, not the C library's.
    ImpostaSeparatori(',', '.');
    // Puts the point back when the test's scope ends, however it is left, so later tests in the
    // process do not inherit the comma.
    struct Ripristina
    {
        ~Ripristina() { ImpostaSeparatori('.', ','); }
    } ripristina;
    CDialogoParametriIncisione d;
    d.Inclinazione = "90";
    // The members hold numbers with a point whatever the separator; only the field shows "2,5".
    d.Raggio = "2.5";
    d.Profondita = "-2.5";
    d.Livello = 3;
    d.documento = &doc;
    dialoghi.Registra(271, [&](CWnd& w) {
        EXPECT_EQ(Testo(w, 1022), "2,5");
        CliccaControllo(w, 4);
        // The profile also keeps the point, so a saved value does not depend on the separator in
        // use.
        EXPECT_EQ(app.GetProfileString("Incisione", "Raggio", ""), "2.5");
        EXPECT_EQ(static_cast<int>(app.GetProfileInt("Incisione", "Livello", 0)), 3);
        // Overwrites the field so that the "2,5" read after recovering must come from the profile.
        w.SetDlgItemText(1022, "9");
        CliccaControllo(w, 5);
        EXPECT_EQ(Testo(w, 1022), "2,5");
        CliccaControllo(w, IDCANCEL);
    });
    d.DoModal();
}

// The whole text must be one number: "12a" fails despite its leading 12, while outer spaces and
// exponents pass.
TEST(ParametriVBit, NumeroVBitSoloNumeriInteri)
{
    const struct
    {
        const char* testo;
        bool valido;
        double valore;
    } casi[] = {{"90", true, 90},   {" -2.5 ", true, -2.5}, {"1e1", true, 10}, {"", false, 0},
                {"   ", false, 0},  {"abc", false, 0},      {"12a", false, 0}, {"???", false, 0},
                {"-", false, 0},    {"1.2.3", false, 0}};
    for (const auto& c : casi) {
        double v = -99;
        EXPECT_EQ(NumeroVBit(c.testo, v), c.valido) << c.testo;
        // On refusal the content of v is left unchecked, so callers should rely on the returned
        // flag.
        if (c.valido) {
            EXPECT_DOUBLE_EQ(v, c.valore) << c.testo;
        }
    }
}

TEST_F(DialogoVBit, OKRifiutaTestiCheNonSonoNumeri)
{
    // Each wrong text keeps the dialog open with one message naming its field; the values typed
    // stay; the right ones close it.
    const struct
    {
        // campo is a fragment searched for in the message, so "Profondit" matches whatever letter
        // follows it.
        const char *angolo, *raggio, *profondita, *campo;
    } casi[] = {{"abc", "5", "-5", "Angolo"}, {"", "5", "-5", "Angolo"},       {"0", "5", "-5", "Angolo"},
                {"180", "5", "-5", "Angolo"}, {"90", "", "-5", "Raggio"},      {"90", "x", "-5", "Raggio"},
                {"90", "0", "-5", "Raggio"},  {"90", "-5", "-5", "Raggio"},    {"90", "5", "", "Profondit"},
                {"90", "5", "-4z", "Profondit"}};
    for (const auto& c : casi) {
        // The recorder is shared by all the rows; without emptying it the count of one would fail
        // from the second row on.
        messaggi.Svuota();
        CDialogoParametriIncisione d;
        d.Inclinazione = "90";
        d.Raggio = "5";
        d.Profondita = "-5";
        d.Livello = 10;
        d.documento = &doc;
        dialoghi.Registra(271, [&](CWnd& w) {
            w.SetDlgItemText(1004, c.angolo);
            w.SetDlgItemText(1022, c.raggio);
            w.SetDlgItemText(1005, c.profondita);
            CliccaControllo(w, IDOK);
            // A failed ASSERT leaves only the lambda, not the test, and protects the access to the
            // first message below.
            ASSERT_EQ(messaggi.Testi().size(), 1u) << c.angolo << "|" << c.raggio << "|" << c.profondita;
            EXPECT_NE(messaggi.Testi()[0].Find(c.campo), -1) << messaggi.Testi()[0].GetString();
            EXPECT_EQ(Testo(w, 1004), c.angolo);
            EXPECT_EQ(Testo(w, 1022), c.raggio);
            w.SetDlgItemText(1004, "90");
            w.SetDlgItemText(1022, "5");
            // -4 is above the limit of -5 for these values, so this OK is accepted.
            w.SetDlgItemText(1005, "-4");
            CliccaControllo(w, IDOK);
        });
        EXPECT_EQ(d.DoModal(), IDOK) << c.angolo << "|" << c.raggio << "|" << c.profondita;
        // Still one: the accepted OK added no message of its own.
        EXPECT_EQ(messaggi.Testi().size(), 1u);
        EXPECT_EQ(d.Profondita, "-4");
    }
}
