// The owner-drawn label and its text painter.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <vector>

#include "platform/gdi/CDC.h"
#include "platform/ui/ApriCollegamento.h"
#include "platform/ui/Cursori.h"
#include "platform/ui/ProvaDialoghi.h"
#include "ui/controls/Etichetta.h"
#include "ui/controls/TestoRuotato.h"
#include "platform/gdi/detail/BitmapQt.h"

namespace {

// A picture with a device context that draws into it. The dc is bound to the address of immagine,
// so immagine is declared first: it is built before the dc and destroyed after it. QImage does not
// initialise its pixels, so the scans below mean something only once a painter has covered the
// whole area.
struct Tela
{
    QImage immagine;
    CDC dc;
    Tela(int w, int h) : immagine(w, h, QImage::Format_RGB32) { EXPECT_TRUE(dc.CreaSuImmagine(&immagine)); }
    // Columns that hold a pixel different from the background.
    std::pair<int, int> Colonne(COLORREF sfondo)
    {
        // The columns are walked from left to right, so the first hit fixes prima and each later
        // one moves ultima. Ink from column 70 to 129 gives {70, 129}; a picture of pure
        // background gives {-1, -1}, which callers must rule out first.
        int prima = -1, ultima = -1;
        for (int x = 0; x < immagine.width(); ++x)
            for (int y = 0; y < immagine.height(); ++y)
                if (dc.GetPixel(x, y) != sfondo) {
                    if (prima < 0) prima = x;
                    ultima = x;
                }
        return {prima, ultima};
    }
    bool Contiene(COLORREF c)
    {
        for (int x = 0; x < immagine.width(); ++x)
            for (int y = 0; y < immagine.height(); ++y)
                if (dc.GetPixel(x, y) == c) return true;
        return false;
    }
};

// A label bound to an existing static control, as in a dialog: the static is created as a child of
// a popup and the label then takes over its handle.
struct Dialogo
{
    CWnd finestra;
    CStatic statico;
    CEtichetta etichetta;
    explicit Dialogo(DWORD stile, const char* testo = "Messaggio")
    {
        EXPECT_TRUE(finestra.CreateEx(0, "VantrelProvaEtichetta", "D", WS_POPUP, CRect(0, 0, 300, 100), nullptr, 0));
        EXPECT_TRUE(statico.Create(testo, WS_CHILD | WS_VISIBLE | stile, CRect(0, 0, 200, 40), &finestra, 1029));
        // Detach parts the handle from statico, so that etichetta becomes the one CWnd object
        // attached to it.
        const HWND h = statico.Detach();
        EXPECT_TRUE(etichetta.SubclassWindow(h));
    }
    // The body runs before the members are destroyed, so the child window goes down with its
    // parent while etichetta still exists to handle its last messages.
    ~Dialogo() { finestra.DestroyWindow(); }
};

} // namespace

// The table pins RuotaPunto to values worked out by hand; Ruota is then checked against
// RuotaPunto, so an error in the shared mapping shows in the table and not in the loop.
TEST(CTestoRuotato, PixelMappingPerRotation)
{
    // A 3 x 2 box: (x, y) of each pixel after the turn.
    struct Caso
    {
        int rotazione;
        CPoint da, a;
    };
    // The turn is clockwise with y pointing down. In a box of width 3 and height 2, 90 degrees
    // sends (x, y) to (2 - 1 - y, x), so (2, 1) lands on (0, 2); 270 degrees sends it to (y, 3 - 1
    // - x), which is (1, 0).
    const Caso casi[] = {
        {0, {2, 1}, {2, 1}},   {90, {0, 0}, {1, 0}},  {90, {2, 1}, {0, 2}}, {180, {0, 0}, {2, 1}},
        {180, {2, 0}, {0, 1}}, {270, {0, 0}, {0, 2}}, {270, {2, 1}, {1, 0}},
    };
    for (const Caso& c : casi) EXPECT_EQ(CTestoRuotato::RuotaPunto(c.da, 3, 2, c.rotazione), c.a) << c.rotazione;

    std::vector<DWORD> im(6);
    // The six pixels all get different colours, so a pixel put in the wrong place cannot pass
    // unnoticed.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) im[static_cast<size_t>(y * 3 + x)] = RGB(x * 10, y * 10, 0);
    for (int r : {90, 180, 270}) {
        const std::vector<DWORD> g = CTestoRuotato::Ruota(im, 3, 2, r);
        // A quarter turn makes the 3 x 2 box 2 wide and 3 high, while a half turn keeps it. The
        // row stride of g follows from this, and 6 / larghezza gives back its height.
        const int larghezza = r == 180 ? 3 : 2;
        ASSERT_EQ(g.size(), 6u);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const CPoint q = CTestoRuotato::RuotaPunto(CPoint(x, y), 3, 2, r);
                EXPECT_EQ(g[static_cast<size_t>(q.y * larghezza + q.x)], im[static_cast<size_t>(y * 3 + x)]);
            }
        // Turning back round the full circle gives the picture again.
        EXPECT_EQ(CTestoRuotato::Ruota(g, larghezza, 6 / larghezza, 360 - r), im);
    }
    // A 4 x 2 box needs 8 pixels and im holds 6; the result is an empty vector.
    EXPECT_TRUE(CTestoRuotato::Ruota(im, 4, 2, 90).empty()); // size and pixels disagree
}

// Checks the box that Prepara measures, with the plain text extent as reference. Rettangolo is
// read after Prepara has succeeded, and an empty text makes Prepara return FALSE.
TEST(CTestoRuotato, TurnedImageSwapsTheTextBox)
{
    Tela t(200, 200);
    const CSize e = t.dc.GetTextExtent("Testo");
    CTestoRuotato dritto(&t.dc, "Testo", 0, 0, 0, FALSE, FALSE);
    ASSERT_TRUE(dritto.Prepara());
    EXPECT_EQ(dritto.Rettangolo(), CRect(0, 0, e.cx, e.cy));
    CTestoRuotato girato(&t.dc, "Testo", 0, 0, 90, FALSE, FALSE);
    ASSERT_TRUE(girato.Prepara());
    EXPECT_EQ(girato.Rettangolo(), CRect(0, 0, e.cy, e.cx));
    // The longest line is in the middle, so a width taken from the first or last line would fail.
    // The height is three full line heights.
    CTestoRuotato righe(&t.dc, "A\nBBBB\nCC", 0, 0, 0, FALSE, FALSE);
    ASSERT_TRUE(righe.Prepara());
    EXPECT_EQ(righe.Rettangolo().Width(), t.dc.GetTextExtent("BBBB").cx);
    EXPECT_EQ(righe.Rettangolo().Height(), 3 * e.cy);
    CTestoRuotato vuoto(&t.dc, "", 0, 0, 0, FALSE, FALSE);
    EXPECT_FALSE(vuoto.Prepara());
}

TEST(CEtichetta, BoundToACentredStaticPaintsCentredOnButtonFace)
{
    Dialogo d(SS_CENTER);
    EXPECT_EQ(d.etichetta.IndiceOrizzontale(), 1);
    EXPECT_EQ(d.etichetta.IndiceVerticale(), 0);
    // Dialogo does not pass SS_NOTIFY, so the style was added on the way. A static without it lets
    // the mouse through to the window below, and the link and hover handling need those messages.
    EXPECT_TRUE(d.etichetta.GetStyle() & SS_NOTIFY);
    EXPECT_EQ(d.etichetta.Testo(), CString("Messaggio"));
    Tela t(200, 40);
    d.etichetta.Disegna(&t.dc, CRect(0, 0, 200, 40));
    const COLORREF faccia = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(t.dc.GetPixel(0, 0), faccia);
    EXPECT_EQ(t.dc.GetPixel(199, 39), faccia);
    const auto [prima, ultima] = t.Colonne(faccia);
    ASSERT_GE(prima, 0);
    // Ink from column 70 to 129 sums to 199. The tolerance of 6 on the sum allows the middle of
    // the ink to be 3 pixels off, since glyphs do not fill their cells evenly.
    EXPECT_NEAR(prima + ultima, 200, 6);   // as far from the left as from the right
    EXPECT_TRUE(t.Contiene(::GetSysColor(COLOR_WINDOWTEXT)));
}

// Stacking the letters may change what is painted but not what WM_GETTEXT reports or WM_SETTEXT
// stores.
TEST(CEtichetta, WindowTextIsTheStoredTextEvenWithStackedLetters)
{
    Dialogo d(SS_LEFT);
    d.etichetta.ImpostaTesto("Abc").ImpostaLettereVerticali(TRUE);
    CString letto;
    d.etichetta.GetWindowText(letto);
    EXPECT_EQ(letto, CString("Abc"));
    // Filled with x, so the terminator found below must have been written by the call. The size of
    // 3 counts that terminator, which leaves room for two letters and makes 2 the returned length.
    char corto[3] = {'x', 'x', 'x'};
    EXPECT_EQ(d.etichetta.SendMessage(WM_GETTEXT, 3, reinterpret_cast<LPARAM>(corto)), 2);
    EXPECT_STREQ(corto, "Ab");
    ::SendMessage(d.etichetta.m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Nuovo"));
    EXPECT_EQ(d.etichetta.Testo(), CString("Nuovo"));
    d.etichetta.ImpostaLettereVerticali(FALSE);
    d.etichetta.GetWindowText(letto);
    EXPECT_EQ(letto, CString("Nuovo"));
}

// The embossed text is made of the highlight and shadow colours; the normal text colour must not
// appear at all.
TEST(CEtichetta, DisabledLabelIsEmbossed)
{
    Dialogo d(SS_LEFT);
    d.etichetta.ImpostaDisabilitata(TRUE);
    Tela t(200, 40);
    d.etichetta.Disegna(&t.dc, CRect(0, 0, 200, 40));
    EXPECT_TRUE(t.Contiene(::GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_TRUE(t.Contiene(::GetSysColor(COLOR_BTNHIGHLIGHT)));
    EXPECT_FALSE(t.Contiene(::GetSysColor(COLOR_WINDOWTEXT)));
}

TEST(CEtichetta, FlashingBackgroundHalvesEachChannel)
{
    // The empty text leaves pixel (5, 5) to the background alone.
    Dialogo d(SS_LEFT, "");
    d.etichetta.ImpostaLampeggioSfondo(TRUE, 100000);
    // The tick is sent by hand, so the test does not wait for the interval. Timer 2 drives the
    // background; timer 1, used further down, drives the text.
    d.etichetta.SendMessage(WM_TIMER, 2);
    Tela t(20, 20);
    d.etichetta.Disegna(&t.dc, CRect(0, 0, 20, 20));
    const COLORREF faccia = ::GetSysColor(COLOR_BTNFACE);
    // The division is by integers, so a channel of 255 becomes 127.
    EXPECT_EQ(t.dc.GetPixel(5, 5), RGB(GetRValue(faccia) / 2, GetGValue(faccia) / 2, GetBValue(faccia) / 2));
    // Switching the flashing off must bring the face colour back at the next paint, without
    // another tick.
    d.etichetta.ImpostaLampeggioSfondo(FALSE);
    d.etichetta.Disegna(&t.dc, CRect(0, 0, 20, 20));
    EXPECT_EQ(t.dc.GetPixel(5, 5), faccia);
}

TEST(CEtichetta, LinkOpensOnlyAddresses)
{
    std::vector<CString> aperti;
    // The opener is global. The replacement records addresses instead of opening them and captures
    // aperti by reference, so the previous opener has to be put back before aperti goes out of
    // scope.
    ApritoreCollegamenti prima = ImpostaApritoreCollegamenti([&](const CString& u) {
        aperti.push_back(u);
        return true;
    });
    Dialogo d(SS_LEFT, "https://example.org/vantrel");
    d.etichetta.SendMessage(WM_LBUTTONDOWN, 0, 0);
    EXPECT_TRUE(aperti.empty());   // link off by default
    d.etichetta.ImpostaCollegamento(TRUE);
    d.etichetta.SendMessage(WM_LBUTTONDOWN, 0, 0);
    d.etichetta.ImpostaTesto("rm -rf /tmp/x; xdg-open evil");
    d.etichetta.SendMessage(WM_LBUTTONDOWN, 0, 0);
    ImpostaApritoreCollegamenti(prima);
    // Three clicks leave one entry: the first came with the link off and the third met a text that
    // is not an address.
    EXPECT_EQ(aperti, std::vector<CString>{"https://example.org/vantrel"});

    struct Caso
    {
        const char* indirizzo;
        bool ammesso;
    };
    // Besides web and mail addresses, file addresses and absolute paths pass; other schemes,
    // commands and the empty text are refused.
    const Caso casi[] = {{"http://a.b", true},     {"https://a.b/c?d", true}, {"mailto:x@y.z", true},
                         {"file:///tmp/a.txt", true}, {"/tmp/a.txt", true},   {"javascript:alert(1)", false},
                         {"cmd.exe /c del", false}, {"", false},              {"ftp://a.b", false}};
    for (const Caso& c : casi) EXPECT_EQ(CollegamentoAmmesso(c.indirizzo), c.ammesso) << c.indirizzo;
}

TEST(CEtichetta, HoverHighlightAndItsReturn)
{
    Dialogo d(SS_LEFT);
    const COLORREF evidenziato = RGB(1, 200, 3);
    d.etichetta.ImpostaColoreEvidenziato(evidenziato);
    // Setting the highlight colour is not enough; hovering uses it only after
    // ImpostaEvidenziaSuPassaggio.
    d.etichetta.SendMessage(WM_MOUSEHOVER);
    EXPECT_EQ(d.etichetta.ColoreTestoCorrente(), ::GetSysColor(COLOR_WINDOWTEXT));   // highlight off
    d.etichetta.ImpostaEvidenziaSuPassaggio(TRUE);
    d.etichetta.SendMessage(WM_MOUSEHOVER);
    EXPECT_EQ(d.etichetta.ColoreTestoCorrente(), evidenziato);
    d.etichetta.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(d.etichetta.ColoreTestoCorrente(), ::GetSysColor(COLOR_WINDOWTEXT));
    // Only with a tooltip text: no tooltip, no highlight.
    d.etichetta.ImpostaEvidenziaSoloConSuggerimento(TRUE);
    d.etichetta.SendMessage(WM_MOUSEHOVER);
    EXPECT_EQ(d.etichetta.ColoreTestoCorrente(), ::GetSysColor(COLOR_WINDOWTEXT));
    d.etichetta.ImpostaSuggerimento(TRUE).ImpostaTestoSuggerimento("Aiuto");
    d.etichetta.SendMessage(WM_MOUSEHOVER);
    EXPECT_EQ(d.etichetta.ColoreTestoCorrente(), evidenziato);
}

TEST(CEtichetta, ItsCursorOverTheLabelOnly)
{
    Dialogo d(SS_LEFT);
    QWidget* w = d.etichetta.Widget();
    ASSERT_NE(w, nullptr);
    MuoviMouse(d.etichetta, CPoint(5, 5));
    // Qt sets WA_SetCursor when a widget is given its own cursor and clears it on unsetCursor.
    // While it is clear, the widget shows its parent's cursor.
    EXPECT_FALSE(w->testAttribute(Qt::WA_SetCursor));
    d.etichetta.ImpostaCursore(LoadCursor(nullptr, IDC_HAND));
    MuoviMouse(d.etichetta, CPoint(6, 5));
    EXPECT_EQ(w->cursor().shape(), Qt::PointingHandCursor);
    d.etichetta.ImpostaCursore(nullptr);
    MuoviMouse(d.etichetta, CPoint(7, 5));
    EXPECT_FALSE(w->testAttribute(Qt::WA_SetCursor));
}

TEST(CEtichetta, BitmapLargerThanTheLabelShowsItsCentre)
{
    constexpr UINT kId = 5150;
    // 40 x 40: each pixel's red is its x, green its y.
    CaricatoreBitmap prima = ImpostaCaricatoreBitmap([](UINT id, QImage& im) {
        if (id != kId) return false;
        im = QImage(40, 40, QImage::Format_RGB32);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) im.setPixel(x, y, qRgb(x, y, 0));
        return true;
    });
    Dialogo d(SS_LEFT, "");
    d.etichetta.ImpostaBitmap(static_cast<int>(kId));
    // The loader is put back before any painting, so the checks below rely on ImpostaBitmap having
    // loaded the picture already.
    ImpostaCaricatoreBitmap(prima);
    Tela t(20, 20);
    d.etichetta.Disegna(&t.dc, CRect(0, 0, 20, 20));
    // The bitmap exceeds the area by 20 pixels each way, so (40 - 20) / 2 = 10 are cut on every
    // side and the visible part runs from 10 to 29.
    EXPECT_EQ(t.dc.GetPixel(0, 0), RGB(10, 10, 0));
    EXPECT_EQ(t.dc.GetPixel(19, 19), RGB(29, 29, 0));
    // A smaller label area than the bitmap in one direction only.
    Tela u(60, 20);
    d.etichetta.Disegna(&u.dc, CRect(0, 0, 60, 20));
    // Across, the bitmap fits and starts at (60 - 40) / 2 = 10; down, its first 10 rows are cut.
    // Column 9 is therefore still background.
    EXPECT_EQ(u.dc.GetPixel(10, 0), RGB(0, 10, 0));
    EXPECT_EQ(u.dc.GetPixel(49, 19), RGB(39, 29, 0));
    EXPECT_EQ(u.dc.GetPixel(9, 5), ::GetSysColor(COLOR_BTNFACE));
}

TEST(CEtichetta, FlashingTextBlinksThePaintedText)
{
    Dialogo d(SS_LEFT);
    d.etichetta.ImpostaLampeggioTesto(TRUE, 100000);
    // One tick puts the text in its hidden phase; the stored text must stay whole, as read back
    // below.
    d.etichetta.SendMessage(WM_TIMER, 1);
    Tela t(200, 40);
    d.etichetta.Disegna(&t.dc, CRect(0, 0, 200, 40));
    EXPECT_FALSE(t.Contiene(::GetSysColor(COLOR_WINDOWTEXT)));
    d.etichetta.ImpostaLampeggioTesto(FALSE);
    CString letto;
    d.etichetta.GetWindowText(letto);
    EXPECT_EQ(letto, CString("Messaggio"));
    d.etichetta.Disegna(&t.dc, CRect(0, 0, 200, 40));
    EXPECT_TRUE(t.Contiene(::GetSysColor(COLOR_WINDOWTEXT)));
}

TEST(CEtichetta, EtchedLinesFillTheFreeWidth)
{
    Dialogo d(SS_LEFT, "ab");
    d.etichetta.ImpostaLineaIncisa(TRUE);
    Tela t(200, 40);
    d.etichetta.Disegna(&t.dc, CRect(0, 0, 200, 40));
    const COLORREF faccia = ::GetSysColor(COLOR_BTNFACE);
    // The width must be measured in the font the label paints with, or the columns checked below
    // would be wrong.
    t.dc.SelectStockObject(DEFAULT_GUI_FONT);
    const int larghezza = t.dc.GetTextExtent("ab").cx;
    const int meta = t.dc.GetTextExtent("ab").cy / 2;
    // The line starts 6 pixels after the text and stops 6 before the right edge.
    EXPECT_NE(t.dc.GetPixel(larghezza + 6, meta), faccia);
    // The line ends before column 200 - 6 = 194, so 193 is its last pixel.
    EXPECT_NE(t.dc.GetPixel(193, meta), faccia);
    EXPECT_EQ(t.dc.GetPixel(194, meta), faccia);
    EXPECT_EQ(t.dc.GetPixel(larghezza + 4, meta), faccia);
}
