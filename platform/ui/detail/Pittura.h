// The window layer's side of painting (back-buffers, owner-drawn items).
#pragma once

#include "platform/ui/detail/Finestra.h"

class CDC;
using HDC = struct HDC__*;

namespace ui {

// Installs the window DCs of the drawing layer (once).
void InstallaPittura();
// Paints a window from its paint event: WM_PAINT when invalidated, then the back-buffer.
void DipingiFinestra(HWND h, QWidget* w, const QRect& zona);
bool Invalidata(HWND h);
void ImpostaInvalidata(HWND h, bool invalidata);
void CancellaSfondoPredefinito(HWND h, HDC dc);
void PaintPredefinito(HWND h);
CDC* DCDaHandle(WPARAM w);
// Items of owner-drawn combos and list boxes drawn by their owner.
void ImpostaDisegnoVoci(HWND h, QWidget* w);
QWidget* CreaPulsanteDisegnato(HWND h, QWidget* genitore);
// Paints the closed box of an owner-drawn combo: the frame and arrow by the style, the selected
// item by its owner (ODS_COMBOBOXEDIT). False when the widget is no combo.
bool DipingiCampoCombo(HWND h, QWidget* combo);
// The parent's colours for a control about to paint (WM_CTLCOLOR*).
void ChiediColori(HWND h, QWidget* w);
// WM_PRINT: the window as it looks drawn at the DC's origin; with PRF_CHILDREN its child
// windows too, with PRF_ERASEBKGND its background.
void StampaFinestra(HWND h, HDC dc, LPARAM opzioni);
// A bitmap set with STM_SETIMAGE or BM_SETIMAGE shown by the widget.
void MostraImmagine(HWND h, HANDLE immagine, UINT tipo);

} // namespace ui
