// Image lists and the windows made over widgets of other windows.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include <QImage>

#include "platform/ui/CImageList.h"
#include "platform/ui/Icone.h"
#include "platform/ui/detail/Controlli.h"
#include "platform/ui/detail/IconeQt.h"
#include "platform/resources/Risorse.h"
#include "platform/ui/detail/Cornici.h"

namespace {

// Keeps image lists as vectors of ARGB pictures and finds them by handle through one map shared by
// the process. Create gives a list its handle and enters it in the map; DeleteImageList, also run
// by the destructor, takes it out. The Add forms and the creation from a resource all meet in
// AggiungiImmagine, which cuts strips into single pictures, and Draw puts one picture on a device
// context. A parallel vector holds double-size pictures for dense screens and must keep the same
// indexes. AvvolgiWidget, apart from the lists, gives a window handle to a widget that already
// exists.
std::unordered_map<HIMAGELIST, CImageList*>& Liste()
{
    static std::unordered_map<HIMAGELIST, CImageList*> liste;
    return liste;
}

// Starts at 1 so that the first handle is not null, and grows with each creation so that a stale
// handle does not find a newer list.
int g_prossima = 1;

// Makes the pixels of the mask colour transparent. The comparison leaves alpha out, and a match
// becomes 0, which is fully transparent black. CLR_NONE and CLR_DEFAULT mean no colour key, so the
// picture is just converted.
QImage ConMaschera(const QImage& sorgente, COLORREF maschera)
{
    QImage img = sorgente.convertToFormat(QImage::Format_ARGB32);
    if (maschera == CLR_NONE || maschera == CLR_DEFAULT) return img;
    const QRgb chiave = qRgb(GetRValue(maschera), GetGValue(maschera), GetBValue(maschera));
    for (int y = 0; y < img.height(); ++y) {
        auto* riga = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((riga[x] & 0xFFFFFF) == (chiave & 0xFFFFFF)) riga[x] = 0;
    }
    return img;
}

} // namespace

CImageList* ListaDaHandle(HIMAGELIST h)
{
    auto it = Liste().find(h);
    return it == Liste().end() ? nullptr : it->second;
}

CImageList* CImageList::FromHandle(HIMAGELIST h) { return ListaDaHandle(h); }

// The vector itself holds the normal pictures, and doppie runs beside it index by index.
struct CImageList::Immagini : std::vector<QImage>
{
    // The double-size picture of each index for dense screens; null where there is none.
    std::vector<QImage> doppie;
    // Needed after each append: it adds null entries so that doppie can be indexed like the normal
    // pictures.
    void Allinea() { doppie.resize(size()); }
};

// m_immagini is a reference to the object that m_pImmagini owns, so the pointer has to be
// initialised first.
CImageList::CImageList() : m_pImmagini(std::make_unique<Immagini>()), m_immagini(*m_pImmagini) {}

CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT, int nInitial, int)
{
    // Checked before the old list is dropped, so a wrong size leaves the current pictures and
    // handle in place.
    if (cx <= 0 || cy <= 0) return FALSE;
    DeleteImageList();
    m_cx = cx;
    m_cy = cy;
    m_immagini.reserve(static_cast<size_t>(std::max(nInitial, 0)));
    m_hImageList = reinterpret_cast<HIMAGELIST>(static_cast<ULONG_PTR>(g_prossima++));
    Liste()[m_hImageList] = this;
    return TRUE;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList) return FALSE;
    // The map entry goes while the handle is still known; afterwards ListaDaHandle answers null
    // for it.
    Liste().erase(m_hImageList);
    m_hImageList = nullptr;
    m_immagini.clear();
    m_immagini.doppie.clear();
    return TRUE;
}

int CImageList::GetImageCount() const { return static_cast<int>(m_immagini.size()); }

BOOL CImageList::GetIconSize(int& cx, int& cy) const
{
    cx = m_cx;
    cy = m_cy;
    return m_hImageList != nullptr;
}

// Returns the index of the first picture added, or -1 with no handle or no picture. With m_cx at
// 16, a strip 70 wide gives 4 pictures and the last 6 columns are dropped; one 10 wide still gives
// 1.
int CImageList::AggiungiImmagine(const QImage& immagine, COLORREF maschera)
{
    if (!m_hImageList || immagine.isNull()) return -1;
    const int primo = static_cast<int>(m_immagini.size());
    // A strip wider than one picture gives one picture per width.
    const int n = std::max(1, immagine.width() / m_cx);
    for (int i = 0; i < n; ++i)
        m_immagini.push_back(ConMaschera(immagine.copy(i * m_cx, 0, m_cx, m_cy), maschera));
    m_immagini.Allinea();
    return primo;
}

QImage CImageList::Immagine2x(int indice) const
{
    if (indice < 0 || indice >= static_cast<int>(m_immagini.doppie.size())) return QImage();
    return m_immagini.doppie[static_cast<size_t>(indice)];
}

QImage CImageList::Immagine(int indice) const
{
    if (indice < 0 || indice >= static_cast<int>(m_immagini.size())) return QImage();
    return m_immagini[static_cast<size_t>(indice)];
}

BOOL CImageList::Remove(int nImage)
{
    // -1 empties the list but keeps its handle and picture size.
    if (nImage == -1) {
        m_immagini.clear();
        m_immagini.doppie.clear();
        return TRUE;
    }
    if (nImage < 0 || nImage >= static_cast<int>(m_immagini.size())) return FALSE;
    m_immagini.erase(m_immagini.begin() + nImage);
    // The double picture goes too, or those after it would belong to the wrong index.
    if (nImage < static_cast<int>(m_immagini.doppie.size())) m_immagini.doppie.erase(m_immagini.doppie.begin() + nImage);
    return TRUE;
}

COLORREF CImageList::SetBkColor(COLORREF cr)
{
    const COLORREF prima = m_sfondo;
    m_sfondo = cr;
    return prima;
}

int CImageList::Add(HICON hIcon)
{
    const QImage img = ImmagineDaIcona(hIcon);
    if (img.isNull()) return -1;
    // One picture, at the list's size whatever the icon's.
    return AggiungiImmagine(img.size() == QSize(m_cx, m_cy) ? img : img.scaled(m_cx, m_cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

namespace ui {

// Builds the window record by hand because no widget has to be created: class, style and id are
// filled in, then the record is registered as live, tied to the widget and added to the parent's
// children. A null widget or a parent no longer valid gives null.
HWND AvvolgiWidget(QWidget* w, const char* classe, HWND genitore, int id)
{
    if (!w || !Valida(genitore)) return nullptr;
    auto* h = new HWND__;
    h->widget = w;
    h->classe = TrovaClasse(classe);
    h->nomeClasse = classe;
    h->stile = WS_CHILD | WS_VISIBLE;
    h->genitore = genitore;
    h->id = id;
    RegistraViva(h);
    AggiungiAlias(w, h);
    genitore->figli.push_back(h);
    return h;
}

} // namespace ui

// ---- with the drawing layer ----

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/detail/BitmapQt.h"
#include "platform/gdi/detail/ContestoDC.h"

#include <QPainter>

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    if (!pbmImage) return -1;
    return AggiungiImmagine(ImmagineDaBitmap(static_cast<HBITMAP>(*pbmImage)), crMask);
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    if (!pbmImage) return -1;
    QImage img = ImmagineDaBitmap(static_cast<HBITMAP>(*pbmImage)).convertToFormat(QImage::Format_ARGB32);
    if (pbmMask) {
        // White in the mask is transparent.
        const QImage m = ImmagineDaBitmap(static_cast<HBITMAP>(*pbmMask)).convertToFormat(QImage::Format_RGB32);
        // Only the area common to picture and mask is tested; pixels outside the mask keep their
        // alpha.
        for (int y = 0; y < std::min(img.height(), m.height()); ++y) {
            auto* r = reinterpret_cast<QRgb*>(img.scanLine(y));
            const auto* rm = reinterpret_cast<const QRgb*>(m.constScanLine(y));
            for (int x = 0; x < std::min(img.width(), m.width()); ++x)
                if ((rm[x] & 0xFFFFFF) == 0xFFFFFF) r[x] = 0;
        }
    }
    return AggiungiImmagine(img);
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    CBitmap b;
    if (!b.LoadBitmap(nBitmapID)) return FALSE;
    const QImage img = ImmagineDaBitmap(static_cast<HBITMAP>(b));
    // The strip's height becomes the picture height and its width over cx the expected count.
    if (img.isNull() || cx <= 0 || !Create(cx, img.height(), ILC_COLOR32 | ILC_MASK, img.width() / cx, nGrow)) return FALSE;
    const int primo = AggiungiImmagine(img, crMask);
    // The resource's double-size strip, when it has one of exactly twice the size.
    QImage doppia;
    const ImmagineRisorsa* r = RisorseProgramma().TrovaImmagine(TipoImmagine::Bitmap, nBitmapID);
    if (primo >= 0 && r && ui::LeggiImmagineRisorsa2x(*r, doppia) && doppia.size() == img.size() * 2) {
        doppia = doppia.convertToFormat(QImage::Format_ARGB32);
        // Works only after AggiungiImmagine has sized doppie. With m_cx 16, the picture at index 2
        // is cut from x 64, 32 pixels wide.
        for (size_t i = static_cast<size_t>(primo); i < m_immagini.size(); ++i)
            m_immagini.doppie[i] = ConMaschera(doppia.copy(static_cast<int>(i - static_cast<size_t>(primo)) * 2 * m_cx, 0, 2 * m_cx, 2 * m_cy), crMask);
    }
    return TRUE;
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap*)
{
    if (!pbmImage || nImage < 0 || nImage >= static_cast<int>(m_immagini.size())) return FALSE;
    const QImage img = ImmagineDaBitmap(static_cast<HBITMAP>(*pbmImage));
    if (img.isNull()) return FALSE;
    m_immagini[static_cast<size_t>(nImage)] = img.copy(0, 0, m_cx, m_cy).convertToFormat(QImage::Format_ARGB32);
    // The old double picture would show the replaced image on a dense screen, so it is dropped.
    if (nImage < static_cast<int>(m_immagini.doppie.size())) m_immagini.doppie[static_cast<size_t>(nImage)] = QImage();
    return TRUE;
}

// Chooses among four ways: the mask alone, a direct painter on a Qt device, transparent drawing
// through the masks, or the picture laid over a background colour. An index outside the list draws
// nothing and returns FALSE.
BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    if (!pDC || nImage < 0 || nImage >= static_cast<int>(m_immagini.size())) return FALSE;
    const QImage& immagine = m_immagini[static_cast<size_t>(nImage)];
    if (nStyle & ILD_MASK) {
        // The mask alone: black where the picture is, white around it.
        QImage maschera(immagine.size(), QImage::Format_RGB32);
        for (int y = 0; y < immagine.height(); ++y)
            for (int x = 0; x < immagine.width(); ++x)
                maschera.setPixel(x, y, qAlpha(immagine.pixel(x, y)) >= 128 ? 0xFF000000u : 0xFFFFFFFFu);
        return DisegnaTrasparente(pDC, pt.x, pt.y, maschera);
    }
    // Transparent drawing leaves the destination where the mask is; with a background colour the
    // masked pixels take that colour.
    const bool trasparente = (nStyle & ILD_TRANSPARENT) || m_sfondo == CLR_NONE;
    // A device drawn through Qt (a picture at a scaled screen's pixels) cannot be read back for the
    // mask: the picture goes on with its transparency, the double-size one where the device has the pixels.
    gdi::ContestoDC* c = pDC->Contesto();
    if (trasparente && c && !c->immagine && !c->dib && c->dispositivo) {
        // Nothing to draw on counts as success.
        if (!c->PuoDisegnare()) return TRUE;
        POINT d = pt;
        // The painter here takes device coordinates, while DisegnaTrasparente is given the logical
        // point.
        pDC->LPtoDP(&d);
        const QImage doppia = Immagine2x(nImage);
        const bool fine = !doppia.isNull() && c->dispositivo->devicePixelRatioF() > 1.0;
        QPainter* p = c->Pittore(R2_COPYPEN);
        if (!p) return FALSE;
        const QRect dove(d.x, d.y, m_cx, m_cy);
        // The target stays m_cx by m_cy, so the double picture is squeezed into the same area and
        // its extra detail lands on the device's finer pixels.
        p->drawImage(dove, fine ? doppia : immagine);
        c->Segna(dove);
        return TRUE;
    }
    if (trasparente) return DisegnaTrasparente(pDC, pt.x, pt.y, immagine);
    const COLORREF sfondo = m_sfondo == CLR_DEFAULT ? RGB(255, 255, 255) : m_sfondo;
    // The picture is laid over a filled square, so its transparent pixels show the background
    // colour and the whole square is then drawn opaque.
    QImage composta(m_cx, m_cy, QImage::Format_RGB32);
    composta.fill(QColor(GetRValue(sfondo), GetGValue(sfondo), GetBValue(sfondo)));
    {
        QPainter p(&composta);
        p.drawImage(0, 0, immagine);
    }
    return DisegnaTrasparente(pDC, pt.x, pt.y, composta);
}
