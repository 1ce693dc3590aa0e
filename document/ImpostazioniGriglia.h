// The document's two drawing grids and background colours, and the display settings shared by
// every document; loaded from the user's settings, grids and background also kept in the file.
#pragma once

#include "geometry/CPenna.h"
#include "platform/core/CString.h"

struct ImpostazioniGriglia
{
    ImpostazioniGriglia() { CreaPenne(); }
    ImpostazioniGriglia(const ImpostazioniGriglia&) = delete;
    ImpostazioniGriglia& operator=(const ImpostazioniGriglia&) = delete;

    // Each pen deleted and made again from its style, width and colour.
    void CreaPenne();

    bool aggancia = false;
    bool stampa = false;
    bool visualizza = false;
    bool abilita = true;
    bool tipo1 = false; // dots rather than lines
    bool tipo2 = false;
    int stilePenna1 = 0;
    int spessorePenna1 = 1;
    COLORREF colorePenna1 = 0x727272;
    int stilePenna2 = 0;
    int spessorePenna2 = 1;
    COLORREF colorePenna2 = 0x909090;
    double origineX = 0;
    double origineY = 0;
    double passo1 = 10;
    double passo2 = 100;
    COLORREF colore1 = 0x727272;
    COLORREF colore2 = 0x909090;
    bool testo1 = false;
    bool testo2 = false;
    CPenna penna1;
    CPenna penna2;
};

struct ColoriSfondo
{
    bool sfumato = true;
    COLORREF sfondo0 = 0x000000;
    COLORREF sfondo1 = 0x000000;
    COLORREF sfondo2 = 0x800000;
    COLORREF principale = 0xFFFFFF;
};

// Program-wide values beside the entities' pens: the last load wins.
struct ImpostazioniVisualizzazione
{
    int nomeBlocco = 0;
    int indiciAttacchi[4] = {10, 4, 1, 15}; // lead-in, lead-out, rapid, marking
    COLORREF coloriAttacchi[4] = {0x00FF00, 0x000080, 0x800000, 0xFFFFFF};
    int modoSfondoVerifiche = 1; // 1 transparent, 2 opaque
};
ImpostazioniVisualizzazione& Visualizzazione();

// The sixteen standard colours in text-mode order (index 0 black … 15 white).
extern const COLORREF ColoriStandard16[16];
