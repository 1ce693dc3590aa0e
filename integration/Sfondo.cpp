/*
 * Paints the program's background, solid or as a vertical gradient, and picks colours that stay
 * visible on it. The settings are read from the profile section "Sfondo" at each use, so a change
 * shows at the next drawing. FondoProgramma reduces the background to one middle colour, against
 * which ColoreSuFondo tests a line colour. ColoriContrastati puts the resulting replacements on a
 * device context for its own lifetime and then restores the earlier ones.
 */
#include "integration/Sfondo.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/CDC.h"
#include "platform/gdi/FinestraDC.h"
#include "platform/gdi/SostitutoNero.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CWnd.h"

namespace {

const char* const kSezione = "Sfondo";

int LeggiIntero(const char* chiave, int predefinito)
{
    CProfiloApplicazione* p = ProfiloApplicazione();
    return p ? static_cast<int>(p->GetProfileInt(kSezione, chiave, predefinito)) : predefinito;
}

COLORREF LeggiColore(const char* chiave, COLORREF predefinito)
{
    // The mask keeps the three colour bytes, whatever the stored number has in its top byte.
    return static_cast<COLORREF>(LeggiIntero(chiave, static_cast<int>(predefinito))) & 0x00FFFFFF;
}

int Canale(COLORREF alto, COLORREF basso, int spostamento, double t)
{
    const int a = static_cast<int>((alto >> spostamento) & 0xFF);
    const int b = static_cast<int>((basso >> spostamento) & 0xFF);
    // t = 1 gives alto and t = 0 basso. With 0 over 128 and t = 0.5 the result is -64 + 128 = 64.
    // The clamp keeps a t outside 0..1 from spilling into the next channel.
    return std::clamp(static_cast<int>((a - b) * t) + b, 0, 255);
}

// Relative luminance from 0 for black to 1 for white. The channels are made linear first, because
// sRGB values do not grow in step with light.
double Luminanza(COLORREF c)
{
    auto lineare = [](int v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lineare(GetRValue(c)) + 0.7152 * lineare(GetGValue(c)) + 0.0722 * lineare(GetBValue(c));
}

// Below this ratio of luminances a line is hard to tell from the background.
constexpr double kContrastoMinimo = 3.0;

} // namespace

COLORREF ColoreSfumato(COLORREF coloreAlto, COLORREF coloreBasso, double t)
{
    return RGB(Canale(coloreAlto, coloreBasso, 0, t), Canale(coloreAlto, coloreBasso, 8, t),
               Canale(coloreAlto, coloreBasso, 16, t));
}

void DisegnaSfondo(CDC* pDC, const CRect& rettangolo, BOOL bRettangoloRiferimento)
{
    // These keys and defaults must match those in FondoProgramma, or contrast would be measured
    // against a background that is not the one painted.
    const BOOL sfumato = LeggiIntero("Sfumato", 1) != 0;
    RiempiSfumato(pDC, rettangolo, sfumato, LeggiColore("Sfondo0", 0), LeggiColore("Sfondo1", 0),
                  LeggiColore("Sfondo2", 0x800000), bRettangoloRiferimento);
}

void RiempiSfumato(CDC* pDC, const CRect& rettangolo, BOOL bSfumato, COLORREF coloreSolido,
                   COLORREF coloreAlto, COLORREF coloreBasso, BOOL bRettangoloRiferimento)
{
    if (!pDC) return;
    const int su = std::min(rettangolo.top, rettangolo.bottom);
    const int giu = std::max(rettangolo.top, rettangolo.bottom);
    // An empty rectangle paints nothing (and has no height to spread a gradient over).
    if (su == giu || rettangolo.left == rettangolo.right) return;
    // At 15 bits per pixel or less the gradient gives way to the solid colour.
    if (!bSfumato || pDC->GetDeviceCaps(BITSPIXEL) <= 15) {
        CBrush pennello(coloreSolido);
        CBrush* prima = pDC->SelectObject(&pennello);
        pDC->PatBlt(rettangolo.left, rettangolo.top, rettangolo.Width(), rettangolo.Height(), PATCOPY);
        // The earlier brush goes back before pennello is destroyed, so the context never holds a
        // dead brush.
        pDC->SelectObject(prima);
        return;
    }
    // With the flag set, the gradient spans the rectangle itself. Otherwise it spans the whole
    // window, so a partial repaint joins the rows already there.
    CWnd* finestra = bRettangoloRiferimento ? nullptr : FinestraDelDC(pDC);
    CRect riferimento(rettangolo.left, su, rettangolo.right, giu);
    if (finestra && finestra->GetSafeHwnd()) finestra->GetWindowRect(&riferimento);
    const double h = riferimento.bottom - riferimento.top;
    const int sinistra = std::min(rettangolo.left, rettangolo.right);
    const int larghezza = std::abs(rettangolo.Width());
    for (int y = su; y < giu; ++y) {
        CPoint riga(0, y);
        // The window's rectangle is in screen coordinates, so the row is converted before the two
        // are compared. With a height of 100, a row 25 below the top gets t = 0.75.
        if (finestra && finestra->GetSafeHwnd()) finestra->ClientToScreen(&riga);
        // A reference without height shows its top colour.
        const double t = h != 0 ? 1.0 - (riga.y - riferimento.top) / h : 1.0;
        pDC->FillSolidRect(sinistra, y, larghezza, 1, ColoreSfumato(coloreAlto, coloreBasso, t));
    }
}

COLORREF ColoreSfondo() { return LeggiColore("Sfondo0", 0); }

COLORREF ColorePrincipale() { return LeggiColore("Principale", 0xFFFFFF); }

COLORREF ColoreContrasto(COLORREF colore)
{
    // Each channel is decided alone: 128 gives 255 and 129 gives 0. Unlike ColoreInverso, this
    // also gives a clear difference for middle grey.
    auto c = [](int v) { return v <= 128 ? 255 : 0; };
    return RGB(c(GetRValue(colore)), c(GetGValue(colore)), c(GetBValue(colore)));
}

COLORREF FondoMedio(BOOL bSfumato, COLORREF coloreSolido, COLORREF coloreAlto, COLORREF coloreBasso)
{
    // With the default colours, black over 0x800000, the middle is 0x400000.
    return bSfumato ? ColoreSfumato(coloreAlto, coloreBasso, 0.5) : coloreSolido;
}

COLORREF FondoProgramma()
{
    return FondoMedio(LeggiIntero("Sfumato", 1) != 0, LeggiColore("Sfondo0", 0), LeggiColore("Sfondo1", 0),
                      LeggiColore("Sfondo2", 0x800000));
}

double RapportoContrasto(COLORREF a, COLORREF b)
{
    const double la = Luminanza(a), lb = Luminanza(b);
    // The 0.05 prevents a division by zero for black. The result runs from 1 for equal colours to
    // 21 for black and white, in either argument order.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

COLORREF ColoreSuFondo(COLORREF colore, COLORREF fondo)
{
    // Black follows the background without a contrast test: it becomes white on 0x400000 and stays
    // black on white.
    if ((colore & 0x00FFFFFFu) == 0) return ColoreContrasto(fondo);
    if (RapportoContrasto(colore, fondo) >= kContrastoMinimo) return colore;
    // Most of the way to white or to black, whichever stands out more: seen, and still told apart
    // from the palette's other colours.
    const COLORREF chiaro = ColoreSfumato(RGB(255, 255, 255), colore, 0.6);
    // A channel of 55 goes to 175 in the light version and to 22 in the dark one. On a tie the
    // light one is taken.
    const COLORREF scuro = ColoreSfumato(RGB(0, 0, 0), colore, 0.6);
    return RapportoContrasto(chiaro, fondo) >= RapportoContrasto(scuro, fondo) ? chiaro : scuro;
}

std::vector<std::pair<COLORREF, COLORREF>> ColoriSuFondo(std::span<const COLORREF> tavolozza, COLORREF fondo)
{
    std::vector<std::pair<COLORREF, COLORREF>> tabella;
    // Only colours that really change enter the table. Black is left out because ColoriContrastati
    // replaces it by a separate call.
    for (COLORREF c : tavolozza)
        if ((c & 0x00FFFFFFu) != 0 && ColoreSuFondo(c, fondo) != c) tabella.emplace_back(c, ColoreSuFondo(c, fondo));
    return tabella;
}

COLORREF NeroSuSfondoProgramma() { return ColoreSuFondo(RGB(0, 0, 0), FondoProgramma()); }

ColoriContrastati::ColoriContrastati(CDC* dc, COLORREF fondo, std::span<const COLORREF> tavolozza)
    : m_dc(dc && !dc->IsPrinting() ? dc : nullptr)
{
    if (!m_dc) return;
    // Both calls hand back the setting they replace, which is kept for the destructor. The context
    // must therefore outlive this object, and nested objects must end in reverse order.
    m_nero = ImpostaSostitutoNero(m_dc, ColoreSuFondo(RGB(0, 0, 0), fondo));
    m_colori = ImpostaSostitutiColore(m_dc, ColoriSuFondo(tavolozza, fondo));
}

ColoriContrastati::~ColoriContrastati()
{
    // Null when the constructor got no context or a printing one; nothing was changed then, so
    // nothing is restored.
    if (!m_dc) return;
    ImpostaSostitutoNero(m_dc, m_nero);
    ImpostaSostitutiColore(m_dc, m_colori);
}

COLORREF ColoreInverso(COLORREF colore)
{
    return RGB(255 - GetRValue(colore), 255 - GetGValue(colore), 255 - GetBValue(colore));
}

COLORREF ColoreDimezzato(COLORREF colore)
{
    // Integer division rounds down, so 255 becomes 127 and 1 becomes 0.
    return RGB(GetRValue(colore) / 2, GetGValue(colore) / 2, GetBValue(colore) / 2);
}
