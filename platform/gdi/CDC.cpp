// CDC: creation, handles, objects, state, map modes and clipping; the window DCs.
#include "platform/gdi/CDC.h"
#include "platform/gdi/SostitutoNero.h"

#include <QImage>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <vector>
#include <mutex>

#include "platform/gdi/GdiApi.h"
#include "platform/gdi/OggettiPermanenti.h"
#include "platform/gdi/detail/ContestoDC.h"

using namespace gdi;

namespace {

int Complessita(const QRegion& r)
{
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

std::mutex g_mutexFinestre;
ApriDCFinestra g_apri;
ChiudiDCFinestra g_chiudi;
MostraDCFinestra g_mostra;
// The window DCs open outside painting, in the order they were opened (user-interface thread).
std::vector<CDC*> g_dcFinestreAperte;

} // namespace

CDC::CDC() = default;

CDC::~CDC()
{
    if (m_possiede && m_contesto) DeleteDC();
}

void CDC::Collega(std::shared_ptr<ContestoDC> contesto, bool possiede)
{
    m_contesto = std::move(contesto);
    m_hDC = m_hAttribDC = m_contesto ? m_contesto->handle : nullptr;
    m_possiede = possiede;
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    if (m_contesto) return FALSE;
    auto c = std::make_shared<ContestoDC>(TipoContesto::Memoria);
    if (dc && dc->m_contesto) {
        c->dpiX = dc->m_contesto->dpiX;
        c->dpiY = dc->m_contesto->dpiY;
    }
    c->s.hBitmap = BitmapStock();
    c->s.bitmap = TrovaDi<Bitmap>(c->s.hBitmap);
    c->ImpostaSuperficie();
    RegistraDC(c);
    Collega(c, true);
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    if (!m_contesto) return FALSE;
    std::shared_ptr<ContestoDC> c = m_contesto;
    if (m_hDC) EliminaDC(m_hDC);
    c->ChiudiPittore();
    if (c->s.bitmap && c->s.bitmap->selezionataIn == c.get()) c->s.bitmap->selezionataIn = nullptr;
    c->s = StatoDC{};
    c->salvati.clear();
    c->immagine = nullptr;
    c->bitsImmagine = nullptr;
    c->dib = nullptr;
    c->dispositivo = nullptr;
    c->disegna = false;
    c->StatoCambiato();
    m_contesto.reset();
    m_hDC = m_hAttribDC = nullptr;
    m_possiede = false;
    return TRUE;
}

BOOL CDC::Attach(HDC dc)
{
    if (m_contesto) return FALSE;
    auto c = TrovaDC(dc);
    if (!c) return FALSE;
    Collega(c, true);
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_contesto.reset();
    m_hDC = m_hAttribDC = nullptr;
    m_possiede = false;
    return h;
}

CDC* CDC::FromHandle(HDC dc) { return InvolucroDC(dc); }

BOOL CDC::CreaSuImmagine(QImage* immagine, int dpi)
{
    if (m_contesto || !immagine || immagine->isNull()) return FALSE;
    auto c = std::make_shared<ContestoDC>(TipoContesto::Immagine);
    const QImage::Format f = immagine->format();
    if (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied) {
        c->immagine = immagine;
        c->bitsImmagine = immagine->bits();
        c->bplImmagine = immagine->bytesPerLine();
    } else {
        c->dispositivo = immagine; // drawn through Qt, without raster operations
    }
    c->larghezza = immagine->width();
    c->altezza = immagine->height();
    c->dpiX = c->dpiY = dpi > 0 ? dpi : 96;
    RegistraDC(c);
    Collega(c, true);
    return TRUE;
}

BOOL CDC::CreaSuDispositivo(QPaintDevice* dispositivo)
{
    if (m_contesto || !dispositivo) return FALSE;
    auto c = std::make_shared<ContestoDC>(TipoContesto::Dispositivo);
    c->dispositivo = dispositivo;
    // Drawn through Qt, in the device's own units: a scaled picture counts its logical pixels.
    const bool figura = dispositivo->devType() == QInternal::Image || dispositivo->devType() == QInternal::Pixmap;
    const qreal scala = figura && dispositivo->devicePixelRatioF() > 0 ? dispositivo->devicePixelRatioF() : 1.0;
    c->larghezza = static_cast<int>(dispositivo->width() / scala);
    c->altezza = static_cast<int>(dispositivo->height() / scala);
    c->dpiX = dispositivo->logicalDpiX() > 0 ? dispositivo->logicalDpiX() : 96;
    c->dpiY = dispositivo->logicalDpiY() > 0 ? dispositivo->logicalDpiY() : 96;
    RegistraDC(c);
    Collega(c, true);
    return TRUE;
}

BOOL CDC::CreaSchermo()
{
    if (m_contesto) return FALSE;
    auto c = std::make_shared<ContestoDC>(TipoContesto::Schermo);
    c->disegna = false;
    c->larghezza = 1920;
    c->altezza = 1080;
    RegistraDC(c);
    Collega(c, true);
    return TRUE;
}

BOOL CDC::IsPrinting() const { return m_contesto && m_contesto->stampa; }

void CDC::ImpostaRegistro(std::vector<RecordDC>* registro)
{
    if (m_contesto) m_contesto->registro = registro;
}

COLORREF ImpostaSostitutoNero(CDC* dc, COLORREF sostituto)
{
    gdi::ContestoDC* c = dc ? dc->Contesto() : nullptr;
    if (!c) return CLR_INVALID;
    const COLORREF prima = c->sostitutoNero;
    // Black mapped to black is no substitution: the fast paths stay open.
    c->sostitutoNero = sostituto == 0 ? CLR_INVALID : sostituto;
    // Colours resolved once per state (the pen's colour of the line pass, the painter's pen).
    c->StatoCambiato();
    return prima;
}

std::vector<std::pair<COLORREF, COLORREF>> ImpostaSostitutiColore(CDC* dc, const std::vector<std::pair<COLORREF, COLORREF>>& tabella)
{
    gdi::ContestoDC* c = dc ? dc->Contesto() : nullptr;
    if (!c) return {};
    std::vector<std::pair<COLORREF, COLORREF>> prima;
    for (const auto& [da, a] : c->sostituti) prima.emplace_back(RGB(qRed(da), qGreen(da), qBlue(da)), RGB(qRed(a), qGreen(a), qBlue(a)));
    c->sostituti.clear();
    for (const auto& [da, a] : tabella)
        if ((da & 0x00FFFFFFu) != (a & 0x00FFFFFFu))
            c->sostituti.emplace_back(qRgb(GetRValue(da), GetGValue(da), GetBValue(da)), qRgb(GetRValue(a), GetGValue(a), GetBValue(a)));
    c->StatoCambiato();
    return prima;
}

// ---- objects ----

HGDIOBJ CDC::SelectObject(HGDIOBJ object)
{
    ContestoDC* c = m_contesto.get();
    if (!c || !object) return nullptr;
    const uint64_t eliminazioni = ContaEliminazioni();
    if (object == c->s.hPenna && c->PennaVistaViva(eliminazioni)) return object;
    if (object == c->hPennaTolta && c->pennaTolta && c->eliminazioniPennaTolta == eliminazioni) {
        StatoDC& st = c->s;
        const HGDIOBJ precedente = st.hPenna;
        const bool viva = c->PennaVistaViva(eliminazioni);
        std::swap(st.hPenna, c->hPennaTolta);
        st.penna.swap(c->pennaTolta);
        if (!viva) {
            c->hPennaTolta = nullptr;
            c->pennaTolta.reset();
        }
        c->hPennaVista = st.hPenna;
        c->eliminazioniPennaVista = eliminazioni;
        ++c->versione; // the font stays valid: a pen does not change it
        return precedente;
    }
    if (object == c->s.hFont && c->FontVistoVivo(eliminazioni)) return object;
    if (object == c->hFontTolto && c->fontTolto && c->eliminazioniFontTolto == eliminazioni) {
        StatoDC& st = c->s;
        const HGDIOBJ precedente = st.hFont;
        const bool viva = c->FontVistoVivo(eliminazioni);
        std::swap(st.hFont, c->hFontTolto);
        st.font.swap(c->fontTolto);
        if (!viva) {
            c->hFontTolto = nullptr;
            c->fontTolto.reset();
        }
        c->hFontVisto = st.hFont;
        c->eliminazioniFontVisto = eliminazioni;
        c->FontScambiato();
        return precedente;
    }
    auto o = Trova(object);
    if (!o) return nullptr;
    StatoDC& s = c->s;
    HGDIOBJ precedente = nullptr;
    switch (o->tipo) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        precedente = s.hPenna;
        if (c->PennaVistaViva(eliminazioni)) {
            c->hPennaTolta = s.hPenna;
            c->pennaTolta = std::move(s.penna);
            c->eliminazioniPennaTolta = eliminazioni;
        } else {
            c->hPennaTolta = nullptr;
            c->pennaTolta.reset();
        }
        s.hPenna = static_cast<HPEN>(object);
        s.penna = std::static_pointer_cast<Penna>(std::move(o));
        c->hPennaVista = s.hPenna;
        c->eliminazioniPennaVista = eliminazioni;
        break;
    case OBJ_BRUSH:
        precedente = s.hPennello;
        s.hPennello = static_cast<HBRUSH>(object);
        s.pennello = std::static_pointer_cast<Pennello>(o);
        break;
    case OBJ_FONT:
        precedente = s.hFont;
        if (c->FontVistoVivo(eliminazioni)) {
            c->hFontTolto = s.hFont;
            c->fontTolto = std::move(s.font);
            c->eliminazioniFontTolto = eliminazioni;
        } else {
            c->hFontTolto = nullptr;
            c->fontTolto.reset();
        }
        s.hFont = static_cast<HFONT>(object);
        s.font = std::static_pointer_cast<Font>(o);
        c->hFontVisto = s.hFont;
        c->eliminazioniFontVisto = eliminazioni;
        break;
    case OBJ_BITMAP: {
        if (c->tipo != TipoContesto::Memoria) return nullptr;
        auto b = std::static_pointer_cast<Bitmap>(o);
        // A bitmap sits in one memory DC at a time.
        if (!b->condivisa && b->selezionataIn && b->selezionataIn != c) return nullptr;
        precedente = s.hBitmap;
        if (s.bitmap && s.bitmap->selezionataIn == c) s.bitmap->selezionataIn = nullptr;
        s.hBitmap = static_cast<HBITMAP>(object);
        s.bitmap = b;
        if (!b->condivisa) b->selezionataIn = c;
        c->ImpostaSuperficie();
        break;
    }
    case OBJ_REGION: {
        CRgn* r = CRgn::FromHandle(static_cast<HRGN>(object));
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(r)));
    }
    default: return nullptr;
    }
    c->StatoCambiato();
    return precedente;
}

CPen* CDC::SelectObject(CPen* pen) { return pen ? CPen::FromHandle(static_cast<HPEN>(SelectObject(pen->m_hObject))) : nullptr; }
CBrush* CDC::SelectObject(CBrush* brush) { return brush ? CBrush::FromHandle(static_cast<HBRUSH>(SelectObject(brush->m_hObject))) : nullptr; }
CFont* CDC::SelectObject(CFont* font) { return font ? CFont::FromHandle(static_cast<HFONT>(SelectObject(font->m_hObject))) : nullptr; }
CBitmap* CDC::SelectObject(CBitmap* bitmap) { return bitmap ? CBitmap::FromHandle(static_cast<HBITMAP>(SelectObject(bitmap->m_hObject))) : nullptr; }
int CDC::SelectObject(CRgn* region) { return SelectClipRgn(region); }
CGdiObject* CDC::SelectObject(CGdiObject* object) { return object ? CGdiObject::FromHandle(SelectObject(object->m_hObject)) : nullptr; }
CGdiObject* CDC::SelectStockObject(int index) { return CGdiObject::FromHandle(SelectObject(::GetStockObject(index))); }

CPalette* CDC::SelectPalette(CPalette* palette, BOOL)
{
    ContestoDC* c = m_contesto.get();
    if (!c || !palette) return nullptr;
    auto p = TrovaDi<Palette>(palette->m_hObject);
    if (!p) return nullptr;
    HPALETTE precedente = c->s.hPalette;
    c->s.hPalette = static_cast<HPALETTE>(palette->m_hObject);
    c->s.palette = p;
    c->StatoCambiato();
    return CPalette::FromHandle(precedente);
}

UINT CDC::RealizePalette() { return m_contesto && m_contesto->s.palette ? static_cast<UINT>(m_contesto->s.palette->voci.size()) : 0; }

CPen* CDC::GetCurrentPen() const { return m_contesto ? CPen::FromHandle(m_contesto->s.hPenna) : nullptr; }
CBrush* CDC::GetCurrentBrush() const { return m_contesto ? CBrush::FromHandle(m_contesto->s.hPennello) : nullptr; }
CFont* CDC::GetCurrentFont() const { return m_contesto ? CFont::FromHandle(m_contesto->s.hFont) : nullptr; }
CBitmap* CDC::GetCurrentBitmap() const { return m_contesto ? CBitmap::FromHandle(m_contesto->s.hBitmap) : nullptr; }
CPalette* CDC::GetCurrentPalette() const { return m_contesto ? CPalette::FromHandle(m_contesto->s.hPalette) : nullptr; }

bool CDC::PennaSelezionata(LOGPEN& penna) const
{
    if (!m_contesto || !m_contesto->s.penna) return false;
    penna = LogPenDi(*m_contesto->s.penna);
    return true;
}

HGDIOBJ CDC::GetCurrentObject(UINT type) const
{
    if (!m_contesto) return nullptr;
    const StatoDC& s = m_contesto->s;
    switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return s.hPenna;
    case OBJ_BRUSH: return s.hPennello;
    case OBJ_FONT: return s.hFont;
    case OBJ_BITMAP: return s.hBitmap;
    case OBJ_PAL: return s.hPalette;
    default: return nullptr;
    }
}

// ---- state ----

int CDC::SaveDC()
{
    if (!m_contesto) return 0;
    m_contesto->salvati.push_back(m_contesto->s);
    return static_cast<int>(m_contesto->salvati.size());
}

BOOL CDC::RestoreDC(int saved)
{
    ContestoDC* c = m_contesto.get();
    if (!c || saved == 0) return FALSE;
    const int n = static_cast<int>(c->salvati.size());
    const int indice = saved < 0 ? n + saved : saved - 1;
    if (indice < 0 || indice >= n) return FALSE;
    std::shared_ptr<Bitmap> prima = c->s.bitmap;
    c->s = c->salvati[static_cast<size_t>(indice)];
    c->salvati.resize(static_cast<size_t>(indice));
    if (c->s.bitmap != prima) {
        if (prima && prima->selezionataIn == c) prima->selezionataIn = nullptr;
        if (c->s.bitmap && !c->s.bitmap->condivisa) c->s.bitmap->selezionataIn = c;
        c->ImpostaSuperficie();
    }
    c->StatoCambiato();
    return TRUE;
}

int CDC::GetDeviceCaps(int index) const
{
    const ContestoDC* c = m_contesto.get();
    if (!c) return 0;
    const bool stampante = c->tipo == TipoContesto::Stampante;
    const bool comeSchermo = c->tipo == TipoContesto::Memoria || c->tipo == TipoContesto::Schermo;
    const int larghezza = comeSchermo ? 1920 : c->larghezza;
    const int altezza = comeSchermo ? 1080 : c->altezza;
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return stampante ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZSIZE: return static_cast<int>(std::lround(larghezza * 25.4 / c->dpiX));
    case VERTSIZE: return static_cast<int>(std::lround(altezza * 25.4 / c->dpiY));
    case HORZRES: return larghezza;
    case VERTRES: return altezza;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case CURVECAPS: return 0x1FF;
    case LINECAPS: return 0xFE;
    case POLYGONALCAPS: return 0xFF;
    case TEXTCAPS: return 0x7807;
    case CLIPCAPS: return 1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX: return c->dpiX;
    case LOGPIXELSY: return c->dpiY;
    case SIZEPALETTE: return 0;
    case NUMRESERVED: return 20;
    case COLORRES: return 24;
    case PHYSICALWIDTH: return stampante ? c->cartaL : 0;
    case PHYSICALHEIGHT: return stampante ? c->cartaA : 0;
    case PHYSICALOFFSETX: return stampante ? c->margineX : 0;
    case PHYSICALOFFSETY: return stampante ? c->margineY : 0;
    default: return 0;
    }
}

#define VANTREL_IMPOSTA(campo, valore)              \
    ContestoDC* c = m_contesto.get();               \
    if (!c) return {};                              \
    auto precedente = c->s.campo;                   \
    c->s.campo = valore;                            \
    c->StatoCambiato();                             \
    return precedente

COLORREF CDC::SetBkColor(COLORREF color) { VANTREL_IMPOSTA(coloreSfondo, color); }
COLORREF CDC::GetBkColor() const { return m_contesto ? m_contesto->s.coloreSfondo : CLR_INVALID; }
int CDC::SetBkMode(int mode)
{
    if (mode != OPAQUE && mode != TRANSPARENT) return 0;
    VANTREL_IMPOSTA(modoSfondo, mode);
}
int CDC::GetBkMode() const { return m_contesto ? m_contesto->s.modoSfondo : 0; }
COLORREF CDC::SetTextColor(COLORREF color) { VANTREL_IMPOSTA(coloreTesto, color); }
COLORREF CDC::GetTextColor() const { return m_contesto ? m_contesto->s.coloreTesto : CLR_INVALID; }
UINT CDC::SetTextAlign(UINT flags)
{
    if (!m_contesto) return GDI_ERROR;
    VANTREL_IMPOSTA(allineamento, flags & TA_MASK);
}
UINT CDC::GetTextAlign() const { return m_contesto ? m_contesto->s.allineamento : GDI_ERROR; }
int CDC::SetROP2(int mode)
{
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    VANTREL_IMPOSTA(rop2, mode);
}
int CDC::GetROP2() const { return m_contesto ? m_contesto->s.rop2 : 0; }
int CDC::SetPolyFillMode(int mode)
{
    if (mode != ALTERNATE && mode != WINDING) return 0;
    VANTREL_IMPOSTA(riempimento, mode);
}
int CDC::GetPolyFillMode() const { return m_contesto ? m_contesto->s.riempimento : 0; }
int CDC::SetStretchBltMode(int mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    VANTREL_IMPOSTA(stretch, mode);
}
int CDC::GetStretchBltMode() const { return m_contesto ? m_contesto->s.stretch : 0; }
int CDC::SetArcDirection(int direction)
{
    if (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE) return 0;
    VANTREL_IMPOSTA(direzioneArco, direction);
}
int CDC::GetArcDirection() const { return m_contesto ? m_contesto->s.direzioneArco : 0; }
CPoint CDC::SetBrushOrg(int x, int y) { VANTREL_IMPOSTA(orgPennello, (POINT{x, y})); }
CPoint CDC::GetBrushOrg() const { return m_contesto ? CPoint(m_contesto->s.orgPennello) : CPoint(); }
int CDC::SetTextCharacterExtra(int extra) { VANTREL_IMPOSTA(spaziatura, extra); }
int CDC::GetTextCharacterExtra() const { return m_contesto ? m_contesto->s.spaziatura : 0; }

// ---- map modes ----

int CDC::SetMapMode(int mode)
{
    ContestoDC* c = m_contesto.get();
    if (!c || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    const int precedente = c->s.modoMappa;
    c->s.modoMappa = mode;
    c->AggiornaMappa();
    return precedente;
}
int CDC::GetMapMode() const { return m_contesto ? m_contesto->s.modoMappa : 0; }
CPoint CDC::SetWindowOrg(int x, int y) { VANTREL_IMPOSTA(orgFinestra, (POINT{x, y})); }
CPoint CDC::GetWindowOrg() const { return m_contesto ? CPoint(m_contesto->s.orgFinestra) : CPoint(); }
CPoint CDC::SetViewportOrg(int x, int y) { VANTREL_IMPOSTA(orgViewport, (POINT{x, y})); }
CPoint CDC::GetViewportOrg() const { return m_contesto ? CPoint(m_contesto->s.orgViewport) : CPoint(); }
CSize CDC::GetWindowExt() const { return m_contesto ? CSize(m_contesto->s.estFinestra) : CSize(); }
CSize CDC::GetViewportExt() const { return m_contesto ? CSize(m_contesto->s.estViewport) : CSize(); }

CSize CDC::SetWindowExt(int cx, int cy)
{
    ContestoDC* c = m_contesto.get();
    if (!c) return CSize();
    const CSize precedente(c->s.estFinestra);
    if (cx == 0 || cy == 0 || (c->s.modoMappa != MM_ISOTROPIC && c->s.modoMappa != MM_ANISOTROPIC)) return precedente;
    c->s.estFinestra = SIZE{cx, cy};
    c->AggiornaMappa();
    return precedente;
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    ContestoDC* c = m_contesto.get();
    if (!c) return CSize();
    const CSize precedente(c->s.estViewport);
    if (cx == 0 || cy == 0 || (c->s.modoMappa != MM_ISOTROPIC && c->s.modoMappa != MM_ANISOTROPIC)) return precedente;
    c->s.estViewport = SIZE{cx, cy};
    c->AggiornaMappa();
    return precedente;
}

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    const CPoint o = GetViewportOrg();
    return SetViewportOrg(o.x + dx, o.y + dy);
}

CPoint CDC::OffsetWindowOrg(int dx, int dy)
{
    const CPoint o = GetWindowOrg();
    return SetWindowOrg(o.x + dx, o.y + dy);
}

namespace {
LONG Scala(LONG v, int num, int den) { return static_cast<LONG>(std::llround(static_cast<double>(v) * num / den)); }
} // namespace

CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    const CSize e = GetViewportExt();
    if (xDenom == 0 || yDenom == 0 || xNum == 0 || yNum == 0) return e;
    return SetViewportExt(Scala(e.cx, xNum, xDenom), Scala(e.cy, yNum, yDenom));
}

CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    const CSize e = GetWindowExt();
    if (xDenom == 0 || yDenom == 0 || xNum == 0 || yNum == 0) return e;
    return SetWindowExt(Scala(e.cx, xNum, xDenom), Scala(e.cy, yNum, yDenom));
}

void CDC::LPtoDP(LPPOINT points, int count) const
{
    if (!m_contesto || !points) return;
    for (int i = 0; i < count; ++i) points[i] = m_contesto->ADispositivo(points[i].x, points[i].y);
}
void CDC::LPtoDP(LPRECT r) const { LPtoDP(reinterpret_cast<LPPOINT>(r), 2); }
void CDC::LPtoDP(LPSIZE s) const
{
    if (!m_contesto || !s) return;
    s->cx = m_contesto->LarghezzaDispositivo(s->cx) * (s->cx < 0 ? -1 : 1);
    s->cy = m_contesto->AltezzaDispositivo(s->cy) * (s->cy < 0 ? -1 : 1);
}
void CDC::DPtoLP(LPPOINT points, int count) const
{
    if (!m_contesto || !points) return;
    for (int i = 0; i < count; ++i) points[i] = m_contesto->ALogico(points[i].x, points[i].y);
}
void CDC::DPtoLP(LPRECT r) const { DPtoLP(reinterpret_cast<LPPOINT>(r), 2); }
void CDC::DPtoLP(LPSIZE s) const
{
    if (!m_contesto || !s) return;
    const ContestoDC& c = *m_contesto;
    if (c.s.modoMappa == MM_TEXT) return;
    s->cx = static_cast<LONG>(std::lround(s->cx / std::fabs(c.ScalaX())));
    s->cy = static_cast<LONG>(std::lround(s->cy / std::fabs(c.ScalaY())));
}

// ---- clipping ----

namespace {
QRect RettangoloDispositivo(const ContestoDC& c, int l, int t, int r, int b)
{
    const POINT a = c.ADispositivo(l, t), z = c.ADispositivo(r, b);
    return QRect(QPoint(std::min(a.x, z.x), std::min(a.y, z.y)), QPoint(std::max(a.x, z.x) - 1, std::max(a.y, z.y) - 1));
}
QRegion ClipAttuale(const ContestoDC& c) { return c.s.conClip ? c.s.clip : QRegion(c.Superficie()); }
} // namespace

int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    ContestoDC* c = m_contesto.get();
    if (!c) return ERROR;
    c->s.clip = ClipAttuale(*c).intersected(RettangoloDispositivo(*c, left, top, right, bottom));
    c->s.conClip = true;
    c->StatoCambiato();
    return Complessita(c->s.clip);
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom)
{
    ContestoDC* c = m_contesto.get();
    if (!c) return ERROR;
    c->s.clip = ClipAttuale(*c).subtracted(RettangoloDispositivo(*c, left, top, right, bottom));
    c->s.conClip = true;
    c->StatoCambiato();
    return Complessita(c->s.clip);
}

int CDC::SelectClipRgn(CRgn* region) { return SelectClipRgn(region, RGN_COPY); }

int CDC::SelectClipRgn(CRgn* region, int mode)
{
    ContestoDC* c = m_contesto.get();
    if (!c) return ERROR;
    auto r = region ? TrovaDi<Regione>(region->m_hObject) : nullptr;
    if (!r) {
        if (mode != RGN_COPY) return ERROR;
        c->s.conClip = false;
        c->s.clip = QRegion();
        c->StatoCambiato();
        return SIMPLEREGION;
    }
    const QRegion attuale = ClipAttuale(*c);
    switch (mode) {
    case RGN_COPY: c->s.clip = r->regione; break;
    case RGN_AND: c->s.clip = attuale.intersected(r->regione); break;
    case RGN_OR: c->s.clip = attuale.united(r->regione); break;
    case RGN_XOR: c->s.clip = attuale.xored(r->regione); break;
    case RGN_DIFF: c->s.clip = attuale.subtracted(r->regione); break;
    default: return ERROR;
    }
    c->s.conClip = true;
    c->StatoCambiato();
    return Complessita(c->s.clip);
}

int CDC::GetClipBox(LPRECT r) const
{
    const ContestoDC* c = m_contesto.get();
    if (!c || !r) return ERROR;
    const QRegion effettiva = ClipAttuale(*c).intersected(c->Superficie());
    const QRect b = effettiva.boundingRect();
    if (effettiva.isEmpty()) {
        *r = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    POINT p[2] = {c->ALogico(b.left(), b.top()), c->ALogico(b.right() + 1, b.bottom() + 1)};
    *r = RECT{std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x), std::max(p[0].y, p[1].y)};
    return Complessita(effettiva);
}

BOOL CDC::PtVisible(int x, int y) const
{
    if (!m_contesto) return FALSE;
    const POINT p = m_contesto->ADispositivo(x, y);
    return ClipAttuale(*m_contesto).intersected(m_contesto->Superficie()).contains(QPoint(p.x, p.y));
}

BOOL CDC::RectVisible(LPCRECT r) const
{
    if (!m_contesto || !r) return FALSE;
    return ClipAttuale(*m_contesto).intersected(m_contesto->Superficie()).intersects(RettangoloDispositivo(*m_contesto, r->left, r->top, r->right, r->bottom));
}

CPoint CDC::GetCurrentPosition() const { return m_contesto ? CPoint(m_contesto->s.posizione) : CPoint(); }

// ---- window DCs ----

void ImpostaGestoreDCFinestra(ApriDCFinestra apri, ChiudiDCFinestra chiudi, MostraDCFinestra mostra)
{
    std::lock_guard lock(g_mutexFinestre);
    g_apri = std::move(apri);
    g_chiudi = std::move(chiudi);
    g_mostra = std::move(mostra);
}

namespace {

bool ApriFinestra(CDC& dc, CWnd* finestra, bool perPaint, RECT* invalida, BOOL* cancella)
{
    ApriDCFinestra apri;
    {
        std::lock_guard lock(g_mutexFinestre);
        apri = g_apri;
    }
    SuperficieFinestra sf;
    if (finestra && apri && apri(finestra, perPaint, sf)) {
        if (sf.immagine) dc.CreaSuImmagine(sf.immagine, sf.dpi);
        else if (sf.dispositivo) dc.CreaSuDispositivo(sf.dispositivo);
        if (invalida) *invalida = sf.invalida;
        if (cancella) *cancella = sf.cancella;
    }
    if (!dc.GetSafeHdc()) dc.CreaSchermo();
    if (dc.Contesto()) dc.Contesto()->finestra = finestra;
    return true;
}

// What the DC drew, taken before it is deleted.
RECT Disegnato(const CDC& dc)
{
    const gdi::ContestoDC* c = dc.Contesto();
    if (!c || c->disegnato.isEmpty()) return RECT{0, 0, 0, 0};
    const QRect& r = c->disegnato;
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void RegistraDCFinestraAperto(CDC* dc, CWnd* finestra)
{
    if (finestra) g_dcFinestreAperte.push_back(dc);
}

void TogliDCFinestraAperto(CDC* dc)
{
    g_dcFinestreAperte.erase(std::remove(g_dcFinestreAperte.begin(), g_dcFinestreAperte.end(), dc),
                             g_dcFinestreAperte.end());
}

void ChiudiFinestra(CWnd* finestra, bool perPaint, const RECT& disegnato)
{
    ChiudiDCFinestra chiudi;
    {
        std::lock_guard lock(g_mutexFinestre);
        chiudi = g_chiudi;
    }
    if (finestra && chiudi) chiudi(finestra, perPaint, disegnato);
}

} // namespace

CPaintDC::CPaintDC(CWnd* finestra) : m_finestra(finestra)
{
    ApriFinestra(*this, finestra, true, &m_ps.rcPaint, &m_ps.fErase);
    m_ps.hdc = m_hDC;
    if (!IsRectEmpty(&m_ps.rcPaint)) IntersectClipRect(&m_ps.rcPaint);
}

CPaintDC::CPaintDC(QImage* immagine)
{
    CreaSuImmagine(immagine);
    if (!m_hDC) CreaSchermo();
    m_ps.hdc = m_hDC;
    if (immagine) m_ps.rcPaint = RECT{0, 0, immagine->width(), immagine->height()};
}

CPaintDC::~CPaintDC()
{
    const RECT disegnato = Disegnato(*this);
    DeleteDC();
    ChiudiFinestra(m_finestra, true, disegnato);
}

CClientDC::CClientDC(CWnd* finestra) : m_finestra(finestra)
{
    ApriFinestra(*this, finestra, false, nullptr, nullptr);
    RegistraDCFinestraAperto(this, finestra);
}

CClientDC::CClientDC(QImage* immagine)
{
    CreaSuImmagine(immagine);
    if (!m_hDC) CreaSchermo();
}

CClientDC::~CClientDC()
{
    TogliDCFinestraAperto(this);
    const RECT disegnato = Disegnato(*this);
    DeleteDC();
    ChiudiFinestra(m_finestra, false, disegnato);
}

CWindowDC::CWindowDC(CWnd* finestra) : m_finestra(finestra)
{
    ApriFinestra(*this, finestra, false, nullptr, nullptr);
    RegistraDCFinestraAperto(this, finestra);
}

CWindowDC::CWindowDC(QImage* immagine)
{
    CreaSuImmagine(immagine);
    if (!m_hDC) CreaSchermo();
}

CWindowDC::~CWindowDC()
{
    TogliDCFinestraAperto(this);
    const RECT disegnato = Disegnato(*this);
    DeleteDC();
    ChiudiFinestra(m_finestra, false, disegnato);
}

BOOL GdiFlush()
{
    MostraDCFinestra mostra;
    {
        std::lock_guard lock(g_mutexFinestre);
        mostra = g_mostra;
    }
    if (!mostra) return TRUE;
    // A copy: showing may paint, and a paint opens and closes DCs of its own.
    const std::vector<CDC*> aperti = g_dcFinestreAperte;
    for (CDC* dc : aperti) {
        if (std::find(g_dcFinestreAperte.begin(), g_dcFinestreAperte.end(), dc) == g_dcFinestreAperte.end()) continue;
        gdi::ContestoDC* c = dc->Contesto();
        if (!c || !c->finestra) continue;
        const RECT disegnato = Disegnato(*dc);
        if (disegnato.right <= disegnato.left || disegnato.bottom <= disegnato.top) continue;
        // Shown once: the DC's release shows only what is drawn after this.
        c->disegnato = QRect();
        mostra(c->finestra, disegnato);
    }
    return TRUE;
}
