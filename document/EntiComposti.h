// What the document needs of the entities built above it (blocks, hatches, dimensions) and of
// the command engine: each of those fills its members when it registers. An empty member means
// there is no such thing in this program run, and the document behaves as without it.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/CString.h"

class CEnte;
class CObject;
class CPuntoXYZ;
class CVantrelDoc;

struct ServiziEntiComposti
{
    // The block's type (0 plain, 50 reference, −1 piece, −7 piece with a quantity, ...); 0 for
    // anything that is not a block.
    std::function<int(const CEnte*)> tipoBlocco;
    // The block's name; empty for anything that is not a block.
    std::function<CString(const CEnte*)> nomeBlocco;
    // The wire sequence window: a journalled object that is one of its steps is removed from it
    // (rimuovi) or added back; false when the object is no wire step.
    std::function<bool(CVantrelDoc*, CObject* passo, bool rimuovi)> aggiornaPassoFilo;
    // The hatch's fill type (0-4); −1 for anything that is not a hatch.
    std::function<int(const CEnte*)> tipoRiempimento;
    // Explodes the block into the document inside the undo step the caller opened; answers the
    // new entity that stands for the member given (or none).
    std::function<CEnte*(CVantrelDoc* documento, CEnte* blocco, CEnte* membro)> esplodiBlocco;
    // Cuts the block's members back to the side of the boundary on which the point lies.
    std::function<void(CEnte* blocco, CEnte* confine, CPuntoXYZ punto)> accorciaBlocco;
    // Multiplies the dimension's style scale by the factor and applies the style to it.
    std::function<void(CEnte* quota, double fattore)> scalaStileQuota;

    // The command engine: draws the entity inverted in the active view (twice restores it), the
    // current command (0 without an engine), and a left-button release posted to the active view
    // at (0, 0) with the key flags of the moment.
    std::function<void(CEnte*)> evidenziaInVista;
    std::function<int()> comandoCorrente;
    std::function<void()> ripetiClicVista;
    // The engine's angle tolerance and curvature divisions, which curves read from files take
    // before their record's own values.
    std::function<void(double& tolleranzaAngolare, int& divisioni)> tolleranzeCurve;
    // The main frame: the layer combo refilled from the document's layers and current layer.
    std::function<void(CVantrelDoc*)> riempiComboLivelli;

    // After a native write: the linked file's watch brought up to date, and the slab's sizes
    // handed to the management program when the drawing came from it.
    std::function<void(CVantrelDoc*)> verificaFileCollegato;
    std::function<void(CVantrelDoc*)> comunicaDatiLastra;

    // Opening documents
    // Refreshes the document's blocks from their libraries after an open; true when any changed.
    std::function<bool(CVantrelDoc*)> aggiornaBlocchi;
    // Builds a new drawing from the slab file; false when it cannot be read.
    std::function<bool(CVantrelDoc*, const char* percorso)> importaLastra;

    // Saving for DFF use and exporting
    // Builds the drawing's footprint on the checks layer; answers the number of entities made.
    std::function<int(CVantrelDoc*, double tolleranza)> creaIngombro;
    // Rounds the profile corners of the native file at the path and writes it back.
    std::function<void(const char* percorso, double raggio, double angolo, bool fileCompleto)> raccordaSpigoliDFF;
    // Writes the slab exchange file of the drawing; false when nothing was written.
    std::function<bool(CVantrelDoc*, const char* percorso, bool tieniIntermedi)> esportaDFF;

    // Metafile import: adds to the document a filled area (a full hatch, not machined) bounded
    // by copies of the entities given, in the colour, line style and thickness given, keeping
    // them; false when it could not be made or added.
    std::function<bool(CVantrelDoc*, const std::vector<CEnte*>& bordo, COLORREF colore, int stile, int spessore)>
        aggiungiAreaPiena;

    // Hide border and symmetry group
    // A new block holding the entities given (it takes them), recomputed; with centra its
    // insertion point is the centre of its extents. None when blocks are missing.
    std::function<CEnte*(const std::vector<CEnte*>& membri, bool centra)> creaBlocco;
    // The border strip of the hide block between the two points, which move onto the outline, at
    // the distance inside the outline; a new block not yet in a document, or none.
    std::function<CEnte*(CEnte* pelle, CPuntoXYZ& a, CPuntoXYZ& b, double distanza)> creaBordoPelle;

    // The inlay: its block cleared (pieces and contours freed), for the reset and the destructor.
    // Empty: only the block's values are reset (no inlay can have made pieces).
    std::function<void(CVantrelDoc*)> azzeraIntarsio;
};

ServiziEntiComposti& EntiComposti();

// Engine commands the document's picking looks at.
constexpr int ID_SELEZIONA_AREA_PROFILO = 32888;
constexpr int ID_TAGLIA_SPIGOLO_AUTOMATICO = 32898;

// Integer attribute of piece blocks copied by a repeated transform.
constexpr int ATTRIBUTO_NUMERO_RIPETIZIONI = -1000;
