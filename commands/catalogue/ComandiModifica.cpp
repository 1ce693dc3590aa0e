// Move, rotate, scale, mirror, centre, stretch and align of the selection.
#include <cmath>
#include <memory>
#include <vector>

#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "commands/ServiziCornice.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "document/CLivello.h"
#include "blocks/CBlocco.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/ValutaEspressione.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "ui/Calcolatrice.h"
#include "ui/DescrizioneFinestra.h"
#include "ui/DescrizioneValore.h"

namespace catalogo {

namespace {

constexpr UINT IDS_SOLO_PROPORZIONALE = 33565;
constexpr UINT IDS_USA_SPOSTA = 32959;
constexpr UINT IDS_SPOSTAMENTO_X = 61615;
constexpr UINT IDS_SPOSTAMENTO_Y = 61616;
constexpr UINT IDS_POSIZIONAMENTO_CARTESIANO = 61614;
constexpr UINT IDS_POSIZIONE_TASTIERA = 61612;

CVantrelDoc* DocumentoDi(CGestoreComandi& g, CVistaComandi* v)
{
    // The command's own document wins, then the given view's, then the active view's. The
    // fallbacks serve handlers that run before the command has a document. The result can be null,
    // so callers have to test it.
    if (g.Documento) return g.Documento;
    if (!v && CorniceComandi().vistaAttiva) v = CorniceComandi().vistaAttiva();
    return v ? v->GetDocument() : nullptr;
}

bool HaSelezionati(CVantrelDoc* d, int maschera)
{
    // The first argument true starts a new search through the selection; false, used further down,
    // continues it.
    return d && d->EnteSelezionato(true, maschera, true, -1) != nullptr;
}

// The selected entities the preview draws one by one: not erased, on the editable layers.
std::vector<CEnte*> Selezionati(CVantrelDoc* d)
{
    // The document must not be null. The pointers still belong to it, so the list is for immediate
    // use and goes stale once entities are removed.
    std::vector<CEnte*> r;
    for (INT_PTR i = 0; i < d->livelli.GetSize(); ++i) {
        CLivello* l = d->livelli[i];
        if (l->numero < 0 || !l->Modificabile(d->livelloCorrente)) continue;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j)
            if (l->enti[j]->Evidenziato() && !l->enti[j]->Cancellato()) r.push_back(l->enti[j]);
    }
    return r;
}

void MostraScatola(CVistaComandi* v, const CPuntoXYZ (&angoli)[4])
{
    // The modulo joins the last corner to the first, so the corners have to come in order around
    // the box. They need not be parallel to the axes.
    for (int k = 0; k < 4; ++k) v->DisegnaLineaXor(angoli[k], angoli[(k + 1) % 4], 0);
}

void MostraScatola(CVistaComandi* v, const CQuadrotto& q)
{
    const CPuntoXYZ angoli[4] = {CPuntoXYZ(q.xmin, q.ymin), CPuntoXYZ(q.xmax, q.ymin), CPuntoXYZ(q.xmax, q.ymax),
                                 CPuntoXYZ(q.xmin, q.ymax)};
    MostraScatola(v, angoli);
}

bool DisegnatoComeScatola(const CEnte* e)
{
    // These kinds are shown by the box of their extents instead of their outline, which keeps the
    // preview light.
    return e->Tipo() == ENTE_CURVA || e->Tipo() == ENTE_TESTO || e->Tipo() == ENTE_TESTODWG;
}

// "Centra" placing a group another command prepared (a figure, texts, a library block): the
// group's extents box and its entities follow the cursor, not the selection.
void MostraTrascinamentoTrasformato(CGestoreComandi& g, CVistaComandi* v, const Trasformazione& t)
{
    if (!v || g.ListaTrascinamento.GetSize() == 0) return;
    const CQuadrotto& q = g.IngombroTrascinamento;
    CPuntoXYZ angoli[4] = {CPuntoXYZ(q.xmin, q.ymin), CPuntoXYZ(q.xmax, q.ymin), CPuntoXYZ(q.xmax, q.ymax),
                           CPuntoXYZ(q.xmin, q.ymax)};
    // The corners are transformed one by one, so the box turns with the group instead of becoming
    // a new upright one.
    for (CPuntoXYZ& p : angoli) TrasformaXY(t, &p.x, &p.y);
    MostraScatola(v, angoli);
    // The box is always drawn; above the limit it stands alone for the group.
    if (g.ListaTrascinamento.GetSize() > g.MaxEntiTracciati) return;
    for (INT_PTR i = 0; i < g.ListaTrascinamento.GetSize(); ++i) {
        CEnte* e = g.ListaTrascinamento[i];
        if (!e || e->Cancellato()) continue;
        std::unique_ptr<CEnte> copia(e->Clona());
        // The transform is applied to a clone, so the prepared group keeps its place while the
        // cursor moves. An entity that cannot be cloned or transformed is left out.
        if (!copia || !copia->Trasforma(t)) continue;
        if (DisegnatoComeScatola(copia.get())) MostraScatola(v, copia->Estensione());
        else if (copia->Tipo() != 0) v->EvidenziaEnte(copia.get(), 0);
    }
}

} // namespace

void MostraSelezioneTrasformata(CGestoreComandi& g, CVistaComandi* v, const Trasformazione& t)
{
    CVantrelDoc* d = DocumentoDi(g, v);
    if (!d || !v) return;
    // Repetitions count when copying; a plain move shows one result, and a count below 1 is raised
    // to 1.
    const int n = g.CopiaAbilitata ? std::max(1, g.Ripetizioni) : 1;
    // The product is what would be drawn: 300 entities with 20 copies make 6000. It is widened
    // first so that large selections cannot overflow an int.
    if (static_cast<long long>(d->contaSelezionati) * n > g.MaxEntiTracciati) {
        const CQuadrotto& q = d->ingombroSelezione;
        CPuntoXYZ angoli[4] = {CPuntoXYZ(q.xmin, q.ymin), CPuntoXYZ(q.xmax, q.ymin), CPuntoXYZ(q.xmax, q.ymax),
                               CPuntoXYZ(q.xmin, q.ymax)};
        for (int k = 0; k < n; ++k) {
            // The corners are changed in place, so the transform accumulates: a shift of 10 puts
            // the boxes at 10, 20 and 30.
            for (CPuntoXYZ& p : angoli) TrasformaXY(t, &p.x, &p.y);
            MostraScatola(v, angoli);
        }
        return;
    }
    for (CEnte* e : Selezionati(d)) {
        std::unique_ptr<CEnte> copia(e->Clona());
        if (!copia) continue;
        for (int k = 0; k < n; ++k) {
            // The same clone goes through the transform again for the next copy, as with the
            // boxes. After a failure there is no valid position to continue from, so the remaining
            // copies of this entity are skipped.
            if (!copia->Trasforma(t)) break;
            if (DisegnatoComeScatola(copia.get())) MostraScatola(v, copia->Estensione());
            else if (copia->Tipo() != 0) v->EvidenziaEnte(copia.get(), 0);
        }
    }
}

namespace {

double AngoloRotazione(CPuntoXYZ centro, CPuntoXYZ riferimento, CPuntoXYZ cursore)
{
    // Radians, not normalised: with the reference at 170 degrees and the cursor at -170 the result
    // is -340, which is the same turn as 20.
    return std::atan2(cursore.y - centro.y, cursore.x - centro.x) -
           std::atan2(riferimento.y - centro.y, riferimento.x - centro.x);
}

// A factor of the scale preview: the cursor's distance from the base over the extents' size,
// or over the base's distance from the extents' centre when the size is 0; 1 when that is 0 too.
double Fattore(double cursore, double base, double lato, double centro)
{
    // With base 10, cursor 60 and a size of 100 the factor is 50 / 100 = 0.5; with size 0 and the
    // centre at 35 it is 50 / 25 = 2. A cursor on the other side of the base gives a negative
    // factor, which mirrors.
    const double divisore = lato != 0 ? lato : centro - base;
    return divisore != 0 ? (cursore - base) / divisore : 1;
}

void FattoriScala(CGestoreComandi& g, CVantrelDoc* d, CPuntoXYZ base, CPuntoXYZ cursore, double& fx, double& fy)
{
    const CQuadrotto& q = d->ingombroSelezione;
    fx = Fattore(cursore.x, base.x, q.Larghezza(), q.CentroX());
    fy = Fattore(cursore.y, base.y, q.Altezza(), q.CentroY());
    // A size point level with the base gives one factor 0, which would flatten the selection to
    // a line: that side follows the other factor.
    if (fx == 0) fx = fy;
    if (fy == 0) fy = fx;
    // Comes after the replacement of zeros, so a proportional scale whose x factor was 0 already
    // uses the y factor: 0 and 2 become 2 and 2.
    if (g.SoloProporzionale) fy = fx;
}

Trasformazione Specchio(CPuntoXYZ a, CPuntoXYZ b)
{
    // About the axis through a and b: turn the axis onto X, mirror Y, turn back.
    const double angolo = std::atan2(b.y - a.y, b.x - a.x);
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, a.x, a.y);
    // Mirroring Y and then turning by twice the axis angle equals a mirror about the axis. For an
    // axis at 45 degrees through the origin, (1, 0) stays at (1, 0) under the Y mirror and the
    // turn of 90 takes it to (0, 1). The pivot a lies on the axis and stays fixed. If a and b
    // coincide, the angle is 0 and the axis is horizontal.
    ImpostaAngoloTrasformazione(&t, 2 * angolo);
    ImpostaSpecchioTrasformazione(&t, 1, -1);
    return t;
}


// The key of "Sposta" before its base point: a typed displacement.
void TastoSposta(CGestoreComandi& g, CVistaComandi* v)
{
    CVantrelDoc* d = DocumentoDi(g, v);
    // A displacement needs no base point, so the key is accepted just while the first step is
    // still waiting.
    if (g.IndicePasso != g.PassoIniziale || !d) {
        Beep(500, 100);
        return;
    }
    // The dialog opens with the last displacement. The members are written back after it is
    // confirmed, so a cancel leaves them unchanged.
    double valori[2] = {g.SpostamentoX, g.SpostamentoY};
    const UINT etichette[2] = {IDS_SPOSTAMENTO_X, IDS_SPOSTAMENTO_Y};
    CDescrizioneFinestra dialogo;
    if (!dialogo.ChiediConId(IDS_POSIZIONAMENTO_CARTESIANO, static_cast<DWORD>(g.Comando), 0, etichette, valori, 2,
                             "")) {
        Beep(500, 100);
        return;
    }
    g.SpostamentoX = valori[0];
    g.SpostamentoY = valori[1];
    d->AggiornaSelezione(false);
    // The values are already stored at this point, so the next dialog offers them again even if
    // this move is refused as too small or for want of a selection.
    if ((std::fabs(valori[0]) <= 1e-5 && std::fabs(valori[1]) <= 1e-5) || d->contaSelezionati == 0) {
        Beep(500, 100);
        return;
    }
    // Has to come before the entities change: XOR lines go away when they are drawn again from the
    // same geometry.
    g.DisegnaAnteprima(nullptr, true, true);
    // A step is opened just when none is open, and passo remembers whether it was opened here. A
    // step opened by a caller is thus left for that caller to close, and this change becomes part
    // of it.
    const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
    Trasformazione t;
    InizializzaTrasformazione(&t);
    // No pivot is set, so the destination acts as a plain displacement.
    ImpostaDestinazioneTrasformazione(&t, valori[0], valori[1]);
    d->TrasformaSelezione(g.Ripetizioni, t, g.CopiaAbilitata, g.DuplicaLivelli, g.CambiaAttributi, nullptr, false);
    if (passo && d->annulla.IsOpen()) d->annulla.Close();
    d->UpdateAllViews(nullptr, 0);
    g.IndicePasso = g.PassoIniziale;
}

// The key of "Ruota": an angle typed, about the given centre or the selection's.
void TastoRuota(CGestoreComandi& g, CVistaComandi* v)
{
    CVantrelDoc* d = DocumentoDi(g, v);
    if (!d) return;
    const int n = g.CopiaAbilitata ? std::max(1, g.Ripetizioni) : 1;
    const int dati = g.PassiDati();
    double base = 0;
    if (dati >= 2) {
        // With the reference direction given, the dialog proposes its angle and the typed value is
        // read as the new direction, not as a turn: reference 30 and typed 90 rotate by 60.
        base = std::atan2(P(g, 1).y - P(g, 0).y, P(g, 1).x - P(g, 0).x) * GRADI_PER_RADIANTE;
        g.AngoloImpostato = base;
    } else if (n > 1) {
        // Proposes an even spread around the circle, counting the original: 3 copies give 360 / 4
        // = 90.
        g.AngoloImpostato = 360.0 / (n + 1);
    }
    CDescrizioneValore dialogo;
    double angolo = g.AngoloImpostato;
    if (!dialogo.ChiediRealeConId(IDS_ANGOLO, static_cast<DWORD>(g.Comando), &angolo, 128)) return;
    g.AngoloImpostato = angolo;
    d->AggiornaSelezione(false);
    // The centre is the given point if there is one, else the position of a single selected block,
    // else the middle of the extents. The selection is recounted above because two of these depend
    // on it.
    CPuntoXYZ centro = d->ingombroSelezione.Centro();
    if (dati >= 1) {
        centro = P(g, 0);
    } else if (d->contaSelezionati == 1) {
        if (CEnte* e = d->EnteSelezionato(true, ENTE_BLOCCO, true, -1)) centro = CPuntoXYZ(e->geometria.xc, e->geometria.yc);
    }
    const double a = (g.AngoloImpostato - base) * RADIANTI_PER_GRADO;
    g.DisegnaAnteprima(nullptr, true, true);
    const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
    if (S().ruota)
        S().ruota(d, centro, CPuntoXYZ(centro.x + 100, centro.y, centro.z),
                  CPuntoXYZ(centro.x + 100 * std::cos(a), centro.y + 100 * std::sin(a), centro.z), g.Ripetizioni,
                  g.CopiaAbilitata, g.DuplicaLivelli, g.CambiaAttributi);
    if (passo && d->annulla.IsOpen()) d->annulla.Close();
    d->UpdateAllViews(nullptr, 0);
    g.IndicePasso = g.PassoIniziale;
}

// The background image's frame where the transform puts it, for the move and the rotation: drawn
// when the selection is empty or the image is shown.
void MostraCorniceSfondo(CGestoreComandi& g, CVistaComandi* v, const Trasformazione& t)
{
    CVantrelDoc* d = DocumentoDi(g, v);
    CPuntoXYZ angoli[4];
    bool visibile = false;
    // A missing service or a false answer means that there is no frame to draw. The view is used
    // without a test further down, so it must not be null.
    if (!d || !S().corniceSfondo || !S().corniceSfondo(d, angoli, visibile)) return;
    if (d->contaSelezionati > 0 && !visibile) return;
    for (CPuntoXYZ& p : angoli) TrasformaXY(t, &p.x, &p.y);
    for (int k = 0; k < 4; ++k) v->DisegnaLineaXor(angoli[k], angoli[(k + 1) % 4], 0);
}

// Kinds that allow only a proportional scale.
constexpr int SOLO_PROPORZIONALE_TIPI = ENTE_ARCO | ENTE_CERCHIO | ENTE_TESTO | ENTE_QUOTA;

// A selected arc, circle, text or dimension, or a selected block holding one.
bool SelezioneSoloProporzionale(CVantrelDoc* d)
{
    if (!d) return false;
    if (HaSelezionati(d, SOLO_PROPORZIONALE_TIPI)) return true;
    // Walks the selected blocks: true for the first, false for the following ones, with the same
    // mask in both calls. The first block with a matching member settles the answer.
    for (CEnte* e = d->EnteSelezionato(true, ENTE_BLOCCO, true, -1); e;
         e = d->EnteSelezionato(false, ENTE_BLOCCO, true, -1)) {
        auto* b = dynamic_cast<CBlocco*>(e);
        CArrayEnti membri;
        if (b && b->RaccogliEnti(SOLO_PROPORZIONALE_TIPI, membri, true) > 0) return true;
    }
    return false;
}

// The scale dialog on the sizes; on OK the evaluated factors and its switch, run about the base
// in one undo step. False (nothing done) on cancel or a factor that does not evaluate.
bool ScalaDaCalcolatrice(CGestoreComandi& g, CVantrelDoc* d, CPuntoXYZ base, double larghezza, double altezza,
                         bool opzioneDisponibile)
{
    CCalcolatrice dialogo;
    dialogo.m_dLarghezzaBase = larghezza;
    dialogo.m_dAltezzaBase = altezza;
    dialogo.m_bOpzioneDisponibile = opzioneDisponibile;
    // The dialog must know about the proportional restriction before it opens; the factor is
    // forced again after it closes, so the rule does not depend on the dialog alone.
    dialogo.m_bBloccato = g.SoloProporzionale;
    if (g.SoloProporzionale) dialogo.m_nProporzionale = 1;
    if (dialogo.DoModal() != IDOK) return false;
    double fx = 1, fy = 1;
    // The factors are typed expressions, read with the decimal separator in use. Values that are
    // not finite are refused too. All this happens before the undo step is opened, so a refusal
    // leaves no empty step behind.
    if (!ValutaEspressione(dialogo.m_strFattoreX, &fx, false, SeparatoreDecimale()) ||
        !ValutaEspressione(dialogo.m_strFattoreY, &fy, false, SeparatoreDecimale()) || !std::isfinite(fx) ||
        !std::isfinite(fy))
        return false;
    // The x factor wins over whatever was typed for y.
    if (g.SoloProporzionale) fy = fx;
    g.DisegnaAnteprima(nullptr, true, true);
    const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
    if (S().scala)
        S().scala(d, base, fx, fy, g.Ripetizioni, g.CopiaAbilitata, g.DuplicaLivelli, g.CambiaAttributi,
                  dialogo.m_nOpzione != 0);
    if (passo && d->annulla.IsOpen()) d->annulla.Close();
    d->UpdateAllViews(nullptr, 0);
    return true;
}

// The document when something is selected; none (with a beep when the document is there) else.
CVantrelDoc* DocumentoConSelezione(CGestoreComandi& g, CVistaComandi* v)
{
    CVantrelDoc* d = DocumentoDi(g, v);
    if (!d) return nullptr;
    // Refreshes both the count tested here and the extents that the scale and stretch keys read
    // right after this call.
    d->AggiornaSelezione(false);
    if (d->contaSelezionati == 0) {
        Beep(500, 100);
        return nullptr;
    }
    return d;
}

// The scale key: the dialog on the selection's width and height, about the base (given, or the
// selection's centre).
void TastoScala(CGestoreComandi& g, CVistaComandi* v)
{
    CVantrelDoc* d = DocumentoConSelezione(g, v);
    if (!d) return;
    // A copy, because scaling changes the selection's own extents.
    const CQuadrotto q = d->ingombroSelezione;
    const CPuntoXYZ base = g.PassiDati() >= 1 ? P(g, 0) : q.Centro();
    // The extra option is offered when a dimension is selected. After a cancel the steps stay
    // where they are, so a base point already given is kept.
    if (!ScalaDaCalcolatrice(g, d, base, q.Larghezza(), q.Altezza(), HaSelezionati(d, ENTE_QUOTA))) return;
    g.IndicePasso = g.PassoIniziale;
}

// The stretch key: a typed displacement from the base (given, or the selection's centre).
void TastoStira(CGestoreComandi& g, CVistaComandi* v)
{
    CVantrelDoc* d = DocumentoConSelezione(g, v);
    if (!d) return;
    // Starts at 0 each time, unlike the displacement of TastoSposta, which is remembered.
    double valori[2] = {0, 0};
    const UINT etichette[2] = {IDS_SPOSTAMENTO_X, IDS_SPOSTAMENTO_Y};
    CDescrizioneFinestra dialogo;
    if (!dialogo.ChiediConId(IDS_POSIZIONE_TASTIERA, static_cast<DWORD>(g.Comando), 0, etichette, valori, 2, "")) {
        Beep(500, 100);
        return;
    }
    const CPuntoXYZ base = g.PassiDati() >= 1 ? P(g, 0) : d->ingombroSelezione.Centro();
    g.DisegnaAnteprima(nullptr, true, true);
    const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
    // The service works with two points, so the displacement is added to the base.
    if (S().stira)
        S().stira(d, base, CPuntoXYZ(base.x + valori[0], base.y + valori[1], base.z), g.FinestraStira, g.CambiaAttributi);
    if (passo && d->annulla.IsOpen()) d->annulla.Close();
    g.IndicePasso = g.PassoIniziale;
}

} // namespace

void RegistraComandiModifica()
{
    // The operations are reached through pointers in S(), which can be unset, so the handlers
    // below test them before the call.
    const int punto = PASSO_PUNTO;

    // These two may put the selection into another drawing: their document is the selection's,
    // taken when they start.
    ComportamentoComando c = ConPassi({punto, punto});
    c.avvia = [](CGestoreComandi& g) {
        // Fixes the source document at the start, since the last click may fall in a view of
        // another drawing. This avvia adds its steps itself, matching the list given to ConPassi.
        g.Documento = DocumentoDi(g, g.Vista);
        g.AggiungiPasso(PASSO_PUNTO).AggiungiPasso(PASSO_PUNTO);
    };
    c.esegui = [](CGestoreComandi& g, CVistaComandi* v) {
        Ripeti(g);
        if (S().sposta && g.Documento)
            S().sposta(g.Documento, P(g, 0), P(g, 1), g.Ripetizioni, g.CopiaAbilitata, g.DuplicaLivelli,
                       g.CambiaAttributi, v ? v->GetDocument() : g.Documento);
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (i != 0 || !disegna) return;
        v->DisegnaLineaXor(P(g, 0), g.PuntiPasso[i], 0);
        const CPuntoXYZ da = P(g, 0), a = g.PuntiPasso[i];
        // The same shift moves the entities and the background frame, so they stay together in the
        // preview.
        const Trasformazione t = TraslazioneTrasformazione(da.x, da.y, a.x, a.y);
        MostraSelezioneTrasformata(g, v, t);
        MostraCorniceSfondo(g, v, t);
    };
    c.tasto = TastoSposta;
    RegistraComando(ID_SPOSTA, c);

    c = ConPassi({punto, punto, punto});
    c.chiediValori = [](CGestoreComandi& g) {
        CVantrelDoc* d = DocumentoDi(g, g.Vista);
        // A selected text keeps the rotation from starting; false is the answer that turns the
        // start down. Without a document nothing is selected and the start goes on.
        if (!HaSelezionati(d, ENTE_TESTO)) return true;
        Beep(500, 100);
        return false;
    };
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        if (S().ruota)
            S().ruota(g.Documento, P(g, 0), P(g, 1), P(g, 2), g.Ripetizioni, g.CopiaAbilitata, g.DuplicaLivelli,
                      g.CambiaAttributi);
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        const CPuntoXYZ q = g.PuntiPasso[i];
        // With one point given the cursor draws the reference arm; with two it sets the angle and
        // the selection is shown turned. The label comes before the disegna test so that it stays
        // current.
        if (Dati(g, i) == 1) {
            if (disegna) v->DisegnaLineaXor(P(g, 0), q, 0);
        } else if (Dati(g, i) == 2) {
            const double angolo = AngoloRotazione(P(g, 0), P(g, 1), q);
            Etichetta(g, IDS_ANGOLO, angolo * GRADI_PER_RADIANTE);
            if (!disegna) return;
            v->DisegnaLineaXor(P(g, 0), q, 0);
            Trasformazione t;
            InizializzaTrasformazione(&t);
            // The pivot alone is set, without a destination, so the turn leaves the centre in
            // place.
            ImpostaPernoTrasformazione(&t, P(g, 0).x, P(g, 0).y);
            ImpostaAngoloTrasformazione(&t, angolo);
            MostraSelezioneTrasformata(g, v, t);
            MostraCorniceSfondo(g, v, t);
        }
    };
    c.tasto = TastoRuota;
    RegistraComando(ID_RUOTA, c);

    c = ConPassi({punto, punto});
    c.chiediValori = [](CGestoreComandi& g) {
        // Worked out again at each start, so a restriction from an earlier selection does not
        // linger. The message just informs: the command starts anyway.
        g.SoloProporzionale = SelezioneSoloProporzionale(DocumentoDi(g, g.Vista));
        if (g.SoloProporzionale) MessaggioDaId(IDS_SOLO_PROPORZIONALE, MB_OK | MB_ICONEXCLAMATION);
        return true;
    };
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        CVantrelDoc* d = g.Documento;
        d->AggiornaSelezione(false);
        // Nothing selected: the dialog takes the two points' distances as the sizes.
        if (d->contaSelezionati == 0) {
            // For the points (10, 10) and (60, 40) the sizes are 50 and 30. The last argument is
            // false because without a selection there is no dimension to offer the option for.
            ScalaDaCalcolatrice(g, d, P(g, 0), std::fabs(P(g, 1).x - P(g, 0).x), std::fabs(P(g, 1).y - P(g, 0).y),
                                false);
            return;
        }
        if (!S().scala) return;
        double fx = 1, fy = 1;
        // The same function serves the preview, so the result has the factors that were shown.
        FattoriScala(g, d, P(g, 0), P(g, 1), fx, fy);
        S().scala(d, P(g, 0), fx, fy, g.Ripetizioni, g.CopiaAbilitata, g.DuplicaLivelli, g.CambiaAttributi, false);
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        CVantrelDoc* d = DocumentoDi(g, v);
        if (i != 0 || !disegna || !d) return;
        double fx = 1, fy = 1;
        FattoriScala(g, d, P(g, 0), g.PuntiPasso[i], fx, fy);
        v->DisegnaLineaXor(P(g, 0), g.PuntiPasso[i], 0);
        Trasformazione t;
        InizializzaTrasformazione(&t);
        ImpostaPernoTrasformazione(&t, P(g, 0).x, P(g, 0).y);
        // Scaling about the pivot keeps the base point where it is.
        ImpostaScalaTrasformazione(&t, fx, fy);
        MostraSelezioneTrasformata(g, v, t);
    };
    c.tasto = TastoScala;
    RegistraComando(32912, c);

    c = ConPassi({PASSO_ENTE | ENTE_SEGMENTO | ENTE_RETTA});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        if (S().mirrorAsse) S().mirrorAsse(g.Documento, E(g, 0), g.CopiaAbilitata, g.CambiaAttributi);
    };
    RegistraComando(32913, c);

    c = ConPassi({punto, punto});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        // The service does the real mirror while the preview below uses Specchio; a change of the
        // axis rule in one has to be matched in the other.
        if (S().mirrorDuePunti) S().mirrorDuePunti(g.Documento, P(g, 0), P(g, 1), g.CopiaAbilitata, g.CambiaAttributi);
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (i != 0 || !disegna) return;
        v->DisegnaLineaXor(P(g, 0), g.PuntiPasso[i], 0);
        MostraSelezioneTrasformata(g, v, Specchio(P(g, 0), g.PuntiPasso[i]));
    };
    RegistraComando(32914, c);

    c = ConPassi({punto});
    c.chiediValori = [](CGestoreComandi& g) {
        CVantrelDoc* d = DocumentoDi(g, g.Vista);
        if (!d) return false;
        d->AggiornaSelezione(false);
        // Unbounded extents have no centre or corner to hold the selection by, so the command is
        // refused with a pointer to the other one.
        if (d->ingombroSelezione.Infinito()) {
            MessaggioDaId(IDS_USA_SPOSTA, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        // One character made a block moves along its line of text: "Solo X".
        CEnte* unico = d->EnteSelezionato(true, ~0, true, -1);
        // One entity found and no second one means that the selection is a single entity. The
        // second call continues the search begun above, so nothing may restart it in between.
        if (unico && !d->EnteSelezionato(false, ~0, true, -1)) {
            auto* blocco = dynamic_cast<CBlocco*>(unico);
            if (blocco && blocco->tipoBlocco == BLOCCO_CARATTERE) {
                g.SoloX = true;
                g.SoloY = false;
            }
        }
        return true;
    };
    c.avvia = [](CGestoreComandi& g) {
        g.AggiungiPasso(PASSO_PUNTO);
        g.Documento = DocumentoDi(g, g.Vista);
        // The order matters: the document is set first, then the dragged group is prepared, and
        // the reference point is chosen last, from the prepared group.
        g.ImpostaTrascinamento(0, nullptr);
        g.PreparaTrascinamento();
        g.ScegliPuntoRiferimento(g.PuntoRiferimento, false, false);
    };
    c.esegui = [](CGestoreComandi& g, CVistaComandi* v) {
        Ripeti(g);
        if (!g.Documento) return;
        // The user gives a single point; index 1 is not a click but the chosen reference point,
        // which will land on index 0.
        const CPuntoXYZ riferimento = g.PuntiPasso[1];
        const CPuntoXYZ destinazione = g.PuntiPasso[0];
        if (g.ModoTrascinamento) {
            // An imported drawing's layers come with it, in the same undo step as its entities.
            CVantrelDoc* d = g.Documento;
            // The step is opened before the layers are created, so one undo removes both layers
            // and entities. It is closed here just when it was opened here.
            const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
            g.CreaLivelliTrascinamento();
            if (S().centraTrascinamento)
                S().centraTrascinamento(d, riferimento, destinazione, g.ListaTrascinamento,
                                        g.RotazioneTrascinamento, g.SegnoX, g.SegnoY);
            if (passo) d->annulla.Close();
            return;
        }
        CVantrelDoc* destinatario = v ? v->GetDocument() : g.Documento;
        const int esito = S().centra ? S().centra(g.Documento, riferimento, destinazione, g.RotazioneTrascinamento,
                                                  g.SegnoX, g.SegnoY, 1, 1, g.Ripetizioni, g.CopiaAbilitata,
                                                  g.DuplicaLivelli, g.CambiaAttributi, destinatario)
                                     : 0;
        if (esito > 0) {
            // After a success the next placement starts from the receiving document. Rotation and
            // mirror signs go back to neutral because the placed entities already contain them and
            // would otherwise get them twice. The extents are refreshed before the reference point
            // is chosen again. When nothing was placed, the settings stay for another try.
            g.Documento = destinatario;
            g.PreparaTrascinamento();
            g.RotazioneTrascinamento = 0;
            g.SegnoX = g.SegnoY = 1;
            g.Documento->AggiornaSelezione(false);
            g.ScegliPuntoRiferimento(g.PuntoRiferimento, false, false);
        }
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (i != 0 || !disegna) return;
        const CPuntoXYZ riferimento = g.PuntiPasso[1];
        Trasformazione t;
        InizializzaTrasformazione(&t);
        // The reference is the pivot and the cursor the destination, so mirror and turn happen
        // about the reference, which then lands on the cursor. With reference (10, 10), cursor
        // (50, 20) and a turn of 90, the point (15, 10) has offset (5, 0), which becomes (0, 5)
        // and ends at (50, 25).
        ImpostaPernoTrasformazione(&t, riferimento.x, riferimento.y);
        ImpostaAngoloTrasformazione(&t, g.RotazioneTrascinamento * RADIANTI_PER_GRADO);
        ImpostaSpecchioTrasformazione(&t, g.SegnoX, g.SegnoY);
        ImpostaDestinazioneTrasformazione(&t, g.PuntiPasso[i].x, g.PuntiPasso[i].y);
        v->DisegnaLineaXor(riferimento, g.PuntiPasso[i], 0);
        // In drag mode the prepared group is shown, otherwise the current selection.
        if (g.ModoTrascinamento) MostraTrascinamentoTrasformato(g, v, t);
        else MostraSelezioneTrasformata(g, v, t);
    };
    RegistraComando(ID_CENTRA, c);
    // "Muovi" and "Duplica" are "Centra" moving or copying.
    for (const int id : {ID_MUOVI, 33577}) {
        ComportamentoComando m;
        const bool copia = id != ID_MUOVI;
        m.chiediValori = [copia](CGestoreComandi& g) {
            // The copy flag has to be set before the other command starts. False then stops this
            // command's own start, which would otherwise go on over the one just launched.
            g.CopiaAbilitata = copia;
            g.AvviaComando(ID_CENTRA);
            return false;
        };
        RegistraComando(id, m);
    }

    c = ConPassi({punto, punto});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        if (S().stira) S().stira(g.Documento, P(g, 0), P(g, 1), g.FinestraStira, g.CambiaAttributi);
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (i != 0 || !disegna) return;
        // The preview shows just the displacement, as an arrow from the base to the cursor; the
        // entities are not drawn stretched.
        v->DisegnaCroce(g.PuntiPasso[i]);
        v->DisegnaFrecciaXor(P(g, 0), g.PuntiPasso[i]);
    };
    c.tasto = TastoStira;
    RegistraComando(ID_STIRA, c);

    c = ConPassi({PASSO_ENTE | ENTE_SEGMENTO | ARCHI_CERCHI, PASSO_ENTE | ENTE_SEGMENTO | ARCHI_CERCHI | ENTE_SEMIRETTA});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        // A missing service counts as a failure, like a result of 0.
        const bool riuscito = S().allinea && S().allinea(g.Documento, E(g, 0), P(g, 0), E(g, 1), P(g, 1),
                                                          g.CopiaAbilitata, g.CambiaAttributi) != 0;
        // A failure keeps the first pick: only the second is asked again.
        g.IndicePasso = riuscito ? g.PassoIniziale : 0;
    };
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(33921, c);
}

} // namespace catalogo
