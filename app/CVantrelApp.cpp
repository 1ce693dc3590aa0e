#include "app/CVantrelApp.h"

#include "app/CMainFrame.h"
#include "commands/catalogue/Catalogo.h"
#include "app/bars/ChildFrame.h"
#include "commands/view/CVantrelView.h"
#include "document/CVantrelDoc.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/core/Hooks.h"

CVantrelApp::CVantrelApp() = default;

BOOL CVantrelApp::InitInstance()
{
    SetRegistryKey("Vantrel");
    LoadStdProfileSettings(GetProfileInt("", "FileRecenti", 4));

    CCommandLineInfo riga;
    ParseCommandLine(riga);

    // The drawing and editing commands, before any view can start one.
    RegistraCatalogo();
    RegistraOperazioniProfili();

    Modello = new CMultiDocTemplate(129, RUNTIME_CLASS(CVantrelDoc), RUNTIME_CLASS(CChildFrame),
                                    RUNTIME_CLASS(CVantrelView));
    AddDocTemplate(Modello);

    auto* cornice = new CMainFrame;
    if (!cornice->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        delete cornice;
        AfxMessageBox("ERROR: cannot find international resource for MainFrame", MB_ICONERROR);
        return FALSE;
    }
    m_pMainWnd = cornice;
    cornice->DragAcceptFiles();

    // A drawing that cannot be opened is reported by the document; the program starts anyway.
    ProcessShellCommand(riga);

    cornice->ShowWindow(SW_SHOWMAXIMIZED);
    cornice->UpdateWindow();
    return TRUE;
}

int CVantrelApp::ExitInstance() { return CWinApp::ExitInstance(); }
