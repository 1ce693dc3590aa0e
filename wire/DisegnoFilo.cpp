/*
 * Drawing helpers for wire steps: pens, lines, taper labels and direction arrows. A PennaFilo
 * object keeps its pen selected in the device context for as long as it lives, so whatever is
 * drawn in its scope uses it. The base pen width is one value shared by the whole program, and the
 * functions that draw do nothing without a device context.
 */
#include "wire/DisegnoFilo.h"

#include <cmath>

#include "entities/CEnte.h"
#include "geometry/CScala.h"
#include "geometry/FormatoNumeri.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"

namespace {
int g_larghezzaPennaFilo = 1;
}

int LarghezzaPennaFilo() { return g_larghezzaPennaFilo; }
// Zero and negative widths become 1, so the doubled width for speed 2 is at least 2.
void ImpostaLarghezzaPennaFilo(int larghezza) { g_larghezzaPennaFilo = larghezza > 0 ? larghezza : 1; }

PennaFilo::PennaFilo(CDC* dc, int velocita, bool filo)
{
    // Any speed other than 2 gets the yellow pen. With a view width of 3, speed 2 draws 6 wide and
    // the others 3; wire pens stay 1 wide.
    const bool veloce = velocita == 2;
    const COLORREF colore = veloce ? RGB(255, 0, 255) : RGB(255, 255, 0);
    if (filo) Seleziona(dc, veloce ? 3 : 2, 1, colore);
    else Seleziona(dc, veloce ? 0 : 2, veloce ? 2 * LarghezzaPennaFilo() : LarghezzaPennaFilo(), colore);
}

PennaFilo::PennaFilo(CDC* dc, int stile, int larghezza, COLORREF colore) { Seleziona(dc, stile, larghezza, colore); }

void PennaFilo::Seleziona(CDC* dc, int stile, int larghezza, COLORREF colore)
{
    // m_dc stays null here, which tells the destructor there is nothing to restore or delete.
    if (!dc) return;
    m_dc = dc;
    auto* penna = new CPen(stile, larghezza, colore);
    m_penna = penna;
    m_vecchia = dc->SelectObject(penna);
}

PennaFilo::~PennaFilo()
{
    if (!m_dc) return;
    // The old pen goes back first, because a pen must not be deleted while selected. Pens nested
    // on one device context must therefore end in reverse order.
    m_dc->SelectObject(static_cast<CPen*>(m_vecchia));
    delete static_cast<CPen*>(m_penna);
}

void LineaFilo(CDC* dc, const CScala& scala, const CPuntoXYZ& a, const CPuntoXYZ& b)
{
    if (!dc) return;
    int x1, y1, x2, y2;
    scala.MondoASchermoIntero(a.x, a.y, &x1, &y1);
    scala.MondoASchermoIntero(b.x, b.y, &x2, &y2);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

double AngoloInclinazioneFilo(double spessore, const CPuntoXYZ& xy, const CPuntoXYZ& uv)
{
    // d is the horizontal shift between the two ends. With thickness 10, a shift of 0 gives 0
    // (upright wire) and a shift of 10 gives π/4.
    const double d = std::hypot(uv.x - xy.x, uv.y - xy.y);
    return M_PI / 2 - std::atan2(spessore, d);
}

void ScriviInclinazioneFilo(CDC* dc, const CScala& scala, double spessore, const CPuntoXYZ& xy, const CPuntoXYZ& uv)
{
    // Written as a negated comparison so that a NaN thickness is rejected too.
    if (!dc || !(std::fabs(spessore) > 1e-7)) return;
    int x1, y1, x2, y2;
    scala.MondoASchermoIntero(xy.x, xy.y, &x1, &y1);
    scala.MondoASchermoIntero(uv.x, uv.y, &x2, &y2);
    const CString testo = FormattaAngolo(AngoloInclinazioneFilo(spessore, xy, uv), true);
    // The three text settings are saved and put back below, so later drawing on this device
    // context is unaffected.
    const UINT allineamento = dc->SetTextAlign(TA_BOTTOM | TA_CENTER);
    const int sfondo = dc->SetBkMode(TRANSPARENT);
    const COLORREF colore = dc->SetTextColor(RGB(255, 255, 255));
    dc->TextOut((x1 + x2) / 2, (y1 + y2) / 2, testo, testo.GetLength());
    dc->SetTextColor(colore);
    dc->SetBkMode(sfondo);
    dc->SetTextAlign(allineamento);
}

void DisegnaFrecciaPasso(CDC* dc, const CScala& scala, COLORREF colore, CEnte* ente, double lato)
{
    if (!dc || !ente) return;
    PennaFilo penna(dc, 0, 2, colore);
    // Offsets within 1e-8 of zero count as no side: 0.5 gives 1, -0.5 gives -1 and 0 gives 0.
    const int segno = lato > 1e-8 ? 1 : (lato < -1e-8 ? -1 : 0);
    ente->DisegnaDirezione(dc, scala, segno, 0.5);
}
