// Icons from the resource table, drawn with their transparency; icons in statics, buttons and
// image lists; image lists drawn over what is already there.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QIcon>
#include <QPixmap>
#include <vector>

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DCRegistratore.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/Icone.h"
#include "platform/gdi/GdiApi.h"
#include "platform/resources/Risorse.h"
#include "platform/gdi/detail/BitmapQt.h"
#include "platform/ui/detail/IconeQt.h"

namespace {

// Checks icons from end to end: pictures painted in memory are encoded as PNG or icon files, put
// in a resource table, loaded as handles, then read back pixel by pixel after being drawn, shown
// in a control or set on a window. The helpers in front build the input pictures, files and
// backgrounds. Tests that load icons install their own program resources first, because LoadIcon
// and LoadImage look there. Other tests make icons straight from images or bitmaps and need no
// resources.
constexpr UINT IDI_PROVA = 641;

// A 16 x 16 picture: a red 8 x 8 square in the middle, transparent around it.
QImage Quadrato()
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // The square covers 4 to 11 in both directions, so (8, 8) is red while (1, 1) and (13, 13) are
    // transparent; the drawing tests probe those points.
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x) img.setPixel(x, y, qRgb(200, 0, 0));
    return img;
}

// The program's resources with one ICON naming a PNG file.
void CaricaIcona()
{
    // The string_view handed to the resource does not own its bytes, so they sit in a static array
    // that outlives this function. Clearing it lets a second call start from an empty buffer.
    static QByteArray byte;
    byte.clear();
    QBuffer b(&byte);
    b.open(QIODevice::WriteOnly);
    Quadrato().save(&b, "PNG");
    TabellaRisorse t;
    ImmagineRisorsa r;
    r.id.numero = IDI_PROVA;
    r.tipo = TipoImmagine::Icona;
    r.percorso = "icone/prova.png";
    r.dati = std::string_view(byte.constData(), static_cast<size_t>(byte.size()));
    ASSERT_TRUE(t.AggiungiImmagine(r));
    ImpostaRisorseProgramma(std::move(t));
}

// An icon file with one 32-bit entry per picture (alpha as transparency, an empty AND mask).
QByteArray FileIcona(const std::vector<QImage>& immagini)
{
    QByteArray f;
    // Icon files are little-endian, so both helpers write the lowest byte first whatever the
    // machine's own order: 40 as 32 bits becomes the bytes 40, 0, 0, 0.
    auto u16 = [&](int v) { f.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) f.append(char((v >> (8 * i)) & 0xFF)); };
    // The 6-byte file header: a reserved zero, type 1 for icons, and the number of pictures.
    u16(0);
    u16(1);
    u16(static_cast<int>(immagini.size()));
    // Picture data begins after the header and one 16-byte directory entry per picture; with two
    // pictures the first offset is 6 + 32 = 38.
    quint32 posizione = 6 + 16 * static_cast<quint32>(immagini.size());
    // A 40-byte header, 4 bytes a pixel, and a one-bit mask with rows padded to 4 bytes. 16 x 16
    // gives 40 + 1024 + 64 = 1128, so in a file of two the second picture starts at 38 + 1128 =
    // 1166. This must agree with what the second loop writes, or the offsets point at the wrong
    // bytes.
    auto dimensione = [](const QImage& i) { return 40u + 4u * i.width() * i.height() + ((i.width() + 31) / 32) * 4u * i.height(); };
    for (const QImage& i : immagini) {
        f.append(char(i.width())).append(char(i.height())).append(char(0)).append(char(0));
        u16(1);
        u16(32);
        u32(dimensione(i));
        u32(posizione);
        posizione += dimensione(i);
    }
    for (const QImage& sorgente : immagini) {
        const QImage i = sorgente.convertToFormat(QImage::Format_ARGB32);
        u32(40);
        u32(i.width());
        // The height in this header counts the colour rows and the mask rows together: 32 for a
        // 16-pixel picture.
        u32(2 * i.height());
        u16(1);
        u16(32);
        // Six zero fields complete the header: 16 bytes so far plus 24 make 40.
        for (int k = 0; k < 6; ++k) u32(0);
        // Rows go from the bottom up, as a bitmap with positive height expects. Each ARGB value
        // written low byte first comes out as blue, green, red, alpha.
        for (int y = i.height() - 1; y >= 0; --y)
            for (int x = 0; x < i.width(); ++x) u32(i.pixel(x, y));
        f.append(QByteArray(((i.width() + 31) / 32) * 4 * i.height(), '\0'));
    }
    return f;
}

QImage Pieno(int lato, QColor c)
{
    QImage img(lato, lato, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

// A background without alpha, so a pixel read back after drawing is the final blended colour.
QImage Fondo(int lato, QColor c)
{
    QImage img(lato, lato, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

} // namespace

TEST(Icone, CaricateDalleRisorseEDisegnateConLaTrasparenza)
{
    CaricaIcona();
    HICON grande = LoadIcon(nullptr, MAKEINTRESOURCE(IDI_PROVA));
    ASSERT_NE(grande, nullptr);
    // LoadIcon asks for the standard icon size, so the 16 x 16 picture comes back enlarged.
    EXPECT_EQ(ImmagineDaIcona(grande).size(), QSize(32, 32));
    // Shared: the same handle again, and DestroyIcon leaves it alive.
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(IDI_PROVA)), grande);
    EXPECT_TRUE(DestroyIcon(grande));
    EXPECT_TRUE(IconaValida(grande));
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(999)), nullptr);

    // Without LR_SHARED the caller owns this handle, so DestroyIcon at the end really ends it,
    // unlike the shared one above.
    auto piccola = static_cast<HICON>(LoadImage(nullptr, MAKEINTRESOURCE(IDI_PROVA), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    ASSERT_NE(piccola, nullptr);
    EXPECT_EQ(ImmagineDaIcona(piccola).size(), QSize(16, 16));

    // On a green memory DC only the square changes.
    QImage fondo = Fondo(24, Qt::green);
    CDC dc;
    ASSERT_TRUE(dc.CreaSuImmagine(&fondo));
    // Zero width and height without DI_DEFAULTSIZE mean the icon's own 16 x 16. Drawn from (2, 2),
    // target pixel 10 is icon pixel 8, inside the square, while targets 3 and 15 are icon pixels 1
    // and 13, outside it.
    EXPECT_TRUE(DrawIconEx(dc.GetSafeHdc(), 2, 2, piccola, 0, 0, 0, nullptr, DI_NORMAL));
    dc.DeleteDC();
    EXPECT_EQ(QColor(fondo.pixel(3, 3)), QColor(Qt::green));
    EXPECT_EQ(QColor(fondo.pixel(2 + 8, 2 + 8)), QColor(200, 0, 0));
    EXPECT_EQ(QColor(fondo.pixel(2 + 13, 2 + 13)), QColor(Qt::green));

    // Mask then colours, as two raster operations.
    CDCRegistratore reg(64, 64, true);
    EXPECT_TRUE(DrawIcon(reg.GetSafeHdc(), 0, 0, piccola));
    const auto blt = reg.DiTipo(TipoRecordDC::Blt);
    ASSERT_EQ(blt.size(), 2u);
    // The order matters: the AND blackens the pixels the icon covers and keeps the rest, then the
    // OR puts the colours into the black. The other way round, the AND would wipe out the colours
    // just drawn.
    EXPECT_EQ(blt[0]->rop3, SRCAND);
    EXPECT_EQ(blt[1]->rop3, SRCPAINT);
    // DrawIcon stretches to the standard size, so the 16 x 16 handle fills 32 x 32 here.
    EXPECT_EQ(blt[0]->rettangolo, CRect(0, 0, 32, 32));

    EXPECT_TRUE(DestroyIcon(piccola));
    EXPECT_FALSE(IconaValida(piccola));
    // A destroyed handle is refused, both by a second DestroyIcon and by drawing.
    EXPECT_FALSE(DestroyIcon(piccola));
    EXPECT_FALSE(DrawIcon(reg.GetSafeHdc(), 0, 0, piccola));
}

TEST(Icone, DaBitmapEMascheraEIndietro)
{
    QImage colori(4, 4, QImage::Format_RGB32);
    colori.fill(qRgb(0, 0, 255));
    QImage maschera(4, 4, QImage::Format_RGB32);
    maschera.fill(Qt::black);
    // White in the mask lets the background through and black shows the colour bitmap, so (0, 0)
    // alone becomes transparent.
    maschera.setPixel(0, 0, qRgb(255, 255, 255));
    CBitmap bc, bm;
    ASSERT_TRUE(bc.Attach(CreaBitmapDaImmagine(colori)));
    ASSERT_TRUE(bm.Attach(CreaBitmapDaImmagine(maschera)));
    // ICONINFO takes the mask before the colours; the two zeros are the hot spot, which has a
    // meaning just for cursors.
    ICONINFO ii{TRUE, 0, 0, bm, bc};
    HICON h = CreateIconIndirect(&ii);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(qAlpha(ImmagineDaIcona(h).pixel(0, 0)), 0);
    EXPECT_EQ(QColor(ImmagineDaIcona(h).pixel(1, 1)), QColor(0, 0, 255));
    // Round trip: the bitmaps given back make the same icon.
    ICONINFO fuori{};
    ASSERT_TRUE(GetIconInfo(h, &fuori));
    HICON copia = CreateIconIndirect(&fuori);
    ASSERT_NE(copia, nullptr);
    EXPECT_EQ(ImmagineDaIcona(copia), ImmagineDaIcona(h));
    // GetIconInfo hands out new bitmaps that belong to the caller, so both are deleted here.
    DeleteObject(fuori.hbmColor);
    DeleteObject(fuori.hbmMask);
    ICONINFO vuota{TRUE, 0, 0, nullptr, nullptr};
    EXPECT_EQ(CreateIconIndirect(&vuota), nullptr);
    DestroyIcon(copia);
    DestroyIcon(h);
}

TEST(Icone, ListaImmaginiTrasparenteEConIcone)
{
    CImageList lista;
    ASSERT_TRUE(lista.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 1));
    HICON h = CreaIconaDaImmagine(Quadrato());
    EXPECT_EQ(lista.Add(h), 0);
    // A null icon gives -1 and takes no place in the list, so the count stays at 1.
    EXPECT_EQ(lista.Add(static_cast<HICON>(nullptr)), -1);
    EXPECT_EQ(lista.GetImageCount(), 1);

    struct Caso
    {
        COLORREF sfondo;
        UINT stile;
        QColor attorno;   // what the masked pixels show on a green DC
    };
    // The masked pixels show the list's background colour when one is set and the style does not
    // ask for transparency. So the third case turns them blue, while CLR_NONE and ILD_TRANSPARENT
    // leave the green.
    for (const Caso& c : {Caso{CLR_NONE, ILD_NORMAL, Qt::green}, Caso{RGB(0, 0, 255), ILD_TRANSPARENT, Qt::green},
                          Caso{RGB(0, 0, 255), ILD_NORMAL, Qt::blue}}) {
        lista.SetBkColor(c.sfondo);
        QImage fondo = Fondo(20, Qt::green);
        CDC dc;
        ASSERT_TRUE(dc.CreaSuImmagine(&fondo));
        EXPECT_TRUE(lista.Draw(&dc, 0, CPoint(2, 2), c.stile));
        dc.DeleteDC();
        // The picture starts at (2, 2): (3, 3) is its masked pixel (1, 1), (10, 10) its red pixel
        // (8, 8), and (19, 19) falls beyond its 16 pixels and must stay untouched.
        EXPECT_EQ(QColor(fondo.pixel(3, 3)), c.attorno) << c.stile << " " << c.sfondo;
        EXPECT_EQ(QColor(fondo.pixel(10, 10)), QColor(200, 0, 0));
        EXPECT_EQ(QColor(fondo.pixel(19, 19)), QColor(Qt::green));
    }
    DestroyIcon(h);
}

TEST(Icone, MostrateDaStaticiEPulsanti)
{
    CaricaIcona();
    CWnd genitore;
    ASSERT_TRUE(genitore.CreateEx(0, "VantrelProva", "Prova", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
    CStatic s;
    // The rectangle is 6 x 6, smaller than the icon; an SS_ICON static takes the picture's size
    // once it has one.
    ASSERT_TRUE(s.Create("", WS_CHILD | WS_VISIBLE | SS_ICON, CRect(4, 4, 10, 10), &genitore, 10));
    HICON icona = LoadIcon(nullptr, MAKEINTRESOURCE(IDI_PROVA));
    // SetIcon returns the icon that was there before, hence null the first time.
    EXPECT_EQ(s.SetIcon(icona), nullptr);
    EXPECT_EQ(s.GetIcon(), icona);
    auto* l = qobject_cast<QLabel*>(s.Widget());
    ASSERT_NE(l, nullptr);
    ASSERT_FALSE(l->pixmap().isNull());
    EXPECT_EQ(l->pixmap().size(), QSize(32, 32));
    EXPECT_EQ(l->size(), QSize(32, 32));
    // Pixel 16 of the enlarged picture comes from pixel 8 of the source, inside the red square.
    EXPECT_EQ(QColor(l->pixmap().toImage().pixel(16, 16)), QColor(200, 0, 0));

    // An icon button shows its picture alone while it has one; its text stays the window's.
    CButton b;
    ASSERT_TRUE(b.Create("Zoom", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_ICON, CRect(50, 4, 90, 40), &genitore, 11));
    auto* p = qobject_cast<QPushButton*>(b.Widget());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->text(), "Zoom");
    EXPECT_EQ(b.SetIcon(icona), nullptr);
    EXPECT_EQ(b.GetIcon(), icona);
    EXPECT_FALSE(p->icon().isNull());
    EXPECT_TRUE(p->text().isEmpty());
    // Text set while the picture is showing is stored but not displayed. Once the icon is removed
    // the button shows Pan, the current text, not the Zoom it had before.
    b.SetWindowText("Pan");
    EXPECT_TRUE(p->text().isEmpty());
    CString testo;
    b.GetWindowText(testo);
    EXPECT_EQ(testo, "Pan");
    EXPECT_EQ(b.SetIcon(nullptr), icona);
    EXPECT_TRUE(p->icon().isNull());
    EXPECT_EQ(p->text(), "Pan");
    // A push-like check box of the same kind; a plain push button keeps its text beside the picture.
    CButton spunta, testuale;
    ASSERT_TRUE(spunta.Create("Tasti", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_ICON,
                              CRect(100, 4, 140, 40), &genitore, 12));
    ASSERT_TRUE(testuale.Create("Esci", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(150, 4, 190, 40), &genitore, 13));
    // Both get the same icon; BS_ICON, which the second one lacks, is what hides the text.
    spunta.SetIcon(icona);
    testuale.SetIcon(icona);
    EXPECT_TRUE(qobject_cast<QPushButton*>(spunta.Widget())->text().isEmpty());
    EXPECT_EQ(qobject_cast<QPushButton*>(testuale.Widget())->text(), "Esci");
    genitore.DestroyWindow();
}

TEST(Icone, IconaDellaFinestraConLaSuaImmagineDoppia)
{
    // Icon 641: a file holding 16 x 16 (red) and 32 x 32 (blue); icon 642: one 16 x 16 PNG.
    static QByteArray doppia, semplice;
    // Each size has its own colour, so the colour of one pixel tells which picture of the file was
    // used.
    doppia = FileIcona({Pieno(16, Qt::red), Pieno(32, Qt::blue)});
    semplice.clear();
    QBuffer b(&semplice);
    b.open(QIODevice::WriteOnly);
    Quadrato().save(&b, "PNG");
    TabellaRisorse t;
    for (auto [id, byte] : {std::pair{641u, &doppia}, std::pair{642u, &semplice}}) {
        ImmagineRisorsa r;
        r.id.numero = id;
        r.tipo = TipoImmagine::Icona;
        // Both entries have an .ico path although 642 holds PNG bytes, and both load, so the
        // extension does not settle the format.
        r.percorso = "icone/prova.ico";
        r.dati = std::string_view(byte->constData(), static_cast<size_t>(byte->size()));
        ASSERT_TRUE(t.AggiungiImmagine(r));
    }
    ImpostaRisorseProgramma(std::move(t));

    auto piccola = static_cast<HICON>(LoadImage(nullptr, MAKEINTRESOURCE(641), IMAGE_ICON, 16, 16, LR_SHARED));
    ASSERT_NE(piccola, nullptr);
    EXPECT_EQ(ImmagineDaIcona(piccola).size(), QSize(16, 16));
    EXPECT_EQ(QColor(ImmagineDaIcona(piccola).pixel(8, 8)), QColor(Qt::red));
    // Asked at 16, the handle also keeps the file's own 32 x 32 picture as its double; a copy of
    // the icon carries it along.
    ASSERT_EQ(ImmagineDoppiaIcona(piccola).size(), QSize(32, 32));
    EXPECT_EQ(QColor(ImmagineDoppiaIcona(piccola).pixel(8, 8)), QColor(Qt::blue));
    EXPECT_EQ(ImmagineDoppiaIcona(CopyIcon(piccola)).size(), QSize(32, 32));
    // Asked at 32, the file has nothing of 64: no double picture, never an enlargement.
    auto grande = static_cast<HICON>(LoadImage(nullptr, MAKEINTRESOURCE(641), IMAGE_ICON, 32, 32, LR_SHARED));
    EXPECT_EQ(QColor(ImmagineDaIcona(grande).pixel(8, 8)), QColor(Qt::blue));
    EXPECT_TRUE(ImmagineDoppiaIcona(grande).isNull());
    auto sola = static_cast<HICON>(LoadImage(nullptr, MAKEINTRESOURCE(642), IMAGE_ICON, 16, 16, LR_SHARED));
    EXPECT_TRUE(ImmagineDoppiaIcona(sola).isNull());

    CWnd finestra;
    ASSERT_TRUE(finestra.CreateEx(0, "VantrelProva", "Prova", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
    EXPECT_EQ(finestra.GetIcon(FALSE), nullptr);
    EXPECT_EQ(finestra.SetIcon(piccola, FALSE), nullptr);
    EXPECT_EQ(finestra.GetIcon(FALSE), piccola);
    // The large and small icons have separate places; setting the small one leaves the large one
    // null.
    EXPECT_EQ(finestra.GetIcon(TRUE), nullptr);
    EXPECT_EQ(reinterpret_cast<HICON>(finestra.SendMessage(WM_GETICON, ICON_SMALL2)), piccola);
    QList<QSize> misure = finestra.Widget()->windowIcon().availableSizes();
    EXPECT_TRUE(misure.contains(QSize(16, 16)));
    EXPECT_TRUE(misure.contains(QSize(32, 32)));
    // A dense screen draws the 16-point icon from the 32-pixel picture.
    QPixmap densa = finestra.Widget()->windowIcon().pixmap(QSize(32, 32));
    EXPECT_EQ(QColor(densa.toImage().pixel(8, 8)), QColor(Qt::blue));
    EXPECT_EQ(finestra.SetIcon(sola, FALSE), piccola);
    // The new icon has no double, so the 32 x 32 picture of the previous one must be gone from the
    // window's icon too.
    EXPECT_EQ(finestra.Widget()->windowIcon().availableSizes(), QList<QSize>{QSize(16, 16)});
    EXPECT_EQ(finestra.SetIcon(nullptr, FALSE), sola);
    EXPECT_TRUE(finestra.Widget()->windowIcon().isNull());
    finestra.DestroyWindow();
}
