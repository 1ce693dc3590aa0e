// Kit images on device contexts: drawing them, and moving them to and from bitmap handles.
// The kit itself stays below the GDI layer; these functions join the two through the DIB form.
#pragma once

#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/image/CxImage.h"

// How an image is laid on the destination.
struct ModoDisegnoImmagine
{
    bool coloreChiave = true; // pixels of the transparent index or colour leave the destination as it is
    bool alfa = true;         // the alpha plane blends the image over the destination
    BYTE opacita = 255;       // scales the alpha of every pixel (255 keeps it)
    bool liscio = false;      // bilinear sampling when stretched, else the nearest pixel
    DWORD rop = SRCCOPY;      // raster operation of an opaque drawing
};

// Header and colour table describing the image's own rows (GetBits), as the DIB functions take them.
std::vector<BYTE> InfoDibImmagine(const CxImage& immagine);

// Draws the image into the logical rectangle (x, y, cx, cy) of the DC; a width or height below 0 takes
// the image's own. ritaglio (logical) further limits what is touched. 1 when drawn, 0 otherwise.
long DisegnaCxImage(const CxImage& immagine, HDC dc, long x, long y, long cx, long cy,
                    const ModoDisegnoImmagine& modo, const RECT* ritaglio = nullptr);

// A bitmap holding the image's pixels: a device bitmap for the DC when one is given, otherwise a DIB
// section of the image's own depth and palette. The caller deletes it; nullptr on failure.
HBITMAP CreaBitmapDaCxImage(const CxImage& immagine, HDC dc);

// Replaces the image with the bitmap's pixels: 1, 4, 8 and 24-bit bitmaps keep their depth and colour
// table (or the palette's colours, when one is given), others become 24-bit. False leaves it empty.
bool CaricaCxImageDaBitmap(CxImage& immagine, HBITMAP bitmap, HPALETTE palette = nullptr);
