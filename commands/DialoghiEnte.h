// The entity dialogs the engine opens from the context menu: the parameters dialog and the
// properties dialog, filled by the options subsystem. Each edits the copy it is given and answers
// true when confirmed; an empty member is a cancel. The properties dialog gets the drawing to name
// the entity's layer.
#pragma once

#include <functional>

class CEnte;
class CVantrelDoc;

struct ServiziDialoghiEnte
{
    std::function<bool(CEnte* copia)> parametriEnte;
    std::function<bool(CEnte* copia, CVantrelDoc* documento)> proprietaEnte;
};

ServiziDialoghiEnte& DialoghiEnte();
