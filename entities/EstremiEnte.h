// An entity's ends as values, for code that reads them in expressions; a kind without the end
// answers the origin.
#pragma once

#include "entities/CEnte.h"

inline CPuntoXYZ PuntoInizialeDi(CEnte* e)
{
    CPuntoXYZ p;
    e->PuntoIniziale(p);
    return p;
}

inline CPuntoXYZ PuntoFinaleDi(CEnte* e)
{
    CPuntoXYZ p;
    e->PuntoFinale(p);
    return p;
}
