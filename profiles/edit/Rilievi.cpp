// Corner relief, corner loop, tangent arcs, fold marks and a line clipped to the active view.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "geometry/ArchiTangenti.h"
#include "geometry/CScala.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/RegoleNumeriche.h"
#include "profiles/edit/AgganciModifica.h"
#include "profiles/edit/Incrocio.h"

namespace {

// The types Scarico and Laccio pass on when their two picks are resolved; RendiTangenti passes
// TUTTI_I_TIPI instead and tests for arcs itself.
constexpr int MASCHERA_SCARICO = ENTE_SEGMENTO | ENTE_ARCO;
constexpr double GRADI_RILIEVI = 0.017453292519943295;

double AngoloDaRilievi(const CPuntoXYZ& centro, const CPuntoXYZ& p)
{
    return NormalizzaAngolo(std::atan2(p.y - centro.y, p.x - centro.x));
}

double DistanzaPuntiRilievi(const CPuntoXYZ& a, const CPuntoXYZ& b) { return Ipotenusa(a.x - b.x, a.y - b.y); }

// The direction in which the element, cut at the corner V, arrives there.
bool DirezioneArrivoRilievi(ElementoGeometrico g, const CPuntoXYZ& v, double& angolo)
{
    // g is a copy, so turning it here to make it end at V leaves the caller's element in its own
    // direction.
    if (Ipotenusa(g.x1 - v.x, g.y1 - v.y) <= TOLLERANZA_GEOMETRICA) InvertiElemento(&g);
    CEnte* e = EnteDaElemento(g, nullptr);
    if (!e) return false;
    const bool ok = e->AngoloTangente(1, angolo);
    delete e;
    angolo = NormalizzaAngolo(angolo);
    return ok;
}

// The element cut at the corner (the picked piece kept); when the cut changes nothing because the
// entity already ends at V, the entity as it is.
bool TagliaAlVerticeRilievi(CEnte* ente, const CPuntoXYZ& punto, const CEnte* confine, const CPuntoXYZ& v,
                     ElementoGeometrico& g, bool& cambiato)
{
    g = ente->geometria;
    // The result tells the caller whether a replacement is due: with cambiato false and a true
    // return, the entity already ends at V and can stay in the drawing.
    cambiato = TagliaElemento(&g, punto, confine->geometria, &punto, false);
    if (cambiato) return true;
    // Reloaded so that the caller gets the entity's own geometry, whatever the cut without effect
    // did to g.
    g = ente->geometria;
    CPuntoXYZ p;
    return (ente->PuntoIniziale(p) && DistanzaPuntiRilievi(p, v) <= TOLLERANZA_GEOMETRICA) ||
           (ente->PuntoFinale(p) && DistanzaPuntiRilievi(p, v) <= TOLLERANZA_GEOMETRICA);
}

CSegmento* SegmentoConAttributiRilievi(const CPuntoXYZ& a, const CPuntoXYZ& b, const CEnte* modello)
{
    CSegmento* s = new CSegmento(CPuntoXYZ(a.x, a.y, 0), CPuntoXYZ(b.x, b.y, 0));
    s->CopiaAttributi(modello);
    return s;
}

// Sign of a signed distance with the zero band of the fold marks.
int SegnoStrisciaRilievi(double v) { return v > 1e-8 ? 1 : (v < -1e-8 ? -1 : 0); }

} // namespace

// The linear relief is a segment from the corner V along the bisector, valore long; the other is
// an arc of radius |valore| around V. With taglia the two entities are also cut to suit. Each
// refusal comes before any entity is replaced.
bool CVantrelDoc::Scarico(double valore, bool lineare, CPuntoXYZ punto1, CEnte* ente1, CPuntoXYZ punto2,
                          CEnte* ente2, bool unaScelta, bool taglia, const CQuadrotto* finestra)
{
    if (!RisolviIngressiSpigolo(this, punto1, ente1, punto2, ente2, unaScelta, finestra, MASCHERA_SCARICO))
        return false;
    // An arc can meet the other entity twice, so the middle of the two picks serves as the
    // reference for choosing the corner.
    const CPuntoXYZ medio((punto1.x + punto2.x) / 2, (punto1.y + punto2.y) / 2, 0);
    CPuntoXYZ v;
    if (!IncrocioVicino(ente1->geometria, ente2->geometria, &medio, 0, v)) return false;
    v.z = 0;
    CQuadrotto area;
    if (lineare) {
        // A cut that fails refuses the relief; the replacement keeps the entity's own direction.
        ElementoGeometrico g1, g2;
        bool cambiato1 = false, cambiato2 = false;
        if (!TagliaAlVerticeRilievi(ente1, punto1, ente2, v, g1, cambiato1) ||
            !TagliaAlVerticeRilievi(ente2, punto2, ente1, v, g2, cambiato2))
            return false;
        double t1 = 0, t2 = 0;
        if (!DirezioneArrivoRilievi(g1, v, t1) || !DirezioneArrivoRilievi(g2, v, t2)) return false;
        const double delta = NormalizzaAngolo(t2 - t1);
        // Both directions point towards V, so their bisector leaves the corner on the side away
        // from the two pieces. Arrivals at 0 and 90 degrees give delta 90 and beta 45; in the
        // other order delta is 270 and beta is 90 + 135 - 180, again 45. The order of the picks
        // therefore does not matter, and a negative valore points the relief between the pieces.
        const double beta = NormalizzaAngolo(delta < PI_GRECO ? t1 + delta / 2 : t1 + delta / 2 - PI_GRECO);
        CSegmento* rilievo =
            new CSegmento(v, CPuntoXYZ(v.x + valore * std::cos(beta), v.y + valore * std::sin(beta), 0));
        rilievo->CopiaAttributi(ente1);
        // This is the bit OrdinaProfili tests as FLAG_DOPPIO_SENSO_ORDINA: an entity carrying it
        // is not used there to start a profile.
        rilievo->geometria.flag = 1;
        if (rilievo->Tipo() == 0) {
            delete rilievo;
            return false;
        }
        if (taglia) {
            if (cambiato1)
                if (CEnte* n = EnteDaElemento(g1, ente1)) SostituisciEnte(this, ente1, n, area, false);
            if (cambiato2)
                if (CEnte* n = EnteDaElemento(g2, ente2)) SostituisciEnte(this, ente2, n, area, false);
        }
        // The extent is read before the handover, because the layer deletes an entity it refuses.
        area.Unisci(rilievo->Estensione());
        AggiungiEnteNelSuoLivello(rilievo);
        UpdateAllViews(nullptr, 1, area);
        return true;
    }

    // The ends of the arc are where the two entities leave a circle around V, each taken near its
    // own pick; an entity that does not reach the circle refuses the relief.
    const ElementoGeometrico k = ElementoCerchio(v.x, v.y, valore);
    CPuntoXYZ i1, i2;
    if (!IncrocioVicino(ente1->geometria, k, &punto1, 1, i1) || !IncrocioVicino(ente2->geometria, k, &punto2, 1, i2))
        return false;
    double a1 = AngoloDaRilievi(v, i1), a2 = AngoloDaRilievi(v, i2);
    // The arc must take the long way round, outside the corner. With meeting points at 0 and 90
    // degrees the difference is 90, so the angles are exchanged and the arc runs from 90 round to
    // 0, through 270 degrees.
    if (NormalizzaAngolo(a2 - a1) < PI_GRECO) std::swap(a1, a2);
    CArco* arco = new CArco(v, std::fabs(valore), a1, a2);
    arco->CopiaAttributi(ente1);
    if (!AggiungiEnteNelSuoLivello(arco)) return false;
    UpdateAllViews(nullptr, -1, arco);
    if (taglia) {
        // Each line through V moved 0.0004 towards the other meeting point: V' lies just inside.
        auto spostata = [&](const CPuntoXYZ& a, const CPuntoXYZ& verso) {
            ElementoGeometrico r = ElementoRetta(v.x, v.y, std::atan2(a.y - v.y, a.x - v.x));
            // The line is yc * x + xc * y + raggio = 0, so lato tells on which side the other
            // meeting point lies, and lowering raggio moves the line towards the positive side.
            // For the line y = 0 and a point at y = 5, the moved line is y = 0.0004.
            const double lato = r.yc * verso.x + r.xc * verso.y + r.raggio;
            r.raggio += lato > 0 ? -2 * TOLLERANZA_GEOMETRICA : 2 * TOLLERANZA_GEOMETRICA;
            return r;
        };
        CPuntoXYZ vInterno;
        // Entities in one straight line through V give parallel moved lines and no V'; the arc is
        // then added without cutting either entity.
        if (IncrocioVicino(spostata(i1, i2), spostata(i2, i1), &v, 0, vInterno)) {
            for (CEnte* e : {ente1, ente2}) {
                ElementoGeometrico g = e->geometria;
                if (!TagliaElemento(&g, vInterno, k, &vInterno, true)) continue;
                if (CEnte* n = EnteDaElemento(g, e)) SostituisciEnte(this, e, n, area, false);
            }
        }
        UpdateAllViews(nullptr, 1, area);
    }
    return true;
}

// Adds an arc built on the two entities and ties its ends to the corner: with new segments when
// taglia is false, otherwise by fitting the entities themselves to the arc where they are
// segments.
bool CVantrelDoc::Laccio(double raggio, CPuntoXYZ punto1, CEnte* ente1, CPuntoXYZ punto2, CEnte* ente2,
                         bool unaScelta, bool taglia, const CQuadrotto* finestra)
{
    if (!RisolviIngressiSpigolo(this, punto1, ente1, punto2, ente2, unaScelta, finestra, MASCHERA_SCARICO))
        return false;
    CPunto angolo(CPuntoXYZ((punto1.x + punto2.x) / 2, (punto1.y + punto2.y) / 2, 0));
    CArco* arco = new CArco(ente1, ente2, &angolo, std::fabs(raggio));
    // The constructor moved the point onto the corner of the two entities.
    const CPuntoXYZ c(angolo.geometria.xc, angolo.geometria.yc, 0);
    arco->CopiaAttributi(ente2);
    // A negative radius asks for the rest of the same circle. Exchanging the angles also exchanges
    // the start and the end of the arc, which the trimming below takes into account; the angles
    // are written directly, so Ricalcola must follow.
    if (raggio < 0) {
        std::swap(arco->geometria.angolo1, arco->geometria.angolo2);
        arco->Ricalcola();
    }
    if (!AggiungiEnteNelSuoLivello(arco)) return false;
    UpdateAllViews(nullptr, -1, arco);
    CPuntoXYZ inizio, fine;
    arco->PuntoIniziale(inizio);
    arco->PuntoFinale(fine);
    auto unisci = [&](const CPuntoXYZ& a, const CPuntoXYZ& b, const CEnte* modello) {
        CSegmento* s = SegmentoConAttributiRilievi(a, b, modello);
        if (AggiungiEnteNelSuoLivello(s)) UpdateAllViews(nullptr, -1, s);
    };
    if (!taglia) {
        unisci(c, inizio, ente1);
        unisci(fine, c, ente2);
        return true;
    }
    AccorciaOAllungaEntrambi(ente2, punto2, ente1, punto1, false);
    CQuadrotto area;
    // False means that the entity is no live segment, and the caller then draws a joining segment
    // instead. True covers a segment that the arc did not cut as well, which stays as it is.
    auto adatta = [&](CEnte* ente, const CPuntoXYZ& punto) {
        if (ente->Tipo() != ENTE_SEGMENTO || ente->Cancellato()) return false;
        ElementoGeometrico g = ente->geometria;
        if (!TagliaElemento(&g, punto, arco->geometria, &punto, false)) return true;
        if (CEnte* n = EnteDaElemento(g, ente)) SostituisciEnte(this, ente, n, area, false);
        return true;
    };
    // ente1 goes with the arc's original start, which is its end once a negative radius has
    // exchanged the angles.
    if (!adatta(ente1, punto1)) unisci(c, raggio < 0 ? fine : inizio, ente1);
    if (!adatta(ente2, punto2)) unisci(raggio < 0 ? inizio : fine, c, ente2);
    UpdateAllViews(nullptr, 1, area);
    return true;
}

bool CVantrelDoc::RendiTangenti(CPuntoXYZ punto1, CEnte* ente1, CPuntoXYZ punto2, CEnte* ente2, bool unaScelta,
                                bool, const CQuadrotto* finestra)
{
    if (!RisolviIngressiSpigolo(this, punto1, ente1, punto2, ente2, unaScelta, finestra, TUTTI_I_TIPI)) return false;
    if (ente1->Tipo() != ENTE_ARCO || ente2->Tipo() != ENTE_ARCO) return false;
    ElementoGeometrico n1, n2;
    const ElementoGeometrico e1 = ente1->geometria, e2 = ente2->geometria;
    if (!RendiArchiTangenti(&e1, &e2, &n1, &n2)) return false;
    // The constructor takes only centre, radius and angles, so the flag and the heights of the two
    // ends are carried over separately, before the recalculation.
    auto nuovo = [](const ElementoGeometrico& g, CEnte* vecchio) {
        CArco* a = new CArco(g.xc, g.yc, g.zc, g.raggio, g.angolo1, g.angolo2);
        a->CopiaAttributi(vecchio);
        a->geometria.flag = vecchio->geometria.flag;
        a->geometria.ImpostaZEstremi(vecchio->geometria.Z1(), vecchio->geometria.Z2());
        a->Ricalcola();
        return a;
    };
    CArco* a1 = nuovo(n1, ente1);
    CArco* a2 = nuovo(n2, ente2);
    if (a1->Tipo() == 0 || a2->Tipo() == 0) {
        delete a1;
        delete a2;
        return false;
    }
    // Both in or neither.
    if (!AggiungiEnteNelSuoLivello(a1)) {
        // The layer has already deleted the refused a1; a2 was never handed over and is still ours
        // to delete.
        delete a2;
        return false;
    }
    if (!AggiungiEnteNelSuoLivello(a2)) {
        // a1 is in the drawing by now, so it is taken out through the document and not deleted
        // directly. The original arcs are still untouched.
        EliminaEnte(a1);
        return false;
    }
    CQuadrotto area;
    area.Unisci(ente1->Estensione());
    area.Unisci(a1->Estensione());
    area.Unisci(ente2->Estensione());
    area.Unisci(a2->Estensione());
    EliminaEnte(ente1);
    EliminaEnte(ente2);
    UpdateAllViews(nullptr, 1, area);
    return true;
}

// Cuts a strip of width larghezza, centred on the line through p0 at the given angle, out of the
// selected outline near q, then closes the gap with two segments meeting at an apex. p is the
// point from which the depth is measured.
bool CVantrelDoc::SegnoPiegatura(CPuntoXYZ p0, CPuntoXYZ p, CPuntoXYZ q, double profondita, double larghezza,
                                 double gradi, double tolleranza)
{
    const double a = gradi * GRADI_RILIEVI;
    const ElementoGeometrico l0 = ElementoRetta(p0.x, p0.y, a);
    // CRetta takes the x coefficient first, hence yc before xc. The normal has unit length, so
    // changing the constant by half the width moves the line by exactly that: a width of 4 gives
    // edges 2 to either side.
    CRetta piu(l0.yc, l0.xc, l0.raggio + larghezza / 2);
    CRetta meno(l0.yc, l0.xc, l0.raggio - larghezza / 2);
    CEnte* ePiu = nullptr;
    CEnte* eMeno = nullptr;
    CPuntoXYZ iPiu, iMeno;
    double dPiu = 1e300, dMeno = 1e300;
    for (CEnte* e = EnteSelezionato(true, 14, false, -1); e; e = EnteSelezionato(false, 14, false, -1)) {
        for (int lato = 0; lato < 2; ++lato) {
            CRetta& r = lato == 0 ? piu : meno;
            // Interseca receives q in x and y and returns the crossing there, so they are set
            // again for each edge and entity.
            double x = q.x, y = q.y;
            if (!r.Interseca(&x, &y, e, 1)) continue;
            const double d = Ipotenusa(x - q.x, y - q.y);
            double& migliore = lato == 0 ? dPiu : dMeno;
            // The two edges keep their nearest crossing separately, so a strip lying over a corner
            // can end up with two different entities.
            if (d < migliore) {
                migliore = d;
                (lato == 0 ? ePiu : eMeno) = e;
                (lato == 0 ? iPiu : iMeno) = CPuntoXYZ(x, y, 0);
            }
        }
    }
    if (!ePiu || !eMeno) return false;

    // The pieces are owned here until released to a layer; those left over are deleted on each way
    // out.
    std::vector<std::unique_ptr<CEnte>> pezzi;
    auto spezza = [&](CEnte* copia, CRetta& r) {
        CEnte* parte = nullptr;
        if (!copia->PuntoIntersezione(&r, parte, 0, q.x, q.y, TOLLERANZA_GEOMETRICA)) return false;
        pezzi.emplace_back(parte);
        return true;
    };
    if (ePiu != eMeno) {
        // Entities farther apart than the tolerance are no corner of one outline: no mark.
        if (!(std::fabs(ePiu->DistanzaDaEnte(eMeno)) < tolleranza)) return false;
        // Copies are cut, because the originals still have to give their attributes to the two
        // closing segments.
        CEnte* c1 = ePiu->Clona();
        CEnte* c2 = eMeno->Clona();
        pezzi.emplace_back(c1);
        pezzi.emplace_back(c2);
        spezza(c1, piu);
        spezza(c2, meno);
    } else if (ePiu->Tipo() == ENTE_CERCHIO) {
        const GeometriaEnte& g = ePiu->geometria;
        const CPuntoXYZ centro(g.xc, g.yc, g.Zc());
        const double ap = AngoloDaRilievi(centro, iPiu), am = AngoloDaRilievi(centro, iMeno);
        // A single crossing cannot split a closed circle, so it becomes the two arcs between the
        // crossing angles, one each way round.
        for (auto [x, y] : {std::pair{ap, am}, std::pair{am, ap}}) {
            CArco* arco = new CArco(g.xc, g.yc, g.Zc(), std::fabs(g.raggio), x, y);
            arco->CopiaAttributi(ePiu);
            pezzi.emplace_back(arco);
        }
    } else {
        CEnte* c = ePiu->Clona();
        pezzi.emplace_back(c);
        // The index where the next cut will store its second part. That part and the shortened
        // copy must both be tried against the other edge, since either may hold it.
        const size_t primo = pezzi.size();
        if (spezza(c, piu)) {
            CEnte* parte = pezzi[primo].get();
            spezza(c, meno);
            spezza(parte, meno);
        } else {
            spezza(c, meno);
        }
    }
    // Pieces whose middle lies inside the strip go; the others stay.
    for (auto& pezzo : pezzi) {
        CPuntoXYZ m;
        if (!pezzo || pezzo->Tipo() == 0 || !pezzo->PuntoMedio(m)) continue;
        CPunto punto(m);
        // Outside the strip both distances have the same sign. With a width of 4, a middle 5 from
        // the centre line gives 7 and 3 and the piece stays; at 1 it gives 3 and -1, and at 2 it
        // gives 4 and 0, so the piece goes.
        const int s1 = SegnoStrisciaRilievi(piu.DistanzaDaEnte(&punto));
        const int s2 = SegnoStrisciaRilievi(meno.DistanzaDaEnte(&punto));
        if (s1 != s2) continue;
        pezzo->cancellato = false;
        pezzo->Evidenzia(false);
        AggiungiEnteNelSuoLivello(pezzo.release()); // a refused piece is deleted by the layer
    }
    const CPuntoXYZ c1(p.x + profondita * std::cos(a), p.y + profondita * std::sin(a), 0);
    const CPuntoXYZ c2(p.x - profondita * std::cos(a), p.y - profondita * std::sin(a), 0);
    // The depth can be laid off either way along the fold line, and the end nearer q wins. With
    // angle 0, p at the origin, depth 3 and q at (1, 0), the distances are 2 and 4, so the apex is
    // (3, 0).
    const CPuntoXYZ apice = DistanzaPuntiRilievi(c1, q) < DistanzaPuntiRilievi(c2, q) ? c1 : c2;
    AggiungiEnteNelSuoLivello(SegmentoConAttributiRilievi(iPiu, apice, ePiu));
    AggiungiEnteNelSuoLivello(SegmentoConAttributiRilievi(iMeno, apice, eMeno));
    EliminaEnte(ePiu);
    // One entity may have met both edges and must not be removed twice.
    if (eMeno != ePiu) EliminaEnte(eMeno);
    return false;
}

// The segment returned belongs to the caller and is not added to the drawing. It is null when
// there is no active view or the line misses it, and retta is then left alone even with elimina.
CEnte* CVantrelDoc::SegmentoDaRetta(CEnte* retta, bool elimina)
{
    if (!retta || retta->Tipo() != ENTE_RETTA || !AgganciModifica().scalaVistaAttiva) return nullptr;
    const CScala* scala = AgganciModifica().scalaVistaAttiva(this);
    if (!scala) return nullptr;
    const CRect& r = scala->Client();
    const CPuntoXYZ p1 = scala->SchermoAMondoInPunto(r.left, r.top);
    const CPuntoXYZ p2 = scala->SchermoAMondoInPunto(r.right, r.bottom);
    // The screen corners need not map to world corners in rising order, so the limits are sorted.
    const double xmin = std::min(p1.x, p2.x), xmax = std::max(p1.x, p2.x);
    const double ymin = std::min(p1.y, p2.y), ymax = std::max(p1.y, p2.y);
    // The coefficients are stored crosswise: the line is b * x + a * y + c = 0, with a and b
    // forming a unit normal.
    const double a = retta->geometria.xc, b = retta->geometria.yc, c = retta->geometria.raggio;
    double xa, ya, xb, yb;
    if (a == 0) {
        xa = xb = b >= 0 ? -c : c;
        ya = ymin;
        yb = ymax;
    } else if (b == 0) {
        ya = yb = a >= 0 ? -c : c;
        xa = xmin;
        xb = xmax;
    } else if (std::fabs(b) < std::sin(PI_GRECO / 4)) {
        // Here |a| is the larger coefficient, so the line is flatter than 45 degrees and is
        // measured from the left and right sides, dividing by a.
        xa = xmin;
        xb = xmax;
        ya = -(b * xa + c) / a;
        yb = -(b * xb + c) / a;
        // Ends beyond the bottom or top moved along the line onto that side.
        for (double* pa : {&ya, &yb}) {
            double& y = *pa;
            double& x = pa == &ya ? xa : xb;
            if (y < ymin) y = ymin;
            else if (y > ymax) y = ymax;
            else continue;
            // b is not zero here, as that case was taken above. With b = -0.6, a = 0.8, c = 0 and
            // a view of 10 by 6 from the origin, the right end comes out at y = 7.5, is lowered to
            // 6 and moves to x = 8.
            x = -(a * y + c) / b;
        }
    } else {
        ya = ymin;
        yb = ymax;
        xa = -(a * ya + c) / b;
        xb = -(a * yb + c) / b;
        for (double* pa : {&xa, &xb}) {
            double& x = *pa;
            double& y = pa == &xa ? ya : yb;
            if (x < xmin) x = xmin;
            else if (x > xmax) x = xmax;
            else continue;
            y = -(b * x + c) / a;
        }
    }
    const double m = TOLLERANZA_GEOMETRICA;
    auto dentro = [&](double x, double y) {
        return x >= xmin - m && x <= xmax + m && y >= ymin - m && y <= ymax + m;
    };
    // A line that misses the view still gets ends from the steps above, but moving them onto one
    // side pushes them past another, and this test rejects them.
    if (!dentro(xa, ya) || !dentro(xb, yb)) return nullptr;
    CSegmento* s = new CSegmento(CPuntoXYZ(xa, ya, 0), CPuntoXYZ(xb, yb, 0));
    s->CopiaAttributi(retta);
    // Deleted only after its attributes are copied; the caller must not use the pointer
    // afterwards.
    if (elimina) delete retta;
    return s;
}
