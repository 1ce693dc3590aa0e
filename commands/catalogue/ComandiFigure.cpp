// The macro figure commands: rectangles, the bounding rectangle, triangle, "cappello da prete",
// regular polygon, ellipsoid, ellipses, slots and rings, and the slab outline rectangle.
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "blocks/CBlocco.h"
#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "document/CLivello.h"
#include "entities/CSegmento.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CWinApp.h"

namespace catalogo {

namespace {

// Turns the points, entity and typed values gathered by a command into new entities, either added
// to the document or drawn as a passing preview. Simple figures are described by a Figura, from
// which RegistraFigura makes the start, execute and preview callbacks; both execution and preview
// send a FiguraRichiesta to the creaFigura hook. The hook fills a list of raw pointers, which must
// then be handed on or deleted. Registration order matters, because later steps look up a command
// already registered, change its callbacks and register it again. Ellipses, the slab rectangle and
// the rectangle around a profile have execution code of their own.
constexpr COLORREF GIALLO_LASTRA = RGB(255, 255, 0);
constexpr UINT IDS_QUADROTTO_SELEZIONE = 62936;
constexpr UINT IDS_SMUSSO_FIGURA = 61545;
// A full turn in radians (2π), passed to the ellipse builders as it is, without going through Rad.
constexpr double GIRO = 6.283185307179586;

using Valori = std::function<std::vector<double>(CGestoreComandi&)>;

// The builder's entities for the request; empty when it refuses or is missing.
bool Costruisci(const char* nome, const FiguraRichiesta& r, CArrayEnti& figura)
{
    // The hook is tested before it is called, so a missing one counts as a refusal, and so does a
    // builder that reports success but leaves the list empty. After false the list may still hold
    // entities, which is why callers run Libera on that path too.
    return S().creaFigura && S().creaFigura(nome, r, figura) && figura.GetSize() > 0;
}

// Only for entities that nobody else has taken over. After a hand-over the list must be emptied
// with RemoveAll alone, and then a later Libera finds nothing to delete.
void Libera(CArrayEnti& figura)
{
    for (INT_PTR i = 0; i < figura.GetSize(); ++i) delete figura[i];
    figura.RemoveAll();
}

// Each entity added to the current layer and shown at once; the list is emptied.
void AggiungiFigura(CVantrelDoc* d, CArrayEnti& figura)
{
    // A refused add frees the entity.
    for (INT_PTR i = 0; i < figura.GetSize(); ++i)
        if (d->AggiungiEnte(figura[i])) d->UpdateAllViews(nullptr, -1, figura[i]);
    // Pointers are dropped without delete: accepted entities now belong to the document and
    // refused ones are already freed.
    figura.RemoveAll();
}

// The preview entities live for this one drawing only. They are deleted straight after being
// shown, so the list comes back empty and the caller has nothing left to free.
void MostraFigura(CVistaComandi* v, CArrayEnti& figura)
{
    for (INT_PTR i = 0; i < figura.GetSize(); ++i) MostraProvvisorio(v, *figura[i]);
    Libera(figura);
}

// A figure command: the steps, the builder and the values the request carries.
struct Figura
{
    int id;
    std::vector<int> passi;
    // Kept as a bare pointer and copied into the stored callbacks, so it must point to text that
    // outlives them, such as a string literal.
    const char* costruttore;
    // Read again for each request, so a preview follows the current settings. The order of the
    // numbers is a contract with the builder, which receives them by position. May be empty when
    // the figure needs only its points.
    Valori valori;
    // Shown at the cursor from the start (otherwise once the first point is given).
    bool dallInizio;
};

// Fills the points not yet given with the cursor position, so that a half-finished command can
// already be previewed. With no data given p1 and p2 are both the cursor; with one, p1 is the
// stored point and p2 follows the cursor.
FiguraRichiesta Richiesta(CGestoreComandi& g, const Figura& f, int indice)
{
    FiguraRichiesta r;
    const int dati = Dati(g, indice);
    const CPuntoXYZ cursore = g.PuntiPasso[indice];
    r.p1 = dati >= 1 ? P(g, 0) : cursore;
    r.p2 = dati >= 2 ? P(g, 1) : cursore;
    // The entity is read only when the step at PassoIniziale is an entity step and something has
    // been given for it; otherwise r.ente keeps its default.
    if (dati >= 1 && (g.Passi[g.PassoIniziale] & PASSO_TIPO) == PASSO_ENTE) r.ente = E(g, 0);
    if (f.valori) r.valori = f.valori(g);
    return r;
}

// The angle of the chord of the width on the outer circle; false when the width does not fit
// (wider than the outer diameter, or no circle): no real angle.
bool AngoloCorona(CGestoreComandi& g)
{
    const double meta = g.LarghezzaImpostata / 2;
    // Written as negated comparisons so that a NaN radius or width is refused as well. The test
    // also keeps the argument of asin within -1 and 1.
    if (!(g.RaggioCentrale > 0) || !(std::fabs(meta) <= g.RaggioCentrale)) return false;
    // Half the chord over the radius is the sine of half the angle. With radius 100 and width 100,
    // asin(0.5) is 30 degrees, doubled to 60, so AngoloA = 15 gives AngoloB = 75. A negative width
    // puts AngoloB below AngoloA. The result is stored in degrees, like AngoloA.
    g.AngoloB = g.AngoloA + 2 * std::asin(meta / g.RaggioCentrale) * GRADI_PER_RADIANTE;
    return true;
}

void RegistraFigura(const Figura& f)
{
    ComportamentoComando c;
    const std::vector<int> passi = f.passi;
    c.avvia = [passi](CGestoreComandi& g) {
        for (int p : passi) g.AggiungiPasso(p);
    };
    // The Figura is captured by value, since the callback runs long after the registering call has
    // returned.
    c.esegui = [f](CGestoreComandi& g, CVistaComandi*) {
        // Must come before Richiesta, whose value function reads the AngoloB worked out here. A
        // width that does not fit refuses the command before anything is built.
        if (f.id == 34033 && !AngoloCorona(g)) {
            Rifiuta(g);
            return;
        }
        CArrayEnti figura;
        FiguraRichiesta r = Richiesta(g, f, 0);
        // At execution the points come from the steps themselves, replacing whatever Richiesta
        // chose between stored point and cursor.
        r.p1 = P(g, 0);
        if (g.PassoIniziale >= 1) r.p2 = P(g, 1);
        if (!Costruisci(f.costruttore, r, figura)) {
            Libera(figura);
            Rifiuta(g);
            return;
        }
        AggiungiFigura(g.Documento, figura);
        Ripeti(g);
    };
    c.anteprima = [f](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        // The labels are set before the early returns below, so they are refreshed even on calls
        // that draw nothing.
        if (f.id == 32994) Etichetta(g, IDS_RAGGIO, g.RaggioImpostato);
        if (f.id == 32995) Etichetta(g, IDS_SMUSSO_FIGURA, g.DistanzaImpostata);
        // Draws for index 0 only. Figures without dallInizio also wait for the first datum,
        // because until then both of their points would be the cursor.
        if (i != 0 || !disegna || (!f.dallInizio && Dati(g, i) < 1)) return;
        if (f.id == 34033 && !AngoloCorona(g)) return;
        CArrayEnti figura;
        if (Costruisci(f.costruttore, Richiesta(g, f, i), figura)) MostraFigura(v, figura);
        else Libera(figura);
    };
    if (f.id == 32996) c.evidenzia = MostraPrimaScelta;
    RegistraComando(f.id, c);
}

// Key of a point for matching segment ends.
std::pair<long long, long long> ChiavePunto(CPuntoXYZ p)
{
    // Rounds to a grid of 0.0001 so that ends differing by floating-point noise compare equal: x =
    // 12.34567 and x = 12.34571 both give 123457. Z is left out, so the matching is purely in
    // plan.
    return {std::llround(p.x * 10000), std::llround(p.y * 10000)};
}

// The second condition rejects segments of zero length, which are therefore neither horizontal nor
// vertical. The 1e-9 tolerance is much tighter than the grid of ChiavePunto, so a slightly tilted
// side is not accepted.
bool Orizzontale(const CPuntoXYZ& a, const CPuntoXYZ& b) { return std::fabs(a.y - b.y) < 1e-9 && std::fabs(a.x - b.x) > 1e-9; }
bool Verticale(const CPuntoXYZ& a, const CPuntoXYZ& b) { return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) > 1e-9; }

// Whether the four segments close an axis-parallel rectangle, two horizontal and two vertical
// sides meeting end to end.
bool Rettangolo4(const std::vector<CEnte*>& lati)
{
    if (lati.size() != 4) return false;
    std::map<std::pair<long long, long long>, int> estremi;
    int orizzontali = 0, verticali = 0;
    for (CEnte* e : lati) {
        CPuntoXYZ a, b;
        if (!e || e->Tipo() != ENTE_SEGMENTO || !e->PuntoIniziale(a) || !e->PuntoFinale(b)) return false;
        if (Orizzontale(a, b)) ++orizzontali;
        else if (Verticale(a, b)) ++verticali;
        else return false;
        ++estremi[ChiavePunto(a)];
        ++estremi[ChiavePunto(b)];
    }
    // Eight segment ends have to fall on four distinct corners, two on each. For a 40 by 20
    // rectangle at the origin the keys are (0,0), (400000,0), (400000,200000) and (0,200000), each
    // counted twice. A gap at one corner gives five keys and fails.
    if (orizzontali != 2 || verticali != 2 || estremi.size() != 4) return false;
    for (auto& [chiave, n] : estremi)
        if (n != 2) return false;
    return true;
}

// The outline an earlier slab rectangle left on layer 0: a block "Min" of four segments closing
// a rectangle, or four yellow segments closing one. Other yellow entities of layer 0 and other
// blocks named "Min" stay. Answers how many entities went.
int RimuoviContornoLastra(CVantrelDoc* d)
{
    CLivello* l = d->TrovaLivello(0);
    if (!l) return 0;
    std::vector<CEnte*> gialli;
    std::vector<CEnte*> via;
    for (INT_PTR i = 0; i < l->enti.GetSize(); ++i) {
        CEnte* e = l->enti[i];
        // Entities marked as deleted can still be in the layer's list and must not be matched or
        // removed a second time.
        if (!e || e->Cancellato()) continue;
        // A block named "Min" whose members are no rectangle stops at this branch and is kept.
        // Matching blocks are taken whole, whatever the colour of their sides.
        if (auto* b = dynamic_cast<CBlocco*>(e); b && b->nome == "Min") {
            std::vector<CEnte*> membri;
            for (INT_PTR j = 0; j < b->enti.GetSize(); ++j) membri.push_back(b->enti[j]);
            if (Rettangolo4(membri)) via.push_back(e);
        } else if (e->Tipo() == ENTE_SEGMENTO && e->Colore() == GIALLO_LASTRA) {
            gialli.push_back(e);
        }
    }
    // Yellow segments grouped by the rectangle they would close: from each horizontal side, the
    // sides through its ends.
    std::multimap<std::pair<long long, long long>, CEnte*> perEstremo;
    for (CEnte* e : gialli) {
        CPuntoXYZ a, b;
        e->PuntoIniziale(a);
        e->PuntoFinale(b);
        perEstremo.emplace(ChiavePunto(a), e);
        perEstremo.emplace(ChiavePunto(b), e);
    }
    // Segments already assigned to a rectangle. Testing against this list keeps a segment shared
    // by two candidate outlines from being collected, and later deleted, twice.
    std::vector<CEnte*> presi;
    auto preso = [&](CEnte* e) { return std::find(presi.begin(), presi.end(), e) != presi.end(); };
    // Gives the end opposite to p, whichever way the segment was drawn. The comparison uses the
    // same rounded keys as the map, so an end found through the map is also recognised here.
    auto altroEstremo = [](CEnte* e, CPuntoXYZ p) {
        CPuntoXYZ a, b;
        e->PuntoIniziale(a);
        e->PuntoFinale(b);
        return ChiavePunto(a) == ChiavePunto(p) ? b : a;
    };
    for (CEnte* base : gialli) {
        CPuntoXYZ a, b;
        base->PuntoIniziale(a);
        base->PuntoFinale(b);
        // Starting from horizontal sides is enough, since an accepted rectangle has two of them.
        // Once one has led to a match, the opposite one is skipped because it is already taken.
        if (preso(base) || !Orizzontale(a, b)) continue;
        // A vertical from a, a horizontal from its end, a vertical back to b.
        auto [da, a_] = perEstremo.equal_range(ChiavePunto(a));
        // The walk goes from a along three further sides and has to end at b. Direction is not
        // tested on the way: lato1 may be any yellow segment touching a, and Rettangolo4 throws
        // out closed chains of the wrong shape.
        for (auto it = da; it != a_; ++it) {
            CEnte* lato1 = it->second;
            if (lato1 == base || preso(lato1)) continue;
            const CPuntoXYZ c = altroEstremo(lato1, a);
            auto [db, b_] = perEstremo.equal_range(ChiavePunto(c));
            for (auto jt = db; jt != b_; ++jt) {
                CEnte* lato2 = jt->second;
                if (lato2 == lato1 || lato2 == base || preso(lato2)) continue;
                const CPuntoXYZ e4 = altroEstremo(lato2, c);
                auto [dc, c_] = perEstremo.equal_range(ChiavePunto(e4));
                for (auto kt = dc; kt != c_; ++kt) {
                    CEnte* lato3 = kt->second;
                    if (lato3 == lato2 || lato3 == lato1 || lato3 == base || preso(lato3)) continue;
                    if (ChiavePunto(altroEstremo(lato3, e4)) != ChiavePunto(b)) continue;
                    if (!Rettangolo4({base, lato1, lato2, lato3})) continue;
                    for (CEnte* x : {base, lato1, lato2, lato3}) presi.push_back(x);
                    // Leaves all three loops at once, so that each base side yields at most one
                    // rectangle.
                    goto trovato;
                }
            }
        }
    trovato:;
    }
    via.insert(via.end(), presi.begin(), presi.end());
    CQuadrotto area;
    for (CEnte* e : via) {
        // The extent is read before the entity is eliminated, and the united area then serves for
        // one redraw of everything that went. Removal waits until the search is over, because the
        // search works on these same pointers.
        area.Unisci(e->Estensione());
        d->EliminaEnte(e);
    }
    if (!via.empty()) d->UpdateAllViews(nullptr, 1, area);
    // A block counts as one and a loose outline as four.
    return static_cast<int>(via.size());
}

// "Rettangolo" for the slab: the earlier outline removed, the new one on layer 0 (a block "Min"
// in full-edit mode 1, yellow segments otherwise); the current layer stays.
void RettangoloLastra(CGestoreComandi& g, bool pienoEdit)
{
    CVantrelDoc* d = g.Documento;
    Ripeti(g);
    RimuoviContornoLastra(d);
    CLivello* corrente = d->livelloCorrente;
    CLivello* zero = d->TrovaLivello(0);
    // Leaves before the current layer is switched, so nothing has to be restored on this path.
    if (!zero) return;
    // AggiungiEnte works on the current layer, so layer 0 is made current for the duration. Every
    // path from here on must reach the line that puts the former layer back; a return added in
    // between would leave the user on layer 0.
    d->livelloCorrente = zero;
    FiguraRichiesta r;
    r.p1 = P(g, 0);
    r.p2 = P(g, 1);
    CArrayEnti figura;
    if (Costruisci("CreaRettangolo", r, figura)) {
        CQuadrotto area;
        // Measured while the list still owns the entities, since a refused add further down frees
        // them.
        for (INT_PTR i = 0; i < figura.GetSize(); ++i) area.Unisci(figura[i]->Estensione());
        if (pienoEdit) {
            // The block's base point is the centre of the rectangle: corners (0,0) and (40,20)
            // give (20,10). The name "Min" is what RimuoviContornoLastra looks for next time, so
            // the two must change together.
            auto blocco = std::make_unique<CBlocco>("Min", (area.xmin + area.xmax) / 2, (area.ymin + area.ymax) / 2);
            for (INT_PTR i = 0; i < figura.GetSize(); ++i) blocco->AggiungiEnte(figura[i]);
            // The sides now belong to the block. Without emptying the list, the Libera at the end
            // would delete them under it.
            figura.RemoveAll();
            blocco->Ricalcola();
            d->AggiungiEnteAlNumero(blocco.release(), 0, true);
        } else {
            for (INT_PTR i = 0; i < figura.GetSize(); ++i)
                if (d->AggiungiEnte(figura[i])) figura[i]->ImpostaColore(GIALLO_LASTRA);
            figura.RemoveAll();
        }
        d->UpdateAllViews(nullptr, 1, area);
    }
    Libera(figura);
    d->livelloCorrente = corrente;
}

// Labels and fields are paired by position, and the number of rows is taken from campi alone, so
// both lists must have the same length. They are copied into vectors because ChiediForm is given
// plain arrays.
bool ChiediFigura(CGestoreComandi& g, UINT titolo, UINT immagine, std::initializer_list<UINT> etichette,
                  std::initializer_list<double*> campi)
{
    std::vector<UINT> id(etichette);
    std::vector<double*> c(campi);
    return ChiediForm(g, titolo, immagine, id.data(), c.data(), static_cast<int>(c.size()));
}

double Rad(double gradi) { return gradi * RADIANTI_PER_GRADO; }

// The ellipse by "TipoEllisse": the builder's name, none for a value it does not know.
const char* CostruttoreEllisse(int tipo)
{
    switch (tipo) {
    case 0: return "CreaEllisse";
    case 1: return "CreaEllisseArchi";
    case 2: return "CreaEllisseCurva";
    default: return nullptr;
    }
}

} // namespace

void RegistraComandiFigure()
{
    const int punto = PASSO_PUNTO;
    RegistraFigura({32992, {punto, punto}, "CreaRettangolo", nullptr, false});
    {
        ComportamentoComando c = *TrovaComando(32992);
        // The ordinary execution is copied out before c.esegui is replaced, so the new callback
        // can still fall back on it. Only execution changes; the preview stays the generic one.
        auto normale = c.esegui;
        c.esegui = [normale](CGestoreComandi& g, CVistaComandi* v) {
            const bool pienoEdit = S().modoPienoEdit && S().modoPienoEdit() == 1;
            const int barra = S().toolbarSchedaCorrente ? S().toolbarSchedaCorrente() : 0;
            // Full-edit mode wins over the toolbar: mode 1 with toolbar 911 gives the block, while
            // another mode with 911 gives yellow segments. If both hooks are missing the ordinary
            // rectangle is drawn.
            if (pienoEdit || barra == 911 || barra == 918) RettangoloLastra(g, pienoEdit);
            else normale(g, v);
        };
        RegistraComando(32992, c);
    }
    RegistraFigura({32994, {punto, punto}, "CreaRettangoloRaccordato",
                    [](CGestoreComandi& g) { return std::vector<double>{g.RaggioImpostato}; }, false});
    RegistraFigura({32995, {punto, punto}, "CreaRettangoloSmussato",
                    [](CGestoreComandi& g) { return std::vector<double>{g.DistanzaImpostata}; }, false});
    RegistraFigura({32996, {PASSO_ENTE | ENTE_SEGMENTO, punto}, "CreaTriangolo",
                    [](CGestoreComandi& g) { return std::vector<double>{g.LatoA, g.LatoB}; }, false});
    RegistraFigura({32997, {punto, punto}, "CreaCappelloDaPrete",
                    [](CGestoreComandi& g) {
                        // Angles are kept in degrees in the command manager, as the user typed
                        // them, and converted to radians only when the request is filled. The same
                        // holds for the figures below.
                        return std::vector<double>{g.RaggioPrimo, Rad(g.DirezionePartenza), g.RaggioCentrale,
                                                   g.RaggioUltimo, Rad(g.DirezioneArrivo)};
                    },
                    false});
    RegistraFigura({32998, {punto}, "CreaPoligonoRegolare",
                    [](CGestoreComandi& g) {
                        return std::vector<double>{g.LarghezzaImpostata, static_cast<double>(g.QuantitaImpostata),
                                                   Rad(g.AngoloImpostato)};
                    },
                    true});
    RegistraFigura({33000, {punto}, "CreaEllissoide",
                    [](CGestoreComandi& g) {
                        return std::vector<double>{g.LatoX, g.LatoY, g.RaggioImpostato, Rad(g.AngoloImpostato)};
                    },
                    true});
    RegistraFigura({33003, {punto}, "CreaAsola",
                    [](CGestoreComandi& g) { return std::vector<double>{g.LatoX, g.LatoY, Rad(g.AngoloImpostato)}; },
                    true});
    RegistraFigura({33004, {punto}, "CreaAsolaCircolare",
                    [](CGestoreComandi& g) {
                        return std::vector<double>{g.RaggioImpostato, g.LarghezzaImpostata, Rad(g.AngoloImpostato),
                                                   Rad(g.AmpiezzaImpostata)};
                    },
                    true});
    // Both commands use the same builder and values. They differ in where AngoloB comes from:
    // typed for 34029, derived from the width by AngoloCorona for 34033.
    for (int id : {34029, 34033})
        RegistraFigura({id, {punto}, "CreaCoronaCircolare",
                        [](CGestoreComandi& g) {
                            return std::vector<double>{g.RaggioPrimo, g.RaggioCentrale, Rad(g.AngoloA), Rad(g.AngoloB)};
                        },
                        true});

    // The values asked at the start.
    auto conValori = [](int id, std::function<bool(CGestoreComandi&)> chiedi) {
        // The lookup result is dereferenced unchecked, so the id must have been registered above.
        // The copy keeps the execute and preview callbacks and gains only the question.
        ComportamentoComando c = *TrovaComando(id);
        c.chiediValori = std::move(chiedi);
        RegistraComando(id, c);
    };
    conValori(32994, [](CGestoreComandi& g) { return ChiediReale(g, IDS_RAGGIO, g.RaggioImpostato); });
    conValori(32995, [](CGestoreComandi& g) { return ChiediReale(g, IDS_DISTANZA, g.DistanzaImpostata); });
    conValori(32996, [](CGestoreComandi& g) { return ChiediFigura(g, 62709, 410, {62707, 62708}, {&g.LatoA, &g.LatoB}); });
    conValori(32997, [](CGestoreComandi& g) {
        return ChiediFigura(g, 62716, 417, {62711, 62712, 62713, 62714, 62715},
                            {&g.RaggioPrimo, &g.DirezionePartenza, &g.RaggioCentrale, &g.RaggioUltimo,
                             &g.DirezioneArrivo});
    });
    conValori(32998, [](CGestoreComandi& g) {
        // The form edits doubles, so the whole-number quantity passes through a local. It is
        // rounded back only after the form is confirmed, and a cancelled form leaves
        // QuantitaImpostata as it was.
        double quante = g.QuantitaImpostata;
        if (!ChiediFigura(g, 62710, 416, {61638, IDS_QUANTITA, IDS_ANGOLO},
                          {&g.LarghezzaImpostata, &quante, &g.AngoloImpostato}))
            return false;
        g.QuantitaImpostata = Arrotonda(quante);
        return true;
    });
    conValori(33000, [](CGestoreComandi& g) {
        return ChiediFigura(g, 61609, 294, {61605, 61606, IDS_RAGGIO, IDS_ANGOLO},
                            {&g.LatoX, &g.LatoY, &g.RaggioImpostato, &g.AngoloImpostato});
    });
    conValori(33003, [](CGestoreComandi& g) {
        return ChiediFigura(g, 61607, 293, {61605, 61606, IDS_ANGOLO}, {&g.LatoX, &g.LatoY, &g.AngoloImpostato});
    });
    conValori(33004, [](CGestoreComandi& g) {
        // The order here is that of the form rows, not of the builder's values, which start with
        // the radius. Either may be rearranged without the other, as long as each label stays with
        // its field.
        return ChiediFigura(g, 61640, 350, {IDS_ANGOLO, IDS_RAGGIO, 61638, 61639},
                            {&g.AngoloImpostato, &g.RaggioImpostato, &g.LarghezzaImpostata, &g.AmpiezzaImpostata});
    });
    conValori(34029, [](CGestoreComandi& g) {
        return ChiediFigura(g, 62958, 1062, {62954, 62955, 61599, 61600},
                            {&g.RaggioPrimo, &g.RaggioCentrale, &g.AngoloA, &g.AngoloB});
    });
    conValori(34033, [](CGestoreComandi& g) {
        return ChiediFigura(g, 62958, 1063, {62954, 62955, 61599, 62957},
                            {&g.RaggioPrimo, &g.RaggioCentrale, &g.AngoloA, &g.LarghezzaImpostata});
    });

    // The ellipses: by the profile value at the execution; the preview always with four arcs.
    auto ellisse = [](CGestoreComandi& g, CPuntoXYZ centro, double x, double y, double rotazione, double da, double a,
                      int tipo, CArrayEnti& figura) {
        // A type unknown to CostruttoreEllisse, say 3, gives no name and so a refusal at
        // execution. The preview passes 0 and still draws.
        const char* nome = tipo == 0 ? "CreaEllisse" : CostruttoreEllisse(tipo);
        if (!nome) return false;
        FiguraRichiesta r;
        r.p1 = centro;
        // Each builder has its own layout: the start and end angles stand fourth and fifth for
        // type 0, fifth and sixth for type 1, seventh and eighth for type 2. Angles must arrive
        // here already in radians.
        if (tipo == 0) r.valori = {x, y, rotazione, da, a, static_cast<double>(g.ArchiEllisse)};
        else if (tipo == 1) r.valori = {x, y, rotazione, g.AlfaMin, da, a};
        else r.valori = {x, y, rotazione, 0.01, g.AlfaMin, 2, da, a, static_cast<double>(g.NumDivisioni)};
        return Costruisci(nome, r, figura);
    };
    // Read at each execution, so a changed setting takes effect without registering the commands
    // again. A missing application object or a missing entry both give type 0.
    auto tipoEllisse = [] { return AfxGetApp() ? static_cast<int>(AfxGetApp()->GetProfileInt("", "TipoEllisse", 0)) : 0; };
    ComportamentoComando c = ConPassi({punto});
    c.chiediValori = [](CGestoreComandi& g) {
        return ChiediFigura(g, 61608, 295, {61605, 61606, IDS_ANGOLO, 62806, 62807},
                            {&g.LatoX, &g.LatoY, &g.AngoloImpostato, &g.AngoloA, &g.AngoloB});
    };
    c.esegui = [ellisse, tipoEllisse](CGestoreComandi& g, CVistaComandi*) {
        CArrayEnti figura;
        if (!ellisse(g, P(g, 0), g.LatoX, g.LatoY, Rad(g.AngoloImpostato), Rad(g.AngoloA), Rad(g.AngoloB),
                     tipoEllisse(), figura)) {
            Libera(figura);
            Rifiuta(g);
            return;
        }
        AggiungiFigura(g.Documento, figura);
        Ripeti(g);
    };
    c.anteprima = [ellisse](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        CArrayEnti figura;
        if (i == 0 && disegna &&
            ellisse(g, g.PuntiPasso[i], g.LatoX, g.LatoY, Rad(g.AngoloImpostato), Rad(g.AngoloA), Rad(g.AngoloB), 0,
                    figura))
            MostraFigura(v, figura);
        // Also reached after a successful drawing, when MostraFigura has already emptied the list;
        // its real work is freeing what a refused build left behind.
        Libera(figura);
    };
    RegistraComando(33001, c);

    // The whole object is replaced, so the value form of the previous command is not carried over;
    // this ellipse takes its size from two points alone.
    c = ConPassi({punto, punto});
    auto scatola = [ellisse](CGestoreComandi& g, CPuntoXYZ a, CPuntoXYZ b, int tipo, CArrayEnti& figura) {
        // The ellipse fills the box between two opposite corners, in whichever order they are
        // given. Corners (40,0) and (0,20) give centre (20,10) and sizes 40 and 20; the height
        // comes from the first corner.
        const CPuntoXYZ centro((a.x + b.x) / 2, (a.y + b.y) / 2, a.z);
        return ellisse(g, centro, std::fabs(a.x - b.x), std::fabs(a.y - b.y), 0, 0, GIRO, tipo, figura);
    };
    c.esegui = [scatola, tipoEllisse](CGestoreComandi& g, CVistaComandi*) {
        CArrayEnti figura;
        if (!scatola(g, P(g, 0), P(g, 1), tipoEllisse(), figura)) {
            Libera(figura);
            Rifiuta(g);
            return;
        }
        AggiungiFigura(g.Documento, figura);
        Ripeti(g);
    };
    c.anteprima = [scatola](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        CArrayEnti figura;
        if (i == 0 && disegna && scatola(g, P(g, 0), g.PuntiPasso[i], 0, figura)) MostraFigura(v, figura);
        Libera(figura);
    };
    RegistraComando(33002, c);

    // "Quadrotto": the selection's rectangle on Yes, then the rectangle around a picked profile.
    c = ConPassi({PASSO_ENTE | 0xFFF});
    c.chiediValori = [](CGestoreComandi& g) {
        if (!ChiediReale(g, IDS_DISTANZA, g.DistanzaImpostata)) return false;
        CVantrelDoc* d = g.Documento ? g.Documento : (g.Vista ? g.Vista->GetDocument() : nullptr);
        if (d && d->contaSelezionati > 0 && S().creaQuadrotto &&
            MessaggioDaId(IDS_QUADROTTO_SELEZIONE, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            // An undo step is opened only if none is open, and passo remembers that it was opened
            // here, so a step belonging to a caller is never closed. The second IsOpen test covers
            // a step that was ended in the meantime.
            const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
            S().creaQuadrotto(d, nullptr, CPuntoXYZ(), 2 * g.DistanzaImpostata, 0, true, 0);
            if (passo && d->annulla.IsOpen()) d->annulla.Close();
        }
        // The selection's rectangle is an extra: whether it was made, declined or not offered, the
        // command goes on to ask for a profile. Only cancelling the distance stops it.
        return true;
    };
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        // Both calls pass twice the typed distance. Here the picked entity and point replace the
        // selection, and a missing hook or a refusal is answered with a short beep.
        if (!S().creaQuadrotto ||
            !S().creaQuadrotto(g.Documento, E(g, 0), P(g, 0), 2 * g.DistanzaImpostata, g.DistMin, false, 0))
            Beep(500, 100);
    };
    RegistraComando(32993, c);
}

} // namespace catalogo
