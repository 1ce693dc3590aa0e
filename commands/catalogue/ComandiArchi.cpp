// The arc commands of "Crea > Archi".
#include <cmath>

#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "entities/CArco.h"
#include "entities/CSegmento.h"
#include "geometry/RegoleNumeriche.h"

namespace catalogo {

namespace {

constexpr UINT IDS_ANGOLO_A = 61599;
constexpr UINT IDS_ANGOLO_B = 61600;
constexpr UINT IDS_ANGOLI_ARCO = 61601;

// The form and the engine keep the angles in degrees, while the arc constructors and document
// calls here get radians. 90 becomes about 1.5708.
double A(const CGestoreComandi& g) { return g.AngoloA * RADIANTI_PER_GRADO; }
double B(const CGestoreComandi& g) { return g.AngoloB * RADIANTI_PER_GRADO; }

// The form "Angoli dell'arco": A, B and the third value when one is given.
std::function<bool(CGestoreComandi&)> ChiediAngoli(UINT immagine, UINT idTerzo, double CGestoreComandi::*terzo)
{
    // The third field is held as a pointer to member and resolved when the form opens, so the same
    // function serves the diameter, the radius or neither.
    return [immagine, idTerzo, terzo](CGestoreComandi& g) {
        const UINT etichette[3] = {IDS_ANGOLO_A, IDS_ANGOLO_B, idTerzo};
        // Without a third value the last slot is null and the count passed below is 2, which
        // leaves it out of the form.
        double* campi[3] = {&g.AngoloA, &g.AngoloB, terzo ? &(g.*terzo) : nullptr};
        return ChiediForm(g, IDS_ANGOLI_ARCO, immagine, etichette, campi, terzo ? 3 : 2);
    };
}

// Takes a temporary, so a preview arc can be built right in the call. Inside, the named parameter
// is an ordinary lvalue that MostraProvvisorio() can take. Nothing is moved out of it.
void MostraArco(CVistaComandi* v, CArco&& a) { MostraProvvisorio(v, a); }

// An arc that could not be built has type 0 and reads as radius 0. The absolute value keeps a
// signed radius from showing as negative.
double Raggio(const CArco& a) { return a.Tipo() ? std::fabs(a.geometria.raggio) : 0; }

} // namespace

// One variable is assigned afresh for each command, so a preview or form set for one does not leak
// into the next. In the previews the value label is updated even when disegna is false; only the
// drawing depends on it.
void RegistraComandiArchi()
{
    const int punto = PASSO_PUNTO;
    const int scelta = PASSO_ENTE | MASCHERA_COSTRUZIONE;
    auto etichettaRaggio = [](CGestoreComandi& g, CVistaComandi*, int, bool) {
        Etichetta(g, IDS_RAGGIO, g.RaggioImpostato);
    };

    ComportamentoComando c = ConEsito({punto}, [](CGestoreComandi& g) {
        // The form asks for the diameter and the arc needs the radius: a diameter of 50 gives 25.
        // The preview must halve it too, or it would not match the arc created.
        return g.Documento->CreaArcoCentroRaggio(P(g, 0), g.DiametroImpostato / 2, A(g), B(g));
    }, false);
    c.chiediValori = ChiediAngoli(299, IDS_DIAMETRO, &CGestoreComandi::DiametroImpostato);
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        Etichetta(g, IDS_DIAMETRO, g.DiametroImpostato);
        if (disegna)
            MostraArco(v, CArco(g.PuntiPasso[i], g.DiametroImpostato / 2, NormalizzaAngolo(A(g)), NormalizzaAngolo(B(g))));
    };
    RegistraComando(32919, c);

    c = ConEsito({punto}, [](CGestoreComandi& g) {
        return g.Documento->CreaArcoCentroRaggio(P(g, 0), g.RaggioImpostato, A(g), B(g));
    }, false);
    c.chiediValori = ChiediAngoli(300, IDS_RAGGIO, &CGestoreComandi::RaggioImpostato);
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        Etichetta(g, IDS_RAGGIO, g.RaggioImpostato);
        if (disegna)
            MostraArco(v, CArco(g.PuntiPasso[i], g.RaggioImpostato, NormalizzaAngolo(A(g)), NormalizzaAngolo(B(g))));
    };
    RegistraComando(32920, c);

    c = ConEsito({punto, punto}, [](CGestoreComandi& g) {
        return g.Documento->CreaArcoCentroPunto(P(g, 0), P(g, 1), A(g), B(g));
    }, false);
    // Only the two angles are asked, because the second point fixes the radius.
    c.chiediValori = ChiediAngoli(291, 0, nullptr);
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        Etichetta(g, IDS_RAGGIO, 0);
        if (i != 0) return;
        const CPuntoXYZ q = g.PuntiPasso[i];
        CArco arco(P(g, 0), q, A(g), B(g));
        // Set before the disegna test, so the current value follows the cursor even when nothing
        // is drawn.
        g.ValoreCorrente = Raggio(arco);
        if (!disegna) return;
        MostraArco(v, std::move(arco));
        // The radius line is drawn in exclusive or, so it disappears only when drawn again with
        // the same two points.
        v->DisegnaLineaXor(P(g, 0), q, 0);
    };
    RegistraComando(32921, c);

    c = ConEsito({punto, punto}, [](CGestoreComandi& g) {
        return g.Documento->CreaArcoDuePuntiRaggio(P(g, 0), P(g, 1), g.RaggioImpostato, A(g), B(g));
    }, true);
    c.chiediValori = ChiediAngoli(300, IDS_RAGGIO, &CGestoreComandi::RaggioImpostato);
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        Etichetta(g, IDS_RAGGIO, g.RaggioImpostato);
        if (i == 0 && disegna)
            MostraArco(v, CArco(nullptr, P(g, 0), nullptr, g.PuntiPasso[i], g.RaggioImpostato, A(g), B(g)));
    };
    RegistraComando(32922, c);

    c = ConEsito({punto, punto, punto},
                [](CGestoreComandi& g) { return g.Documento->CreaArcoTrePunti(P(g, 0), P(g, 1), P(g, 2)); }, false);
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        const CPuntoXYZ q = g.PuntiPasso[i];
        // With a value of 1 there is one point and the preview is a segment to the cursor. With 2
        // the cursor is the third point and an arc can be shown.
        if (Dati(g, i) == 1) {
            if (!disegna) return;
            CSegmento s(P(g, 0), q);
            MostraProvvisorio(v, s);
        } else if (Dati(g, i) == 2) {
            // If the three points give no arc, Raggio() returns 0 and the label shows that.
            CArco arco(P(g, 0), P(g, 1), q, false);
            Etichetta(g, IDS_RAGGIO, Raggio(arco));
            if (!disegna) return;
            v->DisegnaCroce(P(g, 1));
            MostraArco(v, std::move(arco));
        }
    };
    RegistraComando(32923, c);

    c = ConEsito({punto, punto, punto},
                [](CGestoreComandi& g) { return g.Documento->CreaArcoCentroPartenzaArrivo(P(g, 0), P(g, 1), P(g, 2)); },
                false);
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        const CPuntoXYZ q = g.PuntiPasso[i];
        const CPuntoXYZ centro = P(g, 0);
        if (Dati(g, i) == 1) {
            if (!disegna) return;
            CSegmento s(centro, q);
            MostraProvvisorio(v, s);
        } else if (Dati(g, i) == 2) {
            const CPuntoXYZ partenza = P(g, 1);
            // The second point sets the radius and the third gives only a direction. With the
            // centre at (0,0), the start at (10,0) and the cursor at (0,30), r is 10, a is 0 and b
            // is a quarter turn, so the arc ends at (0,10) and not at the cursor.
            const double r = centro.DistanzaPiana(partenza);
            // atan2 returns angles from -π to π, so both are normalized before the arc is built.
            const double a = NormalizzaAngolo(std::atan2(partenza.y - centro.y, partenza.x - centro.x));
            const double b = NormalizzaAngolo(std::atan2(q.y - centro.y, q.x - centro.x));
            Etichetta(g, IDS_RAGGIO, r);
            if (!disegna) return;
            v->DisegnaCroce(partenza);
            MostraArco(v, CArco(centro, r, a, b));
        }
    };
    RegistraComando(32924, c);

    c = ConEsito({scelta, punto}, [](CGestoreComandi& g) {
        return g.Documento->CreaArcoCentroTangenza(P(g, 1), E(g, 0), A(g), B(g));
    }, false);
    c.chiediValori = ChiediAngoli(291, 0, nullptr);
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        // The arc depends on the entity picked first, so nothing is drawn while there is none.
        if (i == 0 && disegna && E(g, 0)) MostraArco(v, CArco(g.PuntiPasso[i], E(g, 0), A(g), B(g)));
    };
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(32925, c);

    c = ConEsito({scelta, scelta}, [](CGestoreComandi& g) {
        return g.Documento->CreaArcoRaggioTangenze(E(g, 0), P(g, 0), E(g, 1), P(g, 1), g.RaggioImpostato, A(g), B(g));
    }, true);
    c.chiediValori = ChiediAngoli(300, IDS_RAGGIO, &CGestoreComandi::RaggioImpostato);
    // Only the radius label is shown here. The arc itself appears once both entities are picked.
    c.anteprima = etichettaRaggio;
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(32926, c);

    c = ConEsito({scelta, scelta, scelta}, [](CGestoreComandi& g) {
        return g.Documento->CreaArcoTangenteTreEnti(E(g, 0), P(g, 0), E(g, 1), P(g, 1), E(g, 2), P(g, 2));
    }, false);
    // Three picks need two highlights: while the third is awaited, the first two both stay marked.
    c.evidenzia = MostraDueScelte;
    RegistraComando(32927, c);

    // Each new arc becomes the pick the next one continues: a chain of tangent arcs, one step each.
    c = ConPassi({PASSO_ENTE | ENTE_SEGMENTO | ENTE_ARCO, punto});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        CEnte* arco = g.Documento->CreaArcoPuntoTangenza(E(g, 0), P(g, 0), P(g, 1));
        // On failure the command starts again and the chain ends; no arc is passed on as the next
        // pick.
        if (!arco) {
            Ripeti(g);
            return;
        }
        // The new arc and its end point take the place of the first answer before the step index
        // goes back to the second step. The user then clicks only points: one pick and three
        // clicks give three arcs, each tangent to the one before.
        E(g, 0) = arco;
        P(g, 0) = P(g, 1);
        g.IndicePasso = g.PassoIniziale - 1;
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        // The preview builds its arc from the same entity and start point as the command, with the
        // cursor as its end. After each link it therefore continues from the arc just created.
        if (i != 0 || !E(g, 0)) return;
        CArco arco(E(g, 0), P(g, 0), g.PuntiPasso[i], false, 1);
        Etichetta(g, IDS_RAGGIO, Raggio(arco));
        if (disegna) MostraArco(v, std::move(arco));
    };
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(32928, c);

    c = ConEsito({PASSO_ENTE | ENTE_ARCO}, [](CGestoreComandi& g) { return g.Documento->CreaArcoComplementare(E(g, 0)); },
                false);
    RegistraComando(32929, c);

    c = ConEsito({PASSO_ENTE | ENTE_ARCO}, [](CGestoreComandi& g) { return g.Documento->ArcoInCerchio(E(g, 0)); }, false);
    RegistraComando(32930, c);

    // The two conversion commands share a helper with other families; the mask limits them to
    // arcs.
    RegistraConversioni(32931, 32932, ENTE_ARCO);
}

} // namespace catalogo
