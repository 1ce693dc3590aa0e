// The codes a layer's name carries for the cutting program: "[T" with a transposition, and a
// bracketed text of cylinder passes (S value, Z, R count;z1;z2, F z;s).
#pragma once

#include <vector>

struct CodiceCilindro
{
    double s = 0;
    int passate = 1;
    double z1 = 0, z2 = 0;
    bool finale = false;
    double zFinale = 0, sFinale = 0;
};

// The number after "[T"; false when the name has none.
bool LeggiTrasposizione(const char* nome, double& valore);
// The bracketed text ("[" to the first "]" after it), in capitals; false without one.
bool LeggiCodiceCilindro(const char* nome, CodiceCilindro& codice);
// The Z values of the passes (not the final F pass).
std::vector<double> QuotePassate(const CodiceCilindro& codice);
