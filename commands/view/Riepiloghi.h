// What the view tells about entities: the tooltip text of one entity, the statistics of a
// drawing and the path lengths of its technology layer. Window-free, for the view's commands.
#pragma once

#include "geometry/CQuadrotto.h"
#include "platform/core/CString.h"

class CEnte;
class CVantrelDoc;

// The tooltip text of an entity (kind, layer, coordinates, lengths, angles); empty for the kinds
// it does not describe.
CString TestoEnte(CEnte* ente, const CVantrelDoc& doc);

// The rows of the statistics dialog: totals and selected counts, lengths and extents.
enum RigaStatistiche
{
    RIGA_PUNTI,
    RIGA_SEGMENTI,
    RIGA_RETTE,
    RIGA_ARCHI,
    RIGA_CERCHI,
    RIGA_CURVE,
    RIGA_QUOTE,
    RIGA_BLOCCHI,
    RIGA_CAMPITURE,
    RIGA_TESTI,
    RIGA_TESTI_DWG,
    RIGHE_STATISTICHE
};
struct Statistiche
{
    int totale[RIGHE_STATISTICHE] = {};
    int selezionati[RIGHE_STATISTICHE] = {};
    double lunghezze = 0;
    CQuadrotto tutti, selezione;
};
// Every entity present on the layers editable from the current one.
Statistiche ContaStatistiche(CVantrelDoc& doc);
// "" for no entity, "%i" with none selected, else "%i (%i)".
CString TestoConteggio(int totale, int selezionati);
// The texts the statistics dialog shows.
struct TestiStatistiche
{
    CString righe[RIGA_TESTI];  // the rows up to the hatches
    CString testi;              // simple and DWG texts, joined by " - " when both exist
    CString lunghezze;
    CString latoX, latoY;
};
TestiStatistiche TestiDelleStatistiche(const Statistiche& s);

// The lengths of the technology layer's paths by kind of movement, and the pierces.
struct SommeTempiCosti
{
    double rapidi = 0, marcatura = 0, taglio = 0;
    int sfondamenti = 0;
};
// False when the document has no technology layer.
bool SommaTempiCosti(const CVantrelDoc& doc, SommeTempiCosti* somme);
