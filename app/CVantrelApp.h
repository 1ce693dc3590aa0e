// The application object: start-up (settings, the drawing template, the main frame, the file of
// the command line) and shut-down.
#pragma once

#include "platform/ui/CWinApp.h"

class CMultiDocTemplate;

class CVantrelApp : public CWinApp
{
public:
    CVantrelApp();
    BOOL InitInstance() override;
    int ExitInstance() override;

    // The one drawing template.
    CMultiDocTemplate* Modello = nullptr;
};
