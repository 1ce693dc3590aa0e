// Metafile import. Every record field is read from the record's bytes only after checking that
// the record holds it; each import starts from the same conversion state.
#include "document/format/ImportaMetafile.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "integration/DisegnoImmagini.h"
#include "integration/Traduzione.h"
#include "platform/gdi/GdiApi.h"

// Turns a Windows or enhanced metafile into drawing entities. ImportaMetafile loads either kind as
// an enhanced metafile, measures the screen's pixel size and enumerates the records through
// EnumeraRecordMetafile. Each record either changes the shared StatoMetafile (mapping, pen, brush,
// current point) or draws with it, so records must be handled in file order. Points are mapped to
// drawing coordinates as they are read, and an entity takes the pen in force when it is added. The
// shape helpers all end in AggiungiMetafile, which also collects the outline that a fill needs.
bool MetafileConIntestazione(const char* percorso) { return EMetafilePiazzabile(percorso); }

HENHMETAFILE LeggiMetafileConIntestazione(const char* percorso) { return CaricaMetafilePiazzabile(percorso); }

namespace {

constexpr double PI_METAFILE = 3.14159265358979323846;
constexpr double GRADI_METAFILE = PI_METAFILE / 180;

// Record types read here.
enum : DWORD {
    EMR_POLYBEZIER_M = 2, EMR_POLYGON_M = 3, EMR_POLYLINE_M = 4, EMR_POLYBEZIERTO_M = 5, EMR_POLYLINETO_M = 6,
    EMR_POLYPOLYLINE_M = 7, EMR_POLYPOLYGON_M = 8, EMR_SETWINDOWEXTEX_M = 9, EMR_SETWINDOWORGEX_M = 10,
    EMR_SETVIEWPORTEXTEX_M = 11, EMR_SETVIEWPORTORGEX_M = 12, EMR_SETMAPMODE_M = 17, EMR_SETTEXTCOLOR_M = 24,
    EMR_SETBKCOLOR_M = 25, EMR_MOVETOEX_M = 27, EMR_CREATEPEN_M = 38, EMR_CREATEBRUSHINDIRECT_M = 39,
    EMR_ANGLEARC_M = 41, EMR_RECTANGLE_M = 43, EMR_ROUNDRECT_M = 44, EMR_LINETO_M = 54, EMR_ARCTO_M = 55,
    EMR_POLYDRAW_M = 56, EMR_POLYBEZIER16_M = 85, EMR_POLYGON16_M = 86, EMR_POLYLINE16_M = 87,
    EMR_POLYBEZIERTO16_M = 88, EMR_POLYLINETO16_M = 89, EMR_POLYPOLYLINE16_M = 90, EMR_POLYPOLYGON16_M = 91,
    EMR_POLYDRAW16_M = 92, EMR_EXTCREATEPEN_M = 95,
};

// The record's bytes with bounds: a field is there when its end lies within nSize.
struct CampiRecordMetafile
{
    // The view does not own the bytes; it is valid only during the callback that received the
    // record.
    const BYTE* p;
    std::size_t n;
    // fine is the offset just past the field, so a four-byte field at 24 needs Ha(28). The readers
    // below do no check of their own: call this first.
    bool Ha(std::size_t fine) const { return fine <= n; }
    // Assembled byte by byte, low byte first, so the offset needs no alignment.
    DWORD D(std::size_t i) const
    {
        return DWORD(p[i]) | DWORD(p[i + 1]) << 8 | DWORD(p[i + 2]) << 16 | DWORD(p[i + 3]) << 24;
    }
    // The cast through int32_t restores the sign: FFFFFFFF becomes -1, not 4294967295.
    double L(std::size_t i) const { return double(int32_t(D(i))); }
    double S(std::size_t i) const { return double(int16_t(uint16_t(p[i] | p[i + 1] << 8))); }
    // Reinterprets the four bytes as a float. Any bit pattern can turn up, NaN and infinity
    // included, so callers test the result.
    double F(std::size_t i) const
    {
        const DWORD b = D(i);
        float f;
        std::memcpy(&f, &b, sizeof f);
        return double(f);
    }
};

// A point already mapped to drawing coordinates; logical coordinates are passed as plain numbers.
struct PuntoMetafile
{
    double x, y;
};

PuntoMetafile TrasformaPuntoMetafile(const StatoMetafile& s, double x, double y)
{
    return {(x - s.origineFinestraX) * s.scalaX + s.origineVistaX, (y - s.origineFinestraY) * s.scalaY + s.origineVistaY};
}

bool FinitoMetafile(const PuntoMetafile& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

void AggiungiMetafile(ContestoMetafile& c, CEnte* e, std::vector<CEnte*>* bordo)
{
    if (!c.documento->AggiungiEnte(e)) return; // the add deleted it
    const StatoMetafile& s = c.stato;
    // The colour is set even before the first pen record, unlike thickness and style.
    e->ImpostaColore(s.colorePenna);
    if (s.codiceStilePenna > 0) {
        e->ImpostaSpessore(s.spessorePenna);
        e->ImpostaStile(s.codiceStilePenna - 1);
    }
    // Only entities the document accepted reach the outline, so a fill never receives a deleted
    // pointer.
    if (bordo) bordo->push_back(e);
}

void SegmentoMetafile(ContestoMetafile& c, PuntoMetafile a, PuntoMetafile b, std::vector<CEnte*>* bordo)
{
    // Dropping zero-length segments also means that a polygon whose last point repeats the first
    // gets no extra closing entity.
    if (!FinitoMetafile(a) || !FinitoMetafile(b) || (a.x == b.x && a.y == b.y)) return;
    AggiungiMetafile(c, new CSegmento(a.x, a.y, 0, b.x, b.y, 0), bordo);
}

// Angles are in radians and the arc runs counter-clockwise from a to b; callers swap the ends for
// a clockwise arc.
void ArcoMetafile(ContestoMetafile& c, double xc, double yc, double r, double a, double b, std::vector<CEnte*>* bordo)
{
    // Written as !(r > 0) so that a NaN radius is refused along with zero and negative ones.
    if (!(r > 0) || !std::isfinite(xc) || !std::isfinite(yc) || !std::isfinite(r)) return;
    AggiungiMetafile(c, new CArco(xc, yc, 0, r, a, b), bordo);
}

void AreaPienaMetafile(ContestoMetafile& c, const std::vector<CEnte*>& bordo)
{
    // The fill maker is a hook that may be unset; the outline then stays without a fill.
    const auto& aggiungi = EntiComposti().aggiungiAreaPiena;
    if (bordo.size() < 2 || !aggiungi) return;
    const StatoMetafile& s = c.stato;
    const bool penna = s.codiceStilePenna > 0;
    // codiceStilePenna holds the style plus one, hence the subtraction. Before any pen the fill
    // gets style 0 and thickness 1.
    aggiungi(c.documento, bordo, s.colorePennello, penna ? s.codiceStilePenna - 1 : 0, penna ? s.spessorePenna : 1);
}

// A polyline through the points, closed and filled for a polygon; nothing below two points.
void PoliMetafile(ContestoMetafile& c, const std::vector<PuntoMetafile>& punti, bool poligono)
{
    if (punti.size() < 2) return;
    std::vector<CEnte*> bordo;
    for (std::size_t i = 0; i + 1 < punti.size(); ++i) SegmentoMetafile(c, punti[i], punti[i + 1], &bordo);
    if (poligono) {
        SegmentoMetafile(c, punti.back(), punti.front(), &bordo);
        AreaPienaMetafile(c, bordo);
    }
}

// n points from the offset, 8 or 4 bytes each; false when they do not fit in the record.
bool LeggiPuntiMetafile(const CampiRecordMetafile& r, const StatoMetafile& s, std::size_t inizio, unsigned long long n,
                        bool corti, std::vector<PuntoMetafile>& punti)
{
    const std::size_t passo = corti ? 4 : 8;
    // Dividing the room left, instead of multiplying n, cannot overflow, and the first test keeps
    // the unsigned subtraction from wrapping. A 60-byte record with points from 28 holds (60 - 28)
    // / 8 = 4 long points or 8 short ones. The reserve below is thereby bounded by the record's
    // size.
    if (inizio > r.n || n > (r.n - inizio) / passo) return false;
    punti.clear();
    punti.reserve(std::size_t(n));
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t q = inizio + i * passo;
        punti.push_back(corti ? TrasformaPuntoMetafile(s, r.S(q), r.S(q + 2)) : TrasformaPuntoMetafile(s, r.L(q), r.L(q + 4)));
    }
    return true;
}

// Derives the scale from the two extents, for mapping modes 7 and 8 only; the other modes take
// theirs from the SETMAPMODE record.
void ScalaIsotropica(StatoMetafile& s, const CVantrelDoc& d)
{
    if (s.modoMappatura != 7 && s.modoMappatura != 8) return;
    // A zero window extent keeps the previous scale instead of dividing by zero. A viewport of
    // 1000 pixels at 0.25 mm over a window of 2000 units gives 0.125 mm per unit.
    if (s.estensioneFinestraX != 0) s.scalaX = s.estensioneVistaX * d.millimetriPixelX / s.estensioneFinestraX;
    // Negated because device y grows downwards and drawing y upwards.
    if (s.estensioneFinestraY != 0) s.scalaY = -(s.estensioneVistaY * d.millimetriPixelY / s.estensioneFinestraY);
}

// The world angle of the logical direction at the angle given in degrees (counter-clockwise on
// the device, where logical y grows downwards before the mapping).
double AngoloMondoMetafile(const StatoMetafile& s, double gradi)
{
    const double a = gradi * GRADI_METAFILE;
    // Only the signs of the scales count: they tell whether an axis is mirrored.
    const double sx = s.scalaX < 0 ? -1 : 1, sy = s.scalaY < 0 ? -1 : 1;
    // With scalaX positive and scalaY negative the angle is kept: 90 degrees gives atan2(1, 0), a
    // quarter turn. With both positive it becomes minus a quarter turn. The result lies between
    // -pi and pi.
    return std::atan2(-sy * std::sin(a), sx * std::cos(a));
}

void AngoloArcoMetafile(ContestoMetafile& c, const CampiRecordMetafile& r)
{
    if (!r.Ha(28)) return;
    StatoMetafile& s = c.stato;
    const PuntoMetafile centro = TrasformaPuntoMetafile(s, r.L(8), r.L(12));
    // The radius follows the x scale alone, without its sign, since a mirrored axis must not make
    // it negative.
    const double raggio = double(r.D(16)) * std::fabs(s.scalaX);
    const double inizio = r.F(20), ampiezza = r.F(24);
    if (!std::isfinite(inizio) || !std::isfinite(ampiezza) || ampiezza == 0 || !FinitoMetafile(centro)) return;
    // A full turn or more becomes a circle, because an arc's two end angles cannot express it.
    if (std::fabs(ampiezza) >= 360) {
        if (raggio > 0 && std::isfinite(raggio)) AggiungiMetafile(c, new CCerchio(centro.x, centro.y, 0, raggio), nullptr);
        return;
    }
    const double a = AngoloMondoMetafile(s, inizio), b = AngoloMondoMetafile(s, inizio + ampiezza);
    // The mapping keeps the turning sense when the device's y and the world's y run opposite.
    const bool conserva = (s.scalaX < 0) == (s.scalaY >= 0);
    // A negative sweep or a mirrored mapping each reverse the sense; both together cancel out. A
    // sweep of -90 from 0 with scalaX positive and scalaY negative gives a = 0 and b = -pi/2, so
    // the arc is stored from b to a.
    const bool antiorario = (ampiezza > 0) == conserva;
    if (antiorario)
        ArcoMetafile(c, centro.x, centro.y, raggio, a, b, nullptr);
    else
        ArcoMetafile(c, centro.x, centro.y, raggio, b, a, nullptr);
}

void RettangoloMetafile(ContestoMetafile& c, const CampiRecordMetafile& r, bool arrotondato)
{
    // The rounded form carries two more fields, the corner ellipse's width and height at 24 and
    // 28.
    if (!r.Ha(arrotondato ? 32 : 24)) return;
    const StatoMetafile& s = c.stato;
    const PuntoMetafile p = TrasformaPuntoMetafile(s, r.L(8), r.L(20)), q = TrasformaPuntoMetafile(s, r.L(16), r.L(12));
    if (!FinitoMetafile(p) || !FinitoMetafile(q)) return;
    // Sorted after mapping, since a negative scale or a reversed box can swap the sides.
    const double xl = std::fmin(p.x, q.x), xr = std::fmax(p.x, q.x), yb = std::fmin(p.y, q.y), yt = std::fmax(p.y, q.y);
    std::vector<CEnte*> bordo;
    if (!arrotondato) {
        // The sides follow one another end to end, up the left and back along the bottom, so the
        // outline is a closed path.
        SegmentoMetafile(c, {xl, yb}, {xl, yt}, &bordo);
        SegmentoMetafile(c, {xl, yt}, {xr, yt}, &bordo);
        SegmentoMetafile(c, {xr, yt}, {xr, yb}, &bordo);
        SegmentoMetafile(c, {xr, yb}, {xl, yb}, &bordo);
        AreaPienaMetafile(c, bordo);
        return;
    }
    // The corner ellipse's size through the mapping; its half is the corner radius.
    const double cw = std::fmin(std::fabs(r.L(24) * s.scalaX) / 2, (xr - xl) / 2);
    // Capped at half the side so that opposite corners cannot overlap. On a side of 10, an ellipse
    // height of 30 gives 5 rather than 15, and the straight part shrinks to nothing and is
    // dropped.
    const double ch = std::fmin(std::fabs(r.L(28) * s.scalaY) / 2, (yt - yb) / 2);
    if (!std::isfinite(cw) || !std::isfinite(ch)) return;
    SegmentoMetafile(c, {xl, yb + ch}, {xl, yt - ch}, &bordo);
    SegmentoMetafile(c, {xl + cw, yt}, {xr - cw, yt}, &bordo);
    SegmentoMetafile(c, {xr, yt - ch}, {xr, yb + ch}, &bordo);
    SegmentoMetafile(c, {xr - cw, yb}, {xl + cw, yb}, &bordo);
    // CArco takes a single radius, so corners are drawn only when both halves agree within a
    // tolerance that grows with their size. Otherwise the four straight sides stay, without a
    // fill.
    if (std::fabs(cw - ch) > 1e-9 * std::fmax(1.0, std::fmax(cw, ch))) return;
    // With a zero radius the sides already meet at the corners and only the fill remains to be
    // added.
    if (cw > 0) {
        // Each quarter joins two sides: this one starts at (xl, yb + ch), the foot of the left
        // side, and ends at (xl + cw, yb) on the bottom.
        ArcoMetafile(c, xl + cw, yb + ch, cw, PI_METAFILE, 1.5 * PI_METAFILE, &bordo);
        ArcoMetafile(c, xl + cw, yt - ch, cw, 0.5 * PI_METAFILE, PI_METAFILE, &bordo);
        ArcoMetafile(c, xr - cw, yt - ch, cw, 0, 0.5 * PI_METAFILE, &bordo);
        ArcoMetafile(c, xr - cw, yb + ch, cw, 1.5 * PI_METAFILE, 2 * PI_METAFILE, &bordo);
    }
    AreaPienaMetafile(c, bordo);
}

void PoliPoliMetafile(ContestoMetafile& c, const CampiRecordMetafile& r, bool corti, bool poligoni)
{
    if (!r.Ha(32)) return;
    const unsigned long long gruppi = r.D(24), totale = r.D(28);
    // The group counts start at 32, four bytes each; this bound makes every count read below lie
    // within the record.
    if (gruppi > (r.n - 32) / 4) return;
    // The points follow the last count: with 3 groups they start at 32 + 12 = 44.
    const std::size_t inizioPunti = 32 + std::size_t(gruppi) * 4;
    unsigned long long somma = 0;
    for (std::size_t i = 0; i < gruppi; ++i) somma += r.D(32 + 4 * i);
    // Keeps each group's range inside tutti in the loop below. The sum is 64 bits wide, so large
    // counts cannot wrap it. All checks come before the first entity, so a bad record adds
    // nothing.
    if (somma > totale) return;
    std::vector<PuntoMetafile> tutti;
    if (!LeggiPuntiMetafile(r, c.stato, inizioPunti, totale, corti, tutti)) return;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < gruppi; ++i) {
        const std::size_t n = r.D(32 + 4 * i);
        if (n >= 2) PoliMetafile(c, std::vector<PuntoMetafile>(tutti.begin() + pos, tutti.begin() + pos + n), poligoni);
        // Advances past skipped groups too: counts 3, 1, 4 start at 0, 3 and 4, and the single
        // point is passed over.
        pos += n;
    }
}

} // namespace

int EnumeraRecordMetafile(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM dati)
{
    auto* c = reinterpret_cast<ContestoMetafile*>(dati);
    // Eight bytes cover the type and size fields. Returning 1 skips the record and lets the
    // enumeration go on, where 0 would stop it.
    if (!c || !c->documento || !record || record->nSize < 8) return 1;
    const CampiRecordMetafile r{reinterpret_cast<const BYTE*>(record), record->nSize};
    // A reference, because what this record changes must still hold for the next ones.
    StatoMetafile& s = c->stato;
    const CVantrelDoc& d = *c->documento;
    std::vector<PuntoMetafile> punti;
    switch (record->iType) {
    case EMR_SETTEXTCOLOR_M:
    case EMR_SETBKCOLOR_M:
        if (r.Ha(12)) s.coloreTesto = r.D(8);
        break;
    case EMR_CREATEBRUSHINDIRECT_M:
        if (!r.Ha(20)) break;
        s.stilePennello = int(r.D(12));
        // The brush colour also replaces the pen colour, so later outlines use it until another
        // pen record arrives.
        s.colorePennello = s.colorePenna = r.D(16);
        break;
    case EMR_CREATEPEN_M:
    case EMR_EXTCREATEPEN_M: {
        const bool esteso = record->iType == EMR_EXTCREATEPEN_M;
        if (!r.Ha(esteso ? 44 : 28)) break;
        // In an extended pen the low four bits hold the line style; the higher ones carry type,
        // caps and joins.
        const DWORD stile = esteso ? (r.D(28) & 0x0F) : r.D(12);
        s.colorePenna = r.D(esteso ? 40 : 24);
        s.spessorePenna = 1;
        // Stored plus one so that 0 can mean no pen yet: a dashed pen, style 1, is kept as 2.
        // Styles above 4 fall back to solid.
        s.codiceStilePenna = stile <= 4 ? int(stile) + 1 : 1;
        break;
    }
    case EMR_SETMAPMODE_M: {
        if (!r.Ha(12)) break;
        s.modoMappatura = int(r.D(8));
        // Millimetres per logical unit, indexed by mapping mode; the first two entries only fill
        // the places of modes 0 and 1.
        static const double scale[] = {0, 0, 0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
        if (s.modoMappatura == 1) {
            s.scalaX = d.millimetriPixelX;
            s.scalaY = d.millimetriPixelY;
        } else if (s.modoMappatura >= 2 && s.modoMappatura <= 6) {
            // Both scales are positive because logical y grows upwards in these modes. Modes 7 and
            // 8 match neither branch and keep the current scale until an extent record arrives.
            s.scalaX = s.scalaY = scale[s.modoMappatura];
        }
        break;
    }
    case EMR_SETWINDOWEXTEX_M:
        if (!r.Ha(16)) break;
        s.estensioneFinestraX = r.L(8);
        s.estensioneFinestraY = r.L(12);
        ScalaIsotropica(s, d);
        break;
    case EMR_SETVIEWPORTEXTEX_M:
        if (!r.Ha(16)) break;
        s.estensioneVistaX = r.L(8);
        s.estensioneVistaY = r.L(12);
        // Either order of the two extents gives the same scale.
        if (s.estensioneFinestraX != 0 || s.estensioneFinestraY != 0) ScalaIsotropica(s, d);
        break;
    case EMR_SETWINDOWORGEX_M:
        if (!r.Ha(16)) break;
        s.origineFinestraX = r.L(8);
        s.origineFinestraY = r.L(12);
        break;
    case EMR_SETVIEWPORTORGEX_M:
        if (!r.Ha(16)) break;
        s.origineVistaX = r.L(8);
        s.origineVistaY = r.L(12);
        break;
    case EMR_MOVETOEX_M:
    case EMR_LINETO_M: {
        if (!r.Ha(16)) break;
        const PuntoMetafile p = TrasformaPuntoMetafile(s, r.L(8), r.L(12));
        // The current point is kept already mapped, so a mapping change between two records does
        // not shift where the line starts.
        if (record->iType == EMR_LINETO_M) SegmentoMetafile(*c, {s.correnteX, s.correnteY}, p, nullptr);
        s.correnteX = p.x;
        s.correnteY = p.y;
        break;
    }
    case EMR_ANGLEARC_M: AngoloArcoMetafile(*c, r); break;
    case EMR_ARCTO_M:
        if (!r.Ha(40)) break;
        {
            const PuntoMetafile p = TrasformaPuntoMetafile(s, r.L(32), r.L(36));
            s.correnteX = p.x;
            s.correnteY = p.y;
        }
        break;
    case EMR_RECTANGLE_M: RettangoloMetafile(*c, r, false); break;
    case EMR_ROUNDRECT_M: RettangoloMetafile(*c, r, true); break;
    case EMR_POLYDRAW_M:
    case EMR_POLYDRAW16_M:
        if (r.Ha(28) && LeggiPuntiMetafile(r, s, 28, r.D(24), record->iType == EMR_POLYDRAW16_M, punti))
            PoliMetafile(*c, punti, false);
        break;
    case EMR_POLYBEZIER_M:
    case EMR_POLYBEZIERTO_M:
    case EMR_POLYBEZIER16_M:
    case EMR_POLYBEZIERTO16_M:
    case EMR_POLYLINE_M:
    case EMR_POLYLINETO_M:
    case EMR_POLYLINE16_M:
    case EMR_POLYLINETO16_M:
    case EMR_POLYGON_M:
    case EMR_POLYGON16_M: {
        const DWORD t = record->iType;
        // In this group the 16-bit types are numbered from 85 and the 32-bit ones stop at 6, so
        // one comparison tells them apart.
        const bool corti = t >= EMR_POLYBEZIER16_M;
        const bool bezier = t == EMR_POLYBEZIER_M || t == EMR_POLYBEZIERTO_M || t == EMR_POLYBEZIER16_M ||
                            t == EMR_POLYBEZIERTO16_M;
        const bool verso = t == EMR_POLYBEZIERTO_M || t == EMR_POLYBEZIERTO16_M || t == EMR_POLYLINETO_M ||
                           t == EMR_POLYLINETO16_M;
        const bool poligono = t == EMR_POLYGON_M || t == EMR_POLYGON16_M;
        // Bytes 8 to 23 hold the bounding box, 24 the point count, and the points start at 28.
        if (!r.Ha(28) || !LeggiPuntiMetafile(r, s, 28, r.D(24), corti, punti)) break;
        if (punti.size() < (bezier ? 4u : 2u)) break;
        PoliMetafile(*c, punti, poligono);
        // Only the "To" records move the current point; a refused record has left the switch
        // before this and leaves it alone.
        if (verso) {
            s.correnteX = punti.back().x;
            s.correnteY = punti.back().y;
        }
        break;
    }
    case EMR_POLYPOLYLINE_M:
    case EMR_POLYPOLYGON_M:
    case EMR_POLYPOLYLINE16_M:
    case EMR_POLYPOLYGON16_M: {
        const DWORD t = record->iType;
        PoliPoliMetafile(*c, r, t >= EMR_POLYPOLYLINE16_M, t == EMR_POLYPOLYGON_M || t == EMR_POLYPOLYGON16_M);
        break;
    }
    default: break;
    }
    return 1;
}

int CVantrelDoc::ImportaMetafile(const char* percorso)
{
    // Runs before the file is opened, so a file that cannot be read still leaves a new document
    // behind.
    if (!OnNewDocument()) return FALSE;
    CString estensione = percorso ? percorso : "";
    const int punto = estensione.ReverseFind('.');
    // The dot is kept. A dot in a folder name gives something like ".B\FILE", which is not ".WMF"
    // and so takes the enhanced route.
    estensione = punto >= 0 ? estensione.Mid(punto) : CString();
    estensione.MakeUpper();

    HENHMETAFILE metafile = nullptr;
    if (estensione != ".WMF") {
        metafile = ::GetEnhMetaFileA(percorso);
    } else if (MetafileConIntestazione(percorso)) {
        ::SetLastError(ERROR_INVALID_DATA);
        // The error code is set beforehand so that the message below has something to report if
        // the reader fails without setting one.
        metafile = LeggiMetafileConIntestazione(percorso);
    } else {
        HMETAFILE wmf = ::GetMetaFileA(percorso);
        if (wmf) {
            // With no buffer the call only returns the size needed; the second call copies the
            // bits.
            const UINT dimensione = ::GetMetaFileBitsEx(wmf, 0, nullptr);
            if (dimensione == 0) {
                ::DeleteMetaFile(wmf);
                return FALSE;
            }
            std::vector<BYTE> bits(dimensione);
            ::GetMetaFileBitsEx(wmf, dimensione, bits.data());
            ::SetLastError(ERROR_INVALID_DATA);
            // The bits become a separate enhanced metafile, so the Windows one can be deleted
            // straight after.
            metafile = ::SetWinMetaFileBits(dimensione, bits.data(), nullptr, nullptr);
            ::DeleteMetaFile(wmf);
        }
    }
    if (!metafile) {
        MostraUltimoErrore();
        return 0;
    }

    // The pixel size must be known before the enumeration, as the callback reads it from the
    // document to work out scales. If the screen cannot be queried, the document's present values
    // stay.
    HDC schermo = ::GetDC(nullptr);
    if (schermo) {
        const int larghezza = ::GetDeviceCaps(schermo, HORZRES), altezza = ::GetDeviceCaps(schermo, VERTRES);
        if (larghezza > 0 && altezza > 0) {
            // Converted to double before dividing, as whole numbers would give 0: 480 mm over 1920
            // pixels is 0.25.
            millimetriPixelX = double(::GetDeviceCaps(schermo, HORZSIZE)) / larghezza;
            millimetriPixelY = double(::GetDeviceCaps(schermo, VERTSIZE)) / altezza;
        }
        ::ReleaseDC(nullptr, schermo);
    }
    // Undo recording is off while entities are added. Its former state is kept, so an import
    // started with recording off leaves it off.
    const bool registrava = annulla.Suspend();
    ContestoMetafile contesto;
    contesto.documento = this;
    // No device context is needed because the callback only reads records and plays none. The
    // enumeration ends before the call returns, so passing the address of a local context is fine.
    const BOOL esito = ::EnumEnhMetaFile(nullptr, metafile, EnumeraRecordMetafile, &contesto, nullptr);
    annulla.SetEnabled(registrava);
    ::DeleteEnhMetaFile(metafile);
    return esito;
}
