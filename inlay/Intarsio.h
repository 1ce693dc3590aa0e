// The inlay: the block's operations that need the profiles, the "[INTARSIO]" section, the
// numbering of the pieces, and the hooks of the windows above.
#pragma once

#include <functional>

#include "document/CDatiIntarsio.h"
#include "geometry/CPuntoXYZ.h"
#include "platform/core/CString.h"

class CProfilo;
class CVantrelDoc;
class CLettoreTesto;
class CScrittoreTesto;

// The section's reader and writer as the native file calls them.
bool LeggiSezioneIntarsioFile(CVantrelDoc& documento, CLettoreTesto* file, int& contatore);
bool ScriviSezioneIntarsioFile(CVantrelDoc& documento, CScrittoreTesto* file);

// Every piece and contour of the list freed with its members; the list emptied.
void EliminaProfiliIntarsio(CListaProfiliIntarsio& profili);

// Quantities, order, mark numbers and labels of the pieces. keepUnique keeps the pieces marked
// unique (quantity -1); placeLabels moves label points that lie outside their piece.
void NumeraPezzi(CDatiIntarsio& dati, bool tieniUnici, bool posizionaEtichette);
// The head whose quantity stands for the piece's group, or the piece itself.
CProfilo* RappresentantePezzo(CDatiIntarsio& dati, CProfilo* pezzo);
// A point inside the closed piece and outside its islands, as far from their edges as a 200 x 200
// raster tells; false when none (the piece has no area there).
bool PuntoEtichettaPerErosione(CProfilo& pezzo, const CArray<CProfilo*, CProfilo*>& isole, CPuntoXYZ& punto);

// The drawing tolerance of the inlay: the command engine's minimum distance, 0.0002 without one.
double TolleranzaDisegnoIntarsio();

// The workbench on the document (filled by the workbench): true when it changed the inlay.
// Empty: ApriIntarsio only brings the block's names and tolerance up to date.
std::function<bool(CVantrelDoc&)>& BancoIntarsio();
