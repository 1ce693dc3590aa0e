// The message boxes and sounds of a program with a screen. The hooks' defaults (the text on
// stderr, silence) stay for processes without one: tools, components, the offscreen platform.
#pragma once

// Installs a modal box owned by the active window for every message box, and the system beep.
// Call once the application object exists.
void InstallaMessaggiSchermo();

#include <functional>

class CWnd;
// A window that stays above every other (a progress window) steps aside while any message box is
// shown, so that it never covers the box, and comes back after it.
void CediAiMessaggi(CWnd* finestra);

// A window that must never cover a dialog or message box (the start picture) is hidden as soon as
// one opens, and chiudi runs once, from the event loop, to close it for good.
void CediAlleFinestreModali(CWnd* finestra, std::function<void()> chiudi);
