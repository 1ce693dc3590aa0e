/*
 * Builds a customisable tool bar from a resource, records its buttons once, and answers the
 * platform's customise dialog from those records. A right click sets the shared pointer
 * personalizzata while the dialog is open, and NotificaPersonalizzazione reaches the bar through
 * it. A change or a reset of the buttons lays the frame out again, then puts the embedded control
 * back over its button. Scroll messages are passed on to the parent window, by the two small
 * variants as well.
 */
#include "app/bars/BarraStrumenti.h"

#include <algorithm>
#include <cstring>

#include "integration/Traduzione.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/ControlliComuni.h"

IMPLEMENT_DYNAMIC(CBarraStrumenti, CToolBar)

BEGIN_MESSAGE_MAP(CBarraStrumenti, CToolBar)
    ON_WM_RBUTTONDOWN()
    ON_WM_SIZE()
    ON_NOTIFY_REFLECT(TBN_TOOLBARCHANGE, OnCambioBarra)
    ON_NOTIFY_REFLECT(TBN_RESET, OnRipristino)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CBarraCursore, CToolBar)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnAggiornaComandi)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CBarraScheda, CToolBar)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CBarraStrumenti* CBarraStrumenti::personalizzata = nullptr;

namespace {
// The message being handled, as it came, to another window.
void InoltraMessaggio(CWnd* a)
{
    // The current message still has the original wParam and lParam, which a handler's unpacked
    // arguments no longer show; with no target or no message nothing is sent.
    const MSG* m = CWnd::GetCurrentMessage();
    if (a && m) a->SendMessage(m->message, m->wParam, m->lParam);
}
} // namespace

CBarraStrumenti::CBarraStrumenti() = default;

CBarraStrumenti::~CBarraStrumenti()
{
    // NotificaPersonalizzazione dereferences this pointer, so a bar destroyed while it is set must
    // clear it; another bar's pointer is left alone.
    if (personalizzata == this) personalizzata = nullptr;
}

BOOL CBarraStrumenti::Crea(CFrameWnd* cornice, UINT idRisorsa, UINT idControllo, UINT idDidascalia, DWORD lati)
{
    if (!cornice || !Create(cornice, kStile, idControllo)) return FALSE;
    if (idRisorsa != IDR_BARRA_LIVELLI) {
        m_nRisorsa = idRisorsa;
        if (!LoadToolBar(idRisorsa)) return FALSE;
    }
    m_nRisorsa = idRisorsa;
    ModifyStyle(0, TBSTYLE_FLAT);
    m_didascalia = TraduciStringa(idDidascalia);
    SetWindowText(m_didascalia);
    EnableDocking(lati ? lati : CBRS_ALIGN_ANY);
    cornice->DockControlBar(this);
    RegistraPulsanti();
    // The control is assigned after Crea: one set earlier is dropped here.
    controllo = nullptr;
    return TRUE;
}

BOOL CBarraStrumenti::CaricaBarra(UINT idRisorsa)
{
    m_nRisorsa = idRisorsa;
    return LoadToolBar(idRisorsa);
}

BOOL CBarraStrumenti::Ricarica() { return LoadToolBar(m_nRisorsa); }

void CBarraStrumenti::RegistraPulsanti()
{
    // Recorded once, so the list keeps the buttons as first loaded even after the user removes
    // some. m_pulsanti and m_nomi grow together and share an index; a button without a command,
    // such as a separator, gets an empty name.
    if (m_bRegistrati) return;
    m_bRegistrati = true;
    CToolBarCtrl& c = GetToolBarCtrl();
    const int n = c.GetButtonCount();
    m_pulsanti.reserve(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        TBBUTTON b{};
        if (!c.GetButton(i, &b)) continue;
        m_pulsanti.push_back(b);
        m_nomi.push_back(b.idCommand ? CaricaSuggerimento(b.idCommand) : CString());
    }
}

int CBarraStrumenti::InfoPulsante(NMTOOLBAR* richiesta) const
{
    // The dialog asks for items 0, 1, 2 and so on until it gets 0, so the range check also ends
    // its list.
    if (!richiesta || richiesta->iItem < 0 || richiesta->iItem >= ContaRegistrati()) return 0;
    const auto i = static_cast<size_t>(richiesta->iItem);
    richiesta->tbButton = m_pulsanti[i];
    if (richiesta->pszText && richiesta->cchText > 0) {
        // The record's own room: the name is cut there, never past it.
        const auto n = std::min<size_t>(static_cast<size_t>(m_nomi[i].GetLength()),
                                        static_cast<size_t>(richiesta->cchText - 1));
        // With cchText 8 and a name of 12 characters, n is 7 and the terminator goes to index 7,
        // the last place.
        std::memcpy(richiesta->pszText, m_nomi[i].GetString(), n);
        richiesta->pszText[n] = '\0';
    }
    return 1;
}

bool CBarraStrumenti::NotificaPersonalizzazione(const NMHDR* nm, LRESULT* risultato)
{
    if (!nm || !risultato || !personalizzata || nm->hwndFrom != personalizzata->m_hWnd) return false;
    auto* tb = reinterpret_cast<NMTOOLBAR*>(const_cast<NMHDR*>(nm));
    switch (nm->code) {
    case TBN_GETBUTTONINFO: *risultato = personalizzata->InfoPulsante(tb); return true;
    case TBN_QUERYINSERT:
    case TBN_QUERYDELETE: {
        // The answer travels in risultato and the return value only says that there is one: a
        // refusal is FALSE there and still returns true.
        const auto id = static_cast<UINT>(tb->tbButton.idCommand);
        *risultato = id == ID_PULSANTE_STILI_QUOTE || id == ID_PULSANTE_STILI_CAMPITURE ? FALSE : TRUE;
        return true;
    }
    default: return false;
    }
}

void CBarraStrumenti::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (!m_bPersonalizzabile) {
        CToolBar::OnRButtonDown(nFlags, point);
        return;
    }
    // Set before Customize, because the dialog's notifications arrive while that call runs, and
    // cleared once it is over.
    personalizzata = this;
    GetToolBarCtrl().Customize();
    if (CFrameWnd* f = GetDockingFrame()) f->RecalcLayout();
    personalizzata = nullptr;
}

void CBarraStrumenti::OnSize(UINT nType, int cx, int cy)
{
    CToolBar::OnSize(nType, cx, cy);
    PosizionaControllo();
}

void CBarraStrumenti::PosizionaControllo()
{
    if (!controllo || !controllo->m_hWnd) return;
    UINT pulsante = 0;
    int discesa = 0;
    switch (m_nRisorsa) {
    case 180: case 257: pulsante = ID_PULSANTE_RIPETIZIONI; break;
    case 286: case 289: pulsante = ID_PULSANTE_STILI_QUOTE; discesa = 240; break;
    case 483: case 485: pulsante = ID_PULSANTE_STILI_CAMPITURE; discesa = 240; break;
    case 987: case 989: pulsante = 33967; discesa = 240; break;
    default: return;
    }
    const int indice = CommandToIndex(pulsante);
    // Customising can take the button away or hide it; the control is then hidden too, instead of
    // staying over another button.
    if (indice < 0 || GetToolBarCtrl().IsButtonHidden(static_cast<int>(pulsante))) {
        controllo->ShowWindow(SW_HIDE);
        return;
    }
    CRect r;
    GetItemRect(indice, &r);
    // A drop-down combo's window height includes its list: a button from 2 to 24 gives a control
    // from 2 to 264.
    r.bottom += discesa;
    controllo->MoveWindow(&r);
    controllo->ShowWindow(SW_SHOW);
}

void CBarraStrumenti::DopoCambio()
{
    if (CFrameWnd* f = GetDockingFrame()) {
        f->RecalcLayout();
        OnUpdateCmdUI(f, FALSE);
    }
    // Last, since the new layout can move the button that the control has to cover.
    PosizionaControllo();
}

void CBarraStrumenti::OnCambioBarra(NMHDR*, LRESULT*) { DopoCambio(); }

void CBarraStrumenti::OnRipristino(NMHDR*, LRESULT* risultato)
{
    Ricarica();
    DopoCambio();
    if (risultato) *risultato = 1;
}

void CBarraStrumenti::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // A null pScrollBar means the window's own scroll bar, which has no control id to report.
    if (scorrimento && pScrollBar) scorrimento(pScrollBar->GetDlgCtrlID());
    InoltraMessaggio(GetParent());
    CToolBar::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CBarraStrumenti::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    InoltraMessaggio(GetParent());
    CToolBar::OnVScroll(nSBCode, nPos, pScrollBar);
}

LRESULT CBarraCursore::OnAggiornaComandi(WPARAM wParam, LPARAM)
{
    // A hidden bar skips the update; wParam is passed on as the flag that disables buttons without
    // a handler.
    if (IsWindowVisible())
        if (CWnd* genitore = GetParent()) AggiornaPulsanti(genitore, static_cast<BOOL>(wParam));
    return 0;
}

void CBarraCursore::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (IsWindowVisible()) InoltraMessaggio(GetParent());
    CToolBar::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CBarraScheda::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    InoltraMessaggio(GetParent());
    CToolBar::OnHScroll(nSBCode, nPos, pScrollBar);
}
