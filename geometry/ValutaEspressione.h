// Evaluator of the formulas typed where a number is expected.
#pragma once

// Angles in degrees unless the function name ends in "R"; comparisons give −1 for true, 0 for false.
// False (result untouched) on any malformed text, domain error or text beyond the limits.
bool ValutaEspressione(const char* testo, double* risultato, bool mostraErrori, char separatoreDecimale);
// Recognises the collected run of operator and name characters and pushes what it names.
int LeggiOperatore(int lunghezza);
// Applies one pending operator; 0 on a domain failure or a malformed stack.
int ApplicaOperatore(int indice, bool mostraErrori);
// The text "MATH ERROR: %s !!!" of the last unrecognised run, empty when none.
const char* UltimoErroreEspressione();
