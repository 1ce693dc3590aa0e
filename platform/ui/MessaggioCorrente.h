// The class library's record of the message being handled (what CWnd::GetCurrentMessage gives),
// for window-procedure hooks that run before the window's object sees the message.
#pragma once

#include "platform/ui/Messaggi.h"

// Puts nuovo in the record and gives back what was there, for the caller to restore.
MSG ScambiaMessaggioCorrente(const MSG& nuovo);
