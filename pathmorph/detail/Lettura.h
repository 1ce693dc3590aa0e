// How the converter reads a large entities section: on how many threads and in pieces of how many
// entities. Zero leaves both to the converter (pieces only for large files, one thread a core).
#pragma once

namespace pathmorph {
void ImpostaLetturaAPezzi(int fili, long entiPerPezzo);
// How many conversions so far read their entities in pieces.
long LettureAPezzi();
}
