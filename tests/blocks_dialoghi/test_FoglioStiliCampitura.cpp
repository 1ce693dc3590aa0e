/*
 * Tests the hatch style sheet at two levels. The first group calls the field helpers directly:
 * text to number and back, kind to radio button, and which controls are enabled for a style. The
 * second group runs the real sheet: a callback registered before DoModal works the pages and
 * closes the sheet, and captured locals carry what it saw to the checks made afterwards. The style
 * in m_Stile is the shared state, filled before the sheet opens and examined once it has closed.
 */
#include <gtest/gtest.h>

#include "blocks/styles/FoglioStiliCampitura.h"
#include "blocks/styles/FoglioStiliCampituraCampi.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"

namespace {
// Marks a real field that has no value; the text helpers show it as an empty string instead of a
// number.
constexpr double NI = STILE_CAMPITURA_REALE_NON_IMPOSTATO;
}

TEST(FoglioStiliCampituraCampi, CampiNonImpostatiVuotiEIlTestoSbagliatoNonScrive)
{
    EXPECT_STREQ(TestoRealeStile(NI), "");
    EXPECT_STREQ(TestoAngoloStile(NI), "");
    EXPECT_STREQ(TestoScalaStile(NI), "");
    EXPECT_FALSE(TestoRealeStile(5.0).IsEmpty());

    // Point and comma both work as the decimal separator, and blanks around the number are
    // ignored. Text that is no number returns false and leaves the field at its starting 7.
    const struct
    {
        const char* testo;
        bool letto;
        double valore;
    } casi[] = {{"2.5", true, 2.5}, {" -3 ", true, -3}, {"1,5", true, 1.5}, {"", false, 7}, {"abc", false, 7},
                {"-", false, 7}};
    for (const auto& c : casi) {
        double campo = 7;
        EXPECT_EQ(LeggiRealeStile(c.testo, campo), c.letto) << c.testo;
        EXPECT_DOUBLE_EQ(campo, c.valore) << c.testo;
    }
}

TEST(FoglioStiliCampituraCampi, ScalaComeFormula)
{
    CStileCampitura s;
    CString mostrato;
    EXPECT_TRUE(LeggiScalaStile("2*3", s, mostrato));
    EXPECT_DOUBLE_EQ(s.scalaMotivo, 6.0);
    EXPECT_STREQ(mostrato, "6");
    for (const char* sbagliato : {"2*", "", "(1"}) {
        EXPECT_FALSE(LeggiScalaStile(sbagliato, s, mostrato)) << sbagliato;
        EXPECT_STREQ(mostrato, "???");
        EXPECT_DOUBLE_EQ(s.scalaMotivo, 6.0);
    }
}

TEST(FoglioStiliCampituraCampi, TipiEAbilitazioni)
{
    const struct
    {
        // A radio of 0 means that no button stands for the kind, as with the unset and image
        // kinds. The way back from button to kind is therefore tested only for the others.
        short tipo;
        int radio;
        bool motivo, linee;
    } casi[] = {{CAMPITURA_MOTIVO, IDC_CAMPITURA_TIPO_MOTIVO, true, false},
                {CAMPITURA_LINEE, IDC_CAMPITURA_TIPO_LINEE, false, true},
                {CAMPITURA_NON_IMPOSTATA, 0, false, false},
                {CAMPITURA_PIENA, IDC_CAMPITURA_TIPO_PIENA, false, false},
                {CAMPITURA_IMMAGINE, 0, false, false}};
    for (const auto& c : casi) {
        CStileCampitura s;
        s.tipoCampitura = c.tipo;
        EXPECT_EQ(RadioTipoCampitura(c.tipo), c.radio) << c.tipo;
        if (c.radio) {
            EXPECT_EQ(TipoDaRadioCampitura(c.radio), c.tipo);
        }
        EXPECT_EQ(CalcolaAbilitazioneMotivo(s).controlli, c.motivo) << c.tipo;
        EXPECT_FALSE(CalcolaAbilitazioneMotivo(s).aggiorna);
        // The update control needs both the pattern kind and a file name, so it stays off until
        // this line, and after it for the other kinds.
        s.fileMotivo = "x.qdx";
        EXPECT_EQ(CalcolaAbilitazioneMotivo(s).aggiorna, c.motivo);
        EXPECT_EQ(CalcolaAbilitazioneTratteggio(s).linea1, c.linee) << c.tipo;
    }
    // Line 2: kind and copy flag.
    const struct
    {
        int tipo2, copia;
        bool angolo2, distanza2, stile2;
    } linee[] = {{0, 0, false, false, false}, {1, 1, false, true, false}, {1, 0, false, true, true},
                 {3, 0, true, true, true},    {3, 1, true, true, false}};
    for (const auto& l : linee) {
        CStileCampitura s;
        s.tipoLinea2 = l.tipo2;
        s.copiaStileLinea1 = l.copia;
        const AbilitazioneTratteggio a = CalcolaAbilitazioneTratteggio(s);
        EXPECT_EQ(a.angolo2, l.angolo2) << l.tipo2 << l.copia;
        EXPECT_EQ(a.distanza2, l.distanza2) << l.tipo2 << l.copia;
        EXPECT_EQ(a.stileLinea2, l.stile2) << l.tipo2 << l.copia;
    }
    EXPECT_EQ(DisposizioneDaScelta(2), 2);
    // A choice out of range, such as no selection (-1) or 5, falls back to arrangement 0.
    EXPECT_EQ(DisposizioneDaScelta(-1), 0);
    EXPECT_EQ(DisposizioneDaScelta(5), 0);
    // An unset value gives -1 and not the index of some choice, so it is not taken for a real one.
    EXPECT_EQ(SceltaDaValore(STILE_CAMPITURA_SCELTA_NON_IMPOSTATA, 3), -1);
    // White is found at index 15 of the colours; a colour that is not among them gives -1.
    EXPECT_EQ(IndiceColoreCampitura(0xFFFFFF), 15);
    EXPECT_EQ(IndiceColoreCampitura(0x123456), -1);
    EXPECT_FALSE(CalcolaEtichetteDisposizione(DISPOSIZIONE_ISOSCELE).mostraY);
    EXPECT_TRUE(CalcolaEtichetteDisposizione(0).mostraY);
    EXPECT_STREQ(TitoloFoglioCampiture("Marmo"), "Stili campiture (Marmo)");
}

TEST(FoglioStiliCampitura, StileCombinatoNelFoglio)
{
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    CLibreriaCampiture foglio;
    foglio.m_Stile.nomeStile = "Marmo";
    foglio.m_Stile.tipoCampitura = CAMPITURA_NON_IMPOSTATA;
    foglio.m_Stile.origineX = NI;
    foglio.m_Stile.spaziaturaY = 4;
    CString titolo;
    // All start false, so a callback that never ran would fail the checks below.
    bool nessunTipo = false, motivoSpento = false, yNascosta = false, campoVuoto = false;
    dialoghi.Registra(0, [&](CWnd& w) {
        auto& f = dynamic_cast<CLibreriaCampiture&>(w);
        // The title is read here because the window exists only while DoModal runs.
        f.GetWindowText(titolo);
        CPropertyPage& generale = f.m_PaginaGenerale;
        // An unset kind must leave all three buttons off, not pick a default.
        nessunTipo = generale.IsDlgButtonChecked(IDC_CAMPITURA_TIPO_MOTIVO) == 0 &&
                     generale.IsDlgButtonChecked(IDC_CAMPITURA_TIPO_LINEE) == 0 &&
                     generale.IsDlgButtonChecked(IDC_CAMPITURA_TIPO_PIENA) == 0;
        campoVuoto = TestoControllo(generale, IDC_CAMPITURA_ORIGINE_X).IsEmpty();
        f.SetActivePage(1);
        CPropertyPage& motivo = f.m_PaginaMotivo;
        // With no kind chosen yet the pattern controls are disabled; the click on the pattern
        // button below changes that before values are typed.
        motivoSpento = !motivo.GetDlgItem(IDC_CAMPITURA_SPAZIATURA_X)->IsWindowEnabled();
        f.SetActivePage(0);
        CliccaControllo(generale, IDC_CAMPITURA_TIPO_MOTIVO);
        // Not a number on purpose: closing with OK must still work and leave the border distance
        // alone.
        ImpostaTestoControllo(generale, IDC_CAMPITURA_BORDO, "abc");
        f.SetActivePage(1);
        ScegliVoce(motivo, IDC_CAMPITURA_DISPOSIZIONE, 2);
        // Read while the pattern page is the active one, because a control on a hidden page would
        // count as invisible whatever the arrangement.
        yNascosta = !motivo.GetDlgItem(IDC_CAMPITURA_SPAZIATURA_Y)->IsWindowVisible();
        ImpostaTestoControllo(motivo, IDC_CAMPITURA_SPAZIATURA_X, "3.5");
        f.EndDialog(IDOK);
    });
    EXPECT_EQ(foglio.DoModal(), IDOK);
    EXPECT_STREQ(titolo, "Stili campiture (Marmo)");
    EXPECT_TRUE(nessunTipo);
    EXPECT_TRUE(campoVuoto);
    EXPECT_TRUE(motivoSpento);
    EXPECT_TRUE(yNascosta);
    const CStileCampitura& s = foglio.m_Stile;
    EXPECT_EQ(s.tipoCampitura, CAMPITURA_MOTIVO);
    EXPECT_EQ(s.disposizione, 2);
    EXPECT_DOUBLE_EQ(s.spaziaturaY, 4);   // hidden, not changed
    EXPECT_DOUBLE_EQ(s.spaziaturaX, 3.5);
    EXPECT_DOUBLE_EQ(s.origineX, NI);     // untouched: still unset
    EXPECT_DOUBLE_EQ(s.distanzaBordo, 0); // "abc" leaves it as it was
}

// The general page opens showing the style's origin, border distance, Z and kind.
TEST(FoglioStiliCampitura, LaPaginaGeneraleMostraLoStile)
{
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    CLibreriaCampiture foglio;
    foglio.m_Stile.tipoCampitura = CAMPITURA_LINEE;
    // Four different values, so that two fields swapped on the page would be noticed.
    foglio.m_Stile.origineX = 12.5;
    foglio.m_Stile.origineY = -3;
    foglio.m_Stile.distanzaBordo = 0.25;
    foglio.m_Stile.quotaZ = 7;
    CString x, y, bordo, z;
    // The starting values are the opposite of what is expected, so a callback that never ran
    // cannot pass.
    bool linee = false, altri = true;
    dialoghi.Registra(0, [&](CWnd& w) {
        auto& f = dynamic_cast<CLibreriaCampiture&>(w);
        CPropertyPage& g = f.m_PaginaGenerale;
        x = TestoControllo(g, IDC_CAMPITURA_ORIGINE_X);
        y = TestoControllo(g, IDC_CAMPITURA_ORIGINE_Y);
        bordo = TestoControllo(g, IDC_CAMPITURA_BORDO);
        z = TestoControllo(g, IDC_CAMPITURA_Z);
        linee = g.IsDlgButtonChecked(IDC_CAMPITURA_TIPO_LINEE) == BST_CHECKED;
        altri = g.IsDlgButtonChecked(IDC_CAMPITURA_TIPO_MOTIVO) || g.IsDlgButtonChecked(IDC_CAMPITURA_TIPO_PIENA);
        f.EndDialog(IDCANCEL);
    });
    foglio.DoModal();
    // The expected text comes from the same helper the first test checks, so these lines do not
    // depend on the number format.
    EXPECT_EQ(x, TestoRealeStile(12.5));
    EXPECT_EQ(y, TestoRealeStile(-3));
    EXPECT_EQ(bordo, TestoRealeStile(0.25));
    EXPECT_EQ(z, TestoRealeStile(7));
    // Guards against a helper that returns an empty string, which would make the comparisons above
    // pass with blank fields.
    EXPECT_FALSE(x.IsEmpty());
    EXPECT_TRUE(linee);
    EXPECT_FALSE(altri);
    EXPECT_DOUBLE_EQ(foglio.m_Stile.origineX, 12.5); // showing it does not change it
}
