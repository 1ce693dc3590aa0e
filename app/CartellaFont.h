// The stroke fonts folder the program starts with: its own fonts unless the user chose a folder,
// so texts work out of the box.
#pragma once

#include "platform/core/CString.h"

// The fonts folder beside the program (the build's "fonts", or the installation's
// "share/vantrel/fonts") holding the dimension font; empty when there is none.
CString CartellaFontProgramma(const CString& cartellaProgramma);

// With no fonts folder of the user's and none holding the dimension font, the setting takes the
// program's own folder; true when it was written.
bool ImpostaCartellaFontPredefinita(const CString& cartellaProgramma);
