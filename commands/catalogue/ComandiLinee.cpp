// The point and straight-line commands of "Crea > Linee".
#include <cmath>
#include <memory>

#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "entities/CPunto.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "geometry/RegoleNumeriche.h"

namespace catalogo {

namespace {


// The distance of the point from the infinite line of a segment or a line.
double DistanzaDallaRetta(CEnte* e, CPuntoXYZ p)
{
    // A null entity measures 0, so previews can pass E(g, 0) unchecked. In the line's coefficients
    // yc multiplies x, xc multiplies y and raggio is the constant term. The sum is a length as
    // long as yc and xc form a unit normal: with yc 0, xc 1 and raggio -5, the point (3, 12) gives
    // 7.
    if (!e) return 0;
    // A segment holds no line coefficients of its own kind, so a temporary CRetta supplies them.
    // The element is copied into g because that CRetta is gone at the end of the statement.
    const ElementoGeometrico g = e->Tipo() == ENTE_SEGMENTO ? CRetta(e).geometria.Elemento() : e->geometria.Elemento();
    return std::fabs(g.yc * p.x + g.xc * p.y + g.raggio);
}

// The parallel of a segment (a segment) or of a line (a line) at the distance on the point's side.
void MostraParallela(CVistaComandi* v, CEnte* e, CPuntoXYZ p, double d)
{
    // Without an entity nothing is drawn, which lets the callers skip the test.
    if (!e) return;
    if (e->Tipo() == ENTE_SEGMENTO) {
        // The cast holds because the type was just tested. The parallel is a stack object that
        // dies at the end of the block and is not added to the document.
        CSegmento s(static_cast<CSegmento*>(e), p, d);
        MostraProvvisorio(v, s);
    } else {
        CRetta r(e, p, d);
        MostraProvvisorio(v, r);
    }
}

void MostraOrizzontale(CVistaComandi* v, CPuntoXYZ p)
{
    // The two points just fix the direction, so their x values need not depend on p: for (30, 7)
    // they are (-100, 7) and (100, 7). Being 200 apart they cannot coincide, whatever p is.
    CRetta r(CPuntoXYZ(-100, p.y, p.z), CPuntoXYZ(100, p.y, p.z));
    MostraProvvisorio(v, r);
}

void MostraVerticale(CVistaComandi* v, CPuntoXYZ p)
{
    // As in MostraOrizzontale, but x is shared and the fixed span lies on y.
    CRetta r(CPuntoXYZ(p.x, -100, p.z), CPuntoXYZ(p.x, 100, p.z));
    MostraProvvisorio(v, r);
}

ComportamentoComando Comando(std::initializer_list<int> passi, std::function<void(CGestoreComandi&)> esegui)
{
    // Wraps esegui so that Ripeti runs before it, and drops the view argument, since these
    // commands work through the document. The function is captured by value because the registered
    // behaviour outlives this call.
    ComportamentoComando c = ConPassi(passi);
    c.esegui = [esegui](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        esegui(g);
    };
    return c;
}

} // namespace

void MostraPrimaScelta(CGestoreComandi& g, CVistaComandi* v)
{
    // IndicePasso counts down from PassoIniziale, which means that the first pick is still
    // awaited. With two steps PassoIniziale is 1, so the highlight appears at index 0, while the
    // second pick is being made.
    if (g.IndicePasso >= 0 && g.IndicePasso < g.PassoIniziale && E(g, 0)) v->EvidenziaEnte(E(g, 0), 0);
}

void RegistraComandiLinee()
{
    // The variable c is reused below: assigning a fresh Comando result drops the hooks of the
    // command before it, and new hooks have to be set before RegistraComando is called. P and E
    // count in picking order from 0, while the index into PuntiPasso counts down to 0 for the last
    // step.
    const int punto = PASSO_PUNTO;
    const int linee = PASSO_ENTE | LINEE;
    const int archi = PASSO_ENTE | ARCHI_CERCHI;

    ComportamentoComando c = Comando({punto}, [](CGestoreComandi& g) {
        auto* p = new CPunto(P(g, 0).x, P(g, 0).y, P(g, 0).z);
        // The views are refreshed once the document has accepted the point. The null sender means
        // that no view is left out.
        if (g.Documento->AggiungiEnte(p)) g.Documento->UpdateAllViews(nullptr, -1, p);
    });
    RegistraComando(32812, c);

    c = Comando({punto, punto}, [](CGestoreComandi& g) { g.Documento->CreaSegmento(P(g, 0), P(g, 1)); });
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        // Index 0 is the last step: the first point is then fixed and PuntiPasso[0] follows the
        // cursor. At an earlier index there is no start point to draw from.
        if (i != 0 || !disegna) return;
        CSegmento s(P(g, 0), g.PuntiPasso[i]);
        MostraProvvisorio(v, s);
    };
    RegistraComando(32857, c);

    // Two tangents run from an outside point to a circle, so the place where the arc was picked,
    // P(g, 0), goes along with the arc.
    c = Comando({archi, punto}, [](CGestoreComandi& g) { g.Documento->CreaLineaTangenteArco(P(g, 1), E(g, 0), P(g, 0)); });
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        CEnte* arco = E(g, 0);
        if (i != 0 || !disegna || !arco) return;
        const CPuntoXYZ q = g.PuntiPasso[i];
        const GeometriaEnte& a = arco->geometria;
        double tangente = 0;
        // Decides whether the cursor lies on the circle. The radius can be negative, hence its
        // absolute value: with centre (0, 0) and raggio -10, the cursor (6, 8) gives 10 - 10 = 0
        // and shows the tangent line there, while (12, 16) gives 10 and shows a segment to the
        // arc.
        if (std::fabs(Ipotenusa(q.x - a.xc, q.y - a.yc) - std::fabs(a.raggio)) < TOLLERANZA_GEOMETRICA) {
            if (!arco->AngoloTangenteInPunto(q.x, q.y, tangente)) return;
            // The angle arrives in radians and this constructor takes degrees.
            CRetta r(arco, tangente * GRADI_PER_RADIANTE);
            MostraProvvisorio(v, r);
        } else {
            CSegmento s(q, arco, P(g, 0));
            MostraProvvisorio(v, s);
        }
    };
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(32858, c);

    c = Comando({archi, archi},
                [](CGestoreComandi& g) { g.Documento->CreaLineaTangenteDueArchi(E(g, 0), P(g, 0), E(g, 1), P(g, 1)); });
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(32859, c);

    c = Comando({linee, PASSO_PUNTO_LIBERO},
                [](CGestoreComandi& g) { g.Documento->CreaParallela(E(g, 0), P(g, 1), g.DistanzaImpostata); });
    c.chiediValori = [](CGestoreComandi& g) {
        return ChiediRealeTesto(g, "Distanza", "Linea parallela", g.DistanzaImpostata);
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (i != 0) return;
        // The label is refreshed even when disegna is false, so it has to stand before that test.
        Etichetta(g, IDS_DISTANZA, g.DistanzaImpostata);
        if (disegna) MostraParallela(v, E(g, 0), g.PuntiPasso[i], g.DistanzaImpostata);
    };
    c.evidenzia = MostraPrimaScelta;
    c.ultimoPassoRipetibile = true;
    RegistraComando(32860, c);

    // With a single step, the picking point on the line also decides the side. Until that pick
    // there is no line to follow, so the preview is limited to the label.
    c = Comando({linee}, [](CGestoreComandi& g) { g.Documento->CreaParallela(E(g, 0), P(g, 0), g.DistanzaImpostata); });
    c.chiediValori = [](CGestoreComandi& g) {
        return ChiediRealeTesto(g, "Distanza", "Linea parallela", g.DistanzaImpostata);
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi*, int, bool) { Etichetta(g, IDS_DISTANZA, g.DistanzaImpostata); };
    RegistraComando(32861, c);

    // These keep their pick: every further point adds another line.
    c = Comando({linee, punto}, [](CGestoreComandi& g) {
        g.Documento->CreaParallelaPerPunto(E(g, 0), P(g, 1));
        // Going back to PassoIniziale - 1, which is 0 with two steps, keeps E(g, 0) and asks for
        // the point again.
        g.IndicePasso = g.PassoIniziale - 1;
    });
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (i != 0) return;
        // A parallel at the cursor's own distance, on the cursor's side, passes through the
        // cursor. The same value feeds the label and the drawing, so they cannot disagree.
        const double d = DistanzaDallaRetta(E(g, 0), g.PuntiPasso[i]);
        Etichetta(g, IDS_DISTANZA, d);
        if (disegna) MostraParallela(v, E(g, 0), g.PuntiPasso[i], d);
    };
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(32862, c);

    c = Comando({PASSO_ENTE | MASCHERA_COSTRUZIONE, punto}, [](CGestoreComandi& g) {
        g.Documento->CreaPerpendicolare(E(g, 0), P(g, 1));
        g.IndicePasso = g.PassoIniziale - 1;
    });
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (i != 0 || !disegna || !E(g, 0)) return;
        // The argument order matters: point then entity gives the perpendicular, while entity,
        // point and distance give a parallel.
        CRetta r(g.PuntiPasso[i], E(g, 0));
        MostraProvvisorio(v, r);
    };
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(32863, c);

    c = Comando({punto}, [](CGestoreComandi& g) { g.Documento->CreaLineaOrizzontale(P(g, 0)); });
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (disegna) MostraOrizzontale(v, g.PuntiPasso[i]);
    };
    RegistraComando(32864, c);

    c = Comando({punto}, [](CGestoreComandi& g) { g.Documento->CreaLineaVerticale(P(g, 0)); });
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (disegna) MostraVerticale(v, g.PuntiPasso[i]);
    };
    RegistraComando(32865, c);

    c = Comando({punto}, [](CGestoreComandi& g) {
        g.Documento->CreaLineaVerticale(P(g, 0));
        g.Documento->CreaLineaOrizzontale(P(g, 0));
    });
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (!disegna) return;
        MostraVerticale(v, g.PuntiPasso[i]);
        MostraOrizzontale(v, g.PuntiPasso[i]);
    };
    RegistraComando(32866, c);

    // Shared by the three angle commands below. AngoloImpostato is kept in degrees.
    auto chiediAngolo = [](CGestoreComandi& g) { return ChiediRealeTesto(g, "Angolo", "Linea", g.AngoloImpostato); };
    auto etichettaAngolo = [](CGestoreComandi& g, CVistaComandi*, int, bool) {
        Etichetta(g, IDS_ANGOLO, g.AngoloImpostato);
    };
    c = Comando({punto, linee},
                [](CGestoreComandi& g) { g.Documento->CreaLineaInclinata(P(g, 0), E(g, 1), g.AngoloImpostato); });
    c.chiediValori = chiediAngolo;
    c.anteprima = etichettaAngolo;
    RegistraComando(32867, c);

    c = Comando({archi, linee}, [](CGestoreComandi& g) {
        g.Documento->CreaLineaInclinataTangente(E(g, 0), E(g, 1), P(g, 0), g.AngoloImpostato);
    });
    c.chiediValori = chiediAngolo;
    c.anteprima = etichettaAngolo;
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(32868, c);

    c = Comando({PASSO_ENTE | ENTE_PUNTO | ARCHI_CERCHI},
                [](CGestoreComandi& g) { g.Documento->CreaLineaTangenteConAngolo(E(g, 0), g.AngoloImpostato); });
    c.chiediValori = chiediAngolo;
    c.anteprima = etichettaAngolo;
    RegistraComando(32869, c);

    c = Comando({PASSO_ENTE | 0xA6}, [](CGestoreComandi& g) {
        g.Documento->CreaLineaTangenteDaEstremita(E(g, 0), P(g, 0), g.DistanzaImpostata);
    });
    c.chiediValori = [](CGestoreComandi& g) { return ChiediReale(g, IDS_DISTANZA, g.DistanzaImpostata); };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi*, int, bool) { Etichetta(g, IDS_DISTANZA, g.DistanzaImpostata); };
    RegistraComando(32870, c);

    c = Comando({linee, linee}, [](CGestoreComandi& g) {
        g.Documento->CreaMediana(E(g, 0), P(g, 0), E(g, 1), P(g, 1), g.QuantitaImpostata);
    });
    c.chiediValori = [](CGestoreComandi& g) { return ChiediQuantita(g, IDS_QUANTITA, g.QuantitaImpostata); };
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(32871, c);

    // A status text without behaviour: the engine is left without steps.
    // The running command's id stays, kept across the start.
    ComportamentoComando vuoto;
    // Both handlers below must see the same number after this function has returned, so they share
    // ownership of it. ID_SELEZIONE_SINGOLA is the value until a first start has recorded another.
    auto precedente = std::make_shared<int>(ID_SELEZIONE_SINGOLA);
    // Has to run before avvia, while g.Comando still holds the id to keep; returning true lets the
    // start go on.
    vuoto.chiediValori = [precedente](CGestoreComandi& g) {
        *precedente = g.Comando;
        return true;
    };
    // Adds no steps and puts the recorded id back.
    vuoto.avvia = [precedente](CGestoreComandi& g) { g.Comando = *precedente; };
    RegistraComando(33005, vuoto);
}

} // namespace catalogo
