/*
 * Cuts elements, turns elements back into entities, swaps entities in the drawing and finds the
 * entity that crosses a picked one nearest to the pick. With a single pick, RisolviIngressiSpigolo
 * hands over to TrovaIntersezioneVicina, which scans the layers and gets each meeting from
 * IncrocioVicino. EnteDaElemento builds an entity that SostituisciEnte can put in the place of an
 * old one, widening the caller's area on the way. Nothing is kept here between calls: results go
 * out through return values and reference arguments.
 */
#include "profiles/edit/Incrocio.h"

#include <cmath>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/RifilaElementi.h"

namespace {
constexpr double NESSUNA_DISTANZA = 1e300;
} // namespace

ElementoGeometrico ElementoInPunto(const CPuntoXYZ& p) { return ElementoPunto(p.x, p.y, p.z); }

bool TagliaElemento(ElementoGeometrico* e, const CPuntoXYZ& p, const ElementoGeometrico& b, const CPuntoXYZ* preferito,
                    bool tieniAltro)
{
    // Without a preferred point a default-constructed element goes to the kernel as the reference.
    const ElementoGeometrico riferimento = preferito ? ElementoInPunto(*preferito) : ElementoGeometrico();
    return AccorciaOAllungaElemento(e, ElementoInPunto(p), b, riferimento, tieniAltro ? 1 : 0);
}

CEnte* EnteDaElemento(const ElementoGeometrico& g, CEnte* modello)
{
    CEnte* nuovo = nullptr;
    if (modello && modello->Tipo() == g.tipo) {
        nuovo = modello->Clona();
        if (!nuovo) return nullptr;
        // Cleared whatever the copy brought along, since the model may itself be an erased entity.
        nuovo->cancellato = false;
        nuovo->geometria = g;
        nuovo->Ricalcola();
    } else {
        switch (g.tipo) {
        case ELEMENTO_SEGMENTO: nuovo = new CSegmento(g.x1, g.y1, g.z1, g.x2, g.y2, g.z2); break;
        case ELEMENTO_ARCO: nuovo = new CArco(g.xc, g.yc, g.z1, g.z2, g.raggio, g.angolo1, g.angolo2); break;
        case ELEMENTO_CERCHIO: nuovo = new CCerchio(g.xc, g.yc, g.zc, g.raggio); break;
        case ELEMENTO_SEMIRETTA: nuovo = new CSemiRetta(g.x1, g.y1, g.z1, g.xc, g.yc, g.raggio); break;
        case ELEMENTO_RETTA: nuovo = new CRetta(g.yc, g.xc, g.raggio); break;
        default: return nullptr;
        }
        if (modello) nuovo->CopiaAttributi(modello);
    }
    // A constructor cannot return a failure, so type 0 marks an entity that could not be built. It
    // is deleted here and callers have just null to test.
    if (nuovo->Tipo() == 0) {
        delete nuovo;
        return nullptr;
    }
    return nuovo;
}

bool SostituisciEnte(CVantrelDoc* doc, CEnte* vecchio, CEnte* nuovo, CQuadrotto& area, bool vecchiInfiniti)
{
    // Read before EliminaEnte, so that the area takes in the place the entity had while it was
    // live.
    const CQuadrotto estensioneVecchia = vecchio->Estensione();
    // The add goes first: a refused replacement must not leave the drawing without the old entity.
    if (!doc->AggiungiEnteNelSuoLivello(nuovo)) return false;
    doc->EliminaEnte(vecchio);
    area.Unisci(estensioneVecchia, vecchiInfiniti);
    area.Unisci(nuovo->Estensione());
    return true;
}

bool RisolviIngressiSpigolo(CVantrelDoc* doc, CPuntoXYZ& punto1, CEnte*& ente1, CPuntoXYZ& punto2, CEnte*& ente2,
                            bool unaScelta, const CQuadrotto* finestra, int mascheraTipi)
{
    if (unaScelta) {
        // The pick is saved in the second pair before the search writes ente1. The search starts
        // by clearing ente1, so after a failure it is null, and both points equal the single pick.
        punto2 = punto1;
        ente2 = ente1;
        if (!doc->TrovaIntersezioneVicina(punto1, ente2, &ente1, finestra, mascheraTipi)) return false;
    }
    return ente1 && ente2;
}

bool IncrocioVicino(const ElementoGeometrico& a, const ElementoGeometrico& b, const CPuntoXYZ* vicino, int controllo,
                    CPuntoXYZ& risultato)
{
    // x and y work both ways: they go in as the point to stay near and come out as the meeting.
    // Without that point the origin is used.
    double x = vicino ? vicino->x : 0, y = vicino ? vicino->y : 0;
    if (!IntersecaElementi(&x, &y, a, b, controllo, TOLLERANZA_GEOMETRICA)) return false;
    risultato = CPuntoXYZ(x, y, 0);
    return true;
}

bool CVantrelDoc::TrovaIntersezioneVicina(CPuntoXYZ punto, CEnte* ente, CEnte** trovato, const CQuadrotto* finestra,
                                          int mascheraTipi)
{
    CEnte* migliore = nullptr;
    if (trovato) *trovato = nullptr;
    if (!ente) return false;
    double distanzaIncrocio = NESSUNA_DISTANZA, distanzaEnte = NESSUNA_DISTANZA;
    const ElementoGeometrico elementoPunto = ElementoInPunto(punto);
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        CLivello* l = livelli[i];
        if (!l || !l->Modificabile(livelloCorrente)) continue;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
            CEnte* c = l->enti[j];
            if (!c || c == ente || c->Cancellato() || !(c->Tipo() & mascheraTipi)) continue;
            if (finestra) {
                CQuadrotto q = c->Estensione();
                if (!q.Interseca(*finestra, 2 * TOLLERANZA_GEOMETRICA)) continue;
            }
            ElementoGeometrico v1, v2;
            const double tocco =
                std::fabs(DistanzaElementi(ente->geometria, c->geometria, &v1, &v2, 0, TOLLERANZA_GEOMETRICA));
            // The entities themselves must touch. Two segments whose carriers cross beyond their
            // ends are dropped here, which is why the meeting below can be sought on the carriers
            // (controllo 0).
            if (!(tocco < TOLLERANZA_GEOMETRICA)) continue;
            CPuntoXYZ incrocio;
            if (!IncrocioVicino(c->geometria, ente->geometria, &punto, 0, incrocio)) continue;
            const double d = Ipotenusa(incrocio.x - punto.x, incrocio.y - punto.y);
            const double e =
                std::fabs(DistanzaElementi(c->geometria, elementoPunto, &v1, &v2, 0, TOLLERANZA_GEOMETRICA));
            const bool primo = d < distanzaIncrocio - TOLLERANZA_GEOMETRICA;
            // Several entities can cross the picked one at the same place; then the one nearer the
            // pick wins. With both meetings 5 away and the entities 3 and 1 away from the pick,
            // the second replaces the first.
            const bool pari = std::fabs(d - distanzaIncrocio) < TOLLERANZA_GEOMETRICA && e < distanzaEnte;
            if (primo || pari) {
                migliore = c;
                distanzaIncrocio = d;
                distanzaEnte = e;
            }
        }
    }
    if (trovato) *trovato = migliore;
    return migliore != nullptr;
}
