// Dialog templates built in code (the program's and the components'): the frame they share and their controls shown from the start.
#pragma once

#include "platform/resources/CostantiRisorse.h"
#include "platform/resources/ModelliRisorse.h"

// Caption, system menu and modal frame, centred: the style of most dialogs built in code.
constexpr DWORD STILE_DIALOGO_MODALE = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;

// A DIALOGEX template of that size and style, in 8-point "MS Shell Dlg".
ModelloDialogo CreaModelloDialogo(UINT id, const char* titolo, int cx, int cy, DWORD stile, DWORD stileEsteso = 0);

// Appends a visible control: ModelloDialogo::AggiungiControllo with WS_VISIBLE added to the style.
ModelloControllo& AggiungiVisibile(ModelloDialogo& m, const char* classe, const char* testo, int id, int x, int y,
                                   int cx, int cy, DWORD stile);
