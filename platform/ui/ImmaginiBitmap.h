// Pictures of owner-drawn buttons made from bitmaps and icons, kept as bitmaps.
#pragma once

#include "platform/core/CRect.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/Icone.h"

class CDC;

// A new bitmap of the picture scaled to w x h (nearest pixels; 0 or less keeps that side), with the
// key colour, when given, replaced. nullptr for an unknown or empty bitmap.
HBITMAP CopiaBitmapMappata(HBITMAP origine, int larghezza, int altezza, const COLORREF* chiave, COLORREF sostituto);
// Draws the bitmap's opaque pixels at (x, y).
BOOL DisegnaBitmapTrasparente(CDC* pDC, int x, int y, HBITMAP bitmap);
// The disabled look: the picture's dark, opaque pixels embossed in the highlight and shadow colours;
// from a bitmap, or from an icon scaled to w x h.
BOOL DisegnaBitmapInRilievo(CDC* pDC, int x, int y, HBITMAP bitmap);
BOOL DisegnaIconaInRilievo(CDC* pDC, int x, int y, HICON icona, int larghezza, int altezza);
// The size of an icon's picture (0 x 0 for an unknown icon).
CSize DimensioniIcona(HICON icona);
