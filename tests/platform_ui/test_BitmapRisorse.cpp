// Bitmaps from the resource table: picture statics in templates, CBitmap::LoadBitmap by id, and
// the colour remapping LoadImage does on request.
#include <gtest/gtest.h>

#include <stdexcept>

#include <QBuffer>
#include <QIcon>
#include <QToolBar>
#include <QImage>
#include <QWidget>

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/GdiApi.h"
#include "platform/resources/LettoreRisorse.h"
#include "platform/resources/Risorse.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/Icone.h"
#include "platform/gdi/detail/BitmapQt.h"

namespace {

// The script below repeats these ids: 310 in its own #define, 320 and 3101 to 3103 as bare
// numbers. A change here has to be made there too.
constexpr UINT IDD_FIGURE = 310;
constexpr UINT IDB_GRIGI = 320;
constexpr int IDC_PER_NUMERO = 3101, IDC_PER_NOME = 3102, IDC_VUOTA = 3103;

// The three statics name their picture in different ways: by number, by name, and with an empty
// text, which has to leave the control without a bitmap.
const char* kScriptFigure = R"RC(
#define IDD_FIGURE 310
IDD_FIGURE DIALOGEX 0, 0, 120, 60
STYLE WS_POPUP
BEGIN
    CONTROL 320,3101,"Static",SS_BITMAP,5,5,40,40
    CONTROL "LOGO",3102,"Static",SS_BITMAP,50,5,40,40
    CONTROL "",3103,"Static",SS_BITMAP,90,5,20,20
END
)RC";

// Top row: the first pixel (white), then the three greys; bottom row red.
QImage Grigi()
{
    // The tests compare whole images with QImage's ==, which also looks at the pixel format, so a
    // different format here would make equal colours compare as different.
    QImage img(4, 2, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 255, 255));
    img.setPixel(1, 0, qRgb(128, 128, 128));
    img.setPixel(2, 0, qRgb(192, 192, 192));
    img.setPixel(3, 0, qRgb(223, 223, 223));
    for (int x = 0; x < 4; ++x) img.setPixel(x, 1, qRgb(200, 0, 0));
    return img;
}

// PNG loses nothing, so the pixels set by the callers can be expected back exactly after decoding.
QByteArray Png(const QImage& img)
{
    QByteArray b;
    QBuffer buffer(&b);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return b;
}

// Replaces the program's resource table with the dialog script and two pictures, 320 by number and
// LOGO by name. It returns void because ASSERT_TRUE leaves the function with a bare return.
void CaricaRisorse()
{
    // The table entries are given string_views, which do not own their bytes. Static arrays keep
    // the bytes alive after this function returns, while the tests use the table.
    static QByteArray grigi, logo;
    grigi = Png(Grigi());
    QImage l(6, 3, QImage::Format_RGB32);
    l.fill(qRgb(0, 0, 255));
    logo = Png(l);
    TabellaRisorse t;
    ErroreRisorse e;
    // An exception ends the calling test as well, whereas a failed ASSERT would only leave this
    // function.
    if (!LeggiTestoRisorse("figure.rc", kScriptFigure, t, &e)) throw std::runtime_error(e.Testo().GetString());
    ImmagineRisorsa r;
    r.tipo = TipoImmagine::Bitmap;
    r.id.numero = IDB_GRIGI;
    r.percorso = "grigi.png";
    r.dati = std::string_view(grigi.constData(), static_cast<size_t>(grigi.size()));
    ASSERT_TRUE(t.AggiungiImmagine(r));
    // The same record is reused, so the whole id is replaced: number 0 clears the 320 set above
    // and leaves the name alone to identify the picture.
    r.id = IdRisorsa{0, "LOGO"};
    r.percorso = "logo.png";
    r.dati = std::string_view(logo.constData(), static_cast<size_t>(logo.size()));
    ASSERT_TRUE(t.AggiungiImmagine(r));
    ImpostaRisorseProgramma(std::move(t));
}

// GetObject returns the number of bytes it filled in, so a full BITMAP means the handle still
// refers to a bitmap. The tests also pass handles that should already be deleted and count on
// GetObject refusing them.
bool Viva(HBITMAP b)
{
    BITMAP bm{};
    return b && ::GetObject(b, sizeof(bm), &bm) == static_cast<int>(sizeof(bm));
}

// COLORREF keeps red in the lowest byte and QRgb keeps blue there, so the channels are moved one
// by one. For example, red 200 is 0x000000C8 as a COLORREF and 0xFFC80000 as a QRgb.
QRgb Colore(int indice)
{
    const COLORREF c = GetSysColor(indice);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

TEST(BitmapRisorse, StaticheDelModelloCaricanoELiberanoLaFigura)
{
    CaricaRisorse();
    // Declared outside the block so that the handles can still be examined once the dialog and its
    // controls are gone.
    HBITMAP perNumero = nullptr, perNome = nullptr, restituita = nullptr;
    CBitmap mia;
    ASSERT_TRUE(mia.CreateBitmap(2, 2, 1, 32, nullptr));
    {
        CDialog d(IDD_FIGURE);
        ASSERT_TRUE(d.Create(IDD_FIGURE));
        auto* numero = static_cast<CStatic*>(d.GetDlgItem(IDC_PER_NUMERO));
        auto* nome = static_cast<CStatic*>(d.GetDlgItem(IDC_PER_NOME));
        auto* vuota = static_cast<CStatic*>(d.GetDlgItem(IDC_VUOTA));
        ASSERT_TRUE(numero && nome && vuota);
        perNumero = numero->GetBitmap();
        perNome = nome->GetBitmap();
        ASSERT_TRUE(Viva(perNumero));
        ASSERT_TRUE(Viva(perNome));
        EXPECT_EQ(ImmagineDaBitmap(perNumero), Grigi());
        EXPECT_EQ(ImmagineDaBitmap(perNome).size(), QSize(6, 3));
        // The control takes the picture's size.
        EXPECT_EQ(numero->Widget()->size(), QSize(4, 2));
        EXPECT_EQ(vuota->GetBitmap(), nullptr);

        // STM_SETIMAGE shows the caller's bitmap and hands back the one it replaced.
        EXPECT_EQ(vuota->SetBitmap(mia), nullptr);
        EXPECT_EQ(vuota->GetBitmap(), static_cast<HBITMAP>(mia));
        // The same bitmap is now shown by two controls. The replaced one passes to the test, which
        // therefore has to delete it at the end.
        restituita = nome->SetBitmap(mia);
        EXPECT_EQ(restituita, perNome);
        // The window is destroyed before the checks below, because they are about which bitmaps
        // outlive the controls.
        d.DestroyWindow();
    }
    // The picture the control loaded goes with it; handed back or set by the caller, it stays.
    EXPECT_FALSE(Viva(perNumero));
    EXPECT_TRUE(Viva(restituita));
    EXPECT_TRUE(Viva(mia));
    ::DeleteObject(restituita);
}

TEST(BitmapRisorse, LoadBitmapPerId)
{
    CaricaRisorse();
    InstallaCaricatoreBitmap();
    CBitmap b;
    ASSERT_TRUE(b.LoadBitmap(IDB_GRIGI));
    BITMAP bm{};
    ASSERT_EQ(b.GetBitmap(&bm), static_cast<int>(sizeof(bm)));
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmHeight, 2);
    EXPECT_EQ(ImmagineDaBitmap(b), Grigi());
    CBitmap assente;
    // No resource has id 999, so the load has to report failure.
    EXPECT_FALSE(assente.LoadBitmap(999));
}

TEST(BitmapRisorse, LoadImageRimappaIGrigi)
{
    CaricaRisorse();
    const QRgb bianco = qRgb(255, 255, 255), rosso = qRgb(200, 0, 0);
    // Each case lists the expected top row. Mapping turns grey 128 into the shadow colour, 192
    // into the face colour and 223 into the light colour; transparency replaces the colour found
    // at pixel (0,0), here white.
    const struct
    {
        UINT flag;
        QRgb attesi[4];
    } casi[] = {
        {LR_DEFAULTCOLOR, {bianco, qRgb(128, 128, 128), qRgb(192, 192, 192), qRgb(223, 223, 223)}},
        {LR_LOADMAP3DCOLORS, {bianco, Colore(COLOR_3DSHADOW), Colore(COLOR_3DFACE), Colore(COLOR_3DLIGHT)}},
        {LR_LOADTRANSPARENT, {Colore(COLOR_WINDOW), qRgb(128, 128, 128), qRgb(192, 192, 192), qRgb(223, 223, 223)}},
        // Both: the first pixel's colour becomes the face colour rather than the window's.
        {LR_LOADTRANSPARENT | LR_LOADMAP3DCOLORS, {Colore(COLOR_3DFACE), Colore(COLOR_3DSHADOW), Colore(COLOR_3DFACE), Colore(COLOR_3DLIGHT)}},
    };
    for (const auto& c : casi) {
        // Width and height 0 without LR_DEFAULTSIZE keep the picture's own size. Without LR_SHARED
        // each call gives a bitmap the caller must delete, which happens at the end of every
        // round.
        auto b = static_cast<HBITMAP>(LoadImage(nullptr, MAKEINTRESOURCE(IDB_GRIGI), IMAGE_BITMAP, 0, 0, c.flag));
        ASSERT_NE(b, nullptr) << c.flag;
        const QImage img = ImmagineDaBitmap(b);
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(img.pixel(x, 0), c.attesi[x]) << "flag " << c.flag << " pixel " << x;
            // Red is neither one of the mapped greys nor the first pixel's colour, so it has to
            // survive every flag.
            EXPECT_EQ(img.pixel(x, 1), rosso) << "flag " << c.flag << " pixel " << x;
        }
        ::DeleteObject(b);
    }
}

// Two pictures side by side, each one colour.
static QImage DueColori(int lato, QRgb a, QRgb b)
{
    // With lato 16 the picture is 32 by 16: columns 0 to 15 take the first colour, 16 to 31 the
    // second.
    QImage img(2 * lato, lato, QImage::Format_RGB32);
    for (int y = 0; y < lato; ++y)
        for (int x = 0; x < 2 * lato; ++x) img.setPixel(x, y, x < lato ? a : b);
    return img;
}

// A picture named in a script brings its "@2x" file along; the tool bar shows it on screens whose
// device pixel ratio is 2, the normal one elsewhere.
TEST(BitmapRisorse, LaBarraPrendeLaFiguraDoppiaSulloSchermoDenso)
{
    // The suffix goes before the last dot of the file name. A dot in a folder name does not count,
    // so a name without extension gets it at the end.
    EXPECT_EQ(ChiaveDoppia("immagini/barre/barra77.png"), "immagini/barre/barra77@2x.png");
    EXPECT_EQ(ChiaveDoppia("cartella.v2/figura"), "cartella.v2/figura@2x");
    EXPECT_EQ(ChiaveDoppia("a.b.png"), "a.b@2x.png");

    const QRgb rosso = qRgb(255, 0, 0), verde = qRgb(0, 255, 0), blu = qRgb(0, 0, 255), giallo = qRgb(255, 255, 0);
    static QByteArray normale, doppia;
    // The double picture has other colours than the normal one, so a single pixel tells which of
    // the two was used.
    normale = Png(DueColori(16, rosso, verde));
    doppia = Png(DueColori(32, blu, giallo));
    SorgenteMemoria sorgente;
    sorgente.Aggiungi("barre.rc", "77 TOOLBAR 16, 16\nBEGIN\n BUTTON 100\n BUTTON 101\nEND\n"
                                  "77 BITMAP \"img/b77.png\"\n78 BITMAP \"img/b78.png\"\n");
    sorgente.AggiungiVista("img/b77.png", std::string_view(normale.constData(), static_cast<size_t>(normale.size())));
    // The script does not mention this file; it is found through the key that ChiaveDoppia builds
    // from the normal name.
    sorgente.AggiungiVista("img/b77@2x.png", std::string_view(doppia.constData(), static_cast<size_t>(doppia.size())));
    sorgente.AggiungiVista("img/b78.png", std::string_view(normale.constData(), static_cast<size_t>(normale.size())));
    TabellaRisorse t;
    ErroreRisorse e;
    ASSERT_TRUE(LeggiRisorse(sorgente, "barre.rc", t, &e)) << e.Testo().GetString();
    ASSERT_NE(t.TrovaImmagine(TipoImmagine::Bitmap, 77), nullptr);
    EXPECT_EQ(t.TrovaImmagine(TipoImmagine::Bitmap, 77)->dati2x.size(), static_cast<size_t>(doppia.size()));
    EXPECT_TRUE(t.TrovaImmagine(TipoImmagine::Bitmap, 78)->dati2x.empty());
    ImpostaRisorseProgramma(std::move(t));

    // The image list keeps both sizes by index.
    CImageList lista;
    // Images are 16 pixels wide, so the 32-pixel strip gives two. The double strip is 64 pixels
    // wide and is cut every 32.
    ASSERT_TRUE(lista.Create(77, 16, 1, CLR_NONE));
    ASSERT_EQ(lista.GetImageCount(), 2);
    EXPECT_EQ(lista.Immagine2x(0).size(), QSize(32, 32));
    // The mask drops the alpha byte, leaving only the colour to compare.
    EXPECT_EQ(lista.Immagine2x(0).pixel(16, 16) & 0xFFFFFF, blu & 0xFFFFFF);
    EXPECT_EQ(lista.Immagine2x(1).pixel(16, 16) & 0xFFFFFF, giallo & 0xFFFFFF);
    EXPECT_EQ(lista.Immagine(1).pixel(8, 8) & 0xFFFFFF, verde & 0xFFFFFF);
    // Removal has to shift both sizes together: the yellow double picture moves from index 1 to
    // index 0.
    EXPECT_TRUE(lista.Remove(0));
    EXPECT_EQ(lista.Immagine2x(0).pixel(16, 16) & 0xFFFFFF, giallo & 0xFFFFFF);
    CImageList senza;
    ASSERT_TRUE(senza.Create(78, 16, 1, CLR_NONE));
    EXPECT_TRUE(senza.Immagine2x(0).isNull());

    CFrameWnd& cornice = *new CFrameWnd; // deletes itself when destroyed
    ASSERT_TRUE(cornice.Create(nullptr, "Prova", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    {
        // The inner block destroys the bar before its parent frame, which must not be touched
        // after DestroyWindow.
        CToolBar barra;
        ASSERT_TRUE(barra.CreateEx(&cornice, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP));
        ASSERT_TRUE(barra.LoadToolBar(77));
        auto* tb = qobject_cast<QToolBar*>(barra.Widget());
        ASSERT_NE(tb, nullptr);
        ASSERT_EQ(tb->actions().size(), 2);
        const struct
        {
            int pulsante;
            qreal rapporto;
            QSize lato;
            QRgb colore;
        } casi[] = {{0, 1.0, QSize(16, 16), rosso}, {0, 2.0, QSize(32, 32), blu}, {1, 1.0, QSize(16, 16), verde},
                    {1, 2.0, QSize(32, 32), giallo}};
        for (const auto& c : casi) {
            // The size asked for is in logical pixels: 16 at ratio 2.0 gives a pixmap of 32 device
            // pixels, which is what size() reports.
            const QPixmap p = tb->actions()[c.pulsante]->icon().pixmap(QSize(16, 16), c.rapporto);
            EXPECT_EQ(p.size(), c.lato) << c.pulsante << " " << c.rapporto;
            EXPECT_EQ(p.toImage().pixel(c.lato.width() / 2, c.lato.height() / 2) & 0xFFFFFF, c.colore & 0xFFFFFF);
        }
        // A bar without the double picture scales its own.
        ASSERT_TRUE(barra.LoadBitmap(78));
        // The centre is taken from the pixmap's actual size, so the check holds whatever size the
        // scaling yields.
        const QPixmap p = tb->actions()[0]->icon().pixmap(QSize(16, 16), 2.0);
        EXPECT_EQ(p.toImage().pixel(p.width() / 2, p.height() / 2) & 0xFFFFFF, rosso & 0xFFFFFF);
    }
    cornice.DestroyWindow();
}

// A bar loaded over another shows only its own buttons and pictures; the count found without a
// bar is what loading gives, for bars that load and bars that do not.
TEST(BitmapRisorse, LaBarraCaricataSopraUnAltraEIlContoSenzaBarra)
{
    const QRgb rosso = qRgb(255, 0, 0), verde = qRgb(0, 255, 0), blu = qRgb(0, 0, 255), giallo = qRgb(255, 255, 0);
    static QByteArray piccola, grande, rotta("non una figura");
    piccola = Png(DueColori(16, rosso, verde));
    // Three 24-pixel buttons: blue, yellow, blue.
    QImage tre(72, 24, QImage::Format_RGB32);
    // Integer division picks the button: columns 24 to 47 give 1 and are yellow, the rest give 0
    // or 2 and are blue.
    for (int x = 0; x < 72; ++x)
        for (int y = 0; y < 24; ++y) tre.setPixel(x, y, x / 24 == 1 ? giallo : blu);
    grande = Png(tre);
    SorgenteMemoria sorgente;
    // Bar 82 has four entries but three pictures, because a separator uses none.
    sorgente.Aggiungi("barre.rc", "81 TOOLBAR 16, 16\nBEGIN\n BUTTON 100\n BUTTON 101\nEND\n"
                                  "82 TOOLBAR 24, 24\nBEGIN\n BUTTON 200\n SEPARATOR\n BUTTON 201\n BUTTON 202\nEND\n"
                                  "83 TOOLBAR 16, 16\nBEGIN\n BUTTON 300\nEND\n"
                                  "84 TOOLBAR 16, 16\nBEGIN\n BUTTON 400\nEND\n"
                                  "81 BITMAP \"img/b81.png\"\n82 BITMAP \"img/b82.png\"\n84 BITMAP \"img/b84.png\"\n");
    sorgente.AggiungiVista("img/b81.png", std::string_view(piccola.constData(), static_cast<size_t>(piccola.size())));
    sorgente.AggiungiVista("img/b82.png", std::string_view(grande.constData(), static_cast<size_t>(grande.size())));
    sorgente.AggiungiVista("img/b84.png", std::string_view(rotta.constData(), static_cast<size_t>(rotta.size())));
    TabellaRisorse t;
    ErroreRisorse e;
    // Reading succeeds even though 83 has no bitmap and the bytes of 84 are no image; these show
    // up only when the bars are loaded.
    ASSERT_TRUE(LeggiRisorse(sorgente, "barre.rc", t, &e)) << e.Testo().GetString();
    ImpostaRisorseProgramma(std::move(t));

    CFrameWnd& cornice = *new CFrameWnd; // deletes itself when destroyed
    ASSERT_TRUE(cornice.Create(nullptr, "Prova", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    {
        CToolBar barra;
        ASSERT_TRUE(barra.CreateEx(&cornice, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP));
        auto* tb = qobject_cast<QToolBar*>(barra.Widget());
        ASSERT_NE(tb, nullptr);
        ASSERT_TRUE(barra.LoadToolBar(81));
        ASSERT_TRUE(barra.LoadToolBar(82));
        // Four, not six: the two buttons of bar 81 must be gone.
        ASSERT_EQ(tb->actions().size(), 4);
        EXPECT_TRUE(tb->actions()[1]->isSeparator());
        EXPECT_EQ(tb->iconSize(), QSize(24, 24));
        // Action 1 is the separator, so the second and third pictures belong to actions 2 and 3.
        const struct
        {
            int azione;
            QRgb colore;
        } casi[] = {{0, blu}, {2, giallo}, {3, blu}};
        for (const auto& c : casi) {
            const QImage img = tb->actions()[c.azione]->icon().pixmap(QSize(24, 24), 1.0).toImage();
            EXPECT_EQ(img.size(), QSize(24, 24)) << c.azione;
            EXPECT_EQ(img.pixel(12, 12) & 0xFFFFFF, c.colore & 0xFFFFFF) << c.azione;
        }
        EXPECT_EQ(barra.CommandToIndex(100), -1);
        // Separators count in the index, which puts the third button at 3.
        EXPECT_EQ(barra.CommandToIndex(202), 3);

        // 83 has no picture, 84 one that cannot be read, 85 no bar.
        for (UINT id : {81u, 82u, 83u, 84u, 85u}) {
            CToolBar prova;
            ASSERT_TRUE(prova.CreateEx(&cornice, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP));
            // GetCount is asked only after a successful load; a failed one counts as 0.
            EXPECT_EQ(CToolBar::ContaPulsanti(id), prova.LoadToolBar(id) ? prova.GetCount() : 0) << id;
        }
        // The loop only compares the two counts with each other, so fixed values rule out both
        // being wrong in the same way.
        EXPECT_EQ(CToolBar::ContaPulsanti(82), 4);
        EXPECT_EQ(CToolBar::ContaPulsanti(84), 0);
    }
    cornice.DestroyWindow();
}
