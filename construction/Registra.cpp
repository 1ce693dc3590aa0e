#include "construction/Registra.h"

#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "voronoi/VoronoiDisegno.h"

void RegistraCostruzioni()
{
    // One explosion, with the origin names and the copies of nested blocks renamed.
    EntiComposti().esplodiBlocco = [](CVantrelDoc* documento, CEnte* blocco, CEnte* membro) -> CEnte* {
        if (!documento) return nullptr;
        CEnte* seguito = membro;
        if (!documento->EsplodiBlocco(blocco, false, false, membro ? &seguito : nullptr)) return nullptr;
        return seguito != membro ? seguito : nullptr;
    };
    Agganci().contaIntersezioni = [](CVantrelDoc& doc, double tolleranza, double lunghezzaMinima) {
        return doc.DivideIntersezioni(tolleranza, lunghezzaMinima, false, false, nullptr, nullptr, nullptr, true);
    };
}
