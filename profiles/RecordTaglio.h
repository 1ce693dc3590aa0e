// Helpers of the cutting-program records that a profile writes (CProfilo::ScriviLavorazione).
#pragma once

#include "platform/core/CString.h"

struct ElementoGeometrico;

// The number that the longest leading part of the text forms (optional sign, fraction and
// exponent, leading blanks skipped); 0 for an empty or non-numeric text. Used for the
// per-colour values of the document.
double ValoreNumericoIniziale(const char* testo);

// A text for an unquoted field of a CLF record: a line end would end the record and a comma
// would shift its fields, so both become blanks.
CString CampoCLF(const char* testo);
// A text for a double-quoted field of a CLF record: line ends become blanks, double quotes
// single ones.
CString CampoCitatoCLF(const char* testo);

// The signed distance of the point from the line through a segment or the circle of an arc or
// circle, positive on the left of the way it runs; false for other elements. The element itself
// would not do for the side of a lead-in: one square to the cut starts beyond the cut's end,
// where the distance from the element is to that end and has no side.
bool DistanzaLatoTaglio(const ElementoGeometrico& g, double x, double y, double& d);
