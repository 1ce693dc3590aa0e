// Dialog 866, reachable only from here: the image list, binarisation, the buffer refusing an image
// of another size, calibration columns refused when equal.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/image/CxImage.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/File.h"
#include "support/Messaggi.h"
#include "imaging/raster/CZevBitmap.h"
#include "platform/core/FileSystem.h"
#include "text/dialogs/DialogoForaturaCaratteri.h"
#include "text/dialogs/TracciaBordi.h"

namespace {
// Drives CDialogoForaturaCaratteri as a user would: a test writes small grey images into its own
// folder, registers a handler for the dialog's id and calls DoModal, during which the handler
// picks images, clicks buttons and checks the outcome. The handler must be registered before
// DoModal and has to close the dialog with IDCANCEL. The message recorder is emptied before a
// checked click, so the count that follows belongs to that click alone. The second test also swaps
// the globally registered edge tracer, which it has to clear again at the end.
void ScriviImmagineGrigia(const char* percorso, int w, int h, DWORD tipo)
{
    CxImageZev im;
    ASSERT_TRUE(im.Create(w, h, 8));
    im.SetGrayPalette();
    // Integer arithmetic still hits both ends of the ramp: at width 40, x = 0 gives 0, x = 20
    // gives 5100 / 39 = 130 and x = 39 gives 255. The std::max keeps a width of 1 from dividing by
    // zero.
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
    // The text file must stay out of the list, which is expected to hold two entries and not
    // three.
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
        // Columns 0 and 39 carry the extremes of the ramp, so they must end up on opposite sides
        // after binarisation.
        EXPECT_EQ(b.At(0, 0), 0);
        EXPECT_EQ(b.At(39, 0), 255);
        // Fills the buffer from the 40 x 30 image; the 20 x 30 one chosen next differs in width,
        // which is what makes the subtraction refuse with one message.
        CliccaControllo(d, IDC_FOR_SCRIVI);
        ASSERT_TRUE(ScegliVoce(d, IDC_FOR_LISTA, "b.bmp"));
        messaggi.Svuota();
        CliccaControllo(d, IDC_FOR_SOTTRAI);
        EXPECT_EQ(messaggi.Mostrati().size(), 1u);
        // 500 and 900 differ as typed, but both lie beyond column 19, the last of b.bmp, and the
        // calibration is expected to refuse them. Putting the first back to 0 is enough for it to
        // go through without a message.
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

TEST(DialogoForaturaCaratteri, EdgeBordiAlTracciatore)
{
    // A white square on black: "Edge" leaves its outline and hands it to the tracer with the
    // settings 110, 8, 20, the limit 200000, mode 2 and the name "TraceHide". Without a tracer it
    // stops at the outline and says so.
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    const CString cartella = PercorsoTest("immagini_bordi");
    mkdir(cartella, 0700);
    {
        CxImageZev im;
        ASSERT_TRUE(im.Create(30, 30, 8));
        im.SetGrayPalette();
        // The square covers columns and rows 10 to 19 at level 200 on a ground of 20, so (15, 15)
        // is well inside it and (10, 15) lies on its left edge.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x) im.GetBits(y)[x] = x >= 10 && x < 20 && y >= 10 && y < 20 ? 200 : 20;
        ASSERT_TRUE(im.Save(cartella + "/q.png", CXIMAGE_FORMAT_PNG));
    }
    int chiamate = 0;
    int bordo = 0, interno = 0;
    RichiestaTracciaBordi vista;
    // The pass without a tracer comes first because the registration made in the second pass stays
    // in force until it is cleared after the loop.
    for (bool conTracciatore : {false, true}) {
        if (conTracciatore)
            TracciatoreBordiRegistrato() = [&](CZevBitmap& b, const RichiestaTracciaBordi& r) {
                ++chiamate;
                // The request is copied and the pixels are read during the call, so the checks
                // after the loop don't depend on objects that belong to the dialog.
                vista = r;
                bordo = b.ValorePixel(10, 15) != 0;
                interno = b.ValorePixel(15, 15) != 0;
                return true;
            };
        dialoghi.Registra(IDD_FORATURA_CARATTERI, [&](CWnd& w) {
            auto& d = static_cast<CDialogoForaturaCaratteri&>(w);
            ASSERT_TRUE(ScegliVoce(d, IDC_FOR_LISTA, "q.png"));
            messaggi.Svuota();
            CliccaControllo(d, IDC_FOR_BORDI);
            // The outline is what B shows: the square's inside is cleared.
            const PixelGrigi b = CDialogoForaturaCaratteri::Pixel(d.m_B);
            ASSERT_TRUE(b.dati);
            EXPECT_EQ(b.At(2, 2), 0);
            EXPECT_EQ(b.At(15, 15), 0);
            int accesi = 0;
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 30; ++x) accesi += b.At(x, y) != 0;
            // A ring one pixel wide along the inside of a 10 x 10 square has 36 pixels, and one
            // just outside it has 44; the bounds accept either, but not the filled square with its
            // 100.
            EXPECT_GT(accesi, 20);
            EXPECT_LT(accesi, 60);
            EXPECT_EQ(messaggi.Mostrati().size(), conTracciatore ? 0u : 1u);
            EXPECT_EQ(d.m_strTraccia.IsEmpty(), !conTracciatore);
            CliccaControllo(d, IDCANCEL);
        });
        CDialogoForaturaCaratteri d;
        d.m_strCartella = cartella;
        d.DoModal();
        // The path is still readable because d outlives its modal loop; the trace file is removed
        // so that it doesn't pile up between runs.
        if (conTracciatore) ::DeleteFile(d.m_strTraccia);
    }
    // The registered lambda holds references to locals of this test, so it must not stay
    // registered once they are gone.
    TracciatoreBordiRegistrato() = nullptr;
    EXPECT_EQ(chiamate, 1);
    EXPECT_EQ(vista.impostazioni[0], 110);
    EXPECT_EQ(vista.impostazioni[1], 8);
    EXPECT_EQ(vista.impostazioni[2], 20);
    EXPECT_EQ(vista.limite, 200000);
    EXPECT_EQ(vista.modo, 2);
    EXPECT_EQ(vista.nome, CString("TraceHide"));
    EXPECT_FALSE(vista.file.IsEmpty());
    EXPECT_TRUE(bordo);
    EXPECT_FALSE(interno);
}
