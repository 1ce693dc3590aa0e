// The shared input dialogs driven as the user drives them: what they open with, what they return,
// what they refuse.
#include <gtest/gtest.h>

#include "geometry/RegoleNumeriche.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "ui/Calcolatrice.h"
#include "ui/DescrizioneFinestra.h"
#include "ui/DescrizioneValore.h"
#include "ui/InserimentoTesto.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

// Plays the user in the shared input dialogs: a lambda registered for a template id runs while the
// dialog is open, fills fields, clicks buttons and checks what is shown. After the dialog closes,
// the test compares the caller's variables with what was typed. Handlers are registered before the
// call that opens the dialog, and those that report back capture locals by reference. The fixture
// fixes the point as decimal separator, because formulas and expected texts depend on it, and
// records messages and sounds for the refusals.
class InputDialoghi : public ::testing::Test
{
protected:
    void SetUp() override { ImpostaSeparatori('.', ','); }
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
};

// Outer size, title bar and borders included, so the difference between two openings is exactly
// what the form gave up.
CSize DimensioneFinestra(CWnd& w)
{
    CRect r;
    w.GetWindowRect(&r);
    return r.Size();
}

// A control that does not exist counts as not visible, instead of being dereferenced.
bool Visibile(CWnd& d, int id) { return d.GetDlgItem(id) && d.GetDlgItem(id)->IsWindowVisible(); }
bool Abilitato(CWnd& d, int id) { return d.GetDlgItem(id) && d.GetDlgItem(id)->IsWindowEnabled(); }

} // namespace

// The boxes show six decimals, but a value confirmed untouched must come back with all its digits.
TEST_F(InputDialoghi, ValoreRealeConfermatoSenzaModificheTienePrecisione)
{
    CDescrizioneValore d;
    double v = 0.1234567;
    dialoghi.Registra(IDD_DESCRIZIONE_VALORE, [](CWnd& w) {
        EXPECT_EQ(TestoControllo(w, IDC_FORMULA), "0.123457");
        EXPECT_EQ(TestoControllo(w, IDC_VALORE), "0.123457");
        EXPECT_EQ(TestoControllo(w, IDC_TESTO_DESCRIZIONE), "Lunghezza");
        EXPECT_FALSE(Visibile(w, IDC_PREDEFINITO));
        CliccaControllo(w, IDOK);
    });
    ASSERT_TRUE(d.ChiediReale("Lunghezza", 0, &v, "Titolo"));
    // Exact comparison on purpose: reading the shown text back would give 0.123457 and fail here.
    EXPECT_EQ(v, 0.1234567);
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_EQ(dialoghi.Aperti()[0].titolo, "Titolo");

    // Edited, the value is what the box shows.
    dialoghi.Registra(IDD_DESCRIZIONE_VALORE, [](CWnd& w) {
        // Setting the formula refreshes the value box at once, before OK. The result is then taken
        // from that text, so 2/3 comes back as 0.666667 and not as the full quotient.
        ImpostaTestoControllo(w, IDC_FORMULA, "2/3");
        EXPECT_EQ(TestoControllo(w, IDC_VALORE), "0.666667");
        CliccaControllo(w, IDOK);
    });
    ASSERT_TRUE(d.ChiediReale("Lunghezza", 0, &v, "Titolo"));
    EXPECT_DOUBLE_EQ(v, 0.666667);
}

// Integer fields evaluate the formula first and round afterwards: 10/3 shows 3, and 3 is what the
// caller receives.
TEST_F(InputDialoghi, ValoreInteroEFormulaNonValida)
{
    CDescrizioneValore d;
    int n = 5;
    dialoghi.Registra(IDD_DESCRIZIONE_VALORE, [](CWnd& w) {
        EXPECT_EQ(TestoControllo(w, IDC_FORMULA), "5");
        ImpostaTestoControllo(w, IDC_FORMULA, "10/3");
        EXPECT_EQ(TestoControllo(w, IDC_VALORE), "3");
        CliccaControllo(w, IDOK);
    });
    ASSERT_TRUE(d.ChiediIntero("Focale", 0, &n, "Prospettiva"));
    EXPECT_EQ(n, 3);

    // A formula that shows "???" is not confirmed as 0: OK is refused and the field keeps the focus.
    bool rimastoAperto = false;
    dialoghi.Registra(IDD_DESCRIZIONE_VALORE, [&](CWnd& w) {
        ImpostaTestoControllo(w, IDC_FORMULA, "1+");
        EXPECT_EQ(TestoControllo(w, IDC_VALORE), "???");
        CliccaControllo(w, IDOK);
        // Terminato is read right after the refused click, while the handler still runs; the same
        // opening can then be corrected to 7 and confirmed.
        rimastoAperto = !static_cast<CDialog&>(w).Terminato();
        ImpostaTestoControllo(w, IDC_FORMULA, "7");
        CliccaControllo(w, IDOK);
    });
    ASSERT_TRUE(d.ChiediIntero("Focale", 0, &n, "Prospettiva"));
    EXPECT_TRUE(rimastoAperto);
    EXPECT_EQ(n, 7);
    // The refused OK is signalled with a sound.
    EXPECT_FALSE(messaggi.Suoni().empty());

    dialoghi.Registra(IDD_DESCRIZIONE_VALORE, [](CWnd& w) {
        ImpostaTestoControllo(w, IDC_FORMULA, "99");
        CliccaControllo(w, IDCANCEL);
    });
    // Cancel discards the typed 99 and leaves the caller's variable at the 7 of the previous
    // confirmation.
    EXPECT_FALSE(d.ChiediIntero("Focale", 0, &n, "Prospettiva"));
    EXPECT_EQ(n, 7);
}

// The default button writes the rounded 2.718282 in both boxes, yet confirming it returns the
// constant with full precision, as for an unedited value.
TEST_F(InputDialoghi, PredefinitoDelValore)
{
    CDescrizioneValore d;
    double v = 1.0;
    const double predefinito = 2.718281828459045;
    dialoghi.Registra(IDD_DESCRIZIONE_VALORE, [](CWnd& w) {
        EXPECT_TRUE(Visibile(w, IDC_PREDEFINITO));
        CliccaControllo(w, IDC_PREDEFINITO);
        EXPECT_EQ(TestoControllo(w, IDC_FORMULA), "2.718282");
        EXPECT_EQ(TestoControllo(w, IDC_VALORE), "2.718282");
        CliccaControllo(w, IDOK);
    });
    ASSERT_TRUE(d.ChiediReale("Valore", 0, &v, "Titolo", &predefinito));
    EXPECT_EQ(v, predefinito);
}

// The caller's string is both input and output: the field opens empty, the default button offers
// the old text, and OK overwrites the string with what the field holds.
TEST_F(InputDialoghi, InserimentoTesto)
{
    CInserimentoTesto d;
    CString testo = "abc";
    dialoghi.Registra(IDD_INSERIMENTO_TESTO, [](CWnd& w) {
        EXPECT_EQ(TestoControllo(w, IDC_FORMULA), "");
        EXPECT_EQ(TestoControllo(w, IDC_TESTO_DESCRIZIONE), "Nome?");
        EXPECT_TRUE(Abilitato(w, IDC_PREDEFINITO_TESTO));
        CliccaControllo(w, IDC_PREDEFINITO_TESTO);
        EXPECT_EQ(TestoControllo(w, IDC_FORMULA), "abc");
        ImpostaTestoControllo(w, IDC_FORMULA, "abcd");
        CliccaControllo(w, IDOK);
    });
    ASSERT_TRUE(d.Chiedi("Nome?", testo, "Testo"));
    EXPECT_EQ(testo, "abcd");

    CString vuoto;
    dialoghi.Registra(IDD_INSERIMENTO_TESTO, [](CWnd& w) {
        // With an empty string there is nothing to offer, so the default button is disabled.
        EXPECT_FALSE(Abilitato(w, IDC_PREDEFINITO_TESTO));
        CliccaControllo(w, IDCANCEL);
    });
    EXPECT_FALSE(d.Chiedi("Nome?", vuoto, "Testo"));
    EXPECT_TRUE(vuoto.IsEmpty());

    // A text longer than 80 characters put in by the caller must be shortened before OK.
    CInserimentoTesto lungo;
    lungo.m_strTesto = CString('x', 81);
    bool rifiutato = false;
    dialoghi.Registra(IDD_INSERIMENTO_TESTO, [&](CWnd& w) {
        // The 81 characters are refused and the dialog stays open; 80 are accepted, so the limit
        // itself is allowed.
        CliccaControllo(w, IDOK);
        rifiutato = !static_cast<CDialog&>(w).Terminato();
        ImpostaTestoControllo(w, IDC_FORMULA, CString('x', 80));
        CliccaControllo(w, IDOK);
    });
    EXPECT_EQ(lungo.DoModal(), IDOK);
    EXPECT_TRUE(rifiutato);
    EXPECT_EQ(lungo.m_strTesto.GetLength(), 80);
    // One message for the whole test: only the refused OK reports anything, neither the cancelled
    // dialog nor the accepted text.
    EXPECT_EQ(messaggi.Mostrati().size(), 1u);
}

// Seven values exceed the six rows of the form. Both entry points refuse before opening anything,
// and tell the user instead of showing a part of the values.
TEST_F(InputDialoghi, ModuloConTroppiValoriNonSiApre)
{
    CDescrizioneFinestra d;
    double valori[7] = {};
    CString etichette[7];
    EXPECT_FALSE(d.Chiedi("Titolo", 0, 0, etichette, valori, 7));
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], "TROPPE VARIABILI ALLA INPUT VALORI !!!!");
    EXPECT_TRUE(dialoghi.Aperti().empty());
    const UINT ids[7] = {};
    EXPECT_FALSE(d.ChiediConId(1, 0, 0, ids, valori, 7));
    // The recorder keeps the first message, so the second refusal brings the count from one to
    // two.
    EXPECT_EQ(messaggi.Testi().size(), 2u);
}

// Each unused row takes 50 pixels off the height. Two rows without a picture drop four rows, 200
// pixels, and the frame's width; with a picture at most three rows go, 150 pixels, and the width
// stays whole.
TEST_F(InputDialoghi, ModuloSiRestringePerRigheEImmagine)
{
    // The template's full size, then the form with two rows without and with a picture.
    CSize piena, senzaImmagine, conImmagine;
    int larghezzaCornice = 0;
    {
        CDescrizioneFinestra d;
        dialoghi.Registra(IDD_DESCRIZIONE_FINESTRA, [&](CWnd& w) {
            piena = DimensioneFinestra(w);
            CRect r;
            w.GetDlgItem(IDC_CORNICE_IMMAGINE)->GetWindowRect(&r);
            larghezzaCornice = r.Width();
            CliccaControllo(w, IDCANCEL);
        });
        // Six rows and a picture leave nothing to trim, so this opening measures the template's
        // full size for the later comparisons.
        double v[6] = {};
        CString e[6];
        d.Chiedi("Sei", 0, 5, e, v, 6);
    }
    CDescrizioneFinestra a;
    double due[2] = {1.23456789, 2};
    CString etichette[2] = {"Larghezza", "Altezza"};
    dialoghi.Registra(IDD_DESCRIZIONE_FINESTRA, [&](CWnd& w) {
        senzaImmagine = DimensioneFinestra(w);
        EXPECT_FALSE(Visibile(w, IDC_CORNICE_IMMAGINE));
        EXPECT_TRUE(Visibile(w, kRigheDescrizioneFinestra[1].formula));
        EXPECT_FALSE(Visibile(w, kRigheDescrizioneFinestra[2].formula));
        EXPECT_EQ(TestoControllo(w, kRigheDescrizioneFinestra[0].gruppo), "Larghezza");
        // The form shows fewer digits than the single value dialog, which makes the full-precision
        // check after OK meaningful.
        EXPECT_EQ(TestoControllo(w, kRigheDescrizioneFinestra[0].valore), "1.2346");
        CliccaControllo(w, IDOK);
    });
    ASSERT_TRUE(a.Chiedi("Due righe\nseconda riga", 0, 0, etichette, due, 2));
    EXPECT_EQ(due[0], 1.23456789); // confirmed unchanged: full precision
    // Only the first line of a two-line text goes to the title bar.
    EXPECT_EQ(dialoghi.Aperti().back().titolo, "Due righe");
    EXPECT_EQ(senzaImmagine.cy, piena.cy - 200);
    EXPECT_EQ(senzaImmagine.cx, piena.cx - larghezzaCornice);

    CDescrizioneFinestra b;
    dialoghi.Registra(IDD_DESCRIZIONE_FINESTRA, [&](CWnd& w) {
        conImmagine = DimensioneFinestra(w);
        EXPECT_TRUE(Visibile(w, IDC_CORNICE_IMMAGINE));
        // The picture is centred above the OK button, which moved up with the rows.
        CRect ok, cornice;
        w.GetDlgItem(IDOK)->GetWindowRect(&ok);
        w.GetDlgItem(IDC_CORNICE_IMMAGINE)->GetWindowRect(&cornice);
        // Both rectangles are brought to client coordinates, because the centring formula counts
        // from the top of the client area: half of what is left above OK once the frame's height
        // is taken away.
        w.ScreenToClient(&ok);
        w.ScreenToClient(&cornice);
        EXPECT_EQ(cornice.top, (ok.top - cornice.Height()) / 2);
        CliccaControllo(w, IDCANCEL);
    });
    EXPECT_FALSE(b.Chiedi("Con immagine", 0, 5, etichette, due, 2));
    EXPECT_EQ(conImmagine.cy, piena.cy - 150);
    EXPECT_EQ(conImmagine.cx, piena.cx);

    // A long title keeps the form wide enough to be read whole in the title bar.
    CDescrizioneFinestra c;
    CSize lunga;
    dialoghi.Registra(IDD_DESCRIZIONE_FINESTRA, [&](CWnd& w) {
        lunga = DimensioneFinestra(w);
        CliccaControllo(w, IDCANCEL);
    });
    EXPECT_FALSE(c.Chiedi("Posizione del cursore da tastiera", 0, 0, etichette, due, 2));
    EXPECT_GT(lunga.cx, senzaImmagine.cx);
    // The title can win back width only up to that of the untrimmed form.
    EXPECT_LE(lunga.cx, piena.cx);
}

// Row 1 is made read-only and row 0 gets the focus, both set before Chiedi because the form
// applies them when it opens.
TEST_F(InputDialoghi, ModuloPulsanteExtraERigheNonModificabili)
{
    CDescrizioneFinestra d;
    d.ImpostaModificabile(1, 0);
    d.ImpostaFuoco(0);
    double v[3] = {1, 2, 3};
    CString e[3] = {"Numero", "Passo (X)", "Passo (Y)"};
    dialoghi.Registra(IDD_DESCRIZIONE_FINESTRA, [](CWnd& w) {
        EXPECT_TRUE(Visibile(w, IDC_PREDEFINITO));
        EXPECT_EQ(TestoControllo(w, IDC_PREDEFINITO), "Extra");
        EXPECT_FALSE(Abilitato(w, kRigheDescrizioneFinestra[1].formula));
        EXPECT_FALSE(Visibile(w, kRigheDescrizioneFinestra[1].valore));
        CWnd* fuoco = CWnd::GetFocus();
        // Handles are compared, not CWnd pointers, since two objects may stand for the same
        // window.
        EXPECT_TRUE(fuoco && fuoco->m_hWnd == w.GetDlgItem(kRigheDescrizioneFinestra[0].formula)->m_hWnd);
        // The focused row's group box is marked; moving the focus moves the mark.
        EXPECT_TRUE(w.GetDlgItem(kRigheDescrizioneFinestra[0].gruppo)->GetStyle() & BS_FLAT);
        w.GetDlgItem(kRigheDescrizioneFinestra[2].formula)->SetFocus();
        EXPECT_FALSE(w.GetDlgItem(kRigheDescrizioneFinestra[0].gruppo)->GetStyle() & BS_FLAT);
        EXPECT_TRUE(w.GetDlgItem(kRigheDescrizioneFinestra[2].gruppo)->GetStyle() & BS_FLAT);
        // An open bracket can't be evaluated, so the extra button has to refuse just as OK would.
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[2].formula, "(");
        CliccaControllo(w, IDC_PREDEFINITO); // refused: row 2 shows "???"
        EXPECT_FALSE(static_cast<CDialog&>(w).Terminato());
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[2].formula, "3*4");
        CliccaControllo(w, IDC_PREDEFINITO);
    });
    ASSERT_TRUE(d.Chiedi("Ripetizioni", 0, 0, e, v, 3, "Extra"));
    // Chiedi returns true for the extra button too; this flag is how the caller tells it was used.
    EXPECT_TRUE(d.m_bPulsantePremuto);
    EXPECT_EQ(v[0], 1);
    // The read-only row gives back the value it came with, while row 2 returns the evaluated 3*4.
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v[2], 12);
    EXPECT_EQ(d.m_strValore[2], "12");
}

// Base sizes go in before DoModal, and the factors come out as text. Width 20 over base 10 gives
// factor 2; the proportional box copies it to Y, and base height 4 becomes 8.
TEST_F(InputDialoghi, CalcolatriceProporzionale)
{
    CCalcolatrice d;
    d.m_dLarghezzaBase = 10;
    d.m_dAltezzaBase = 4;
    dialoghi.Registra(IDD_CALCOLATRICE, [](CWnd& w) {
        EXPECT_EQ(TestoControllo(w, IDC_LARGHEZZA), "10");
        EXPECT_EQ(TestoControllo(w, IDC_ALTEZZA), "4");
        EXPECT_TRUE(Abilitato(w, IDC_PROPORZIONALE));
        EXPECT_FALSE(Abilitato(w, IDC_OPZIONE));
        ImpostaTestoControllo(w, IDC_LARGHEZZA, "20");
        EXPECT_EQ(TestoControllo(w, IDC_FATTORE_X), "2");
        EXPECT_EQ(TestoControllo(w, IDC_FATTORE_Y), "2");
        EXPECT_EQ(TestoControllo(w, IDC_ALTEZZA), "8");
        EXPECT_EQ(TestoControllo(w, IDC_MOSTRA_ALTEZZA), "8");
        CliccaControllo(w, IDOK);
    });
    ASSERT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.m_strFattoreX, "2");
    EXPECT_EQ(d.m_strFattoreY, "2");

    // With the caller's option the proportional box is fixed and the option ticked.
    CCalcolatrice o;
    o.m_dLarghezzaBase = 10;
    o.m_dAltezzaBase = 4;
    o.m_bOpzioneDisponibile = true;
    o.m_strFattoreX = "0.5";
    o.m_nProporzionale = 0;
    dialoghi.Registra(IDD_CALCOLATRICE, [](CWnd& w) {
        EXPECT_FALSE(Abilitato(w, IDC_PROPORZIONALE));
        EXPECT_TRUE(Abilitato(w, IDC_OPZIONE));
        EXPECT_EQ(w.IsDlgButtonChecked(IDC_OPZIONE), 1u);
        // Factor 0.5 on base 10 gives 5. With proportional off the height keeps its base of 4.
        EXPECT_EQ(TestoControllo(w, IDC_LARGHEZZA), "5");
        EXPECT_EQ(TestoControllo(w, IDC_ALTEZZA), "4");
        CliccaControllo(w, IDOK);
    });
    ASSERT_EQ(o.DoModal(), IDOK);
    EXPECT_EQ(o.m_nOpzione, 1);
}
