// Drawing of the curve: its chain, its node marks, the construction preview and the joints.
#include <cmath>

#include "entities/CCurva.h"
#include "entities/ImpostazioniEnti.h"
#include "geometry/CPenna.h"
#include "geometry/CScala.h"
#include "geometry/DisegnoClippato.h"
#include "platform/gdi/CDC.h"

namespace {
// The two arms reach m + 1 before the centre and m after it: with m = 4 at (100, 50) the upright
// goes from y 45 to 54. The caller's pen must already be on the DC.
void Croce(CDC* pDC, const CRect* r, double x, double y, int m)
{
    DisegnaLineaClippata(x, y - m - 1, x, y + m, r, pDC);
    DisegnaLineaClippata(x - m - 1, y, x + m, y, r, pDC);
}

// Same reach as the cross. Each side starts where the one before ended, so the outline closes at
// its first corner.
void Quadrato(CDC* pDC, const CRect* r, double x, double y, int m)
{
    double x1 = x - m - 1, y1 = y - m - 1, x2 = x + m, y2 = y + m;
    DisegnaLineaClippata(x1, y1, x2, y1, r, pDC);
    DisegnaLineaClippata(x2, y1, x2, y2, r, pDC);
    DisegnaLineaClippata(x2, y2, x1, y2, r, pDC);
    DisegnaLineaClippata(x1, y2, x1, y1, r, pDC);
}

// A point lying on the border counts as outside, and so does a NaN coordinate, since every
// comparison with it fails.
bool StrettamenteDentro(const CRect& r, double x, double y)
{
    return x > r.left && x < r.right && y > r.top && y < r.bottom;
}
} // namespace

// The pieces' geometry is read directly instead of calling their own Disegna, so the whole chain
// keeps one pen: the curve's style, thickness and colour, whatever the pieces hold.
void CCurva::Disegna(CDC* pDC, const CScala& scala)
{
    if (cancellato || geometria.tipo != ENTE_CURVA) return;
    CPenna penna;
    if (!evidenziato || AnteprimaFileInCorso)
        penna.CreaESeleziona(pDC, stile, scala.FattorePenna() * spessore, colore);
    else
        penna.CreaPredefinita(pDC, 0);
    const CRect* r = &scala.Client();
    const int m = scala.Marcatore();
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
        const GeometriaEnte& g = pezzi.GetAt(i)->geometria;
        double x = 0, y = 0, x2 = 0, y2 = 0;
        switch (g.tipo) {
        case ENTE_PUNTO:
            scala.MondoASchermo(g.xc, g.yc, &x, &y);
            // A point piece gets a shorter cross than Croce: with m = 4 it runs from -3 to +4
            // around the centre.
            DisegnaLineaClippata(x, y - m + 1, x, y + m, r, pDC);
            DisegnaLineaClippata(x - m + 1, y, x + m, y, r, pDC);
            break;
        case ENTE_SEGMENTO:
            scala.MondoASchermo(g.x1, g.y1, &x, &y);
            scala.MondoASchermo(g.x2, g.y2, &x2, &y2);
            DisegnaLineaClippata(x, y, x2, y2, r, pDC);
            break;
        case ENTE_ARCO:
            scala.MondoASchermo(g.xc, g.yc, &x, &y);
            // The radius may be negative, its sign giving the direction of travel, so only its
            // size goes to the drawing.
            DisegnaCerchioClippato(x, y, std::fabs(g.raggio) * scala.Scala(), g.angolo1, g.angolo2, r, pDC);
            break;
        case ENTE_CERCHIO:
            scala.MondoASchermo(g.xc, g.yc, &x, &y);
            // Equal angles 0, 0 ask for the full circle.
            DisegnaCerchioClippato(x, y, std::fabs(g.raggio) * scala.Scala(), 0, 0, r, pDC);
            break;
        default: break;
        }
    }
    if (geometria.flag & FLAG_FRECCIA) DisegnaDirezione(pDC, scala, 0, 0.5);
}

// Nothing is drawn unless both the point and the tangent angle exist at t. An auxiliary curve gets
// two arrowheads, the second turned by half a turn.
void CCurva::DisegnaDirezione(CDC* pDC, const CScala& scala, int lato, double t)
{
    if (cancellato) return;
    CPuntoXYZ p;
    double a = 0;
    if (!PuntoAParametro(t, p) || !AngoloTangente(t, a)) return;
    DisegnaFreccia(pDC, scala, scala.PuntoMondoASchermo(p), a, lato, t, (geometria.flag & FLAG_AUSILIARIO) ? 2 : 1);
}

void CCurva::DisegnaRiferimenti(CDC* pDC, const CScala& scala, bool)
{
    if (cancellato) return;
    // Crosses on the end nodes (a closed curve's last node is its first).
    auto croce = [&](int i) {
        double x = 0, y = 0;
        scala.MondoASchermo(nodi[i].x, nodi[i].y, &x, &y);
        if (StrettamenteDentro(scala.Client(), x, y)) Croce(pDC, &scala.Client(), x, y, scala.Marcatore());
    };
    const int n = NumeroPoli();
    // One node gives a cross only on an open curve; with more, an open curve gets two and a closed
    // one just the first.
    if (n > 1 || (n == 1 && !chiusa)) croce(0);
    if (n > 1 && !chiusa) croce(n - 1);
    DisegnaPoli(pDC, scala);
}

void CCurva::DisegnaPoli(CDC* pDC, const CScala& scala)
{
    if (cancellato) return;
    const CRect& client = scala.Client();
    const int m = scala.Marcatore();
    // A closed curve of 5 nodes gets 4 marks; with no nodes the count is -1 and the loop does not
    // run.
    int n = NumeroPoli(), quanti = chiusa ? n - 1 : n;
    for (int i = 0; i < quanti; ++i) {
        double x = 0, y = 0;
        scala.MondoASchermo(nodi[i].x, nodi[i].y, &x, &y);
        if (!StrettamenteDentro(client, x, y)) continue;
        if (nodi[i].tangenteFissata)
            Quadrato(pDC, &client, x, y, m);
        else
            DisegnaCerchioClippato(Arrotonda(x), Arrotonda(y), m, 0, 0, &client, pDC);
    }
}

// Marks the nodes as DisegnaPoli does, but with its own pen of width 2 instead of the one on the
// DC.
void CCurva::DisegnaCostruzione(CDC* pDC, const CScala& scala)
{
    if (cancellato) return;
    CPen penna(PS_SOLID, 2, Impostazioni().selezione.colore1);
    CPen* vecchiaPenna = pDC->SelectObject(&penna);
    // Ellipse fills with the current brush: without the null one the circles would cover what lies
    // beneath.
    CGdiObject* vecchioPennello = pDC->SelectStockObject(NULL_BRUSH);
    const CRect& client = scala.Client();
    const int m = scala.Marcatore();
    int n = NumeroPoli(), quanti = chiusa ? n - 1 : n;
    for (int i = 0; i < quanti; ++i) {
        double x = 0, y = 0;
        scala.MondoASchermo(nodi[i].x, nodi[i].y, &x, &y);
        if (!StrettamenteDentro(client, x, y)) continue;
        if (nodi[i].tangenteFissata) {
            Quadrato(pDC, &client, x, y, m);
        } else {
            int ix = Arrotonda(x), iy = Arrotonda(y);
            pDC->Ellipse(ix - m, iy - m, ix + m, iy + m);
        }
    }
    // The local pen is destroyed on return, so it must leave the DC first.
    pDC->SelectObject(vecchiaPenna);
    if (vecchioPennello) pDC->SelectObject(vecchioPennello);
}

void CCurva::DisegnaGiunzioni(CDC* pDC, const CScala& scala)
{
    if (cancellato) return;
    CPenna penna(pDC, 1);
    const CRect& client = scala.Client();
    const int m = scala.Marcatore();
    // Starting from 1 marks the joints only: 3 pieces give 2 crosses, at the starts of the second
    // and third.
    for (INT_PTR i = 1; i < pezzi.GetSize(); ++i) {
        CPuntoXYZ p;
        if (!pezzi.GetAt(i)->PuntoIniziale(p)) continue;
        CPuntoXYZ s = scala.PuntoMondoASchermo(p);
        // Unlike StrettamenteDentro, PtInRect accepts the left and top edges.
        if (!client.PtInRect(CPoint(Arrotonda(s.x), Arrotonda(s.y)))) continue;
        int x = Arrotonda(s.x), y = Arrotonda(s.y);
        pDC->MoveTo(x, y - m - 1);
        pDC->LineTo(x, y + m);
        pDC->MoveTo(x - m - 1, y);
        pDC->LineTo(x + m, y);
    }
}
