// The Navigator's engraving commands: free, tangent and edge engraving drawn element by element
// at the V-bit's depth, and the automatic engraving and parallel pocket through the Voronoi engine.
#include <cmath>
#include <cstdlib>
#include <memory>

#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/ProfiloApplicazione.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Messaggi.h"
#include "profiles/CProfilo.h"

namespace catalogo {

namespace {

constexpr int ID_INCISIONE_LIBERA = 33060, ID_INCISIONE_TANGENTE = 33061, ID_INCISIONE_SPIGOLO = 33062;
constexpr int ID_INCISIONE_AUTOMATICA = 33063, ID_CAVA_PARALLELA = 33957, ID_PARAMETRI_INCISIONE = 33064;
constexpr int ID_LINEA_NAV = 33131, ID_ARCO_TANGENTE_NAV = 33132, ID_ARCO_TRE_PUNTI_NAV = 33133;
constexpr UINT IDS_RAGGIO_INCISIONE = 61541, IDS_ANGOLO_INCISIONE = 61544, FORM_INCISIONE_AUTOMATICA = 815;
// What the automatic engraving found nothing to work on: a text or a block, an open outline.
constexpr UINT IDS_AUTOMATICO_TESTO_BLOCCO = 62972, IDS_AUTOMATICO_NON_CHIUSO = 62973;
constexpr int PICK_CONTORNO_INCISIONE = 0x1800E;
const char* const CHIAVE_RAGGIO_AUTO = "IncisioneAutoRaggio";
const char* const CHIAVE_ANGOLO_AUTO = "IncisioneAutoAngolo";

// "Mantiene R" of the step before a tangent arc, kept for the arc.
bool g_mantieniArcoIncisione = false;

CVantrelDoc* DocumentoIncisione(CGestoreComandi& g)
{
    return g.Documento ? g.Documento : (g.Vista ? g.Vista->GetDocument() : nullptr);
}

void ChiediParametriIncisione()
{
    if (CWnd* w = AfxGetMainWnd()) w->SendMessage(WM_COMMAND, ID_PARAMETRI_INCISIONE, 0);
}

bool LivelloIncisioneEsiste(CGestoreComandi& g)
{
    CVantrelDoc* d = DocumentoIncisione(g);
    if (!d) return false;
    for (INT_PTR l = 0; l < d->livelli.GetSize(); ++l)
        if (!d->livelli[l]->Sospeso() && d->livelli[l]->numero == g.LivelloNavigatore) return true;
    return false;
}

void PassiNavigatore(CGestoreComandi& g)
{
    switch (g.ModoNavigatore) {
    case ID_LINEA_NAV: g.AggiungiPasso(PASSO_PUNTO).AggiungiPasso(PASSO_PUNTO); break;
    case ID_ARCO_TANGENTE_NAV: g.AggiungiPasso(0x8006).AggiungiPasso(PASSO_PUNTO); break;
    case ID_ARCO_TRE_PUNTI_NAV: g.AggiungiPasso(PASSO_PUNTO).AggiungiPasso(PASSO_PUNTO).AggiungiPasso(PASSO_PUNTO); break;
    default: g.AggiungiPasso(PASSO_PUNTO); break;
    }
}

// Before the start of 33060-33062: the parameters first when unset or without the layer; a
// switch among the three in the middle of a path keeps the path (false: nothing restarts).
bool AvviaNavigatore(CGestoreComandi& g, int id)
{
    if (g.ParametroIncisione == 0) ChiediParametriIncisione();
    if (!LivelloIncisioneEsiste(g)) ChiediParametriIncisione();
    if (g.ParametroIncisione == 0) return false;
    g.ImpostaBasePunto(id == ID_INCISIONE_SPIGOLO ? BP_FINE_ENTE : BP_CURSORE);
    const bool inCorso = g.NavigatoreAttivo() && g.PassiDati() > 0 && g.PassoIniziale >= 1;
    if (id == ID_INCISIONE_SPIGOLO && g.ModoNavigatore != ID_LINEA_NAV) {
        if (inCorso) g.ImpostaModoNavigatore(ID_LINEA_NAV);
        else g.ModoNavigatore = ID_LINEA_NAV;
    }
    if (inCorso && g.Comando != id) {
        const bool daSpigolo = g.Comando == ID_INCISIONE_SPIGOLO && id == ID_INCISIONE_LIBERA;
        g.ValoreNavigatore = daSpigolo ? g.ValoreNavigatoreUsato : g.PuntiPasso[g.PassoIniziale].z;
        if (g.ValoreNavigatore > g.MassimoNavigatore) g.ValoreNavigatore = g.MassimoNavigatore;
        g.IndicePasso = g.PassoIniziale - 1;
        g.Comando = id;
        g.TestoDaAggiornare = true;
        return false;
    }
    g.ValoreNavigatore = std::min(g.ValoreNavigatoreUsato, g.MassimoNavigatore);
    return true;
}

// The element through the given steps, or none.
CEnte* ElementoNavigatore(CGestoreComandi& g, const CPuntoXYZ& ultimo)
{
    const CPuntoXYZ& primo = g.PuntiPasso[g.PassoIniziale];
    switch (g.ModoNavigatore) {
    case ID_LINEA_NAV: return new CSegmento(primo, ultimo);
    case ID_ARCO_TANGENTE_NAV: {
        CEnte* base = g.EntiPasso[g.PassoIniziale];
        double angolo = 0;
        if (!base || !base->AngoloTangenteInPunto(primo.x, primo.y, angolo)) return nullptr;
        // Leaving the picked element at its start runs against its direction.
        CPuntoXYZ inizio;
        if (base->PuntoIniziale(inizio) && inizio.DistanzaPiana(primo) < 0.0001) angolo += M_PI;
        return new CArco(angolo, primo, ultimo);
    }
    case ID_ARCO_TRE_PUNTI_NAV: return new CArco(g.PuntiPasso[2], g.PuntiPasso[1], ultimo, false);
    default: return new CPunto(ultimo);
    }
}

// The element under construction to the cursor and the tool's footprint at the pending point
// (its own depth while "Mantiene R" holds, else the current one); the value shows the depth step.
void AnteprimaNavigatore(CGestoreComandi& g, CVistaComandi* v, int i, bool disegna)
{
    g.TestoValore.Format("(%s) R", FormattaNumero(g.PassoNavigatore, true).GetString());
    g.ValoreCorrente = g.ValoreNavigatore;
    if (!disegna || !v || i < 0) return;
    const CPuntoXYZ q = g.PuntiPasso[i];
    const double raggio = g.MantieniR ? q.z : g.ValoreNavigatore;
    if (raggio > 0) v->DisegnaCerchioXor(q, raggio);
    if (i >= g.PassoIniziale) return;
    if (g.ModoNavigatore == ID_ARCO_TRE_PUNTI_NAV && i > 0) {
        v->DisegnaLineaXor(g.PuntiPasso[g.PassoIniziale], q, 0);
        return;
    }
    const std::unique_ptr<CEnte> elemento(ElementoNavigatore(g, q));
    if (elemento) MostraProvvisorio(v, *elemento);
}

void EseguiNavigatore(CGestoreComandi& g, CVistaComandi*)
{
    CVantrelDoc* d = DocumentoIncisione(g);
    CPuntoXYZ& ultimo = g.PuntiPasso[0];
    const bool spigolo = g.Comando == ID_INCISIONE_SPIGOLO;
    const bool mantieni = g.ModoNavigatore == ID_ARCO_TANGENTE_NAV ? (g.MantieniR || g_mantieniArcoIncisione) : g.MantieniR;
    if (!mantieni) {
        if (spigolo) {
            ultimo.z = 0;
        } else {
            if (g.Comando == ID_INCISIONE_TANGENTE) {
                const int indice = g.IndicePasso;
                g.IndicePasso = 0;
                g.ValoreNavigatoreTangente();
                g.IndicePasso = indice;
            }
            ultimo.z = g.ValoreNavigatore;
        }
    }
    CEnte* elemento = ElementoNavigatore(g, ultimo);
    if (elemento && spigolo) elemento->geometria.flag |= FLAG_AUSILIARIO;
    bool aggiunto = false;
    if (elemento && d) {
        aggiunto = d->AggiungiEnteAlNumero(elemento, g.LivelloNavigatore, false);
        if (aggiunto) d->UpdateAllViews(nullptr, -1, elemento);
    } else {
        delete elemento;
    }
    if (!aggiunto) {
        Beep(500, 100);
        elemento = nullptr;
    }
    g.MantieniR = false;
    g_mantieniArcoIncisione = false;
    if (g.ModoNavigatore != ID_LINEA_NAV && g.ModoNavigatore != ID_ARCO_TANGENTE_NAV &&
        g.ModoNavigatore != ID_ARCO_TRE_PUNTI_NAV) {
        Ripeti(g);
        return;
    }
    // The path goes on from the last point; the element is the next tangent arc's base.
    const CPuntoXYZ fine = ultimo;
    g.PuntiPasso[g.PassoIniziale] = fine;
    if (elemento) g.EntiPasso[g.PassoIniziale] = elemento;
    g.IndicePasso = g.PassoIniziale - 1;
}

void PassoNavigatore(CGestoreComandi& g, CVistaComandi*)
{
    const int dato = g.IndicePasso + 1;
    if (dato < 0 || dato > g.PassoIniziale) return;
    if (!g.MantieniR) g.PuntiPasso[dato].z = g.Comando == ID_INCISIONE_SPIGOLO ? 0 : g.ValoreNavigatore;
    g_mantieniArcoIncisione = g.MantieniR;
    g.MantieniR = false;
}

// The profiles turned into the Voronoi engraving path (or pocket) in one undo step; deleted after.
void VoronoiIncisione(CGestoreComandi& g, CVantrelDoc* d, CArray<CProfilo*, CProfilo*>& profili, double raggio,
                      double angolo, bool cava, INT_PTR primoCopiato)
{
    if (profili.GetSize() > 0) {
        const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
        d->OffsetVoronoi(180 - angolo, raggio, cava, profili, g.LivelloNavigatore);
        if (passo && d->annulla.IsOpen()) d->annulla.Close();
    }
    // The copies of the holes own their members; the other profiles hold the drawing's.
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        if (i >= primoCopiato) profili[i]->EliminaEnti();
        delete profili[i];
    }
    profili.RemoveAll();
}

double g_raggioAutomatico = 0, g_angoloAutomatico = 175;

// A text or a block, or a member picked through one.
bool EnteCompostoIncisione(const CEnte* e)
{
    for (; e; e = e->proprietario)
        if (e->Tipo() == ENTE_TESTO || e->Tipo() == ENTE_TESTODWG || e->Tipo() == ENTE_BLOCCO) return true;
    return false;
}

bool ChiediAutomatico(CGestoreComandi& g, bool cava)
{
    g_raggioAutomatico = std::atof(LeggiProfiloStringa("", CHIAVE_RAGGIO_AUTO, "0"));
    g_angoloAutomatico = std::atof(LeggiProfiloStringa("", CHIAVE_ANGOLO_AUTO, "175"));
    if (cava) {
        // The pocket asks the radius only; the angle is the automatic engraving's.
        if (!ChiediReale(g, IDS_RAGGIO_INCISIONE, g_raggioAutomatico)) return false;
    } else {
        const UINT etichette[2] = {IDS_RAGGIO_INCISIONE, IDS_ANGOLO_INCISIONE};
        double* campi[2] = {&g_raggioAutomatico, &g_angoloAutomatico};
        do {
            if (!ChiediForm(g, ID_INCISIONE_AUTOMATICA, FORM_INCISIONE_AUTOMATICA, etichette, campi, 2)) return false;
        } while (!(g_angoloAutomatico > 0 && g_angoloAutomatico <= 180));
        if (CProfiloApplicazione* r = ProfiloApplicazione()) {
            CString t;
            t.Format("%f", g_raggioAutomatico);
            r->WriteProfileString("", CHIAVE_RAGGIO_AUTO, t);
            t.Format("%f", g_angoloAutomatico);
            r->WriteProfileString("", CHIAVE_ANGOLO_AUTO, t);
        }
        g.AngoloQuota = g_angoloAutomatico;
    }
    CVantrelDoc* d = DocumentoIncisione(g);
    if (!d || d->contaSelezionati <= 0) return true;
    // With a selection it runs at once and does not become current.
    // Texts and blocks give no outline of their own: nothing would be traced for them.
    const bool composti = d->EnteSelezionato(true, ENTE_TESTO | ENTE_TESTODWG | ENTE_BLOCCO, true, -1) != nullptr;
    CArray<CProfilo*, CProfilo*> profili;
    d->ProfiliDaSelezione(profili, g.DistMin, true);
    d->UpdateAllViews(nullptr, 0, nullptr);
    bool chiusi = false;
    for (INT_PTR i = 0; i < profili.GetSize() && !chiusi; ++i) chiusi = profili[i]->Chiuso;
    if (!chiusi)
        MessaggioDaId(composti ? IDS_AUTOMATICO_TESTO_BLOCCO : IDS_AUTOMATICO_NON_CHIUSO, MB_OK | MB_ICONEXCLAMATION);
    VoronoiIncisione(g, d, profili, g_raggioAutomatico, g_angoloAutomatico, cava, profili.GetSize());
    return false;
}

void EseguiAutomatico(CGestoreComandi& g, bool cava)
{
    Ripeti(g);
    CVantrelDoc* d = DocumentoIncisione(g);
    CEnte* e = E(g, 0);
    if (!d || !e) return;
    // Nothing traced: said why, a text or a block having no outline of its own.
    auto nessunContorno = [e] {
        MessaggioDaId(EnteCompostoIncisione(e) ? IDS_AUTOMATICO_TESTO_BLOCCO : IDS_AUTOMATICO_NON_CHIUSO,
                      MB_OK | MB_ICONEXCLAMATION);
    };
    auto* esterno = new CProfilo;
    CPuntoXYZ punto = P(g, 0);
    if (!d->CostruisciProfilo(e, &punto, nullptr, *esterno, g.DistMin, g.SoloLivelloCorrente ? e->numeroLivello : -1,
                              g.FiltroColore != 0, false, 0, false, false)) {
        delete esterno;
        nessunContorno();
        return;
    }
    esterno->Ricalcola(g.DistMin);
    if (!esterno->Chiuso) {
        delete esterno;
        nessunContorno();
        return;
    }
    CArray<CProfilo*, CProfilo*> profili;
    FinestraSelezione filtro;
    filtro.filtroRaggio = g.FiltroRaggio;
    filtro.raggioMinimo = g.RaggioMinimoFiltro;
    filtro.raggioMassimo = g.RaggioMassimoFiltro;
    filtro.finestra = esterno->Ingombro;
    d->CopiaIconeConInterni(profili, *esterno, g.DistMin, filtro);
    profili.InsertAt(0, esterno);
    VoronoiIncisione(g, d, profili, g_raggioAutomatico, g_angoloAutomatico, cava, 1);
}

} // namespace

void RegistraComandiIncisione()
{
    for (const int id : {ID_INCISIONE_LIBERA, ID_INCISIONE_TANGENTE, ID_INCISIONE_SPIGOLO}) {
        ComportamentoComando c;
        c.chiediValori = [id](CGestoreComandi& g) { return AvviaNavigatore(g, id); };
        c.avvia = PassiNavigatore;
        c.passoDato = PassoNavigatore;
        c.esegui = EseguiNavigatore;
        c.anteprima = AnteprimaNavigatore;
        RegistraComando(id, c);
    }
    for (const bool cava : {false, true}) {
        ComportamentoComando c;
        c.chiediValori = [cava](CGestoreComandi& g) { return ChiediAutomatico(g, cava); };
        c.avvia = [](CGestoreComandi& g) { g.AggiungiPasso(PICK_CONTORNO_INCISIONE); };
        c.esegui = [cava](CGestoreComandi& g, CVistaComandi*) { EseguiAutomatico(g, cava); };
        RegistraComando(cava ? ID_CAVA_PARALLELA : ID_INCISIONE_AUTOMATICA, c);
    }
}

} // namespace catalogo
