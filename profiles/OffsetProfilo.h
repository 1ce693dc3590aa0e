// End moves shared by the offset joins, the corner rounding and the make-up.
#pragma once

#include "geometry/ElementoGeometrico.h"

// A segment takes the point as its end; an arc turns the matching angle towards it (centre and radius stay).
void ImpostaInizioElemento(ElementoGeometrico& g, double x, double y);
void ImpostaFineElemento(ElementoGeometrico& g, double x, double y);
