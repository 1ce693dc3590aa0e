// The cutting paths of the pieces of a tile layout in the tile's own machine coordinates, and the
// tile cutting program "QDX2.CLF" written from them.
#pragma once

#include <functional>
#include <vector>

#include "document/CDatiIntarsio.h"
#include "geometry/CQuadrotto.h"
#include "platform/core/CRect.h"
#include "platform/core/CString.h"

class CDC;
class CFont;
class CProfilo;
class CScala;
class CScrittoreTesto;

class CVantrelDoc;

// A piece of a tile layout: one of its members has exactly the tile colour (the tile's own edges).
bool PezzoPiastrella(const CDatiIntarsio& dati, const CProfilo& pezzo);
// An uncut tile: tile mode, four members, its sides the tile's within the joint and the tolerance.
bool PiastrellaIntera(const CDatiIntarsio& dati, CProfilo& pezzo);

// The path of one piece, owned for the time of one output.
struct PercorsoPiastrella
{
    PercorsoPiastrella() = default;
    ~PercorsoPiastrella();
    PercorsoPiastrella(const PercorsoPiastrella&) = delete;
    PercorsoPiastrella& operator=(const PercorsoPiastrella&) = delete;

    // The profiles to cut in order (closed first, then open ones from the far start inwards).
    std::vector<CProfilo*> profili;
    // The turned and moved copy of the piece and of its tile partner (none without one).
    CProfilo* copia = nullptr;
    CProfilo* partner = nullptr;
    // The tile (the piece's extents outside tile mode), the tile less the joint, and less the bevel.
    CQuadrotto tile, tileFuga, tileBisello;
};

// The path of the piece: a copy turned to the grid and anchored at the origin corner, split off
// the tile-coloured edges, joint strips dropped, circles halved, each cut started at its end far
// from the origin, long open cuts halved from both ends, and the piece's islands (closed contours
// of isole whose container is the piece) cut before it.
void CostruisciPercorsoPiastrella(const CDatiIntarsio& dati, CProfilo& pezzo, const std::vector<CProfilo*>& isole,
                                  PercorsoPiastrella& percorso);

// The preview under a path's cuts: the tile less its joint (the bevel outline dashed) or the
// piece's extents, the hatch of the piece with its closed cuts (solid, or grey lines at 45
// degrees), and a tile pair's partner hatched the other way, both outlined with their labels
// (not simulating). The view is fitted to the tile inside rect shrunk by 2; simulating, the area
// is black (not grey) and the origin marked. etichette: "A) ...\nB) ..." whose letters go before
// the mark numbers; font and altezza: the labels' font and height (none: no labels).
void DisegnaAnteprimaPiastrella(CDC& dc, const CDatiIntarsio& dati, const PercorsoPiastrella& percorso,
                                const RECT& rect, CScala& vista, bool grigio, bool simula, CFont* font = nullptr,
                                const CString& etichette = CString(), int altezza = 0);
// The labels of the piece and of its partner from the label text (the letters before the marks).
void EtichetteAnteprimaPiastrella(const CString& etichette, int marca, int marcaPartner, CString& prima,
                                  CString& seconda);

// The piece's records: its material, then the path once per copy (a unique piece, quantity -1 or
// 0, once), each copy one icon. Nothing for an empty path. valoriColore: the document's values per
// colour. False when the file failed.
bool ScriviRecordPercorsoPiastrella(CScrittoreTesto& file, CProfilo& pezzo, const PercorsoPiastrella& percorso,
                                    const CString* valoriColore);

// Material name part in byte order, then closed pieces of one material by mark number.
void OrdinaPezziPiastrelle(std::vector<CProfilo*>& pezzi);

// What a window shows while QDX2.CLF is written; every part optional.
struct VistaProgrammaPiastrelle
{
    // Before the first piece: the number of pieces.
    std::function<void(int)> inizia;
    // Before piece k with its label.
    std::function<void(int, const CString&, CProfilo&)> pezzo;
    // The path of the piece drawn or simulated: false when the user abandoned.
    std::function<bool(CProfilo&, PercorsoPiastrella&)> mostra;
    // After the last piece, whatever the outcome.
    std::function<void()> chiudi;
};

// QDX2.CLF in the folder (empty: the cutting programs' folder) for the tile pieces among the
// given heads (the workbench's scaled copies in tree order, each written once): header, each
// piece's records, "11,RWD". False, with no file left, when there was no tile piece
// ("Nessun profilo selezionato!"), the file could not be written, or the user stopped (ESC then
// Yes to "Annulla l'operazione in corso", or a quit request).
bool ScriviCLFIntarsio(CVantrelDoc& doc, const std::vector<CProfilo*>& pezzi, const std::vector<CProfilo*>& isole,
                       const char* cartella = nullptr, const VistaProgrammaPiastrelle* vista = nullptr);
// The file name of the tile cutting program.
constexpr const char* NOME_PROGRAMMA_PIASTRELLE = "QDX2.CLF";
