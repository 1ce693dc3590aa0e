// Where an entity starts and ends, as values for the checks.
#pragma once

#include "entities/CEnte.h"

inline CPuntoXYZ Inizio(CEnte* e)
{
    CPuntoXYZ p;
    e->PuntoIniziale(p);
    return p;
}

inline CPuntoXYZ Fine(CEnte* e)
{
    CPuntoXYZ p;
    e->PuntoFinale(p);
    return p;
}
