// The language window's pictures, drawn by the component: twelve flags, a tick and a cross.
#pragma once

#include "platform/gdi/CBitmap.h"
#include "platform/ui/Messaggi.h"

// A 48 x 48 picture on the button face: the flag of language 1 .. 12.
void CreaBandiera(CBitmap& bitmap, int lingua);
void CreaSpunta(CBitmap& bitmap);
void CreaCroce(CBitmap& bitmap);
// A ruler with currency signs, for the units button.
void CreaRighello(CBitmap& bitmap);
// Frame 1 .. 16 of the turning globe, a 32 x 32 icon the caller destroys.
HICON CreaGlobo(int fotogramma);
// A coin with a plus, for adding a currency.
void CreaNuovaValuta(CBitmap& bitmap);
// A letter, for mailing corrections, and a pen on an open book, for storing one.
void CreaLettera(CBitmap& bitmap);
void CreaPennaSuLibro(CBitmap& bitmap);
