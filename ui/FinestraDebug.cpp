/*
 * Runs the trace window: Mostra creates it on first use, and from then on hides and shows the same
 * window. Lines go into a list box kept to a fixed number of rows, and are dropped while the
 * window is hidden or not yet created. The list is stretched by the layout object on each WM_SIZE,
 * while OnPaint draws the size grip from a rectangle and a flag that OnSize keeps current.
 */
#include "ui/FinestraDebug.h"

#include "platform/gdi/CDC.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/DimensioneFinestra.h"
#include "platform/ui/MetricheSistema.h"
#include "ui/ModelliDialoghiCondivisi.h"
#include "ui/finestre/PosizioneFinestra.h"

BEGIN_MESSAGE_MAP(CFinestraDebug, CDialogoBase)
    ON_WM_SIZE()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CFinestraDebug::CFinestraDebug(CWnd* pParent) : CDialogoBase(IDD_FINESTRA_DEBUG, pParent) {}

void CFinestraDebug::Mostra(int mostra)
{
    if (mostra == 0) {
        if (m_hWnd && IsWindowVisible()) ShowWindow(SW_HIDE);
        return;
    }
    // Values other than 0 and 1 change nothing.
    if (mostra != 1) return;
    if (!m_hWnd) {
        if (!CreateIndirect(ModelloFinestraDebug(), AfxGetMainWnd())) return;
        m_lista.SubclassDlgItem(IDC_LISTA_DEBUG, this);
        // The sizing border works: the template's size is only where it starts.
        CRect r;
        GetWindowRect(&r);
        ImpostaRettangoloFinestra(this, r);
        // The client size taken here becomes the layout's minimum, so this comes before the saved
        // position is restored. Any WM_SIZE sent earlier finds no bound dialog and moves nothing.
        m_layout.Inizializza(this);
        m_layout.AggiungiControllo(IDC_LISTA_DEBUG, LAYOUT_LARGHEZZA | LAYOUT_ALTEZZA);
        RipristinaPosizioneFinestra(this, "DebugList", FALSE);
        CalcolaGrip();
        m_bGrip = !IsZoomed() && !IsIconic();
    }
    ShowWindow(SW_SHOW);
}

BOOL CFinestraDebug::OnInitDialog()
{
    GetWindowRect(&m_rIniziale);
    // A plain window: no touch pad and no translation.
    return CDialog::OnInitDialog();
}

void CFinestraDebug::AggiungiRiga(const char* testo)
{
    if (!m_hWnd || !IsWindowVisible() || !m_lista.m_hWnd) return;
    // A long script run must not grow the list without end.
    while (m_lista.GetCount() >= kMassimoRighe) m_lista.DeleteString(0);
    // With 10000 rows present, the oldest was just removed and the count returns to 10000.
    m_lista.AddString(testo ? testo : "");
}

void CFinestraDebug::AggiungiValore(double valore)
{
    CString t;
    // %g keeps six significant digits: 1234567 is listed as 1.23457e+06.
    t.Format("%g", valore);
    AggiungiRiga(t);
}

int CFinestraDebug::NumeroRighe() const { return m_lista.m_hWnd ? m_lista.GetCount() : 0; }

void CFinestraDebug::CalcolaGrip()
{
    CRect r;
    GetClientRect(&r);
    m_rGrip = CRect(r.right - GetSystemMetrics(SM_CXVSCROLL), r.bottom - GetSystemMetrics(SM_CYHSCROLL), r.right, r.bottom);
}

void CFinestraDebug::OnSize(UINT nType, int cx, int cy)
{
    CDialogoBase::OnSize(nType, cx, cy);
    m_layout.Ridimensiona(TRUE);
    // The old grip area is invalidated before the rectangle is recomputed; otherwise a grip drawn
    // at the former corner could stay visible.
    InvalidateRect(&m_rGrip);
    if (IsWindowVisible()) {
        m_bGrip = !IsZoomed() && !IsIconic();
        if (m_bGrip) {
            CalcolaGrip();
            InvalidateRect(&m_rGrip);
        }
    }
}

void CFinestraDebug::OnPaint()
{
    CPaintDC dc(this);
    if (m_bGrip) dc.DrawFrameControl(&m_rGrip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}
