// The font of the owner-drawn combos: "MS Sans Serif" of normal weight, 10 high.
#pragma once

#include "platform/gdi/CFont.h"

inline BOOL CreaFontCombo(CFont& font)
{
    return font.CreateFont(10, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
}
