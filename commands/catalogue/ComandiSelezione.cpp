// The selection commands: the idle command (click or window), the polygon and the profile.
#include <memory>
#include <vector>

#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "document/CLivello.h"
#include "platform/core/Hooks.h"
#include "profiles/CProfilo.h"

namespace catalogo {

namespace {

// Yields -1 both with the level filter off and with no current level set, so a null
// livelloCorrente is never dereferenced. The caller must have checked d.
int LivelloFiltro(const CGestoreComandi& g, const CVantrelDoc* d)
{
    return g.SoloLivelloCorrente && d->livelloCorrente ? d->livelloCorrente->numero : -1;
}

// Copies the filter settings as they stand at the time of the call, so the window carries
// everything SelezionaFinestra needs.
FinestraSelezione Filtri(const CGestoreComandi& g, const CQuadrotto& r, bool attraversa)
{
    FinestraSelezione f;
    f.finestra = r;
    f.attraversa = attraversa;
    f.mascheraTipi = g.FiltroTipi;
    f.soloLivelloCorrente = g.SoloLivelloCorrente;
    f.filtroColore = g.FiltroColore;
    f.filtroRaggio = g.FiltroRaggio;
    f.raggioMinimo = g.RaggioMinimoFiltro;
    f.raggioMassimo = g.RaggioMassimoFiltro;
    return f;
}

// The selection recounted and its extents repainted.
void Riconta(CVantrelDoc* d, CQuadrotto area)
{
    // The recount comes first, because the extents joined next are the ones it refreshes. The area
    // passed in already covers what was cleared or toggled off, so one repaint removes old
    // highlights and shows new ones.
    d->AggiornaSelezione(false);
    area.Unisci(d->ingombroSelezione, true);
    d->UpdateAllViews(nullptr, 1, area);
}

// After a clear, only what meets the window can be selected: the count and extents come from
// the index over the window instead of a pass over the drawing.
void RicontaNellaFinestra(CVantrelDoc* d, const CQuadrotto& r)
{
    int conta = 0;
    CQuadrotto q;
    std::vector<INT_PTR> posizioni;
    for (INT_PTR i = 0; i < d->livelli.GetSize(); ++i) {
        CLivello* l = d->livelli[i];
        // The same level test decides what PulisciSelezione counts as removed. The two must agree,
        // or its comparison with contaSelezionati fails and it falls back to the full pass.
        if (l->numero < 0 || !l->Selezionabile(d->livelloCorrente)) continue;
        posizioni.clear();
        l->EntiInRettangolo(r, posizioni);
        for (INT_PTR p : posizioni) {
            CEnte* e = l->enti[p];
            if (!e->Evidenziato() || e->Cancellato()) continue;
            ++conta;
            q.Unisci(e->ingombro, true);
        }
    }
    // These assignments replace the totals instead of adding to them, so anything still selected
    // outside the window would be lost from the count.
    d->contaSelezionati = conta;
    d->ingombroSelezione = q;
}

// Splits a release into a window or a click. Both sides of the rectangle must exceed 2 divided by
// the view scale: at scale 4 the limit is 0.5, so a drag of 3 by 0.2 is still a click.
void RilascioFinestra(CGestoreComandi& g, CVistaComandi* v, CPuntoXYZ punto, bool ctrl, bool rilascio)
{
    CVantrelDoc* d = v->GetDocument();
    if (!rilascio || !d || g.IndicePasso < 0) return;
    // A release whose press never reached this view (taken by the start picture, or by a dialog
    // closed on a double click) begins no window: its old corner would select at random.
    if (g.VistaFinestra != v) return;
    g.Vista = v;
    const CPuntoXYZ pressione = g.PuntiPasso[0];
    g.PuntiPasso[1] = punto;
    g.ChiudiFinestra();
    const CQuadrotto r(pressione, punto);
    d->ultimaFinestraSelezione = r;
    // The drag direction picks the mode: from x = 10 to x = 4 is a crossing window, from 4 to 10
    // is not.
    const bool attraversa = punto.x < pressione.x;
    const double minimo = 2.0 / v->ScalaVista().Scala();
    if (r.Larghezza() > minimo && r.Altezza() > minimo) {
        // FinestraStira survives only crossing windows: a left-to-right drag empties it even with
        // ctrl, ctrl extends an existing one, and a plain crossing replaces it.
        if (!attraversa) g.FinestraStira.Azzera();
        else if (ctrl && !g.FinestraStira.Vuoto()) g.FinestraStira.Unisci(r, true);
        else g.FinestraStira = r;
        CQuadrotto area;
        if (!ctrl) area = PulisciSelezione(d);
        const int presi = d->SelezionaFinestra(Filtri(g, r, attraversa));
        if (!ctrl) {
            // Runs even when nothing was taken, so that count and extents match the window before
            // the extents are joined to the cleared area.
            RicontaNellaFinestra(d, r);
            area.Unisci(d->ingombroSelezione, true);
            if (presi > 0 || !area.Vuoto()) d->UpdateAllViews(nullptr, 1, area);
        } else if (presi > 0) {
            // With ctrl the earlier selection may lie outside this window, so the whole selection
            // is recounted.
            Riconta(d, area);
        }
    } else {
        g.FinestraStira.Azzera();
        CPuntoXYZ q = pressione;
        const CQuadrotto pick = v->AreaPick(pressione);
        CEnte* e = d->CercaEnte(q, &pick, g.FiltroTipi, 1, false, LivelloFiltro(g, d), g.FiltroColore != 0,
                                g.FiltroRaggio != 0, g.RaggioMinimoFiltro, g.RaggioMassimoFiltro, -1);
        CQuadrotto area;
        if (!ctrl) area = PulisciSelezione(d);
        if (e) {
            // Without ctrl the clear has already switched off a selected entity, so the toggle
            // lights it again; with ctrl, clicking a selected entity removes it.
            e->Evidenzia(!e->Evidenziato());
            area.Unisci(e->Estensione(), true);
        }
        if (e || !area.Vuoto()) Riconta(d, area);
        // Null is stored too, so a click on empty space forgets the previous entity.
        g.UltimoEnteCliccato = e;
        g.UltimoPuntoCliccato = pressione;
    }
    g.IndicePasso = g.PassoIniziale;
}

// Uses the stored points plus the cursor as the last vertex: three stored points give a
// four-vertex polygon. With fewer than three it beeps, restarts the steps and leaves the selection
// untouched.
void ChiudiPoligono(CGestoreComandi& g, CVistaComandi* v, CPuntoXYZ cursore, bool ctrl)
{
    CVantrelDoc* d = v->GetDocument();
    const int dati = g.PassiDati();
    if (!d || dati < 3) {
        Beep(500, 100);
        g.IndicePasso = g.PassoIniziale;
        return;
    }
    g.DisegnaAnteprima(nullptr, true, true);
    std::vector<CPuntoXYZ> vertici;
    for (int n = 0; n < dati; ++n) vertici.push_back(P(g, n));
    vertici.push_back(cursore);
    CQuadrotto area;
    if (!ctrl) area = PulisciSelezione(d);
    const int presi = d->SelezionaFinestre(vertici.data(), static_cast<int>(vertici.size()), g.FiltroTipi,
                                           g.SoloLivelloCorrente != 0, g.FiltroColore != 0, g.FiltroRaggio != 0,
                                           g.RaggioMinimoFiltro, g.RaggioMassimoFiltro);
    // Repaints also when the polygon took nothing but the clear removed an earlier selection.
    if (presi > 0 || !area.Vuoto()) Riconta(d, area);
    if (presi <= 0) Beep(500, 100);
    g.IndicePasso = g.PassoIniziale;
}

// Selects the whole profile built from the entity picked in the initial step, trying first with
// the clicked point and then without it.
void RilascioProfilo(CGestoreComandi& g, CVistaComandi* v, bool ctrl)
{
    CVantrelDoc* d = v->GetDocument();
    CEnte* scelto = g.PassoIniziale >= 0 ? g.EntiPasso[g.PassoIniziale] : nullptr;
    if (!d || !scelto) return;
    g.Vista = v;
    g.Documento = d;
    CQuadrotto area;
    if (!ctrl) area = PulisciSelezione(d);
    const int livello = LivelloFiltro(g, d);
    const CPuntoXYZ punto = g.PuntiPasso[g.PassoIniziale];
    CProfilo profilo;
    // Selecting leaves the directions as they were.
    MantieniVersi versi(d);
    bool costruito = d->CostruisciProfilo(scelto, &punto, nullptr, profilo, g.DistMin, livello, g.FiltroColore != 0, false,
                                          0, false, true);
    if (!costruito) {
        // Drops whatever the failed attempt left, so the second one starts from an empty profile.
        profilo.RemoveAll();
        costruito = d->CostruisciProfilo(scelto, nullptr, nullptr, profilo, g.DistMin, livello, g.FiltroColore != 0,
                                         g.FiltroColore != 0, 0, false, true);
    }
    if (costruito && profilo.GetSize() > 0) {
        // The first element decides for the whole chain: with ctrl, a lit first element switches
        // all of them off; otherwise all go on, even if only some were lit.
        const bool accendi = !(ctrl && profilo[0]->Evidenziato());
        for (INT_PTR i = 0; i < profilo.GetSize(); ++i) {
            profilo[i]->Evidenzia(accendi);
            area.Unisci(profilo[i]->Estensione(), true);
        }
    }
    profilo.RemoveAll();
    if (!area.Vuoto()) Riconta(d, area);
    g.IndicePasso = g.PassoIniziale;
}

// Clears the selection as the right click does; false when nothing was selected.
bool DestroPulisce(CGestoreComandi& g, CVistaComandi* v)
{
    // A null view falls back to the document held by the manager.
    CVantrelDoc* d = v ? v->GetDocument() : g.Documento;
    if (!d) return false;
    const CQuadrotto area = PulisciSelezione(d);
    if (area.Vuoto()) return false;
    d->AggiornaSelezione(false);
    g.Documento = nullptr;
    return true;
}

} // namespace

// Returns the extents that were cleared, empty when there was nothing to clear, so that callers
// can join them to their own repaint. The document must not be null.
CQuadrotto PulisciSelezione(CVantrelDoc* d)
{
    CQuadrotto area;
    // Nothing counted as selected: no pass over the drawing.
    if (d->contaSelezionati == 0 && d->ingombroSelezione.Vuoto()) return area;
    // The selection lies inside its extents: cleared through the index there when that finds
    // every entity counted, otherwise by the pass over the drawing.
    const CQuadrotto estensione = d->ingombroSelezione;
    if (d->contaSelezionati > 0 && !estensione.Vuoto() && !estensione.Infinito()) {
        int tolti = 0;
        std::vector<INT_PTR> posizioni;
        for (INT_PTR i = 0; i < d->livelli.GetSize(); ++i) {
            CLivello* l = d->livelli[i];
            posizioni.clear();
            l->EntiInRettangolo(estensione, posizioni);
            for (INT_PTR p : posizioni) {
                CEnte* e = l->enti[p];
                if (!e->Evidenziato()) continue;
                e->Evidenzia(false);
                // Deleted entities and those on unselectable levels lose their highlight too, but
                // stay out of the tally because the selection count leaves them out.
                tolti += !e->Cancellato() && l->numero >= 0 && l->Selezionabile(d->livelloCorrente);
            }
        }
        // If 5 were counted and only 4 turned up here, the fifth lies elsewhere, and the full pass
        // below clears it.
        if (tolti == d->contaSelezionati) {
            CQuadrotto ridisegno = estensione;
            d->UpdateAllViews(nullptr, 1, ridisegno);
            d->ingombroSelezione.Azzera();
            d->contaSelezionati = 0;
            return estensione;
        }
    }
    if (d->SelezionaEnti(false, false, false, TUTTI_I_TIPI, false, false, 0, 0) > 0) {
        // The extents are read before they are reset below, since they are the area to repaint.
        area = d->ingombroSelezione;
        d->UpdateAllViews(nullptr, 1, area);
    }
    d->ingombroSelezione.Azzera();
    d->contaSelezionati = 0;
    return area;
}

void RegistraComandiSelezione()
{
    ComportamentoComando c = ConPassi({PASSO_FINESTRA});
    c.rilascio = RilascioFinestra;
    RegistraComando(ID_SELEZIONE_SINGOLA, c);

    c = ComportamentoComando();
    c.avvia = [](CGestoreComandi& g) {
        // Every step is a free point, so the polygon can take clicks up to MAX_PASSI.
        for (int i = 0; i < MAX_PASSI; ++i) g.AggiungiPasso(PASSO_PUNTO_LIBERO);
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        const int dati = Dati(g, i);
        if (!disegna || dati < 1) return;
        // With three points placed this draws sides 0-1 and 1-2; the two calls below join point 2
        // to the cursor and the cursor back to point 0.
        for (int n = 1; n < dati; ++n) v->DisegnaLineaXor(P(g, n - 1), P(g, n), 0);
        v->DisegnaLineaXor(P(g, dati - 1), g.PuntiPasso[i], 0);
        v->DisegnaLineaXor(g.PuntiPasso[i], P(g, 0), 0);
    };
    c.rilascio = [](CGestoreComandi& g, CVistaComandi* v, CPuntoXYZ punto, bool ctrl, bool rilascio) {
        if (!rilascio) ChiudiPoligono(g, v, punto, ctrl);
    };
    // The key closes at the current cursor position and, with ctrl passed as false, replaces the
    // selection.
    c.tasto = [](CGestoreComandi& g, CVistaComandi* v) { ChiudiPoligono(g, v, g.PuntoCursore, false); };
    c.clicDestro = [](CGestoreComandi& g, CVistaComandi* v, bool) {
        // Once points are placed, the selection is left alone and false is returned.
        if (g.PassiDati() > 0) return false;
        DestroPulisce(g, v);
        return true;
    };
    RegistraComando(ID_SELEZIONE_POLIGONO, c);

    // Carried out on the release, which needs the pick the click just made.
    c = ConPassi({PASSO_ENTE | PASSO_IN_BLOCCHI | 0xAE});
    // Both lambdas hold the same flag through the shared pointer, which keeps it alive after
    // registration ends; a bool captured by value would give each its own copy.
    auto scelto = std::make_shared<bool>(false);
    c.esegui = [scelto](CGestoreComandi&, CVistaComandi*) { *scelto = true; };
    c.rilascio = [scelto](CGestoreComandi& g, CVistaComandi* v, CPuntoXYZ, bool ctrl, bool rilascio) {
        // The flag is consumed once, so a release without a fresh pick does nothing and cannot
        // reuse the entity of an earlier one.
        if (!rilascio || !*scelto) return;
        *scelto = false;
        RilascioProfilo(g, v, ctrl);
    };
    RegistraComando(ID_SELEZIONE_PROFILO, c);
}

} // namespace catalogo
