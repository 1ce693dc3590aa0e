// The layer-editing command's result carried back into the drawing: changed, deleted and new
// layers in one undo step, then the new current layer.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class CLivello;
class CVantrelDoc;

using CopieLivelli = std::vector<std::unique_ptr<CLivello>>;

// The layer dialog, filled by the dialogs' owner: it edits working copies of the drawing's layers
// (new ones marked 0x40, changed ones 0x100; a deleted layer is missing) and the chosen current
// layer number; true on OK.
using DialogoLivelli = std::function<bool(CVantrelDoc& documento, CopieLivelli& copie, int& corrente)>;
DialogoLivelli& DialogoEditLivelli();

// The working copies the dialog starts from: every layer that is not suspended.
CopieLivelli CopieDeiLivelli(const CVantrelDoc& documento);
// Applies the dialog's copies; the number of the current layer afterwards.
int ApplicaEditLivelli(CVantrelDoc& documento, const CopieLivelli& copie, int correnteScelto);
