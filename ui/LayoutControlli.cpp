/*
 * Moves and stretches a dialog's controls as its client area changes. Inizializza records the
 * starting size, the controls are then registered with their anchor flags, and each Ridimensiona
 * applies the change since the previous layout. Positions are not stored: each step builds on
 * where the controls stand now, so the remembered size must match the last layout.
 */
#include "ui/LayoutControlli.h"

#include <algorithm>

#include "platform/ui/CWnd.h"

int VariazioneLayout(int attuale, int memorizzata, int minima, bool senzaMinimo)
{
    if (senzaMinimo) return attuale - memorizzata;
    // Sizes below the minimum count as the minimum. With a minimum of 200, going from 250 to 180
    // gives -50, staying below gives 0, and going from 180 back to 250 gives 50, so the controls
    // return to where they were.
    if (attuale > minima) return attuale - std::max(memorizzata, minima);
    return memorizzata > minima ? minima - memorizzata : 0;
}

void ApplicaAncoraggio(CRect& r, UINT flag, int dx, int dy)
{
    // The flags are applied independently and add up: LAYOUT_ALTEZZA with LAYOUT_BASSO moves the
    // bottom by twice dy and the top by dy.
    if (flag & LAYOUT_ALTEZZA) r.bottom += dy;
    if (flag & LAYOUT_LARGHEZZA) r.right += dx;
    if (flag & LAYOUT_BASSO) {
        r.top += dy;
        r.bottom += dy;
    }
    if (flag & LAYOUT_DESTRA) {
        r.left += dx;
        r.right += dx;
    }
}

CLayoutControlli::CLayoutControlli(CWnd* pDialogo) : m_pDialogo(pDialogo) {}

CLayoutControlli::~CLayoutControlli() = default;

void CLayoutControlli::Inizializza(CWnd* pDialogo)
{
    m_pDialogo = pDialogo;
    if (!m_pDialogo || !::IsWindow(m_pDialogo->m_hWnd)) return;
    CRect r;
    m_pDialogo->GetClientRect(&r);
    m_larghezzaMinima = m_larghezza = r.Width();
    m_altezzaMinima = m_altezza = r.Height();
}

BOOL CLayoutControlli::AggiungiControllo(int idControllo, UINT flag)
{
    if (!m_pDialogo || !::IsWindow(m_pDialogo->m_hWnd)) return FALSE;
    return AggiungiControllo(m_pDialogo->GetDlgItem(idControllo), flag);
}

BOOL CLayoutControlli::AggiungiControllo(CWnd* pControllo, UINT flag)
{
    if (!m_pDialogo || !pControllo || !::IsWindow(pControllo->m_hWnd)) return FALSE;
    // The window handle is stored instead of the CWnd pointer, so a control destroyed later can be
    // detected with IsWindow.
    m_voci.push_back(Voce{pControllo->m_hWnd, flag});
    return TRUE;
}

BOOL CLayoutControlli::RimuoviControllo(int idControllo)
{
    if (!m_pDialogo || !::IsWindow(m_pDialogo->m_hWnd)) return FALSE;
    return RimuoviControllo(m_pDialogo->GetDlgItem(idControllo));
}

BOOL CLayoutControlli::RimuoviControllo(CWnd* pControllo)
{
    if (!pControllo) return FALSE;
    auto it = std::find_if(m_voci.begin(), m_voci.end(), [&](const Voce& v) { return v.controllo == pControllo->m_hWnd; });
    if (it == m_voci.end()) return FALSE;
    m_voci.erase(it);
    return TRUE;
}

void CLayoutControlli::SvuotaControlli() { m_voci.clear(); }

void CLayoutControlli::Ridimensiona(BOOL ridisegna)
{
    if (!m_pDialogo || !::IsWindow(m_pDialogo->m_hWnd)) return;
    CRect client;
    m_pDialogo->GetClientRect(&client);
    const int dx = VariazioneLayout(client.Width(), m_larghezza, m_larghezzaMinima, m_senzaMinimo != FALSE);
    const int dy = VariazioneLayout(client.Height(), m_altezza, m_altezzaMinima, m_senzaMinimo != FALSE);
    for (const Voce& v : m_voci) {
        // A control destroyed meanwhile is skipped, not touched.
        if (!::IsWindow(v.controllo)) continue;
        CWnd* controllo = CWnd::FromHandle(v.controllo);
        CRect r;
        controllo->GetWindowRect(&r);
        // The shift is applied in screen coordinates, and the result is then converted for
        // MoveWindow, which expects client coordinates of the parent.
        ApplicaAncoraggio(r, v.flag, dx, dy);
        m_pDialogo->ScreenToClient(&r);
        controllo->MoveWindow(&r, FALSE);
    }
    if (ridisegna) m_pDialogo->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Done last, since both changes above were measured from the previous size; without it the
    // next call would apply the same change again.
    MemorizzaDimensioni();
}

void CLayoutControlli::MemorizzaDimensioni()
{
    if (!m_pDialogo || !::IsWindow(m_pDialogo->m_hWnd)) return;
    CRect r;
    m_pDialogo->GetClientRect(&r);
    m_larghezza = r.Width();
    m_altezza = r.Height();
}
