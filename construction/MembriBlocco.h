// A member of a block replaced by other entities.
#pragma once

#include "entities/CEnte.h"
#include "geometry/CQuadrotto.h"

class CVantrelDoc;

// A copy of the outermost block, holding the pieces in the member's place, replaces that block in
// the drawing (the copy goes in first, the old block is erased in the same step). Erasing the
// member alone would leave it drawn and written with its block. On success the pieces belong to
// the copy and the area grows by both blocks, and the copy, selected as the old block was, is
// returned; null leaves the drawing and the pieces as they were.
class CBlocco;
CBlocco* SostituisciMembroBlocco(CVantrelDoc& doc, CEnte* membro, CArrayEnti& pezzi, CQuadrotto& area);
