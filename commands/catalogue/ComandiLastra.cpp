// Slab cutting: free straight cuts, defects on layer 1 and the stair operations.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "blocks/CBlocco.h"
#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "commands/IdComandi.h"
#include "commands/ServiziCornice.h"
#include "construction/Figure.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CView.h"
#include "profiles/CProfilo.h"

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

constexpr int ID_CENTRA_ICONE = 32915;
constexpr int ID_COPIA_ICONE_INTERNI = 33923;
// Segments, arcs and circles, inside blocks.
constexpr int PICK_ICONE = 0x1800E;

// "Sposta pezzi", the segment picked: an arrow from its middle, square to it, towards the cursor's side.
void AnteprimaSpostaPezzi(CGestoreComandi& g, CVistaComandi* v, int i, bool)
{
    CEnte* e = i == 0 ? E(g, 0) : nullptr;
    if (!e || e->Tipo() != ENTE_SEGMENTO) return;
    const GeometriaEnte& s = e->geometria;
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, lunghezza = std::hypot(dx, dy);
    if (lunghezza <= 0) return;
    const CPuntoXYZ cursore = g.PuntiPasso[0];
    // The side of the cursor: left of the segment's direction is +1.
    const int lato = dx * (cursore.y - s.y1) - dy * (cursore.x - s.x1) >= 0 ? 1 : -1;
    const CQuadrotto area = v->AreaPick(cursore);
    const double passo = 4 * std::max(area.xmax - area.xmin, area.ymax - area.ymin);
    const CPuntoXYZ medio((s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2);
    v->DisegnaFrecciaXor(medio, CPuntoXYZ(medio.x - lato * dy / lunghezza * passo, medio.y + lato * dx / lunghezza * passo));
    v->EvidenziaEnte(e, 1);
}

// "Stira taglio", the cut picked: for a segment, from its end away from the pick to the cursor's
// projection on its line; for an arc a cross at its centre.
void AnteprimaStiraTaglio(CGestoreComandi& g, CVistaComandi* v, int i, bool)
{
    CEnte* e = i == 0 ? E(g, 0) : nullptr;
    if (!e) return;
    const GeometriaEnte& s = e->geometria;
    if (e->Tipo() == ENTE_ARCO) {
        v->DisegnaCroce(CPuntoXYZ(s.xc, s.yc));
        return;
    }
    if (e->Tipo() != ENTE_SEGMENTO) return;
    const CPuntoXYZ pick = P(g, 0), cursore = g.PuntiPasso[0];
    const CPuntoXYZ a(s.x1, s.y1), b(s.x2, s.y2);
    const bool muoveFine = pick.DistanzaPiana(b) < pick.DistanzaPiana(a);
    const CPuntoXYZ fisso = muoveFine ? a : b, altro = muoveFine ? b : a;
    const double ux = altro.x - fisso.x, uy = altro.y - fisso.y, l2 = ux * ux + uy * uy;
    if (l2 <= 0) return;
    const double t = ((cursore.x - fisso.x) * ux + (cursore.y - fisso.y) * uy) / l2;
    if (t <= 0) return;
    CSegmento stirato(fisso, CPuntoXYZ(fisso.x + t * ux, fisso.y + t * uy));
    MostraProvvisorio(v, stirato);
}

// The copy of the piece under the pick (and of its holes for 33923) into the drag list, placed
// with "Centra". The blocks are exploded and the crossings split only to chain the piece: both
// are undone afterwards, so the drawing stays as it was.
void CopiaIcone(CGestoreComandi& g, CVistaComandi* v)
{
    CVantrelDoc* d = g.Documento;
    const int comando = g.Comando;
    CPuntoXYZ punto = P(g, 0);
    const int filtroLivello = g.SoloLivelloCorrente && d->livelloCorrente ? d->livelloCorrente->numero : -1;
    const int esplosi = d->EsplodiBlocchi(nullptr, false, false, false);
    if (d->annulla.IsOpen()) d->annulla.Close();
    ImpostaCursoreAttesa(true);
    const int divisi = d->DivideIntersezioni(g.DistMin, g.DistMin, false, true, nullptr, nullptr, nullptr, true);
    ImpostaCursoreAttesa(false);
    d->annulla.New(d, nullptr);
    CEnte* e = d->CercaEnte(punto, nullptr, g.FiltroTipi & 0xE, 1, false, filtroLivello, g.FiltroColore != 0, false, 0, 0, -1);
    CProfilo profilo;
    bool chiuso = e && d->CostruisciProfilo(e, &punto, nullptr, profilo, g.DistMin, filtroLivello, g.FiltroColore != 0,
                                            false, 0, false, false);
    if (chiuso) {
        profilo.Ricalcola(g.DistMin);
        chiuso = profilo.Chiuso;
    }
    bool avviato = false;
    if (!chiuso) {
        Beep(500, 100);
    } else {
        g.SvuotaTrascinamento();
        g.UltimoTesto(d->GetTitle());
        g.UltimoTesto2(d->GetPathName().IsEmpty() ? d->GetTitle() : d->GetPathName());
        for (INT_PTR i = 0; i < profilo.GetSize(); ++i)
            if (CEnte* c = profilo[i] ? profilo[i]->Clona() : nullptr) g.AggiungiATrascinamento(c, true);
        if (comando == ID_COPIA_ICONE_INTERNI) {
            CArray<CProfilo*, CProfilo*> interni;
            FinestraSelezione filtro;
            filtro.finestra = profilo.Ingombro;
            d->CopiaIconeConInterni(interni, profilo, g.DistMin, filtro);
            for (INT_PTR k = 0; k < interni.GetSize(); ++k) {
                for (INT_PTR i = 0; i < interni[k]->GetSize(); ++i)
                    if (CEnte* c = (*interni[k])[i] ? (*interni[k])[i]->Clona() : nullptr) g.AggiungiATrascinamento(c, true);
                // The collected profiles own their copies.
                interni[k]->EliminaEnti();
                delete interni[k];
            }
        }
        g.RiavviaComando(true);
        g.AvviaComando(ID_CENTRA_ICONE);
        g.ImpostaTrascinamento(1, nullptr);
        g.PreparaTrascinamento();
        g.ScegliPuntoRiferimento(0, g.ModoTrascinamento != 0, false);
        // A right click in "Centra" copies again.
        g.ComandoPrecedente = comando;
        avviato = true;
    }
    if (!avviato) Ripeti(g);
    // The chained profile only borrowed the drawing's entities.
    profilo.RemoveAll();
    if (d->annulla.IsOpen()) d->annulla.Close();
    if (esplosi > 0) d->Annulla();
    if (divisi > 0) d->Annulla();
    d->RimuoviMarcatori(0xF0000000u);
    CView* vista = v ? dynamic_cast<CView*>(v->FinestraVista()) : nullptr;
    for (INT_PTR i = 0; i < g.ListaTrascinamento.GetSize(); ++i)
        if (CEnte* c = g.ListaTrascinamento[i]->Clona()) d->AggiungiProvvisorio(c, vista);
    d->annulla.New(d, nullptr);
}

// The slab outline the defect commands measure from: the drawing's first block named "Max"
// that is not erased, its members copied.
bool ContornoMax(CVantrelDoc* doc, CProfilo& profilo)
{
    if (!doc) return false;
    for (INT_PTR l = 0; l < doc->livelli.GetSize(); ++l) {
        const CLivello* livello = doc->livelli[l];
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) {
            auto* b = dynamic_cast<CBlocco*>(livello->enti[i]);
            if (!b || b->Cancellato() || b->nome != "Max") continue;
            for (INT_PTR k = 0; k < b->enti.GetSize(); ++k)
                if (CEnte* copia = b->enti[k] ? b->enti[k]->Clona() : nullptr) {
                    copia->proprietario = nullptr;
                    profilo.Add(copia);
                }
            return profilo.GetSize() > 0;
        }
    }
    return false;
}

} // namespace

void RegistraComandiLastra()
{
    CGestoreComandi::contornoMax = ContornoMax;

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

    // Copies of the pieces, placed with "Centra".
    for (const int id : {33922, ID_COPIA_ICONE_INTERNI}) {
        c = ConPassi({PICK_ICONE});
        c.esegui = CopiaIcone;
        RegistraComando(id, c);
    }

    // The cut-sequence commands: the engine holds their steps, the work lies with the machining
    // side; the last click does nothing and the steps stay given.
    const auto nulla = [](CGestoreComandi&, CVistaComandi*) {};
    const std::vector<std::pair<int, std::vector<int>>> passiNulla = {
        {33871, {PASSO_ENTE}},
        {33894, {PASSO_ENTE | 0x8002, PASSO_PUNTO_LIBERO}},
        {33895, {PASSO_PUNTO}},
        {33898, {0x8806, 0x8806}},
        {33899, {0x8806}},
        {33900, {0x8806}},
        {33901, {0x8006, PASSO_PUNTO}},
        {33908, {0x8806}},
    };
    for (const auto& [id, passi] : passiNulla) {
        c = ComportamentoComando();
        c.avvia = [passi = passi](CGestoreComandi& g) {
            for (int p : passi) g.AggiungiPasso(p);
        };
        c.esegui = nulla;
        if (id == 33894) c.anteprima = AnteprimaSpostaPezzi;
        if (id == 33901) c.anteprima = AnteprimaStiraTaglio;
        RegistraComando(id, c);
    }
    // 33889 only becomes current: the drag list treats it.
    c = ComportamentoComando();
    RegistraComando(33889, c);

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
