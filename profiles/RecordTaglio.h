// Helpers of the cutting-program records that a profile writes (CProfilo::ScriviLavorazione).
#pragma once

// The number that the longest leading part of the text forms (optional sign, fraction and
// exponent, leading blanks skipped); 0 for an empty or non-numeric text. Used for the
// per-colour values of the document.
double ValoreNumericoIniziale(const char* testo);
