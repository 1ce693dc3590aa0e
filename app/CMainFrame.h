// The program's MDI frame: owns the command engine, the toolbars and the status bar, and sends
// the commands the engine knows to it.
#pragma once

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

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    DECLARE_MESSAGE_MAP()

private:
    void CollegaServizi();
};
