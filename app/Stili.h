// The frame's hatch and dimension style choices: the styles a folder holds, and a style applied to
// the selected hatches or dimensions of a drawing.
#pragma once

#include <vector>

#include "platform/core/CString.h"

class CStileCampitura;
class CStileQuota;
class CVantrelDoc;

struct ElencoStili
{
    std::vector<CString> nomi;
    int scelto = -1;
    CString corrente;
};
// The names of the folder's style files (extension without its dot) in directory order, without
// the library's empty template "[blank]"; the one equal to the current name is chosen, else the first.
ElencoStili ElencaStili(const CString& cartella, const char* estensione, const CString& corrente);

// The style on every selected hatch (one undo step, the changed area repainted); the count changed.
// The question is asked by the caller.
int ApplicaStileCampiture(CVantrelDoc& documento, const CStileCampitura& stile);
int ApplicaStileQuote(CVantrelDoc& documento, CStileQuota& stile);
// Selected entities of a kind.
int ContaSelezionatiDelTipo(CVantrelDoc& documento, int tipo);
