// The command catalogue: every drawing, editing, measuring, dimension, block and hatch command,
// registered with the engine by id.
#pragma once

#include "geometry/CPuntoXYZ.h"

class CGestoreComandi;
class CVantrelDoc;
class CVistaComandi;
struct AttributiTrovati;
struct Trasformazione;

// Registers every command of the catalogue (replacing what was registered for their ids).
void RegistraCatalogo();
// Fills the catalogue's and the profiles' operation hooks with the document operations.
void RegistraOperazioniProfili();
// Fills the text commands' hooks with the formatted text, its dialog and the text conversions
// (called by RegistraOperazioniProfili()).
void RegistraOperazioniTesti();

namespace catalogo {

void RegistraComandiLinee();
void RegistraComandiCerchi();
void RegistraComandiArchi();
void RegistraComandiSpezzate();

void RegistraComandiSelezione();
void RegistraComandiModifica();
void RegistraComandiVista();
void RegistraComandiTaglio();
void RegistraComandiSpigoli();
void RegistraComandiOffset();
void RegistraComandiMisura();
void RegistraComandiQuote();
void RegistraComandiModificaCurve();
void RegistraComandiFigure();
void RegistraComandiIngombri();
void RegistraComandiTesti();
void RegistraComandiCurve();
void RegistraComandiBlocchi();
void RegistraComandiCampiture();
void RegistraComandiAttributi();
// The Navigator's engraving commands 33060-33063 and the parallel pocket 33957.
void RegistraComandiIncisione();
// Slab cutting: free cut, defects on layer 1, the stair operations.
void RegistraComandiLastra();

// The dimension settings of the main frame (33082, 33083, 33087 asking the angle, 33090, and the
// element selection 33091/33092, which rewrites the pending element steps of a running
// dimension command or restarts an angular one).
void ImpostazioneQuota(CGestoreComandi& g, int id);

// The entity of the first pick shown inverted while a later step is pending.
void MostraPrimaScelta(CGestoreComandi& g, CVistaComandi* v);
// The second too while the third pick is pending.
void MostraDueScelte(CGestoreComandi& g, CVistaComandi* v);

// The selection drawn in exclusive or where the transform puts it, once per copy (each copy
// transformed once more); past MaxEntiTracciati only the selection's extents.
void MostraSelezioneTrasformata(CGestoreComandi& g, CVistaComandi* v, const Trasformazione& t);

// The attribute buttons, on the active document with a selection: with modifica the selection
// moves to the current layer and takes its attributes (one undo step), otherwise the current
// layer takes the selection's layer, colour, style and thickness.
void AttributiSelezione(CGestoreComandi& g, CVantrelDoc* d, bool modifica);
AttributiTrovati AttributiDellaSelezione(CVantrelDoc* d);

// The view's part of "Mano libera" while the button is held: a segment from the last position to
// the new one, shown at once; the stroke goes into the drawing on the release.
void TrattoManoLibera(CGestoreComandi& g, CVistaComandi* v, CPuntoXYZ da, CPuntoXYZ a);

} // namespace catalogo
