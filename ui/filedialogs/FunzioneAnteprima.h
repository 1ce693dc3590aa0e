// The preview a file dialog's caller supplies: it draws the file into the rectangle, and may
// write a progress text into the second context and rectangle (null context: none).
#pragma once

#include "platform/core/CRect.h"
#include "platform/core/WinTypes.h"

class CDC;

using FunzioneAnteprima = void (*)(CDC* pDC, LPCTSTR percorso, const CRect& rettangolo, CDC* pDCInfo,
                                   const CRect& rettangoloInfo);
