// The hooks lower parts leave for the program: the slab data handed to the management component,
// and what closing and saving a drawing need of the acquisition and of the hide tracer.
#pragma once

#include <functional>

class CVantrelDoc;

// The acquisition's state of a drawing (0 stopped or none, 1 paused, 2 running), filled by its owner.
std::function<int(CVantrelDoc&)>& StatoAcquisizioneDocumento();

// The hide tracer, filled by its owner: whether it runs on a drawing, and saving its traced points.
struct ServiziPelle
{
    std::function<bool(CVantrelDoc&)> attiva;
    std::function<bool(CVantrelDoc&, bool)> salvaPunti;
};
ServiziPelle& TracciaturaPelle();

// Fills the hooks; called once at start-up.
void RegistraServiziProgramma();
