// The message boxes and sounds of a program with a screen. The hooks' defaults (the text on
// stderr, silence) stay for processes without one: tools, components, the offscreen platform.
#pragma once

// Installs a modal box owned by the active window for every message box, and the system beep.
// Call once the application object exists.
void InstallaMessaggiSchermo();

class CWnd;
// A window that stays above every other (a progress window) steps aside while any message box is
// shown, so that it never covers the box, and comes back after it.
void CediAiMessaggi(CWnd* finestra);
