// The wire commands of the command engine that place point steps by clicks.
#include "commands/CGestoreComandi.h"
#include "commands/IdComandi.h"
#include "commands/RegistroComandi.h"
#include "commands/catalogue/Comuni.h"
#include "document/CVantrelDoc.h"
#include "ui/DescrizioneValore.h"
#include "platform/core/Hooks.h"
#include "document/MessaggiDocumento.h"
#include "ui/DescrizioneFinestra.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/Traduzione.h"
#include "wire/CDialogoSequenzaFilo.h"
#include "wire/Registra.h"

namespace {
constexpr int MASCHERA_LINEE_FILO = PASSO_ENTE | 0x6;
constexpr UINT IDS_TEMPO_PAUSA = 61619;
constexpr UINT IDS_TEMPO_SECONDI = 61620;
constexpr UINT IDS_PROGRAMMA_FILO = 128;

// The work speed unless the rapid switch is on.
int VelocitaComando(const CGestoreComandi& g) { return g.VelocitaRapidi ? 1 : 2; }

// One snapped point; on a taper cut the UV point follows, picked on its entity when proportional.
void PassiPuntoFilo(CGestoreComandi& g)
{
    g.AggiungiPasso(PASSO_PUNTO);
    if (g.FiloConico) g.AggiungiPasso(g.Proporzionale ? MASCHERA_LINEE_FILO : PASSO_PUNTO);
}

// The snap of the last step done again with its entity hidden: a second entity whose snapped
// point lies within 0.0002 of the first.
bool SecondoEnteFilo(CGestoreComandi& g, CEnte*& secondo, CPuntoXYZ& punto)
{
    const int i = g.IndicePasso;
    CEnte* primo = i >= 0 ? g.EntiPasso[i] : nullptr;
    if (!primo) return false;
    const CPuntoXYZ dato = g.PuntiPasso[i];
    const bool evidenziato = primo->Evidenziato();
    primo->Cancella(true);
    g.PuntiPasso[i] = g.PuntiCursore[i];
    const bool trovato = g.Aggancia(false);
    CEnte* altro = trovato ? g.EntiPasso[i] : nullptr;
    const CPuntoXYZ q = g.PuntiPasso[i];
    primo->Cancella(false);
    if (evidenziato) primo->Evidenzia(true);
    g.PuntiPasso[i] = dato;
    g.EntiPasso[i] = primo;
    if (!altro || altro == primo || q.DistanzaPiana(dato) > 0.0002) return false;
    secondo = altro;
    punto = q;
    return true;
}

void EseguiPuntoFilo(CGestoreComandi& g, int comando)
{
    using catalogo::E;
    using catalogo::P;
    CVantrelDoc* doc = g.Documento;
    if (!doc) return;
    CEnte* enteUV = nullptr;
    const CPuntoXYZ* clicUV = nullptr;
    CPuntoXYZ uv;
    // Only a command of two inputs has a second point: the stubs take one, in the taper mode too.
    if ((g.FiloConico || comando == 33175) && g.PassoIniziale >= 1) {
        enteUV = E(g, 1);
        uv = P(g, 1);
        clicUV = &uv;
    } else if (comando == 33069 && SecondoEnteFilo(g, enteUV, uv)) {
        // An XY and a UV entity meet under the click: the command becomes a taper cut.
        g.FiloConico = true;
        g.Proporzionale = false;
        clicUV = &uv;
    }
    doc->CreaPuntoFilo(comando, E(g, 0), P(g, 0), enteUV, clicUV, VelocitaComando(g), g.Proporzionale, g.TempoPausa);
    catalogo::Ripeti(g);
}
// While the second point is pending, a rubber line from the first to the cursor; the pause
// shows its time.
void AnteprimaPuntoFilo(CGestoreComandi& g, CVistaComandi* v, int indice, bool disegna)
{
    if (g.Comando == 33070) catalogo::Etichetta(g, IDS_TEMPO_SECONDI, g.TempoPausa);
    if (!disegna || indice != 0 || catalogo::Dati(g, indice) != 1) return;
    v->DisegnaLineaXor(catalogo::P(g, 0), g.PuntiPasso[indice], 0);
}

// The stub at the cursor and the synchronisation snap automatically.
void ImpostaAggancioAutomatico(CGestoreComandi& g)
{
    g.BasePunto = BP_AUTOMATICO;
    g.AggiornaTestoStato();
}

// Segments, arcs and circles: a round die drawn as one circle is a contour too.
constexpr int PICK_PROFILO_FILO = PASSO_ENTE | PASSO_IN_BLOCCHI | ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO;
constexpr UINT IDS_PROFILO_NON_COSTRUIBILE = 61648;

// The chain of a profile: from the first entity to the last (reversing the first when it fails),
// or the closed one through the entity, started at the point entity nearest the pick.
bool ProfiloFilo(CGestoreComandi& g, CEnte* primo, const CPuntoXYZ& clic, CEnte* ultimo, bool chiuso, CProfilo& p)
{
    CVantrelDoc* doc = g.Documento;
    const int livello = g.SoloLivelloCorrente && doc->livelloCorrente ? doc->livelloCorrente->numero : -1;
    const bool colore = g.FiltroColore != 0;
    if (!primo) return false;
    bool ok = doc->CostruisciProfilo(primo, &clic, chiuso ? nullptr : ultimo, p, g.DistMin, livello, colore, false, 0,
                                     false, !chiuso);
    if (!ok && !chiuso) {
        primo->Inverti();
        p.RemoveAll();
        ok = doc->CostruisciProfilo(primo, &clic, ultimo, p, g.DistMin, livello, colore, false, 0, false, true);
    }
    if (!ok || p.GetSize() == 0) return false;
    p.Ricalcola(0.001);
    if (chiuso) {
        CPuntoXYZ vicino = clic;
        if (CEnte* punto = doc->CercaEnte(vicino, nullptr, ENTE_PUNTO, 0, false, livello, colore, false, 0, 0, -1)) {
            CPuntoXYZ c;
            punto->Centro(c);
            if (std::fabs(p.Distanza(c)) <= g.DistMin) {
                p.Concatena(&c, 0.001);
                p.Ricalcola(0.001);
            }
        }
    }
    return true;
}

// The picks of one contour: first and last entity of an open profile, one entity of a closed one.
int PicksContornoFilo(const CGestoreComandi& g) { return g.Comando == 33066 ? 2 : 1; }

// A step of a profile command was given. On an open profile the first entity of a contour is
// turned so that its pick lies nearer its end; on a taper cut the XY profile is chained as soon as
// its picks are complete, so a bad pick is refused before the UV ones are given.
void PassoProfiloFilo(CGestoreComandi& g)
{
    using catalogo::E;
    using catalogo::P;
    CVantrelDoc* doc = g.Documento;
    if (!doc) return;
    const int dati = g.PassiDati();
    const int picks = PicksContornoFilo(g);
    if (g.Comando == 33066 && dati % 2 == 1 && catalogo::DaInvertire(E(g, dati - 1), P(g, dati - 1)))
        E(g, dati - 1)->Inverti();
    if (!g.FiloConico || g.Comando == 33068 || dati != picks) return;
    CProfilo xy;
    if (!ProfiloFilo(g, E(g, 0), P(g, 0), picks == 2 ? E(g, 1) : nullptr, g.Comando != 33066, xy)) {
        MessaggioDaIdPredefinito(IDS_PROFILO_NON_COSTRUIBILE, "Profilo non costruibile!", MB_OK);
        // The pick is taken back.
        ++g.IndicePasso;
        g.EntiPasso[g.IndicePasso] = nullptr;
        return;
    }
    xy.Evidenzia(true);
    doc->AggiornaSelezione(false);
    doc->UpdateAllViews(nullptr, 0);
}

// While the last pick of a contour of 33066 is pending, its first entity shows its direction and,
// by the mark, the side of its pick.
void EvidenziaProfiloFilo(CGestoreComandi& g, CVistaComandi* v)
{
    using catalogo::E;
    using catalogo::P;
    if (g.Comando != 33066 || g.IndicePasso < 0) return;
    const int dati = g.PassiDati();
    CEnte* primo = dati % 2 == 1 ? E(g, dati - 1) : nullptr;
    if (!primo) return;
    v->EvidenziaEnte(primo, primo->DistanzaDaPunto(P(g, dati - 1)) >= 0 ? 1 : 2);
}

void AvviaProfiloFilo(CGestoreComandi& g)
{
    const int picks = g.Comando == 33066 ? 2 : 1;
    const int contorni = g.FiloConico && g.Comando != 33068 ? 2 : 1;
    for (int i = 0; i < picks * contorni; ++i) g.AggiungiPasso(PICK_PROFILO_FILO);
}

void EseguiProfiloFilo(CGestoreComandi& g)
{
    using catalogo::E;
    using catalogo::P;
    CVantrelDoc* doc = g.Documento;
    catalogo::Ripeti(g);
    if (!doc || !doc->CreaSequenzaFilo()) return;
    const bool chiuso = g.Comando != 33066;
    const int picks = g.Comando == 33066 ? 2 : 1;
    const bool conico = g.FiloConico && g.Comando != 33068;
    CProfilo xy, uv;
    bool ok = ProfiloFilo(g, E(g, 0), P(g, 0), picks == 2 ? E(g, 1) : nullptr, chiuso, xy);
    if (ok && conico) ok = ProfiloFilo(g, E(g, picks), P(g, picks), picks == 2 ? E(g, picks + 1) : nullptr, chiuso, uv);
    if (!ok) {
        MessaggioDaIdPredefinito(IDS_PROFILO_NON_COSTRUIBILE, "Profilo non costruibile!", MB_OK);
        return;
    }
    if (conico) doc->SelezionaEnti(false, false, false, 0xFFF, false, false, 0, 0);
    // The return along the profile: reversed clones of its members, appended last first.
    std::vector<CEnte*> ritorno;
    auto aggiungiRitorno = [&ritorno](CProfilo& p) {
        for (INT_PTR i = p.GetSize() - 1; i >= 0; --i)
            if (CEnte* k = p[i]->Clona()) {
                k->Inverti();
                k->Evidenzia(false);
                ritorno.push_back(k);
            }
    };
    const int velocita = g.VelocitaRapidi ? 1 : 2;
    const CPuntoXYZ clicUV = conico ? P(g, picks) : P(g, 0);
    if (g.RitornoAutomatico && !g.VelocitaRapidi) {
        const INT_PTR prima = static_cast<INT_PTR>(ritorno.size());
        aggiungiRitorno(xy);
        for (size_t i = static_cast<size_t>(prima); i < ritorno.size(); ++i) xy.Add(ritorno[i]);
        if (conico) {
            const size_t dopo = ritorno.size();
            aggiungiRitorno(uv);
            for (size_t i = dopo; i < ritorno.size(); ++i) uv.Add(ritorno[i]);
        }
    }
    doc->CreaPassoProfilo(xy, conico ? &uv : nullptr, P(g, 0), conico ? &clicUV : nullptr, 2, g.StartAutomatico, false);
    if (g.RitornoAutomatico && g.VelocitaRapidi) {
        CProfilo xyInverso, uvInverso;
        aggiungiRitorno(xy);
        for (CEnte* e : ritorno) xyInverso.Add(e);
        const size_t n = ritorno.size();
        if (conico) {
            aggiungiRitorno(uv);
            for (size_t i = n; i < ritorno.size(); ++i) uvInverso.Add(ritorno[i]);
        }
        doc->CreaPassoProfilo(xyInverso, conico ? &uvInverso : nullptr, P(g, 0), conico ? &clicUV : nullptr, 1, false,
                              false);
    }
    (void)velocita;
    for (CEnte* e : ritorno) delete e;
    doc->UpdateAllViews(nullptr, 0);
}

void ChiudiCopiaFilo(CGestoreComandi& g, CVistaComandi* v)
{
    const int dati = g.PassiDati();
    CVantrelDoc* d = v ? v->GetDocument() : g.Documento;
    if (g.Comando != 33179 || !d || dati < 1) return;
    const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
    std::vector<CPuntoXYZ> punti;
    for (int n = 0; n < dati; ++n) punti.push_back(catalogo::P(g, n));
    g.DisegnaAnteprima(nullptr, true, true);
    d->CreaPassoCopia(punti.data(), static_cast<int>(punti.size()));
    catalogo::Ripeti(g);
    if (passo && d->annulla.IsOpen()) d->annulla.Close();
}
} // namespace

static bool RipetiSequenzaFilo(CGestoreComandi& g)
{
    CVantrelDoc* doc = g.Documento;
    CDialogoSequenzaFilo* s = doc ? SequenzaDi(*doc) : nullptr;
    if (!s) return false;
    double numero = 1, passoX = 0, passoY = 0;
    const CString etichette[3] = {TraduciTesto("Numero"), TraduciTesto("Passo (X)"), TraduciTesto("Passo (Y)")};
    double valori[3] = {numero, passoX, passoY};
    CDescrizioneFinestra dialogo;
    if (!dialogo.Chiedi(TraduciTesto("Ripetizioni"), 875, 0, etichette, valori, 3)) return false;
    const bool passo = !doc->annulla.IsOpen() && doc->annulla.New(doc, nullptr);
    s->RipetiPassi(Arrotonda(valori[0]), valori[1], valori[2]);
    if (passo && doc->annulla.IsOpen()) doc->annulla.Close();
    doc->UpdateAllViews(nullptr, 0);
    return true;
}

void RegistraComandiFilo()
{
    for (int id : {33066, 33067, 33068}) {
        ComportamentoComando c;
        c.avvia = AvviaProfiloFilo;
        c.passoDato = [](CGestoreComandi& g, CVistaComandi*) { PassoProfiloFilo(g); };
        c.esegui = [](CGestoreComandi& g, CVistaComandi*) { EseguiProfiloFilo(g); };
        c.evidenzia = EvidenziaProfiloFilo;
        // An open profile of one entity (a circle) has it as first and last pick.
        c.stessoEnteDiSeguito = id == 33066;
        RegistraComando(id, c);
    }
    ComportamentoComando copia;
    copia.avvia = [](CGestoreComandi& g) {
        for (int i = 0; i < MAX_PASSI - 1; ++i) g.AggiungiPasso(PASSO_PUNTO);
    };
    copia.rilascio = [](CGestoreComandi& g, CVistaComandi* v, CPuntoXYZ, bool, bool rilascio) {
        if (!rilascio) ChiudiCopiaFilo(g, v);
    };
    copia.tasto = ChiudiCopiaFilo;
    copia.esegui = [](CGestoreComandi& g, CVistaComandi* v) { ChiudiCopiaFilo(g, v); };
    copia.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        const int dati = catalogo::Dati(g, i);
        if (!disegna) return;
        for (int n = 0; n < dati; ++n) v->DisegnaCroce(catalogo::P(g, n));
    };
    RegistraComando(33179, copia);
    ComportamentoComando ripeti;
    ripeti.immediato = true;
    ripeti.chiediValori = RipetiSequenzaFilo;
    RegistraComando(33180, ripeti);

    for (int id : {33069, 33070, 33071}) {
        ComportamentoComando c;
        c.avvia = PassiPuntoFilo;
        c.esegui = [id](CGestoreComandi& g, CVistaComandi*) { EseguiPuntoFilo(g, id); };
        c.anteprima = AnteprimaPuntoFilo;
        if (id == 33070)
            c.chiediValori = [](CGestoreComandi& g) {
                CDescrizioneValore dialogo;
                int valore = g.TempoPausa;
                if (!dialogo.ChiediInteroConId(IDS_TEMPO_PAUSA, static_cast<DWORD>(g.Comando), &valore, IDS_PROGRAMMA_FILO))
                    return false;
                g.TempoPausa = valore;
                return true;
            };
        RegistraComando(id, c);
    }
    ComportamentoComando stub = catalogo::ConPassi({PASSO_PUNTO});
    stub.avvia = [](CGestoreComandi& g) {
        ImpostaAggancioAutomatico(g);
        g.AggiungiPasso(PASSO_PUNTO);
    };
    stub.esegui = [](CGestoreComandi& g, CVistaComandi*) { EseguiPuntoFilo(g, 33173); };
    RegistraComando(33173, stub);
    ComportamentoComando stubEnte = catalogo::ConPassi({MASCHERA_LINEE_FILO});
    stubEnte.esegui = [](CGestoreComandi& g, CVistaComandi*) { EseguiPuntoFilo(g, 33174); };
    RegistraComando(33174, stubEnte);
    ComportamentoComando sincronismo = catalogo::ConPassi({PASSO_PUNTO, PASSO_PUNTO});
    sincronismo.avvia = [](CGestoreComandi& g) {
        ImpostaAggancioAutomatico(g);
        g.AggiungiPasso(PASSO_PUNTO).AggiungiPasso(PASSO_PUNTO);
    };
    sincronismo.anteprima = AnteprimaPuntoFilo;
    sincronismo.esegui = [](CGestoreComandi& g, CVistaComandi*) { EseguiPuntoFilo(g, 33175); };
    RegistraComando(33175, sincronismo);
}
