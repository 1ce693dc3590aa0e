/*
 * Helpers the catalogue's commands lean on: value prompts, the preview's label, a guard for entity
 * directions, and builders of command behaviours. A prompt works on a local copy and reaches the
 * manager's field only on OK; the callbacks of the same command then read that field. Steps count
 * down from PassoIniziale to 0, which is why repeating a command and refusing its last pick set
 * different indices.
 */
#include "commands/catalogue/Comuni.h"

#include "document/CLivello.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "ui/DescrizioneFinestra.h"
#include "ui/DescrizioneValore.h"

#include <vector>

namespace catalogo {

namespace {
constexpr UINT IDS_PROGRAMMA = 128;
}

bool ChiediReale(CGestoreComandi& g, UINT idEtichetta, double& campo)
{
    CDescrizioneValore dialogo;
    double valore = campo;
    if (!dialogo.ChiediRealeConId(idEtichetta, static_cast<DWORD>(g.Comando), &valore, IDS_PROGRAMMA)) return false;
    campo = valore;
    return true;
}

bool ChiediRealeTesto(CGestoreComandi& g, const char* etichetta, const char* titolo, double& campo)
{
    CDescrizioneValore dialogo;
    double valore = campo;
    if (!dialogo.ChiediReale(etichetta, static_cast<DWORD>(g.Comando), &valore, titolo)) return false;
    campo = valore;
    return true;
}

bool ChiediQuantita(CGestoreComandi& g, UINT idEtichetta, int& campo)
{
    // The raise is made on the field itself, so cancelling afterwards leaves 1 there and not an
    // earlier 0.
    if (campo < 1) campo = 1;
    CDescrizioneValore dialogo;
    int valore = campo;
    if (!dialogo.ChiediInteroConId(idEtichetta, static_cast<DWORD>(g.Comando), &valore, IDS_PROGRAMMA)) return false;
    if (valore < 1) return false;
    campo = valore;
    return true;
}

bool ChiediForm(CGestoreComandi& g, UINT idTitolo, UINT immagine, const UINT* idEtichette, double** campi, int conta)
{
    // The dialog takes one contiguous array, while the fields are scattered behind pointers; all
    // of them are written back together, and only after OK.
    std::vector<double> valori(static_cast<size_t>(conta));
    for (int i = 0; i < conta; ++i) valori[static_cast<size_t>(i)] = *campi[i];
    CDescrizioneFinestra dialogo;
    if (!dialogo.ChiediConId(idTitolo, static_cast<DWORD>(g.Comando), immagine, idEtichette, valori.data(), conta, ""))
        return false;
    for (int i = 0; i < conta; ++i) *campi[i] = valori[static_cast<size_t>(i)];
    return true;
}

void Etichetta(CGestoreComandi& g, UINT idTesto, double valore)
{
    g.TestoValore = TraduciStringa(idTesto);
    g.ValoreCorrente = valore;
}

void MostraProvvisorio(CVistaComandi* v, CEnte& ente)
{
    if (v && ente.Tipo() != 0) v->EvidenziaEnte(&ente, 0);
}

bool DaInvertire(CEnte* e, CPuntoXYZ scelto)
{
    CPuntoXYZ inizio, fine;
    // A missing entity, or one without both ends, is never turned. For a segment from (0,0) to
    // (10,0), a pick at (3,0) gives 3 < 7 and true; the exact middle gives false.
    if (!e || !e->PuntoIniziale(inizio) || !e->PuntoFinale(fine)) return false;
    return inizio.DistanzaPiana(scelto) < fine.DistanzaPiana(scelto);
}

void Rifiuta(CGestoreComandi& g)
{
    Beep(500, 100);
    // Index 0 is the last step, so the earlier picks stay valid and only this one is given again.
    g.IndicePasso = 0;
}

MantieniVersi::MantieniVersi(CVantrelDoc* d)
{
    // The start point stands for the direction. Raw pointers are kept, so the entities must
    // outlive this guard.
    for (INT_PTR i = 0; i < d->livelli.GetSize(); ++i) {
        CLivello* l = d->livelli[i];
        if (l->numero < 0 || !l->Modificabile(d->livelloCorrente)) continue;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
            CEnte* e = l->enti[j];
            CPuntoXYZ p;
            if (!e->Cancellato() && e->HaPuntoIniziale() && e->PuntoIniziale(p)) inizi.emplace_back(e, p);
        }
    }
}

MantieniVersi::~MantieniVersi()
{
    for (auto& [e, p] : inizi) {
        // An entity erased meanwhile (replaced by a result) is turned back too: the journal brings
        // it back as it is. Erased, its kind is hidden, so it is read live for a moment.
        const bool cancellato = e->Cancellato();
        if (cancellato) e->Cancella(false);
        CPuntoXYZ ora;
        // A start that has moved is taken as a reversal, so geometry must not be shifted while the
        // guard lives.
        if (e->PuntoIniziale(ora) && ora.DistanzaPiana(p) > 1e-9) e->Inverti();
        if (cancellato) e->Cancella(true);
    }
}

ComportamentoComando ConPassi(std::initializer_list<int> passi)
{
    ComportamentoComando c;
    // The list is copied because the storage behind an initializer_list does not outlive the call,
    // while avvia runs later.
    std::vector<int> lista(passi);
    c.avvia = [lista](CGestoreComandi& g) {
        for (int p : lista) g.AggiungiPasso(p);
    };
    return c;
}

ComportamentoComando ConEsito(std::initializer_list<int> passi, std::function<CEnte*(CGestoreComandi&)> esegui,
                              bool beep)
{
    ComportamentoComando c = ConPassi(passi);
    c.esegui = [esegui, beep](CGestoreComandi& g, CVistaComandi*) {
        // Ripeti comes first: run after Rifiuta, it would overwrite the index 0 set there and ask
        // every step again.
        Ripeti(g);
        if (!esegui(g) && beep) Rifiuta(g);
    };
    return c;
}

void RegistraConversioni(int idSegmenti, int idArchi, int tipo)
{
    const int passo = PASSO_ENTE | PASSO_IN_BLOCCHI | tipo;
    ComportamentoComando c = ConPassi({passo});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        g.Documento->InSegmentiTolleranza(E(g, 0), g.TolleranzaSegmenti);
    };
    // The prompt, the execution and the preview label share this one field, so an accepted value
    // shows and applies at once.
    c.chiediValori = [](CGestoreComandi& g) { return ChiediReale(g, IDS_TOLLERANZA, g.TolleranzaSegmenti); };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi*, int, bool) { Etichetta(g, IDS_TOLLERANZA, g.TolleranzaSegmenti); };
    RegistraComando(idSegmenti, c);

    c = ConPassi({passo});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        g.Documento->InArchi(E(g, 0), g.QuantitaImpostata, 0);
    };
    c.chiediValori = [](CGestoreComandi& g) { return ChiediQuantita(g, IDS_QUANTITA, g.QuantitaImpostata); };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi*, int, bool) { Etichetta(g, IDS_QUANTITA, g.QuantitaImpostata); };
    RegistraComando(idArchi, c);
}

} // namespace catalogo
