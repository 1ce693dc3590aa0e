#include "platform/ui/CControlBar.h"

#include <algorithm>

#include <QMainWindow>
#include <QToolBar>

#include "platform/resources/UnitaDialogo.h"
#include "platform/ui/CDialogBar.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/detail/Cornici.h"

using namespace ui;

// ---- CControlBar ----

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::CControlBar() = default;

CControlBar::~CControlBar()
{
    if (m_pDockSite) m_pDockSite->RimuoviBarra(this);
}

CSize CControlBar::CalcFixedLayout(BOOL, BOOL)
{
    QWidget* w = Widget();
    return w ? CSize(w->sizeHint().width(), w->sizeHint().height()) : CSize(0, 0);
}

void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle;
    if (auto* tb = qobject_cast<QToolBar*>(Widget())) {
        Qt::ToolBarAreas aree;
        if (dwDockStyle & CBRS_ALIGN_TOP) aree |= Qt::TopToolBarArea;
        if (dwDockStyle & CBRS_ALIGN_BOTTOM) aree |= Qt::BottomToolBarArea;
        if (dwDockStyle & CBRS_ALIGN_LEFT) aree |= Qt::LeftToolBarArea;
        if (dwDockStyle & CBRS_ALIGN_RIGHT) aree |= Qt::RightToolBarArea;
        tb->setAllowedAreas(aree);
        tb->setMovable(aree != Qt::ToolBarAreas());
        tb->setFloatable((dwDockStyle & CBRS_FLOAT_MULTI) || aree != Qt::ToolBarAreas());
    }
}

void CControlBar::SetBarStyle(DWORD dwStyle) { m_dwStyle = (m_dwStyle & CBRS_FLOATING) | (dwStyle & ~CBRS_FLOATING); }

BOOL CControlBar::IsFloating() const
{
    QWidget* w = Widget();
    return (w && w->isWindow()) || (m_dwStyle & CBRS_FLOATING) ? TRUE : FALSE;
}

BOOL CControlBar::IsVisible() const { return (GetStyle() & WS_VISIBLE) ? TRUE : FALSE; }

UINT CControlBar::Bordo() const
{
    if (IsFloating()) return AFX_IDW_DOCKBAR_FLOAT;
    auto* tb = qobject_cast<QToolBar*>(Widget());
    QMainWindow* mw = m_pDockSite ? m_pDockSite->FinestraQt() : nullptr;
    if (!tb || !mw) return (m_dwStyle & CBRS_ALIGN_BOTTOM) ? AFX_IDW_DOCKBAR_BOTTOM : AFX_IDW_DOCKBAR_TOP;
    switch (mw->toolBarArea(tb)) {
    case Qt::LeftToolBarArea: return AFX_IDW_DOCKBAR_LEFT;
    case Qt::RightToolBarArea: return AFX_IDW_DOCKBAR_RIGHT;
    case Qt::BottomToolBarArea: return AFX_IDW_DOCKBAR_BOTTOM;
    default: return AFX_IDW_DOCKBAR_TOP;
    }
}

void CControlBar::Aggancia(CFrameWnd* pFrame)
{
    m_pDockSite = pFrame;
    pFrame->AggiungiBarra(this);
    QMainWindow* mw = pFrame->FinestraQt();
    auto* tb = qobject_cast<QToolBar*>(Widget());
    if (!mw || !tb) return;
    tb->setObjectName(QStringLiteral("Barra%1").arg(GetDlgCtrlID()));
    const DWORD s = m_dwStyle;
    const Qt::ToolBarArea area = (s & CBRS_ALIGN_BOTTOM) ? Qt::BottomToolBarArea : (s & CBRS_ALIGN_LEFT) ? Qt::LeftToolBarArea
                                 : (s & CBRS_ALIGN_RIGHT) ? Qt::RightToolBarArea : Qt::TopToolBarArea;
    const bool visibile = (GetStyle() & WS_VISIBLE) != 0;
    mw->addToolBar(area, tb);
    // Docking is off until the program enables it.
    tb->setMovable(false);
    tb->setVisible(visibile);
}

BOOL CControlBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    CWnd* proprietario = m_pDockSite ? static_cast<CWnd*>(m_pDockSite) : GetOwner();
    if (!proprietario || proprietario == this) return FALSE;
    proprietario->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
}

void CControlBar::PostNcDestroy()
{
    if (m_pDockSite) m_pDockSite->RimuoviBarra(this);
    m_pDockSite = nullptr;
    if (m_bAutoDelete) delete this;
}

// ---- CDialogBar ----

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

CDialogBar::CDialogBar() = default;
CDialogBar::~CDialogBar() = default;

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    const ModelloDialogo* m = RisorseProgramma().TrovaDialogo(nIDTemplate);
    auto* f = dynamic_cast<CFrameWnd*>(pParentWnd);
    if (!m || !f) return FALSE;
    RegistraClassiCornici();
    m_dwStyle = nStyle & CBRS_ALL_FLAGS;
    const UnitaBaseDialogo base{};
    const CSize d = DimensionePixel(*m, base);
    m_sizeDefault = d;
    if (!CreateEx(0, kClasseBarraDialogo, m->titolo, WS_CHILD | (nStyle & WS_VISIBLE), 0, 0, d.cx, d.cy,
                  pParentWnd->m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), nullptr))
        return FALSE;
    if (auto* tb = qobject_cast<QToolBar*>(Widget())) {
        // The controls sit on a page as large as the template, the bar's only item.
        auto* pagina = new QWidget;
        pagina->setFixedSize(d.cx, d.cy);
        tb->addWidget(pagina);
    }
    for (const ModelloControllo& c : m->controlli) {
        const CRect r = RettangoloPixel(c, base);
        ::CreateWindowEx(c.stileEsteso, c.classe, c.testo, c.stile | WS_CHILD, r.left, r.top, r.Width(), r.Height(),
                         m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), nullptr, nullptr);
    }
    Aggancia(f);
    return TRUE;
}

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID)
{
    if (IS_INTRESOURCE(lpszTemplateName))
        return Create(pParentWnd, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszTemplateName)), nStyle, nID);
    const ModelloDialogo* m = RisorseProgramma().TrovaDialogo(lpszTemplateName);
    return m && m->id.PerNumero() ? Create(pParentWnd, m->id.numero, nStyle, nID) : FALSE;
}

void CDialogBar::Aggancia(CFrameWnd* pFrame) { CControlBar::Aggancia(pFrame); }

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

CSize CDialogBar::CalcFixedLayout(BOOL, BOOL) { return m_sizeDefault; }

void CDialogBar::AdattaPagina()
{
    auto* tb = qobject_cast<QToolBar*>(Widget());
    if (!tb || tb->actions().isEmpty() || IsFloating()) return;
    QWidget* pagina = tb->widgetForAction(tb->actions().first());
    if (!pagina) return;
    const bool orizzontale = tb->orientation() == Qt::Horizontal;
    const CSize d = CalcFixedLayout(TRUE, orizzontale ? TRUE : FALSE);
    constexpr int kMassimo = 32767; // a stretched bar fills its row
    const int lungo = orizzontale ? d.cx : d.cy;
    const int spesso = std::clamp<int>(orizzontale ? d.cy : d.cx, 1, 4000);
    if (orizzontale) {
        pagina->setFixedHeight(spesso);
        // Stretched, it never gets narrower than its template.
        if (lungo >= kMassimo) {
            pagina->setMinimumWidth(std::max<int>(m_sizeDefault.cx, 1));
            pagina->setMaximumWidth(QWIDGETSIZE_MAX);
            pagina->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        } else {
            pagina->setFixedWidth(std::max(lungo, 1));
        }
    } else {
        pagina->setFixedWidth(spesso);
        if (lungo >= kMassimo) {
            pagina->setMinimumHeight(std::max<int>(m_sizeDefault.cy, 1));
            pagina->setMaximumHeight(QWIDGETSIZE_MAX);
            pagina->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        } else {
            pagina->setFixedHeight(std::max(lungo, 1));
        }
    }
}
