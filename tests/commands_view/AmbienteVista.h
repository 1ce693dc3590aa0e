// A test MDI frame whose child windows hold drawing views over new drawings.
#pragma once

#include <memory>

#include <QImage>

#include "commands/view/CVantrelView.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CWinApp.h"

class AppVistaProva : public CWinApp
{
public:
    AppVistaProva() : CWinApp("ProvaVista") {}
    CMultiDocTemplate* modello = nullptr;
    BOOL InitInstance() override;
};

class AmbienteVista
{
public:
    AmbienteVista();
    ~AmbienteVista();
    // A new drawing in its own child window of the given client size, painted once.
    CVantrelView* NuovoDisegno(int larghezza = 400, int altezza = 300);
    std::unique_ptr<AppVistaProva> app;
};

// The view's off-screen buffer as a picture, and what the window shows.
QImage ImmagineBuffer(CVantrelView& vista);
QImage ImmagineFinestra(CVantrelView& vista);
// A full paint of the view.
void Dipingi(CVantrelView& vista);
