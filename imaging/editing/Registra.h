// The background picture's commands and the hooks through which moves and turns of the drawing
// carry the picture along.
#pragma once

#include <functional>
#include <map>

#include "platform/core/WinTypes.h"

class CVantrelDoc;

void RegistraModificaSfondo();
// The image toolbar's commands the frame runs at once (shadow, trim, grey, brightness, delete),
// put into the frame's table of outside commands; documento gives the active drawing or none.
void RegistraComandiImmagine(std::map<UINT, std::function<void()>>& comandi, std::function<CVantrelDoc*()> documento);
// After an edit of a drawing's background picture the histogram dialog is bound to it again and
// recomputes (filled by that dialog's library).
std::function<void(CVantrelDoc*)>& RilegaRegolazioneImmagine();
