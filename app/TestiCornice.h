// Texts of the frame's status bar: the coordinates pane and the prompt and tool tip of a command.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

// "X <x> Y <y> " with the decimals by magnitude, the program's decimal separator and the X part
// padded to 14 characters.
CString TestoCoordinate(double x, double y, char separatore);

// A command's string "prompt\ntool tip": the two parts (no newline: all prompt, no tip).
void DividiPromptSuggerimento(const CString& testo, CString& prompt, CString& suggerimento);

// The tool tip as the notification's buffer holds it: at most 79 characters.
CString SuggerimentoTagliato(const CString& suggerimento);

// A button's or menu item's prompt and tool tip, translated; 33924 says what it does while the
// materials acquisition is off; the tip cut as the notification's buffer holds it.
void TestiSuggerimento(UINT id, bool acquisizioneMateriali, CString& prompt, CString& suggerimento);
