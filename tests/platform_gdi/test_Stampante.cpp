#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/core/QtTesto.h"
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
