// A main window to put controls on, and items drawn on memory DCs.
#pragma once

#include <QImage>

#include "platform/gdi/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinApp.h"

struct FinestraProva
{
    CWinApp app{"ProvaCombo"};
    CFrameWnd& cornice = *new CFrameWnd; // deletes itself when destroyed

    FinestraProva();
    ~FinestraProva();
    FinestraProva(const FinestraProva&) = delete;
    FinestraProva& operator=(const FinestraProva&) = delete;
};

constexpr COLORREF kSentinella = RGB(0x12, 0x34, 0x56);

// A picture filled with the sentinel colour and a DC on it.
struct Tela
{
    QImage immagine;
    CDC dc;
    Tela(int larghezza, int altezza);
    ~Tela();
    DRAWITEMSTRUCT Voce(UINT tipo, int indice, UINT stato, UINT azione = ODA_DRAWENTIRE, ULONG_PTR dati = 0);
    COLORREF Pixel(int x, int y) const { return dc.GetPixel(x, y); }
    // Pixels of the row different from c between x0 and x1 (excluded).
    int Diversi(int y, int x0, int x1, COLORREF c) const;
    // Pixels of the rectangle different from c.
    int DiversiIn(const RECT& r, COLORREF c) const;
};

COLORREF ColoreSistema(int indice);
