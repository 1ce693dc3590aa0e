// The Qt side of bitmaps, for the platform's own files only.
#pragma once

#include <functional>

#include <QImage>

#include "platform/gdi/CBitmap.h"

// Bitmap resources: the resource layer supplies the picture of an id.
using CaricatoreBitmap = std::function<bool(UINT id, QImage& immagine)>;
CaricatoreBitmap ImpostaCaricatoreBitmap(CaricatoreBitmap caricatore);

// A device-dependent bitmap holding a copy of the picture; nullptr for an empty picture.
HBITMAP CreaBitmapDaImmagine(const QImage& immagine);
// The pixels of a bitmap as an RGB32 picture (empty for an unknown handle).
QImage ImmagineDaBitmap(HBITMAP bitmap);
