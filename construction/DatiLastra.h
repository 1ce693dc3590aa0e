// The slab's sizes a drawing opened from the management program hands back to it after each
// write; the program shell fills the hook with its management component.
#pragma once

#include <functional>

#include "platform/core/CString.h"

struct DatiLastraGestionale
{
    CString ordine;
    double larghezzaEsterna = 0, altezzaEsterna = 0, areaEsterna = 0;
    double larghezzaInterna = 0, altezzaInterna = 0, areaInterna = 0;
    double spessore = 0;
};

std::function<void(const DatiLastraGestionale&)>& InvioDatiLastra();
