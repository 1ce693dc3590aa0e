#include "integration/Sfondo.h"

#include <algorithm>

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
    return static_cast<COLORREF>(LeggiIntero(chiave, static_cast<int>(predefinito))) & 0x00FFFFFF;
}

int Canale(COLORREF alto, COLORREF basso, int spostamento, double t)
{
    const int a = static_cast<int>((alto >> spostamento) & 0xFF);
    const int b = static_cast<int>((basso >> spostamento) & 0xFF);
    return std::clamp(static_cast<int>((a - b) * t) + b, 0, 255);
}

} // namespace

COLORREF ColoreSfumato(COLORREF coloreAlto, COLORREF coloreBasso, double t)
{
    return RGB(Canale(coloreAlto, coloreBasso, 0, t), Canale(coloreAlto, coloreBasso, 8, t),
               Canale(coloreAlto, coloreBasso, 16, t));
}

void DisegnaSfondo(CDC* pDC, const CRect& rettangolo, BOOL bRettangoloRiferimento)
{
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
    if (!bSfumato || pDC->GetDeviceCaps(BITSPIXEL) <= 15) {
        CBrush pennello(coloreSolido);
        CBrush* prima = pDC->SelectObject(&pennello);
        pDC->PatBlt(rettangolo.left, rettangolo.top, rettangolo.Width(), rettangolo.Height(), PATCOPY);
        pDC->SelectObject(prima);
        return;
    }
    CWnd* finestra = bRettangoloRiferimento ? nullptr : FinestraDelDC(pDC);
    CRect riferimento(rettangolo.left, su, rettangolo.right, giu);
    if (finestra && finestra->GetSafeHwnd()) finestra->GetWindowRect(&riferimento);
    const double h = riferimento.bottom - riferimento.top;
    const int sinistra = std::min(rettangolo.left, rettangolo.right);
    const int larghezza = std::abs(rettangolo.Width());
    for (int y = su; y < giu; ++y) {
        CPoint riga(0, y);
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
    auto c = [](int v) { return v <= 128 ? 255 : 0; };
    return RGB(c(GetRValue(colore)), c(GetGValue(colore)), c(GetBValue(colore)));
}

COLORREF NeroSuColori(BOOL bSfumato, COLORREF coloreSolido, COLORREF coloreAlto, COLORREF coloreBasso)
{
    return ColoreContrasto(bSfumato ? ColoreSfumato(coloreAlto, coloreBasso, 0.5) : coloreSolido);
}

COLORREF NeroSuSfondoProgramma()
{
    return NeroSuColori(LeggiIntero("Sfumato", 1) != 0, LeggiColore("Sfondo0", 0), LeggiColore("Sfondo1", 0),
                        LeggiColore("Sfondo2", 0x800000));
}

NeroContrastato::NeroContrastato(CDC* dc, COLORREF nero) : m_dc(dc && !dc->IsPrinting() ? dc : nullptr)
{
    if (m_dc) m_prima = ImpostaSostitutoNero(m_dc, nero);
}

NeroContrastato::~NeroContrastato()
{
    if (m_dc) ImpostaSostitutoNero(m_dc, m_prima);
}

COLORREF ColoreInverso(COLORREF colore)
{
    return RGB(255 - GetRValue(colore), 255 - GetGValue(colore), 255 - GetBValue(colore));
}

COLORREF ColoreDimezzato(COLORREF colore)
{
    return RGB(GetRValue(colore) / 2, GetGValue(colore) / 2, GetBValue(colore) / 2);
}
