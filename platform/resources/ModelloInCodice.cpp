#include "platform/resources/ModelloInCodice.h"

ModelloDialogo CreaModelloDialogo(UINT id, const char* titolo, int cx, int cy, DWORD stile, DWORD stileEsteso)
{
    ModelloDialogo m;
    m.id.numero = id;
    m.esteso = true;
    m.titolo = titolo;
    m.cx = cx;
    m.cy = cy;
    m.stile = stile | DS_SETFONT;
    m.stileEsteso = stileEsteso;
    m.font.presente = true;
    m.font.punti = 8;
    m.font.nome = "MS Shell Dlg";
    return m;
}

ModelloControllo& AggiungiVisibile(ModelloDialogo& m, const char* classe, const char* testo, int id, int x, int y,
                                   int cx, int cy, DWORD stile)
{
    return m.AggiungiControllo(classe, testo, id, x, y, cx, cy, WS_VISIBLE | stile);
}
