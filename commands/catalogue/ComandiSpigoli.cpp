// The corner commands: fillets, notches and chamfers where two entities meet.
#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "commands/ServiziCornice.h"
#include "document/CLivello.h"
#include "entities/CRetta.h"
#include "geometry/ElementoGeometrico.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "profiles/CProfilo.h"
#include "ui/DescrizioneFinestra.h"

#include <cmath>
#include <vector>

namespace catalogo {

namespace {

// Registers the commands that treat a corner between two picked entities, plus a profile repair,
// automatic fillets and fold marks. Angolo assembles a corner command: its start handler adds one
// or two pick steps, its execute handler packs them into a Spigolo and passes that to an
// operation, which ends in the document or in a hook of S(). Steps are stored downwards, the first
// at PassoIniziale and the last at 0. The values asked for live in the command manager and are
// shared between commands. The fold marks have their own cycle, in which a click is replaced by
// the nearest crossing or refused.
constexpr UINT IDS_SMUSSO = 61545;
constexpr UINT IDS_DISTANZA_PRIMO = 61602;
constexpr UINT IDS_DISTANZA_SECONDO = 61603;
constexpr UINT IDS_DISTANZA_VERTICE = 61604;
constexpr UINT IDS_LARGHEZZA = 61638;
constexpr UINT IDS_LUNGHEZZA = 62786;

// The corner as the operations take it: the two picks (the second only without the automatic
// corner), the switches and the view's pick area.
struct Spigolo
{
    CPuntoXYZ punto1, punto2;
    CEnte* ente1 = nullptr;
    CEnte* ente2 = nullptr;
    CQuadrotto area;
};

// A second pick is recognised by PassoIniziale, the index of the first step: 0 after one added
// step, 1 after two. So this follows the steps really added, not the SpigoloAutomatico switch.
Spigolo Picks(CGestoreComandi& g, CVistaComandi* v)
{
    Spigolo s;
    s.punto1 = P(g, 0);
    s.ente1 = E(g, 0);
    if (g.PassoIniziale >= 1) {
        s.punto2 = P(g, 1);
        s.ente2 = E(g, 1);
    } else {
        s.punto2 = s.punto1;
    }
    // Only the first pick gives the area; without a view it stays as constructed.
    if (v) s.area = v->AreaPick(s.punto1);
    return s;
}

// One pick with the automatic corner, two without.
ComportamentoComando Angolo(int primo, int secondo, std::function<bool(CGestoreComandi&, const Spigolo&)> operazione,
                            bool beep = true)
{
    ComportamentoComando c;
    // The switch fixes the number of steps here, and the operations read it again when they run,
    // so it has to stay the same in between.
    c.avvia = [primo, secondo](CGestoreComandi& g) {
        g.AggiungiPasso(PASSO_ENTE | primo);
        if (!g.SpigoloAutomatico) g.AggiungiPasso(PASSO_ENTE | secondo);
    };
    // Picks reads the steps after Ripeti, so this order relies on Ripeti leaving the given points
    // and entities in place.
    c.esegui = [operazione, beep](CGestoreComandi& g, CVistaComandi* v) {
        Ripeti(g);
        if (!operazione(g, Picks(g, v)) && beep) Beep(500, 100);
    };
    c.evidenzia = MostraPrimaScelta;
    return c;
}

bool Raccordo(CGestoreComandi& g, const Spigolo& s, int modo)
{
    return g.Documento->Raccorda(g.RaggioImpostato, modo, s.punto1, s.ente1, s.punto2, s.ente2, false,
                                 g.SpigoloAutomatico, g.TrimEnti, &s.area);
}

// The meaning of v1 and v2 depends on modo: two distances for modes 0 and 1, width and angle for
// mode 2. The caller has to pass the pair that belongs to its mode.
bool Smusso(CGestoreComandi& g, const Spigolo& s, double v1, double v2, int modo)
{
    return g.Documento->Smussa(v1, v2, modo, s.punto1, s.ente1, s.punto2, s.ente2, g.SpigoloAutomatico, g.TrimEnti,
                               &s.area);
}

// Labels and fields are paired by position. The fields point at the caller's own variables, so
// nothing is copied back here.
bool ChiediSmusso(CGestoreComandi& g, UINT titolo, UINT immagine, UINT etichetta1, UINT etichetta2, double& v1,
                  double& v2)
{
    const UINT etichette[2] = {etichetta1, etichetta2};
    double* campi[2] = {&v1, &v2};
    return ChiediForm(g, titolo, immagine, etichette, campi, 2);
}


void EtichettaRaggio(CGestoreComandi& g, CVistaComandi*, int, bool) { Etichetta(g, IDS_RAGGIO, g.RaggioImpostato); }

// "Piegatura": the base point and up to nine crossings of the fold line.
constexpr int PIEGATURA_CROCI = 9;

// The setting is in degrees and is converted only here, 90 to about 1.5708; SegnoPiegatura
// receives it unconverted.
CRetta LineaPiegatura(CPuntoXYZ base, double gradi)
{
    const ElementoGeometrico l = ElementoRetta(base.x, base.y, gradi * RADIANTI_PER_GRADO);
    return CRetta(l.yc, l.xc, l.raggio);
}

// The segments, arcs and circles the fold line crosses, and the crossing nearest the point.
int CrociPiegatura(CVantrelDoc* d, CRetta& linea, CPuntoXYZ vicino, CPuntoXYZ* croce, CEnte** ente)
{
    int conta = 0;
    double migliore = 1e300;
    for (CEnte* e = d->EnteSelezionato(true, 14, false, -1); e; e = d->EnteSelezionato(false, 14, false, -1)) {
        // These go in as the click and come back as the crossing, so they are set again for every
        // entity.
        double x = vicino.x, y = vicino.y;
        if (!linea.Interseca(&x, &y, e, 1)) continue;
        ++conta;
        const double distanza = std::hypot(x - vicino.x, y - vicino.y);
        if (distanza < migliore) {
            migliore = distanza;
            if (croce) *croce = CPuntoXYZ(x, y, 0);
            if (ente) *ente = e;
        }
    }
    return conta;
}

// The crossings taken so far, the base excluded (the step just given included).
int CrociPreseDopo(const CGestoreComandi& g, int indice) { return g.PassoIniziale - indice; }

// The click of the step refined to the nearest crossing; false (beep) when there is none or it
// repeats one taken. The raw click stays as the step's cursor point: it gives the mark's side.
bool PrendiCroce(CGestoreComandi& g, int indice, int& crociTotali)
{
    CVantrelDoc* d = g.Documento;
    CRetta linea = LineaPiegatura(P(g, 0), g.AngoloImpostato);
    CPuntoXYZ croce;
    CEnte* ente = nullptr;
    crociTotali = CrociPiegatura(d, linea, g.PuntiCursore[indice], &croce, &ente);
    bool presa = crociTotali > 0 && ente;
    // Earlier crossings lie at higher indices; the base, at PassoIniziale, is not compared. Points
    // up to 0.0002 apart count as the same, and when the nearest is already taken the next nearest
    // is not tried.
    for (int i = indice + 1; presa && i < g.PassoIniziale; ++i)
        if (std::hypot(g.PuntiPasso[i].x - croce.x, g.PuntiPasso[i].y - croce.y) <= 0.0002) presa = false;
    if (!presa) {
        Beep(500, 100);
        return false;
    }
    // Written only after both checks, so a refused click does not change the step's point or
    // entity.
    g.PuntiPasso[indice] = croce;
    g.EntiPasso[indice] = ente;
    return true;
}

// The marks of the crossings taken (steps above the index), in one undo step; the command starts over.
void InserisciPieghe(CGestoreComandi& g, int ultimo)
{
    CVantrelDoc* d = g.Documento;
    if (!d) return;
    // Comes while IndicePasso still marks the pending step, because the preview is built from the
    // steps above it.
    g.DisegnaAnteprima(nullptr, true, true);
    // An undo step is opened only if none is open, and passo remembers it: one opened elsewhere
    // must not be closed here.
    const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
    CQuadrotto area;
    // With ten steps and two crossings taken, PassoIniziale is 9 and ultimo 7, so the marks at 8
    // and 7 are made, in the order they were given.
    for (int i = g.PassoIniziale - 1; i >= ultimo; --i) {
        // The entity only widens the area to redraw; the mark is made without it too.
        if (g.EntiPasso[i]) area.Unisci(g.EntiPasso[i]->Estensione());
        d->SegnoPiegatura(P(g, 0), g.PuntiPasso[i], g.PuntiCursore[i], g.AltezzaImpostata, g.LarghezzaImpostata,
                          g.AngoloImpostato, g.DistMin);
    }
    if (passo && d->annulla.IsOpen()) d->annulla.Close();
    d->UpdateAllViews(nullptr, 1, area);
    g.IndicePasso = g.PassoIniziale;
}

} // namespace

void RegistraComandiSpigoli()
{
    constexpr int SEGMENTI_ARCHI = PASSO_IN_BLOCCHI | ENTE_SEGMENTO | ENTE_ARCO;
    auto chiediRaggio = [](CGestoreComandi& g) { return ChiediReale(g, IDS_RAGGIO, g.RaggioImpostato); };

    // Mode 0 becomes 32961 and mode 1 becomes 32962. modo is captured by value because the handler
    // runs after the loop has ended.
    for (const int modo : {0, 1}) {
        ComportamentoComando c = Angolo(PASSO_IN_BLOCCHI | 0xE, PASSO_IN_BLOCCHI | 0x1E,
                                        [modo](CGestoreComandi& g, const Spigolo& p) { return Raccordo(g, p, modo); });
        c.chiediValori = chiediRaggio;
        c.anteprima = EtichettaRaggio;
        RegistraComando(modo ? 32962 : 32961, c);
    }

    struct Smussi
    {
        int id, modo;
        UINT immagine;
    };
    // Both chamfers work on SmussoL1 and SmussoL2, so a pair entered in one also holds for the
    // other; only modo and the id separate them.
    for (const Smussi k : {Smussi{32963, 1, 0}, Smussi{32964, 0, 0}}) {
        ComportamentoComando c = Angolo(PASSO_IN_BLOCCHI | 0x16, PASSO_IN_BLOCCHI | 0x16, [k](CGestoreComandi& g, const Spigolo& p) {
            return Smusso(g, p, g.SmussoL1, g.SmussoL2, k.modo);
        });
        c.chiediValori = [k](CGestoreComandi& g) {
            return ChiediSmusso(g, IDS_DISTANZA_VERTICE, k.immagine, IDS_DISTANZA_PRIMO, IDS_DISTANZA_SECONDO, g.SmussoL1,
                                g.SmussoL2);
        };
        RegistraComando(k.id, c);
    }

    // Mode 2 takes width and angle. These are the settings the fold command uses too, so a change
    // in one shows in the other.
    ComportamentoComando c = Angolo(PASSO_IN_BLOCCHI | 0x12, PASSO_IN_BLOCCHI | 0x12, [](CGestoreComandi& g, const Spigolo& p) {
        return Smusso(g, p, g.LarghezzaImpostata, g.AngoloImpostato, 2);
    });
    c.chiediValori = [](CGestoreComandi& g) {
        return ChiediSmusso(g, IDS_SMUSSO, 0, IDS_LARGHEZZA, IDS_ANGOLO, g.LarghezzaImpostata, g.AngoloImpostato);
    };
    RegistraComando(33567, c);

    // The operations of the profiles that stand outside this library, through their hooks.
    c = Angolo(SEGMENTI_ARCHI, SEGMENTI_ARCHI, [](CGestoreComandi& g, const Spigolo& p) {
        return S().laccio && S().laccio(g.Documento, g.RaggioImpostato, p.punto1, p.ente1, p.punto2, p.ente2,
                                    g.SpigoloAutomatico, g.TrimEnti, p.area);
    });
    c.chiediValori = chiediRaggio;
    c.anteprima = EtichettaRaggio;
    RegistraComando(32960, c);

    // One flag chooses the setting, prompt, label and id, which have to agree: true goes with
    // DistanzaImpostata and 32965, false with RaggioImpostato and 32966.
    for (const bool lineare : {true, false}) {
        c = Angolo(SEGMENTI_ARCHI, SEGMENTI_ARCHI, [lineare](CGestoreComandi& g, const Spigolo& p) {
            return S().scarico && S().scarico(g.Documento, lineare ? g.DistanzaImpostata : g.RaggioImpostato, lineare,
                                          p.punto1, p.ente1, p.punto2, p.ente2, g.SpigoloAutomatico, g.TrimEnti, p.area);
        });
        if (lineare) {
            c.chiediValori = [](CGestoreComandi& g) { return ChiediReale(g, IDS_LUNGHEZZA, g.DistanzaImpostata); };
            c.anteprima = [](CGestoreComandi& g, CVistaComandi*, int, bool) {
                Etichetta(g, IDS_LUNGHEZZA, g.DistanzaImpostata);
            };
        } else {
            c.chiediValori = chiediRaggio;
            c.anteprima = EtichettaRaggio;
        }
        RegistraComando(lineare ? 32965 : 32966, c);
    }

    // The final false turns the beep off, so an unset hook or a refusal passes in silence.
    c = Angolo(PASSO_IN_BLOCCHI | ENTE_ARCO, PASSO_IN_BLOCCHI | ENTE_ARCO, [](CGestoreComandi& g, const Spigolo& p) {
        return S().rendiTangenti && S().rendiTangenti(g.Documento, p.punto1, p.ente1, p.punto2, p.ente2, g.SpigoloAutomatico,
                                                  g.TrimEnti, p.area);
    }, false);
    RegistraComando(32967, c);

    // "MakeUp": the profile of the pick repaired in its dialog; the chain's directions come back
    // when nothing replaced it.
    c = ConPassi({PASSO_ENTE | ENTE_SEGMENTO | ENTE_ARCO});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        CVantrelDoc* d = g.Documento;
        const int livello = g.SoloLivelloCorrente && d->livelloCorrente ? d->livelloCorrente->numero : -1;
        // Has to exist before the profile is built, since building it can turn entities. Declared
        // before profilo, it is destroyed after it, once the repair has run.
        MantieniVersi versi(d);
        CProfilo profilo;
        const bool fatto = d->CostruisciProfilo(E(g, 0), nullptr, nullptr, profilo, g.DistMin, livello,
                                                g.FiltroColore != 0, false, 0, false, true) &&
                           profilo.GetSize() > 0;
        // An empty profile counts as a failure, so MakeUpProfilo gets at least one member.
        if (!fatto) Beep(500, 100);
        else d->MakeUpProfilo(profilo, g.DistMin, g.AlfaMin);
        // The profile's members belong to the drawing.
        profilo.RemoveAll();
    };
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(33534, c);

    // The view's automatic fillets, at once.
    c = ComportamentoComando();
    c.avvia = [](CGestoreComandi& g) {
        // There are no steps here: if the manager has no view, the frame's active one is used, and
        // with no view or no hook nothing happens.
        CVistaComandi* v = g.Vista;
        if (!v && CorniceComandi().vistaAttiva) v = CorniceComandi().vistaAttiva();
        if (v && S().raccordiAutomatici) S().raccordiAutomatici(v, g.AlfaMin, g.AlfaMax, g.DistMin, g.DistMax, true);
    };
    c.immediato = true;
    RegistraComando(33535, c);

    // "Piegatura": depth, width and angle asked; a snapped base point, then crossings of the fold
    // line; all crossings taken, or End, inserts the marks.
    c = ComportamentoComando();
    c.chiediValori = [](CGestoreComandi& g) {
        const CString etichette[3] = {CString("H - ") + TraduciTesto("Altezza"), CString("L - ") + TraduciTesto("Larghezza"),
                                      CString("A - ") + TraduciTesto("Angolo")};
        // The dialog works on copies. Cancelling returns before they are written back, so the
        // three settings change together or not at all.
        double valori[3] = {g.AltezzaImpostata, g.LarghezzaImpostata, g.AngoloImpostato};
        CDescrizioneFinestra dialogo;
        if (!dialogo.Chiedi(TraduciTesto("Piegatura"), static_cast<DWORD>(g.Comando), 0, etichette, valori, 3, ""))
            return false;
        g.AltezzaImpostata = valori[0];
        g.LarghezzaImpostata = valori[1];
        g.AngoloImpostato = valori[2];
        return true;
    };
    c.avvia = [](CGestoreComandi& g) {
        g.AggiungiPasso(PASSO_PUNTO);
        for (int i = 0; i < PIEGATURA_CROCI; ++i) g.AggiungiPasso(PASSO_PUNTO_LIBERO);
    };
    c.passoDato = [](CGestoreComandi& g, CVistaComandi*) {
        // The index has already moved on, so the step just given is one above it. With ten steps
        // the base arrives with IndicePasso 8 and indice 9, the first crossing with 7 and 8.
        const int indice = g.IndicePasso + 1;
        if (indice >= g.PassoIniziale) return; // the base point
        int totali = 0;
        if (!PrendiCroce(g, indice, totali)) {
            // Goes back to the refused step, so the same crossing is asked again.
            g.IndicePasso = indice;
            return;
        }
        // Ends by itself once as many crossings are taken as entities were counted: with
        // PassoIniziale 9 and indice 7 two are taken, enough for a total of 2.
        if (CrociPreseDopo(g, indice) >= totali) InserisciPieghe(g, indice);
    };
    // Handles the ninth crossing, at index 0. No step is left after it, so the marks go in
    // whatever the total is.
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        int totali = 0;
        if (!PrendiCroce(g, 0, totali)) {
            g.IndicePasso = 0;
            return;
        }
        InserisciPieghe(g, 0);
    };
    c.tasto = [](CGestoreComandi& g, CVistaComandi*) {
        // After the base alone IndicePasso equals PassoIniziale - 1, and there is no crossing to
        // insert.
        if (!g.Documento || g.IndicePasso >= g.PassoIniziale - 1) {
            Beep(500, 100);
            return;
        }
        // The pending step holds no crossing yet; the last one taken is one above it.
        InserisciPieghe(g, g.IndicePasso + 1);
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (!disegna || Dati(g, i) < 1) return;
        CRetta linea = LineaPiegatura(P(g, 0), g.AngoloImpostato);
        MostraProvvisorio(v, linea);
        // The engine marks the base point itself: a second cross would undo it.
        for (int k = g.PassoIniziale - 1; k > i; --k) v->DisegnaCroce(g.PuntiPasso[k]);
    };
    RegistraComando(33740, c);
}

} // namespace catalogo
