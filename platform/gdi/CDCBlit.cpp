// Pixels, rectangle fills and frames, regions, and block transfers with ternary raster operations.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/gdi/CDC.h"
#include "platform/gdi/detail/ContestoDC.h"
#include "platform/gdi/detail/Raster.h"

using namespace gdi;

namespace {

// Draws pixels, rectangle fills and frames, regions and block transfers on the context a CDC
// holds. Logical coordinates are turned into device rectangles first; when a recorder is set, the
// primitive is noted, and then the pixels are written. Fills go through RiempiRegione and Qt's
// painter, with direct row loops for plain colours on pictures and 32-bit DIBs. BitBlt ends in
// StretchBlt, which hands operations without a source to PatBlt and the others to a straight row
// copy or to EseguiBlit's pixel loop. Methods that draw one figure out of several parts take the
// recorder off the context meanwhile and must put it back.
QRect RettangoloDispositivoBlit(const ContestoDC& c, int l, int t, int r, int b)
{
    // Corners are sorted after mapping, since a map mode or a negative width can swap them. The 1
    // taken off is GDI's excluded edge in QRect's inclusive terms: 10 to 20 becomes pixels 10 to
    // 19, width 10. Equal corners give width 0, which callers see as isEmpty.
    const POINT a = c.ADispositivo(l, t), z = c.ADispositivo(r, b);
    return QRect(QPoint(std::min(a.x, z.x), std::min(a.y, z.y)), QPoint(std::max(a.x, z.x) - 1, std::max(a.y, z.y) - 1));
}

// Back to GDI's convention for the records: QRect's last pixel is inside, CRect's right and bottom
// are outside, so pixels 10 to 19 give 10 to 20.
CRect DaQRect(const QRect& r) { return CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1); }

// The binary operation a ternary one comes down to when it ignores the source.
int Rop2DaRop3(DWORD rop)
{
    // The third byte is the truth table of the operation: bit number = pattern*4 + source*2 +
    // destination.
    const unsigned i = (rop >> 16) & 0xFF;
    // Bits 5, 4, 1 and 0 are the entries where the source is 0; packed together they are the R2
    // code less one. PATINVERT has table 0x5A, whose bits give 0110 = 6, so the result is 7,
    // R2_XORPEN; PATCOPY, 0xF0, gives 1100 = 12, so 13, R2_COPYPEN.
    const int c = (((i >> 5) & 1) << 3) | (((i >> 4) & 1) << 2) | (((i >> 1) & 1) << 1) | (i & 1);
    return c + 1;
}

// Notes a fill, frame or inversion with its device rectangle. Callers do this before testing for
// an empty rectangle or a hollow brush, so the record tells what was asked, not what reached the
// surface. Without a brush the brush fields stay as NuovoRecord left them.
void RegistraRiempimento(ContestoDC& c, TipoRecordDC t, const QRect& r, const Pennello* p, COLORREF colore, DWORD rop3 = 0)
{
    if (!c.registro) return;
    RecordDC rec = c.NuovoRecord(t);
    rec.rettangolo = DaQRect(r);
    if (p) {
        rec.stilePennello = p->stile;
        rec.colorePennello = p->colore;
        rec.tratteggio = p->tratteggio;
    }
    rec.colore = colore;
    rec.rop3 = rop3;
    c.Registra(std::move(rec));
}

// Fills a device region with a brush under a binary raster operation.
void RiempiRegione(ContestoDC& c, const QRegion& regione, const QBrush& pennello, int rop)
{
    if (regione.isEmpty() || !c.PuoDisegnare()) return;
    const QRect box = regione.boundingRect();
    // The rectangles of a QRegion do not overlap, so an operation that reads the destination, such
    // as R2_NOT, touches each pixel once. The brush origin has to be set on the painter here, or
    // patterns would ignore SetBrushOrg.
    c.EseguiQt(box, rop, [&](QPainter& p) {
        p.setBrushOrigin(QPoint(c.s.orgPennello.x, c.s.orgPennello.y));
        for (const QRect& r : regione) p.fillRect(r, pennello);
    });
}

// Gives the brush behind a handle; the callers take a null result as failure.
std::shared_ptr<Pennello> PennelloDaHandle(HBRUSH h)
{
    // (HBRUSH)(COLOR_xxx + 1) names a system colour.
    const auto v = reinterpret_cast<uintptr_t>(h);
    // Small values are not handles: 16 means COLOR_3DFACE (15) + 1 and is swapped for the system
    // brush of index 15. Zero is left out, as index -1 does not exist.
    if (v >= 1 && v <= 31) h = GetSysColorBrush(static_cast<int>(v - 1));
    return TrovaDi<Pennello>(h);
}

// Out of line: the record's temporaries would otherwise weigh on every pixel's call.
[[gnu::noinline]] void RegistraPixelBlit(ContestoDC& c, POINT p, COLORREF colore)
{
    RecordDC r = c.NuovoRecord(TipoRecordDC::Pixel);
    r.punti = {CPoint(p)};
    r.colore = colore;
    c.Registra(std::move(r));
}

} // namespace

// Tries three ways, cheapest first: a direct store when logical and device points coincide, a
// direct store on an unclipped picture, then ScriviPixel. Returns the colour set, or CLR_INVALID
// when the point is outside the surface or the clip.
COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    ContestoDC* c = m_contesto.get();
    if (!c) return CLR_INVALID;
    // A plain colour on a 32-bit picture whose logical points are device points, without clip or
    // recorder: the pixel of a repaint's tiny entity, stored as ScriviPixel stores it.
    if ((color >> 24) == 0 && ((color & 0x00FFFFFFu) != 0 || c->sostitutoNero == CLR_INVALID) && c->sostituti.empty() && !c->registro && !c->s.conClip && c->s.modoMappa == MM_TEXT &&
        c->s.orgFinestra.x == c->s.orgViewport.x && c->s.orgFinestra.y == c->s.orgViewport.y && c->PuoDisegnare() &&
        (c->immagine || c->Dib32())) {
        // With MM_TEXT and equal window and viewport origins the two offsets cancel out, so x and
        // y already are device pixels and can be checked against the surface as they are.
        if (x < 0 || y < 0 || x >= c->larghezza || y >= c->altezza) return CLR_INVALID;
        // The area marked as drawn reaches two pixels past the point on each side, held within the
        // surface: at x = 1 on a wide surface it runs from 0 to 3.
        c->SegnaArea(std::max(x - 2, 0), std::max(y - 2, 0), std::min(x + 2, c->larghezza - 1), std::min(y + 2, c->altezza - 1));
        const QRgb rgb = qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
        // The two surfaces differ in the top byte: a picture holds opaque pixels, 0xFF from qRgb,
        // a DIB holds zero there.
        if (c->immagine) reinterpret_cast<QRgb*>(c->bitsImmagine + y * c->bplImmagine)[x] = rgb;
        else reinterpret_cast<QRgb*>(c->dib->Riga(y))[x] = rgb & 0x00FFFFFFu;
        // The colour can be returned as given because the condition above let in only plain
        // colours with no substitute in force.
        return color;
    }
    const POINT p = c->ADispositivo(x, y);
    const QRgb rgb = c->Colore(color);
    // Recorded before the bounds test, so points off the surface or hidden by the clip are in the
    // record too.
    if (c->registro) RegistraPixelBlit(*c, p, color);
    if (p.x < 0 || p.y < 0 || p.x >= c->larghezza || p.y >= c->altezza) return CLR_INVALID;
    if (c->immagine && c->disegna && !c->s.conClip) {
        // A picture without clip (a repaint's tiny entities): ScriviPixel's write and mark, once.
        c->SegnaArea(std::max(p.x - 2, 0), std::max(p.y - 2, 0), std::min(p.x + 2, c->larghezza - 1),
                     std::min(p.y + 2, c->altezza - 1));
        reinterpret_cast<QRgb*>(c->bitsImmagine + p.y * c->bplImmagine)[p.x] = 0xFF000000u | rgb;
        return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
    }
    if (c->s.conClip && !c->s.clip.contains(QPoint(p.x, p.y))) return CLR_INVALID;
    c->ScriviPixel(p.x, p.y, rgb, R2_COPYPEN);
    // A 32-bit DIB keeps the colour as given; others may round it to their format.
    if (c->dib && (c->dib->bitPixel != 32 || !c->PuoDisegnare())) return DaRgb(c->dib->Leggi(p.x, p.y));
    return DaRgb(rgb);
}

// TRUE stands for a point inside both surface and clip, since SetPixel answers CLR_INVALID for the
// others.
BOOL CDC::SetPixelV(int x, int y, COLORREF color) { return SetPixel(x, y, color) != CLR_INVALID; }

// Reading needs a picture or a DIB behind the DC; on other devices, and for points outside the
// surface or the clip, the answer is CLR_INVALID.
COLORREF CDC::GetPixel(int x, int y) const
{
    ContestoDC* c = m_contesto.get();
    if (!c || (!c->immagine && !c->dib)) return CLR_INVALID;
    const POINT p = c->ADispositivo(x, y);
    if (p.x < 0 || p.y < 0 || p.x >= c->larghezza || p.y >= c->altezza) return CLR_INVALID;
    if (c->s.conClip && !c->s.clip.contains(QPoint(p.x, p.y))) return CLR_INVALID;
    return DaRgb(c->LeggiPixel(p.x, p.y));
}

// The fill replaces the destination whatever SetROP2 has chosen. A hollow brush or an empty
// rectangle counts as success with nothing drawn, while a missing rectangle or unknown brush gives
// FALSE.
BOOL CDC::FillRect(LPCRECT r, HBRUSH brush)
{
    ContestoDC* c = m_contesto.get();
    auto p = PennelloDaHandle(brush);
    if (!c || !r || !p) return FALSE;
    const QRect rd = RettangoloDispositivoBlit(*c, r->left, r->top, r->right, r->bottom);
    RegistraRiempimento(*c, TipoRecordDC::Riempimento, rd, p.get(), p->colore);
    if (rd.isEmpty() || p->stile == BS_NULL) return TRUE;
    RiempiRegione(*c, QRegion(rd), c->PennelloQt(p.get()), R2_COPYPEN);
    return TRUE;
}

void CDC::FillRect(LPCRECT r, CBrush* brush)
{
    // The cast picks the HBRUSH overload, which does the work; its result is dropped, and a null
    // brush draws nothing.
    if (brush) FillRect(r, static_cast<HBRUSH>(brush->m_hObject));
}

// Has three ways to the same pixels: rows of a picture, rows of an unclipped 32-bit DIB, and
// RiempiRegione for the rest. The direct ways write without a painter, so they have to check
// PuoDisegnare, mark the drawn area and cut to the surface themselves.
void CDC::FillSolidRect(LPCRECT r, COLORREF color)
{
    ContestoDC* c = m_contesto.get();
    if (!c || !r) return;
    // As the class library does it: the background colour stays set to the fill colour.
    SetBkColor(color);
    const QRect rd = RettangoloDispositivoBlit(*c, r->left, r->top, r->right, r->bottom);
    RegistraRiempimento(*c, TipoRecordDC::Riempimento, rd, nullptr, color);
    if (rd.isEmpty()) return;
    // The row loop takes device pixels for stored pixels, which holds only at a ratio of 1; a
    // scaled picture goes through the painter.
    if (c->immagine && c->bitsImmagine && c->immagine->devicePixelRatio() == 1.0) {
        // On a picture the rows are filled straight: the opaque colour Qt's fill writes.
        if (!c->PuoDisegnare()) return;
        c->Segna(rd & c->LimiteClip());
        const QRgb v = 0xFF000000u | c->Colore(color);
        auto riempi = [&](const QRect& r) {
            const int n = r.width();
            for (int y = r.top(); y <= r.bottom(); ++y) {
                QRgb* riga = reinterpret_cast<QRgb*>(c->bitsImmagine + y * c->bplImmagine) + r.left();
                // wmemset fits only where wchar_t is four bytes wide, as on Linux; where it is
                // two, as on Windows, the other branch is compiled.
                if constexpr (sizeof(wchar_t) == sizeof(QRgb)) {
                    // The C library's fill of 32-bit words, vectorised for the machine.
                    std::wmemset(reinterpret_cast<wchar_t*>(riga), static_cast<wchar_t>(v), static_cast<size_t>(n));
                } else {
                    std::fill(riga, riga + n, v);
                }
            }
        };
        // riempi has no bounds checks of its own, so this cut to the surface is what keeps the row
        // pointers inside the picture.
        const QRect dentro = rd & c->Superficie();
        if (!c->s.conClip) {
            if (!dentro.isEmpty()) riempi(dentro);
            return;
        }
        // With a clip, each of its rectangles is cut against the fill and written separately; the
        // empty pieces must be skipped.
        for (const QRect& r : c->s.clip)
            if (!(r & dentro).isEmpty()) riempi(r & dentro);
        return;
    }
    const Bitmap* dib = c->dib;
    if (dib && dib->bitPixel == 32 && dib->bits && !c->s.conClip && c->PuoDisegnare()) {
        // A 32-bit section without clip (the file preview's background, row by row): the pixels
        // the coverage mask would give, stored as Bitmap::Scrivi stores them, without the mask.
        c->Segna(rd & c->LimiteClip());
        const QRect area = rd & c->Superficie();
        // In a 32-bit DIB the top byte is stored as zero, unlike the 0xFF of a picture.
        const uint32_t pixel = c->Colore(color) & 0x00FFFFFFu;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            uint32_t* p = reinterpret_cast<uint32_t*>(dib->Riga(y)) + area.left();
            std::fill(p, p + area.width(), pixel);
        }
        return;
    }
    // What is left here: DIBs of other depths, clipped DIBs, scaled pictures and devices such as
    // printers.
    RiempiRegione(*c, QRegion(rd), QBrush(QColor::fromRgb(c->Colore(color))), R2_COPYPEN);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    // Negative sizes are allowed, because the corners get sorted later: x = 10 with cx = -1 fills
    // column 9. Draw3dRect relies on this.
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}

BOOL CDC::FrameRect(LPCRECT r, HBRUSH brush)
{
    ContestoDC* c = m_contesto.get();
    auto p = PennelloDaHandle(brush);
    if (!c || !r || !p) return FALSE;
    const QRect rd = RettangoloDispositivoBlit(*c, r->left, r->top, r->right, r->bottom);
    RegistraRiempimento(*c, TipoRecordDC::Cornice, rd, p.get(), p->colore);
    if (rd.isEmpty()) return TRUE;
    QRegion bordo(rd);
    // Taking the inside away leaves a ring one device pixel thick, whatever the map mode. A 10 by
    // 6 rectangle loses its 8 by 4 inside and keeps 28 pixels; at a width or height of 2 or less
    // there is no inside, and the whole rectangle is filled.
    bordo -= rd.adjusted(1, 1, -1, -1);
    RiempiRegione(*c, bordo, c->PennelloQt(p.get()), R2_COPYPEN);
    return TRUE;
}

void CDC::FrameRect(LPCRECT r, CBrush* brush)
{
    if (brush) FrameRect(r, static_cast<HBRUSH>(brush->m_hObject));
}

void CDC::InvertRect(LPCRECT r)
{
    ContestoDC* c = m_contesto.get();
    if (!c || !r) return;
    const QRect rd = RettangoloDispositivoBlit(*c, r->left, r->top, r->right, r->bottom);
    RegistraRiempimento(*c, TipoRecordDC::Inversione, rd, nullptr, 0);
    // R2_NOT ignores the brush colour; black only marks which pixels to cover. A second call on
    // the same rectangle brings the old pixels back.
    RiempiRegione(*c, QRegion(rd), QBrush(Qt::black), R2_NOT);
}

// Draws four one-unit strips with FillSolidRect, which also leaves the background colour set to
// bottomRight. One record holds both colours: topLeft as the colour, bottomRight as the brush
// colour.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    ContestoDC* c = m_contesto.get();
    if (!c) return;
    std::vector<RecordDC>* registro = c->registro;
    if (registro) {
        RecordDC rec = c->NuovoRecord(TipoRecordDC::Cornice);
        rec.rettangolo = DaQRect(RettangoloDispositivoBlit(*c, x, y, x + cx, y + cy));
        rec.colore = topLeft;
        rec.colorePennello = bottomRight;
        registro->push_back(std::move(rec));
    }
    c->registro = nullptr; // one record for the frame, not one per side
    // The top and left strips stop one short, so the top right and bottom left corners belong to
    // the bottomRight colour. With x = 0 and cx = 10 the top covers 0 to 8 and the right strip
    // covers column 9.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    // A width of -1 from the excluded edge x + cx reaches back to the last column inside; the
    // bottom strip does the same with its height.
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
    // Without this the DC would record nothing after the first 3D frame.
    c->registro = registro;
}

void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight)
{
    if (r) Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}

namespace {

// Draws the sides asked for in flags, each one device pixel thick. Bottom and right come last, so
// they win the corners they share with the left and top sides.
void Lati(ContestoDC& c, const QRect& r, COLORREF altoSinistra, COLORREF bassoDestra, UINT flags)
{
    const QBrush a(QColor::fromRgb(c.Colore(altoSinistra))), b(QColor::fromRgb(c.Colore(bassoDestra)));
    if (flags & BF_TOP) RiempiRegione(c, QRegion(QRect(r.left(), r.top(), r.width(), 1)), a, R2_COPYPEN);
    if (flags & BF_LEFT) RiempiRegione(c, QRegion(QRect(r.left(), r.top(), 1, r.height())), a, R2_COPYPEN);
    if (flags & BF_BOTTOM) RiempiRegione(c, QRegion(QRect(r.left(), r.bottom(), r.width(), 1)), b, R2_COPYPEN);
    if (flags & BF_RIGHT) RiempiRegione(c, QRegion(QRect(r.right(), r.top(), 1, r.height())), b, R2_COPYPEN);
}

} // namespace

// Draws an outer ring, then an inner one in what is left of the rectangle, then the middle if
// asked. rd shrinks as the rings are drawn and ends up as the interior, which BF_ADJUST hands back
// to the caller.
BOOL CDC::DrawEdge(LPRECT r, UINT edge, UINT flags)
{
    ContestoDC* c = m_contesto.get();
    if (!c || !r) return FALSE;
    QRect rd = RettangoloDispositivoBlit(*c, r->left, r->top, r->right, r->bottom);
    RegistraRiempimento(*c, TipoRecordDC::Cornice, rd, nullptr, edge);
    // The single record above stands for the whole edge, so the recorder is detached while the
    // parts are drawn.
    std::vector<RecordDC>* registro = c->registro;
    c->registro = nullptr;
    const bool piatto = (flags & (BF_FLAT | BF_MONO)) != 0;
    auto anello = [&](UINT bordi, bool esterno) {
        if (rd.width() <= 0 || rd.height() <= 0) return;
        if (piatto) {
            // BF_MONO wins over BF_FLAT when both are given: window frame colour instead of
            // shadow.
            const COLORREF k = (flags & BF_MONO) ? GetSysColor(COLOR_WINDOWFRAME) : GetSysColor(COLOR_3DSHADOW);
            if (bordi) Lati(*c, rd, k, k, flags);
        } else if (bordi & (BDR_RAISEDOUTER | BDR_RAISEDINNER)) {
            // Raised edges are light at the top left and dark at the bottom right; the sunken
            // branch puts the dark colours first. Outer and inner rings use different shades,
            // which gives the two-step relief.
            Lati(*c, rd, GetSysColor(esterno ? COLOR_3DLIGHT : COLOR_3DHIGHLIGHT), GetSysColor(esterno ? COLOR_3DDKSHADOW : COLOR_3DSHADOW), flags);
        } else if (bordi & (BDR_SUNKENOUTER | BDR_SUNKENINNER)) {
            Lati(*c, rd, GetSysColor(esterno ? COLOR_3DSHADOW : COLOR_3DDKSHADOW), GetSysColor(esterno ? COLOR_3DHIGHLIGHT : COLOR_3DLIGHT), flags);
        } else {
            return;
        }
        // Only the sides named in flags move inwards. With EDGE_RAISED and BF_RECT, pixels 0 to 19
        // become 1 to 18 after the outer ring and 2 to 17 after the inner one.
        rd.adjust((flags & BF_LEFT) ? 1 : 0, (flags & BF_TOP) ? 1 : 0, (flags & BF_RIGHT) ? -1 : 0, (flags & BF_BOTTOM) ? -1 : 0);
    };
    anello(edge & BDR_OUTER, true);
    anello(edge & BDR_INNER, false);
    if ((flags & BF_MIDDLE) && rd.isValid())
        RiempiRegione(*c, QRegion(rd), QBrush(QColor::fromRgb(c->Colore(GetSysColor(COLOR_3DFACE)))), R2_COPYPEN);
    c->registro = registro;
    if (flags & BF_ADJUST) {
        // One is added because QRect's right and bottom are inside and RECT's are outside; the
        // corners then go back to logical units, in which the caller gave them.
        const POINT a = c->ALogico(rd.left(), rd.top()), z = c->ALogico(rd.right() + 1, rd.bottom() + 1);
        *r = RECT{a.x, a.y, z.x, z.y};
    }
    return TRUE;
}

void CDC::DrawFocusRect(LPCRECT r)
{
    ContestoDC* c = m_contesto.get();
    if (!c || !r) return;
    const QRect rd = RettangoloDispositivoBlit(*c, r->left, r->top, r->right, r->bottom);
    RegistraRiempimento(*c, TipoRecordDC::Cornice, rd, nullptr, 0);
    if (rd.isEmpty()) return;
    // Every other pixel of the frame inverted: drawn twice, it is gone.
    auto inverti = [&](int x, int y) {
        // The parity is taken on device coordinates, not from the rectangle's corner, so the same
        // rectangle selects the same pixels each time. R2_NOT makes no use of the colour 0 passed
        // here.
        if (((x + y) & 1) == 0) c->ScriviPixel(x, y, 0, R2_NOT);
    };
    for (int x = rd.left(); x <= rd.right(); ++x) {
        inverti(x, rd.top());
        // On a frame one row high, top and bottom are the same pixels, and inverting them twice
        // would undo the frame.
        if (rd.bottom() != rd.top()) inverti(x, rd.bottom());
    }
    // Starts below the top row and stops above the bottom one: the corners were inverted by the
    // first loop and must not be touched again.
    for (int y = rd.top() + 1; y < rd.bottom(); ++y) {
        inverti(rd.left(), y);
        if (rd.right() != rd.left()) inverti(rd.right(), y);
    }
}

// Draws the size grip and push buttons; other controls come out as a plain face-coloured
// rectangle. The grip leaves one record, a push button two, one from FillSolidRect and one from
// DrawEdge.
BOOL CDC::DrawFrameControl(LPRECT r, UINT type, UINT state)
{
    ContestoDC* c = m_contesto.get();
    if (!c || !r) return FALSE;
    if (type == DFC_SCROLL && (state & 0xFF) == DFCS_SCROLLSIZEGRIP) {
        const QRect rd = RettangoloDispositivoBlit(*c, r->left, r->top, r->right, r->bottom);
        RegistraRiempimento(*c, TipoRecordDC::Cornice, rd, nullptr, state);
        if (!c->PuoDisegnare()) return TRUE;
        RiempiRegione(*c, QRegion(rd), QBrush(QColor::fromRgb(c->Colore(GetSysColor(COLOR_3DFACE)))), R2_COPYPEN);
        const QRgb ombra = c->Colore(GetSysColor(COLOR_3DSHADOW)), luce = c->Colore(GetSysColor(COLOR_3DHIGHLIGHT));
        const int lato = std::min(rd.width(), rd.height());
        // Each k is one diagonal rising from the bottom edge, k pixels left of the corner, to the
        // right edge: a side of 12 gives k = 2, 6 and 10, three lines.
        for (int k = 2; k < lato; k += 4)
            for (int i = 0; i <= k; ++i) {
                const int x = rd.right() - k + i, y = rd.bottom() - i;
                // The shadow is two pixels wide with a highlight on its left. On the next step up
                // the diagonal that highlight falls on a different row, so it does not erase the
                // shadow just drawn.
                c->ScriviPixel(x, y, ombra, R2_COPYPEN);
                c->ScriviPixel(x + 1, y, ombra, R2_COPYPEN);
                c->ScriviPixel(x - 1, y, luce, R2_COPYPEN);
            }
        return TRUE;
    }
    // Works on a copy, so the caller's rectangle keeps its values.
    RECT rr = *r;
    FillSolidRect(&rr, GetSysColor(COLOR_3DFACE));
    if (type == DFC_BUTTON && (state & DFCS_BUTTONPUSH)) {
        // A checked button looks the same as a pushed one, both sunken.
        const UINT bordo = (state & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED;
        DrawEdge(&rr, bordo, BF_RECT | ((state & DFCS_FLAT) ? BF_FLAT : 0));
    }
    return TRUE;
}

// The region is in device units already, so no mapping is applied. The brush given is used with
// R2_COPYPEN, not with the DC's raster operation.
BOOL CDC::FillRgn(CRgn* region, CBrush* brush)
{
    ContestoDC* c = m_contesto.get();
    auto r = region ? TrovaDi<Regione>(region->m_hObject) : nullptr;
    auto p = brush ? TrovaDi<Pennello>(brush->m_hObject) : nullptr;
    if (!c || !r || !p) return FALSE;
    RegistraRiempimento(*c, TipoRecordDC::Riempimento, r->regione.boundingRect(), p.get(), p->colore);
    // The clip is cut out of a copy; the region object stays as it was and can be used again.
    QRegion da = r->regione;
    if (c->s.conClip) da &= c->s.clip;
    if (p->stile != BS_NULL) RiempiRegione(*c, da, c->PennelloQt(p.get()), R2_COPYPEN);
    return TRUE;
}

// Unlike FillRgn, uses the brush selected in the DC and the mode set by SetROP2. With a hollow
// brush it draws nothing and still returns TRUE.
BOOL CDC::PaintRgn(CRgn* region)
{
    ContestoDC* c = m_contesto.get();
    auto r = region ? TrovaDi<Regione>(region->m_hObject) : nullptr;
    if (!c || !r) return FALSE;
    RegistraRiempimento(*c, TipoRecordDC::Riempimento, r->regione.boundingRect(), c->s.pennello.get(), c->s.pennello ? c->s.pennello->colore : 0);
    if (!c->PennelloNullo()) RiempiRegione(*c, r->regione, c->PennelloQt(c->s.pennello.get()), c->s.rop2);
    return TRUE;
}

BOOL CDC::InvertRgn(CRgn* region)
{
    ContestoDC* c = m_contesto.get();
    auto r = region ? TrovaDi<Regione>(region->m_hObject) : nullptr;
    if (!c || !r) return FALSE;
    RegistraRiempimento(*c, TipoRecordDC::Inversione, r->regione.boundingRect(), nullptr, 0);
    RiempiRegione(*c, r->regione, QBrush(Qt::black), R2_NOT);
    return TRUE;
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    ContestoDC* c = m_contesto.get();
    if (!c) return FALSE;
    // Operations that need a source are refused here. BitBlt and StretchBlt send on only the ones
    // without a source, so the calls cannot go round in circles.
    if (Rop3UsaSorgente(rop)) return FALSE;
    const QRect rd = RettangoloDispositivoBlit(*c, x, y, x + width, y + height);
    RegistraRiempimento(*c, TipoRecordDC::Riempimento, rd, c->s.pennello.get(), c->s.pennello ? c->s.pennello->colore : 0, rop);
    const int rop2 = Rop2DaRop3(rop);
    // An operation that keeps the destination has nothing to do: table 0xAA gives 1010 = 10, so
    // code 11, R2_NOP.
    if (rd.isEmpty() || rop2 == R2_NOP) return TRUE;
    // BLACKNESS, WHITENESS and DSTINVERT do not look at the pattern, so they get a solid brush
    // just to cover the area; with the selected one, a hollow brush would suppress them.
    QBrush pennello = Rop3UsaMotivo(rop) ? c->PennelloQt(c->s.pennello.get()) : QBrush(Qt::black);
    if (pennello.style() == Qt::NoBrush) return TRUE;
    RiempiRegione(*c, QRegion(rd), pennello, rop2);
    return TRUE;
}

namespace {

// Source pixels cut out for EseguiBlit, with what it needs to convert between monochrome and
// colour. StretchDIBits keeps the defaults, a colour source on white.
struct Sorgente
{
    QImage immagine;   // RGB32, the source rectangle only
    bool mono = false;
    QRgb sfondo = 0xFFFFFFFF; // source background colour, for colour to monochrome
};

// Writes dst = rop(P, S, D) over the visible part of the destination rectangle.
void EseguiBlit(ContestoDC& d, QRect dst, bool specchioX, bool specchioY, const Sorgente* s, DWORD rop)
{
    if (!d.PuoDisegnare()) return;
    const QRect vis = dst & d.LimiteClip();
    if (vis.isEmpty()) return;
    d.Segna(vis);
    const bool usaS = Rop3UsaSorgente(rop) && s;
    const bool usaP = Rop3UsaMotivo(rop);
    // Monochrome rules apply only to a memory DC with a monochrome bitmap selected.
    const bool monoDest = d.s.bitmap && d.s.bitmap->mono && d.tipo == TipoContesto::Memoria;
    const QRgb testo = d.Colore(d.s.coloreTesto) | 0xFF000000u, sfondo = d.Colore(d.s.coloreSfondo) | 0xFF000000u;

    // Source column and row of each visible pixel, worked out once here instead of for each pixel
    // in the loops below.
    std::vector<int> colonne, righe;
    if (usaS) {
        const int sw = s->immagine.width(), sh = s->immagine.height();
        colonne.resize(static_cast<size_t>(vis.width()));
        righe.resize(static_cast<size_t>(vis.height()));
        // Nearest source pixel of each destination pixel's centre.
        for (int i = 0; i < vis.width(); ++i) {
            // Counts from dst, not from the visible part, so clipping does not shift the picture.
            // Two source columns over four pixels give 0, 0, 1, 1; four over two give 1 and 3. The
            // 64-bit product keeps large sizes from overflowing.
            int u = static_cast<int>(((vis.left() + i - dst.left()) * 2 + 1) * int64_t(sw) / (2 * int64_t(dst.width())));
            u = std::clamp(u, 0, sw - 1);
            // Mirroring only reverses the index, so the pixel loops need no case for it.
            colonne[static_cast<size_t>(i)] = specchioX ? sw - 1 - u : u;
        }
        for (int j = 0; j < vis.height(); ++j) {
            int v = static_cast<int>(((vis.top() + j - dst.top()) * 2 + 1) * int64_t(sh) / (2 * int64_t(dst.height())));
            v = std::clamp(v, 0, sh - 1);
            righe[static_cast<size_t>(j)] = specchioY ? sh - 1 - v : v;
        }
    }
    QImage motivo;
    if (usaP) {
        motivo = QImage(vis.size(), QImage::Format_ARGB32_Premultiplied);
        motivo.fill(0xFF000000u);
        QPainter p(&motivo);
        // The pattern picture starts at the visible corner, so the brush origin is moved back by
        // as much; otherwise the pattern would slide with the clip.
        p.setBrushOrigin(QPoint(d.s.orgPennello.x, d.s.orgPennello.y) - vis.topLeft());
        p.fillRect(QRect(QPoint(0, 0), vis.size()), d.PennelloQt(d.s.pennello.get()));
    }
    auto sorgente = [&](int i, int j) -> QRgb {
        QRgb v = reinterpret_cast<const QRgb*>(s->immagine.constScanLine(righe[static_cast<size_t>(j)]))[colonne[static_cast<size_t>(i)]] | 0xFF000000u;
        // Monochrome to colour: black pixels take the destination's text colour, the others its
        // background colour.
        if (s->mono && !monoDest) v = (v & 0xFFFFFF) ? sfondo : testo;
        else if (monoDest && !s->mono) v = ((v & 0xFFFFFF) == (s->sfondo & 0xFFFFFF)) ? 0xFFFFFFFFu : 0xFF000000u;
        return v;
    };
    // A plain copy needs neither pattern nor destination, so the loop can skip reading them.
    const bool copia = rop == SRCCOPY && usaS;
    std::vector<QRect> parti;
    if (d.s.conClip) {
        for (const QRect& r : d.s.clip)
            if (!(r & vis).isEmpty()) parti.push_back(r & vis);
    } else {
        parti.push_back(vis);
    }
    if (d.immagine || d.dib) {
        for (const QRect& parte : parti)
            for (int y = parte.top(); y <= parte.bottom(); ++y) {
                const int j = y - vis.top();
                for (int x = parte.left(); x <= parte.right(); ++x) {
                    const int i = x - vis.left();
                    QRgb risultato;
                    if (copia) {
                        risultato = sorgente(i, j);
                    } else {
                        const QRgb S = usaS ? sorgente(i, j) : 0;
                        const QRgb P = usaP ? reinterpret_cast<const QRgb*>(motivo.constScanLine(j))[i] : 0;
                        const QRgb D = d.LeggiPixel(x, y);
                        // The alpha is put back after the operation, since one such as SRCINVERT
                        // on two opaque values would leave it at zero.
                        risultato = ApplicaRop3(rop, P, S, D) | 0xFF000000u;
                    }
                    if (d.immagine) reinterpret_cast<QRgb*>(d.bitsImmagine + y * d.bplImmagine)[x] = risultato;
                    else d.dib->Scrivi(x, y, risultato);
                }
            }
        return;
    }
    // Other devices cannot be read: the destination counts as white.
    QImage uscita(vis.size(), QImage::Format_RGB32);
    for (int j = 0; j < vis.height(); ++j)
        for (int i = 0; i < vis.width(); ++i) {
            const QRgb S = usaS ? sorgente(i, j) : 0;
            const QRgb P = usaP ? reinterpret_cast<const QRgb*>(motivo.constScanLine(j))[i] : 0;
            reinterpret_cast<QRgb*>(uscita.scanLine(j))[i] = ApplicaRop3(rop, P, S, 0xFFFFFF) | 0xFF000000u;
        }
    // The finished block goes out as one image, already combined, hence R2_COPYPEN.
    if (QPainter* p = d.Pittore(R2_COPYPEN)) p->drawImage(vis.topLeft(), uscita);
}

// The source rectangle of a DC as a picture of its own.
bool PrendiSorgente(ContestoDC& s, QRect r, Sorgente& out)
{
    out.mono = s.s.bitmap && s.s.bitmap->mono && s.tipo == TipoContesto::Memoria;
    out.sfondo = s.Colore(s.s.coloreSfondo);
    if (r.isEmpty()) return false;
    // The pixels are copied out before any are written, so a DC can be its own source: scrolling a
    // picture over itself does not read pixels already overwritten.
    out.immagine = QImage(r.size(), QImage::Format_RGB32);
    if (out.immagine.isNull()) return false;
    // Whatever lies outside the source's surface, or on a device that cannot be read, counts as
    // white.
    out.immagine.fill(0xFFFFFFFFu);
    const QRect dentro = r & s.Superficie();
    if (s.immagine) {
        for (int y = dentro.top(); y <= dentro.bottom(); ++y)
            std::memcpy(out.immagine.scanLine(y - r.top()) + (dentro.left() - r.left()) * 4,
                        s.bitsImmagine + y * s.bplImmagine + dentro.left() * 4, static_cast<size_t>(dentro.width()) * 4);
    } else if (s.dib) {
        for (int y = dentro.top(); y <= dentro.bottom(); ++y) {
            QRgb* riga = reinterpret_cast<QRgb*>(out.immagine.scanLine(y - r.top()));
            for (int x = dentro.left(); x <= dentro.right(); ++x) riga[x - r.left()] = s.dib->Leggi(x, y);
        }
    }
    return true;
}

// A one-to-one copy between two distinct colour pictures, the source rectangle inside its
// surface: the rows copied straight (a frame's buffer onto the window), pixel for pixel what
// EseguiBlit writes. False: not done here.
bool CopiaRigheBlit(ContestoDC& d, const QRect& dst, const ContestoDC& s, const QRect& src)
{
    const auto mono = [](const ContestoDC& c) { return c.s.bitmap && c.s.bitmap->mono && c.tipo == TipoContesto::Memoria; };
    // Two DCs on the same pixels are turned away: rows could overlap, and nothing is set aside
    // first here. The __restrict pointers below depend on this test as well.
    if (!d.immagine || !s.immagine || d.bitsImmagine == s.bitsImmagine || !d.bitsImmagine || !s.bitsImmagine ||
        d.immagine->devicePixelRatio() != 1.0)
        return false;
    // The source must lie wholly on its surface because this way has no white filling for the
    // missing part.
    if (dst.size() != src.size() || !s.Superficie().contains(src) || mono(d) || mono(s)) return false;
    // True means there is nothing left to do, even with no pixel written; false would send the
    // caller on to the slow way.
    if (!d.PuoDisegnare()) return true;
    const QRect vis = dst & d.LimiteClip();
    if (vis.isEmpty()) return true;
    d.Segna(vis);
    auto copia = [&](const QRect& parte) {
        // dx and dy lead from a destination pixel to its source; they hold for any clipped part
        // because both rectangles have the same size.
        const int dx = src.left() - dst.left(), dy = src.top() - dst.top(), n = parte.width();
        for (int y = parte.top(); y <= parte.bottom(); ++y) {
            QRgb* __restrict a = reinterpret_cast<QRgb*>(d.bitsImmagine + y * d.bplImmagine) + parte.left();
            const QRgb* __restrict da = reinterpret_cast<const QRgb*>(s.bitsImmagine + (y + dy) * s.bplImmagine) + parte.left() + dx;
            int i = 0;
#ifdef __SSE2__
            // The alpha byte is forced to 0xFF in all three loops, as EseguiBlit does. A row of 23
            // pixels goes as 16, then 4, then 3 one at a time.
            const __m128i opaco = _mm_set1_epi32(static_cast<int>(0xFF000000u));
            for (; i + 16 <= n; i += 16)
                for (int k = 0; k < 16; k += 4)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(a + i + k),
                                     _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(da + i + k)), opaco));
            for (; i + 4 <= n; i += 4)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(a + i),
                                 _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(da + i)), opaco));
#endif
            for (; i < n; ++i) a[i] = da[i] | 0xFF000000u;
        }
    };
    if (!d.s.conClip) {
        copia(vis);
        return true;
    }
    for (const QRect& r : d.s.clip)
        if (!(r & vis).isEmpty()) copia(r & vis);
    return true;
}

// One record for each transfer with a source; those without one are recorded by PatBlt as fills.
void RegistraBlt(ContestoDC& c, const QRect& r, DWORD rop)
{
    if (!c.registro) return;
    RecordDC rec = c.NuovoRecord(TipoRecordDC::Blt);
    rec.rettangolo = DaQRect(r);
    rec.rop3 = rop;
    c.Registra(std::move(rec));
}

} // namespace

// Sizes may be negative, which mirrors the picture, but a zero size on either side fails. The
// transfer is recorded before the checks on empty rectangles and size, so it may appear in the
// record without having drawn anything.
BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xs, int ys, int ws, int hs, DWORD rop)
{
    ContestoDC* c = m_contesto.get();
    if (!c) return FALSE;
    if (!Rop3UsaSorgente(rop)) return PatBlt(x, y, width, height, rop);
    ContestoDC* s = source ? source->m_contesto.get() : nullptr;
    if (!s || width == 0 || height == 0 || ws == 0 || hs == 0) return FALSE;
    const POINT d0 = c->ADispositivo(x, y), d1 = c->ADispositivo(x + width, y + height);
    const POINT s0 = s->ADispositivo(xs, ys), s1 = s->ADispositivo(xs + ws, ys + hs);
    const QRect dst(QPoint(std::min(d0.x, d1.x), std::min(d0.y, d1.y)), QPoint(std::max(d0.x, d1.x) - 1, std::max(d0.y, d1.y) - 1));
    const QRect src(QPoint(std::min(s0.x, s1.x), std::min(s0.y, s1.y)), QPoint(std::max(s0.x, s1.x) - 1, std::max(s0.y, s1.y) - 1));
    RegistraBlt(*c, dst, rop);
    if (dst.isEmpty() || src.isEmpty()) return TRUE;
    // Refuses sources above 2^28 pixels, which at four bytes each would need more than 1 GiB for
    // the copy.
    if (int64_t(src.width()) * src.height() > (int64_t(1) << 28)) return FALSE;
    // Directions are compared in device units, so axes flipped by a map mode count too. If both
    // sides run backwards the two flips cancel and the picture is not mirrored.
    const bool specchioX = (d1.x < d0.x) != (s1.x < s0.x);
    const bool specchioY = (d1.y < d0.y) != (s1.y < s0.y);
    if (rop == SRCCOPY && !specchioX && !specchioY && CopiaRigheBlit(*c, dst, *s, src)) return TRUE;
    Sorgente sorg;
    if (!PrendiSorgente(*s, src, sorg)) return FALSE;
    EseguiBlit(*c, dst, specchioX, specchioY, &sorg, rop);
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xs, int ys, DWORD rop)
{
    ContestoDC* c = m_contesto.get();
    if (!c) return FALSE;
    if (!Rop3UsaSorgente(rop)) return PatBlt(x, y, width, height, rop);
    ContestoDC* s = source ? source->m_contesto.get() : nullptr;
    if (!s) return FALSE;
    // The same number of device pixels on both sides.
    const POINT d0 = c->ADispositivo(x, y), d1 = c->ADispositivo(x + width, y + height);
    // The destination's signed device size is laid on the source's device origin and turned back
    // into source units. If the source maps one unit to two pixels, a 10 pixel destination asks
    // for 5 units, and StretchBlt finds 10 pixels on both sides, hence no scaling.
    const POINT s0 = s->ADispositivo(xs, ys);
    const POINT sl = s->ALogico(s0.x + (d1.x - d0.x), s0.y + (d1.y - d0.y));
    return StretchBlt(x, y, width, height, source, xs, ys, sl.x - xs, sl.y - ys, rop);
}

// Draws a rectangle of a DIB in memory, scaled to the destination. Returns the number of source
// rows asked for, or 0 when an argument is missing, a size is zero, the DIB cannot be read or a
// rectangle is empty.
int CDC::StretchDIBits(int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs, const void* bits,
                       const BITMAPINFO* info, UINT usage, DWORD rop)
{
    ContestoDC* c = m_contesto.get();
    if (!c || !info || !bits || wd == 0 || hd == 0 || ws == 0 || hs == 0) return 0;
    bool ok = false;
    const QImage img = ImmagineDaDib(info, bits, usage, c->s.palette.get(), ok);
    if (!ok) return 0;
    // Source rectangles of bottom-up DIBs count rows from the bottom.
    const int sx0 = std::min(xs, xs + ws), sx1 = std::max(xs, xs + ws);
    int sy0 = std::min(ys, ys + hs), sy1 = std::max(ys, ys + hs);
    // A positive height means the rows are stored bottom-up, so the range is flipped into the
    // picture's top-down rows: with 100 rows, ys = 0 and hs = 10 select rows 90 to 99.
    if (info->bmiHeader.biHeight > 0) {
        const int h = img.height();
        const int a = h - sy1, b = h - sy0;
        sy0 = a;
        sy1 = b;
    }
    const QRect src(QPoint(sx0, sy0), QPoint(sx1 - 1, sy1 - 1));
    const POINT d0 = c->ADispositivo(xd, yd), d1 = c->ADispositivo(xd + wd, yd + hd);
    const QRect dst(QPoint(std::min(d0.x, d1.x), std::min(d0.y, d1.y)), QPoint(std::max(d0.x, d1.x) - 1, std::max(d0.y, d1.y) - 1));
    RegistraBlt(*c, dst, rop);
    if (dst.isEmpty() || src.isEmpty()) return 0;
    Sorgente sorg;
    sorg.immagine = QImage(src.size(), QImage::Format_RGB32);
    sorg.immagine.fill(0xFFFFFFFFu);
    // Only the part inside the DIB is read; the rest of the rectangle stays white from the fill
    // above.
    const QRect dentro = src & img.rect();
    for (int y = dentro.top(); y <= dentro.bottom(); ++y)
        for (int x = dentro.left(); x <= dentro.right(); ++x)
            reinterpret_cast<QRgb*>(sorg.immagine.scanLine(y - src.top()))[x - src.left()] = img.pixel(x, y);
    // The source corners were sorted earlier, so its direction has to be taken from the sign of ws
    // and hs.
    const bool specchioX = (d1.x < d0.x) != (ws < 0);
    const bool specchioY = (d1.y < d0.y) != (hs < 0);
    EseguiBlit(*c, dst, specchioX, specchioY, &sorg, rop);
    return std::abs(hs);
}
