// Axis-aligned extents rectangle in drawing units; all zero means empty.
#pragma once

#include "geometry/CPuntoXYZ.h"

class CArchive;
class CDC;
class CScala;
struct Trasformazione;

// A plain value: entities hold one each, so it carries no virtual table (views get an area to
// redraw as a CAreaAggiornata). An entity's extents share their memory with its element's
// bounding box, so the rectangle may alias other types.
class __attribute__((may_alias)) CQuadrotto
{
public:
    double xmin = 0;
    double ymin = 0;
    double xmax = 0;
    double ymax = 0;

    CQuadrotto() = default;
    CQuadrotto(const CPuntoXYZ& a, const CPuntoXYZ& b) { Imposta(a, b); }
    CQuadrotto(double x1, double y1, double x2, double y2) { Imposta(x1, y1, x2, y2); }
    CQuadrotto(const CQuadrotto& q) : xmin(q.xmin), ymin(q.ymin), xmax(q.xmax), ymax(q.ymax) { Normalizza(); }
    CQuadrotto& operator=(const CQuadrotto& q) = default;

    void Imposta(double x1, double y1, double x2, double y2)
    {
        xmin = x1;
        ymin = y1;
        xmax = x2;
        ymax = y2;
        Normalizza();
    }
    void Imposta(const CPuntoXYZ& a, const CPuntoXYZ& b) { Imposta(a.x, a.y, b.x, b.y); }
    void Normalizza();
    void Azzera() { xmin = ymin = xmax = ymax = 0; }

    bool Vuoto() const { return xmin == 0 && xmax == 0 && ymin == 0 && ymax == 0; }
    double Larghezza() const;
    double Altezza() const;
    double LatoMinore() const { return Minimo(Larghezza(), Altezza()); }
    double LatoMaggiore() const { return Massimo(Larghezza(), Altezza()); }
    double Area() const { return Larghezza() * Altezza(); }
    bool Quadrato(double tolleranza) const;
    bool Infinito() const { return xmax - xmin >= 1e37 || ymax - ymin >= 1e37; }
    double CentroX() const { return (xmin + xmax) / 2; }
    double CentroY() const { return (ymin + ymax) / 2; }
    CPuntoXYZ Centro() const { return CPuntoXYZ(CentroX(), CentroY(), 0); }
    CPuntoXYZ BassoSinistra() const { return CPuntoXYZ(xmin, ymin); }
    CPuntoXYZ BassoDestra() const { return CPuntoXYZ(xmax, ymin); }
    CPuntoXYZ AltoSinistra() const { return CPuntoXYZ(xmin, ymax); }
    CPuntoXYZ AltoDestra() const { return CPuntoXYZ(xmax, ymax); }
    // Positions numbered like a numeric keypad (7 top-left … 3 bottom-right); others the centre.
    CPuntoXYZ PuntoTastierino(int posizione) const;
    bool ContienePunto(const CPuntoXYZ& p, double margine) const;
    bool ContieneQuadrotto(const CQuadrotto& q, double margine) const;
    bool Interseca(const CQuadrotto& q, double margine) const;
    // Bits 1 left, 2 right, 4 bottom, 8 top: side lines closer to the centre than the radius.
    int LatiAttraversati(CPuntoXYZ centro, double raggio) const;
    double DistanzaQuadrotto(CQuadrotto q) const;
    // Signed: inside points give a value ≤ 0; the counter tells how many sides are touched.
    double DistanzaPuntoBordo(const CPuntoXYZ& p, int* contatore = nullptr) const;

    // Union; unbounded rectangles (1e300 wide or high) only when admitted.
    void Unisci(CQuadrotto q, bool ammettiInfiniti = false);
    void EstendiPunto(CPuntoXYZ p);
    void Trasla(double dx, double dy);
    void Allarga(double w, double h);
    void AllargaUniforme(double d) { Allarga(d, d); }
    void Ruota(double angolo, double cx, double cy);
    void Trasforma(const Trasformazione& t);

    // The four sides, clipped to the view's client rectangle, with the pen currently selected.
    void Disegna(CDC* dc, const CScala& scala) const;
    // The same with a solid 1-pixel pen of the colour.
    void DisegnaColore(CDC* dc, const CScala& scala, COLORREF colore) const;
};

void ScambiaQuadrotti(CQuadrotto* a, CQuadrotto* b);

// Four doubles xmin, ymin, xmax, ymax.
CArchive& operator<<(CArchive& ar, const CQuadrotto& q);
CArchive& operator>>(CArchive& ar, CQuadrotto& q);

static_assert(sizeof(CQuadrotto) == 4 * sizeof(double), "CQuadrotto is four numbers");

// The hint of UpdateAllViews that asks the views to redraw an area of the drawing.
class CAreaAggiornata : public CObject
{
    DECLARE_DYNAMIC(CAreaAggiornata)

public:
    explicit CAreaAggiornata(const CQuadrotto& a) : area(a) {}
    CQuadrotto area;
};
