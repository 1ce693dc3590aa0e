// What the view's marker commands and its automatic fillets share.
#pragma once

#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CEnte.h"
#include "geometry/CQuadrotto.h"

class CPunto;
class CVantrelView;

namespace detail {

// A marker of the kind carrying the box; drawn at once into the view when one is given.
CPunto* Marcatore(CVantrelDoc* doc, CVantrelView* vista, CPuntoXYZ punto, unsigned tipo, const CQuadrotto* box,
                  const char* etichetta = nullptr);

// Every entity the marker commands take into account: present, on a selectable drawing layer.
template <typename F> void PerOgniEnteIdoneo(CVantrelDoc* doc, F&& f)
{
    for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i) {
        CLivello* l = doc->livelli[i];
        if (l->numero < 0 || !l->Selezionabile(doc->livelloCorrente)) continue;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j)
            if (CEnte* e = l->enti[j]; e && !e->Cancellato()) f(e);
    }
}

} // namespace detail
