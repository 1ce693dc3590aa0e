// The report's page setup: its page preview draws the grid of cells (or the materials page's
// columns) in the text area, the dialog's "Pagina" gives it rows, columns and the materials-only
// choice, its margins are kept, and a page turned there reaches the printer the report prints on.
#include <QFile>
#include <QImage>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "SupportoUscite.h"
#include "inlay/output/DialogoParametriStampa.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/ProvaDialoghi.h"
#include "platform/ui/Stampanti.h"

namespace {

// A white picture the preview is drawn on.
struct FiguraPaginaIntarsio
{
    CDC dc;
    CBitmap figura;
    CBitmap* prima = nullptr;
    FiguraPaginaIntarsio(int l, int a)
    {
        dc.CreateCompatibleDC(nullptr);
        figura.CreateBitmap(l, a, 1, 32, nullptr);
        prima = dc.SelectObject(&figura);
        dc.FillSolidRect(0, 0, l, a, RGB(255, 255, 255));
    }
    ~FiguraPaginaIntarsio() { dc.SelectObject(prima); }
};

bool NessunaStampanteIntarsio() { return QPrinterInfo::availablePrinterNames().isEmpty(); }

QString PaginaPdfIntarsio(const CString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {QString::fromLocal8Bit(pdf.GetString())});
    if (!p.waitForFinished(20000)) return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

} // namespace

// The text area's step draws the grid: lines at top + h*i/rows and left + w*j/columns, a grey
// square the cell's height at each cell's left; materials only, five columns and a heading row;
// no grid without rows or columns; a square never runs past its cell. Every other step keeps its own drawing (answer 0).
TEST(ImpostaPaginaIntarsio, GrigliaNellAreaDelTesto)
{
    const COLORREF nero = RGB(0, 0, 0), grigio = RGB(0x80, 0x80, 0x80), bianco = RGB(255, 255, 255);
    struct Punto
    {
        int x, y;
        COLORREF colore;
    };
    struct Caso
    {
        int righe, colonne;
        bool soloMateriali;
        std::vector<Punto> punti;
    };
    // The area (0,0)-(201,121): w = 200, h = 120.
    const Caso casi[] = {
        {6, 2, false,
         {{50, 0, nero}, {50, 20, nero}, {50, 120, nero}, {100, 50, nero}, {200, 50, nero}, {0, 50, nero},
          {2, 10, grigio}, {21, 10, grigio}, {12, 2, grigio}, {12, 18, grigio}, {102, 30, grigio},
          {50, 10, bianco}, {150, 70, bianco}}},
        {1, 1, false, {{100, 0, nero}, {100, 120, nero}, {0, 60, nero}, {200, 60, nero}, {2, 60, grigio}, {121, 60, grigio}, {160, 60, bianco}}},
        {6, 2, true,
         {{0, 50, nero}, {20, 50, nero}, {120, 50, nero}, {160, 50, nero}, {200, 50, nero}, {50, 12, nero},
          {50, 120, nero}, {2, 10, bianco}, {50, 20, bianco}, {100, 50, bianco}}},
        {0, 2, false, {{0, 0, bianco}, {100, 0, bianco}, {100, 60, bianco}}},
        {6, 0, false, {{0, 0, bianco}, {0, 60, bianco}}},
        // Cells narrower than high: the square stops short of the next column.
        {1, 4, false, {{2, 60, grigio}, {48, 60, grigio}, {49, 60, bianco}, {50, 60, nero}, {52, 60, grigio}}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << c.righe << "x" << c.colonne << (c.soloMateriali ? " materials" : ""));
        CImpostaPaginaIntarsio pagina;
        pagina.righe = c.righe;
        pagina.colonne = c.colonne;
        pagina.soloMateriali = c.soloMateriali;
        FiguraPaginaIntarsio f(240, 160);
        RECT area{0, 0, 201, 121};
        for (UINT altro : {WM_PSD_FULLPAGERECT, WM_PSD_MINMARGINRECT, WM_PSD_MARGINRECT, WM_PSD_ENVSTAMPRECT})
            EXPECT_EQ(pagina.OnDrawPage(&f.dc, altro, &area), 0u) << altro;
        EXPECT_EQ(f.dc.GetPixel(0, 0), bianco) << "nothing drawn for the other steps";
        EXPECT_EQ(pagina.OnDrawPage(&f.dc, WM_PSD_GREEKTEXTRECT, &area), 1u);
        for (const Punto& p : c.punti) EXPECT_EQ(f.dc.GetPixel(p.x, p.y), p.colore) << p.x << "," << p.y;
    }
}

// From "Pagina" of the report's dialog: the page setup gets the rows, columns and the materials-only
// choice, its preview shows the grid (kept as a picture), its margins are kept in "IntarsioStampa";
// turned to landscape, the fit check and the report's printer DC take the turned page.
TEST_F(AmbienteIntarsio, ImpostaPaginaDalDialogoFinoAlPdfOrizzontale)
{
    const CString pdf = CartellaTest() + "/pagina_intarsio.pdf";
    QFile::remove(QString::fromLocal8Bit(pdf.GetString()));
    ProfiloIntarsio().WriteProfileString("IntarsioStampa", "Righe", "6");
    ProfiloIntarsio().WriteProfileString("IntarsioStampa", "Colonne", "2");
    ProfiloIntarsio().WriteProfileInt("IntarsioStampa", "Profili", 1);
    ProfiloIntarsio().WriteProfileInt("IntarsioStampa", "Materiali", 1);
    CDialogoParametriStampa::StampanteCambiata() = false;
    DialoghiRegistrati dialoghi;
    // The printer setup opened with the dialog: a PDF file, upright A4.
    dialoghi.Registra(IDD_DIALOGO_STAMPA, [&](CWnd& w) {
        ASSERT_TRUE(ScegliVoce(w, IDC_IMPOSTA_STAMPANTE_NOME, "Stampa su file (PDF)"));
        ImpostaTestoControllo(w, IDC_IMPOSTA_FILE, pdf);
        ASSERT_TRUE(ScegliVoce(w, IDC_IMPOSTA_CARTA, "A4 (210 x 297 mm)"));
        CliccaControllo(w, IDC_IMPOSTA_VERTICALE);
        CliccaControllo(w, IDOK);
    });
    struct Vista
    {
        int righe = -1, colonne = -1;
        bool soloMateriali = true;
        CString stampante;
    };
    std::vector<Vista> viste;
    bool avvisoVerticale = false, avvisoOrizzontale = true;
    auto pagina = [&](bool orizzontale, const char* figura) {
        dialoghi.Registra(IDD_DIALOGO_PAGINA, [&, orizzontale, figura](CWnd& w) {
            auto& p = dynamic_cast<CImpostaPaginaIntarsio&>(w);
            viste.push_back({p.righe, p.colonne, p.soloMateriali, p.GetDeviceName()});
            CliccaControllo(w, orizzontale ? IDC_IMPOSTA_ORIZZONTALE : IDC_IMPOSTA_VERTICALE);
            ImpostaTestoControllo(w, IDC_IMPOSTA_SINISTRO, "15");
            ImpostaTestoControllo(w, IDC_IMPOSTA_INFERIORE, "12.5");
            w.UpdateWindow();
            if (figura) {
                const CString png = CString(VANTREL_CARTELLA_BUILD) + "/" + figura;
                EXPECT_TRUE(SalvaImmagineFinestra(w, png));
                // The grid's black lines and grey squares are in the window's picture.
                const QImage im(QString::fromLocal8Bit(png.GetString()));
                int neri = 0, grigi = 0;
                for (int y = 0; y < im.height(); ++y)
                    for (int x = 0; x < im.width(); ++x) {
                        neri += im.pixel(x, y) == qRgb(0, 0, 0);
                        grigi += im.pixel(x, y) == qRgb(0x80, 0x80, 0x80);
                    }
                EXPECT_GT(neri, 100);
                EXPECT_GT(grigi, 50);
            }
            CliccaControllo(w, IDOK);
        });
    };
    dialoghi.Registra(IDD_PARAMETRI_STAMPA_INTARSIO, [&](CWnd& w) {
        auto& s = static_cast<CDialogoParametriStampa&>(w);
        EXPECT_EQ(TestoControllo(s, IDC_PSI_STAMPANTE), "PDF");
        // 1 row, 2 columns on an upright A4: cells far higher than wide, the warning.
        pagina(false, "inlay_imposta_pagina_verticale.png");
        ImpostaTestoControllo(s, IDC_PSI_RIGHE, "1");
        CliccaControllo(s, IDC_PSI_PAGINA);
        avvisoVerticale = s.AvvisoMostrato();
        // 6 rows, 3 columns turned to landscape: cells 99 mm wide, 35 high, no warning; then the
        // materials only.
        pagina(true, "inlay_imposta_pagina.png");
        ImpostaTestoControllo(s, IDC_PSI_RIGHE, "6");
        ImpostaTestoControllo(s, IDC_PSI_COLONNE, "3");
        CliccaControllo(s, IDC_PSI_PAGINA);
        avvisoOrizzontale = s.AvvisoMostrato();
        pagina(true, "inlay_imposta_pagina_materiali.png");
        CliccaControllo(s, IDC_PSI_PROFILI);
        CliccaControllo(s, IDC_PSI_PAGINA);
        CliccaControllo(s, IDC_PSI_PROFILI);
        CliccaControllo(s, IDOK);
    });
    CDialogoParametriStampa dlg;
    dlg.pezziDaStampare = 10;
    dlg.materiali = 2;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // No printer before the setup: the fit check said so once.
    int nessuna = 0;
    for (const CString& t : messaggi.Testi()) nessuna += t == "Nessuna stampante!";
    if (NessunaStampanteIntarsio()) EXPECT_EQ(nessuna, 1);
    ASSERT_EQ(viste.size(), 3u);
    EXPECT_EQ(viste[0].righe, 1);
    EXPECT_EQ(viste[0].colonne, 2);
    EXPECT_FALSE(viste[0].soloMateriali);
    EXPECT_EQ(viste[0].stampante, "PDF") << "the page setup works on the printer chosen";
    EXPECT_EQ(viste[1].righe, 6);
    EXPECT_EQ(viste[1].colonne, 3);
    EXPECT_TRUE(viste[2].soloMateriali);
    EXPECT_TRUE(avvisoVerticale);
    EXPECT_FALSE(avvisoOrizzontale);
    EXPECT_TRUE(CDialogoParametriStampa::StampanteCambiata());
    EXPECT_EQ(ProfiloIntarsio().GetProfileInt("IntarsioStampa", "Ml", 0), 1500u);
    EXPECT_EQ(ProfiloIntarsio().GetProfileInt("IntarsioStampa", "Mb", 0), 1250u);
    EXPECT_EQ(dlg.Opzioni().margineSinistro, 1500);
    // The report's DC: the page setup's printer, turned.
    CDC dc;
    ASSERT_TRUE(dlg.CreaDCStampa(dc));
    EXPECT_GT(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    ASSERT_GT(dc.StartDoc("Report"), 0);
    dc.StartPage();
    dc.Rectangle(100, 100, 1000, 500);
    dc.EndPage();
    dc.EndDoc();
    dc.DeleteDC();
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) GTEST_SKIP() << "pdfinfo missing";
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(PaginaPdfIntarsio(pdf));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_GT(m.captured(1).toDouble(), m.captured(2).toDouble()) << "a landscape page";
    EXPECT_NEAR(m.captured(1).toDouble(), 841.9, 2.0);
}
