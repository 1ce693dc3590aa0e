// Lines, shapes, arcs and curves.
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

#include "platform/gdi/CDC.h"
#include "platform/gdi/detail/ContestoDC.h"

using namespace gdi;

namespace {

// The limit is 268,435,456, so the sum or difference of two coordinates within it still fits a
// 32-bit int.
constexpr LONG kLontano = 1 << 28;      // beyond this, lines are clipped before rasterising
constexpr int kMassimoPunti = 1 << 24;  // points of one call

// A point exactly on the limit still counts as near; only coordinates beyond it take the clipping
// paths.
bool Lontano(QPoint p) { return p.x() > kLontano || p.x() < -kLontano || p.y() > kLontano || p.y() < -kLontano; }

// Liang-Barsky on doubles, for segments whose ends are far outside the surface.
bool Ritaglia(QPointF& a, QPointF& b, const QRectF& r)
{
    // The part of the segment still inside is kept as the interval t0..t1, with 0 at a and 1 at b,
    // and each side of r can only shrink it.
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    // For each side (left, right, top, bottom) p is the speed towards the outside and q the
    // distance of a from that side, negative when a is outside. From (-100,50) to (300,50) against
    // 0..200 by 0..100, the left side gives t = -100/-400 = 0.25 and the right 300/400 = 0.75, so
    // the ends become (0,50) and (200,50).
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            // The segment runs parallel to this side, so a negative distance puts all of it
            // outside. The test also keeps the division below away from zero.
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        // An empty interval means the segment misses r. The function leaves here before writing to
        // a or b, so on false the caller's points are unchanged.
        if (t0 > t1) return false;
    }
    // The start is copied because a is overwritten before b is computed from it.
    const QPointF a0 = a;
    a = QPointF(a0.x() + t0 * dx, a0.y() + t0 * dy);
    b = QPointF(a0.x() + t1 * dx, a0.y() + t1 * dy);
    return true;
}

QPoint QP(POINT p) { return QPoint(p.x, p.y); }

// Bounding rectangle of the points, widened by margine on every side; an empty list gives a null
// rectangle. Both corners are inclusive: (10,20) and (30,25) with margin 2 give (8,18)-(32,27), 25
// pixels wide and 10 high.
QRect Ingombro(const std::vector<QPoint>& punti, int margine)
{
    if (punti.empty()) return {};
    int l = punti[0].x(), r = l, t = punti[0].y(), b = t;
    for (const QPoint& p : punti) {
        l = std::min(l, p.x());
        r = std::max(r, p.x());
        t = std::min(t, p.y());
        b = std::max(b, p.y());
    }
    // The margin is applied in 64 bits because points near the int limits would overflow; the
    // result is then clamped to the far limit before going back to int.
    const int64_t L = int64_t(l) - margine, T = int64_t(t) - margine, R = int64_t(r) + margine, B = int64_t(b) + margine;
    auto lim = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -kLontano, kLontano)); };
    return QRect(QPoint(lim(L), lim(T)), QPoint(lim(R), lim(B)));
}

// Polygons far outside the surface are cut to a frame around it first (Sutherland-Hodgman).
QPolygonF RitagliaPoligono(const QPolygonF& in, const QRectF& r)
{
    // Each of the four passes cuts against one side and hands its output to the next, so the
    // vertices added at one side are themselves cut by the later ones.
    QPolygonF poli = in;
    for (int lato = 0; lato < 4; ++lato) {
        auto dentro = [&](const QPointF& p) {
            switch (lato) {
            case 0: return p.x() >= r.left();
            case 1: return p.x() <= r.right();
            case 2: return p.y() >= r.top();
            default: return p.y() <= r.bottom();
            }
        };
        // Called only when exactly one of a and b is inside the current side, so the two differ in
        // the tested coordinate and the divisor is not zero. With the left side at 0, (-10,0) and
        // (30,20) give t = 10/40 and the crossing (0,5).
        auto incrocio = [&](const QPointF& a, const QPointF& b) {
            double t;
            switch (lato) {
            case 0: t = (r.left() - a.x()) / (b.x() - a.x()); break;
            case 1: t = (r.right() - a.x()) / (b.x() - a.x()); break;
            case 2: t = (r.top() - a.y()) / (b.y() - a.y()); break;
            default: t = (r.bottom() - a.y()) / (b.y() - a.y()); break;
            }
            return a + (b - a) * t;
        };
        QPolygonF out;
        for (int i = 0; i < poli.size(); ++i) {
            const QPointF& a = poli[i];
            // The index wraps round, so the edge from the last vertex back to the first is cut too
            // and the input need not repeat its first point.
            const QPointF& b = poli[(i + 1) % poli.size()];
            // An edge contributes its start when that is inside, plus the crossing when it leaves;
            // an entering edge contributes only the crossing, as its end is added on the next
            // turn.
            if (dentro(a)) {
                out << a;
                if (!dentro(b)) out << incrocio(a, b);
            } else if (dentro(b)) {
                out << incrocio(a, b);
            }
        }
        poli = out;
        if (poli.isEmpty()) break;
    }
    return poli;
}

// Drawing steps shared by the CDC methods, working on points already converted to device pixels.
// It holds only a reference to the context, so it must not outlive it, and it records nothing:
// callers do that themselves before drawing.
class Disegnatore
{
public:
    explicit Disegnatore(ContestoDC& c) : c(c) {}

    // Converts n logical points to device points. n must not be negative and p must hold that many
    // points; the callers check this first.
    std::vector<QPoint> Dispositivo(const POINT* p, int n) const
    {
        std::vector<QPoint> v(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = QP(c.ADispositivo(p[i].x, p[i].y));
        return v;
    }

    // The same into a buffer kept by the caller: a drawing of many short polylines (arcs, circles)
    // allocates nothing per polyline.
    void DispositivoIn(const POINT* p, int n, std::vector<QPoint>& v) const
    {
        v.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = QP(c.ADispositivo(p[i].x, p[i].y));
    }

    // The 64 pixel border keeps the edges created by clipping off the visible surface.
    QRectF Cornice() const { return QRectF(c.Superficie()).adjusted(-64, -64, 64, 64); }
    bool Coinvolge(const std::vector<QPoint>& v) const
    {
        for (const QPoint& p : v)
            if (Lontano(p)) return true;
        return false;
    }

    // Outline of device points with the current pen; the style runs on along the points.
    void Tratto(const std::vector<QPoint>& v, bool chiusa, bool continuaStile)
    {
        // Leaving here comes before the style reset, so a call that draws nothing keeps the pen
        // style index as it was.
        if (v.size() < 2 || c.PennaNulla() || c.s.rop2 == R2_NOP || !c.PuoDisegnare()) return;
        // LineTo and PolylineTo pass true so that a dash pattern flows on from the previous line;
        // the other callers start each outline from the beginning of the pattern.
        if (!continuaStile) c.indiceStile = 0;
        if (c.PennaCosmetica() && (c.immagine || c.dib)) {
            // The fast pass gets only near points. When it returns false the same outline is drawn
            // below, one segment at a time.
            if (!Coinvolge(v) && c.SpezzataVeloce(v.data(), v.size(), chiusa)) return;
            // A closed outline has one segment more than an open one: with 4 points the loop runs
            // 3 times when open and 4 when closed, the last from v[3] back to v[0] through the
            // modulo.
            const size_t n = v.size();
            // A point repeated (arcs of a few pixels give many) is a segment that draws nothing.
            for (size_t i = 0; i + 1 < n + (chiusa ? 1 : 0); ++i)
                if (v[i] != v[(i + 1) % n]) Linea(v[i], v[(i + 1) % n]);
                else c.AvanzaStile(c.indiceStile, 0);
            return;
        }
        // Narrow flat-ended pens (the selection pen) by the span pass: a repaint draws one per entity.
        const bool lontano = Coinvolge(v);
        if (!lontano && c.SpezzataLarga(v.data(), v.size(), chiusa)) return;
        const int w = c.LarghezzaPennaPixel();
        const QPen pen = c.PennaQt();
        if (lontano) {
            // Far ends: segment by segment, each cut to a frame around the surface.
            const size_t n = v.size();
            for (size_t i = 0; i + 1 < n + (chiusa ? 1 : 0); ++i) {
                QPointF a = v[i], b = v[(i + 1) % n];
                // The frame grows by the pen width, so the cut ends of a wide line, caps included,
                // stay outside the surface. A segment that misses the frame is skipped.
                if (!Ritaglia(a, b, Cornice().adjusted(-w, -w, w, w))) continue;
                // The rectangle is normalised because b may lie left of or above a, and widened
                // because a horizontal or vertical segment has no thickness of its own.
                c.EseguiQt(QRectF(a, b).normalized().toAlignedRect().adjusted(-w - 2, -w - 2, w + 2, w + 2), c.s.rop2, [&](QPainter& p) {
                    p.setPen(pen);
                    p.drawLine(QLineF(a, b));
                });
            }
            return;
        }
        c.EseguiQt(Ingombro(v, w + 2), c.s.rop2, [&](QPainter& p) {
            p.setPen(pen);
            // Without this, drawPolygon would fill the interior as well; filling is done
            // separately by Riempi.
            p.setBrush(Qt::NoBrush);
            p.setBrushOrigin(QP(c.s.orgPennello));
            if (chiusa) p.drawPolygon(v.data(), static_cast<int>(v.size()));
            else p.drawPolyline(v.data(), static_cast<int>(v.size()));
        });
    }

    // Draws one segment and keeps the pen style in step, even when only part of the segment, or
    // none of it, reaches the surface.
    void Linea(QPoint a, QPoint b)
    {
        if (Lontano(a) || Lontano(b)) {
            QPointF fa = a, fb = b;
            // Length is counted along the longer axis, in 64 bits because the ends may be almost
            // the whole int range apart.
            const int64_t lunghezza = std::max(std::abs(int64_t(b.x()) - a.x()), std::abs(int64_t(b.y()) - a.y()));
            if (Ritaglia(fa, fb, Cornice())) {
                // A copy of the index is moved past the part cut off at the start, so the dashes
                // on the visible part fall where the full line would put them. From x =
                // -300,000,000 to 100, with the surface starting at 0, the frame begins at -64 and
                // the copy skips 299,999,936 steps.
                int indice = c.indiceStile;
                c.AvanzaStile(indice, static_cast<int64_t>(std::max(std::fabs(fa.x() - a.x()), std::fabs(fa.y() - a.y()))));
                c.Segmento(fa.toPoint(), fb.toPoint(), indice);
            }
            // The shared index advances by the full length whether or not anything was visible, so
            // the next segment continues in phase.
            c.AvanzaStile(c.indiceStile, lunghezza);
            return;
        }
        c.Segmento(a, b, c.indiceStile);
    }

    // Interior of a polygon set with the current brush.
    void Riempi(const std::vector<QPoint>& v, const std::vector<int>& conteggi)
    {
        if (c.PennelloNullo() || c.s.rop2 == R2_NOP || !c.PuoDisegnare()) return;
        // All polygons go into one path so that the fill rule acts across them: under the odd-even
        // rule a polygon nested in another leaves a hole.
        QPainterPath path;
        path.setFillRule(c.s.riempimento == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        const bool lontano = Coinvolge(v);
        size_t k = 0;
        for (int n : conteggi) {
            QPolygonF poli;
            for (int i = 0; i < n; ++i) poli << QPointF(v[k + static_cast<size_t>(i)]);
            // k is where the next polygon starts in v, so the counts together must not exceed the
            // size of v.
            k += static_cast<size_t>(n);
            if (lontano) poli = RitagliaPoligono(poli, Cornice());
            // Fewer than three points enclose no area; this also drops polygons that clipping has
            // emptied.
            if (poli.size() >= 3) path.addPolygon(poli), path.closeSubpath();
        }
        const QBrush pennello = c.PennelloQt(c.s.pennello.get());
        c.EseguiQt(Ingombro(v, 2), c.s.rop2, [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(pennello);
            p.setBrushOrigin(QP(c.s.orgPennello));
            p.drawPath(path);
        });
    }

    // A closed or open path with Qt, for arcs, curves, ellipses.
    void Percorso(const QPainterPath& path, bool riempi, bool contorno)
    {
        // Fill and outline go through a single painter call, and the call is skipped when neither
        // pen nor brush would leave a mark.
        if (c.s.rop2 == R2_NOP || !c.PuoDisegnare()) return;
        const bool conPenna = contorno && !c.PennaNulla();
        const bool conPennello = riempi && !c.PennelloNullo();
        if (!conPenna && !conPennello) return;
        const int w = c.LarghezzaPennaPixel();
        const QPen pen = conPenna ? c.PennaQt() : QPen(Qt::NoPen);
        const QBrush pennello = conPennello ? c.PennelloQt(c.s.pennello.get()) : QBrush(Qt::NoBrush);
        c.EseguiQt(path.boundingRect().toAlignedRect().adjusted(-w - 2, -w - 2, w + 2, w + 2), c.s.rop2, [&](QPainter& p) {
            p.setPen(pen);
            p.setBrush(pennello);
            p.setBrushOrigin(QP(c.s.orgPennello));
            p.drawPath(path);
        });
    }

    ContestoDC& c;
};

// The device rectangle of a logical box, normalised.
QRect ScatolaDispositivo(const ContestoDC& c, int l, int t, int r, int b)
{
    // The mapping may flip either axis, so the corners are sorted after conversion. The right and
    // bottom edges are exclusive, hence the -1: device corners (10,20) and (50,40) give x 10..49
    // and y 20..39. Equal coordinates give a width or height of 0, which the callers test for.
    const POINT a = c.ADispositivo(l, t), z = c.ADispositivo(r, b);
    return QRect(QPoint(std::min(a.x, z.x), std::min(a.y, z.y)), QPoint(std::max(a.x, z.x) - 1, std::max(a.y, z.y) - 1));
}

// GDI shapes leave out the right and bottom edges: the outline runs through left..right-1.
QRectF ScatolaQt(const QRect& r) { return QRectF(r.left(), r.top(), r.width() - 1.0, r.height() - 1.0); }

// Parametric angle, in Qt degrees (counter-clockwise on screen), of the radial through p.
double AngoloRadiale(const QRectF& box, QPointF p)
{
    // Dividing by the radii turns the ellipse into a circle before the angle is taken. In a 200 by
    // 100 box the corner (200,0) gives atan2(1, 1), or 45 degrees, not the 26.6 seen on screen.
    // The tiny minimum avoids dividing by zero on a flat box, and the minus sign accounts for y
    // growing downwards.
    const double rx = std::max(box.width() / 2, 1e-9), ry = std::max(box.height() / 2, 1e-9);
    const QPointF c = box.center();
    return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180.0 / M_PI;
}

double Spazzata(double inizio, double fine, int direzione)
{
    // The sweep is negative for clockwise and positive otherwise, as Qt expects. From 30 to 90
    // degrees it is 60 counter-clockwise and -300 clockwise; equal angles give a full turn instead
    // of nothing.
    double s = std::fmod(fine - inizio, 360.0);
    if (direzione == AD_CLOCKWISE) {
        if (s >= 0) s -= 360.0;
        return s;
    }
    if (s <= 0) s += 360.0;
    return s;
}

void RegistraForma(ContestoDC& c, TipoRecordDC t, const QRect& box, std::vector<CPoint> punti = {})
{
    if (!c.registro) return;
    RecordDC r = c.NuovoRecord(t);
    // QRect holds inclusive edges while the record keeps exclusive ones, so 1 is added back.
    r.rettangolo = CRect(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
    r.punti = std::move(punti);
    c.Registra(std::move(r));
}

} // namespace

CPoint CDC::MoveTo(int x, int y)
{
    if (!m_contesto) return CPoint();
    const CPoint precedente(m_contesto->s.posizione);
    m_contesto->s.posizione = POINT{x, y};
    // Moving the position restarts the dash pattern, which LineTo would otherwise carry on.
    m_contesto->indiceStile = 0;
    return precedente;
}

BOOL CDC::LineTo(int x, int y)
{
    ContestoDC* c = m_contesto.get();
    if (!c) return FALSE;
    const POINT a = c->ADispositivo(c->s.posizione.x, c->s.posizione.y);
    const POINT b = c->ADispositivo(x, y);
    // The position, in logical units, moves before any of the early returns below, so it is
    // updated even when the line is not drawn. The old one must already have been converted into
    // a.
    c->s.posizione = POINT{x, y};
    if (c->registro) {
        RecordDC r = c->NuovoRecord(TipoRecordDC::Linea);
        r.punti = {CPoint(a), CPoint(b)};
        c->Registra(std::move(r));
    }
    if (c->CorsiaVeloce() && c->LineaDentro(a, b)) return TRUE;
    if (c->PennaNulla() || !c->PuoDisegnare()) return TRUE;
    // A solid one-pixel line on a picture: the polyline pass with its checks made once.
    const QPoint estremi[2] = {QP(a), QP(b)};
    if ((c->immagine || c->dib) && !Lontano(estremi[0]) && !Lontano(estremi[1]) &&
        (c->SpezzataVeloce(estremi, 2, false) || c->SpezzataLarga(estremi, 2, false)))
        return TRUE;
    Disegnatore d(*c);
    if (c->PennaCosmetica() && (c->immagine || c->dib)) d.Linea(QP(a), QP(b));
    else d.Tratto({QP(a), QP(b)}, false, true);
    return TRUE;
}

namespace {
void RegistraPunti(ContestoDC& c, TipoRecordDC t, const std::vector<QPoint>& v, std::vector<int> conteggi = {})
{
    if (!c.registro) return;
    RecordDC r = c.NuovoRecord(t);
    r.punti.reserve(v.size());
    for (const QPoint& p : v) r.punti.emplace_back(p.x(), p.y());
    r.conteggi = std::move(conteggi);
    c.Registra(std::move(r));
}
} // namespace

BOOL CDC::Polyline(const POINT* points, int count)
{
    ContestoDC* c = m_contesto.get();
    if (!c || !points || count < 2 || count > kMassimoPunti) return FALSE;
    // Short polylines of a repaint (arcs, circles) inside the picture: drawn straight from the points.
    if (!c->registro && c->CorsiaVeloce() && c->SpezzataDentro(points, static_cast<size_t>(count))) return TRUE;
    Disegnatore d(*c);
    // The buffer keeps its capacity between calls on the same thread. Its contents are in use
    // until Tratto returns, so Polyline must not be entered again on this thread in the meantime.
    thread_local std::vector<QPoint> v;
    d.DispositivoIn(points, count, v);
    RegistraPunti(*c, TipoRecordDC::Polilinea, v);
    d.Tratto(v, false, false);
    return TRUE;
}

BOOL CDC::PolylineTo(const POINT* points, int count)
{
    ContestoDC* c = m_contesto.get();
    if (!c || !points || count < 1 || count > kMassimoPunti) return FALSE;
    Disegnatore d(*c);
    std::vector<QPoint> v;
    v.reserve(static_cast<size_t>(count) + 1);
    // The current position becomes the first point, so a single given point is enough for a
    // segment.
    v.push_back(QP(c->ADispositivo(c->s.posizione.x, c->s.posizione.y)));
    for (int i = 0; i < count; ++i) v.push_back(QP(c->ADispositivo(points[i].x, points[i].y)));
    RegistraPunti(*c, TipoRecordDC::Polilinea, v);
    d.Tratto(v, false, true);
    c->s.posizione = points[count - 1];
    return TRUE;
}

BOOL CDC::PolyPolyline(const POINT* points, const DWORD* counts, int polylines)
{
    ContestoDC* c = m_contesto.get();
    if (!c || !points || !counts || polylines <= 0) return FALSE;
    // Counts are summed in 64 bits and all checked before anything is recorded or drawn, so a bad
    // count leaves no partial result. The limit on the total also makes the later conversions to
    // int fit.
    int64_t totale = 0;
    for (int i = 0; i < polylines; ++i) {
        if (counts[i] < 2) return FALSE;
        totale += counts[i];
    }
    if (totale > kMassimoPunti) return FALSE;
    Disegnatore d(*c);
    const std::vector<QPoint> v = d.Dispositivo(points, static_cast<int>(totale));
    std::vector<int> conteggi(counts, counts + polylines);
    RegistraPunti(*c, TipoRecordDC::Polilinea, v, conteggi);
    size_t k = 0;
    for (int n : conteggi) {
        // Each polyline is copied out and drawn alone, with no segment joining it to the next and
        // with the pen style restarted.
        d.Tratto(std::vector<QPoint>(v.begin() + static_cast<std::ptrdiff_t>(k), v.begin() + static_cast<std::ptrdiff_t>(k) + n), false, false);
        k += static_cast<size_t>(n);
    }
    return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count)
{
    const INT n = count;
    return PolyPolygon(points, &n, 1);
}

BOOL CDC::PolyPolygon(const POINT* points, const INT* counts, int polygons)
{
    ContestoDC* c = m_contesto.get();
    if (!c || !points || !counts || polygons <= 0) return FALSE;
    int64_t totale = 0;
    for (int i = 0; i < polygons; ++i) {
        // Two points are accepted: Riempi skips such a polygon, while the closed outline still
        // runs there and back.
        if (counts[i] < 2) return FALSE;
        totale += counts[i];
    }
    if (totale > kMassimoPunti) return FALSE;
    Disegnatore d(*c);
    const std::vector<QPoint> v = d.Dispositivo(points, static_cast<int>(totale));
    std::vector<int> conteggi(counts, counts + polygons);
    RegistraPunti(*c, TipoRecordDC::Poligono, v, polygons > 1 ? conteggi : std::vector<int>{});
    // The interior is painted before the outlines so that the pen ends up on top.
    d.Riempi(v, conteggi);
    size_t k = 0;
    for (int n : conteggi) {
        d.Tratto(std::vector<QPoint>(v.begin() + static_cast<std::ptrdiff_t>(k), v.begin() + static_cast<std::ptrdiff_t>(k) + n), true, false);
        k += static_cast<size_t>(n);
    }
    return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    ContestoDC* c = m_contesto.get();
    if (!c) return FALSE;
    const QRect r = ScatolaDispositivo(*c, left, top, right, bottom); // right and bottom exclusive
    // Recorded before the size and drawing checks, so empty or undrawn rectangles reach the record
    // too.
    RegistraForma(*c, TipoRecordDC::Rettangolo, r);
    if (r.width() < 1 || r.height() < 1 || c->s.rop2 == R2_NOP || !c->PuoDisegnare()) return TRUE;
    Disegnatore d(*c);
    const int L = r.left(), T = r.top(), R = r.right() + 1, B = r.bottom() + 1;
    const bool penna = !c->PennaNulla();
    if (!c->PennelloNullo()) {
        // With a pen the fill stays inside the frame; without one GDI fills one pixel less.
        const QRect interno = penna ? QRect(QPoint(L + 1, T + 1), QPoint(R - 2, B - 2)) : QRect(QPoint(L, T), QPoint(R - 2, B - 2));
        // A small framed rectangle may have no interior: at 2 by 2 pixels from the origin it would
        // run from 1 to 0, which is not valid.
        if (interno.isValid()) {
            const QBrush pennello = c->PennelloQt(c->s.pennello.get());
            c->EseguiQt(interno, c->s.rop2, [&](QPainter& p) {
                p.setBrushOrigin(QP(c->s.orgPennello));
                p.fillRect(interno, pennello);
            });
        }
    }
    if (!penna) return TRUE;
    if (c->PennaCosmetica() && (c->immagine || c->dib)) {
        if (R - L == 1 || B - T == 1) {
            // One pixel thick: a single line, so raster operations touch each pixel once.
            d.Tratto({QPoint(L, T), R - L == 1 ? QPoint(L, B) : QPoint(R, T)}, false, false);
            return TRUE;
        }
        d.Tratto({QPoint(L, T), QPoint(R - 1, T), QPoint(R - 1, B - 1), QPoint(L, B - 1)}, true, false);
        return TRUE;
    }
    QPainterPath path;
    path.addRect(ScatolaQt(r));
    // Only the outline is requested, as the interior has been filled above.
    d.Percorso(path, false, true);
    return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom)
{
    ContestoDC* c = m_contesto.get();
    if (!c) return FALSE;
    const QRect r = ScatolaDispositivo(*c, left, top, right, bottom);
    RegistraForma(*c, TipoRecordDC::Ellisse, r);
    if (r.width() < 1 || r.height() < 1) return TRUE;
    QPainterPath path;
    path.addEllipse(ScatolaQt(r));
    Disegnatore(*c).Percorso(path, true, true);
    return TRUE;
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int width, int height)
{
    ContestoDC* c = m_contesto.get();
    if (!c) return FALSE;
    const QRect r = ScatolaDispositivo(*c, left, top, right, bottom);
    RegistraForma(*c, TipoRecordDC::RettangoloArrotondato, r);
    if (r.width() < 1 || r.height() < 1) return TRUE;
    QPainterPath path;
    // The given width and height are the full axes of the corner ellipse, so they are halved into
    // radii: 20 device pixels give a radius of 10.
    path.addRoundedRect(ScatolaQt(r), c->LarghezzaDispositivo(width) / 2.0, c->AltezzaDispositivo(height) / 2.0);
    Disegnatore(*c).Percorso(path, true, true);
    return TRUE;
}

namespace {

enum class FormaArco { Arco, ArcoA, Torta, Corda };

BOOL DisegnaArco(ContestoDC* c, FormaArco forma, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (!c) return FALSE;
    const QRect r = ScatolaDispositivo(*c, x1, y1, x2, y2);
    const QRectF box = ScatolaQt(r);
    // The radial points stay in floating point so that the angles are not affected by pixel
    // rounding; only the recorded copies are rounded.
    const QPointF inizio = c->ADispositivoF(x3, y3), fine = c->ADispositivoF(x4, y4);
    const TipoRecordDC tipo = forma == FormaArco::Torta ? TipoRecordDC::Torta : forma == FormaArco::Corda ? TipoRecordDC::Corda : TipoRecordDC::Arco;
    RegistraForma(*c, tipo, r,
                  {CPoint(static_cast<int>(std::lround(inizio.x())), static_cast<int>(std::lround(inizio.y()))),
                   CPoint(static_cast<int>(std::lround(fine.x())), static_cast<int>(std::lround(fine.y())))});
    const double a0 = AngoloRadiale(box, inizio), a1 = AngoloRadiale(box, fine);
    const double spazzata = Spazzata(a0, a1, c->s.direzioneArco);
    QPainterPath path;
    if (forma == FormaArco::ArcoA) {
        path.moveTo(QPointF(QP(c->ADispositivo(c->s.posizione.x, c->s.posizione.y))));
        // The scratch path only finds where the arc begins, so that the real path can first draw a
        // line there from the current position.
        QPainterPath arco;
        arco.arcMoveTo(box, a0);
        path.lineTo(arco.currentPosition());
        path.arcTo(box, a0, spazzata);
    } else if (forma == FormaArco::Torta) {
        path.moveTo(box.center());
        path.arcTo(box, a0, spazzata);
        path.closeSubpath();
    } else {
        path.arcMoveTo(box, a0);
        path.arcTo(box, a0, spazzata);
        if (forma == FormaArco::Corda) path.closeSubpath();
    }
    if (forma == FormaArco::ArcoA) {
        // The position moves to the arc's end before the empty-box return below, so it changes
        // even when nothing is drawn. It is converted back because the context keeps it in logical
        // units.
        const QPointF fineArco = path.currentPosition();
        c->s.posizione = c->ALogico(static_cast<LONG>(std::lround(fineArco.x())), static_cast<LONG>(std::lround(fineArco.y())));
    }
    if (r.width() < 1 || r.height() < 1) return TRUE;
    // Only pies and chords are filled; the two open forms get the outline alone.
    const bool chiusa = forma == FormaArco::Torta || forma == FormaArco::Corda;
    Disegnatore(*c).Percorso(path, chiusa, true);
    return TRUE;
}

} // namespace

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return DisegnaArco(m_contesto.get(), FormaArco::Arco, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return DisegnaArco(m_contesto.get(), FormaArco::ArcoA, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return DisegnaArco(m_contesto.get(), FormaArco::Torta, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return DisegnaArco(m_contesto.get(), FormaArco::Corda, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::AngleArc(int x, int y, int radius, float startAngle, float sweepAngle)
{
    ContestoDC* c = m_contesto.get();
    if (!c || radius < 0) return FALSE;
    const QPointF centro = c->ADispositivoF(x, y);
    const double rx = std::fabs(radius * c->ScalaX()), ry = std::fabs(radius * c->ScalaY());
    const QRectF box(centro.x() - rx, centro.y() - ry, 2 * rx, 2 * ry);
    QPainterPath path;
    path.moveTo(QPointF(QP(c->ADispositivo(c->s.posizione.x, c->s.posizione.y))));
    QPainterPath arco;
    // The angles go to Qt as given, in degrees with positive values counter-clockwise; the arc
    // direction of the context plays no part here.
    arco.arcMoveTo(box, startAngle);
    path.lineTo(arco.currentPosition());
    path.arcTo(box, startAngle, sweepAngle);
    const QPointF fine = path.currentPosition();
    if (c->registro) {
        RecordDC r = c->NuovoRecord(TipoRecordDC::Arco);
        r.rettangolo = CRect(static_cast<int>(std::lround(box.left())), static_cast<int>(std::lround(box.top())),
                             static_cast<int>(std::lround(box.right())), static_cast<int>(std::lround(box.bottom())));
        r.punti = {CPoint(static_cast<int>(std::lround(arco.currentPosition().x())), static_cast<int>(std::lround(arco.currentPosition().y()))),
                   CPoint(static_cast<int>(std::lround(fine.x())), static_cast<int>(std::lround(fine.y())))};
        c->Registra(std::move(r));
    }
    // Set only after the path has taken its starting point from the old position.
    c->s.posizione = c->ALogico(static_cast<LONG>(std::lround(fine.x())), static_cast<LONG>(std::lround(fine.y())));
    Disegnatore(*c).Percorso(path, false, true);
    return TRUE;
}

namespace {
BOOL Bezier(ContestoDC* c, const POINT* points, int count, bool daPosizione)
{
    if (!c || !points || count < 1 || count > kMassimoPunti) return FALSE;
    std::vector<QPoint> v;
    if (daPosizione) v.push_back(QP(c->ADispositivo(c->s.posizione.x, c->s.posizione.y)));
    for (int i = 0; i < count; ++i) v.push_back(QP(c->ADispositivo(points[i].x, points[i].y)));
    // A chain needs one starting point plus three for each curve. With the current position as
    // start, 6 given points make 7 and so two curves. A wrong count fails before the record or the
    // position is touched.
    if (v.size() < 4 || (v.size() - 1) % 3 != 0) return FALSE;
    RegistraPunti(*c, TipoRecordDC::Bezier, v);
    QPainterPath path;
    path.moveTo(v[0]);
    // Each curve starts where the last ended: with 7 points the loop uses 1, 2, 3 and then 4, 5,
    // 6.
    for (size_t i = 1; i + 2 < v.size(); i += 3) path.cubicTo(v[i], v[i + 1], v[i + 2]);
    // Only the form that starts from the current position moves it, to the last given point.
    if (daPosizione) c->s.posizione = points[count - 1];
    Disegnatore(*c).Percorso(path, false, true);
    return TRUE;
}
} // namespace

BOOL CDC::PolyBezier(const POINT* points, int count) { return Bezier(m_contesto.get(), points, count, false); }
BOOL CDC::PolyBezierTo(const POINT* points, int count) { return Bezier(m_contesto.get(), points, count, true); }
