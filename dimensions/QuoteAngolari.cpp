// Radius and diameter dimensions of arcs and circles, and angular dimensions between two
// entities at the point where they meet.
#include <cmath>
#include <utility>

#include "dimensions/CQuota.h"
#include "dimensions/TestiQuota.h"
#include "dimensions/detail/CostruzioneQuota.h"
#include "entities/CArco.h"
#include "geometry/IntersecaElementi.h"

namespace {
// The angles in the code below are radians; only the measure of an angular dimension is turned
// into degrees, so that pi / 2 becomes 90.
constexpr double RADIANTI_IN_GRADI = 57.29577951308232;

// The angle is in radians from the positive x axis, and z is set to 0 because dimensions are built
// in the plane. Centre (1, 2), radius 5 and angle 0 give (6, 2).
CPuntoXYZ SuCerchio(CPuntoXYZ centro, double raggio, double angolo)
{
    return CPuntoXYZ(centro.x + raggio * std::cos(angolo), centro.y + raggio * std::sin(angolo), 0);
}

bool SullArco(CPuntoXYZ p, const ElementoGeometrico& arco)
{
    // ProiettaPunto works on its point argument in place, so it gets a scratch element. The result
    // is a set of bits, hence the mask instead of an equality test.
    ElementoGeometrico punto = ElementoPunto(p.x, p.y);
    return (ProiettaPunto(&punto, arco, false) & POSIZIONE_DENTRO) != 0;
}

CPuntoXYZ MedioAngolari(CPuntoXYZ a, CPuntoXYZ b) { return CPuntoXYZ((a.x + b.x) / 2, (a.y + b.y) / 2, 0); }
} // namespace

// Returns a new dimension even when the entity cannot be measured; it then carries only the
// settings and the position, with no lines, arrows or text. Otherwise the position is first
// brought onto the wanted direction through the centre, the layout is chosen from where it falls,
// and the members, text and arrows follow from that.
CQuota* CQuota::CQuotaRaggio(const CStileQuota* stileDato, CEnte* ente, CPuntoXYZ posizione, bool diametro,
                             int sottoTipo, int* orientamento, int allineamento, bool frecceInvertite,
                             bool testoCentrato, double angolo, bool senzaTesto, double altezzaTesto,
                             double larghezzaTesto)
{
    auto* q = new CQuota(stileDato);
    ImpostaCampiQuota(q, allineamento, frecceInvertite, testoCentrato, altezzaTesto, larghezzaTesto);
    q->tipo = sottoTipo | (diametro ? QUOTA_DIAMETRO : QUOTA_RAGGIO);
    q->ImpostaPosizione(posizione.x, posizione.y);
    const bool arco = ente && ente->Tipo() == ENTE_ARCO;
    const bool cerchio = ente && ente->Tipo() == ENTE_CERCHIO;
    // Only arcs and circles have a radius; a zero radius has nothing to show.
    if ((!arco && !cerchio) || !(std::fabs(ente->geometria.raggio) >= TOLLERANZA_GEOMETRICA)) return q;

    const GeometriaEnte& g = ente->geometria;
    const CPuntoXYZ C(g.xc, g.yc, 0);
    const double r = g.raggio;
    const double R = std::fabs(r);
    CPuntoXYZ P = posizione;

    int orientamentoLocale = 0;
    // The caller's orientation is both input and output: the rule changes it only for some
    // positions, so an earlier choice can persist. Without a caller's variable the start value 0
    // leads to the level case below.
    if (!orientamento) orientamento = &orientamentoLocale;
    if (sottoTipo == QUOTA_ORIZZONTALE_VERTICALE) {
        ApplicaRegolaOrientamento(ente->ingombro.xmin, ente->ingombro.ymin, ente->ingombro.xmax, ente->ingombro.ymax,
                                  P, orientamento);
        // Orientation 1 puts the position straight above or below the centre, any other value
        // level with it. With centre (0, 0), extents from -5 to 5 and position (2, 9), the rule
        // gives 1 and P becomes (0, 9).
        if (*orientamento == 1) P.x = C.x;
        else P.y = C.y;
    } else if (sottoTipo == QUOTA_INCLINATA) {
        P = PiedeSuRettaQuota(P, C, angolo);
    }

    const double theta = NormalizzaAngolo(std::atan2(P.y - C.y, P.x - C.x));
    q->angoloTesto = theta;
    // The two ends of the diameter through the position: p1 lies on the position's side, p2
    // opposite.
    CPuntoXYZ p1 = SuCerchio(C, R, theta);
    CPuntoXYZ p2 = SuCerchio(C, R, theta + PI_GRECO);
    CPuntoXYZ lineaDa, lineaA;
    CEnte* estensione = nullptr;
    const double inverti = frecceInvertite ? PI_GRECO : 0;

    if (arco) {
        const bool su1 = SullArco(p1, g);
        const bool su2 = SullArco(p2, g);
        // The near point is used when the arc passes through it, and also when the arc reaches
        // neither point. Only an arc that holds the far point alone takes the other branch.
        if (su1 || !su2) {
            P = PiedeSuRettaQuota(P, C, theta);
            if (sottoTipo != QUOTA_INCLINATA) q->angoloTesto = NormalizzaAngolo(std::atan2(P.y - C.y, P.x - C.x));
            p2 = C;
            // With centre (0, 0), R = 5 and P = (8, 0), the main line runs from (5, 0) to (8, 0)
            // and an extension joins the centre to (5, 0). With P = (3, 0) the line runs from (5,
            // 0) to the centre, and the text goes to its middle, (2.5, 0).
            if (R <= C.DistanzaPiana(P)) {
                q->punti.Aggiungi(p1.x, p1.y, q->angoloTesto + inverti);
                q->ImpostaPosizione(P.x, P.y);
                estensione = NuovoSegmentoQuota(C, p1, MEMBRO_LINEA);
                q->ImpostaVariante(1);
                lineaDa = p1;
                lineaA = P;
                ImpostaGiustificazioneQuota(q, GiustificazioneFasciaQuota(q->angoloTesto));
            } else {
                const CPuntoXYZ m = MedioAngolari(p1, C);
                q->ImpostaPosizione(m.x, m.y);
                // Inside the arc the arrow is turned half a circle from the outside case, so the
                // inversion flag works the other way round here.
                q->punti.Aggiungi(p1.x, p1.y, q->angoloTesto + (frecceInvertite ? 0 : PI_GRECO));
                lineaDa = p1;
                lineaA = C;
            }
        } else {
            // The arrow sits on the far point, and the main line crosses the centre to reach the
            // position, so no separate extension is needed.
            q->punti.Aggiungi(p2.x, p2.y, q->angoloTesto + inverti);
            lineaDa = frecceInvertite ? P : p2;
            lineaA = frecceInvertite ? p2 : P;
            q->ImpostaVariante(2);
            q->ImpostaPosizione(P.x, P.y);
            // The stored points become the arc point and the centre. This must follow the arrow
            // and the line, which still use the old p2.
            p1 = p2;
            p2 = C;
            ImpostaGiustificazioneQuota(q, GiustificazioneFasciaQuota(q->angoloTesto));
        }
        q->misura = R;
        q->geometria.angolo1 = g.angolo1;
        q->geometria.angolo2 = g.angolo2;
    } else {
        const double phi = q->angoloTesto + inverti;
        // Centred text forces the inside layout even when the position lies outside the circle.
        if (!testoCentrato && C.DistanzaPiana(P) >= R) {
            q->punti.Aggiungi(p1.x, p1.y, phi);
            q->ImpostaPosizione(P.x, P.y);
            if (!diametro) {
                p2 = C;
                q->misura = R;
                estensione = NuovoSegmentoQuota(C, p1, MEMBRO_LINEA);
                lineaDa = p1;
                lineaA = P;
            } else {
                // A diameter gets a second arrow, half a turn from the first, and one line across
                // the whole circle. With R = 5 and P = (8, 0) it runs from (8, 0) to (-5, 0) and
                // the measure is 10.
                q->punti.Aggiungi(p2.x, p2.y, phi + PI_GRECO);
                q->misura = 2 * R;
                lineaDa = P;
                lineaA = p2;
            }
            ImpostaGiustificazioneQuota(q, GiustificazioneFasciaQuota(q->angoloTesto));
        } else {
            q->punti.Aggiungi(p1.x, p1.y, phi + PI_GRECO);
            if (!diametro) {
                // The line of an inside radius starts at the centre, so the points change places.
                // The arrow was added before this, while p1 was still on the circle.
                p2 = p1;
                p1 = C;
                const CPuntoXYZ m = MedioAngolari(p1, p2);
                q->ImpostaPosizione(m.x, m.y);
                q->misura = R;
                if (frecceInvertite) q->angoloTesto += PI_GRECO;
            } else {
                q->punti.Aggiungi(p2.x, p2.y, phi);
                q->ImpostaPosizione(C.x, C.y);
                q->misura = 2 * R;
            }
            lineaDa = p1;
            lineaA = p2;
        }
        q->geometria.angolo1 = 0;
        q->geometria.angolo2 = 0;
    }
    q->ImpostaPunto1(p1.x, p1.y);
    q->ImpostaPunto2(p2.x, p2.y);

    // The main line goes to index 0, whatever is already there; the extension is appended behind
    // it.
    InserisciPrincipaleQuota(q, NuovoSegmentoQuota(lineaDa, lineaA, MEMBRO_PRINCIPALE));
    if (estensione) q->AggiungiMembro(estensione, MEMBRO_LINEA);
    if (!senzaTesto) q->testo = TestoMisuraQuota(q->Genere(), q->misura, q->stile);

    // The same closing steps as ConcludiQuota, written out because the centre and radius must
    // replace the text position after the layout and before the recalculation.
    q->ImpaginaTesti(IMPAGINA_REGISTRA);
    q->PosizionaFrecce();
    // The finished dimension keeps the measured centre and signed radius.
    q->ImpostaPosizione(C.x, C.y);
    q->geometria.raggio = r;
    q->Ricalcola();
    if (q->stile.accorciaLinee != 0) q->AccorciaLinee(nullptr, q->stile.distanzaAccorcia);
    return q;
}

CQuota* CQuota::CQuotaAngolare(const CStileQuota* stileDato, CEnte* ente1, CEnte* ente2, CPuntoXYZ posizione,
                               int allineamento, bool frecceInvertite, bool testoCentrato, bool senzaTesto,
                               double altezzaTesto, double larghezzaTesto)
{
    // The kind and position must be set before TestoAngolo, which takes the position from the
    // object. If that call finds no angle, the dimension is still returned, without members.
    auto* q = new CQuota(stileDato);
    ImpostaCampiQuota(q, allineamento, frecceInvertite, testoCentrato, altezzaTesto, larghezzaTesto);
    q->angoloTesto = 0;
    q->tipo = QUOTA_ANGOLARE;
    q->ImpostaPosizione(posizione.x, posizione.y);
    q->TestoAngolo(ente1, ente2, senzaTesto);
    return q;
}

// Also used by CQuotaDueEnti for entities that touch or cross. The checks that can give up come
// before the first member is added, so an early return leaves no half-built drawing.
void CQuota::TestoAngolo(CEnte* ente1, CEnte* ente2, bool senzaTesto)
{
    if (!ente1 || !ente2) return;
    const CPuntoXYZ pos = Posizione();

    // The vertex: the crossing of the two carriers nearest the position; none for parallels.
    double vx = pos.x, vy = pos.y;
    if (!IntersecaElementi(&vx, &vy, ente1->geometria, ente2->geometria, 0, TOLLERANZA_GEOMETRICA)) return;
    const CPuntoXYZ V(vx, vy, 0);

    double direzione1, direzione2;
    if (!ente1->AngoloTangenteInPunto(vx, vy, direzione1)) return;
    if (!ente2->AngoloTangenteInPunto(vx, vy, direzione2)) return;
    // Tangents along one line leave no angle to measure.
    if (std::fabs(std::sin(direzione1 - direzione2)) < 1e-9) return;

    // A position on the vertex gives no arc to draw.
    const double raggio = V.DistanzaPiana(pos);
    // The negated comparison also turns away a radius that is not a number.
    if (!(raggio >= TOLLERANZA_GEOMETRICA)) return;

    // The arc between the two tangent lines through the sector that holds the position: from the
    // ray just clockwise of it to the ray just counter-clockwise; the choice flag takes the rest
    // of the circle between those two rays.
    const double t = NormalizzaAngolo(std::atan2(pos.y - vy, pos.x - vx));
    // Each tangent line gives two opposite rays. For tangents at 0 and 90 degrees and a position
    // at 45, the nearest ray behind is 0 and the nearest ahead is 90, so the measure is 90;
    // swapped by the choice flag it is 270.
    const double raggi[4] = {NormalizzaAngolo(direzione1), NormalizzaAngolo(direzione1 + PI_GRECO),
                             NormalizzaAngolo(direzione2), NormalizzaAngolo(direzione2 + PI_GRECO)};
    double A1 = raggi[0], A2 = raggi[0];
    double prima = DUE_PI, dopo = DUE_PI;
    for (double r : raggi) {
        const double indietro = DifferenzaAngoloAntiorario(r, t);
        const double avanti = DifferenzaAngoloAntiorario(t, r);
        if (indietro < prima) {
            prima = indietro;
            A1 = r;
        }
        // A position exactly on a ray takes that ray as the start; requiring a positive step ahead
        // keeps the same ray from being the end as well, which would give an empty arc.
        if (avanti > 0 && avanti < dopo) {
            dopo = avanti;
            A2 = r;
        }
    }
    if (testoCentrato) std::swap(A1, A2);
    const CPuntoXYZ S = SuCerchio(V, raggio, A1);
    const CPuntoXYZ E = SuCerchio(V, raggio, A2);

    misura = DifferenzaAngoloAntiorario(A1, A2) * RADIANTI_IN_GRADI;
    AggiungiMembro(NuovoSegmentoQuota(V, S, MEMBRO_LINEA), MEMBRO_LINEA);
    AggiungiMembro(NuovoSegmentoQuota(V, E, MEMBRO_LINEA), MEMBRO_LINEA);
    // Arrows follow the tangent of the arc, a quarter turn from the ray at each end, and the
    // inversion flips both. Rays at 0 and 90 degrees give 90 and 0, or -90 and 180 when inverted.
    if (frecceInvertite) {
        punti.Aggiungi(S.x, S.y, A1 - MEZZO_PI);
        punti.Aggiungi(E.x, E.y, A2 + MEZZO_PI);
    } else {
        punti.Aggiungi(S.x, S.y, A1 + MEZZO_PI);
        punti.Aggiungi(E.x, E.y, A2 - MEZZO_PI);
    }
    auto* arco = new CArco(vx, vy, 0, raggio, A1, A2);
    InserisciPrincipaleQuota(this, arco);

    ImpostaPunto1(S.x, S.y);
    ImpostaPunto2(E.x, E.y);
    CPuntoXYZ medio;
    // Half the sweep is added to the start because a plain average fails across zero: from 300 to
    // 60 degrees the middle is 360, not 180.
    if (!arco->PuntoMedio(medio)) medio = SuCerchio(V, raggio, A1 + DifferenzaAngoloAntiorario(A1, A2) / 2);
    ImpostaPosizione(medio.x, medio.y);
    // The text runs along the tangent at the middle of the arc, square to the ray from the vertex.
    angoloTesto = std::atan2(medio.y - vy, medio.x - vx) + MEZZO_PI;
    if (!senzaTesto) testo = TestoGradiQuota(misura, stile);
    ConcludiQuota(this, true);
}
