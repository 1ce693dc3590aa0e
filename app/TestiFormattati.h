// The formatted texts as the drawing commands reach them (a new text in a box, its dialog, old
// texts converted, texts into outline entities) and the stroke fonts folder the program starts
// with.
#pragma once

#include "platform/core/CString.h"

// Fills the catalogue's text operations.
void RegistraTestiFormattati();

// The fonts folder beside the program (the build's "fonts", or the installation's
// "share/vantrel/fonts") holding the dimension font; empty when there is none.
CString CartellaFontProgramma(const CString& cartellaProgramma);

// With no fonts folder of the user's and none holding the dimension font, the setting takes the
// program's own folder; true when it was written.
bool ImpostaCartellaFontPredefinita(const CString& cartellaProgramma);
