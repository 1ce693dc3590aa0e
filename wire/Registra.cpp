#include "wire/Registra.h"

#include "commands/CGestoreComandi.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "commands/view/CVantrelView.h"
#include "document/CAnnullaRipeti.h"
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "document/MessaggiDocumento.h"
#include "document/StatoDocumento.h"
#include "document/format/RegistroFormato.h"
#include "profiles/edit/AgganciModifica.h"
#include "wire/CDialogoSequenzaFilo.h"

namespace {
bool AggiornaPassoDocumento(CVantrelDoc* doc, CObject* oggetto, bool rimuovi)
{
    auto* passo = dynamic_cast<CFiloStep*>(oggetto);
    CDialogoSequenzaFilo* s = doc ? SequenzaDi(*doc) : nullptr;
    if (!passo || !s) return false;
    CQuadrotto area;
    s->AggiornaPasso(rimuovi, passo, area);
    doc->areaCambiata.Unisci(area);
    return true;
}

// Saving warns of taper steps whose contours cannot be cut together; the save goes on.
void ControllaDatiFilo(CVantrelDoc& doc)
{
    CDialogoSequenzaFilo* s = SequenzaDi(doc);
    if (!s) return;
    for (INT_PTR i = 0; i < s->passi.GetSize(); ++i)
        if (s->passi[i]->tipo == PASSO_CONICO && !s->passi[i]->Concorde()) {
            MessaggioDaIdPredefinito(61649, "I profili selezionati sono discordi!", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
}
} // namespace

void RegistraFilo()
{
    RegistraSezione(SezioneFile::Erosione, LeggiSezioneErosioneFile, ScriviSezioneErosioneFile);
    ImpostaRilascioOggettiAnnulla(EliminaOggettiUnaVolta);
    ImpostaSvuotaOggettiEliminati(SvuotaOggettiEliminati);
    EntiComposti().aggiornaPassoFilo = AggiornaPassoDocumento;
    ServiziDellaVista().disegnaPassiFilo = [](CVantrelDoc& doc, CDC* dc, const CScala& scala, COLORREF) {
        if (CDialogoSequenzaFilo* s = SequenzaDi(doc)) s->DisegnaPassi(dc, scala);
    };
    AgganciModifica().trasformaPassiFilo = [](CVantrelDoc* doc, const Trasformazione& t) {
        if (CDialogoSequenzaFilo* s = doc ? SequenzaDi(*doc) : nullptr) s->TrasformaPassi(t);
    };
    ServiziStato().controllaDatiFilo = ControllaDatiFilo;
    // The picks of a taper cut look on the lower and upper layers when the sequence uses them.
    CGestoreComandi::livelliFilo = [](CVantrelDoc* doc, int& inferiore, int& superiore) {
        CDialogoSequenzaFilo* s = doc ? SequenzaDi(*doc) : nullptr;
        if (!s || !s->livelliDefiniti) return false;
        inferiore = s->numeroInferiore;
        superiore = s->numeroSuperiore;
        return true;
    };
    OperazioniCatalogo().rifilaRettangolo = [](CVantrelDoc* doc, CPuntoXYZ a, CPuntoXYZ b, CQuadrotto& area, bool interni) {
        return doc ? doc->RifilaRettangolo(a, b, area, interni) : 0;
    };
    RegistraComandiFilo();
}
