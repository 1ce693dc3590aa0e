// The extents dialog: its rules, and runs through the modal hook.
#include <gtest/gtest.h>

#include "document/CVantrelDoc.h"
#include "document/DialogoIngombri.h"
#include "document/IngombriMultipli.h"
#include "platform/gdi/GdiApi.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

// Builds an extent with just the fields the tests care about; everything else keeps what the
// CIngombro constructor gives it.
CIngombro Ingombro(const char* nome, CQuadrotto r, WORD flag = INGOMBRO_VISIBILE)
{
    CIngombro i;
    i.nome = nome;
    i.rettangolo = r;
    i.flag = flag;
    return i;
}

// Replaces the printer query with a fixed A4 sheet, 210 by 297, for as long as the object lives,
// so the tests don't depend on the printers of the machine. The hook copies presente, so it holds
// no pointer to this object.
struct StampanteFinta
{
    explicit StampanteFinta(bool presente = true)
    {
        AgganciIngombri::leggiStampante = [presente](StampanteIngombri& s) {
            s.presente = presente;
            s.larghezza = 210;
            s.altezza = 297;
            s.modulo = "A4";
            return presente;
        };
    }
    ~StampanteFinta() { AgganciIngombri::leggiStampante = nullptr; }
};

class DialogoIngombri : public ::testing::Test
{
protected:
    DialogoIngombri() { app.SetRegistryKey("Fendra"); }
    CProfiloApplicazione app{"Vantrel"};
    StampanteFinta stampante;
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
};

} // namespace

// Fixes the order of the rules. An empty rectangle gives "-Nuovo-" even if the extent has a name,
// and a side of 1e38 counts as infinite and gives the error text. Only then is the name used, or
// the index plus one: index 3 reads "Ingombro 4".
TEST(RegoleIngombri, TestoDelleVoci)
{
    CIngombro infinito = Ingombro("X", CQuadrotto(0, 0, 1e38, 1));
    const struct
    {
        CIngombro ingombro;
        int indice;
        const char* atteso;
    } casi[] = {
        {Ingombro("Tavola", CQuadrotto()), 0, "-Nuovo-"},
        {infinito, 1, "### Errore ###"},
        {Ingombro("Tavola", CQuadrotto(0, 0, 1, 1)), 2, "Tavola"},
        {Ingombro("", CQuadrotto(0, 0, 1, 1)), 3, "Ingombro 4"},
    };
    for (const auto& c : casi) EXPECT_EQ(TestoVoceIngombro(c.ingombro, c.indice), CString(c.atteso)) << c.atteso;
}

TEST(RegoleIngombri, CampiApplicatiEValoriMostrati)
{
    CIngombro i = Ingombro("A", CQuadrotto(10, 20, 30, 40));
    CString valori[4];
    // The fields are name, x, y, width and height, and may hold formulas: "2*3" gives y = 6. The
    // width is added to the new x, so 5 and -100 put xmax at -95.
    ApplicaCampiIngombro(i, {"B", "5", "2*3", "-100", "abc"}, valori);
    EXPECT_EQ(i.nome, CString("B"));
    EXPECT_DOUBLE_EQ(i.rettangolo.xmin, 5);
    EXPECT_DOUBLE_EQ(i.rettangolo.ymin, 6);
    // A negative width is kept as typed while editing; a bad height leaves ymax as it was.
    EXPECT_DOUBLE_EQ(i.rettangolo.xmax, -95);
    EXPECT_DOUBLE_EQ(i.rettangolo.ymax, 40);
    // The four values follow x, y, width, height, so index 3 is the height that could not be read.
    EXPECT_EQ(valori[2], CString("-100"));
    EXPECT_EQ(valori[3], CString("???"));

    // Loading shows the size as a positive number; empty and infinite rectangles show no geometry.
    const CampiIngombro c = CaricaCampiIngombro(i);
    // The x shown is the stored xmin, 5, and not the smaller corner -95. Only the width loses its
    // sign.
    EXPECT_EQ(c.x, CString("5"));
    EXPECT_EQ(c.dx, CString("100"));
    EXPECT_TRUE(CaricaCampiIngombro(Ingombro("", CQuadrotto())).x.IsEmpty());
    EXPECT_TRUE(CaricaCampiIngombro(Ingombro("", CQuadrotto(0, 0, 1e38, 1))).dy.IsEmpty());
}

// The result is the index to select next. Removing the last entry steps back to the one before it,
// removing an earlier one keeps the index for the entry that moves into its place, and -1 says
// that the list has become empty.
TEST(RegoleIngombri, CancellaSceglieLaNuovaSelezione)
{
    CArrayIngombri a;
    for (int k = 0; k < 3; ++k) a.Add(CIngombro());
    EXPECT_EQ(CancellaIngombro(a, 2), 1);
    EXPECT_EQ(CancellaIngombro(a, 0), 0);
    EXPECT_EQ(CancellaIngombro(a, 0), -1);
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(CancellaIngombro(a, 0), 0); // nothing to remove
}

// The drawing's centre is (200, 150), and centring keeps the 40 by 20 size: x from 180 to 220, y
// from 140 to 160. Autoscaling then gives up that size and takes the drawing's own rectangle.
TEST(RegoleIngombri, AutoscalaECentra)
{
    const CQuadrotto disegno(100, 100, 300, 200);
    CIngombro i = Ingombro("", CQuadrotto(0, 0, 40, 20));
    CentraIngombro(i, disegno);
    EXPECT_DOUBLE_EQ(i.rettangolo.xmin, 180);
    EXPECT_DOUBLE_EQ(i.rettangolo.xmax, 220);
    EXPECT_DOUBLE_EQ(i.rettangolo.ymin, 140);
    EXPECT_DOUBLE_EQ(i.rettangolo.ymax, 160);
    AutoscalaIngombro(i, disegno);
    EXPECT_DOUBLE_EQ(i.rettangolo.xmax, 300);
}

TEST(RegoleIngombri, StampanteDimensionaEdEtichetta)
{
    StampanteIngombri s;
    s.presente = true;
    s.larghezza = 210;
    s.altezza = 297;
    s.modulo = "A4";
    CIngombro i = Ingombro("Tavola", CQuadrotto(0, 0, 1, 1));
    // The scale multiplies the sheet: 210 x 0.5 = 105 and 297 x 0.5 = 148.5. Below 1 the label is
    // turned round, so 0.5 reads "2:1".
    ASSERT_TRUE(DimensionaSuStampante(i, s, 0.5));
    EXPECT_DOUBLE_EQ(i.rettangolo.xmax, 105);
    EXPECT_DOUBLE_EQ(i.rettangolo.ymax, 148.5);
    EXPECT_EQ(i.nome, CString("Tavola (A4 Scala 2:1)"));
    ASSERT_TRUE(DimensionaSuStampante(i, s, 10));
    // The label of the call before is replaced, not added to, so resizing again and again does not
    // make the name grow.
    EXPECT_EQ(i.nome, CString("Tavola (A4 Scala 1:10)"));
    EXPECT_DOUBLE_EQ(i.rettangolo.xmax, 2100);

    const struct
    {
        const char* nome;
        // The label replaces the first bracketed part only if some text comes before it and the
        // brackets are in order. "(x)" and "a)b(c" don't qualify and get it at the end, while
        // "a(b)c" keeps the text after the bracket.
        const char* atteso;
    } nomi[] = {{"", " (L)"}, {"(x)", "(x) (L)"}, {"a)b(c", "a)b(c (L)"}, {"a(b)c", "a(L)c"}};
    for (const auto& n : nomi) EXPECT_EQ(NomeConEtichetta(n.nome, "L"), CString(n.atteso)) << n.nome;

    // A zero or negative scale changes nothing.
    const CIngombro prima = i;
    EXPECT_FALSE(DimensionaSuStampante(i, s, 0));
    EXPECT_FALSE(DimensionaSuStampante(i, s, -2));
    EXPECT_EQ(i.nome, prima.nome);
    EXPECT_DOUBLE_EQ(i.rettangolo.xmax, prima.rettangolo.xmax);
}

TEST_F(DialogoIngombri, ScalaStampanteDalProfilo)
{
    const struct
    {
        const char* testo;
        // A value at or very near zero, or no value, becomes 1. The sign is not checked here: -3
        // comes back as it is, and it is DimensionaSuStampante that refuses it.
        double attesa;
    } casi[] = {{"2.5", 2.5}, {"0", 1.0}, {"0.0001", 1.0}, {"-3", -3}, {"", 1.0}};
    for (const auto& c : casi) {
        app.WriteProfileString("IngombriMultipli", "ScalaStampante", c.testo);
        EXPECT_DOUBLE_EQ(LeggiScalaStampante(), c.attesa) << c.testo;
    }
    ScriviScalaStampante(0.5);
    // Saved with six decimals, whatever form the text had before.
    EXPECT_EQ(app.GetProfileString("IngombriMultipli", "ScalaStampante"), CString("0.500000"));
}

// An extent is proposed when the document has none of its own. The entry for the work area limits
// does not count as one, so the second round gets a new extent too, and it is still numbered 1.
TEST_F(DialogoIngombri, DisegnoSenzaIngombriAggiungeIngombro1)
{
    for (bool soloLimiti : {false, true}) {
        CArrayIngombri doc;
        if (soloLimiti) doc.Add(Ingombro(NomeLimitiCampoLavoro(), CQuadrotto(0, 0, 10, 10)));
        int corrente = -1;
        dialoghi.Registra(IDD_INGOMBRI, [&](CWnd& w) {
            auto* lista = static_cast<CListBox*>(w.GetDlgItem(IDC_INGOMBRI_LISTA));
            // Inside a handler a failed ASSERT leaves only the handler, not the test around it.
            ASSERT_NE(lista, nullptr);
            const int n = soloLimiti ? 2 : 1;
            EXPECT_EQ(lista->GetCount(), n);
            EXPECT_EQ(lista->GetCurSel(), n - 1);
            EXPECT_EQ(TestoControllo(w, IDC_INGOMBRI_NOME), CString("Ingombro 1"));
            CString voce;
            lista->GetText(n - 1, voce);
            // The list shows "-Nuovo-" because the rectangle is still empty, while the name field
            // already holds the name that is going to be saved.
            EXPECT_EQ(voce, CString("-Nuovo-"));
            CliccaControllo(w, IDOK);
        });
        CDialogoIngombri d;
        ASSERT_EQ(d.Esegui(doc, corrente, CQuadrotto(0, 0, 100, 100)), IDOK);
        ASSERT_EQ(doc.GetSize(), soloLimiti ? 2 : 1);
        EXPECT_EQ(corrente, soloLimiti ? 1 : 0);
        EXPECT_EQ(doc[corrente].nome, CString("Ingombro 1"));
    }
}

TEST_F(DialogoIngombri, ConfermaOrdinaGliAngoliEAnnullaNonToccaNulla)
{
    CArrayIngombri doc;
    doc.Add(Ingombro("Tavola", CQuadrotto(0, 0, 50, 50)));
    doc.Add(Ingombro("Pezzo", CQuadrotto(10, 10, 20, 20)));
    // Written as "3" on purpose: a save would turn it into "3.000000", so the text alone tells
    // whether the dialog wrote it.
    app.WriteProfileString("IngombriMultipli", "ScalaStampante", "3");

    // Cancel after edits, a delete and a new extent: nothing changes.
    int corrente = 1;
    // The handler changes a size, deletes the extent and adds another, so every kind of edit is
    // pending when Cancel comes. The dialog must work on its own copy for the document to come out
    // untouched.
    dialoghi.Registra(IDD_INGOMBRI, [](CWnd& w) {
        ImpostaTestoControllo(w, IDC_INGOMBRI_DX, "-100");
        CliccaControllo(w, IDC_INGOMBRI_CANCELLA);
        CliccaControllo(w, IDC_INGOMBRI_NUOVO);
        CliccaControllo(w, IDCANCEL);
    });
    {
        CDialogoIngombri d;
        EXPECT_EQ(d.Esegui(doc, corrente, CQuadrotto(0, 0, 100, 100)), IDCANCEL);
    }
    ASSERT_EQ(doc.GetSize(), 2);
    EXPECT_EQ(corrente, 1);
    EXPECT_DOUBLE_EQ(doc[1].rettangolo.xmax, 20);
    EXPECT_EQ(app.GetProfileString("IngombriMultipli", "ScalaStampante"), CString("3"));

    // OK after a negative width: the document gets ordered corners.
    dialoghi.Registra(IDD_INGOMBRI, [](CWnd& w) {
        EXPECT_EQ(TestoControllo(w, IDC_INGOMBRI_NOME), CString("Pezzo"));
        ImpostaTestoControllo(w, IDC_INGOMBRI_DX, "-100");
        // While the dialog is open the width keeps its sign; the corners are put in order only on
        // OK.
        EXPECT_EQ(TestoControllo(w, IDC_INGOMBRI_VALORE_DX), CString("-100"));
        CliccaControllo(w, IDOK);
    });
    {
        CDialogoIngombri d;
        ASSERT_EQ(d.Esegui(doc, corrente, CQuadrotto(0, 0, 100, 100)), IDOK);
    }
    ASSERT_EQ(doc.GetSize(), 2);
    // From x = 10 a width of -100 gives the corners 10 and -90, stored as xmin = -90 and xmax =
    // 10.
    EXPECT_DOUBLE_EQ(doc[1].rettangolo.xmin, -90);
    EXPECT_DOUBLE_EQ(doc[1].rettangolo.xmax, 10);
    // OK saves the scale even though this run never used the printer.
    EXPECT_EQ(app.GetProfileString("IngombriMultipli", "ScalaStampante"), CString("3.000000"));
}

// Opens the dialog with a ready rectangle, which is added as a new extent and becomes the current
// one. Its 30 by 40 size is then replaced through the printer button.
TEST_F(DialogoIngombri, CreaIngombroEStampante)
{
    CArrayIngombri doc;
    doc.Add(Ingombro("Altro", CQuadrotto(0, 0, 5, 5)));
    int corrente = -1;
    const CQuadrotto nuovo(0, 0, 30, 40);
    dialoghi.Registra(IDD_INGOMBRI, [](CWnd& w) {
        ImpostaTestoControllo(w, IDC_INGOMBRI_NOME, "Tavola");
        CliccaControllo(w, IDC_INGOMBRI_STAMPANTE);
        CliccaControllo(w, IDOK);
    });
    // Registered before the run because this dialog opens from inside the first handler, when the
    // printer button is clicked, and asks for the scale.
    dialoghi.Registra(IDD_DESCRIZIONE_VALORE, [](CWnd& w) {
        ImpostaTestoControllo(w, IDC_FORMULA, "0.5");
        CliccaControllo(w, IDOK);
    });
    CDialogoIngombri d;
    ASSERT_EQ(d.Esegui(doc, corrente, CQuadrotto(0, 0, 100, 100), &nuovo), IDOK);
    ASSERT_EQ(doc.GetSize(), 2);
    EXPECT_EQ(corrente, 1);
    EXPECT_EQ(doc[1].nome, CString("Tavola (A4 Scala 2:1)"));
    EXPECT_DOUBLE_EQ(doc[1].rettangolo.xmax, 105);
    EXPECT_DOUBLE_EQ(doc[1].rettangolo.ymax, 148.5);
    EXPECT_EQ(app.GetProfileString("IngombriMultipli", "ScalaStampante"), CString("0.500000"));
}

TEST_F(DialogoIngombri, MultipliAccodaLaGriglia)
{
    CArrayIngombri doc;
    doc.Add(Ingombro("Tavola", CQuadrotto(0, 0, 50, 50)));
    int corrente = 0;
    dialoghi.Registra(IDD_INGOMBRI, [](CWnd& w) {
        CliccaControllo(w, IDC_INGOMBRI_MULTIPLI);
        CliccaControllo(w, IDOK);
    });
    dialoghi.Registra(IDD_INGOMBRI_MULTIPLI, [](CWnd& w) { CliccaControllo(w, IDOK); });
    // Answering no keeps the extents already there and puts the grid after them; the current one
    // stays selected.
    messaggi.Rispondi(IDNO);
    CDialogoIngombri d;
    ASSERT_EQ(d.Esegui(doc, corrente, CQuadrotto(0, 0, 500, 300)), IDOK);
    // 210 x 297 at scale 1 over 500 x 300: 3 columns, 2 rows after the existing one.
    ASSERT_EQ(doc.GetSize(), 1 + 6);
    EXPECT_EQ(corrente, 0);
    // The last cell is in the third column: 3 x 210 = 630, so the grid may reach past the
    // drawing's width of 500.
    EXPECT_DOUBLE_EQ(doc[6].rettangolo.xmax, 630);
}

TEST(AnteprimaIngombri, VuotaGrigioScuroAltrimentiCornici)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, 200, 100));
    // The old bitmap is kept and selected again at the end, because GDI does not delete a bitmap
    // that is still selected in a device context, and bmp is destroyed before dc.
    CBitmap* prima = dc.SelectObject(&bmp);
    const CRect client(0, 0, 200, 100);

    CArrayIngombri a;
    DisegnaAnteprimaIngombri(&dc, client, a, CQuadrotto(), -1, false);
    EXPECT_EQ(dc.GetPixel(100, 50), 0x404040u);

    // One extent filling the drawing: its continuous black frame shows at the fitted edges,
    // blinking or not (a single extent never blinks).
    CIngombro i = Ingombro("", CQuadrotto(0, 0, 100, 50));
    // Style 0 is the continuous line.
    i.stile = 0;
    a.Add(i);
    for (bool lampeggio : {false, true}) {
        // The extent and the client area both have a 2:1 shape, so the frame can fill the area in
        // both directions.
        DisegnaAnteprimaIngombri(&dc, client, a, CQuadrotto(0, 0, 100, 50), 0, lampeggio);
        int neri = 0;
        for (int x = 0; x < 200; ++x)
            for (int y = 0; y < 100; ++y) neri += dc.GetPixel(x, y) == 0;
        // A lower limit rather than an exact count, so small changes in line width or margin don't
        // break the test.
        EXPECT_GT(neri, 100) << lampeggio;
    }
    dc.SelectObject(prima);
}

// A grid that was never computed must leave only the background. The same grid object, once
// computed, must show blue lines.
TEST(AnteprimaIngombri, GrigliaNonValidaSoloSfondo)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, 120, 80));
    CBitmap* prima = dc.SelectObject(&bmp);
    const CRect client(0, 0, 120, 80);
    GrigliaIngombri g;
    DisegnaAnteprimaGriglia(&dc, client, CQuadrotto(0, 0, 500, 300), false, g);
    EXPECT_EQ(dc.GetPixel(60, 40), GetSysColor(COLOR_BTNFACE));
    ASSERT_TRUE(CalcolaGrigliaIngombri(CQuadrotto(0, 0, 500, 300), 200, 280, 1, 0, 0, 2, g));
    DisegnaAnteprimaGriglia(&dc, client, CQuadrotto(0, 0, 500, 300), true, g);
    int blu = 0;
    // A COLORREF keeps blue in its high byte, so 0xFF0000 is pure blue and not red.
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 80; ++y) blu += dc.GetPixel(x, y) == 0xFF0000;
    EXPECT_GT(blu, 50);
    dc.SelectObject(prima);
}

// Nothing is edited here. Selecting an extent loads its numbers into the fields as rounded text,
// and OK reads them back, so confirming alone already changes the stored values.
TEST_F(DialogoIngombri, SelezionareArrotondaAiDecimali)
{
    CArrayIngombri doc;
    doc.Add(Ingombro("A", CQuadrotto(0.123456789, 0, 10, 10)));
    int corrente = 0;
    dialoghi.Registra(IDD_INGOMBRI, [](CWnd& w) { CliccaControllo(w, IDOK); });
    CDialogoIngombri d;
    ASSERT_EQ(d.Esegui(doc, corrente, CQuadrotto(0, 0, 100, 100)), IDOK);
    EXPECT_DOUBLE_EQ(doc[0].rettangolo.xmin, 0.1235);
    // The width is shown rounded on its own (9.8766), so the far corner moves too.
    EXPECT_NEAR(doc[0].rettangolo.xmax, 10.0001, 1e-9);
}

// Covers the other two answers to the question. Yes removes the old extents and leaves just the
// grid with nothing selected; Cancel adds no grid and keeps everything.
TEST_F(DialogoIngombri, MultipliCancellaSoloSeRichiesto)
{
    for (int risposta : {IDYES, IDCANCEL}) {
        CArrayIngombri doc;
        doc.Add(Ingombro("Tavola", CQuadrotto(0, 0, 50, 50)));
        int corrente = 0;
        dialoghi.Registra(IDD_INGOMBRI, [](CWnd& w) {
            CliccaControllo(w, IDC_INGOMBRI_MULTIPLI);
            CliccaControllo(w, IDOK);
        });
        dialoghi.Registra(IDD_INGOMBRI_MULTIPLI, [](CWnd& w) {
            // This scale divides the sheet, 210 / 2 = 105, while the scale asked for by the
            // printer button multiplies it.
            ImpostaTestoControllo(w, 1201, "2"); // scale: 105 x 148.5 cells over 500 x 300
            CliccaControllo(w, IDOK);
        });
        // The recorder lives through both rounds, so it is emptied to let the count below cover
        // one run.
        messaggi.Svuota();
        messaggi.Rispondi(risposta);
        CDialogoIngombri d;
        ASSERT_EQ(d.Esegui(doc, corrente, CQuadrotto(0, 0, 500, 300)), IDOK);
        ASSERT_EQ(messaggi.Mostrati().size(), 1u);
        if (risposta == IDYES) {
            // 500 / 105 is about 4.8 and 300 / 148.5 just over 2, both rounded up: 5 columns and 3
            // rows.
            ASSERT_EQ(doc.GetSize(), 5 * 3);
            EXPECT_EQ(corrente, -1);
            EXPECT_DOUBLE_EQ(doc[0].rettangolo.xmax, 105);
        } else {
            EXPECT_EQ(doc.GetSize(), 1);
            EXPECT_EQ(corrente, 0);
        }
        // The scale is saved even when the question was cancelled.
        EXPECT_EQ(app.GetProfileString("IngombriMultipli", "Scala"), CString("2"));
        // Without this the second round would find the "2" of the first and could not tell whether
        // it was saved again.
        app.WriteProfileString("IngombriMultipli", "Scala", "1");
    }
}

// Runs the dialog from the document. The combo is refilled after each run, even a cancelled one,
// while the click for the engine comes only after OK with the work area limits as the current
// extent.
TEST_F(DialogoIngombri, LimitiCampoLavoroDelDocumento)
{
    int clic = 0, combo = 0;
    AgganciIngombri::clicDestroModificaIngombro = [&](CVantrelDoc&) { ++clic; };
    AgganciIngombri::riempiComboIngombri = [&](CVantrelDoc&) { ++combo; };
    {
        CVantrelDoc doc;
        doc.ingombri.Add(Ingombro(NomeLimitiCampoLavoro(), CQuadrotto(0, 0, 10, 10)));
        doc.ingombri.Add(Ingombro("Altro", CQuadrotto(0, 0, 5, 5)));
        doc.ingombroCorrente = 0;
        // Cleared after the setup, so that the flag shows only what the dialog does.
        doc.SetModifiedFlag(FALSE);
        dialoghi.Registra(IDD_INGOMBRI, [](CWnd& w) { CliccaControllo(w, IDCANCEL); });
        doc.LimitiCampoLavoro();
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(clic, 0);
        EXPECT_EQ(combo, 1);
        dialoghi.Registra(IDD_INGOMBRI, [](CWnd& w) { CliccaControllo(w, IDOK); });
        doc.LimitiCampoLavoro();
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(clic, 1);
        EXPECT_EQ(combo, 2);
        // Another current extent: no click for the engine.
        dialoghi.Registra(IDD_INGOMBRI, [](CWnd& w) {
            ScegliVoce(w, IDC_INGOMBRI_LISTA, 1);
            CliccaControllo(w, IDOK);
        });
        doc.LimitiCampoLavoro();
        // The chosen entry becomes the current one in the document, and since it is not the limits
        // entry the click count stays at 1.
        EXPECT_EQ(doc.ingombroCorrente, 1);
        EXPECT_EQ(clic, 1);
    }
    // The hooks refer to the local counters and would outlive them, so they are removed before the
    // test ends.
    AgganciIngombri::clicDestroModificaIngombro = nullptr;
    AgganciIngombri::riempiComboIngombri = nullptr;
}
