/*
 * Routes a window's messages through a linked chain of hook objects before its own procedure. A
 * map from window to first hook lets the one static procedure, ProceduraAggancio, find the chain;
 * each Process then hands the message to the next hook. The map and the links are plain pointers
 * that own nothing, so a hook has to leave through Sgancia before it dies, which the destructor
 * ensures.
 */
#include "ui/controls/SubclassWnd.h"

#include <unordered_map>

#include "platform/ui/MessaggioCorrente.h"

IMPLEMENT_DYNAMIC(CSubclassWnd, CWnd)

namespace {

// First hook of each hooked window.
std::unordered_map<HWND, CSubclassWnd*>& MappaAgganci()
{
    static std::unordered_map<HWND, CSubclassWnd*> mappa(10);
    return mappa;
}

CSubclassWnd* PrimoAggancio(HWND h)
{
    auto& mappa = MappaAgganci();
    const auto it = mappa.find(h);
    return it == mappa.end() ? nullptr : it->second;
}

} // namespace

CSubclassWnd::CSubclassWnd() = default;

CSubclassWnd::~CSubclassWnd()
{
    if (m_hWndHooked) Sgancia();
}

BOOL CSubclassWnd::Attach(CWnd* pWnd)
{
    // A hook has a single link and a single window, so it leaves the old chain before joining
    // another.
    if (m_hWndHooked) Sgancia();
    if (pWnd && ::IsWindow(pWnd->m_hWnd)) Aggancia(pWnd->m_hWnd);
    return TRUE;
}

void CSubclassWnd::Aggancia(HWND hWnd)
{
    CSubclassWnd* primo = PrimoAggancio(hWnd);
    m_pNext = primo;
    if (primo) {
        // The window's current procedure is already ProceduraAggancio. Copying the original from
        // the first hook avoids calling back into the chain without end.
        m_pOldWndProc = primo->m_pOldWndProc;
    } else {
        m_pOldWndProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CSubclassWnd::ProceduraAggancio)));
    }
    MappaAgganci()[hWnd] = this;
    m_hWndHooked = hWnd;
}

void CSubclassWnd::Sgancia()
{
    auto& mappa = MappaAgganci();
    const HWND h = m_hWndHooked;
    CSubclassWnd* primo = PrimoAggancio(h);
    // Hooks may leave in any order: one in the middle is bypassed, a first one hands its place to
    // the next, and the last one restores the procedure.
    if (primo && primo != this) {
        for (CSubclassWnd* p = primo; p; p = p->m_pNext) {
            if (p->m_pNext == this) {
                p->m_pNext = m_pNext;
                break;
            }
        }
    } else if (primo == this && m_pNext) {
        mappa[h] = m_pNext;
    } else if (primo == this) {
        mappa.erase(h);
        if (::IsWindow(h)) ::SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pOldWndProc));
    }
    m_pOldWndProc = nullptr;
    m_pNext = nullptr;
    m_hWndHooked = nullptr;
}

LRESULT CSubclassWnd::Process(UINT msg, WPARAM wp, LPARAM lp)
{
    if (!m_hWndHooked) return 0;
    if (m_pNext) return m_pNext->Process(msg, wp, lp);
    return ::CallWindowProc(m_pOldWndProc, m_hWndHooked, msg, wp, lp);
}

LRESULT CSubclassWnd::ProcessDefault()
{
    const MSG* m = CWnd::GetCurrentMessage();
    // The base step on purpose: a derived Process that calls this must not see the message again.
    return CSubclassWnd::Process(m->message, m->wParam, m->lParam);
}

LRESULT CSubclassWnd::ProceduraAggancio(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp)
{
    const MSG prima = ScambiaMessaggioCorrente(MSG{hWnd, msg, wp, lp, 0, {0, 0}});
    LRESULT r = 0;
    CSubclassWnd* primo = PrimoAggancio(hWnd);
    if (msg == WM_NCDESTROY || !primo) {
        // Read before the loop, because Sgancia clears it. WM_NCDESTROY goes straight to this
        // procedure, so Process overrides do not see it.
        const WNDPROC originale = primo ? primo->m_pOldWndProc : nullptr;
        // The window goes: every hook leaves it, the last one putting the window's procedure back.
        while (CSubclassWnd* p = PrimoAggancio(hWnd)) p->Sgancia();
        r = ::CallWindowProc(originale, hWnd, msg, wp, lp);
    } else {
        r = primo->Process(msg, wp, lp);
    }
    // Handling a message can send another to a hooked window; putting the outer one back keeps
    // ProcessDefault correct after the nested call.
    ScambiaMessaggioCorrente(prima);
    return r;
}
