#include "wire/Registra.h"

#include <unordered_set>

#include "commands/CGestoreComandi.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "commands/view/CVantrelView.h"
#include "document/CAnnullaRipeti.h"
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "document/MessaggiDocumento.h"
#include "document/StatoDocumento.h"
#include "document/format/RegistroFormato.h"
#include "geometry/Trasformazione.h"
#include "profiles/edit/AgganciModifica.h"
#include "wire/CDialogoSequenzaFilo.h"

namespace {
// The steps of a sequence moved with the whole drawing, kept by the undo step that moved the
// drawing: undone by the inverse transform, redone by the transform again.
class CTrasformazionePassiFilo : public CObject
{
public:
    explicit CTrasformazionePassiFilo(const Trasformazione& t) : trasformazione(t) { Vive().insert(this); }
    ~CTrasformazionePassiFilo() override { Vive().erase(this); }
    static std::unordered_set<const CObject*>& Vive()
    {
        static std::unordered_set<const CObject*> v;
        return v;
    }
    Trasformazione trasformazione;
};

bool AggiornaPassoDocumento(CVantrelDoc* doc, CObject* oggetto, bool rimuovi)
{
    CDialogoSequenzaFilo* s = doc ? SequenzaDi(*doc) : nullptr;
    if (oggetto && CTrasformazionePassiFilo::Vive().count(oggetto)) {
        Trasformazione t = static_cast<CTrasformazionePassiFilo*>(oggetto)->trasformazione;
        if (rimuovi) InvertiTrasformazione(&t);
        if (s) s->TrasformaPassi(t);
        return true;
    }
    auto* passo = dynamic_cast<CFiloStep*>(oggetto);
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
    ImpostaRilascioOggettiAnnulla([](CObArray& oggetti, bool rilasciaPassiFilo) {
        for (INT_PTR i = 0; i < oggetti.GetSize(); ++i)
            if (CTrasformazionePassiFilo::Vive().count(oggetti[i])) {
                delete static_cast<CTrasformazionePassiFilo*>(oggetti[i]);
                oggetti[i] = nullptr;
            }
        EliminaOggettiUnaVolta(oggetti, rilasciaPassiFilo);
    });
    ImpostaSvuotaOggettiEliminati(SvuotaOggettiEliminati);
    EntiComposti().aggiornaPassoFilo = AggiornaPassoDocumento;
    ServiziDellaVista().disegnaPassiFilo = [](CVantrelDoc& doc, CDC* dc, const CScala& scala, COLORREF) {
        if (CDialogoSequenzaFilo* s = SequenzaDi(doc)) s->DisegnaPassi(dc, scala);
    };
    AgganciModifica().trasformaPassiFilo = [](CVantrelDoc* doc, const Trasformazione& t) {
        CDialogoSequenzaFilo* s = doc ? SequenzaDi(*doc) : nullptr;
        if (!s) return;
        s->TrasformaPassi(t);
        // In the step that moved the drawing, so an undo brings the steps back with it.
        if (doc->annulla.Abilitato() && doc->annulla.IsOpen()) {
            auto* mossa = new CTrasformazionePassiFilo(t);
            if (!doc->annulla.InsertNew(mossa)) delete mossa;
        }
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
