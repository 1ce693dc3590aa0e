#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/core/detail/QtTesto.h"
#include "platform/gdi/DevMode.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/Stampante.h"

CString CartellaTest();

TEST(Stampante, IlPdfHaLePagineChiesteELeMisureDellaCarta)
{
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    if (pdfinfo.isEmpty()) GTEST_SKIP() << "pdfinfo missing";
    const CString percorso = CartellaTest() + "stampa.pdf";
    {
        CDCStampante dc;
        ASSERT_TRUE(dc.CreaPdf(percorso, 210, 297, 300));
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
        EXPECT_NEAR(dc.GetDeviceCaps(HORZRES), 2480, 2);
        EXPECT_NEAR(dc.GetDeviceCaps(HORZSIZE), 210, 1);
        EXPECT_NEAR(dc.GetDeviceCaps(PHYSICALHEIGHT), 3508, 2);
        ASSERT_GT(dc.StartDoc("Prova di stampa"), 0);
        for (int pagina = 0; pagina < 3; ++pagina) {
            ASSERT_GT(dc.StartPage(), 0);
            dc.SetMapMode(MM_LOMETRIC);
            dc.MoveTo(100, -100);
            dc.LineTo(1000, -1500);
            dc.TextOut(200, -200, CString("Pagina"));
            dc.Rectangle(50, -50, 500, -500);
            ASSERT_GT(dc.EndPage(), 0);
        }
        ASSERT_GT(dc.EndDoc(), 0);
    }
    QProcess p;
    p.start(pdfinfo, {InQString(percorso)});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString uscita = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(uscita.contains(QRegularExpression("Pages:\\s+3\\b"))) << uscita.toStdString();
    EXPECT_TRUE(uscita.contains(QRegularExpression("Page size:\\s+59[56](\\.\\d+)? x 84[12](\\.\\d+)?"))) << uscita.toStdString();
}

TEST(Stampante, FuoriDallaPaginaNonSiDisegna)
{
    CDCStampante dc;
    ASSERT_TRUE(dc.CreaPdf(CartellaTest() + "vuoto.pdf"));
    EXPECT_EQ(dc.StartPage(), 0); // no document yet
    dc.MoveTo(0, 0);
    EXPECT_TRUE(dc.LineTo(10, 10));
    EXPECT_EQ(dc.EndDoc(), 0);
}

namespace {

DEVMODE Impostazioni(short carta, short orientamento)
{
    DEVMODE dm{};
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
    dm.dmPaperSize = carta;
    dm.dmOrientation = orientamento;
    return dm;
}

} // namespace

TEST(Stampante, CreateDCDaLaCartaELOrientamentoDelDevMode)
{
    struct Caso
    {
        short carta, orientamento;
        int larghezzaMm, altezzaMm;
    };
    const Caso casi[] = {
        {DMPAPER_A4, DMORIENT_PORTRAIT, 210, 297},
        {DMPAPER_A4, DMORIENT_LANDSCAPE, 297, 210},
        {DMPAPER_A3, DMORIENT_LANDSCAPE, 420, 297},
        {DMPAPER_A3, DMORIENT_PORTRAIT, 297, 420},
        {DMPAPER_LETTER, DMORIENT_PORTRAIT, 216, 279},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << "carta " << c.carta << " orientamento " << c.orientamento);
        const DEVMODE dm = Impostazioni(c.carta, c.orientamento);
        HDC h = CreateDC("winspool", "Stampante che non c'e'", nullptr, &dm);
        ASSERT_NE(h, nullptr);
        CDC* dc = CDC::FromHandle(h);
        ASSERT_NE(dc, nullptr);
        EXPECT_TRUE(dc->IsPrinting());
        EXPECT_EQ(GetDeviceCaps(h, TECHNOLOGY), DT_RASPRINTER);
        EXPECT_EQ(GetDeviceCaps(h, HORZSIZE), c.larghezzaMm);
        EXPECT_EQ(GetDeviceCaps(h, VERTSIZE), c.altezzaMm);
        const int dpiX = GetDeviceCaps(h, LOGPIXELSX), dpiY = GetDeviceCaps(h, LOGPIXELSY);
        ASSERT_GT(dpiX, 0);
        ASSERT_GT(dpiY, 0);
        // Resolutions agree with the millimetres at the DC's dots per inch.
        EXPECT_NEAR(GetDeviceCaps(h, HORZRES), c.larghezzaMm / 25.4 * dpiX, dpiX / 25.4 + 1);
        EXPECT_NEAR(GetDeviceCaps(h, VERTRES), c.altezzaMm / 25.4 * dpiY, dpiY / 25.4 + 1);
        EXPECT_GE(GetDeviceCaps(h, PHYSICALWIDTH), GetDeviceCaps(h, HORZRES));
        EXPECT_GE(GetDeviceCaps(h, PHYSICALHEIGHT), GetDeviceCaps(h, VERTRES));
        EXPECT_EQ(GetDeviceCaps(h, PHYSICALOFFSETX), 0);
        EXPECT_EQ(GetDeviceCaps(h, PHYSICALOFFSETY), 0);
        EXPECT_TRUE(DeleteDC(h));
    }
    // Without settings: a printer DC all the same; no device name, no DC.
    CDC senza;
    EXPECT_TRUE(senza.CreateDC("winspool", "Stampante che non c'e'", nullptr, nullptr));
    EXPECT_GT(senza.GetDeviceCaps(HORZSIZE), 0);
    EXPECT_FALSE(senza.CreateDC("winspool", "Altra", nullptr, nullptr)); // already made
    EXPECT_EQ(CreateDC("winspool", "", nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateDC("winspool", nullptr, nullptr, nullptr), nullptr);
    HDC schermo = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(schermo, nullptr);
    EXPECT_EQ(GetDeviceCaps(schermo, TECHNOLOGY), DT_RASDISPLAY);
    DeleteDC(schermo);
}

TEST(Stampante, IlPdfDiCreateDCHaLaCartaChiesta)
{
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    if (pdfinfo.isEmpty()) GTEST_SKIP() << "pdfinfo missing";
    const CString percorso = CartellaTest() + "a3.pdf";
    const DEVMODE dm = Impostazioni(DMPAPER_A3, DMORIENT_LANDSCAPE);
    HDC h = CreateDC("winspool", "Stampante che non c'e'", nullptr, &dm);
    ASSERT_NE(h, nullptr);
    {
        CDC* dc = CDC::FromHandle(h);
        DOCINFO d{};
        d.cbSize = sizeof d;
        d.lpszDocName = "A3";
        d.lpszOutput = percorso;
        ASSERT_GT(dc->StartDoc(&d), 0);
        for (int pagina = 0; pagina < 2; ++pagina) {
            ASSERT_GT(dc->StartPage(), 0);
            dc->Rectangle(100, 100, 2000, 1000);
            ASSERT_GT(dc->EndPage(), 0);
        }
        ASSERT_GT(dc->EndDoc(), 0);
    }
    ASSERT_TRUE(DeleteDC(h));
    QProcess p;
    p.start(pdfinfo, {InQString(percorso)});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString uscita = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(uscita.contains(QRegularExpression("Pages:\\s+2\\b"))) << uscita.toStdString();
    // A3 across: 420 x 297 mm in points.
    EXPECT_TRUE(uscita.contains(QRegularExpression("Page size:\\s+119[01](\\.\\d+)? x 84[12](\\.\\d+)?"))) << uscita.toStdString();
}

// ResetDC before the job: the record's orientation turns the page, and the context follows it.
TEST(Stampante, ResetDCGiraLaPagina)
{
    CDCStampante dc;
    ASSERT_TRUE(dc.CreaPdf(CartellaTest() + "gira.pdf", 210, 297, 100));
    EXPECT_LT(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    DEVMODE dm{};
    dm.dmFields = DM_ORIENTATION;
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    ASSERT_TRUE(dc.ResetDC(&dm));
    EXPECT_GT(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    EXPECT_NEAR(dc.GetDeviceCaps(HORZSIZE), 297, 1);
    dm.dmOrientation = DMORIENT_PORTRAIT;
    ASSERT_TRUE(dc.ResetDC(&dm));
    EXPECT_LT(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    CDCStampante vuoto;
    EXPECT_FALSE(vuoto.ResetDC(&dm));
}
