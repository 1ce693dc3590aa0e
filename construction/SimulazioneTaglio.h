// The profiles the cut simulation runs over, in order.
#pragma once

#include <memory>
#include <vector>

#include "profiles/CProfilo.h"

class CVantrelDoc;

// A profile of the drawing's own entities, or a reversed copy that owns its members (the drawing
// keeps the directions it has).
struct ProfiloSimulato
{
    std::unique_ptr<CProfilo> profilo;
    bool copia = false;
    ProfiloSimulato() = default;
    ProfiloSimulato(ProfiloSimulato&&) = default;
    ProfiloSimulato& operator=(ProfiloSimulato&&) = default;
    ~ProfiloSimulato()
    {
        if (copia && profilo) profilo->EliminaEnti();
    }
};

// The lead-in layer as one profile, then the chains the cutting program cuts, in its order and
// direction with the rapids between them (CVantrelDoc::profiliProgramma); without the cutting
// programs, each selectable layer's profiles, kept, reversed or dropped by the colour classes of
// their ends.
void ProfiliSimulazione(CVantrelDoc& doc, std::vector<ProfiloSimulato>& lista);
