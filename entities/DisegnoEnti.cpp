// Drawing of the entities.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "entities/CTesto.h"
#include "entities/ImpostazioniEnti.h"
#include "entities/detail/Disegno.h"
#include "geometry/CPenna.h"
#include "geometry/CScala.h"
#include "geometry/DisegnoClippato.h"
#include "geometry/FormatoNumeri.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/OggettiPermanenti.h"

using disegno::DentroClient;
using disegno::FontDiTesto;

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
    // A solid pen of the selection's width and colour, lent like the entities' own: a repaint of a
    // large selection at a small scale draws one cross per entity.
    const ImpostazioniPenna& s = Impostazioni().selezione;
    const int spessore = std::max(s.spessore, 1);
    std::optional<CPenna> penna;
    if (HPEN prestata = PennaStilePrestata(STILE_CONTINUO, spessore, s.colore1)) penna.emplace(pDC, prestata);
    else penna.emplace(pDC, STILE_CONTINUO, spessore, s.colore1);
    int h = scala.Marcatore();
    pDC->MoveTo(x, y - h - 1);
    pDC->LineTo(x, y + h);
    pDC->MoveTo(x - h - 1, y);
    pDC->LineTo(x + h, y);
    return true;
}

namespace {

// A pen on the DC while an entity draws, given back to the same DC at the end. The lent pens of
// the style cache are selected by handle, without CPenna's bookkeeping: a repaint selects one per
// entity. Anything else (configured pens, a full cache) goes through CPenna.
class PennaEnte
{
public:
    PennaEnte(CDC* dc, int stile, int spessore, COLORREF colore) : m_dc(dc) { Seleziona(stile, spessore, colore); }
    // The pen an entity draws with: the selection pen when highlighted (not while the file preview
    // is rendered), otherwise its own style, thickness × the view's pen-width factor and colour.
    PennaEnte(CDC* dc, CEnte& e, const CScala& scala) : m_dc(dc)
    {
        if (e.Evidenziato() && !AnteprimaFileInCorso) m_propria.emplace().CreaPredefinita(dc, PENNA_SELEZIONE);
        else Seleziona(e.stile, e.spessore * scala.FattorePenna(), e.colore);
    }
    PennaEnte(const PennaEnte&) = delete;
    PennaEnte& operator=(const PennaEnte&) = delete;
    ~PennaEnte()
    {
        if (m_precedente) m_dc->SelectObject(m_precedente);
    }

private:
    void Seleziona(int stile, int spessore, COLORREF colore)
    {
        const HPEN prestata = PennaEntitaPrestata(stile, spessore, colore);
        if (!prestata) {
            m_propria.emplace().CreaESeleziona(m_dc, stile, spessore, colore);
            return;
        }
        // As CPenna: a DC without a handle is left as it is.
        if (!m_dc || !m_dc->GetSafeHdc()) return;
        const HGDIOBJ precedente = m_dc->SelectObject(prestata);
        if (precedente && precedente != HGDI_ERROR) m_precedente = precedente;
    }

    CDC* m_dc;
    HGDIOBJ m_precedente = nullptr;
    std::optional<CPenna> m_propria;
};

// A cross of the view's marker half-size at a device point, with the world coordinates below it.
void CroceRiferimento(CDC* pDC, const CScala& scala, double wx, double wy, bool etichette)
{
    CPuntoXYZ p = scala.MondoASchermoInPunto(wx, wy);
    if (!DentroClient(scala.Client(), p.x, p.y)) return;
    int x = static_cast<int>(p.x), y = static_cast<int>(p.y), m = scala.Marcatore();
    pDC->MoveTo(x, y - m - 1);
    pDC->LineTo(x, y + m);
    pDC->MoveTo(x - m - 1, y);
    pDC->LineTo(x + m, y);
    if (etichette) DisegnaCoordinate(pDC, x, static_cast<int>(p.y + m), wx, wy);
}

// The crosses at both ends of a segment or arc.
void CroceEstremi(CDC* pDC, const CScala& scala, const ElementoGeometrico& g, bool etichette)
{
    CroceRiferimento(pDC, scala, g.x1, g.y1, etichette);
    CroceRiferimento(pDC, scala, g.x2, g.y2, etichette);
}

// The point at parameter t (p) and its device point (d); false when d is outside the window.
bool PuntoFreccia(CEnte& e, const CScala& scala, double t, CPuntoXYZ& p, CPuntoXYZ& d)
{
    e.PuntoAParametro(t, p);
    d = scala.PuntoMondoASchermo(p);
    return DentroClient(scala.Client(), d.x, d.y);
}

// Narrows [t0, t1] to the parameters of the line (x1 + t·ux, y1 + t·uy) inside the rectangle; false when
// nothing is left.
bool TrattoNelRettangolo(double x1, double y1, double ux, double uy, double xmin, double ymin, double xmax,
                         double ymax, double& t0, double& t1)
{
    auto taglia = [&](double p, double q) {
        if (p == 0) return q >= 0;
        if (p < 0) t0 = Massimo(t0, q / p);
        else t1 = Minimo(t1, q / p);
        return t0 <= t1;
    };
    return taglia(-ux, x1 - xmin) && taglia(ux, xmax - x1) && taglia(-uy, y1 - ymin) && taglia(uy, ymax - y1);
}

} // namespace

void disegno::Piu(CDC* pDC, double x, double y, int s)
{
    int ix = static_cast<int>(x), iy = static_cast<int>(y);
    pDC->MoveTo(ix, iy - s + 1);
    pDC->LineTo(ix, iy + s);
    pDC->MoveTo(ix - s + 1, iy);
    pDC->LineTo(ix + s, iy);
}

LOGFONT disegno::FontDiTesto(int p, int stileFont, const char* faccia)
{
    LOGFONT lf{};
    lf.lfHeight = p;
    lf.lfWeight = 400;
    lf.lfItalic = (stileFont & 1) != 0;
    lf.lfUnderline = (stileFont & 2) != 0;
    lf.lfStrikeOut = (stileFont & 4) != 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    CopiaTestoLimitato(lf.lfFaceName, faccia, LF_FACESIZE);
    return lf;
}

void DisegnaCoordinate(CDC* pDC, int x, int y, double wx, double wy)
{
    UINT allineamento = pDC->SetTextAlign(TA_TOP | TA_CENTER);
    CFont* font = Impostazioni().fontEtichette;
    CFont* vecchioFont = font ? pDC->SelectObject(font) : nullptr;
    CString testo;
    testo.Format("(%s;%s)", static_cast<const char*>(FormattaNumero(wx, true)),
                 static_cast<const char*>(FormattaNumero(wy, true)));
    COLORREF colore = pDC->SetTextColor(Impostazioni().verifiche.colore1);
    int modo = pDC->SetBkMode(TRANSPARENT);
    pDC->TextOut(x, y, testo);
    pDC->SetBkMode(modo);
    pDC->SetTextAlign(allineamento);
    pDC->SetTextColor(colore);
    if (vecchioFont) pDC->SelectObject(vecchioFont);
}

namespace {
constexpr double RAGGIO_MASSIMO_PIXEL = 1e6;
}

void CSegmento::Disegna(CDC* pDC, const CScala& scala)
{
    if (DisegnaSePiccolo(pDC, scala)) return;
    const GeometriaEnte& g = geometria;
    PennaEnte penna(pDC, *this, scala);
    int x1, y1, x2, y2;
    scala.MondoASchermoIntero(g.x1, g.y1, &x1, &y1);
    scala.MondoASchermoIntero(g.x2, g.y2, &x2, &y2);
    const double s = scala.Scala();
    int r1 = Arrotonda(g.Z1() * s), r2 = Arrotonda(g.Z2() * s);
    int sx1 = x1, sy1 = y1, sx2 = x2, sy2 = y2;
    DisegnaLineaClippataIntera(&x1, &y1, &x2, &y2, &scala.Client(), pDC);
    if (r1 == 0 && r2 == 0) return;
    // Heights from a file may be absurd: tool circles far wider than any window show nothing.
    if (!(std::fabs(g.Z1() * s) <= RAGGIO_MASSIMO_PIXEL && std::fabs(g.Z2() * s) <= RAGGIO_MASSIMO_PIXEL)) return;
    if (r1 == r2 && (g.flag & FLAG_FASCIA)) {
        CPenna fascia(pDC, 0, 2 * r1, colore);
        DisegnaLineaClippataIntera(&x1, &y1, &x2, &y2, &scala.Client(), pDC);
        return;
    }
    if (numeroLivello < 0) return;
    const CRect* client = &scala.Client();
    DisegnaCerchioClippato(sx1, sy1, r1, 0, 0, client, pDC);
    if (sx1 == sx2 && sy1 == sy2 && r1 == r2) return;
    if (g.lunghezza > 0) {
        double ux = (g.x2 - g.x1) / g.lunghezza, uy = (g.y2 - g.y1) / g.lunghezza, uz = (g.Z2() - g.Z1()) / g.lunghezza;
        double passo = 3 / s;
        // Only the stretch whose circles can reach the window is walked: at high zoom a long segment
        // would otherwise cost a circle every few pixels of its whole length on every repaint.
        double xa, ya, xb, yb;
        scala.SchermoAMondo(client->left, client->top, &xa, &ya);
        scala.SchermoAMondo(client->right, client->bottom, &xb, &yb);
        double margine = Massimo(std::fabs(g.Z1()), std::fabs(g.Z2())) + passo, t0 = passo, t1 = g.lunghezza - passo;
        if (TrattoNelRettangolo(g.x1, g.y1, ux, uy, Minimo(xa, xb) - margine, Minimo(ya, yb) - margine,
                                Massimo(xa, xb) + margine, Massimo(ya, yb) + margine, t0, t1)) {
            for (double t = t0; g.lunghezza > passo && t < g.lunghezza - passo && t <= t1;) {
                double quota = std::fabs(g.Z1() + t * uz);
                double cx, cy;
                scala.MondoASchermo(g.x1 + t * ux, g.y1 + t * uy, &cx, &cy);
                DisegnaCerchioClippato(cx, cy, quota * s, 0, 0, client, pDC);
                // Heights far beyond the length give steps below t's precision: the walk ends there.
                const double seguente = t + (quota >= passo ? quota / 4 : passo);
                if (!(seguente > t)) break;
                t = seguente;
            }
        }
    }
    if (std::fabs(g.Z2() * s) >= 1) DisegnaCerchioClippato(sx2, sy2, std::fabs(g.Z2() * s), 0, 0, client, pDC);
}

void CSegmento::DisegnaRiferimenti(CDC* pDC, const CScala& scala, bool etichette)
{
    if (!cancellato) CroceEstremi(pDC, scala, geometria, etichette);
}

void CSegmento::DisegnaDirezione(CDC* pDC, const CScala& scala, int lato, double t)
{
    CPuntoXYZ p, d;
    if (cancellato || !PuntoFreccia(*this, scala, t, p, d)) return;
    const GeometriaEnte& g = geometria;
    DisegnaFreccia(pDC, scala, d, std::atan2(g.y2 - g.y1, g.x2 - g.x1), lato, t, (g.flag & FLAG_AUSILIARIO) ? 2 : 1);
}

void CSegmento::DisegnaUtensile(CDC* pDC, const CScala& scala)
{
    if (cancellato || geometria.tipo == 0) return;
    const GeometriaEnte& g = geometria;
    const double theta = Direzione();
    const double sinistra = NormalizzaAngolo(theta + MEZZO_PI), destra = NormalizzaAngolo(theta - MEZZO_PI);
    CCerchio inizio(CPuntoXYZ(g.x1, g.y1, 0), Massimo(g.Z1(), 0.0002));
    CCerchio fine(CPuntoXYZ(g.x2, g.y2, 0), Massimo(g.Z2(), 0.0002));
    auto lato = [&](double angolo) {
        return CSegmento(&inizio, CPuntoXYZ(g.x1 + g.Z1() * std::cos(angolo), g.y1 + g.Z1() * std::sin(angolo), 0), &fine,
                         CPuntoXYZ(g.x2 + g.Z2() * std::cos(angolo), g.y2 + g.Z2() * std::sin(angolo), 0));
    };
    CSegmento sx = lato(sinistra), dx = lato(destra);
    // One tool circle inside the other has no common tangent: there is no outline to draw.
    if (sx.Tipo() != ENTE_SEGMENTO || dx.Tipo() != ENTE_SEGMENTO) return;
    const CRect* client = &scala.Client();
    for (const CSegmento* s : {&sx, &dx}) {
        double ax, ay, bx, by;
        scala.MondoASchermo(s->geometria.x1, s->geometria.y1, &ax, &ay);
        scala.MondoASchermo(s->geometria.x2, s->geometria.y2, &bx, &by);
        DisegnaLineaClippata(ax, ay, bx, by, client, pDC);
    }
    auto angolo = [](double cx, double cy, double x, double y) { return NormalizzaAngolo(std::atan2(y - cy, x - cx)); };
    double cx, cy;
    scala.MondoASchermo(g.x1, g.y1, &cx, &cy);
    DisegnaCerchioClippato(cx, cy, std::fabs(g.Z1()) * scala.Scala(),
                           angolo(g.x1, g.y1, sx.geometria.x1, sx.geometria.y1),
                           angolo(g.x1, g.y1, dx.geometria.x1, dx.geometria.y1), client, pDC);
    scala.MondoASchermo(g.x2, g.y2, &cx, &cy);
    DisegnaCerchioClippato(cx, cy, std::fabs(g.Z2()) * scala.Scala(),
                           angolo(g.x2, g.y2, dx.geometria.x2, dx.geometria.y2),
                           angolo(g.x2, g.y2, sx.geometria.x2, sx.geometria.y2), client, pDC);
}

void CArco::Disegna(CDC* pDC, const CScala& scala)
{
    if (DisegnaSePiccolo(pDC, scala)) return;
    const GeometriaEnte& g = geometria;
    PennaEnte penna(pDC, *this, scala);
    double cx, cy;
    const double s = scala.Scala();
    scala.MondoASchermo(g.xc, g.yc, &cx, &cy);
    DisegnaCerchioClippato(cx, cy, std::fabs(g.raggio) * s, g.angolo1, g.angolo2, &scala.Client(), pDC);
    if (g.flag & FLAG_FRECCIA) DisegnaDirezione(pDC, scala, 0, 0.5);
    if ((g.Z1() == 0 && g.Z2() == 0) || numeroLivello < 0) return;
    double D = std::fabs(2 * g.raggio * s), ampiezza = Ampiezza();
    double fine = g.angolo2 < g.angolo1 ? g.angolo2 + DUE_PI : g.angolo2;
    double h0 = g.raggio > 0 ? g.Z1() : g.Z2(), dh = (g.raggio > 0 ? g.Z2() : g.Z1()) - h0;
    if (ampiezza > 0 && D >= 1) {
        // Where the circles cannot reach the window the walk jumps ahead by the free distance:
        // at high zoom a large arc would otherwise cost a circle every few pixels on every repaint.
        const CRect* client = &scala.Client();
        double xa, ya, xb, yb;
        scala.SchermoAMondo(client->left, client->top, &xa, &ya);
        scala.SchermoAMondo(client->right, client->bottom, &xb, &yb);
        const double margine = Massimo(std::fabs(h0), std::fabs(h0 + dh)) + 4 / s;
        const double raggio = std::fabs(g.raggio);
        for (double theta = g.angolo1; theta < fine;) {
            const double wx = g.xc + raggio * std::cos(theta), wy = g.yc + raggio * std::sin(theta);
            const double fx = Massimo(Massimo(Minimo(xa, xb) - wx, wx - Massimo(xa, xb)), 0.0);
            const double fy = Massimo(Massimo(Minimo(ya, yb) - wy, wy - Massimo(ya, yb)), 0.0);
            const double libero = std::sqrt(fx * fx + fy * fy) - margine;
            // Jumps end a few pixels short of the window, where the ordinary walk takes over.
            if (libero > 3 / s) {
                const double salto = libero / raggio;
                if (!(salto > 0) || theta + salto == theta) break;
                theta += salto;
                continue;
            }
            double px, py;
            scala.MondoASchermo(wx, wy, &px, &py);
            double rho = std::fabs((h0 + (theta - g.angolo1) * dh / ampiezza) * s);
            DisegnaCerchioClippato(px, py, rho, 0, 0, &scala.Client(), pDC);
            if (rho > D) break;
            double passo = std::asin(Minimo(Massimo(rho, 3) / D, 1.0));
            // A step that no longer moves the angle would never end the walk.
            if (!(passo > 0) || theta + passo == theta) break;
            theta += passo;
        }
    }
    double rFine = std::fabs((h0 + dh) * s);
    if (rFine >= 1) {
        double px, py;
        scala.MondoASchermo(g.xc + std::fabs(g.raggio) * std::cos(fine), g.yc + std::fabs(g.raggio) * std::sin(fine),
                            &px, &py);
        DisegnaCerchioClippato(px, py, rFine, 0, 0, &scala.Client(), pDC);
    }
}

void CArco::DisegnaRiferimenti(CDC* pDC, const CScala& scala, bool etichette)
{
    if (!cancellato) CroceEstremi(pDC, scala, geometria, etichette);
}

void CArco::DisegnaDirezione(CDC* pDC, const CScala& scala, int lato, double t)
{
    CPuntoXYZ p, d;
    if (cancellato || !PuntoFreccia(*this, scala, t, p, d)) return;
    const GeometriaEnte& g = geometria;
    double a = std::atan2(p.y - g.yc, p.x - g.xc) + (g.raggio > 0 ? MEZZO_PI : -MEZZO_PI);
    DisegnaFreccia(pDC, scala, d, a, lato, t, (g.flag & FLAG_AUSILIARIO) ? 2 : 1);
}

void CCerchio::Disegna(CDC* pDC, const CScala& scala)
{
    if (DisegnaSePiccolo(pDC, scala)) return;
    const GeometriaEnte& g = geometria;
    double cx, cy;
    scala.MondoASchermo(g.xc, g.yc, &cx, &cy);
    double r = std::fabs(g.raggio) * scala.Scala();
    PennaEnte penna(pDC, stile, spessore * scala.FattorePenna(), colore);
    if (!DisegnaCerchioClippato(cx, cy, r, 0, 0, &scala.Client(), pDC)) return;
    if (Evidenziato() && !AnteprimaFileInCorso) {
        CPenna selezione(pDC, PENNA_SELEZIONE);
        DisegnaCerchioClippato(cx, cy, r, 0, 0, &scala.Client(), pDC);
    }
    if (g.flag & FLAG_FRECCIA) DisegnaDirezione(pDC, scala, 0, 0.5);
}

void CCerchio::DisegnaRiferimenti(CDC* pDC, const CScala& scala, bool etichette)
{
    if (cancellato || !etichette) return;
    CroceRiferimento(pDC, scala, geometria.xc, geometria.yc, true);
}

void CCerchio::DisegnaDirezione(CDC* pDC, const CScala& scala, int lato, double t)
{
    CPuntoXYZ p, d;
    if (cancellato || !PuntoFreccia(*this, scala, t, p, d)) return;
    double a = 0;
    AngoloTangente(t, a);
    DisegnaFreccia(pDC, scala, d, a, geometria.raggio < 0 ? -lato : lato, t,
                   (geometria.flag & FLAG_AUSILIARIO) ? 2 : 1);
}

namespace {
// The line drawn once more with the selection pen over a highlighted one.
void DisegnaLineaEnte(CEnte& e, CDC* pDC, const CScala& scala, double x1, double y1, double x2, double y2)
{
    CPenna penna(pDC, e.stile, e.spessore * scala.FattorePenna(), e.colore);
    if (!DisegnaLineaClippata(x1, y1, x2, y2, &scala.Client(), pDC)) return;
    if (e.Evidenziato() && !AnteprimaFileInCorso) {
        CPenna selezione(pDC, PENNA_SELEZIONE);
        DisegnaLineaClippata(x1, y1, x2, y2, &scala.Client(), pDC);
    }
}
} // namespace

void CRetta::Disegna(CDC* pDC, const CScala& scala)
{
    if (cancellato || geometria.tipo == 0) return;
    const GeometriaEnte& g = geometria;
    const CRect& c = scala.Client();
    double x1, y1, x2, y2;
    if (g.xc == 0) {
        double y;
        scala.MondoASchermoDaPunto(CPuntoXYZ(-g.raggio * g.yc, 0, 0), &x1, &y);
        x2 = x1;
        y1 = c.top;
        y2 = c.bottom;
    } else if (g.yc == 0) {
        double x;
        scala.MondoASchermoDaPunto(CPuntoXYZ(0, -g.raggio * g.xc, 0), &x, &y1);
        y2 = y1;
        x1 = c.left;
        x2 = c.right;
    } else if (std::fabs(g.yc) < std::sin(PI_GRECO / 4)) {
        double m = g.yc / g.xc, q = g.raggio * g.xc * (m * m + 1);
        double wx1, wx2, wy;
        scala.SchermoAMondoXY(c.left, c.top, &wx1, &wy);
        scala.SchermoAMondoXY(c.right, c.top, &wx2, &wy);
        scala.MondoASchermo(wx1, -wx1 * m - q, &x1, &y1);
        scala.MondoASchermo(wx2, -wx2 * m - q, &x2, &y2);
    } else {
        double m = g.xc / g.yc, q = g.raggio * g.yc * (m * m + 1);
        double wy1, wy2, wx;
        scala.SchermoAMondoXY(c.left, c.top, &wx, &wy1);
        scala.SchermoAMondoXY(c.left, c.bottom, &wx, &wy2);
        scala.MondoASchermo(-wy1 * m - q, wy1, &x1, &y1);
        scala.MondoASchermo(-wy2 * m - q, wy2, &x2, &y2);
    }
    DisegnaLineaEnte(*this, pDC, scala, x1, y1, x2, y2);
}

void CSemiRetta::Disegna(CDC* pDC, const CScala& scala)
{
    if (cancellato || geometria.tipo == 0) return;
    double x1, y1, x2, y2;
    scala.MondoASchermo(geometria.x1, geometria.y1, &x1, &y1);
    scala.MondoASchermo(geometria.x2, geometria.y2, &x2, &y2);
    DisegnaLineaEnte(*this, pDC, scala, x1, y1, x2, y2);
}

void CSemiRetta::DisegnaRiferimenti(CDC* pDC, const CScala& scala, bool etichette)
{
    if (cancellato) return;
    CPuntoXYZ p = scala.MondoASchermoInPunto(geometria.x1, geometria.y1);
    if (!DentroClient(scala.Client(), p.x, p.y)) return;
    int x = static_cast<int>(p.x), y = static_cast<int>(p.y), m = scala.Marcatore();
    pDC->MoveTo(x, y - m - 1);
    pDC->LineTo(x, y + m);
    pDC->MoveTo(x - m - 1, y);
    pDC->LineTo(x + m, y);
    if (etichette) DisegnaCoordinate(pDC, Arrotonda(p.x), Arrotonda(p.y + m), geometria.x1, geometria.y1);
}

namespace {

// Fonts of the texts lent from a per-thread cache by height, style and face: a drawing of many
// texts makes no font per text. nullptr past the bound (the caller makes its own).
HFONT FontTestoPrestato(int p, int stileFont, const char* faccia)
{
    constexpr size_t FONT_IN_CACHE = 4096;
    // Each font with the count of deletions at which it was last seen alive: while that count
    // stays, it needs no check.
    struct FontPrestato
    {
        HFONT font = nullptr;
        unsigned long long eliminazioni = 0;
    };
    thread_local std::unordered_map<std::string, FontPrestato> cache;
    // The last fonts lent, looked at before the map: a drawing's texts use a handful in turn.
    struct FontRecenteTesto
    {
        LONG altezza = 0;
        char stile = -1;
        char faccia[LF_FACESIZE] = {}; // as the LOGFONT holds it
        FontPrestato* voce = nullptr;  // node of the map: stays where it is (the map is never cleared)
    };
    constexpr int RECENTI_TESTO = 8;
    thread_local FontRecenteTesto recenti[RECENTI_TESTO];
    thread_local int prossimoRecente = 0;
    const char stile = static_cast<char>(stileFont & 7);
    const unsigned long long eliminazioni = ContaEliminazioni();
    for (FontRecenteTesto& r : recenti)
        // Equal to the first LF_FACESIZE - 1 characters: the face the LOGFONT would hold.
        if (r.voce && r.altezza == p && r.stile == stile && r.faccia[0] == faccia[0] &&
            std::strncmp(r.faccia, faccia, LF_FACESIZE - 1) == 0 && r.voce->eliminazioni == eliminazioni)
            return r.voce->font;
    const LOGFONT lf = FontDiTesto(p, stileFont, faccia);
    thread_local std::string chiave;
    chiave.assign(reinterpret_cast<const char*>(&lf.lfHeight), sizeof lf.lfHeight);
    chiave.push_back(stile);
    chiave.append(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    auto ricorda = [&](FontPrestato& f) {
        FontRecenteTesto& r = recenti[prossimoRecente];
        prossimoRecente = (prossimoRecente + 1) % RECENTI_TESTO;
        r.altezza = lf.lfHeight;
        r.stile = stile;
        std::memcpy(r.faccia, lf.lfFaceName, LF_FACESIZE);
        r.voce = &f;
    };
    const auto it = cache.find(chiave);
    if (it != cache.end()) {
        FontPrestato& f = it->second;
        ricorda(f);
        if (f.eliminazioni == eliminazioni) return f.font;
        // Lent fonts are permanent; one that is gone all the same is made again.
        if (::GetObjectType(f.font) != OBJ_FONT) {
            f.font = ::CreateFontIndirect(&lf);
            RendiPermanente(f.font);
        }
        f.eliminazioni = eliminazioni;
        return f.font;
    }
    if (cache.size() >= FONT_IN_CACHE) return nullptr;
    HFONT f = ::CreateFontIndirect(&lf);
    if (f) {
        RendiPermanente(f);
        ricorda(cache.emplace(chiave, FontPrestato{f, eliminazioni}).first->second);
    }
    return f;
}
} // namespace

void CTesto::Disegna(CDC* pDC, const CScala& scala)
{
    if (cancellato || geometria.tipo == 0) return;
    int p = Arrotonda(altezza * scala.Scala());
    if (p < 1) return;
    const CQuadrotto& v = scala.AreaVisibile();
    if (!v.Vuoto() && (ingombro.xmax < v.xmin || ingombro.xmin > v.xmax || ingombro.ymax < v.ymin ||
                       ingombro.ymin > v.ymax))
        return;
    // Below three pixels the text is only its box: no font is made for it.
    if (p < 3) {
        ingombro.DisegnaColore(pDC, scala, colore);
        return;
    }
    HFONT prestato = FontTestoPrestato(p, stileFont, nomeFont.GetString());
    CFont font;
    if (!prestato) {
        const LOGFONT lf = FontDiTesto(p, stileFont, nomeFont.GetString());
        font.CreateFontIndirect(&lf);
    }
    HGDIOBJ vecchioFont = pDC->SelectObject(prestato ? static_cast<HGDIOBJ>(prestato) : font.m_hObject);
    COLORREF vecchioColore = pDC->SetTextColor(colore);
    UINT vecchioAllineamento = pDC->SetTextAlign(static_cast<UINT>(allineamento));
    CPuntoXYZ d = scala.MondoASchermoInPunto(geometria.xc, geometria.yc);
    pDC->TextOut(Arrotonda(d.x), Arrotonda(d.y), testo);
    if (Evidenziato() && !AnteprimaFileInCorso) {
        CPenna selezione(pDC, PENNA_SELEZIONE);
        ingombro.Disegna(pDC, scala);
    }
    pDC->SetTextAlign(vecchioAllineamento);
    pDC->SetTextColor(vecchioColore);
    pDC->SelectObject(vecchioFont);
}

void CTesto::DisegnaRiferimenti(CDC* pDC, const CScala& scala, bool)
{
    if (cancellato) return;
    CroceRiferimento(pDC, scala, geometria.xc, geometria.yc, false);
}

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
