// The Qt side of icons, for the platform's own files only.
#pragma once

#include <QImage>

#include "platform/ui/Icone.h"

// The Qt side: an icon holding a copy of a picture (alpha below half is transparent) and back.
HICON CreaIconaDaImmagine(const QImage& immagine);
QImage ImmagineDaIcona(HICON hIcon);   // ARGB32; empty for an unknown handle
// Draws a picture with transparency into a DC through the drawing layer: the mask (SRCAND) then
// the colours (SRCPAINT), so only the opaque pixels change.
BOOL DisegnaTrasparente(CDC* pDC, int x, int y, const QImage& immagine);
