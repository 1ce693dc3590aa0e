// The inlay commands of the engine: create (33631), show (33632) and delete (33633) the inlay.
#include "commands/CGestoreComandi.h"
#include "commands/RegistroComandi.h"
#include "document/CVantrelDoc.h"
#include "document/MessaggiDocumento.h"
#include "inlay/Registra.h"

void RegistraComandiIntarsio()
{
    ComportamentoComando crea;
    crea.immediato = true;
    crea.avvia = [](CGestoreComandi& g) {
        CVantrelDoc* doc = g.Documento;
        if (doc && doc->TrovaProfiliChiusi(0, nullptr, 0.001, 0.0015, true, true, false, -1) > 0) doc->ApriIntarsio();
    };
    RegistraComando(33631, crea);

    ComportamentoComando mostra;
    mostra.immediato = true;
    mostra.avvia = [](CGestoreComandi& g) {
        if (g.Documento) g.Documento->ApriIntarsio();
    };
    RegistraComando(33632, mostra);

    ComportamentoComando elimina;
    elimina.immediato = true;
    elimina.avvia = [](CGestoreComandi& g) {
        CVantrelDoc* doc = g.Documento;
        if (!doc) return;
        if (MessaggioDaIdPredefinito(62825, "Volete eliminare l'intarsio corrente ed eventuali render?",
                                     MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        doc->AzzeraIntarsio();
        doc->UpdateAllViews(nullptr, 0, static_cast<CObject*>(nullptr));
    };
    RegistraComando(33633, elimina);
}
