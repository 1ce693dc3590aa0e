// Printing from the block list: the page setup's sample shows the grid of cells, the distinct
// blocks go into cells 16 to a page, and the job prints into a PDF file whose pages pdfinfo counts;
// page 1 is kept as a picture.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "blocks/CBlocco.h"
#include "blocks/ElencoBlocchi.h"
#include "blocks/StampaElencoBlocchi.h"
#include "document/CVantrelDoc.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"

namespace {

CBlocco* BloccoStampaProva(const CString& nome, double x, int tipo)
{
    auto* b = new CBlocco(nome, x, 0);
    b->AggiungiEnte(new CSegmento(CPuntoXYZ(x, 0), CPuntoXYZ(x + 40, 0)));
    b->AggiungiEnte(new CSegmento(CPuntoXYZ(x + 40, 0), CPuntoXYZ(x + 40, 25)));
    b->AggiungiEnte(new CCerchio(CPuntoXYZ(x + 20, 12), 6));
    b->tipoBlocco = tipo;
    b->Ricalcola();
    return b;
}

int PaginePdfElenco(const CString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {QString::fromLocal8Bit(pdf.GetString())});
    if (!p.waitForFinished(20000)) return -1;
    const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = re.match(QString::fromLocal8Bit(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

// The sample of the page setup: the 8 x 2 grid in the text area; the other steps draw their own.
TEST(StampaElencoBlocchi, IlCampioneDellaPaginaMostraLaGriglia)
{
    CPaginaElencoBlocchi pagina;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap figura;
    figura.CreateBitmap(120, 200, 1, 32, nullptr);
    CGdiObject* prima = dc.SelectObject(&figura);
    dc.FillSolidRect(0, 0, 120, 200, RGB(255, 255, 255));
    RECT area{0, 0, 101, 161};
    EXPECT_EQ(pagina.OnDrawPage(&dc, WM_PSD_MARGINRECT, &area), 0u);
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(pagina.OnDrawPage(&dc, WM_PSD_GREEKTEXTRECT, &area), 1u);
    // Rows every 20 pixels, columns at 0, 50 and 100.
    for (int y : {0, 20, 80, 160}) EXPECT_EQ(dc.GetPixel(25, y), RGB(0, 0, 0)) << y;
    for (int x : {0, 50, 100}) EXPECT_EQ(dc.GetPixel(x, 10), RGB(0, 0, 0)) << x;
    EXPECT_EQ(dc.GetPixel(25, 10), RGB(255, 255, 255));
    dc.SelectObject(prima);
}

// "Stampa" of the list: the page setup, its printer a PDF file; 17 distinct blocks (and a repeat)
// make two pages, 16 one; the first page kept as a picture with dark cells.
TEST(StampaElencoBlocchi, DiciassetteBlocchiDueFogliSediciUno)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) GTEST_SKIP() << "pdfinfo missing";
    for (int quanti : {17, 16}) {
        SCOPED_TRACE(quanti);
        CVantrelDoc doc;
        doc.disegnoModello = false;
        doc.OnNewDocument();
        doc.SetTitle("Blocchi da stampare");
        const int tipi[] = {0, BLOCCO_PEZZO, BLOCCO_MARCATURA, BLOCCO_MORSETTO, BLOCCO_VENTOSA, -6};
        for (int i = 0; i < quanti; ++i) {
            CString nome;
            nome.Format("B%02d", i + 1);
            CBlocco* b = BloccoStampaProva(nome, i * 60.0, tipi[i % 6]);
            if (b->tipoBlocco == BLOCCO_MARCATURA) {
                b->ImpostaAttributoStringa(1, "RIGA UNO", "");
                b->ImpostaAttributoStringa(2, "RIGA DUE", "");
            }
            ASSERT_TRUE(doc.AggiungiEnteAlLivello(b, 1));
        }
        // A repeated name only counts: no cell of its own.
        ASSERT_TRUE(doc.AggiungiEnteAlLivello(BloccoStampaProva("B01", 2000, 0), 1));
        CString pdf;
        pdf.Format("%selenco_blocchi_%d.pdf", CartellaTest().GetString(), quanti);
        QFile::remove(QString::fromLocal8Bit(pdf.GetString()));
        MessaggiRegistrati messaggi;
        DialoghiRegistrati dialoghi;
        bool pagina = false;
        dialoghi.Registra(IDD_ELENCO_BLOCCHI, [&](CWnd& w) {
            CliccaControllo(w, IDC_ELENCO_STAMPA);
            CliccaControllo(w, IDCANCEL);
        });
        dialoghi.Registra(IDD_DIALOGO_PAGINA, [&](CWnd& w) {
            pagina = dynamic_cast<CPaginaElencoBlocchi*>(&w) != nullptr;
            w.UpdateWindow();
            if (quanti == 17) EXPECT_TRUE(SalvaImmagineFinestra(w, VANTREL_CARTELLA_BUILD "/elenco_blocchi_pagina.png"));
            CliccaControllo(w, IDC_IMPOSTA_STAMPANTE);
            CliccaControllo(w, IDOK);
        });
        dialoghi.Registra(IDD_DIALOGO_STAMPA, [&](CWnd& w) {
            ASSERT_TRUE(ScegliVoce(w, IDC_IMPOSTA_STAMPANTE_NOME, "Stampa su file (PDF)"));
            ImpostaTestoControllo(w, IDC_IMPOSTA_FILE, pdf);
            ASSERT_TRUE(ScegliVoce(w, IDC_IMPOSTA_CARTA, "A4 (210 x 297 mm)"));
            CliccaControllo(w, IDC_IMPOSTA_VERTICALE);
            CliccaControllo(w, IDOK);
        });
        CDialogoElencoBlocchi dialogo(&doc);
        dialogo.Esegui(nullptr);
        EXPECT_TRUE(pagina);
        EXPECT_TRUE(messaggi.Testi().empty()) << (messaggi.Testi().empty() ? "" : messaggi.Testi()[0].GetString());
        EXPECT_EQ(PaginePdfElenco(pdf), quanti == 17 ? 2 : 1);
        if (quanti == 17 && !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
            const QString png = QStringLiteral(VANTREL_CARTELLA_BUILD "/elenco_blocchi_stampa");
            QProcess p;
            p.start(QStringLiteral("pdftoppm"), {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile",
                                                 QString::fromLocal8Bit(pdf.GetString()), png});
            ASSERT_TRUE(p.waitForFinished(30000));
            const QImage im(png + ".png");
            ASSERT_FALSE(im.isNull());
            // Ink in the cells of both columns and of the last row.
            auto scuri = [&](int x0, int y0, int x1, int y1) {
                int n = 0;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x) n += qGray(im.pixel(x, y)) < 128;
                return n;
            };
            const int w = im.width(), h = im.height();
            EXPECT_GT(scuri(w / 20, h / 10, w / 2, h / 5), 50);
            EXPECT_GT(scuri(w / 2 + 5, h / 10, w - w / 20, h / 5), 50);
            EXPECT_GT(scuri(w / 20, h - h / 8, w - w / 20, h - h / 40), 50);
        }
    }
}

// Without a printer: the page setup confirmed without choosing one says so.
TEST(StampaElencoBlocchi, SenzaStampanteLoDice)
{
    CVantrelDoc doc;
    doc.disegnoModello = false;
    doc.OnNewDocument();
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(BloccoStampaProva("A", 0, 0), 1));
    if (PRINTDLG pd{}; AfxGetApp() && AfxGetApp()->GetPrinterDeviceDefaults(&pd)) GTEST_SKIP() << "a printer is there";
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(IDD_ELENCO_BLOCCHI, [&](CWnd& w) {
        CliccaControllo(w, IDC_ELENCO_STAMPA);
        CliccaControllo(w, IDCANCEL);
    });
    dialoghi.Registra(IDD_DIALOGO_PAGINA, [&](CWnd& w) { CliccaControllo(w, IDOK); });
    CDialogoElencoBlocchi dialogo(&doc);
    dialogo.Esegui(nullptr);
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], CString("Nessuna stampante!"));
}
