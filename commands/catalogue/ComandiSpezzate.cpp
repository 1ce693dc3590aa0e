// The chained, freehand, point-list and filleted line commands.
#include <memory>
#include <vector>

#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "entities/CSegmento.h"
#include "platform/core/Hooks.h"

ServiziCatalogo& OperazioniCatalogo()
{
    static ServiziCatalogo servizi;
    return servizi;
}

namespace catalogo {

namespace {

constexpr int ID_MANO_LIBERA = 32873;
constexpr int ID_SPEZZATA_PELLE = 33788;
constexpr int ID_LINEA_RACCORDATA = 33963;

void ElaboraTratto(CVantrelDoc* d, CArrayEnti& segmenti, int flag)
{
    ServiziCatalogo& s = OperazioniCatalogo();
    if (d->livelloCorrente && d->livelloCorrente->numero == 0) {
        if (s.elaboraTrattoLivelloZero) s.elaboraTrattoLivelloZero(d, segmenti, flag);
    } else if (s.elaboraTrattoPelle) {
        s.elaboraTrattoPelle(d, segmenti, flag, 0);
    }
}

// The entity as the join sees it: a reversed copy when the pick asks for it (owned by the holder).
CEnte* Orientato(CEnte* e, CPuntoXYZ scelto, std::unique_ptr<CEnte>& copia)
{
    if (!DaInvertire(e, scelto)) return e;
    copia.reset(e->Clona());
    if (!copia) return e;
    copia->Inverti();
    return copia.get();
}

// The given points, from the last given to the first, as the join takes them.
std::vector<CPuntoXYZ> PuntiRaccordo(CGestoreComandi& g, int indice)
{
    std::vector<CPuntoXYZ> punti;
    for (int i = indice; i <= g.PassoIniziale - 2; ++i) punti.push_back(g.PuntiPasso[i]);
    return punti;
}

// In the drawing, inside the open step: the entity replaced by its reversed copy.
CEnte* InvertiNelPasso(CVantrelDoc* d, CEnte* e)
{
    CEnte* copia = e->Clona();
    if (!copia) return nullptr;
    copia->Inverti();
    if (!d->AggiungiEnteNelSuoLivello(copia)) return nullptr;
    d->EliminaEnte(e);
    return copia;
}

void EseguiRaccordata(CGestoreComandi& g, CVistaComandi* v)
{
    CVantrelDoc* d = g.Documento;
    ServiziCatalogo& s = OperazioniCatalogo();
    std::vector<CPuntoXYZ> punti = PuntiRaccordo(g, g.IndicePasso);
    const int prima = d->annulla.IndiceAnnulla();
    const bool passoProprio = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
    bool riuscito = false;
    if (s.creaLineaRaccordata && !punti.empty()) {
        CEnte* e1 = E(g, 0);
        CEnte* e2 = E(g, 1);
        // The picks' directions are part of the result: reversed here, inside the step.
        if (DaInvertire(e1, P(g, 0))) e1 = InvertiNelPasso(d, e1);
        if (e1 && DaInvertire(e2, P(g, 1))) e2 = InvertiNelPasso(d, e2);
        riuscito = e1 && e2 &&
                   s.creaLineaRaccordata(d, e2, e1, punti.data(), static_cast<int>(punti.size()), g.RaggioImpostato,
                                         nullptr);
    }
    if (passoProprio && d->annulla.IsOpen()) d->annulla.Close();
    if (riuscito) {
        d->UpdateAllViews(nullptr, 0);
        g.IndicePasso = g.PassoIniziale;
        return;
    }
    // A failed join leaves nothing of its step, the reversals too.
    if (d->annulla.IndiceAnnulla() > prima || (!passoProprio && d->annulla.IsOpen())) {
        if (d->annulla.IsOpen()) d->annulla.Close();
        if (v) v->Annulla(0);
        else d->Annulla();
    }
    Beep(500, 100);
    ++g.IndicePasso;
}

} // namespace

void RegistraComandiSpezzate()
{
    ComportamentoComando c = ConPassi({PASSO_PUNTO, PASSO_PUNTO});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        g.Documento->CreaSegmento(P(g, 0), P(g, 1));
        g.PuntiPasso[1] = g.PuntiPasso[0];
        g.IndicePasso = 0;
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (i != 0 || !disegna) return;
        CSegmento s(P(g, 0), g.PuntiPasso[i]);
        MostraProvvisorio(v, s);
    };
    RegistraComando(32872, c);

    // The stroke is gathered in the drag list while the button is held and goes into the
    // drawing on the release, in one step: no step stays open when the release never comes.
    c = ConPassi({PASSO_PUNTO_LIBERO});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        g.SvuotaTrascinamento();
        g.IndicePasso = g.PassoIniziale;
    };
    c.rilascio = [](CGestoreComandi& g, CVistaComandi* v, CPuntoXYZ, bool, bool rilascio) {
        CVantrelDoc* d = g.Documento;
        if (!rilascio || !d) return;
        g.IndicePasso = g.PassoIniziale;
        if (g.ListaTrascinamento.GetSize() == 0) return;
        CPuntoXYZ da, a;
        for (INT_PTR i = 0; v && i < g.ListaTrascinamento.GetSize(); ++i)
            if (g.ListaTrascinamento[i]->PuntoIniziale(da) && g.ListaTrascinamento[i]->PuntoFinale(a))
                v->DisegnaLineaXor(da, a, 0);
        const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
        for (INT_PTR i = 0; i < g.ListaTrascinamento.GetSize(); ++i) {
            CEnte* copia = g.ListaTrascinamento[i]->Clona();
            if (copia && d->AggiungiEnte(copia)) d->UpdateAllViews(nullptr, -1, copia);
        }
        if (passo && d->annulla.IsOpen()) d->annulla.Close();
        CArrayEnti tratto;
        for (INT_PTR i = 0; i < g.ListaTrascinamento.GetSize(); ++i) tratto.Add(g.ListaTrascinamento[i]);
        ElaboraTratto(d, tratto, 1);
        tratto.RemoveAll();
        g.SvuotaTrascinamento();
    };
    RegistraComando(ID_MANO_LIBERA, c);

    c = ComportamentoComando();
    c.avvia = [](CGestoreComandi& g) {
        for (int i = 0; i < MAX_PASSI; ++i) g.AggiungiPasso(PASSO_PUNTO);
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        const int dati = Dati(g, i);
        if (!disegna || dati < 1) return;
        for (int n = 1; n < dati; ++n) v->DisegnaLineaXor(P(g, n - 1), P(g, n), 0);
        v->DisegnaLineaXor(P(g, dati - 1), g.PuntiPasso[i], 0);
    };
    c.rilascio = [](CGestoreComandi& g, CVistaComandi* v, CPuntoXYZ, bool, bool rilascio) {
        const int dati = g.PassiDati();
        if (rilascio || dati < 1 || !g.Documento) return;
        g.DisegnaAnteprima(nullptr, true, true);
        const double passo = 10.0 / v->ScalaVista().Scala();
        CArrayEnti pezzi;
        for (int n = 1; n < dati; ++n) {
            CSegmento lato(P(g, n - 1), P(g, n));
            if (lato.Tipo() == 0 || !lato.DividiInSegmentiPasso(pezzi, passo)) continue;
        }
        ElaboraTratto(g.Documento, pezzi, 0);
        for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) delete pezzi[i];
        g.IndicePasso = g.PassoIniziale;
    };
    RegistraComando(ID_SPEZZATA_PELLE, c);

    c = ComportamentoComando();
    c.chiediValori = [](CGestoreComandi& g) { return ChiediReale(g, IDS_RAGGIO, g.RaggioImpostato); };
    c.avvia = [](CGestoreComandi& g) {
        const int scelta = PASSO_ENTE | ENTE_SEGMENTO | ENTE_ARCO;
        g.AggiungiPasso(scelta).AggiungiPasso(scelta);
        for (int i = 2; i < MAX_PASSI; ++i) g.AggiungiPasso(PASSO_PUNTO);
    };
    // The picks stay as they are in the drawing: the preview works on reversed copies.
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        ServiziCatalogo& s = OperazioniCatalogo();
        if (!disegna || Dati(g, i) < 2 || !s.creaLineaRaccordata) return;
        std::unique_ptr<CEnte> c1, c2;
        CEnte* e1 = Orientato(E(g, 0), P(g, 0), c1);
        CEnte* e2 = Orientato(E(g, 1), P(g, 1), c2);
        std::vector<CPuntoXYZ> punti = PuntiRaccordo(g, i);
        s.creaLineaRaccordata(g.Documento, e2, e1, punti.data(), static_cast<int>(punti.size()), g.RaggioImpostato, v);
    };
    c.evidenzia = [](CGestoreComandi& g, CVistaComandi* v) {
        if (g.IndicePasso != g.PassoIniziale - 1 || !E(g, 0)) return;
        std::unique_ptr<CEnte> copia;
        v->EvidenziaEnte(Orientato(E(g, 0), P(g, 0), copia), 2);
    };
    c.rilascio = [](CGestoreComandi& g, CVistaComandi* v, CPuntoXYZ punto, bool, bool rilascio) {
        if (rilascio || g.PassiDati() < 2 || !g.Documento) return;
        g.DisegnaAnteprima(nullptr, true, true);
        // The pending step holds the double click's position.
        g.PuntiPasso[g.IndicePasso] = punto;
        EseguiRaccordata(g, v);
    };
    RegistraComando(ID_LINEA_RACCORDATA, c);
}

// The view's part of the freehand stroke: one segment from the last position to the new one,
// drawn at once and kept (owned) in the drag list until the release.
void TrattoManoLibera(CGestoreComandi& g, CVistaComandi* v, CPuntoXYZ da, CPuntoXYZ a)
{
    if (g.Comando != ID_MANO_LIBERA || !g.Documento) return;
    auto* s = new CSegmento(da, a);
    if (s->Tipo() == 0) {
        delete s;
        return;
    }
    if (CLivello* l = g.Documento->livelloCorrente) {
        s->numeroLivello = l->numero;
        s->ImpostaStile(l->stile);
        s->ImpostaSpessore(l->spessore);
        s->ImpostaColore(l->colore);
    }
    if (v) v->DisegnaLineaXor(da, a, 0);
    g.AggiungiATrascinamento(s, true);
}

} // namespace catalogo
