// The dialog "Figura parametrica" driven through its controls: the list, the value typed with the
// template's texts following it, the choice text, the preview, OK, Enter, printing.
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <QImage>

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "blocks/Registra.h"
#include "construction/Registra.h"
#include "dimensions/Registra.h"
#include "entities/CTesto.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/ServiziSistema.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/ProvaDialoghi.h"
#include "script/CFiguraParametricaDlg.h"
#include "support/Registro.h"
#include "tests/script/SupportoScript.h"
#include "text/entity/CTestoDWG.h"
#include "text/entity/RecordTesto.h"

namespace {

int PaginePdfFigura(const std::string& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf)});
    if (!p.waitForFinished(20000)) return -1;
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromLocal8Bit(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The template: a frame and one text per input, written with its name.
bool ScriviModelloPiastra(const std::string& percorso)
{
    CVantrelDoc doc;
    doc.disegnoModello = false;
    doc.OnNewDocument();
    doc.ImpostaLivelloCorrente(0);
    doc.AggiungiEnte(new CSegmento(0, 0, 0, 100, 0, 0));
    doc.AggiungiEnte(new CSegmento(100, 0, 0, 100, 50, 0));
    doc.AggiungiEnte(new CTesto(40, -8, "L", "DejaVu Sans", 400, 0, 20));
    doc.AggiungiEnte(new CTesto(104, 20, "H", "DejaVu Sans", 400, 0, 20));
    return doc.ScriviDisegno(percorso.c_str(), 0xFFFF, true);
}

// The template with a formatted text in the frame instead of the simple ones; its label L red.
bool ScriviModelloFormattato(const std::string& percorso, const char* codificato)
{
    CVantrelDoc doc;
    doc.disegnoModello = false;
    doc.OnNewDocument();
    doc.ImpostaLivelloCorrente(0);
    doc.AggiungiEnte(new CSegmento(0, 0, 0, 100, 0, 0));
    doc.AggiungiEnte(new CSegmento(100, 0, 0, 100, 50, 0));
    auto* t = new CTestoDWG(codificato);
    t->ImpostaInserimento(10, 20);
    t->altezzaTesto = 4;
    t->Ricalcola();
    doc.AggiungiEnteAlLivello(t, 0);
    return doc.ScriviDisegno(percorso.c_str(), 0xFFFF, true);
}

CTestoDWG* TestoFormattato(CFiguraParametrica& f)
{
    CVantrelDoc& d = *f.Disegno();
    for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i)
        for (INT_PTR j = 0; j < d.livelli[i]->enti.GetSize(); ++j)
            if (auto* t = dynamic_cast<CTestoDWG*>(d.livelli[i]->enti[j]); t && !t->Cancellato()) return t;
    return nullptr;
}

// The first page of a PDF as a picture at 40 dpi.
QImage PaginaPdfFigura(const std::string& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), QString::fromStdString(pdf),
                                         QString::fromStdString(pdf)});
    if (!p.waitForFinished(20000)) return QImage();
    return QImage(QString::fromStdString(pdf + ".png"));
}

std::vector<CString> TestiModello(CFiguraParametrica& f)
{
    std::vector<CString> v;
    CVantrelDoc& d = *f.Disegno();
    for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i)
        for (INT_PTR j = 0; j < d.livelli[i]->enti.GetSize(); ++j) {
            CEnte* e = d.livelli[i]->enti[j];
            if (!e->Cancellato() && e->Tipo() == ENTE_TESTO) v.push_back(static_cast<CTesto*>(e)->testo);
        }
    return v;
}

class DialogoFigura : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegistraBlocchi();
        RegistraQuote();
        RegistraCostruzioni();
        RegistraTesti();
    }
    void SetUp() override
    {
        SvuotaRegistroSoftware();
        profilo.SetRegistryKey("ProvaDialogoFigura");
        cartella = std::string(static_cast<const char*>(CartellaTest())) +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        std::filesystem::create_directories(cartella);
        ASSERT_TRUE(ScriviModelloPiastra(cartella + "PIASTRA.QDX"));
        ScriviFileScript(cartella + "PIASTRA.PAR",
                         "$IMAGE: PIASTRA.QDX\n$CAPTION: Piastra\n"
                         "$INPUT:L     100       L         Larghezza\n"
                         "$INPUT:H     50        H         uno,due,tre\n"
                         "$VARIABLE:M\n$FORMULA: M = L / 2\n"
                         "$TRACE: LINE = 0 , 0 , L , 0\n$TRACE: LINE = L , 0 , L , H\n$TRACE: PIVOT = M , 0\n");
        ScriviFileScript(cartella + "ERRATA.PAR", "$IMAGE: PIASTRA.QDX\n$INPUT:L     100       L\n"
                                                  "$FORMULA: L = L / 0\n$TRACE: LINE = 0,0,1,1\n");
        ImpostaSeparatori(',', '.');
    }
    void TearDown() override { ImpostaSeparatori('.', ','); }
    // Pictures stay in the build folder, to be looked at.
    std::string Immagine(const char* nome) const { return (std::filesystem::current_path() / nome).string(); }

    CProfiloApplicazione profilo{"Vantrel"};
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    std::string cartella;
};

TEST_F(DialogoFigura, ValoriAnteprimaEInvio)
{
    CFiguraParametricaDlg dlg;
    ASSERT_TRUE(dlg.ApriFigura((cartella + "PIASTRA.PAR").c_str()));
    ASSERT_TRUE(dlg.Aperto());
    // The first value is ready to be typed over: Enter there must not press another button.
    EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDC_FP_VALORE));
    CFiguraParametrica& f = *dlg.Interprete();
    EXPECT_TRUE(f.modello);
    CString titolo;
    dlg.GetWindowText(titolo);
    EXPECT_EQ(titolo, CString("Figura Parametrica PIASTRA"));
    EXPECT_EQ(TestoControllo(dlg, IDC_FP_NOME_FILE), CString("PIASTRA.PAR"));
    auto* lista = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_FP_LISTA));
    ASSERT_EQ(lista->GetItemCount(), 2);
    EXPECT_EQ(lista->GetItemText(0, 1), CString("100,00"));
    EXPECT_EQ(TestoControllo(dlg, IDC_FP_ETICHETTA), CString("L"));
    EXPECT_TRUE(SalvaImmagineFinestra(dlg, Immagine("figura_modello.png").c_str()));

    // A point typed with the comma separator becomes a comma; the template's text follows.
    ImpostaTestoControllo(dlg, IDC_FP_VALORE, "12.5");
    EXPECT_EQ(TestoControllo(dlg, IDC_FP_VALORE), CString("12,5"));
    EXPECT_EQ(lista->GetItemText(0, 1), CString("12,5"));
    EXPECT_EQ(TestiModello(f), (std::vector<CString>{"12,5", "H"}));
    EXPECT_GE(f.record[0].livelloModello, 0);
    // An empty value gives the text its name back.
    ImpostaTestoControllo(dlg, IDC_FP_VALORE, "");
    EXPECT_EQ(TestiModello(f), (std::vector<CString>{"L", "H"}));
    ImpostaTestoControllo(dlg, IDC_FP_VALORE, "80");

    // A click on the template's text "H" in the preview selects its row.
    {
        CVantrelDoc& d = *f.Disegno();
        int sx = 0, sy = 0;
        d.scalaDocumento.MondoASchermoIntero(110, 28, &sx, &sy);
        ClicMouse(dlg, CPoint(sx, sy));
    }
    EXPECT_EQ(TestoControllo(dlg, IDC_FP_ETICHETTA), CString("H"));
    // The second input's description is a list: the value picks its word.
    lista->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(TestoControllo(dlg, IDC_FP_ETICHETTA), CString("H"));
    ImpostaTestoControllo(dlg, IDC_FP_VALORE, "2");
    EXPECT_EQ(TestoControllo(dlg, IDC_FP_SCELTA), CString("DUE"));
    ImpostaTestoControllo(dlg, IDC_FP_VALORE, "4");
    EXPECT_EQ(TestoControllo(dlg, IDC_FP_SCELTA), CString("UNO,DUE,TRE"));
    ImpostaTestoControllo(dlg, IDC_FP_VALORE, "30");

    CliccaControllo(dlg, IDC_FP_ANTEPRIMA);
    for (const CString& t : messaggi.Testi()) ADD_FAILURE() << static_cast<const char*>(t);
    ASSERT_TRUE(dlg.Aperto());
    EXPECT_FALSE(f.modello);
    EXPECT_EQ(DumpFigura(f, {}), "E 2 L13 c000000 0.000 0.000 80.000 0.000\nE 2 L13 c000000 80.000 0.000 80.000 30.000\n"
                                 "P 40.000 0.000\n");
    EXPECT_TRUE(SalvaImmagineFinestra(dlg, Immagine("figura_anteprima.png").c_str()));

    // Enter in the value field of the last row draws the figure and goes back to row 0.
    dlg.GetDlgItem(IDC_FP_VALORE)->SetFocus();
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(lista->GetItemText(0, 0), TestoControllo(dlg, IDC_FP_ETICHETTA));
    EXPECT_FALSE(f.modello);

    // OK on the button: values written after the run, the dialog stays (minimised) with them.
    dlg.GetDlgItem(IDOK)->SetFocus();
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(dlg.Aperto());
    EXPECT_EQ(LeggiFileScript(cartella + "PIASTRA.DAT"), "80.000000\r\n30.000000\r\n40.000000\r\n");
    EXPECT_TRUE(messaggi.Testi().empty());
    CliccaControllo(dlg, IDCANCEL);
    EXPECT_FALSE(dlg.Aperto());
}

// Values read back from the figure's .DAT show with two decimals but apply whole; a value typed
// over applies as typed.
TEST_F(DialogoFigura, ValoriRiapertiApplicatiInteri)
{
    ScriviFileScript(cartella + "PIASTRA.DAT", "80.123456\n30.004\n");
    CFiguraParametricaDlg dlg;
    ASSERT_TRUE(dlg.ApriFigura((cartella + "PIASTRA.PAR").c_str()));
    CFiguraParametrica& f = *dlg.Interprete();
    auto* lista = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_FP_LISTA));
    ASSERT_EQ(lista->GetItemCount(), 2);
    EXPECT_EQ(lista->GetItemText(0, 1), CString("80,12"));
    EXPECT_EQ(lista->GetItemText(1, 1), CString("30,00"));
    CliccaControllo(dlg, IDC_FP_ANTEPRIMA);
    for (const CString& t : messaggi.Testi()) ADD_FAILURE() << static_cast<const char*>(t);
    ASSERT_FALSE(f.modello);
    EXPECT_EQ(DumpFigura(f, {}), "E 2 L13 c000000 0.000 0.000 80.123 0.000\nE 2 L13 c000000 80.123 0.000 80.123 30.004\n"
                                 "P 40.062 0.000\n");
    ImpostaTestoControllo(dlg, IDC_FP_VALORE, "80.5");
    CliccaControllo(dlg, IDC_FP_ANTEPRIMA);
    EXPECT_EQ(DumpFigura(f, {}), "E 2 L13 c000000 0.000 0.000 80.500 0.000\nE 2 L13 c000000 80.500 0.000 80.500 30.004\n"
                                 "P 40.250 0.000\n");
    CliccaControllo(dlg, IDCANCEL);
}

// A formatted template text follows the value typed for every label it holds, keystroke after
// keystroke, each new character in the format of the label's; an empty value shows the label
// again; printing puts the values of labels still in it, and leaves the drawing as it was.
TEST_F(DialogoFigura, TestoFormattatoSegueIValoriEStampa)
{
    const char* modello = "\\fDejaVu Sans;Base \\C255;L\\C0;, altezza H";
    ASSERT_TRUE(ScriviModelloFormattato(cartella + "FORMATO.QDX", modello));
    ScriviFileScript(cartella + "FORMATO.PAR", "$IMAGE: FORMATO.QDX\n$CAPTION: Formato\n"
                                               "$INPUT:L     100       L         Larghezza\n"
                                               "$INPUT:H     50        H         Altezza\n"
                                               "$TRACE: LINE = 0 , 0 , L , H\n");
    CFiguraParametricaDlg dlg;
    ASSERT_TRUE(dlg.ApriFigura((cartella + "FORMATO.PAR").c_str()));
    CFiguraParametrica& f = *dlg.Interprete();
    ASSERT_TRUE(f.modello);
    CTestoDWG* t = TestoFormattato(f);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->testoSemplice, CString("Base L, altezza H"));
    const COLORREF rosso = t->caratteri[5].colore;
    ASSERT_NE(rosso, t->caratteri[0].colore);
    ASSERT_NE(rosso, t->caratteri[6].colore);

    // Printed before anything is typed: the list's values in place of the labels, as a template
    // that holds those values prints.
    const std::string pdf = cartella + "formato.pdf";
    dialoghi.Registra(IDD_DIALOGO_STAMPA, [&](CWnd& w) {
        auto& p = dynamic_cast<CPrintDialog&>(w);
        p.StampaSuPdf(pdf.c_str());
        p.EndDialog(IDOK);
    });
    const CString codificatoPrima = t->testoCodificato;
    CliccaControllo(dlg, IDC_FP_STAMPA);
    EXPECT_EQ(PaginePdfFigura(pdf), 1);
    EXPECT_EQ(TestoFormattato(f), t);
    EXPECT_EQ(t->testoCodificato, codificatoPrima);
    EXPECT_EQ(t->testoSemplice, CString("Base L, altezza H"));
    const QImage stampata = PaginaPdfFigura(pdf);
    {
        ASSERT_TRUE(ScriviModelloFormattato(cartella + "VALORI.QDX", "\\fDejaVu Sans;Base \\C255;100\\C0;, altezza 50"));
        ScriviFileScript(cartella + "VALORI.PAR", "$IMAGE: VALORI.QDX\n$INPUT:X     1         X\n$TRACE: LINE = 0,0,1,1\n");
        CFiguraParametricaDlg valori;
        ASSERT_TRUE(valori.ApriFigura((cartella + "VALORI.PAR").c_str()));
        const std::string riferimento = cartella + "valori.pdf";
        dialoghi.Registra(IDD_DIALOGO_STAMPA, [&](CWnd& w) {
            auto& p = dynamic_cast<CPrintDialog&>(w);
            p.StampaSuPdf(riferimento.c_str());
            p.EndDialog(IDOK);
        });
        CliccaControllo(valori, IDC_FP_STAMPA);
        const QImage attesa = PaginaPdfFigura(riferimento);
        ASSERT_FALSE(attesa.isNull());
        EXPECT_EQ(stampata, attesa);
        CliccaControllo(valori, IDCANCEL);
    }

    // Typed one key at a time: the text follows every step.
    for (const char* v : {"1", "12", "12.", "12.5"}) {
        ImpostaTestoControllo(dlg, IDC_FP_VALORE, v);
        CString atteso = v;
        atteso.Replace('.', ',');
        EXPECT_EQ(t->testoSemplice, "Base " + atteso + ", altezza H") << v;
    }
    EXPECT_GE(f.record[0].livelloModello, 0);
    // The value's characters are red like the label, the text around it keeps its colour.
    ASSERT_EQ(t->caratteri.size(), std::string("Base 12,5, altezza H").size());
    for (size_t k = 5; k < 9; ++k) EXPECT_EQ(t->caratteri[k].colore, rosso) << k;
    EXPECT_NE(t->caratteri[9].colore, rosso);

    // The second label in the same text.
    auto* lista = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_FP_LISTA));
    lista->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_EQ(TestoControllo(dlg, IDC_FP_ETICHETTA), CString("H"));
    ImpostaTestoControllo(dlg, IDC_FP_VALORE, "3");
    ImpostaTestoControllo(dlg, IDC_FP_VALORE, "30");
    EXPECT_EQ(t->testoSemplice, CString("Base 12,5, altezza 30"));
    ImpostaTestoControllo(dlg, IDC_FP_VALORE, "");
    EXPECT_EQ(t->testoSemplice, CString("Base 12,5, altezza H"));
    ImpostaTestoControllo(dlg, IDC_FP_VALORE, "7");
    EXPECT_EQ(t->testoSemplice, CString("Base 12,5, altezza 7"));

    // A click on the formatted text selects the row of the first input it shows (the preview
    // painted first, which sets its transform).
    EXPECT_TRUE(SalvaImmagineFinestra(dlg, Immagine("figura_testo_formattato.png").c_str()));
    {
        CVantrelDoc& d = *f.Disegno();
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        d.scalaDocumento.MondoASchermoIntero(t->ingombro.xmin, t->ingombro.ymin, &x0, &y0);
        d.scalaDocumento.MondoASchermoIntero(t->ingombro.xmax, t->ingombro.ymax, &x1, &y1);
        CPoint punto(-1, -1);
        for (int sy = std::min(y0, y1); sy <= std::max(y0, y1) && punto.x < 0; ++sy)
            for (int sx = std::min(x0, x1); sx <= std::max(x0, x1) && punto.x < 0; ++sx) {
                CLivello* livello = nullptr;
                CPuntoXYZ mondo = d.scalaDocumento.SchermoAMondoInPunto(sx, sy);
                if (d.CercaEnte(mondo, nullptr, ENTE_TESTO | ENTE_TESTODWG, 1,
                                false, -1, false, false, 0, 0, -1, &livello) == t)
                    punto = CPoint(sx, sy);
            }
        ASSERT_GE(punto.x, 0);
        ClicMouse(dlg, punto);
    }
    EXPECT_EQ(TestoControllo(dlg, IDC_FP_ETICHETTA), CString("L"));
    // Row L emptied: its label is back in red.
    ImpostaTestoControllo(dlg, IDC_FP_VALORE, "");
    EXPECT_EQ(t->testoSemplice, CString("Base L, altezza 7"));
    EXPECT_EQ(t->caratteri[5].colore, rosso);
    EXPECT_TRUE(messaggi.Testi().empty());
    CliccaControllo(dlg, IDCANCEL);
}

TEST_F(DialogoFigura, FormulaErrataLasciaApertoEStampa)
{
    CFiguraParametricaDlg dlg;
    ASSERT_TRUE(dlg.ApriFigura((cartella + "ERRATA.PAR").c_str()));
    dlg.GetDlgItem(IDOK)->SetFocus();
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(dlg.Aperto());
    EXPECT_FALSE(dlg.RisultatoEsecuzione());
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_NE(CString(messaggi.Testi()[0]).Find("MATH ERROR"), -1);
    // The next paint brings the template back.
    dlg.UpdateWindow();
    dlg.SendMessage(WM_PAINT, 0, 0);
    EXPECT_TRUE(dlg.Interprete()->modello);
    EXPECT_TRUE(dlg.RisultatoEsecuzione());

    // Printing leaves the private drawing as it was.
    const std::string prima = DumpFigura(*dlg.Interprete(), {});
    const std::vector<CString> testi = TestiModello(*dlg.Interprete());
    const std::string pdf = cartella + "figura.pdf";
    dialoghi.Registra(IDD_DIALOGO_STAMPA, [&](CWnd& w) {
        auto& p = dynamic_cast<CPrintDialog&>(w);
        p.StampaSuPdf(pdf.c_str());
        p.EndDialog(IDOK);
    });
    CliccaControllo(dlg, IDC_FP_STAMPA);
    EXPECT_EQ(PaginePdfFigura(pdf), 1);
    EXPECT_EQ(DumpFigura(*dlg.Interprete(), {}), prima);
    EXPECT_EQ(TestiModello(*dlg.Interprete()), testi);
    CliccaControllo(dlg, IDCANCEL);
}

// A figure without template whose formula fails on the values typed: the message says where, the
// dialog stays open with those values (no template to go back to is no reason to close), and the
// value corrected runs.
TEST_F(DialogoFigura, ErroreMatematicoSenzaModelloLasciaApertoConIValori)
{
    ScriviFileScript(cartella + "RAPPORTO.PAR", "$IMAGE:\n$INPUT:L     100       L\n$INPUT:H     50        H\n"
                                                "$VARIABLE:M\n$FORMULA: M = L / H\n$TRACE: LINE = 0 , 0 , L , M\n");
    CFiguraParametricaDlg dlg;
    ASSERT_TRUE(dlg.ApriFigura((cartella + "RAPPORTO.PAR").c_str()));
    messaggi.Svuota();
    auto* lista = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_FP_LISTA));
    ASSERT_EQ(lista->GetItemCount(), 2);
    lista->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ImpostaTestoControllo(dlg, IDC_FP_VALORE, "0");
    dlg.GetDlgItem(IDOK)->SetFocus();
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    const CString errore = messaggi.Testi()[0];
    EXPECT_EQ(errore.Find("MATH ERROR : $FORMULA: M = L / H"), 0) << static_cast<const char*>(errore);
    EXPECT_NE(errore.Find("Errore nel file RAPPORTO.PAR alla riga 5."), -1) << static_cast<const char*>(errore);
    EXPECT_FALSE(dlg.RisultatoEsecuzione());
    // The next paint: no further message, the dialog open with the values typed.
    dlg.UpdateWindow();
    dlg.SendMessage(WM_PAINT, 0, 0);
    EXPECT_EQ(messaggi.Testi().size(), 1u);
    ASSERT_TRUE(dlg.Aperto());
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(lista->GetItemText(0, 1), CString("100,00"));
    EXPECT_EQ(lista->GetItemText(1, 1), CString("0"));
    EXPECT_TRUE(SalvaImmagineFinestra(dlg, Immagine("figura_errore_matematico.png").c_str()));

    // Corrected, the figure runs.
    lista->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ImpostaTestoControllo(dlg, IDC_FP_VALORE, "4");
    CliccaControllo(dlg, IDC_FP_ANTEPRIMA);
    EXPECT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_TRUE(dlg.RisultatoEsecuzione());
    EXPECT_EQ(DumpFigura(*dlg.Interprete(), {}), "E 2 L13 c000000 0.000 0.000 100.000 25.000\n");
    CliccaControllo(dlg, IDCANCEL);
}

// Buttons pressed while a run waits in its loop act on nothing; ESC stops the run with its message
// and leaves the dialog open with its values.
TEST_F(DialogoFigura, PulsantiDuranteUnaEsecuzione)
{
    ScriviFileScript(cartella + "ATTESA.PAR", "$IMAGE: PIASTRA.QDX\n$INPUT:L     100       L\n"
                                              "$IF: L = 100 GOTO FINE\n$TRACE: WAIT = Attendere, 100\n$LABEL: A\n"
                                              "$TRACE: UWAIT = 1\n$JUMP: A\n$LABEL: FINE\n");
    CFiguraParametricaDlg dlg;
    ASSERT_TRUE(dlg.ApriFigura((cartella + "ATTESA.PAR").c_str()));
    ImpostaTestoControllo(dlg, IDC_FP_VALORE, "70");
    DWORD ora = 1000;
    // ESC is pressed during the run, at its clock readings: the run's own event pass handles
    // the queued buttons before it reads the key.
    const GestoreOrologio orologio = ImpostaGestoreTick([&] {
        ImpostaStatoTasto(VK_ESCAPE, true);
        ImpostaStatoTasto(VK_ESCAPE, false);
        return ora += 100;
    });
    AzzeraStatoTasti();
    for (UINT id : {static_cast<UINT>(IDC_FP_ANTEPRIMA), static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL)})
        dlg.PostMessage(WM_COMMAND, id, 0);
    const GestoreMessaggi prima = ImpostaGestoreMessaggi([&](const RichiestaMessaggio&) { return IDOK; });
    dlg.PostMessage(WM_NULL, 0, 0);
    CliccaControllo(dlg, IDC_FP_ANTEPRIMA);
    ImpostaGestoreMessaggi(prima);
    ImpostaGestoreTick(orologio);
    EXPECT_TRUE(dlg.Interprete()->Interrotta());
    EXPECT_EQ(dlg.Interprete()->UltimoMessaggio(), IDS_FIGURA_INTERROTTA);
    // Nothing queued is left: the run's event pass took the buttons, and they did nothing.
    ElaboraMessaggiInCoda();
    EXPECT_TRUE(dlg.Aperto());
    EXPECT_FALSE(CFiguraParametrica::EsecuzioneInCorso());
    EXPECT_FALSE(std::filesystem::exists(cartella + "ATTESA.DAT"));
    EXPECT_EQ(TestoControllo(dlg, IDC_FP_VALORE), CString("70"));
    ASSERT_EQ(dlg.Interprete()->valoriConservati.size(), 1u);
    EXPECT_EQ(dlg.Interprete()->valoriConservati[0].valore, 70.0);
    CliccaControllo(dlg, IDCANCEL);
    EXPECT_FALSE(dlg.Aperto());
}

// The open dialog's preview: the template drawn into the rectangle; no file, an empty picture.
TEST_F(DialogoFigura, AnteprimaNelDialogoDeiFile)
{
    auto colori = [&](const char* percorso) {
        QImage immagine(200, 150, QImage::Format_RGB32);
        immagine.fill(Qt::white);
        {
            CPaintDC dc(&immagine);
            AnteprimaFiguraParametrica(&dc, percorso, CRect(0, 0, 200, 150), nullptr, CRect());
        }
        std::set<QRgb> visti;
        for (int y = 0; y < immagine.height(); y += 3)
            for (int x = 0; x < immagine.width(); x += 3) visti.insert(immagine.pixel(x, y));
        return visti.size();
    };
    EXPECT_GT(colori((cartella + "PIASTRA.PAR").c_str()), 4u);
    EXPECT_GE(colori(""), 1u);
    EXPECT_FALSE(CFiguraParametrica::EsecuzioneInCorso());
    EXPECT_TRUE(messaggi.Testi().empty());
}

// A drawing-file input is edited with the combo and its button; "..." picks another script.
TEST_F(DialogoFigura, InputDiDisegnoEAltraFigura)
{
    ScriviFileScript(cartella + "DISEGNO.PAR", "$IMAGE: PIASTRA.QDX\n$INPUT:L     100       L\n"
                                               "$INPUT:@DIS            DISEGNO\n");
    CFiguraParametricaDlg dlg;
    ASSERT_TRUE(dlg.ApriFigura((cartella + "DISEGNO.PAR").c_str()));
    auto* lista = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_FP_LISTA));
    ASSERT_EQ(lista->GetItemCount(), 2);
    EXPECT_EQ(lista->GetItemData(1), 1u);
    EXPECT_EQ(lista->GetItemText(1, 1), CString());
    lista->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_FALSE(dlg.GetDlgItem(IDC_FP_VALORE)->IsWindowVisible());
    EXPECT_TRUE(dlg.GetDlgItem(IDC_FP_COMBO)->IsWindowVisible());
    EXPECT_TRUE(dlg.GetDlgItem(IDC_FP_SCEGLI_DISEGNO)->IsWindowVisible());
    lista->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_TRUE(dlg.GetDlgItem(IDC_FP_VALORE)->IsWindowVisible());
    EXPECT_FALSE(dlg.GetDlgItem(IDC_FP_SCEGLI_DISEGNO)->IsWindowVisible());

    CFiguraParametricaDlg::ScegliFile() = [&](const char*, const char*, const char*, const char*, CString& p) {
        p = (cartella + "PIASTRA.PAR").c_str();
        return true;
    };
    CliccaControllo(dlg, IDC_FP_SCEGLI_FIGURA);
    CFiguraParametricaDlg::ScegliFile() = nullptr;
    EXPECT_EQ(dlg.PercorsoScript(), CString((cartella + "PIASTRA.PAR").c_str()));
    EXPECT_EQ(TestoControllo(dlg, IDC_FP_NOME_FILE), CString("PIASTRA.PAR"));
    ASSERT_EQ(lista->GetItemCount(), 2);
    EXPECT_EQ(lista->GetItemText(1, 0), CString("H"));
    EXPECT_TRUE(dlg.Interprete()->valoriConservati.empty());
    CliccaControllo(dlg, IDCANCEL);
}

TEST_F(DialogoFigura, ComboDeiDisegni)
{
    std::filesystem::create_directories(cartella + "disegni");
    for (const char* nome : {"a.qdx", "b.DXF", "c.dwg", "d.txt"}) ScriviFileScript(cartella + "disegni/" + nome, "x");
    std::filesystem::create_directories(cartella + "disegni/sotto.qdx");
    CFiguraParametricaDlg dlg;
    ASSERT_TRUE(dlg.ApriFigura((cartella + "PIASTRA.PAR").c_str()));
    // Without its separator the folder still lists its own files.
    dlg.RiempiComboDisegni((cartella + "disegni").c_str());
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_FP_COMBO));
    ASSERT_EQ(combo->GetCount(), 3);
    CString t;
    combo->GetLBText(1, t);
    EXPECT_EQ(t, CString("b.DXF"));
    EXPECT_EQ(combo->GetItemData(1), 3u);
    CliccaControllo(dlg, IDCANCEL);
}

} // namespace

// Ctrl+D's chooser opens in the figures' folder, made when it is missing (a missing folder left
// the dialog wherever the last one had been, among the drawings).
TEST_F(DialogoFigura, LaSceltaSiApreNellaCartellaDelleFigure)
{
    const std::string figure = cartella + "Parametriche/";
    ASSERT_TRUE(ScriviRegistroStringa(RadiceRegistro(), figure.c_str(), "PercorsoParametriche", ""));
    ASSERT_FALSE(std::filesystem::exists(figure));
    CString aperta;
    CFiguraParametricaDlg::ScegliFile() = [&](const char*, const char* dove, const char*, const char*, CString&) {
        aperta = dove ? dove : "";
        return false;
    };
    CFiguraParametricaDlg dlg;
    EXPECT_FALSE(dlg.ApriFigura(""));
    CFiguraParametricaDlg::ScegliFile() = nullptr;
    ASSERT_TRUE(std::filesystem::is_directory(figure));
    ASSERT_FALSE(aperta.IsEmpty());
    EXPECT_TRUE(std::filesystem::equivalent(aperta.GetString(), figure)) << aperta.GetString();
}

// The value grid heads its first column (the names) apart from the descriptions, and makes it
// wide enough for a long name.
TEST_F(DialogoFigura, LaGrigliaMostraINomiInteri)
{
    ScriviFileScript(cartella + "LUNGA.PAR", "$IMAGE:\n$INPUT:L     40        Larghezzamassimadelpezzo\n"
                                             "$INPUT:H     20        Altezza\n$TRACE: LINE = 0 , 0 , L , H\n");
    CFiguraParametricaDlg dlg;
    ASSERT_TRUE(dlg.ApriFigura((cartella + "LUNGA.PAR").c_str()));
    auto* lista = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_FP_LISTA));
    ASSERT_EQ(lista->GetItemCount(), 2);
    LVCOLUMN c{};
    char testo[64] = {};
    c.mask = LVCF_TEXT;
    c.pszText = testo;
    c.cchTextMax = sizeof testo;
    ASSERT_TRUE(lista->GetColumn(0, &c));
    const CString primo = testo;
    std::fill(std::begin(testo), std::end(testo), '\0');
    ASSERT_TRUE(lista->GetColumn(2, &c));
    EXPECT_NE(primo, CString(testo));
    EXPECT_EQ(CString(testo), "Descrizione");
    // A long name: wider than the 75 pixels that cut "LARGHEZZA".
    EXPECT_GT(lista->GetColumnWidth(0), 75);
    EXPECT_TRUE(SalvaImmagineFinestra(dlg, Immagine("figura_griglia.png").c_str()));
    CliccaControllo(dlg, IDCANCEL);
}
