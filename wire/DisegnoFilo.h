// Pens, wire lines and taper-angle labels shared by the steps' drawing.
#pragma once

#include "geometry/CPuntoXYZ.h"
#include "platform/core/WinTypes.h"

class CDC;
class CScala;
class CEnte;

// The view's pen width the steps draw with.
int LarghezzaPennaFilo();
void ImpostaLarghezzaPennaFilo(int larghezza);

// Selects the pen of a speed into the device context while it lives: speed 2 solid at double
// width in magenta, speed 1 style 2 at the view's width in yellow; filo: the thin wire pen.
class PennaFilo
{
public:
    PennaFilo(CDC* dc, int velocita, bool filo = false);
    PennaFilo(CDC* dc, int stile, int larghezza, COLORREF colore);
    ~PennaFilo();
    PennaFilo(const PennaFilo&) = delete;
    PennaFilo& operator=(const PennaFilo&) = delete;

private:
    void Seleziona(CDC* dc, int stile, int larghezza, COLORREF colore);
    CDC* m_dc = nullptr;
    void* m_penna = nullptr;
    void* m_vecchia = nullptr;
};

void LineaFilo(CDC* dc, const CScala& scala, const CPuntoXYZ& a, const CPuntoXYZ& b);
// The taper angle π/2 − atan2(h, d) at the middle of the two points, when |h| > 1e-7.
double AngoloInclinazioneFilo(double spessore, const CPuntoXYZ& xy, const CPuntoXYZ& uv);
void ScriviInclinazioneFilo(CDC* dc, const CScala& scala, double spessore, const CPuntoXYZ& xy, const CPuntoXYZ& uv);
// The member's direction arrow at its middle, on the offset side.
void DisegnaFrecciaPasso(CDC* dc, const CScala& scala, COLORREF colore, CEnte* ente, double lato);
