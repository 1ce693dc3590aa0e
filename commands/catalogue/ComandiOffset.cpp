// Offsets of a profile, the reversal of an entity, the array and the drawing's origin.
#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "integration/Traduzione.h"

namespace catalogo {

namespace {

// Registers the profile offsets, entity reversal, array and origin commands. The geometry is done
// by functions held in the S() service table, so each command gathers picks and settings and tests
// that its function is set before calling it. The offset distance is kept on the command manager,
// where the question writes it and the execution and label read it.
constexpr UINT IDS_OFFSET_SELEZIONE = 32879;
constexpr int PROFILO = PASSO_ENTE | PASSO_IN_BLOCCHI | ENTE_SEGMENTO | ARCHI_CERCHI;


// Questions may be asked before the manager has a document, so the view's is the fallback. The
// result can still be null, and callers test it.
CVantrelDoc* DocumentoAttivo(CGestoreComandi& g)
{
    return g.Documento ? g.Documento : (g.Vista ? g.Vista->GetDocument() : nullptr);
}

// The side is carried by the sign of the distance: 10 with segno -1 is passed as -10. A null
// secondo means that no second profile was picked. Returns 0 when no offset function is set.
int Offset(CGestoreComandi& g, CEnte* secondo, double segno)
{
    if (!S().offsetProfilo) return 0;
    return S().offsetProfilo(g.Documento, E(g, 0), P(g, 0), secondo, segno * g.DistanzaImpostata, g.DistMin,
                             g.Ripetizioni, g.CopiaAbilitata, g.AggiramentoSpigoli, g.SoloLivelloCorrente != 0,
                             g.FiltroColore != 0, g.CambiaAttributi);
}

// The distance, then on a selection the question whether to offset every selected profile.
std::function<bool(CGestoreComandi&)> ChiediDistanza(const char* titolo, double segno, bool selezione)
{
    // titolo is captured as a pointer, so the text must outlive the registered command; the
    // callers pass string literals.
    return [titolo, segno, selezione](CGestoreComandi& g) {
        // A cancelled distance ends here, before the selection question, and false is returned to
        // the caller.
        if (!ChiediRealeTesto(g, "Distanza", titolo, g.DistanzaImpostata)) return false;
        CVantrelDoc* d = DocumentoAttivo(g);
        // The function is tested before the question, so the user is not asked about something
        // that cannot run.
        if (selezione && d && d->contaSelezionati > 0 && S().offsetSelezione &&
            MessaggioDaId(IDS_OFFSET_SELEZIONE, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
            S().offsetSelezione(d, segno * g.DistanzaImpostata, g.DistMin, g.Ripetizioni, g.CopiaAbilitata,
                                g.AggiramentoSpigoli, g.CambiaAttributi);
            if (passo && d->annulla.IsOpen()) d->annulla.Close();
        }
        // Reached after either answer: even when the selection has been offset, the command goes
        // on to pick a profile.
        return true;
    };
}

void EtichettaDistanza(CGestoreComandi& g, CVistaComandi*, int, bool) { Etichetta(g, IDS_DISTANZA, g.DistanzaImpostata); }

} // namespace

void RegistraComandiOffset()
{
    ComportamentoComando c = ConPassi({PROFILO, PROFILO});
    c.chiediValori = ChiediDistanza("Offset", 1, false);
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        Offset(g, E(g, 1), 1);
    };
    c.anteprima = EtichettaDistanza;
    c.evidenzia = [](CGestoreComandi& g, CVistaComandi* v) {
        // The index drops below PassoIniziale once the first profile is given, and that profile
        // stays highlighted while the second is chosen.
        if (g.IndicePasso >= 0 && g.IndicePasso < g.PassoIniziale && E(g, 0)) v->EvidenziaEnte(E(g, 0), 1);
    };
    RegistraComando(33009, c);

    // One pass per side: false registers 33010 with a positive distance, true registers 33011 with
    // a negative one. The lambdas copy interno because the loop variable is gone when they run.
    for (const bool interno : {false, true}) {
        c = ConPassi({PROFILO});
        c.chiediValori = ChiediDistanza(interno ? "Offset interno" : "Offset esterno", interno ? -1 : 1, true);
        c.esegui = [interno](CGestoreComandi& g, CVistaComandi*) {
            Ripeti(g);
            Offset(g, nullptr, interno ? -1 : 1);
        };
        c.anteprima = EtichettaDistanza;
        RegistraComando(interno ? 33011 : 33010, c);
    }

    c = ConPassi({PASSO_ENTE | ENTE_SEGMENTO | ARCHI_CERCHI | ENTE_RETTA | ENTE_CURVA});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        if (S().invertiEnte) S().invertiEnte(g.Documento, E(g, 0));
    };
    RegistraComando(33200, c);

    // Acts at once: the running command stays current.
    ComportamentoComando matrice;
    matrice.chiediValori = [](CGestoreComandi& g) {
        if (CVantrelDoc* d = DocumentoAttivo(g); d && S().matrice) S().matrice(d, g.DistMin, g.CambiaAttributi);
        return false;
    };
    RegistraComando(33201, matrice);

    c = ConPassi({PASSO_PUNTO});
    c.esegui = [](CGestoreComandi& g, CVistaComandi* v) {
        Ripeti(g);
        // Without a view the origin is still moved, with a null scale.
        if (S().spostaOrigine) S().spostaOrigine(g.Documento, P(g, 0), v ? v->ScalaDaModificare() : nullptr);
    };
    RegistraComando(33506, c);
}

} // namespace catalogo
