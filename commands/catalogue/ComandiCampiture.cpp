// The hatch commands: creation inside closed or open profiles, with inner profiles found, picked
// or left out, offset or up to the extents box; the hatch edits.
#include <cmath>
#include <memory>
#include <vector>

#include "blocks/hatch/CCampitura.h"
#include "commands/ServiziCornice.h"
#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "dimensions/CStileCampitura.h"
#include "document/CLivello.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "profiles/CProfilo.h"

namespace catalogo {

namespace {

// Registers each hatch command as a ComportamentoComando: the steps it asks for and the handlers
// called while it runs. The single-pick creations go through EseguiCreazione, where
// ProfiliCampitura builds the outlines on a copy of the drawing and CreaCampitura hatches them.
// The manual creation gathers a profile per pick in the shared ProfiliManuali until ChiudiManuale
// makes one hatch of them. Steps are numbered downwards, from PassoIniziale for the first pick to
// 0 for the last, whereas P(g, n) and E(g, n) count upwards from the first pick.
constexpr int ID_INTERNI_AUTOMATICI = 33512, ID_INTERNI_MANUALE = 33513, ID_NO_INTERNI = 33514,
              ID_OFFSETTATA = 33516, ID_APERTA = 33517, ID_QUADROTTO = 33518, ID_ESPLODE_CAMPITURA = 33519,
              ID_ORIGINE = 33520, ID_PARALLELA_CAMPITURA = 33521, ID_ELIMINA_PROFILO = 33522;
constexpr UINT IDS_DIVIDO_CAMPITURE = 62721, IDS_CON_SELEZIONATI = 62739, IDS_SPOSTO_ORIGINE = 62741,
               IDS_SELEZIONE_NON_VALIDA = 62756, IDS_CAMBIO_ANGOLO = 62758;
// These kinds have to agree with the ones ProfiliCampitura searches for: a circle closes on
// itself, so it can be picked for the closed hatches and is left out of PICK_LATO, which serves
// the offset and open ones.
constexpr int PICK_CHIUSO = PASSO_ENTE | PASSO_IN_BLOCCHI | ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO;
constexpr int PICK_LATO = PASSO_ENTE | PASSO_IN_BLOCCHI | ENTE_SEGMENTO | ENTE_ARCO;
constexpr int PICK_CAMPITURA = PASSO_ENTE | PASSO_IN_BLOCCHI | ENTE_CAMPITURA;
constexpr int PICK_RIFERIMENTO = PASSO_ENTE | ENTE_SEGMENTO | ENTE_RETTA | ENTE_SEMIRETTA | ENTE_CAMPITURA;

// Tries the command's own document, then that of its view, then that of the active view, because a
// question may come before g.Documento is set. The result is null when none of them gives one, so
// callers test it.
CVantrelDoc* DocumentoCampiture(CGestoreComandi& g)
{
    if (g.Documento) return g.Documento;
    CVistaComandi* v = g.Vista;
    if (!v && CorniceComandi().vistaAttiva) v = CorniceComandi().vistaAttiva();
    return v ? v->GetDocument() : nullptr;
}

// Gathers the hatches before returning, so that a caller can explode them without disturbing the
// walk through the selection, which true starts and false continues.
std::vector<CCampitura*> CampitureSelezionate(CVantrelDoc* d)
{
    std::vector<CCampitura*> r;
    for (CEnte* e = d->EnteSelezionato(true, ENTE_CAMPITURA, true, -1); e;
         e = d->EnteSelezionato(false, ENTE_CAMPITURA, true, -1))
        if (auto* h = dynamic_cast<CCampitura*>(e)) r.push_back(h);
    return r;
}

// Frees the entities of each profile, then the profile itself. The list must own copies: on
// profiles that point at the drawing's entities, EliminaEnti would destroy those.
void LiberaProfili(CArray<CProfilo*, CProfilo*>& profili)
{
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        if (!profili[i]) continue;
        profili[i]->EliminaEnti();
        delete profili[i];
    }
    profili.RemoveAll();
}

int LivelloFiltro(CGestoreComandi& g, CVantrelDoc* d)
{
    // -1 means no layer filter, and is also the answer when the option is on but the document has
    // no current layer.
    return g.SoloLivelloCorrente && d->livelloCorrente ? d->livelloCorrente->numero : -1;
}

// The drawing's layers and entities copied into a document of their own with recording off: the
// preparation of a hatch (blocks exploded, entities split at their crossings, chains turned)
// changes only the copy, and the drawing's journal gains the hatch step alone.
class CopiaPerCampitura
{
public:
    explicit CopiaPerCampitura(CVantrelDoc* d) : copia(false, false, false, false, false, false)
    {
        // Recording goes off before the first layer is added, so filling the copy leaves nothing
        // in its journal either.
        copia.annulla.SetEnabled(false);
        for (INT_PTR i = 0; i < d->livelli.GetSize(); ++i) {
            CLivello* l = d->livelli[i];
            // Layers with a negative number and suspended ones stay out, so their entities can
            // form neither an outline nor a hole.
            if (!l || l->numero < 0 || l->Sospeso()) continue;
            auto* nuovo = new CLivello(*l, false);
            copia.livelli.Add(nuovo);
            if (l == d->livelloCorrente) copia.livelloCorrente = nuovo;
            for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
                CEnte* e = l->enti[j];
                if (!e || e->Cancellato()) continue;
                if (CEnte* c = e->Clona()) {
                    c->Evidenzia(false);
                    // ProfiliCampitura filters this copy with a layer number read from the
                    // drawing, so a copied layer has to keep the number of its source.
                    copia.AggiungiEnteAlLivello(c, nuovo->numero);
                }
            }
        }
        // There is no current layer at this point when the drawing's own was skipped above or is
        // missing; the first copied layer then stands in.
        if (!copia.livelloCorrente && copia.livelli.GetSize() > 0) copia.livelloCorrente = copia.livelli[0];
    }
    CVantrelDoc copia;
};

// The profiles of a hatch made from a pick at the point: the outer one through the entity under
// it, and for the automatic kind its holes. False (nothing to hatch) when no profile results.
bool ProfiliCampitura(CGestoreComandi& g, CVistaComandi* v, CVantrelDoc* d, CPuntoXYZ punto,
                      CArray<CProfilo*, CProfilo*>& profili)
{
    CopiaPerCampitura lavoro(d);
    CVantrelDoc& c = lavoro.copia;
    ServiziCatalogo& s = S();
    // Blocks are exploded before the splitting, so that the entities coming out of them are cut at
    // their crossings too.
    if (s.esplodiBlocchi) s.esplodiBlocchi(&c, nullptr, false, false, true);
    if (s.divideIntersezioni) {
        ImpostaCursoreAttesa(true);
        s.divideIntersezioni(&c, g.DistMin, g.DistMin);
        ImpostaCursoreAttesa(false);
    }
    const bool aperto = g.Comando == ID_APERTA || g.Comando == ID_QUADROTTO;
    const int kinds = g.Comando == ID_OFFSETTATA || aperto ? ENTE_SEGMENTO | ENTE_ARCO
                                                             : ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO;
    // Without a view the pick area is a square of side 2 around the point: for (10, 20) it runs
    // from (9, 19) to (11, 21).
    const CQuadrotto area = v ? v->AreaPick(punto) : CQuadrotto(punto.x - 1, punto.y - 1, punto.x + 1, punto.y + 1);
    CPuntoXYZ q = punto;
    const int livello = LivelloFiltro(g, d);
    // The entity is searched for again in the copy. The one stored with the step belongs to the
    // drawing, and a chain started from it would run through entities that were not split.
    CEnte* ente = c.CercaEnte(q, &area, g.FiltroTipi & kinds, 1, false, livello, g.FiltroColore != 0, false, 0, 0, -1);
    if (!ente) return false;
    auto esterno = std::make_unique<CProfilo>();
    const bool fatto = c.CostruisciProfilo(ente, nullptr, nullptr, *esterno, g.DistMin, livello, g.FiltroColore != 0,
                                           false, 0, false, aperto) &&
                       esterno->GetSize() > 0;
    // Only an open hatch takes an open outline.
    if (!fatto || (!aperto && !esterno->Chiuso)) {
        // The outline refers to entities held by the working document, so its list is emptied and
        // EliminaEnti is not called.
        esterno->RemoveAll();
        return false;
    }
    // Copies that outlive the working drawing; the holes are looked up around its own entities.
    CProfilo* proprio = esterno->Clona();
    if (!proprio) {
        esterno->RemoveAll();
        return false;
    }
    profili.Add(proprio);
    if (g.Comando == ID_INTERNI_AUTOMATICI) {
        FinestraSelezione filtri;
        filtri.soloLivelloCorrente = g.SoloLivelloCorrente;
        filtri.filtroColore = g.FiltroColore;
        filtri.filtroRaggio = g.FiltroRaggio;
        filtri.raggioMinimo = g.RaggioMinimoFiltro;
        filtri.raggioMassimo = g.RaggioMassimoFiltro;
        // The holes on a list of their own: it keeps only the outermost of what it holds.
        CArray<CProfilo*, CProfilo*> fori;
        c.CopiaIconeConInterni(fori, *esterno, g.DistMin, filtri);
        // The caller's list takes over these pointers, and LiberaProfili later frees them with
        // their entities; fori goes out of scope without deleting what it points to.
        for (INT_PTR i = 0; i < fori.GetSize(); ++i) profili.Add(fori[i]);
    }
    esterno->RemoveAll();
    return true;
}

// The side of the click for the offset hatch: +1 or -1.
double SegnoOffset(CEnte* e, CPuntoXYZ punto)
{
    const ElementoGeometrico p = ElementoPunto(punto.x, punto.y, 0);
    ElementoGeometrico v1, v2;
    // Only the sign of the distance is used. The result is never 0, so a click exactly on the
    // entity still gives a full offset instead of none.
    const double distanza = DistanzaElementi(p, e->geometria, &v1, &v2, TOLLERANZA_GEOMETRICA, TOLLERANZA_GEOMETRICA);
    if (e->Tipo() == ENTE_CERCHIO && distanza == 0) return -1;
    return Segno(distanza) < 0 ? -1 : 1;
}

void EseguiCreazione(CGestoreComandi& g, CVistaComandi* v)
{
    // The picks are read after this call, here and in other handlers, so Ripeti has to leave the
    // points and entities of the finished round readable.
    Ripeti(g);
    CVantrelDoc* d = g.Documento;
    CArray<CProfilo*, CProfilo*> profili;
    if (!ProfiliCampitura(g, v, d, P(g, 0), profili)) {
        LiberaProfili(profili);
        Beep(500, 100);
        return;
    }
    double distanza = 0;
    // With fabs the click alone decides the side: a distance set to -5 gives -5 when SegnoOffset
    // returns -1 and 5 when it returns 1. The other commands pass 0.
    if (g.Comando == ID_OFFSETTATA && E(g, 0)) distanza = SegnoOffset(E(g, 0), P(g, 0)) * std::fabs(g.DistanzaImpostata);
    const bool fatta = d->CreaCampitura(&profili, g.DistMin, distanza, g.Comando != ID_APERTA) != nullptr;
    LiberaProfili(profili);
    if (!fatta) Beep(500, 100);
}

// The question of the creating commands when entities are selected: a hatch of the selection at
// once (Yes), or the selection cleared (No). False: the selection makes no profile, the command
// does not start.
bool DomandaSelezione(CGestoreComandi& g, int id)
{
    CVantrelDoc* d = DocumentoCampiture(g);
    if (!d || d->contaSelezionati <= 0) return true;
    if (MessaggioDaId(IDS_CON_SELEZIONATI, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        PulisciSelezione(d);
        return true;
    }
    CArray<CProfilo*, CProfilo*> profili;
    const bool soloChiusi = id != ID_APERTA && id != ID_QUADROTTO;
    if (S().profiliDaSelezione) S().profiliDaSelezione(d, profili, g.DistMin, soloChiusi);
    CQuadrotto area = d->ingombroSelezione;
    d->UpdateAllViews(nullptr, 1, area);
    if (profili.GetSize() == 0) {
        MessaggioDaId(IDS_SELEZIONE_NON_VALIDA, MB_ICONSTOP);
        return false;
    }
    // passo records that the step was opened here. If one is already open the hatch joins it, and
    // closing it is left to whoever opened it.
    const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
    d->CreaCampitura(&profili, g.DistMin, 0, true);
    if (passo && d->annulla.IsOpen()) d->annulla.Close();
    LiberaProfili(profili);
    return true;
}

std::function<bool(CGestoreComandi&)> ConDomanda(int id)
{
    // The id is captured because g.Comando may still hold the command that was running when the
    // question is asked.
    return [id](CGestoreComandi& g) { return DomandaSelezione(g, id); };
}

// The manual hatch: each pick's profile, copied, with the drawing's entities highlighted.
struct ProfiliManuali
{
    // The fields change together: originali[i] lists the drawing's entities behind the copy
    // profili[i], and documento is the drawing they belong to.
    CVantrelDoc* documento = nullptr;
    std::vector<std::unique_ptr<CProfilo>> profili;
    std::vector<std::vector<CEnte*>> originali;
    // The highlights taken back (only in the drawing they were made in).
    void Spegni(CVantrelDoc* d)
    {
        if (d && d == documento)
            for (auto& o : originali)
                for (CEnte* e : o) e->Evidenzia(false);
    }
    // The copies freed; the drawing's entities are not touched.
    void Dimentica()
    {
        for (auto& p : profili) p->EliminaEnti();
        profili.clear();
        originali.clear();
        documento = nullptr;
    }
    // Drops the last pick. The caller must make sure there is one, since back() on an empty vector
    // is undefined, and must remove its highlight first, because the entity pointers are lost
    // here.
    void Togli()
    {
        profili.back()->EliminaEnti();
        profili.pop_back();
        originali.pop_back();
    }
};

ProfiliManuali& Manuali()
{
    static ProfiliManuali m;
    return m;
}

void PassoManuale(CGestoreComandi& g, int indice)
{
    CVantrelDoc* d = g.Documento;
    CEnte* e = g.EntiPasso[indice];
    ProfiliManuali& m = Manuali();
    // The first pick starts a new list. Spegni comes first because Dimentica drops the pointers it
    // works on.
    if (indice == g.PassoIniziale) {
        m.Spegni(d);
        m.Dimentica();
    }
    m.documento = d;
    // A highlighted entity is refused, which keeps a profile that was already picked from entering
    // the list twice.
    bool fatto = e && !e->Evidenziato();
    CProfilo catena;
    if (fatto) {
        // versi lasts until the end of this block, so the copy must be made inside it to keep the
        // direction of the chain.
        MantieniVersi versi(d);
        fatto = d->CostruisciProfilo(e, nullptr, nullptr, catena, g.DistMin, LivelloFiltro(g, d), g.FiltroColore != 0,
                                     false, 0, false, false) &&
                catena.GetSize() > 0;
        // A copy in the chain's direction: the drawing's entities get theirs back.
        std::unique_ptr<CProfilo> copia(fatto ? catena.Clona() : nullptr);
        fatto = copia != nullptr;
        if (fatto) {
            std::vector<CEnte*> membri;
            for (INT_PTR i = 0; i < catena.GetSize(); ++i) membri.push_back(catena[i]);
            m.profili.push_back(std::move(copia));
            m.originali.push_back(std::move(membri));
        }
    }
    catena.RemoveAll();
    if (!fatto) {
        Beep(500, 100);
        // Puts the command back on the refused step: with IndicePasso at 5 the pick just given was
        // step 6, and setting 6 asks for it again.
        g.IndicePasso = indice;
        return;
    }
    for (CEnte* membro : m.originali.back()) membro->Evidenzia(true);
    d->AggiornaSelezione(false);
    d->UpdateAllViews(nullptr, 0);
}

void ChiudiManuale(CGestoreComandi& g, CVistaComandi* v)
{
    ProfiliManuali& m = Manuali();
    CVantrelDoc* d = v ? v->GetDocument() : g.Documento;
    // The key and mouse handlers call this at moments of their own, so it does nothing unless this
    // command is running in the drawing of the picks with at least two profiles, such as an
    // outline and one hole.
    if (g.Comando != ID_INTERNI_MANUALE || !d || d != m.documento || g.PassiDati() < 2 || m.profili.size() < 2) return;
    g.DisegnaAnteprima(nullptr, true, true);
    CArray<CProfilo*, CProfilo*> lista;
    // The list only borrows the pointers owned by m.profili. That is why it is emptied below with
    // RemoveAll: LiberaProfili would delete profiles that Dimentica deletes again.
    for (auto& p : m.profili) lista.Add(p.get());
    const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
    m.Spegni(d);
    d->AggiornaSelezione(false);
    d->CreaCampitura(&lista, g.DistMin, 0, true);
    lista.RemoveAll();
    m.Dimentica();
    if (passo && d->annulla.IsOpen()) d->annulla.Close();
    d->UpdateAllViews(nullptr, 0);
    Ripeti(g);
}

} // namespace

void RegistraComandiCampiture()
{
    for (int id : {ID_INTERNI_AUTOMATICI, ID_NO_INTERNI, ID_APERTA, ID_QUADROTTO}) {
        ComportamentoComando c = ConPassi({id == ID_APERTA || id == ID_QUADROTTO ? PICK_LATO : PICK_CHIUSO});
        c.chiediValori = ConDomanda(id);
        c.esegui = EseguiCreazione;
        RegistraComando(id, c);
    }

    ComportamentoComando c = ConPassi({PICK_LATO});
    c.chiediValori = [](CGestoreComandi& g) { return ChiediReale(g, IDS_DISTANZA, g.DistanzaImpostata); };
    c.esegui = EseguiCreazione;
    c.anteprima = [](CGestoreComandi& g, CVistaComandi*, int, bool) { Etichetta(g, IDS_DISTANZA, g.DistanzaImpostata); };
    // The pending entity with its direction and the click's side, on a copy: the drawing keeps it.
    c.evidenzia = [](CGestoreComandi& g, CVistaComandi* v) {
        CEnte* e = g.EntiPasso[g.PassoIniziale];
        if (!e || g.PassoIniziale < 0) return;
        std::unique_ptr<CEnte> copia(e->Clona());
        if (!copia) return;
        CPuntoXYZ inizio, fine;
        const CPuntoXYZ p = g.PuntiPasso[g.PassoIniziale];
        // The copy is turned when its start is nearer the click than its end, so it points to the
        // near end. For a segment from (0, 0) to (10, 0) and a click at (2, 0), 2 < 8, so it is
        // shown from (10, 0) to (0, 0).
        if (copia->PuntoIniziale(inizio) && copia->PuntoFinale(fine) && inizio.DistanzaPiana(p) < fine.DistanzaPiana(p))
            copia->Inverti();
        v->EvidenziaEnte(copia.get(), 2);
    };
    RegistraComando(ID_OFFSETTATA, c);

    // c is reused for several commands and replaced whole each time; otherwise a handler of the
    // previous one would be registered with the next.
    c = ComportamentoComando();
    c.chiediValori = ConDomanda(ID_INTERNI_MANUALE);
    c.avvia = [](CGestoreComandi& g) {
        Manuali().Dimentica();
        // The number of picks is not known beforehand, so the most steps possible are added and
        // ChiudiManuale ends the command earlier.
        for (int i = 0; i < MAX_PASSI; ++i) g.AggiungiPasso(PICK_CHIUSO);
    };
    c.passoDato = [](CGestoreComandi& g, CVistaComandi*) { PassoManuale(g, g.IndicePasso + 1); };
    c.esegui = [](CGestoreComandi& g, CVistaComandi* v) {
        // The last possible pick ends the list.
        PassoManuale(g, 0);
        if (g.IndicePasso == 0) ChiudiManuale(g, v);
    };
    c.rilascio = [](CGestoreComandi& g, CVistaComandi* v, CPuntoXYZ, bool, bool rilascio) {
        if (!rilascio) ChiudiManuale(g, v);
    };
    c.tasto = ChiudiManuale;
    // A pick taken back takes its profile's highlight with it.
    c.clicDestro = [](CGestoreComandi& g, CVistaComandi*, bool) {
        ProfiliManuali& m = Manuali();
        // IndicePasso still at PassoIniziale means no pick has been given. The document test keeps
        // the stored pointers from being followed while another drawing is in use.
        if (g.IndicePasso >= g.PassoIniziale || m.profili.empty() || m.documento != g.Documento) return false;
        for (CEnte* e : m.originali.back()) e->Evidenzia(false);
        m.Togli();
        if (g.Documento) {
            g.Documento->AggiornaSelezione(false);
            g.Documento->UpdateAllViews(nullptr, 0);
        }
        // Steps run downwards, so adding one goes back a pick: from 9, two picks leave 7, and
        // taking one back gives 8.
        ++g.IndicePasso;
        return true;
    };
    RegistraComando(ID_INTERNI_MANUALE, c);

    c = ConPassi({PICK_CAMPITURA});
    c.chiediValori = [](CGestoreComandi& g) {
        CVantrelDoc* d = DocumentoCampiture(g);
        if (!d || CampitureSelezionate(d).empty() ||
            MessaggioDaId(IDS_DIVIDO_CAMPITURE, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return true;
        for (CCampitura* h : CampitureSelezionate(d)) {
            if (h->stileCampitura.tipoCampitura == CAMPITURA_PIENA) continue;
            // Each hatch gets a step of its own, so three exploded hatches are undone one at a
            // time, unless a step was already open.
            const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
            d->EsplodiCampiture(h, true);
            if (passo && d->annulla.IsOpen()) d->annulla.Close();
        }
        return true;
    };
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        auto* h = dynamic_cast<CCampitura*>(E(g, 0));
        if (!h || h->stileCampitura.tipoCampitura == CAMPITURA_PIENA) {
            Beep(500, 100);
            return;
        }
        g.Documento->EsplodiCampiture(h, true);
    };
    RegistraComando(ID_ESPLODE_CAMPITURA, c);

    // Origin and parallel: on every selected hatch after Yes, otherwise on a picked one.
    auto tutteLeSelezionate = [](UINT domanda) {
        return [domanda](CGestoreComandi& g) {
            CVantrelDoc* d = DocumentoCampiture(g);
            return d && !CampitureSelezionate(d).empty() && MessaggioDaId(domanda, MB_YESNO | MB_ICONQUESTION) == IDYES;
        };
    };
    c = ComportamentoComando();
    c.avvia = [tutte = tutteLeSelezionate(IDS_SPOSTO_ORIGINE)](CGestoreComandi& g) {
        // The answer fixes the number of steps. After Yes the point is the only one and
        // PassoIniziale is 0; otherwise the hatch is picked first and PassoIniziale is 1, which is
        // how the other handlers tell the two cases apart.
        if (!tutte(g)) g.AggiungiPasso(PICK_CAMPITURA);
        g.AggiungiPasso(PASSO_PUNTO);
    };
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        auto* h = g.PassoIniziale == 1 ? dynamic_cast<CCampitura*>(E(g, 0)) : nullptr;
        // The point is the last pick in both cases: P(g, 0) when the selection is moved, P(g, 1)
        // after a picked hatch. A null h stands for the selected hatches.
        g.Documento->OrigineCampiture(P(g, g.PassoIniziale), h);
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        CPuntoXYZ centro;
        if (i != 0 || g.PassoIniziale != 1 || !disegna || !E(g, 0) || !E(g, 0)->Centro(centro)) return;
        v->DisegnaCroce(centro);
        v->DisegnaLineaXor(centro, g.PuntiPasso[i], 0);
    };
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(ID_ORIGINE, c);

    c = ComportamentoComando();
    c.avvia = [tutte = tutteLeSelezionate(IDS_CAMBIO_ANGOLO)](CGestoreComandi& g) {
        if (!tutte(g)) g.AggiungiPasso(PICK_CAMPITURA);
        g.AggiungiPasso(PICK_RIFERIMENTO);
    };
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        auto* h = g.PassoIniziale == 1 ? dynamic_cast<CCampitura*>(E(g, 0)) : nullptr;
        g.Documento->ParallelaCampiture(E(g, g.PassoIniziale), h);
    };
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(ID_PARALLELA_CAMPITURA, c);

    c = ConPassi({PICK_CAMPITURA, PASSO_PUNTO});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        auto* h = dynamic_cast<CCampitura*>(E(g, 0));
        CCampitura* nuova = h ? g.Documento->EliminaProfiloCampitura(P(g, 1), h) : nullptr;
        // The full restart is kept for a failure, since it would ask for the hatch again.
        if (!nuova) {
            Ripeti(g);
            return;
        }
        // The new hatch takes the picked one's place; only the point is asked again.
        E(g, 0) = nuova;
        g.IndicePasso = 0;
    };
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(ID_ELIMINA_PROFILO, c);
}

} // namespace catalogo
