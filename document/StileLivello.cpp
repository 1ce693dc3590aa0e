// A layer's colour, thickness and style kept in the application's profile by layer number.
#include <cstdio>

#include "document/CVantrelDoc.h"
#include "platform/registry/ProfiloApplicazione.h"

CLivello* CVantrelDoc::SalvaStileLivello(const char* sezione, int numero)
{
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    if (!profilo) return nullptr;
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        CLivello* l = livelli[i];
        // Suspended layers are passed over even when their number matches, so the first active
        // layer with the number supplies the values and ends the search.
        if (l->numero != numero || l->Sospeso()) continue;
        char chiave[32];
        // One buffer serves the three keys, so each value is written before the next key is
        // formed. Number 7 gives "LayerCol7"; the longest int still fits in 32 characters.
        std::snprintf(chiave, sizeof chiave, "LayerCol%i", numero);
        profilo->WriteProfileInt(sezione, chiave, static_cast<int>(l->colore));
        std::snprintf(chiave, sizeof chiave, "LayerWidth%i", numero);
        profilo->WriteProfileInt(sezione, chiave, l->spessore);
        std::snprintf(chiave, sizeof chiave, "LayerStyle%i", numero);
        profilo->WriteProfileInt(sezione, chiave, l->stile);
        return l;
    }
    return nullptr;
}
