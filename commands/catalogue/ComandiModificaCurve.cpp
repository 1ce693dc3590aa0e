// The curve editing commands: node moves, additions, removals and tangents, open/close, split
// and explode.
#include <cmath>
#include <memory>

#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "document/CLivello.h"
#include "entities/CCurva.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "ui/DescrizioneFinestra.h"

namespace catalogo {

namespace {

// Registers the curve editing commands and links each one to its steps, preview and document
// operation. Steps count down: the first pick has the highest index and the last step is index 0,
// while E(g, n) and P(g, n) count from the first pick. The node commands finish through Continua,
// which puts the edited curve back as the first pick. Previews change throwaway copies, so the
// drawing changes only on execution. The tangent command can also take its values from a form,
// which replaces the curve here inside a journal step.
constexpr int PICK_CURVA = PASSO_ENTE | PASSO_IN_BLOCCHI | ENTE_CURVA;
constexpr int PICK_CURVA_NO_SPLINE = PICK_CURVA | PASSO_NO_SPLINE;
constexpr int PICK_RIFERIMENTO_CURVA = PASSO_ENTE | ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO | ENTE_RETTA;
constexpr int MAX_POLI_COPIA = 50;
constexpr UINT IDS_CURVE_SELEZIONATE = 62717;
constexpr UINT IDS_VETTORE = 32983;
constexpr UINT IMMAGINE_VETTORE = 298;

// The cast gives null when nothing is picked or the first pick is not a CCurva, so every caller
// tests the result.
CCurva* Curva(CGestoreComandi& g) { return dynamic_cast<CCurva*>(E(g, 0)); }

// The node commands go on with the edited curve: the next click chooses another node.
void Continua(CGestoreComandi& g, CEnte* nuova)
{
    // E gives access to the stored pick itself, so this swaps in the new curve. With three steps
    // PassoIniziale is 2: a curve sets the index to 1, the node step, and null sets it to 2, where
    // a curve is picked again.
    E(g, 0) = nuova;
    g.IndicePasso = nuova ? g.PassoIniziale - 1 : g.PassoIniziale;
}

// A copy of kind 0 (straight through its nodes) for the preview, within 2 pixels.
std::unique_ptr<CCurva> CopiaAnteprima(CGestoreComandi& g, CVistaComandi* v)
{
    CCurva* c = Curva(g);
    if (!c) return nullptr;
    std::unique_ptr<CCurva> copia(c->Duplica(false));
    if (!copia) return nullptr;
    const double scala = v->ScalaVista().Scala();
    // The tolerance is in drawing units: at a scale of 4 pixels per unit, 2 pixels are 0.5 units.
    // A scale of zero or less would make the division meaningless, so 0.01 stands in.
    copia->ImpostaTipo(0, scala > 0 ? 2 / scala : 0.01);
    return copia;
}

void AnteprimaMuoviPoli(CGestoreComandi& g, CVistaComandi* v, int i, bool disegna)
{
    CCurva* c = Curva(g);
    // Only the last step, index 0, has a node to move. The node index is checked against the
    // current count because it is kept apart from the curve.
    if (i != 0 || !disegna || !c || g.IndicePolo < 0 || g.IndicePolo >= c->NumeroPoli()) return;
    const CPuntoXYZ cursore = g.PuntiPasso[i];
    const int n = c->NumeroPoli();
    // From 50 nodes up the curve is neither copied nor rebuilt: straight lines join the nodes,
    // with the moved one at the cursor. An open curve of 50 nodes draws 49 lines, a closed one 50.
    if (n >= MAX_POLI_COPIA) {
        auto punto = [&](int k) { return k == g.IndicePolo ? cursore : c->PuntoPolo(k); };
        for (int k = 1; k < n; ++k) v->DisegnaLineaXor(punto(k - 1), punto(k), 0);
        if (c->Chiusa()) v->DisegnaLineaXor(punto(n - 1), punto(0), 0);
        return;
    }
    std::unique_ptr<CCurva> copia = CopiaAnteprima(g, v);
    if (!copia) return;
    copia->SpostaPolo(g.IndicePolo, cursore);
    // Moving the node does not finish the copy: it is rebuilt before it is drawn.
    copia->Ricostruisci();
    MostraProvvisorio(v, *copia);
}

void AnteprimaVettore(CGestoreComandi& g, CVistaComandi* v, int i, bool disegna)
{
    CCurva* c = Curva(g);
    if (i != 0 || !c || g.IndicePolo < 0 || g.IndicePolo >= c->NumeroPoli()) return;
    const CPuntoXYZ polo = c->PuntoPolo(g.IndicePolo);
    const CPuntoXYZ cursore = g.PuntiPasso[i];
    // Direction from the node to the cursor, in radians. A node at (0, 0) and a cursor at (3, 3)
    // give 45 degrees in the label.
    const double angolo = std::atan2(cursore.y - polo.y, cursore.x - polo.x);
    Etichetta(g, IDS_ANGOLO, angolo * GRADI_PER_RADIANTE);
    // The angle label is refreshed even when drawing is not wanted, so this test comes after it.
    if (!disegna) return;
    v->DisegnaLineaXor(polo, cursore, 0);
    std::unique_ptr<CCurva> copia = CopiaAnteprima(g, v);
    // The distance from node to cursor goes in as the tangent's weight. If the copy refuses the
    // values, only the line to the cursor is shown.
    if (copia && copia->ImpostaPolo(g.IndicePolo, angolo, polo.DistanzaPiana(cursore), true))
        MostraProvvisorio(v, *copia);
}

// "Vettore" by the form: the node's tangent typed in (an empty field frees it). The copy goes in
// before the curve goes: a copy its layer refuses leaves the curve where it was.
void VettoreDaForm(CGestoreComandi& g, CVistaComandi* v)
{
    CCurva* c = Curva(g);
    CVantrelDoc* d = g.Documento;
    // The form applies only while the tangent command waits for its last point, when both curve
    // and node are known. At any other moment the key does nothing.
    if (g.Comando != 32983 || g.IndicePasso != 0 || !c || !d || g.IndicePolo < 0 || g.IndicePolo >= c->NumeroPoli())
        return;
    double angolo = 0, peso = 0;
    // The form opens with the node's present tangent, its angle turned from radians into degrees.
    c->TangentiPolo(g.IndicePolo, &angolo, &peso);
    angolo *= GRADI_PER_RADIANTE;
    peso *= 100;
    const UINT etichette[] = {IDS_ANGOLO, IDS_RAGGIO};
    double valori[] = {angolo, peso};
    CDescrizioneFinestra dialogo;
    if (!dialogo.ChiediConId(IDS_VETTORE, static_cast<DWORD>(g.Comando), IMMAGINE_VETTORE, etichette, valori, 2, ""))
        return;
    // A field left empty frees the node's tangent.
    const bool libera = dialogo.m_strFormula[0].Trim().IsEmpty() || dialogo.m_strFormula[1].Trim().IsEmpty();
    angolo = valori[0];
    peso = valori[1];
    // The preview call comes before the document changes, while the picked curve and the step are
    // still those it was drawn from.
    g.DisegnaAnteprima(nullptr, true, true);
    std::unique_ptr<CCurva> copia(c->Duplica(true));
    bool fatto = copia != nullptr;
    if (fatto) {
        if (libera) fatto = copia->AzzeraTangenza(g.IndicePolo);
        else fatto = copia->ImpostaPolo(g.IndicePolo, angolo * RADIANTI_PER_GRADO, peso, true);
    }
    // A step is opened only if none is open, and passo remembers that. Inside a wider step the
    // edit joins it and leaves the closing to whoever opened it.
    const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
    // Taken while the old curve is still in place. The new extent is joined to it, so the redraw
    // covers both shapes.
    CQuadrotto area = c->Estensione();
    CCurva* nuova = nullptr;
    // A refused add frees the copy.
    CCurva* inserita = fatto ? copia.release() : nullptr;
    if (inserita && d->AggiungiEnteNelSuoLivello(inserita)) {
        nuova = inserita;
        d->EliminaEnte(c);
        area.Unisci(nuova->Estensione());
    }
    if (passo && d->annulla.IsOpen()) d->annulla.Close();
    d->UpdateAllViews(nullptr, 1, area);
    // When the copy, the tangent or the add failed, nuova is null and the command goes back to
    // picking a curve.
    Continua(g, nuova);
    g.AggiornaTestoStato();
}

// The operation passed in returns the curve to go on with, or null to start again from the curve
// pick.
void RegistraNodo(int id, std::initializer_list<int> passi, std::function<CEnte*(CGestoreComandi&)> esegui)
{
    ComportamentoComando c = ConPassi(passi);
    c.esegui = [esegui](CGestoreComandi& g, CVistaComandi*) { Continua(g, esegui(g)); };
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(id, c);
}

} // namespace

void RegistraComandiModificaCurve()
{
    const int polo = PASSO_POLO;
    RegistraNodo(32977, {PICK_CURVA, polo, PASSO_PUNTO},
                 [](CGestoreComandi& g) { return g.Documento->MuoviPoli(E(g, 0), g.IndicePolo, P(g, 2)); });
    {
        // RegistraNodo sets no preview, so the behaviour just registered is copied, given one and
        // registered again under the same id. The lookup is not tested, so it must follow the
        // registration.
        ComportamentoComando c = *TrovaComando(32977);
        c.anteprima = AnteprimaMuoviPoli;
        RegistraComando(32977, c);
    }
    RegistraNodo(32978, {PICK_CURVA, PASSO_PUNTO_LIBERO},
                 [](CGestoreComandi& g) { return g.Documento->AggiungiPoli(E(g, 0), P(g, 1), 1); });
    RegistraNodo(32979, {PICK_CURVA, PASSO_PUNTO},
                 [](CGestoreComandi& g) { return g.Documento->AggiungiPoli(E(g, 0), P(g, 1), 0); });
    RegistraNodo(32980, {PICK_CURVA, polo},
                 [](CGestoreComandi& g) { return g.Documento->CancellaPoli(E(g, 0), g.IndicePolo); });
    RegistraNodo(32981, {PICK_CURVA_NO_SPLINE, polo, PICK_RIFERIMENTO_CURVA},
                 [](CGestoreComandi& g) { return g.Documento->TangenzaPolo(E(g, 0), g.IndicePolo, E(g, 2)); });
    {
        ComportamentoComando c = *TrovaComando(32981);
        c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
            CCurva* curva = Curva(g);
            if (i != 0 || !disegna || !curva || g.IndicePolo < 0 || g.IndicePolo >= curva->NumeroPoli()) return;
            const double scala = v->ScalaVista().Scala();
            // Marks the picked node while the reference entity is awaited. The radius stays at 4
            // pixels at any zoom: a scale of 2 gives 2 units.
            v->DisegnaCerchioXor(curva->PuntoPolo(g.IndicePolo), scala > 0 ? 4 / scala : 1);
        };
        RegistraComando(32981, c);
    }
    RegistraNodo(32982, {PICK_CURVA_NO_SPLINE, polo},
                 [](CGestoreComandi& g) { return g.Documento->InverteTangenza(E(g, 0), g.IndicePolo); });
    {
        // The document operation answers 0: the curve that replaced the picked one is found
        // through the journal's step, as the one curve it added.
        ComportamentoComando c = ConPassi({PICK_CURVA_NO_SPLINE, polo, PASSO_PUNTO});
        c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
            CVantrelDoc* d = g.Documento;
            CEnte* prima = E(g, 0);
            CLivello* livello = prima ? d->TrovaLivello(prima->numeroLivello) : nullptr;
            // The count has to be read before the operation: with 5 entities in the layer, the
            // replacement lands at index 5.
            const INT_PTR conta = livello ? livello->enti.GetSize() : 0;
            d->VettoreCurva(prima, g.IndicePolo, P(g, 2));
            // The copy that replaced the curve is the one appended to its layer.
            CEnte* nuova = nullptr;
            // The layer is tested first, so a null pick is not dereferenced. If the old curve was
            // not deleted or nothing was appended, nuova stays null and a curve is picked again.
            if (livello && prima->Cancellato() && livello->enti.GetSize() > conta) nuova = livello->enti[conta];
            Continua(g, nuova);
        };
        c.anteprima = AnteprimaVettore;
        c.evidenzia = MostraPrimaScelta;
        c.tasto = VettoreDaForm;
        RegistraComando(32983, c);
    }

    ComportamentoComando c = ConPassi({PICK_CURVA});
    c.chiediValori = [](CGestoreComandi& g) {
        CVantrelDoc* d = g.Documento;
        if (!d && g.Vista) d = g.Vista->GetDocument();
        // The question appears only when the selection holds a curve. Yes converts the whole
        // selection in one journal step, and either answer lets the command go on to pick a curve.
        if (d && d->EnteSelezionato(true, ENTE_CURVA, true, -1) &&
            MessaggioDaId(IDS_CURVE_SELEZIONATE, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
            d->SelezioneCurveInEnti();
            if (passo && d->annulla.IsOpen()) d->annulla.Close();
        }
        return true;
    };
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        // The steps are rearmed first, yet the pick is read afterwards, so Ripeti must leave the
        // stored picks in place.
        Ripeti(g);
        g.Documento->EsplodiEnte(E(g, 0));
    };
    RegistraComando(32989, c);

    // Assigning a fresh behaviour drops the question of the command above, which would otherwise
    // carry over.
    c = ConPassi({PICK_CURVA});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        g.Documento->ApriChiudiCurva(E(g, 0));
    };
    RegistraComando(32990, c);

    c = ConPassi({PICK_CURVA, PICK_RIFERIMENTO_CURVA});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        // The click point on the reference entity goes along with the entity itself.
        g.Documento->DividiCurva(E(g, 0), E(g, 1), P(g, 1));
    };
    c.evidenzia = MostraPrimaScelta;
    RegistraComando(32991, c);
}

} // namespace catalogo
