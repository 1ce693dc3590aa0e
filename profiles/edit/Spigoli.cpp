// Corner constructions: fillet and circular notch, chamfer and corner notch.
#include <cmath>
#include <utility>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/RifilaElementi.h"
#include "profiles/edit/Incrocio.h"

namespace {

// Entity kinds a fillet accepts; RisolviIngressiSpigolo gets this mask when it settles the two
// entities to work on.
constexpr int MASCHERA_RACCORDO = ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO | ENTE_RETTA | ENTE_SEMIRETTA;
constexpr int MASCHERA_SMUSSO = 4095;
// How far beside a tangent or cut point the trims probe: twice the geometric tolerance.
constexpr double SONDA = 2 * TOLLERANZA_GEOMETRICA;

// Absolute distance between an element and a point. The sign is dropped because callers compare
// magnitudes with each other or with the tolerance; the two elements DistanzaElementi fills in are
// not used.
double Distanza(const ElementoGeometrico& e, const CPuntoXYZ& p)
{
    ElementoGeometrico v1, v2;
    return std::fabs(DistanzaElementi(e, ElementoInPunto(p), &v1, &v2, 0, TOLLERANZA_GEOMETRICA));
}

// Direction from the centre to P, normalised so that angles from different calls can be subtracted
// and compared with half a turn.
double AngoloDa(const CPuntoXYZ& centro, const CPuntoXYZ& p)
{
    return NormalizzaAngolo(std::atan2(p.y - centro.y, p.x - centro.x));
}

CPuntoXYZ PuntoPolare(const CPuntoXYZ& origine, double distanza, double angolo)
{
    return CPuntoXYZ(origine.x + distanza * std::cos(angolo), origine.y + distanza * std::sin(angolo), 0);
}

// The line through A and B moved SONDA towards P.
ElementoGeometrico RettaVersoPunto(const CPuntoXYZ& a, const CPuntoXYZ& b, const CPuntoXYZ& p)
{
    ElementoGeometrico r = ElementoRetta(a.x, a.y, std::atan2(b.y - a.y, b.x - a.x));
    // The line is held as yc·x + xc·y + raggio = 0, so putting P in gives a value whose sign tells
    // its side. With a value of 5, lowering raggio by SONDA leaves P at 5 − SONDA: the line has
    // come closer to P.
    const double lato = r.yc * p.x + r.xc * p.y + r.raggio;
    r.raggio += lato > 0 ? -SONDA : SONDA;
    return r;
}

// The element E moved sideways by D so that it passes through P's side (a concentric circle for arcs).
bool ParalleloVersoPunto(ElementoGeometrico e, const CPuntoXYZ& p, double d, ElementoGeometrico& risultato)
{
    // Segments become their carrier line and arcs their full circle, so the ends don't limit where
    // the parallel can meet another element.
    if (e.tipo == ELEMENTO_SEGMENTO) SegmentoInRetta(&e);
    if (e.tipo == ELEMENTO_ARCO) ArcoInCerchio(&e);
    double migliore = 1e300;
    // The sign of the offset that leads towards P isn't known beforehand, so both are tried and
    // the result nearer P is kept. An offset that fails is skipped; if both fail, risultato stays
    // untouched and the method returns false.
    for (double s : {d, -d}) {
        ElementoGeometrico prova = e;
        if (!OffsetElemento(&prova, s)) continue;
        const double q = Distanza(prova, p);
        if (q < migliore) {
            migliore = q;
            risultato = prova;
        }
    }
    return migliore < 1e300;
}

} // namespace

// Builds a circle of the given radius tangent to both entities, finds where it touches each, and
// adds the arc between the two touching points. With taglia the entities are then cut back to that
// arc. modo 0 takes the arc of at most half a turn, other values the larger one. nonEntra is set
// to true only when the radius is too large for the sides, so the caller can tell that refusal
// from the others.
bool CVantrelDoc::Raccorda(double raggio, int modo, CPuntoXYZ punto1, CEnte* ente1, CPuntoXYZ punto2, CEnte* ente2,
                           bool evidenzia, bool unaScelta, bool taglia, const CQuadrotto* finestra, CArco** arcoNuovo,
                           bool* nonEntra)
{
    if (nonEntra) *nonEntra = false;
    if (!RisolviIngressiSpigolo(this, punto1, ente1, punto2, ente2, unaScelta, finestra, MASCHERA_RACCORDO))
        return false;
    // One pick lying on the picked segment tells no side of it: the side is the one the other
    // segment runs to from the corner (its middle).
    CPuntoXYZ lato1 = punto1, medio1;
    if (unaScelta && ente1->Tipo() == ENTE_SEGMENTO && ente2->Tipo() == ENTE_SEGMENTO &&
        Distanza(ente2->geometria, punto2) <= TOLLERANZA_GEOMETRICA && ente1->PuntoAParametro(0.5, medio1) &&
        Distanza(ente2->geometria, medio1) > TOLLERANZA_GEOMETRICA)
        lato1 = medio1;
    // lato1 only steers which tangent circle is chosen; punto1 keeps the original pick for the
    // corner search below. A constructor can't return failure, so the type is tested afterwards.
    CCerchio cerchio(ente1, lato1, ente2, punto2, raggio, true);
    if (cerchio.Tipo() != ENTE_CERCHIO) return false;
    const GeometriaEnte& k = cerchio.geometria;
    CPuntoXYZ t1, t2;
    if (!IncrocioVicino(ente1->geometria, k, nullptr, 0, t1) || !IncrocioVicino(ente2->geometria, k, nullptr, 0, t2))
        return false;
    // The fillet must touch each entity on it or on the corner's side of it: a touching point past
    // the end away from the corner means a radius too large for the side (or for what earlier
    // fillets left of it).
    if (taglia && modo == 0) {
        // Two entities may cross more than once, for instance a line and an arc. The point midway
        // between the picks selects the crossing meant as the corner.
        const CPuntoXYZ medio((punto1.x + punto2.x) / 2, (punto1.y + punto2.y) / 2, 0);
        CPuntoXYZ spigolo;
        auto entra = [&](CEnte* e, const CPuntoXYZ& t) {
            CPuntoXYZ a, b;
            // Only segments and arcs have a far end that a touching point could overshoot; the
            // other kinds pass.
            if ((e->Tipo() != ENTE_SEGMENTO && e->Tipo() != ENTE_ARCO) || !e->PuntoIniziale(a) || !e->PuntoFinale(b))
                return true;
            if (Distanza(e->geometria, t) <= TOLLERANZA_GEOMETRICA) return true;
            const CPuntoXYZ& lontano = a.DistanzaPiana(spigolo) > b.DistanzaPiana(spigolo) ? a : b;
            // With the corner at 0 and a side from 0 to 10, a touching point at 12 is 2 from the
            // far end but 12 from the corner, so it is refused. On a side running from 3 to 10, a
            // point at 1 is 9 from the far end and 1 from the corner, so it passes and the side
            // can be extended to it.
            return t.DistanzaPiana(lontano) >= t.DistanzaPiana(spigolo);
        };
        // If the entities have no crossing there is no corner to measure from, and the check is
        // skipped.
        if (IncrocioVicino(ente1->geometria, ente2->geometria, &medio, 0, spigolo) &&
            (!entra(ente1, t1) || !entra(ente2, t2))) {
            if (nonEntra) *nonEntra = true;
            return false;
        }
    }
    const CPuntoXYZ centro(k.xc, k.yc, 0);
    const double theta1 = AngoloDa(centro, t1), theta2 = AngoloDa(centro, t2);
    // s is the turn from the first touching point to the second. With theta1 at 350° and theta2 at
    // 80° it is 90°, so modo 0 starts the arc at theta1; any other modo swaps the ends and gets
    // the remaining 270°.
    const double s = NormalizzaAngolo(theta2 - theta1);
    const bool daPrimo = modo == 0 ? s <= PI_GRECO : s > PI_GRECO;
    CArco* arco = new CArco(centro, std::fabs(k.raggio), daPrimo ? theta1 : theta2, daPrimo ? theta2 : theta1);
    arco->CopiaAttributi(ente2);
    // Without its arc the trim would have nothing to cut against: refuse the whole construction.
    if (!AggiungiEnteNelSuoLivello(arco)) return false;
    if (evidenzia) arco->Evidenzia(true);
    UpdateAllViews(nullptr, -1, arco);
    if (arcoNuovo) *arcoNuovo = arco;
    if (!taglia) return true;

    // Collects the extents touched by both trims, so that one view update covers them.
    CQuadrotto area;
    auto accorcia = [&](CEnte* ente, const CPuntoXYZ& t, double theta) {
        // The two probes lie on either side of the touching point along the tangent. The one on
        // the arc's side is almost on the arc, the other about SONDA away from it, so comparing
        // distances tells which side the arc leaves on.
        const CPuntoXYZ sonda1 = PuntoPolare(t, SONDA, theta + MEZZO_PI);
        const CPuntoXYZ sonda2 = PuntoPolare(t, SONDA, theta - MEZZO_PI);
        const CPuntoXYZ& sonda = Distanza(arco->geometria, sonda1) < Distanza(arco->geometria, sonda2) ? sonda1 : sonda2;
        // The trim works on a copy of the geometry, so a failed cut leaves the entity as it was.
        ElementoGeometrico g = ente->geometria;
        CEnte* nuovo = TagliaElemento(&g, sonda, arco->geometria, &sonda, modo == 0) ? EnteDaElemento(g, ente) : nullptr;
        if (!nuovo) {
            // A fillet ending at the entity's far end leaves nothing of it.
            CPuntoXYZ a, b;
            // Applies only in modo 0 and only if the touching point coincides with one of the
            // entity's two ends. In other failures the entity stays whole.
            const bool estremo = modo == 0 && ente->HaPuntoIniziale() && ente->HaPuntoFinale() &&
                                 ente->PuntoIniziale(a) && ente->PuntoFinale(b) &&
                                 (t.DistanzaPiana(a) <= TOLLERANZA_GEOMETRICA || t.DistanzaPiana(b) <= TOLLERANZA_GEOMETRICA);
            if (estremo) {
                area.Unisci(ente->Estensione(), true);
                EliminaEnte(ente);
            }
            return;
        }
        if (evidenzia) nuovo->Evidenzia(true);
        SostituisciEnte(this, ente, nuovo, area, true);
    };
    accorcia(ente1, t1, theta1);
    accorcia(ente2, t2, theta2);
    UpdateAllViews(nullptr, 1, area);
    return true;
}

// Finds the corner v, then a point p1 and a point p2 on the two sides. modo 0 joins them through
// an inner point q as a corner notch, modo 1 with a straight chamfer set by two distances, modo 2
// with a chamfer set by its length and its direction in degrees. Any other modo returns false
// before the drawing is changed. The trims cut against the straight line p1–p2 in every mode.
bool CVantrelDoc::Smussa(double valore1, double valore2, int modo, CPuntoXYZ punto1, CEnte* ente1, CPuntoXYZ punto2,
                         CEnte* ente2, bool unaScelta, bool taglia, const CQuadrotto* finestra)
{
    if (!RisolviIngressiSpigolo(this, punto1, ente1, punto2, ente2, unaScelta, finestra, MASCHERA_SMUSSO))
        return false;
    const GeometriaEnte& g1 = ente1->geometria;
    const GeometriaEnte& g2 = ente2->geometria;
    const CPuntoXYZ medio((punto1.x + punto2.x) / 2, (punto1.y + punto2.y) / 2, 0);
    CPuntoXYZ v;
    if (!IncrocioVicino(g1, g2, &medio, 0, v)) return false;

    CPuntoXYZ p1, p2, q;
    if (modo == 0 || modo == 1) {
        // valore2 is measured along the first entity and valore1 along the second: with 3 and 5,
        // p1 lies 5 from the corner and p2 lies 3 from it. A circle round v crosses a line on both
        // sides, and the pick chooses the side.
        if (!IncrocioVicino(g1, ElementoCerchio(v.x, v.y, valore2), &punto1, 0, p1) ||
            !IncrocioVicino(g2, ElementoCerchio(v.x, v.y, valore1), &punto2, 0, p2))
            return false;
        if (modo == 0) {
            const double a = AngoloDa(v, p1), b = AngoloDa(v, p2);
            // q completes the parallelogram v, p1, q, p2. With v at (0,0), p1 at (5,0) and p2 at
            // (0,3), the lines y = 3 and x = 5 meet at (5,3). The length 100 only serves to give
            // each line a second point for its direction.
            const CPuntoXYZ f1 = PuntoPolare(p2, 100, a), f2 = PuntoPolare(p1, 100, b);
            const ElementoGeometrico r1 = ElementoRetta(p2.x, p2.y, std::atan2(f1.y - p2.y, f1.x - p2.x));
            const ElementoGeometrico r2 = ElementoRetta(p1.x, p1.y, std::atan2(f2.y - p1.y, f2.x - p1.x));
            if (!IncrocioVicino(r1, r2, nullptr, 1, q)) return false;
        }
    } else if (modo == 2) {
        const double d1 = Distanza(g1, punto1), d2 = Distanza(g2, punto2);
        CPuntoXYZ r1 = punto1, r2 = punto2;
        ElementoGeometrico parallelo;
        // The entity closer to its own pick is shifted onto that pick, and where the shifted copy
        // meets the other entity gives the other ray. Equal distances, such as two picks lying
        // exactly on their entities, take the second branch.
        if (d1 < d2) {
            if (!ParalleloVersoPunto(g1, punto1, d1, parallelo) || !IncrocioVicino(parallelo, g2, &punto2, 0, r2))
                return false;
        } else if (!ParalleloVersoPunto(g2, punto2, d2, parallelo) || !IncrocioVicino(parallelo, g1, &punto1, 0, r1)) {
            return false;
        }
        // A pick lying on its entity gives a parallel that is the entity itself, meeting the other at
        // the corner: that ray is then taken through the other pick's foot on its own entity.
        auto piede = [&](const ElementoGeometrico& e, const CPuntoXYZ& p, CPuntoXYZ& r) {
            // A ray point already away from the corner is good and is kept.
            if (Ipotenusa(r.x - v.x, r.y - v.y) >= TOLLERANZA_GEOMETRICA) return;
            ElementoGeometrico q = ElementoInPunto(p);
            ProiettaPunto(&q, e, false);
            r = CPuntoXYZ(q.xc, q.yc, 0);
        };
        piede(g1, punto1, r1);
        piede(g2, punto2, r2);
        // A ray point still on the corner gives no direction, so there is no opening angle to work
        // with.
        if (Ipotenusa(r1.x - v.x, r1.y - v.y) < TOLLERANZA_GEOMETRICA ||
            Ipotenusa(r2.x - v.x, r2.y - v.y) < TOLLERANZA_GEOMETRICA)
            return false;
        double alfa1 = AngoloDa(v, r1), alfa2 = AngoloDa(v, r2);
        double theta = NormalizzaAngolo(alfa2 - alfa1);
        // Keeps the opening at half a turn or less. After the swap p1 may lie on the second entity
        // and p2 on the first, which is harmless as long as the modo 2 steps below treat the two
        // points alike.
        if (theta > PI_GRECO) {
            std::swap(alfa1, alfa2);
            theta = NormalizzaAngolo(alfa2 - alfa1);
        }
        // phi is the triangle's angle at p1, between the way back to the corner and the chamfer's
        // direction. With alfa1 = 0°, alfa2 = 90°, length 10 and direction 135°, phi and psi are
        // both 45° and the law of sines puts p1 and p2 at 7.07 from the corner.
        double phi = NormalizzaAngolo(alfa1 + PI_GRECO - valore2 * PI_GRECO / 180);
        // A chamfer has no sense of travel: direction 315° gives phi = 225°, which folds to the
        // same 45° as direction 135°.
        if (phi > PI_GRECO) phi -= PI_GRECO;
        const double psi = PI_GRECO - phi - theta;
        // An opening of (almost) nothing or a straight angle leaves no triangle to solve.
        if (psi <= 0 || std::sin(theta) < 1e-9) return false;
        p1 = PuntoPolare(v, valore1 * std::sin(psi) / std::sin(theta), alfa1);
        p2 = PuntoPolare(v, valore1 * std::sin(phi) / std::sin(theta), alfa2);
    } else {
        return false;
    }
    // This line is the cutting edge for the trims even in modo 0, where it is never added to the
    // drawing.
    const ElementoGeometrico smusso = ElementoSegmento(p1.x, p1.y, p2.x, p2.y);

    if (modo == 0) {
        // Each leg of the notch takes the attributes of the entity it starts from.
        auto lato = [&](const CPuntoXYZ& a, const CPuntoXYZ& b, CEnte* modello) {
            CSegmento* s = new CSegmento(a.x, a.y, 0, b.x, b.y, 0);
            s->CopiaAttributi(modello);
            if (AggiungiEnteNelSuoLivello(s)) UpdateAllViews(nullptr, -1, s);
        };
        lato(p1, q, ente1);
        lato(q, p2, ente2);
    }
    if (taglia) {
        // One pick can't lie on the right side of both entities. Both sides are therefore moved
        // SONDA inwards and their crossing replaces the picks: with sides along the axes that is
        // (SONDA, SONDA), just inside the corner. If no crossing is found, the picks stay as they
        // are.
        if (unaScelta) {
            CPuntoXYZ x, dentro;
            if (IncrocioVicino(g1, g2, &punto1, 0, x) &&
                IncrocioVicino(RettaVersoPunto(p1, x, p2), RettaVersoPunto(p2, x, p1), &x, 0, dentro))
                punto1 = punto2 = dentro;
        }
        CQuadrotto area;
        auto accorcia = [&](CEnte* ente, const CPuntoXYZ& punto) {
            ElementoGeometrico g = ente->geometria;
            // An entity that can't be cut is left whole, and the other one is still tried.
            if (!TagliaElemento(&g, punto, smusso, &punto, unaScelta)) return;
            CEnte* nuovo = EnteDaElemento(g, ente);
            if (nuovo) SostituisciEnte(this, ente, nuovo, area, false);
        };
        accorcia(ente1, punto1);
        accorcia(ente2, punto2);
        UpdateAllViews(nullptr, 1, area);
    }
    // modo 0 has already drawn its two legs, so only the chamfers need the straight segment.
    if (modo != 0) {
        CSegmento* s = new CSegmento(p1.x, p1.y, 0, p2.x, p2.y, 0);
        s->CopiaAttributi(ente2);
        if (AggiungiEnteNelSuoLivello(s)) UpdateAllViews(nullptr, -1, s);
    }
    return true;
}
