// The automatic-dimensioning options: defaults, profile keys, button rules and dialog runs.
#include <gtest/gtest.h>

#include <QImage>

#include "dimensions/OpzioniQuotatura.h"
#include "integration/Sfondo.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/File.h"
#include "support/Messaggi.h"

namespace {

// Section of the profile holding the options. The tests write and read it directly, so it must
// match the one the dialog uses.
const char* const kSezione = "QuoteAutomatiche";

// Each test starts from an empty section. The dialog object reads the profile when constructed and
// writes it when destroyed, so the tests control both moments through the scope of their objects:
// values are put in the profile before construction and looked for after the closing brace.
class OpzioniQuotaturaTest : public ::testing::Test
{
protected:
    OpzioniQuotaturaTest()
    {
        app.SetRegistryKey("Fendra");
        // A null key removes the whole section, so options saved by an earlier test cannot replace
        // the defaults.
        app.WriteProfileString(kSezione, nullptr, nullptr);
    }
    // Objects local to a test body are destroyed before the fixture's members, so a dialog saving
    // in its destructor still finds this profile.
    CProfiloApplicazione app{"Vantrel"};
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
};

// An empty file is enough, since the tests depend only on whether the path exists.
CString FileEsistente(const char* nome)
{
    const CString percorso = PercorsoTest(nome);
    ScriviFile(percorso, "");
    return percorso;
}

} // namespace

TEST_F(OpzioniQuotaturaTest, PrimoAvvioSenzaImpostazioni)
{
    // Constructing the object already loads the options; DoModal is not needed.
    CDialogoQuotaturaAutomatica d;
    EXPECT_EQ(d.TipoEsterno, TIPO_SERIALE);
    EXPECT_EQ(d.LatoEsterno, 4); // north and east
    EXPECT_EQ(d.TipoInterno, TIPO_MODALE);
    EXPECT_EQ(d.LatoInterno, 3); // south and west
    EXPECT_EQ(d.OrigineEsterno, 0);
    EXPECT_EQ(d.OrigineInterno, 0);
    EXPECT_EQ(d.CheckComplessivo, 1);
    EXPECT_EQ(d.LatoComplessivo, 4);
    EXPECT_EQ(d.CheckDimensioni, 1);
    // Text and number are kept side by side: the edit field uses the string, the d-prefixed member
    // holds the parsed value. Both must show the default.
    EXPECT_EQ(d.Dimensioni, CString("3"));
    EXPECT_DOUBLE_EQ(d.dDimensioni, 3);
    EXPECT_EQ(d.CheckDiametri, 1);
    EXPECT_DOUBLE_EQ(d.dDiametri, 25);
    EXPECT_DOUBLE_EQ(d.dDistanza, 10);
    EXPECT_EQ(d.CheckRaggio, 0);
    EXPECT_EQ(d.CheckCartiglio, 0);
    EXPECT_TRUE(d.FileCartiglio.IsEmpty());
    EXPECT_EQ(d.Applica, 0);
    EXPECT_FALSE(d.m_bSelezione || d.m_bNascondiApplica || d.m_bNascondiCartiglio);
}

TEST_F(OpzioniQuotaturaTest, OgniChiaveTornaDalProfilo)
{
    // Every option away from its default; the next object reads what the first one saved.
    {
        CDialogoQuotaturaAutomatica d;
        // Only the texts are set here, not the parsed numbers. The second object below must get
        // 12.5 by parsing what was saved.
        d.Diametri = "12.5";
        d.Dimensioni = "4";
        d.Distanza = "7";
        d.FileCartiglio = "/disegni/cartiglio.qdx";
        d.CheckCartiglio = 1;
        d.CheckComplessivo = 0;
        d.LatoComplessivo = 3;
        d.CheckDiametri = 0;
        d.CheckDimensioni = 0;
        d.CheckRaggio = 1;
        d.TipoEsterno = 1;
        d.TipoInterno = 2;
        d.LatoEsterno = 5;
        d.LatoInterno = 2;
        d.OrigineEsterno = 3;
        d.OrigineInterno = 2;
        d.Applica = 1;
    }
    const struct
    {
        const char* chiave;
        int valore;
    } interi[] = {{"CheckCartiglio", 1}, {"CheckComplessivo", 0}, {"LatoComplessivo", 3}, {"CheckDiametri", 0},
                  {"CheckDimensioni", 0}, {"CheckRaggio", 1},     {"TipoEsterno", 1},     {"TipoInterno", 2},
                  {"LatoEsterno", 5},     {"LatoInterno", 2},     {"OrigineEsterno", 3},  {"OrigineInterno", 2},
                  {"Applica", 1}};
    // The default of -1 tells a missing key from a saved 0, which several of these options use.
    // The cast makes the comparison signed.
    for (const auto& c : interi)
        EXPECT_EQ(static_cast<int>(app.GetProfileInt(kSezione, c.chiave, -1)), c.valore) << c.chiave;
    EXPECT_EQ(app.GetProfileString(kSezione, "Diametri"), CString("12.5"));
    EXPECT_EQ(app.GetProfileString(kSezione, "FileCartiglio"), CString("/disegni/cartiglio.qdx"));

    CDialogoQuotaturaAutomatica d;
    EXPECT_DOUBLE_EQ(d.dDiametri, 12.5);
    EXPECT_DOUBLE_EQ(d.dDimensioni, 4);
    EXPECT_DOUBLE_EQ(d.dDistanza, 7);
    EXPECT_EQ(d.LatoEsterno, 5);
    EXPECT_EQ(d.OrigineInterno, 2);
    EXPECT_EQ(d.FileCartiglio, CString("/disegni/cartiglio.qdx"));
}

// The limits differ by field. Zero is accepted for Diametri and Distanza but not for Dimensioni,
// which must be above zero; negative values bring back 25, 3 and 10. In the second row "-5", "0"
// and "-1" therefore all fall back.
TEST_F(OpzioniQuotaturaTest, ValoriInaccettabiliTornanoAiPredefiniti)
{
    const struct
    {
        const char* diametri;
        const char* dimensioni;
        const char* distanza;
        double attesiDiametri, attesiDimensioni, attesaDistanza;
    } casi[] = {
        {"30", "2.5", "0", 30, 2.5, 0},
        {"-5", "0", "-1", 25, 3, 10},
        {"abc", "-3", "4", 0, 3, 4}, // no digits reads as 0, a valid threshold
    };
    for (const auto& c : casi) {
        app.WriteProfileString(kSezione, "Diametri", c.diametri);
        app.WriteProfileString(kSezione, "Dimensioni", c.dimensioni);
        app.WriteProfileString(kSezione, "Distanza", c.distanza);
        // Built inside the loop because the profile is read at construction. Its destructor saves
        // the options again, and the next round overwrites the three keys before reading them.
        CDialogoQuotaturaAutomatica d;
        EXPECT_DOUBLE_EQ(d.dDiametri, c.attesiDiametri) << c.diametri;
        EXPECT_DOUBLE_EQ(d.dDimensioni, c.attesiDimensioni) << c.dimensioni;
        EXPECT_DOUBLE_EQ(d.dDistanza, c.attesaDistanza) << c.distanza;
        // The rejected text is replaced too, so the edit field does not show "0" or "-3" beside a
        // value of 3.
        if (c.attesiDimensioni == 3) {
            EXPECT_EQ(d.Dimensioni, CString("3"));
        }
    }
}

TEST(RegoleQuotatura, PulsantiDeiLati)
{
    const struct
    {
        // The code joins two sides: 2 is north and west, 3 south and west, 4 north and east, 5
        // south and east. A button changes only its own half: west on 4 gives 2, south on 4 gives
        // 5. Pressing a side already held changes nothing, as with east on 4.
        int lato;
        PulsanteLato pulsante;
        int atteso;
    } casi[] = {
        {4, PULSANTE_OVEST, 2}, {2, PULSANTE_EST, 4}, {5, PULSANTE_OVEST, 3}, {3, PULSANTE_EST, 5},
        {4, PULSANTE_EST, 4},   {2, PULSANTE_OVEST, 2}, {4, PULSANTE_SUD, 5}, {5, PULSANTE_NORD, 4},
        {3, PULSANTE_NORD, 2},  {2, PULSANTE_SUD, 3},   {0, PULSANTE_EST, 0}, {6, PULSANTE_EST, 4}, {6, PULSANTE_OVEST, 2},
        {1, PULSANTE_OVEST, 1}, {7, PULSANTE_NORD, 6},
    };
    for (const auto& c : casi)
        EXPECT_EQ(ApplicaPulsanteLato(c.lato, c.pulsante), c.atteso) << c.lato << " " << c.pulsante;

    const struct
    {
        int lato;
        // There is no output for north: 4, north and east, sets only est. Code 6 sets none of the
        // three, and 1 only sud.
        bool sud, ovest, est;
    } mostrati[] = {{4, false, false, true}, {3, true, true, false}, {6, false, false, false}, {1, true, false, false}};
    for (const auto& m : mostrati) {
        // The flags come back by reference, and all three are compared, so a button wrongly left
        // on is caught as well as a missing one.
        bool s = false, o = false, e = false;
        PulsantiLato(m.lato, s, o, e);
        EXPECT_EQ(s, m.sud) << m.lato;
        EXPECT_EQ(o, m.ovest) << m.lato;
        EXPECT_EQ(e, m.est) << m.lato;
    }
}

TEST(RegoleQuotatura, AngoloPiuVicinoEPareggi)
{
    // Corners count from the top right through top left and bottom left to bottom right, with y
    // growing downwards. On a tie the lower number wins: the centre (50,30) is equally far from
    // all four and gives 0, while (50,55) lies between 2 and 3 and gives 2.
    const CRect r(0, 0, 100, 60);
    const struct
    {
        CPoint p;
        int atteso;
    } casi[] = {{{90, 5}, 0}, {{10, 5}, 1}, {{10, 55}, 2}, {{90, 55}, 3},
                {{50, 30}, 0}, {{50, 5}, 0}, {{10, 30}, 1}, {{50, 55}, 2}};
    for (const auto& c : casi) EXPECT_EQ(AngoloPiuVicino(r, c.p), c.atteso) << c.p.x << "," << c.p.y;

    // The frame is inset by a fifth on each side: 20 of 100 across and 10 of 50 down.
    const CRect cornice = CorniceOrigine(CRect(0, 0, 100, 50));
    EXPECT_EQ(cornice, CRect(20, 10, 80, 40));
    // The marker is centred on the frame's corner, here (20,40) for corner 2. It reaches 12 across
    // and 6 down either way, a fifth of the 60 by 30 frame.
    EXPECT_EQ(MarcatoreOrigine(cornice, 2), CRect(8, 34, 32, 46));
}

// The same object is opened twice. The first run shows that Cancel drops the edits made in the
// window, the second that OK copies them into the fields.
TEST_F(OpzioniQuotaturaTest, ConfermaSalvaAnnullaLascia)
{
    CDialogoQuotaturaAutomatica d;
    // Cancel after buttons and typing: nothing changes.
    dialoghi.Registra(IDD_QUOTATURA_AUTOMATICA, [](CWnd& w) {
        // Side and kind buttons have consecutive ids, so a button is reached as the group's first
        // id plus an offset.
        CliccaControllo(w, IDC_QA_LATI_ESTERNO + 2); // W
        CliccaControllo(w, IDC_QA_TIPO_INTERNO + 2);
        ImpostaTestoControllo(w, IDC_QA_DISTANZA, "99");
        CliccaControllo(w, IDCANCEL);
    });
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_EQ(d.LatoEsterno, 4);
    EXPECT_EQ(d.TipoInterno, TIPO_MODALE);
    EXPECT_EQ(d.Distanza, CString("10"));

    dialoghi.Registra(IDD_QUOTATURA_AUTOMATICA, [](CWnd& w) {
        // The second opening starts from the fields, so the "99" typed before Cancel must leave no
        // trace.
        EXPECT_EQ(TestoControllo(w, IDC_QA_DIMENSIONI), CString("3"));
        EXPECT_TRUE(w.GetDlgItem(IDC_QA_DIMENSIONI)->IsWindowEnabled());
        EXPECT_FALSE(w.GetDlgItem(IDC_QA_DISTANZA)->IsWindowEnabled());
        EXPECT_TRUE(w.IsDlgButtonChecked(IDC_QA_LATI_ESTERNO + 3)); // E
        EXPECT_TRUE(w.IsDlgButtonChecked(IDC_QA_TIPO_ESTERNO + 2));
        // No selection: the scope buttons are off.
        EXPECT_FALSE(w.GetDlgItem(IDC_QA_SELEZIONATI)->IsWindowEnabled());
        // This check box switches between two fields: ticked it enables Dimensioni, unticked it
        // enables Distanza.
        CliccaControllo(w, IDC_QA_CHECK_DIMENSIONI);
        EXPECT_FALSE(w.GetDlgItem(IDC_QA_DIMENSIONI)->IsWindowEnabled());
        EXPECT_TRUE(w.GetDlgItem(IDC_QA_DISTANZA)->IsWindowEnabled());
        CliccaControllo(w, IDC_QA_LATI_ESTERNO + 2);
        EXPECT_TRUE(w.IsDlgButtonChecked(IDC_QA_LATI_ESTERNO + 2));
        // West and east exclude each other, so pressing one must release the other.
        EXPECT_FALSE(w.IsDlgButtonChecked(IDC_QA_LATI_ESTERNO + 3));
        CliccaControllo(w, IDC_QA_LATI_COMPLESSIVO + 1); // S
        CliccaControllo(w, IDC_QA_TIPO_ESTERNO + 1);
        ImpostaTestoControllo(w, IDC_QA_DISTANZA, "12.5");
        CliccaControllo(w, IDOK);
    });
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.LatoEsterno, 2);
    // From the default 4, north and east, the south button gives 5.
    EXPECT_EQ(d.LatoComplessivo, 5);
    EXPECT_EQ(d.TipoEsterno, TIPO_PROGRESSIVO);
    EXPECT_EQ(d.CheckDimensioni, 0);
    EXPECT_DOUBLE_EQ(d.dDistanza, 12.5);
    // OK updates the object only. The key is still missing while d is alive, hence the -1.
    EXPECT_EQ(static_cast<int>(app.GetProfileInt(kSezione, "LatoComplessivo", -1)), -1); // saved at the end
}

// Completes the previous test: the inner scope destroys the first object, which writes the
// options, before the second one is built and reads them.
TEST_F(OpzioniQuotaturaTest, IlComplessivoSiRitrovaAlProssimoAvvio)
{
    {
        CDialogoQuotaturaAutomatica d;
        dialoghi.Registra(IDD_QUOTATURA_AUTOMATICA, [](CWnd& w) {
            CliccaControllo(w, IDC_QA_LATI_COMPLESSIVO + 1);
            CliccaControllo(w, IDOK);
        });
        ASSERT_EQ(d.DoModal(), IDOK);
    }
    CDialogoQuotaturaAutomatica dopo;
    EXPECT_EQ(dopo.LatoComplessivo, 5);
}

TEST_F(OpzioniQuotaturaTest, OrigineCliccataSoloSeNonSeriale)
{
    for (int tipo : {TIPO_MODALE, TIPO_SERIALE}) {
        CDialogoQuotaturaAutomatica d;
        d.TipoEsterno = tipo;
        // The first round ends with corner 2, which its destructor saves. Without this reset the
        // serial round would start from 2 and the expected 0 would fail.
        d.OrigineEsterno = 0;
        dialoghi.Registra(IDD_QUOTATURA_AUTOMATICA, [](CWnd& w) {
            CRect r;
            w.GetDlgItem(IDC_QA_ORIGINE_ESTERNO)->GetWindowRect(&r);
            // GetWindowRect gives screen coordinates, while the click is sent in the dialog's
            // client coordinates.
            w.ScreenToClient(&r);
            // Two pixels inward keeps the point inside the control, since a rectangle's bottom
            // edge lies outside it.
            ClicMouse(w, CPoint(r.left + 2, r.bottom - 2)); // bottom-left
            CliccaControllo(w, IDOK);
        });
        ASSERT_EQ(d.DoModal(), IDOK);
        // The modal kind takes the clicked corner, 2. The serial kind ignores the click and stays
        // at 0.
        EXPECT_EQ(d.OrigineEsterno, tipo == TIPO_MODALE ? 2 : 0) << tipo;
    }
}

TEST_F(OpzioniQuotaturaTest, CartiglioPersoSvuotatoMaControlloTenuto)
{
    const CString presente = FileEsistente("cartiglio.qdx");
    const struct
    {
        CString file;
        bool tenuto;
    } casi[] = {{presente, true}, {CartellaTest() + "/cancellato.qdx", false}};
    for (const auto& c : casi) {
        // Both keys are written again in each round, because the previous object saved its own
        // values on destruction.
        app.WriteProfileString(kSezione, "FileCartiglio", c.file);
        app.WriteProfileInt(kSezione, "CheckCartiglio", 1);
        CDialogoQuotaturaAutomatica d;
        // The tick alone is not enough: for the missing file the answer is already false before
        // the dialog opens.
        EXPECT_EQ(d.CartiglioDaInserire(), c.tenuto);
        dialoghi.Registra(IDD_QUOTATURA_AUTOMATICA, [&](CWnd& w) {
            EXPECT_EQ(TestoControllo(w, IDC_QA_FILE_CARTIGLIO), c.tenuto ? c.file : CString());
            CliccaControllo(w, IDOK);
        });
        ASSERT_EQ(d.DoModal(), IDOK);
        EXPECT_EQ(d.FileCartiglio, c.tenuto ? c.file : CString());
        // Only the path is cleared. The tick survives, so choosing another file later does not
        // require ticking the box again.
        EXPECT_EQ(d.CheckCartiglio, 1);
        EXPECT_EQ(d.CartiglioDaInserire(), c.tenuto);
    }
}

TEST_F(OpzioniQuotaturaTest, AmbitoECartiglioNascosti)
{
    CDialogoQuotaturaAutomatica d;
    // Both flags are set before DoModal so that the window opens with them applied. A selection
    // enables the scope buttons, which are off in ConfermaSalvaAnnullaLascia.
    d.m_bSelezione = TRUE;
    d.m_bNascondiCartiglio = TRUE;
    dialoghi.Registra(IDD_QUOTATURA_AUTOMATICA, [](CWnd& w) {
        EXPECT_TRUE(w.GetDlgItem(IDC_QA_SELEZIONATI)->IsWindowEnabled());
        EXPECT_FALSE(w.GetDlgItem(IDC_QA_SFOGLIA)->IsWindowVisible());
        EXPECT_FALSE(w.GetDlgItem(IDC_QA_CHECK_CARTIGLIO)->IsWindowVisible());
        CliccaControllo(w, IDC_QA_SELEZIONATI);
        EXPECT_TRUE(w.IsDlgButtonChecked(IDC_QA_SELEZIONATI));
        EXPECT_FALSE(w.IsDlgButtonChecked(IDC_QA_TUTTO));
        CliccaControllo(w, IDOK);
    });
    ASSERT_EQ(d.DoModal(), IDOK);
    // 1 stands for the selected objects, and 0, the default, for the whole drawing.
    EXPECT_EQ(d.Applica, 1);
}

// The origin pictures show on the screen: the frame with the origin corner's marker in the main
// colour, an empty picture for the serial kind. They were drawn on the statics from outside,
// where nothing of them showed.
TEST_F(OpzioniQuotaturaTest, FigureDelleOriginiMostrate)
{
    const COLORREF principale = ColorePrincipale();
    // COLORREF and QRgb order their channels differently, so the colour is rebuilt channel by
    // channel. The comparison below masks out alpha.
    const QRgb colore = qRgb(GetRValue(principale), GetGValue(principale), GetBValue(principale));
    CDialogoQuotaturaAutomatica d;
    d.TipoEsterno = TIPO_MODALE;
    d.OrigineEsterno = 2; // bottom left
    d.TipoInterno = TIPO_SERIALE;
    struct Figura
    {
        int colorati = 0;
        int inBassoASinistra = 0; // in the picture's bottom-left quarter
    };
    // Saves one control as an image, reads it back and counts the pixels in the main colour. PNG
    // is lossless, so an exact match works.
    const auto figura = [&](CWnd& w, int id, const char* nome) {
        Figura f;
        const CString percorso = PercorsoTest(nome);
        // The save is checked because an image that cannot be read has no size and would count 0,
        // the same as the empty picture expected for the serial kind.
        EXPECT_TRUE(SalvaImmagineFinestra(*w.GetDlgItem(id), percorso));
        const QImage im(QString::fromLocal8Bit(percorso.GetString()));
        // Inside the static's sunken frame.
        for (int y = 3; y < im.height() - 3; ++y)
            for (int x = 3; x < im.width() - 3; ++x)
                if ((im.pixel(x, y) & 0xFFFFFF) == (colore & 0xFFFFFF)) {
                    ++f.colorati;
                    // Image rows grow downwards, so the lower half has the larger y.
                    if (x < im.width() / 2 && y > im.height() / 2) ++f.inBassoASinistra;
                }
        return f;
    };
    // Filled by the script while the dialog is open and compared after DoModal returns, so they
    // live outside the lambda.
    Figura esterno, interno, esternoSeriale, internoModale;
    dialoghi.Registra(IDD_QUOTATURA_AUTOMATICA, [&](CWnd& w) {
        esterno = figura(w, IDC_QA_ORIGINE_ESTERNO, "origine_esterno.png");
        interno = figura(w, IDC_QA_ORIGINE_INTERNO, "origine_interno.png");
        // The kinds chosen by their buttons: the pictures follow.
        CliccaControllo(w, IDC_QA_TIPO_ESTERNO + TIPO_SERIALE);
        CliccaControllo(w, IDC_QA_TIPO_INTERNO + TIPO_MODALE);
        esternoSeriale = figura(w, IDC_QA_ORIGINE_ESTERNO, "origine_esterno_seriale.png");
        internoModale = figura(w, IDC_QA_ORIGINE_INTERNO, "origine_interno_modale.png");
        CliccaControllo(w, IDCANCEL);
    });
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_GT(esterno.inBassoASinistra, 50);
    // The frame also runs through the other quarters, so the total must exceed the count near the
    // marker.
    EXPECT_GT(esterno.colorati, esterno.inBassoASinistra);
    EXPECT_EQ(interno.colorati, 0);
    EXPECT_EQ(esternoSeriale.colorati, 0);
    // Only the total is checked here: the inner origin keeps its default 0, the top right, so its
    // marker is not in the bottom-left quarter.
    EXPECT_GT(internoModale.colorati, 50);
}
