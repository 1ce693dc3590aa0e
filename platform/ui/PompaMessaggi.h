// Message pumping inside long work: paint, timers and posted messages run; user input goes only
// to the windows admitted for it (a progress dialog with its Cancel button), the rest is dropped,
// so no menu command or edit starts in the middle of the work. Key changes still reach the key
// state that long work polls for ESC.
#pragma once

#include "platform/ui/Messaggi.h"

// One pass over what is waiting. Nested calls (from a handler that runs inside it) do nothing.
void ElaboraMessaggiSenzaInput();
// Pumps as ElaboraMessaggiSenzaInput until the window hWnd was shown in is on the screen (at
// most `limite` ms), then paints it there and syncs: a window opened just before long work shows
// its contents, not an empty frame, while the work runs.
void ElaboraMessaggiFinoAllaVista(HWND hWnd, DWORD limite);
// hWnd and its children take input during the pump while admitted.
void AmmettiInputDurantePompa(HWND hWnd, bool ammetti);
// Drops the pending key messages of the window (of every window with none); other messages are
// handled as by ElaboraMessaggiSenzaInput.
void ScartaTastiPendenti(HWND hWnd);
// True while a pump is running (either kind): the handlers then run nested inside long work.
bool PompaInCorso();

// One pass over what is waiting in which only the keys `ammesso` admits (by virtual-key code)
// reach the windows; the others only update the key state. The right button, context menus and
// shortcuts are dropped; a close or a quit is dropped too and ends the caller's work: false then,
// or when the application is ending. A quit dropped is posted again, to be taken once the work
// has returned to the main loop. True without an application.
bool ElaboraMessaggiConTastiAmmessi(bool (*ammesso)(int tasto));
