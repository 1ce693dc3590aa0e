// Drawing and printing of a hatch: solid and image fills through polygons, the others through
// their fill entities.
#include <memory>
#include <vector>

#include "blocks/hatch/CCampitura.h"
#include "entities/ImpostazioniEnti.h"
#include "geometry/CPenna.h"
#include "geometry/CScala.h"
#include "geometry/ProfiloApplicazione.h"
#include "imaging/image/CxImageZev.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CRgn.h"
#include "platform/gdi/GdiTypes.h"

namespace {

// Off the printer the answer is true without reading the setting; when printing, solid and image
// fills need a nonzero value there.
bool StampaRiempimento(CDC* pDC)
{
    return !pDC->IsPrinting() || LeggiProfiloIntero("", "StampaRiempimento", 0) != 0;
}

// One output point per vertex, in the same order, so the per-polygon counts still split the list
// correctly.
void PuntiSchermo(const CArray<CPuntoXYZ, const CPuntoXYZ&>& vertici, const CScala& scala, std::vector<POINT>& punti)
{
    punti.resize(static_cast<size_t>(vertici.GetSize()));
    for (INT_PTR i = 0; i < vertici.GetSize(); ++i) {
        int x = 0, y = 0;
        scala.MondoASchermoIntero(vertici[i].x, vertici[i].y, &x, &y);
        punti[static_cast<size_t>(i)] = POINT{x, y};
    }
}

bool SovrapponeVisibile(const CQuadrotto& q, const CScala& scala)
{
    const CQuadrotto& v = scala.AreaVisibile();
    // A transform that was never given a view keeps no area: nothing is culled then.
    if (v.Vuoto()) return true;
    // The comparisons are strict, so boxes that only share an edge do not overlap: a hatch ending
    // at x = 10 is culled from a view starting at x = 10.
    return q.xmax > v.xmin && q.xmin < v.xmax && q.ymax > v.ymin && q.ymin < v.ymax;
}

// The counts as the device expects them; false when they do not add up to the vertices.
bool ConteggiValidi(const CArray<int, int>& conta, INT_PTR vertici, std::vector<INT>& uscita)
{
    uscita.clear();
    INT_PTR somma = 0;
    for (INT_PTR i = 0; i < conta.GetSize(); ++i) {
        // The sum alone would not catch this: counts of 6 and -2 add up to 4 vertices.
        if (conta[i] < 0) return false;
        somma += conta[i];
        uscita.push_back(conta[i]);
    }
    // With no counts and no vertices the sums agree at 0, so the second test refuses the empty
    // hatch; after a true the callers have at least one polygon to pass on.
    return somma == vertici && vertici > 0;
}

} // namespace

void CCampitura::Disegna(CDC* pDC, const CScala& scala)
{
    // When DisegnaSePiccolo returns true nothing more is drawn, the highlight at the end included.
    if (!pDC || DisegnaSePiccolo(pDC, scala)) return;
    // The preview picture of the file shows solid and image fills, plainly.
    const bool anteprima = AnteprimaFileInCorso != 0;
    // False during the preview even for a selected hatch, which also skips the highlight block at
    // the end.
    const bool evidenziata = Evidenziato() && !anteprima;
    const short tipo = stileCampitura.tipoCampitura;

    if (tipo == CAMPITURA_PIENA) {
        if (StampaRiempimento(pDC)) {
            // With the alternate rule a point inside an even number of polygons stays empty: an
            // outline with a hole leaves the hole open, and an island in that hole is filled
            // again, whichever way the polygons run.
            const int modo = pDC->SetPolyFillMode(ALTERNATE);
            std::vector<POINT> punti;
            std::vector<INT> conta;
            if (SovrapponeVisibile(ingombro, scala) && ConteggiValidi(contaVertici, verticiPoligoni.GetSize(), conta)) {
                CPenna penna;
                std::unique_ptr<CBrush> pennello;
                if (evidenziata) {
                    penna.CreaPredefinita(pDC, 0);
                    pennello = std::make_unique<CBrush>(HS_DIAGCROSS, colore);
                } else {
                    // The null pen leaves the polygon edges undrawn, so only the brush marks the
                    // area.
                    penna.CreatePen(static_cast<int>(PS_NULL), 0, static_cast<COLORREF>(0));
                    pennello = std::make_unique<CBrush>(colore);
                }
                CPen* vecchiaPenna = pDC->SelectObject(&penna);
                CBrush* vecchioPennello = pDC->SelectObject(pennello.get());
                PuntiSchermo(verticiPoligoni, scala, punti);
                // A single count equals the whole vertex list, as ConteggiValidi checked, so the
                // plain call covers it.
                if (conta.size() == 1)
                    pDC->Polygon(punti.data(), static_cast<int>(punti.size()));
                else
                    pDC->PolyPolygon(punti.data(), conta.data(), static_cast<int>(conta.size()));
                // The old brush and pen go back before the local ones are destroyed at the end of
                // the block: GDI does not delete an object still selected in a context.
                pDC->SelectObject(vecchioPennello);
                pDC->SelectObject(vecchiaPenna);
            }
            pDC->SetPolyFillMode(modo);
        }
    } else if (tipo == CAMPITURA_IMMAGINE) {
        std::vector<INT> conta;
        if (StampaRiempimento(pDC) && ConteggiValidi(contaVertici, verticiPoligoni.GetSize(), conta)) {
            std::shared_ptr<CxImageZev> immagine = OttieniImmagineCampitura(stileCampitura.fileImmagine);
            if (immagine && immagine->IsValid()) {
                std::vector<POINT> punti;
                PuntiSchermo(verticiPoligoni, scala, punti);
                CRgn regione;
                regione.CreatePolyPolygonRgn(punti.data(), conta.data(), static_cast<int>(conta.size()), ALTERNATE);
                // The image is drawn as one rectangle over the extents; the region, built with the
                // same alternate rule, cuts it to the polygons and keeps the holes free.
                pDC->SelectClipRgn(&regione);
                int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                // World y grows upwards, so the top-left corner pairs xmin with ymax. Corners
                // landing at (10, 20) and (110, 70) give a width of 100 and a height of 50.
                scala.MondoASchermoIntero(ingombro.xmin, ingombro.ymax, &x1, &y1);
                scala.MondoASchermoIntero(ingombro.xmax, ingombro.ymin, &x2, &y2);
                const int modo = pDC->SetStretchBltMode(COLORONCOLOR);
                immagine->Stretch(pDC->GetSafeHdc(), x1, y1, x2 - x1, y2 - y1, SRCCOPY);
                pDC->SetStretchBltMode(modo);
                // Without this, later drawing on the same context would stay cut to this hatch.
                pDC->SelectClipRgn(nullptr);
            }
        }
    } else if (!evidenziata && !anteprima) {
        // A highlighted hatch skips this loop because its fill entities are drawn further down
        // with another style.
        for (INT_PTR i = 0; i < riempimento.GetSize(); ++i)
            if (riempimento[i]) riempimento[i]->Disegna(pDC, scala);
    }

    // Reached by every hatch type and placed after the fill, so the boundaries show on top of it.
    if (evidenziata) {
        for (INT_PTR i = 0; i < contorni.GetSize(); ++i) {
            CProfilo* p = contorni[i];
            if (!p) continue;
            for (INT_PTR j = 0; j < p->GetSize(); ++j) {
                CEnte* m = p->GetAt(j);
                if (!m) continue;
                // The flag is set on the boundary member only for this one draw and is off
                // afterwards.
                m->Evidenzia(true);
                m->Disegna(pDC, scala);
                m->Evidenzia(false);
            }
        }
        for (INT_PTR i = 0; i < riempimento.GetSize(); ++i) {
            CEnte* e = riempimento[i];
            if (!e) continue;
            // The style is changed on the hatch's own entity, not on a copy, so it is kept here
            // and put back right after the draw.
            const int proprio = e->stile;
            e->stile = 2;
            e->Disegna(pDC, scala);
            e->stile = proprio;
        }
    }
}
