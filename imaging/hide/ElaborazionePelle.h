// What the stages of the hide elaboration and the hide's line operations share.
#pragma once

#include <memory>
#include <vector>

#include "document/CVantrelDoc.h"
#include "entities/CEnte.h"
#include "geometry/CPuntoXYZ.h"
#include "platform/core/CString.h"

class CBlocco;
class CProfilo;
class CVantrelDoc;

// A member with this flag only decorates its hide block (a hatch, a mark's point and circle).
constexpr int FLAG_DECORO_PELLE = 0x80;

// The hatch of a mark or sign (45 degrees, lines 10 apart) on the outline (taken over); as one
// member (comeMembro) or as its fill lines, flagged. False when it gives no fill.
bool CampituraPelle(CBlocco& blocco, CProfilo* contorno, bool comeMembro);
// A slot block of the width from p0 to p1 (arcs as chords of step 0.1), on the layer.
bool AsolaPelle(CVantrelDoc& doc, CPuntoXYZ p0, CPuntoXYZ p1, double larghezza, int livello);
// Stage 2, the second-quality boundary of "SLDifetti2aQ.bmp" (nothing without the picture).
void ElaboraSecondaQualitaPelle(CVantrelDoc& doc, const CString& cartella);
// Its traced records ("0,Q,K,n,0" then the points; deleted once read): each record's centre, the
// centres chained into a curve, extended onto the outline and marked on layer "B" by orientation.
void LeggiSecondaQualitaPelle(CVantrelDoc& doc, const CString& percorso);
// Stage 3, the defect signs of "SLDifetti.bmp"; false when ESC stopped the elaboration.
bool ElaboraSegniPelle(CVantrelDoc& doc, const CString& cartella, double altezzaPelle);
void MostraFileIlleggibilePelle(const CString& percorso);
// The outline point file of the tracer ("%i,0,1" then the points) into closed profiles (the
// caller frees their members); deleted once read. False when ESC stopped the reading.
bool LeggiContorniPelle(const CString& percorso, std::vector<std::unique_ptr<CProfilo>>& profili);
// The sign point file ("0,Q,K,n,0" then the points) into sign blocks on the quality layers;
// deleted once read. False when ESC stopped the reading.
bool LeggiSegniPelle(CVantrelDoc& doc, const CString& percorso, double altezzaPelle);

// The line operations' shared pieces (a hide block's outline is its members without the flag).
bool IncrocioPelle(CEnte* a, CEnte* b, CPuntoXYZ& punto);
void ProfiloDiBlocco(CEnte* blocco, CProfilo& profilo);
void OrdineDaProfilo(CEnte* blocco, CProfilo& profilo);
void CentraBloccoPelle(CBlocco* blocco);
double PerimetroPelle(CEnte* blocco);
int VersoPelle(CEnte* blocco);
double AreaPelle(CEnte* blocco);
// The undo of the last step through the drawing's first view (the document's own without one).
void AnnullaPrimaPelle(CVantrelDoc& doc);
// A line whose ends are nearer than half its length gets its closing segment; false otherwise.
bool ChiudiLineaPelle(CArrayEnti& linea);
// Clips the line where it crosses this block, splitting the crossed members (shape kept).
void LimitaLineaAlBlocco(CArrayEnti& linea, CEnte* blocco, CVantrelDoc::IncrociLinea& incroci);
