// The other face of a bevelled cut and the loops that carry the tool round sharp corners.
#include "profiles/Smussi.h"

#include <cmath>
#include <new>
#include <utility>

#include "entities/CArco.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "geometry/ElementoGeometrico.h"
#include "geometry/RegoleNumeriche.h"
#include "profiles/CProfilo.h"

namespace {

// Below this half-angle a loop would need extensions of more than a million radii: the path
// turns straight back and no loop fits.
constexpr double MEZZO_ANGOLO_MINIMO_LACCIO = 1e-6;

constexpr int ATTR_ANNULLA_SMUSSO = -18;
constexpr int ATTR_GRUPPO_PROFONDITA = -50;
constexpr int ATTR_LATO_SMUSSO_SMUSSI = -57;
constexpr int ATTR_ANGOLO_INIZIO_SMUSSI = -58;
constexpr int ATTR_ANGOLO_FINE_SMUSSI = -59;

// The stored values -1 and 2 mean the opposite side, and a missing attribute or another value
// gives 1. AggiungiLacci writes this attribute on its joining pieces, as the sign of the radius or
// as modo, so a value changed there must be changed here too.
int LatoSmusso(const CEnte* e)
{
    int v = 0;
    if (e->LeggiAttributoIntero(ATTR_LATO_SMUSSO_SMUSSI, v) >= 0 && (v == -1 || v == 2)) return -1;
    return 1;
}

bool AngoliAnnullati(const CEnte* e)
{
    int v = 0;
    return e->LeggiAttributoIntero(ATTR_ANNULLA_SMUSSO, v) >= 0 && (v == 3 || v == -3);
}

// A negative return from the read means there is no value, so whatever v holds then is ignored and
// the member counts as vertical at that end.
double AttributoRealeOZero(const CEnte* e, int id)
{
    double v = 0;
    if (e->LeggiAttributoReale(id, v) < 0) return 0;
    return v;
}

// The point moved sideways, to the left of the direction, by distanza.
CPuntoXYZ SpostatoDiLato(const CPuntoXYZ& p, double direzione, double distanza)
{
    return CPuntoXYZ(p.x + distanza * std::cos(direzione + MEZZO_PI), p.y + distanza * std::sin(direzione + MEZZO_PI),
                     p.z);
}

// Puts both ends at one height, so a sloping member becomes flat, then refreshes what the entity
// derives from its geometry.
void ImpostaQuota(CEnte* e, double z)
{
    e->geometria.ImpostaZEstremi(z, z);
    e->Ricalcola();
}

// Crossing of segment a-b with segment c-d, ends included.
bool CrociaSegmenti(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy,
                    double& px, double& py)
{
    const double rx = bx - ax, ry = by - ay;
    const double sx = dx - cx, sy = dy - cy;
    // The cross product of the two directions is 0 for parallel segments and for one without
    // length. Overlapping collinear segments therefore count as not crossing.
    const double den = rx * sy - ry * sx;
    if (den == 0 || !std::isfinite(den)) return false;
    // t runs along a-b and u along c-d, both from 0 to 1. For (0,0)-(10,0) and (4,-1)-(4,1), den
    // is 20, t is 0.4 and u is 0.5, which gives the point (4,0).
    const double t = ((cx - ax) * sy - (cy - ay) * sx) / den;
    const double u = ((cx - ax) * ry - (cy - ay) * rx) / den;
    // The margin is on the parameters, not on lengths; it keeps a crossing exactly at an end from
    // being lost to rounding.
    constexpr double eps = 1e-12;
    if (t < -eps || t > 1 + eps || u < -eps || u > 1 + eps) return false;
    px = ax + t * rx;
    py = ay + t * ry;
    return true;
}

} // namespace

double TangenteSmusso(double gradi)
{
    // Infinite values also become 0 here, before the limits below could turn them into 89 degrees.
    if (!std::isfinite(gradi)) return 0;
    if (gradi > ANGOLO_SMUSSO_MASSIMO) gradi = ANGOLO_SMUSSO_MASSIMO;
    if (gradi < -ANGOLO_SMUSSO_MASSIMO) gradi = -ANGOLO_SMUSSO_MASSIMO;
    return std::tan(gradi * PI_GRECO / 180.0);
}

void QuoteSmusso(int gruppo, int tipo, double spessore, double b, double c, double& zMembro, double& zNuovo)
{
    // Groups not handled below keep the full thickness, with the member at 0 and the other face at
    // spessore.
    zMembro = 0;
    zNuovo = spessore;
    // With spessore 10 and b 3, type 1 spans 7 to 10 and the other types span 0 to 7.
    if (gruppo == 5 || gruppo == 6) {
        if (tipo == 1) {
            zMembro = spessore - b;
        } else {
            zNuovo = spessore - b;
        }
    } else if (gruppo >= 7 && gruppo <= 9) {
        // Here b is measured from 0 upwards: with spessore 10 and b 3, type 1 spans 3 to 10 and
        // the others 0 to 3.
        if (tipo == 1)
            zMembro = b;
        else
            zNuovo = b;
    } else if (gruppo >= 10 && gruppo <= 12) {
        // Two depths split the thickness in three. With spessore 10, b 3 and c 2, type 1 spans 5
        // to 10, type 2 spans 3 to 5 and the others 0 to 3.
        if (tipo == 1) {
            zMembro = b + c;
        } else if (tipo == 2) {
            zMembro = b;
            zNuovo = b + c;
        } else {
            zNuovo = b;
        }
    }
}

// Walks the members once, shifting each end sideways by tan(angle) times the thickness to get the
// matching segment of the other face. The members of this profile change too: they get new
// heights, and points are inserted at steps. The caller receives the new profile, or null when it
// was refused.
CProfilo* CProfilo::ProfiloInclinato(int gruppo, int tipo, double profonditaB, double profonditaC)
{
    // Only segments have a plane other face; a refused profile is left exactly as it was.
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        const CEnte* e = GetAt(i);
        if (!e || e->Tipo() != ENTE_SEGMENTO) return nullptr;
    }
    CProfilo* nuovo = new (std::nothrow) CProfilo;
    if (!nuovo) return nullptr;

    const double spessore = QuotaZ;
    double direzionePrecedente = 0;
    double angoloPrecedente = 0;
    int latoPrecedente = 1;
    CPuntoXYZ fineSpostata;
    int gruppoCorrente = gruppo;

    // The count grows with the step points inserted below.
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* membro = GetAt(i);
        const bool primo = i == 0;
        const int lato = LatoSmusso(membro);
        const bool annullati = AngoliAnnullati(membro);

        double d0 = 0;
        membro->AngoloTangente(0, d0);
        // The side gives the angle its sign: at 45 degrees and thickness 10 the shift is 10 to the
        // left for side 1 and 10 to the right for side -1.
        const double a0 = annullati ? 0 : lato * AttributoRealeOZero(membro, ATTR_ANGOLO_INIZIO_SMUSSI);
        CPuntoXYZ inizio;
        membro->PuntoIniziale(inizio);

        // A step where the bevel turns the other way round the corner or changes side.
        bool gradino = false;
        if (!primo)
            gradino = DifferenzaAngoli(direzionePrecedente, d0, Segno(a0)) > PI_GRECO || lato != latoPrecedente;

        // Normally the face starts where the previous one ended, so the two join without a gap.
        // The first member, a step, or an angle that differs by more than one degree needs a start
        // computed from the member's own direction.
        CPuntoXYZ q = fineSpostata;
        if (primo || std::fabs(a0 - angoloPrecedente) > 1 || gradino)
            q = SpostatoDiLato(inizio, d0, TangenteSmusso(a0) * spessore);

        if (gradino) {
            // Both profiles keep one entry per index: a point here, the step face there.
            InsertAt(i, new CPunto(inizio));
            nuovo->InsertAt(i, new CSegmento(fineSpostata, q));
            // The inserted point pushed membro to the next index. Moving i along with it stops the
            // loop from handling the same member twice and keeps the index equal to the size of
            // nuovo.
            ++i;
        }

        double d1 = 0;
        membro->AngoloTangente(1, d1);
        const double a1 = annullati ? 0 : lato * AttributoRealeOZero(membro, ATTR_ANGOLO_FINE_SMUSSI);
        CPuntoXYZ fine;
        membro->PuntoFinale(fine);
        const CPuntoXYZ r = SpostatoDiLato(fine, d1, TangenteSmusso(a1) * spessore);

        CSegmento* faccia = new CSegmento(q, r);
        faccia->CopiaAttributi(membro);
        nuovo->Add(faccia);

        // A negative gruppo asks for the depth group of each single member instead of one for the
        // whole profile.
        if (gruppo < 0) membro->LeggiAttributoIntero(ATTR_GRUPPO_PROFONDITA, gruppoCorrente);
        double zMembro = 0, zNuovo = 0;
        QuoteSmusso(gruppoCorrente, tipo, spessore, profonditaB, profonditaC, zMembro, zNuovo);
        // The heights are set only after the end points have been read, because this overwrites
        // the member's z.
        ImpostaQuota(membro, zMembro);
        ImpostaQuota(faccia, zNuovo);

        direzionePrecedente = d1;
        angoloPrecedente = a1;
        latoPrecedente = lato;
        fineSpostata = r;
    }
    nuovo->Ricalcola(0.001);
    return nuovo;
}

void CProfilo::AggiungiLacci(int modo, double raggio, double allungamentoA, double allungamentoB, int lato,
                             double angoloMinimo, const CQuadrotto* rettangolo)
{
    // Only the sign of lato counts; 0 leaves the profile untouched.
    const int sigma = lato > 0 ? 1 : (lato < 0 ? -1 : 0);
    // The negated test also turns a NaN threshold into 0.
    if (sigma == 0) return;
    // Loops go at corners that turn against the cutting side only.
    if (!(angoloMinimo >= 0)) angoloMinimo = 0;

    INT_PTR i = 0;
    while (i < GetSize()) {
        INT_PTR iN = i + 1;
        const bool chiusura = iN >= GetSize();
        if (chiusura) {
            if (!Chiuso) break;
            iN = 0;
        }
        // A closed profile also pairs its last member with its first. One made of a single member
        // would pair it with itself and is skipped.
        CEnte* p = GetAt(i);
        CEnte* n = GetAt(iN);
        if (!p || !n || p == n) {
            if (chiusura) break;
            ++i;
            continue;
        }
        // e is how far the corner exceeds a straight passage, and h is half of what remains up to
        // a half turn. A right-angle corner has e = 90 degrees and h = 45.
        const double e = AngoloTraElementi(p->geometria, n->geometria, sigma) - PI_GRECO;
        const double h = (PI_GRECO - e) / 2;
        if (!(e > angoloMinimo) || (modo == 1 && !(h > MEZZO_ANGOLO_MINIMO_LACCIO))) {
            if (chiusura) break;
            ++i;
            continue;
        }

        double d1 = 0, d2 = 0;
        p->AngoloTangente(1, d1);
        n->AngoloTangente(0, d2);
        CPuntoXYZ fineP, inizioN;
        p->PuntoFinale(fineP);
        n->PuntoIniziale(inizioN);

        double l1 = allungamentoA, l2 = allungamentoB;
        if (modo == 1) {
            // This length makes the arc tangent to both extensions. With h = 45 degrees and radius
            // 2, each extension is 2 long; the length grows without limit as h nears 0.
            l1 = l2 = std::fabs(raggio / std::tan(h));
        } else if (rettangolo) {
            l1 = LimitaAllungamentoAlRettangolo(*rettangolo, fineP.x, fineP.y, d1, allungamentoA);
            // The second extension runs backwards from the start of n, so its direction is turned
            // by half a circle before clipping.
            l2 = LimitaAllungamentoAlRettangolo(*rettangolo, inizioN.x, inizioN.y, d2 - PI_GRECO, allungamentoB);
        }

        // iP follows the last entity before the corner as pieces are inserted, while primo and
        // secondo hold the entities the joining piece must connect.
        INT_PTR iP = i;
        CEnte* primo = p;
        CEnte* secondo = n;
        auto* allunga1 = new CSegmento(fineP.x, fineP.y, fineP.z, fineP.x + l1 * std::cos(d1),
                                       fineP.y + l1 * std::sin(d1), 0);
        if (allunga1->Tipo() == ENTE_SEGMENTO) {
            allunga1->CopiaAttributi(p);
            InsertAt(iP + 1, allunga1);
            ++iP;
            primo = allunga1;
        } else {
            delete allunga1;
        }
        auto* allunga2 = new CSegmento(inizioN.x - l2 * std::cos(d2), inizioN.y - l2 * std::sin(d2), 0, inizioN.x,
                                       inizioN.y, inizioN.z);
        bool conAllunga2 = false;
        if (allunga2->Tipo() == ENTE_SEGMENTO) {
            allunga2->CopiaAttributi(n);
            // At the closing corner iP + 1 is the end of the list, so the extension is appended
            // and still leads to member 0.
            InsertAt(iP + 1, allunga2);
            secondo = allunga2;
            conAllunga2 = true;
        } else {
            delete allunga2;
        }

        CEnte* giunto = nullptr;
        if (modo == 1) {
            // The centre lies on the bisector. With d1 = 0, d2 = -90 degrees, sigma 1 and radius
            // 2, it is 2.83 away at (2,2), and the arc runs from (2,0) by 270 degrees to (0,2).
            const double distanza = std::sqrt(l1 * l1 + raggio * raggio);
            const double direzione = d1 + sigma * h;
            double a = sigma > 0 ? d1 - MEZZO_PI : d2 + MEZZO_PI;
            double b = sigma > 0 ? d2 - MEZZO_PI : d1 + MEZZO_PI;
            if (Segno(raggio) < 0) std::swap(a, b);
            giunto = new CArco(fineP.x + distanza * std::cos(direzione), fineP.y + distanza * std::sin(direzione),
                               fineP.z, sigma * raggio, a, b);
            giunto->CopiaAttributi(p);
            giunto->ImpostaAttributoIntero(ATTR_LATO_SMUSSO_SMUSSI, Segno(raggio));
        } else {
            CPuntoXYZ da, a;
            // Without an extension these are the ends of the original members, so the joint still
            // starts and finishes on the chain.
            primo->PuntoFinale(da);
            secondo->PuntoIniziale(a);
            giunto = new CSegmento(da.x, da.y, 0, a.x, a.y, 0);
            giunto->CopiaAttributi(p);
            giunto->ImpostaAttributoIntero(ATTR_LATO_SMUSSO_SMUSSI, modo);
        }
        // The joining piece goes right after the (extended) first member, so the chain stays
        // connected whichever extension was left out; one without geometry is not inserted.
        bool conGiunto = false;
        if (giunto->Tipo() != 0) {
            InsertAt(iP + 1, giunto);
            conGiunto = true;
        } else {
            delete giunto;
        }
        if (chiusura) break;
        // Continues from n at its shifted index, so that the new pieces are not examined as
        // corners. From i = 0 with all three pieces inserted, iP is 1 and n is at 4.
        i = iP + 1 + (conGiunto ? 1 : 0) + (conAllunga2 ? 1 : 0);
    }
}

double LimitaAllungamentoAlRettangolo(const CQuadrotto& rettangolo, double x, double y, double angolo,
                                      double lunghezza)
{
    const double px = x + lunghezza * std::cos(angolo);
    const double py = y + lunghezza * std::sin(angolo);
    const CQuadrotto& q = rettangolo;
    // Clipping applies only when the far end falls outside. In a rectangle from 0 to 10, a length
    // of 5 from (8,5) along angle 0 ends at x = 13 and is cut to 2.
    if (px >= q.xmin && px <= q.xmax && py >= q.ymin && py <= q.ymax) return lunghezza;
    // Sides in the order top, left, right, bottom; the first one crossed ends the extension.
    const double lati[4][4] = {{q.xmin, q.ymax, q.xmax, q.ymax},
                               {q.xmin, q.ymin, q.xmin, q.ymax},
                               {q.xmax, q.ymin, q.xmax, q.ymax},
                               {q.xmin, q.ymin, q.xmax, q.ymin}};
    for (const auto& l : lati) {
        double cx = 0, cy = 0;
        if (CrociaSegmenti(x, y, px, py, l[0], l[1], l[2], l[3], cx, cy)) return Ipotenusa(cx - x, cy - y);
    }
    // No side is crossed when the extension lies wholly outside the rectangle; the length then
    // stays as requested.
    return lunghezza;
}
