#include <signal.h>

#include "app/CVantrelApp.h"
#include "platform/core/FileSystem.h"
#include "platform/core/MemoriaGrande.h"
#include "platform/ui/FinestreMessaggi.h"

namespace {
// SIGTERM ends the run as a session end does; the frame sees the flag on its next tick.
void FineRichiesta(int) { CVantrelApp::TerminazioneRichiesta().store(true); }
} // namespace

int main(int argc, char** argv)
{
    memoria::TieniMemoriaLiberata();
    struct sigaction azione {};
    azione.sa_handler = FineRichiesta;
    sigemptyset(&azione.sa_mask);
    sigaction(SIGTERM, &azione, nullptr);
    // A save past the file-size limit is a write error the user is told of, not the program's end.
    IgnoraSegnaleLimiteFile();
    // The one application object, made once every resource script has registered itself (the
    // application reads the string table when it is constructed).
    CVantrelApp theApp;
    // Questions and errors reach the user as windows (the hooks' default only prints them).
    InstallaMessaggiSchermo();
    return AfxWinMain(argc, argv);
}
