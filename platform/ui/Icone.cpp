// Icons over Qt pictures, loaded from the resource table, drawn through the drawing layer.
#include "platform/ui/Icone.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_set>

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QCursor>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QStyle>

#include "platform/core/detail/QtTesto.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/resources/Risorse.h"
#include "platform/gdi/detail/BitmapQt.h"
#include "platform/ui/detail/IconeQt.h"

// What both HICON and HCURSOR handles point to. It carries either a picture, with forma at -1, or
// a system cursor shape, with the picture left null. A new handle is entered in Vive(), and the
// functions that take a caller's handle ask IconaValida before they read a field, so a destroyed
// handle is turned away without being dereferenced.
struct HICON__
{
    QImage immagine;          // ARGB32, alpha 0 or 255
    QImage doppia;            // the same at twice the size, for dense screens; may be empty
    bool condivisa = false;   // from LoadIcon or LR_SHARED: DestroyIcon leaves it
    // False for cursors. GetIconInfo reports it as fIcon, and CreateIconIndirect takes the
    // caller's hot spot only when it is false.
    bool icona = true;
    // The hot spot in pixels of immagine, not of doppia. NuovaIcona puts it at the centre, and
    // cursors with a point of their own overwrite it.
    DWORD puntoX = 0, puntoY = 0;
    int forma = -1;           // a system cursor: its Qt::CursorShape, with no picture
    // Made once: the view sets its cursor on every mouse move, and a new picture each time would
    // make the window system build a new cursor each time.
    std::optional<QCursor> cursoreQt;
};

namespace {

// The side used by LoadIcon, LR_DEFAULTSIZE, DI_DEFAULTSIZE and the system icons.
constexpr int kLatoStandard = 32;

// Both registers live as long as the program: shared icons are never freed.
std::unordered_set<HICON>& Vive()
{
    // Allocated and not deleted, so handle checks still work while other static objects are being
    // destroyed at exit.
    static auto* vive = new std::unordered_set<HICON>;
    return *vive;
}

// Alpha becomes all or nothing, as an icon mask is.
QImage Binarizza(const QImage& sorgente)
{
    // The conversion gives 32-bit pixels, which the QRgb row access below relies on. A null
    // picture stays null and the loops do not run.
    QImage img = sorgente.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* riga = reinterpret_cast<QRgb*>(img.scanLine(y));
        // Alpha 128 becomes 255 with the colour kept; alpha 127 becomes 0 and the colour is
        // cleared too. Clearing it makes two pictures that differ only under their transparent
        // pixels compare equal in IconaCondivisa.
        for (int x = 0; x < img.width(); ++x)
            riga[x] = qAlpha(riga[x]) >= 128 ? (riga[x] | 0xFF000000u) : 0u;
    }
    return img;
}

// The one place where handles with a picture are made. A null picture gives a null handle, so
// callers can pass on a failed load unchecked. The hot spot starts at the centre: a 32 x 32
// picture gets (16, 16).
HICON NuovaIcona(const QImage& immagine, bool condivisa)
{
    if (immagine.isNull()) return nullptr;
    auto* h = new HICON__;
    h->immagine = Binarizza(immagine);
    h->condivisa = condivisa;
    h->puntoX = static_cast<DWORD>(immagine.width() / 2);
    h->puntoY = static_cast<DWORD>(immagine.height() / 2);
    Vive().insert(h);
    return h;
}

// The picture of a file's bytes; of an icon file holding several sizes, the one nearest the width asked.
QImage LeggiImmagine(QIODevice& dispositivo, int larghezza)
{
    QImageReader lettore(&dispositivo);
    QImage scelta;
    // At least one read is tried even when the format reports no count. The loop also stops at 64
    // pictures, whatever count the file declares.
    const int n = std::max(1, lettore.imageCount());
    for (int i = 0; i < n && i < 64; ++i) {
        if (i > 0 && !lettore.jumpToImage(i)) break;
        QImage img;
        // A picture that fails to read ends the search, but the best one found so far is still
        // returned.
        if (!lettore.read(&img) || img.isNull()) break;
        // Only a strictly smaller distance replaces the choice, so a tie keeps the earlier
        // picture: with widths 16, 32 and 48 and 40 asked, the distances are 24, 8 and 8, and 32
        // stays. At equal widths the greater colour depth wins.
        if (scelta.isNull() || (larghezza > 0 && std::abs(img.width() - larghezza) < std::abs(scelta.width() - larghezza)) ||
            (larghezza > 0 && img.width() == scelta.width() && img.depth() > scelta.depth()))
            scelta = img;
        // With no width asked, the first picture is taken.
        if (larghezza <= 0) break;
    }
    return scelta;
}

// The bytes of an image resource: embedded, or read from its file.
QByteArray ByteRisorsa(TipoImmagine tipo, LPCSTR nome)
{
    // Every failure here, from a null name to an unreadable file, gives an empty array, which
    // callers treat as no resource.
    if (!nome) return QByteArray();
    const TabellaRisorse& t = RisorseProgramma();
    // The name may be a number carried in a pointer. It must be told apart before it is used as
    // text, or a small integer would be read as an address.
    const ImmagineRisorsa* r = IS_INTRESOURCE(nome) ? t.TrovaImmagine(tipo, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(nome)))
                                                    : t.TrovaImmagine(tipo, nome);
    if (!r) return QByteArray();
    // Embedded bytes win over the disk path, which is tried only when there are none.
    if (!r->dati.empty()) return QByteArray(r->dati.data(), static_cast<qsizetype>(r->dati.size()));
    if (r->percorsoDisco.IsEmpty()) return QByteArray();
    QFile f(InQString(r->percorsoDisco));
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

QImage ImmagineRisorsaDa(TipoImmagine tipo, LPCSTR nome, int larghezza)
{
    QByteArray byte = ByteRisorsa(tipo, nome);
    if (byte.isEmpty()) return QImage();
    // The buffer reads from the local array without copying it, so the array must outlive it. The
    // picture returned has pixels of its own.
    QBuffer b(&byte);
    if (!b.open(QIODevice::ReadOnly)) return QImage();
    return LeggiImmagine(b, larghezza);
}

// The hot spot of a cursor file (".cur": an icon directory of type 2) for the entry nearest the
// width, as the picture was chosen, with that entry's size; false for other files (pictures).
bool PuntoCaldoCursore(const QByteArray& f, int larghezza, QPoint& punto, QSize& dimensione)
{
    // The cast through unsigned char keeps bytes from 0x80 up positive; with a signed char they
    // would spoil the 16-bit sums.
    auto u8 = [&](int a) { return static_cast<int>(static_cast<unsigned char>(f[a])); };
    auto u16 = [&](int a) { return u8(a) | (u8(a + 1) << 8); };
    if (f.size() < 6 || u16(0) != 0 || u16(2) != 2) return false;
    const int n = u16(4);
    int scelta = -1, scartoScelto = 0;
    // The directory is a 6-byte header followed by 16-byte entries, so entry 1 starts at byte 22
    // and needs 38 bytes in all. The size test stops at the last whole entry if the declared count
    // is larger than the file. The distance rule must match the one in LeggiImmagine, or the hot
    // spot would come from another picture.
    for (int i = 0; i < n && 6 + 16 * (i + 1) <= f.size(); ++i) {
        // A stored width of 0 stands for 256, which does not fit in one byte.
        const int w = u8(6 + 16 * i) ? u8(6 + 16 * i) : 256;
        const int scarto = larghezza > 0 ? std::abs(w - larghezza) : 0;
        if (scelta < 0 || scarto < scartoScelto) {
            scelta = i;
            scartoScelto = scarto;
        }
        if (larghezza <= 0) break;
    }
    if (scelta < 0) return false;
    const int e = 6 + 16 * scelta;
    dimensione = QSize(u8(e) ? u8(e) : 256, u8(e + 1) ? u8(e + 1) : 256);
    // In a cursor's entry, bytes 4 to 7 hold the hot spot as two little-endian numbers.
    punto = QPoint(u16(e + 4), u16(e + 6));
    return true;
}

// The resource's picture of twice the width asked, when the resource holds one at least that large
// (an icon file with a 2x entry); never an enlargement.
QImage DoppiaDaRisorsa(TipoImmagine tipo, LPCSTR nome, int cx, int cy)
{
    if (cx <= 0 || cy <= 0) return QImage();
    // For a 32 x 32 icon this asks for a width of 64. If the nearest picture is 48 wide the result
    // is empty; if it is 128 x 128 it is reduced to 64 x 64.
    const QImage img = ImmagineRisorsaDa(tipo, nome, 2 * cx);
    if (img.isNull() || img.width() < 2 * cx || img.height() < 2 * cy) return QImage();
    return img.width() == 2 * cx && img.height() == 2 * cy
               ? img
               : img.scaled(2 * cx, 2 * cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage ImmagineDaFile(LPCSTR percorso, int larghezza)
{
    // A numeric resource id is not a path and must not be read as a string.
    if (!percorso || IS_INTRESOURCE(percorso)) return QImage();
    QFile f(InQString(CString(percorso)));
    if (!f.open(QIODevice::ReadOnly)) return QImage();
    return LeggiImmagine(f, larghezza);
}

QImage IconaDiSistema(LPCSTR nome)
{
    // Styles belong to the widgets application. Under a plain QCoreApplication, or before one
    // exists, the result is a null picture.
    if (!IS_INTRESOURCE(nome) || !qobject_cast<QApplication*>(QCoreApplication::instance())) return QImage();
    QStyle::StandardPixmap p;
    switch (reinterpret_cast<ULONG_PTR>(nome)) {
    case 32513: p = QStyle::SP_MessageBoxCritical; break;
    case 32514: p = QStyle::SP_MessageBoxQuestion; break;
    case 32515: p = QStyle::SP_MessageBoxWarning; break;
    case 32516: p = QStyle::SP_MessageBoxInformation; break;
    case 32512:
    case 32517: p = QStyle::SP_DesktopIcon; break;
    default: return QImage();
    }
    return QApplication::style()->standardIcon(p).pixmap(kLatoStandard, kLatoStandard).toImage();
}

// Stretches to exactly cx by cy without keeping proportions. Smooth scaling leaves partial alpha
// at the edges, which Binarizza or Scomponi later settles at the 128 threshold. A null picture or
// a size of zero or less returns the input unchanged.
QImage Dimensiona(const QImage& img, int cx, int cy)
{
    if (img.isNull() || cx <= 0 || cy <= 0 || (img.width() == cx && img.height() == cy)) return img;
    return img.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

HBITMAP BitmapDa(const QImage& img) { return img.isNull() ? nullptr : CreaBitmapDaImmagine(img); }

// COLORREF keeps red in its low byte and QRgb keeps blue there, so the channels are taken apart
// and put together again.
QRgb Sistema(int indice)
{
    const COLORREF c = GetSysColor(indice);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// LR_LOADTRANSPARENT: the colour of the first pixel becomes the window colour (the face colour
// with LR_LOADMAP3DCOLORS too). LR_LOADMAP3DCOLORS: the three greys become the 3-D colours.
void AdattaColori(QImage& b, UINT fuLoad)
{
    if (b.isNull() || !(fuLoad & (LR_LOADTRANSPARENT | LR_LOADMAP3DCOLORS))) return;
    const bool trasparente = (fuLoad & LR_LOADTRANSPARENT) != 0;
    const bool tre = (fuLoad & LR_LOADMAP3DCOLORS) != 0;
    // Read before the loop, because the first pixel is itself replaced on the first step. The
    // picture must already be 32 bits a pixel, as LoadImage makes it.
    const QRgb chiave = b.pixel(0, 0);
    const QRgb sfondo = Sistema(tre ? COLOR_3DFACE : COLOR_WINDOW);
    const QRgb ombra = Sistema(COLOR_3DSHADOW), faccia = Sistema(COLOR_3DFACE), luce = Sistema(COLOR_3DLIGHT);
    for (int y = 0; y < b.height(); ++y) {
        auto* riga = reinterpret_cast<QRgb*>(b.scanLine(y));
        for (int x = 0; x < b.width(); ++x) {
            const QRgb c = riga[x] | 0xFF000000u;
            // The key colour is tested before the greys. If the first pixel is the 192 grey and
            // both flags are set, those pixels become the face colour through this branch.
            if (trasparente && c == chiave) riga[x] = sfondo;
            else if (!tre) continue;
            else if (c == qRgb(128, 128, 128)) riga[x] = ombra;
            else if (c == qRgb(192, 192, 192)) riga[x] = faccia;
            else if (c == qRgb(223, 223, 223)) riga[x] = luce;
        }
    }
}

// The two bitmaps of an icon: the mask (white where transparent) and the colours (black there).
void Scomponi(const QImage& img, QImage& maschera, QImage& colori)
{
    // Both outputs have the input's size and are opaque. Their colours are chosen for an AND with
    // the mask followed by an OR with the picture, as DisegnaTrasparente does.
    maschera = QImage(img.size(), QImage::Format_RGB32);
    colori = QImage(img.size(), QImage::Format_RGB32);
    const QImage a = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        auto* m = reinterpret_cast<QRgb*>(maschera.scanLine(y));
        auto* c = reinterpret_cast<QRgb*>(colori.scanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const bool opaco = qAlpha(in[x]) >= 128;
            m[x] = opaco ? 0xFF000000u : 0xFFFFFFFFu;
            c[x] = opaco ? (in[x] | 0xFF000000u) : 0xFF000000u;
        }
    }
}

// Shared icons by resource: LoadIcon called at every dialog start gives the same handle.
struct ChiaveCondivisa
{
    // The name made by NomeChiave. With the size in the key too, one resource loaded at 16 and at
    // 32 has two handles.
    std::string nome;
    int cx, cy;
    bool operator<(const ChiaveCondivisa& o) const
    {
        return std::tie(nome, cx, cy) < std::tie(o.nome, o.cx, o.cy);
    }
};
std::map<ChiaveCondivisa, HICON>& Condivise()
{
    static auto* c = new std::map<ChiaveCondivisa, HICON>;
    return *c;
}

std::string NomeChiave(HINSTANCE istanza, LPCSTR nome, UINT tipo)
{
    // Type 1 with id 101 gives "1:#101", or "1:s:#101" with a null instance, so the two cases do
    // not share a handle. Text names are put in upper case, so "main" and "MAIN" are one entry.
    std::string k = std::to_string(tipo) + (istanza ? ":" : ":s:");
    if (IS_INTRESOURCE(nome)) return k + "#" + std::to_string(reinterpret_cast<ULONG_PTR>(nome));
    return k + CString(nome).MakeUpper().GetString();
}

HICON IconaCondivisa(HINSTANCE istanza, LPCSTR nome, UINT tipo, int cx, int cy, const QImage& img)
{
    const ChiaveCondivisa k{NomeChiave(istanza, nome, tipo), cx, cy};
    // The stored handle is checked against the picture just loaded. That picture must pass through
    // Binarizza first, since the stored one did; otherwise soft edges would make them differ and
    // each call would make a new handle.
    auto it = Condivise().find(k);
    // The same picture keeps its handle; a changed table gives a new one (the old stays valid).
    if (it != Condivise().end() && IconaValida(it->second) && it->second->immagine == Binarizza(img)) return it->second;
    HICON h = NuovaIcona(img, true);
    if (h) Condivise()[k] = h;
    return h;
}

} // namespace

void InstallaCaricatoreBitmap()
{
    // A static local is initialised once, so later calls do nothing.
    static const bool fatto = [] {
        ImpostaCaricatoreBitmap([](UINT id, QImage& immagine) {
            // Width 0 means the first picture at its own size.
            immagine = ImmagineRisorsaDa(TipoImmagine::Bitmap, MAKEINTRESOURCE(id), 0);
            return !immagine.isNull();
        });
        return true;
    }();
    (void)fatto;
}

// Only looks the pointer up in the set and does not follow it, so it can be asked about a handle
// that was already destroyed.
bool IconaValida(HICON hIcon) { return hIcon && Vive().count(hIcon) != 0; }

HCURSOR CursoreDiSistema(LPCSTR nome)
{
    if (!IS_INTRESOURCE(nome)) return nullptr;
    Qt::CursorShape forma;
    switch (reinterpret_cast<ULONG_PTR>(nome)) {
    case 32512: forma = Qt::ArrowCursor; break;
    case 32513: forma = Qt::IBeamCursor; break;
    case 32514: forma = Qt::WaitCursor; break;
    case 32515: forma = Qt::CrossCursor; break;
    case 32516: forma = Qt::UpArrowCursor; break;
    case 32640: // IDC_SIZE, IDC_ICON: old names of the four-way arrow and the arrow
    case 32646: forma = Qt::SizeAllCursor; break;
    case 32641: forma = Qt::ArrowCursor; break;
    case 32642: forma = Qt::SizeFDiagCursor; break;
    case 32643: forma = Qt::SizeBDiagCursor; break;
    case 32644: forma = Qt::SizeHorCursor; break;
    case 32645: forma = Qt::SizeVerCursor; break;
    case 32648: forma = Qt::ForbiddenCursor; break;
    case 32649: forma = Qt::PointingHandCursor; break;
    case 32650: forma = Qt::BusyCursor; break;
    case 32651: forma = Qt::WhatsThisCursor; break;
    default: return nullptr;
    }
    // One shared handle a shape, alive as long as the program.
    static auto* condivisi = new std::map<int, HCURSOR>;
    // The key is the resource number, so 32512 and 32641 have separate handles with the same arrow
    // shape. Unknown numbers have already returned above and leave no empty entry. The reference
    // lets the assignment below fill the map.
    HCURSOR& h = (*condivisi)[static_cast<int>(reinterpret_cast<ULONG_PTR>(nome))];
    if (!h) {
        h = new HICON__;
        h->condivisa = true;
        h->icona = false;
        h->forma = static_cast<int>(forma);
        Vive().insert(h);
    }
    return h;
}

QCursor CursoreQt(HCURSOR hCursor)
{
    // A null handle hides the pointer, while an unknown handle, or one without shape or picture,
    // falls back to the arrow.
    if (!hCursor) return QCursor(Qt::BlankCursor);
    if (!IconaValida(hCursor)) return QCursor(Qt::ArrowCursor);
    if (hCursor->forma >= 0) return QCursor(static_cast<Qt::CursorShape>(hCursor->forma));
    if (hCursor->immagine.isNull()) return QCursor(Qt::ArrowCursor);
    // The hot spot is fixed into the Qt cursor here. Changes to puntoX or puntoY must come before
    // the first use, since later ones do not reach the stored cursor.
    if (!hCursor->cursoreQt)
        hCursor->cursoreQt.emplace(QPixmap::fromImage(hCursor->immagine), static_cast<int>(hCursor->puntoX),
                                   static_cast<int>(hCursor->puntoY));
    return *hCursor->cursoreQt;
}

// The icon is not shared, so the caller releases it with DestroyIcon.
HICON CreaIconaDaImmagine(const QImage& immagine) { return NuovaIcona(immagine, false); }

QImage ImmagineDaIcona(HICON hIcon) { return IconaValida(hIcon) ? hIcon->immagine : QImage(); }

QImage ImmagineDoppiaIcona(HICON hIcon) { return IconaValida(hIcon) ? hIcon->doppia : QImage(); }

QIcon IconaFinestraQt(HICON piccola, HICON grande)
{
    QIcon icona;
    // Null or destroyed handles are skipped, so the result may hold one size, several or none. Qt
    // picks among the pictures added by the size it needs.
    for (HICON h : {piccola, grande}) {
        if (!IconaValida(h)) continue;
        icona.addPixmap(QPixmap::fromImage(h->immagine));
        if (!h->doppia.isNull()) icona.addPixmap(QPixmap::fromImage(h->doppia));
    }
    return icona;
}

HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName)
{
    if (!lpIconName) return nullptr;
    QImage img = ImmagineRisorsaDa(TipoImmagine::Icona, lpIconName, kLatoStandard);
    // The system icons are a fallback: even with a null instance, a resource with the same number
    // comes first.
    if (img.isNull() && !hInstance) img = IconaDiSistema(lpIconName);
    if (img.isNull()) return nullptr;
    img = Dimensiona(img, kLatoStandard, kLatoStandard);
    HICON h = IconaCondivisa(hInstance, lpIconName, IMAGE_ICON, kLatoStandard, kLatoStandard, img);
    // Set after the lookup, so a handle found again also gets its large picture from the current
    // table. It is empty when the resource has nothing of at least 64 x 64.
    if (h) h->doppia = Binarizza(DoppiaDaRisorsa(TipoImmagine::Icona, lpIconName, kLatoStandard, kLatoStandard));
    return h;
}

HANDLE LoadImage(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad)
{
    if (!name || cx < 0 || cy < 0) return nullptr;
    if (type != IMAGE_BITMAP && (fuLoad & LR_DEFAULTSIZE)) {
        if (cx == 0) cx = kLatoStandard;
        if (cy == 0) cy = kLatoStandard;
    }
    QImage img;
    if (fuLoad & LR_LOADFROMFILE)
        img = ImmagineDaFile(name, cx);
    else if (type == IMAGE_BITMAP)
        img = ImmagineRisorsaDa(TipoImmagine::Bitmap, name, cx);
    else {
        img = ImmagineRisorsaDa(type == IMAGE_CURSOR ? TipoImmagine::Cursore : TipoImmagine::Icona, name, cx);
        if (img.isNull() && !hInst) img = IconaDiSistema(name);
    }
    if (img.isNull()) return nullptr;
    // Kept from before the resize, because the hot spot is in pixels of the picture as it was
    // read.
    const QSize originale = img.size();
    // A side left at 0 keeps the picture's own length: 48 x 48 loaded with cx 32 and cy 0 becomes
    // 32 x 48.
    if (cx > 0 || cy > 0) img = Dimensiona(img, cx > 0 ? cx : img.width(), cy > 0 ? cy : img.height());
    if (type == IMAGE_BITMAP) {
        QImage b = img.convertToFormat(QImage::Format_RGB32);
        AdattaColori(b, fuLoad);
        return BitmapDa(b);
    }
    // Pictures from files are not shared even with LR_SHARED, so DestroyIcon frees them.
    HICON h = (fuLoad & LR_SHARED) && !(fuLoad & LR_LOADFROMFILE) ? IconaCondivisa(hInst, name, type, cx, cy, img)
                                                                   : NuovaIcona(img, false);
    if (h) {
        h->icona = type != IMAGE_CURSOR;
        if (type == IMAGE_CURSOR) {
            QByteArray byte;
            // The bytes are read a second time because the decoded picture does not carry the hot
            // spot through LeggiImmagine. For pictures that are not cursor files, the centre set
            // by NuovaIcona remains.
            if (!(fuLoad & LR_LOADFROMFILE)) byte = ByteRisorsa(TipoImmagine::Cursore, name);
            else if (!IS_INTRESOURCE(name)) {
                QFile f(InQString(CString(name)));
                if (f.open(QIODevice::ReadOnly)) byte = f.readAll();
            }
            QPoint punto;
            QSize dimensione;
            // The file's hot spot, moved with the picture when it was resized.
            if (PuntoCaldoCursore(byte, cx, punto, dimensione) && dimensione.width() > 0 && dimensione.height() > 0) {
                // A point at x 10 in a picture 32 wide, loaded at 48, moves to 10 * 48 / 32 = 15.
                // The division drops fractions.
                h->puntoX = static_cast<DWORD>(punto.x() * img.width() / std::max(originale.width(), 1));
                h->puntoY = static_cast<DWORD>(punto.y() * img.height() / std::max(originale.height(), 1));
            }
        }
        // A path names no resource, so icons from files have no large picture. The size passed is
        // the final one, so the large picture is twice what is drawn.
        if (!(fuLoad & LR_LOADFROMFILE))
            h->doppia = Binarizza(DoppiaDaRisorsa(type == IMAGE_CURSOR ? TipoImmagine::Cursore : TipoImmagine::Icona, name,
                                                  img.width(), img.height()));
    }
    return h;
}

HICON CreateIconIndirect(PICONINFO piconinfo)
{
    if (!piconinfo || !piconinfo->hbmMask) return nullptr;
    QImage maschera = ImmagineDaBitmap(piconinfo->hbmMask);
    if (maschera.isNull()) return nullptr;
    QImage colori;
    if (piconinfo->hbmColor) {
        colori = ImmagineDaBitmap(piconinfo->hbmColor);
    } else {
        // Monochrome: the AND mask above, the XOR picture below.
        const int alto = maschera.height() / 2;
        // A 32 x 64 mask gives two 32 x 32 halves. A mask one pixel high has no lower half and is
        // refused.
        if (alto <= 0) return nullptr;
        // The lower half must be copied first, because the next line replaces the mask with its
        // upper half.
        colori = maschera.copy(0, alto, maschera.width(), alto);
        maschera = maschera.copy(0, 0, maschera.width(), alto);
    }
    if (colori.isNull()) return nullptr;
    QImage img = colori.convertToFormat(QImage::Format_ARGB32);
    const QImage m = maschera.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* r = reinterpret_cast<QRgb*>(img.scanLine(y));
        const auto* rm = y < m.height() ? reinterpret_cast<const QRgb*>(m.constScanLine(y)) : nullptr;
        for (int x = 0; x < img.width(); ++x) {
            // The icon takes the colour bitmap's size. Pixels beyond the edge of a smaller mask
            // count as opaque.
            const bool trasparente = rm && x < m.width() && (rm[x] & 0xFFFFFF) == 0xFFFFFF;
            r[x] = trasparente ? 0u : (r[x] | 0xFF000000u);
        }
    }
    HICON h = NuovaIcona(img, false);
    if (h) {
        h->icona = piconinfo->fIcon != FALSE;
        if (!h->icona) {
            h->puntoX = piconinfo->xHotspot;
            h->puntoY = piconinfo->yHotspot;
        }
    }
    return h;
}

BOOL GetIconInfo(HICON hIcon, PICONINFO piconinfo)
{
    if (!IconaValida(hIcon) || !piconinfo) return FALSE;
    QImage maschera, colori;
    // A system cursor has no picture, so both bitmaps come out null and the call returns FALSE,
    // with the other fields already filled in.
    Scomponi(hIcon->immagine, maschera, colori);
    piconinfo->fIcon = hIcon->icona ? TRUE : FALSE;
    piconinfo->xHotspot = hIcon->puntoX;
    piconinfo->yHotspot = hIcon->puntoY;
    piconinfo->hbmMask = BitmapDa(maschera);
    piconinfo->hbmColor = BitmapDa(colori);
    return piconinfo->hbmMask && piconinfo->hbmColor;
}

HICON CopyIcon(HICON hIcon)
{
    if (!IconaValida(hIcon)) return nullptr;
    // The copy is not shared even when the source is, so it needs its own DestroyIcon. A system
    // cursor has no picture to copy and gives null.
    HICON h = NuovaIcona(hIcon->immagine, false);
    if (h) {
        h->icona = hIcon->icona;
        h->doppia = hIcon->doppia;
        h->puntoX = hIcon->puntoX;
        h->puntoY = hIcon->puntoY;
    }
    return h;
}

BOOL DestroyIcon(HICON hIcon)
{
    if (!IconaValida(hIcon)) return FALSE;
    // Reported as success although nothing is freed, because other callers may hold the same
    // handle.
    if (hIcon->condivisa) return TRUE;
    Vive().erase(hIcon);
    delete hIcon;
    return TRUE;
}

BOOL DisegnaTrasparente(CDC* pDC, int x, int y, const QImage& immagine)
{
    if (!pDC || immagine.isNull()) return FALSE;
    QImage maschera, colori;
    Scomponi(immagine, maschera, colori);
    // A fully opaque picture needs one plain copy instead of the two blits, so the mask is
    // searched only until its first white pixel.
    bool trasparenze = false;
    for (int r = 0; r < maschera.height() && !trasparenze; ++r) {
        const auto* m = reinterpret_cast<const QRgb*>(maschera.constScanLine(r));
        for (int c = 0; c < maschera.width(); ++c)
            if (m[c] & 0xFFFFFF) {
                trasparenze = true;
                break;
            }
    }
    CBitmap bmMaschera, bmColori;
    if (!bmColori.Attach(BitmapDa(colori))) return FALSE;
    CDC memoria;
    if (!memoria.CreateCompatibleDC(pDC)) return FALSE;
    BOOL ok = TRUE;
    CBitmap* prima = nullptr;
    if (trasparenze) {
        if (!bmMaschera.Attach(BitmapDa(maschera))) return FALSE;
        prima = memoria.SelectObject(&bmMaschera);
        // Where the mask is white the destination is kept, and where it is black it becomes 0. The
        // OR below then adds black to the former, changing nothing, and the icon's colour to the
        // latter. The order matters: colours drawn first would be erased by the AND.
        ok = pDC->BitBlt(x, y, maschera.width(), maschera.height(), &memoria, 0, 0, SRCAND);
        memoria.SelectObject(&bmColori);
        // The blit stands before "&& ok" so that it runs even if the first one failed.
        ok = pDC->BitBlt(x, y, colori.width(), colori.height(), &memoria, 0, 0, SRCPAINT) && ok;
    } else {
        prima = memoria.SelectObject(&bmColori);
        ok = pDC->BitBlt(x, y, colori.width(), colori.height(), &memoria, 0, 0, SRCCOPY);
    }
    // The earlier bitmap goes back before the context and the bitmaps are destroyed, since GDI
    // does not expect a bitmap to be deleted while selected.
    memoria.SelectObject(prima);
    return ok;
}

// Size 0 with DI_DEFAULTSIZE draws at 32 x 32 whatever the picture's size.
BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon) { return DrawIconEx(hDC, x, y, hIcon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE); }

BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT, HBRUSH hbrFlickerFreeDraw, UINT diFlags)
{
    CDC* dc = CDC::FromHandle(hdc);
    if (!dc || !IconaValida(hIcon) || cxWidth < 0 || cyWidth < 0) return FALSE;
    int cx = cxWidth, cy = cyWidth;
    if (cx == 0) cx = (diFlags & DI_DEFAULTSIZE) ? kLatoStandard : hIcon->immagine.width();
    if (cy == 0) cy = (diFlags & DI_DEFAULTSIZE) ? kLatoStandard : hIcon->immagine.height();
    const QImage img = Dimensiona(hIcon->immagine, cx, cy);
    // The cell is filled before drawing, so the brush shows through the transparent pixels.
    if (hbrFlickerFreeDraw) {
        const RECT cella{xLeft, yTop, xLeft + cx, yTop + cy};
        dc->FillRect(&cella, hbrFlickerFreeDraw);
    }
    // DI_NORMAL is two bits, mask and image, so both must be present for a transparent drawing.
    // With neither, the call fails after any fill.
    if ((diFlags & DI_NORMAL) == DI_NORMAL) return DisegnaTrasparente(dc, xLeft, yTop, img);
    if (!(diFlags & DI_NORMAL)) return FALSE;
    // Only one of the two bitmaps, copied as it is.
    QImage maschera, colori;
    Scomponi(img, maschera, colori);
    CBitmap b;
    // With no transparency applied, the transparent pixels appear white in the mask and black in
    // the colours.
    if (!b.Attach(BitmapDa((diFlags & DI_MASK) ? maschera : colori))) return FALSE;
    CDC memoria;
    if (!memoria.CreateCompatibleDC(dc)) return FALSE;
    CBitmap* prima = memoria.SelectObject(&b);
    const BOOL ok = dc->BitBlt(xLeft, yTop, cx, cy, &memoria, 0, 0, SRCCOPY);
    memoria.SelectObject(prima);
    return ok;
}
