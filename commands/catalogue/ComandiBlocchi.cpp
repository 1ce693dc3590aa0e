// The block and arrangement commands.
#include <memory>
#include <vector>

#include "blocks/CBlocco.h"
#include "commands/ServiziCornice.h"
#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "document/CLivello.h"
#include "entities/CSegmento.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "profiles/CProfilo.h"

namespace catalogo {

namespace {

constexpr int ID_CREA_BLOCCO = 33320, ID_ESPLODE_BLOCCO = 33321, ID_PIVOT = 33322, ID_AGGIUNGI_ENTE = 33326,
              ID_DISPOSIZIONE_LINEA = 33327, ID_DISPOSIZIONE_ENTE = 33328, ID_DISPOSIZIONE_CHIUSO = 33329,
              ID_DISPOSIZIONE_APERTO = 33330, ID_MODIFICA_DISPOSIZIONE = 33331;
constexpr UINT IDS_DIVIDO_SELEZIONATI = 62721, IDS_PIVOT_AGGIORNAMENTO = 62779, IDS_AGGIUNGO_SELEZIONATI = 62808;
constexpr int PICK_BLOCCO = PASSO_ENTE | PASSO_IN_BLOCCHI | ENTE_BLOCCO;

// The engine's document comes first, then that of its view, then that of the active view. The
// result can be null, since the immediate commands may run with no drawing open.
CVantrelDoc* DocumentoBlocchi(CGestoreComandi& g)
{
    if (g.Documento) return g.Documento;
    CVistaComandi* v = g.Vista;
    if (!v && CorniceComandi().vistaAttiva) v = CorniceComandi().vistaAttiva();
    return v ? v->GetDocument() : nullptr;
}

// A bulk action in its own undo step (none when one is open already).
template <class F> void InUnPasso(CVantrelDoc* d, F azione)
{
    // When a step is already open, or a new one cannot be opened, the action still runs. Only a
    // step opened here is closed here.
    const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
    azione();
    if (passo && d->annulla.IsOpen()) d->annulla.Close();
}

// Collects the selection before anything is changed, so joining or exploding entities cannot
// disturb the walk through it.
std::vector<CEnte*> SelezionatiBlocchi(CVantrelDoc* d, int maschera)
{
    std::vector<CEnte*> r;
    for (CEnte* e = d->EnteSelezionato(true, maschera, true, -1); e; e = d->EnteSelezionato(false, maschera, true, -1))
        r.push_back(e);
    return r;
}

// Whether the pick lies nearer the entity's start: then the path runs the other way.
bool PiuVicinoAllInizio(CEnte* e, CPuntoXYZ scelto)
{
    CPuntoXYZ inizio, fine;
    // An entity without both ends gives false, so its direction is kept. Equal distances give
    // false too.
    if (!e || !e->PuntoIniziale(inizio) || !e->PuntoFinale(fine)) return false;
    return inizio.DistanzaPiana(scelto) < fine.DistanzaPiana(scelto);
}

// A temporary path that owns its members (copies), freed with it.
struct PercorsoDisposizione
{
    CProfilo profilo;
    ~PercorsoDisposizione()
    {
        for (INT_PTR i = 0; i < profilo.GetSize(); ++i) delete profilo[i];
        // The profile is emptied after the deletes, so its own destructor does not find dangling
        // pointers.
        profilo.RemoveAll();
    }
    bool Aggiungi(CEnte* copia)
    {
        if (!copia) return false;
        profilo.Add(copia);
        return true;
    }
};

// The path is recalculated after its last member is added or reversed, then handed over. Its
// members die with the caller's percorso, so the hook can use them only during the call.
void Disponi(CGestoreComandi& g, CPuntoXYZ punto, PercorsoDisposizione& percorso)
{
    percorso.profilo.Ricalcola(0.001);
    if (S().creaDisposizione) S().creaDisposizione(g.Documento, punto, percorso.profilo);
}

// The profile through the entity (to the second one when given) as copies in the chain's
// direction; the drawing's entities keep theirs.
bool ProfiloCopiato(CGestoreComandi& g, CEnte* inizio, const CPuntoXYZ* scelto, CEnte* fine,
                    PercorsoDisposizione& percorso)
{
    CVantrelDoc* d = g.Documento;
    // -1 means no limit by layer. The limit applies only when the option is on and there is a
    // current layer.
    const int livello = g.SoloLivelloCorrente && d->livelloCorrente ? d->livelloCorrente->numero : -1;
    // Created before the chain is built and alive until the copies are made, so the copies take
    // the chain's directions and not the drawing's.
    MantieniVersi versi(d);
    CProfilo catena;
    // Without a second entity the chain must be closed and not empty. With one, an open chain is
    // accepted.
    const bool fatto = d->CostruisciProfilo(inizio, scelto, fine, catena, g.DistMin, livello, g.FiltroColore != 0,
                                            false, 0, false, fine != nullptr) &&
                       catena.GetSize() > 0 && (fine || catena.Chiuso);
    if (fatto)
        for (INT_PTR i = 0; i < catena.GetSize(); ++i) percorso.Aggiungi(catena[i]->Clona());
    // catena points to the drawing's own entities, so it is emptied without deleting them. Only
    // the copies in percorso are owned.
    catena.RemoveAll();
    return fatto && percorso.profilo.GetSize() > 0;
}

// Moves a block's pivot by replacing the block with a copy that has the new centre. The original
// is never altered, so a refused add leaves the drawing as it was.
void EseguiPivot(CGestoreComandi& g, CVistaComandi*)
{
    Ripeti(g);
    CVantrelDoc* d = g.Documento;
    auto* blocco = dynamic_cast<CBlocco*>(E(g, 0));
    if (!blocco) return;
    std::unique_ptr<CEnte> copia(blocco->Clona());
    // nuovo is only a typed view of the copy; copia still owns it, and an early return frees it.
    auto* nuovo = dynamic_cast<CBlocco*>(copia.get());
    if (!nuovo) return;
    if (!nuovo->fileLibreria.IsEmpty()) MessaggioDaId(IDS_PIVOT_AGGIORNAMENTO, MB_ICONINFORMATION);
    // The old extents are read while the block still exists. Joined with the new ones below, they
    // make the redrawn area cover both places.
    CQuadrotto area = blocco->Estensione();
    nuovo->geometria.xc = P(g, 1).x;
    nuovo->geometria.yc = P(g, 1).y;
    // The recalculation must follow the new centre and precede the add and the reading of the
    // extents, which depend on it.
    nuovo->Ricalcola();
    // The block goes only once its copy is in (a refused add frees the copy).
    if (!d->AggiungiEnteNelSuoLivello(copia.release())) return;
    d->EliminaEnte(blocco);
    // After release() the copy belongs to the document, so nuovo can still be read here.
    area.Unisci(nuovo->Estensione());
    d->UpdateAllViews(nullptr, 1, area);
}

} // namespace

void RegistraComandiBlocchi()
{
    ComportamentoComando c;
    c.immediato = true;
    c.avvia = [](CGestoreComandi& g) {
        CVantrelDoc* d = DocumentoBlocchi(g);
        if (d && S().creaBlocco) InUnPasso(d, [&] { S().creaBlocco(d, 0); });
    };
    RegistraComando(ID_CREA_BLOCCO, c);

    c = ConPassi({PICK_BLOCCO});
    // Before any pick, blocks already selected can be exploded together in one undo step. The
    // result is true whatever the answer, so the command still goes on to ask for a block.
    c.chiediValori = [](CGestoreComandi& g) {
        CVantrelDoc* d = DocumentoBlocchi(g);
        if (d && S().esplodiBlocchi && !SelezionatiBlocchi(d, ENTE_BLOCCO).empty() &&
            MessaggioDaId(IDS_DIVIDO_SELEZIONATI, MB_YESNO | MB_ICONQUESTION) == IDYES)
            InUnPasso(d, [&] { S().esplodiBlocchi(d, nullptr, true, true, true); });
        return true;
    };
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        if (S().esplodiBlocchi) S().esplodiBlocchi(g.Documento, E(g, 0), true, true, true);
    };
    RegistraComando(ID_ESPLODE_BLOCCO, c);

    c = ConPassi({PICK_BLOCCO, PASSO_PUNTO});
    // This start handler adds both steps itself and then tries to fill the first from the
    // selection. Each early return leaves the command waiting for the block pick.
    c.avvia = [](CGestoreComandi& g) {
        g.AggiungiPasso(PICK_BLOCCO).AggiungiPasso(PASSO_PUNTO);
        CVantrelDoc* d = DocumentoBlocchi(g);
        if (!d || d->contaSelezionati != 1) return;
        const std::vector<CEnte*> scelti = SelezionatiBlocchi(d, TUTTI_I_TIPI);
        if (scelti.size() != 1 || scelti[0]->Tipo() != ENTE_BLOCCO) return;
        // The one selected block answers the first step.
        E(g, 0) = scelti[0];
        // A pick would have stored the clicked position; here the block's centre stands in for it.
        scelti[0]->Centro(P(g, 0));
        // The document may have come from a view while the engine had none. EseguiPivot() reads
        // g.Documento, so it is set before the command goes on.
        g.Documento = d;
        // The step index counts down, so this moves on to the pivot point.
        --g.IndicePasso;
    };
    c.esegui = EseguiPivot;
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        CPuntoXYZ pivot;
        if (i != 0 || !disegna || !E(g, 0) || !E(g, 0)->Centro(pivot)) return;
        v->DisegnaCroce(pivot);
        v->DisegnaLineaXor(pivot, g.PuntiPasso[i], 0);
    };
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(ID_PIVOT, c);

    c = ConPassi({PICK_BLOCCO, PASSO_ENTE | PASSO_IN_BLOCCHI | 0xFFF});
    // Once the target block is picked, the current selection can be joined to it in one go,
    // without a second pick.
    c.passoDato = [](CGestoreComandi& g, CVistaComandi*) {
        CVantrelDoc* d = g.Documento;
        // With two steps, index 0 means that the first answer is in and the second is awaited.
        if (g.IndicePasso != 0 || !d || !S().unisciSelezioneABlocco) return;
        const std::vector<CEnte*> scelti = SelezionatiBlocchi(d, TUTTI_I_TIPI);
        // With nothing selected, or only the target block itself, there is nothing to join and the
        // second pick follows as usual.
        if (scelti.empty() || (scelti.size() == 1 && scelti[0] == E(g, 0))) return;
        if (MessaggioDaId(IDS_AGGIUNGO_SELEZIONATI, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        CEnte* unito = nullptr;
        InUnPasso(d, [&] { unito = S().unisciSelezioneABlocco(d, E(g, 0)); });
        // Restarts only if the join gave a block. After a refusal or a failure the second pick is
        // still awaited.
        if (unito) Ripeti(g);
    };
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        if (S().unisciABlocco) S().unisciABlocco(g.Documento, E(g, 0), E(g, 1));
    };
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(ID_AGGIUNGI_ENTE, c);

    c = ConPassi({PASSO_PUNTO, PASSO_PUNTO});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        PercorsoDisposizione percorso;
        auto* s = new CSegmento(P(g, 0), P(g, 1));
        // A segment that did not come out as one is deleted by hand, because percorso does not own
        // it yet.
        if (s->Tipo() != ENTE_SEGMENTO) {
            delete s;
            return;
        }
        percorso.Aggiungi(s);
        Disponi(g, P(g, 0), percorso);
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (i == 0 && disegna) v->DisegnaLineaXor(P(g, 0), g.PuntiPasso[i], 0);
    };
    RegistraComando(ID_DISPOSIZIONE_LINEA, c);

    // The path runs towards the click: a reversed copy when the click is nearer the start; the
    // drawing's entity keeps its direction.
    c = ConPassi({PASSO_ENTE | ENTE_SEGMENTO | ARCHI_CERCHI});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        PercorsoDisposizione percorso;
        CEnte* copia = E(g, 0) ? E(g, 0)->Clona() : nullptr;
        // The copy gets an owner before anything else is done with it. A null copy is refused
        // here, so the lines below can use it.
        if (!percorso.Aggiungi(copia)) return;
        if (PiuVicinoAllInizio(copia, P(g, 0))) copia->Inverti();
        Disponi(g, P(g, 0), percorso);
    };
    RegistraComando(ID_DISPOSIZIONE_ENTE, c);

    c = ConPassi({PASSO_ENTE | ENTE_SEGMENTO | ENTE_ARCO});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        PercorsoDisposizione percorso;
        // No second entity is given, so an open chain is refused with a beep and nothing is
        // arranged.
        if (!ProfiloCopiato(g, E(g, 0), nullptr, nullptr, percorso)) {
            Beep(500, 100);
            return;
        }
        Disponi(g, P(g, 0), percorso);
    };
    RegistraComando(ID_DISPOSIZIONE_CHIUSO, c);

    c = ConPassi({PASSO_ENTE | ENTE_SEGMENTO | ENTE_ARCO, PASSO_ENTE | ENTE_SEGMENTO | ENTE_ARCO});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        PercorsoDisposizione percorso;
        // The first click gives the direction in which the chain leaves the first entity, and the
        // second entity ends it. The arrangement then gets the second click as its point.
        if (!ProfiloCopiato(g, E(g, 0), &P(g, 0), E(g, 1), percorso)) {
            Beep(500, 100);
            return;
        }
        Disponi(g, P(g, 1), percorso);
    };
    // The first pick shown with its direction on a copy; the drawing is not touched.
    c.evidenzia = [](CGestoreComandi& g, CVistaComandi* v) {
        // Shown only between the first and second pick. The copy is freed once drawn; a new one
        // made from the same pick is turned the same way, so redrawing gives the same picture.
        if (g.IndicePasso != g.PassoIniziale - 1 || !E(g, 0)) return;
        std::unique_ptr<CEnte> copia(E(g, 0)->Clona());
        if (!copia) return;
        if (PiuVicinoAllInizio(copia.get(), P(g, 0))) copia->Inverti();
        v->EvidenziaEnte(copia.get(), 2);
    };
    RegistraComando(ID_DISPOSIZIONE_APERTO, c);

    c = ConPassi({PASSO_ENTE | ENTE_BLOCCO});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        // The command starts again before the hook is called, so it is ready for another block
        // even when no hook is set.
        if (S().modificaDisposizione) S().modificaDisposizione(g.Documento, E(g, 0));
    };
    RegistraComando(ID_MODIFICA_DISPOSIZIONE, c);
}

} // namespace catalogo
