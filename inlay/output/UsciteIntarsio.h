// What the inlay's program writers share: their folders, the write failure shown, and the pump
// and the Esc question between pieces.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

// The folder with a separator at its end.
CString CartellaConSeparatoreUscita(const char* cartella);
// "Impossibile scrivere il file" (string 62815), the path, with the icon; twoBreaks: a blank line
// between them and the caption "Libreria".
void MostraScritturaImpossibile(const char* percorso, UINT icona, bool dueRighe);
// One pass over the pending window messages: false when a quit or close request arrived (it is
// posted again for the main loop).
bool ElaboraMessaggiUscita();
// Esc pressed and Yes to "Annulla l'operazione in corso".
bool ChiediAbbandonoUscita();
// Forgets an Esc pressed and released before a run (to leave a workbench mode): no request to
// stop it. An Esc still held counts.
void DimenticaEscUscita();
