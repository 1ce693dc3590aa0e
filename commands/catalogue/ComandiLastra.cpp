// Slab cutting: free straight cuts, defects on layer 1 and the stair operations.
#include <memory>

#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "commands/IdComandi.h"
#include "commands/ServiziCornice.h"
#include "construction/Figure.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"

namespace catalogo {

namespace {

constexpr int LIVELLO_DIFETTI = 1;

// The stair operations act at once: the document of the command, else of the active view.
CVantrelDoc* DocumentoScalinata(CGestoreComandi& g)
{
    if (g.Documento) return g.Documento;
    CVistaComandi* v = g.Vista;
    if (!v && CorniceComandi().vistaAttiva) v = CorniceComandi().vistaAttiva();
    return v ? v->GetDocument() : nullptr;
}

bool CoordinateDifetto(const CGestoreComandi& g) { return g.BasePunto == BP_COORDINATE_DIFETTO; }

// Layer 1 current with the slab-cutting style while the defect is added; its own style and the
// current layer come back afterwards.
class LivelloDifetti
{
public:
    explicit LivelloDifetti(CVantrelDoc* d) : m_doc(d), m_corrente(d->livelloCorrente)
    {
        m_livello = d->TrovaLivello(LIVELLO_DIFETTI);
        if (!m_livello) return;
        m_colore = m_livello->colore;
        m_spessore = m_livello->spessore;
        m_stile = m_livello->stile;
        d->livelloCorrente = m_livello;
        d->LeggiStileLivelloLastra("TaglioLastra", LIVELLO_DIFETTI);
    }
    ~LivelloDifetti()
    {
        if (m_livello) {
            m_livello->colore = m_colore;
            m_livello->spessore = m_spessore;
            m_livello->stile = m_stile;
        }
        m_doc->livelloCorrente = m_corrente;
    }
    LivelloDifetti(const LivelloDifetti&) = delete;
    LivelloDifetti& operator=(const LivelloDifetti&) = delete;
    bool Pronto() const { return m_livello != nullptr; }

private:
    CVantrelDoc* m_doc;
    CLivello* m_corrente;
    CLivello* m_livello = nullptr;
    COLORREF m_colore = 0;
    int m_spessore = 0, m_stile = 0;
};

// The defect's two corners: the points of the first and second step, or with the keyboard
// placement the points of steps 3 and 1.
std::pair<CPuntoXYZ, CPuntoXYZ> EstremiDifetto(CGestoreComandi& g)
{
    if (CoordinateDifetto(g) && g.PassoIniziale >= 3) return {g.PuntiPasso[3], g.PuntiPasso[1]};
    return {P(g, 0), P(g, 1)};
}

void AvviaDifetto(CGestoreComandi& g, int passiSemplici)
{
    if (!CoordinateDifetto(g)) {
        for (int i = 0; i < passiSemplici; ++i) g.AggiungiPasso(PASSO_PUNTO);
        return;
    }
    if (passiSemplici == 1) {
        g.AggiungiPasso(PASSO_PUNTO).AggiungiPasso(PASSO_PUNTO);
        return;
    }
    g.AggiungiPasso(PASSO_PUNTO_LIBERO).AggiungiPasso(PASSO_PUNTO).AggiungiPasso(PASSO_PUNTO_LIBERO).AggiungiPasso(PASSO_PUNTO);
}

// Each added entity drawn at once in every view.
void AggiungiDifetto(CVantrelDoc* d, CEnte* e)
{
    if (!e) return;
    if (d->AggiungiEnte(e)) d->UpdateAllViews(nullptr, -1, e);
    else delete e;
}

// The rectangle's four segments or the segment between the defect's corners, inverted.
void MostraDifetto(CGestoreComandi& g, CVistaComandi* v, int indice, bool rettangolo)
{
    CPuntoXYZ a, b;
    if (CoordinateDifetto(g) && g.PassoIniziale >= 3) {
        if (indice != 1 && indice != 0) return;
        a = g.PuntiPasso[3];
        b = g.PuntiPasso[1];
    } else {
        if (indice != 0) return;
        a = P(g, 0);
        b = g.PuntiPasso[0];
    }
    if (!rettangolo) {
        CSegmento s(a, b);
        MostraProvvisorio(v, s);
        return;
    }
    int conta = 0;
    CEnte* lati[8] = {};
    if (!CreaRettangolo(a, b, conta, lati)) return;
    for (int i = 0; i < conta; ++i) {
        std::unique_ptr<CEnte> lato(lati[i]);
        MostraProvvisorio(v, *lato);
    }
}

} // namespace

void RegistraComandiLastra()
{
    // Free cut: a segment between two snapped points, repeated.
    ComportamentoComando c = ConPassi({PASSO_PUNTO, PASSO_PUNTO});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        g.Documento->CreaSegmento(P(g, 0), P(g, 1));
        Ripeti(g);
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool) {
        if (i != 0) return;
        CSegmento s(P(g, 0), g.PuntiPasso[0]);
        MostraProvvisorio(v, s);
    };
    RegistraComando(33918, c);

    // Linear defect: the chain goes on from the segment's end.
    c = ComportamentoComando();
    c.avvia = [](CGestoreComandi& g) { AvviaDifetto(g, 2); };
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        const auto [a, b] = EstremiDifetto(g);
        {
            LivelloDifetti livello(g.Documento);
            if (livello.Pronto()) g.Documento->CreaSegmento(a, b);
        }
        if (CoordinateDifetto(g) && g.PassoIniziale >= 3) {
            g.PuntiPasso[3] = b;
            g.IndicePasso = 1;
        } else {
            P(g, 0) = b;
            g.IndicePasso = g.PassoIniziale - 1;
        }
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool) { MostraDifetto(g, v, i, false); };
    RegistraComando(34017, c);

    // Rectangular defect: the two points are opposite corners.
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        const auto [a, b] = EstremiDifetto(g);
        Ripeti(g);
        LivelloDifetti livello(g.Documento);
        if (!livello.Pronto()) return;
        int conta = 0;
        CEnte* lati[8] = {};
        if (!CreaRettangolo(a, b, conta, lati)) return;
        for (int i = 0; i < conta; ++i) AggiungiDifetto(g.Documento, lati[i]);
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool) { MostraDifetto(g, v, i, true); };
    RegistraComando(34019, c);

    // Circular defect: the radius asked once, a circle at every centre given.
    c = ComportamentoComando();
    c.chiediValori = [](CGestoreComandi& g) { return ChiediReale(g, IDS_RAGGIO, g.RaggioImpostato); };
    c.avvia = [](CGestoreComandi& g) { AvviaDifetto(g, 1); };
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        const CPuntoXYZ centro = P(g, 0);
        Ripeti(g);
        LivelloDifetti livello(g.Documento);
        if (!livello.Pronto()) return;
        g.Documento->CreaCerchioCentroRaggio(centro, g.RaggioImpostato);
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool) {
        if (i != (CoordinateDifetto(g) ? 1 : 0)) return;
        CCerchio cerchio(g.PuntiPasso[i], g.RaggioImpostato);
        MostraProvvisorio(v, cerchio);
    };
    RegistraComando(34020, c);

    // The stair operations, at once.
    ComportamentoComando subito;
    subito.immediato = true;
    subito.avvia = [](CGestoreComandi& g) {
        if (CVantrelDoc* d = DocumentoScalinata(g)) d->CreaScalinata();
    };
    RegistraComando(33841, subito);
    subito.avvia = [](CGestoreComandi& g) {
        if (CVantrelDoc* d = DocumentoScalinata(g)) d->VisualizzaScalinata();
    };
    RegistraComando(33842, subito);
    subito.avvia = [](CGestoreComandi& g) {
        CVantrelDoc* d = DocumentoScalinata(g);
        if (d && AfxMessageBox(TraduciTesto("Volete eliminare la scalinata corrente?"), MB_YESNO | MB_ICONQUESTION) == IDYES)
            d->EliminaScalinata();
    };
    RegistraComando(33843, subito);
}

} // namespace catalogo
