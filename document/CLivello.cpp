#include "document/CLivello.h"

#include "platform/core/Hooks.h"

IMPLEMENT_SERIAL(CLivello, CObject, 2)

CLivello::CLivello()
{
    nome.Format("Layer %d", 1);
}

CLivello::CLivello(int n, const char* no, COLORREF c, int t, int s, WORD f)
    : numero(n), nome(no ? no : ""), flag(f), stile(s), spessore(t), colore(c)
{
}

CLivello::~CLivello()
{
    if (possiedeEnti) EliminaTuttiEnti(enti);
    enti.RemoveAll();
}

bool CLivello::Aggiungi(CEnte* ente, bool tieniAttributi)
{
    if (!ente) return false;
    if (ente->Tipo() == 0) {
        delete ente;
        return false;
    }
    enti.Add(ente);
    ente->numeroLivello = numero;
    if (!tieniAttributi) {
        ente->ImpostaStile(stile);
        ente->ImpostaSpessore(spessore);
        ente->ImpostaColore(colore);
    }
    return true;
}

bool CLivello::Visibile(const CLivello* corrente) const
{
    if (Sospeso() || !(flag & LIVELLO_VISIBILE)) return false;
    return !(flag & LIVELLO_SOLO_CORRENTE) || corrente == this || corrente == nullptr;
}

bool CLivello::Selezionabile(const CLivello* corrente) const
{
    return Visibile(corrente) && (flag & LIVELLO_SELEZIONABILE);
}

bool CLivello::Modificabile(const CLivello* corrente) const
{
    return Selezionabile(corrente) && (flag & LIVELLO_MODIFICABILE);
}

void CLivello::Sospendi(bool sospendi)
{
    if (sospendi) {
        flag |= LIVELLO_SOSPESO;
    } else if (Sospeso()) {
        AggiornaNumeroEnti();
        flag &= ~LIVELLO_SOSPESO;
    }
}

void CLivello::AggiornaNumeroEnti()
{
    for (INT_PTR i = 0; i < enti.GetSize(); ++i)
        if (!enti[i]->Cancellato()) enti[i]->numeroLivello = numero;
}

void CLivello::ScriviEnti(CScrittoreTesto* file, bool soloSelezionati, int gruppo)
{
    if (Sospeso() || (flag & LIVELLO_NON_SCRITTO)) return;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (e->Cancellato() || (soloSelezionati && !e->Evidenziato())) continue;
        if (gruppo == -1) {
            e->ScriviRecord(file, numero, -1);
        } else {
            int t = e->Tipo();
            if (t == ENTE_PUNTO || t == ENTE_SEGMENTO || t == ENTE_ARCO || t == ENTE_CERCHIO)
                e->ScriviRecord(file, numero, gruppo);
        }
    }
}

void CEnte::ImpostaLivello(CLivello* livello)
{
    if (livello) numeroLivello = livello->numero;
}

bool ContieneLivelloSelezionabile(CTypedPtrArray<CObArray, CLivello*>& livelli, int numero)
{
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i)
        if (livelli[i]->numero == numero && livelli[i]->Selezionabile(nullptr)) return true;
    return false;
}
