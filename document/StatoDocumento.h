// What the document's closing and saving need of the background's acquisition and of the hide
// tracer and of the wire data, filled by the subsystems that own them; empty members mean there is none.
#pragma once

#include <functional>

class CVantrelDoc;

struct ServiziStatoDocumento
{
    // The acquisition's state: 0 stopped (or none), 1 paused, 2 running.
    std::function<int(CVantrelDoc&)> statoAcquisizione;
    // The acquisition is open, and the background is not the inlay window's rendering.
    std::function<bool(CVantrelDoc&)> acquisizioneDaChiudere;
    std::function<void(CVantrelDoc&)> chiudiAcquisizione;
    // The hide tracer: whether it runs on the document, and saving its traced points.
    std::function<bool(CVantrelDoc&)> modoPelle;
    std::function<bool(CVantrelDoc&, bool)> salvaPuntiPelle;
    // The wire data checked before a save that asks for it (the wire sequence's owner fills it).
    std::function<void(CVantrelDoc&)> controllaDatiFilo;
};

ServiziStatoDocumento& ServiziStato();
