// Recognition of the inlay pieces: the closed regions of a line drawing as pieces, the outer
// boundaries of its connected groups as contours (CVantrelDoc::TrovaProfiliChiusi).
#pragma once

#include <functional>

#include "document/CDatiIntarsio.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

class CProfilo;
class CVantrelDoc;
class CDialogoAvanzamento;

// What the options dialog of an interactive recognition hands back.
struct ParametriRiconoscimento
{
    int opzioni = 0;
    bool aggiornaAmmesso = false;
    // Chosen "Aggiorna": the materials of the old pieces are carried over.
    bool aggiorna = false;
    // The dialog's minimum continuity and maximum change (0: the caller's).
    double distanzaMinima = 0;
    double modificaMassima = 0;
    // In: a selection the search could take exists.
    bool selezioneEsiste = false;
    // In: the document's values; out, when valoriDialogo, those the document takes.
    bool valoriDialogo = false;
    int colorePiastrella = 0xFFFF;
    int originePiastrella = 1;
    double fugaPiastrella = 0;
    double biselloPiastrella = 0;
    double spessore = 0;
    double piastrellaX = 0;
    double piastrellaY = 0;
    double profiliPiastrella = 0;
    double larghezzaListelli = 0;
    int livelloDisegno = -1;
};
// The options dialog (filled by the dialog): false when cancelled. Empty: the caller's options.
std::function<bool(CVantrelDoc&, ParametriRiconoscimento&)>& DialogoRiconoscimento();

// The options dialog 626 builds from its settings (section "Intarsio"), as it would close without
// a change: the bits of the rows, checks and the two it always sets.
int OpzioniRiconoscimentoRegistro(bool selezione);

// A colour material: the name and the colour's components, "Name<RGB(r,g,b)>".
CString MaterialeColore(const char* nome, COLORREF colore);
// Automatic materials from the texts of the drawing: each distinct text (trimmed, upper case) is a
// material of its own colour (the k-th text the standard colour k + 1), given to the pieces that
// hold the middle of the text outside their islands (the contours they contain); a piece holding
// two different texts gets the error material.
void MaterialiDaTesti(CVantrelDoc& doc, CArray<CProfilo*, CProfilo*>& pezzi,
                      const CArray<CProfilo*, CProfilo*>& contorni);

// Tile colours from the regions of the design drawing (profiles of depth 1 of a first pass): the
// k-th region (from 1) has colour index IndiceColoreRegione(k) (13 down, wrapping) and that colour's
// name, "Colore<k>" from the seventeenth on; a piece takes the last region holding its label point.
void MaterialiDaRegioni(CArray<CProfilo*, CProfilo*>& pezzi, const CArray<CProfilo*, CProfilo*>& regioni);
int IndiceColoreRegione(int k);
CString NomeColoreRegione(int k);

// "Aggiorna": each old piece gives its name and material to the new piece without either whose
// centre and corners lie nearest to its own (in sum), below half its smaller side.
void RiportaMateriali(const CListaProfiliIntarsio& vecchi, CArray<CProfilo*, CProfilo*>& nuovi);

// The regular-figure classification of an inlay profile with the tolerance: in tile mode on a copy
// turned by the tile angle (a tile keeps code 4 and the copy's values, its angle less the tile's).
void ClassificaFiguraIntarsio(CProfilo& profilo, const CDatiIntarsio& dati, double tolleranza);
void ClassificaFiguraIntarsio(CProfilo& profilo, int parametri, double angoloPiastrella, int colorePiastrella,
                              double tolleranza);

// The repetition search over the pieces with the options' comparison bits: each piece equal to an
// earlier model gets it as Modello with the angle; false when stopped (ESC).
// With 0x80 the islands (contours whose container is the piece) must be equal too. Candidates are
// taken from the pieces of about the same area only. With a progress window: 62819 and its progress
// over the pairs, Esc polled once per piece.
bool CercaRipetizioni(CArray<CProfilo*, CProfilo*>& pezzi, CArray<CProfilo*, CProfilo*>& contorni, int opzioni,
                      double tolleranza, double tolleranzaAngolo, CDialogoAvanzamento* avanzamento = nullptr);

class CEnte;
// The joint mark m (+1 male, -1 female) on a member and, through the members of the closed pieces
// that overlap it within t, the opposite mark on theirs (a strip's other long side the same mark):
// false on a conflict, the conflicting member drawn in style 1.
bool MarcaIncastro(CArray<CProfilo*, CProfilo*>& pezzi, double larghezzaListelli, CEnte* ente, int marca, double t);
// The workbench's invert: the member's joint colour flipped (red becomes green, any other red) and
// spread: coinciding members of the other closed pieces take the old colour, a strip's opposite
// long side the other one, and so on, each member once.
void InvertiColoreIncastro(CArray<CProfilo*, CProfilo*>& pezzi, double larghezzaListelli, CProfilo* pezzo, CEnte* ente,
                           double t);
// The parquet step after the repetition search: joint marks from the colours already drawn, the
// pieces ordered, strips and repetitions marked, the rest male, the marks turned into colours
// (green male, red female) and, with repetitions, the search again comparing them. False on a
// joint conflict (the piece named by the error word).
bool IncastriParquet(CArray<CProfilo*, CProfilo*>& pezzi, CArray<CProfilo*, CProfilo*>& contorni, int opzioni,
                     double larghezzaListelli, double t, double tolleranzaAngolo);
