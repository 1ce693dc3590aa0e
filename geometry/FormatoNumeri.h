// Numbers shown to the user and read back, with the user's separators.
#pragma once

#include "platform/core/CString.h"

void LeggiSeparatoriLocali();
int LeggiNumDecimali();
int LeggiNumDecimaliAngoli();
// The value moved away from zero by a tenth of the last kept place, ready for printing.
double ArrotondaDecimali(double valore, int decimali);
CString FormattaNumeroDecimali(double valore, int decimali, bool togliZeri, bool migliaia);
CString FormattaNumero(double valore, bool togliZeri);
// FormattaNumero's text copied into a buffer of `dimensione` bytes, cut to fit, NUL-ended.
void FormattaNumeroInTesto(char* testo, int dimensione, double valore, bool togliZeri);
// The same with the number of decimals given (a point reads it once for both labels).
void FormattaNumeroInTesto(char* testo, int dimensione, double valore, bool togliZeri, int decimali);
CString FormattaAngolo(double angolo, bool inRadianti);
CString FormattaNumeroAllineato(double valore, int larghezza, int decimali);
// Every decimal separator becomes "." and the text is read as a number; 0 when there is none.
double TestoInNumero(const char* testo);
