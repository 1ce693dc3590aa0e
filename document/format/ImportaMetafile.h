// Windows and enhanced metafiles turned into drawing entities: the record callback with its
// conversion state, and the placeable-metafile helpers.
#pragma once

#include "platform/gdi/Metafile.h"

class CVantrelDoc;

// True when the file begins with the 22-byte placeable-metafile header.
bool MetafileConIntestazione(const char* percorso);
// The enhanced metafile of a placeable Windows metafile (picture size from the header's box and
// units per inch); nullptr when it cannot be read.
HENHMETAFILE LeggiMetafileConIntestazione(const char* percorso);

// The conversion state of one import: it starts as below for every import.
struct StatoMetafile
{
    int modoMappatura = 7;
    double scalaX = 1, scalaY = 1;
    double origineFinestraX = 0, origineFinestraY = 0;
    double origineVistaX = 0, origineVistaY = 0;
    double estensioneFinestraX = 0, estensioneFinestraY = 0;
    double estensioneVistaX = 0, estensioneVistaY = 0;
    double correnteX = 0, correnteY = 0;
    COLORREF colorePenna = 0;
    int spessorePenna = 0;
    // Windows pen style + 1; 0 until the first pen, when entities keep the layer's style and
    // thickness.
    int codiceStilePenna = 0;
    COLORREF colorePennello = 0;
    int stilePennello = 0;
    COLORREF coloreTesto = 0;
};

// What the enumeration hands the callback: the document and the state of this import.
struct ContestoMetafile
{
    CVantrelDoc* documento = nullptr;
    StatoMetafile stato;
};

// The enumeration callback: data is a ContestoMetafile. Every field is read only when the record
// holds it (counts and offsets checked against the record's size); always 1.
int EnumeraRecordMetafile(HDC dc, HANDLETABLE* tabella, const ENHMETARECORD* record, int oggetti, LPARAM dati);
