/*
 * Checks the list that draws layers as rows of icons, number, name and a sample line. The drawing
 * tests paint on canvases in memory that start in a sentinel colour, then count pixels or compare
 * pictures; the icons are held against shapes painted here. The last two tests put the list on a
 * frame window, where the item data holds the address of the layer to draw, so that layer must
 * outlive the list's window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "document/CLivello.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "document/ListaIcone.h"

// QApplication keeps referring to argc and argv, so argc is taken by reference and both must
// outlive the object. The void pointer has to come back to the function below, which deletes it by
// its real type.
void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

namespace {

constexpr COLORREF kSentinella = RGB(0x12, 0x34, 0x56);

// The DC draws straight into the image member, so a canvas must stay where it is; the DC is
// released before the image goes.
struct Tela
{
    QImage immagine;
    CDC dc;
    Tela(int larghezza, int altezza) : immagine(larghezza, altezza, QImage::Format_RGB32)
    {
        immagine.fill(qRgb(0x12, 0x34, 0x56));
        dc.CreaSuImmagine(&immagine);
    }
    ~Tela() { dc.DeleteDC(); }
    int Diversi(const RECT& r, COLORREF c) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += dc.GetPixel(x, y) != c ? 1 : 0;
        return n;
    }
    int Uguali(const RECT& r, COLORREF c) const { return (r.right - r.left) * (r.bottom - r.top) - Diversi(r, c); }
};

// The picture an image of the list leaves on the background.
QImage Icona(CListaIcone& l, int indice, COLORREF fondo)
{
    Tela t(16, 16);
    t.dc.FillSolidRect(0, 0, 16, 16, fondo);
    l.Immagini().Draw(&t.dc, indice, CPoint(0, 0), ILD_TRANSPARENT);
    return t.immagine.copy();
}

// The layer icons as the painter drew them before they were written out as pixels.
QImage IconeDipinte()
{
    // Eight cells of 16 pixels, image i starting at x = 16 * i. Cells 4 to 6 stay plain grey and
    // the second eye sits at 112 = 7 * 16.
    QImage img(8 * 16, 13, QImage::Format_RGB32);
    img.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter p(&img);
    // Leaves the painter without a pen, so the black pen is set again before the arrow.
    auto occhio = [&p](int x0, QColor pupilla) {
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawEllipse(x0 + 1, 3, 13, 7);
        p.setPen(Qt::NoPen);
        p.setBrush(pupilla);
        p.drawEllipse(x0 + 5, 4, 5, 5);
    };
    occhio(0, Qt::black);
    const QPoint freccia[] = {{20, 1}, {20, 11}, {23, 8}, {25, 12}, {27, 11}, {25, 7}, {28, 7}};
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPolygon(freccia, 7);
    p.setBrush(QColor(200, 0, 0));
    p.drawRect(36, 3, 7, 7);
    p.setBrush(Qt::white);
    p.drawRect(52, 1, 7, 5);
    p.setBrush(QColor(128, 128, 128));
    p.drawRect(49, 5, 13, 5);
    p.setBrush(Qt::white);
    p.drawRect(52, 8, 7, 4);
    occhio(112, QColor(0, 0, 200));
    return img;
}

} // namespace

TEST(ListaIcone, IconeDeiLivelliPixelPerPixel)
{
    CListaIcone l;
    ASSERT_EQ(l.Immagini().GetImageCount(), 8);
    const QImage attese = IconeDipinte();
    for (int i = 0; i < 8; ++i) {
        const QImage icona = Icona(l, i, RGB(0xC0, 0xC0, 0xC0));
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(icona.pixel(x, y) & 0xFFFFFF, attese.pixel(16 * i + x, y) & 0xFFFFFF) << i << " " << x << "," << y;
    }
}

TEST(ListaIcone, ColonneDelleIconePerIFlagDelLivello)
{
    // Each column holds an image index or -1 for none. Column and index differ: LIVELLO_STAMPATO
    // puts image 3 in column 2 and LIVELLO_CON_ENTI image 2 in column 3. LIVELLO_SOLO_CORRENTE
    // swaps image 0 for 7, but only on a visible layer.
    const struct { WORD flag; std::array<int, 4> icone; } casi[] = {
        {0, {-1, -1, -1, -1}},
        {LIVELLO_VISIBILE, {0, -1, -1, -1}},
        {LIVELLO_VISIBILE | LIVELLO_SOLO_CORRENTE, {7, -1, -1, -1}},
        {LIVELLO_SOLO_CORRENTE, {-1, -1, -1, -1}},
        {LIVELLO_SELEZIONABILE, {-1, 1, -1, -1}},
        {LIVELLO_STAMPATO, {-1, -1, 3, -1}},
        {LIVELLO_CON_ENTI, {-1, -1, -1, 2}},
        {LIVELLO_STANDARD, {0, 1, 3, -1}},
        {0xFFFF, {7, 1, 3, 2}},
        // Bits the list does not show change nothing.
        {LIVELLO_SOSPESO | LIVELLO_MODIFICABILE | LIVELLO_NUOVO | LIVELLO_CAMBIATO, {-1, -1, -1, -1}},
    };
    for (const auto& c : casi) EXPECT_EQ(CListaIcone::IconeLivello(c.flag), c.icone) << std::hex << c.flag;
}

TEST(ListaIcone, RigaConIconeNumeroNomeELineaDiCampione)
{
    CListaIcone l;
    ASSERT_EQ(l.Immagini().GetImageCount(), 8);
    const COLORREF fondo = ::GetSysColor(COLOR_WINDOW);
    const COLORREF rosso = RGB(255, 0, 0);
    const struct { int numero; WORD flag; } casi[] = {
        {3, LIVELLO_VISIBILE | LIVELLO_STAMPATO},
        {-2, LIVELLO_VISIBILE | LIVELLO_SOLO_CORRENTE | LIVELLO_SELEZIONABILE | LIVELLO_CON_ENTI},
        {0, 0},
    };
    for (const auto& c : casi) {
        CLivello livello(c.numero, "Contorni", rosso, 1, 0, c.flag);
        // At 400 pixels wide the row splits into icons up to 64, number up to 96, name up to 300
        // and the sample line from 308.
        Tela t(400, 16);
        l.DisegnaRiga(&t.dc, RECT{0, 0, 400, 16}, &livello, 0);
        // Each icon column shows its image, or stays as the background.
        const auto icone = CListaIcone::IconeLivello(c.flag);
        for (int k = 0; k < 4; ++k) {
            const QImage colonna = t.immagine.copy(16 * k, 0, 16, 16);
            const QImage attesa = icone[static_cast<size_t>(k)] >= 0 ? Icona(l, icone[static_cast<size_t>(k)], fondo)
                                                                      : Tela(16, 16).immagine;
            if (icone[static_cast<size_t>(k)] >= 0)
                EXPECT_EQ(colonna, attesa) << c.numero << " column " << k;
            else
                EXPECT_EQ(t.Diversi(RECT{16 * k, 0, 16 * k + 16, 16}, fondo), 0) << c.numero << " column " << k;
        }
        // The number only when it is not negative; the name always.
        EXPECT_EQ(t.Diversi(RECT{64, 0, 96, 16}, fondo) > 0, c.numero >= 0) << c.numero;
        EXPECT_GT(t.Diversi(RECT{96, 0, 300, 16}, fondo), 0);
        // The sample line from three quarters of the width plus 8 to the end, on the middle row.
        EXPECT_EQ(t.Uguali(RECT{308, 8, 400, 9}, rosso), 92);
        EXPECT_EQ(t.Diversi(RECT{300, 0, 308, 16}, fondo), 0);
        // The same count over the full height shows that thickness 1 paints row 8 alone: 400 - 308
        // = 92 pixels.
        EXPECT_EQ(t.Uguali(RECT{300, 0, 400, 16}, rosso), 92);
    }
}

TEST(ListaIcone, UnaLineaSpessaNonEsceDallaRiga)
{
    CListaIcone l;
    CLivello livello(1, "Spesso", RGB(0, 0, 255), 60, 0, LIVELLO_VISIBILE);
    Tela t(200, 48);
    l.DisegnaRiga(&t.dc, RECT{0, 16, 200, 32}, &livello, ODS_SELECTED);
    EXPECT_EQ(t.Diversi(RECT{0, 0, 200, 16}, kSentinella), 0);
    EXPECT_EQ(t.Diversi(RECT{0, 32, 200, 48}, kSentinella), 0);
    // The line starts at 200 * 3 / 4 + 8 = 158, leaving 42 columns, and fills the 16 rows of the
    // item.
    EXPECT_EQ(t.Uguali(RECT{158, 16, 200, 32}, RGB(0, 0, 255)), 42 * 16);
    // A selected row is on the highlight colour.
    EXPECT_EQ(t.dc.GetPixel(100, 17), ::GetSysColor(COLOR_HIGHLIGHT));
}

TEST(ListaIcone, LaRigaVieneDalLivelloDeiDatiDellaVoce)
{
    CWinApp app{"ProvaListaIcone"};
    CFrameWnd& cornice = *new CFrameWnd;
    ASSERT_TRUE(cornice.Create(nullptr, "Prova", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 300)));
    CListaIcone l;
    ASSERT_TRUE(l.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), &cornice, 1200));
    CLivello livello(7, "Fori", RGB(0, 160, 0), 1, 0, LIVELLO_VISIBILE | LIVELLO_SOLO_CORRENTE);
    const int i = l.InsertItem(0, "");
    l.SetItemData(i, reinterpret_cast<DWORD_PTR>(&livello));

    // The owner's WM_DRAWITEM comes back to the list, which draws the layer of the item's data.
    Tela t(400, 16), attesa(400, 16);
    // The message goes to the frame with the list's handle inside. State 0 matches the direct call
    // below, so both canvases should come out equal.
    DRAWITEMSTRUCT dis{0, 1200, static_cast<UINT>(i), ODA_DRAWENTIRE, 0, l.m_hWnd, t.dc.GetSafeHdc(),
                       RECT{0, 0, 400, 16}, l.GetItemData(i)};
    cornice.SendMessage(WM_DRAWITEM, 1200, reinterpret_cast<LPARAM>(&dis));
    l.DisegnaRiga(&attesa.dc, RECT{0, 0, 400, 16}, &livello, 0);
    EXPECT_EQ(t.immagine, attesa.immagine);
    // Two untouched canvases would also be equal, so the layer's colour must be present.
    EXPECT_GT(t.Uguali(RECT{0, 0, 400, 16}, RGB(0, 160, 0)), 0);
    // Locals are destroyed in reverse order, the layer before the list, so the window that holds
    // its address is closed first.
    l.DestroyWindow();
    cornice.DestroyWindow();
}

TEST(ListaIcone, InUnaListaDisegnataLeRigheLeDisegnaLaLista)
{
    CWinApp app{"ProvaListaIcone"};
    CFrameWnd& cornice = *new CFrameWnd;
    ASSERT_TRUE(cornice.Create(nullptr, "Prova", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 300)));
    CListaIcone l;
    ASSERT_TRUE(l.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL, CRect(0, 0, 400, 200),
                         &cornice, 1200));
    l.InsertColumn(0, "Livello", LVCFMT_LEFT, 200);
    l.InsertColumn(1, "", LVCFMT_LEFT, 200);
    CLivello verde(1, "Verde", RGB(0, 160, 0), 1, 0, LIVELLO_VISIBILE);
    CLivello blu(2, "Blu", RGB(0, 0, 255), 3, 0, LIVELLO_VISIBILE);
    l.SetItemData(l.InsertItem(0, ""), reinterpret_cast<DWORD_PTR>(&verde));
    l.SetItemData(l.InsertItem(1, ""), reinterpret_cast<DWORD_PTR>(&blu));
    cornice.ShowWindow(SW_SHOW);
    const CString file = CartellaTest() + "lista.png";
    ASSERT_TRUE(SalvaImmagineFinestra(l, file));
    QImage img(QString::fromLocal8Bit(file.GetString()));
    ASSERT_FALSE(img.isNull());
    // Each layer's sample line shows on its own row, across the second column.
    int righeVerdi = 0, righeBlu = 0;
    for (int y = 0; y < img.height(); ++y) {
        int verdi = 0, blui = 0;
        for (int x = 0; x < img.width(); ++x) {
            // A QRgb has red above green and blue in the lowest byte, the reverse of a COLORREF,
            // so RGB(0, 160, 0) is 0x00A000 and RGB(0, 0, 255) is 0x0000FF here.
            const QRgb p = img.pixel(x, y) & 0xFFFFFF;
            verdi += p == 0x00A000 ? 1 : 0;
            blui += p == 0x0000FF ? 1 : 0;
        }
        righeVerdi += verdi > 50 ? 1 : 0;
        righeBlu += blui > 50 ? 1 : 0;
    }
    EXPECT_EQ(righeVerdi, 1);
    // The thickness of the layer is the number of rows its line covers: 1 for green, 3 for blue.
    EXPECT_EQ(righeBlu, 3);
    l.DestroyWindow();
    cornice.DestroyWindow();
}
