// Dialog units: a quarter of the dialog font's average character width across,
// an eighth of its height down. The window layer measures the font; tests use the defaults.
#pragma once

#include "platform/core/CRect.h"
#include "platform/resources/ModelliRisorse.h"

struct UnitaBaseDialogo
{
    int x = 6;  // "MS Sans Serif" 8 at 96 dpi
    int y = 13;
};

// Base units from the font: width of "A".."Z" "a".."z" in pixels and the character height.
UnitaBaseDialogo UnitaBaseDaFont(int larghezzaAlfabeto, int altezzaCarattere);

// MapDialogRect: each side converted, rounded as Win32 rounds.
void ConvertiUnitaDialogo(RECT& r, UnitaBaseDialogo base);
int PixelOrizzontali(int unita, UnitaBaseDialogo base);
int PixelVerticali(int unita, UnitaBaseDialogo base);

// A control's window in its dialog's client area: position and size converted apart,
// as dialog creation does.
CRect RettangoloPixel(const ModelloControllo& controllo, UnitaBaseDialogo base);
// The dialog's client size.
CSize DimensionePixel(const ModelloDialogo& dialogo, UnitaBaseDialogo base);
