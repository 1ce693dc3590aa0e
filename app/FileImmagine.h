// The one dialog through which every image file is chosen for opening or saving: it starts from
// the last folder and extension used and remembers them.
#pragma once

#include <functional>

#include "platform/core/CString.h"

// The filter index of an extension (".BMP" 2 ... ".WMF" 10); any other becomes ".JPG", index 3.
int IndiceFiltroImmagine(CString& estensione);

// True when a file was chosen: the path then holds it; false leaves the path as it was.
bool ScegliFileImmagine(CString& percorso, bool salva);

// The file choice itself (the dialogs unless a test answers): title, initial folder, filter,
// filter index, extension and name; true with the chosen path.
using SceltaImmagine = std::function<bool(bool salva, const CString& titolo, const CString& cartella, const CString& filtro,
                                          int indice, const CString& estensione, const CString& nome, CString& scelto)>;
SceltaImmagine& ChiediFileImmagine();
