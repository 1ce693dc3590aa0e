#include "document/CVantrelDoc.h"
#include "document/DialogoIngombri.h"

void CVantrelDoc::LimitiCampoLavoro()
{
    CQuadrotto disegno;
    CalcolaIngombro(disegno, false, false, true);
    CDialogoIngombri dialogo;
    if (dialogo.Esegui(ingombri, ingombroCorrente, disegno) == IDOK) {
        SetModifiedFlag();
        UpdateAllViews(nullptr, 0);
        if (ingombroCorrente >= 0 && ingombroCorrente < ingombri.GetSize() &&
            ingombri[ingombroCorrente].nome == NomeLimitiCampoLavoro() && AgganciIngombri::clicDestroModificaIngombro)
            AgganciIngombri::clicDestroModificaIngombro(*this);
    }
    if (AgganciIngombri::riempiComboIngombri) AgganciIngombri::riempiComboIngombri(*this);
}
