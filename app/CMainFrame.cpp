#include "app/CMainFrame.h"

#include "app/Instradamento.h"
#include "commands/ServiziCornice.h"
#include "commands/view/CVantrelView.h"

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND_RANGE(ID_PRIMO_TASTO, ID_ULTIMO_TASTO, OnTastoBarra)
    ON_UPDATE_COMMAND_UI_RANGE(ID_PRIMO_TASTO, ID_ULTIMO_TASTO, OnAggiornaTastoBarra)
END_MESSAGE_MAP()

namespace {

// Pane 0 the engine's prompt, then three panes for the coordinates and the states.
const UINT kPanneliStato[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
const UINT kPulsantiFile[] = {0xE100, 0xE101, 0xE103};
const UINT kPulsantiComandi[] = {0xE12B, 0xE12C};

} // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame()
{
    // The hooks point into this frame: the engine must not reach it once it is gone.
    CorniceComandi() = ServiziCornice{};
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
    if (!BarraFile.CreateEx(this) || !BarraFile.SetButtons(kPulsantiFile, 3)) return -1;
    if (!BarraComandi.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0), 0xE802) ||
        !BarraComandi.SetButtons(kPulsantiComandi, 2))
        return -1;
    if (!BarraStato.Create(this) || !BarraStato.SetIndicators(kPanneliStato, 4)) return -1;
    // "Toolbar Principale".
    if (!BarraTasti.Crea(this, ID_BARRA_TASTI, 62855)) return -1;
    CollegaServizi();
    return 0;
}

void CMainFrame::CollegaServizi()
{
    ServiziCornice& s = CorniceComandi();
    s.testoStato = [this](const char* testo) {
        if (BarraStato.GetSafeHwnd()) BarraStato.SetPaneText(0, testo ? testo : "");
    };
    s.daiFuoco = [this] { SetFocus(); };
    s.aggiornaBarraTasti = [this](int) { AggiornaBarraTasti(); };
    s.vistaAttiva = [this]() -> CVistaComandi* {
        CMDIChildWnd* figlio = MDIGetActive();
        return figlio ? dynamic_cast<CVantrelView*>(figlio->GetActiveView()) : nullptr;
    };
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Menus, keys and toolbar buttons (code 0 or 1); a control's notification is not a command.
    if (HIWORD(wParam) <= 1 && InstradaAlMotore(GestoreComandi, LOWORD(wParam))) return TRUE;
    return CMDIFrameWnd::OnCommand(wParam, lParam);
}

void CMainFrame::AggiornaBarraTasti()
{
    if (!BarraTasti.GetSafeHwnd()) return;
    const CGestoreComandi& m = GestoreComandi;
    BarraTasti.ImpostaModo(m.Comando, m.PassoIniziale - m.IndicePasso, m.SequenzaProfili ? 1 : 0);
}

void CMainFrame::OnTastoBarra(UINT id)
{
    CMDIChildWnd* figlio = MDIGetActive();
    BarraTasti.PremiTasto(id, figlio ? figlio->GetActiveView() : nullptr);
}

void CMainFrame::OnAggiornaTastoBarra(CCmdUI* pCmdUI) { pCmdUI->Enable(BarraTasti.TastoAttivo(pCmdUI->m_nID)); }
