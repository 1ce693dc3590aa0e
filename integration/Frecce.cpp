#include "integration/Frecce.h"

#include <cmath>

#include "geometry/CPenna.h"
#include "platform/gdi/CDC.h"

namespace {

// The angle between the arrow and each of its sides, seen from the tip.
constexpr double APERTURA_PUNTA = 2.8;

int Tronca(double v)
{
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

} // namespace

void DisegnaPuntaFreccia(CDC* dc, int x, int y, double angolo, double dimensione, COLORREF contorno,
                         COLORREF riempimento, int spessore)
{
    if (!dc) return;
    const double meta = dimensione / 2;
    const POINT punta{Tronca(x + meta * std::cos(angolo)), Tronca(y - meta * std::sin(angolo))};
    const POINT punti[4] = {
        punta,
        {Tronca(punta.x + dimensione * std::cos(angolo + APERTURA_PUNTA)),
         Tronca(punta.y - dimensione * std::sin(angolo + APERTURA_PUNTA))},
        {Tronca(punta.x + dimensione * std::cos(angolo - APERTURA_PUNTA)),
         Tronca(punta.y - dimensione * std::sin(angolo - APERTURA_PUNTA))},
        punta,
    };
    const HGDIOBJ penna = CreaPennaStile(STILE_CONTINUO, spessore, contorno);
    const HGDIOBJ pennello = ::CreateSolidBrush(riempimento);
    const HGDIOBJ pennaPrecedente = penna ? dc->SelectObject(penna) : nullptr;
    const HGDIOBJ pennelloPrecedente = pennello ? dc->SelectObject(pennello) : nullptr;
    if (contorno == riempimento)
        dc->Polyline(punti, 4);
    else
        dc->Polygon(punti, 4);
    if (pennelloPrecedente) dc->SelectObject(pennelloPrecedente);
    if (pennaPrecedente) dc->SelectObject(pennaPrecedente);
    if (pennello) ::DeleteObject(pennello);
    if (penna) ::DeleteObject(penna);
}
