// Style files hold one archived object each: the dimension styles (".lqt") and the hatch styles
// (".lcp") are read and written the same way.
#pragma once

#include <memory>

#include "platform/core/CObject.h"
#include "platform/core/CString.h"

// The object of that class archived in the file; null when the file cannot be opened (aperto
// false) or when it is damaged or holds something else (aperto true).
std::unique_ptr<CObject> LeggiOggettoArchiviato(const CString& percorso, const CRuntimeClass* classe, bool& aperto);
// Writes the object as the file's only content, replacing the old file only when all was written.
bool ScriviOggettoArchiviato(const CString& percorso, const CObject& oggetto);
