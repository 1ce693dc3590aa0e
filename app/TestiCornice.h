// Texts of the frame's status bar: the coordinates pane and the prompt and tool tip of a command.
#pragma once

#include "platform/core/CString.h"

// "X <x> Y <y> " with the decimals by magnitude, the program's decimal separator and the X part
// padded to 14 characters.
CString TestoCoordinate(double x, double y, char separatore);

// A command's string "prompt\ntool tip": the two parts (no newline: all prompt, no tip).
void DividiPromptSuggerimento(const CString& testo, CString& prompt, CString& suggerimento);

// The tool tip as the notification's buffer holds it: at most 79 characters.
CString SuggerimentoTagliato(const CString& suggerimento);
