// The engraving machines: one row of the machine table "iconf.mac" and its reader.
#pragma once

#include <vector>

#include "document/CParametriIncisione.h"
#include "platform/core/CString.h"

struct RigaMacchinaIncisione
{
    int Codice = 0;
    CString Nome;
    CString PostEXE;
    CString Descrizione; // shown with the machine and written into the program's directory
    int AsseAtipo = 0;
    double AsseAmin = 0, AsseAmax = 0, AsseAstart = 0;
    double AsseA_DisassamentoX = 0, AsseA_DisassamentoY = 0, AsseA_DisassamentoZ = 0, AsseA_Lunghezza = 0;
    int AsseCtipo = 0;
    double AsseCmin = 0, AsseCmax = 0, AsseCstart = 0;
    int CSParametri = 0;
    double CSLunghezza = 0;
};

// The rows a table holds at most: one place always stays for the document's own machine.
constexpr int RIGHE_MACCHINE_INCISIONE = 128;

struct TabellaMacchineIncisione
{
    std::vector<RigaMacchinaIncisione> righe;
    int rigaDocumento = -1;
    // The first malformed line (0: none), which ended the reading.
    int rigaErrata = 0;
};

// Reads the rows of a machine table file into the table (emptied first); false when the file
// cannot be opened. A malformed line ends the reading there; at 127 rows the reading stops.
bool LeggiIconfDa(const char* percorso, TabellaMacchineIncisione& tabella);
// "iconf.mac" of the management database folder, else of the program's folder.
bool LeggiIconf(TabellaMacchineIncisione& tabella);

// The document's own machine appended as the last row (its description empty).
void AggiungiRigaDocumento(TabellaMacchineIncisione& tabella, const CParametriIncisione& p);
// The machine fields of the settings taken from a row.
void MacchinaDaRiga(const RigaMacchinaIncisione& r, CParametriIncisione& p);
// The machine fields of the settings taken from the document's row (the last).
void MacchinaDaTabella(const TabellaMacchineIncisione& tabella, CParametriIncisione& p);
// The row of the settings' own machine fields.
RigaMacchinaIncisione RigaDaParametri(const CParametriIncisione& p);

// Whether the machine page offers a row that is not the document's own for the mode and face.
bool MacchinaOffertaIncisione(const RigaMacchinaIncisione& riga, int modo, int faccia);
// The string of the machine check that refuses Next (0: none) for the axes of the row shown.
unsigned ControlloMacchinaIncisione(int modo, int faccia, int asseAtipo, int asseCtipo, bool aggregato);
// The offset signed for the face: + on faces 1, 2, 4, − on 3 and 5, 0 otherwise.
double OffsetPianoIncisione(double offset, int faccia);
