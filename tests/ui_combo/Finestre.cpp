/*
 * Builds the surroundings the combo tests share: the application object, a main frame and canvases
 * in memory. A canvas starts in the sentinel colour and hands out draw items aimed at its own DC.
 * Its counters then tell how many pixels differ from a colour, with right and bottom edges
 * excluded.
 */
#include "Finestre.h"

#include <QApplication>

#include "platform/gdi/GdiApi.h"

void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

FinestraProva::FinestraProva()
{
    cornice.Create(nullptr, "Prova", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 400));
    app.m_pMainWnd = &cornice;
}

FinestraProva::~FinestraProva()
{
    // Cleared first, because DestroyWindow deletes the frame.
    app.m_pMainWnd = nullptr;
    cornice.DestroyWindow();
}

Tela::Tela(int larghezza, int altezza) : immagine(larghezza, altezza, QImage::Format_RGB32)
{
    immagine.fill(qRgb(GetRValue(kSentinella), GetGValue(kSentinella), GetBValue(kSentinella)));
    dc.CreaSuImmagine(&immagine);
}

Tela::~Tela() { dc.DeleteDC(); }

DRAWITEMSTRUCT Tela::Voce(UINT tipo, int indice, UINT stato, UINT azione, ULONG_PTR dati)
{
    // The structure wants the action before the state, the reverse of the parameters; the item
    // covers the whole canvas.
    return DRAWITEMSTRUCT{tipo, 1, static_cast<UINT>(indice), azione, stato, nullptr, dc.GetSafeHdc(),
                          RECT{0, 0, immagine.width(), immagine.height()}, dati};
}

int Tela::Diversi(int y, int x0, int x1, COLORREF c) const
{
    int n = 0;
    for (int x = x0; x < x1; ++x) n += Pixel(x, y) != c ? 1 : 0;
    return n;
}

int Tela::DiversiIn(const RECT& r, COLORREF c) const
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) n += Diversi(y, r.left, r.right, c);
    return n;
}

COLORREF ColoreSistema(int indice) { return ::GetSysColor(indice); }
