// The circle commands of "Crea > Cerchi".
#include <cmath>

#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "entities/CCerchio.h"
#include "entities/CCurva.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "geometry/ElementoGeometrico.h"

namespace catalogo {

namespace {


// Registers the circle commands by number, each with its steps, a handler that has the document
// create the circle and, for many, a preview. A preview builds a temporary CCerchio from the picks
// already given, read with P(g, n) and E(g, n), and from the moving point g.PuntiPasso[i], then
// shows it without touching the document. The index i falls to 0 at the last step, so i == 0 means
// that the earlier picks are there. One variable c is refilled for command after command, and
// radius and diameter live in the command manager, shared between commands.
void MostraCerchio(CVistaComandi* v, CCerchio&& c) { MostraProvvisorio(v, c); }

// The point projected on the entity, as the snap "Vicino" does.
CPuntoXYZ Proiezione(CEnte* e, CPuntoXYZ p)
{
    if (auto* curva = dynamic_cast<CCurva*>(e)) {
        CPunto punto(p.x, p.y, p.z);
        // A negative result means that no projection was found, and the point then comes back
        // unchanged. The z of the input is kept in either case.
        if (curva->ProiettaPunto(&punto) >= 0) return CPuntoXYZ(punto.geometria.xc, punto.geometria.yc, p.z);
        return p;
    }
    // piede goes in as the point and is overwritten with its projection, so p itself stays
    // available for the z.
    ElementoGeometrico piede = ElementoPunto(p.x, p.y);
    ProiettaPunto(&piede, e->geometria, true);
    return CPuntoXYZ(piede.xc, piede.yc, p.z);
}

} // namespace

void MostraDueScelte(CGestoreComandi& g, CVistaComandi* v)
{
    MostraPrimaScelta(g, v);
    // Three-step commands number their steps 2, 1, 0, so at step 0 the second pick has been given
    // and can be highlighted along with the first.
    if (g.IndicePasso == 0 && g.PassoIniziale >= 2 && E(g, 1)) v->EvidenziaEnte(E(g, 1), 0);
}

void RegistraComandiCerchi()
{
    const int punto = PASSO_PUNTO;
    const int scelta = PASSO_ENTE | MASCHERA_COSTRUZIONE;
    auto chiediRaggio = [](CGestoreComandi& g) { return ChiediReale(g, IDS_RAGGIO, g.RaggioImpostato); };
    auto etichettaRaggio = [](CGestoreComandi& g, CVistaComandi*, int, bool) {
        Etichetta(g, IDS_RAGGIO, g.RaggioImpostato);
    };

    // The constructor and the creation both take a radius, so the diameter is halved here and in
    // the preview: 50 gives a circle of radius 25. Change the two together.
    ComportamentoComando c = ConEsito(
        {punto}, [](CGestoreComandi& g) { return g.Documento->CreaCerchioCentroRaggio(P(g, 0), g.DiametroImpostato / 2); },
        false);
    c.chiediValori = [](CGestoreComandi& g) { return ChiediReale(g, IDS_DIAMETRO, g.DiametroImpostato); };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        Etichetta(g, IDS_DIAMETRO, g.DiametroImpostato);
        if (disegna) MostraCerchio(v, CCerchio(g.PuntiPasso[i], g.DiametroImpostato / 2));
    };
    RegistraComando(32813, c);

    c = ConEsito({punto}, [](CGestoreComandi& g) { return g.Documento->CreaCerchioCentroRaggio(P(g, 0), g.RaggioImpostato); },
                false);
    c.chiediValori = chiediRaggio;
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        Etichetta(g, IDS_RAGGIO, g.RaggioImpostato);
        if (disegna) MostraCerchio(v, CCerchio(g.PuntiPasso[i], g.RaggioImpostato));
    };
    RegistraComando(32814, c);

    c = ConEsito({punto, punto}, [](CGestoreComandi& g) { return g.Documento->CreaCerchioCentroPunto(P(g, 0), P(g, 1)); },
                false);
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        Etichetta(g, IDS_RAGGIO, 0);
        if (i != 0) return;
        const CPuntoXYZ q = g.PuntiPasso[i];
        // Set before the test on disegna, so the current value follows the cursor even when
        // nothing is drawn. With the centre at (0, 0) and the cursor at (3, 4) it is 5.
        g.ValoreCorrente = P(g, 0).DistanzaPiana(q);
        if (!disegna) return;
        MostraCerchio(v, CCerchio(P(g, 0), q));
        v->DisegnaLineaXor(P(g, 0), q, 0);
    };
    RegistraComando(32815, c);

    c = ConEsito({punto, punto},
                [](CGestoreComandi& g) { return g.Documento->CreaCerchioDuePuntiRaggio(P(g, 0), P(g, 1), g.RaggioImpostato); },
                true);
    c.chiediValori = chiediRaggio;
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        Etichetta(g, IDS_RAGGIO, g.RaggioImpostato);
        if (i == 0 && disegna) MostraCerchio(v, CCerchio(nullptr, P(g, 0), nullptr, g.PuntiPasso[i], g.RaggioImpostato, false));
    };
    RegistraComando(32816, c);

    c = ConEsito({punto, punto, punto},
                [](CGestoreComandi& g) { return g.Documento->CreaCerchioTrePunti(P(g, 0), P(g, 1), P(g, 2)); }, false);
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        const CPuntoXYZ q = g.PuntiPasso[i];
        if (Dati(g, i) == 1) {
            // With one point given, the circle has the segment to the cursor as its diameter: from
            // (0, 0) to (6, 8) the centre is (3, 4) and the radius 10 / 2 = 5.
            const CPuntoXYZ m((P(g, 0).x + q.x) / 2, (P(g, 0).y + q.y) / 2, P(g, 0).z);
            CCerchio cerchio(m, P(g, 0).DistanzaPiana(q) / 2);
            Etichetta(g, IDS_RAGGIO, cerchio.geometria.raggio);
            if (disegna) MostraCerchio(v, std::move(cerchio));
        } else if (Dati(g, i) == 2) {
            CCerchio cerchio(P(g, 0), P(g, 1), q);
            // A circle whose Tipo() is 0 was not formed, as three aligned points define none, and
            // its radius is shown as 0. fabs is there because the stored radius may carry a sign.
            Etichetta(g, IDS_RAGGIO, cerchio.Tipo() ? std::fabs(cerchio.geometria.raggio) : 0);
            if (!disegna) return;
            v->DisegnaCroce(P(g, 1));
            MostraCerchio(v, std::move(cerchio));
        }
    };
    RegistraComando(32817, c);

    // The entity is picked first and the centre second, but the creation takes them the other way
    // round.
    c = ConEsito({scelta, punto}, [](CGestoreComandi& g) { return g.Documento->CreaCerchioCentroTangenza(P(g, 1), E(g, 0)); },
                false);
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (i == 0 && disegna && E(g, 0)) MostraCerchio(v, CCerchio(g.PuntiPasso[i], E(g, 0)));
    };
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(32818, c);

    // The snap gives the entity with the point; the raw click chooses the side.
    c = ConPassi({punto});
    c.chiediValori = chiediRaggio;
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        const int i = g.PassoIniziale;
        // A point snapped to no entity is refused, because there is nothing to be tangent to.
        if (!E(g, 0) ||
            !g.Documento->CreaCerchioRaggioTangenza(P(g, 0), E(g, 0), g.PuntiCursore[i], g.RaggioImpostato))
            Rifiuta(g);
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        Etichetta(g, IDS_RAGGIO, g.RaggioImpostato);
        CEnte* e = g.EntiPasso[i];
        if (!e || !disegna) return;
        const CPuntoXYZ cursore = g.PuntiCursore[i];
        // The raw cursor is projected on the entity to find the contact point, and passed again to
        // choose the side, as on creation.
        MostraCerchio(v, CCerchio(Proiezione(e, cursore), e, cursore, g.RaggioImpostato));
        v->EvidenziaEnte(e, 0);
    };
    RegistraComando(32819, c);

    c = ConEsito({scelta, scelta}, [](CGestoreComandi& g) {
        // The click points go along with the entities because a radius and two entities can fit
        // several circles: two crossing lines alone allow four.
        return g.Documento->CreaCerchioRaggioTangenze(E(g, 0), P(g, 0), E(g, 1), P(g, 1), g.RaggioImpostato);
    }, true);
    c.chiediValori = chiediRaggio;
    c.anteprima = etichettaRaggio;
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(32820, c);

    c = ConEsito({scelta, scelta, scelta}, [](CGestoreComandi& g) {
        return g.Documento->CreaCerchioTangenteTreEnti(E(g, 0), P(g, 0), E(g, 1), P(g, 1), E(g, 2), P(g, 2));
    }, false);
    c.evidenzia = MostraDueScelte;
    RegistraComando(32821, c);

    RegistraConversioni(32822, 32823, ENTE_CERCHIO);

    c = ConEsito({scelta, punto}, [](CGestoreComandi& g) {
        // The null second entity makes the circle pass through the point P(g, 1) instead of
        // touching something there.
        return g.Documento->CreaCerchioRaggioTangenze(E(g, 0), P(g, 0), nullptr, P(g, 1), g.RaggioImpostato);
    }, true);
    c.chiediValori = chiediRaggio;
    c.anteprima = etichettaRaggio;
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(34038, c);
}

} // namespace catalogo
