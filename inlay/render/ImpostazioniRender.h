// The values of one render of the inlay (section "Render"), kept by the settings dialog and read
// by the render window and the render command.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

struct ImpostazioniRender
{
    int larghezzaPixel = 800;
    int altezzaPixel = 0;
    CString margineX;
    CString margineY;
    CString scala = "1";
    double scalaTexture = 1;
    int dimensioni = 0;      // 0 all pieces, 1 the visible view, 2 the ticked pieces
    int bordo = 0;           // 0 none, 1 the entities' pen, 2 the custom pen
    int colore = 0;          // index of the 16 colours
    int stile = 0;
    int spessore = 1;
    int sfumato = 1;
    COLORREF sfondo0 = 0xFFFFFF;
    COLORREF sfondo1 = 0xFFFFFF;
    COLORREF sfondo2 = 0x808080;
    int inVena = 0;
    int conMateriale = 1;
    int soloSelezione = 0;
    int esclusione = 0;
    CString textFont = "Arial";
    CString textSize = "8";
    COLORREF textColor = 0;
    COLORREF textBack = 0xFFFFFF;
    int textAlfa = 127;      // as stored; the slider shows textAlfa / 16
    int textMarca = 1;
    int textMateriale = 0;
    int textNome = 0;
    int textOttimizzato = 1;
    int textBordo = 0;
    CString path;            // folder of the last chosen picture
    // How the dialog ended: screen, printer, or (both false) the file percorsoUscita.
    bool schermo = false;
    bool stampa = false;
    CString percorsoUscita;
    // The custom border pen as the render window uses it.
    COLORREF coloreBordo = 0;

    void Leggi();
    void Scrivi() const;
};
