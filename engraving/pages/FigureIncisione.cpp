// The wizard's pictures: lines and filled shapes in the page's device context.
#include "engraving/pages/FigureIncisione.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CPen.h"

namespace {
// Draws the wizard's two pictures straight into the device context it is given: the work with its
// faces, and the computed path. Both public functions fill their rectangle first, covering what
// was there before. Pens and brushes are locals, so the previously selected objects must go back
// into the context before the function ends; new drawing code has to keep that order.
constexpr COLORREF GIALLO_FIGURE = RGB(255, 255, 0);
constexpr COLORREF NERO_FIGURE = RGB(0, 0, 0);
constexpr COLORREF GRIGIO_FIGURE = RGB(150, 150, 150);

void LineaFigura(CDC& dc, int x0, int y0, int x1, int y1)
{
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

// The polygon closes itself from the last corner to the first, so the list gives each corner once.
void PoligonoFigura(CDC& dc, std::initializer_list<CPoint> punti, COLORREF riempimento, COLORREF bordo)
{
    CBrush pennello(riempimento);
    CPen penna(PS_SOLID, 1, bordo);
    CBrush* vecchioPennello = dc.SelectObject(&pennello);
    CPen* vecchiaPenna = dc.SelectObject(&penna);
    std::vector<POINT> v(punti.begin(), punti.end());
    dc.Polygon(v.data(), static_cast<int>(v.size()));
    dc.SelectObject(vecchioPennello);
    dc.SelectObject(vecchiaPenna);
}

// An arrow from (x0, y0) with its head at (x1, y1).
void FrecciaFigura(CDC& dc, int x0, int y0, int x1, int y1, COLORREF colore, int spessore)
{
    CPen penna(PS_SOLID, spessore, colore);
    CPen* vecchia = dc.SelectObject(&penna);
    LineaFigura(dc, x0, y0, x1, y1);
    const double a = std::atan2(y1 - y0, x1 - x0);
    for (double d : {2.6, -2.6}) {
        // The two strokes of the head are 9 pixels long and open 2.6/6 radians, about 25 degrees,
        // either side of the shaft. For an arrow pointing right (a = 0) they end 8 pixels back
        // from the tip and 4 above or below it.
        const int hx = x1 - static_cast<int>(std::lround(9 * std::cos(a + d / 6)));
        const int hy = y1 - static_cast<int>(std::lround(9 * std::sin(a + d / 6)));
        LineaFigura(dc, x1, y1, hx, hy);
    }
    dc.SelectObject(vecchia);
}
} // namespace

void DisegnaFacceIncisione(CDC& dc, const CRect& r, CPoint o, int faccia, int modo)
{
    dc.FillSolidRect(&r, RGB(255, 255, 255));
    auto P = [&](int x, int y) { return CPoint(o.x + x, o.y + y); };
    auto colore = [&](int f) { return f == faccia ? GIALLO_FIGURE : RGB(220, 220, 220); };
    if (modo == 2) {
        // The work turned by axis A: face 1 a band on top, face 6 all round its side.
        CBrush fianco(colore(6));
        CPen bordo(PS_SOLID, 1, NERO_FIGURE);
        CPen* vecchia = dc.SelectObject(&bordo);
        CBrush* vecchio = dc.SelectObject(&fianco);
        dc.Rectangle(o.x + 80, o.y + 80, o.x + 210, o.y + 135);
        // One pixel inside the outline, so the black border stays visible. The ellipse drawn
        // afterwards covers the right end of this band, so the order matters.
        if (faccia == 1) dc.FillSolidRect(o.x + 81, o.y + 81, 128, 10, GIALLO_FIGURE);
        CBrush testa(RGB(240, 240, 240));
        dc.SelectObject(&testa);
        dc.Ellipse(o.x + 195, o.y + 80, o.x + 225, o.y + 135);
        dc.SelectObject(vecchio);
        dc.SelectObject(vecchia);
    } else {
        // A block seen obliquely: front, top and right faces visible.
        PoligonoFigura(dc, {P(80, 100), P(190, 100), P(190, 135), P(80, 135)}, colore(5), NERO_FIGURE);
        PoligonoFigura(dc, {P(80, 100), P(190, 100), P(220, 76), P(110, 76)}, colore(1), NERO_FIGURE);
        PoligonoFigura(dc, {P(190, 100), P(220, 76), P(220, 111), P(190, 135)}, colore(2), NERO_FIGURE);
    }
    // The arrows in the zones: each pointing at its face.
    struct
    {
        int faccia, x0, y0, x1, y1;
    } frecce[] = {{1, 151, 2, 151, 72}, {2, 276, 128, 210, 121}, {3, 16, 93, 76, 93}, {4, 205, 33, 180, 60}};
    for (const auto& f : frecce) {
        // In mode 2 only face 1 keeps its arrow here; face 6 gets the one from below, which
        // otherwise belongs to face 5.
        if (modo == 2 && f.faccia != 1) continue;
        const bool scelta = f.faccia == faccia;
        FrecciaFigura(dc, o.x + f.x0, o.y + f.y0, o.x + f.x1, o.y + f.y1, scelta ? RGB(200, 150, 0) : GRIGIO_FIGURE,
                      scelta ? 3 : 1);
    }
    const int davanti = modo == 2 ? 6 : 5;
    FrecciaFigura(dc, o.x + 111, o.y + 186, o.x + 111, o.y + 138, davanti == faccia ? RGB(200, 150, 0) : GRIGIO_FIGURE,
                  davanti == faccia ? 3 : 1);
}

void DisegnaPercorsoIncisione(CDC& dc, const CRect& r, const std::vector<PuntoPercorso>& punti)
{
    dc.FillSolidRect(&r, NERO_FIGURE);
    if (punti.empty()) return;
    double x0 = punti[0].x, x1 = x0, y0 = punti[0].y, y1 = y0;
    for (const PuntoPercorso& p : punti) {
        x0 = std::min<double>(x0, p.x);
        x1 = std::max<double>(x1, p.x);
        y0 = std::min<double>(y0, p.y);
        y1 = std::max<double>(y1, p.y);
    }
    // One scale for both axes keeps the proportions: a 100 by 50 path in a 158 by 108 rectangle
    // gets min(150/100, 100/50) = 1.5. The 1e-9 avoids dividing by zero when the path is a
    // straight horizontal or vertical line.
    const double scala = std::min((r.Width() - 8) / std::max(x1 - x0, 1e-9), (r.Height() - 8) / std::max(y1 - y0, 1e-9));
    auto punto = [&](const PuntoPercorso& p) {
        // Y is subtracted from the bottom because device rows grow downwards while the path's Y
        // grows upwards.
        return CPoint(r.left + 4 + static_cast<int>((p.x - x0) * scala), r.bottom - 4 - static_cast<int>((p.y - y0) * scala));
    };
    CPen lavoro(PS_SOLID, 1, GIALLO_FIGURE), movimento(PS_DOT, 1, GRIGIO_FIGURE);
    CPen* vecchia = dc.SelectObject(&movimento);
    // A path of millions of points is thinned for the picture.
    const size_t passo = std::max<size_t>(1, punti.size() / 200000);
    dc.MoveTo(punto(punti[0]));
    for (size_t i = 1; i < punti.size(); i += passo) {
        // The code of the point reached decides the pen of the segment leading to it.
        dc.SelectObject(punti[i].codice == PERCORSO_LAVORO ? &lavoro : &movimento);
        dc.LineTo(punto(punti[i]));
    }
    dc.SelectObject(vecchia);
}
