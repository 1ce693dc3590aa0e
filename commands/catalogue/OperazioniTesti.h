// The document's formatted-text operations the text commands call: an old simple text made a
// formatted one, and formatted texts replaced by their outline entities.
#pragma once

class CEnte;
class CVantrelDoc;

// The simple text replaced by a formatted text with its string, font, colour and layer, 0.635 of
// its height, its bottom-left corner at the insertion point raised by the descent. The new text
// goes in before the old one goes; none (nothing changed) for anything else or when it is refused.
CEnte* AggiornaTesto(CVantrelDoc& documento, CEnte* testo);

// The formatted text (none: every one, only the selected ones when asked) replaced by its outline
// blocks on its own layer, selected; the current layer stays. A text whose outline cannot be
// made or added stays. With aggiorna every view repaints the area. The count of texts replaced.
int TestoInEnti(CVantrelDoc& documento, CEnte* testo, bool soloSelezionati, bool aggiorna);
