// Document, extent, layer and image records of the native file, shared by its reader and writer.
#pragma once

#include "geometry/CampiRecord.h"
#include "platform/core/CString.h"

class CVantrelDoc;
class CLivello;
class CQuadrotto;
class CLettoreTesto;
class CScrittoreTesto;

// The record is one of the document's own (200, 1000-1003, 1100-1113, 1200, 1202).
bool CodiceRecordDocumento(int codice);
// Reads one such record from its normalised line; errore when a required field is missing.
void LeggiRecordDocumento(CVantrelDoc& doc, CLettoreTesto* file, int codice, CString& riga, int& contatore,
                          bool& errore);

// Records 1100 to 1106.
bool ScriviRecordIntestazione(CVantrelDoc& doc, CScrittoreTesto& file);
// Its two parts: 1100 to 1102, from the drawing's extents (CVantrelDoc::CalcolaIngombro without
// selection, plain form or system layers), then 1103 to 1106.
bool ScriviRecordIngombroDisegno(CVantrelDoc& doc, CScrittoreTesto& file, const CQuadrotto& disegno);
bool ScriviRecordIngombri(CVantrelDoc& doc, CScrittoreTesto& file);
// Record 1202 with both images, or record 1107 and the picture beside the drawing.
bool ScriviRecordSfondo(CVantrelDoc& doc, CScrittoreTesto& file, const char* percorso);
// Records 1108, 1109, 1110, 1112 and 1113.
bool ScriviRecordImpostazioni(CVantrelDoc& doc, CScrittoreTesto& file);
// Record 200 and, when asked, records 1000 to 1003.
bool ScriviRecordLivello(const CLivello& livello, CScrittoreTesto& file, bool posizione);
// The preview picture as an image record pair.
// ingombroNoto: the drawing's extents, when the writer has gathered them already.
bool ScriviAnteprimaFile(CVantrelDoc* doc, CScrittoreTesto* file, const CQuadrotto* ingombroNoto = nullptr);
