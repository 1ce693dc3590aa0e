// The sample of a hatch style: a square hatched with it, or a red cross when it is not usable.
// A member of the style, defined here because it needs the hatch entity, which sits above dimensions/.
#include <algorithm>
#include <cmath>

#include "blocks/hatch/CCampitura.h"
#include "dimensions/CStileCampitura.h"
#include "entities/CSegmento.h"
#include "geometry/CPenna.h"
#include "geometry/CScala.h"
#include "platform/gdi/CDC.h"
#include "profiles/CProfilo.h"

namespace {
constexpr double TOLLERANZA_ANTEPRIMA = 0.0002;
constexpr int MARGINE_CROCE = 6;
constexpr COLORREF ROSSO = 0x0000FF;

// The side of the sample square: a few pattern copies or line spacings.
double LatoCampione(const CStileCampitura& s)
{
    double lato = 100;
    if (s.tipoCampitura == CAMPITURA_MOTIVO) {
        const CQuadrotto& e = s.bloccoMotivo.ingombroEnti;
        const double larghezza = std::fabs(e.xmax - e.xmin), altezza = std::fabs(e.ymax - e.ymin);
        lato = 3 * std::max(larghezza * s.scalaMotivo + s.spaziaturaX, altezza * s.scalaMotivo + s.spaziaturaY);
    } else if (s.tipoCampitura == CAMPITURA_LINEE) {
        lato = 5 * (s.tipoLinea2 != 0 ? std::max(s.distanza1, s.distanza2) : s.distanza1);
    }
    return lato + 4 * std::fabs(s.quotaZ);
}
} // namespace

void CStileCampitura::DisegnaAnteprima(CDC* pDC, const CRect& rettangolo)
{
    if (!pDC) return;
    if (!Completo(true)) {
        CRect r = rettangolo;
        r.DeflateRect(MARGINE_CROCE, MARGINE_CROCE);
        HPEN penna = CreaPennaStile(0, 3, ROSSO);
        HGDIOBJ prima = pDC->SelectObject(static_cast<HGDIOBJ>(penna));
        pDC->MoveTo(r.left, r.top);
        pDC->LineTo(r.right, r.bottom);
        pDC->MoveTo(r.right, r.top);
        pDC->LineTo(r.left, r.bottom);
        pDC->SelectObject(prima);
        ::DeleteObject(penna);
        return;
    }
    const double d = LatoCampione(*this);
    // A degenerate or absurd sample gives nothing to fill: drawing nothing beats looping forever.
    if (!std::isfinite(d) || d <= TOLLERANZA_ANTEPRIMA) return;

    auto* profilo = new CProfilo;
    profilo->Add(new CSegmento(0, 0, 0, d, 0, 0));
    profilo->Add(new CSegmento(d, 0, 0, d, d, 0));
    profilo->Add(new CSegmento(d, d, 0, 0, d, 0));
    profilo->Add(new CSegmento(0, d, 0, 0, 0, 0));
    profilo->Ricalcola(TOLLERANZA_ANTEPRIMA);

    CCampitura campitura;
    campitura.contorni.Add(profilo);
    campitura.stileCampitura.Applica(*this);
    campitura.tolleranzaChiusura = TOLLERANZA_ANTEPRIMA;
    if (tipoCampitura == CAMPITURA_PIENA || tipoCampitura == CAMPITURA_IMMAGINE)
        campitura.ImpostaColore(coloreRiempimento);
    campitura.AnnidaProfili();
    campitura.Calcola();
    campitura.Ricalcola();

    CScala scala;
    scala.ImpostaEstensione(campitura.Estensione());
    scala.ImpostaFinestra(rettangolo, TRUE);
    const int modo = pDC->SetBkMode(TRANSPARENT);
    campitura.Disegna(pDC, scala);
    pDC->SetBkMode(modo);
}
