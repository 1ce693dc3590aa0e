/*
 * Pumps messages during long work while a counter holds automatic backups off. The counter is
 * raised and lowered by CSospendiBackup objects, so overlapping holds end only with the last one.
 */
#include "ui/finestre/ElaborazioneMessaggi.h"

#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/PompaMessaggi.h"

namespace {

int g_sospensioni = 0;

} // namespace

CSospendiBackup::CSospendiBackup() { ++g_sospensioni; }

CSospendiBackup::~CSospendiBackup() { --g_sospensioni; }

bool BackupAutomaticoSospeso() { return g_sospensioni > 0; }

bool BackupAutomaticoAttivo()
{
    if (BackupAutomaticoSospeso()) return false;
    CProfiloApplicazione* p = ProfiloApplicazione();
    return p && p->GetProfileInt("Backup", "Automatico", 0) != 0;
}

void ElaboraMessaggiSenzaBackup()
{
    // Nested calls (a timer handler inside the pump) return at once.
    if (PompaInCorso()) return;
    // The hold covers both the pump and the idle work, and ends on every way out of the function.
    CSospendiBackup sospendi;
    ElaboraMessaggiSenzaInput();
    if (CWinApp* app = AfxGetApp()) {
        // OnIdle is repeated while it asks for more, but at most 1000 times, so endless idle work
        // cannot block the caller.
        for (LONG n = 0; n < 1000 && app->OnIdle(n); ++n) {
        }
    }
}

void SvuotaTastiera(HWND hWnd) { ScartaTastiPendenti(hWnd); }
