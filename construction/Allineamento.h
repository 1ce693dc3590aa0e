// What laying a profile on its base needs from above: whether the command engine moves (the
// originals are erased) and the turn of the background image about the base point.
#pragma once

#include <functional>

#include "geometry/CPuntoXYZ.h"

class CVantrelDoc;

struct ServiziAllineamentoBase
{
    std::function<bool()> modoMuovi;
    std::function<void(CVantrelDoc&, const CPuntoXYZ& centro, double angolo)> ruotaSfondo;
};
ServiziAllineamentoBase& ServiziAllineamento();
