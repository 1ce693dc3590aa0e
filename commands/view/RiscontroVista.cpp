// The feedback the command engine draws on the view's window: exclusive-or shapes, inverted
// entities and labels.
#include "commands/view/CVantrelView.h"

#include <cmath>
#include <utility>

#include "commands/CGestoreComandi.h"
#include "blocks/CBlocco.h"
#include "commands/view/LogicaVista.h"
#include "document/ImmagineSfondo.h"
#include "geometry/FormatoNumeri.h"
#include "ui/finestre/EtichettaForma.h"
#include "entities/CPunto.h"
#include "entities/ImpostazioniEnti.h"
#include "geometry/CPenna.h"
#include "geometry/DisegnoClippato.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/Testi.h"
#include "geometry/Trasformazione.h"
#include "integration/Sfondo.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/SostitutoNero.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"
#include "text/entity/CTestoDWG.h"

namespace {

// XOR with 128 flips the top bit of each colour channel, so black becomes 128 and 128 goes back to
// black: drawing the same shape twice restores the pixels.
constexpr COLORREF GRIGIO_XOR = RGB(128, 128, 128);

// A block's insertion point; false for any other entity.
bool InserimentoBlocco(CEnte* ente, CPuntoXYZ* punto)
{
    // The point is meaningful only when this returns true; the null test comes first, so callers
    // may pass no entity.
    return ente && ente->Tipo() == ENTE_BLOCCO && ente->PuntoIniziale(*punto);
}

} // namespace

// ---------------------------------------------------------------- feedback

template <class F> void CVantrelView::SullaFinestra(int rop, F disegna)
{
    // Every window drawing below goes through here. Without a window the callback is not run at
    // all. OnPrepareDC comes before the drawing so the DC is set up as for a normal repaint, and
    // the earlier raster mode is put back before the DC is released.
    if (!GetSafeHwnd()) return;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    const int precedente = dc.SetROP2(rop);
    disegna(dc);
    dc.SetROP2(precedente);
}

// Nothing records what was drawn: to erase the line, call again with the same points, width and
// scale. A width of 0 or less becomes 1.
void CVantrelView::DisegnaLineaXor(CPuntoXYZ da, CPuntoXYZ a, int larghezza)
{
    SullaFinestra(R2_XORPEN, [&](CDC& dc) {
        CPenna penna(&dc, 0, std::max(1, larghezza), GRIGIO_XOR);
        double x1, y1, x2, y2;
        m_Scala.MondoASchermo(da.x, da.y, &x1, &y1);
        m_Scala.MondoASchermo(a.x, a.y, &x2, &y2);
        const CRect r = m_Scala.Client();
        DisegnaLineaClippata(x1, y1, x2, y2, &r, &dc);
    });
}

// Shaft and head form one reversible shape, so the same call erases both.
void CVantrelView::DisegnaFrecciaXor(CPuntoXYZ da, CPuntoXYZ a)
{
    SullaFinestra(R2_XORPEN, [&](CDC& dc) {
        CPenna penna(&dc, 0, 1, GRIGIO_XOR);
        double x1, y1, x2, y2;
        m_Scala.MondoASchermo(da.x, da.y, &x1, &y1);
        m_Scala.MondoASchermo(a.x, a.y, &x2, &y2);
        const CRect r = m_Scala.Client();
        DisegnaLineaClippata(x1, y1, x2, y2, &r, &dc);
        // Two barbs at the head, each drawn once so the XOR stays reversible.
        const double angolo = std::atan2(y2 - y1, x2 - x1), lato = 6;
        // The barbs are worked out in pixels, so the head keeps its size at any zoom. Each points
        // back along the shaft, turned by 0.5 radians to one side: for an arrow ending at (100, 0)
        // from the left they end near (94.7, 2.9) and (94.7, -2.9).
        for (double s : {-1.0, 1.0}) {
            const double b = angolo + 3.14159265358979 + s * 0.5;
            DisegnaLineaClippata(x2, y2, x2 + lato * std::cos(b), y2 + lato * std::sin(b), &r, &dc);
        }
    });
}

// The arms come from Marcatore() and are added after the conversion to screen, so they are pixels
// and do not grow with the zoom. EvidenziaEnte and EvidenziaEnteSpesso use this to mark a block's
// insertion point.
void CVantrelView::DisegnaCroce(CPuntoXYZ punto)
{
    SullaFinestra(R2_XORPEN, [&](CDC& dc) {
        CPenna penna(&dc, 0, 1, GRIGIO_XOR);
        double x, y;
        m_Scala.MondoASchermo(punto.x, punto.y, &x, &y);
        const int m = m_Scala.Marcatore();
        const CRect r = m_Scala.Client();
        DisegnaLineaClippata(x - m, y, x + m, y, &r, &dc);
        // The vertical stroke skips the centre pixel the horizontal one already inverted.
        DisegnaLineaClippata(x, y - m, x, y, &r, &dc);
        DisegnaLineaClippata(x, y + 1, x, y + m, &r, &dc);
    });
}

void CVantrelView::DisegnaCerchioXor(CPuntoXYZ centro, double raggio)
{
    SullaFinestra(R2_XORPEN, [&](CDC& dc) {
        CPenna penna(&dc, 0, 1, GRIGIO_XOR);
        double x, y;
        m_Scala.MondoASchermo(centro.x, centro.y, &x, &y);
        const CRect r = m_Scala.Client();
        // The radius is in world units and Scala() is pixels per unit: radius 5 at scale 4 draws
        // 20 pixels.
        DisegnaCerchioClippato(x, y, raggio * m_Scala.Scala(), 0, 0, &r, &dc);
    });
}

// The corners may come in any order. The inflation is in pixels, applied after the conversion to
// screen.
void CVantrelView::DisegnaRettangoloXor(CPuntoXYZ a, CPuntoXYZ b, int gonfia, int stile)
{
    SullaFinestra(R2_XORPEN, [&](CDC& dc) {
        CPen penna(stile, 1, GRIGIO_XOR);
        CPen* precedente = dc.SelectObject(&penna);
        CGdiObject* pennello = dc.SelectStockObject(NULL_BRUSH);
        // With a dashed style the gaps are filled with the background colour; black under XOR
        // leaves those pixels unchanged, so only the dashes show.
        const COLORREF fondo = dc.SetBkColor(RGB(0, 0, 0));
        int x1, y1, x2, y2;
        m_Scala.MondoASchermoIntero(std::min(a.x, b.x), std::max(a.y, b.y), &x1, &y1);
        m_Scala.MondoASchermoIntero(std::max(a.x, b.x), std::min(a.y, b.y), &x2, &y2);
        CRect r(x1, y1, x2, y2);
        // Normalised before inflating, because inflating a rectangle with swapped sides would
        // shrink it.
        r.NormalizeRect();
        r.InflateRect(gonfia, gonfia);
        dc.Rectangle(&r);
        dc.SetBkColor(fondo);
        dc.SelectObject(pennello);
        dc.SelectObject(precedente);
    });
}

// A label of the stroke font, about ETICHETTA_PIXEL high at any zoom, its lower left corner at the
// point, each stroke inverted (drawn again, it goes).
void CVantrelView::DisegnaTestoXor(const char* testo, CPuntoXYZ punto)
{
    constexpr double ETICHETTA_PIXEL = 30;
    // The scale is a divisor further down, so it must be positive; the negated test also stops a
    // NaN.
    if (!testo || !*testo || !GetSafeHwnd() || !(m_Scala.Scala() > 0)) return;
    CArrayEnti tratti;
    TrattiEtichetta(testo, tratti);
    CQuadrotto ingombro;
    bool primo = true;
    for (INT_PTR i = 0; i < tratti.GetSize(); ++i) {
        const CQuadrotto& q = tratti[i]->ingombro;
        // The first stroke's box starts the union, so the result does not depend on what a default
        // box holds. If there are no strokes, primo stays true and nothing is drawn.
        if (primo) ingombro = q;
        else ingombro.Unisci(q);
        primo = false;
    }
    if (!primo) {
        Trasformazione t;
        InizializzaTrasformazione(&t);
        ImpostaPernoTrasformazione(&t, ingombro.xmin, ingombro.ymin);
        ImpostaDestinazioneTrasformazione(&t, punto.x, punto.y);
        // Pixels divided by pixels per unit gives the world scale that cancels the zoom: at scale
        // 2 the factor is 15, and a stroke one unit long covers 30 pixels. The pivot is the box's
        // lower left corner, which the transformation carries to the requested point.
        const double scala = ETICHETTA_PIXEL / m_Scala.Scala();
        ImpostaScalaTrasformazione(&t, scala, scala);
        for (INT_PTR i = 0; i < tratti.GetSize(); ++i) tratti[i]->Trasforma(t);
        // Each stroke as the one-pixel line of the other feedback, whatever the entity's own pen.
        SullaFinestra(R2_NOT, [&](CDC& dc) {
            CPenna penna(&dc, 0, 1, GRIGIO_XOR);
            const CRect r = m_Scala.Client();
            for (INT_PTR i = 0; i < tratti.GetSize(); ++i) {
                const GeometriaEnte& g = tratti[i]->geometria;
                if (tratti[i]->Tipo() != ENTE_SEGMENTO) continue;
                double x1, y1, x2, y2;
                m_Scala.MondoASchermo(g.x1, g.y1, &x1, &y1);
                m_Scala.MondoASchermo(g.x2, g.y2, &x2, &y2);
                DisegnaLineaClippata(x1, y1, x2, y2, &r, &dc);
            }
        });
    }
    // The strokes belong to this function and are in no document, so they are deleted here,
    // including when nothing was drawn.
    for (INT_PTR i = 0; i < tratti.GetSize(); ++i) delete tratti[i];
}

// Inverts the pixels, so a second call with the same entity and mode removes the highlight. Modes
// 1 and 2 add a direction mark, and both calls must agree on the mode or the mark stays behind. A
// block also gets its symbol, if that service is set, and a cross.
void CVantrelView::EvidenziaEnte(CEnte* ente, int modo)
{
    if (!ente) return;
    SullaFinestra(R2_NOT, [&](CDC& dc) {
        ente->Disegna(&dc, m_Scala);
        if (ente->Tipo() == ENTE_BLOCCO && ServiziDellaVista().disegnaSimboloBlocco)
            ServiziDellaVista().disegnaSimboloBlocco(ente, &dc, m_Scala);
        if (modo == 1 || modo == 2) ente->DisegnaDirezione(&dc, m_Scala, modo == 1 ? 1 : 0, 0.5);
    });
    // Outside the callback because DisegnaCroce opens its own DC and uses XOR, not inversion.
    if (CPuntoXYZ p; InserimentoBlocco(ente, &p)) DisegnaCroce(p);
}

void CVantrelView::EvidenziaEnteSpesso(CEnte* ente, int modo)
{
    if (!ente) return;
    SullaFinestra(R2_NOT, [&](CDC& dc) {
        const int spessore = ente->Spessore();
        // The thickness is changed on the entity itself just for this drawing. It must be restored
        // before leaving, or the document's entity would keep thickness 2.
        ente->ImpostaSpessore(2);
        ente->Disegna(&dc, m_Scala);
        ente->ImpostaSpessore(spessore);
        if (modo == 1 || modo == 2) ente->DisegnaDirezione(&dc, m_Scala, modo == 1 ? 1 : 0, 0.5);
    });
    if (CPuntoXYZ p; InserimentoBlocco(ente, &p)) DisegnaCroce(p);
}

void CVantrelView::DisegnaEnteConDirezione(CEnte* ente, int modo)
{
    if (!ente) return;
    // Draws with the plain copy mode, so unlike the highlights a second call does not erase it;
    // the view has to be repainted. Mode 0 draws no direction, mode 2 is passed on as 0 and other
    // values go through unchanged.
    SullaFinestra(R2_COPYPEN, [&](CDC& dc) {
        ente->Disegna(&dc, m_Scala);
        if (modo == 2) ente->DisegnaDirezione(&dc, m_Scala, 0, 0.5);
        else if (modo) ente->DisegnaDirezione(&dc, m_Scala, modo, 0.5);
    });
}

void CVantrelView::DisegnaDiscoInverso(CPuntoXYZ centro, double raggio)
{
    SullaFinestra(R2_NOT, [&](CDC& dc) {
        // Without a pen only the interior is inverted, with no separate outline. The brush must be
        // a solid one, but its colour does not matter, since R2_NOT ignores it.
        CGdiObject* penna = dc.SelectStockObject(NULL_PEN);
        CGdiObject* pennello = dc.SelectStockObject(WHITE_BRUSH);
        int x, y;
        m_Scala.MondoASchermoIntero(centro.x, centro.y, &x, &y);
        const int r = static_cast<int>(std::lround(raggio * m_Scala.Scala()));
        dc.Ellipse(x - r, y - r, x + r, y + r);
        dc.SelectObject(pennello);
        dc.SelectObject(penna);
    });
}

void CVantrelView::EvidenziaRiferimentiNelBuffer(CEnte* ente)
{
    // The inversion goes into the back buffer and not straight to the window, so it remains there
    // until the same call undoes it or the buffer is redrawn. The raster mode is restored before
    // CopiaBuffer, since the buffer's DC outlives this call.
    if (!ente || !m_DCBuffer.GetSafeHdc()) return;
    const int rop = m_DCBuffer.SetROP2(R2_NOT);
    ente->DisegnaRiferimenti(&m_DCBuffer, m_Scala, false);
    m_DCBuffer.SetROP2(rop);
    CopiaBuffer();
}

// The mode is ignored: only the entity's own shape is inverted, with no direction mark or cross.
// The fillet question's preview reaches the view through this method.
void CVantrelView::DisegnaEnteInverso(CEnte* ente, int)
{
    if (!ente) return;
    SullaFinestra(R2_NOT, [&](CDC& dc) { ente->Disegna(&dc, m_Scala); });
}

namespace {
// A label centred at a client point: the text colour on its contrast, an outlined rectangle.
void EtichettaSulDC(CDC& dc, int x, int y, const CString& testo, COLORREF colore)
{
    CFont font;
    font.CreateFont(10, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    CFont* prima = dc.SelectObject(&font);
    const UINT allinea = dc.SetTextAlign(TA_CENTER);
    const COLORREF testoPrima = dc.SetTextColor(colore);
    const COLORREF fondoPrima = dc.SetBkColor(ColoreContrasto(colore));
    ScriviEtichettaForma(&dc, x, y, testo, 255, 3);
    dc.SetBkColor(fondoPrima);
    dc.SetTextColor(testoPrima);
    dc.SetTextAlign(allinea);
    // The font is a local object, so the previous one must be selected back before it is destroyed
    // on return.
    dc.SelectObject(prima);
}
} // namespace

// Measures in the plane only, ignoring z: from (0, 0) to (3, 4) it returns 5. The formatted number
// replaces the clipboard's content even when there is no window to draw on.
double CVantrelView::MostraDistanza(CPuntoXYZ a, CPuntoXYZ b)
{
    const double d = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
    const CString testo = FormattaNumero(d, true);
    CopiaNegliAppunti(testo);
    SullaFinestra(R2_XORPEN, [&](CDC& dc) {
        CPenna penna(&dc, 0, 1, GRIGIO_XOR);
        const CRect r = m_Scala.Client();
        const int m = m_Scala.Marcatore();
        double xa, ya, xb, yb;
        m_Scala.MondoASchermo(a.x, a.y, &xa, &ya);
        m_Scala.MondoASchermo(b.x, b.y, &xb, &yb);
        for (const auto& [x, y] : {std::pair{xa, ya}, std::pair{xb, yb}}) {
            DisegnaLineaClippata(x - m, y, x + m, y, &r, &dc);
            DisegnaLineaClippata(x, y - m, x, y + m, &r, &dc);
        }
        DisegnaLineaClippata(xa, ya, xb, yb, &r, &dc);
    });
    // The label needs real colours, so it gets its own DC outside the XOR pass. It sits halfway
    // between the two points on screen, in the document's main colour, or white without a
    // document.
    if (GetSafeHwnd()) {
        CClientDC dc(this);
        OnPrepareDC(&dc);
        int xa, ya, xb, yb;
        m_Scala.MondoASchermoIntero(a.x, a.y, &xa, &ya);
        m_Scala.MondoASchermoIntero(b.x, b.y, &xb, &yb);
        EtichettaSulDC(dc, (xa + xb) / 2, (ya + yb) / 2, testo, GetDocument() ? GetDocument()->coloriSfondo.principale : 0xFFFFFF);
    }
    return d;
}

void CVantrelView::EtichettaPunto(CPuntoXYZ punto, const char* testo, int dx, int dy)
{
    if (!GetSafeHwnd()) return;
    int x, y;
    m_Scala.MondoASchermoIntero(punto.x, punto.y, &x, &y);
    CClientDC dc(this);
    OnPrepareDC(&dc);
    // The offsets are added after the conversion to screen, so they are pixels and keep the label
    // at the same distance from its point at any zoom.
    EtichettaSulDC(dc, x + dx, y + dy, CString(testo), GetDocument() ? GetDocument()->coloriSfondo.principale : 0xFFFFFF);
}

void CVantrelView::ScriviEtichetta(CPuntoXYZ punto, const char* testo, int scostamento)
{
    // One value serves both axes, which moves the label diagonally away from the point.
    EtichettaPunto(punto, testo, scostamento, scostamento);
}
