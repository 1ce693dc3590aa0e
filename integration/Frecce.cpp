#include "integration/Frecce.h"

#include <cmath>

#include "geometry/CPenna.h"
#include "geometry/Trasformazione.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"

namespace {

// The angle between the arrow and each of its sides, seen from the tip.
constexpr double APERTURA_PUNTA = 2.8;
constexpr double APERTURA_FRECCIA = 2.5;

int Tronca(double v)
{
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

// The point at distanza from (x, y) along angolo, device y growing downwards.
POINT Spostato(double x, double y, double angolo, double distanza)
{
    return POINT{Tronca(x + distanza * std::cos(angolo)), Tronca(y - distanza * std::sin(angolo))};
}

// A tip as a closed triangle: sides of length lato from the tip, apertura either side of angolo.
void TriangoloPunta(POINT punta, double angolo, double lato, double apertura, POINT (&punti)[4])
{
    punti[0] = punta;
    punti[1] = Spostato(punta.x, punta.y, angolo + apertura, lato);
    punti[2] = Spostato(punta.x, punta.y, angolo - apertura, lato);
    punti[3] = punta;
}

// Outline and fill with the given pen width; a polyline alone when the colours agree.
void DisegnaSagoma(CDC* dc, const POINT* punti, int conta, COLORREF contorno, COLORREF riempimento, int spessore)
{
    const HGDIOBJ penna = CreaPennaStile(STILE_CONTINUO, spessore, contorno);
    const HGDIOBJ pennello = ::CreateSolidBrush(riempimento);
    const HGDIOBJ pennaPrecedente = penna ? dc->SelectObject(penna) : nullptr;
    const HGDIOBJ pennelloPrecedente = pennello ? dc->SelectObject(pennello) : nullptr;
    if (contorno == riempimento)
        dc->Polyline(punti, conta);
    else
        dc->Polygon(punti, conta);
    if (pennelloPrecedente) dc->SelectObject(pennelloPrecedente);
    if (pennaPrecedente) dc->SelectObject(pennaPrecedente);
    if (pennello) ::DeleteObject(pennello);
    if (penna) ::DeleteObject(penna);
}

} // namespace

void DisegnaPuntaFreccia(CDC* dc, int x, int y, double angolo, double dimensione, COLORREF contorno,
                         COLORREF riempimento, int spessore)
{
    if (!dc) return;
    POINT punti[4];
    TriangoloPunta(Spostato(x, y, angolo, dimensione / 2), angolo, dimensione, APERTURA_PUNTA, punti);
    DisegnaSagoma(dc, punti, 4, contorno, riempimento, spessore);
}

void DisegnaSimboloFreccia(CDC* dc, int x, int y, double angolo, double scala, COLORREF contorno,
                           COLORREF riempimento, int spessore)
{
    if (!dc) return;
    static const double SAGOMA[8][2] = {
        {1, 0}, {0, 0.5}, {0, 0.2}, {-1, 0.2}, {-1, -0.2}, {0, -0.2}, {0, -0.5}, {1, 0},
    };
    // Device y grows downwards: turning by -angolo there points the arrow along +angolo on screen.
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, 0, 0);
    ImpostaDestinazioneTrasformazione(&t, x, y);
    ImpostaScalaTrasformazione(&t, scala, scala);
    ImpostaAngoloTrasformazione(&t, -angolo);
    POINT punti[8];
    for (int i = 0; i < 8; ++i) {
        double px = SAGOMA[i][0], py = SAGOMA[i][1];
        TrasformaXY(t, &px, &py);
        punti[i] = POINT{Tronca(px), Tronca(py)};
    }
    DisegnaSagoma(dc, punti, 8, contorno, riempimento, spessore);
}

void DisegnaFreccia(CDC* dc, int x, int y, double angolo, double lunghezza)
{
    if (!dc) return;
    const POINT punta = Spostato(x, y, angolo, lunghezza);
    POINT punti[4];
    TriangoloPunta(punta, angolo, 2 * lunghezza / 3, APERTURA_FRECCIA, punti);
    const HGDIOBJ penna = ::CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    const HGDIOBJ pennaPrecedente = penna ? dc->SelectObject(penna) : nullptr;
    const HGDIOBJ pennelloPrecedente = dc->SelectObject(::GetStockObject(BLACK_BRUSH));
    dc->MoveTo(x, y);
    dc->LineTo(punta);
    dc->Polygon(punti, 4);
    if (pennelloPrecedente) dc->SelectObject(pennelloPrecedente);
    if (pennaPrecedente) dc->SelectObject(pennaPrecedente);
    if (penna) ::DeleteObject(penna);
}
