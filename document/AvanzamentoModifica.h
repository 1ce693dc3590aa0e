// When an edit of the selection shows its progress.
#pragma once

#include "platform/core/WinTypes.h"

class CVantrelDoc;

// Selected entities times repetitions from which a transform of the selection shows its progress
// (a move of a million entities takes over a second).
INT_PTR& SogliaAvanzamentoModifica();

// The undo (ripeti false) or redo of the drawing's next step, with its progress when the step
// holds that many objects or more; false when there is nothing to replay.
bool RiproduciPassoConAvanzamento(CVantrelDoc& doc, bool ripeti);
