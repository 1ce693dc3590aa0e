// The text commands: a formatted text in a box, editing a text, converting old texts, and
// formatted texts into their outline entities.
#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "entities/CTesto.h"
#include "integration/Traduzione.h"
#include "ui/InserimentoTesto.h"

namespace catalogo {

namespace {

constexpr int ENTE_TESTO_DWG = 0x800;
constexpr UINT IDS_CONVERTO_TESTI = 62864, IDS_DIVIDO_TESTI = 62721;

CVantrelDoc* DocumentoTesti(CGestoreComandi& g)
{
    if (g.Documento) return g.Documento;
    return g.Vista ? g.Vista->GetDocument() : nullptr;
}

// A question on the selected entities of the kind, Yes running the action in its own step.
bool SuiSelezionati(CGestoreComandi& g, int tipo, UINT domanda, const std::function<void(CVantrelDoc*)>& azione)
{
    CVantrelDoc* d = DocumentoTesti(g);
    if (!d || !d->EnteSelezionato(true, tipo, true, -1) ||
        MessaggioDaId(domanda, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return true;
    const bool passo = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
    azione(d);
    if (passo && d->annulla.IsOpen()) d->annulla.Close();
    return true;
}

// The edited copy in place of the text: the copy goes in first, the text goes once it is in; a
// copy its layer refuses leaves the text where it was. An emptied text is removed.
void ModificaTesto(CGestoreComandi& g)
{
    CVantrelDoc* d = g.Documento;
    CEnte* e = E(g, 0);
    if (!e) return;
    CQuadrotto area = e->Estensione();
    CEnte* copia = e->Clona();
    if (!copia) return;
    if (auto* t = dynamic_cast<CTesto*>(copia)) {
        CInserimentoTesto dialogo;
        CString testo = t->testo;
        dialogo.m_strTesto = testo;
        if (!dialogo.Chiedi("", testo, "")) {
            delete copia;
            return;
        }
        if (testo.IsEmpty()) {
            delete copia;
            copia = nullptr;
        } else {
            t->testo = testo;
            t->Ricalcola();
        }
    } else if (!S().dialogoTestoDWG || !S().dialogoTestoDWG(copia)) {
        // Cancelled (or no dialog): the copy goes, the drawing stays.
        delete copia;
        return;
    }
    if (copia) {
        // A refused add frees the copy.
        if (!d->AggiungiEnteNelSuoLivello(copia)) {
            d->UpdateAllViews(nullptr, 1, area);
            return;
        }
        area.Unisci(copia->Estensione());
    }
    d->EliminaEnte(e);
    d->UpdateAllViews(nullptr, 1, area);
}

} // namespace

void RegistraComandiTesti()
{
    ComportamentoComando c = ConPassi({PASSO_PUNTO, PASSO_PUNTO});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        if (!S().nuovoTestoDWG || !S().dialogoTestoDWG) return;
        CEnte* t = S().nuovoTestoDWG(P(g, 0), P(g, 1));
        if (!t) return;
        if (!S().dialogoTestoDWG(t)) {
            delete t;
            return;
        }
        // Emptied in the dialog: already deleted there.
        if (t && g.Documento->AggiungiEnteConAttributi(t)) g.Documento->UpdateAllViews(nullptr, -1, t);
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (i == 0 && disegna && Dati(g, i) >= 1) v->DisegnaRettangoloXor(P(g, 0), g.PuntiPasso[i], 0, 0);
    };
    RegistraComando(33403, c);

    c = ConPassi({PASSO_ENTE | ENTE_TESTO | ENTE_TESTO_DWG});
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        ModificaTesto(g);
    };
    RegistraComando(33404, c);

    c = ConPassi({PASSO_ENTE | ENTE_TESTO});
    c.chiediValori = [](CGestoreComandi& g) {
        return SuiSelezionati(g, ENTE_TESTO, IDS_CONVERTO_TESTI, [](CVantrelDoc* d) {
            if (!S().aggiornaTesto) return;
            std::vector<CEnte*> testi;
            for (CEnte* e = d->EnteSelezionato(true, ENTE_TESTO, true, -1); e;
                 e = d->EnteSelezionato(false, ENTE_TESTO, true, -1))
                testi.push_back(e);
            for (CEnte* e : testi) S().aggiornaTesto(d, e);
        });
    };
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        if (S().aggiornaTesto) S().aggiornaTesto(g.Documento, E(g, 0));
    };
    RegistraComando(33405, c);

    c = ConPassi({PASSO_ENTE | PASSO_IN_BLOCCHI | ENTE_TESTO_DWG});
    c.chiediValori = [](CGestoreComandi& g) {
        return SuiSelezionati(g, ENTE_TESTO_DWG, IDS_DIVIDO_TESTI, [](CVantrelDoc* d) {
            if (S().testoInEnti) S().testoInEnti(d, nullptr, true, true);
        });
    };
    c.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        Ripeti(g);
        if (S().testoInEnti) S().testoInEnti(g.Documento, E(g, 0), true, true);
    };
    RegistraComando(33406, c);
}

} // namespace catalogo
