#include "platform/ui/CStatusBar.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include "platform/core/detail/QtTesto.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/detail/Cornici.h"

using namespace ui;

namespace {

// An indicator shows its text while enabled, nothing while disabled.
class CCmdUIStato : public CCmdUI
{
public:
    CStatusBar* barra = nullptr;
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        UINT id = 0, stile = 0;
        int larghezza = 0;
        barra->GetPaneInfo(static_cast<int>(m_nIndex), id, stile, larghezza);
        barra->SetPaneStyle(static_cast<int>(m_nIndex), bOn ? (stile & ~SBPS_DISABLED) : (stile | SBPS_DISABLED));
    }
    void SetCheck(int nCheck) override
    {
        UINT id = 0, stile = 0;
        int larghezza = 0;
        barra->GetPaneInfo(static_cast<int>(m_nIndex), id, stile, larghezza);
        barra->SetPaneStyle(static_cast<int>(m_nIndex), nCheck ? (stile | SBPS_POPOUT) : (stile & ~SBPS_POPOUT));
    }
    void SetText(LPCTSTR lpszText) override { barra->SetPaneText(static_cast<int>(m_nIndex), lpszText); }
};

} // namespace

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

CStatusBar::CStatusBar() = default;
CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    if (!pParentWnd) return FALSE;
    RegistraClassiCornici();
    m_dwStyle = dwStyle & CBRS_ALL_FLAGS;
    if (!CWnd::CreateEx(0, kClasseBarraStato, "", WS_CHILD | (dwStyle & WS_VISIBLE), 0, 0, 0, 0, pParentWnd->m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), nullptr))
        return FALSE;
    if (auto* sb = qobject_cast<QStatusBar*>(Widget())) sb->setSizeGripEnabled((dwCtrlStyle & SBARS_SIZEGRIP) != 0);
    if (auto* f = dynamic_cast<CFrameWnd*>(pParentWnd)) Aggancia(f);
    return TRUE;
}

void CStatusBar::Aggancia(CFrameWnd* pFrame)
{
    m_pDockSite = pFrame;
    pFrame->AggiungiBarra(this);
    QMainWindow* mw = pFrame->FinestraQt();
    auto* sb = qobject_cast<QStatusBar*>(Widget());
    if (!mw || !sb) return;
    const bool visibile = (GetStyle() & WS_VISIBLE) != 0;
    mw->setStatusBar(sb);
    sb->setVisible(visibile);
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    auto* sb = qobject_cast<QStatusBar*>(Widget());
    if (!sb || nIDCount < 0 || nIDCount > 256) return FALSE;
    for (Riquadro& r : m_riquadri) delete r.etichetta;
    m_riquadri.clear();
    const QFontMetrics fm(sb->font());
    for (int i = 0; i < nIDCount; ++i) {
        Riquadro r;
        r.id = lpIDArray ? lpIDArray[i] : 0;
        if (r.id != ID_SEPARATOR) {
            r.testo.LoadString(r.id);
            r.larghezza = fm.horizontalAdvance(InQString(r.testo)) + 6;
        }
        r.stile = i == 0 ? (SBPS_NOBORDERS | SBPS_STRETCH) : SBPS_NORMAL;
        r.etichetta = new QLabel(sb);
        r.etichetta->setObjectName(QStringLiteral("Riquadro%1").arg(i));
        if (i == 0)
            sb->addWidget(r.etichetta, 1);
        else
            sb->addPermanentWidget(r.etichetta);
        m_riquadri.push_back(r);
        Applica(m_riquadri.back());
    }
    return TRUE;
}

void CStatusBar::Applica(Riquadro& r)
{
    if (!r.etichetta) return;
    r.etichetta->setText((r.stile & SBPS_DISABLED) ? QString() : InQString(r.testo));
    r.etichetta->setFrameShape((r.stile & SBPS_NOBORDERS) ? QFrame::NoFrame : QFrame::StyledPanel);
    r.etichetta->setFrameShadow((r.stile & SBPS_POPOUT) ? QFrame::Raised : QFrame::Sunken);
    // A fixed pane is never narrower than its text: a number cut to the pane's width reads as
    // another. The stretching pane takes what is left and may cut its message.
    int larghezza = std::max(r.larghezza, 0);
    if (!(r.stile & (SBPS_DISABLED | SBPS_STRETCH)) && !r.testo.IsEmpty()) {
        const int margini = r.etichetta->contentsMargins().left() + r.etichetta->contentsMargins().right() +
                            2 * r.etichetta->frameWidth() + 2 * r.etichetta->margin() + 6;
        larghezza = std::max(larghezza, r.etichetta->fontMetrics().horizontalAdvance(InQString(r.testo)) + margini);
    }
    if (!(r.stile & SBPS_STRETCH))
        r.etichetta->setFixedWidth(larghezza);
    else
        r.etichetta->setMinimumWidth(larghezza);
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_riquadri.size(); ++i)
        if (m_riquadri[i].id == nIDFind) return static_cast<int>(i);
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && static_cast<size_t>(nIndex) < m_riquadri.size() ? m_riquadri[static_cast<size_t>(nIndex)].id : 0;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    *lpRect = RECT{0, 0, 0, 0};
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_riquadri.size()) return;
    QLabel* l = m_riquadri[static_cast<size_t>(nIndex)].etichetta;
    if (!l) return;
    const QRect r = l->geometry();
    *lpRect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CStatusBar::GetPaneText(int nIndex, CString& rString) const { rString = GetPaneText(nIndex); }

CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && static_cast<size_t>(nIndex) < m_riquadri.size() ? m_riquadri[static_cast<size_t>(nIndex)].testo : CString();
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_riquadri.size()) return FALSE;
    Riquadro& r = m_riquadri[static_cast<size_t>(nIndex)];
    const CString t = lpszNewText ? lpszNewText : "";
    if (r.testo == t) return TRUE;
    r.testo = t;
    Applica(r);
    return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    nID = 0;
    nStyle = 0;
    cxWidth = 0;
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_riquadri.size()) return;
    const Riquadro& r = m_riquadri[static_cast<size_t>(nIndex)];
    nID = r.id;
    nStyle = r.stile;
    cxWidth = r.larghezza;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_riquadri.size()) return;
    Riquadro& r = m_riquadri[static_cast<size_t>(nIndex)];
    r.id = nID;
    r.stile = nStyle;
    r.larghezza = std::clamp(cxWidth, 0, 4000);
    Applica(r);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return nIndex >= 0 && static_cast<size_t>(nIndex) < m_riquadri.size() ? m_riquadri[static_cast<size_t>(nIndex)].stile : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_riquadri.size()) return;
    Riquadro& r = m_riquadri[static_cast<size_t>(nIndex)];
    if (r.stile == nStyle) return;
    r.stile = nStyle;
    Applica(r);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL)
{
    CCmdUIStato stato;
    stato.barra = this;
    for (size_t i = 0; i < m_riquadri.size(); ++i) {
        if (m_riquadri[i].id == ID_SEPARATOR) continue;
        stato.m_nID = m_riquadri[i].id;
        stato.m_nIndex = static_cast<UINT>(i);
        // Indicators nobody handles stay as they are.
        stato.DoUpdate(pTarget, FALSE);
    }
}
