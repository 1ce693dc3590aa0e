// Small drawings for the document tests and a canonical dump to compare drawings by.
#pragma once

#include <string>

#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "support/Livelli.h"

// Every layer (number, flags, attributes) and every entity that is not erased (kind, geometry,
// attributes, highlight) in array order: two drawings that look alike dump alike.
inline std::string Dump(CVantrelDoc& doc, bool conSelezione = false)
{
    std::string s;
    char riga[512];
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
        CLivello* l = doc.livelli[i];
        std::snprintf(riga, sizeof riga, "L %d %s %04x %d %d %06x\n", l->numero, static_cast<const char*>(l->nome),
                      l->flag, l->stile, l->spessore, static_cast<unsigned>(l->colore));
        s += riga;
        if (l->Sospeso()) continue;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
            CEnte* e = l->enti[j];
            if (e->Cancellato()) continue;
            const GeometriaEnte& g = e->geometria;
            std::snprintf(riga, sizeof riga, " E %d %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f s%d t%d c%06x n%d%s\n",
                          e->Tipo(), g.x1, g.y1, g.x2, g.y2, g.xc, g.yc, g.raggio, g.angolo1, g.angolo2,
                          static_cast<int>(e->stile), static_cast<int>(e->spessore), static_cast<unsigned>(e->colore),
                          static_cast<int>(e->numeroLivello),
                          conSelezione && e->Evidenziato() ? " *" : "");
            s += riga;
        }
    }
    return s;
}
