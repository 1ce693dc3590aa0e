// When an edit of the selection shows its progress.
#pragma once

#include "platform/core/WinTypes.h"

// Selected entities times repetitions from which a transform of the selection shows its progress
// (a move of a million entities takes over a second).
INT_PTR& SogliaAvanzamentoModifica();
