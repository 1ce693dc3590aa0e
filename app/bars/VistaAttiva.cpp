/*
 * Goes from the main window to its active frame and that frame's active view, stopping with null
 * at a missing step.
 */
#include "app/bars/VistaAttiva.h"

#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinApp.h"

CView* VistaAttivaPrincipale()
{
    // The cast also gives null when the main window is not a frame.
    auto* principale = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* figlia = principale ? principale->GetActiveFrame() : nullptr;
    return figlia ? figlia->GetActiveView() : nullptr;
}
