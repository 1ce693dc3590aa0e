// The inlay block's operations on the document: clearing it and opening the workbench on it.
#include "commands/CGestoreComandi.h"
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "geometry/Percorsi.h"
#include "inlay/Intarsio.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"

void EliminaProfiliIntarsio(CListaProfiliIntarsio& profili)
{
    for (INT_PTR i = 0; i < profili.GetSize(); ++i)
        if (CProfilo* p = profili[i]) {
            p->EliminaEnti();
            delete p;
        }
    profili.RemoveAll();
}

double TolleranzaDisegnoIntarsio()
{
    const CGestoreComandi* motore = GestoreComandi();
    return motore && motore->DistMin > 0 ? motore->DistMin : 0.0002;
}

std::function<bool(CVantrelDoc&)>& BancoIntarsio()
{
    static std::function<bool(CVantrelDoc&)> banco;
    return banco;
}

void CVantrelDoc::AzzeraIntarsio()
{
    CWaitCursor attesa;
    CDatiIntarsio& d = datiIntarsio;
    if (!d.Vuoto()) {
        EliminaProfiliIntarsio(d.Pezzi);
        EliminaProfiliIntarsio(d.Contorni);
        d.NomeProgetto.Empty();
        SetModifiedFlag(TRUE);
    }
    d.ScalaX = d.ScalaY = 1.0;
    d.AngoloPiastrella = 0;
}

void CVantrelDoc::ApriIntarsio()
{
    CDatiIntarsio& d = datiIntarsio;
    d.NomeDisegno = NomeDelFile(GetPathName());
    if (d.NomeProgetto.IsEmpty()) {
        d.NomeProgetto = d.NomeDisegno;
        d.NomeProgetto.Replace('.', '_');
    }
    d.Tolleranza = TolleranzaDisegnoIntarsio();
    if (!BancoIntarsio()) return;
    if (BancoIntarsio()(*this)) {
        SetModifiedFlag(TRUE);
        if (EntiComposti().riempiComboLivelli) EntiComposti().riempiComboLivelli(this);
    }
    UpdateAllViews(nullptr, 0, static_cast<CObject*>(nullptr));
}
