// The drawing's background picture as the document keeps and stores it: flags, transparency,
// colour key, placement and its two images.
#pragma once

#include "imaging/image/CxImageZev.h"
#include "platform/core/CString.h"

struct CSfondo
{
    bool abilitato = false;
    bool secondoFlag = false; // drawn through the acquisition device's view when disabled
    bool stampato = false;
    bool trasparenza = false;
    BYTE livelloTrasparenza = 0; // 0 to 10
    bool chiaveColore = false;
    COLORREF coloreChiave = 0xFFFFFF;
    bool modificabile = false;
    int tipoFile = 1; // image type in the low 4 bits, JPEG quality above
    double pixelX = 1;
    double pixelY = 1;
    CString nomeFile;
    CString nome;
    CxImageZev immagini[2];

    bool HaImmagine() const { return immagini[0].IsValid(); }
    // Where the picture lies in the drawing.
    const CQuadrotto& Rettangolo() const { return immagini[0].Posizionamento; }
};
