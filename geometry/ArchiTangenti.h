// Two arcs meeting end to end replaced by two arcs meeting tangentially near the old joint.
#pragma once

#include "geometry/ElementoGeometrico.h"

bool RendiArchiTangenti(const ElementoGeometrico* a, const ElementoGeometrico* b, ElementoGeometrico* nuovoA,
                        ElementoGeometrico* nuovoB);
