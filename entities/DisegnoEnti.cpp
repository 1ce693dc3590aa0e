// Drawing of the entities.
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "entities/CTesto.h"
#include "entities/ImpostazioniEnti.h"
#include "geometry/CScala.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"

BYTE AnteprimaFileInCorso = 0;

ImpostazioniEnti& Impostazioni()
{
    static ImpostazioniEnti impostazioni;
    return impostazioni;
}

bool CEnte::DisegnaSePiccolo(CDC* pDC, const CScala& scala)
{
    if (cancellato || geometria.tipo == 0) return true;
    if (ingombro.Altezza() * scala.Scala() >= 2 || ingombro.Larghezza() * scala.Scala() >= 2) return false;
    int x = 0, y = 0;
    scala.MondoASchermoIntero(ingombro.CentroX(), ingombro.CentroY(), &x, &y);
    if (!evidenziato || AnteprimaFileInCorso) {
        pDC->SetPixel(x, y, colore);
        return true;
    }
    const ImpostazioniPenna& s = Impostazioni().selezione;
    CPen penna(PS_SOLID, s.spessore, s.colore1);
    CPen* vecchia = pDC->SelectObject(&penna);
    int h = scala.Marcatore();
    pDC->MoveTo(x, y - h - 1);
    pDC->LineTo(x, y + h);
    pDC->MoveTo(x - h - 1, y);
    pDC->LineTo(x + h, y);
    pDC->SelectObject(vecchia);
    return true;
}

void CPunto::Disegna(CDC*, const CScala&) {}
void CPunto::DisegnaRiferimenti(CDC*, const CScala&, bool) {}
void CSegmento::Disegna(CDC*, const CScala&) {}
void CSegmento::DisegnaRiferimenti(CDC*, const CScala&, bool) {}
void CSegmento::DisegnaDirezione(CDC*, const CScala&, int, double) {}
void CArco::Disegna(CDC*, const CScala&) {}
void CArco::DisegnaRiferimenti(CDC*, const CScala&, bool) {}
void CArco::DisegnaDirezione(CDC*, const CScala&, int, double) {}
void CCerchio::Disegna(CDC*, const CScala&) {}
void CCerchio::DisegnaRiferimenti(CDC*, const CScala&, bool) {}
void CCerchio::DisegnaDirezione(CDC*, const CScala&, int, double) {}
void CRetta::Disegna(CDC*, const CScala&) {}
void CSemiRetta::Disegna(CDC*, const CScala&) {}
void CSemiRetta::DisegnaRiferimenti(CDC*, const CScala&, bool) {}
void CTesto::Disegna(CDC*, const CScala&) {}
void CTesto::DisegnaRiferimenti(CDC*, const CScala&, bool) {}

void DisegnaFreccia(CDC* pDC, const CScala& scala, CPuntoXYZ p, double a, int lato, double u, int conta)
{
    double h = scala.Marcatore();
    for (int i = 0; i < conta; ++i, a += PI_GRECO) {
        auto sposta = [](double& x, double& y, double d, double ang) {
            x += d * std::cos(ang);
            y -= d * std::sin(ang);
        };
        double tx = p.x, ty = p.y;
        sposta(tx, ty, h / 2, a + lato * MEZZO_PI);
        if (std::fabs(u) < 0.0002) sposta(tx, ty, 2 * h, a);
        double bx = tx, by = ty;
        sposta(bx, by, 2 * h, a + PI_GRECO);
        double sx = bx, sy = by, dx = bx, dy = by;
        if (lato >= 0) sposta(sx, sy, h, a + MEZZO_PI);
        if (lato <= 0) sposta(dx, dy, h, a - MEZZO_PI);
        POINT punti[4] = {{Arrotonda(tx), Arrotonda(ty)}, {Arrotonda(sx), Arrotonda(sy)},
                          {Arrotonda(dx), Arrotonda(dy)}, {Arrotonda(tx), Arrotonda(ty)}};
        pDC->Polyline(punti, 4);
    }
}
