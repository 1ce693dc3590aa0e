// The entity dialogs the engine opens from the context menu: the parameters dialog and the
// properties dialog, filled by the options subsystem. Each edits the copy it is given and answers
// true when confirmed; an empty member is a cancel.
#pragma once

#include <functional>

class CEnte;

struct ServiziDialoghiEnte
{
    std::function<bool(CEnte* copia)> parametriEnte;
    std::function<bool(CEnte* copia)> proprietaEnte;
};

ServiziDialoghiEnte& DialoghiEnte();
