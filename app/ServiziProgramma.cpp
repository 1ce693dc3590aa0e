#include "app/ServiziProgramma.h"

#include "app/CVantrelApp.h"
#include "app/FileImmagine.h"
#include "app/Instradamento.h"
#include "commands/CGestoreComandi.h"
#include "commands/RegistroComandi.h"
#include "commands/ServiziCornice.h"
#include "commands/VistaComandi.h"
#include "document/CVantrelDoc.h"
#include "inlay/workbench/DialogoIntarsio.h"
#include "platform/ui/CView.h"
#include "construction/DatiLastra.h"
#include "document/StatoDocumento.h"
#include "integration/ComponentiEsterni.h"

std::function<int(CVantrelDoc&)>& StatoAcquisizioneDocumento()
{
    static std::function<int(CVantrelDoc&)> stato;
    return stato;
}

ServiziPelle& TracciaturaPelle()
{
    static ServiziPelle pelle = [] {
        ServiziPelle s;
        // A drawing the hide elaboration built is handed back on save and close.
        s.attiva = [](CVantrelDoc& doc) { return doc.documentoPelle; };
        s.salvaPunti = [](CVantrelDoc& doc, bool chiedi) { return doc.SalvaPuntiPelle(chiedi) != 0; };
        return s;
    }();
    return pelle;
}

void RegistraServiziProgramma()
{
    // The cut simulation: at once, in the engine's view, the key-hint bar showing its keys; the
    // running command stays.
    ComportamentoComando simulazione;
    simulazione.immediato = true;
    simulazione.avvia = [](CGestoreComandi& g) {
        CVistaComandi* v = g.Vista;
        if (!v && CorniceComandi().vistaAttiva) v = CorniceComandi().vistaAttiva();
        CVantrelDoc* doc = v ? v->GetDocument() : nullptr;
        auto* vista = v ? dynamic_cast<CView*>(v->FinestraVista()) : nullptr;
        if (!doc || !vista) return;
        if (CorniceComandi().aggiornaBarraTasti) CorniceComandi().aggiornaBarraTasti(33400);
        doc->Simulazione(vista);
        // The simulation's text leaves the status bar: the running command's prompt comes back.
        g.TestoDaAggiornare = true;
    };
    RegistraComando(33400, simulazione);

    // The slab's sizes go to the management component; without it (or its member) nothing is
    // sent and nothing is said, and the answer is not used.
    InvioDatiLastra() = [](const DatiLastraGestionale& d) {
        if (!g_pComponentiEsterni) return;
        double spessore = d.spessore;
        g_pComponentiEsterni->AcquisizioneMateriale("", d.ordine, d.larghezzaEsterna, d.altezzaEsterna,
                                                    d.larghezzaInterna, d.altezzaInterna, d.areaEsterna,
                                                    &spessore, d.areaInterna);
    };
    // A background picture not found beside its drawing is offered for choice.
    CVantrelDoc::Apertura().scegliFileImmagine = [](CString& percorso) { return ScegliFileImmagine(percorso, false); };
    // The inlay workbench's texture and render files.
    ServiziDelBancoIntarsio().scegliFileImmagine = [](CString& percorso, bool salva) {
        return ScegliFileImmagine(percorso, salva);
    };
    // The report's page setup starts on the default printer's page.
    ServiziDelBancoIntarsio().dimensioniFoglio = [](int& larghezza, int& altezza) {
        auto* app = dynamic_cast<CVantrelApp*>(AfxGetApp());
        CString modulo;
        return app && app->DimensioniFoglio(larghezza, altezza, modulo);
    };
    ServiziStatoDocumento& s = ServiziStato();
    s.statoAcquisizione = [](CVantrelDoc& doc) {
        return StatoAcquisizioneDocumento() ? StatoAcquisizioneDocumento()(doc) : 0;
    };
    // A paused or running acquisition is closed with its drawing.
    s.acquisizioneDaChiudere = [](CVantrelDoc& doc) {
        return StatoAcquisizioneDocumento() && StatoAcquisizioneDocumento()(doc) != 0;
    };
    s.chiudiAcquisizione = [](CVantrelDoc& doc) {
        if (FermaAcquisizioneDocumento()) FermaAcquisizioneDocumento()(doc);
    };
    s.modoPelle = [](CVantrelDoc& doc) { return TracciaturaPelle().attiva && TracciaturaPelle().attiva(doc); };
    s.salvaPuntiPelle = [](CVantrelDoc& doc, bool chiedi) {
        return TracciaturaPelle().salvaPunti && TracciaturaPelle().salvaPunti(doc, chiedi);
    };
}
