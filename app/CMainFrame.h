// The program's MDI frame: owns the command engine, the toolbars and the status bar, and sends
// the commands the engine knows to it.
#pragma once

#include "app/bars/BarraTasti.h"
#include "commands/CGestoreComandi.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CStatusBar.h"
#include "platform/ui/CToolBar.h"

class CMainFrame : public CMDIFrameWnd
{
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    CGestoreComandi GestoreComandi;
    CStatusBar BarraStato;
    CToolBar BarraFile;
    CToolBar BarraComandi;
    CBarraTasti BarraTasti;

    // The key-hint bar shows the engine's current command with the steps given.
    void AggiornaBarraTasti();

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    // A key-hint cell: its key to the active view, or its command.
    afx_msg void OnTastoBarra(UINT id);
    afx_msg void OnAggiornaTastoBarra(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    void CollegaServizi();
};
