// Regions over QRegion, in device units.
#include <QPolygon>

#include "platform/gdi/GdiApi.h"
#include "platform/gdi/detail/Oggetti.h"

using namespace gdi;

namespace {

// Builds and edits regions that live as shared objects behind HRGN handles. Creation calls
// normalise their corners, build a QRegion and register it, while the other calls look the handle
// up again and read or change the object in place. Calls that answer an int return the resulting
// shape's complexity, or ERROR when a handle is not a region.
constexpr int kMassimoPuntiRegione = 1 << 22;

// Qt's corner constructor includes the bottom right pixel, GDI's excludes it, hence the minus one:
// (10, 20, 30, 50) covers columns 10 to 29 and rows 20 to 49. Reversed corners are swapped first,
// and equal ones give an empty rectangle.
QRect RettangoloQt(int x1, int y1, int x2, int y2)
{
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
}

HRGN NuovaRegione(QRegion r)
{
    auto o = std::make_shared<Regione>();
    o->regione = std::move(r);
    return static_cast<HRGN>(Registra(o));
}

int ComplessitaRegione(const QRegion& r)
{
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

HRGN CreateRectRgn(int x1, int y1, int x2, int y2) { return NuovaRegione(QRegion(RettangoloQt(x1, y1, x2, y2))); }

HRGN CreateRectRgnIndirect(const RECT* r) { return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr; }

HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    return NuovaRegione(QRegion(RettangoloQt(x1, y1, x2, y2), QRegion::Ellipse));
}

HRGN CreateEllipticRgnIndirect(const RECT* r) { return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr; }

HRGN CreatePolygonRgn(const POINT* points, int count, int mode)
{
    const INT conteggio = count;
    return CreatePolyPolygonRgn(points, &conteggio, 1, mode);
}

HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int mode)
{
    if (!points || !counts || polygons <= 0 || (mode != ALTERNATE && mode != WINDING)) return nullptr;
    // Summed in 64 bits so that large counts cannot wrap round and slip under the limit.
    int64_t totale = 0;
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 2) return nullptr;
        totale += counts[i];
    }
    if (totale > kMassimoPuntiRegione) return nullptr;
    const Qt::FillRule regola = mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    QRegion r;
    const POINT* p = points;
    if (mode == ALTERNATE) {
        // Overlapping polygons of one region cancel under the alternate rule.
        for (int i = 0; i < polygons; ++i) {
            QPolygon poly;
            for (int k = 0; k < counts[i]; ++k) poly << QPoint(p[k].x, p[k].y);
            r = r.xored(QRegion(poly, regola));
            p += counts[i];
        }
    } else {
        // Here overlaps stay filled: a small square inside a larger one adds nothing, whereas the
        // alternate branch would cut it out as a hole.
        for (int i = 0; i < polygons; ++i) {
            QPolygon poly;
            for (int k = 0; k < counts[i]; ++k) poly << QPoint(p[k].x, p[k].y);
            r = r.united(QRegion(poly, regola));
            p += counts[i];
        }
    }
    return NuovaRegione(r);
}

// The destination must already exist and may also be a source, because each operation builds a new
// QRegion before assigning it. An unknown mode leaves it unchanged.
int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode)
{
    auto d = TrovaDi<Regione>(destination);
    auto ra = TrovaDi<Regione>(a);
    if (!d || !ra) return ERROR;
    // A copy returns before b is looked up, so b may be null in this mode.
    if (mode == RGN_COPY) {
        d->regione = ra->regione;
        return ComplessitaRegione(d->regione);
    }
    auto rb = TrovaDi<Regione>(b);
    if (!rb) return ERROR;
    switch (mode) {
    case RGN_AND: d->regione = ra->regione.intersected(rb->regione); break;
    case RGN_OR: d->regione = ra->regione.united(rb->regione); break;
    case RGN_XOR: d->regione = ra->regione.xored(rb->regione); break;
    case RGN_DIFF: d->regione = ra->regione.subtracted(rb->regione); break;
    default: return ERROR;
    }
    return ComplessitaRegione(d->regione);
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    auto ra = TrovaDi<Regione>(a);
    auto rb = TrovaDi<Regione>(b);
    return ra && rb && ra->regione == rb->regione;
}

int OffsetRgn(HRGN region, int x, int y)
{
    auto r = TrovaDi<Regione>(region);
    if (!r) return ERROR;
    r->regione.translate(x, y);
    return ComplessitaRegione(r->regione);
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    auto r = TrovaDi<Regione>(region);
    return r && r->regione.contains(QPoint(x, y));
}

// An empty or reversed rectangle touches nothing here, unlike in the creation calls, which swap
// its corners.
BOOL RectInRegion(HRGN region, const RECT* rc)
{
    auto r = TrovaDi<Regione>(region);
    if (!r || !rc || rc->right <= rc->left || rc->bottom <= rc->top) return FALSE;
    return r->regione.intersects(RettangoloQt(rc->left, rc->top, rc->right, rc->bottom));
}

int GetRgnBox(HRGN region, LPRECT rc)
{
    auto r = TrovaDi<Regione>(region);
    if (!r || !rc) return ERROR;
    const QRect b = r->regione.boundingRect();
    // Adding one turns Qt's inclusive edges back into GDI's excluded ones: a last column of 29 is
    // reported as right = 30.
    if (r->regione.isEmpty()) *rc = RECT{0, 0, 0, 0};
    else *rc = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return ComplessitaRegione(r->regione);
}

// Replaces the shape under the same handle, so whoever holds the handle sees the new rectangle.
BOOL SetRectRgn(HRGN region, int x1, int y1, int x2, int y2)
{
    auto r = TrovaDi<Regione>(region);
    if (!r) return FALSE;
    r->regione = QRegion(RettangoloQt(x1, y1, x2, y2));
    return TRUE;
}
