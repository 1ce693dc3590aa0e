// Device-context helpers shared by the drawing subsystems: a colour blend, the drawable
// rectangle of a DC, images fitted into a rectangle, bitmaps from packed DIBs and placeable
// Windows metafiles.
#pragma once

#include <cstddef>

#include "platform/core/CRect.h"
#include "platform/core/WinTypes.h"
#include "platform/gdi/Appunti.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Metafile.h"

class CDC;
class CxImageZev;

// a + (b - a) * t per channel, truncated; t is clamped to 0..1 and a NaN counts as 0.
COLORREF InterpolaColore(COLORREF a, COLORREF b, double t);

// The client rectangle of the DC's window; else the size of its selected bitmap; else empty.
CRect RettangoloDC(CDC* dc);

// The image stretched into the rectangle keeping its aspect ratio, centred, on the drawing
// background.
void DisegnaImmagineAdattata(CDC* dc, CxImageZev* immagine, const CRect& rettangolo);

// Preview function of the image file dialogs: the file fitted into the rectangle, or a cross
// over it when the file is not an image. The progress context is not used.
void AnteprimaImmagine(CDC* dc, LPCTSTR percorso, const CRect& rettangolo, CDC* dcAvanzamento = nullptr,
                       const CRect& rettangoloAvanzamento = CRect());

// A bitmap (DIB section) of a packed DIB in global memory; the caller deletes it. nullptr when
// the block is not a DIB.
HBITMAP BitmapDaDIB(HGLOBAL dib);

// The 22-byte header of a placeable Windows metafile.
constexpr DWORD CHIAVE_METAFILE_PIAZZABILE = 0x9AC6CDD7;
constexpr std::size_t DIMENSIONE_INTESTAZIONE_PIAZZABILE = 22;

struct IntestazionePiazzabile
{
    SHORT sinistra = 0, alto = 0, destra = 0, basso = 0;
    WORD unitaPerPollice = 0;
};

// Reads the header of the file bytes; false when they are shorter than the header, the key is
// wrong or the units per inch are 0.
bool LeggiIntestazionePiazzabile(const BYTE* dati, std::size_t dimensione, IntestazionePiazzabile* intestazione);
// The picture of the header: MM_ANISOTROPIC, extents in hundredths of a millimetre.
METAFILEPICT ImmagineMetafilePiazzabile(const IntestazionePiazzabile& intestazione);

// True when the file has the 22 bytes of the header and begins with its key.
bool EMetafilePiazzabile(LPCTSTR percorso);
// The enhanced metafile of a placeable Windows metafile; nullptr when the file cannot be read,
// has no valid header or no metafile after it. The caller deletes it (DeleteEnhMetaFile).
HENHMETAFILE CaricaMetafilePiazzabile(LPCTSTR percorso);
