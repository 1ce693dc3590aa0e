// Background fill, gradient rows and the derived colours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "platform/gdi/CDC.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CWnd.h"
#include "integration/Sfondo.h"

void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
// The object travels as void*, so it must be cast back to its real type before delete; deleting
// through void* would not run the destructor.
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

namespace {

// Canvas marker that differs from the colours the fills are expected to paint, so a pixel still
// holding it was not touched.
constexpr COLORREF kSegno = RGB(11, 22, 33);

// A canvas filled with the marker. The image is declared before the DC that draws on it, so it is
// built first and destroyed last.
struct Tela
{
    QImage immagine;
    CDC dc;
    Tela(int w, int h) : immagine(w, h, QImage::Format_RGB32)
    {
        EXPECT_TRUE(dc.CreaSuImmagine(&immagine));
        dc.FillSolidRect(0, 0, w, h, kSegno);
    }
};

} // namespace

TEST(Colori, DerivedColoursWorkPerChannel)
{
    struct Caso
    {
        COLORREF colore, contrasto, inverso, dimezzato;
    };
    // Contrast switches between 128, which gives 255, and 129, which gives 0. The inverse is 255
    // minus the channel, so 200 gives 55, and halving rounds down, so 129 gives 64. The mixed
    // colours show that each channel is decided separately.
    const Caso casi[] = {
        {RGB(128, 128, 128), RGB(255, 255, 255), RGB(127, 127, 127), RGB(64, 64, 64)},
        {RGB(129, 129, 129), RGB(0, 0, 0), RGB(126, 126, 126), RGB(64, 64, 64)},
        {RGB(0, 200, 128), RGB(255, 0, 255), RGB(255, 55, 127), RGB(0, 100, 64)},
        // Halving the packed value would carry green's low bit into red and blue's into green.
        {RGB(0, 1, 1), RGB(255, 255, 255), RGB(255, 254, 254), RGB(0, 0, 0)},
        {RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0), RGB(127, 127, 127)},
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(ColoreContrasto(c.colore), c.contrasto) << std::hex << c.colore;
        EXPECT_EQ(ColoreInverso(c.colore), c.inverso) << std::hex << c.colore;
        EXPECT_EQ(ColoreDimezzato(c.colore), c.dimezzato) << std::hex << c.colore;
        // Inverting twice must return the start, as 255 - (255 - c) is c for every channel value.
        EXPECT_EQ(ColoreInverso(ColoreInverso(c.colore)), c.colore);
    }
}

TEST(RiempiSfumato, RowsRunFromTopColourToBottomColour)
{
    Tela t(8, 100);
    const COLORREF alto = RGB(200, 100, 0), basso = RGB(0, 50, 200);
    RiempiSfumato(&t.dc, CRect(0, 0, 8, 100), TRUE, kSegno, alto, basso, TRUE);
    EXPECT_EQ(t.dc.GetPixel(0, 0), alto);
    EXPECT_EQ(t.dc.GetPixel(7, 0), alto);
    // Row 50 of 100 lies exactly half way, so the blend is checked with 0.5.
    EXPECT_EQ(t.dc.GetPixel(3, 50), ColoreSfumato(alto, basso, 0.5));
    const COLORREF ultima = t.dc.GetPixel(0, 99);
    // The last row is 99/100 of the way down and does not quite reach the bottom colour: red is
    // about 200 * 0.01 = 2 and blue about 200 * 0.99 = 198. The bounds leave room for rounding.
    EXPECT_LE(GetRValue(ultima), 2);
    EXPECT_GE(GetBValue(ultima), 197);
    // Red may only fall and blue only rise from row to row. Equal neighbours are allowed, because
    // rounding can give two rows the same value.
    for (int y = 1; y < 100; ++y) {
        EXPECT_LE(GetRValue(t.dc.GetPixel(4, y)), GetRValue(t.dc.GetPixel(4, y - 1))) << y;
        EXPECT_GE(GetBValue(t.dc.GetPixel(4, y)), GetBValue(t.dc.GetPixel(4, y - 1))) << y;
    }
}

TEST(RiempiSfumato, RectangleIsItsOwnReferenceAndNothingOutsideIsTouched)
{
    Tela t(10, 60);
    const COLORREF alto = RGB(255, 0, 0), basso = RGB(0, 0, 255);
    // The final TRUE makes the rectangle its own reference, so row 20 has the top colour and row
    // 30 is half way. Right and bottom are exclusive: the last painted column is 7, and the probes
    // at columns 1 and 8 and rows 19 and 40 must keep the marker.
    RiempiSfumato(&t.dc, CRect(2, 20, 8, 40), TRUE, kSegno, alto, basso, TRUE);
    EXPECT_EQ(t.dc.GetPixel(2, 20), alto);
    EXPECT_EQ(t.dc.GetPixel(7, 30), ColoreSfumato(alto, basso, 0.5));
    EXPECT_EQ(t.dc.GetPixel(1, 20), kSegno);
    EXPECT_EQ(t.dc.GetPixel(8, 20), kSegno);
    EXPECT_EQ(t.dc.GetPixel(5, 19), kSegno);
    EXPECT_EQ(t.dc.GetPixel(5, 40), kSegno);
}

TEST(RiempiSfumato, EmptyRectanglePaintsNothing)
{
    Tela t(10, 10);
    // Covers zero height with and without the gradient, and zero width. None of the colours passed
    // is the marker, so even one painted pixel would show.
    RiempiSfumato(&t.dc, CRect(0, 5, 10, 5), TRUE, RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3), TRUE);
    RiempiSfumato(&t.dc, CRect(0, 5, 10, 5), FALSE, RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3), FALSE);
    RiempiSfumato(&t.dc, CRect(4, 0, 4, 10), TRUE, RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3), FALSE);
    // ASSERT ends the test at the first wrong pixel instead of reporting up to 100 of them.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(t.dc.GetPixel(x, y), kSegno);
}

TEST(RiempiSfumato, WindowDcSpreadsTheGradientOverTheWholeWindow)
{
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, "VantrelProvaSfondo", "S", WS_POPUP | WS_VISIBLE, CRect(30, 40, 130, 240), nullptr, 0));
    CRect finestra;
    w.GetWindowRect(&finestra);
    const COLORREF alto = RGB(0, 0, 0), basso = RGB(0, 200, 0);
    {
        // The inner block ends the client DC's life before the window is destroyed.
        CClientDC dc(&w);
        // The final FALSE measures the gradient over the window instead of the rectangle, so a
        // partial repaint lines up with the rest.
        RiempiSfumato(&dc, CRect(0, 100, 50, 200), TRUE, kSegno, alto, basso, FALSE);
        CPoint riga(0, 100);
        w.ClientToScreen(&riga);
        // The row is converted to screen coordinates because the window rectangle is in them. If
        // the client area starts at the window's top, row 100 is screen row 140, and t = 1 - (140
        // - 40) / 200 = 0.5.
        const double t = 1.0 - static_cast<double>(riga.y - finestra.top) / finestra.Height();
        // The lower half of the window starts half way down the gradient, not at its top.
        EXPECT_EQ(dc.GetPixel(10, 100), ColoreSfumato(alto, basso, t));
        EXPECT_NE(dc.GetPixel(10, 100), alto);
    }
    w.DestroyWindow();
}

TEST(DisegnaSfondo, FollowsTheProfile)
{
    CProfiloApplicazione profilo("Vantrel");
    // The first block relies on defaults, so this key must hold no background values when the test
    // starts.
    profilo.SetRegistryKey("ProvaSfondo");
    {
        Tela t(4, 50);
        DisegnaSfondo(&t.dc, CRect(0, 0, 4, 50), TRUE);   // defaults: black to dark blue
        EXPECT_EQ(t.dc.GetPixel(0, 0), RGB(0, 0, 0));
        // Row 49 of 50 is 98% of the way down, so blue is about 128 * 0.98 = 125, within the
        // tolerance of 3.
        EXPECT_NEAR(GetBValue(t.dc.GetPixel(0, 49)), 0x80, 3);
        EXPECT_EQ(ColoreSfondo(), 0u);
        EXPECT_EQ(ColorePrincipale(), 0xFFFFFFu);
    }
    // With the gradient off, Sfondo0 fills the whole area, hence the same colour in the first and
    // last rows below. The new values must take effect within the same run, so the drawing and
    // colour functions cannot keep the defaults read earlier.
    profilo.WriteProfileInt("Sfondo", "Sfumato", 0);
    profilo.WriteProfileInt("Sfondo", "Sfondo0", static_cast<int>(RGB(1, 2, 3)));
    profilo.WriteProfileInt("Sfondo", "Principale", static_cast<int>(RGB(9, 8, 7)));
    {
        Tela t(4, 50);
        DisegnaSfondo(&t.dc, CRect(0, 0, 4, 50), TRUE);
        EXPECT_EQ(t.dc.GetPixel(0, 0), RGB(1, 2, 3));
        EXPECT_EQ(t.dc.GetPixel(3, 49), RGB(1, 2, 3));
        EXPECT_EQ(ColoreSfondo(), RGB(1, 2, 3));
        EXPECT_EQ(ColorePrincipale(), RGB(9, 8, 7));
    }
}
