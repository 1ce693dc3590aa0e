// The document's background picture drawn through a transform: by the views, the previews and
// the picture commands.
#pragma once

#include <functional>

#include "geometry/CQuadrotto.h"

class CDC;
class CxImageZev;
class CScala;
class CVantrelDoc;

// Whole image pixels covering the visible part of a picture of larghezza × altezza pixels placed
// on rettangolo, one more on every side, limited to the picture: columns x0..x1 and rows y0..y1
// counted from the bottom (x1, y1 excluded). False when nothing of the picture is visible.
bool PixelVisibiliSfondo(const CQuadrotto& rettangolo, int larghezza, int altezza, const CQuadrotto& visibile,
                         int* x0, int* y0, int* x1, int* y1);

// Draws the background picture when it meets the transform's visible area: transparent pictures
// and quality drawing through the imaging kit, otherwise the visible pixels copied straight from
// the picture's rows. True when drawn.
// A background bound to its running device without a picture of its own shows the device's
// current frame in the placement.
bool DisegnaImmagineSfondo(CVantrelDoc& doc, CDC* dc, const CScala& scala, int qualita);

// The device's current frame of a drawing (filled by the acquisition; empty or null: none).
std::function<const CxImageZev*(CVantrelDoc&)>& FotogrammaDalVivo();
