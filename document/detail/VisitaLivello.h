// Walks over a layer's entities: asking the processor early for the entities the walk will
// reach soon, and one entity's share of the layer's extents.
#pragma once

#include "entities/CEnte.h"

// Every cache line of the entity's common part: the records read the geometry at its start
// and the state, extents and attribute table further on.
inline void PrecaricaEnte(const CEnte* e)
{
    const char* p = reinterpret_cast<const char*>(e);
    for (size_t o = 0; o < sizeof(CEnte); o += 64) __builtin_prefetch(p + o);
    __builtin_prefetch(p + sizeof(CEnte) - 1);
}

// The lines an extents walk reads: kind, state bytes and the extents.
inline void PrecaricaIngombroEnte(const CEnte* e)
{
    const char* p = reinterpret_cast<const char*>(e);
    __builtin_prefetch(p);
    __builtin_prefetch(&e->numeroLivello); // the state bits follow it
    __builtin_prefetch(&e->ingombro);
    __builtin_prefetch(reinterpret_cast<const char*>(&e->ingombro) + sizeof(CQuadrotto) - 1);
}

// One entity (not erased) into the extents of CLivello::CalcolaIngombro in its full form.
void UnisciIngombroEnte(CQuadrotto& risultato, CEnte* e);
