// Operations the catalogue's commands call that live in parts of the program above it or not
// built yet; those parts fill these when they start. An empty member means the operation is
// missing: the command does nothing (or refuses with a beep where it tests a result).
#pragma once

#include <functional>

#include "entities/CEnte.h"

class CGestoreComandi;
class CVantrelDoc;
class CVistaComandi;

struct ServiziCatalogo
{
    // The hide processing of a freehand stroke or polyline (flag 1 freehand, 0 polyline).
    std::function<void(CVantrelDoc*, CArrayEnti& segmenti, int flag)> elaboraTrattoLivelloZero;
    std::function<void(CVantrelDoc*, CArrayEnti& segmenti, int flag, int)> elaboraTrattoPelle;
    // The chain from the first entity's end through the points (last given first) to the second
    // entity, filleted with the radius; with a view it only draws the result there (exclusive or).
    std::function<bool(CVantrelDoc*, CEnte* secondo, CEnte* primo, const CPuntoXYZ* punti, int conta, double raggio,
                       CVistaComandi* anteprima)>
        creaLineaRaccordata;
};

ServiziCatalogo& OperazioniCatalogo();
