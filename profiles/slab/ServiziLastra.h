// What the slab operations need of the blocks, which are built above the profiles: the blocks
// fill these members when they register. An empty member means there are no blocks in this
// program run, and the operation does without them.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/CString.h"

class CEnte;
class CProfilo;
class CVantrelDoc;

struct ServiziLastra
{
    // The member profile of a block built for a cut piece; none for anything else.
    std::function<CProfilo*(CEnte*)> profiloPezzo;
    // A new block holding the entities given (it takes them), named, recomputed with its
    // outline, its insertion point at the centre of its extents. None when it cannot be made.
    std::function<CEnte*(const std::vector<CEnte*>& membri, const char* nome)> creaBloccoNominato;
    // The member profile of any block; none for anything else.
    std::function<CProfilo*(CEnte*)> profiloBlocco;
    // A piece block of an icon file: the members (it takes them), the name, the source file (none
    // when empty), insertion point (0, 0), rebuilt as a cut piece with the distance, type −7, its
    // own owner. None when it cannot be made.
    std::function<CEnte*(const std::vector<CEnte*>& membri, const char* nome, const char* sorgente, double distanza)>
        creaPezzoIcona;
    // Writes the block as a DFF icon file; false when nothing was written.
    std::function<bool(CEnte* blocco, const char* file)> esportaDffBlocco;
    // The file a block was loaded from; empty for anything else.
    std::function<CString(const CEnte*)> sorgenteBlocco;
};

// The slab export to a DFF file of the document (never changed by it) at the path; false after a
// message when it could not be written. Off unless the setting "EsportaLastraDFF" of the section
// "TaglioLastra" is 1.
bool EsportaLastraDFF(CVantrelDoc* documento, const char* percorso, bool tieniIntermedi);

// The slab layer's style value of the section "TaglioLastra": the application's profile, or
// without an application the user's registry below the program's root.
int LeggiStileLastra(const char* chiave, int predefinito);

ServiziLastra& Lastra();
