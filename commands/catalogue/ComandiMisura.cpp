// The measuring commands: coordinates, distances, angles, profile lengths and areas. They never
// change the drawing: whatever needs another direction or form works on copies.
#include <cmath>
#include <cstring>
#include <memory>

#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CCurva.h"
#include "entities/CRetta.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/gdi/Appunti.h"
#include "profiles/CProfilo.h"

namespace catalogo {

namespace {

constexpr int ID_LUNGHEZZA_DUE = 33020;

// Meant for elements that hold a point, whose xc, yc and zc are its coordinates.
CPuntoXYZ Punto(const ElementoGeometrico& e) { return CPuntoXYZ(e.xc, e.yc, e.zc); }

// A copy in which the entity's supporting line or circle stands for it: a segment's infinite
// line, an arc's circle, any other kind cloned.
std::unique_ptr<CEnte> Sostegno(CEnte* e)
{
    // The entity must not be null. The result belongs to the caller and can be null when cloning
    // fails, so it has to be tested. Measuring against the support lets the nearest point fall
    // beyond a segment's ends or outside an arc's sweep.
    if (e->Tipo() == ENTE_SEGMENTO) return std::make_unique<CRetta>(e);
    if (e->Tipo() == ENTE_ARCO)
        return std::make_unique<CCerchio>(CPuntoXYZ(e->geometria.xc, e->geometria.yc, e->geometria.Zc()),
                                          std::fabs(e->geometria.raggio));
    return std::unique_ptr<CEnte>(e->Clona());
}

// The distance of two entities with the nearest point on each; 1e300 when there is none.
double Distanza(CEnte* a, CEnte* b, CPuntoXYZ& pa, CPuntoXYZ& pb)
{
    // The points passed in, normally the picks, seed the search, and the same variables return the
    // nearest points. They therefore have to be set before the call.
    ElementoGeometrico na = ElementoPunto(pa.x, pa.y), nb = ElementoPunto(pb.x, pb.y);
    double d;
    if (auto* curva = dynamic_cast<CCurva*>(a)) {
        d = curva->DistanzaDaEnteEntro(b, &na, &nb, 1e300);
    } else if (auto* curva2 = dynamic_cast<CCurva*>(b)) {
        // When just b is a curve the roles are exchanged, and na and nb with them, so that pa
        // still belongs to a and pb to b.
        d = curva2->DistanzaDaEnteEntro(a, &nb, &na, 1e300);
    } else {
        d = DistanzaElementi(a->geometria, b->geometria, &na, &nb, 0, TOLLERANZA_GEOMETRICA);
    }
    pa = Punto(na);
    pb = Punto(nb);
    return d;
}

void MostraMisura(CGestoreComandi& g, CVistaComandi* v, CPuntoXYZ a, CPuntoXYZ b, double d)
{
    // Distanza answers 1e300 when there is no result; such a value leaves the clipboard and
    // ValoreCorrente as they were.
    if (d >= 1e9) return;
    CopiaNegliAppunti(FormattaNumero(std::fabs(d), true));
    g.ValoreCorrente = v->MostraDistanza(a, b);
}

void MisuraAngoloDueEnti(CGestoreComandi& g, CVistaComandi* v)
{
    // Inverti changes an entity in place, so it is applied to clones, which the unique pointers
    // free on each return path.
    std::unique_ptr<CEnte> primo(E(g, 0)->Clona()), secondo(E(g, 1)->Clona());
    if (!primo || !secondo) return;
    auto estremi = [](CEnte* e, CPuntoXYZ& i, CPuntoXYZ& f) { return e->PuntoIniziale(i) && e->PuntoFinale(f); };
    CPuntoXYZ i1, f1, i2, f2;
    // Entities that cannot give both a start and an end point stop the measurement without a
    // result.
    if (!estremi(primo.get(), i1, f1) || !estremi(secondo.get(), i2, f2)) return;
    auto uguali = [](CPuntoXYZ a, CPuntoXYZ b) { return a.DistanzaPiana(b) < TOLLERANZA_GEOMETRICA; };
    // The copies are made consecutive; the drawing keeps its directions.
    if (uguali(i1, i2)) primo->Inverti();
    else if (uguali(f1, f2)) secondo->Inverti();
    else if (uguali(i1, f2)) {
        // The goal is that the first copy ends where the second begins. For (0,0)-(10,0) and
        // (0,0)-(0,10) the starts coincide and turning the first is enough; when the first starts
        // where the second ends, both are turned.
        primo->Inverti();
        secondo->Inverti();
    }
    // The ends are read again because the turns moved them. Entities without a common end leave
    // here, since none of the cases above applied; otherwise f1 is the shared corner and carries
    // the label.
    if (!estremi(primo.get(), i1, f1) || !estremi(secondo.get(), i2, f2) || !uguali(f1, i2)) return;
    const CString testo = FormattaAngolo(AngoloTraElementi(primo->geometria, secondo->geometria, 0), true);
    CopiaNegliAppunti(testo);
    v->ScriviEtichetta(f1, testo, 0);
}

void MisuraAngoloTrePunti(CGestoreComandi& g, CVistaComandi* v)
{
    const CPuntoXYZ vertice = P(g, 0), a = P(g, 1), b = P(g, 2);
    // Both directions are brought into the same range before they are compared and subtracted. The
    // difference keeps its sign.
    const double a1 = NormalizzaAngolo(std::atan2(a.y - vertice.y, a.x - vertice.x));
    const double a2 = NormalizzaAngolo(std::atan2(b.y - vertice.y, b.x - vertice.x));
    const CString testo = FormattaAngolo(a2 - a1, true);
    // The arc reaches half of the shorter arm so that it stays between the two lines. From here on
    // the sign of raggio records the order of the angles: negative when a2 is the larger.
    double raggio = std::min(vertice.DistanzaPiana(a), vertice.DistanzaPiana(b)) / 2;
    if (a2 > a1) raggio = -raggio;
    // The smaller angle goes first in either case. With the vertex at (0, 0) and the arms ending
    // at (10, 0) and (0, 10), a1 is 0, a2 is 90 degrees and raggio is -5, giving an arc of radius
    // 5 from 0 to 90.
    CArco arco(vertice, std::fabs(raggio), raggio < 0 ? a1 : a2, raggio < 0 ? a2 : a1);
    MostraProvvisorio(v, arco);
    const double medio = (a1 + a2) / 2;
    CopiaNegliAppunti(testo);
    v->ScriviEtichetta(CPuntoXYZ(vertice.x - raggio * std::cos(medio), vertice.y - raggio * std::sin(medio)), testo, 0);
    v->DisegnaLineaXor(vertice, a, 0);
    v->DisegnaLineaXor(vertice, b, 0);
}

void MisuraProfilo(CGestoreComandi& g, CVistaComandi* v, CEnte* inizio, CPuntoXYZ scelto, CEnte* fine, bool intero,
                   bool ammettiAperto)
{
    CVantrelDoc* d = g.Documento;
    // Saved before the selection is cleared, because the redraw further down must also cover the
    // entities that lose their highlight.
    const CQuadrotto prima = d->ingombroSelezione;
    PulisciSelezione(d);
    // The value -1 stands for no limit to one layer; it is also used when there is no current
    // layer.
    const int livello = g.SoloLivelloCorrente && d->livelloCorrente ? d->livelloCorrente->numero : -1;
    CProfilo profilo;
    bool costruito;
    {
        // The guard lives just for the build: its destructor runs at the closing brace, before
        // anything is highlighted or drawn.
        MantieniVersi versi(d);
        // A null pick pointer asks for the whole profile. An empty profile counts as a failure
        // even if the call succeeds.
        costruito = d->CostruisciProfilo(inizio, intero ? nullptr : &scelto, fine, profilo, g.DistMin, livello,
                                         g.FiltroColore != 0, false, 0, false, ammettiAperto) &&
                    profilo.GetSize() > 0;
    }
    if (!costruito) {
        profilo.RemoveAll();
        // The earlier selection is already cleared here, so the views are redrawn in full; the
        // clipboard keeps its content.
        d->UpdateAllViews(nullptr, 0);
        return;
    }
    for (INT_PTR i = 0; i < profilo.GetSize(); ++i) profilo[i]->Evidenzia(true);
    // Recounts after the highlighting, so that ingombroSelezione describes the profile when it is
    // joined to the old extents below.
    d->AggiornaSelezione(false);
    CQuadrotto area = prima;
    area.Unisci(d->ingombroSelezione, true);
    d->UpdateAllViews(nullptr, 1, area);
    CString testo;
    if (profilo.Chiuso) {
        const CPuntoXYZ c = profilo.Baricentro;
        v->DisegnaCroce(c);
        v->ScriviEtichetta(c, "(" + FormattaNumero(c.x, true) + ";" + FormattaNumero(c.y, true) + ")", 0);
        // Lengths are in millimetres, so the area is divided by a million to give square metres:
        // 2000 by 1500 gives 3.000. The absolute value removes the sign of the area.
        testo.Format("(%.3f m\xB2) (%s mm) ", std::fabs(profilo.Area) / 1000000.0,
                     static_cast<const char*>(FormattaNumero(profilo.Perimetro, true)));
        // Format writes a decimal point; the replacement brings the area to the separator in use.
        testo.Replace('.', SeparatoreDecimale());
        v->ScriviEtichetta(scelto, testo, 0);
    } else {
        testo.Format("(%s mm) ", static_cast<const char*>(FormattaNumero(profilo.Perimetro, true)));
        v->ScriviEtichetta(profilo.Ingombro.Centro(), testo, 0);
    }
    CopiaNegliAppunti(testo);
    profilo.RemoveAll();
}

ComportamentoComando Misura(std::initializer_list<int> passi, std::function<void(CGestoreComandi&, CVistaComandi*)> f)
{
    ComportamentoComando c = ConPassi(passi);
    c.esegui = [f](CGestoreComandi& g, CVistaComandi* v) {
        Ripeti(g);
        // Without a view or a document nothing is measured, so the functions passed in can use
        // both without testing them.
        if (v && g.Documento) f(g, v);
    };
    return c;
}

void AnteprimaDistanza(CGestoreComandi& g, CVistaComandi* v, int i, bool disegna)
{
    if (i != 0) return;
    // The label follows the cursor even when nothing is drawn. With the point-to-entity command it
    // shows the distance to the cursor, not yet to the entity's support.
    Etichetta(g, IDS_DISTANZA, P(g, 0).DistanzaPiana(g.PuntiPasso[i]));
    if (disegna) v->DisegnaLineaXor(P(g, 0), g.PuntiPasso[i], 0);
}

} // namespace

void CopiaNegliAppunti(const CString& testo)
{
    // If the clipboard cannot be opened, for instance because another window holds it, the text is
    // dropped silently.
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    // CF_TEXT needs the closing null, so "abc" takes 4 bytes.
    const SIZE_T n = static_cast<SIZE_T>(testo.GetLength()) + 1;
    if (HGLOBAL m = GlobalAlloc(GMEM_MOVEABLE, n)) {
        if (auto* p = static_cast<char*>(GlobalLock(m))) {
            std::memcpy(p, static_cast<const char*>(testo), n);
            GlobalUnlock(m);
            // Once SetClipboardData succeeds the system owns the block, which must not be freed
            // here; after a failure it is still ours. The block is unlocked before it is handed
            // over.
            if (!SetClipboardData(CF_TEXT, m)) GlobalFree(m);
        } else {
            GlobalFree(m);
        }
    }
    CloseClipboard();
}

void RegistraComandiMisura()
{
    const int punto = PASSO_PUNTO;
    const int enti = PASSO_ENTE | 0xCFF;
    const int profili = PASSO_ENTE | PASSO_IN_BLOCCHI | ENTE_SEGMENTO | ARCHI_CERCHI;

    ComportamentoComando c = Misura({PASSO_ENTE | 0xEFF}, [](CGestoreComandi& g, CVistaComandi*) {
        g.ModificaProprietaEnte(E(g, 0));
    });
    RegistraComando(33012, c);

    c = Misura({PASSO_ENTE | ENTE_SEGMENTO | ARCHI_CERCHI, PASSO_ENTE | ENTE_SEGMENTO | ARCHI_CERCHI},
               MisuraAngoloDueEnti);
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(33013, c);

    c = Misura({enti, enti}, [](CGestoreComandi& g, CVistaComandi* v) {
        CPuntoXYZ a = P(g, 0), b = P(g, 1);
        // Height is set to 0 so that the picks seed a measurement in the plane.
        a.z = b.z = 0;
        const double d = Distanza(E(g, 0), E(g, 1), a, b);
        MostraMisura(g, v, a, b, d);
    });
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(33014, c);

    c = Misura({punto, punto},
               [](CGestoreComandi& g, CVistaComandi* v) { g.ValoreCorrente = v->MostraDistanza(P(g, 0), P(g, 1)); });
    c.anteprima = AnteprimaDistanza;
    RegistraComando(33015, c);

    c = Misura({punto}, [](CGestoreComandi& g, CVistaComandi* v) {
        const CPuntoXYZ p = P(g, 0);
        // The semicolon keeps the two numbers apart when the decimal separator is a comma, as in
        // (12,5;3).
        const CString testo = "(" + FormattaNumero(p.x, true) + ";" + FormattaNumero(p.y, true) + ")";
        CopiaNegliAppunti(testo);
        v->DisegnaCroce(p);
        v->ScriviEtichetta(p, testo, 0);
    });
    RegistraComando(33016, c);

    c = Misura({punto, punto, punto}, MisuraAngoloTrePunti);
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        const int dati = Dati(g, i);
        const CPuntoXYZ q = g.PuntiPasso[i];
        // Dati tells how many points are already fixed: 1 is the vertex alone, 2 is the vertex and
        // the first arm. With the first arm at 90 degrees and the cursor at 30 the label reads
        // -60.
        if (dati == 2) {
            const double a1 = NormalizzaAngolo(std::atan2(P(g, 1).y - P(g, 0).y, P(g, 1).x - P(g, 0).x));
            const double a2 = NormalizzaAngolo(std::atan2(q.y - P(g, 0).y, q.x - P(g, 0).x));
            Etichetta(g, IDS_ANGOLO, (a2 - a1) * GRADI_PER_RADIANTE);
        }
        if (!disegna || dati < 1) return;
        if (dati == 2) {
            v->DisegnaCroce(P(g, 1));
            v->DisegnaLineaXor(P(g, 0), P(g, 1), 0);
        }
        v->DisegnaLineaXor(P(g, 0), q, 0);
    };
    RegistraComando(33017, c);

    c = Misura({punto, enti}, [](CGestoreComandi& g, CVistaComandi* v) {
        // The point is measured to the support: for a segment from (0,0) to (10,0), the point
        // (20,5) gives 5 with its foot at (20,0), not the longer way to the segment's end.
        std::unique_ptr<CEnte> sostegno = Sostegno(E(g, 1));
        if (!sostegno) return;
        CPunto punto(P(g, 0).x, P(g, 0).y, 0);
        CPuntoXYZ a = P(g, 0), b = P(g, 1);
        const double d = Distanza(&punto, sostegno.get(), a, b);
        MostraMisura(g, v, P(g, 0), b, d);
    });
    c.anteprima = AnteprimaDistanza;
    RegistraComando(33018, c);

    c = Misura({enti, enti}, [](CGestoreComandi& g, CVistaComandi* v) {
        // Supports take the place of both entities, so two segments are measured as infinite
        // lines, unlike in the entity distance above.
        std::unique_ptr<CEnte> a = Sostegno(E(g, 0)), b = Sostegno(E(g, 1));
        if (!a || !b) return;
        CPuntoXYZ pa = P(g, 0), pb = P(g, 1);
        ElementoGeometrico na = ElementoPunto(pa.x, pa.y), nb = ElementoPunto(pb.x, pb.y);
        const double d = DistanzaElementi(a->geometria, b->geometria, &na, &nb, 0, TOLLERANZA_GEOMETRICA);
        MostraMisura(g, v, Punto(na), Punto(nb), d);
    });
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(33019, c);

    // The first pick's direction is shown on a copy; the chaining follows the pick point.
    c = Misura({profili, profili}, [](CGestoreComandi& g, CVistaComandi* v) {
        MisuraProfilo(g, v, E(g, 0), P(g, 0), E(g, 1), false, true);
    });
    c.evidenzia = [](CGestoreComandi& g, CVistaComandi* v) {
        // Runs at the moment when exactly the first pick is given.
        if (g.IndicePasso != g.PassoIniziale - 1 || !E(g, 0)) return;
        std::unique_ptr<CEnte> copia(E(g, 0)->Clona());
        if (!copia) return;
        CPuntoXYZ inizio, fine;
        // The copy is turned when its start is nearer to the pick, so that it leads out through
        // the picked end: a segment from (0,0) to (10,0) picked at (2,0) has 2 < 8 and is shown
        // running towards (0,0).
        if (copia->PuntoIniziale(inizio) && copia->PuntoFinale(fine) &&
            inizio.DistanzaPiana(P(g, 0)) < fine.DistanzaPiana(P(g, 0)))
            copia->Inverti();
        v->EvidenziaEnte(copia.get(), 1);
    };
    RegistraComando(ID_LUNGHEZZA_DUE, c);

    c = Misura({profili | ENTE_SEMIRETTA}, [](CGestoreComandi& g, CVistaComandi* v) {
        // No end entity and intero true: the pick point is not used for building, just for placing
        // a closed profile's label. Open profiles are accepted.
        MisuraProfilo(g, v, E(g, 0), P(g, 0), nullptr, true, true);
    });
    RegistraComando(33021, c);

    c = Misura({profili}, [](CGestoreComandi& g, CVistaComandi* v) {
        // Follows the pick point and accepts just closed profiles; an open chain ends in the
        // failure branch of MisuraProfilo.
        MisuraProfilo(g, v, E(g, 0), P(g, 0), nullptr, false, false);
    });
    RegistraComando(33022, c);
}

} // namespace catalogo
