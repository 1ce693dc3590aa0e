// Dialog 866, reachable only from here: the image list, binarisation, the buffer refusing an image
// of another size, calibration columns refused when equal.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/image/CxImage.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/File.h"
#include "support/Messaggi.h"
#include "text/dialogs/DialogoForaturaCaratteri.h"

namespace {
void ScriviImmagineGrigia(const char* percorso, int w, int h, DWORD tipo)
{
    CxImageZev im;
    ASSERT_TRUE(im.Create(w, h, 8));
    im.SetGrayPalette();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) im.GetBits(y)[x] = static_cast<BYTE>(x * 255 / std::max(1, w - 1));
    ASSERT_TRUE(im.Save(percorso, tipo));
}
} // namespace

TEST(DialogoForaturaCaratteri, ListaBinarizzazioneEBuffer)
{
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    const CString cartella = PercorsoTest("immagini_caratteri");
    mkdir(cartella, 0700);
    ScriviImmagineGrigia(cartella + "/a.png", 40, 30, CXIMAGE_FORMAT_PNG);
    ScriviImmagineGrigia(cartella + "/b.bmp", 20, 30, CXIMAGE_FORMAT_BMP);
    ScriviFile(cartella + "/c.txt", "x");
    dialoghi.Registra(IDD_FORATURA_CARATTERI, [&](CWnd& w) {
        auto& d = static_cast<CDialogoForaturaCaratteri&>(w);
        ASSERT_EQ(d.m_Lista.GetCount(), 2);
        ASSERT_TRUE(ScegliVoce(d, IDC_FOR_LISTA, "a.png"));
        ASSERT_TRUE(d.m_B.IsValid());
        EXPECT_EQ(d.m_B.GetWidth(), 40u);
        CliccaControllo(d, IDC_FOR_BINARIZZA);
        const PixelGrigi b = CDialogoForaturaCaratteri::Pixel(d.m_B);
        ASSERT_TRUE(b.dati);
        EXPECT_EQ(b.At(0, 0), 0);
        EXPECT_EQ(b.At(39, 0), 255);
        CliccaControllo(d, IDC_FOR_SCRIVI);
        ASSERT_TRUE(ScegliVoce(d, IDC_FOR_LISTA, "b.bmp"));
        messaggi.Svuota();
        CliccaControllo(d, IDC_FOR_SOTTRAI);
        EXPECT_EQ(messaggi.Mostrati().size(), 1u);
        d.SetDlgItemText(IDC_FOR_DA, "500");
        d.SetDlgItemText(IDC_FOR_A, "900");
        messaggi.Svuota();
        CliccaControllo(d, IDC_FOR_CALIBRA);
        EXPECT_EQ(messaggi.Mostrati().size(), 1u);
        d.SetDlgItemText(IDC_FOR_DA, "0");
        messaggi.Svuota();
        CliccaControllo(d, IDC_FOR_CALIBRA);
        EXPECT_TRUE(messaggi.Mostrati().empty());
        EXPECT_TRUE(SalvaImmagineFinestra(d, VANTREL_CARTELLA_BUILD "/foratura_caratteri.png"));
        CliccaControllo(d, IDCANCEL);
    });
    CDialogoForaturaCaratteri d;
    d.m_strCartella = cartella;
    EXPECT_EQ(d.DoModal(), IDCANCEL);
}
