// The text commands' hooks filled with the formatted text and its dialog (the document's text
// conversions are its own members).
#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "document/CVantrelDoc.h"
#include "text/dialogs/DialogoTestoDWG.h"
#include "text/entity/CTestoDWG.h"

namespace {

bool DialogoTestoFormattato(CEnte*& testo)
{
    auto* t = dynamic_cast<CTestoDWG*>(testo);
    if (!t) return false;
    CDialogoTestoDWG dialogo;
    dialogo.m_pTesto = t;
    const bool ok = dialogo.DoModal() == IDOK;
    // An emptied text was deleted by the dialog.
    if (ok && !dialogo.m_pTesto) testo = nullptr;
    return ok;
}

} // namespace

void RegistraOperazioniTesti()
{
    ServiziCatalogo& s = OperazioniCatalogo();
    s.nuovoTestoDWG = [](CPuntoXYZ a, CPuntoXYZ b) -> CEnte* { return new CTestoDWG(a, b); };
    s.dialogoTestoDWG = DialogoTestoFormattato;
    s.testoInEnti = [](CVantrelDoc* d, CEnte* testo, bool soloSelezionati, bool ridisegna) {
        return d ? d->TestoInEnti(testo, soloSelezionati, ridisegna) : 0;
    };
    s.aggiornaTesto = [](CVantrelDoc* d, CEnte* testo) -> CEnte* {
        CEnte* nuovo = nullptr;
        return d && d->AggiornaTesto(testo, &nuovo) ? nuovo : nullptr;
    };
}
