// The drawing settings the entities read (kept by the document, which loads them from the
// profile) and the flag raised while the preview picture of a drawing file is rendered.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

class CFont;

struct ImpostazioniPenna
{
    COLORREF colore1;
    COLORREF colore2;
    int stile;
    int spessore;
};

struct ImpostazioniEnti
{
    ImpostazioniPenna selezione{0xFFFFFF, 0xFF0000, 2, 2};
    ImpostazioniPenna composti{0xFFFFFF, 0x0000FF, 2, 2};
    ImpostazioniPenna verifiche{0x00FFFF, 0x00FFFF, 0, 2};
    int dimensioneFont = 18;
    CString nomeFont = "Microsoft Sans Serif";
    int dimensioniPunto = 0;
    // The shared label font, made from nomeFont and dimensioneFont; none until the settings are loaded.
    CFont* fontEtichette = nullptr;
};

// The settings in force; the document's settings loader replaces them.
ImpostazioniEnti& Impostazioni();

extern BYTE AnteprimaFileInCorso;
