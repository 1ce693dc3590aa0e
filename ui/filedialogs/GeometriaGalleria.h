// The gallery's arithmetic: the layout of square cells on the screen, the scrolling by whole rows
// with the rows each move brings into view, and the names shortened to fit a cell.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/core/CString.h"

struct MetricheGalleria
{
    int schermoLarghezza = 1024;
    int schermoAltezza = 768;
    int barraVerticale = 16;      // SM_CXVSCROLL
    int corniceX = 3;             // SM_CXDLGFRAME
    int corniceY = 3;             // SM_CYDLGFRAME
    int didascaliaPiccola = 18;   // SM_CYSMCAPTION
};

struct ImpaginazioneGalleria
{
    int cella = 0;
    int righe = 0;
    int righeVisibili = 0;
    int larghezza = 0;
    int altezza = 0;
    int x = 0;
    int y = 0;
};

// The window for `conteggio` files in `colonne` columns, centred on the screen.
ImpaginazioneGalleria CalcolaImpaginazione(int conteggio, int colonne, const MetricheGalleria& m);

// Vertical scrolling in whole cells; each move tells which visible rows must be drawn again.
class CScorrimentoGalleria
{
public:
    void Imposta(int cella, int righe, int righeVisibili);
    // WM_SIZE: the page and the range for a client area this high.
    void Dimensiona(int altezzaClient);
    int Posizione() const { return m_posizione; }
    int Pagina() const { return m_pagina; }
    int AltezzaContenuto() const { return m_cella * m_righe; }
    int MassimoScorrimento() const { return m_intervallo; } // the scroll bar's range maximum
    const std::vector<bool>& DaRidisegnare() const { return m_ridisegna; }
    void RidisegnaTutte();

    // Each answers the new position.
    int RigaSu();
    int RigaGiu();
    int PaginaSu();
    int PaginaGiu();
    int Rilascia(int posizione);

private:
    // Nothing scrolls while the content fits.
    int Limite() const { return m_intervallo > 0 ? std::max(AltezzaContenuto() - m_pagina, 0) : 0; }
    void Marca(int righe, bool inBasso);
    int m_cella = 1;
    int m_righe = 0;
    int m_righeVisibili = 1;
    int m_posizione = 0;
    int m_pagina = 0;
    int m_intervallo = 0;
    std::vector<bool> m_ridisegna;
};

// The name as it fits the cell: unchanged when it does, else cut from its end until it fits with
// room for two average characters, and ".." added.
CString AccorciaNome(const CString& nome, int larghezzaCella, int larghezzaMedia,
                     const std::function<int(const CString&)>& misura);
