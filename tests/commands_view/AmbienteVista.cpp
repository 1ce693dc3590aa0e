/*
 * Runs a small MDI application inside a test, so that a drawing view lives in a real frame with
 * its document. The constructor registers the template and loads the main frame; each new drawing
 * then goes through that template, is sized and painted once. The picture helpers copy the view's
 * buffer or window into a recording device context of the buffer's size.
 */
#include "AmbienteVista.h"

#include "platform/gdi/DCRegistratore.h"
#include "platform/ui/CWnd.h"

namespace {

class FiglioVista : public CMDIChildWnd
{
    DECLARE_DYNCREATE(FiglioVista)
};
IMPLEMENT_DYNCREATE(FiglioVista, CMDIChildWnd)

} // namespace

BOOL AppVistaProva::InitInstance()
{
    SetRegistryKey("ProveVista");
    modello = new CMultiDocTemplate(129, RUNTIME_CLASS(CVantrelDoc), RUNTIME_CLASS(FiglioVista),
                                    RUNTIME_CLASS(CVantrelView));
    AddDocTemplate(modello);
    auto* cornice = new CMDIFrameWnd;
    if (!cornice->LoadFrame(128)) {
        // Not yet the main window, so nobody else would delete it.
        delete cornice;
        return FALSE;
    }
    m_pMainWnd = cornice;
    cornice->ShowWindow(SW_SHOW);
    return TRUE;
}

AmbienteVista::AmbienteVista()
{
    app = std::make_unique<AppVistaProva>();
    app->InitInstance();
}

AmbienteVista::~AmbienteVista()
{
    if (app->m_pMainWnd) {
        // Clearing the modified flag keeps the close below from asking whether to save.
        for (CDocument* d : std::vector<CDocument*>(app->modello->Documenti())) d->SetModifiedFlag(FALSE);
        app->m_pMainWnd->SendMessage(WM_CLOSE);
    }
    app->ExitInstance();
    app.reset();
    ElaboraMessaggiInCoda();
}

CVantrelView* AmbienteVista::NuovoDisegno(int larghezza, int altezza)
{
    if (!app->modello->OpenDocumentFile(nullptr)) return nullptr;
    auto* cornice = static_cast<CMDIFrameWnd*>(app->m_pMainWnd);
    CMDIChildWnd* figlio = cornice->MDIGetActive();
    auto* v = figlio ? dynamic_cast<CVantrelView*>(figlio->GetActiveView()) : nullptr;
    if (!v) return nullptr;
    v->MoveWindow(0, 0, larghezza, altezza);
    // Sent directly, so the view has handled its size before the first paint.
    v->SendMessage(WM_SIZE, 0, MAKELPARAM(larghezza, altezza));
    Dipingi(*v);
    return v;
}

void Dipingi(CVantrelView& vista)
{
    CDCRegistratore dc(vista.RettangoloBuffer().Width(), vista.RettangoloBuffer().Height(), true);
    vista.OnDraw(&dc);
}

QImage ImmagineBuffer(CVantrelView& vista)
{
    const CRect r = vista.RettangoloBuffer();
    CDCRegistratore dc(r.Width(), r.Height(), true);
    dc.BitBlt(0, 0, r.Width(), r.Height(), &vista.Buffer(), 0, 0, SRCCOPY);
    // A deep copy, because the device context owning the picture ends with this function.
    return dc.Immagine()->copy();
}

QImage ImmagineFinestra(CVantrelView& vista)
{
    const CRect r = vista.RettangoloBuffer();
    CDCRegistratore dc(r.Width(), r.Height(), true);
    CClientDC finestra(&vista);
    dc.BitBlt(0, 0, r.Width(), r.Height(), &finestra, 0, 0, SRCCOPY);
    return dc.Immagine()->copy();
}

#include <QApplication>

void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }
