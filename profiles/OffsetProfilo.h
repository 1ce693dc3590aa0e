// End moves shared by the offset joins, the corner rounding and the make-up.
#pragma once

#include "geometry/ElementoGeometrico.h"
#include "profiles/CProfilo.h"

class CIndiceContorni;

// A segment takes the point as its end; an arc turns the matching angle towards it (centre and radius stay).
void ImpostaInizioElemento(ElementoGeometrico& g, double x, double y);
void ImpostaFineElemento(ElementoGeometrico& g, double x, double y);

// A mitre whose sweep by the distance (the torch at the offset path) keeps clear of every contour
// of the index, the profile's own ones too, within the margin.
MitraAmmessa MitraLontanaDaiContorni(CIndiceContorni& contorni, double distanza, double margine);
