// Drawing of the point entity: plain points, markers and the display modes other subsystems set.
#include <cmath>
#include <cstdint>

#include "entities/CPunto.h"
#include "entities/ImpostazioniEnti.h"
#include "entities/detail/Disegno.h"
#include "geometry/CPenna.h"
#include "geometry/CScala.h"
#include "geometry/DisegnoClippato.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/Frecce.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"

using disegno::DentroClient;
using disegno::Piu;

namespace {

// Program attributes of the directed modes.
constexpr int ATTRIBUTO_NUMERO_PUNTO = -94;
// Consulted only when the first attribute is absent or negative. Either one holding zero or more
// switches the point to the numbered drawing.
constexpr int ATTRIBUTO_NUMERO_PASSO = -29;
constexpr int ATTRIBUTO_STOP = -34;

// Text alignment, colour, font and (on paper) a transparent background, put back when it goes.
class StatoTesto
{
public:
    // Each setter returns the value it replaces, and that is what the destructor puts back. The DC
    // and the font must outlive this object, so a local CFont has to be declared before it:
    // destruction then deselects the font before deleting it.
    StatoTesto(CDC* dc, UINT allineamento, COLORREF colore, CFont* font) : m_dc(dc)
    {
        m_allineamento = dc->SetTextAlign(allineamento);
        m_colore = dc->SetTextColor(colore);
        // Zero in m_modoSfondo means the mode was not touched, since no GDI background mode has
        // that value. On screen the DC keeps its own mode.
        if (dc->IsPrinting()) m_modoSfondo = dc->SetBkMode(TRANSPARENT);
        if (font) m_font = dc->SelectObject(font);
    }
    ~StatoTesto()
    {
        if (m_font) m_dc->SelectObject(m_font);
        if (m_modoSfondo) m_dc->SetBkMode(m_modoSfondo);
        m_dc->SetTextColor(m_colore);
        m_dc->SetTextAlign(m_allineamento);
    }
    // A copy would restore the DC a second time, possibly after other code had changed it.
    StatoTesto(const StatoTesto&) = delete;
    StatoTesto& operator=(const StatoTesto&) = delete;

private:
    CDC* m_dc;
    UINT m_allineamento = 0;
    COLORREF m_colore = 0;
    int m_modoSfondo = 0;
    CFont* m_font = nullptr;
};

// The label font turned by the escapement (tenths of a degree).
void CreaFontEtichetteInclinato(CFont& font, int inclinazione)
{
    const ImpostazioniEnti& imp = Impostazioni();
    LOGFONT lf{};
    if (!imp.fontEtichette || !imp.fontEtichette->GetLogFont(&lf)) {
        // Cleared again because a failed GetLogFont may have left the structure partly filled. The
        // fallback builds the font from the configured height and face name.
        lf = LOGFONT{};
        lf.lfHeight = imp.dimensioneFont;
        lf.lfWeight = 400;
        lf.lfCharSet = DEFAULT_CHARSET;
        CopiaTestoLimitato(lf.lfFaceName, imp.nomeFont, LF_FACESIZE);
    }
    // GDI's default graphics mode expects both angles to agree. 900 gives text that reads upwards.
    lf.lfEscapement = lf.lfOrientation = inclinazione;
    font.CreateFontIndirect(&lf);
}

// A device point moved by d along the angle (device y downwards).
void Sposta(double& x, double& y, double d, double angolo)
{
    x += d * std::cos(angolo);
    y -= d * std::sin(angolo);
}

// The coordinates come by value, so the caller's unrounded position stays usable for the next
// offset. From (100, 100), a distance of 10 at a quarter turn gives (100, 90).
POINT Spostato(double x, double y, double d, double angolo)
{
    Sposta(x, y, d, angolo);
    return POINT{Arrotonda(x), Arrotonda(y)};
}

// The direction of a label along a, turned so that the text stays upright.
double AngoloDiritto(double a)
{
    // The test uses the normalised angle but the result is built from the original, so it may
    // exceed a full turn. 170 degrees becomes 350, a slight downward slope; exactly 90 is kept and
    // exactly 270 is turned.
    double n = NormalizzaAngolo(a);
    return n > MEZZO_PI && n <= 3 * MEZZO_PI ? a + PI_GRECO : a;
}

int InclinazioneFont(double b)
{
    // Rounding happens before the change to tenths, so labels turn in whole degrees: 30.4 degrees
    // gives 300, not 304. Normalising here absorbs the extra half turn AngoloDiritto may add.
    return Arrotonda(NormalizzaAngolo(b) * 180 / PI_GRECO) * 10;
}

// Width and height labels, then the four sides; drawn wherever the point itself lies.
void DisegnaRettangoloMisurato(CPunto& p, CDC* pDC, const CScala& scala, int modo, int h)
{
    const GeometriaEnte& g = p.geometria;
    const ImpostazioniEnti& imp = Impostazioni();
    // The values ending in 0 keep the true projected corners, used to decide on the labels and to
    // centre them. The second set may be widened below and is used for the sides.
    double ax0, ay0, bx0, by0;
    scala.MondoASchermo(g.x1, g.y1, &ax0, &ay0);
    scala.MondoASchermo(g.x2, g.y2, &bx0, &by0);
    double ax = ax0, ay = ay0, bx = bx0, by = by0;
    // Keeps a thin rectangle visible. With h 5 and the first corner 4 pixels left of the second,
    // the drawn width becomes 14. In y the first corner moves down and the second up, as device y
    // grows downwards.
    if (std::fabs(ax - bx) < 2 * h) {
        ax -= h;
        bx += h;
    }
    if (std::fabs(ay - by) < 2 * h) {
        ay += h;
        by -= h;
    }
    const UINT allineamento = (modo == 9 ? TA_BOTTOM : TA_TOP) | TA_CENTER;
    // The threshold looks at the true width, so a rectangle widened only for visibility gets no
    // label. The printed figure is the world difference, not the pixel width.
    if (std::fabs(ax0 - bx0) > 16) {
        StatoTesto stato(pDC, allineamento, imp.verifiche.colore1, imp.fontEtichette);
        CString testo = CString(p.etichetta) + " " + FormattaNumero(g.x2 - g.x1, true);
        pDC->TextOut(Arrotonda((ax0 + bx0) / 2), Arrotonda(by), testo);
    }
    if (std::fabs(ay0 - by0) > 16) {
        CFont verticale;
        CreaFontEtichetteInclinato(verticale, 900);
        StatoTesto stato(pDC, allineamento, imp.verifiche.colore1, &verticale);
        CString testo = CString(p.etichetta) + " " + FormattaNumero(g.y2 - g.y1, true);
        pDC->TextOut(Arrotonda(ax), Arrotonda((ay0 + by0) / 2), testo);
    }
    const CRect* client = &scala.Client();
    DisegnaLineaClippata(ax, ay, ax, by, client, pDC);
    DisegnaLineaClippata(bx, ay, bx, by, client, pDC);
    DisegnaLineaClippata(ax, ay, bx, ay, client, pDC);
    DisegnaLineaClippata(ax, by, bx, by, client, pDC);
}

// The integer part of the chevron factor as a signed 16-bit count; 0 for values no count can hold.
int ContaFrecce(double f)
{
    double t = std::trunc(f);
    // Written as a negated comparison so that NaN also ends here. It must precede the cast,
    // because converting an out-of-range double to an integer is undefined.
    if (!(std::fabs(t) < 2147483648.0)) return 0;
    // Narrowing keeps the low 16 bits with their sign: 65537.5 gives 1, 40000 gives -25536, and
    // -1.9 gives -1.
    return static_cast<std::int16_t>(static_cast<std::int32_t>(t));
}

// Modes 5 and 10: arrowheads, or the numbered arrow with its number; mode 10 adds the value label.
void DisegnaPuntoOrientato(CPunto& p, CDC* pDC, int modo, int px, int py, int h)
{
    const GeometriaEnte& g = p.geometria;
    const ImpostazioniEnti& imp = Impostazioni();
    const COLORREF colore1 = imp.verifiche.colore1;
    const double a = g.angolo1;
    const bool stampa = pDC->IsPrinting() != FALSE;
    int valore = 0;
    // The value read here only selects the branch; the number printed later comes from g.raggio.
    bool numerato = (p.LeggiAttributoIntero(ATTRIBUTO_NUMERO_PUNTO, valore) >= 0 && valore >= 0) ||
                    (p.LeggiAttributoIntero(ATTRIBUTO_NUMERO_PASSO, valore) >= 0 && valore >= 0);
    if (!numerato) {
        DisegnaPuntaFreccia(pDC, px, py, a, 2 * h, colore1, imp.verifiche.colore2, 1);
        // Any bit set in the low 16 adds a second head facing the opposite way.
        if (p.parolaPunto & 0xFFFF)
            DisegnaPuntaFreccia(pDC, px, py, a + PI_GRECO, 2 * h, colore1, imp.verifiche.colore2, 1);
    } else {
        // The reference is a handle: an entity deleted since gives nothing.
        int riferimento = 0;
        CEnte* altro = p.LeggiAttributoIntero(ATTRIBUTO_RIFERIMENTO_ENTE, riferimento) >= 0
                           ? EnteDaRiferimento(riferimento)
                           : nullptr;
        const bool inverti = altro && altro->Evidenziato() && !AnteprimaFileInCorso;
        // R2_NOT inverts the pixels under pens and filled shapes and ignores their colour. It does
        // not affect text, which is why the label below takes the selection colour instead.
        const int rop = inverti ? pDC->SetROP2(R2_NOT) : 0;
        // With h 6 and font size 24, M is 12 and N is 4. The tip then lies 6 pixels ahead of the
        // point and the base 6 behind it, 8 pixels wide, so the triangle is centred on the point.
        const int M = static_cast<int>(h * imp.dimensioneFont / 12.0), N = M / 3;
        if (modo == 5) {
            double tx = px, ty = py;
            Sposta(tx, ty, M / 2, a);
            double bx = tx, by = ty;
            Sposta(bx, by, M, a + PI_GRECO);
            POINT triangolo[3] = {{Arrotonda(tx), Arrotonda(ty)}, Spostato(bx, by, N, a + MEZZO_PI),
                                  Spostato(bx, by, N, a - MEZZO_PI)};
            CPen penna(PS_SOLID, 1, colore1);
            CBrush pennello(colore1);
            CPen* vecchiaPenna = pDC->SelectObject(&penna);
            CBrush* vecchioPennello = pDC->SelectObject(&pennello);
            pDC->Polygon(triangolo, 3);
            // The old objects go back before the local pen and brush are destroyed, since GDI
            // objects must not be deleted while selected.
            pDC->SelectObject(vecchioPennello);
            pDC->SelectObject(vecchiaPenna);
            // k is a signed scale, not a number of chevrons: three are drawn whenever it is not
            // zero. A factor such as 0.5 truncates to 0 and draws none.
            const int k = ContaFrecce(g.angolo2);
            if (g.angolo2 != 0 && k != 0) {
                CPen spessa(PS_SOLID, 2, colore1);
                CPen* vecchia = pDC->SelectObject(&spessa);
                const int u = M / 4;
                double cx = px, cy = py;
                // With M 12 and u 3, k 1 puts the tips 9, 12 and 15 pixels ahead with arms of 3,
                // while k 2 gives 18, 24 and 30 with arms of 6. A negative k makes every distance
                // negative, so the chevrons lie behind the point and face backwards.
                Sposta(cx, cy, k * (M / 2 + u), a);
                for (int i = 0; i < 3; ++i, Sposta(cx, cy, k * u, a)) {
                    POINT freccia[3] = {Spostato(cx, cy, k * u, a + 3 * PI_GRECO / 4), {Arrotonda(cx), Arrotonda(cy)},
                                        Spostato(cx, cy, k * u, a - 3 * PI_GRECO / 4)};
                    pDC->Polyline(freccia, 3);
                }
                pDC->SelectObject(vecchia);
            }
        }
        const double b = AngoloDiritto(a);
        CFont font;
        CreaFontEtichetteInclinato(font, InclinazioneFont(b));
        // White on paper would not show.
        COLORREF colore = inverti ? imp.selezione.colore1 : (stampa && colore1 == RGB(255, 255, 255) ? 0 : colore1);
        {
            StatoTesto stato(pDC, TA_BASELINE | TA_CENTER, colore, &font);
            int stop = 0;
            CString testo;
            testo.Format("%d%s", static_cast<int>(g.raggio),
                         p.LeggiAttributoIntero(ATTRIBUTO_STOP, stop) >= 0 && stop == 1 ? " STOP" : "");
            // Each unit of marca lifts the label by four fifths of the font size. With N 4, size
            // 20 and marca 2 the distance is 8 + 32 = 40 pixels, measured at right angles to the
            // upright text direction.
            double d = 2 * N + (4 * imp.dimensioneFont / 5) * static_cast<double>(p.marca);
            POINT q = Spostato(px, py, d, b + MEZZO_PI);
            pDC->TextOut(q.x, q.y, testo);
        }
        if (inverti) pDC->SetROP2(rop);
    }
    // Runs after either branch above, so it sets up its own font and text state. A length of
    // practically zero gets no label.
    if (modo == 10 && std::fabs(g.lunghezza) > 1e-9) {
        const double b = AngoloDiritto(a);
        CFont font;
        CreaFontEtichetteInclinato(font, InclinazioneFont(b));
        StatoTesto stato(pDC, TA_BASELINE | TA_CENTER, colore1, &font);
        POINT q = Spostato(px, py, h, b + MEZZO_PI);
        pDC->TextOut(q.x, q.y, FormattaNumero(g.lunghezza, true));
    }
}

} // namespace

// The cases are tried in a fixed order, each returning when done: highlight, marker, plain point,
// then display mode. A highlighted point therefore shows neither its marker nor its mode, and a
// marker hides the mode.
void CPunto::Disegna(CDC* pDC, const CScala& scala)
{
    if (cancellato || geometria.tipo == 0) return;
    const CQuadrotto& visibile = scala.AreaVisibile();
    // An empty visible area turns this culling off rather than hiding everything.
    if (!visibile.Vuoto() && !visibile.Interseca(ingombro, 0.0002)) return;
    const GeometriaEnte& g = geometria;
    CPuntoXYZ d = scala.MondoASchermoInPunto(g.xc, g.yc);
    const ImpostazioniEnti& imp = Impostazioni();
    int h = scala.Marcatore(), dimensione = imp.dimensioniPunto;
    // Unsigned, so that the shift brings in no sign bits. 0x83000000 gives marker 3 and mode 8,
    // and is drawn as marker 3.
    unsigned f = static_cast<unsigned>(g.flag);
    int marcatore = (f >> 24) & 15, modo = f >> 28;
    if (evidenziato && !AnteprimaFileInCorso) {
        CPenna penna;
        penna.CreaPredefinita(pDC, PENNA_SELEZIONE);
        if (dimensione == 1) pDC->SetPixel(static_cast<int>(d.x), static_cast<int>(d.y), imp.selezione.colore1);
        else Piu(pDC, d.x, d.y, dimensione != 0 ? dimensione : h);
        return;
    }
    if (marcatore >= 1 && marcatore <= 6) {
        static const WORD pennelli[7] = {0, 14, 15, 13, 16, 7, 10};
        static const WORD penne[7] = {0, 2, 3, 1, 4, 10, 0};
        CBrush pennello(PALETTEINDEX(pennelli[marcatore]));
        CPen penna(PS_SOLID, scala.FattorePenna(), PALETTEINDEX(penne[marcatore]));
        CBrush* vecchioPennello = pDC->SelectObject(&pennello);
        CPen* vecchiaPenna = pDC->SelectObject(&penna);
        // Marker points draw at least this large; the view itself is left as it is, so the
        // entities drawn after this one keep the view's own mark size.
        int m = h < 4 ? 4 : h;
        // GDI leaves out the right and bottom edges of the bounding box; the extra 1 keeps the
        // circle centred on the point.
        pDC->Ellipse(Arrotonda(d.x - m), Arrotonda(d.y - m), Arrotonda(d.x + m + 1), Arrotonda(d.y + m + 1));
        if (marcatore == 6) {
            pDC->MoveTo(Arrotonda(d.x), Arrotonda(d.y - m));
            pDC->LineTo(Arrotonda(d.x), Arrotonda(d.y + m));
            pDC->MoveTo(Arrotonda(d.x - m), Arrotonda(d.y));
            pDC->LineTo(Arrotonda(d.x + m), Arrotonda(d.y));
        }
        pDC->SelectObject(vecchiaPenna);
        pDC->SelectObject(vecchioPennello);
        return;
    }
    if (marcatore >= 7 || modo == 0) {
        // Lent by the cache: a drawing of many points makes no pen per point.
        HPEN prestata = PennaStilePrestata(stile, scala.FattorePenna() * spessore, colore);
        // The cache may lend nothing, in which case a pen is made here. Only that one may be
        // deleted at the end; a lent pen still belongs to the cache.
        HPEN hp = prestata ? prestata : CreaPennaStile(stile, scala.FattorePenna() * spessore, colore);
        HGDIOBJ vecchia = pDC->SelectObject(static_cast<HGDIOBJ>(hp));
        if (dimensione == 1) {
            pDC->SetPixel(static_cast<int>(d.x), static_cast<int>(d.y), colore);
        } else if (marcatore == 0 && dimensione < 0) {
            Piu(pDC, d.x, d.y, h);
            // The diagonals reach about as far from the centre as the arms of the plus: h 10 gives
            // q 7. LineTo omits its last pixel, hence the extra 1 at the far ends.
            int q = Arrotonda(0.707 * h), x = static_cast<int>(d.x), y = static_cast<int>(d.y);
            pDC->MoveTo(x - q, y - q);
            pDC->LineTo(x + q + 1, y + q + 1);
            pDC->MoveTo(x + q, y - q);
            pDC->LineTo(x - q - 1, y + q + 1);
        } else {
            Piu(pDC, d.x, d.y, dimensione != 0 ? dimensione : h);
        }
        // A point with height gets up to five concentric circles at fifths of its absolute height.
        // Zc 10 at scale 2 gives radii 4, 8, 12, 16 and 20; those under one pixel are skipped.
        if (std::fabs(g.Zc()) > 0.0002) {
            for (int i = 1; i <= 5; ++i) {
                double r = std::fabs(i * g.Zc() / 5) * scala.Scala();
                if (r >= 1) DisegnaCerchioClippato(static_cast<int>(d.x), static_cast<int>(d.y), r, 0, 0,
                                                   &scala.Client(), pDC);
            }
        }
        pDC->SelectObject(vecchia);
        if (!prestata) ::DeleteObject(hp);
        return;
    }
    // Four bits allow modes up to 15; 11 to 15 draw nothing.
    if (modo > 10) return;
    CPenna penna(pDC, PENNA_VERIFICHE);
    if (modo == 2 || modo == 3 || modo == 9) {
        DisegnaRettangoloMisurato(*this, pDC, scala, modo, h);
        return;
    }
    // Plus, diamond and X mark the first point; the other modes the point itself.
    const bool primoPunto = modo == 1 || modo == 6 || modo == 7;
    int px = 0, py = 0;
    scala.MondoASchermoIntero(primoPunto ? g.x1 : g.xc, primoPunto ? g.y1 : g.yc, &px, &py);
    // Here the anchor alone decides: once it leaves the client area the whole symbol and its
    // labels disappear.
    if (!DentroClient(scala.Client(), px, py)) return;
    switch (modo) {
    case 1:
        pDC->MoveTo(px, py - h);
        pDC->LineTo(px, py + h);
        pDC->MoveTo(px - h, py);
        pDC->LineTo(px + h, py);
        break;
    case 4: DisegnaCerchioClippato(px, py, h, 0, DUE_PI, &scala.Client(), pDC); break;
    case 5:
    case 10: DisegnaPuntoOrientato(*this, pDC, modo, px, py, h); break;
    case 6: {
        // Polyline does not close the figure, so the first corner is repeated.
        POINT rombo[5] = {{px, py - h}, {px + h, py}, {px, py + h}, {px - h, py}, {px, py - h}};
        pDC->Polyline(rombo, 5);
        break;
    }
    case 7:
        pDC->MoveTo(px - h, py - h);
        pDC->LineTo(px + h, py + h);
        pDC->MoveTo(px - h, py + h);
        pDC->LineTo(px + h, py - h);
        break;
    case 8: {
        {
            StatoTesto stato(pDC, TA_BASELINE | TA_CENTER, imp.verifiche.colore1, imp.fontEtichette);
            CString y, x;
            y.Format("Y%s", TestoY().GetString());
            x.Format("X%s", TestoX().GetString());
            pDC->TextOut(px, py - h, y);
            // X goes one font size above Y, so the two lines stack over the upper arm of the
            // cross.
            pDC->TextOut(px, py - h - imp.dimensioneFont, x);
        }
        pDC->MoveTo(px, py - h);
        pDC->LineTo(px, py + h);
        pDC->MoveTo(px - h, py);
        pDC->LineTo(px + h, py);
        break;
    }
    default: break;
    }
}

// Selects no pen, so the cross takes whichever one the caller has in the DC. Highlight, marker and
// mode play no part here.
void CPunto::DisegnaRiferimenti(CDC* pDC, const CScala& scala, bool etichette)
{
    if (cancellato) return;
    CPuntoXYZ p = scala.MondoASchermoInPunto(geometria.xc, geometria.yc);
    if (!DentroClient(scala.Client(), p.x, p.y)) return;
    int h = scala.Marcatore();
    pDC->MoveTo(static_cast<int>(p.x - h), static_cast<int>(p.y - h));
    pDC->LineTo(static_cast<int>(p.x + h), static_cast<int>(p.y + h));
    pDC->MoveTo(static_cast<int>(p.x + h), static_cast<int>(p.y - h));
    pDC->LineTo(static_cast<int>(p.x - h), static_cast<int>(p.y + h));
    // The position is in device pixels, at the lower edge of the cross, while the last two
    // arguments are the world coordinates.
    if (etichette) DisegnaCoordinate(pDC, Arrotonda(p.x), Arrotonda(p.y + h), geometria.xc, geometria.yc);
}
