/*
 * Saves a window's placement as integers in one profile section and later puts it back. The saving
 * side writes the fields that GetWindowPlacement reports; the restoring side reads them under the
 * same keys, passes them through CorreggiPosizione with the current screens and applies the result
 * with SetWindowPlacement. Both sides must agree on the key names, because an absent key is read
 * as 0. The correction works on plain values and touches neither the window nor the profile.
 */
#include "ui/finestre/PosizioneFinestra.h"

#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MetricheSistema.h"

namespace {

constexpr UINT kMostraMinimizzata = 2, kMostraMassimizzata = 3, kMinimizza = 6;

} // namespace

void SalvaPosizioneFinestra(CWnd* pFinestra, LPCTSTR sezione)
{
    CProfiloApplicazione* p = ProfiloApplicazione();
    if (!p || !pFinestra || !::IsWindow(pFinestra->GetSafeHwnd()) || !sezione) return;
    WINDOWPLACEMENT wp{};
    // Win32 wants the structure's length filled in before the call.
    wp.length = sizeof(wp);
    if (!::GetWindowPlacement(pFinestra->GetSafeHwnd(), &wp)) return;
    // The marker that restoring looks for; it is written only once the placement has been read.
    p->WriteProfileInt(sezione, "Codice", 1);
    p->WriteProfileInt(sezione, "Flags", static_cast<int>(wp.flags));
    p->WriteProfileInt(sezione, "ShowCmd", static_cast<int>(wp.showCmd));
    p->WriteProfileInt(sezione, "ptMinX", wp.ptMinPosition.x);
    p->WriteProfileInt(sezione, "ptMinY", wp.ptMinPosition.y);
    p->WriteProfileInt(sezione, "ptMaxX", wp.ptMaxPosition.x);
    p->WriteProfileInt(sezione, "ptMaxY", wp.ptMaxPosition.y);
    p->WriteProfileInt(sezione, "rcBottom", wp.rcNormalPosition.bottom);
    p->WriteProfileInt(sezione, "rcLeft", wp.rcNormalPosition.left);
    p->WriteProfileInt(sezione, "rcRight", wp.rcNormalPosition.right);
    p->WriteProfileInt(sezione, "rcTop", wp.rcNormalPosition.top);
}

CRect PortaDentroDesktop(const CRect& rettangolo, const CRect& desktop)
{
    CRect r = rettangolo;
    // An oversized rectangle first takes the desktop's own edges, so that afterwards at most one
    // of the two shifts per axis can apply. With a desktop from 0 to 1920, a rectangle from 1800
    // to 2200 gets dx = -280 and ends at 1520 to 1920.
    if (r.Width() > desktop.Width()) {
        r.left = desktop.left;
        r.right = desktop.right;
    }
    if (r.Height() > desktop.Height()) {
        r.top = desktop.top;
        r.bottom = desktop.bottom;
    }
    int dx = 0, dy = 0;
    if (r.left < desktop.left) dx = desktop.left - r.left;
    if (r.right > desktop.right) dx = desktop.right - r.right;
    if (r.top < desktop.top) dy = desktop.top - r.top;
    if (r.bottom > desktop.bottom) dy = desktop.bottom - r.bottom;
    r.OffsetRect(dx, dy);
    return r;
}

WINDOWPLACEMENT CorreggiPosizione(WINDOWPLACEMENT wp, BOOL bMaiMinimizzata, const std::vector<CRect>& schermi)
{
    if (bMaiMinimizzata && (wp.showCmd == kMinimizza || wp.showCmd == kMostraMinimizzata))
        wp.showCmd = kMostraMassimizzata;
    // Without screens there is nothing to fit the rectangle to, but the change of showCmd is kept.
    if (schermi.empty()) return wp;
    const CRect normale(wp.rcNormalPosition);
    bool suUnoSchermo = false;
    for (const CRect& s : schermi) {
        CRect comune;
        if (comune.IntersectRect(&normale, &s)) suUnoSchermo = true;
    }
    // With several screens a window may span them; one that no screen shows comes back on the first.
    if (schermi.size() == 1 || !suUnoSchermo) wp.rcNormalPosition = PortaDentroDesktop(normale, schermi.front());
    return wp;
}

BOOL RipristinaPosizioneFinestra(CWnd* pFinestra, LPCTSTR sezione, BOOL bMaiMinimizzata)
{
    CProfiloApplicazione* p = ProfiloApplicazione();
    if (!p || !sezione) return FALSE;
    if (static_cast<int>(p->GetProfileInt(sezione, "Codice", 0)) < 1) return FALSE;
    auto leggi = [&](const char* chiave) { return static_cast<int>(p->GetProfileInt(sezione, chiave, 0)); };
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    wp.flags = static_cast<UINT>(leggi("Flags"));
    wp.showCmd = static_cast<UINT>(leggi("ShowCmd"));
    wp.ptMinPosition = {leggi("ptMinX"), leggi("ptMinY")};
    wp.ptMaxPosition = {leggi("ptMaxX"), leggi("ptMaxY")};
    wp.rcNormalPosition = {leggi("rcLeft"), leggi("rcTop"), leggi("rcRight"), leggi("rcBottom")};
    wp = CorreggiPosizione(wp, bMaiMinimizzata, RettangoliSchermi());
    // The result tells that a placement was saved, not that it was applied: a missing window still
    // gives TRUE.
    if (pFinestra && ::IsWindow(pFinestra->GetSafeHwnd())) ::SetWindowPlacement(pFinestra->GetSafeHwnd(), &wp);
    return TRUE;
}
