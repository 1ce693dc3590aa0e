/*
 * Holds the arc entity: its construction from many kinds of input, its record and archive form,
 * its division into pieces, and its editing and comparison. The sign of the radius gives the
 * direction: positive runs counterclockwise from angolo1 to angolo2, negative runs the same arc
 * from angolo2 back to angolo1. Code that fills or changes the geometry ends in Ricalcola, which
 * checks the limits, refreshes the derived values and sets the type to 0 for an arc it refuses.
 * AngoloAParametro turns a fraction of the path into an angle and is the base for the dividing
 * methods.
 */
#include "entities/CArco.h"

#include <cmath>
#include <new>

#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/SolutoriCostruzione.h"
#include "platform/core/CArchive.h"
#include "platform/core/ScrittoreTesto.h"

IMPLEMENT_SERIAL(CArco, CEnte, 2)

namespace {
constexpr double GRADI_PER_RADIANTE = 57.29577951308232;
constexpr double QUATTRO_PI = 12.566370614359172;
} // namespace

// Number of chords for a sweep s so that each stays about e from the arc. The chord lies d = r - e
// from the centre, which gives half its angle. With r = 10, e = 0.1 and a full turn, d is 9.9, the
// half angle 0.1415 and the quotient 22.2, which goes to Arrotonda. Zero means no usable count, as
// with e = 0, and the callers must cope with it.
int PezziCorda(double r, double s, double e)
{
    r = std::fabs(r);
    double d = r - e;
    if (d < 0) d = 1;
    double q = r * r - d * d;
    // Written as a negation so that a NaN is refused too.
    if (!(q >= 0) || d == 0) return 0;
    double mezzo = std::atan(std::sqrt(q) / d);
    if (!(mezzo > 0)) return 0;
    double n = s / (2 * mezzo);
    // The cap comes before the conversion to int, which a huge or infinite quotient would
    // overflow.
    if (!(n < MAX_PEZZI_DIVISIONE)) return MAX_PEZZI_DIVISIONE;
    return Arrotonda(n);
}

// The same chord geometry for a full circle, but with the count taken to the next whole number, so
// the error stays within e: where PezziCorda has 22.2, this gives 23.
int PezziCordaCerchio(double r, double e)
{
    r = std::fabs(r);
    double g = r - e;
    if (g < 0) g = 1;
    const double q = r * r - g * g;
    if (!(q >= 0)) return 0;
    // An error equal to the radius puts the chord through the centre: half a chord then spans a
    // quarter turn, and the result is 3.
    const double mezzo = g == 0 ? MEZZO_PI : std::atan(std::sqrt(q) / g);
    if (!(mezzo > 0)) return 0;
    const double k = std::trunc(PI_GRECO / mezzo);
    if (!(k + 1 < MAX_PEZZI_DIVISIONE)) return MAX_PEZZI_DIVISIONE;
    return k < 1 ? 0 : static_cast<int>(k) + 1;
}

// Common end of the constructors that know centre and radius. A radius beyond 5e8 or NaN leaves
// the entity as it was, without a call to Ricalcola.
void CArco::ImpostaCentroRaggio(double x, double y, double z, double raggio, double a, double b)
{
    if (!(std::fabs(raggio) <= 5e8)) return;
    geometria.xc = x;
    geometria.yc = y;
    geometria.ImpostaZc(z);
    geometria.raggio = raggio;
    geometria.angolo1 = NormalizzaAngolo(a);
    geometria.angolo2 = NormalizzaAngolo(b);
    Ricalcola();
}

CArco::CArco(const CPuntoXYZ& c, double raggio, double a, double b)
{
    ImpostaCentroRaggio(c.x, c.y, c.z, raggio, a, b);
}

CArco::CArco(double x, double y, double z, double raggio, double a, double b)
{
    ImpostaCentroRaggio(x, y, z, raggio, a, b);
}

CArco::CArco(double x, double y, double z1, double z2, double raggio, double a, double b)
{
    // The end heights go in first because ImpostaCentroRaggio ends in Ricalcola, which checks
    // them; it sets only the height of the centre, here 0.
    geometria.ImpostaZEstremi(z1, z2);
    ImpostaCentroRaggio(x, y, 0, raggio, a, b);
}

// The radius is the distance from c to p in plan; the height of p is not used, and the angles come
// from the caller.
CArco::CArco(const CPuntoXYZ& c, const CPuntoXYZ& p, double a, double b)
{
    double r = Ipotenusa(p.x - c.x, p.y - c.y);
    if (r > 5e8) return;
    ImpostaCentroRaggio(c.x, c.y, c.z, r, a, b);
}

// The radius reaches from the centre to its projection on the entity e, which must not be null.
CArco::CArco(const CPuntoXYZ& c, const CEnte* e, double a, double b)
{
    ElementoGeometrico piede = ElementoPunto(c.x, c.y);
    ProiettaPunto(&piede, e->geometria, false);
    double r = Ipotenusa(piede.xc - c.x, piede.yc - c.y);
    if (r > 5e8) return;
    ImpostaCentroRaggio(c.x, c.y, c.z, r, a, b);
}

CArco::CArco(const CPuntoXYZ& p, const CPuntoXYZ& q, const CPuntoXYZ& r, bool centroEstremi)
{
    // With centroEstremi the first point is the centre, so the start height comes from q;
    // otherwise the arc begins at p. The end height is that of r in both cases.
    DaTrePunti(ElementoPunto(p.x, p.y), ElementoPunto(q.x, q.y), ElementoPunto(r.x, r.y), centroEstremi,
               centroEstremi ? q.z : p.z, r.z);
}

CArco::CArco(const ElementoGeometrico& p, const ElementoGeometrico& q, const ElementoGeometrico& r)
{
    DaTrePunti(p, q, r, false, 0, 0);
}

// When the solver finds no arc the entity is left unset, and Ricalcola is not called.
void CArco::DaTrePunti(const ElementoGeometrico& ep, const ElementoGeometrico& eq, const ElementoGeometrico& er,
                       bool centroEstremi, double z1, double z2)
{
    ElementoGeometrico e;
    bool ok = centroEstremi ? ArcoDaCentroEstremi(&e, ep, eq, er) != 0 : ArcoPerTrePunti(&e, ep, eq, er) != 0;
    if (ok) ImpostaDaTrePunti(e, z1, z2);
}

CArco::CArco(const double (&punti)[6])
{
    ElementoGeometrico e;
    if (ArcoPerTrePuntiXY(&e, punti[0], punti[1], punti[2], punti[3], punti[4], punti[5]))
        ImpostaDaTrePunti(e, 0, 0);
}

// Takes over the solver's radius with its sign, so the direction it found is kept.
void CArco::ImpostaDaTrePunti(const ElementoGeometrico& e, double z1, double z2)
{
    if (!(std::fabs(e.raggio) <= 5e8)) return;
    geometria.xc = e.xc;
    geometria.yc = e.yc;
    geometria.raggio = e.raggio;
    geometria.angolo1 = NormalizzaAngolo(e.angolo1);
    geometria.angolo2 = NormalizzaAngolo(e.angolo2);
    geometria.ImpostaZEstremi(z1, z2);
    Ricalcola();
}

// Swapping the angles gives the rest of the same circle: an arc from 0 to 90 degrees becomes one
// from 90 to 0, that is 270 degrees long.
CArco::CArco(const CArco* s)
{
    geometria.xc = s->geometria.xc;
    geometria.yc = s->geometria.yc;
    geometria.raggio = s->geometria.raggio;
    geometria.angolo1 = s->geometria.angolo2;
    geometria.angolo2 = s->geometria.angolo1;
    geometria.ImpostaZ(s->geometria.Z1(), s->geometria.Z2(), s->geometria.Zc());
    Ricalcola();
}

CArco::CArco(double theta, const CPuntoXYZ& p, const CPuntoXYZ& q)
{
    ContinuaTangente(p.x, p.y, theta, q, p.z);
}

// Builds the arc that leaves (xj, yj) in direction theta and ends in q. Its centre is where the
// normal at the start meets the bisector of the chord: from (0, 0) with theta 0 to (10, 10) they
// meet in (0, 10), with radius 10.
void CArco::ContinuaTangente(double xj, double yj, double theta, const CPuntoXYZ& q, double zInizio)
{
    ElementoGeometrico t = ElementoRetta(xj, yj, theta), n = ElementoRetta(xj, yj, theta + MEZZO_PI);
    ElementoGeometrico b = ElementoRetta((xj + q.x) / 2, (yj + q.y) / 2,
                                         NormalizzaAngolo(std::atan2(q.y - yj, q.x - xj) + MEZZO_PI));
    double cx = 0, cy = 0;
    // A point q straight ahead on the tangent makes the two lines parallel; there is no centre and
    // the entity stays as it was.
    if (!IntersecaElementi(&cx, &cy, n, b, 1, TOLLERANZA_GEOMETRICA)) return;
    double r = Ipotenusa(xj - cx, yj - cy);
    double aj = NormalizzaAngolo(std::atan2(yj - cy, xj - cx)), aq = NormalizzaAngolo(std::atan2(q.y - cy, q.x - cx));
    ElementoGeometrico eq = ElementoPunto(q.x, q.y), v1, v2;
    // The side of the tangent on which q lies decides the direction of travel.
    int senso = Segno(DistanzaElementi(eq, t, &v1, &v2, TOLLERANZA_GEOMETRICA, TOLLERANZA_GEOMETRICA));
    geometria.xc = cx;
    geometria.yc = cy;
    if (senso > 0) {
        geometria.angolo1 = aj;
        geometria.angolo2 = aq;
        geometria.raggio = r;
    } else {
        // A negative radius is travelled from angolo2, so the angle of the start goes there.
        geometria.angolo1 = aq;
        geometria.angolo2 = aj;
        geometria.raggio = -r;
    }
    geometria.ImpostaZEstremi(zInizio, q.z);
    geometria.flag = 0;
    Ricalcola();
}

// The order of the values is the archive format and must be the same in both branches. Only the
// defining values are stored; after loading, Ricalcola rebuilds the end points and the length.
void CArco::Serialize(CArchive& ar)
{
    CEnte::Serialize(ar);
    GeometriaEnte& g = geometria;
    if (ar.IsStoring()) {
        ar << g.xc << g.yc << g.Zc() << g.raggio << g.angolo1 << g.angolo2 << g.Z1() << g.Z2();
    } else {
        double z1 = 0, z2 = 0, zc = 0;
        ar >> g.xc >> g.yc >> zc >> g.raggio >> g.angolo1 >> g.angolo2 >> z1 >> z2;
        g.ImpostaZ(z1, z2, zc);
        g.flag = 0;
        Ricalcola();
    }
}

// Must follow every direct change of the geometry. Arcs outside the limits get type 0 and return
// at once, so their derived values are not refreshed; the conditions are written so that a NaN
// fails them.
void CArco::Ricalcola()
{
    GeometriaEnte& g = geometria;
    double r = std::fabs(g.raggio);
    if (!(std::fabs(g.xc) <= 1e9 && std::fabs(g.yc) <= 1e9 && std::fabs(g.Z1()) <= 1e9 && std::fabs(g.Z2()) <= 1e9 &&
          r <= 5e8 && r >= 0.0002 && std::fabs(g.angolo1) <= QUATTRO_PI && std::fabs(g.angolo2) <= QUATTRO_PI)) {
        g.tipo = 0;
        return;
    }
    RicalcolaComeTipo(ENTE_ARCO);
    // The length exists only after RicalcolaComeTipo. Radius 0.0002 passes the first test, but
    // with a sweep of 0.01 radians the arc is 0.000002 long and is refused.
    if (!(g.lunghezza >= 0.00001)) g.tipo = 0;
}

// An arc with a height at either end becomes record 5, with both heights and the full colour; a
// flat one becomes record 3, with the 16-colour code and the style raised by one. Angles are
// written in degrees.
void CArco::ScriviRecord(CScrittoreTesto* file, int livello, int segnoRaggio)
{
    if (!file) return;
    const ElementoGeometrico g = geometria;
    bool righe = ScriviPrefissoOIntestazione(file);
    double a1 = g.angolo1 * GRADI_PER_RADIANTE, a2 = g.angolo2 * GRADI_PER_RADIANTE;
    if (g.z1 != 0 || g.z2 != 0) {
        file->ScriviRecordNumeri(5, {g.xc, g.yc, g.raggio, a1, a2, g.z1, g.z2},
                                 {static_cast<int>(colore),
                                  (g.flag & FLAG_AUSILIARIO)        ? CAMPO_STILE_AUSILIARIO
                                  : stile == CAMPO_STILE_AUSILIARIO ? CAMPO_STILE_NON_AUSILIARIO
                                                                    : static_cast<int>(stile),
                                  spessore, livello});
    } else {
        // The sign, and with it the direction, is kept only for members of a group or on request;
        // otherwise a radius of -10 is written as 10.
        double r = (MembroGruppo() || segnoRaggio != 0) ? g.raggio : std::fabs(g.raggio);
        file->ScriviRecordNumeri(3, {g.xc, g.yc, r, a1, a2}, {CodiceColore16(colore), stile + 1, spessore, livello});
    }
    // Attribute lines belong after the record, and only when the call before it answered that
    // there are some.
    if (righe) ScriviAttributi(file, -1);
}

// Uses the absolute radius, since the sign says only which way the arc is travelled.
CPuntoXYZ CArco::PuntoAdAngolo(double a, double z) const
{
    double r = std::fabs(geometria.raggio);
    return CPuntoXYZ(geometria.xc + r * std::cos(a), geometria.yc + r * std::sin(a), z);
}

bool CArco::PuntoIniziale(CPuntoXYZ& p)
{
    p = CPuntoXYZ(geometria.x1, geometria.y1, geometria.Z1());
    return true;
}

bool CArco::PuntoMedio(CPuntoXYZ& p)
{
    double m = (geometria.angolo1 + geometria.angolo2) / 2;
    // When the arc crosses angle zero the plain mean falls on the opposite side: for 350 to 10
    // degrees it is 180, and half a turn more brings it to 0.
    if (!(geometria.angolo2 > geometria.angolo1)) m += PI_GRECO;
    p = PuntoAdAngolo(m, (geometria.Z1() + geometria.Z2()) / 2);
    return true;
}

bool CArco::Centro(CPuntoXYZ& p)
{
    p = CPuntoXYZ(geometria.xc, geometria.yc, geometria.Zc());
    return true;
}

bool CArco::PuntoFinale(CPuntoXYZ& p)
{
    p = CPuntoXYZ(geometria.x2, geometria.y2, geometria.Z2());
    return true;
}

// Here t = 0 is the start and t = 1 the end in the direction of travel. With a negative radius and
// angles 0 and 90 degrees, t = 0 gives 90 and t = 1 gives 0.
double CArco::AngoloAParametro(double t) const
{
    return geometria.raggio > 0 ? geometria.angolo1 + t * Ampiezza() : geometria.angolo2 - t * Ampiezza();
}

bool CArco::PuntoAParametro(double t, CPuntoXYZ& p)
{
    p = PuntoAdAngolo(AngoloAParametro(t), geometria.Z1() + t * (geometria.Z2() - geometria.Z1()));
    return true;
}

// Replaces the arc by n chords appended to enti, with n brought between 1 and MAX_PEZZI_DIVISIONE.
// Heights change linearly, and each chord gets the arc's attributes and its own copy of the
// attribute table.
bool CArco::DividiInSegmenti(CArrayEnti& enti, int n)
{
    if (n > MAX_PEZZI_DIVISIONE) n = MAX_PEZZI_DIVISIONE;
    CPuntoXYZ a, b;
    PuntoIniziale(a);
    if (n < 1) n = 1;
    for (int i = 1; i <= n; ++i) {
        // The last chord takes the stored end point, so that rounding in the angle leaves no gap
        // to the next entity.
        if (i == n)
            PuntoFinale(b);
        else
            b = PuntoAdAngolo(AngoloAParametro(static_cast<double>(i) / n),
                              geometria.Z1() + (geometria.Z2() - geometria.Z1()) * i / n);
        auto s = std::make_unique<CSegmento>(a.x, a.y, a.z, b.x, b.y, b.z);
        s->CopiaAttributi(this);
        s->CopiaTabellaAttributi(this, false);
        AggiungiAllaLista(enti, std::move(s));
        a = b;
    }
    return true;
}

// Here e is the distance allowed between chord and arc, not a length. A count of 0 from PezziCorda
// still makes one segment.
bool CArco::DividiInSegmentiPasso(CArrayEnti& enti, double e)
{
    return DividiInSegmenti(enti, PezziCorda(geometria.raggio, Ampiezza(), e));
}

// Foretells how many segments DividiInSegmentiPasso makes for the same e, with the same limits at
// both ends.
int CArco::PezziCordePasso(double e) const
{
    const int n = PezziCorda(geometria.raggio, Ampiezza(), e);
    return n > MAX_PEZZI_DIVISIONE ? MAX_PEZZI_DIVISIONE : n < 1 ? 1 : n;
}

bool CArco::DividiInPartiPasso(CArrayEnti& enti, double passo, double angoloIniziale)
{
    // Here the step is a length along the arc: 10 long with step 3 gives 3.33 for Arrotonda. A
    // step that is not positive gives one part, and the cap is tested before the conversion to
    // int.
    double q = passo > 0 ? geometria.lunghezza / passo : 1;
    int n = q > MAX_PEZZI_DIVISIONE ? MAX_PEZZI_DIVISIONE : Arrotonda(q);
    return DividiInParti(enti, n < 1 ? 1 : n, angoloIniziale);
}

bool CArco::DividiInParti(CArrayEnti& enti, int n, double)
{
    if (n < 1) n = 1;
    if (n > MAX_PEZZI_DIVISIONE) n = MAX_PEZZI_DIVISIONE;
    double za = geometria.Z1();
    double aPrecedente = AngoloAParametro(0);
    for (int i = 1; i <= n; ++i) {
        double a = i == n ? AngoloAParametro(1) : AngoloAParametro(static_cast<double>(i) / n);
        double zb = i == n ? geometria.Z2() : geometria.Z1() + (geometria.Z2() - geometria.Z1()) * i / n;
        // Each part keeps the sign of the radius. For a negative one the angles change places, so
        // that the part still starts where the previous one ended: from 90 to 0 degrees in two,
        // the first has angles 45 and 90.
        std::unique_ptr<CArco> pezzo(
            geometria.raggio > 0 ? new CArco(geometria.xc, geometria.yc, za, zb, geometria.raggio, aPrecedente, a)
                                 : new CArco(geometria.xc, geometria.yc, za, zb, geometria.raggio, a, aPrecedente));
        // The constructor used above sets the height of the centre to 0, so it is restored from
        // the arc.
        pezzo->geometria.ImpostaZc(geometria.Zc());
        pezzo->CopiaAttributi(this);
        pezzo->CopiaTabellaAttributi(this, false);
        AggiungiAllaLista(enti, std::move(pezzo));
        aPrecedente = a;
        za = zb;
    }
    return true;
}

// Appends the arc as screen points, each moved by (ox, oy) and then scaled. Both ends are added
// even when PezziCorda gives 0; otherwise n chords mean n + 1 points, for which the caller's array
// must have room.
int CArco::AggiungiPuntiPoligono(POINT* punti, int* conta, double sx, double sy, double ox, double oy, double e)
{
    int n = PezziCorda(geometria.raggio, Ampiezza(), e);
    auto aggiungi = [&](double x, double y) { AggiungiPuntoArrotondato(punti, conta, sx * (x - ox), sy * (y - oy)); };
    CPuntoXYZ a, b;
    PuntoIniziale(a);
    PuntoFinale(b);
    aggiungi(a.x, a.y);
    for (int i = 1; i < n; ++i) {
        CPuntoXYZ p = PuntoAdAngolo(AngoloAParametro(static_cast<double>(i) / n), 0);
        aggiungi(p.x, p.y);
    }
    aggiungi(b.x, b.y);
    return *conta;
}

// The tangent is a quarter turn ahead of the radius when going counterclockwise and a quarter turn
// behind it otherwise. At 90 degrees with a negative radius the direction is 0.
bool CArco::AngoloTangente(double t, double& angolo)
{
    angolo = geometria.raggio > 0 ? NormalizzaAngolo(geometria.angolo1 + t * Ampiezza() + MEZZO_PI)
                                  : NormalizzaAngolo(geometria.angolo2 - t * Ampiezza() - MEZZO_PI);
    return true;
}

// Only the direction from the centre counts, so the point need not lie on the arc.
bool CArco::AngoloTangenteInPunto(double x, double y, double& angolo)
{
    double a = std::atan2(y - geometria.yc, x - geometria.xc);
    angolo = NormalizzaAngolo(geometria.raggio > 0 ? a + MEZZO_PI : a - MEZZO_PI);
    return true;
}

// Lengthening is shortening by -d; the low four bits of estremi choose the ends. The work is done
// on a copy, so a failure leaves the arc intact, and the copy carries the plain element type only
// for the duration of the call.
bool CArco::Allunga(double d, int estremi)
{
    ElementoGeometrico g = geometria;
    g.tipo = ELEMENTO_ARCO;
    if (!AccorciaElemento(&g, -d, estremi & 0xF)) return false;
    g.tipo = geometria.tipo;
    geometria = g;
    Ricalcola();
    return true;
}

// Moves the start when quale is 1, otherwise the end, and passes a new arc through the two ends
// and a middle point set at height h over the new chord. Below half a turn h is the old rise:
// radius 5 and chord 6 give k = 4 and h = 1.
bool CArco::SpostaEstremo(int quale, double dx, double dy)
{
    const GeometriaEnte& g = geometria;
    double c = Ipotenusa(g.x2 - g.x1, g.y2 - g.y1) / 2;
    double q = g.raggio * g.raggio - c * c;
    double k = std::sqrt(q > 0 ? q : 0);
    double h = Ampiezza() >= PI_GRECO ? 2 * std::fabs(g.raggio) - k : std::fabs(g.raggio) - k;
    double x1 = g.x1, y1 = g.y1, x2 = g.x2, y2 = g.y2;
    if (quale == 1) {
        x1 += dx;
        y1 += dy;
    } else {
        x2 += dx;
        y2 += dy;
    }
    // A counterclockwise arc bulges to the right of the line from start to end, a clockwise one to
    // its left.
    double dir = std::atan2(y2 - y1, x2 - x1) + (g.raggio > 0 ? -MEZZO_PI : MEZZO_PI);
    ElementoGeometrico e;
    ElementoGeometrico s = ElementoPunto(x1, y1), f = ElementoPunto(x2, y2),
                       m = ElementoPunto((x1 + x2) / 2 + h * std::cos(dir), (y1 + y2) / 2 + h * std::sin(dir));
    // No arc through the three points: the arc stays as it was.
    if (!ArcoPerTrePunti(&e, s, m, f)) return false;
    int tipo = geometria.tipo;
    geometria.xc = e.xc;
    geometria.yc = e.yc;
    geometria.raggio = e.raggio;
    geometria.angolo1 = NormalizzaAngolo(e.angolo1);
    geometria.angolo2 = NormalizzaAngolo(e.angolo2);
    geometria.ImpostaZEstremi(0, 0);
    geometria.tipo = tipo;
    Ricalcola();
    return true;
}

// Two arcs coincide when centres and ends match within e in plan; heights are not compared. With
// opposite directions the start of one is matched against the end of the other.
bool CArco::Coincide(CEnte* o, double e)
{
    if (o->geometria.tipo != geometria.tipo) return false;
    const GeometriaEnte &a = geometria, &b = o->geometria;
    if (Ipotenusa(a.xc - b.xc, a.yc - b.yc) > e) return false;
    auto d = [](double x1, double y1, double x2, double y2) { return Ipotenusa(x1 - x2, y1 - y2); };
    if ((a.raggio > 0) == (b.raggio > 0)) return d(a.x1, a.y1, b.x1, b.y1) <= e && d(a.x2, a.y2, b.x2, b.y2) <= e;
    return d(a.x1, a.y1, b.x2, b.y2) <= e && d(a.x2, a.y2, b.x1, b.y1) <= e;
}

// Returns 0 for no overlap, 1 for a partial one, 2 when the arcs cover each other, 3 when this one
// lies within the other and 4 when the other lies within this one. The cast is allowed only after
// the types are found equal.
int CArco::Sovrapposizione(CEnte* o, double e)
{
    if (o->geometria.tipo != geometria.tipo || !ingombro.Interseca(o->ingombro, TOLLERANZA_GEOMETRICA)) return 0;
    CArco* altro = static_cast<CArco*>(o);
    CPuntoXYZ m1, m2;
    PuntoMedio(m1);
    altro->PuntoMedio(m2);
    // Arcs with nearly the same middle point are judged by the distance of each end from the other
    // arc; if that settles nothing, the comparison by angles follows.
    if (Distanza3D(m1, m2) < e) {
        auto su = [e](CEnte* arco, double x, double y) {
            CPunto p(x, y);
            return std::fabs(p.DistanzaDaEnte(arco)) < e;
        };
        const GeometriaEnte &g = geometria, &h = o->geometria;
        bool a = su(o, g.x1, g.y1), b = su(o, g.x2, g.y2), c = su(this, h.x1, h.y1), d = su(this, h.x2, h.y2);
        if (a && b && c && d) return 2;
        if (a && b) return 3;
        if (c && d) return 4;
    }
    const GeometriaEnte &g = geometria, &h = o->geometria;
    // From here on only arcs of one circle, with equal centre height and radius size, can overlap.
    // Arcs of 20 to 40 and 10 to 90 degrees give 3.
    if (Distanza3D(CPuntoXYZ(g.xc, g.yc, g.Zc()), CPuntoXYZ(h.xc, h.yc, h.Zc())) < e &&
        std::fabs(std::fabs(g.raggio) - std::fabs(h.raggio)) < e) {
        auto attraversa = [](const ElementoGeometrico& x) { return x.angolo1 > x.angolo2; };
        bool stesso = attraversa(g) == attraversa(h);
        bool i1 = AngoloInArco(g.angolo1, h.angolo1, h.angolo2, -0.001),
             i2 = AngoloInArco(g.angolo2, h.angolo1, h.angolo2, -0.001);
        if (i1 && i2) return stesso ? 3 : 1;
        if (i1 || i2) return 1;
        bool j1 = AngoloInArco(h.angolo1, g.angolo1, g.angolo2, -0.001),
             j2 = AngoloInArco(h.angolo2, g.angolo1, g.angolo2, -0.001);
        if (j1 && j2) return stesso ? 4 : 1;
        if (j1 || j2) return 1;
    }
    return 0;
}

bool CArco::EstremoVicino(CPuntoXYZ& p, double distanza)
{
    return Ipotenusa(p.x - geometria.x1, p.y - geometria.y1) < distanza ||
           Ipotenusa(p.x - geometria.x2, p.y - geometria.y2) < distanza;
}

// Length from the start to the point's direction as seen from the centre. With radius -10 starting
// at 90 degrees, a point at 60 is 30 degrees along, about 5.24. A point beyond the end gives more
// than the arc's length.
double CArco::LunghezzaFinoA(CPuntoXYZ p)
{
    double a = NormalizzaAngolo(std::atan2(p.y - geometria.yc, p.x - geometria.xc));
    double r = std::fabs(geometria.raggio);
    return geometria.raggio > 0 ? r * DifferenzaAngoloAntiorario(geometria.angolo1, a)
                                : r * DifferenzaAngoloAntiorario(a, geometria.angolo2);
}

// The point c is both input and output: its geometry goes to the solver, and on success it is
// moved to the position found while keeping its height. Without a solution the geometry still
// passes through Ricalcola.
CArco::CArco(const CEnte* a, const CEnte* b, CPunto* c, double d)
{
    if (a && b && c) {
        ElementoGeometrico arco, angolo = c->geometria;
        if (LaccioTraElementi(&arco, &angolo, a->geometria, b->geometria, d)) {
            geometria.xc = arco.xc;
            geometria.yc = arco.yc;
            geometria.raggio = arco.raggio;
            geometria.angolo1 = NormalizzaAngolo(arco.angolo1);
            geometria.angolo2 = NormalizzaAngolo(arco.angolo2);
            c->ImpostaPunto(CPuntoXYZ(angolo.xc, angolo.yc, c->geometria.Zc()));
        }
    }
    geometria.ImpostaZEstremi(0, 0);
    geometria.flag = 0;
    Ricalcola();
}

// Continues a segment or an arc tangentially up to q; another type of source leaves the entity
// unset. A positive segno picks the end of the source nearer to p, otherwise the farther one is
// taken.
CArco::CArco(const CEnte* s, const CPuntoXYZ& p, const CPuntoXYZ& q, bool tieniQuota, int segno)
{
    if (!s || (s->Tipo() != ENTE_SEGMENTO && s->Tipo() != ENTE_ARCO)) return;
    CEnte* sorgente = const_cast<CEnte*>(s);
    CPuntoXYZ inizio, fine;
    sorgente->PuntoIniziale(inizio);
    sorgente->PuntoFinale(fine);
    double dInizio = Ipotenusa(p.x - inizio.x, p.y - inizio.y), dFine = Ipotenusa(p.x - fine.x, p.y - fine.y);
    bool sullInizio = segno > 0 ? dInizio < dFine : dInizio > dFine;
    const CPuntoXYZ& j = sullInizio ? inizio : fine;
    const CPuntoXYZ& altro = sullInizio ? fine : inizio;
    const GeometriaEnte& g = s->geometria;
    double theta;
    if (s->Tipo() == ENTE_SEGMENTO) {
        // Points from the other end towards the junction, thus out of the segment; a negative
        // segno turns it back.
        theta = std::atan2(j.y - altro.y, j.x - altro.x);
        if (segno < 0) theta += PI_GRECO;
    } else {
        double quarto = segno * MEZZO_PI;
        // The quarter turn is added or taken so that, with a positive segno, the direction leaves
        // the source: a counterclockwise arc ending at 90 degrees goes on at 180.
        if (g.raggio > 0) theta = sullInizio ? g.angolo1 - quarto : g.angolo2 + quarto;
        else theta = sullInizio ? g.angolo2 + quarto : g.angolo1 - quarto;
    }
    ContinuaTangente(j.x, j.y, theta, q, tieniQuota ? j.z : p.z);
}
// On 64-bit builds a change in the size of CArco, also through its base class, stops the
// compilation here.
static_assert(sizeof(void*) != 8 || sizeof(CArco) == 152, "CArco layout grew");
