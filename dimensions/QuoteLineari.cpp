// Linear dimensions: one segment, arc, circle or curve, or the distance between two entities or
// points, along the measured points, horizontally or vertically, or along a given angle.
#include <cmath>
#include <memory>

#include "dimensions/CQuota.h"
#include "dimensions/TestiQuota.h"
#include "dimensions/detail/CostruzioneQuota.h"
#include "entities/CCurva.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "geometry/DistanzaElementi.h"

namespace {
// In radians, about 0.006 degrees: how far a line may be from square to the dimension line and
// still do without an extension line.
constexpr double TOLLERANZA_NORMALE = 0.0001;

// The sub-kinds CostruisciLineare can lay out; the constructors stop early on others, and it
// invalidates the dimension if one gets through.
bool SottoTipoLineare(int sottoTipo)
{
    return sottoTipo == QUOTA_ALLINEATA || sottoTipo == QUOTA_ORIZZONTALE_VERTICALE || sottoTipo == QUOTA_INCLINATA;
}

// Kinds whose geometry goes straight to the distance calculation; CQuotaDueEnti replaces others
// with a point.
bool TipoElemento(int tipo)
{
    return tipo == ENTE_PUNTO || tipo == ENTE_SEGMENTO || tipo == ENTE_ARCO || tipo == ENTE_CERCHIO ||
           tipo == ENTE_RETTA || tipo == ENTE_SEMIRETTA;
}

// Null is accepted and gives false, which lets callers pass optional entities. Rays are not
// counted as straight here.
bool Rettilineo(const CEnte* e) { return e && (e->Tipo() == ENTE_SEGMENTO || e->Tipo() == ENTE_RETTA); }

// Foot of p on the element and its position code.
int Piede(CPuntoXYZ p, const ElementoGeometrico& e, bool blocca, CPuntoXYZ& piede)
{
    // The projection moves the scratch point, so the foot is read back from it afterwards.
    ElementoGeometrico punto = ElementoPunto(p.x, p.y);
    const int codice = ProiettaPunto(&punto, e, blocca);
    piede = CPuntoXYZ(punto.xc, punto.yc, 0);
    return codice;
}

// The result lies between -pi and pi, so callers that need a normalized angle must convert it.
double Direzione(CPuntoXYZ da, CPuntoXYZ a) { return std::atan2(a.y - da.y, a.x - da.x); }

// Of the two values where a curve touches a side of its extents, the one nearer the reference;
// the higher one on a tie, the middle of the side when the curve does not touch it.
double ValoreVicino(double basso, double alto, double riferimento, double mezzo)
{
    if (basso > alto) return mezzo;
    // With values 2 and 8, a reference of 6 gives 8; a reference of 5 is equally far from both and
    // also gives 8.
    return std::fabs(basso - riferimento) < std::fabs(alto - riferimento) ? basso : alto;
}

// The measured points of two entities whose nearest points are not unique (parallel segments,
// concentric arcs): taken from the feet of the position and of each other.
void PuntiDaProiezioni(CQuota* q, CEnte* e1, CEnte* e2, int sottoTipo)
{
    const GeometriaEnte& g1 = e1->geometria;
    const GeometriaEnte& g2 = e2->geometria;
    const CPuntoXYZ pos = q->Posizione();
    CPuntoXYZ f1, f2, h1, h2;
    const int c1 = Piede(pos, g1, true, f1);
    const int c2 = Piede(pos, g2, true, f2);
    CPuntoXYZ p1 = f1, p2 = f2;
    bool trovata = false;
    double direzione = 0;
    // The second entity's foot of a point of the first, then the other way round.
    auto provaIncrociati = [&](CPuntoXYZ a, CPuntoXYZ b) {
        // The feet are taken without the limit flag, so the code tells whether the point really
        // faces the other entity.
        const int c3 = Piede(a, g2, false, h2);
        const int c4 = Piede(b, g1, false, h1);
        if (c3 & POSIZIONE_DENTRO) {
            direzione = Direzione(h2, a);
            // The direction is square to a straight entity, so each of its points projects to the
            // same place on the dimension line and the current one can stay. On a curved entity
            // the point must move to the foot.
            if (!Rettilineo(e2)) p2 = h2;
            trovata = true;
        } else if (c4 & POSIZIONE_DENTRO) {
            direzione = Direzione(h1, b);
            if (!Rettilineo(e1)) p1 = h1;
            trovata = true;
        }
    };
    // When the position faces both entities, its own two feet give the direction, and no cross
    // check is needed.
    if ((c1 & POSIZIONE_DENTRO) && (c2 & POSIZIONE_DENTRO)) {
        direzione = Direzione(f2, f1);
        trovata = true;
    } else {
        provaIncrociati(f1, f2);
    }
    if (!trovata) {
        // The first feet did not face the other entity, so an end of each is tried instead: the
        // final point when the position projects before the start, otherwise the start point.
        if (c1 & POSIZIONE_INIZIO) e1->PuntoFinale(p1);
        else e1->PuntoIniziale(p1);
        if (c2 & POSIZIONE_INIZIO) e2->PuntoFinale(p2);
        else e2->PuntoIniziale(p2);
        provaIncrociati(p1, p2);
    }
    q->ImpostaPunto1(p1.x, p1.y);
    q->ImpostaPunto2(p2.x, p2.y);
    // If nothing was found, the angle the caller stored stays in force; an inclined dimension
    // keeps its given angle in either case.
    if (trovata && sottoTipo != QUOTA_INCLINATA) q->angoloTesto = NormalizzaAngolo(direzione);
}
} // namespace

// ---- Steps shared by every constructor ----

void ApplicaRegolaOrientamento(double xmin, double ymin, double xmax, double ymax, CPuntoXYZ p, int* orientamento)
{
    // Writes 2 for a position beside the box and 1 for one above or below it. For a box from (0,
    // 0) to (10, 10), (15, 5) gives 2 and (5, 15) gives 1, while (5, 5), (15, 15) and points on
    // the border leave the earlier choice alone.
    if (!orientamento) return;
    if (p.x <= xmin || p.x >= xmax) {
        if (ymin < p.y && p.y < ymax && (p.x < xmin || p.x > xmax)) *orientamento = 2;
    } else if (p.y < ymin || p.y > ymax) {
        *orientamento = 1;
    }
}

CPuntoXYZ PiedeSuRettaQuota(CPuntoXYZ p, CPuntoXYZ origine, double angolo)
{
    // The offset from the origin is projected on the unit direction; t may be negative, as the
    // line has no ends. With origin (0, 0) and angle 0, (3, 4) falls on (3, 0).
    const double c = std::cos(angolo), s = std::sin(angolo);
    const double t = (p.x - origine.x) * c + (p.y - origine.y) * s;
    return CPuntoXYZ(origine.x + t * c, origine.y + t * s, 0);
}

int GiustificazioneFasciaQuota(double angolo)
{
    // The angle is compared as it stands, so it should be normalized first. Only 1 and 2 come out,
    // which lets CostruisciLineare swap them with 3 - fascia.
    return angolo <= INIZIO_TESTO_ROVESCIO || angolo > FINE_TESTO_ROVESCIO ? 2 : 1;
}

void ImpostaGiustificazioneQuota(CQuota* q, int giustificazione)
{
    // Only the low four bits hold the justification; the high four are kept. 0x21 with
    // justification 2 becomes 0x22.
    q->allineamento = static_cast<BYTE>((q->allineamento & 0xF0) | (giustificazione & 0x0F));
}

CEnte* NuovoSegmentoQuota(CPuntoXYZ a, CPuntoXYZ b, int gruppo)
{
    auto* s = new CSegmento(a.x, a.y, 0, b.x, b.y, 0);
    s->geometria.flag = gruppo;
    return s;
}

void InserisciPrincipaleQuota(CQuota* q, CEnte* membro)
{
    // Overrides the flag the member was made with and shifts existing members up, so this works
    // after extension lines have been added.
    membro->geometria.flag = MEMBRO_PRINCIPALE;
    q->membri.InsertAt(0, membro);
}

// Empties the dimension but does not delete it: the constructors still return the object, and a
// geometry type of 0 marks it as unusable.
void InvalidaQuota(CQuota* q)
{
    q->SvuotaMembri();
    q->SvuotaEtichetta();
    q->punti.Svuota();
    q->testi.Svuota();
    q->ingombro.Azzera();
    q->geometria.tipo = 0;
}

void ConcludiQuota(CQuota* q, bool accorcia)
{
    // Text layout and arrows come before the recalculation, and the shortening of lines comes
    // last, on finished geometry. Members, points and text must be in place before the call.
    q->ImpaginaTesti(IMPAGINA_REGISTRA);
    q->PosizionaFrecce();
    q->Ricalcola();
    if (accorcia && q->stile.accorciaLinee != 0) q->AccorciaLinee(nullptr, q->stile.distanzaAccorcia);
}

void ImpostaCampiQuota(CQuota* q, int allineamento, bool frecceInvertite, bool testoCentrato, double altezzaTesto,
                       double larghezzaTesto)
{
    q->allineamento = static_cast<BYTE>(allineamento);
    q->frecceInvertite = frecceInvertite;
    q->testoCentrato = testoCentrato;
    q->altezzaTesto = altezzaTesto;
    q->larghezzaTesto = larghezzaTesto;
    // Variant 0 is the default; CQuotaRaggio later sets 1 or 2 for some arc layouts.
    q->ImpostaVariante(0);
}

// ---- Linear dimensions ----

CQuota* CQuota::CQuotaEnte(const CStileQuota* stileDato, CEnte* ente, CPuntoXYZ posizione, int sottoTipo,
                           int* orientamento, int allineamento, bool frecceInvertite, bool testoCentrato,
                           double angolo, bool senzaTesto, double altezzaTesto, double larghezzaTesto)
{
    auto* q = new CQuota(stileDato);
    ImpostaCampiQuota(q, allineamento, frecceInvertite, testoCentrato, altezzaTesto, larghezzaTesto);
    // The given angle lasts only for inclined dimensions; the other sub-kinds replace it with a
    // direction worked out from the geometry.
    q->angoloTesto = angolo;
    q->ImpostaPosizione(posizione.x, posizione.y);
    // Any other sub-kind would leave the dimension line unbuilt.
    if (!ente || !SottoTipoLineare(sottoTipo)) return q;

    auto* curva = dynamic_cast<CCurva*>(ente);
    const int genere = ente->Tipo();
    // Open entities are measured between their two ends, so an arc gives its chord and not its
    // length. A closed curve has no such ends and goes to the last branch.
    if (genere == ENTE_SEGMENTO || genere == ENTE_ARCO || (curva && !curva->Chiusa())) {
        CPuntoXYZ a, b;
        if (!ente->PuntoIniziale(a) || !ente->PuntoFinale(b)) return q;
        q->ImpostaPunto1(a.x, a.y);
        q->ImpostaPunto2(b.x, b.y);
        q->tipo = sottoTipo | QUOTA_LINEARE;
        if (sottoTipo != QUOTA_INCLINATA) q->angoloTesto = Direzione(a, b);
        q->CostruisciLineare(orientamento, nullptr, senzaTesto, nullptr, nullptr);
    } else if (genere == ENTE_CERCHIO) {
        // The circle itself is passed on because its centre and radius supply the measured points.
        q->tipo = sottoTipo | QUOTA_CERCHIO;
        q->CostruisciLineare(orientamento, ente, senzaTesto, nullptr, nullptr);
    } else if (curva) {
        // A closed curve is measured across its extents, so the requested sub-kind is replaced
        // with the horizontal or vertical one.
        q->tipo = QUOTA_CURVA_CHIUSA | QUOTA_ORIZZONTALE_VERTICALE;
        q->CostruisciLineare(orientamento, ente, senzaTesto, nullptr, nullptr);
    }
    return q;
}

CQuota* CQuota::CQuotaDueEnti(const CStileQuota* stileDato, CEnte* ente1, CPuntoXYZ punto1, CEnte* ente2,
                              CPuntoXYZ punto2, CPuntoXYZ posizione, int sottoTipo, int* orientamento,
                              int allineamento, bool frecceInvertite, bool testoCentrato, double angolo,
                              bool senzaTesto, double altezzaTesto, double larghezzaTesto)
{
    auto* q = new CQuota(stileDato);
    ImpostaCampiQuota(q, allineamento, frecceInvertite, testoCentrato, altezzaTesto, larghezzaTesto);
    q->tipo = sottoTipo | QUOTA_LINEARE;
    q->ImpostaPunto1(punto1.x, punto1.y);
    q->ImpostaPunto2(punto2.x, punto2.y);
    q->ImpostaPosizione(posizione.x, posizione.y);
    q->angoloTesto = sottoTipo == QUOTA_INCLINATA ? angolo : Direzione(punto1, punto2);
    if (!SottoTipoLineare(sottoTipo)) return q;

    // With no entities the two given points are measured directly.
    if (!ente1 && !ente2) {
        q->CostruisciLineare(orientamento, nullptr, senzaTesto, nullptr, nullptr);
        return q;
    }

    // A curve, or an entity that is no plain element, is measured at its picked point.
    auto misurabile = [](CEnte* e) { return e && !dynamic_cast<CCurva*>(e) && TipoElemento(e->Tipo()); };
    std::unique_ptr<CPunto> temporaneo1, temporaneo2;
    CEnte* e1 = ente1;
    CEnte* e2 = ente2;
    if (!misurabile(e1)) {
        temporaneo1 = std::make_unique<CPunto>(punto1.x, punto1.y);
        e1 = temporaneo1.get();
    }
    if (!misurabile(e2)) {
        temporaneo2 = std::make_unique<CPunto>(punto2.x, punto2.y);
        e2 = temporaneo2.get();
    }

    // Both elements start at the position and come back as the nearest points, with position bits
    // in their type.
    ElementoGeometrico vicino1 = ElementoPunto(posizione.x, posizione.y);
    ElementoGeometrico vicino2 = vicino1;
    const double distanza =
        DistanzaElementi(e1->geometria, e2->geometria, &vicino1, &vicino2, 0, TOLLERANZA_GEOMETRICA);
    // The negated form rejects both the value for no distance and a result that is not a number.
    if (!(std::fabs(distanza) < DISTANZA_NESSUNA)) return q;
    // Provisional: CostruisciLineare replaces it with the span along the dimension line.
    q->misura = distanza;

    // Entities that touch have no distance to show, so the dimension becomes an angular one at
    // their meeting point. The kind must change before TestoAngolo builds it.
    if (std::fabs(distanza) < TOLLERANZA_GEOMETRICA) {
        q->tipo = sottoTipo | QUOTA_ANGOLARE;
        q->ImpostaPosizione(posizione.x, posizione.y);
        q->TestoAngolo(e1, e2, senzaTesto);
        return q;
    }

    if (!((vicino1.tipo | vicino2.tipo) & POSIZIONE_NON_UNICA)) {
        q->ImpostaPunto1(vicino1.xc, vicino1.yc);
        q->ImpostaPunto2(vicino2.xc, vicino2.yc);
        if (sottoTipo != QUOTA_INCLINATA)
            q->angoloTesto = NormalizzaAngolo(Direzione(q->Punto2(), q->Punto1()));
        // Angles half a turn apart describe the same line, so 3 pi / 2 can become pi / 2 without
        // moving the feet.
        if (q->angoloTesto >= PI_GRECO) q->angoloTesto -= PI_GRECO;
    } else {
        PuntiDaProiezioni(q, e1, e2, sottoTipo);
    }
    q->CostruisciLineare(orientamento, nullptr, senzaTesto, ente1, ente2);
    return q;
}

// Reads the kind, points, position and angle already stored in the object, so the constructors
// must set them first. It finds the span on the dimension line, adds extension lines where there
// is a gap, then places text, arrows and main line. Circles and closed curves need the measured
// entity; the last two arguments only serve to drop extension lines.
void CQuota::CostruisciLineare(int* orientamento, CEnte* misurato, bool senzaTesto, CEnte* ente1, CEnte* ente2)
{
    int orientamentoLocale = 0;
    if (!orientamento) orientamento = &orientamentoLocale;
    const int sottoTipo = SottoTipo();
    const int genere = Genere();
    if (!SottoTipoLineare(sottoTipo) || ((genere == QUOTA_CERCHIO || genere == QUOTA_CURVA_CHIUSA) && !misurato)) {
        InvalidaQuota(this);
        return;
    }

    CPuntoXYZ p1 = Punto1(), p2 = Punto2(), pos = Posizione();
    CPuntoXYZ inizio, fine;
    const double cx = misurato ? misurato->geometria.xc : 0;
    const double cy = misurato ? misurato->geometria.yc : 0;
    const double r = misurato ? std::fabs(misurato->geometria.raggio) : 0;
    if (genere == QUOTA_CERCHIO) geometria.raggio = r;

    if (sottoTipo == QUOTA_ORIZZONTALE_VERTICALE) {
        CQuadrotto R;
        if (genere == QUOTA_CERCHIO) R = CQuadrotto(cx - r, cy - r, cx + r, cy + r);
        else if (genere == QUOTA_CURVA_CHIUSA) R = misurato->ingombro;
        else R = CQuadrotto(p1, p2);
        ApplicaRegolaOrientamento(R.xmin, R.ymin, R.xmax, R.ymax, pos, orientamento);
        auto* curva = genere == QUOTA_CURVA_CHIUSA ? dynamic_cast<CCurva*>(misurato) : nullptr;
        // Orientation 1 measures horizontally, with the line at the height of the position; any
        // other value, 0 included, measures vertically. Points (1, 2) and (7, 5) give 6 in the
        // first case and 3 in the second.
        if (*orientamento == 1) {
            if (genere == QUOTA_CERCHIO) {
                p1 = CPuntoXYZ(cx - r, cy);
                p2 = CPuntoXYZ(cx + r, cy);
            } else if (genere == QUOTA_CURVA_CHIUSA) {
                p1.x = R.xmin;
                p2.x = R.xmax;
                p1.y = p2.y = R.CentroY();
                double basso, alto;
                if (!senzaTesto && curva) {
                    // Side 2 goes with xmin and side 3 with xmax; in the vertical case 1 goes with
                    // ymin and 0 with ymax. The contact value only moves the start of the
                    // extension line, as the span depends on the other coordinate.
                    if (curva->IntersecaLatoIngombro(basso, alto, 2)) p1.y = ValoreVicino(basso, alto, pos.y, p1.y);
                    if (curva->IntersecaLatoIngombro(basso, alto, 3)) p2.y = ValoreVicino(basso, alto, pos.y, p2.y);
                }
            }
            inizio = CPuntoXYZ(p1.x, pos.y);
            fine = CPuntoXYZ(p2.x, pos.y);
        } else {
            if (genere == QUOTA_CERCHIO) {
                p1 = CPuntoXYZ(cx, cy - r);
                p2 = CPuntoXYZ(cx, cy + r);
            } else if (genere == QUOTA_CURVA_CHIUSA) {
                p1.y = R.ymin;
                p2.y = R.ymax;
                p1.x = p2.x = R.CentroX();
                double basso, alto;
                if (!senzaTesto && curva) {
                    if (curva->IntersecaLatoIngombro(basso, alto, 1)) p1.x = ValoreVicino(basso, alto, pos.x, p1.x);
                    if (curva->IntersecaLatoIngombro(basso, alto, 0)) p2.x = ValoreVicino(basso, alto, pos.x, p2.x);
                }
            }
            inizio = CPuntoXYZ(pos.x, p1.y);
            fine = CPuntoXYZ(pos.x, p2.y);
        }
    } else {
        if (genere == QUOTA_CERCHIO) {
            // The measured diameter is square to the ray from the centre to the position. For
            // centre (0, 0), radius 5 and position (0, 8) the angle is pi, and the points are (-5,
            // 0) and (5, 0).
            if (sottoTipo != QUOTA_INCLINATA) angoloTesto = std::atan2(pos.y - cy, pos.x - cx) + MEZZO_PI;
            const double a = angoloTesto;
            p1 = CPuntoXYZ(cx + r * std::cos(a), cy + r * std::sin(a));
            p2 = CPuntoXYZ(cx + r * std::cos(a + PI_GRECO), cy + r * std::sin(a + PI_GRECO));
        }
        // Both points are dropped on the line through the position. For (0, 0) and (3, 4) an angle
        // of 0 measures 3, while the aligned direction measures 5.
        inizio = PiedeSuRettaQuota(p1, pos, angoloTesto);
        fine = PiedeSuRettaQuota(p2, pos, angoloTesto);
    }

    // Nothing to measure: two coincident points, a zero circle, a span seen end on.
    misura = inizio.DistanzaPiana(fine);
    if (!(misura >= TOLLERANZA_GEOMETRICA)) {
        InvalidaQuota(this);
        return;
    }
    if (!senzaTesto) testo = TestoMisuraQuota(genere, misura, stile);

    angoloTesto = Direzione(inizio, fine);
    double D = NormalizzaAngolo(angoloTesto);
    if (D > PI_GRECO) D -= PI_GRECO;
    // Moving the position to the middle of the span makes the test further down choose the layout
    // between the arrows.
    if (testoCentrato) pos = CPuntoXYZ((inizio.x + fine.x) / 2, (inizio.y + fine.y) / 2);

    // A segment or line crossed square by the dimension line needs no extension line.
    CEnte* misurati[2] = {ente1, ente2};
    CPuntoXYZ* estremi[2] = {&p1, &p2};
    for (int i = 0; i < 2; ++i) {
        CEnte* e = misurati[i];
        double direzione;
        if (!Rettilineo(e) || !e->AngoloTangente(0, direzione)) continue;
        // When the entity is square to the dimension line, its measured point moves to the foot of
        // the position. If that foot meets the end of the span, the gap test below adds no
        // extension line.
        const double normale = NormalizzaAngolo(direzione - MEZZO_PI);
        // Compared across pi, so that a line pointing left still counts as crossed square.
        if (std::fabs(std::remainder(normale - D, PI_GRECO)) < TOLLERANZA_NORMALE)
            Piede(pos, e->geometria, e->Tipo() == ENTE_SEGMENTO, *estremi[i]);
    }

    if (std::fabs(p1.x - inizio.x) > TOLLERANZA_GEOMETRICA || std::fabs(p1.y - inizio.y) > TOLLERANZA_GEOMETRICA)
        AggiungiMembro(NuovoSegmentoQuota(p1, inizio, MEMBRO_LINEA), MEMBRO_LINEA);
    if (std::fabs(p2.x - fine.x) > TOLLERANZA_GEOMETRICA || std::fabs(p2.y - fine.y) > TOLLERANZA_GEOMETRICA)
        AggiungiMembro(NuovoSegmentoQuota(p2, fine, MEMBRO_LINEA), MEMBRO_LINEA);

    // Copies of the true span: one end of the line may be stretched to the position below, but
    // arrows and stored points must stay on the measured ends.
    const CPuntoXYZ S = inizio, E = fine;
    ImpostaPunto1(S.x, S.y);
    ImpostaPunto2(E.x, E.y);
    double phi = angoloTesto;

    const ElementoGeometrico linea = ElementoSegmento(inizio.x, inizio.y, fine.x, fine.y);
    CPuntoXYZ piede;
    const int codice = Piede(pos, linea, false, piede);
    // For a span from (1, 9) to (7, 9) and a position at (10, 9), the line is drawn to (10, 9)
    // while the measure stays 6 and the arrows stay at 1 and 7.
    if (codice == POSIZIONE_INIZIO || codice == POSIZIONE_FINE) {
        // The line reaches out to the position; the arrows point at the span from outside.
        if (codice == POSIZIONE_INIZIO) inizio = piede;
        else fine = piede;
        pos = piede;
        angoloTesto += PI_GRECO;
        // Outside arrows are already turned half a circle, so inverting them adds another half
        // turn and restores the first heading.
        phi = angoloTesto + (frecceInvertite ? PI_GRECO : 0);
        angoloTesto = NormalizzaAngolo(angoloTesto);
        const int fascia = GiustificazioneFasciaQuota(angoloTesto);
        // The text hangs off opposite ends of the line in the two cases, so the justification is
        // mirrored for the far end: 1 becomes 2 and 2 becomes 1.
        ImpostaGiustificazioneQuota(this, codice == POSIZIONE_INIZIO ? fascia : 3 - fascia);
    } else {
        // A position within the span only sets where the dimension line lies; the text goes to the
        // middle.
        pos = CPuntoXYZ((inizio.x + fine.x) / 2, (inizio.y + fine.y) / 2);
        if (frecceInvertite) {
            angoloTesto += PI_GRECO;
            phi = angoloTesto;
        }
        ImpostaGiustificazioneQuota(this, 0);
    }
    ImpostaPosizione(pos.x, pos.y);

    punti.Aggiungi(S.x, S.y, phi);
    punti.Aggiungi(E.x, E.y, phi + PI_GRECO);

    // Built only now, because the ends may have been stretched; it still lands at index 0, ahead
    // of the extension lines.
    InserisciPrincipaleQuota(this, NuovoSegmentoQuota(inizio, fine, MEMBRO_PRINCIPALE));
    ConcludiQuota(this, true);
}
