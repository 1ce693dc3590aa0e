// The Qt side of icons, for the platform's own files only.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>

#include "platform/ui/Icone.h"

// The Qt side: an icon holding a copy of a picture (alpha below half is transparent) and back.
HICON CreaIconaDaImmagine(const QImage& immagine);
QImage ImmagineDaIcona(HICON hIcon);   // ARGB32; empty for an unknown handle
// The picture drawn for the icon on a screen of twice the density: the resource's own picture of
// twice the size when it holds one, else empty.
QImage ImmagineDoppiaIcona(HICON hIcon);
// A window's icon from its small and big icons (either may be null), each with its double picture.
QIcon IconaFinestraQt(HICON piccola, HICON grande);
// Draws a picture with transparency into a DC through the drawing layer: the mask (SRCAND) then
// the colours (SRCPAINT), so only the opaque pixels change.
BOOL DisegnaTrasparente(CDC* pDC, int x, int y, const QImage& immagine);
// A system cursor (an IDC_* value) as a shared handle; null for any other name.
HCURSOR CursoreDiSistema(LPCSTR nome);
// The Qt cursor of a handle: a system cursor's shape, or the picture with its hot spot; the blank
// cursor for null, the arrow for an unknown handle.
QCursor CursoreQt(HCURSOR hCursor);
