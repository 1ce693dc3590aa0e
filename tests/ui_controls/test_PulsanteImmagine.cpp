// The image button drawn through synthetic owner-draw data on a picture.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "ui/controls/PulsanteImmagine.h"
#include "platform/gdi/detail/BitmapQt.h"

namespace {

constexpr UINT kBitmap = 4711;
const COLORREF kChiave = RGB(255, 0, 255);

// A 16 x 16 picture: key colour on the left half, black on the right.
struct CaricatoreProva
{
    CaricatoreBitmap prima;
    CaricatoreProva()
    {
        prima = ImpostaCaricatoreBitmap([](UINT id, QImage& im) {
            if (id != kBitmap) return false;
            im = QImage(16, 16, QImage::Format_RGB32);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) im.setPixel(x, y, x < 8 ? qRgb(255, 0, 255) : qRgb(0, 0, 0));
            return true;
        });
    }
    ~CaricatoreProva() { ImpostaCaricatoreBitmap(prima); }
};

class CGenitore : public CWnd
{
public:
    std::vector<WPARAM> avvisi;

protected:
    afx_msg LRESULT OnAvviso(WPARAM w, LPARAM)
    {
        avvisi.push_back(w);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CGenitore, CWnd)
    ON_MESSAGE(WM_USER + 1, OnAvviso)
END_MESSAGE_MAP()

struct Banco
{
    CaricatoreProva caricatore;
    CGenitore genitore;
    CPulsanteImmagine pulsante;
    QImage immagine{100, 40, QImage::Format_RGB32};
    CDC dc;
    Banco(const char* testo)
    {
        EXPECT_TRUE(genitore.CreateEx(0, "VantrelProvaPulsante", "G", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
        EXPECT_TRUE(pulsante.Create(testo, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 100, 40), &genitore, 77));
        EXPECT_TRUE(dc.CreaSuImmagine(&immagine));
        dc.FillSolidRect(0, 0, 100, 40, RGB(1, 2, 3));
    }
    ~Banco() { genitore.DestroyWindow(); }
    void Disegna(UINT stato, UINT azione = ODA_DRAWENTIRE)
    {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = 77;
        dis.itemAction = azione;
        dis.itemState = stato;
        dis.hwndItem = pulsante.m_hWnd;
        dis.hDC = dc.GetSafeHdc();
        dis.rcItem = CRect(0, 0, 100, 40);
        pulsante.DrawItem(&dis);
    }
    COLORREF Pixel(int x, int y) { return dc.GetPixel(x, y); }
};

} // namespace

TEST(CPulsanteImmagine, ImageAndTextPlacement)
{
    {
        Banco b("");
        ASSERT_TRUE(b.pulsante.ImpostaBitmap(kBitmap, 16, 16));
        const auto d = b.pulsante.CalcolaDisposizione(&b.dc, CRect(0, 0, 100, 40), "");
        EXPECT_EQ(d.immagine, CRect(42, 12, 58, 28));   // centred without text
    }
    {
        Banco b("OK");
        ASSERT_TRUE(b.pulsante.ImpostaBitmap(kBitmap, 16, 16));
        const auto d = b.pulsante.CalcolaDisposizione(&b.dc, CRect(0, 0, 100, 40), "OK");
        EXPECT_EQ(d.immagine.TopLeft(), CPoint(4, 12));
        const int tw = d.testo.Width();
        ASSERT_GT(tw, 0);
        EXPECT_EQ(d.testo.left, 16 + 4 + 4 + (100 - 16 - 4 - 4 - tw) / 2);
        EXPECT_EQ(d.testo.top, (40 - d.testo.Height()) / 2 - 1);
        // Explicit positions, -1 centring.
        b.pulsante.ImpostaPosizioneImmagine(CPoint(-1, 3));
        b.pulsante.ImpostaPosizioneTesto(CPoint(60, -1));
        const auto e = b.pulsante.CalcolaDisposizione(&b.dc, CRect(0, 0, 100, 40), "OK");
        EXPECT_EQ(e.immagine.TopLeft(), CPoint(42, 3));
        EXPECT_EQ(e.testo.TopLeft(), CPoint(60, (40 - e.testo.Height()) / 2));
        // Margins turn automatic placement back on.
        EXPECT_EQ(b.pulsante.ImpostaMargineSinistro(10), 4);
        EXPECT_EQ(b.pulsante.CalcolaDisposizione(&b.dc, CRect(0, 0, 100, 40), "OK").immagine.left, 10);
    }
}

TEST(CPulsanteImmagine, PressedStatePaintsThePressedColourAndImage)
{
    Banco b("");
    // Shown pressed before any colour was set, the face colour stands in.
    EXPECT_EQ(b.pulsante.ColoreSfondoPremuto(), ::GetSysColor(COLOR_BTNFACE));
    b.Disegna(0);
    b.pulsante.ImpostaPremuto(TRUE);
    b.Disegna(0);
    EXPECT_EQ(b.Pixel(10, 20), ::GetSysColor(COLOR_BTNFACE));

    const COLORREF normale = RGB(200, 0, 0), premuto = RGB(0, 200, 0);
    b.pulsante.ImpostaColoriSfondo(normale, premuto);
    ASSERT_TRUE(b.pulsante.ImpostaBitmapMappata(kBitmap, 16, 16, kChiave));
    b.Disegna(0);
    EXPECT_EQ(b.Pixel(10, 20), premuto);
    EXPECT_EQ(b.Pixel(44, 20), premuto);   // the key colour of the pressed image
    EXPECT_EQ(b.Pixel(54, 20), RGB(0, 0, 0));
    b.pulsante.ImpostaPremuto(FALSE);
    b.Disegna(0);
    EXPECT_EQ(b.Pixel(10, 20), normale);
    EXPECT_EQ(b.Pixel(44, 20), normale);
    // Pushed moves the image one pixel right and down.
    EXPECT_EQ(b.Pixel(50, 20), RGB(0, 0, 0));
    b.Disegna(ODS_SELECTED);
    EXPECT_EQ(b.Pixel(50, 20), normale);
    EXPECT_EQ(b.Pixel(51, 20), RGB(0, 0, 0));
    b.pulsante.RipristinaColoreSfondo();
    EXPECT_EQ(b.pulsante.ColoreSfondoPremuto(), ::GetSysColor(COLOR_BTNFACE));
}

TEST(CPulsanteImmagine, FocusRectangleOnlyWhenEnabled)
{
    Banco b("");
    // Row 3 is where a focus rectangle inset by 3 pixels runs.
    auto riga = [&] {
        std::vector<COLORREF> r;
        for (int x = 0; x < 100; ++x) r.push_back(b.Pixel(x, 3));
        return r;
    };
    b.Disegna(0);
    const auto senza = riga();
    b.Disegna(ODS_FOCUS);
    EXPECT_NE(riga(), senza);
    b.Disegna(ODS_DISABLED);
    const auto disabilitato = riga();
    b.Disegna(ODS_DISABLED | ODS_FOCUS);
    EXPECT_EQ(riga(), disabilitato);
}

TEST(CPulsanteImmagine, DefaultFrameTellsTheOwnerAndDrawsBlack)
{
    Banco b("");
    EXPECT_FALSE(b.pulsante.ImpostaCorniceDefault(TRUE));
    EXPECT_EQ(b.genitore.avvisi, std::vector<WPARAM>{77});
    EXPECT_TRUE(b.pulsante.ImpostaCorniceDefault(TRUE));
    b.Disegna(0);
    EXPECT_EQ(b.Pixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(b.Pixel(50, 39), RGB(0, 0, 0));
}

TEST(CPulsanteImmagine, CornerMarkIsATriangle)
{
    Banco b("");
    b.pulsante.ImpostaColoreSfondo(RGB(255, 255, 255));
    b.pulsante.ImpostaSegnoAngolo(RGB(0, 0, 255));
    b.Disegna(0);
    // Line i runs from x = 1 up to 8 - i (end excluded) at y = 1 + i.
    EXPECT_EQ(b.Pixel(1, 1), RGB(0, 0, 255));
    EXPECT_EQ(b.Pixel(7, 1), RGB(0, 0, 255));
    EXPECT_NE(b.Pixel(8, 1), RGB(0, 0, 255));
    EXPECT_EQ(b.Pixel(1, 7), RGB(0, 0, 255));
    EXPECT_NE(b.Pixel(2, 7), RGB(0, 0, 255));
    EXPECT_NE(b.Pixel(1, 8), RGB(0, 0, 255));
}

// A caption keeps its lines and breaks between words where it is wider than its room (right of
// the image, or the whole width): captions were one line cut at the button's edge.
TEST(CPulsanteImmagine, CaptionLinesAndWrapping)
{
    const struct
    {
        const char* testo;
        bool immagine;
        int stanza; // the room the text has in a 100-pixel button
    } casi[] = {
        {"Maschio\nD:12   Z:0", true, 100 - 16 - 4 - 4},
        {"Z di lavoro del pezzo e dei suoi lati", true, 100 - 16 - 4 - 4},
        {"Z di lavoro del pezzo e dei suoi lati", false, 100},
    };
    for (const auto& c : casi) {
        Banco b(c.testo);
        if (c.immagine) ASSERT_TRUE(b.pulsante.ImpostaBitmap(kBitmap, 16, 16));
        CRect riga(0, 0, 1000, 100);
        b.dc.DrawText("Maschio", &riga, DT_CALCRECT | DT_SINGLELINE);
        const int altezzaRiga = riga.Height();
        ASSERT_GT(altezzaRiga, 0);
        CRect intera(0, 0, 1000, 100);
        b.dc.DrawText(c.testo, &intera, DT_CALCRECT | DT_SINGLELINE);
        ASSERT_GT(intera.Width(), c.stanza) << c.testo; // one line would not fit
        const auto d = b.pulsante.CalcolaDisposizione(&b.dc, CRect(0, 0, 100, 80), c.testo);
        EXPECT_GE(d.testo.Height(), 2 * altezzaRiga) << c.testo;
        EXPECT_LE(d.testo.Width(), c.stanza) << c.testo;
        EXPECT_GE(d.testo.left, 100 - c.stanza) << c.testo;
        EXPECT_LE(d.testo.right, 100) << c.testo;
    }
    // Painted: the ink of two lines spans more rows than one line is high.
    Banco b("Uno\nDue");
    b.pulsante.ImpostaColoreSfondo(RGB(255, 255, 255));
    b.pulsante.ImpostaColoreTesto(RGB(0, 0, 0));
    b.Disegna(0);
    CRect riga(0, 0, 1000, 100);
    b.dc.DrawText("Uno", &riga, DT_CALCRECT | DT_SINGLELINE);
    int prima = -1, ultima = -1;
    for (int y = 4; y < 36; ++y)
        for (int x = 4; x < 96; ++x)
            if (b.Pixel(x, y) == RGB(0, 0, 0)) {
                if (prima < 0) prima = y;
                ultima = y;
            }
    ASSERT_GE(prima, 0);
    EXPECT_GT(ultima - prima + 1, riga.Height());
}
