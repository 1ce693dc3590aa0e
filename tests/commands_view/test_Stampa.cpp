// Printing: the line-width factor, the page header, and PDF prints through the message-box and
// print-dialog hooks (pages, the area's name at the bottom centre, black and white, the view put
// back afterwards); the preview's bar as the view adjusts it, and the bars given back after it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <sqlite3.h>

#include "AmbienteVista.h"
#include "commands/view/LogicaVista.h"
#include "document/CIngombro.h"
#include "entities/CSegmento.h"
#include "entities/ImpostazioniEnti.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "integration/Traduzione.h"
#include "platform/core/Utf8.h"
#include "platform/ui/AnteprimaStampa.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"

TEST(Stampa, FattorePenna)
{
    struct Caso
    {
        int scala, dpiX, dpiY, atteso;
    } casi[] = {{2, 600, 600, 8}, {0, 600, 600, 1}, {-3, 600, 600, 1}, {2, 100, 100, 1},
                {1, 300, 150, 2}, {3, 150, 1200, 24}, {1, 149, 149, 1}};
    for (const Caso& c : casi) EXPECT_EQ(FattorePennaStampa(c.scala, c.dpiX, c.dpiY), c.atteso) << c.scala << " " << c.dpiX;
}

TEST(Stampa, IntestazioneEPiede)
{
    using V = std::vector<TestoPagina>;
    auto uguali = [](const V& a, const V& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].testo != b[i].testo || a[i].x != b[i].x || a[i].y != b[i].y || a[i].allineamento != b[i].allineamento)
                return false;
        return true;
    };
    EXPECT_TRUE(uguali(TestiPagina(1000, 800, "d.qdx", "oggi", nullptr),
                       V{{"d.qdx", 0, 0, TA_LEFT | TA_TOP}, {"oggi", 1000, 0, TA_RIGHT | TA_TOP}}));
    EXPECT_TRUE(uguali(TestiPagina(1000, 800, "d.qdx", "", nullptr), V{{"d.qdx", 500, 0, TA_CENTER | TA_TOP}}));
    // The date alone is centred on the page, not on its right edge.
    EXPECT_TRUE(uguali(TestiPagina(1000, 800, nullptr, "oggi", nullptr), V{{"oggi", 500, 0, TA_CENTER | TA_TOP}}));
    EXPECT_TRUE(uguali(TestiPagina(1000, 800, nullptr, nullptr, "Lastra A"), V{{"Lastra A", 500, 800, TA_CENTER | TA_BOTTOM}}));
    EXPECT_TRUE(TestiPagina(1000, 800, "", "", nullptr).empty());
}

TEST(Stampa, AreaDelDisegnoDentroLaPagina)
{
    struct Caso
    {
        int penna;
        CRect atteso;
    } casi[] = {{8, CRect(4, 4, 995, 795)},  {1, CRect(1, 1, 998, 798)},    {0, CRect(1, 1, 998, 798)},
                {3, CRect(2, 2, 997, 797)},  {900, CRect(250, 200, 750, 600)}};
    for (const Caso& c : casi) EXPECT_EQ(AreaDisegnoSullaPagina(CRect(0, 0, 1000, 800), c.penna), c.atteso) << c.penna;
    EXPECT_EQ(AreaDisegnoSullaPagina(CRect(50, 60, 1050, 860), 8), CRect(54, 64, 1045, 855));
}

namespace {

struct StampaPdf : ::testing::Test
{
    void SetUp() override
    {
        v = a.NuovoDisegno(400, 300);
        ASSERT_NE(v, nullptr);
        doc = v->GetDocument();
        CEnte* rosso = new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(100, 50));
        rosso->colore = RGB(255, 0, 0);
        ASSERT_TRUE(doc->AggiungiEnteAlLivello(rosso, 1));
        CEnte* verde = new CSegmento(CPuntoXYZ(300, 0), CPuntoXYZ(400, 50));
        verde->colore = RGB(0, 200, 0);
        ASSERT_TRUE(doc->AggiungiEnteAlLivello(verde, 1));
        for (int i = 0; i < 2; ++i) {
            CIngombro area;
            area.rettangolo = CQuadrotto(i * 300 - 10, -10, i * 300 + 110, 60);
            area.flag = INGOMBRO_VISIBILE | INGOMBRO_STAMPABILE;
            area.nome = i == 0 ? "PRIMA" : "SECONDA";
            doc->ingombri.Add(area);
        }
        ProfiloApplicazione()->WriteProfileInt("", "StampaBW", 0);
        ProfiloApplicazione()->WriteProfileInt("", "ScalaStampa", 2);
    }

    // The print through its dialog into a PDF; whether the dialog came.
    bool Stampa(const CString& pdf)
    {
        bool dialogo = false;
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(IDD_DIALOGO_STAMPA, [&](CWnd& w) {
            dialogo = true;
            auto& p = dynamic_cast<CPrintDialog&>(w);
            p.StampaSuPdf(pdf);
            p.EndDialog(IDOK);
        });
        v->SendMessage(WM_COMMAND, ID_FILE_PRINT);
        return dialogo;
    }

    static int Pagine(const CString& pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {QString::fromLocal8Bit(pdf.GetString())});
        if (!p.waitForFinished(20000)) return -1;
        const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromLocal8Bit(p.readAllStandardOutput()));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    // Page 1 of the PDF as a picture at 100 dpi.
    static QImage Pagina(const CString& pdf, const char* nome)
    {
        const QString radice = QString::fromLocal8Bit(CString(VANTREL_CARTELLA_BUILD).GetString()) + "/" + nome;
        QProcess p;
        p.start(QStringLiteral("pdftoppm"), {"-png", "-r", "100", "-f", "1", "-l", "1", "-singlefile",
                                             QString::fromLocal8Bit(pdf.GetString()), radice});
        if (!p.waitForFinished(20000)) return {};
        return QImage(radice + ".png");
    }

    AmbienteVista a;
    CVantrelView* v = nullptr;
    CVantrelDoc* doc = nullptr;
    MessaggiRegistrati messaggi;
};

} // namespace

TEST_F(StampaPdf, AreeStampabiliSiNoAnnulla)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) GTEST_SKIP() << "pdfinfo missing";
    Dipingi(*v);
    const CQuadrotto prima = v->m_Scala.AreaVisibile();
    const double scalaPrima = v->m_Scala.Scala();

    messaggi.Rispondi(IDYES);
    const CString due = CartellaTest() + "/aree.pdf";
    ASSERT_TRUE(Stampa(due));
    EXPECT_EQ(Pagine(due), 2);
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_NE(messaggi.Mostrati()[0].testo.Find("aree di ingombro"), -1);

    // The view shows what it showed before.
    Dipingi(*v);
    EXPECT_DOUBLE_EQ(v->m_Scala.Scala(), scalaPrima);
    EXPECT_DOUBLE_EQ(v->m_Scala.AreaVisibile().xmin, prima.xmin);
    EXPECT_DOUBLE_EQ(v->m_Scala.AreaVisibile().ymax, prima.ymax);

    messaggi.Rispondi(IDNO);
    const CString una = CartellaTest() + "/intero.pdf";
    ASSERT_TRUE(Stampa(una));
    EXPECT_EQ(Pagine(una), 1);

    messaggi.Rispondi(IDCANCEL);
    const CString nessuna = CartellaTest() + "/annullata.pdf";
    EXPECT_FALSE(Stampa(nessuna));
    EXPECT_FALSE(QFileInfo::exists(QString::fromLocal8Bit(nessuna.GetString())));

    // Without printable areas nothing is asked.
    for (INT_PTR i = 0; i < doc->ingombri.GetSize(); ++i) doc->ingombri[i].flag = INGOMBRO_VISIBILE;
    messaggi.Svuota();
    const CString senza = CartellaTest() + "/senza.pdf";
    ASSERT_TRUE(Stampa(senza));
    EXPECT_EQ(Pagine(senza), 1);
    EXPECT_TRUE(messaggi.Mostrati().empty());
}

// A rectangle as wide as the drawing lies on the page's left and right edges: its sides print as
// wide as a line in the middle, not cut in half by the paper's edge.
TEST_F(StampaPdf, ILatiSulBordoDellaPaginaRestanoInteri)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) GTEST_SKIP() << "pdftoppm missing";
    const double lati[][4] = {{0, 0, 400, 0}, {400, 0, 400, 300}, {400, 300, 0, 300}, {0, 300, 0, 0}, {200, 0, 200, 300}};
    for (const auto& l : lati) {
        CEnte* e = new CSegmento(CPuntoXYZ(l[0], l[1]), CPuntoXYZ(l[2], l[3]));
        e->colore = RGB(0, 0, 0);
        ASSERT_TRUE(doc->AggiungiEnteAlLivello(e, 1));
    }
    messaggi.Rispondi(IDNO);
    const CString pdf = CartellaTest() + "/bordi.pdf";
    ASSERT_TRUE(Stampa(pdf));
    // A strip across the middle of the page at 600 dpi: world y 150, away from the other lines.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QString::fromLocal8Bit(pdf.GetString())});
    ASSERT_TRUE(info.waitForFinished(20000));
    const auto pagina = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                            .match(QString::fromLocal8Bit(info.readAllStandardOutput()));
    ASSERT_TRUE(pagina.hasMatch());
    const int meta = static_cast<int>(pagina.captured(2).toDouble() / 72 * 600 / 2);
    const QString radice = QString::fromLocal8Bit(CString(VANTREL_CARTELLA_BUILD).GetString()) + "/vista_stampa_bordi";
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {"-png", "-r", "600", "-f", "1", "-l", "1", "-singlefile", "-y",
                                         QString::number(meta - 8), "-H", "16", QString::fromLocal8Bit(pdf.GetString()),
                                         radice});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QImage striscia(radice + ".png");
    ASSERT_FALSE(striscia.isNull());
    // The runs of ink along the strip's middle row: left side, middle line, right side.
    std::vector<std::pair<int, int>> tratti; // first column, width
    const int y = striscia.height() / 2;
    for (int x = 0; x < striscia.width(); ++x) {
        if (qGray(striscia.pixel(x, y)) >= 128) continue;
        if (!tratti.empty() && tratti.back().first + tratti.back().second == x) ++tratti.back().second;
        else tratti.emplace_back(x, 1);
    }
    ASSERT_EQ(tratti.size(), 3u);
    const int medio = tratti[1].second;
    EXPECT_GE(medio, 6);
    EXPECT_NEAR(tratti[0].second, medio, 1);
    EXPECT_NEAR(tratti[2].second, medio, 1);
    // Still at the edges: the drawing fills the page.
    EXPECT_LT(tratti[0].first, 40);
    EXPECT_GT(tratti[2].first + tratti[2].second, striscia.width() - 40);
}

TEST_F(StampaPdf, NomeDellAreaInBassoEBiancoNero)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) GTEST_SKIP() << "pdftoppm missing";
    messaggi.Rispondi(IDYES);
    const CString colori = CartellaTest() + "/colori.pdf";
    ASSERT_TRUE(Stampa(colori));
    const QImage pagina = Pagina(colori, "vista_stampa_area");
    ASSERT_FALSE(pagina.isNull());
    // Dark pixels of the name in the bottom tenth, around the centre, none at the sides there.
    auto scuri = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += qGray(pagina.pixel(x, y)) < 180;
        return n;
    };
    const int w = pagina.width(), h = pagina.height();
    EXPECT_GT(scuri(w * 2 / 5, w * 3 / 5, h * 9 / 10, h), 5);
    EXPECT_EQ(scuri(0, w / 5, h * 9 / 10, h), 0);
    EXPECT_EQ(scuri(w * 4 / 5, w, h * 9 / 10, h), 0);
    auto colorati = [](const QImage& im) {
        int n = 0;
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x) {
                const QRgb c = im.pixel(x, y);
                n += std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}) > 40;
            }
        return n;
    };
    EXPECT_GT(colorati(pagina), 0);

    ProfiloApplicazione()->WriteProfileInt("", "StampaBW", 1);
    messaggi.Rispondi(IDNO);
    const CString bn = CartellaTest() + "/bn.pdf";
    ASSERT_TRUE(Stampa(bn));
    const QImage grigia = Pagina(bn, "vista_stampa_bn");
    ASSERT_FALSE(grigia.isNull());
    EXPECT_EQ(colorati(grigia), 0);
    int neri = 0;
    for (int y = 0; y < grigia.height(); ++y)
        for (int x = 0; x < grigia.width(); ++x) neri += qGray(grigia.pixel(x, y)) < 100;
    EXPECT_GT(neri, 10);
}

namespace {

// The program's texts database with an English column, language 2, while it lives.
struct TestiIngleseAnteprima
{
    TestiIngleseAnteprima()
    {
        const CString cartella = CartellaTest() + "/testi-anteprima/";
        QDir().mkpath(QString::fromLocal8Bit(cartella.GetString()));
        sqlite3* db = nullptr;
        if (sqlite3_open(Utf8DaCP1252(cartella + "ZevTradU.mdb").c_str(), &db) != SQLITE_OK) return;
        sqlite3_exec(db,
                     "DROP TABLE IF EXISTS Testi;"
                     "CREATE TABLE Testi (Programma TEXT, Progressivo TEXT, Testo_01 TEXT, Testo_02 TEXT);"
                     "INSERT INTO Testi VALUES ('V', '1', 'Stampa...', 'Print...');"
                     "INSERT INTO Testi VALUES ('V', '2', 'Chiudi', 'Close');"
                     "INSERT INTO Testi VALUES ('V', '3', 'Pagina succ.', 'Next page');"
                     "INSERT INTO Testi VALUES ('V', '4', 'Pagina 1', 'Page 1');",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ImpostaLinguaTraduzione(cartella, 2);
    }
    ~TestiIngleseAnteprima() { ImpostaLinguaTraduzione("", 1); }
};

} // namespace

TEST_F(StampaPdf, AnteprimaConLaBarraAdattataELeBarreRidate)
{
    std::vector<std::pair<int, bool>> barre;
    ServiziDellaVista().barraVisibile = [](int) { return true; };
    ServiziDellaVista().mostraBarra = [&](int b, bool m) { barre.emplace_back(b, m); };
    TestiIngleseAnteprima inglese;
    Dipingi(*v);
    const double scalaPrima = v->m_Scala.Scala();
    messaggi.Rispondi(IDYES);
    DialoghiRegistrati dialoghi;
    int pagine = 0;
    dialoghi.Registra(IDD_DIALOGO_ANTEPRIMA, [&](CWnd& w) {
        auto& d = dynamic_cast<CDialogoAnteprima&>(w);
        CWnd* barra = d.GetDlgItem(AFX_IDW_PREVIEW_BAR);
        ASSERT_NE(barra, nullptr);
        pagine = d.Pagine() ? d.Pagine()->NumeroPagine() : 0;
        // The bars went away for the preview.
        EXPECT_EQ(barre, (std::vector<std::pair<int, bool>>{{0, false}, {1, false}}));
        // The one-or-two-pages button is hidden, the others shown with their texts translated.
        EXPECT_EQ(barra->GetDlgItem(AFX_ID_PREVIEW_NUMPAGE)->GetStyle() & WS_VISIBLE, 0u);
        EXPECT_NE(barra->GetDlgItem(AFX_ID_PREVIEW_CLOSE)->GetStyle() & WS_VISIBLE, 0u);
        EXPECT_EQ(TestoControllo(*barra, AFX_ID_PREVIEW_PRINT), CString("Print..."));
        EXPECT_EQ(TestoControllo(*barra, AFX_ID_PREVIEW_CLOSE), CString("Close"));
        EXPECT_EQ(TestoControllo(*barra, AFX_ID_PREVIEW_NEXT), CString("Next page"));
        EXPECT_EQ(TestoControllo(*barra, AFX_ID_PREVIEW_ZOOMIN), CString("Zoom avanti"));
        // The hidden button leaves no gap: zoom in takes its place.
        CRect nascosto, zoom;
        barra->GetDlgItem(AFX_ID_PREVIEW_NUMPAGE)->GetWindowRect(&nascosto);
        barra->GetDlgItem(AFX_ID_PREVIEW_ZOOMIN)->GetWindowRect(&zoom);
        EXPECT_EQ(zoom.left, nascosto.left);
        // The page number changes inside the translated text.
        EXPECT_EQ(TestoControllo(*barra, AFX_ID_PREVIEW_PAGINA), CString("Page 1"));
        CliccaControllo(*barra, AFX_ID_PREVIEW_NEXT);
        EXPECT_EQ(TestoControllo(*barra, AFX_ID_PREVIEW_PAGINA), CString("Page 2"));
        d.MoveWindow(0, 0, 700, 560);
        EXPECT_TRUE(SalvaImmagineFinestra(d, CString(VANTREL_CARTELLA_BUILD) + "/vista_anteprima.png"));
        PremiTasto(d, VK_ESCAPE);
    });
    v->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_FALSE(dialoghi.Aperti()[0].lasciatoAperto);
    EXPECT_EQ(pagine, 2);
    // Given back once, after the preview.
    EXPECT_EQ(barre, (std::vector<std::pair<int, bool>>{{0, false}, {1, false}, {0, true}, {1, true}}));
    Dipingi(*v);
    EXPECT_DOUBLE_EQ(v->m_Scala.Scala(), scalaPrima);
    ServiziDellaVista().barraVisibile = nullptr;
    ServiziDellaVista().mostraBarra = nullptr;
}

// The preview opens over the whole main frame, and Esc closes it from its bar's buttons too (the
// focus is on them), without printing.
TEST_F(StampaPdf, AnteprimaSopraTuttaLaCorniceEscLaChiude)
{
    messaggi.Rispondi(IDNO);
    CWnd* cornice = v->GetTopLevelParent();
    ASSERT_NE(cornice, nullptr);
    cornice->MoveWindow(10, 20, 900, 700);
    CRect attesa;
    cornice->GetWindowRect(&attesa);
    DialoghiRegistrati dialoghi;
    CRect aperta;
    dialoghi.Registra(IDD_DIALOGO_ANTEPRIMA, [&](CWnd& w) {
        auto& d = dynamic_cast<CDialogoAnteprima&>(w);
        d.GetWindowRect(&aperta);
        CWnd* stampa = d.BarraAnteprima()->GetDlgItem(AFX_ID_PREVIEW_PRINT);
        ASSERT_NE(stampa, nullptr);
        stampa->SetFocus();
        PremiTasto(*stampa, VK_ESCAPE);
    });
    v->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_EQ(aperta, attesa) << aperta.left << "," << aperta.top << " " << aperta.Width() << "x" << aperta.Height()
                              << " over " << attesa.left << "," << attesa.top << " " << attesa.Width() << "x"
                              << attesa.Height();
    EXPECT_FALSE(dialoghi.Aperti()[0].lasciatoAperto);
}

TEST_F(StampaPdf, IlPulsanteStampaDellAnteprimaStampa)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) GTEST_SKIP() << "pdfinfo missing";
    // The areas asked for the preview, then again for the print it leads to.
    messaggi.Rispondi(IDYES);
    messaggi.Rispondi(IDNO);
    DialoghiRegistrati dialoghi;
    const CString pdf = CartellaTest() + "/dall_anteprima.pdf";
    dialoghi.Registra(IDD_DIALOGO_ANTEPRIMA, [&](CWnd& w) {
        auto& d = dynamic_cast<CDialogoAnteprima&>(w);
        EXPECT_EQ(d.Pagine()->NumeroPagine(), 2);
        CliccaControllo(*d.BarraAnteprima(), AFX_ID_PREVIEW_PRINT);
    });
    dialoghi.Registra(IDD_DIALOGO_STAMPA, [&](CWnd& w) {
        auto& p = dynamic_cast<CPrintDialog&>(w);
        p.StampaSuPdf(pdf);
        p.EndDialog(IDOK);
    });
    v->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    ASSERT_EQ(dialoghi.Aperti().size(), 2u);
    EXPECT_EQ(dialoghi.Aperti()[0].idModello, static_cast<UINT>(IDD_DIALOGO_ANTEPRIMA));
    EXPECT_EQ(dialoghi.Aperti()[1].idModello, static_cast<UINT>(IDD_DIALOGO_STAMPA));
    EXPECT_EQ(messaggi.Mostrati().size(), 2u);
    EXPECT_EQ(Pagine(pdf), 1);
}

// The scale bar's labels are written in the view's text font (the page's own while printing),
// not in the device's default font.
TEST(Stampa, EtichetteDellaScalaNelFontDellaVista)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno(400, 300);
    ASSERT_NE(v, nullptr);
    v->m_VisualizzaScala = true;
    // The height of the ink of the labels below the bar, with the view's font given or not.
    auto altezzaEtichette = [&](CFont* font) {
        // On a ground unlike the drawing's main colour, in which the bar is drawn.
        const COLORREF principale = v->GetDocument()->coloriSfondo.principale;
        const QColor fondo(255 - GetRValue(principale), 255 - GetGValue(principale), 255 - GetBValue(principale));
        QImage immagine(400, 300, QImage::Format_RGB32);
        immagine.fill(fondo);
        CDC dc;
        dc.CreaSuImmagine(&immagine);
        ImpostazioniEnti& imp = Impostazioni();
        CFont* prima = imp.fontEtichette;
        imp.fontEtichette = font;
        v->DisegnaScala(&dc);
        imp.fontEtichette = prima;
        int alto = -1, basso = -1;
        // Below the bar and its ticks (at most 9 pixels down), where only the labels are.
        for (int y = 10; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                if (immagine.pixel(x, y) != fondo.rgb()) {
                    if (alto < 0) alto = y;
                    basso = y;
                }
        return alto < 0 ? 0 : basso - alto + 1;
    };
    CFont grande;
    ASSERT_TRUE(grande.CreateFont(48, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans"));
    const int normale = altezzaEtichette(nullptr), conFont = altezzaEtichette(&grande);
    EXPECT_GT(normale, 3);
    EXPECT_GT(conFont, 25);
    EXPECT_GT(conFont, normale * 2);
}
