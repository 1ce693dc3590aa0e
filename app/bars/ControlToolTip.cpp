/*
 * Shows a text beside a control by polling the mouse, not by waiting for messages from the
 * control. Crea makes a hidden pop-up and starts a timer; each tick compares the cursor, the
 * button and the focus with the control and calls Posiziona or Nascondi. Text set before Crea is
 * only stored and is measured once the window exists. Misura's rectangle gives both the window
 * size and the area the text is drawn in.
 */
#include "app/bars/ControlToolTip.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/MetricheSistema.h"
#include "platform/ui/VirtualKeys.h"

BEGIN_MESSAGE_MAP(CControlToolTip, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CControlToolTip::CControlToolTip()
    : m_coloreTesto(::GetSysColor(COLOR_INFOTEXT)), m_coloreSfondo(::GetSysColor(COLOR_INFOBK))
{
}

CControlToolTip::~CControlToolTip() { Distruggi(); }

int CControlToolTip::Crea(CWnd* controllo)
{
    // An earlier window goes first because Distruggi also clears m_pControllo; the new control is
    // stored after it.
    if (m_hWnd && !Distruggi()) return 0;
    m_pControllo = controllo;
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "ControlToolTip", nullptr, WS_POPUP | WS_BORDER, CRect(0, 0, 0, 0),
                  nullptr, 0)) {
        m_pControllo = nullptr;
        return 0;
    }
    // Measuring needs a device context of this window, so text given earlier gets its size here.
    ImpostaTesto(m_testo);
    SetTimer(kTimer, kPeriodo);
    return 1;
}

int CControlToolTip::Distruggi()
{
    // Having no window counts as success, so the call may be repeated and the destructor can make
    // it at any stage.
    if (!m_hWnd) return 1;
    ShowWindow(SW_HIDE);
    KillTimer(kTimer);
    m_pControllo = nullptr;
    return DestroyWindow();
}

// Two lines, the wider 40 pixels and each 13 high, give (0, 0, 44, 30). A newline at the end
// counts as one more, empty line, and empty text still counts as one.
void CControlToolTip::Misura()
{
    CClientDC dc(this);
    CGdiObject* prima = dc.SelectStockObject(DEFAULT_GUI_FONT);
    // Every line measured, however long the text.
    int larghezza = 0, righe = 0, inizio = 0;
    for (;;) {
        const int fine = m_testo.Find('\n', inizio);
        const CString riga = m_testo.Mid(inizio, (fine < 0 ? m_testo.GetLength() : fine) - inizio);
        larghezza = std::max(larghezza, static_cast<int>(dc.GetTextExtent(riga).cx));
        ++righe;
        if (fine < 0) break;
        inizio = fine + 1;
    }
    const int altezza = static_cast<int>(dc.GetTextExtent("Ag", 2).cy) * righe;
    if (prima) dc.SelectObject(prima);
    m_rettangolo = CRect(0, 0, larghezza + 4, altezza + 4);
}

void CControlToolTip::ImpostaTesto(const CString& testo)
{
    m_testo = testo;
    if (!m_hWnd) return;
    Misura();
    if (IsWindowVisible()) Posiziona();
}

void CControlToolTip::ImpostaPosizione(int posizione)
{
    if (posizione < 0 || posizione > 2) return;
    m_posizione = posizione;
    if (m_hWnd && IsWindowVisible()) Posiziona();
}

void CControlToolTip::ImpostaSfondo(BOOL coloriPropri, COLORREF colore)
{
    m_bColoriPropri = coloriPropri;
    // Turning own colours off keeps the last background given, as the system colour is read at
    // drawing time.
    if (coloriPropri) m_coloreSfondo = colore;
    if (m_hWnd && IsWindowVisible()) RedrawWindow();
}

void CControlToolTip::ImpostaColoreTesto(COLORREF colore)
{
    m_coloreTesto = colore;
    if (m_hWnd && IsWindowVisible() && m_bColoriPropri) RedrawWindow();
}

void CControlToolTip::Posiziona()
{
    // Without a live control there is nothing to place the tip against, and its visibility stays
    // unchanged.
    if (!m_hWnd || !m_pControllo || !m_pControllo->m_hWnd) return;
    if (m_testo.IsEmpty()) {
        Nascondi();
        return;
    }
    // Sized first: above the control, the tip's bottom edge (border included) meets its top.
    SetWindowPos(nullptr, 0, 0, m_rettangolo.Width(), m_rettangolo.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect finestra, client;
    GetWindowRect(&finestra);
    m_pControllo->GetClientRect(&client);
    // The offset is in the control's client coordinates: for a control 20 high and a tip 30 high,
    // position 1 gives y = 20, position 2 gives y = -30 and position 0 gives 0.
    CPoint p(0, m_posizione == 1 ? client.Height() : m_posizione == 2 ? -finestra.Height() : 0);
    m_pControllo->ClientToScreen(&p);
    // Showing without activation leaves the focus where it is; if the tip took it, the next tick
    // would find the focus outside the control's siblings and hide the tip.
    SetWindowPos(reinterpret_cast<const CWnd*>(HWND_TOPMOST), p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    RedrawWindow();
}

void CControlToolTip::Nascondi()
{
    if (m_hWnd && IsWindowVisible()) ShowWindow(SW_HIDE);
}

void CControlToolTip::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTimer && m_pControllo && m_pControllo->m_hWnd) {
        CWnd* fuoco = CWnd::GetFocus();
        CWnd* genitoreFuoco = fuoco ? fuoco->GetParent() : nullptr;
        // The high bit of GetAsyncKeyState tells whether the button is down now. When no button is
        // required, hovering is enough.
        const bool tasto =
            !m_bRichiediTasto || (::GetAsyncKeyState(m_bTastoSinistro ? VK_LBUTTON : VK_RBUTTON) & 0x8000) != 0;
        CPoint cursore;
        ::GetCursorPos(&cursore);
        CRect r;
        m_pControllo->GetWindowRect(&r);
        const bool dentro = cursore.x >= r.left && cursore.x <= r.right && cursore.y >= r.top && cursore.y <= r.bottom;
        if (dentro && tasto) {
            // The focus may be on the control itself or on another child of the same parent. A
            // visible tip that still qualifies is left alone, so it does not flicker at every
            // tick.
            const bool suoGenitore = genitoreFuoco && genitoreFuoco == m_pControllo->GetParent();
            if (!IsWindowVisible() && suoGenitore)
                Posiziona();
            else if (IsWindowVisible() && !suoGenitore)
                Nascondi();
        } else {
            Nascondi();
        }
    }
    CWnd::OnTimer(nIDEvent);
}

BOOL CControlToolTip::OnEraseBkgnd(CDC* pDC)
{
    CRect r;
    GetClientRect(&r);
    pDC->FillSolidRect(&r, m_bColoriPropri ? m_coloreSfondo : ::GetSysColor(COLOR_INFOBK));
    // TRUE tells Windows that the background is done, so no default erasing follows.
    return TRUE;
}

void CControlToolTip::OnPaint()
{
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, m_bColoriPropri ? m_coloreSfondo : ::GetSysColor(COLOR_INFOBK));
    CGdiObject* prima = dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_bColoriPropri ? m_coloreTesto : ::GetSysColor(COLOR_INFOTEXT));
    CRect testo = m_rettangolo;
    // Format 0 draws from the top left and breaks at newlines, the same lines that Misura counted.
    dc.DrawText(m_testo, &testo, 0);
    if (prima) dc.SelectObject(prima);
}
