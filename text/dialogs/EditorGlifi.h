// The glyph editors' rules: what a glyph drawn in the drawing may be, the next code after a write,
// and the spacing, copy and swap operations on a font (pair-advance tables kept).
#pragma once

#include "entities/CEnte.h"

// 0 writable; 1 a flat font given depths; 2 a 3-D font given none; 4 another entity kind.
enum EsitoGlifo
{
    GLIFO_SCRIVIBILE = 0,
    GLIFO_PROFONDO_IN_2D = 1,
    GLIFO_PIATTO_IN_3D = 2,
    GLIFO_NON_AMMESSO = 4
};
int VerificaGlifo(const CArrayEnti& primo, bool font2D, const CQuadrotto& ingombro, bool ingombroVuoto);

// The code after a write with auto increment: none (0) gives "A", 126 and 127 stay, after 255 none.
int ProssimoCodiceGlifo(int codice);

// The glyph's spacing saved: one code with its advance, or (tutti) every code but the space with
// its extents' width + spaziatura; each glyph keeps its pair-advance table.
bool SalvaSpaziaturaGlifo(const char* percorso, int codice, double avanzamento, bool tutti, double spaziatura);
// The glyph of da written under a (and, in a swap, a's under da), tables included.
bool IncollaGlifo(const char* percorso, int da, int a, bool scambia);
// A glyph drawn in the drawing written as the code: x from the extents' left edge, advance = width + spacing.
bool ScriviGlifoDisegnato(const char* percorso, int codice, const CArrayEnti& primo, const CArrayEnti& secondo,
                          const CQuadrotto& ingombro, double spaziatura);

// Stores the folder of a path as the stroke-font folder (section "Percorsi", key "Font").
void ScriviPercorsoFont(const char* percorso);
